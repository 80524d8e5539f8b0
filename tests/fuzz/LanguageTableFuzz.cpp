// A language table: any file gives a table or none (with a problem), never a throw; every
// problem names the file; a table holds no empty text or translation, and once it is the
// current language each of its texts is shown as its translation and any other as written.

#include <string>

#include "engine/text/Language.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = "Text/en.json";
  const kw::LanguageTableRead read = kw::ReadLanguageTable(kwfuzz::Text(data, size), file, "en");
  for (const std::string& problem : read.problems) KW_FUZZ_CHECK(problem.rfind(file + ": ", 0) == 0);
  if (!read.table) {
    KW_FUZZ_CHECK(!read.problems.empty());
    return 0;
  }
  KW_FUZZ_CHECK(read.table->code == "en");
  KW_FUZZ_CHECK(!read.table->name.empty());
  for (const auto& [source, english] : read.table->texts) KW_FUZZ_CHECK(!source.empty() && !english.empty());
  kw::AddLanguageTable(*read.table);
  kw::SetLanguage("en");
  for (const auto& [source, english] : read.table->texts) {
    KW_FUZZ_CHECK(kw::Tr(source) == english);
    (void)kw::FillPlaceholders(english, {"a", "b"});
  }
  KW_FUZZ_CHECK(kw::Tr("\x01 not a text of the table") == "\x01 not a text of the table");
  kw::SetLanguage(kw::kSourceLanguage);
  kw::ClearLanguageTables();
  return 0;
}
