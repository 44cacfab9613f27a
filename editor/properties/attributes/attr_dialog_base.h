#pragma once
// The drawing attribute dialogs: one dialog per drawing type, each editing one DrawingDefaults
// set and nothing else. Used modally on a temporary set filled from one drawing's record (the
// view's "Attribute" command), or as the modeless attribute panel on the application's current
// set beside the main frame while a drawing tool is active. Every control writes its field of
// the set as soon as the user changes it.
#include <cstdint>
#include <memory>
#include <string>

#include "editor/app/drawing_defaults.h"
#include "editor/elements/gdi_toolkit.h"
#include "model/drawing_types.h"
#include "platform/ui/window.h"

// The number of colours of a screen of a colour depth: 3 for 1 bit, else 2 to the depth.
int ColorCountOfBits(int colorBits);

class CDlgDrawAttr : public plat::Dialog {
 public:
  CDlgDrawAttr(uint32_t modal, uint32_t templateId, plat::Window* parent);
  ~CDlgDrawAttr() override;

  // Stores where the owner keeps its pointer to this panel, cleared when the panel's window goes;
  // 0 for a modal dialog or when an address is already stored.
  int SetOwnerPointer(std::unique_ptr<CDlgDrawAttr>* owner);
  // Takes a new colour table (as many entries as the count given at construction) and rebuilds
  // the palettes of the colour lists; 1 at once while the dialog is not initialised.
  virtual int SetPalette(const ColorRef* table) = 0;

  uint16_t drawingType() const { return drawingType_; }
  bool initialised() const { return initialised_; }
  bool isModal() const { return modal_ != 0; }
  int colorCount() const { return colorCount_; }
  const ColorRef* colors() const { return colors_; }
  DrawingDefaults& defaults() const { return *set_; }

  bool OnInitDialog() final;
  void OnCancel() override;
  void OnOK() override;
  void OnDestroy() override;

  // A panel that went away is deleted at the next call (never while its own window code runs).
  static void DeleteClosedPanels();

  // The panel's dock, set before it is created: the main window's work space (its client area
  // less the docked bars), and the main window's rectangle. A panel with no remembered place
  // opens at the dock's bottom-left corner, beside the bars; a remembered place over the main
  // window that runs out of the dock (over a bar) is moved into it, and one in the dock ends
  // above the dock's bottom.
  void SetDock(const plat::Rect& dock, const plat::Rect& frame) {
    dock_ = dock;
    frame_ = frame;
  }

 protected:
  // The derived dialogs' part of the construction: caption, colours and the set to edit.
  void Setup(uint16_t type, const char* caption, const ColorRef* table, int count, DrawingDefaults& set,
             bool hasFirstGenRules);
  bool firstGen() const { return firstGen_; }
  // Step 3 of the initialisation: attach and fill the lists, limits and ranges.
  virtual void InitControls() = 0;
  virtual void ApplyEnabling() {}
  // The controls that a 200..399 panel may not change.
  virtual void DisableFirstGenControls() {}
  // Handlers of live edits run only once the dialog is initialised.
  void Live(plat::CtrlId id, plat::Notify code, std::function<void()> h);
  void EnableIds(std::initializer_list<plat::CtrlId> ids, bool on);

  ColorRef colors_[256] = {};
  int colorCount_ = 0;
  DrawingDefaults* set_ = nullptr;

 private:
  void PlacePanel();

  uint32_t modal_;
  uint16_t drawingType_ = 0;
  std::unique_ptr<CDlgDrawAttr>* owner_ = nullptr;
  bool initialised_ = false;
  bool firstGen_ = false;
  std::string caption_;
  plat::Rect dock_{};
  plat::Rect frame_{};
};

// A signed decimal number as the number edits read it: no number gives 1, and the value is held
// to 1..max.
int ClampedNumber(const std::string& text, int max);
