#include "platform/wx/wx_ui.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/odcombo.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>
#include <wx/tooltip.h>
#include <wx/vlbox.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/utils.h>

#include "platform/wx/screen_capture.h"

#include <map>
#include <memory>

namespace plat {

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
std::string U(const wxString& s) { return std::string(s.utf8_str()); }

wxImage ToImage(const Surface& s) {
  wxImage img(s.width(), s.height(), false);
  unsigned char* d = img.GetData();
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      ColorRef c = s.Get(x, y);
      *d++ = static_cast<unsigned char>(RedOf(c));
      *d++ = static_cast<unsigned char>(GreenOf(c));
      *d++ = static_cast<unsigned char>(BlueOf(c));
    }
  }
  return img;
}

// Virtual-key numbers of the keys the programs look at.
int VirtualKey(int wxKey) {
  switch (wxKey) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return 0x0D;
    case WXK_ESCAPE: return 0x1B;
    case WXK_INSERT: return 0x2D;
    case WXK_DELETE: return 0x2E;
    case WXK_LEFT: return 0x25;
    case WXK_UP: return 0x26;
    case WXK_RIGHT: return 0x27;
    case WXK_DOWN: return 0x28;
    case WXK_SHIFT: return 0x10;
    case WXK_CONTROL: return 0x11;
    case WXK_F2: return 0x71;
    case WXK_F4: return 0x73;
    case WXK_F9: return 0x78;
    case WXK_F11: return 0x7A;
    default: break;
  }
  if (wxKey >= 'a' && wxKey <= 'z') return wxKey - 'a' + 'A';
  if ((wxKey >= 'A' && wxKey <= 'Z') || (wxKey >= '0' && wxKey <= '9')) return wxKey;
  return 0;
}

class WxMessageBoxes : public MessageBoxBackend {
 public:
  int Show(const MessageBoxSpec& box) override {
    long style = 0;
    switch (box.icon) {
      case BoxIcon::Stop: style |= wxICON_ERROR; break;
      case BoxIcon::Question: style |= wxICON_QUESTION; break;
      case BoxIcon::Exclamation: style |= wxICON_WARNING; break;
      case BoxIcon::Information: style |= wxICON_INFORMATION; break;
      case BoxIcon::None: break;
    }
    switch (box.buttons) {
      case BoxButtons::Ok: style |= wxOK; break;
      case BoxButtons::OkCancel:
      case BoxButtons::RetryCancel: style |= wxOK | wxCANCEL; break;
      case BoxButtons::YesNo: style |= wxYES_NO; break;
      case BoxButtons::YesNoCancel:
      case BoxButtons::AbortRetryIgnore: style |= wxYES_NO | wxCANCEL; break;
    }
    if (box.defaultButton == 1) style |= (box.buttons == BoxButtons::YesNo || box.buttons == BoxButtons::YesNoCancel)
                                             ? wxNO_DEFAULT
                                             : wxCANCEL_DEFAULT;
    wxMessageDialog dlg(wxGetActiveWindow(), W(box.text), W(box.caption), style);
    if (box.buttons == BoxButtons::AbortRetryIgnore) dlg.SetYesNoCancelLabels("&Abort", "&Retry", "&Ignore");
    if (box.buttons == BoxButtons::RetryCancel) dlg.SetOKCancelLabels("&Retry", "Cancel");
    int r = dlg.ShowModal();
    bool ari = box.buttons == BoxButtons::AbortRetryIgnore;
    switch (r) {
      case wxID_OK: return box.buttons == BoxButtons::RetryCancel ? kIdRetry : kIdOk;
      case wxID_YES: return ari ? kIdAbort : kIdYes;
      case wxID_NO: return ari ? kIdRetry : kIdNo;
      case wxID_CANCEL: return ari ? kIdIgnore : kIdCancel;
      default: return DefaultAnswer(box);
    }
  }
};

// The clipboard model, with its text mirrored to the system clipboard.
class WxClipboard : public Clipboard {
 public:
  bool Open(Window* owner) override {
    if (!Clipboard::Open(owner)) return false;
    if (wxTheClipboard->Open()) {
      if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject text;
        if (wxTheClipboard->GetData(text)) {
          std::string t = U(text.GetText());
          data_[kClipText] = Bytes(t.begin(), t.end());
        }
      }
      wxTheClipboard->Close();
    }
    opened_ = data_.count(kClipText) ? data_[kClipText] : Bytes();
    return true;
  }
  bool Close() override {
    if (!Clipboard::Close()) return false;
    auto it = data_.find(kClipText);
    if (it != data_.end() && it->second != opened_ && wxTheClipboard->Open()) {
      std::string t(it->second.begin(), it->second.end());
      if (size_t z = t.find('\0'); z != std::string::npos) t.resize(z);
      wxTheClipboard->SetData(new wxTextDataObject(W(t)));
      wxTheClipboard->Close();
    }
    return true;
  }

 private:
  Bytes opened_;
};

}  // namespace

// ---- Native windows of the model ----------------------------------------------------------

class NativePeer;

