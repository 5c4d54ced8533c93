// Options > Controls: the keys and controller buttons of each console's
// pads, changed by pressing the new one. Works on a copy of the settings,
// which OK makes the program's (and saves) and Cancel drops.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "frontend/desktop/desktop.h"
#include "resources/resources.h"

namespace quillon::desktop {

namespace {

// The dialog's texts in the menu's four languages.
struct Texts {
  // The four tables below fill these fields by position, so a new field must go in at the same
  // place in every one of them or later texts shift into the wrong fields.
  const char *title, *console, *keyboardPad, *controller, *change, *clear, *defaults, *ok, *cancel, *press,
      *pressButton, *none, *masterSystem;
  const char *up, *down, *left, *right, *button1, *button2, *pause, *reset;
};

// The tables are function statics, so the returned reference stays valid for the whole program;
// any language id not matched below gets English.
const Texts& TextsFor(int language) {
  static const Texts english = {"Controls", "Console", "Keyboard, pad %d", "Game controller", "Change", "Clear",
                                "Defaults", "OK", "Cancel", "Press the key for %s (Escape: no change)",
                                "Press the controller button for %s (Escape: no change)", "(none)",
                                "Master System / Game Gear", "Up", "Down", "Left", "Right", "Button 1", "Button 2",
                                "Pause", "Reset"};
  static const Texts german = {"Steuerung", "Konsole", "Tastatur, Pad %d", "Gamecontroller", "Ändern", "Löschen",
                               "Standard", "OK", "Abbrechen", "Taste für %s drücken (Escape: keine Änderung)",
                               "Controller-Knopf für %s drücken (Escape: keine Änderung)", "(keine)",
                               "Master System / Game Gear", "Oben", "Unten", "Links", "Rechts", "Knopf 1", "Knopf 2",
                               "Pause", "Reset"};
  static const Texts italian = {"Comandi", "Console", "Tastiera, pad %d", "Controller", "Cambia", "Cancella",
                                "Predefiniti", "OK", "Annulla", "Premi il tasto per %s (Escape: nessuna modifica)",
                                "Premi il pulsante del controller per %s (Escape: nessuna modifica)", "(nessuno)",
                                "Master System / Game Gear", "Su", "Giù", "Sinistra", "Destra", "Pulsante 1",
                                "Pulsante 2", "Pausa", "Reset"};
  static const Texts spanish = {"Controles", "Consola", "Teclado, mando %d", "Mando de juego", "Cambiar", "Borrar",
                                "Predeterminados", "Aceptar", "Cancelar",
                                "Pulse la tecla para %s (Escape: sin cambios)",
                                "Pulse el botón del mando para %s (Escape: sin cambios)", "(ninguno)",
                                "Master System / Game Gear", "Arriba", "Abajo", "Izquierda", "Derecha", "Botón 1",
                                "Botón 2", "Pausa", "Reset"};
  switch (language) {
    case resources::kGerman: return german;
    case resources::kItalian: return italian;
    case resources::kSpanish: return spanish;
    default: return english;
  }
}

// A control's name in the language (the Genesis's A B C ... stay as printed
// on the pad).
const char* ControlName(const Texts& t, const char* english) {
  // Keys are the English control names the slots carry; a name missing here, such as a Genesis
  // letter button, comes back unchanged.
  const std::pair<const char*, const char*> names[] = {
      {"Up", t.up},           {"Down", t.down},       {"Left", t.left}, {"Right", t.right},
      {"Button 1", t.button1}, {"Button 2", t.button2}, {"Pause", t.pause}, {"Reset", t.reset}};
  for (const auto& [name, translated] : names) {
    if (std::string_view(name) == english) return translated;
  }
  return english;
}

// The text with its one "%s" or "%d" replaced by the value (the texts are
// the program's own, but a format string taken from a table is no format
// the compiler can check).
std::string Filled(const char* text, const std::string& value) {
  // Only the first '%' and the one character after it are replaced: "Keyboard, pad %d" with "2"
  // gives "Keyboard, pad 2". A '%' as the last character is left in place.
  std::string filled = text;
  const std::size_t at = filled.find('%');
  if (at != std::string::npos && at + 1 < filled.size()) filled.replace(at, 2, value);
  return filled;
}

// An empty binding shows the "none" text; otherwise the names come out in order, such as "Z,
// Return".
std::string Joined(const settings::Binding& names, const char* none) {
  if (names.empty()) return none;
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// What the dialog shows and the press it waits for. The press is caught by
// an event watch, which sees every key and button before anything else.
struct RemapState {
  settings::Settings edited;
  int console = 0;  // index into kMappedConsoles
  int page = 0;     // 0, 1: keyboard pads; 2: the controller
  // Index into Slots() of the current page while a press is awaited, -1 otherwise; the watch and
  // the Change buttons both set it.
  int waitingSlot = -1;
  // A press the watch took: the dialog ignores it too (Escape would close
  // it, Enter or Space would press the focused button).
  bool pressTaken = false;
  bool done = false, accepted = false;

  static constexpr int kControllerPage = 2;

  // Slots of the chosen console whose pad matches the page; the controller page lists pad 0's
  // slots, so its row indexes match that pad's order.
  std::vector<ControlSlot> Slots() {
    std::vector<ControlSlot> all = ControlSlots(kMappedConsoles[console], edited);
    std::vector<ControlSlot> shown;
    const int pad = page == kControllerPage ? 0 : page;
    for (const ControlSlot& slot : all) {
      if (slot.pad == pad) shown.push_back(slot);
    }
    return shown;
  }

  // The new name for the slot waited for; the same name leaves every other
  // control of the console's page, so that one press does one thing.
  void Assign(const std::string& name) {
    // The name is removed from the same kind of binding in every slot of the console, not just
    // this page: binding Z to pad 1's Up also takes Z from pad 2's Button 1.
    std::vector<ControlSlot> all = ControlSlots(kMappedConsoles[console], edited);
    const std::vector<ControlSlot> shown = Slots();
    // Slots hold pointers into edited, so writing through the copy changes the settings.
    const ControlSlot target = shown[static_cast<std::size_t>(waitingSlot)];
    const bool controller = page == kControllerPage;
    for (const ControlSlot& slot : all) {
      settings::Binding* binding = controller ? slot.buttons : slot.keys;
      binding->erase(std::remove(binding->begin(), binding->end(), name), binding->end());
    }
    *(controller ? target.buttons : target.keys) = {name};
    // Clearing the index ends the wait; the next frame draws the dialog enabled again.
    waitingSlot = -1;
  }

  // Sees every event while the dialog is open. With no wait pending it does nothing, and held-key
  // repeats never count as a press.
  static int Watch(void* data, SDL_Event* event) {
    auto& state = *static_cast<RemapState*>(data);
    if (state.waitingSlot < 0) return 1;
    if (event->type == SDL_KEYDOWN && !event->key.repeat) {
      state.pressTaken = true;
      // Escape ends the wait with the binding unchanged, on either page.
      if (event->key.keysym.sym == SDLK_ESCAPE) {
        state.waitingSlot = -1;
      } else if (state.page != kControllerPage) {
        const std::string name = KeyName(BoundKey(event->key.keysym));
        if (!name.empty()) state.Assign(name);
      }
    } else if (event->type == SDL_CONTROLLERBUTTONDOWN && state.page == kControllerPage) {
      state.pressTaken = true;
      const std::string name = ButtonName(static_cast<SDL_GameControllerButton>(event->cbutton.button));
      if (!name.empty()) state.Assign(name);
    }
    return 1;
  }
};

// Only the Master System label is translated; a value outside the switch gives an empty label.
const char* ConsoleLabel(const Texts& t, MappedConsole console) {
  switch (console) {
    case MappedConsole::kGenesis: return "Genesis / Mega Drive";
    case MappedConsole::kMasterSystem: return t.masterSystem;
    case MappedConsole::kSg1000: return "SG-1000";
  }
  return "";
}

void DrawRemapDialog(RemapState& state, const Texts& t) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->WorkPos);
  ImGui::SetNextWindowSize(viewport->WorkSize);
  ImGui::SetNextWindowBgAlpha(1.0f);
  // The text after "###" fixes the window's ImGui id, so changing the language does not make it a
  // new window.
  ImGui::Begin((std::string(t.title) + "###remap").c_str(), nullptr,
               ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoSavedSettings);
  const bool waiting = state.waitingSlot >= 0;
  // A press the watch took last frame keeps the dialog disabled for this frame too, so ImGui
  // cannot also act on that Enter, Space or Escape.
  const bool busy = waiting || state.pressTaken;
  // Reset every frame, so pressTaken blocks exactly one frame.
  state.pressTaken = false;
  ImGui::BeginDisabled(busy);

  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(t.console);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(-1);
  if (ImGui::BeginCombo("##console", ConsoleLabel(t, kMappedConsoles[state.console]))) {
    for (int i = 0; i < static_cast<int>(std::size(kMappedConsoles)); ++i) {
      if (ImGui::Selectable(ConsoleLabel(t, kMappedConsoles[i]), state.console == i)) {
        state.console = i;
        // A keyboard page the new console does not have falls back to pad 1: on page 1, choosing a
        // console with one keyboard pad gives page 0. The controller page is kept.
        if (state.page < RemapState::kControllerPage && state.page >= KeyboardPads(kMappedConsoles[i])) state.page = 0;
      }
    }
    ImGui::EndCombo();
  }
  for (int pad = 0; pad < KeyboardPads(kMappedConsoles[state.console]); ++pad) {
    const std::string label = Filled(t.keyboardPad, std::to_string(pad + 1));
    if (ImGui::RadioButton(label.c_str(), state.page == pad)) state.page = pad;
    ImGui::SameLine();
  }
  if (ImGui::RadioButton(t.controller, state.page == RemapState::kControllerPage)) {
    state.page = RemapState::kControllerPage;
  }
  ImGui::Separator();

