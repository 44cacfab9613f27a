#pragma once
// What the readers and writers of the project's list files share: the detail text of the last
// failed load, the standard line-error detail, whole-file writes through the backup name, and the
// modification time that some lists carry as their change time.
#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/input_limits.h"

// The detail text of the last failed load of a list or INI file; the middle text of the load's
// error report.
extern std::string LoadErrorDetail;

// "on %d line, error (the number of items or value invalid) exists."
std::string LineErrorDetail(int line);
// "Error exist on %d line."
std::string ErrorOnLineDetail(int line);

// Shows "E002: File cannot be opened" with the path, and the system's reason when one is given.
void ShowOpenError(std::string_view path, const std::string& reason = {});

class CQxStdioFile;
// Opens a list file for reading; shows the open error (E002) with the reason and gives false
// when it cannot. A file over the kind's size (plat::InputLimit) is refused before it is read.
bool OpenListFile(CQxStdioFile& file, std::string_view path, std::optional<plat::InputKind> kind = std::nullopt);

// Passes each non-empty line of the file to each(line) until the end of the file (true), a read
// error or a line that each refuses (false); lineNo counts the lines read, the failing one
// included.
bool ReadListLines(CQxStdioFile& file, int& lineNo, const std::function<bool(const std::string& line)>& each);

// Moves the old file to its backup name and writes the text as the new file. Open, write and
// close failures are shown (E002, E004, E005) and give false; the old content then stays under the
// backup name.
bool WriteListFile(std::string_view path, std::string_view text);

// Modification time of a file in seconds since 1970; nothing when it cannot be read.
bool GetFileModifiedSeconds(std::string_view path, std::time_t& seconds);
bool SetFileModifiedSeconds(std::string_view path, std::time_t seconds);

// The current wall-clock time (seconds since 1970).
std::time_t CurrentSeconds();

// A value as one INI line holds it: the text up to its first line break, so that no text can add
// keys or sections of its own to the file.
std::string OneLineValue(std::string_view text);

// Number "=" name lines, section headers: the start of the line equals the section name over the
// name's length, without regard to case.
bool IsSectionHeader(std::string_view line, std::string_view section);

// Reads the "name line, separator, lines, separator" records that the text file and the function
// files share, calling store(context, name, text) for each (the text's lines joined with CR LF).
// Gives 1 at the end of the file between records, 0 on a read error, a short or malformed record,
// a name line over maxName bytes, or a store that fails; linesRead counts the lines read.
int ReadSeparatedRecords(CQxStdioFile& file, size_t maxName, int& linesRead,
                         bool (*store)(void* context, std::string& name, std::string& text), void* context);
// Appends one such record: the name line, the separator, the text, the separator.
void AppendSeparatedRecord(std::string& out, std::string_view name, std::string_view text);
