/*
 * Holds the translation tables and the current language for the whole process, and answers text
 * look-ups from them. Table files are parsed and checked by ReadLanguageTable, gathered by
 * LoadLanguageTables and put into one shared state, where Tr finds a translation by the Chinese
 * text itself. Each change to the tables or the current language must be followed by Relink, which
 * renews the pointer Tr reads and raises the revision. At start-up the tables have to be loaded
 * before ChooseLanguage, as only a language with a table, or Chinese, can be chosen.
 */
#include "engine/text/Language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace kw {
namespace {

struct LanguageState {
  // The transparent comparison lets a string_view be looked up without building a string.
  std::map<std::string, LanguageTable, std::less<>> tables;
  std::string current{kSourceLanguage};
  const LanguageTable* table = nullptr;  // of `current`; null for Chinese
  std::uint64_t revision = 0;
};

LanguageState& State() {
  static LanguageState state;
  return state;
}

// Points `table` at the current language's entry again. Replacing or clearing the map destroys the
// entry it pointed to, so this must run before the next Tr. A current language that has lost its
// table becomes Chinese, with a null pointer. The revision rises even when the language stays the
// same, because its texts may have changed.
void Relink(LanguageState& s) {
  auto it = s.tables.find(s.current);
  if (it == s.tables.end()) s.current = std::string(kSourceLanguage);
  s.table = it == s.tables.end() ? nullptr : &it->second;
  ++s.revision;
}

// In double quotes with JSON's escapes; bytes that are not UTF-8 show as U+FFFD.
std::string Quoted(std::string_view text) {
  // By default dump throws on invalid UTF-8; the replace handler matters here because file names
  // and stored preferences reach this function unchecked.
  const nlohmann::json j = std::string(text);
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Plain dump is enough here: the values come from the parser, which refuses invalid UTF-8.
std::string Described(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::string: return "the text " + value.dump();
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::object: return "an object";
    default: return "the number " + value.dump();
  }
}

// The "{0}", "{1}", ... a text takes.
std::set<std::string> Placeholders(std::string_view text) {
  // As a set, order and repeats do not count: "{1} of {0}" matches "{0}: {1}". Numbers are
  // compared as written, so "{00}" differs from "{0}".
  std::set<std::string> found;
  for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
    std::size_t end = at + 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    // The first test leaves out "{}", which has no digit.
    if (end > at + 1 && end < text.size() && text[end] == '}') found.insert(std::string(text.substr(at, end - at + 1)));
  }
  return found;
}

bool ValidCode(std::string_view code) {
  return !code.empty() && code.size() <= 16 &&
         std::all_of(code.begin(), code.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
}

// Nothing is returned only when the file cannot be opened; an empty file gives an empty string,
// which then fails as JSON.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Faults in the file as a whole return early with `table` still empty. Faults in the name, an
// unknown field or a single entry only add a problem, and the rest of the table is kept.
LanguageTableRead ReadLanguageTable(std::string_view jsonText, const std::string& file,
                                    std::string_view expectedCode) {
  LanguageTableRead read;
  auto problem = [&](std::string text) { read.problems.push_back(file + ": " + std::move(text)); };
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(jsonText);
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number beyond a double
    problem(std::string("not JSON (") + e.what() + ")");
    return read;
  }
  if (!root.is_object()) {
    problem("the table is " + Described(root) + ", not an object of \"language\", \"name\" and \"texts\"");
    return read;
  }
  LanguageTable table;
  const auto code = root.find("language");
  // The type is tested before get, which throws on a value that is not a string.
  if (code == root.end() || !code->is_string() || !ValidCode(code->get<std::string>())) {
    problem("field \"language\": " + (code == root.end() ? std::string("missing") : Described(*code)) +
            ", not a language code such as \"en\"");
    return read;
  }
  table.code = code->get<std::string>();
  // An empty `expectedCode` skips this check, for text that has no file name to agree with.
  if (!expectedCode.empty() && table.code != expectedCode) {
    problem("field \"language\": " + Quoted(table.code) + ", but the file is named for " + Quoted(expectedCode));
    return read;
  }
  if (table.code == kSourceLanguage) {
    problem("field \"language\": \"zh\" is the game's own language, written in its data; it takes no table");
    return read;
  }
  const auto name = root.find("name");
  if (name != root.end() && name->is_string() && !name->get<std::string>().empty()) {
    table.name = name->get<std::string>();
  } else {
    problem("field \"name\": " + (name == root.end() ? std::string("missing") : Described(*name)) +
            ", not the language's own name (the code stands in for it)");
    table.name = table.code;
  }
  const auto texts = root.find("texts");
  if (texts == root.end() || !texts->is_object()) {
    problem("field \"texts\": " + (texts == root.end() ? std::string("missing") : Described(*texts)) +
            ", not an object of Chinese texts and their translations");
    return read;
  }
  for (const auto& [key, value] : root.items())
    if (key != "language" && key != "name" && key != "texts") problem("field " + Quoted(key) + ": unknown, ignored");
  for (const auto& [source, value] : texts->items()) {
    const std::string entry = "entry " + Quoted(source) + ": ";
    if (source.empty()) {
      problem(entry + "an empty text needs no translation; left out");
    } else if (!value.is_string() || value.get<std::string>().empty()) {
      problem(entry + Described(value) + ", not a translation; the text stays Chinese");
    } else if (Placeholders(source) != Placeholders(value.get<std::string>())) {
      problem(entry + "the translation " + value.dump() +
              " does not take the same {0}, {1}, ... as the text; the text stays Chinese");
    } else {
      table.texts.emplace(source, value.get<std::string>());
    }
  }
  read.table = std::move(table);
  return read;
}

