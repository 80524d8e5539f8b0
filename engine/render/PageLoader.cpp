#include "engine/render/internal/PageLoader.h"

#include <GLES3/gl3.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#include <dlfcn.h>
#endif

#include <type_traits>
#include <utility>

#include "engine/core/Log.h"

namespace kw {

namespace {

// A page file mapped read-only for its upload.
struct MappedFile {
  explicit MappedFile(const std::filesystem::path& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
      // Populated at once: one call instead of a fault per page of the file.
      void* p = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE,
                     fd, 0);
      if (p != MAP_FAILED) data = p, size = static_cast<std::size_t>(status.st_size);
    }
    if (fd >= 0) close(fd);
  }
  ~MappedFile() {
    if (data) munmap(data, size);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  void* data = nullptr;
  std::size_t size = 0;
};

#ifndef __EMSCRIPTEN__
// EGL as the window system loaded it: the engine does not link it, so a window on another API
// (or none) simply has no loader.
struct Egl {
  decltype(&eglGetCurrentDisplay) getCurrentDisplay = nullptr;
  decltype(&eglGetCurrentContext) getCurrentContext = nullptr;
  decltype(&eglQueryContext) queryContext = nullptr;
  decltype(&eglChooseConfig) chooseConfig = nullptr;
  decltype(&eglCreateContext) createContext = nullptr;
  decltype(&eglDestroyContext) destroyContext = nullptr;
  decltype(&eglMakeCurrent) makeCurrent = nullptr;

  static const Egl* Loaded() {
    static const Egl egl = [] {
      Egl e;
      void* library = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
      if (!library) return e;
      const auto find = [library](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        return function != nullptr;
      };
      if (!(find(e.getCurrentDisplay, "eglGetCurrentDisplay") &&
            find(e.getCurrentContext, "eglGetCurrentContext") && find(e.queryContext, "eglQueryContext") &&
            find(e.chooseConfig, "eglChooseConfig") && find(e.createContext, "eglCreateContext") &&
            find(e.destroyContext, "eglDestroyContext") && find(e.makeCurrent, "eglMakeCurrent")))
        e.makeCurrent = nullptr;
      return e;
    }();
    return egl.makeCurrent ? &egl : nullptr;
  }
};
#endif

}  // namespace

std::string UploadAtlasPage(const std::filesystem::path& file, int size, int layer) {
  const MappedFile pixels(file);
  const std::size_t expected =
      std::size_t{4} * static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
  if (pixels.size != expected)
    return file.string() + ": not an atlas page (expected " + std::to_string(expected) + " bytes of RGBA)";
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, size, size, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data);
  return "";
}

#ifdef __EMSCRIPTEN__

// The browser has no second context to load with: the renderer uploads the pages itself.
std::unique_ptr<PageLoader> PageLoader::Start(std::vector<std::filesystem::path>, int) { return nullptr; }
unsigned PageLoader::Finish() { return 0; }
PageLoader::~PageLoader() = default;

#else

std::unique_ptr<PageLoader> PageLoader::Start(std::vector<std::filesystem::path> files, int size) {
  const Egl* egl = Egl::Loaded();
  if (!egl || files.empty()) return nullptr;
  EGLDisplay display = egl->getCurrentDisplay();
  EGLContext shared = egl->getCurrentContext();
  if (display == EGL_NO_DISPLAY || shared == EGL_NO_CONTEXT) return nullptr;
  EGLint configId = 0, count = 0;
  EGLConfig config = nullptr;
  if (!egl->queryContext(display, shared, EGL_CONFIG_ID, &configId)) return nullptr;
  const EGLint byId[] = {EGL_CONFIG_ID, configId, EGL_NONE};
  if (!egl->chooseConfig(display, byId, &config, 1, &count) || count != 1) return nullptr;
  std::unique_ptr<PageLoader> loader(new PageLoader(std::move(files), size));
  loader->display_ = display;
  // Making the context takes a while too, so the thread does it.
  loader->thread_ = std::thread([l = loader.get(), config, shared] {
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
    EGLContext context = Egl::Loaded()->createContext(l->display_, config, shared, version);
    if (context != EGL_NO_CONTEXT) l->context_ = context;
    l->Upload();
  });
  return loader;
}

void PageLoader::Upload() {
  const Egl& egl = *Egl::Loaded();
  // No surface: the context only fills textures.
  if (!context_ || !egl.makeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) return;
  current_ = true;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
  glTexStorage3D(GL_TEXTURE_2D_ARRAY, 1, GL_RGBA8, size_, size_, pageCount());
  for (int page = 0; page < pageCount(); ++page)
    if (std::string error = UploadAtlasPage(files_[static_cast<std::size_t>(page)], size_, page);
        !error.empty())
      errors_.push_back(std::move(error));
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  // Whole before the renderer's context samples it.
  glFinish();
  egl.makeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

unsigned PageLoader::Finish() {
  if (!finished_) {
    finished_ = true;
    thread_.join();
    for (const std::string& error : errors_) Log::Error(error);
    if (!current_)
      Log::Debug("render: no context of its own to load atlas pages with; the first frame loads them");
  }
  return std::exchange(texture_, 0);
}

PageLoader::~PageLoader() {
  // An array never handed over goes with the loader; a handed-over one lives on in the
  // renderer's context (the two share their objects).
  if (const unsigned texture = Finish()) glDeleteTextures(1, &texture);
  if (const Egl* egl = Egl::Loaded(); egl && context_) egl->destroyContext(display_, context_);
}

#endif  // __EMSCRIPTEN__

}  // namespace kw
