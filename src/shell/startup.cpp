// Start-up, the splash and main windows, and the main message loop.
#include "debugger/debugger.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "video/video.h"

namespace {

std::intptr_t SplashWindowProc(host::Window window, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) {
  if (message == host::WM_CREATE) return 0;
  // The back end paints the splash picture itself.
  return host::DefWindowProc(window, message, wParam, lParam);
}

void CreateSplashWindow() {
  host::WindowSpec spec;
  spec.shape = host::WindowShape::Splash;
  spec.width = host::ScreenWidth();
  spec.height = host::ScreenHeight();
  spec.procedure = SplashWindowProc;
  shell.splashWindow = host::CreateWindow(spec);
  host::Message message;
  while (host::PeekMessage(message)) {
    if (message.message == host::WM_QUIT) shell.quit = true;
    host::DispatchMessage(message);
  }
}

}  // namespace

bool CreateMainWindow() {
  host::WindowSpec spec;
  spec.title = kProgramCaption;
  spec.hasMenu = true;
  spec.procedure = MainWindowProc;
  if (shell.fullScreen) {
    spec.shape = host::WindowShape::FullScreen;
    spec.width = host::ScreenWidth();
    spec.height = host::ScreenHeight();
  } else if (shell.scanlines) {
    spec.shape = host::WindowShape::Fixed;
    spec.width = 650;
    spec.height = 490;
  } else {
    spec.shape = host::WindowShape::Resizable;
    spec.width = 330;
    spec.height = 265;
  }
  shell.mainWindow = host::CreateWindow(spec);
  return shell.mainWindow != host::kNoWindow;
}

int ShellMain(const StartOptions& options) {
  ConOpen();
  DbgClearCpus();
  CreateSplashWindow();
  CreateMainWindow();
  host::Sleep(3000);
  host::DestroyWindow(shell.splashWindow);
  shell.splashWindow = host::kNoWindow;
  if (!directx.Setup()) return 1;
  host::SetFocus(shell.mainWindow);
  SoundCreate(shell.mainWindow);

  // An image named on the command line is opened as if chosen with Load Rom;
  // the back end answers the dialog with its path.
  if (!options.romPath.empty()) {
    host::PostMessage(shell.mainWindow, host::WM_COMMAND, kCmdLoadRom, 0);
  }

  host::Message message;
  while (!shell.quit) {
    if (!host::PeekMessage(message)) {
      // In batch use nothing more can arrive once the queue is empty and no
      // console runs.
      if (shell.batch) break;
      continue;
    }
    if (message.message == host::WM_QUIT) shell.quit = true;
    host::DispatchMessage(message);
  }

  SoundRelease();
  directx.Shutdown();
  ConClose();
  return 0;
}
