/*
 * Helpers that text editors call on their own controls: they lay out picture buttons, report the
 * caret's place, show or hide a log pane, and insert tabs, clipboard text or typed numbers. Layout
 * is worked out in dialog units, so pixel sizes pass through PixelsToDialogUnits first.
 * ToolButtonRow and PositionDisplay keep state between calls, while the free functions work from
 * the controls and settings they read at the time. ToolButtonRow::Enable has no effect until
 * Create has run.
 */
#include "editor/text/editor_parts.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/dialogs/tenkey.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/res/message_ids.h"
#include "editor/res/pictures.h"
#include "editor/res/string_table.h"
#include "editor/text/function_editor.h"
#include "editor/text/text_env.h"
#include "model/template_table.h"
#include "platform/base/codepage.h"
#include "platform/ui/backend.h"

namespace {

constexpr uint32_t kPositionFormat = msg::FormatDD;
constexpr uint32_t kOperating = msg::Operating;
constexpr uint32_t kNoError = msg::NoError;
constexpr int kButtonPixels = 22;

// The state letter completes the picture's name; Enable uses U for an enabled button and X for a
// disabled one.
std::shared_ptr<const plat::Surface> Picture(const std::string& name, char state) {
  return std::make_shared<plat::Surface>(qxres::ButtonPicture(name + state));
}

}  // namespace

