// The command line: any arguments (the input split at NUL bytes) are taken, within the ranges
// the game runs in, or refused with a message that shows every byte it quotes printably.

#include <cmath>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  const app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    KW_FUZZ_CHECK(kw::Printable(parsed.error) == parsed.error);
    return 0;
  }
  const app::Options& o = parsed.options;
  KW_FUZZ_CHECK(o.scene >= 0);
  KW_FUZZ_CHECK(!o.seconds || (std::isfinite(*o.seconds) && *o.seconds >= 0 && *o.seconds <= 1e7));
  KW_FUZZ_CHECK(std::isfinite(o.at) && o.at >= 0 && o.at <= 1e7);
  KW_FUZZ_CHECK(o.frameTime >= 0.0001f && o.frameTime <= 1);
  KW_FUZZ_CHECK(o.windowWidth > 0 && o.windowHeight > 0);
  return 0;
}
