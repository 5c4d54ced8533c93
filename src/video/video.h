// Video output: the presentation object over the host's display, the shared
// palette conventions and the frame blitters.
#pragma once

#include <cstdint>

// Sets the display up for the main window in the shape the options choose;
// 1 when ready, 0 after a reported failure.
int VideoSetUp();
void VideoShutdown();
// Fills the host pixel table from the host palette (every entry when force is set).
void ConvertPalette(int force);
