#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

class Prefs;

// The game's texts are written in Chinese, in the scenes, templates, dialogue and code, and
// that Chinese text is itself the key of its translations. A language other than Chinese is a
// table file under the resource roots' "Text" folder, "Text/<code>.json":
//
//   {"language": "en", "name": "English",
//    "texts": {"长按丢弃": "Hold to drop", "设置": "Settings", ...}}
//
// A text the current table lacks is shown as written (in Chinese). The current language is
// the process's one: the interface draws every text through Tr, so a switch shows at once.

inline constexpr std::string_view kSourceLanguage = "zh";
// The preference store's key of the player's chosen language.
inline constexpr std::string_view kLanguagePrefsKey = "Language";

struct LanguageTable {
  std::string code;  // "en"
  std::string name;  // the language's own name, shown on the switch: "English"
  std::map<std::string, std::string, std::less<>> texts;
};

// A table read from its JSON text. `file` names it in the problems; each problem names the
// file and the entry ("Text/en.json: entry \"设置\": ..."). An entry that is wrong is left out
// (that text stays Chinese); a file that is wrong as a whole gives no table.
struct LanguageTableRead {
  std::optional<LanguageTable> table;
  std::vector<std::string> problems;
};
LanguageTableRead ReadLanguageTable(std::string_view jsonText, const std::string& file,
                                    std::string_view expectedCode = {});

// Reads every "<root>/Text/<code>.json" (the first root that has a code wins), replacing the
// tables known so far. Every problem is logged as an error; a language whose table cannot be
// read is not offered, and if it was the current one the game goes back to Chinese. Returns
// the number of tables taken.
std::size_t LoadLanguageTables(const std::vector<std::filesystem::path>& roots);
// For tests and tools: one table more (replacing one of the same code), or none at all.
void AddLanguageTable(LanguageTable table);
void ClearLanguageTables();

// Chinese first, then the loaded languages by code.
std::vector<std::string> AvailableLanguages();
bool IsLanguageAvailable(std::string_view code);
// The language's own name ("中文", "English"); the code itself for one not loaded.
std::string LanguageName(std::string_view code);

const std::string& CurrentLanguage();
// False, with a warning, for a language not loaded (the current one stays).
bool SetLanguage(std::string_view code);
// Changes with every switch of language (and every load of the tables), so code that puts
// texts together from pieces can notice and do it again.
std::uint64_t LanguageRevision();

// `text` (the game's own Chinese) in the current language: the table's entry, or `text` as it
// is when the language is Chinese or the table lacks it (numbers such as "3/10" pass through).
std::string Tr(std::string_view text);
// "{0}", "{1}", ... of `pattern` replaced by `args`; a number without an argument stays.
std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& args);
// Tr of a pattern, then "{0}", "{1}", ... replaced by `args` (given in the current language).
std::string TrFormat(std::string_view pattern, std::initializer_list<std::string_view> args);

// The language a system locale names: "en_GB.UTF-8" and "en" give "en", "zh_CN.UTF-8" and
// "zh-TW" give "zh"; "", "C" and "POSIX" give "" (no preference). The browser's "en-US" too.
std::string LanguageOfLocale(std::string_view locale);
// The desktop's language: the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
std::string SystemLanguage();

// The start-up choice: the stored language when there is one and it is available (a bad or
// unknown stored value is logged as a warning and ignored; the store is left as it is), else
// `systemLanguage` when available, else Chinese. Returns the language chosen.
std::string ChooseLanguage(const Prefs* prefs, std::string_view systemLanguage);
// The player's switch: sets the language and keeps it in the store (in memory; Prefs::Save
// writes it). False, changing nothing, for a language not loaded.
bool SwitchLanguage(std::string_view code, Prefs* prefs);
// The language after the current one in AvailableLanguages, wrapping round.
std::string NextLanguage();

}  // namespace kw
