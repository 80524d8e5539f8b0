/*
 * Asks the run's automation for a report and shows the outcome as a notice that clears itself. The
 * button's click and the "BugReport" action both end in Report; the result comes back through a
 * callback, which sets the text and starts the countdown that Update runs down.
 */
#include "game/UI/BugReportController.h"

#include "engine/automation/Automation.h"
#include "engine/core/Prefs.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiText.h"

namespace {

// The settings' button, by its path below the HUD root.
constexpr const char* kButtonPath = "SettingCanvas/Panel/BugReportButton";

}  // namespace

void BugReportController::Reflect(kw::TypeBuilder<BugReportController>& t) {
  t.Field("noticeSeconds", &BugReportController::noticeSeconds);
}

void BugReportController::Start() {
  _notice = gameObject().GetComponent<kw::UiText>();
  if (kw::Transform* hud = transform().parent())
    if (kw::Transform* at = hud->Find(kButtonPath))
      if (auto* button = at->gameObject().GetComponent<kw::Button>())
        button->onClick.AddListener(*this, [this] { Report(); });
}

std::filesystem::path BugReportController::folder() const {
  const kw::Prefs* prefs = world().prefs();
  return (prefs ? prefs->path() : kw::Prefs::DefaultPath()).parent_path() / "bug-reports";
}

void BugReportController::Report() {
  kw::Automation* automation = world().GetSystem<kw::Automation>();
  if (!automation) return;  // a world without the run's automation keeps no play to report
  // A handle instead of a bare pointer: should the callback run after this object is gone, it
  // finds the handle empty and does nothing.
  const kw::Handle<BugReportController> self(this);
  automation->RequestBugReport(folder(), [self](const kw::BugReportWritten& written) {
    if (!self || !self->_notice) return;
#ifdef __EMSCRIPTEN__
    const char* done = kDownloaded;
#else
    const char* done = kSaved;
#endif
    if (written.ok())
      self->_notice->SetTextFormat(done, {written.folder.string()});
    else
      self->_notice->SetTextFormat(kFailed, {written.error});
    // Each result starts the full time again, so a second notice is not cut short by the first
    // one's countdown.
    self->_noticeLeft = self->noticeSeconds;
  });
}

void BugReportController::Update() {
  if (kw::InputSystem::Of(world()).GetActionDown("BugReport")) Report();
  if (_noticeLeft <= 0) return;
  // Unscaled time, so the notice also runs out while the game's time is slowed or stopped.
  _noticeLeft -= world().time().unscaledDeltaTime;
  if (_noticeLeft <= 0 && _notice) _notice->SetText("");
}