struct WxUi::Impl {
  WxUi* ui = nullptr;
  WxMessageBoxes boxes;
  WxClipboard clip;
  std::map<const Window*, NativePeer*> peers;
  std::map<std::pair<Window*, uint32_t>, std::unique_ptr<wxTimer>> timers;
  Size dlu{0, 0};  // average character width and height of the dialog font

  void AfterEvent(Window& w);
};

class OwnerCombo : public wxOwnerDrawnComboBox {
 public:
  OwnerCombo(wxWindow* parent, int id, wxPoint p, wxSize s, Control* c)
      : wxOwnerDrawnComboBox(parent, id, "", p, s, 0, nullptr, wxCB_READONLY), c_(c) {}
  void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override {
    if (item == wxNOT_FOUND) return;
    Surface s = c_->Paint(item, rect.width, rect.height, (flags & wxODCB_PAINTING_SELECTED) ? kItemSelected : 0);
    if (s.empty()) {
      dc.DrawText(GetString(static_cast<unsigned>(item)), rect.x + 2, rect.y);
      return;
    }
    dc.DrawBitmap(wxBitmap(ToImage(s)), rect.x, rect.y);
  }
  wxCoord OnMeasureItem(size_t) const override { return c_->itemHeight() > 0 ? c_->itemHeight() : 16; }

 private:
  Control* c_;
};

class OwnerList : public wxVListBox {
 public:
  OwnerList(wxWindow* parent, int id, wxPoint p, wxSize s, Control* c)
      : wxVListBox(parent, id, p, s, wxBORDER_SUNKEN), c_(c) {}
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override {
    Surface s = c_->Paint(static_cast<int>(n), rect.width, rect.height, IsSelected(n) ? kItemSelected : 0);
    if (s.empty()) {
      dc.DrawText(W(c_->ItemText(static_cast<int>(n))), rect.x + 2, rect.y);
      return;
    }
    dc.DrawBitmap(wxBitmap(ToImage(s)), rect.x, rect.y);
  }
  wxCoord OnMeasureItem(size_t) const override { return c_->itemHeight() > 0 ? c_->itemHeight() : 16; }

 private:
  Control* c_;
};

// A picture painted from the model: the control's own picture, or its owner-draw handler.
class PicturePanel : public wxPanel {
 public:
  PicturePanel(wxWindow* parent, int id, wxPoint p, wxSize s, Control* c) : wxPanel(parent, id, p, s), c_(c) {
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      wxSize size = GetClientSize();
      if (c_->ownerDrawn()) {
        Surface s = c_->Paint(-1, size.x, size.y);
        if (!s.empty()) dc.DrawBitmap(wxBitmap(ToImage(s)), 0, 0);
      } else if (const Surface* b = c_->bitmap()) {
        dc.DrawBitmap(wxBitmap(ToImage(*b)), 0, 0);
      }
    });
  }

 private:
  Control* c_;
};

class NativePeer : public WindowPeer {
 public:
  NativePeer(WxUi::Impl& ui, Window& model, wxWindow* host, Point origin)
      : ui_(ui), model_(model), host_(host), origin_(origin) {
    ui_.peers[&model] = this;
    model.SetPeer(this);
  }
  ~NativePeer() override {
    // The native windows go later (at idle time) than the image lists this peer owns.
    for (auto& [id, w] : natives_) {
      if (auto* l = dynamic_cast<wxListCtrl*>(w)) {
        l->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
        l->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
      }
    }
    model_.SetPeer(nullptr);
    ui_.peers.erase(&model_);
    for (auto& [page, peer] : pages_) delete peer;
  }

  wxWindow* host() const { return host_; }
  wxWindow* Native(CtrlId id) const {
    auto it = natives_.find(id);
    return it == natives_.end() ? nullptr : it->second;
  }
  void SetNotebook(wxNotebook* n) { notebook_ = n; }

  wxPoint Px(int x, int y) const {
    Size s = ui_.ui->DialogUnitsToPixels(Size{x, y});
    return wxPoint(origin_.x + s.cx, origin_.y + s.cy);
  }
  wxSize PxSize(int w, int h) const {
    Size s = ui_.ui->DialogUnitsToPixels(Size{w, h});
    return wxSize(s.cx, s.cy);
  }

  void Build() {
    for (const auto& c : model_.controls()) Create(*c);
    for (const auto& c : model_.controls()) Sync(*c);
  }

  // User input for one control: the model is told, then the control shows what the model kept.
  template <typename F>
  void User(CtrlId id, F&& f) {
    PullSelections();
    input_ = id;
    f();
    input_ = 0;
    if (Control* c = model_.Find(id)) {
      auto* t = c->IsEditKind() ? dynamic_cast<wxTextCtrl*>(Native(id)) : nullptr;
      if (!t) {
        Sync(*c);
      } else if (U(t->GetValue()) != c->text()) {
        // Typing the model refused is taken back after the toolkit has finished its own change
        // (changing an edit inside its change report confuses it). Typing the model kept needs
        // nothing, and the caret stays where the user has it.
        std::weak_ptr<bool> alive = alive_;
        host_->CallAfter([this, alive, id] {
          if (alive.expired()) return;
          if (Control* m = model_.Find(id)) Sync(*m);
        });
      }
    }
    ui_.AfterEvent(model_);
  }

