#pragma once
// Windows, dialogs and property sheets of the toolkit-free model.
//
// A dialog is a template (data) plus a small class: the class overrides OnInitDialog for its
// set-up, DoDataExchange for moving values between members and controls with ordered checks, and
// registers handlers for the commands of its controls. A back end (headless or windowed) opens it,
// feeds the user's actions in through the User* calls and shows what the model holds.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/message_box.h"
#include "platform/ui/resources.h"
#include "platform/ui/ui_types.h"

namespace plat {

class Exchange;
class Window;

// What an update handler says of a command: enabled, check mark, text.
struct CmdUI {
  CtrlId id = 0;
  bool enabled = true;
  int checked = 0;
  std::optional<std::string> text;
};

// Commands (menu items, accelerators, tool-bar buttons) and their update handlers; a target that
// does not handle a command passes it to the next target of its chain.
class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  using Handler = std::function<void()>;
  using UpdateHandler = std::function<void(CmdUI&)>;

  void OnCommand(CtrlId id, Handler h) { commands_[id] = std::move(h); }
  void OnUpdate(CtrlId id, UpdateHandler h) { updates_[id] = std::move(h); }
  // Runs the command on the first target of the chain that handles it; false when none does.
  bool Execute(CtrlId id);
  // Runs the update handler of the first target that has one; false (state untouched) when none.
  bool Update(CmdUI& ui);
  // The next target of the chain (a view's document, a frame's application, ...).
  virtual CommandTarget* NextTarget() { return nextTarget_; }
  void SetNextTarget(CommandTarget* t) { nextTarget_ = t; }

 private:
  std::map<CtrlId, Handler> commands_;
  std::map<CtrlId, UpdateHandler> updates_;
  CommandTarget* nextTarget_ = nullptr;
};

// How a windowed back end follows the model; the headless back end sets none.
class WindowPeer {
 public:
  virtual ~WindowPeer() = default;
  virtual void ControlChanged(Control& c) = 0;
  virtual void WindowChanged(Window& w) = 0;
  virtual void FocusChanged(Window& w, CtrlId id) = 0;
  // A list view changed by one row (or entirely); by default the whole control is shown again.
  virtual void RowsChanged(Control& c, RowChange what, int row) { ControlChanged(c); }
  // The tree item at a client point as the shown control lays its items out; false to let the
  // model's own layout answer.
  virtual bool TreeHitTest(const Control& c, Point client, TreeItem& item, uint32_t& where) const { return false; }
  // The mouse is captured by a control of the window (0: released).
  virtual void ControlCaptured(Window& w, CtrlId id) {}
};

// The details of the last report of a list, tree or scroll bar.
struct NotifyInfo {
  int item = -1;    // list row, or tree item handle
  int column = -1;  // heading clicked
  Point point;      // client point of the control (drags)
  std::optional<std::string> text;  // end of a label edit: the new text; none when cancelled
  ScrollCode scroll = ScrollCode::EndScroll;
  int position = 0;  // scroll bars: the thumb's position
};

// Mouse actions on a control, fed to its mouse handler.
enum class MouseAction : uint8_t { Move, LeftDown, LeftUp };

class Window : public CommandTarget {
 public:
  explicit Window(Window* parent = nullptr) : parent_(parent) {}
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Window* parent() const { return parent_; }
  void SetParent(Window* p) { parent_ = p; }
  const std::string& caption() const { return caption_; }
  void SetCaption(std::string_view text);
  // Screen rectangle in pixels.
  const Rect& windowRect() const { return rect_; }
  void MoveWindow(const Rect& r);
  bool created() const { return created_; }

  // Controls by id.
  Control* Find(CtrlId id) const;
  // The control with the id; a missing control is a program error (std::logic_error).
  Control& Item(CtrlId id) const;
  Control& AddControl(const ControlTemplate& t);
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

  CtrlId focus() const { return focus_; }
  // The radio buttons of the group that holds the control (template order, group style bits).
  std::vector<Control*> RadioGroup(CtrlId id) const;
  // The name a user reads for a field: the label left of it on its row that ends in ':' (a text
  // between two fields of one row, such as "to", is passed over), else the nearest label on the
  // row, else the label before it in the window's order; its mnemonic ("(&X)", "&") and colon
  // taken off. Empty when none.
  std::string FieldLabel(CtrlId id) const;
  // Moves the input focus to a control (no-op for an id the window lacks).
  void SetFocusTo(CtrlId id);
  // The control that the Enter key presses.
  CtrlId defaultButton() const;

  // Window timers of this window, ids chosen by the caller; false when the system refuses.
  bool SetTimer(uint32_t id, uint32_t periodMs);
  bool KillTimer(uint32_t id);
  virtual void OnTimer(uint32_t id) {}

