// The terminal console's key reading, fed through a pipe as a terminal would
// deliver the bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/host.h"

namespace {

// The first `count` keys the console reads from these bytes (and past their end).
std::vector<int> KeysFromPipe(const std::string& bytes, int count) {
  // The write end is closed before any key is read. Once the bytes are used up, the console
  // therefore sees the end of its input.
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  // These short inputs fit in the pipe's buffer, so writing them before anyone reads does not
  // block.
  EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fds[1]);
  // Open comes before the first ReadKey and Close after the last, as the console expects.
  host::TerminalConsole console(fds[0], STDOUT_FILENO);
  console.Open();
  std::vector<int> keys;
  for (int i = 0; i < count; ++i) keys.push_back(console.ReadKey());
  console.Close();
  ::close(fds[0]);
  return keys;
}

// Arrow keys come out as 1 for down, 2 up, 3 left and 4 right, both after ESC [ and after ESC O,
// and a modifier such as ;5 does not change them. Other sequences and cut-off ones give 0. An
// escape that starts no sequence gives 0x1B, and the byte after it is read on its own. Once the
// input has ended, every read answers 'q' then '\r', over and over.
TEST(TerminalConsole, DecodesCursorKeysAndEndsInQuitForEver) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"plain bytes", "t 10\n", {'t', ' ', '1', '0', '\n', 'q', '\r', 'q', '\r'}},
      {"cursor keys", "\x1b[B\x1b[A\x1b[D\x1b[C", {1, 2, 3, 4, 'q', '\r'}},
      {"application cursor keys", "\x1bOA\x1bOB", {2, 1, 'q', '\r'}},
      {"modified arrow", "\x1b[1;5Cx", {4, 'x', 'q'}},
      {"other sequences have no character", "\x1b[2~\x1b[15~u", {0, 0, 'u', 'q'}},
      {"escape before a plain key", "\x1bq", {0x1B, 'q', 'q', '\r'}},
      {"escape at the end", "\x1b", {0x1B, 'q', '\r'}},
      {"cut-off sequence", "\x1b[1;", {0, 'q', '\r'}},
      {"no input at all", "", {'q', '\r', 'q', '\r'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeysFromPipe(c.bytes, static_cast<int>(c.keys.size())), c.keys);
  }
}

// With -1 as the input descriptor, the text given to SetInput is decoded in the same way. A later
// SetInput supplies new keys even after the earlier text has run out and answered 'q'.
TEST(TerminalConsole, TextInputDecodesLikeThePipeAndCanBeReplaced) {
  host::TerminalConsole console(-1, STDOUT_FILENO);
  console.SetInput("\x1b[Ar");
  EXPECT_EQ(console.ReadKey(), 2);
  EXPECT_EQ(console.ReadKey(), 'r');
  EXPECT_EQ(console.ReadKey(), 'q');
  console.SetInput("s");
  EXPECT_EQ(console.ReadKey(), 's');
  EXPECT_EQ(console.ReadKey(), 'q');
  EXPECT_EQ(console.ReadKey(), '\r');
}

// The console is destroyed before its descriptor is closed. Clear and SetTitle put nothing into
// the pipe, so the one read returns the written text alone.
TEST(TerminalConsole, WritesWholeTextsAndSendsNoEscapesToAPipe) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  {
    host::TerminalConsole console(-1, fds[1]);
    console.Clear();
    console.SetTitle("68000 Debugger");
    EXPECT_TRUE(console.Write("cpu0 (Genesis 68k)-", 19));
  }
  ::close(fds[1]);
  char buffer[64] = {};
  const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
  ::close(fds[0]);
  // read returns -1 on failure, and the max with 0 keeps the length from going negative.
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0))), "cpu0 (Genesis 68k)-");

  // With no output descriptor, Write reports failure.
  host::TerminalConsole closed(-1, -1);
  EXPECT_FALSE(closed.Write("x", 1));
}

}  // namespace

namespace {

// ---- stopping a long command

TEST(TerminalConsoleBreak, PipeStopsACommandOnlyAtTheEndOfItsInput) {
  // On a pipe, a break is reported only once the input has ended. Bytes still waiting are left for
  // ReadKey.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  host::TerminalConsole console(fds[0], STDOUT_FILENO);
  console.Open();
  console.StartBreakWatch();
  EXPECT_FALSE(console.BreakRequested());  // nothing yet, the input goes on
  ASSERT_EQ(::write(fds[1], "r\n", 2), 2);
  EXPECT_FALSE(console.BreakRequested());  // commands typed ahead wait their turn
  EXPECT_FALSE(console.BreakRequested());
  console.StopBreakWatch();
  EXPECT_EQ(console.ReadKey(), 'r');
  EXPECT_EQ(console.ReadKey(), '\n');
  ::close(fds[1]);
  // Closing the write end ends the input, so the next watch reports a break and ReadKey falls back
  // to 'q'.
  console.StartBreakWatch();
  EXPECT_TRUE(console.BreakRequested());  // the input has ended
  console.StopBreakWatch();
  EXPECT_EQ(console.ReadKey(), 'q');
  ::close(fds[0]);
}

TEST(TerminalConsoleBreak, TerminalStopsACommandOnAnyKeyWhichIsUsedUp) {
  // A pseudo-terminal pair: the console gets the terminal side and the test types through the
  // master. O_NOCTTY keeps it from becoming the test process's controlling terminal.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  {
    host::TerminalConsole console(terminal, terminal);
    console.Open();
    console.StartBreakWatch();
    EXPECT_FALSE(console.BreakRequested());
    ASSERT_EQ(::write(master, "x", 1), 1);  // no Enter needed
    bool stopped = false;
    // The typed key reaches the terminal side on its own time. The loop polls up to 1000 times, 1
    // ms apart, which is about a second at most.
    for (int tries = 0; tries < 1000 && !stopped; ++tries) {
      stopped = console.BreakRequested();
      if (!stopped) ::usleep(1000);
    }
    EXPECT_TRUE(stopped);
    console.StopBreakWatch();
    ASSERT_EQ(::write(master, "r", 1), 1);
    EXPECT_EQ(console.ReadKey(), 'r');  // the key that stopped the command is gone
    console.Close();
  }
  ::close(terminal);
  ::close(master);
}

// A SIGINT raised during a watch sets the break instead of ending the process. StopBreakWatch
// restores the handler that was there before, which is compared through sa_handler.
TEST(TerminalConsoleBreak, CtrlCStopsTheCommandNotTheProgram) {
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);
  host::TerminalConsole console(-1, STDOUT_FILENO);
  // The text has not ended, so any break seen here can only come from the signal.
  console.SetInput("q\n");  // input that has not ended
  console.StartBreakWatch();
  EXPECT_FALSE(console.BreakRequested());
  std::raise(SIGINT);
  EXPECT_TRUE(console.BreakRequested());
  console.StopBreakWatch();
  struct sigaction after {};
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);  // Ctrl+C is the program's again
  console.StartBreakWatch();
  EXPECT_FALSE(console.BreakRequested());  // a new command starts afresh
  console.StopBreakWatch();
}

}  // namespace
