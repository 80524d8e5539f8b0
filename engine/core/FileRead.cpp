#include "engine/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kw {

namespace {

// Opens without waiting (a FIFO with no writer would hold an ordinary open for good) and checks
// what the file is; -1 after setting `why`.
int OpenChecked(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string& why) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = errno == EISDIR ? "it is a folder" : std::strerror(errno);
    return -1;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    why = std::strerror(errno);
  } else if (S_ISDIR(status.st_mode)) {
    why = "it is a folder";
  } else if (!S_ISREG(status.st_mode)) {
    why = "not a regular file";
  } else if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
    why = "larger than " + MegabytesText(maxBytes);
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

std::string MegabytesText(std::uintmax_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

std::optional<std::string> CheckReadableFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
  std::string why;
  const int fd = OpenChecked(file, maxBytes, why);
  if (fd < 0) return why;
  ::close(fd);
  return std::nullopt;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                         std::string& text) {
  std::string why;
  const int fd = OpenChecked(file, maxBytes, why);
  if (fd < 0) return why;
  text.clear();
  char block[65536];
  std::optional<std::string> error;
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = "reading failed";
      break;
    }
    if (got == 0) break;
    // A file that grows while it is read (or lies about its size, as some in /proc do).
    if (text.size() + static_cast<std::size_t>(got) > maxBytes) {
      error = "larger than " + MegabytesText(maxBytes);
      break;
    }
    text.append(block, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (error) text.clear();
  return error;
}

}  // namespace kw
