#pragma once

namespace kw {

// A scene loading in the background. It is built in the frames after the request; while
// allowSceneActivation is false it waits at progress 0.9. Once allowed, at the start of a
// frame it replaces the current scene (objects kept across scene changes stay).
struct SceneLoad {
  int buildIndex = -1;
  bool allowSceneActivation = true;
  float progress = 0;
  bool isDone = false;
  bool failed = false;
};

}  // namespace kw
