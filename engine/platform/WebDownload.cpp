/*
 * Copies a string's bytes out of the wasm heap into a Blob and clicks a temporary link to it,
 * freeing the Blob's URL ten seconds later.
 */
#ifdef __EMSCRIPTEN__

#include "engine/platform/WebDownload.h"

#include <emscripten.h>

namespace kw::web {

namespace {

// clang-format off: JavaScript
EM_JS(void, kw_download, (const char* name, const char* data, int size), {
  var bytes = HEAPU8.slice(data, data + size);
  var url = URL.createObjectURL(new Blob([bytes], {type: 'application/json'}));
  var link = document.createElement('a');
  link.href = url;
  link.download = UTF8ToString(name);
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
});
// clang-format on

}  // namespace

void Download(const std::string& name, const std::string& contents) {
  // The data goes with its size, so it may contain zero bytes; both strings are copied before this
  // returns.
  kw_download(name.c_str(), contents.data(), static_cast<int>(contents.size()));
}

}  // namespace kw::web

#endif  // __EMSCRIPTEN__