std::size_t LoadLanguageTables(const std::vector<std::filesystem::path>& roots) {
  // Built aside and moved into the state at the end, so the old tables stay in use while files are
  // read.
  std::map<std::string, LanguageTable, std::less<>> tables;
  std::set<std::string> seen;
  for (const std::filesystem::path& root : roots) {
    const std::filesystem::path folder = root / "Text";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) continue;
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(folder, error))
      if (item.path().extension() == ".json") files.push_back(item.path());
    if (error) Log::Error(folder.string() + ": the language tables cannot be listed (" + error.message() + ")");
    // Directory order is unspecified; sorting keeps the order of the logged problems the same from
    // run to run.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
      const std::string code = file.stem().string();
      // The code is claimed before the file is read, so a broken file in an earlier root still
      // hides the same code in later ones.
      if (!seen.insert(code).second) continue;  // an earlier root has it
      const std::optional<std::string> text = ReadFile(file);
      if (!text) {
        Log::Error(file.string() + ": the language table cannot be read; its texts stay Chinese");
        continue;
      }
      LanguageTableRead read = ReadLanguageTable(*text, file.string(), code);
      for (const std::string& problem : read.problems) Log::Error(problem);
      if (!read.table) {
        Log::Error(file.string() + ": language " + Quoted(code) + " is not offered; the game shows Chinese");
        continue;
      }
      tables.insert_or_assign(read.table->code, std::move(*read.table));
    }
  }
  LanguageState& s = State();
  s.tables = std::move(tables);
  Relink(s);
  return s.tables.size();
}

void AddLanguageTable(LanguageTable table) {
  LanguageState& s = State();
  // Copied first, because `table` is moved from in the call that needs the code as its key.
  std::string code = table.code;
  s.tables.insert_or_assign(std::move(code), std::move(table));
  Relink(s);
}

void ClearLanguageTables() {
  LanguageState& s = State();
  s.tables.clear();
  Relink(s);
}

std::vector<std::string> AvailableLanguages() {
  std::vector<std::string> codes{std::string(kSourceLanguage)};
  for (const auto& [code, table] : State().tables) codes.push_back(code);
  return codes;
}

bool IsLanguageAvailable(std::string_view code) {
  return code == kSourceLanguage || State().tables.find(code) != State().tables.end();
}

std::string LanguageName(std::string_view code) {
  if (code == kSourceLanguage) return "中文";
  const auto& tables = State().tables;
  const auto it = tables.find(code);
  return it == tables.end() ? std::string(code) : it->second.name;
}

// The reference is to the live state: a later switch changes the string behind it, so a caller
// that wants to keep the value must copy it.
const std::string& CurrentLanguage() { return State().current; }

