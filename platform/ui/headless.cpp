/*
 * Stands in for a user at a display: opened windows, menus and dialogs are recorded, and the modal
 * calls then take their outcome from the front of a queue filled beforehand. A test therefore has
 * to queue its answers before the call that uses them, and an empty queue counts as a cancel.
 * Timers share one unsorted list with absolute due times on the virtual clock, and Advance fires
 * them. Windows are held by plain pointers, so WindowDestroyed has to drop a window's entries.
 */
#include "platform/ui/headless.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ui/frame.h"
#include "platform/ui/view.h"

namespace plat {

void HeadlessUi::SetProgramIcon(IconBundle icon) {
  // Read the sizes first, since the move below may empty the icon.
  boxes.programIconSizes = IconSizes(icon);
  UiBackend::SetProgramIcon(std::move(icon));
}

bool HeadlessUi::CreateFrame(FrameWindow& f) {
  topLevels_.push_back(TopLevelShown{"frame", f.caption(), IconSizes(programIcon())});
  return UiBackend::CreateFrame(f);
}

int HeadlessUi::RunModal(Dialog& d) {
  d.Open(true);
  topLevels_.push_back(TopLevelShown{"dialog", d.caption(), IconSizes(programIcon())});
  ModalRun run;
  run.templateId = d.templateId();
  run.caption = d.caption();
  auto it = scripts_.find(d.templateId());
  if (it != scripts_.end() && !it->second.empty()) {
    // Taken off the queue before it runs, so a script that opens the same template again gets the
    // next script and not itself.
    DialogScript script = std::move(it->second.front());
    it->second.pop_front();
    run.scripted = true;
    script(d);
  }
  if (d.IsOpen()) d.EndDialog(kIdCancel);
  run.result = d.result();
  d.Close();
  // Recorded only once finished: a dialog opened by the script comes before its opener here, but
  // after it in topLevels_.
  runs_.push_back(run);
  return run.result;
}

bool HeadlessUi::CreateModeless(Dialog& d) {
  d.Open(false);
  topLevels_.push_back(TopLevelShown{"modeless", d.caption(), IconSizes(programIcon())});
  modeless_.push_back(&d);
  return true;
}

void HeadlessUi::DestroyModeless(Dialog& d) {
  d.Close();
  modeless_.erase(std::remove(modeless_.begin(), modeless_.end(), &d), modeless_.end());
}

void HeadlessUi::WindowDestroyed(Window& w) {
  UiBackend::WindowDestroyed(w);
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.window == &w; }),
                timers_.end());
  modeless_.erase(std::remove(modeless_.begin(), modeless_.end(), &w), modeless_.end());
}

CtrlId HeadlessUi::TrackPopupMenu(const MenuItem& popup, Point screen, Window& owner) {
  popups_.push_back(PopupShown{popup, screen, &owner});
  if (popupAnswers_.empty()) return 0;
  auto answer = std::move(popupAnswers_.front());
  popupAnswers_.pop_front();
  return answer();
}

int HeadlessUi::RunFileDialog(FileDialogSpec& spec) {
  fileDialogs_.push_back(spec);
  topLevels_.push_back(TopLevelShown{"file dialog", spec.title, IconSizes(programIcon())});
  // A queued nullopt is used up by this cancel, so the next dialog gets the answer behind it.
  if (fileAnswers_.empty() || !fileAnswers_.front()) {
    if (!fileAnswers_.empty()) fileAnswers_.pop_front();
    return kIdCancel;
  }
  spec.fileName = *fileAnswers_.front();
  fileAnswers_.pop_front();
  return kIdOk;
}

int HeadlessUi::RunFolderDialog(FolderDialogSpec& spec) {
  folderDialogs_.push_back(spec);
  topLevels_.push_back(TopLevelShown{"folder dialog", spec.title, IconSizes(programIcon())});
  std::optional<std::string> answer;
  if (!folderAnswers_.empty()) {
    answer = std::move(folderAnswers_.front());
    folderAnswers_.pop_front();
  }
  if (!answer) return kIdCancel;
  spec.folder = *answer;
  return kIdOk;
}

bool HeadlessUi::StartTimer(Window& w, uint32_t id, uint32_t periodMs) {
  // A timer that is already running is refused and keeps its due time; it isn't restarted.
  if (id == 0 || periodMs == 0 || TimerRunning(w, id) || timers_.size() >= capacity_) return false;
  timers_.push_back(Timer{&w, id, periodMs, clock_.NowMs() + periodMs, timerOrder_++});
  return true;
}

bool HeadlessUi::StopTimer(Window& w, uint32_t id) {
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.window == &w && t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

bool HeadlessUi::TimerRunning(const Window& w, uint32_t id) const {
  return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.window == &w && t.id == id; });
}

int HeadlessUi::Advance(int64_t ms) {
  int64_t target = clock_.NowMs() + ms;
  int fired = 0;
  for (;;) {
    // With periods of 100 and 250 started at 0, Advance(250) fires at 100, 200 and 250 and returns
    // 3.
    auto next = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (next == timers_.end() || next->due > target) break;
    // A handler may take time of its own (the clock moved inside it): what fell due meanwhile
    // fires late, and the clock never goes back.
    if (next->due > clock_.NowMs()) clock_.Advance(next->due - clock_.NowMs());
    // Rescheduled from the due time, not from the clock, so a late firing doesn't shift the
    // rhythm. This and the copies below come before OnTimer because a handler that changes timers_
    // can invalidate the iterator.
    next->due += next->period;
    Window* w = next->window;
    uint32_t id = next->id;
    ++fired;
    w->OnTimer(id);  // may start or stop timers
    if (auto* view = dynamic_cast<ScrollView*>(w)) view->Flush();
  }
  if (target > clock_.NowMs()) clock_.Advance(target - clock_.NowMs());
  return fired;
}

}  // namespace plat
