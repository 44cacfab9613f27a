/*
 * Builds the editor's message boxes from string ids or ready texts and returns the button chosen.
 * The public routines narrow down to a few helpers: warnings are joined by WarningBox, questions
 * pass through Question, and both end in Box, which sets the caption and converts the text.
 * Helpers may throw std::bad_alloc, and the public routines catch it and return 0. When a warning
 * or question loaded by id runs out of memory, a last notice is tried first. At start-up the file
 * also registers these routines as the default sink for reports from the model code.
 */
#include "editor/common/messages.h"

#include <new>
#include <string>

#include "editor/common/file_messages.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "model/reports.h"
#include "platform/base/codepage.h"
#include "platform/base/path.h"
#include "platform/ui/message_box.h"

namespace {

constexpr uint32_t kApplicationTitle = msg::Message;   // "Message": the caption of every box
constexpr uint32_t kFileLabel = msg::File;          // "File:"
constexpr uint32_t kFolderLabel = msg::Folder;        // "Folder:"
constexpr uint32_t kSystemDown = msg::SystemDownStopAndExit;         // shown when the texts cannot be loaded

// Shows one application message box with a text of the code page; may throw std::bad_alloc.
int Box(std::string_view text, plat::BoxIcon icon, plat::BoxButtons buttons, bool shown = false) {
  plat::MessageBoxSpec box;
  // `shown` means the text is UTF-8 already; converting it a second time would garble characters
  // outside ASCII.
  box.text = shown ? std::string(text) : plat::ToUtf8(text);
  box.caption = qxres::LoadString(kApplicationTitle);
  box.icon = icon;
  box.buttons = buttons;
  return plat::ShowMessageBox(box);
}

// Joins the present parts with a blank line between them; an absent headline with a present
// middle text leaves the box starting with the two line feeds.
int WarningBox(const char* headline, const char* middle, const char* explanation, bool shown = false) {
  // Headline "A" and explanation "B" without a middle give "A", a blank line, then "B".
  std::string text = headline ? headline : "";
  if (middle) {
    text += "\n\n";
    text += middle;
  }
  if (explanation) {
    text += "\n\n";
    text += explanation;
  }
  return Box(text, plat::BoxIcon::Exclamation, plat::BoxButtons::Ok, shown);
}

// Id 0 is an absent part.
struct LoadedText {
  explicit LoadedText(uint32_t id) : present(id != 0) {
    if (present) text = qxres::LoadString(id);
  }
  // The pointer refers to this object's own string, so the object must live until the box has
  // closed. A string that loads empty still counts as present and adds its blank line.
  const char* get() const { return present ? text.c_str() : nullptr; }
  bool present;
  std::string text;
};

// Cannot loop: ShowInfo catches its own std::bad_alloc and returns 0 without coming back here.
int ReportTextsLost() {
  ShowInfo(kSystemDown);
  return 0;
}

// Lets std::bad_alloc through, so each caller needs its own catch. A null text gives 0 and no box.
int Question(const char* text, plat::BoxButtons buttons, bool shown = false) {
  if (!text) return 0;
  return Box(text, plat::BoxIcon::Question, buttons, shown);
}

int QuestionById(uint32_t textId, plat::BoxButtons buttons) {
  if (textId == 0) return 0;
  try {
    // The loaded string is a temporary that lives until Question returns, so its pointer holds
    // while the box is open.
    return Question(qxres::LoadString(textId).c_str(), buttons);
  } catch (const std::bad_alloc&) {
    return ReportTextsLost();
  }
}

}  // namespace

