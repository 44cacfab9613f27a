#pragma once
// The print option dialogs of a screen, a library part, a library texture, an arrangement part
// and the whole project: where the bitmap image and the text listing go, what the listing holds,
// which parts or screens are included and whether the result is printed. Each fills a
// PrintOptions record; the command that opened it writes the files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/res/control_ids.h"
#include "platform/ui/window.h"

// The most names the list of a print option dialog holds.
inline constexpr size_t kMaxPrintNames = 1022;

struct PrintOptions {
  uint32_t bitmapOutput = 0;       // write the image into the bitmap file
  uint32_t textOutput = 0;         // write a text listing
  uint32_t screenInfo = 0;         // some screen item is chosen (project)
  uint32_t partsList = 0;          // arrangement parts list
  uint32_t screenOperation = 0;    // screen operation parameter
  uint32_t screenProgram = 0;      // screen program
  uint32_t partInfo = 0;           // some part item is chosen
  uint32_t partProperty = 0;       // part property information
  uint32_t controlList = 0;
  uint32_t operationParam = 0;
  uint32_t program = 0;
  uint32_t controlDetails = 0;
  uint32_t projectProperty = 0;
  uint32_t texts = 0;
  uint32_t registration = 0;
  uint32_t standardFunctions = 0;
  uint32_t userFunctions = 0;
  uint32_t selectedCount = 0;      // number of selected names
  uint16_t selection[kMaxPrintNames] = {};   // one flag per name of the dialog's list, by position
};

enum class PrintKind : uint8_t { Screen, LibParts, LibTexture, ArrangeParts, Project };

// The file "Print project" writes a screen's picture into: the log folder, the project's name, a
// dot, the screen's name and ".BMP". Project names hold no dot, so the pictures of two projects of
// one program folder never share a file, whatever their screens are called.
std::string ScreenPicturePath(const std::string& logFolder, const std::string& projectName,
                              const std::string& screenName);

class CDlgPrintOptions : public plat::Dialog {
 public:
  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;

  std::string bitmapPath;
  std::string textPath;
  int printer = 1;  // "Output to printer(&Z)"
  PrintOptions options;
  // Names shown in the list (parts of the screen, screens of the project); the caller presets
  // options.selection for the names to preselect.
  std::vector<std::string> names;
  // Project: the project printed (as its records keep it) and the folder of its screens'
  // pictures (ScreenPicturePath), for the question about the pictures already there.
  std::string projectName;
  std::string pictureFolder;

  PrintKind kind() const { return kind_; }

 protected:
  CDlgPrintOptions(PrintKind kind, uint32_t templateId, plat::Window* parent);

 private:
  struct Box {
    plat::CtrlId id;
    uint32_t PrintOptions::*field;
    int value;
  };
  bool Has(plat::CtrlId id) const;
  int Ticked(plat::CtrlId id) const;
  // Asks the question (Yes/No, or OK/Cancel) with the files that are about to go; true to go on.
  bool AskOverwrite(uint32_t textId, const std::vector<std::string>& paths, bool okCancel);
  // Sets the selection flags from the list; with pictures, collects the selected screens' picture
  // files that are there already.
  void StoreSelection(std::vector<std::string>* pictures);

  PrintKind kind_;
  std::vector<Box> boxes_;
};

class CDlgPrintScreen : public CDlgPrintOptions {
 public:
  explicit CDlgPrintScreen(plat::Window* parent = nullptr)
      : CDlgPrintOptions(PrintKind::Screen, ctl::dlg::PrintScreen, parent) {}
};
class CDlgPrintLibParts : public CDlgPrintOptions {
 public:
  explicit CDlgPrintLibParts(plat::Window* parent = nullptr)
      : CDlgPrintOptions(PrintKind::LibParts, ctl::dlg::PrintLibraryParts, parent) {}
};
class CDlgPrintLibTexture : public CDlgPrintOptions {
 public:
  explicit CDlgPrintLibTexture(plat::Window* parent = nullptr)
      : CDlgPrintOptions(PrintKind::LibTexture, ctl::dlg::PrintLibraryTexture, parent) {}
};
class CDlgPrintArrangeParts : public CDlgPrintOptions {
 public:
  explicit CDlgPrintArrangeParts(plat::Window* parent = nullptr)
      : CDlgPrintOptions(PrintKind::ArrangeParts, ctl::dlg::PrintArrangementParts, parent) {}
};
class CDlgPrintProject : public CDlgPrintOptions {
 public:
  explicit CDlgPrintProject(plat::Window* parent = nullptr)
      : CDlgPrintOptions(PrintKind::Project, ctl::dlg::PrintProject, parent) {}
};
