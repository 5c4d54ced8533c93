// Placeholder until the presentation object lands.
#include "video/video.h"

int VideoSetUp() { return 1; }
void VideoShutdown() {}
void ConvertPalette(int) {}