  // Handlers for what the controls report; a reported event without handler goes to OnNotify.
  void On(CtrlId id, Notify code, std::function<void()> h) { notify_[{id, code}] = std::move(h); }
  void OnClicked(CtrlId id, std::function<void()> h) { On(id, Notify::Clicked, std::move(h)); }
  void SendNotify(CtrlId id, Notify code);
  // Reports with details; the result a handler set with SetNotifyResult (0 when none did).
  int SendNotify(CtrlId id, Notify code, const NotifyInfo& info);
  const NotifyInfo& notifyInfo() const { return notifyInfo_; }
  void SetNotifyResult(int result) { notifyResult_ = result; }
  virtual void OnNotify(CtrlId id, Notify code) {}
  // Mouse actions over a control (client points of the control) go to its handler; a control
  // that captured the mouse gets them wherever the pointer is.
  using MouseHandler = std::function<void(MouseAction action, Point client)>;
  void OnControlMouse(CtrlId id, MouseHandler h) { mouse_[id] = std::move(h); }
  bool HasMouseHandler(CtrlId id) const { return mouse_.count(id) != 0; }
  void CaptureControl(CtrlId id);  // 0 releases
  CtrlId capturedControl() const { return captured_; }
  // The client area in pixels, and what the window does when the user resizes it.
  Size clientSize() const { return clientSize_; }
  void SetClientSize(Size s) { clientSize_ = s; }
  virtual void OnSize(Size client) {}
  // Keys and right clicks aimed at one control go to its own handler first (a control with
  // behaviour of its own, like the plain-text rich edit); a key handler gives true when handled.
  using KeyHandler = std::function<bool(int virtualKey, bool shift, bool ctrl)>;
  void OnControlKey(CtrlId id, KeyHandler h) { keys_[id] = std::move(h); }
  void OnContextMenu(CtrlId id, std::function<void(Point screen)> h) { menus_[id] = std::move(h); }
  // Called after the window moved (user or program).
  virtual void OnMove() {}
  // Keys sent to the focused control first come here; true when handled.
  virtual bool OnKeyDown(CtrlId focus, int virtualKey, bool shift, bool ctrl) { return false; }

  // The user's actions, as the back ends feed them in.
  // A click on a button: check boxes toggle, radio buttons check themselves and clear the others
  // of their group; then the click is reported. Disabled or hidden controls ignore it.
  void UserClick(CtrlId id);
  // Typing into an edit at its caret: a digits-only edit refuses other characters and no edit
  // takes more than its limit (each refusal beeps); a change is reported once.
  void UserType(CtrlId id, std::string_view text);
  // Replaces the whole content as a user who selects all and types.
  void UserSetText(CtrlId id, std::string_view text);
  void UserSelect(CtrlId id, int index);            // list, combo, list-view row
  void UserDoubleClick(CtrlId id, int index);       // list item; reports DoubleClicked
  void UserSetPosition(CtrlId id, int position);    // spin, slider
  // A click on a spin control's up (+1) or down (-1) arrow: it steps from the number its buddy
  // edit shows (its own position when the buddy holds none), towards the upper end of the range
  // for the up arrow, and stops at the ends.
  void UserSpinStep(CtrlId id, int arrow);
  // A key for the focused control; true when the window used it (the control then does not).
  bool UserKeyDown(int virtualKey, bool shift = false, bool ctrl = false);
  // The right button released over a control, at a screen point.
  void UserRightClick(CtrlId id, Point screen);
  // A list view: the row joins or leaves the selection (Ctrl and a click) where several rows
  // may be selected; otherwise as UserSelect.
  void UserToggleSelect(CtrlId id, int row);
  // A list view: a click on a column heading.
  void UserColumnClick(CtrlId id, int column);
  // A list view or tree: the left button pressed on a row or item and dragged. A row not yet
  // selected is selected first, as the press does. Reports BeginDrag.
  void UserBeginDrag(CtrlId id, int item, Point client);
  void UserControlMouse(CtrlId id, MouseAction action, Point client);
  // A tree: a click on an item selects it (0 on empty space does nothing); the button expands or
  // collapses it.
  void UserSelectItem(CtrlId id, TreeItem item);
  void UserExpand(CtrlId id, TreeItem item, bool expand);
  // In-place label edit of a list row or tree item, in a control with the edit-labels style:
  // begins unless the window refuses (result 1 to BeginLabelEdit); false when it did not begin.
  bool UserBeginLabelEdit(CtrlId id, int item);
  // Ends the running edit with the typed text, or without (Escape). The label takes the text
  // only when the window accepts it (result 1 to EndLabelEdit); true when it did.
  bool UserEndLabelEdit(std::optional<std::string> text);
  // The control and item of the running label edit; 0 and -1 when none runs.
  CtrlId labelEditControl() const { return labelEdit_.first; }
  int labelEditItem() const { return labelEdit_.second; }
  // A scroll bar moved by the user: the position moves as the action asks (the thumb while
  // dragged stays where the program leaves it) and Scroll is reported.
  void UserScroll(CtrlId id, ScrollCode code, int thumb = 0);
  // The user resized the window to a client size: OnSize runs.
  void UserResize(Size client);
  // Rows and tree items that changed tell the peer; for controls.
  void RowsChanged(Control& c, RowChange what, int row) {
    if (peer_) peer_->RowsChanged(c, what, row);
  }