  const std::vector<ControlSlot> slots = state.Slots();
  // The negative height leaves two rows below the table, one for the prompt and one for the
  // buttons.
  const float rows = 2 * ImGui::GetFrameHeightWithSpacing();
  ImGui::BeginChild("controls", ImVec2(0, -rows), false);
  if (ImGui::BeginTable("bindings", 4, ImGuiTableFlags_SizingStretchProp)) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const ControlSlot& slot = slots[i];
      // A reference into edited, so Clear empties the setting itself.
      settings::Binding& binding = state.page == RemapState::kControllerPage ? *slot.buttons : *slot.keys;
      // Every row has buttons with the same labels; the row index keeps their ids apart.
      ImGui::PushID(static_cast<int>(i));
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::AlignTextToFramePadding();
      ImGui::TextUnformatted(ControlName(t, slot.name));
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(Joined(binding, t.none).c_str());
      ImGui::TableNextColumn();
      // The wait starts here, but waiting was read above, so the prompt and the disabling appear
      // from the next frame.
      if (ImGui::SmallButton(t.change)) state.waitingSlot = static_cast<int>(i);
      ImGui::TableNextColumn();
      if (ImGui::SmallButton(t.clear)) binding.clear();
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  ImGui::EndChild();
  ImGui::EndDisabled();

