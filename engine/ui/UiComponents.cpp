/*
 * Adds the interface's component types to the registry one by one, each paired with the string
 * name it is known by there; a further type needs a line of its own here before the registry holds
 * it.
 */
#include "engine/ui/UiComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonCall.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LanguageSwitch.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace kw {

void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Add<Canvas>("Canvas");
  registry.Add<UiRect>("UiRect");
  registry.Add<Image>("Image");
  registry.Add<Button>("Button");
  registry.Add<UiText>("UiText");
  registry.Add<Joystick>("Joystick");
  registry.Add<Slider>("Slider");
  registry.Add<ButtonCall>("ButtonCall");
  registry.Add<LanguageSwitch>("LanguageSwitch");
}

}  // namespace kw
