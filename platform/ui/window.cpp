#include "platform/ui/window.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "platform/base/codepage.h"
#include "platform/ui/backend.h"
#include "platform/ui/centring.h"

namespace plat {

// ---- Commands -----------------------------------------------------------------------------

bool CommandTarget::Execute(CtrlId id) {
  for (CommandTarget* t = this; t; t = t->NextTarget()) {
    auto it = t->commands_.find(id);
    if (it != t->commands_.end()) {
      it->second();
      return true;
    }
  }
  return false;
}

bool CommandTarget::Update(CmdUI& ui) {
  for (CommandTarget* t = this; t; t = t->NextTarget()) {
    auto it = t->updates_.find(ui.id);
    if (it != t->updates_.end()) {
      it->second(ui);
      return true;
    }
    if (t->commands_.count(ui.id)) return true;  // handled here without update rule: enabled
  }
  return false;
}

namespace {

std::string Trim(const std::string& s);

void UpdateMenuItems(std::vector<MenuItem>& items, Window& owner) {
  for (auto& item : items) {
    if (item.IsPopup()) {
      UpdateMenuItems(item.items, owner);
      continue;
    }
    if (item.separator) continue;
    CmdUI ui;
    ui.id = item.id;
    ui.enabled = !item.grayed;
    ui.checked = item.checked ? 1 : 0;
    if (owner.Update(ui)) {
      item.grayed = !ui.enabled;
      item.checked = ui.checked != 0;
      if (ui.text) item.text = *ui.text;
    }
  }
}

const MenuItem* FindMenuItem(const std::vector<MenuItem>& items, CtrlId id) {
  for (const auto& item : items) {
    if (item.IsPopup()) {
      if (const MenuItem* m = FindMenuItem(item.items, id)) return m;
    } else if (!item.separator && item.id == id) {
      return &item;
    }
  }
  return nullptr;
}

}  // namespace

Point ClientOrigin(const Window& w) {
  const Rect& r = w.windowRect();
  auto* d = dynamic_cast<const Dialog*>(&w);
  // A child pane and a frameless window (a splash) have no border or caption around their
  // client area.
  if (!d || d->isChild() || d->tmpl().frameless) return Point{r.left, r.top};
  return Point{r.left + kDialogBorder, r.top + kDialogBorder + kDialogCaption};
}

Rect ClientRectOnScreen(const Window& w) {
  Point o = ClientOrigin(w);
  return Rect{o.x, o.y, o.x + w.clientSize().cx, o.y + w.clientSize().cy};
}

Point CentredOver(const Window& owner, Size outer) {
  Rect area = owner.windowRect();
  auto* d = dynamic_cast<const Dialog*>(&owner);
  if (d && !d->isChild() && !d->tmpl().frameless) {
    const Size c = owner.clientSize();
    area.right = area.left + c.cx + 2 * kDialogBorder;
    area.bottom = area.top + c.cy + 2 * kDialogBorder + kDialogCaption;
  }
  // Kept on the display: a dialog larger than a small owner at the display's edge would put its
  // caption bar, and with it the only handle to move it, off the top.
  const Size screen = CurrentUi().ScreenClientArea();
  const int x = area.left + (area.Width() - outer.cx) / 2, y = area.top + (area.Height() - outer.cy) / 2;
  return Point{std::clamp(x, 0, std::max(screen.cx - outer.cx, 0)), std::clamp(y, 0, std::max(screen.cy - outer.cy, 0))};
}

CtrlId TrackPopupMenu(const MenuItem& popup, Point screen, Window& owner) {
  MenuItem shown = popup;
  UpdateMenuItems(shown.items, owner);
  CtrlId chosen = CurrentUi().TrackPopupMenu(shown, screen, owner);
  if (chosen == 0) return 0;
  const MenuItem* item = FindMenuItem(shown.items, chosen);
  if (!item || item->grayed) return 0;  // nothing the user could have chosen
  owner.Execute(chosen);
  return chosen;
}

// ---- Window -------------------------------------------------------------------------------

Window::~Window() {
  if (created_ || !timers_.empty()) CurrentUi().WindowDestroyed(*this);
}

void Window::SetCaption(std::string_view text) {
  caption_ = std::string(text);
  if (peer_) peer_->WindowChanged(*this);
}

void Window::MoveWindow(const Rect& r) {
  rect_ = r;
  // A child pane stays inside its parent's client area: one that would run past an edge moves
  // back inside it (its top left corner stays inside when it is larger than the area).
  if (auto* d = dynamic_cast<Dialog*>(this); d && d->isChild() && parent_->created()) {
    Rect area = ClientRectOnScreen(*parent_);
    int dx = std::max(std::min(0, area.right - rect_.right), area.left - rect_.left);
    int dy = std::max(std::min(0, area.bottom - rect_.bottom), area.top - rect_.top);
    rect_ = Rect{rect_.left + dx, rect_.top + dy, rect_.right + dx, rect_.bottom + dy};
  }
  if (peer_) peer_->WindowChanged(*this);
  CurrentUi().WindowChanged(*this);
  OnMove();
}

Control* Window::Find(CtrlId id) const {
  for (const auto& c : controls_) {
    if (c->id() == id) return c.get();
  }
  return nullptr;
}

namespace {

// A label as the user reads it: "Range of X axis(&X):" is "Range of X axis".
std::string ReadableLabel(std::string t) {
  for (size_t at, close; (at = t.find("(&")) != std::string::npos && (close = t.find(')', at)) != std::string::npos;)
    t.erase(at, close - at + 1);
  for (size_t at = 0; (at = t.find('&', at)) != std::string::npos;) t.erase(at, 1);
  while (!t.empty() && (t.back() == ':' || t.back() == ' ')) t.pop_back();
  return t;
}

}  // namespace

std::string Window::FieldLabel(CtrlId id) const {
  auto it = std::find_if(controls_.begin(), controls_.end(), [id](const auto& c) { return c->id() == id; });
  if (it == controls_.end()) return {};
  const Rect& field = (*it)->pos();
  auto isLabel = [](const Control& c) { return c.kind() == CtrlKind::Static && !c.text().empty(); };
  auto named = [](const Control& c) { return c.text().back() == ':'; };
  // The labels on the field's row, left of it: the nearest that ends in ':' ("to" between two
  // fields, "Ream" or "X" before a number are passed over), else the nearest.
  const Control *rowNamed = nullptr, *rowNearest = nullptr;
  for (const auto& c : controls_) {
    const Rect& r = c->pos();
    if (!isLabel(*c) || r.left >= field.left || r.bottom <= field.top || r.top >= field.bottom) continue;
    if (!rowNearest || r.left > rowNearest->pos().left) rowNearest = c.get();
    if (named(*c) && (!rowNamed || r.left > rowNamed->pos().left)) rowNamed = c.get();
  }
  if (rowNamed) return ReadableLabel(rowNamed->text());
  if (rowNearest) return ReadableLabel(rowNearest->text());
  // A label above its field: the nearest before it in the window's order.
  while (it != controls_.begin()) {
    const Control& c = **--it;
    if (isLabel(c)) return ReadableLabel(c.text());
  }
  return {};
}

Control& Window::Item(CtrlId id) const {
  Control* c = Find(id);
  if (!c) throw std::logic_error("window has no control " + std::to_string(id));
  return *c;
}

Control& Window::AddControl(const ControlTemplate& t) {
  controls_.push_back(std::make_unique<Control>(*this, t));
  return *controls_.back();
}

void Window::ClearControls() {
  controls_.clear();
  focus_ = 0;
}

void Window::SetFocusTo(CtrlId id) {
  if (!Find(id)) return;
  focus_ = id;
  if (peer_) peer_->FocusChanged(*this, id);
}

CtrlId Window::defaultButton() const {
  for (const auto& c : controls_) {
    if (c->kind() == CtrlKind::PushButton && (c->style() & style::kDefault)) return c->id();
  }
  return Find(kIdOk) ? kIdOk : 0;
}

bool Window::SetTimer(uint32_t id, uint32_t periodMs) {
  if (!CurrentUi().StartTimer(*this, id, periodMs)) return false;
  if (std::find(timers_.begin(), timers_.end(), id) == timers_.end()) timers_.push_back(id);
  return true;
}

bool Window::KillTimer(uint32_t id) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), id), timers_.end());
  return CurrentUi().StopTimer(*this, id);
}

