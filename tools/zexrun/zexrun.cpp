// zexrun: runs a CP/M instruction exerciser (such as ZEXDOC or ZEXALL) on the Z80
// interpreter, echoes its output, and ends with "N passed, M failed" over the test
// groups that reported OK or ERROR. Exit status 0 only when the program finished, at
// least one group passed and none failed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cpm_machine.h"

namespace {

// Holds the output line being built and the running pass and fail counts that main prints at the
// end.
struct Tally {
  std::string line;
  int passed = 0;
  int failed = 0;
  bool echo = true;
};
Tally tally;

void EndLine() {
  std::string& line = tally.line;
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
  // ERROR is tested first, so a line holding both words counts only as a failure; lines with
  // neither change no count.
  if (line.find("ERROR") != std::string::npos) {
    ++tally.failed;
  } else if (line.size() >= 2 && line.compare(line.size() - 2, 2, "OK") == 0) {
    ++tally.passed;
  }
  line.clear();
}

void Output(char ch) {
  // Dropping CR leaves CRLF lines ending in "OK" and echoes only host newlines.
  if (ch == '\r') return;
  if (tally.echo) {
    std::fputc(ch, stdout);
    if (ch == '\n') std::fflush(stdout);
  }
  if (ch == '\n') {
    EndLine();
  } else {
    tally.line.push_back(ch);
  }
}

int Usage() {
  std::fprintf(stderr, "usage: zexrun [--quiet] [--every-group] [--max-cycles N] PROGRAM.COM\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = nullptr;
  std::uint64_t maxCycles = 400'000'000'000ULL;
  bool everyGroup = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quiet") == 0) {
      tally.echo = false;
    } else if (std::strcmp(argv[i], "--every-group") == 0) {
      everyGroup = true;
    } else if (std::strcmp(argv[i], "--max-cycles") == 0 && i + 1 < argc) {
      char* end = nullptr;
      maxCycles = std::strtoull(argv[++i], &end, 10);
      // Rejects trailing characters and zero; an empty number parses as 0 and is rejected too. A
      // --max-cycles with no value falls through to the dash check and prints the usage.
      if (end == nullptr || *end != '\0' || maxCycles == 0) return Usage();
    } else if (argv[i][0] == '-' || path != nullptr) {
      return Usage();
    } else {
      path = argv[i];
    }
  }
  if (path == nullptr) return Usage();

  std::string error;
  if (!cpm::Load(path, error)) {
    std::fprintf(stderr, "zexrun: %s\n", error.c_str());
    return 2;
  }
  if (everyGroup) {
    const int groups = cpm::ListEveryGroup(error);
    if (groups == 0) {
      std::fprintf(stderr, "zexrun: %s\n", error.c_str());
      return 2;
    }
    std::fprintf(stderr, "zexrun: running all %d groups the program carries\n", groups);
  }
  cpm::SetOutput(Output);

  const auto start = std::chrono::steady_clock::now();
  bool finished = false;
  const std::uint64_t cycles = cpm::Run(maxCycles, finished);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A last line with no newline goes through Output so its OK or ERROR is still counted.
  if (!tally.line.empty()) Output('\n');
  std::fflush(stdout);

  // Cycles divided by a 3,579,545 Hz clock, e.g. 3.58 G cycles are about 1000 s on a real Z80, set
  // against the wall time.
  const double realSeconds = static_cast<double>(cycles) / 3'579'545.0;
  std::fprintf(stderr, "zexrun: %.3f G cycles in %.2f s (%.0fx a 3.58 MHz Z80)%s\n",
               static_cast<double>(cycles) / 1e9, seconds, seconds > 0 ? realSeconds / seconds : 0.0,
               finished ? "" : "; the program did not finish");
  std::printf("%d passed, %d failed\n", tally.passed, tally.failed);
  return finished && tally.failed == 0 && tally.passed > 0 ? 0 : 1;
}
