// Where the interpreter is designed to differ from the real CPU: undefined
// flags it defines, fixed costs where the real CPU's depend on the operands.
// ApplyDesign turns the expected state of such a case into the designed one.
#pragma once

#include <string>

#include "sst_reader.h"
#include "sst_runner.h"

// False when the case's instruction has no designed difference. Otherwise
// patches expected and names the designed behaviour in reason.
bool ApplyDesign(const SstCase& c, SstExpected& expected, std::string& reason);
