#pragma once
// The program-text window: a child window of the main frame in which the program of one screen,
// one library part or one arrangement part is edited as plain text. The document (CEdDoc) links
// the window to the owner whose program it edits; the view (CEdView) is the window's content, a
// tool bar over the text, with its commands; the frame (CEdWnd) asks about unsaved changes and
// unlinks the owner when it closes. Save writes the text back into the owner's program (the
// owner's file is written when the owner is saved).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/doc/qx_doc.h"
#include "editor/text/editor_parts.h"
#include "editor/text/find_replace.h"
#include "platform/ui/child_frame.h"
#include "platform/ui/resources.h"
#include "platform/ui/window.h"

class CEdDoc : public CBaseDoc {
 public:
  CEdDoc() { kind = kDocProgram; }
  int OnNewDocument() override { return CBaseDoc::OnNewDocument() ? 1 : 0; }
};

class CEdView : public plat::Dialog {
 public:
  // The tool bar's button of a command (0 for none).
  static plat::CtrlId ToolButtonOf(plat::CtrlId command);

  explicit CEdView(CEdDoc& doc);
  CEdDoc& document() const { return doc_; }

  // Puts the text into the control, unmodified.
  void SetProgramText(const std::string& text);
  bool IsModified() const;
  // Checks the template references and writes the text into the owner's program; false when the
  // check failed (E205 shown) or there is no owner.
  bool SaveProgramText();
  // Shows the caret's position in the main frame's pane; an unchanged one only when forced (the
  // window came to the front and another may have written the pane).
  void UpdatePositionText(bool force = false);
  // The context menu: the first pop-up of menu 164.
  plat::MenuItem GetContextMenu() const;
  // Shows or hides the tool bar along the top.
  void ShowToolBar(bool show);
  bool toolBarVisible() const { return toolBar_; }
  FindReplaceState& findState() { return find_; }

  bool OnInitDialog() override;
  // The view is the content of its window: Enter and Escape do not end it.
  void OnOK() override {}
  void OnCancel() override {}
  void OnSize(plat::Size client) override;
  // The position follows the caret the user moves with keys and the mouse.
  void OnTimer(uint32_t id) override;
  void OnDestroy() override;
  bool OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) override;

 private:
  FindHost Host();
  void OnFunctionLibrary();
  void OnEmbedNumber();
  void Layout();

  CEdDoc& doc_;
  CPlainTextRichEdit edit_;
  ToolButtonRow buttons_;
  FindReplaceState find_;
  bool toolBar_ = true;
  bool timer_ = false;
  int shownLine_ = -1, shownColumn_ = -1;
  bool shownOperating_ = false;
};

class CEdWnd : public plat::ChildFrame {
 public:
  CEdWnd();
  ~CEdWnd() override;

  CEdDoc& document() { return doc_; }
  CEdView& view() { return *view_; }

  // Creates the window in the work space with its tool bar and text; false (after E001) when the
  // tool bar's resource is missing.
  bool CreateEditor(plat::MdiClient& mdi, const plat::Rect& rect);
  bool IsModified() const;
  // Not modified: true; otherwise the result of the save.
  bool SaveIfModified();
  // Asks about unsaved changes, unlinks the owner and closes; false when the window stays.
  bool CloseEditor();
  void ShowToolBar(bool show, bool delay);

  void OnClose() override { CloseEditor(); }
  // While the window is active the frame shows the program menus and keys; the frame's own come
  // back when it is left.
  void OnActivate(bool active) override;
  void OnDestroy() override { OnActivate(false); }

 private:
  CEdDoc doc_;
  std::unique_ptr<CEdView> view_;
  std::optional<plat::MenuTemplate> frameMenu_;
  plat::AcceleratorTable frameKeys_;
};

// Opens the program of an owner document (a screen, a library part, or an arrangement part in a
// screen) in a new program-text window in the work space, shows and activates it, and links the
// two (bit 0 of the owner's program flags and its editor pointer). When an editor is already open
// on the owner, shows "W000: Editing already started." and activates it instead. The window,
// or nullptr when it could not be created. The windows are owned here; a closed one is freed
// the next time a window opens or with ReleaseClosedProgramWindows.
CEdWnd* OpenProgramWindow(plat::MdiClient& mdi, CQxDoc& owner, const plat::Rect& rect);
void ReleaseClosedProgramWindows();
// Every program-text window that is open.
std::vector<CEdWnd*> OpenProgramWindows();
