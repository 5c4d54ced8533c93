// The open dialog, drawn with ImGui over the window in a modal loop of its
// own, and the message boxes: the window system's own when it can show one,
// else one drawn with ImGui, else the text on stderr.
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <backends/imgui_impl_sdl.h>

#include "frontend/desktop/desktop.h"

namespace quillon::desktop {

namespace fs = std::filesystem;

namespace {

struct Filter {
  const char* description;
  const char* patterns;
};
// The dialog's file types, the first one shown at first: every image the
// program opens, then each console's.
constexpr Filter kFilters[] = {{"All supported images", "*.SMD;*.BIN;*.MD;*.GEN;*.SMS;*.GG;*.SG;*.SC;*.ZIP"},
                               {"Genesis/MegaDrive", "*.SMD;*.BIN;*.MD;*.GEN"},
                               {"Master System", "*.SMS"},
                               {"Game Gear", "*.GG"},
                               {"SegaGame (SG-1000)", "*.SG;*.SC"},
                               {"Zipped Rom", "*.ZIP"},
                               {"All Files", "*.*"}};
constexpr const char* kDialogTitle = "Open a ROM image";

// Casts through unsigned char because std::tolower is undefined for negative char values, which
// bytes above 127 in file names give where char is signed.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// '*' any run of characters, '?' any one character, other characters
// without regard to case.
bool Glob(const char* pattern, const char* name) {
  // An empty pattern matches only when the name is used up too.
  if (*pattern == '\0') return *name == '\0';
  // Tries the rest of the pattern at every position from here to the end of the name, shortest run
  // first: "*.SMS" against "a.sms" fails ".SMS" on "a.sms", then matches ".sms" after skipping
  // 'a'.
  if (*pattern == '*') {
    for (const char* rest = name;; ++rest) {
      if (Glob(pattern + 1, rest)) return true;
      if (*rest == '\0') return false;
    }
  }
  // Any other pattern character needs a name character to match.
  if (*name == '\0') return false;
  if (*pattern != '?' && Lower(*pattern) != Lower(*name)) return false;
  return Glob(pattern + 1, name + 1);
}

// Orders by lowercased bytes, so "b.bin" comes before "C.BIN".
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

}  // namespace

// Splits the list at each ';', trims spaces around each piece, and takes the name when any piece
// matches; after the last piece start becomes size + 1, which ends the loop.
bool MatchesFilter(const std::string& name, const std::string& patterns) {
  std::size_t start = 0;
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string pattern = patterns.substr(start, end - start);
    // For an all-space piece find_first_not_of gives npos, so the piece is emptied and then
    // skipped at the emptiness check below.
    pattern.erase(0, pattern.find_first_not_of(' '));
    pattern.erase(pattern.find_last_not_of(' ') + 1);
    // "*.*" takes names without a dot too, as the dialog has always done.
    if (pattern == "*.*" || pattern == "*") return true;
    // Empty pieces, from ";;" or a trailing ';', match nothing; the length cap bounds Glob's
    // recursion depth.
    if (!pattern.empty() && pattern.size() < 256 && Glob(pattern.c_str(), name.c_str())) return true;
    start = end + 1;
  }
  return false;
}

namespace {

// The dialog's state across frames: DrawOpenDialog changes it each frame, and ChooseImage reads
// chosen and directory once done is set.
struct DialogState {
  struct Entry {
    std::string name;
    bool directory = false;
  };
  fs::path directory;
  std::vector<Entry> entries;
  // Index into kFilters.
  int filter = 0;
  // Index into entries, -1 for none; List resets it because the indices change.
  int selected = -1;
  // Fixed buffer for ImGui::InputText; a longer entry name is truncated by snprintf when selected.
  char name[1024] = {};
  bool focusName = true;  // typing goes to the name field from the start
  std::string problem;  // why the directory could not be listed
  bool done = false, accepted = false;
  std::string chosen;

  // Rebuilds entries: ".." first, then directories, then matching files, each group sorted without
  // regard to case; directories are listed whatever the filter.
  void List() {
    entries.clear();
    selected = -1;
    problem.clear();
    const std::string patterns = kFilters[filter].patterns;
    // has_relative_path is false for a root such as "/", so no ".." is offered there.
    if (directory.has_relative_path()) entries.push_back({"..", true});
    std::vector<Entry> found;
    std::error_code error;
    for (fs::directory_iterator it(directory, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
      const std::string entryName = it->path().filename().string();
      if (entryName.empty() || entryName[0] == '.') continue;  // hidden
      std::error_code kindError;
      // When the kind cannot be read, the entry counts as a file and must pass the filter.
      const bool isDirectory = it->is_directory(kindError);
      if (isDirectory || MatchesFilter(entryName, patterns)) found.push_back({entryName, isDirectory});
    }
    if (error) problem = error.message();
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
      if (a.directory != b.directory) return a.directory;
      return LessIgnoringCase(a.name, b.name);
    });
    entries.insert(entries.end(), found.begin(), found.end());
  }

