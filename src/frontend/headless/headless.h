// The headless runner: no display and no sound card, for batch use and
// tests. It owns its loop: the image named on the command line (the demo
// cartridge when none is) runs a frame at a time with the scripted keys, its
// sound goes to a WAV file as it plays and its last picture to a PNG file at the end, and what went wrong is told
// on stderr and in the exit status.
#pragma once

#include "frontend/frontend.h"

namespace quillon::headless {

// Runs the command line; returns the exit status (frontend::kExit...).
int Run(const frontend::CommandLine& line, const frontend::MachineFactory& factory);

}  // namespace quillon::headless
