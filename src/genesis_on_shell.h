// The Genesis on the shell's own loop, until it runs as a machine the front
// ends drive.
#pragma once

// The program for a command line (already checked) whose image is a
// Genesis one; returns the exit status.
int RunGenesisOnShell(int argc, char** argv);
