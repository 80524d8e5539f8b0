/*
 * Assigns the sorting layer once, in Awake, when a line renderer is present.
 */
#include "game/UI/SortedLayerSetter.h"

#include "engine/render/LineRenderer.h"
#include "engine/scene/SceneObject.h"

void SortedLayerSetter::Awake() {
  if (auto* line = gameObject().GetComponent<kw::LineRenderer>()) line->SetSortingLayer("UI");
}
