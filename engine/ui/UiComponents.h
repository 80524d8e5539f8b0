#pragma once

namespace kw {

class ComponentRegistry;

// Registers Canvas, UiRect, Image, Button, UiText, Joystick and Slider.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace kw
