#pragma once

#include "Synth.h"

namespace soundgen {

// A loop of `length` samples from a longer signal: its first `overlap` samples are a
// crossfade from the signal's run-on past `length` into its own beginning, so the last
// sample flows into the first.
Signal MakeSeamless(const Signal& longer, int length, int overlap);

// The jump from the last sample back to the first, over the RMS step between neighbouring
// samples in the 10 ms on either side of the seam. Around 1 when the loop flows on; a plain
// cut through a filtered noise usually gives several times that.
float SeamRatio(const Signal& loop);

}  // namespace soundgen