  if (waiting) {
    // The index is a row of slots built this frame, the same list Change took it from.
    const std::string prompt = Filled(state.page == RemapState::kControllerPage ? t.pressButton : t.press,
                                      ControlName(t, slots[static_cast<std::size_t>(state.waitingSlot)].name));
    ImGui::TextColored(ImVec4(1.0f, 0.85f, 0.3f, 1.0f), "%s", prompt.c_str());
  } else {
    // An empty line keeps the buttons at the same height whether or not a prompt is shown.
    ImGui::NewLine();
  }
  ImGui::BeginDisabled(busy);
  if (ImGui::Button(t.defaults)) {
    // This console's page back to how a new user has it.
    settings::Settings defaults;
    // Both lists come from the same console, so they match slot for slot by index.
    std::vector<ControlSlot> fresh = ControlSlots(kMappedConsoles[state.console], defaults);
    std::vector<ControlSlot> all = ControlSlots(kMappedConsoles[state.console], state.edited);
    for (std::size_t i = 0; i < all.size(); ++i) {
      // The controller page resets the buttons of every pad's slots; a keyboard page resets only
      // its own pad's keys.
      if (state.page == RemapState::kControllerPage) {
        *all[i].buttons = *fresh[i].buttons;
      } else if (all[i].pad == state.page) {
        *all[i].keys = *fresh[i].keys;
      }
    }
  }
  ImGui::SameLine();
  // OK both closes the dialog and marks the copy to be kept.
  if (ImGui::Button(t.ok)) state.accepted = state.done = true;
  ImGui::SameLine();
  // Escape closes only when not busy: during a wait it belongs to the watch, which cancels the
  // wait instead.
  if (ImGui::Button(t.cancel) || (!busy && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)))) {
    state.done = true;
  }
  ImGui::EndDisabled();
  ImGui::End();
}

}  // namespace

void Desktop::ShowRemapDialog() {
  // Without ImGui there is no dialog to draw.
  if (!imgui_) return;
  RemapState state;
  state.edited = settings_;
  // With a game running, the dialog opens on that game's console; otherwise on the first in
  // kMappedConsoles.
  if (game_) state.console = static_cast<int>(MappingOf(game_->console()));
  const Texts& texts = TextsFor(language_);
  // SDL keeps the address of the local state, so the watch must be removed before the function
  // returns.
  SDL_AddEventWatch(&RemapState::Watch, &state);
  // state.done is passed in; OK, Cancel and Escape set it to end the modal.
  RunModal([&] { DrawRemapDialog(state, texts); }, state.done);
  SDL_DelEventWatch(&RemapState::Watch, &state);
  // Only OK applies the copy, which also rebuilds the pad bindings and saves; Cancel drops it.
  if (state.accepted) SetRemembered(state.edited);
}

}  // namespace quillon::desktop
