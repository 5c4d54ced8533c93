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

// Items the program adds to a pop-up after the resource menu's own: told
// the pop-up's depth (0 on the bar), its place among its siblings and the
// id of its first item (0 when that is a pop-up itself).
using Extras = std::function<void(int depth, int popup, int firstId)>;

// Draws the entries of one level, starting at menu[i], and leaves i after them.
void DrawLevel(const Entries& menu, std::size_t& i, int depth, const std::set<int>& checked,
               std::vector<int>& clicked, const Extras& extras, const std::function<void(int)>& filledMenu) {
  int popup = 0;
  while (i < menu.size() && menu[i].depth == depth) {
    const std::size_t index = i++;
    const resources::MenuEntry& entry = menu[index];
    // The index keeps ImGui's ids apart even where two labels agree.
    const std::string label = MenuLabel(entry.text) + "##" + std::to_string(index);
    if (entry.id == kMenuRecent) {
      // a pop-up whose entries are made at run time.
      if (ImGui::BeginMenu(label.c_str())) {
        filledMenu(entry.id);
        ImGui::EndMenu();
      }
    } else if (entry.id == 0) {
      if (ImGui::BeginMenu(label.c_str())) {
        const int firstId = i < menu.size() && menu[i].depth == depth + 1 ? menu[i].id : 0;
        DrawLevel(menu, i, depth + 1, checked, clicked, extras, filledMenu);
        if (extras) extras(depth, popup, firstId);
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

// The program's own items, in German (1031), Italian (1040), Spanish (3082)
// and English.
struct Texts {
  const char* keys;
  const char* windowSize;
  const char* integerScaling;
  const char* smoothFilter;
};
const Texts& TextsFor(int language) {
  static constexpr Texts kGerman{"Tasten", "Fenstergröße", "Nur ganzzahlig skalieren", "Weichzeichnen"};
  static constexpr Texts kItalian{"Tasti", "Dimensione finestra", "Solo scala intera", "Filtro morbido"};
  static constexpr Texts kSpanish{"Teclas", "Tamaño de ventana", "Solo escala entera", "Filtro suave"};
  static constexpr Texts kEnglish{"Keys", "Window size", "Integer scaling only", "Smooth filter"};
  switch (language) {
    case 1031: return kGerman;
    case 1040: return kItalian;
    case 3082: return kSpanish;
    default: return kEnglish;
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
  const Texts& texts = TextsFor(language_);
  // Options (the bar's second pop-up) shapes the window; Help (the third)
  // lists the keys.
  const Extras extras = [&](int depth, int popup, int firstId) {
    // Options > Sound > Rate: the rates the resource menu lacks.
    if (firstId == kCmdRate8192) {
      for (const int rate : {44100, 48000}) {
        const int id = RateCommand(rate);
        if (ImGui::MenuItem(std::to_string(rate).c_str(), nullptr, Checked(id))) commands_.push_back(id);
      }
    }
    if (depth != 0) return;
    if (popup == 1) {
      ImGui::Separator();
      if (ImGui::BeginMenu(texts.windowSize)) {
        // The mark shows the scale the window has now, if it has one.
        int width = 0, height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        const int current = fullScreen_ ? 0 : ScaleOfWindow(width, height, menuBarHeight_);
        for (int scale = 1; scale <= settings::kLargestScale; ++scale) {
          const std::string label = std::to_string(scale) + "x";
          if (ImGui::MenuItem(label.c_str(), nullptr, scale == current)) commands_.push_back(kCmdScale1 + scale - 1);
        }
        ImGui::EndMenu();
      }
      if (ImGui::MenuItem(texts.integerScaling, nullptr, Checked(kCmdIntegerScaling))) {
        commands_.push_back(kCmdIntegerScaling);
      }
      if (ImGui::MenuItem(texts.smoothFilter, nullptr, Checked(kCmdSmoothFilter))) commands_.push_back(kCmdSmoothFilter);
    }
    if (popup == 2 && ImGui::MenuItem(texts.keys)) commands_.push_back(kCmdKeys);
  };
  DrawLevel(menu, i, 0, checked_, commands_, extras, [this](int) { DrawRecentMenu(); });
  ImGui::EndMainMenuBar();
}

}  // namespace quillon::desktop
