/*
 * Lists the operations and template pairs of a screen or library part and edits them one pane at a
 * time. The dialog copies both tables when it is built, and ParamPaneHost makes its entries and
 * panes over those copies. A pane gives its values back when its window is destroyed, so a change
 * of selection, OK and closing all go through DestroyPane. OK reads the copies only after that and
 * writes them back by template name and by slot index.
 */
#include "editor/properties/oper_dialog.h"

#include <cstdio>

#include "editor/common/code_page_text.h"
#include "editor/common/messages.h"
#include "editor/elements/list_texts.h"
#include "editor/properties/oper_panes.h"
#include "editor/common/dialogs/keyboard.h"
#include "editor/properties/page_input.h"
#include "editor/properties/template_pane.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"

namespace {
constexpr int kPaneGap = 8;
constexpr uint32_t kFirstShowTimer = 1;
}  // namespace

int ColorCountOf(int colorBits) { return colorBits == 1 ? 3 : 1 << colorBits; }

// ---- The list and its pane -----------------------------------------------------------------

ParamPaneHost::~ParamPaneHost() = default;

// Keeps pointers to both tables, not copies, so they must outlive the host's panes; the entries
// hold indexes only.
void ParamPaneHost::BuildEntries(ControlTable& controls, TemplateTable& templates) {
  controls_ = &controls;
  templates_ = &templates;
  entries_.clear();
  for (int i = 0; i < controls.count; ++i) {
    const ElementSlot* slot = GetElementSlot(controls, i);
    if (slot && slot->Used() && IsControlOperationEnabled(*slot) && FindParamPane(GetElementType(*slot)))
      entries_.push_back(ParamEntry{kEntryControl, uint16_t(i)});
  }
  // The division rounds up, so a last group that is not full still gets a line: 9 pairs give
  // groups at 0 and 8, and no pairs give none.
  for (int g = 0; g < (templates.GetCount() + 7) / 8; ++g) entries_.push_back(ParamEntry{kEntryTemplate, uint16_t(8 * g)});
}

// The lines go in in the order of entries_, because ShowParamPane uses the number of the selected
// line as its index there.
void ParamPaneHost::FillList() {
  plat::Control& list = owner_.Item(ctl::OperationList);
  list.ResetContent();
  for (const ParamEntry& e : entries_) {
    std::string line;
    if (e.kind == kEntryTemplate) {
      char text[64];
      // Pairs are numbered from 1 for the user, so the group at index 8 reads 9 and 16 even when
      // fewer pairs are left.
      std::snprintf(text, sizeof text, EditorString(oper_text::kTemplateGroup), e.index + 1, e.index + 8);
      line = text;
    } else {
      const ElementSlot& slot = *GetElementSlot(*controls_, e.index);
      GetControlTypeName(slot, line);
      line += ' ';
      line += ShownText(GetControlName(slot));  // the record keeps it in the code page
    }
    list.AddString(line);
  }
}

void ParamPaneHost::FirstShow(const ColorRef* palette, int colorCount) {
  if (!firstShow_ || entries_.empty()) return;
  firstShow_ = false;
  owner_.Item(ctl::OperationList).SetCurSel(0);
  ShowParamPane(palette, colorCount);
}

// The cast gives null when no pane is shown or the pane is of another class; both count as passed.
bool ParamPaneHost::ValidatePane() {
  auto* pane = dynamic_cast<CParamPane*>(pane_.get());
  return !pane || pane->CheckValues();
}

void ParamPaneHost::DestroyPane() {
  if (!pane_) return;
  // The window goes before the object, since CParamPane stores its fields in OnDestroy and needs
  // its maps for that.
  if (pane_->created()) pane_->DestroyWindow();
  pane_.reset();
  paneType_ = 0;
}

bool ParamPaneHost::ShowParamPane(const ColorRef* palette, int colorCount) {
  if (!ValidatePane()) return false;
  // The old pane writes back before the new one is built, so a new pane on the same control starts
  // from the values just entered.
  DestroyPane();
  int sel = owner_.Item(ctl::OperationList).curSel();
  if (sel < 0 || sel >= int(entries_.size())) return true;
  const ParamEntry& e = entries_[size_t(sel)];
  if (e.kind == kEntryTemplate) {
    pane_ = std::make_unique<CParamTemplate>(templates_, e.index, &owner_);
    paneType_ = 0;
  } else {
    ElementSlot& slot = *GetElementSlot(*controls_, e.index);
    pane_ = MakeParamPane(slot, palette, colorCount, &owner_);
    paneType_ = GetElementType(slot);
  }
  if (!pane_) {
    paneType_ = 0;
    ShowOutOfMemory();
    return true;
  }
  if (!pane_->Create()) {
    pane_.reset();
    paneType_ = 0;
    ShowWarning(msg::E001, msg::WhyProgramDamaged);
    return true;
  }
  PlacePane();
  return true;
}