  void ControlChanged(Control& c) override {
    if (c.id() != input_ && !pulling_) Sync(c);
  }
  void WindowChanged(Window& w) override;
  void FocusChanged(Window&, CtrlId id) override {
    wxWindow* n = Native(id);
    if (!n) return;
    n->SetFocus();
    // The toolkit selects an edit's whole text when it takes the focus; the model's selection
    // (for instance a caret after an initial text) is put back once it has.
    if (dynamic_cast<wxTextCtrl*>(n)) {
      std::weak_ptr<bool> alive = alive_;
      host_->CallAfter([this, alive, id] {
        if (alive.expired()) return;
        auto* t = dynamic_cast<wxTextCtrl*>(Native(id));
        Control* c = model_.Find(id);
        if (t && c) t->SetSelection(c->selStart(), c->selEnd());
      });
    }
  }

  // The model reads the edits' selections as the user left them.
  void PullSelections() {
    pulling_ = true;
    for (auto& [id, w] : natives_) {
      if (auto* t = dynamic_cast<wxTextCtrl*>(w)) {
        long from = 0, to = 0;
        t->GetSelection(&from, &to);
        if (Control* c = model_.Find(id)) c->SetSel(static_cast<int>(from), static_cast<int>(to));
      }
    }
    pulling_ = false;
  }

  bool building_ = false;

 private:
  void Create(Control& c);
  void Sync(Control& c);
  void SyncPages();

  WxUi::Impl& ui_;
  Window& model_;
  wxWindow* host_;
  Point origin_;
  std::map<CtrlId, wxWindow*> natives_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  CtrlId input_ = 0;
  bool pulling_ = false;
  CtrlKind lastKind_ = CtrlKind::Static;
  wxNotebook* notebook_ = nullptr;
  std::map<Window*, NativePeer*> pages_;
  std::vector<std::unique_ptr<wxImageList>> imageLists_;
};

