#pragma once
// The message log: when QX_MESSAGE_LOG names a file, every question and message the user is shown
// is added to it as one line (caption, a tab, the text), so that a program driven from outside
// reads what a box said. ShowMessageBox logs each box; a dialog that asks as a message box does,
// with buttons of its own, logs its question here when it opens.
#include "platform/ui/message_box.h"

namespace plat {

void LogMessageBox(const MessageBoxSpec& box);

}  // namespace plat
