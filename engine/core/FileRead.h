#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace kw {

// Why `file` is not one to read as data, or nothing: it must be a regular file (a folder, a
// device or a FIFO is refused without being opened for reading, so nothing waits on a FIFO's
// writer) of at most `maxBytes`. The reason reads "it is a folder", "not a regular file",
// "larger than 16 MB", or the system's word for why it cannot be opened.
std::optional<std::string> CheckReadableFile(const std::filesystem::path& file, std::uintmax_t maxBytes);

// The whole of a file CheckReadableFile accepts, read into `text`; why not, or nothing. A read
// that fails part way ("reading failed") is an error, never a short text.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                         std::string& text);

// "16 MB" for 16 << 20 and so on, for messages.
std::string MegabytesText(std::uintmax_t bytes);

}  // namespace kw
