// The open dialog, dialog errors and the choice of a console driver by the
// image's extension.
#include <cstring>
#include <string>

#include "genesis/genesis_driver.h"
#include "sg1000/sg1000_driver.h"
#include "shell/shell.h"
#include "shell/text_util.h"
#include "sms/sms_driver.h"
#include "sound/sound.h"

namespace {

// The longest path a driver keeps (its path field holds 255 characters and
// the terminator).
constexpr std::size_t kMaxPathLength = 255;

}  // namespace

ConsoleDriver* CreateDriverForExtension(const char* extension) {
  if (!extension) return nullptr;
  for (const char* known : {".SMD", ".BIN", ".MD", ".GEN"}) {
    if (EqualsIgnoreCase(extension, known)) return new GenesisDriver();
  }
  if (EqualsIgnoreCase(extension, ".SG") || EqualsIgnoreCase(extension, ".SC")) return new Sg1000Driver();
  if (EqualsIgnoreCase(extension, ".SMS")) return new MasterSystemDriver();
  if (EqualsIgnoreCase(extension, ".GG")) return new MasterSystemDriver(MasterSystemDriver::Console::GameGear);
  return nullptr;
}

std::string RefusedExtensionMessage(const std::string& path) {
  return "Not an image this program opens: " + path +
         "\nAccepted: .BIN, .MD, .GEN, .SMD (Genesis/MegaDrive), .SMS, .GG (Master System, Game Gear), "
         ".SG, .SC (SG-1000) and .ZIP (an archive holding such an image).";
}

void ReportDialogError(std::uint32_t errorCode, host::Window owner) {
  if (errorCode == 0) return;  // cancelled
  int id;
  if (errorCode >= 1 && errorCode <= 11) {
    id = static_cast<int>(errorCode) + 1;
  } else if (errorCode == 0x1001) {
    id = 13;
  } else if (errorCode >= 0x1002 && errorCode <= 0x100B) {
    id = 14 + static_cast<int>(errorCode - 0x1002);
  } else if (errorCode == 0x2001) {
    id = 24;
  } else if (errorCode == 0x3001) {
    id = 25;
  } else if (errorCode == 0x3002) {
    id = 26;
  } else if (errorCode == 0x3003) {
    id = 27;
  } else if (errorCode == 0xFFFF) {
    id = 1;
  } else {
    id = 29;
  }
  char text[260];
  std::strncpy(text, LoadResourceText(id), sizeof text - 1);
  text[sizeof text - 1] = '\0';
  host::MessageBox(owner, text, nullptr);
}

int OpenRomFile(host::Window owner) {
  shell.lastLoadSucceeded = false;
  host::OpenFileRequest request;
  request.owner = owner;
  request.filters = {{"Genesis/MegaDrive", "*.SMD;*.BIN;*.MD;*.GEN"}, {"Master System", "*.SMS"},
                     {"Game Gear", "*.GG"},                          {"SegaGame (SG-1000)", "*.SG"},
                     {"Zipped Rom", "*.ZIP"},                        {"All Files", "*.*"}};
  request.title = "Open a ROM image";
  request.bufferSize = 260;

  std::string chosen;
  std::uint32_t errorCode = 0;
  if (!host::GetOpenFileName(request, chosen, errorCode)) {
    ReportDialogError(errorCode, owner);
    return -1;
  }
  if (chosen.size() > kMaxPathLength) {
    // A driver could keep only part of it; refuse rather than open a
    // different file than the one chosen.
    host::MessageBox(shell.mainWindow,
                     "The path is longer than 255 characters and cannot be opened:\n" + chosen,
                     kProgramCaption);
    return -1;
  }

  if (shell.currentDriver) {
    SoundClear();
    delete shell.currentDriver;
    shell.currentDriver = nullptr;
  }

  // The file is opened by the path chosen, as it was written; only when
  // nothing exists there is a name differing in case taken instead, and the
  // driver is given the name found, so that files made beside the image are
  // named after the image as it is.
  const std::string path = host::ResolvePath(chosen);
  shell.openedPath = path;
  shell.archiveImage = {};
  const char* extension = FindExtension(path.c_str());
  if (extension && EqualsIgnoreCase(extension, ".ZIP")) return OpenZippedRom(path.c_str());

  shell.currentDriver = CreateDriverForExtension(extension);
  if (!shell.currentDriver) {
    // Nothing runs, and the user learns what would have.
    ShowProgramMessage(RefusedExtensionMessage(path));
    return 0;
  }
  const bool loaded = shell.currentDriver->LoadRom(path.c_str());
  shell.lastLoadSucceeded = loaded;
  // The design starts the console even after a failed load; in batch use
  // nobody can take the failure back, so the run ends here instead.
  if (shell.startConsoles && (loaded || !shell.batch)) shell.currentDriver->Run();
  return 0;
}
