#pragma once
// The reports of files and folders that the system refuses: the box of ShowFileError with the
// system's reason (UTF-8, as the system gives it) on the line after the path; an empty reason
// leaves that line out.
#include <cstdint>
#include <string>

int ShowFileErrorWhy(uint32_t headlineId, const char* path, const std::string& reason, uint32_t explanationId);
// The same for a folder: "Folder:" followed by the folder, then the reason.
int ShowFolderError(uint32_t headlineId, const char* folder, const std::string& reason, uint32_t explanationId);
