#pragma once
// The editor's message reports: every error, warning, question and notice the editor shows goes
// through these routines. Texts come from the string table by id; a string id of 0 and a null
// text both mean that the part is absent. Results are the message box's button codes.
// Texts are in the code page, as the records and the string table hold them (names are joined
// into them as they stand); the box shows them converted. A path is given as the programs hold
// it and shown as its file is named.
#include <cstdint>

int ShowWarningTexts(const char* headline, const char* middle, const char* explanation);
int ShowWarningIds(uint32_t headlineId, uint32_t middleId, uint32_t explanationId);
int ShowWarningIdsWithText(uint32_t headlineId, const char* text, uint32_t explanationId);
int ShowWarningId(uint32_t headlineId);
int ShowWarning(uint32_t headlineId, uint32_t explanationId);
int ShowWarningWithText(uint32_t headlineId, const char* text);
int ShowFileError(uint32_t headlineId, const char* path, uint32_t explanationId);
// The warning of ShowWarningTexts for texts that are UTF-8 already (what the user typed).
int ShowWarningShownTexts(const char* headline, const char* middle, const char* explanation);
int ShowOutOfMemory();

int AskOkCancelText(const char* text);
int AskOkCancel(uint32_t textId);
int AskYesNoText(const char* text);
int AskYesNo(uint32_t textId);
int AskYesNoCancelText(const char* text);
// The questions of AskOkCancelText and AskYesNoText for texts that are UTF-8 already (paths as
// the file system names them).
int AskOkCancelShownText(const char* text);
int AskYesNoShownText(const char* text);
int AskYesNoCancel(uint32_t textId);
int ShowInfoText(const char* text);
int ShowInfo(uint32_t textId);