void Window::SendNotify(CtrlId id, Notify code) {
  auto it = notify_.find({id, code});
  if (it != notify_.end()) {
    auto handler = it->second;  // the handler may replace itself
    handler();
    return;
  }
  OnNotify(id, code);
}

namespace {
NotifyInfo ItemInfo(int item) {
  NotifyInfo info;
  info.item = item;
  return info;
}
}  // namespace

int Window::SendNotify(CtrlId id, Notify code, const NotifyInfo& info) {
  // Reports may nest (a handler that selects a tree item): each keeps its own details.
  NotifyInfo savedInfo = std::move(notifyInfo_);
  int savedResult = notifyResult_;
  notifyInfo_ = info;
  notifyResult_ = 0;
  SendNotify(id, code);
  int result = notifyResult_;
  notifyInfo_ = std::move(savedInfo);
  notifyResult_ = savedResult;
  return result;
}

void Window::CaptureControl(CtrlId id) {
  if (captured_ == id) return;
  captured_ = id;
  if (peer_) peer_->ControlCaptured(*this, id);
}

void Window::UserToggleSelect(CtrlId id, int row) {
  Control* c = Find(id);
  if (!c || !c->enabled()) return;
  if (c->kind() != CtrlKind::ListView || (c->style() & style::kSingleSel)) {
    UserSelect(id, row);
    return;
  }
  ListRow* r = c->Row(row);
  if (!r) return;
  for (int i = 0; i < c->rowCount(); ++i) {
    if (ListRow* o = c->Row(i); o && o->focused && i != row) {
      o->focused = false;
      c->RowChanged(RowChange::Selection, i);
    }
  }
  r->focused = true;
  c->SetRowSelected(row, !r->selected);
  SetFocusTo(id);
  SendNotify(id, Notify::SelChange, ItemInfo(row));
}

