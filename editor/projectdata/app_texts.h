#pragma once

#include "editor/res/message_ids.h"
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
inline constexpr uint32_t kModelFormat = msg::XColors;          // "%s %3dx%3d %-3s %d colors %s"
inline constexpr uint32_t kExistingAndInstalled = msg::ExistExistingLibraryAnd;
inline constexpr uint32_t kReplaceLibraryQuestion = msg::PartsOrTextureOrBitmap;
inline constexpr uint32_t kErrorOnLine = msg::ErrorExistOnLine;          // "Error exist on %d line."
inline constexpr uint32_t kItemsOrValueInvalid = msg::NumberItemsOrValueInvalid;
inline constexpr uint32_t kSectionInvalid = msg::SectionInvalid;
inline constexpr uint32_t kSectionEntryInvalid = msg::SectionEntryInvalid;
inline constexpr uint32_t kLineErrorExists = msg::OnLineErrorExists;      // "on %d line, error %s exists."
inline constexpr uint32_t kUpdatedColorLibrary = msg::UpdatedColorLibraryDetected;  // msg::UpdatedColorLibraryDetected-msg::UpdatedMonocromeLibraryForPrevious: the four detection texts
inline constexpr uint32_t kPairFormat = msg::FormatSS2;           // "%s, %s"
inline constexpr uint32_t kUnknownPair = msg::SymQuestion;          // "???"
inline constexpr uint32_t kBitmapPadExtension = msg::Bpl;   // ".BPL"
inline constexpr uint32_t kStandardFunctionFile = msg::GeneralFnc; // "GENERAL.FNC"
inline constexpr uint32_t kDefaultOpeningBitmap = msg::HaikeiBmp;
inline constexpr uint32_t kNormal = msg::Normal;
inline constexpr uint32_t kVertical = msg::Vertical;
inline constexpr uint32_t kDefaultFontFace = msg::Fixedsys;
inline constexpr uint32_t kDefaultSystemFontFace = msg::Fixedsys2;
inline constexpr uint32_t kDefaultFontDraw = msg::N0;
inline constexpr uint32_t kDefaultFontSys = msg::N1360;
inline constexpr uint32_t kLibraryFolderName = msg::Lib;    // "LIB\"
inline constexpr uint32_t kNo = msg::No2;
inline constexpr uint32_t kYes = msg::Yes;
inline constexpr uint32_t kPropertyTitle = msg::PropertyProject2;
inline constexpr uint32_t kPropertyProjectName = msg::ProjectName;  // msg::ProjectName-msg::GlobalScreenPad: the property lines
inline constexpr uint32_t kPropertyOption = msg::FormatSS3;
}  // namespace app_text
