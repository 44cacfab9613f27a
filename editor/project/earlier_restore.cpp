#include "editor/project/earlier_restore.h"

// Placeholder until the earlier-generation restore lands: reports the backup as not restorable.
EarlierRestoreOutcome RestoreEarlierBackup(EarlierRestoreContext& context) {
  if (context.append) context.append("system file invalid.\r\n", true);
  return {};
}

void RunRestoredBitmapPad(EarlierRestoreContext&) {}

std::optional<std::string> EarlierBackupFolder(const std::string&) { return std::nullopt; }
