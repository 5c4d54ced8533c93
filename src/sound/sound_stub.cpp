// Placeholder until the sound chips and the stream land: silence.
#include "sound/sound.h"

SoundSettings soundSettings;

int SoundCreate(host::Window) { return 0; }
void SoundRelease() {}
// Reports not ready, and every create, write and init call returns at once without output, so
// callers get silence.
bool SoundIsReady() { return false; }
void SoundStop() {}
void SoundPlay() {}
// The rate and segment count are still kept in soundSettings for later reads.
void SoundSetRate(int rate) { soundSettings.rate = rate; }
void SoundSetSegments(int count) { soundSettings.segments = count; }
int SoundClear() { return 1; }
int SoundWriteFrame(const std::int16_t* const*) { return 0; }
int GenesisSoundInit() { return 0; }
void GenesisSoundShutdown() {}
void GenesisSoundRender() {}
void GenesisSoundOutput() {}
