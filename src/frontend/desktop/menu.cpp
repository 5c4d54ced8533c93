// The window's menu as an ImGui menu bar: the resource menu in the user's
// language, with its check marks; a click asks for the item's command, which
// the loop serves between frames.
#include <imgui.h>

#include <functional>

#include "frontend/desktop/desktop.h"
#include "resources/resources.h"

namespace quillon::desktop {

namespace {

using Entries = std::vector<resources::MenuEntry>;

void SkipNested(const Entries& menu, std::size_t& i, int depth) {
  while (i < menu.size() && menu[i].depth > depth) ++i;
}

// Items the program adds to the bar's pop-ups (by their place on the bar),
// after the resource menu's own.
using Extras = std::function<void(int popup)>;

// Draws the entries of one level, starting at menu[i], and leaves i after them.
void DrawLevel(const Entries& menu, std::size_t& i, int depth, const std::set<int>& checked,
               std::vector<int>& clicked, const Extras& extras) {
  int popup = 0;
  while (i < menu.size() && menu[i].depth == depth) {
    const std::size_t index = i++;
    const resources::MenuEntry& entry = menu[index];
    // The index keeps ImGui's ids apart even where two labels agree.
    const std::string label = MenuLabel(entry.text) + "##" + std::to_string(index);
    if (entry.id == 0) {
      if (ImGui::BeginMenu(label.c_str())) {
        DrawLevel(menu, i, depth + 1, checked, clicked, nullptr);
        if (depth == 0 && extras) extras(popup);
        ImGui::EndMenu();
      } else {
        SkipNested(menu, i, depth);
      }
      ++popup;
    } else if (ImGui::MenuItem(label.c_str(), nullptr, checked.count(entry.id) != 0)) {
      clicked.push_back(entry.id);
    }
  }
}

const char* KeysLabel(int language) {
  switch (language) {
    case 1031: return "Tasten";
    case 1040: return "Tasti";
    case 3082: return "Teclas";
    default: return "Keys";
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
  // Help (the bar's third pop-up) lists the keys.
  const Extras extras = [&](int popup) {
    if (popup == 2 && ImGui::MenuItem(KeysLabel(language_))) commands_.push_back(kCmdKeys);
  };
  DrawLevel(menu, i, 0, checked_, commands_, extras);
  ImGui::EndMainMenuBar();
}

}  // namespace quillon::desktop