void Window::UserColumnClick(CtrlId id, int column) {
  Control* c = Find(id);
  if (!c || !c->enabled() || c->kind() != CtrlKind::ListView) return;
  if (column < 0 || column >= static_cast<int>(c->columns().size())) return;
  NotifyInfo info;
  info.column = column;
  SendNotify(id, Notify::ColumnClick, info);
}

void Window::UserBeginDrag(CtrlId id, int item, Point client) {
  Control* c = Find(id);
  if (!c || !c->enabled()) return;
  if (c->kind() == CtrlKind::ListView) {
    const ListRow* r = c->Row(item);
    if (!r) return;
    if (!r->selected) UserSelect(id, item);
  } else if (c->kind() == CtrlKind::TreeView) {
    if (!c->Node(static_cast<TreeItem>(item))) return;
  } else {
    return;
  }
  NotifyInfo info;
  info.item = item;
  info.point = client;
  SendNotify(id, Notify::BeginDrag, info);
}

void Window::UserControlMouse(CtrlId id, MouseAction action, Point client) {
  if (captured_ != 0 && captured_ != id) return;  // the back end converts to the captured control
  auto it = mouse_.find(id);
  if (it == mouse_.end()) return;
  auto handler = it->second;
  handler(action, client);
}

void Window::UserSelectItem(CtrlId id, TreeItem item) {
  Control* c = Find(id);
  if (!c || !c->enabled() || c->kind() != CtrlKind::TreeView || item == 0) return;
  SetFocusTo(id);
  c->SelectItem(item);
}

void Window::UserExpand(CtrlId id, TreeItem item, bool expand) {
  Control* c = Find(id);
  if (!c || !c->enabled() || c->kind() != CtrlKind::TreeView) return;
  c->Expand(item, expand);
}

bool Window::UserBeginLabelEdit(CtrlId id, int item) {
  Control* c = Find(id);
  if (!c || !c->enabled() || !(c->style() & style::kEditLabels)) return false;
  bool exists = c->kind() == CtrlKind::ListView ? c->Row(item) != nullptr
                : c->kind() == CtrlKind::TreeView ? c->Node(static_cast<TreeItem>(item)) != nullptr
                                                   : false;
  if (!exists) return false;
  if (labelEdit_.first != 0) UserEndLabelEdit(std::nullopt);
  NotifyInfo info;
  info.item = item;
  info.text = c->kind() == CtrlKind::ListView ? c->RowText(item, 0) : c->NodeText(static_cast<TreeItem>(item));
  if (SendNotify(id, Notify::BeginLabelEdit, info) != 0) return false;
  labelEdit_ = {id, item};
  return true;
}

bool Window::UserEndLabelEdit(std::optional<std::string> text) {
  auto [id, item] = labelEdit_;
  if (id == 0) return false;
  labelEdit_ = {0, -1};
  Control* c = Find(id);
  if (!c) return false;
  // A list with a limit takes no more characters into its in-place edit than that.
  if (text && c->kind() == CtrlKind::ListView && c->limit() > 0) {
    size_t at = 0;
    for (size_t chars = 0; at < text->size() && chars < c->limit(); ++chars) at += Utf8CharLength(*text, at);
    text->resize(at);
  }
  NotifyInfo info;
  info.item = item;
  info.text = text;
  bool accepted = SendNotify(id, Notify::EndLabelEdit, info) != 0 && text.has_value();
  if (accepted) {
    if (c->kind() == CtrlKind::ListView) c->SetRowText(item, 0, *text);
    else c->SetNodeText(static_cast<TreeItem>(item), *text);
  } else {
    // The shown label goes back to the text it had.
    ControlChanged(*c);
  }
  return accepted;
}

void Window::UserScroll(CtrlId id, ScrollCode code, int thumb) {
  Control* c = Find(id);
  if (!c || !c->enabled() || c->kind() != CtrlKind::ScrollBar) return;
  int lo = std::min(c->lower(), c->upper());
  int hi = std::max(c->lower(), c->upper());
  // The last position at which a whole page still shows.
  int last = c->page() > 0 ? std::max(lo, hi - c->page() + 1) : hi;
  int page = std::max(c->page(), 1);
  int p = c->position();
  switch (code) {
    case ScrollCode::LineUp: p -= 1; break;
    case ScrollCode::LineDown: p += 1; break;
    case ScrollCode::PageUp: p -= page; break;
    case ScrollCode::PageDown: p += page; break;
    case ScrollCode::ThumbTrack: break;  // the program decides whether to follow the thumb
    case ScrollCode::ThumbPosition: p = thumb; break;
    case ScrollCode::Top: p = lo; break;
    case ScrollCode::Bottom: p = last; break;
    case ScrollCode::EndScroll: break;
  }
  c->SetPosition(std::clamp(p, lo, last));
  NotifyInfo info;
  info.scroll = code;
  info.position = code == ScrollCode::ThumbTrack ? std::clamp(thumb, lo, last) : c->position();
  SendNotify(id, Notify::Scroll, info);
}

void Window::UserResize(Size client) {
  clientSize_ = client;
  OnSize(client);
}

