// The hot keys: pause, reset, screenshot, fast-forward, mute, full screen,
// quit and the save-state keys, with the short messages they leave over the
// picture.
#include <imgui.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "frontend/desktop/desktop.h"

namespace quillon::desktop {

namespace {

// How long a message stays over the picture.
constexpr Uint32 kNoticeMs = 2000;

}  // namespace

// One line per key, the key's name and its description split by a tab; ShowKeys turns each tab
// into spaces. The blank line sets the pads' layouts apart from the hot keys.
const char* const kKeysHelp =
    "P\tpause and resume\n"
    "F9\treset the console\n"
    "F12\tscreenshot (a PNG beside the image)\n"
    "Tab\tfast-forward while held\n"
    "M\tsound off and on\n"
    "Backspace\trewind while held\n"
    "F5 / F8\tsave / load the state in the current slot\n"
    "F6 / F7\tprevious / next slot (0-9)\n"
    "+ / -\tframe skip\n"
    "Alt+Enter\tfull screen and back (Escape leaves it)\n"
    "Ctrl+Q\tquit\n"
    "\n"
    "Genesis pad 1: arrows, A S D (A B C), Enter (Start), Q W E R (X Y Z Mode)\n"
    "Genesis pad 2: T G F H, J K L, Space (Start), U I O (X Y Z)\n"
    "Master System / Game Gear: arrows, A S (1 2), Enter (Pause / Start)\n"
    "SG-1000: keypad 8 2 4 6 or arrows, keypad 7 or A, keypad 9 or S";

// Enter, Q and Escape are checked first, because they count only with Alt, only with Ctrl, or only
// in full screen. Alt+Enter is taken on either Enter key. Escape outside full screen is no hot key
// at all.
HotKey HotKeyFor(const SDL_Keysym& key, bool fullScreen) {
  const bool ctrl = key.mod & KMOD_CTRL, alt = key.mod & KMOD_ALT;
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return alt ? HotKey::kFullScreen : HotKey::kNone;
    case SDLK_q: return ctrl ? HotKey::kQuit : HotKey::kNone;
    case SDLK_ESCAPE: return fullScreen ? HotKey::kLeaveFullScreen : HotKey::kNone;
    default: break;
  }
  // Every other hot key counts only when pressed bare, so Ctrl+M or Alt+F5 is not a hot key here.
  if (ctrl || alt) return HotKey::kNone;
  switch (key.sym) {
    case SDLK_p: return HotKey::kPause;
    case SDLK_m: return HotKey::kMute;
    case SDLK_TAB: return HotKey::kFastForward;
    case SDLK_F5: return HotKey::kSaveState;
    case SDLK_F6: return HotKey::kPreviousSlot;
    case SDLK_F7: return HotKey::kNextSlot;
    case SDLK_F8: return HotKey::kLoadState;
    case SDLK_F9: return HotKey::kReset;
    case SDLK_F12: return HotKey::kScreenshot;
    default: return HotKey::kNone;
  }
}

// Tries "-001.png", "-002.png" and so on, beside the image through CompanionFilePath, or as
// "quillon-001.png" when there is no image path. It returns the first path where nothing is found.
// symlink_status makes a dangling link count as taken. A path whose check fails counts as free. At
// 9999 the search stops and returns that path whether it is taken or not.
std::string ScreenshotPath(const std::string& imagePath) {
  const std::string base = imagePath.empty() ? "quillon" : imagePath;
  for (int n = 1;; ++n) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "-%03d.png", n);
    const std::string path = imagePath.empty() ? base + suffix : frontend::CompanionFilePath(base, suffix);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)) || n >= 9999) return path;
  }
}

// Returns true for any hot key, including its repeats and keys that need a game when none is
// loaded, so the key counts as used either way.
bool Desktop::ServeHotKey(const SDL_KeyboardEvent& key) {
  const HotKey hot = HotKeyFor(key.keysym, fullScreen_);
  if (hot == HotKey::kNone) return false;
  // A held key's repeats are no new request.
  if (key.repeat) return true;
  switch (hot) {
    case HotKey::kPause:
      if (!game_) break;
      SetPaused(!pause_);
      Tell(pause_ ? "Paused" : "Running");
      break;
    case HotKey::kReset:
      if (!game_) break;
      game_->machine().reset();
      history_.Clear();
      Tell("Reset");
      break;
    case HotKey::kScreenshot: TakeScreenshot(); break;
    case HotKey::kFastForward: fastForward_ = true; break;
    case HotKey::kMute:
      Command(kCmdSoundEnabled);
      Tell(soundEnabled_ ? "Sound on" : "Sound off");
      break;
    case HotKey::kLeaveFullScreen:
    case HotKey::kFullScreen: SwitchFullScreen(); break;
    case HotKey::kQuit: quit_ = true; break;
    // Saving and loading only queue a request. RunFrame serves the queue after its next frame, in
    // the order the keys came.
    case HotKey::kSaveState: stateRequests_.push_back(frontend::StateRequest::kSave); break;
    case HotKey::kLoadState: stateRequests_.push_back(frontend::StateRequest::kLoad); break;
    // Slots change at once, so that the message shows the slot chosen.
    case HotKey::kPreviousSlot: ServeStateRequest(frontend::StateRequest::kPreviousSlot); break;
    case HotKey::kNextSlot: ServeStateRequest(frontend::StateRequest::kNextSlot); break;
    case HotKey::kNone: break;
  }
  return true;
}