  WindowPeer* peer() const { return peer_; }
  void SetPeer(WindowPeer* p) { peer_ = p; }
  void ControlChanged(Control& c) {
    if (peer_) peer_->ControlChanged(c);
  }

 protected:
  void SetCreated(bool c) { created_ = c; }
  void ClearControls();
  friend class Exchange;

 private:
  Window* parent_;
  std::string caption_;
  Rect rect_;
  bool created_ = false;
  std::vector<std::unique_ptr<Control>> controls_;
  CtrlId focus_ = 0;
  std::map<std::pair<CtrlId, Notify>, std::function<void()>> notify_;
  std::map<CtrlId, KeyHandler> keys_;
  std::map<CtrlId, std::function<void(Point)>> menus_;
  std::map<CtrlId, MouseHandler> mouse_;
  CtrlId captured_ = 0;
  NotifyInfo notifyInfo_;
  int notifyResult_ = 0;
  Size clientSize_;
  std::pair<CtrlId, int> labelEdit_{0, -1};
  std::vector<uint32_t> timers_;
  WindowPeer* peer_ = nullptr;
};

// Moving values between a window's controls and the program's members. On saving, a failed
// conversion or check reports its message, puts the focus on the field and stops the exchange.
class Exchange {
 public:
  Exchange(Window& w, bool saving) : w_(w), saving_(saving) {}
  bool Saving() const { return saving_; }
  bool ok() const { return ok_; }

  Exchange& Text(CtrlId id, std::string& value);
  // A text that is not a whole number within the type's range fails with failTextId.
  Exchange& Int(CtrlId id, int& value, uint32_t failTextId = 0);
  Exchange& UInt(CtrlId id, uint32_t& value, uint32_t failTextId = 0);
  // A finite decimal number (sign, digits, point, exponent; no "inf", "nan" or hexadecimal).
  Exchange& Double(CtrlId id, double& value, uint32_t failTextId = 0);
  // A number the program keeps as the text shown (formatted its own way): on saving the text
  // must read as Double reads it, else the exchange fails with failTextId; the text is kept.
  Exchange& NumberText(CtrlId id, std::string& text, uint32_t failTextId);
  Exchange& Check(CtrlId id, int& state);
  Exchange& Check(CtrlId id, bool& on);
  // A radio group by its first button: the index of the checked button, -1 when none is.
  Exchange& Radio(CtrlId first, int& index);
  Exchange& ComboIndex(CtrlId id, int& index);
  Exchange& ComboText(CtrlId id, std::string& value);
  // A text the program keeps in the configured code page (see platform/base/codepage.h), as the
  // project's files and records hold it; the control shows it as UTF-8. On saving, a character the
  // code page cannot hold fails the exchange with unstorableTextId (the character is its detail);
  // the stored text is cut to maxBytes of the code page, never inside a double-byte character.
  Exchange& CodePageText(CtrlId id, std::string& stored, size_t maxBytes, uint32_t unstorableTextId);
  Exchange& ListIndex(CtrlId id, int& index);
  Exchange& Position(CtrlId id, int& position);  // spin, slider

  // Reports the invalid field (the message pair of text id), focuses it and stops the exchange;
  // gives false so a check reads `return dx.Fail(id, field);`.
  bool Fail(uint32_t textId, CtrlId field);
  // The same for a message that names a part of the input (its "%s").
  bool Fail(uint32_t textId, CtrlId field, std::string_view detail);

 private:
  Control& C(CtrlId id) { return w_.Item(id); }
  Window& w_;
  bool saving_;
  bool ok_ = true;
};

// A text that is a whole finite decimal number (blanks around it allowed), as the exchange reads
// number fields; nothing otherwise.
std::optional<double> ReadDecimal(std::string_view text);

// How a failed check is shown: the program installs its message pair (for the editor the E200
// headline with the field's text). Without one a plain box names the text id.
using InvalidInputReporter = std::function<void(uint32_t textId)>;
void SetInvalidInputReporter(InvalidInputReporter r);
void ReportInvalidInput(uint32_t textId);
// Failed checks whose message names a part of the input; without this reporter the plain one is
// used with the text id alone.
using InvalidInputDetailReporter = std::function<void(uint32_t textId, std::string_view detail)>;
void SetInvalidInputDetailReporter(InvalidInputDetailReporter r);
void ReportInvalidInput(uint32_t textId, std::string_view detail);

