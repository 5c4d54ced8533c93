// The window's menu as an ImGui menu bar: the resource menu in the user's
// language, with its check marks; a click asks for the item's command, which
// the loop serves between frames.
#include <imgui.h>

#include "frontend/desktop/desktop.h"
#include "resources/resources.h"

namespace quillon::desktop {

namespace {

using Entries = std::vector<resources::MenuEntry>;

void SkipNested(const Entries& menu, std::size_t& i, int depth) {
  while (i < menu.size() && menu[i].depth > depth) ++i;
}

// Draws the entries of one level, starting at menu[i], and leaves i after them.
void DrawLevel(const Entries& menu, std::size_t& i, int depth, const std::set<int>& checked,
               std::vector<int>& clicked) {
  while (i < menu.size() && menu[i].depth == depth) {
    const std::size_t index = i++;
    const resources::MenuEntry& entry = menu[index];
    // The index keeps ImGui's ids apart even where two labels agree.
    const std::string label = MenuLabel(entry.text) + "##" + std::to_string(index);
    if (entry.id == 0) {
      if (ImGui::BeginMenu(label.c_str())) {
        DrawLevel(menu, i, depth + 1, checked, clicked);
        ImGui::EndMenu();
      } else {
        SkipNested(menu, i, depth);
      }
    } else if (ImGui::MenuItem(label.c_str(), nullptr, checked.count(entry.id) != 0)) {
      clicked.push_back(entry.id);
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

void Desktop::DrawMenuBar() {
  if (!ImGui::BeginMainMenuBar()) return;
  menuBarHeight_ = static_cast<int>(ImGui::GetWindowHeight());
  const Entries& menu = resources::MainMenu(language_);
  std::size_t i = 0;
  DrawLevel(menu, i, 0, checked_, commands_);
  ImGui::EndMainMenuBar();
}

}  // namespace quillon::desktop
