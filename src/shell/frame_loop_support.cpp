// What every console's frame loop does between frames: serve one message and
// measure the frame rate.
#include "shell/shell.h"

void ServeOneMessage() {
  if (host::FrameLimitReached()) {
    // As many frames as were asked for have run (none for a limit of 0).
    shell.running = false;
    shell.quit = true;
    return;
  }
  host::Message message;
  if (!host::PeekMessage(message)) return;
  if (message.message == host::WM_QUIT) {
    shell.running = false;
    shell.quit = true;
    return;
  }
  host::DispatchMessage(message);
}

bool FpsMeter::FrameDone() {
  ++frames_;
  const std::uint32_t elapsed = host::TimeMs() - secondStart_;
  if (elapsed <= 1000) return false;
  fps = frames_ * 1000 / elapsed;
  secondStart_ = host::TimeMs();
  frames_ = 0;
  return true;
}