std::vector<Control*> Window::RadioGroup(CtrlId id) const {
  std::vector<Control*> group;
  auto it = std::find_if(controls_.begin(), controls_.end(), [&](const auto& c) { return c->id() == id; });
  if (it == controls_.end() || (*it)->kind() != CtrlKind::RadioButton) return group;
  auto first = it;
  while (first != controls_.begin() && !((*first)->style() & style::kGroup) &&
         (*(first - 1))->kind() == CtrlKind::RadioButton) {
    --first;
  }
  for (auto c = first; c != controls_.end() && (*c)->kind() == CtrlKind::RadioButton; ++c) {
    if (c != first && ((*c)->style() & style::kGroup)) break;
    group.push_back(c->get());
  }
  return group;
}

void Window::UserClick(CtrlId id) {
  Control* c = Find(id);
  if (!c || !c->enabled() || !c->visible()) return;
  if (c->kind() == CtrlKind::CheckBox) {
    c->SetCheck(c->check() == 1 ? 0 : 1);
  } else if (c->kind() == CtrlKind::RadioButton) {
    for (Control* r : RadioGroup(id)) r->SetCheck(r == c ? 1 : 0);
  }
  if (c->kind() != CtrlKind::Static && c->kind() != CtrlKind::GroupBox) SetFocusTo(id);
  SendNotify(id, Notify::Clicked);
}

namespace {

// Edits and the edit field of a combo box that is not a drop-down list take typing.
bool TakesTyping(const Control& c) {
  if (c.IsEditKind()) return true;
  return c.kind() == CtrlKind::ComboBox && (c.style() & style::kDropDownList) != style::kDropDownList;
}

}  // namespace

void Window::UserType(CtrlId id, std::string_view text) {
  Control* c = Find(id);
  if (!c || !TakesTyping(*c) || !c->enabled()) return;
  if (c->kind() == CtrlKind::ComboBox && c->curSel() >= 0) {
    // Typing leaves the chosen item: the field keeps its text without a selected item.
    std::string shown = c->text();
    c->SetCurSel(-1);
    c->SetText(shown);
  }
  if (c->IsEditKind() && (c->style() & style::kEditReadOnly)) {
    MessageBeep();
    return;
  }
  SetFocusTo(id);
  bool changed = false;
  // Whole characters go in; the limit counts the bytes of the code page, as the field's text is
  // stored, so a character is never cut and a double-byte character takes two of the limit.
  size_t kept = CodePageLength(c->text()) - CodePageLength(c->SelectedText());
  for (size_t i = 0; i < text.size();) {
    std::string_view ch = text.substr(i, Utf8CharLength(text, i));
    i += ch.size();
    if ((c->style() & style::kEditNumber) && (ch.size() != 1 || !std::isdigit(static_cast<unsigned char>(ch[0])))) {
      MessageBeep();
      continue;
    }
    size_t width = CodePageLength(ch);
    if (c->limit() != 0 && kept + width > c->limit()) {
      MessageBeep();
      break;
    }
    c->ReplaceSel(ch);
    kept += width;
    changed = true;
  }
  if (changed) SendNotify(id, Notify::Changed);
}

void Window::UserSetText(CtrlId id, std::string_view text) {
  Control* c = Find(id);
  if (!c || !TakesTyping(*c) || !c->enabled()) return;
  c->SetSel(0, -1);
  if (!c->text().empty() && !(c->IsEditKind() && (c->style() & style::kEditReadOnly))) {
    c->ReplaceSel("");
    if (text.empty()) SendNotify(id, Notify::Changed);
  }
  UserType(id, text);
}

void Window::UserSelect(CtrlId id, int index) {
  Control* c = Find(id);
  if (!c || !c->enabled()) return;
  if (c->kind() == CtrlKind::ListView) {
    // Only the rows whose state changes are reported, so a long list follows a click at once.
    for (int i = 0; i < c->rowCount(); ++i) {
      ListRow* r = c->Row(i);
      bool focus = i == index;
      if (r->selected != focus || r->focused != focus) {
        r->focused = focus;
        r->selected = focus;
        c->RowChanged(RowChange::Selection, i);
      }
    }
    if (index >= 0) c->EnsureVisible(index);
  } else if (c->kind() == CtrlKind::TreeView) {
    UserSelectItem(id, static_cast<TreeItem>(index));
    return;
  } else if (!c->SetCurSel(index)) {
    return;
  }
  SetFocusTo(id);
  SendNotify(id, Notify::SelChange, ItemInfo(index));
}

void Window::UserDoubleClick(CtrlId id, int index) {
  Control* c = Find(id);
  if (!c || !c->enabled()) return;
  UserSelect(id, index);
  SendNotify(id, Notify::DoubleClicked);
}

void Window::UserSetPosition(CtrlId id, int position) {
  Control* c = Find(id);
  if (!c || !c->enabled()) return;
  c->SetPosition(position);
  if (c->kind() == CtrlKind::Spin && c->buddy() != 0) {
    if (Control* b = Find(c->buddy())) b->SetText(std::to_string(c->position()));
  }
  SendNotify(id, Notify::DeltaPos);
}

