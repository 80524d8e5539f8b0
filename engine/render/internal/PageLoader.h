#pragma once

#include <filesystem>
#include <functional>
#include <future>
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
  // `job` (GL work for the shared objects, such as building programs) runs first on the thread.
  static std::unique_ptr<PageLoader> Start(std::vector<std::filesystem::path> files, int size,
                                           std::function<void()> job);
  ~PageLoader();
  PageLoader(const PageLoader&) = delete;
  PageLoader& operator=(const PageLoader&) = delete;

  // Waits for the job; false when the thread had no context to run it in (the caller runs it).
  bool WaitForJob();
  // Waits for the upload and hands the array over (0 when the thread could not upload at all;
  // a bad page is a logged error and an empty layer).
  unsigned Finish();
  int pageCount() const { return static_cast<int>(files_.size()); }

 private:
  PageLoader(std::vector<std::filesystem::path> files, int size, std::function<void()> job)
      : files_(std::move(files)), size_(size), job_(std::move(job)) {}
  void Upload();

  std::vector<std::filesystem::path> files_;
  int size_;
  std::function<void()> job_;
#ifndef __EMSCRIPTEN__
  std::promise<void> jobDone_;
  std::future<void> jobWaited_ = jobDone_.get_future();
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
