// The main window's procedure: menu commands, keys and the user options.
#include <string>

#include "shell/shell.h"
#include "sound/sound.h"
#include "video/video.h"

namespace {

// Leaves only the chosen item checked in a group of menu items. Every id in the group is unchecked
// first, then the chosen one is checked.
void CheckOnly(host::Window window, std::initializer_list<int> group, int chosen) {
  for (int id : group) host::CheckMenuItem(window, id, false);
  host::CheckMenuItem(window, chosen, true);
}

// Sound is rebuilt only when it is enabled and already created, so a new rate or buffer count
// takes effect at once. Otherwise only the stored setting changes.
void RecreateSoundIfRunning() {
  if (soundSettings.enabled && SoundIsReady()) {
    SoundRelease();
    SoundCreate(shell.mainWindow);
  }
}

void ChooseRate(host::Window window, int id, int rate) {
  CheckOnly(window, {kCmdRate8192, kCmdRate11025, kCmdRate22050}, id);
  SoundSetRate(rate);
  shell.menuRate = rate;
  RecreateSoundIfRunning();
}

void ChooseBuffers(host::Window window, int id, int count) {
  CheckOnly(window, {kCmdBuffers4, kCmdBuffers8, kCmdBuffers12, kCmdBuffers24}, id);
  SoundSetSegments(count);
  shell.menuBufferCount = count;
  RecreateSoundIfRunning();
}

// Scanlines change the window's shape: fixed 650 by 490 instead of resizable 330 by 265. The
// window is therefore rebuilt, keeping the old top-left corner but taking the new window's own
// size.
void SwitchScanlines() {
  shell.scanlines = !shell.scanlines;
  const host::Rect old = host::GetWindowRect(shell.mainWindow);
  host::DestroyWindow(shell.mainWindow);
  CreateMainWindow();
  const host::Rect now = host::GetWindowRect(shell.mainWindow);
  host::MoveWindow(shell.mainWindow, old.left, old.top, now.right - now.left, now.bottom - now.top, true);
  directx.Setup();
  host::CheckMenuItem(shell.mainWindow, kCmdScanlines, shell.scanlines);
}

// Video is shut down before its window is destroyed. After the rebuild, the palette is converted
// again and running sound is recreated for the new window.
void SwitchFullScreen(host::Window window) {
  directx.Shutdown();
  host::DestroyWindow(window);
  shell.fullScreen = !shell.fullScreen;
  CreateMainWindow();
  directx.Setup();
  ConvertPalette(1);
  RecreateSoundIfRunning();
}

void ShowAbout(host::Window window) {
  std::string text;
  // Each text is appended before the next LoadResourceText call overwrites the shared buffer.
  for (int id : {30, 31, 32}) {
    text += LoadResourceText(id);
    text += "\n";
  }
  text += "https://quillon.invalid/";
  host::MessageBox(window, text, kProgramCaption);
}

void RunCommand(host::Window window, std::uintptr_t id) {
  switch (id) {
    case kCmdLoadRom:
      // Clearing running ends the current frame loop once ServeOneMessage returns. OpenRomFile
      // then deletes the old driver.
      shell.running = false;
      OpenRomFile(window);
      break;
    case kCmdExit:
      host::PostQuitMessage(0);
      break;
    case kCmdAbout:
      ShowAbout(window);
      break;
    case kCmdScanlines:
      SwitchScanlines();
      break;
    case kCmdSoundEnabled:
      soundSettings.enabled = !soundSettings.enabled;
      host::CheckMenuItem(window, kCmdSoundEnabled, soundSettings.enabled);
      // Only sound that has already been created is played or stopped; otherwise only the flag and
      // the check mark change.
      if (SoundIsReady()) {
        if (soundSettings.enabled) {
          SoundPlay();
        } else {
          SoundStop();
        }
      }
      break;
    case kCmdRate8192: ChooseRate(window, kCmdRate8192, 8192); break;
    case kCmdRate11025: ChooseRate(window, kCmdRate11025, 11025); break;
    case kCmdRate22050: ChooseRate(window, kCmdRate22050, 22050); break;
    case kCmdBuffers4: ChooseBuffers(window, kCmdBuffers4, 4); break;
    case kCmdBuffers8: ChooseBuffers(window, kCmdBuffers8, 8); break;
    case kCmdBuffers12: ChooseBuffers(window, kCmdBuffers12, 12); break;
    case kCmdBuffers24: ChooseBuffers(window, kCmdBuffers24, 24); break;
    case kCmdSimple:
      shell.simple = !shell.simple;
      host::CheckMenuItem(window, kCmdSimple, shell.simple);
      break;
    case kCmdPause:
      shell.pause = !shell.pause;
      host::CheckMenuItem(window, kCmdPause, shell.pause);
      break;
    default:
      break;  // 40021 and 40023 (the German and Spanish "Sprite Viewer") do nothing
  }
}

// Maps a stored rate to its menu command. Any other rate, for example 44100, falls back to the
// 22050 item, whose command then sets 22050.
int RateCommand(int rate) {
  switch (rate) {
    case 8192: return kCmdRate8192;
    case 11025: return kCmdRate11025;
    default: return kCmdRate22050;
  }
}

// A count other than 4, 8 or 24, for example 16, selects the 12-buffer item and so sets 12.
int BufferCommand(int count) {
  switch (count) {
    case 4: return kCmdBuffers4;
    case 8: return kCmdBuffers8;
    case 24: return kCmdBuffers24;
    default: return kCmdBuffers12;
  }
}

}  // namespace

std::intptr_t MainWindowProc(host::Window window, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) {
  switch (message) {
    case host::WM_CREATE:
      soundSettings.enabled = true;
      // The stored rate and buffer count are applied by posting their commands. They then run
      // through RunCommand after creation, checking the right items and configuring sound.
      host::PostMessage(window, host::WM_COMMAND, static_cast<std::uintptr_t>(RateCommand(shell.menuRate)), 0);
      host::PostMessage(window, host::WM_COMMAND, static_cast<std::uintptr_t>(BufferCommand(shell.menuBufferCount)),
                        0);
      return 0;
    case host::WM_SIZE: {
      // lParam carries the new width in its low 16 bits and the height in the next 16.
      const int width = static_cast<int>(lParam & 0xFFFF);
      const int height = static_cast<int>((lParam >> 16) & 0xFFFF);
      // A size below 330 by 265 in either direction snaps the window back to that minimum at
      // position 0,0.
      if (width < 330 || height < 265) host::MoveWindow(window, 0, 0, 330, 265, true);
      return 0;
    }
    case host::WM_CLOSE:
      host::PostQuitMessage(0);
      return 0;
    case host::WM_KEYDOWN:
    case host::WM_KEYUP:
      return 0;
    case host::WM_CHAR:
      if (wParam == '+') {
        ++shell.frameSkip;
      } else if (wParam == '-') {
        // Frame skip never goes below 0, while '+' has no upper bound.
        if (--shell.frameSkip < 0) shell.frameSkip = 0;
      }
      return 0;
    case host::WM_SYSKEYDOWN:
      if (wParam == 0x0D) SwitchFullScreen(window);
      return 0;
    case host::WM_COMMAND:
      RunCommand(window, wParam);
      return 0;
    default:
      return host::DefWindowProc(window, message, wParam, lParam);
  }
}