void Window::UserSpinStep(CtrlId id, int arrow) {
  Control* c = Find(id);
  if (!c || !c->enabled() || c->kind() != CtrlKind::Spin || arrow == 0) return;
  int from = c->position();
  if (Control* b = c->buddy() ? Find(c->buddy()) : nullptr) {
    std::string t = Trim(b->text());
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(t.c_str(), &end, 10);
    if (!t.empty() && *end == '\0' && errno == 0 && v >= std::numeric_limits<int>::min() &&
        v <= std::numeric_limits<int>::max())
      from = static_cast<int>(v);
  }
  int step = (arrow > 0) == (c->upper() >= c->lower()) ? 1 : -1;
  int lo = std::min(c->lower(), c->upper()), hi = std::max(c->lower(), c->upper());
  int to = std::clamp(from, lo, hi);
  if (to == from && !(step > 0 ? from >= hi : from <= lo)) to = from + step;
  UserSetPosition(id, to);
}

namespace {

// The page keys: shows the sheet's next page (step 1) or the one before (-1), round from the last
// to the first, with the keyboard on the control it last had there (a page's first live control
// otherwise). Nothing changes when the shown page's checks keep it.
void TurnPage(PropertySheet& sheet, int step) {
  const int n = sheet.pageCount();
  if (n < 2 || sheet.activeIndex() < 0) return;
  const int to = ((sheet.activeIndex() + step) % n + n) % n;
  if (!sheet.SetActivePage(to)) return;
  PropertyPage& p = sheet.page(to);
  auto live = [](const Control* c) {
    const CtrlKind k = c->kind();
    return c->enabled() && c->visible() && k != CtrlKind::Static && k != CtrlKind::GroupBox &&
           k != CtrlKind::Picture && k != CtrlKind::Progress;
  };
  if (const Control* kept = p.Find(p.focus()); kept && live(kept)) {
    p.SetFocusTo(kept->id());
    return;
  }
  for (const auto& c : p.controls()) {
    if (!live(c.get())) continue;
    p.SetFocusTo(c->id());
    break;
  }
}

// Return presses the default button from wherever the keyboard is, without moving the keyboard
// there as a click would: a button that leaves the window open (OK with nothing chosen yet) leaves
// the keys with the list or field the user is in.
void PressDefaultButton(Window& w, CtrlId id) {
  const Control* c = w.Find(id);
  if (!c || !c->enabled() || !c->visible()) return;
  w.SendNotify(id, Notify::Clicked);
}

}  // namespace

bool Window::UserKeyDown(int virtualKey, bool shift, bool ctrl) {
  constexpr int kTab = 0x09, kPageUp = 0x21, kPageDown = 0x22;
  if (ctrl && (virtualKey == kPageDown || virtualKey == kPageUp || virtualKey == kTab)) {
    // The page keys are the sheet's, whichever control has the keyboard: no field or list of a
    // page sees them (a colour list would take Ctrl+PageDown as a page of its own rows and change
    // the colour).
    auto* sheet = dynamic_cast<PropertySheet*>(this);
    if (!sheet && dynamic_cast<PropertyPage*>(this)) sheet = dynamic_cast<PropertySheet*>(parent());
    if (sheet) {
      TurnPage(*sheet, virtualKey == kPageUp || (virtualKey == kTab && shift) ? -1 : 1);
      return true;
    }
    // A dialog without pages (a pane too) has no page to turn: Ctrl+PageDown and Ctrl+PageUp do
    // nothing there, and a list, a drop-down list or a slider with the keyboard does not take
    // them as a page of its own rows (the colour it shows would change unseen).
    const Control* f = Find(focus_);
    if (virtualKey != kTab && f && dynamic_cast<Dialog*>(this)) {
      const CtrlKind k = f->kind();
      if (k == CtrlKind::ComboBox || k == CtrlKind::ListBox || k == CtrlKind::Slider) return true;
    }
  }
  if (auto it = keys_.find(focus_); it != keys_.end()) {
    KeyHandler handler = it->second;
    if (handler(virtualKey, shift, ctrl)) return true;
  }
  if (OnKeyDown(focus_, virtualKey, shift, ctrl)) return true;
  constexpr int kReturn = 0x0D, kEscape = 0x1B, kSpace = 0x20, kUp = 0x26, kDown = 0x28;
  if ((virtualKey == kUp || virtualKey == kDown) && !shift && !ctrl && focus_ != 0) {
    // The arrow keys in a spin button's field step the number as the spin's arrows do.
    for (const auto& c : controls_) {
      if (c->kind() == CtrlKind::Spin && c->buddy() == focus_ && c->enabled() && c->visible()) {
        UserSpinStep(c->id(), virtualKey == kUp ? 1 : -1);
        return true;
      }
    }
  }
  if ((virtualKey == kReturn || virtualKey == kSpace) && !shift && !ctrl) {
    // A push button that has the keyboard acts on Return and on the space bar, as on the
    // desktop: while it has the keyboard it stands in for the default button.
    Control* f = Find(focus_);
    if (f && f->kind() == CtrlKind::PushButton && f->enabled() && f->visible()) {
      UserClick(focus_);
      return true;
    }
  }
  if (virtualKey == kReturn) {
    Control* f = Find(focus_);
    if (f && f->IsEditKind() && (f->style() & style::kEditMultiLine)) return false;
    if (CtrlId def = defaultButton()) {
      PressDefaultButton(*this, def);
      return true;
    }
    // A sheet's page has no OK of its own: Return in it, whatever control has the keyboard (a
    // drop-down list too, which would otherwise open), presses the sheet's default button.
    if (dynamic_cast<PropertyPage*>(this) && parent()) {
      if (CtrlId def = parent()->defaultButton()) {
        PressDefaultButton(*parent(), def);
        return true;
      }
    }
  } else if (virtualKey == kEscape) {
    // A sheet's page has no Cancel button of its own: Escape in it cancels the sheet.
    Window* target = this;
    if (dynamic_cast<PropertyPage*>(this) && parent()) target = parent();
    target->SendNotify(kIdCancel, Notify::Clicked);
    return true;
  }
  return false;
}

