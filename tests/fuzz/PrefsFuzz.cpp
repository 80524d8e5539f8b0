// The preference store file: any content gives a store (never a throw); what is read is
// saved and read again unchanged; a file that is not a store is kept aside byte for byte.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  kw::LogCapture quiet;
  const fs::path file = kwfuzz::Scratch() / "prefs.json";
  const fs::path corrupt = kwfuzz::Scratch() / "prefs.json.corrupt";
  fs::remove(corrupt);
  kwfuzz::WriteFile(file, std::span(data, size));

  kw::Prefs prefs(file);
  if (fs::exists(corrupt)) {
    KW_FUZZ_CHECK(prefs.values().empty());
    std::ifstream in(corrupt, std::ios::binary);
    const std::string kept{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    KW_FUZZ_CHECK(kept == kwfuzz::Text(data, size));
    return 0;
  }
  // Saved (a change and its undoing make the store dirty) and read again: the same store.
  prefs.SetString("\x01", "x");
  prefs.DeleteKey("\x01");
  KW_FUZZ_CHECK(prefs.Save());
  kw::Prefs reread(file);
  KW_FUZZ_CHECK(!fs::exists(corrupt));
  KW_FUZZ_CHECK(reread.values() == prefs.values());
  return 0;
}