bool ParamPaneHost::PlacePane() {
  if (!pane_ || !pane_->created()) return false;
  plat::Rect list = ControlScreenRect(owner_.Item(ctl::OperationList));
  const plat::Rect& r = pane_->windowRect();
  // A list with its right edge at 200 and its top at 40 puts the pane at 208, 40; the pane keeps
  // its size.
  int left = list.right + kPaneGap, top = list.top;
  pane_->MoveWindow(plat::Rect{left, top, left + r.Width(), top + r.Height()});
  return true;
}

// ---- The dialog ----------------------------------------------------------------------------

CDlgOperationParam::CDlgOperationParam(TemplateTable* templates, ControlTable* controls, const ColorRef* palette,
                                       int colorCount, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::OperationParameterDialog), parent),
      templates_(templates),
      controls_(controls),
      palette_(palette),
      colorCount_(colorCount),
      host_(*this) {
  for (int i = 0; i < templates_->GetCount(); ++i) {
    std::string name, value;
    templates_->GetAt(i, name, value);
    templateCopy_.Add(name, value);
  }
  // The controls are copied slot for slot, so that copy slot i mirrors document slot i.
  if (GetOperServices().reserve(kControlBufferSize)) {
    RecordBytes buffer(kControlBufferSize);
    for (int i = 0; i < controls_->count; ++i) {
      ElementSlot* slot = GetElementSlot(*controls_, i);
      // A gap ends the copy, because appending past it would shift the later slots: with slot 2 of
      // 5 unused the copy holds 2 controls, the counts differ and controlsCopied_ stays false.
      if (!slot || !slot->Used()) break;
      buffer.assign(slot->record.begin(), slot->record.end());
      AppendControl(controlCopy_, buffer);
    }
    controlsCopied_ = controlCopy_.count == controls_->count;
  }
  On(ctl::OperationList, plat::Notify::SelChange, [this] { host_.ShowParamPane(palette_, colorCount_); });
}

CDlgOperationParam::~CDlgOperationParam() {
  // The pane points at a slot of controlCopy_ and writes to it when destroyed, so it has to go
  // before the table is cleared.
  host_.DestroyPane();
  ClearControlTable(controlCopy_);
}

bool CDlgOperationParam::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  // Without a copy of every control the list offers the template groups only, and OK leaves the
  // document's controls alone; the user is told rather than finding the controls missing.
  if (!controlsCopied_) {
    ClearControlTable(controlCopy_);
    ShowOutOfMemory();
  }
  host_.BuildEntries(controlCopy_, templateCopy_);
  host_.FillList();
  if (!SetTimer(kFirstShowTimer, 1)) host_.FirstShow(palette_, colorCount_);
  return true;
}

void CDlgOperationParam::OnTimer(uint32_t id) {
  if (id != kFirstShowTimer) return;
  KillTimer(kFirstShowTimer);
  host_.FirstShow(palette_, colorCount_);
}

void CDlgOperationParam::OnDestroy() {
  KillTimer(kFirstShowTimer);
  host_.DestroyPane();
}

void CDlgOperationParam::OnOK() {
  if (!host_.ValidatePane()) return;
  // Brings the last entries of the shown pane into the copies, which the loops below read.
  host_.DestroyPane();
  // Everything the write-back needs is had before the document changes, so a failure leaves it
  // as it was rather than with new template values and old controls.
  if (controlsCopied_ && !GetOperServices().reserve(kControlBufferSize)) {
    ShowOutOfMemory();
    return;
  }
  for (int i = 0; i < templates_->GetCount(); ++i) {
    std::string name, value;
    if (!templateCopy_.GetAt(i, name, value)) continue;
    templates_->SetValue(name, value);
  }
  if (controlsCopied_) {
    for (int i = 0; i < controls_->count; ++i) {
      ElementSlot* target = GetElementSlot(*controls_, i);
      ElementSlot* source = GetElementSlot(controlCopy_, i);
      if (target && source && source->Used()) ReplaceControlRecord(*target, source->record);
    }
  }
  EndDialog(plat::kIdOk);
}

bool RunOperationParam(TemplateTable& templates, ControlTable& controls, const ScreenDisplayInfo& info) {
  // The dialog keeps the palette pointer, so info has to stay alive until DoModal returns.
  CDlgOperationParam dlg(&templates, &controls, info.palette.data(), ColorCountOf(info.colorBits));
  return dlg.DoModal() == plat::kIdOk;
}
