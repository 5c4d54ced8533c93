// Pieces of the SegaCD unit shared between its own files.
#pragma once

struct M68kContext;

// Points the fifteen map pointers of the sub-CPU's record at its five lists,
// with the program region over the current program memory.
void ScdInstallMaps(M68kContext& context);
