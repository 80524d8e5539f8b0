#pragma once

#include <string>

// Files the page hands to the player (emscripten only).
namespace kw::web {

// The browser downloads `contents` as a file named `name` (a JSON document).
void Download(const std::string& name, const std::string& contents);

}  // namespace kw::web
