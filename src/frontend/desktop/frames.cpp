// One frame of the running game, between two turns of the event loop: the
// keys into the machine (or a step back through the rewind history), the
// frame, its sound queued, the picture shown, the title, the save-state
// requests, and the wait for the frame's time.
#include <thread>

#include "frontend/desktop/desktop.h"

namespace quillon::desktop {

namespace {

constexpr auto kFramePeriod = std::chrono::nanoseconds(1'000'000'000 / 60);
// The longest wait for the sound device to take a frame's sound (a device
// that stalls must not stop the window).
constexpr auto kLongestSoundWait = std::chrono::milliseconds(100);

}  // namespace

int QueuedFramesFor(int buffers) { return std::max(2, buffers / 4); }

void Desktop::RunFrame() {
  Machine& machine = game_->machine();
  const Console console = game_->console();
  const bool genesis = console == Console::kGenesis;
  const frontend::KeyState keys = keys_.Take();
  machine.set_input(padInput_.Read(console));  // the remembered keys and the controllers

  if (keys.Held(frontend::kRewindKey)) {
    // Back one frame: the state before the last frame, and that frame run
    // again to show its picture (silently; it is not kept).
    std::string error;
    if (history_.Pop(rewound_) && machine.load_state(rewound_, error)) {
      machine.set_drawing(true);
      machine.run_frame();
      video::ComposeFrame(console, machine.picture(), scanlines_, frame_);
      Present(frame_);
    } else {
      Render();  // nothing older is kept: the picture stays
    }
    return;
  }

  history_.Push(machine.save_state());
  // Frame skip leaves the Genesis picture undrawn on the skipped frames.
  const bool draw = !genesis || skipCountdown_ == 0;
  if (genesis) machine.set_drawing(draw);
  machine.run_frame();
  ++framesRun_;
  const long frame = gameFrames_++;
  QueueSound(machine.sound());
  game_->FrameDone();
  if (draw) {
    video::ComposeFrame(console, machine.picture(), scanlines_, frame_);
    Present(frame_);
  } else {
    Render();
  }
  UpdateTitle();
  if (genesis && --skipCountdown_ < 0) skipCountdown_ = frameSkip_;

  if (genesis && frame == line_.saveStateAt) game_->SaveState();
  // The save-state keys pressed before the frame, in their order, after it.
  const std::vector<frontend::StateRequest> requests = std::move(stateRequests_);
  stateRequests_.clear();
  for (frontend::StateRequest request : requests) ServeStateRequest(request);
}

void Desktop::UpdateTitle() {
  // The rate of frames over more than a second; the first measure starts
  // from the clock's start, so the first value shown is 0.
  ++fpsFrames_;
  const std::uint32_t now = SDL_GetTicks();
  const std::uint32_t elapsed = now - fpsSecondStart_;
  const bool measured = elapsed > 1000;
  if (measured) {
    fps_ = fpsFrames_ * 1000 / elapsed;
    fpsSecondStart_ = now;
    fpsFrames_ = 0;
  }
  // The title is left alone in full screen; the Genesis's shows the frame
  // skip, so it follows every frame.
  if (fullScreen_ || (!measured && game_->console() != Console::kGenesis)) return;
  SetTitle(FrameRateTitle(game_->console(), fps_, frameSkip_));
}

void Desktop::Pace() {
  if (!paced_ || fastForward_) return;
  if (audioDevice_ && soundEnabled_ && frameSoundBytes_) {
    // The sound device takes the frames' sound at its own pace: the frame
    // waits while more than a few frames of it are queued.
    const std::uint32_t target = static_cast<std::uint32_t>(QueuedFramesFor(buffers_)) * frameSoundBytes_;
    const Clock::time_point giveUp = Clock::now() + kLongestSoundWait;
    while (SDL_GetQueuedAudioSize(audioDevice_) > target && Clock::now() < giveUp) SDL_Delay(1);
    nextFrame_ = Clock::now() + kFramePeriod;
    return;
  }
  // Without sound, a frame lasts 1/60 s: wait for the next tick, and start
  // the schedule afresh rather than rush when more than a frame behind.
  const Clock::time_point now = Clock::now();
  if (now < nextFrame_) {
    std::this_thread::sleep_until(nextFrame_);
    nextFrame_ += kFramePeriod;
  } else if (now - nextFrame_ > kFramePeriod) {
    nextFrame_ = now + kFramePeriod;
  } else {
    nextFrame_ += kFramePeriod;
  }
}

}  // namespace quillon::desktop