  // Resolves ".." and links where the path exists, falling back to a purely lexical clean-up;
  // clears the typed name and refocuses the field.
  void Enter(const fs::path& where) {
    std::error_code error;
    fs::path target = fs::weakly_canonical(where, error);
    if (error) target = where.lexically_normal();
    directory = target;
    name[0] = '\0';
    focusName = true;
    List();
  }

  // OK, Enter in the name field, or a double click on a file.
  void Accept() {
    // A typed name wins over the selection; with nothing typed, only a selected directory does
    // anything (it is entered).
    std::string typed = name;
    if (typed.empty()) {
      if (selected >= 0 && entries[static_cast<std::size_t>(selected)].directory) {
        Enter(directory / entries[static_cast<std::size_t>(selected)].name);
      }
      return;
    }
    fs::path path = typed;
    // A relative name is taken in the listed directory: in /games, "../x.sms" becomes /x.sms after
    // lexically_normal.
    if (path.is_relative()) path = directory / path;
    std::error_code error;
    // A typed directory is entered rather than chosen; any other path is accepted without checking
    // that it exists.
    if (fs::is_directory(path, error)) {
      Enter(path);
      return;
    }
    chosen = path.lexically_normal().string();
    accepted = done = true;
  }
};

// Draws one frame of the dialog over the whole work area; RunModal calls it every turn until
// state.done is set.
void DrawOpenDialog(DialogState& state) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->WorkPos);
  ImGui::SetNextWindowSize(viewport->WorkSize);
  ImGui::SetNextWindowBgAlpha(1.0f);
  // "###open" fixes the ImGui window id regardless of the visible title text.
  const std::string title = std::string(kDialogTitle) + "###open";
  ImGui::Begin(title.c_str(), nullptr,
               ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoSavedSettings);

  // At a root parent_path returns the root itself, so Up stays put.
  if (ImGui::Button("Up")) state.Enter(state.directory.parent_path());
  ImGui::SameLine();
  ImGui::TextUnformatted(state.directory.string().c_str());
  if (!state.problem.empty()) ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f), "%s", state.problem.c_str());

  const ImGuiStyle& style = ImGui::GetStyle();
  // A negative height leaves two framed rows below the list for the name and type lines.
  const float rows = 2 * ImGui::GetFrameHeightWithSpacing();
  ImGui::BeginChild("entries", ImVec2(0, -rows), true);
  for (std::size_t i = 0; i < state.entries.size(); ++i) {
    const auto& entry = state.entries[i];
    const std::string label = entry.directory ? "[" + entry.name + "]" : entry.name;
    // Ids by index keep entries with equal labels apart, such as a directory "x" and a file "[x]".
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::Selectable(label.c_str(), state.selected == static_cast<int>(i),
                          ImGuiSelectableFlags_AllowDoubleClick)) {
      state.selected = static_cast<int>(i);
      if (entry.directory) {
        state.name[0] = '\0';
      } else {
        std::snprintf(state.name, sizeof state.name, "%s", entry.name.c_str());
      }
      // The first click of a double click has already selected the entry and copied a file's name,
      // so Accept below picks that file.
      if (ImGui::IsMouseDoubleClicked(0)) {
        if (entry.directory) {
          state.Enter(state.directory / entry.name);
          // Enter rebuilt entries, making `entry` dangling; the ID is popped to stay balanced and
          // the loop stops.
          ImGui::PopID();
          break;  // the list just changed
        }
        state.Accept();
      }
    }
    ImGui::PopID();
  }
  ImGui::EndChild();

  // Both buttons take the width of "Cancel", the wider label, so OK and Cancel line up.
  const float buttonWidth = ImGui::CalcTextSize("Cancel").x + 2 * style.FramePadding.x;
  const float labelWidth = std::max(ImGui::CalcTextSize("File name:").x, ImGui::CalcTextSize("Type:").x);

  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("File name:");
  // Puts the field in a column after the wider of the two labels.
  ImGui::SameLine(labelWidth + 2 * style.ItemSpacing.x);
  // A negative width stretches the field, leaving room for the button beside it.
  ImGui::SetNextItemWidth(-(buttonWidth + style.ItemSpacing.x));
  // Focus is given once after each Enter, so typing goes to the field in a new directory.
  if (state.focusName) {
    ImGui::SetKeyboardFocusHere();
    state.focusName = false;
  }
  if (ImGui::InputText("##name", state.name, sizeof state.name, ImGuiInputTextFlags_EnterReturnsTrue)) {
    state.Accept();
  }
  ImGui::SameLine();
  if (ImGui::Button("OK", ImVec2(buttonWidth, 0))) state.Accept();

  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Type:");
  ImGui::SameLine(labelWidth + 2 * style.ItemSpacing.x);
  ImGui::SetNextItemWidth(-(buttonWidth + style.ItemSpacing.x));
  const auto& filters = kFilters;
  const std::string current =
      std::string(filters[state.filter].description) + " (" + filters[state.filter].patterns + ")";
  if (ImGui::BeginCombo("##type", current.c_str())) {
    for (std::size_t i = 0; i < std::size(filters); ++i) {
      const std::string item = std::string(filters[i].description) + " (" + filters[i].patterns + ")";
      if (ImGui::Selectable(item.c_str(), state.filter == static_cast<int>(i))) {
        state.filter = static_cast<int>(i);
        // Relisting under the new filter also clears the selection.
        state.List();
      }
    }
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  // Cancel or Escape ends the dialog with accepted still false.
  if (ImGui::Button("Cancel", ImVec2(buttonWidth, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
    state.done = true;
  }
  ImGui::End();
}

}  // namespace

// Waits at most 50 ms for an event, so the dialog is redrawn even when no events arrive, then
// drains the queue before drawing; `done` is watched by reference, set by the gui.
void Desktop::RunModal(const std::function<void()>& gui, const bool& done) {
  ImGuiIO& io = ImGui::GetIO();
  const ImGuiConfigFlags savedFlags = io.ConfigFlags;
  // Keyboard navigation is on for the dialog only; the caller's flags are put back afterwards.
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  bool closed = false;
  while (!done && !closed) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 50)) {
      do {
        ImGui_ImplSDL2_ProcessEvent(&event);
        // Closing the window ends the dialog and the program; typed keys are
        // the dialog's own.
        const bool close = event.type == SDL_QUIT ||
                           (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
        // Sets quit_ as well, so the main loop ends after the dialog.
        if (close) quit_ = closed = true;
      } while (SDL_PollEvent(&event));
    }
    Render(gui);
  }
  io.ConfigFlags = savedFlags;
  // Keys held when the dialog opened had their releases consumed here and would otherwise stay
  // held.
  keys_.Clear();  // their releases went to the dialog
  padInput_.Clear();
  if (game_ && running_) Resume();  // the time the window was open is no frame time
  // Draws once more without the gui so the dialog does not stay on screen.
  Render();       // at once without the modal window
}

