#ifdef __EMSCRIPTEN__

#include "engine/platform/WebStorage.h"

#include <emscripten.h>

namespace kw::web {

namespace {

// The page's storage, shared by the functions below (Module.kwStorage).
// `loaded` is the function's index in the wasm table.
// clang-format off: JavaScript (the preprocessor reads it: no ===, which it would split)
EM_JS(void, kw_mount_storage, (const char* folder, int loaded, int waitMs), {
  var path = UTF8ToString(folder);
  var storage = Module.kwStorage = {folder: path, kept: false, saving: false, again: false};
  var settled = false;
  var done = function(kept, why) {
    if (settled) return;
    settled = true;
    storage.kept = kept;
    if (!kept) console.warn('storage: ' + why + '; nothing is kept');
    if (kept) storage.restoreCopies();
    wasmTable.get(loaded)();
  };
  // The localStorage copies: one item per file, {mtime, text}; a copy newer than the file
  // IndexedDB gave back (a write the closing page could not finish there) wins.
  storage.copyKey = function(name) { return 'kindlewood:' + path + '/' + name; };
  storage.restoreCopies = function() {
    try {
      for (var i = 0; i < localStorage.length; i++) {
        var key = localStorage.key(i);
        if (key.indexOf(storage.copyKey('')) != 0) continue;
        var copy = JSON.parse(localStorage.getItem(key));
        var file = path + '/' + key.slice(storage.copyKey('').length);
        var mtime = 0;
        try { mtime = FS.stat(file).mtime.getTime(); } catch (e) {}
        if (typeof copy.text != 'string' || !(copy.mtime > mtime)) continue;
        FS.writeFile(file, copy.text);
        FS.utime(file, copy.mtime, copy.mtime);
      }
    } catch (e) {
      console.warn('storage: the quick copies cannot be read (' + e + ')');
    }
  };
  storage.copyFiles = function() {
    try {
      FS.readdir(path).forEach(function(name) {
        if (name == '.' || name == '..' || /\.tmp$/.test(name)) return;
        var file = path + '/' + name;
        if (!FS.isFile(FS.stat(file).mode)) return;
        localStorage.setItem(storage.copyKey(name), JSON.stringify(
            {mtime: FS.stat(file).mtime.getTime(), text: FS.readFile(file, {encoding: 'utf8'})}));
      });
    } catch (e) {
      if (!storage.copyFailed) console.warn('storage: no quick copy (' + e + ')');
      storage.copyFailed = true;
    }
  };
  // IndexedDB gets the files at most every few seconds while the game plays (the copy above
  // has every write at once), and at once when the page is hidden or closed.
  storage.save = function(now) {
    if (!storage.kept) return;
    storage.copyFiles();
    if (storage.saving) {
      storage.again = true;
      return;
    }
    var wait = storage.lastSave + storage.interval - Date.now();
    if (!now && wait > 0) {
      if (!storage.timer) storage.timer = setTimeout(function() { storage.timer = 0; storage.save(true); }, wait);
      return;
    }
    clearTimeout(storage.timer);
    storage.timer = 0;
    storage.saving = true;
    storage.lastSave = Date.now();
    FS.syncfs(false, function(error) {
      storage.saving = false;
      if (error) console.warn('storage: the files cannot be kept (' + error + ')');
      if (storage.again) {
        storage.again = false;
        storage.save(true);
      }
    });
  };
  storage.lastSave = 0;
  storage.interval = 2000;
  storage.timer = 0;

  var database = null;
  try { database = window.indexedDB; } catch (e) {}
  if (!database) return done(false, 'this browser gives the page no IndexedDB');
  try {
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    return done(false, path + ' cannot be mounted (' + e + ')');
  }
  setTimeout(function() { done(false, 'IndexedDB did not answer in ' + waitMs / 1000 + ' s'); }, waitMs);
  try {
    FS.syncfs(true, function(error) {
      if (error) done(false, 'the kept files cannot be read (' + error + ')');
      else done(true);
    });
  } catch (e) {
    done(false, 'IndexedDB cannot be opened (' + e + ')');
  }
});
// clang-format on

// clang-format off: JavaScript
EM_JS(int, kw_storage_kept, (), { return Module.kwStorage && Module.kwStorage.kept ? 1 : 0; });
EM_JS(void, kw_save_storage, (int now), { if (Module.kwStorage) Module.kwStorage.save(now != 0); });
// clang-format on

}  // namespace

void MountStorage(const std::string& folder, void (*loaded)()) {
  // IndexedDB answers in milliseconds; one that has not in this long is taken as none.
  constexpr int kWaitMs = 4000;
  kw_mount_storage(folder.c_str(), reinterpret_cast<int>(loaded), kWaitMs);
}

bool StorageKept() { return kw_storage_kept() != 0; }

void SaveStorage() { kw_save_storage(0); }

void FlushStorage() { kw_save_storage(1); }

}  // namespace kw::web

#endif  // __EMSCRIPTEN__
