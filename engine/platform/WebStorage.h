#pragma once

#include <string>

// The browser's storage for the preference store (emscripten only). The folder's files live in
// IndexedDB (emscripten's IDBFS: every save of the folder is one transaction, so the browser
// keeps either the old files or the new ones) with a copy of each in localStorage, written at
// once: a page closed before IndexedDB finished still finds its last write on the next visit.
namespace kw::web {

// Mounts `folder` on IndexedDB and reads what the browser kept in it; `loaded` runs once it
// is there. Without IndexedDB, or when opening it does not answer within a few seconds, the
// folder starts empty and nothing is kept (StorageKept() is false).
void MountStorage(const std::string& folder, void (*loaded)());

// Whether the browser keeps the folder.
bool StorageKept();

// Keeps the folder's files: the localStorage copy at once, IndexedDB in the background at
// most every 2 s (one save at a time; changes made meanwhile are saved right after it).
void SaveStorage();

// The same, with IndexedDB's save started at once: for a page being hidden or closed.
void FlushStorage();

}  // namespace kw::web