void Window::UserRightClick(CtrlId id, Point screen) {
  Control* c = Find(id);
  if (!c || !c->visible()) return;
  if (auto it = menus_.find(id); it != menus_.end()) {
    auto handler = it->second;
    handler(screen);
  }
}

// ---- Exchange ------------------------------------------------------------------------------

namespace {

InvalidInputReporter& Reporter() {
  static InvalidInputReporter r;
  return r;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

InvalidInputDetailReporter& DetailReporter() {
  static InvalidInputDetailReporter r;
  return r;
}

// Bytes of the UTF-8 sequence that starts at s[i] (1 for a stray byte).
size_t Utf8Length(std::string_view s, size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  return std::min(n, s.size() - i);
}

}  // namespace

void SetInvalidInputReporter(InvalidInputReporter r) { Reporter() = std::move(r); }

void SetInvalidInputDetailReporter(InvalidInputDetailReporter r) { DetailReporter() = std::move(r); }

void ReportInvalidInput(uint32_t textId, std::string_view detail) {
  if (DetailReporter()) DetailReporter()(textId, detail);
  else ReportInvalidInput(textId);
}

void ReportInvalidInput(uint32_t textId) {
  if (Reporter()) {
    Reporter()(textId);
    return;
  }
  MessageBoxSpec box;
  box.text = "Invalid input value. (" + std::to_string(textId) + ")";
  box.icon = BoxIcon::Exclamation;
  ShowMessageBox(box);
}

std::optional<double> ReadDecimal(std::string_view text) {
  std::string t = Trim(std::string(text));
  // Only the characters of a decimal number: no "inf", "nan" or hexadecimal forms.
  if (t.empty() || t.find_first_not_of("0123456789+-.eE") != std::string::npos) return std::nullopt;
  size_t from = t[0] == '+' ? 1 : 0;
  if (from == 1 && (t.size() == 1 || t[1] == '+' || t[1] == '-')) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(t.data() + from, t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool Exchange::Fail(uint32_t textId, CtrlId field) {
  if (!ok_) return false;
  ok_ = false;
  ReportInvalidInput(textId);
  w_.SetFocusTo(field);
  if (Control* c = w_.Find(field); c && c->IsEditKind()) c->SetSel(0, -1);
  return false;
}

bool Exchange::Fail(uint32_t textId, CtrlId field, std::string_view detail) {
  if (!ok_) return false;
  ok_ = false;
  ReportInvalidInput(textId, detail);
  w_.SetFocusTo(field);
  if (Control* c = w_.Find(field); c && c->IsEditKind()) c->SetSel(0, -1);
  return false;
}

Exchange& Exchange::CodePageText(CtrlId id, std::string& stored, size_t maxBytes, uint32_t unstorableTextId) {
  if (!ok_) return *this;
  if (!saving_) {
    C(id).SetText(ToUtf8(stored));
    return *this;
  }
  const std::string& shown = C(id).text();
  std::optional<std::string> bytes = FromUtf8(shown);
  if (!bytes) {
    // Name the first character that does not convert.
    for (size_t i = 0; i < shown.size();) {
      size_t n = Utf8Length(shown, i);
      std::string_view ch(shown.data() + i, n);
      if (!FromUtf8(ch)) {
        Fail(unstorableTextId, id, ch);
        return *this;
      }
      i += n;
    }
    Fail(unstorableTextId, id, shown);
    return *this;
  }
  size_t end = 0;
  while (end < bytes->size()) {
    size_t n = CharLength(*bytes, end);
    if (end + n > maxBytes) break;
    end += n;
  }
  bytes->resize(end);
  stored = std::move(*bytes);
  return *this;
}

Exchange& Exchange::Text(CtrlId id, std::string& value) {
  if (!ok_) return *this;
  if (saving_) value = C(id).text();
  else C(id).SetText(value);
  return *this;
}

Exchange& Exchange::Int(CtrlId id, int& value, uint32_t failTextId) {
  if (!ok_) return *this;
  if (!saving_) {
    C(id).SetText(std::to_string(value));
    return *this;
  }
  std::string t = Trim(C(id).text());
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(t.c_str(), &end, 10);
  if (t.empty() || *end != '\0' || errno == ERANGE || v < std::numeric_limits<int>::min() ||
      v > std::numeric_limits<int>::max()) {
    Fail(failTextId, id, w_.FieldLabel(id));
    return *this;
  }
  value = static_cast<int>(v);
  return *this;
}

Exchange& Exchange::UInt(CtrlId id, uint32_t& value, uint32_t failTextId) {
  if (!ok_) return *this;
  if (!saving_) {
    C(id).SetText(std::to_string(value));
    return *this;
  }
  std::string t = Trim(C(id).text());
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(t.c_str(), &end, 10);
  if (t.empty() || t[0] == '-' || *end != '\0' || errno == ERANGE || v > 0xFFFFFFFFull) {
    Fail(failTextId, id, w_.FieldLabel(id));
    return *this;
  }
  value = static_cast<uint32_t>(v);
  return *this;
}

Exchange& Exchange::Double(CtrlId id, double& value, uint32_t failTextId) {
  if (!ok_) return *this;
  if (!saving_) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", DBL_DIG, value);
    C(id).SetText(buf);
    return *this;
  }
  std::optional<double> v = ReadDecimal(C(id).text());
  if (!v) {
    Fail(failTextId, id, w_.FieldLabel(id));
    return *this;
  }
  value = *v;
  return *this;
}

Exchange& Exchange::NumberText(CtrlId id, std::string& text, uint32_t failTextId) {
  if (!ok_) return *this;
  if (!saving_) {
    C(id).SetText(text);
    return *this;
  }
  const std::string& shown = C(id).text();
  if (!ReadDecimal(shown)) {
    Fail(failTextId, id, w_.FieldLabel(id));
    return *this;
  }
  text = shown;
  return *this;
}

Exchange& Exchange::Check(CtrlId id, int& state) {
  if (!ok_) return *this;
  if (saving_) state = C(id).check();
  else C(id).SetCheck(state);
  return *this;
}

Exchange& Exchange::Check(CtrlId id, bool& on) {
  int state = on ? 1 : 0;
  Check(id, state);
  if (saving_) on = state != 0;
  return *this;
}

Exchange& Exchange::Radio(CtrlId first, int& index) {
  if (!ok_) return *this;
  std::vector<Control*> group = w_.RadioGroup(first);
  if (group.empty()) throw std::logic_error("no radio group at " + std::to_string(first));
  if (saving_) {
    index = -1;
    for (size_t i = 0; i < group.size(); ++i) {
      if (group[i]->check()) {
        index = static_cast<int>(i);
        break;
      }
    }
  } else {
    for (size_t i = 0; i < group.size(); ++i) group[i]->SetCheck(static_cast<int>(i) == index ? 1 : 0);
  }
  return *this;
}

Exchange& Exchange::ComboIndex(CtrlId id, int& index) {
  if (!ok_) return *this;
  if (saving_) index = C(id).curSel();
  else C(id).SetCurSel(index);
  return *this;
}

Exchange& Exchange::ComboText(CtrlId id, std::string& value) {
  if (!ok_) return *this;
  Control& c = C(id);
  if (saving_) {
    value = c.text();
  } else if ((c.style() & style::kDropDownList) == style::kDropDownList) {
    c.SetCurSel(c.FindStringExact(value));
  } else {
    c.SetText(value);
  }
  return *this;
}

Exchange& Exchange::ListIndex(CtrlId id, int& index) { return ComboIndex(id, index); }

Exchange& Exchange::Position(CtrlId id, int& position) {
  if (!ok_) return *this;
  if (saving_) position = C(id).position();
  else C(id).SetPosition(position);
  return *this;
}

// ---- Dialog --------------------------------------------------------------------------------

Dialog::Dialog(const DialogTemplate& t, Window* parent) : Window(parent), tmpl_(&t) {}

int Dialog::DoModal() { return CurrentUi().RunModal(*this); }

bool Dialog::Create() { return CurrentUi().CreateModeless(*this); }

void Dialog::DestroyWindow() {
  if (created()) CurrentUi().DestroyModeless(*this);
}

void Dialog::EndDialog(int result) { result_ = result; }

bool Dialog::UpdateData(bool save) {
  Exchange dx(*this, save);
  bool ok = DoDataExchange(dx);
  return ok && dx.ok();
}

bool Dialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void Dialog::OnOK() {
  if (UpdateData(true)) EndDialog(kIdOk);
}

void Dialog::OnNotify(CtrlId id, Notify code) {
  if (code != Notify::Clicked) return;
  if (id == kIdOk) OnOK();
  else if (id == kIdCancel) OnCancel();
}

void Dialog::Open(bool modal) {
  if (created()) Close();
  modal_ = modal;
  result_ = kStillOpen;
  ClearControls();
  for (const auto& c : tmpl_->controls) AddControl(c);
  SetCaption(tmpl_->caption);
  // Size with a caption bar and borders (a frameless window has neither); centred over the parent
  // or on the screen. A child pane has neither and starts at its parent's client origin.
  Size inner = CurrentUi().DialogUnitsToPixels(tmpl_->size);
  const bool framed = !tmpl_->frameless;
  int w = inner.cx + (framed ? 2 * kDialogBorder : 0);
  int h = inner.cy + (framed ? 2 * kDialogBorder + kDialogCaption : 0);
  const Size screen = CurrentUi().ScreenClientArea();
  int x = std::clamp((screen.cx - w) / 2, 0, std::max(screen.cx - w, 0));
  int y = std::clamp((screen.cy - h) / 2, 0, std::max(screen.cy - h, 0));
  if (parent() && parent()->created() && !parent()->windowRect().IsEmpty()) {
    const Point at = CentredOver(*parent(), Size{w, h});
    x = at.x;
    y = at.y;
  }
  if (isChild()) {
    w = inner.cx;
    h = inner.cy;
    Point o = ClientOrigin(*parent());
    x = o.x;
    y = o.y;
  }
  SetCreated(true);
  SetClientSize(inner);
  MoveWindow(Rect{x, y, x + w, y + h});
  for (const auto& c : controls()) {
    CtrlKind k = c->kind();
    if (k != CtrlKind::Static && k != CtrlKind::GroupBox && k != CtrlKind::Picture && c->enabled() &&
        c->visible()) {
      SetFocusTo(c->id());
      break;
    }
  }
  OnInitDialog();
}

void Dialog::Close() {
  if (!created()) return;
  OnDestroy();
  CurrentUi().WindowDestroyed(*this);
  ClearControls();
  SetCreated(false);
}

// ---- Property sheet ------------------------------------------------------------------------

PropertySheet::PropertySheet(std::string caption, Window* parent, int firstPage)
    : Dialog(own_, parent), first_(firstPage) {
  own_.caption = std::move(caption);
  SetTemplate(&own_);
}

void PropertySheet::AddPage(PropertyPage* page) {
  page->SetParent(this);
  pages_.push_back(page);
  BuildButtons();
}

void PropertySheet::SetApplyButton(bool on) {
  apply_ = on;
  BuildButtons();
}

void PropertySheet::BuildButtons() {
  // The sheet holds the largest page above its row of buttons.
  Size s{0, 0};
  for (auto* p : pages_) {
    s.cx = std::max(s.cx, p->tmpl().size.cx);
    s.cy = std::max(s.cy, p->tmpl().size.cy);
  }
  int buttons = apply_ ? 3 : 2;
  own_.size = Size{std::max(s.cx + 14, 7 + buttons * 54), s.cy + 14 + 14 + 25};
  int y = own_.size.cy - 21;
  own_.controls.clear();
  auto button = [&](CtrlId id, const char* label, int slot) {
    ControlTemplate b;
    b.id = id;
    b.kind = CtrlKind::PushButton;
    b.label = label;
    int right = own_.size.cx - 7 - slot * 54;
    b.pos = Rect{right - 50, y, right, y + 14};
    if (id == kIdOk) b.style = style::kDefault;
    if (id == kIdApply) b.disabled = true;
    own_.controls.push_back(b);
  };
  button(kIdOk, "OK", buttons - 1);
  button(kIdCancel, "Cancel", buttons - 2);
  if (apply_) button(kIdApply, "&Apply", 0);
}

void PropertyPage::SetModified(bool changed) {
  modified_ = changed;
  if (auto* sheet = dynamic_cast<PropertySheet*>(parent())) sheet->PageModified();
}

void PropertySheet::PageModified() {
  Control* b = Find(kIdApply);
  if (!b) return;
  bool any = std::any_of(pages_.begin(), pages_.end(), [](PropertyPage* p) { return p->pageModified(); });
  b->Enable(any);
}

bool PropertySheet::Apply() {
  if (active_ >= 0 && !page(active_).OnKillActive()) return false;
  for (auto* p : pages_) {
    if (!p->created()) continue;
    if (!p->OnApply()) return false;
    p->modified_ = false;
  }
  PageModified();
  return true;
}

bool PropertySheet::SetActivePage(int i) {
  if (i < 0 || i >= pageCount()) return false;
  if (i == active_) return true;
  if (active_ >= 0 && page(active_).created() && !page(active_).OnKillActive()) return false;
  PropertyPage& p = page(i);
  if (!p.created()) p.Open(modal());
  active_ = i;
  p.OnSetActive();
  if (peer()) peer()->WindowChanged(*this);
  return true;
}

bool PropertySheet::OnInitDialog() {
  if (!okText_.empty()) Item(kIdOk).SetText(okText_);
  if (apply_) OnClicked(kIdApply, [this] { Apply(); });
  for (auto* p : pages_) p->modified_ = false;
  active_ = -1;
  SetActivePage(std::clamp(first_, 0, std::max(pageCount() - 1, 0)));
  return true;
}

void PropertySheet::OnOK() {
  if (active_ >= 0 && !page(active_).OnKillActive()) return;
  for (auto* p : pages_) {
    if (p->created()) p->OnOK();
  }
  EndDialog(kIdOk);
}

void PropertySheet::OnCancel() {
  for (auto* p : pages_) {
    if (p->created()) p->OnCancel();
  }
  EndDialog(kIdCancel);
}

void PropertySheet::OnDestroy() {
  for (auto* p : pages_) p->Close();
  active_ = -1;
}

}  // namespace plat
