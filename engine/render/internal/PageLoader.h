#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kw {

// Uploads atlas page `file` (raw RGBA, `size` pixels square) into layer `layer` of the texture
// array bound to the active unit. An error text naming the file when it is no such page, else "".
std::string UploadAtlasPage(const std::filesystem::path& file, int size, int layer);

// Fills a texture array with atlas pages on a thread of its own, through a GL context that
// shares its objects with the current one: the pages the first frame needs come in while the
// scene loads. Works where the current context is an EGL one (the desktop window); elsewhere
// Start gives nullptr and the renderer uploads the pages itself.
class PageLoader {
 public:
  static std::unique_ptr<PageLoader> Start(std::vector<std::filesystem::path> files, int size);
  ~PageLoader();
  PageLoader(const PageLoader&) = delete;
  PageLoader& operator=(const PageLoader&) = delete;

  // Waits for the upload and hands the array over (0 when the thread could not upload at all;
  // a bad page is a logged error and an empty layer).
  unsigned Finish();
  int pageCount() const { return static_cast<int>(files_.size()); }

 private:
  PageLoader(std::vector<std::filesystem::path> files, int size) : files_(std::move(files)), size_(size) {}
  void Upload();

  std::vector<std::filesystem::path> files_;
  int size_;
#ifndef __EMSCRIPTEN__
  void* display_ = nullptr;
  void* context_ = nullptr;
  unsigned texture_ = 0;
  std::vector<std::string> errors_;  // logged by Finish, on the thread that owns the log
  bool current_ = false;             // the thread could make its context current
  bool finished_ = false;
  std::thread thread_;
#endif
};

}  // namespace kw
