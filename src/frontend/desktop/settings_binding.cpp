// The remembered settings in the desktop: read at start (a damaged file is
// told once, and the defaults saved over it at the next save), applied to
// the options, the window and the pads, and written whenever one of them
// changes and when the program ends.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "frontend/desktop/desktop.h"
#include "resources/resources.h"

namespace quillon::desktop {

namespace fs = std::filesystem;

namespace {

int LanguageId(settings::Language language) {
  switch (language) {
    case settings::Language::kEnglish: return resources::kEnglish;
    case settings::Language::kGerman: return resources::kGerman;
    case settings::Language::kItalian: return resources::kItalian;
    case settings::Language::kSpanish: return resources::kSpanish;
    case settings::Language::kAuto: break;
  }
  return frontend::LanguageFromLocale();
}

bool Offered(int rate) {
  for (const int offered : frontend::kSoundRates) {
    if (offered == rate) return true;
  }
  return false;
}

}  // namespace

void Desktop::LoadRememberedSettings() {
  if (settingsPath_.empty()) settingsPath_ = settings::SettingsFilePath();
  settings::LoadResult loaded = settings::LoadSettings(settingsPath_);
  settings_ = std::move(loaded.settings);
  savedSettings_ = settings_;
  // A damaged file is written over with the defaults taken in its place at
  // the next save.
  settingsMustSave_ = !loaded.problem.empty();
  if (!loaded.problem.empty()) settingsProblems_.push_back(loaded.problem);

  language_ = LanguageId(settings_.language);
  // The command line's rate wins over the remembered one.
  if (!line_.rate && Offered(settings_.soundRate)) rate_ = settings_.soundRate;
  buffers_ = settings_.soundBuffers;
  if (!settings_.splash) splashMs = 0;
  // The window opens as it was left (its size), or at the scale chosen.
  view.scale = settings_.scale;
  view.integerScaling = settings_.integerScaling;
  view.filter = settings_.filter;
  view.windowSize = settings_.windowSize;
  std::error_code error;
  if (!settings_.lastFolder.empty() && fs::is_directory(settings_.lastFolder, error)) {
    dialogDirectory_ = settings_.lastFolder;
  }

  PadBindings bindings;
  bindings.Resolve(settings_, settingsProblems_);
  padInput_.SetBindings(bindings);
}

void Desktop::ApplyRememberedWindow() {
  // The file's problems are told once, over the window.
  if (settingsProblems_.empty()) return;
  std::string text;
  for (const std::string& problem : settingsProblems_) text += (text.empty() ? "" : "\n") + problem;
  settingsProblems_.clear();
  reporter_.Tell(text);
}

void Desktop::CollectRemembered() {
  settings_.soundRate = rate_;
  settings_.soundBuffers = buffers_;
  settings_.lastFolder = dialogDirectory_;
  // The window keeps its shape current (its size out of full screen).
  settings_.scale = view.scale;
  settings_.integerScaling = view.integerScaling;
  settings_.filter = view.filter;
  if (view.windowSize.width > 0 && view.windowSize.height > 0) settings_.windowSize = view.windowSize;
}

void Desktop::RememberChanges(bool withWindowSize) {
  if (!opened_ || settingsPath_.empty()) return;
  const settings::WindowSize size = settings_.windowSize;
  CollectRemembered();
  // The window's size is written when the program ends; a drag's every step
  // is not worth a file.
  if (!withWindowSize) settings_.windowSize = size;
  if (settings_ == savedSettings_ && !settingsMustSave_) return;
  const std::string problem = settings::SaveSettings(settings_, settingsPath_);
  if (problem.empty()) {
    savedSettings_ = settings_;
    settingsMustSave_ = false;
  } else if (!settingsSaveFailureTold_) {
    // Told once: the program works on without its settings kept.
    settingsSaveFailureTold_ = true;
    reporter_.Tell(problem);
  }
}

void Desktop::RememberImage(const std::string& path) {
  ++imagesOpened_;
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) absolute = path;
  absolute = absolute.lexically_normal();
  settings_.AddRecent(absolute.string());
  if (dialogDirectory_.empty()) dialogDirectory_ = absolute.parent_path().string();
  RememberChanges(false);
}

void Desktop::ForgetImage(const std::string& path) {
  auto& recent = settings_.recent;
  for (auto it = recent.begin(); it != recent.end(); ++it) {
    if (*it != path) continue;
    recent.erase(it);
    RememberChanges(false);
    return;
  }
}

void Desktop::SetRemembered(const settings::Settings& changed) {
  settings_ = changed;
  PadBindings bindings;
  std::vector<std::string> problems;  // names chosen by pressing are always known
  bindings.Resolve(settings_, problems);
  padInput_.SetBindings(bindings);
  RememberChanges(false);
}

}  // namespace quillon::desktop
