/*
 * Keeps a dialog's message area scrolled to its newest text, and wraps a window timer so that one
 * id at a time is held.
 */
#include "editor/project/copy_run_dialog.h"

#include <string>

#include "editor/common/dialogs/dialog_setup.h"
#include "editor/res/control_ids.h"
#include "editor/res/string_table.h"
#include "platform/ui/backend.h"
#include "platform/ui/control.h"

namespace {

constexpr size_t kMessageLimit = 32768;
constexpr uint32_t kTickMs = 100;

}  // namespace

void AppendMessage(plat::Window& dlg, std::string_view text, bool select) {
  plat::Control& area = dlg.Item(ctl::Messages);
  std::string content = area.text();
  // A content of 32,760 characters plus 8 new ones reaches the limit, so the 8 replace it.
  if (content.size() + text.size() < kMessageLimit)
    content += text;
  else
    content = std::string(text);
  const int end = static_cast<int>(content.size());
  area.SetText(content);
  // 100 old characters and 20 new ones select 100 to 120; without select the caret lands at 120.
  area.SetSel(select ? end - static_cast<int>(text.size()) : end, end);
  area.ScrollCaret();
}

void AppendMessageId(plat::Window& dlg, uint32_t textId, bool select) {
  AppendMessage(dlg, qxres::LoadString(textId), select);
}

void EnableOkButton(plat::Window& dlg, bool enable) {
  if (plat::Control* ok = dlg.Find(plat::kIdOk)) ok->Enable(enable);
}

void OneShotTimer::Start(plat::Window& w) {
  Stop(w);
  id_ = SetFreeTimer(w, kTickMs);
}

void OneShotTimer::Stop(plat::Window& w) {
  if (id_ != 0) w.KillTimer(id_);
  id_ = 0;
}
