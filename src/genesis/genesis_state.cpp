/*
 * Holds the one program-wide GenesisGlobals instance, named genesis.
 */
#include "genesis/genesis.h"

GenesisGlobals genesis;