void NativePeer::Create(Control& c) {
  const Rect& r = c.pos();
  wxPoint p = Px(r.left, r.top);
  wxSize s = PxSize(r.Width(), r.Height());
  int id = c.id() == 0xFFFF || c.id() == 0 ? wxID_ANY : static_cast<int>(c.id());
  CtrlId cid = c.id();
  wxWindow* w = nullptr;
  switch (c.kind()) {
    case CtrlKind::Static: {
      long align = c.align() == 1 ? wxALIGN_CENTRE_HORIZONTAL : c.align() == 2 ? wxALIGN_RIGHT : wxALIGN_LEFT;
      w = new wxStaticText(host_, id, W(c.text()), p, s, align | wxST_NO_AUTORESIZE);
      break;
    }
    case CtrlKind::GroupBox: w = new wxStaticBox(host_, id, W(c.text()), p, s); break;
    case CtrlKind::PushButton: {
      // Narrow keys keep their label with the toolkit's tightest padding.
      auto* b = new wxButton(host_, id, W(c.text()), p, s, r.Width() < 40 ? wxBU_EXACTFIT : 0);
      if (c.style() & style::kDefault) b->SetDefault();
      b->Bind(wxEVT_BUTTON, [this, cid](wxCommandEvent&) { User(cid, [&] { model_.UserClick(cid); }); });
      w = b;
      break;
    }
    case CtrlKind::CheckBox:
      if ((c.style() & style::kPushLike) && r.Width() < 40) {
        // The toolkit's toggle buttons drop the label when narrow; a plain button shows it (and
        // such keys show their state in the label).
        auto* b = new wxButton(host_, id, W(c.text()), p, s, wxBU_EXACTFIT);
        b->Bind(wxEVT_BUTTON, [this, cid](wxCommandEvent&) { User(cid, [&] { model_.UserClick(cid); }); });
        w = b;
      } else if (c.style() & style::kPushLike) {
        auto* t = new wxToggleButton(host_, id, W(c.text()), p, s);
        t->Bind(wxEVT_TOGGLEBUTTON, [this, cid](wxCommandEvent&) { User(cid, [&] { model_.UserClick(cid); }); });
        w = t;
      } else {
        auto* b = new wxCheckBox(host_, id, W(c.text()), p, s);
        b->Bind(wxEVT_CHECKBOX, [this, cid](wxCommandEvent&) { User(cid, [&] { model_.UserClick(cid); }); });
        w = b;
      }
      break;
    case CtrlKind::RadioButton: {
      // Native groups start where the model's do; the model decides which button is checked.
      bool starts = (c.style() & style::kGroup) || lastKind_ != CtrlKind::RadioButton;
      auto* b = new wxRadioButton(host_, id, W(c.text()), p, s, starts ? wxRB_GROUP : 0);
      b->Bind(wxEVT_RADIOBUTTON, [this, cid](wxCommandEvent&) { User(cid, [&] { model_.UserClick(cid); }); });
      w = b;
      break;
    }
    case CtrlKind::Edit:
    case CtrlKind::RichEdit: {
      long st = 0;
      if (c.kind() == CtrlKind::RichEdit || (c.style() & style::kEditMultiLine)) st |= wxTE_MULTILINE;
      if (c.style() & style::kEditReadOnly) st |= wxTE_READONLY;
      auto* t = new wxTextCtrl(host_, id, W(c.text()), p, s, st);
      t->Bind(wxEVT_TEXT, [this, cid, t](wxCommandEvent&) {
        std::string now = U(t->GetValue());
        Control* m = model_.Find(cid);
        if (!m || m->text() == now) return;
        User(cid, [&] { model_.UserSetText(cid, now); });
      });
      t->Bind(wxEVT_CONTEXT_MENU, [this, cid](wxContextMenuEvent& e) {
        wxPoint at = e.GetPosition();
        User(cid, [&] { model_.UserRightClick(cid, Point{at.x, at.y}); });
      });
      w = t;
      break;
    }
    case CtrlKind::ComboBox:
      if (c.style() & style::kOwnerDraw) {
        auto* o = new OwnerCombo(host_, id, p, wxSize(s.x, -1), &c);
        o->Bind(wxEVT_COMBOBOX, [this, cid, o](wxCommandEvent&) {
          int sel = o->GetSelection();
          User(cid, [&] { model_.UserSelect(cid, sel); });
        });
        w = o;
      } else if ((c.style() & style::kDropDownList) == style::kDropDownList) {
        auto* ch = new wxChoice(host_, id, p, wxSize(s.x, -1));
        ch->Bind(wxEVT_CHOICE, [this, cid, ch](wxCommandEvent&) {
          int sel = ch->GetSelection();
          User(cid, [&] { model_.UserSelect(cid, sel); });
        });
        w = ch;
      } else {
        auto* cb = new wxComboBox(host_, id, "", p, wxSize(s.x, -1));
        cb->Bind(wxEVT_COMBOBOX, [this, cid, cb](wxCommandEvent&) {
          int sel = cb->GetSelection();
          User(cid, [&] { model_.UserSelect(cid, sel); });
        });
        w = cb;
      }
      break;
    case CtrlKind::ListBox:
      if (c.style() & style::kOwnerDraw) {
        auto* l = new OwnerList(host_, id, p, s, &c);
        l->Bind(wxEVT_LISTBOX, [this, cid, l](wxCommandEvent&) {
          int sel = l->GetSelection();
          User(cid, [&] { model_.UserSelect(cid, sel); });
        });
        l->Bind(wxEVT_LISTBOX_DCLICK, [this, cid, l](wxCommandEvent&) {
          int sel = l->GetSelection();
          User(cid, [&] { model_.UserDoubleClick(cid, sel); });
        });
        w = l;
      } else {
        auto* l = new wxListBox(host_, id, p, s);
        l->Bind(wxEVT_LISTBOX, [this, cid, l](wxCommandEvent&) {
          int sel = l->GetSelection();
          User(cid, [&] { model_.UserSelect(cid, sel); });
        });
        l->Bind(wxEVT_LISTBOX_DCLICK, [this, cid, l](wxCommandEvent&) {
          int sel = l->GetSelection();
          User(cid, [&] { model_.UserDoubleClick(cid, sel); });
        });
        w = l;
      }
      break;
    case CtrlKind::ListView: {
      long mode = c.style() & style::kListViewMask;
      long st = mode == style::kReport ? wxLC_REPORT : mode == style::kSmallIcon ? wxLC_SMALL_ICON : wxLC_ICON;
      if (c.style() & style::kSingleSel) st |= wxLC_SINGLE_SEL;
      auto* l = new wxListCtrl(host_, id, p, s, st | wxBORDER_SUNKEN);
      l->Bind(wxEVT_LIST_ITEM_SELECTED, [this, cid](wxListEvent& e) {
        int row = static_cast<int>(e.GetIndex());
        if (building_) return;
        User(cid, [&] { model_.UserSelect(cid, row); });
      });
      l->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this, cid](wxListEvent& e) {
        int row = static_cast<int>(e.GetIndex());
        User(cid, [&] { model_.UserDoubleClick(cid, row); });
      });
      w = l;
      break;
    }
    case CtrlKind::Spin: {
      auto* sp = new wxSpinButton(host_, id, p, s, wxSP_VERTICAL | wxSP_ARROW_KEYS);
      sp->Bind(wxEVT_SPIN, [this, cid, sp](wxSpinEvent&) {
        int pos = sp->GetValue();
        User(cid, [&] { model_.UserSetPosition(cid, pos); });
      });
      w = sp;
      break;
    }
    case CtrlKind::Slider: {
      auto* sl = new wxSlider(host_, id, 0, 0, 100, p, s,
                              (c.style() & style::kVertical) ? wxSL_VERTICAL : wxSL_HORIZONTAL);
      sl->Bind(wxEVT_SLIDER, [this, cid, sl](wxCommandEvent&) {
        int pos = sl->GetValue();
        User(cid, [&] { model_.UserSetPosition(cid, pos); });
      });
      w = sl;
      break;
    }
    case CtrlKind::Picture: w = new PicturePanel(host_, id, p, s, &c); break;
  }
  lastKind_ = c.kind();
  if (w) natives_[c.id()] = w;
}

