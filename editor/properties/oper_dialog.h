#pragma once
// The "Operation parameter" dialog of a screen or library part, and the list-and-pane mechanism
// it shares with "Property of arrangement parts": a list names every control whose operation is
// enabled and every group of eight template pairs; selecting a line shows, beside the list, the
// one pane that edits that entry. The panes edit the dialog's own copies; nothing reaches the
// document before OK, which writes the template values and every control record back at once.
#include <cstdint>
#include <memory>
#include <vector>

#include "editor/elements/gdi_toolkit.h"
#include "model/slot_table.h"
#include "model/template_table.h"
#include "platform/ui/window.h"

// One line of the list: kind 1 a template group (index of its first pair), kind 2 a control
// (its slot index).
struct ParamEntry {
  uint16_t kind;
  uint16_t index;
};
inline constexpr uint16_t kEntryTemplate = 1;
inline constexpr uint16_t kEntryControl = 2;

// The list of an owner dialog (its operation list) and its one pane at a time.
class ParamPaneHost {
 public:
  explicit ParamPaneHost(plat::Dialog& owner) : owner_(owner) {}
  ~ParamPaneHost();

  // The entries over the copies: enabled controls in slot order, then the template groups.
  void BuildEntries(ControlTable& controls, TemplateTable& templates);
  void FillList();
  // Selects line 0 and shows its pane, once, when the list holds a line.
  void FirstShow(const ColorRef* palette, int colorCount);
  // The list's selection changed: the shown pane must pass its check first (it then stays open
  // and nothing else happens); it is destroyed (its values go into the copies) and the pane of the
  // selected line is made. False when the check failed.
  bool ShowParamPane(const ColorRef* palette, int colorCount);
  // Moves the pane beside the list: its left edge 8 pixels right of the list, its top at the
  // list's top. False without a pane.
  bool PlacePane();
  bool ValidatePane();
  // Destroys the pane's window (it writes its values) and the pane.
  void DestroyPane();

  const std::vector<ParamEntry>& entries() const { return entries_; }
  plat::Dialog* pane() const { return pane_.get(); }
  // The control type of the shown control pane; 0 for the template pane or none.
  uint16_t paneType() const { return paneType_; }

 private:
  plat::Dialog& owner_;
  ControlTable* controls_ = nullptr;
  TemplateTable* templates_ = nullptr;
  std::vector<ParamEntry> entries_;
  std::unique_ptr<plat::Dialog> pane_;
  uint16_t paneType_ = 0;
  bool firstShow_ = true;
};

// The colour count offered for a display's colour bits: 3 for 1 bit, else 1 << bits.
int ColorCountOf(int colorBits);

class CDlgOperationParam : public plat::Dialog {
 public:
  CDlgOperationParam(TemplateTable* templates, ControlTable* controls, const ColorRef* palette, int colorCount,
                     plat::Window* parent = nullptr);
  ~CDlgOperationParam() override;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnMove() override { host_.PlacePane(); }
  void OnDestroy() override;
  // The first entry's pane is shown once the dialog's window stands (a pane made before would
  // lie under it).
  void OnTimer(uint32_t id) override;

  ParamPaneHost& host() { return host_; }
  // The dialog's copies, as the panes edit them.
  TemplateTable& templateCopy() { return templateCopy_; }
  ControlTable& controlCopy() { return controlCopy_; }

 private:
  TemplateTable* templates_;
  ControlTable* controls_;
  const ColorRef* palette_;
  int colorCount_;
  TemplateTable templateCopy_;
  ControlTable controlCopy_;
  bool controlsCopied_ = false;
  ParamPaneHost host_;
};

// The document's "Operation parameter" command: runs the dialog over the document's tables with
// the view's palette and colour bits; true when the user confirmed (the caller marks the document
// modified).
bool RunOperationParam(TemplateTable& templates, ControlTable& controls, const ScreenDisplayInfo& info);
