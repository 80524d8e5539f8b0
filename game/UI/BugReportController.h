#pragma once

#include <filesystem>

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

namespace kw {
class UiText;
template <class T>
class TypeBuilder;
}  // namespace kw

// A bug report in one key: the "BugReport" action (F9) or the settings' bug report button
// writes the play so far, the state dump, a screenshot and the last log lines into a folder
// named by the date and time under "bug-reports" beside the preference store (the browser
// downloads one file instead), and the HUD's notice (the label on this object) says where, for
// `noticeSeconds`.
class BugReportController : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<BugReportController>& t);

  float noticeSeconds = 8;

  // The notices, as patterns of the language table ({0}: the folder, the file or the problem).
  static constexpr const char* kSaved = "错误报告已保存在 {0}";
  static constexpr const char* kDownloaded = "错误报告已下载：{0}";
  static constexpr const char* kFailed = "错误报告没能保存：{0}";

  void Report();
  // Where the reports of this world go.
  std::filesystem::path folder() const;

  void Start() override;
  void Update() override;

 private:
  kw::Handle<kw::UiText> _notice;
  float _noticeLeft = 0;
};
