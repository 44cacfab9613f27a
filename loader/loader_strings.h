#pragma once
// The loader's own string table: every status text, question and message it shows by number.
#include <string>

namespace ferrandy {

// The text of string id, or an empty text for an id the table does not hold.
std::string LoadLoaderString(int id);

constexpr const char* kCaption = "Upload/download";
constexpr const char* kCaptionWarning = "Upload/download warning";
constexpr const char* kCaptionError = "Upload/download error";

}  // namespace ferrandy
