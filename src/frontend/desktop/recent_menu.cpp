// File > Recent: the images opened last, most recent first; choosing one
// opens it as Load Rom would. One that can no longer be opened leaves the
// list.
#include <imgui.h>

#include <filesystem>

#include "frontend/desktop/desktop.h"

namespace quillon::desktop {

namespace {

// An entry's label: its number, the file's name, and the folder it is in
// (greyed in a tooltip would hide it from a quick look).
std::string RecentLabel(std::size_t index, const std::string& path) {
  const std::filesystem::path file(path);
  std::string label = std::to_string(index + 1) + "  " + file.filename().string();
  const std::string folder = file.parent_path().string();
  if (!folder.empty()) label += "   (" + folder + ")";
  return label + "##recent" + std::to_string(index);
}

}  // namespace

void Desktop::DrawRecentMenu() {
  const std::vector<std::string>& recent = settings_.recent;
  if (recent.empty()) {
    ImGui::MenuItem("-", nullptr, false, false);
    return;
  }
  for (std::size_t i = 0; i < recent.size() && i < settings::kMostRecent; ++i) {
    if (ImGui::MenuItem(RecentLabel(i, recent[i]).c_str())) commands_.push_back(kCmdRecentFirst + static_cast<int>(i));
  }
}

bool Desktop::ServeRememberedCommand(int id) {
  if (id == kCmdControls) {
    ShowRemapDialog();
    return true;
  }
  const int index = id - kCmdRecentFirst;
  if (index < 0 || index >= static_cast<int>(settings::kMostRecent)) return false;
  if (static_cast<std::size_t>(index) >= settings_.recent.size()) return true;
  const std::string path = settings_.recent[static_cast<std::size_t>(index)];
  const long before = imagesOpened_;
  OpenImageFile(path);
  // A failed load told the user why; the entry goes.
  if (imagesOpened_ == before) ForgetImage(path);
  return true;
}

}  // namespace quillon::desktop
