#pragma once
// Texts of the project files and their reports, by string-table id, from the editor's string
// table.
#include <cstdarg>
#include <cstdint>
#include <string>

// The text of the id (empty for an id this module does not know and the table lacks).
const char* AppText(uint32_t id);

// printf-style formatting into a string.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatTextV(const char* format, va_list args);

// String-table ids used by the project data.
namespace app_text {
inline constexpr uint32_t kModelFormat = 17409;          // "%s %3dx%3d %-3s %d colors %s"
inline constexpr uint32_t kExistingAndInstalled = 17546;
inline constexpr uint32_t kReplaceLibraryQuestion = 17551;
inline constexpr uint32_t kErrorOnLine = 17616;          // "Error exist on %d line."
inline constexpr uint32_t kItemsOrValueInvalid = 17617;
inline constexpr uint32_t kSectionInvalid = 17618;
inline constexpr uint32_t kSectionEntryInvalid = 17619;
inline constexpr uint32_t kLineErrorExists = 17621;      // "on %d line, error %s exists."
inline constexpr uint32_t kUpdatedColorLibrary = 17625;  // 17625-17628: the four detection texts
inline constexpr uint32_t kPairFormat = 17981;           // "%s, %s"
inline constexpr uint32_t kUnknownPair = 18448;          // "???"
inline constexpr uint32_t kBitmapPadExtension = 18548;   // ".BPL"
inline constexpr uint32_t kStandardFunctionFile = 18577; // "GENERAL.FNC"
inline constexpr uint32_t kDefaultOpeningBitmap = 18585;
inline constexpr uint32_t kNormal = 18611;
inline constexpr uint32_t kVertical = 18612;
inline constexpr uint32_t kDefaultFontFace = 18615;
inline constexpr uint32_t kDefaultSystemFontFace = 18616;
inline constexpr uint32_t kDefaultFontDraw = 18618;
inline constexpr uint32_t kDefaultFontSys = 18619;
inline constexpr uint32_t kLibraryFolderName = 18642;    // "LIB\"
inline constexpr uint32_t kNo = 20482;
inline constexpr uint32_t kYes = 20483;
inline constexpr uint32_t kPropertyTitle = 21079;
inline constexpr uint32_t kPropertyProjectName = 22016;  // 22016-22026: the property lines
inline constexpr uint32_t kPropertyOption = 22030;
}  // namespace app_text
