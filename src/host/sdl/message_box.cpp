// Modal windows over the main window, and the message box: the window
// system's own when it can show one, else one drawn with ImGui, else the
// text on stderr.
#include <imgui.h>

#include <cstdio>

#include "host/sdl/sdl_backend.h"
#include "host/sdl/sdl_internal.h"

namespace host::sdl {

// Each pass waits up to 50 ms for an event, handles every queued event as modal, and redraws the
// owner with the gui. The loop ends when the gui sets done, a close or quit arrives, or the menu
// window changes or is destroyed. It returns false only when no window holds ImGui, so callers can
// fall back.
bool SdlBackend::RunModal(const std::function<void()>& gui, const bool& done) {
  const Window owner = menuWindow_;  // modal windows are drawn where ImGui is
  if (owner == kNoWindow) return false;
  ImGuiIO& io = ImGui::GetIO();
  const ImGuiConfigFlags savedFlags = io.ConfigFlags;
  // Keyboard navigation is on only while the modal window shows, and the saved flags are put back
  // afterwards.
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  modalCloseRequested_ = false;
  while (!done && !modalCloseRequested_ && menuWindow_ == owner) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 50)) {
      do {
        Translate(event, true);
      } while (SDL_PollEvent(&event));
    }
    // The menu bar is left out, so it takes no clicks while the modal window is open.
    Render(owner, false, gui);
  }
  io.ConfigFlags = savedFlags;
  RenderPlain(owner);  // at once without the modal window
  return true;
}

void SdlBackend::ShowImGuiMessageBox(const std::string& text, const std::string& caption) {
  bool done = false;
  const auto gui = [&] {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + viewport->WorkSize.x / 2,
                                   viewport->WorkPos.y + viewport->WorkSize.y / 2),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), viewport->WorkSize);
    ImGui::SetNextWindowBgAlpha(1.0f);
    // "###message" keeps ImGui's id the same whatever the caption says.
    ImGui::Begin((caption + "###message").c_str(), nullptr,
                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
    ImGui::PushTextWrapPos(viewport->WorkSize.x - 4 * ImGui::GetStyle().WindowPadding.x);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    const float width = ImGui::CalcTextSize("OK").x + 8 * ImGui::GetStyle().FramePadding.x;
    ImGui::SetCursorPosX((ImGui::GetWindowSize().x - width) / 2);
    // Enter, keypad Enter and Escape close the box just as the button does.
    if (ImGui::Button("OK", ImVec2(width, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter)) ||
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
      done = true;
    }
    ImGui::End();
  };
  if (!RunModal(gui, done)) std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

// The box is shown on stderr before Start, and also when neither the native box nor ImGui can show
// it. A nonzero return from SDL leads to the ImGui box.
void SdlBackend::MessageBox(Window owner, const std::string& text, const std::string& caption) {
  if (!started_) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return;
  }
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), NativeWindow(owner)) == 0) {
    return;
  }
  ShowImGuiMessageBox(text, caption);
}

}  // namespace host::sdl