void NativePeer::Sync(Control& c) {
  auto it = natives_.find(c.id());
  if (it == natives_.end()) return;
  wxWindow* w = it->second;
  w->Enable(c.enabled());
  w->Show(c.visible());
  if (c.tipActive()) {
    w->SetToolTip(W(c.tip()));
    wxToolTip::SetDelay(c.tipDelay());
  } else {
    w->UnsetToolTip();
  }
  switch (c.kind()) {
    case CtrlKind::Static:
    case CtrlKind::GroupBox:
      if (U(w->GetLabel()) != c.text()) w->SetLabel(W(c.text()));
      break;
    case CtrlKind::PushButton: {
      auto* b = static_cast<wxButton*>(w);
      if (U(b->GetLabel()) != c.text()) b->SetLabel(W(c.text()));
      if (c.bitmap()) b->SetBitmap(wxBitmap(ToImage(*c.bitmap())));
      break;
    }
    case CtrlKind::CheckBox:
      if (auto* t = dynamic_cast<wxToggleButton*>(w)) {
        t->SetValue(c.check() != 0);
        if (U(t->GetLabel()) != c.text()) t->SetLabel(W(c.text()));
      } else if (auto* b = dynamic_cast<wxCheckBox*>(w)) {
        b->SetValue(c.check() != 0);
        if (U(b->GetLabel()) != c.text()) b->SetLabel(W(c.text()));
      } else if (U(w->GetLabel()) != c.text()) {
        w->SetLabel(W(c.text()));
      }
      break;
    case CtrlKind::RadioButton: {
      auto* b = static_cast<wxRadioButton*>(w);
      if (c.check() != 0) b->SetValue(true);  // a native group always keeps one checked
      if (U(b->GetLabel()) != c.text()) b->SetLabel(W(c.text()));
      break;
    }
    case CtrlKind::Edit:
    case CtrlKind::RichEdit: {
      auto* t = static_cast<wxTextCtrl*>(w);
      if (U(t->GetValue()) != c.text()) t->ChangeValue(W(c.text()));
      if (!(c.style() & style::kEditMultiLine) && c.kind() == CtrlKind::Edit) t->SetMaxLength(static_cast<unsigned long>(c.limit()));
      t->SetEditable(!(c.style() & style::kEditReadOnly));
      long from = 0, to = 0;
      t->GetSelection(&from, &to);
      if (!pulling_ && (from != c.selStart() || to != c.selEnd())) t->SetSelection(c.selStart(), c.selEnd());
      break;
    }
    case CtrlKind::ComboBox:
    case CtrlKind::ListBox: {
      if (auto* ol = dynamic_cast<OwnerList*>(w)) {
        ol->SetItemCount(static_cast<size_t>(c.count()));
        ol->SetSelection(c.curSel());
        ol->Refresh();
        break;
      }
      auto* ic = dynamic_cast<wxItemContainer*>(w);
      if (!ic) break;
      bool same = static_cast<int>(ic->GetCount()) == c.count();
      for (int i = 0; same && i < c.count(); ++i) same = U(ic->GetString(static_cast<unsigned>(i))) == c.ItemText(i);
      if (!same) {
        wxArrayString items;
        for (const auto& item : c.items()) items.Add(W(item.text));
        ic->Set(items);
      }
      if (auto* cb = dynamic_cast<wxComboBox*>(w); cb && !dynamic_cast<OwnerCombo*>(w)) {
        if (c.curSel() >= 0) cb->SetSelection(c.curSel());
        else if (U(cb->GetValue()) != c.text()) cb->ChangeValue(W(c.text()));
      } else if (auto* oc = dynamic_cast<OwnerCombo*>(w)) {
        oc->SetSelection(c.curSel());
      } else if (auto* ch = dynamic_cast<wxChoice*>(w)) {
        ch->SetSelection(c.curSel());
      } else if (auto* lb = dynamic_cast<wxListBox*>(w)) {
        if (c.curSel() >= 0) lb->SetSelection(c.curSel());
        else lb->SetSelection(wxNOT_FOUND);
      }
      break;
    }
    case CtrlKind::ListView: {
      auto* l = static_cast<wxListCtrl*>(w);
      building_ = true;
      l->ClearAll();
      const ImageList* images = c.imageList(false);
      const ImageList* small = c.imageList(true);
      imageLists_.clear();
      for (int which = 0; which < 2; ++which) {
        const ImageList* src = which == 0 ? images : small;
        if (!src || src->images.empty()) continue;
        auto list = std::make_unique<wxImageList>(src->size.cx, src->size.cy, false);
        for (const auto& img : src->images) list->Add(wxBitmap(ToImage(img)));
        l->SetImageList(list.get(), which == 0 ? wxIMAGE_LIST_NORMAL : wxIMAGE_LIST_SMALL);
        imageLists_.push_back(std::move(list));
      }
      bool report = (c.style() & style::kListViewMask) == style::kReport;
      if (report) {
        for (size_t col = 0; col < c.columns().size(); ++col)
          l->InsertColumn(static_cast<long>(col), W(c.columns()[col].text), wxLIST_FORMAT_LEFT, c.columns()[col].width);
      }
      for (int row = 0; row < c.rowCount(); ++row) {
        const ListRow& r = c.rows()[static_cast<size_t>(row)];
        l->InsertItem(row, W(r.texts.empty() ? std::string() : r.texts[0]), r.image);
        if (report) {
          for (size_t col = 1; col < r.texts.size() && col < c.columns().size(); ++col)
            l->SetItem(row, static_cast<long>(col), W(r.texts[col]));
        }
        if (r.selected) l->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        if (!report) l->SetItemPosition(row, wxPoint(r.position.x, r.position.y));
      }
      building_ = false;
      break;
    }
    case CtrlKind::Spin: {
      auto* sp = static_cast<wxSpinButton*>(w);
      sp->SetRange(std::min(c.lower(), c.upper()), std::max(c.lower(), c.upper()));
      sp->SetValue(c.position());
      break;
    }
    case CtrlKind::Slider: {
      auto* sl = static_cast<wxSlider*>(w);
      sl->SetRange(std::min(c.lower(), c.upper()), std::max(c.lower(), c.upper()));
      sl->SetValue(c.position());
      break;
    }
    case CtrlKind::Picture: w->Refresh(); break;
  }
}

