#pragma once

namespace app {

// SIGTERM, SIGINT and SIGHUP end a desktop play as closing its window does: the frame loops
// stop after the frame that is running, and the world is torn down and the store saved as
// usual. A second such signal ends the process at once (the system's default).
void CatchEndSignals();

// The signal that asked the play to end, or 0.
int EndSignal();

// The name of a signal ("SIGTERM"), for messages.
const char* SignalName(int signal);

}  // namespace app