std::string Desktop::ChooseImage() {
  // Without ImGui the dialog cannot be drawn and counts as cancelled.
  if (!imgui_) return {};
  DialogState state;
  std::error_code error;
  // Starts in the directory last accepted, else the working directory.
  state.Enter(dialogDirectory_.empty() ? fs::current_path(error) : fs::path(dialogDirectory_));
  RunModal([&] { DrawOpenDialog(state); }, state.done);
  if (!state.accepted) return {};  // cancelled (also when the window was closed meanwhile)
  // Only an accepted choice moves the next dialog's starting directory.
  dialogDirectory_ = state.directory.string();
  return state.chosen;
}

// Falls back in turn: stderr when messages are not modal or there is no window, then the platform
// box, then an ImGui box, then stderr.
void Desktop::ShowMessage(const std::string& text, const std::string& caption) {
  if (!modalMessages || !window_) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return;
  }
  // SDL returns 0 once the box has been shown and dismissed.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), window_) == 0) return;
  if (!imgui_) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return;
  }
  bool done = false;
  const auto gui = [&] {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + viewport->WorkSize.x / 2,
                                   viewport->WorkPos.y + viewport->WorkSize.y / 2),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // The box may grow with its text but never past the work area.
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), viewport->WorkSize);
    ImGui::SetNextWindowBgAlpha(1.0f);
    ImGui::Begin((caption + "###message").c_str(), nullptr,
                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
    ImGui::PushTextWrapPos(viewport->WorkSize.x - 4 * ImGui::GetStyle().WindowPadding.x);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    const float width = ImGui::CalcTextSize("OK").x + 8 * ImGui::GetStyle().FramePadding.x;
    ImGui::SetCursorPosX((ImGui::GetWindowSize().x - width) / 2);
    // Enter, keypad Enter and Escape dismiss it, as OK does.
    if (ImGui::Button("OK", ImVec2(width, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter)) ||
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
      done = true;
    }
    ImGui::End();
  };
  RunModal(gui, done);
}

}  // namespace quillon::desktop
