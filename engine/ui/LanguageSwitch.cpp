/*
 * Shows the names of the available languages in one label and goes on to the next language on a
 * click. Awake and Switch write the label at once; Update rewrites it only when the language
 * revision differs from the one last shown.
 */
#include "engine/ui/LanguageSwitch.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/text/Language.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiText.h"

namespace kw {

void LanguageSwitch::Reflect(TypeBuilder<LanguageSwitch>& t) {
  t.Field("label", &LanguageSwitch::label).Operation("Switch", &LanguageSwitch::Switch);
}

void LanguageSwitch::Awake() {
  if (!label) {
    if (UiText* own = gameObject().GetComponent<UiText>()) {
      label = own;
    } else if (transform().childCount() > 0) {
      label = transform().GetChild(0)->gameObject().GetComponent<UiText>();
    }
  }
  // With this component as the owner, the listener is not called once it is gone.
  if (Button* button = gameObject().GetComponent<Button>()) button->onClick.AddListener(*this, [this] { Switch(); });
  ShowLanguages();
}

void LanguageSwitch::Switch() {
  SwitchLanguage(NextLanguage(), world().prefs());
  ShowLanguages();
}

void LanguageSwitch::Update() {
  if (shownRevision_ != LanguageRevision()) ShowLanguages();
}

void LanguageSwitch::ShowLanguages() {
  // Noted even without a label, so Update does not try again every frame.
  shownRevision_ = LanguageRevision();
  std::string names;
  for (const std::string& code : AvailableLanguages()) names += (names.empty() ? "" : " / ") + LanguageName(code);
  if (label) label->SetText(names);
}

}  // namespace kw
