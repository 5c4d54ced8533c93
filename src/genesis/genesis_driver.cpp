// The Genesis console driver: construction, set-up and the frame loop.
#include "genesis/genesis.h"
#include "sound/sound.h"

GenesisDriver::GenesisDriver() {
  GenesisSoundInit();
  Init();
}

GenesisDriver::~GenesisDriver() { GenesisSoundShutdown(); }

bool GenesisDriver::Init() {
  genesis.versionByte = 0x80;
  genesis.z80BusGranted = 1;
  genesis.saveSlot = 0;
  return true;
}

// The frame loop arrives with the processors and the video processor; until
// then a run ends at once.
void GenesisDriver::Run() {}
