/*
 * Works out where the settings file lives and moves the settings between that ini file and
 * PrintSettings through the platform's profile functions. A caller gets a path first and passes it
 * to the load and save functions; nothing is kept between calls. Font keys and page keys are saved
 * apart, so storing one group leaves the other as it was, and PdfFolder is only read.
 */
#include "listprint/print_settings.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/ini.h"
#include "platform/base/user_folders.h"

namespace lumisto {

namespace {
constexpr size_t kFaceNameSize = 32;  // at most 31 characters
constexpr size_t kMaxPathText = PATH_MAX;  // the longest folder name read

// Stores the number as decimal text and hands on the write's result, so that the save functions
// can chain their keys with &&.
bool WriteInt(const std::string& path, const char* section, const char* key, int value) {
  return plat::WriteProfileString(path, section, key, std::to_string(value).c_str());
}
}  // namespace

std::string SettingsPathInCurrentFolder() {
  std::vector<char> buf(kMaxPathText);
  // getcwd gives null when the folder is gone or its name does not fit the buffer; the path is
  // then "./Lumisto.ini".
  std::string folder = getcwd(buf.data(), buf.size()) ? buf.data() : ".";
  // Only the root folder's name ends in a slash already: "/" gives "/Lumisto.ini", "/home" gives
  // "/home/Lumisto.ini".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + "Lumisto.ini";
}

std::string SettingsPath() { return SettingsPath(!plat::InstalledDataFolder().empty()); }

std::string SettingsPath(bool installed) {
  if (!installed) return SettingsPathInCurrentFolder();
  const std::string folder = plat::UserConfigFolder();
  if (folder.empty()) return SettingsPathInCurrentFolder();
  // With an error code create_directories reports a failure without throwing. The path is returned
  // either way, so a folder that could not be made shows up when a save returns false.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder + "/Lumisto.ini";
}

std::string NoPrinterText(const std::string& settingsPath) {
  return "No printer found.\nThere is no default printer, and no PdfFolder in the [Output] section of " +
         settingsPath + ".";
}

// Values are taken as they stand in the file, without a range check, so the page layout must cope
// with a negative space or an unknown position.
PrintSettings LoadPrintSettings(const std::string& path) {
  PrintSettings s;
  // An untouched record supplies the defaults, which keeps them in one place, the struct's own
  // initializers.
  const PrintSettings d;
  s.font.height = plat::GetProfileInt(path, "Font", "Height", d.font.height);
  s.font.width = plat::GetProfileInt(path, "Font", "Width", d.font.width);
  s.font.weight = plat::GetProfileInt(path, "Font", "Weight", d.font.weight);
  s.font.italic = plat::GetProfileInt(path, "Font", "Italic", 0) != 0;
  s.font.faceName = plat::GetProfileString(path, "Font", "FaceName", d.font.faceName.c_str(), kFaceNameSize);
  s.textLeftSpace = plat::GetProfileInt(path, "Text", "LeftSpace", d.textLeftSpace);
  s.textTopSpace = plat::GetProfileInt(path, "Text", "TopSpace", d.textTopSpace);
  s.textBottomSpace = plat::GetProfileInt(path, "Text", "BottomSpace", d.textBottomSpace);
  s.textLineSpace = plat::GetProfileInt(path, "Text", "LineSpace", d.textLineSpace);
  s.bitmapReverse = plat::GetProfileInt(path, "Bitmap", "Reverse", d.bitmapReverse);
  s.bitmapPosition = plat::GetProfileInt(path, "Bitmap", "Position", d.bitmapPosition);
  s.bitmapTopSpace = plat::GetProfileInt(path, "Bitmap", "TopSpace", d.bitmapTopSpace);
  s.bitmapScale = plat::GetProfileInt(path, "Bitmap", "Scale", d.bitmapScale);
  s.pdfFolder = plat::GetProfileString(path, "Output", "PdfFolder", "", kMaxPathText);
  return s;
}

bool SaveFontSettings(const std::string& path, const FontSpec& font) {
  // The chain stops at the first key that fails: false can mean that earlier keys are already new
  // and later ones still old. The face name is cut to 31 characters to match what loading accepts.
  return WriteInt(path, "Font", "Height", font.height) && WriteInt(path, "Font", "Width", font.width) &&
         WriteInt(path, "Font", "Weight", font.weight) && WriteInt(path, "Font", "Italic", font.italic ? 1 : 0) &&
         plat::WriteProfileString(path, "Font", "FaceName", font.faceName.substr(0, kFaceNameSize - 1).c_str());
}

bool SavePageSettings(const std::string& path, const PrintSettings& s) {
  return WriteInt(path, "Text", "LeftSpace", s.textLeftSpace) && WriteInt(path, "Text", "TopSpace", s.textTopSpace) &&
         WriteInt(path, "Text", "BottomSpace", s.textBottomSpace) &&
         WriteInt(path, "Text", "LineSpace", s.textLineSpace) && WriteInt(path, "Bitmap", "Reverse", s.bitmapReverse) &&
         WriteInt(path, "Bitmap", "Position", s.bitmapPosition) &&
         WriteInt(path, "Bitmap", "TopSpace", s.bitmapTopSpace) && WriteInt(path, "Bitmap", "Scale", s.bitmapScale);
}

}  // namespace lumisto
