// The main window's procedure: start-up check marks, keys and commands.
#include <gtest/gtest.h>

#include "sound/sound.h"
#include "support/headless_fixture.h"

namespace {

class MainWindowTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(CreateMainWindow());
    window = shell.mainWindow;
  }

  // Takes and dispatches everything queued, as the main loop would.
  void Pump() {
    host::Message message;
    while (host::PeekMessage(message)) host::DispatchMessage(message);
  }

  // Calls the window procedure directly rather than through the queue, so anything the procedure
  // posts, such as WM_QUIT, stays queued for a later PeekMessage.
  void Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam = 0) {
    MainWindowProc(window, message, wParam, lParam);
  }

  host::Window window = host::kNoWindow;
};

// After start-up the rate and buffer items carry their marks, but the enabled item is unchecked
// while soundSettings.enabled is true; the first toggle therefore turns sound off and leaves the
// item unchecked.
TEST_F(MainWindowTest, StartUpChecksRateAndBuffersButNotEnabled) {
  Pump();
  EXPECT_TRUE(host::IsMenuItemChecked(window, kCmdRate22050));
  EXPECT_TRUE(host::IsMenuItemChecked(window, kCmdBuffers12));
  EXPECT_FALSE(host::IsMenuItemChecked(window, kCmdSoundEnabled));
  EXPECT_TRUE(soundSettings.enabled);

  Send(host::WM_COMMAND, kCmdSoundEnabled);  // the first click turns sound off
  EXPECT_FALSE(soundSettings.enabled);
  EXPECT_FALSE(host::IsMenuItemChecked(window, kCmdSoundEnabled));
}

// Choosing another rate or buffer count moves that group's single mark: 8192 and 4 become checked,
// and 22050 and 12 lose their marks, while shell and soundSettings both take the new values.
TEST_F(MainWindowTest, RateAndBufferCommandsKeepOneCheckMark) {
  Pump();
  Send(host::WM_COMMAND, kCmdRate8192);
  Send(host::WM_COMMAND, kCmdBuffers4);
  EXPECT_EQ(shell.menuRate, 8192);
  EXPECT_EQ(shell.menuBufferCount, 4);
  EXPECT_EQ(soundSettings.rate, 8192);
  EXPECT_EQ(soundSettings.segments, 4);
  EXPECT_TRUE(host::IsMenuItemChecked(window, kCmdRate8192));
  EXPECT_FALSE(host::IsMenuItemChecked(window, kCmdRate22050));
  EXPECT_TRUE(host::IsMenuItemChecked(window, kCmdBuffers4));
  EXPECT_FALSE(host::IsMenuItemChecked(window, kCmdBuffers12));
}

// Frame skip never goes below zero: '-' at 0 stays 0, five '+' give 5, one '-' gives 4, and any
// other character such as 'x' leaves it unchanged.
TEST_F(MainWindowTest, FrameSkipKeys) {
  Send(host::WM_CHAR, '-');
  EXPECT_EQ(shell.frameSkip, 0);
  for (int i = 0; i < 5; ++i) Send(host::WM_CHAR, '+');
  EXPECT_EQ(shell.frameSkip, 5);
  Send(host::WM_CHAR, '-');
  Send(host::WM_CHAR, 'x');
  EXPECT_EQ(shell.frameSkip, 4);
}

// The two foreign menu ids leave pause set, so neither acts as the pause command; only kCmdPause
// toggles it back off.
TEST_F(MainWindowTest, TogglesAndTheForeignSpriteViewerIds) {
  Send(host::WM_COMMAND, kCmdSimple);
  Send(host::WM_COMMAND, kCmdPause);
  EXPECT_TRUE(shell.simple);
  EXPECT_TRUE(shell.pause);
  EXPECT_TRUE(host::IsMenuItemChecked(window, kCmdPause));
  Send(host::WM_COMMAND, 40021);  // German menu's "Sprite Viewer"
  Send(host::WM_COMMAND, 40023);  // Spanish menu's
  EXPECT_TRUE(shell.pause);
  Send(host::WM_COMMAND, kCmdPause);
  EXPECT_FALSE(shell.pause);
}

TEST_F(MainWindowTest, TooSmallWindowIsMovedToTheCornerAtMinimumSize) {
  host::MoveWindow(window, 100, 50, 400, 300, true);
  // lParam packs the height in the high 16 bits and the width in the low 16: here 200 high and 329
  // wide, which moves the window to 0, 0 and gives it a size of 330 x 265.
  Send(host::WM_SIZE, 0, (200 << 16) | 329);
  const host::Rect rect = host::GetWindowRect(window);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 330);
  EXPECT_EQ(rect.bottom, 265);
}

TEST_F(MainWindowTest, CloseAndExitPostQuit) {
  // The queue is cleared before each send, so the first message taken is the one this close or
  // exit posted.
  for (std::uint32_t message : {host::WM_CLOSE, host::WM_COMMAND}) {
    host::ClearMessages();
    Send(message, message == host::WM_COMMAND ? kCmdExit : 0);
    host::Message taken;
    ASSERT_TRUE(host::PeekMessage(taken));
    EXPECT_EQ(taken.message, host::WM_QUIT);
  }
  EXPECT_TRUE(host::IsWindow(window));  // closing does not destroy the window
}

// running is cleared before the dialog appears, so even a cancelled dialog leaves the console
// stopped, and a cancel shows no message.
TEST_F(MainWindowTest, LoadRomStopsTheRunningConsoleEvenWhenCancelled) {
  shell.running = true;
  Send(host::WM_COMMAND, kCmdLoadRom);  // no dialog answer: cancelled
  EXPECT_FALSE(shell.running);
  EXPECT_TRUE(Messages().empty());
}

// Turning on scanlines destroys the old window and creates a new one with the same top-left
// corner; a 330 x 265 window becomes 650 x 490, and the new window carries the check mark.
TEST_F(MainWindowTest, ScanlinesRecreateTheWindowInItsOtherShapeAtTheSamePlace) {
  host::MoveWindow(window, 40, 30, 330, 265, true);
  Send(host::WM_COMMAND, kCmdScanlines);
  EXPECT_TRUE(shell.scanlines);
  EXPECT_NE(shell.mainWindow, window);
  EXPECT_FALSE(host::IsWindow(window));
  const host::Rect rect = host::GetWindowRect(shell.mainWindow);
  EXPECT_EQ(rect.left, 40);
  EXPECT_EQ(rect.top, 30);
  EXPECT_EQ(rect.right - rect.left, 650);
  EXPECT_EQ(rect.bottom - rect.top, 490);
  EXPECT_TRUE(host::IsMenuItemChecked(shell.mainWindow, kCmdScanlines));
}

}  // namespace
