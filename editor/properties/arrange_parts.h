#pragma once
// "Property of arrangement parts": edits one arrangement part record (a library part placed on a
// screen) on a copy of its content: name, comment, state, movable, background texture and colour,
// the template values and operation parameters of the controls inside it (the list and panes of
// the "Operation parameter" dialog), its program text and the full sheet of a control inside it.
// After OK a new record is built and handed back in place of the caller's.
//
// An aligned part's content is moved by the part's alignment offset while the dialog runs and
// moved back when the image is written, so positions nobody edited come back unchanged.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "editor/elements/gdi_toolkit.h"
#include "editor/elements/owner_draw_items.h"
#include "editor/properties/oper_dialog.h"
#include "model/data_file.h"
#include "model/slot_table.h"
#include "platform/ui/window.h"

// What the dialog needs of the program text editor; the application sets it, tests too.
struct ArrangeServices {
  // The "Program" dialog over a text: the edited text, or none when the user cancelled.
  std::function<std::optional<std::string>(const std::string&)> editProgram;
};
ArrangeServices& GetArrangeServices();

// The edit offset of an aligned part: ((p - x) rem p, (p - y) rem p) with x and y as unsigned
// 16-bit values and a remainder that takes the sign of p - x. p must not be 0.
Point16 AlignmentOffset(uint16_t pitch, uint16_t x, uint16_t y);

class CDlgArrangeProperty : public plat::Dialog {
 public:
  // arrangeMode 1: a part about to be placed (OK reads "Arrangement"); showEditContents: offer
  // "Edit Contents"; title: the caption, or empty for the template's; record: the caller's record,
  // replaced after OK.
  CDlgArrangeProperty(uint32_t arrangeMode, uint32_t showEditContents, std::string title, PartTable* parts,
                      RecordBytes* record, const ScreenDisplayInfo* display, plat::Window* parent = nullptr);
  ~CDlgArrangeProperty() override;

  // kIdOk when a new record has been put into the caller's variable; otherwise the caller's record
  // is untouched.
  int DoModal();
  // The two halves of DoModal, for a dialog shown modeless (screenshots): reading the record into
  // the content and the members (false, with its message, when it cannot be read), and building
  // the new record after OK (false, with its message, when the image cannot be written).
  bool LoadRecord();
  bool StoreRecord();

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;
  void OnMove() override { host_.PlacePane(); }
  void OnDestroy() override;
  void OnTimer(uint32_t id) override;

  // Set by "Edit Contents"; the caller reads it after OK.
  uint32_t editContentsRequest = 0;

  ParamPaneHost& host() { return host_; }
  LibraryPartData& content() { return content_; }
  Point16 offset() const { return offset_; }

  std::string name;
  std::string comment;
  int state = 0;
  int movable = 0;
  std::string texture;
  int colour = 0;

 private:
  bool CheckProperties(plat::Exchange& dx);
  void ShowPane();
  void OnSelectTexture();
  void OnProgram();
  void OnEditContents();
  void OnDetailsEdit();

  uint32_t arrangeMode_;
  uint32_t showEditContents_;
  std::string title_;
  PartTable* parts_;
  RecordBytes* record_;
  const ScreenDisplayInfo* display_;
  int colorCount_;
  OwnerDrawTables colors_;
  LibraryPartData content_;
  PartInfo info_;
  Point16 offset_{};
  ParamPaneHost host_;
};