void NativePeer::WindowChanged(Window& w) {
  if (auto* top = dynamic_cast<wxTopLevelWindow*>(host_)) {
    if (U(top->GetTitle()) != w.caption()) top->SetTitle(W(w.caption()));
    const Rect& r = w.windowRect();
    wxPoint at = top->GetPosition();
    if (!building_ && (at.x != r.left || at.y != r.top)) top->Move(r.left, r.top);
  }
  SyncPages();
}

void NativePeer::SyncPages() {
  auto* sheet = dynamic_cast<PropertySheet*>(&model_);
  if (!sheet || !notebook_) return;
  int active = sheet->activeIndex();
  if (active < 0) return;
  PropertyPage& page = sheet->page(active);
  if (page.created() && !pages_.count(&page)) {
    auto* panel = static_cast<wxPanel*>(notebook_->GetPage(static_cast<size_t>(active)));
    auto* peer = new NativePeer(ui_, page, panel, Point{0, 0});
    peer->Build();
    pages_[&page] = peer;
  }
  if (notebook_->GetSelection() != active) notebook_->ChangeSelection(static_cast<size_t>(active));
}

void WxUi::Impl::AfterEvent(Window& w) {
  // The dialog the window belongs to: a page ends with its sheet.
  Window* top = &w;
  while (top->parent() && dynamic_cast<PropertyPage*>(top)) top = top->parent();
  auto* d = dynamic_cast<Dialog*>(top);
  if (!d || d->IsOpen() || !d->created()) return;
  auto it = peers.find(d);
  if (it == peers.end()) return;
  if (auto* dlg = dynamic_cast<wxDialog*>(it->second->host()); dlg && dlg->IsModal()) dlg->EndModal(d->result());
}

// ---- Back end ------------------------------------------------------------------------------

namespace {

// Builds the native dialog of a model dialog that has been opened.
wxDialog* BuildDialog(WxUi::Impl& impl, Dialog& d, NativePeer*& peerOut) {
  wxWindow* parent = nullptr;
  if (d.parent()) {
    auto it = impl.peers.find(d.parent());
    if (it != impl.peers.end()) parent = wxGetTopLevelParent(it->second->host());
  }
  const Rect& r = d.windowRect();
  auto* dlg = new wxDialog(parent, wxID_ANY, W(d.caption()), wxPoint(r.left, r.top), wxDefaultSize,
                           wxDEFAULT_DIALOG_STYLE);
  dlg->SetEscapeId(wxID_NONE);
  Size client = impl.ui->DialogUnitsToPixels(d.tmpl().size);
  dlg->SetClientSize(client.cx, client.cy);
  auto* peer = new NativePeer(impl, d, dlg, Point{0, 0});
  peer->building_ = true;
  if (auto* sheet = dynamic_cast<PropertySheet*>(&d)) {
    Size nb = impl.ui->DialogUnitsToPixels(Size{d.tmpl().size.cx - 14, d.tmpl().size.cy - 14 - 25});
    Size at = impl.ui->DialogUnitsToPixels(Size{7, 7});
    auto* notebook = new wxNotebook(dlg, wxID_ANY, wxPoint(at.cx, at.cy), wxSize(nb.cx, nb.cy));
    for (int i = 0; i < sheet->pageCount(); ++i)
      notebook->AddPage(new wxPanel(notebook), W(sheet->page(i).tmpl().caption));
    notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [&impl, sheet, peer](wxBookCtrlEvent& e) {
      e.Veto();
      int to = e.GetSelection();
      peer->User(0, [&] { sheet->SetActivePage(to); });
      peer->WindowChanged(*sheet);
      impl.AfterEvent(*sheet);
    });
    peer->SetNotebook(notebook);
  }
  peer->Build();
  peer->building_ = false;
  if (d.focus() != 0) peer->FocusChanged(d, d.focus());
  dlg->Bind(wxEVT_CLOSE_WINDOW, [&impl, &d, peer](wxCloseEvent& e) {
    if (e.CanVeto()) e.Veto();
    peer->User(0, [&] { d.SendNotify(kIdCancel, Notify::Clicked); });
    impl.AfterEvent(d);
  });
  dlg->Bind(wxEVT_CHAR_HOOK, [&impl, &d, peer](wxKeyEvent& e) {
    int vk = VirtualKey(e.GetKeyCode());
    if (vk == 0) {
      e.Skip();
      return;
    }
    // The page under a sheet gets the keys of its own controls.
    Window* target = &d;
    if (auto* sheet = dynamic_cast<PropertySheet*>(&d); sheet && sheet->activeIndex() >= 0)
      target = &sheet->page(sheet->activeIndex());
    bool used = false;
    peer->User(0, [&] { used = target->UserKeyDown(vk, e.ShiftDown(), e.ControlDown()); });
    impl.AfterEvent(d);
    if (!used) e.Skip();
  });
  // Some window systems place a window only once it is shown, and the toolkit skips a move to
  // the place it believes the window already has: move it there once it shows.
  dlg->Bind(wxEVT_SHOW, [&d, dlg](wxShowEvent& e) {
    if (e.IsShown()) {
      Rect target = d.windowRect();
      dlg->CallAfter([dlg, target] {
        dlg->Move(target.left + 1, target.top);
        dlg->Move(target.left, target.top);
      });
    }
    e.Skip();
  });
  dlg->Bind(wxEVT_MOVE, [&d, dlg](wxMoveEvent&) {
    wxRect sr = dlg->GetScreenRect();
    Rect nr{sr.x, sr.y, sr.x + sr.width, sr.y + sr.height};
    if (!(nr == d.windowRect())) d.MoveWindow(nr);
  });
  peer->WindowChanged(d);
  peerOut = peer;
  return dlg;
}

}  // namespace

