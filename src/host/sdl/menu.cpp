// The main window's menu as an ImGui menu bar: the resource menu in the
// user's language, check marks from the host's menu state, and a click on an
// item posted to the window as WM_COMMAND with the item's id.
#include <imgui.h>

#include <string>

#include "host/sdl/sdl_backend.h"
#include "host/sdl/sdl_internal.h"
#include "resources/resources.h"

namespace host::sdl {

namespace {

using Entries = std::vector<resources::MenuEntry>;

void SkipNested(const Entries& menu, std::size_t& i, int depth) {
  while (i < menu.size() && menu[i].depth > depth) ++i;
}

// Draws the entries of one level, starting at menu[i], and leaves i after them.
void DrawLevel(const Entries& menu, std::size_t& i, int depth, Window window) {
  while (i < menu.size() && menu[i].depth == depth) {
    const std::size_t index = i++;
    const resources::MenuEntry& entry = menu[index];
    // The index keeps ImGui's ids apart even where two labels agree.
    const std::string label = MenuLabel(entry.text) + "##" + std::to_string(index);
    if (entry.id == 0) {
      if (ImGui::BeginMenu(label.c_str())) {
        DrawLevel(menu, i, depth + 1, window);
        ImGui::EndMenu();
      } else {
        SkipNested(menu, i, depth);
      }
    } else if (ImGui::MenuItem(label.c_str(), nullptr, IsMenuItemChecked(window, entry.id))) {
      PostMessage(window, WM_COMMAND, static_cast<std::uintptr_t>(entry.id), 0);
    }
  }
}

}  // namespace

std::string MenuLabel(const char* text) {
  std::string label;
  for (const char* p = text; *p; ++p) {
    if (*p == '&') {
      if (p[1] != '&') continue;  // marks the access key
      ++p;                        // "&&" is a plain '&'
    }
    label += *p;
  }
  return label;
}

void SdlBackend::DrawMenuBar(Window window) {
  if (!ImGui::BeginMainMenuBar()) return;
  menuBarHeight_ = static_cast<int>(ImGui::GetWindowHeight());
  const Entries& menu = resources::MainMenu(menuLanguage);
  std::size_t i = 0;
  DrawLevel(menu, i, 0, window);
  ImGui::EndMainMenuBar();
}

}  // namespace host::sdl
