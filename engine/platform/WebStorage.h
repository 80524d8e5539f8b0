#pragma once

#include <string>

// The browser's storage for the preference store (emscripten only): IndexedDB under a folder
// of emscripten's file system (IDBFS), loaded once at the start and written back on request.
namespace kw::web {

// Mounts `folder` on IndexedDB and reads what the browser kept in it; `loaded` runs once it
// is there (also when the browser has no storage to give: the folder then starts empty).
void MountStorage(const std::string& folder, void (*loaded)());

// Writes the folder's files back to IndexedDB (in the background; the browser finishes it
// after the page is hidden).
void SaveStorage();

}  // namespace kw::web