WxUi::WxUi() : impl_(std::make_unique<Impl>()) { impl_->ui = this; }

WxUi::~WxUi() {
  impl_->timers.clear();
}

int WxUi::RunModal(Dialog& d) {
  d.Open(true);
  NativePeer* peer = nullptr;
  wxDialog* dlg = BuildDialog(*impl_, d, peer);
  int result = d.IsOpen() ? (dlg->ShowModal(), d.result()) : d.result();
  if (result == kStillOpen) {
    d.EndDialog(kIdCancel);
    result = kIdCancel;
  }
  delete peer;
  d.Close();
  dlg->Destroy();
  return result;
}

bool WxUi::CreateModeless(Dialog& d) {
  d.Open(false);
  NativePeer* peer = nullptr;
  wxDialog* dlg = BuildDialog(*impl_, d, peer);
  dlg->Show();
  return true;
}

void WxUi::DestroyModeless(Dialog& d) {
  auto it = impl_->peers.find(&d);
  wxWindow* host = it != impl_->peers.end() ? it->second->host() : nullptr;
  if (host) host->Hide();
  if (it != impl_->peers.end()) delete it->second;
  d.Close();
  if (host) host->Destroy();
}

void WxUi::WindowChanged(Window& w) {}

void WxUi::WindowDestroyed(Window& w) {
  UiBackend::WindowDestroyed(w);
  for (auto it = impl_->timers.begin(); it != impl_->timers.end();) {
    if (it->first.first == &w) it = impl_->timers.erase(it);
    else ++it;
  }
}

namespace {

void AddMenuItems(wxMenu& menu, const std::vector<MenuItem>& items) {
  for (const auto& item : items) {
    if (item.separator) {
      menu.AppendSeparator();
    } else if (item.IsPopup()) {
      auto* sub = new wxMenu;
      AddMenuItems(*sub, item.items);
      menu.AppendSubMenu(sub, W(item.text));
    } else {
      wxMenuItem* mi = item.checked ? menu.AppendCheckItem(static_cast<int>(item.id), W(item.text))
                                    : menu.Append(static_cast<int>(item.id), W(item.text));
      if (item.checked) mi->Check(true);
      if (item.grayed) mi->Enable(false);
    }
  }
}

}  // namespace

CtrlId WxUi::TrackPopupMenu(const MenuItem& popup, Point screen, Window& owner) {
  wxMenu menu;
  AddMenuItems(menu, popup.items);
  wxWindow* host = nullptr;
  for (Window* w = &owner; w && !host; w = w->parent()) {
    auto it = impl_->peers.find(w);
    if (it != impl_->peers.end()) host = it->second->host();
  }
  if (!host) host = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  if (!host) return 0;
  wxPoint at = host->ScreenToClient(wxPoint(screen.x, screen.y));
  int id = host->GetPopupMenuSelectionFromUser(menu, at);
  return id == wxID_NONE ? 0 : static_cast<CtrlId>(id);
}