class Dialog : public Window {
 public:
  explicit Dialog(const DialogTemplate& t, Window* parent = nullptr);

  const DialogTemplate& tmpl() const { return *tmpl_; }
  uint32_t templateId() const { return tmpl_->id; }

  // Runs the dialog modally through the current back end; the code it ended with.
  int DoModal();
  // Creates the dialog modeless through the current back end; false when that failed.
  bool Create();
  void DestroyWindow();

  void EndDialog(int result);
  bool IsOpen() const { return created() && result_ == kStillOpen; }
  int result() const { return result_; }
  bool modal() const { return modal_; }

  // Exchange with the controls; false when a check failed (its message already shown).
  bool UpdateData(bool save = true);

  virtual bool OnInitDialog();
  virtual bool DoDataExchange(Exchange& dx) { return true; }
  virtual void OnOK();
  virtual void OnCancel() { EndDialog(kIdCancel); }
  virtual void OnDestroy() {}

  // For back ends: builds the controls from the template, sizes and places the window, runs
  // OnInitDialog; Close runs OnDestroy and removes the controls.
  void Open(bool modal);
  // A pane inside its parent's client area (a child template with a parent window).
  bool isChild() const { return tmpl_->child && parent() != nullptr; }
  void Close();

  void OnNotify(CtrlId id, Notify code) override;

 protected:
  // For sheets, which build their own template.
  void SetTemplate(const DialogTemplate* t) { tmpl_ = t; }

 private:
  const DialogTemplate* tmpl_;
  int result_ = kStillOpen;
  bool modal_ = false;
};

// One page of a property sheet. A page is created when it is first shown; a page never shown
// exchanges nothing.
class PropertyPage : public Dialog {
 public:
  explicit PropertyPage(const DialogTemplate& t) : Dialog(t) {}
  // Called when the page is about to be left (also on OK and Apply for the shown page): checks
  // and saves.
  virtual bool OnKillActive() { return UpdateData(true); }
  virtual bool OnSetActive() { return true; }
  // OK of the sheet, for every page that was created, after the shown page's checks passed.
  void OnOK() override {}
  void OnCancel() override {}
  // Apply of the sheet, for every page that was created, after the shown page's checks passed;
  // by default the page does what OK does. False keeps the changes pending.
  virtual bool OnApply() {
    OnOK();
    return true;
  }
  // A page marks itself changed; the sheet's Apply button is enabled while any page is.
  void SetModified(bool changed = true);
  bool pageModified() const { return modified_; }

 private:
  bool modified_ = false;
  friend class PropertySheet;
};

class PropertySheet : public Dialog {
 public:
  explicit PropertySheet(std::string caption, Window* parent = nullptr, int firstPage = 0);
  void AddPage(PropertyPage* page);
  int pageCount() const { return static_cast<int>(pages_.size()); }
  PropertyPage& page(int i) const { return *pages_[static_cast<size_t>(i)]; }
  int activeIndex() const { return active_; }
  // Shows page i: the shown page must pass its checks first; false when it did not.
  bool SetActivePage(int i);
  // The text of the OK button (for instance "Arrangement").
  void SetOkText(std::string_view text) { okText_ = std::string(text); }
  // Gives the sheet an Apply button (before it opens). It is disabled until a page reports a
  // change; pressing it checks the shown page and lets every created page write its values back
  // (a page never shown exchanges nothing), then the sheet stays open.
  void SetApplyButton(bool on);
  bool hasApply() const { return apply_; }
  // Runs Apply as its button does; false when a check failed (the failing page stays shown).
  bool Apply();
  // Called by the pages: enables or disables the Apply button.
  void PageModified();

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;

 private:
  void BuildButtons();

  DialogTemplate own_;
  std::vector<PropertyPage*> pages_;
  int active_ = -1;
  int first_;
  std::string okText_;
  bool apply_ = false;
};

// The id of a property sheet's Apply button.
inline constexpr CtrlId kIdApply = 0x3021;

// The frame the model gives a dialog around its client area, in pixels.
inline constexpr int kDialogBorder = 3;
inline constexpr int kDialogCaption = 20;

// Where a window's client area starts on the screen, as the model lays windows out: a dialog has
// its border and caption bar around its client area, a child pane has neither.
Point ClientOrigin(const Window& w);
// The client area of a window on the screen.
Rect ClientRectOnScreen(const Window& w);

// Shows a pop-up menu for a window: the update handlers of its chain set each item's state, the
// back end shows it, and a chosen command is run through the window's chain. The command, or 0.
CtrlId TrackPopupMenu(const MenuItem& popup, Point screen, Window& owner);

}  // namespace plat
