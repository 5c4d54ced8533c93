// The sound subsystem's globals (zero at program start) and their reset.
#include "sound/sound_internal.h"

SoundSettings soundSettings;
SoundGlobals sound;

void SoundResetState() {
  SoundRelease();
  soundSettings = SoundSettings();
  sound = SoundGlobals();
}