std::pair<int, int> CaretLineColumn(const std::string& text, int position) {
  position = std::clamp(position, 0, static_cast<int>(text.size()));
  int line = 1;
  int lineStart = 0;
  for (int i = 0; i < position; ++i) {
    if (text[static_cast<size_t>(i)] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  // The column counts positions in the text's own code page, as the text is stored: a double-byte
  // letter takes two, whatever its length in the toolkit's UTF-8.
  const std::string_view run = std::string_view(text).substr(static_cast<size_t>(lineStart),
                                                             static_cast<size_t>(position - lineStart));
  return {line, static_cast<int>(plat::CodePageLength(run)) + 1};
}

// Each axis counts up until the back end's conversion reaches the wanted pixels. If 14 units give
// 21 pixels and 15 give 22, then 22 pixels return 15; zero or a negative size returns 0.
plat::Size PixelsToDialogUnits(plat::Size px) {
  plat::UiBackend& ui = plat::CurrentUi();
  plat::Size d{0, 0};
  while (ui.DialogUnitsToPixels(plat::Size{d.cx, 0}).cx < px.cx) ++d.cx;
  while (ui.DialogUnitsToPixels(plat::Size{0, d.cy}).cy < px.cy) ++d.cy;
  return d;
}

void ToolButtonRow::Create(plat::Window& wnd, const std::vector<ToolButtonSpec>& specs) {
  wnd_ = &wnd;
  buttons_.clear();
  names_.clear();
  plat::Size size = PixelsToDialogUnits(plat::Size{kButtonPixels, kButtonPixels});
  int leftPx = 0, top = 0;
  plat::UiBackend& ui = plat::CurrentUi();
  for (size_t i = 0; i < specs.size(); ++i) {
    plat::Control& c = wnd.Item(specs[i].id);
    if (i == 0) {
      leftPx = ui.DialogUnitsToPixels(plat::Size{c.pos().left, 0}).cx;
      top = c.pos().top;
    } else {
      // The running position stays in pixels and is converted afresh for each button, so the
      // rounding to dialog units does not add up along the row.
      leftPx += specs[i].gapPixels;
    }
    int left = PixelsToDialogUnits(plat::Size{leftPx, 0}).cx;
    c.SetPos(plat::Rect{left, top, left + size.cx, top + size.cy});
    // The caption must be read before it is emptied below: it selects the pictures here, and
    // names_ keeps it for Enable.
    std::string name = c.text();
    names_.emplace_back(specs[i].id, name);
    buttons_.emplace_back(specs[i].id, CTipBitmapButton{});
    CTipBitmapButton& b = buttons_.back().second;
    b.Attach(wnd, specs[i].id);
    b.LoadBitmaps(Picture(name, 'U'), Picture(name, 'D'), Picture(name, 'F'), Picture(name, 'X'));
    b.AddToolTip(specs[i].tipId);
    c.SetText("");  // the picture names the button
  }
}

void ToolButtonRow::Enable(plat::CtrlId id, bool on) {
  if (!wnd_) return;
  plat::Control& c = wnd_->Item(id);
  c.Enable(on);
  // An id outside the row is still enabled or disabled above, but gets no picture.
  for (const auto& [bid, name] : names_) {
    if (bid == id) c.SetBitmap(Picture(name, on ? 'U' : 'X'));
  }
}

void PositionDisplay::Update(const plat::Control& text, plat::Control& field) {
  if (text.selStart() != text.selEnd()) {
    field.SetText(qxres::LoadString(kOperating));
    operating_ = true;
    return;
  }
  auto [line, column] = CaretLineColumn(text.text(), text.selEnd());
  // After a selection the field still shows the operating text, so operating_ forces a write even
  // when the caret is back at the old position.
  if (line == line_ && column == column_ && !operating_) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, qxres::LoadString(kPositionFormat).c_str(), line, column);
  field.SetText(buf);
  line_ = line;
  column_ = column;
  operating_ = false;
}

void ShowErrorPane(plat::Window& wnd, plat::CtrlId text, plat::CtrlId pane, bool show) {
  plat::Control& t = wnd.Item(text);
  plat::Control& p = wnd.Item(pane);
  // Both branches take the text's new bottom edge from the pane's rectangle, not from the text's
  // current height, so repeated calls with the same value do not shift it.
  plat::Rect r = t.pos();
  if (!show) {
    p.Show(false);
    p.Enable(false);
    r.bottom = p.pos().bottom;
    t.SetPos(r);
    return;
  }
  plat::Size gap = PixelsToDialogUnits(plat::Size{0, 2});
  r.bottom = p.pos().top - gap.cy;
  t.SetPos(r);
  std::string log;
  std::string path = CompileLogPath();
  if (path.empty() || !FileExists(path) || !ReadTextFile(log, path)) log = qxres::LoadString(kNoError);
  p.SetText(log);
  p.Show(true);
  p.Enable(true);
}

void ApplyEditorFont(plat::Control& c) {
  const TextEnvironment& env = GetTextEnvironment();
  if (env.systemFont) c.SetFont(env.systemFont());
}

void ApplyProgramTabStops(plat::Control& text) {
  const TextEnvironment& env = GetTextEnvironment();
  if (env.tabWidth) SetTabStopsTwips(text, env.tabWidth());
}

void TypeTab(plat::Control& text, bool canUndo) {
  // Collapsing first keeps ReplaceSel from overwriting the selected text.
  text.SetSel(text.selStart(), text.selStart());
  text.ReplaceSel("\t", canUndo);
  text.ScrollCaret();
}

bool CheckProgramTemplates(const std::string& text) {
  int error = 0, line = 0;
  std::vector<std::string> names;
  // The scan also collects the names, which this check drops.
  if (ScanTemplateRefs(error, line, names, text)) return true;
  std::string reason;
  FormatTemplateRefError(reason, error, line);
  std::string message = "Reason:" + reason;
  ShowWarningWithText(msg::E205, message.c_str());
  return false;
}

void PastePlainTextLimited(plat::Control& text) {
  std::optional<std::string> clip = plat::CurrentUi().clipboard().GetText();
  if (!clip) return;
  std::string piece = *clip;
  if (text.limit() != 0) {
    // The selected text will be replaced, so it does not count against the limit. With a limit of
    // 100, 90 bytes in the control and 5 selected, kept is 85 and room is 15. A text already over
    // the limit gives room 0 instead of an unsigned wraparound.
    size_t kept = text.text().size() - static_cast<size_t>(text.selEnd() - text.selStart());
    size_t room = kept < text.limit() ? text.limit() - kept : 0;
    if (piece.size() > room) {
      std::string cut;
      TruncateText(cut, piece, static_cast<int>(room));
      piece = cut;
    }
  }
  text.ReplaceSel(piece);
}

bool RunFunctionLibrary() {
  std::unique_ptr<CDlgNewFunction> editor;
  try {
    editor = std::make_unique<CDlgNewFunction>();
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return false;
  }
  editor->DoModal();
  return true;
}

bool AskTenKeyNumber(const plat::Rect& around, std::string& number) {
  // Cleared first, so a cancelled pad and a failed allocation both leave it empty.
  number.clear();
  std::unique_ptr<CDlgTenKey> pad;
  try {
    pad = std::make_unique<CDlgTenKey>((around.left + around.right) / 2, (around.top + around.bottom) / 2, 2, 0.0,
                                       false);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return false;
  }
  if (pad->DoModal() == plat::kIdOk) FormatBasicNumber(number, pad->hexMode, pad->value);
  return true;
}

void InsertAtCaret(plat::Control& text, const std::string& s) {
  text.SetSel(text.selStart(), text.selStart());
  text.ReplaceSel(s, false);
}