int WxUi::RunFileDialog(FileDialogSpec& spec) {
  std::string filter = spec.filter;
  while (!filter.empty() && filter.back() == '|') filter.pop_back();
  long style = spec.open ? (wxFD_OPEN | wxFD_FILE_MUST_EXIST) : (wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  wxFileDialog dlg(wxGetActiveWindow(), W(spec.title), "", W(spec.fileName),
                   filter.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : W(filter), style);
  if (dlg.ShowModal() != wxID_OK) return kIdCancel;
  spec.fileName = U(dlg.GetPath());
  return kIdOk;
}

MessageBoxBackend& WxUi::messageBoxes() { return impl_->boxes; }
Clipboard& WxUi::clipboard() { return impl_->clip; }
void WxUi::Beep(uint32_t) { wxBell(); }

Size WxUi::ScreenClientArea() const {
  wxRect r = wxGetClientDisplayRect();
  return Size{r.width, r.height};
}

Size WxUi::DialogUnitsToPixels(Size dlu) const {
  if (impl_->dlu.cx == 0) {
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    wxCoord w = 0, h = 0;
    dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &w, &h);
    impl_->dlu = Size{static_cast<int>((w / 26 + 1) / 2), static_cast<int>(h)};
    if (impl_->dlu.cx <= 0 || impl_->dlu.cy <= 0) impl_->dlu = Size{6, 13};
  }
  return Size{dlu.cx * impl_->dlu.cx / 4, dlu.cy * impl_->dlu.cy / 8};
}

namespace {

class ModelTimer : public wxTimer {
 public:
  ModelTimer(WxUi::Impl& impl, Window& w, uint32_t id) : impl_(impl), w_(w), id_(id) {}
  void Notify() override {
    w_.OnTimer(id_);
    impl_.AfterEvent(w_);
  }

 private:
  WxUi::Impl& impl_;
  Window& w_;
  uint32_t id_;
};

}  // namespace

bool WxUi::StartTimer(Window& w, uint32_t id, uint32_t periodMs) {
  if (id == 0 || periodMs == 0 || impl_->timers.count({&w, id})) return false;
  auto t = std::make_unique<ModelTimer>(*impl_, w, id);
  if (!t->Start(static_cast<int>(periodMs))) return false;
  impl_->timers[{&w, id}] = std::move(t);
  return true;
}

bool WxUi::StopTimer(Window& w, uint32_t id) { return impl_->timers.erase({&w, id}) != 0; }

bool WxUi::SaveScreenshot(const Window& w, const std::string& path) {
  auto it = impl_->peers.find(&w);
  if (it == impl_->peers.end()) return false;
  wxWindow* host = wxGetTopLevelParent(it->second->host());
  if (!host || !host->IsShown()) return false;
  host->Update();
  wxRect r = host->GetScreenRect();
  std::vector<uint8_t> rgb;
  if (!CaptureScreen(r.x, r.y, r.width, r.height, rgb)) return false;
  wxImage out(r.width, r.height, false);
  std::copy(rgb.begin(), rgb.end(), out.GetData());
  return out.SaveFile(W(path), wxBITMAP_TYPE_PNG);
}

namespace {

wxWindow* FindNative(WxUi::Impl& impl, const Window& w, CtrlId id) {
  auto it = impl.peers.find(&w);
  return it == impl.peers.end() ? nullptr : it->second->Native(id);
}

}  // namespace

std::string WxUi::NativeText(const Window& w, CtrlId id) const {
  wxWindow* n = FindNative(*impl_, w, id);
  if (!n) return {};
  if (auto* t = dynamic_cast<wxTextCtrl*>(n)) return U(t->GetValue());
  return U(n->GetLabel());
}

bool WxUi::SendClick(const Window& w, CtrlId id) {
  wxWindow* n = FindNative(*impl_, w, id);
  if (!n) return false;
  wxEventType type = dynamic_cast<wxToggleButton*>(n)  ? wxEVT_TOGGLEBUTTON
                     : dynamic_cast<wxCheckBox*>(n)     ? wxEVT_CHECKBOX
                     : dynamic_cast<wxRadioButton*>(n)  ? wxEVT_RADIOBUTTON
                                                        : wxEVT_BUTTON;
  wxCommandEvent ev(type, n->GetId());
  ev.SetEventObject(n);
  return n->ProcessWindowEvent(ev);
}

bool WxUi::SendText(const Window& w, CtrlId id, const std::string& text) {
  auto* t = dynamic_cast<wxTextCtrl*>(FindNative(*impl_, w, id));
  if (!t) return false;
  t->SetValue(W(text));  // reports the change as typing does
  t->SetInsertionPointEnd();  // where a typist's caret ends
  return true;
}

// ---- Start-up ------------------------------------------------------------------------------

namespace {

class QxWxApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

bool g_started = false;

}  // namespace

bool StartWx(int& argc, char** argv) {
  if (g_started) return true;
  wxApp::SetInstance(new QxWxApp);
  if (!wxEntryStart(argc, argv)) return false;
  if (!wxTheApp->CallOnInit()) {
    wxEntryCleanup();
    return false;
  }
  wxInitAllImageHandlers();
  g_started = true;
  return true;
}

void StopWx() {
  if (!g_started) return;
  wxTheApp->OnExit();
  wxEntryCleanup();
  g_started = false;
}

void PumpWxEvents(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxMilliSleep(20);
  }
}

}  // namespace plat
