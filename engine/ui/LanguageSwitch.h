#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

namespace kw {

template <class T>
class TypeBuilder;
class UiText;

// The settings' language switch, on a Button: its label names every language the game has,
// each in its own words ("中文 / English"), so a player who reads none of the current texts
// still finds their own, and the label is the same whatever the language (a recording or a
// state dump does not depend on it). A click goes on to the next language, switches every
// text at once and keeps the choice in the world's preference store.
class LanguageSwitch : public Behaviour {
 public:
  static void Reflect(TypeBuilder<LanguageSwitch>& t);

  // The label that names the languages; empty: the button's own or its first child's.
  Handle<UiText> label;

  void Switch();

  void Awake() override;
  void Update() override;

 private:
  void ShowLanguages();

  std::uint64_t shownRevision_ = 0;
};

}  // namespace kw
