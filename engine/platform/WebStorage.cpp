#ifdef __EMSCRIPTEN__

#include "engine/platform/WebStorage.h"

#include <emscripten.h>

namespace kw::web {

namespace {

// `loaded` is the function's index in the wasm table.
// clang-format off: JavaScript (the preprocessor reads it: no ===, which it would split)
EM_JS(void, kw_mount_storage, (const char* folder, int loaded), {
  var path = UTF8ToString(folder);
  var done = function() { wasmTable.get(loaded)(); };
  try {
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    console.warn('storage: ' + path + ' cannot be mounted (' + e + '); nothing is kept');
    done();
    return;
  }
  FS.syncfs(
      true, function(error) {
        if (error) console.warn('storage: the kept files cannot be read (' + error + ')');
        done();
      });
});
// clang-format on

// clang-format off: JavaScript (the preprocessor reads it: no ===, which it would split)
EM_JS(void, kw_save_storage, (), {
  FS.syncfs(
      false, function(error) {
        if (error) console.warn('storage: the files cannot be kept (' + error + ')');
      });
});
// clang-format on

}  // namespace

void MountStorage(const std::string& folder, void (*loaded)()) {
  kw_mount_storage(folder.c_str(), reinterpret_cast<int>(loaded));
}

void SaveStorage() { kw_save_storage(); }

}  // namespace kw::web

#endif  // __EMSCRIPTEN__