bool SetLanguage(std::string_view code) {
  LanguageState& s = State();
  if (!IsLanguageAvailable(code)) {
    Log::Warning("language " + Quoted(code) + " has no table; the game stays in " + Quoted(s.current));
    return false;
  }
  // Choosing the current language again leaves the revision alone, so texts are not put together
  // anew for nothing.
  if (s.current == code) return true;
  s.current = std::string(code);
  Relink(s);
  return true;
}

std::uint64_t LanguageRevision() { return State().revision; }

std::string Tr(std::string_view text) {
  const LanguageTable* table = State().table;
  if (!table) return std::string(text);
  // The match is exact, byte for byte: a text that differs by one space is not found and stays as
  // written.
  const auto it = table->texts.find(text);
  return it == table->texts.end() ? std::string(text) : it->second;
}

// Goes through the pattern once and does not look into the arguments it inserts, so an argument
// that reads "{1}" stays as it is. For "{0}/{1}" with "3" and "10" the result is "3/10"; with only
// "3" it is "3/{1}".
std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern[i] == '{') {
      // Takes at most four digits, so the number stays below 10000 and cannot overflow.
      std::size_t end = i + 1;
      while (end < pattern.size() && end - i <= 4 && std::isdigit(static_cast<unsigned char>(pattern[end]))) ++end;
      if (end > i + 1 && end < pattern.size() && pattern[end] == '}') {
        std::size_t n = 0;
        for (std::size_t d = i + 1; d < end; ++d) n = n * 10 + static_cast<std::size_t>(pattern[d] - '0');
        if (n < args.size()) {
          out += args[n];
          i = end + 1;
          continue;
        }
      }
    }
    // A brace that starts no fillable placeholder is copied alone and the scan goes on behind it,
    // so "{{0}" still has its "{0}" filled.
    out += pattern[i++];
  }
  return out;
}

std::string TrFormat(std::string_view pattern, std::initializer_list<std::string_view> args) {
  // Translation comes before filling, because the table's key is the pattern with its
  // placeholders; the filled text would not be found.
  return FillPlaceholders(Tr(pattern), std::vector<std::string>(args.begin(), args.end()));
}

std::string LanguageOfLocale(std::string_view locale) {
  std::string code;
  for (char c : locale) {
    // Stopping at the first separator drops region, encoding and variant, so the result has no "-"
    // and cannot name a table such as "pt-br".
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (code == "c" || code == "posix") return "";
  return ValidCode(code) ? code : "";
}

std::string SystemLanguage() {
  // The first variable that is set decides, even if it names no language: LC_ALL=C with
  // LANG=en_GB.UTF-8 gives "", not "en".
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name); value && *value) return LanguageOfLocale(value);
  return "";
}

// Only reads the store. A language taken from the system is not kept there, so it is worked out
// again at each start until the player switches.
std::string ChooseLanguage(const Prefs* prefs, std::string_view systemLanguage) {
  const std::string key(kLanguagePrefsKey);
  if (prefs && prefs->HasKey(key)) {
    const std::string stored = prefs->GetString(key);
    if (IsLanguageAvailable(stored)) {
      SetLanguage(stored);
      return CurrentLanguage();
    }
    std::string offered;
    for (const std::string& code : AvailableLanguages()) offered += (offered.empty() ? "" : ", ") + code;
    Log::Warning(prefs->path().string() + ": key \"" + key + "\": " + Quoted(stored) +
                 " is not a language the game has (it has " + offered + "); the system's language is taken instead");
  }
  // Availability is tested before SetLanguage, so a system language without a table leads to
  // Chinese without a warning.
  SetLanguage(IsLanguageAvailable(systemLanguage) && !systemLanguage.empty() ? systemLanguage : kSourceLanguage);
  return CurrentLanguage();
}

bool SwitchLanguage(std::string_view code, Prefs* prefs) {
  // The store is touched only after the switch succeeded, so an unknown code is not kept for the
  // next start.
  if (!SetLanguage(code)) return false;
  if (prefs) prefs->SetString(std::string(kLanguagePrefsKey), std::string(code));
  return true;
}

std::string NextLanguage() {
  const std::vector<std::string> codes = AvailableLanguages();
  const auto it = std::find(codes.begin(), codes.end(), CurrentLanguage());
  // With zh, en and fr, the one after fr is zh again; with no tables loaded, the answer is zh
  // itself.
  if (it == codes.end() || std::next(it) == codes.end()) return codes.front();
  return *std::next(it);
}

}  // namespace kw
