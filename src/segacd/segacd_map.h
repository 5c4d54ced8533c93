// Pieces of the SegaCD unit shared between its own files.
#pragma once

#include "segacd/segacd.h"

// Points the fifteen map pointers of the sub-CPU's record at the unit's five
// lists, with the program region over its program memory.
void ScdInstallMaps(SegaCd& unit);