int ShowWarningTexts(const char* headline, const char* middle, const char* explanation) {
  try {
    // The texts are the caller's own, so a failed allocation gives a plain 0 without the notice
    // that the id routines try.
    return WarningBox(headline, middle, explanation);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int ShowWarningShownTexts(const char* headline, const char* middle, const char* explanation) {
  try {
    return WarningBox(headline, middle, explanation, true);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int ShowWarningIds(uint32_t headlineId, uint32_t middleId, uint32_t explanationId) {
  try {
    // The three strings are loaded inside the try block, so a failure to load and a failure to
    // join end in the same notice.
    LoadedText headline(headlineId), middle(middleId), explanation(explanationId);
    return WarningBox(headline.get(), middle.get(), explanation.get());
  } catch (const std::bad_alloc&) {
    return ReportTextsLost();
  }
}

int ShowWarningIdsWithText(uint32_t headlineId, const char* text, uint32_t explanationId) {
  try {
    // Only the outer parts are loaded; the middle text is passed on as given and a null one leaves
    // its part out.
    LoadedText headline(headlineId), explanation(explanationId);
    return WarningBox(headline.get(), text, explanation.get());
  } catch (const std::bad_alloc&) {
    return ReportTextsLost();
  }
}

int ShowWarningId(uint32_t headlineId) { return ShowWarningIds(headlineId, 0, 0); }

int ShowWarning(uint32_t headlineId, uint32_t explanationId) {
  return ShowWarningIds(headlineId, 0, explanationId);
}

int ShowWarningWithText(uint32_t headlineId, const char* text) {
  return ShowWarningIdsWithText(headlineId, text, 0);
}

namespace {
// The box of a file or folder: the headline, the label followed by the path and, when given, the
// system's reason on the next line, then the explanation.
int PathError(uint32_t headlineId, uint32_t labelId, const char* path, const char* reason, uint32_t explanationId) {
  try {
    // The path is shown as its file is named (an element the code page cannot hold included).
    std::string middle = plat::ToUtf8(qxres::LoadString(labelId));
    // A null path leaves the label alone in the middle part.
    if (path) middle += plat::DiskPath(plat::NativePath(path));
    // An empty reason is treated like a null one, so no stray line feed follows the path.
    if (reason && *reason) {
      middle += '\n';
      middle += reason;
    }
    LoadedText headline(headlineId), explanation(explanationId);
    // Each loaded part is converted by itself because the path and the reason join the text
    // unconverted. The finished text must therefore go out as shown, or the path would be
    // converted too.
    const std::string head = headline.present ? plat::ToUtf8(headline.text) : std::string();
    const std::string why = explanation.present ? plat::ToUtf8(explanation.text) : std::string();
    return WarningBox(headline.present ? head.c_str() : nullptr, middle.c_str(),
                      explanation.present ? why.c_str() : nullptr, true);
  } catch (const std::bad_alloc&) {
    return ReportTextsLost();
  }
}
}  // namespace

int ShowFileError(uint32_t headlineId, const char* path, uint32_t explanationId) {
  return PathError(headlineId, kFileLabel, path, nullptr, explanationId);
}

int ShowFileErrorWhy(uint32_t headlineId, const char* path, const std::string& reason, uint32_t explanationId) {
  return PathError(headlineId, kFileLabel, path, reason.c_str(), explanationId);
}

int ShowFolderError(uint32_t headlineId, const char* folder, const std::string& reason, uint32_t explanationId) {
  return PathError(headlineId, kFolderLabel, folder, reason.c_str(), explanationId);
}

// This warning needs memory for its own texts. If that fails too, ShowWarningIds falls back to the
// notice of ReportTextsLost, and then to 0.
int ShowOutOfMemory() { return ShowWarning(msg::E000, msg::WhyMemory); }

int AskOkCancelText(const char* text) {
  try {
    // A result of 0 covers a null text and a failed allocation alike, so callers should test for
    // the button they want, not for the absence of Cancel.
    return Question(text, plat::BoxButtons::OkCancel);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int AskOkCancelShownText(const char* text) {
  try {
    return Question(text, plat::BoxButtons::OkCancel, true);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int AskYesNoShownText(const char* text) {
  try {
    return Question(text, plat::BoxButtons::YesNo, true);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int AskOkCancel(uint32_t textId) { return QuestionById(textId, plat::BoxButtons::OkCancel); }

int AskYesNoText(const char* text) {
  try {
    return Question(text, plat::BoxButtons::YesNo);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int AskYesNo(uint32_t textId) { return QuestionById(textId, plat::BoxButtons::YesNo); }

int AskYesNoCancelText(const char* text) {
  try {
    return Question(text, plat::BoxButtons::YesNoCancel);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int AskYesNoCancel(uint32_t textId) { return QuestionById(textId, plat::BoxButtons::YesNoCancel); }

int ShowInfoText(const char* text) {
  if (!text) return 0;
  try {
    return Box(text, plat::BoxIcon::Information, plat::BoxButtons::Ok);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int ShowInfo(uint32_t textId) {
  // Id 0 is tested before loading, as it stands for an absent text and not for a table entry.
  if (textId == 0) return 0;
  try {
    return Box(qxres::LoadString(textId), plat::BoxIcon::Information, plat::BoxButtons::Ok);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

namespace {
// The element and data-file routines report through the editor's message boxes.
const bool kElementReportsShown = [] {
  ReportSink sink;
  sink.warning = [](uint32_t headline, uint32_t explanation) {
    if (explanation == 0)
      ShowWarningId(headline);
    else
      ShowWarning(headline, explanation);
  };
  sink.fileError = [](uint32_t headline, const std::string& path, uint32_t explanation) {
    // The pointer is borrowed from the caller's string and used only until the box returns.
    ShowFileError(headline, path.c_str(), explanation);
  };
  sink.info = [](const std::string& text) { ShowInfoText(text.c_str()); };
  sink.outOfMemory = [] { ShowOutOfMemory(); };
  SetDefaultReportSink(std::move(sink));
  return true;
}();
}  // namespace