// Does nothing without a game. A load or a reset clears the rewind history, so rewinding cannot
// step back into the play that came before.
void Desktop::ServeStateRequest(frontend::StateRequest request) {
  if (!game_) return;
  // Read before the request is served. The slot-change case reads the slot again after Serve, so
  // its message names the new slot.
  const std::string slot = "slot " + std::to_string(game_->slot());
  switch (request) {
    case frontend::StateRequest::kSave:
      if (game_->SaveState()) Tell("State saved to " + slot);
      break;
    case frontend::StateRequest::kLoad: {
      std::error_code error;
      // Checked before loading: a failed load of a missing file is told as an empty slot. A failed
      // load of a file that exists leaves no notice here.
      const bool there = std::filesystem::exists(game_->SlotPath(), error);
      if (game_->LoadState(false)) {
        history_.Clear();
        Tell("State loaded from " + slot);
      } else if (!there) {
        Tell("Slot " + std::to_string(game_->slot()) + " is empty");
      }
      break;
    }
    case frontend::StateRequest::kPreviousSlot:
    case frontend::StateRequest::kNextSlot:
      game_->Serve(request);
      Tell("Slot " + std::to_string(game_->slot()));
      break;
    case frontend::StateRequest::kNone: break;
  }
}

// The screenshot is composed into a frame of its own from the machine's current picture, with the
// same scanline setting as the screen. It does not touch frame_.
void Desktop::TakeScreenshot() {
  if (!game_) return;
  video::Frame frame;
  video::ComposeFrame(game_->console(), game_->machine().picture(), scanlines_, frame);
  const std::string path = ScreenshotPath(game_->image().path);
  std::string error;
  // A failure goes to reporter_ with the full path and the error. A success only names the file.
  if (!frontend::WritePng(path, frame, error)) {
    reporter_.Tell("Unable to write the screenshot " + path + " (" + error + ")");
    return;
  }
  Tell("Screenshot: " + std::filesystem::path(path).filename().string());
}

// Only one notice is kept: a new one replaces the old and shows for 2000 ms from now.
void Desktop::Tell(const std::string& notice) {
  notice_ = notice;
  noticeUntil_ = SDL_GetTicks() + kNoticeMs;
}

void Desktop::DrawNotice() {
  if (notice_.empty()) return;
  // The difference is taken as signed, so the test still holds when SDL's 32-bit tick count wraps.
  // For example, noticeUntil_ = 0x00000100 with the ticks at 0xFFFFFF00 gives −512, so the notice
  // still shows.
  if (static_cast<std::int32_t>(SDL_GetTicks() - noticeUntil_) >= 0) {
    notice_.clear();
    return;
  }
  // Bottom left, over the picture, on a dark band that keeps it readable.
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const ImVec2 size = ImGui::CalcTextSize(notice_.c_str());
  const float pad = 6.0f;
  // The band is the text's height plus two pads tall. Starting three pads above the viewport's
  // bottom leaves one pad of gap below it.
  const ImVec2 from(viewport->Pos.x + pad, viewport->Pos.y + viewport->Size.y - size.y - 3 * pad);
  const ImVec2 to(from.x + size.x + 2 * pad, from.y + size.y + 2 * pad);
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  draw->AddRectFilled(from, to, IM_COL32(0, 0, 0, 180), 4.0f);
  draw->AddText(ImVec2(from.x + pad, from.y + pad), IM_COL32(255, 255, 255, 255), notice_.c_str());
}

void Desktop::ShowKeys() {
  std::string text;
  // Tabs line the descriptions up in a message box that has no tab stops.
  for (const char* c = kKeysHelp; *c; ++c) {
    if (*c == '\t') {
      // Where the line being built starts, so that its length is the column the tab sits at.
      const std::size_t lineStart = text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
      // Pads to column 12 with at least one space. "P" gets 11 spaces and "Backspace" gets 3. A
      // name of 12 characters or more gets just one.
      text.append(text.size() - lineStart < 12 ? 12 - (text.size() - lineStart) : 1, ' ');
    } else {
      text += *c;
    }
  }
  ShowMessage(text, frontend::kProgramCaption);
}

}  // namespace quillon::desktop
