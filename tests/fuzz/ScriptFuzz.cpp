// Run scripts: any text parses to a script or to one error naming the file and line, never
// a throw; every command of a script is due at a finite time from 0, in the order it runs.

#include <cmath>
#include <string>

#include "engine/automation/Script.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kw::ScriptParseResult parsed = kw::ParseScript(kwfuzz::Text(data, size), "Fuzz.txt");
  if (!parsed.ok()) {
    KW_FUZZ_CHECK(parsed.error.rfind("Fuzz.txt:", 0) == 0);
    return 0;
  }
  for (const kw::ScriptCommand& command : parsed.script->commands) {
    KW_FUZZ_CHECK(std::isfinite(command.time) && command.time >= 0);
    KW_FUZZ_CHECK(!kw::DescribeCommand(command).empty());
  }
  return 0;
}
