// sst68k: runs the single-instruction 68000 suite on the interpreter.
//
//   sst68k [-v] FILE_OR_FOLDER...
//
// One line per file, then "N passed, M failed, K skipped". Exit status 0 only
// when nothing failed. -v lists every failing case with what differed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sst_reader.h"
#include "sst_runner.h"

namespace {

// Expands the arguments in order. A folder gives its regular files whose names end in .bin (a bare
// ".bin" is left out), sorted by path because directory order is unspecified, so runs list files
// the same way each time. Any other existing path is kept as given. A missing path is reported and
// clears ok, but the remaining arguments are still collected.
std::vector<std::string> CollectFiles(const std::vector<std::string>& args, bool& ok) {
  std::vector<std::string> files;
  for (const std::string& arg : args) {
    std::error_code ec;
    if (std::filesystem::is_directory(arg, ec)) {
      std::vector<std::string> found;
      for (const auto& entry : std::filesystem::directory_iterator(arg, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && name.size() > 4 && name.ends_with(".bin")) found.push_back(entry.path().string());
      }
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else if (std::filesystem::exists(arg, ec)) {
      files.push_back(arg);
    } else {
      std::fprintf(stderr, "sst68k: %s: no such file or folder\n", arg.c_str());
      ok = false;
    }
  }
  return files;
}

}  // namespace

// -v may appear anywhere; every other argument is a path. With no path at all, the usage is
// printed and the exit status is 2.
int main(int argc, char** argv) {
  bool verbose = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-v") == 0) verbose = true;
    else args.push_back(argv[i]);
  }
  if (args.empty()) {
    std::fprintf(stderr, "usage: sst68k [-v] FILE_OR_FOLDER...\n");
    return 2;
  }
  bool ok = true;
  const std::vector<std::string> files = CollectFiles(args, ok);
  SstRunner runner;
  std::uint64_t passed = 0, failed = 0, skipped = 0;
  for (const std::string& path : files) {
    const std::string name = std::filesystem::path(path).filename().string();
    std::vector<SstCase> cases;
    std::string error;
    // An unreadable file adds nothing to the counts but still makes the exit status 1 through ok.
    if (!ReadSstFile(path, cases, error)) {
      std::printf("%s: unreadable (%s)\n", name.c_str(), error.c_str());
      ok = false;
      continue;
    }
    std::uint64_t p = 0, f = 0, s = 0;
    // Skip reasons are counted per detail text and the map keeps them sorted: two skips for reason
    // A and one for B print " (A: 2; B: 1)".
    std::map<std::string, int> reasons;
    for (const SstCase& c : cases) {
      const SstResult r = runner.Run(c);
      if (r.outcome == SstOutcome::kPassed) {
        ++p;
      } else if (r.outcome == SstOutcome::kSkipped) {
        ++s;
        ++reasons[r.detail];
      } else {
        ++f;
        if (verbose) std::printf("  FAIL %s:%s\n", c.name.c_str(), r.detail.c_str());
      }
    }
    std::string why;
    for (const auto& [reason, count] : reasons) {
      why += (why.empty() ? " (" : "; ") + reason + ": " + std::to_string(count);
    }
    if (!why.empty()) why += ")";
    std::printf("%s: %llu passed, %llu failed, %llu skipped%s\n", name.c_str(), static_cast<unsigned long long>(p),
                static_cast<unsigned long long>(f), static_cast<unsigned long long>(s), why.c_str());
    passed += p;
    failed += f;
    skipped += s;
  }
  std::printf("%llu passed, %llu failed, %llu skipped\n", static_cast<unsigned long long>(passed),
              static_cast<unsigned long long>(failed), static_cast<unsigned long long>(skipped));
  // Exit 0 needs no failed case and every path found and readable; skipped cases never fail the
  // run.
  return (failed == 0 && ok) ? 0 : 1;
}
