/*
 * Reads the application's settings from one section of an ini file into an AppSettings object,
 * writes them back, and derives values from them such as the system font and the tab width. Load
 * replaces some bad values with usable ones and returns 0 on others, and SettingsEnvironment
 * supplies the screen size and character set it works with. The character set functions map a
 * language id or the process locale to a charset number. Save stores the same keys in the formats
 * that Load parses, so the two have to change together.
 */
#include "editor/app/app_settings.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/projectdata/app_texts.h"
#include "editor/app/qx_command_line.h"
#include "editor/projectdata/list_file.h"
#include "editor/common/number_string.h"
#include "platform/base/codepage.h"
#include "platform/base/ini.h"

namespace {

// Load and Save share this section name; changing it would leave settings already stored unread.
const char* const kSection = "QxApp";
constexpr size_t kBuffer = 260;
// The widest tab setting that the settings file may hold.
constexpr int kMaxTabs = 2048;

std::string GetText(std::string_view file, const char* key, const char* def) {
  return plat::GetProfileString(file, kSection, key, def, kBuffer);
}

int GetInt(std::string_view file, const char* key, int def) { return plat::GetProfileInt(file, kSection, key, def); }

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

// The low ten bits of the id hold the primary language and the rest the sublanguage, so 0x0411
// gives 0x11 and 128. Chinese needs the whole id: 0x0804 gives 134 and 0x0404 gives 136.
int CharSetForLanguage(uint16_t languageId) {
  switch (languageId & 0x3FF) {
    case 0x11: return 128;  // Japanese
    case 0x12: return 129;  // Korean
    case 0x04:              // Chinese
      if (languageId >= 0x0804 && languageId <= 0x0BFF) return 134;
      if (languageId >= 0x0404 && languageId <= 0x07FF) return 136;
      return 0;
    default: return 0;
  }
}

// The first variable that is set and not empty decides alone: LC_ALL=C gives 0 even when LANG is
// ja_JP.
int SystemCharSet() {
  const char* locale = nullptr;
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      locale = v;
      break;
    }
  }
  if (!locale) return 0;
  std::string l(locale);
  if (l.rfind("ja", 0) == 0) return 128;
  if (l.rfind("ko", 0) == 0) return 129;
  // These regions have to be tested before the plain "zh" below, which would match them too and
  // return 134.
  if (l.rfind("zh_TW", 0) == 0 || l.rfind("zh_HK", 0) == 0 || l.rfind("zh_MO", 0) == 0) return 136;
  if (l.rfind("zh", 0) == 0) return 134;
  return 0;
}

// The fields stand in the order Load splits them: maximized, left, top, width, height. A screen
// narrower than the default width starts maximized.
std::string DefaultMainFramePlacement(const SettingsEnvironment& env) {
  return FormatText("%d, 0, 0, %d, %d", env.fullScreenWidth < kDefaultScreenWidth ? 1 : 0, env.fullScreenWidth,
                    env.fullScreenHeight);
}

// Each value out of range is replaced on its own, and any replacement also clears the maximized
// flag. On a screen 1920 wide, left may run from -16 to 1904, so 1910 becomes 0.
void AppSettings::CheckMainFramePlacement(const SettingsEnvironment& env) {
  bool corrected = false;
  if (!InRange(MainFrameLeft, -16, env.fullScreenWidth - 16)) MainFrameLeft = 0, corrected = true;
  if (!InRange(MainFrameTop, -16, env.fullScreenHeight - 16)) MainFrameTop = 0, corrected = true;
  if (!InRange(MainFrameWidth, 16, env.fullScreenWidth)) MainFrameWidth = env.fullScreenWidth, corrected = true;
  if (!InRange(MainFrameHeight, 16, env.fullScreenHeight)) MainFrameHeight = env.fullScreenHeight, corrected = true;
  if (corrected) MainFrameMaximized = 0;
}

// Returns 1 when all is accepted. On 0 the fields assigned so far keep their new values and the
// others their old ones, so the object may be half loaded.
int AppSettings::Load(std::string_view file, const SettingsEnvironment& env) {
  // The file is read once; every key below is taken from what was read.
  plat::IniReadScope once;
  std::vector<std::string> f;
  Project = GetText(file, "Project", "");

  std::string frame = GetText(file, "MainFrame", DefaultMainFramePlacement(env).c_str());
  // The default placement passes through this same split and the check below, so it too must have
  // five fields.
  if (SplitFields(f, frame, 32) != 5) return 0;
  MainFrameMaximized = TextToInt(f[0]) != 0 ? 1 : 0;
  MainFrameLeft = TextToInt(f[1]);
  MainFrameTop = TextToInt(f[2]);
  MainFrameWidth = TextToInt(f[3]);
  MainFrameHeight = TextToInt(f[4]);
  CheckMainFramePlacement(env);

  ChildWnd = TextToInt(GetText(file, "ChildWnd", "0")) != 0 ? 1 : 0;
  FontDraw = TextToInt(GetText(file, "FontDraw", AppText(app_text::kDefaultFontDraw)));
  FontDrawTypeFace = GetText(file, "FontDrawTypeFace", AppText(app_text::kDefaultFontFace));

  std::string sys = GetText(file, "FontSys", AppText(app_text::kDefaultFontSys));
  if (SplitFields(f, sys, 32) != 3) return 0;
  FontSysHeight = TextToInt(f[0]);
  FontSysWidth = TextToInt(f[1]);
  // The third field of FontSys must be present for the count above, but its value is ignored: the
  // character set follows the current environment.
  FontSysCharSet = env.charSet;

  FontSysTypeFace = GetText(file, "FontSysTypeFace", AppText(app_text::kDefaultSystemFontFace));
  Tabs = GetInt(file, "Tabs", -1);
  OpeningBMP = GetText(file, "OpeningBMP", AppText(app_text::kDefaultOpeningBitmap));
  ChildZoom = GetInt(file, "ChildZoom", 100);
  ChildGauge = GetInt(file, "ChildGauge", 1);
  SwGrid = GetInt(file, "SwGrid", 1);
  PartView = GetInt(file, "PartView", 3);
  CtrlView = GetInt(file, "CtrlView", 3);
  ChildEdit = GetInt(file, "ChildEdit", 1);
  BackTex = GetInt(file, "BackTex", 1);
  // An unlisted zoom falls back to 100 instead of failing the load; 120, for example, becomes 100.
  if (ChildZoom != 50 && ChildZoom != 75 && ChildZoom != 100 && ChildZoom != 150 && ChildZoom != 200) ChildZoom = 100;

  SnapOn = GetInt(file, "SnapOn", 0);
  Snap = GetInt(file, "Snap", 20);
  SnapX = GetInt(file, "SnapX", 0);
  SnapY = GetInt(file, "SnapY", 0);
  BriefList = GetInt(file, "BriefList", 0);
  LargeIcon = GetInt(file, "LargeIcon", 0);
  AutoName = GetInt(file, "AutoName", 1);
  Compile = GetInt(file, "Compile", 1);
  CurXor = GetInt(file, "CurXor", 0);
  AutoScale = GetInt(file, "AutoScale", 0);
  SerialPort = GetInt(file, "SerialPort", 0);
  BaudRate = GetInt(file, "BaudRate", 0);
  Flash = GetInt(file, "Flash", 0);
  FlashDrive = GetText(file, "FlashDrive", "A:");
  FlashDir = GetInt(file, "FlashDir", 0);
  Usb = GetInt(file, "Usb", 0);

  // An empty project name is accepted, while one that IsSafeFileTitle rejects fails the whole
  // load.
  if (!Project.empty() && !IsSafeFileTitle(Project)) return 0;
  if (MainFrameWidth < 0 || MainFrameHeight < 0) return 0;
  if (!InRange(FontSysHeight, 0, 64) || !InRange(FontSysWidth, 0, 64)) return 0;
  if (!InRange(ChildZoom, 50, 200)) return 0;
  // -1 means that no tab width is set; TabWidthOf then chooses one by the font face.
  if (Tabs != -1 && !InRange(Tabs, 0, kMaxTabs)) return 0;
  if (!InRange(SwGrid, 0, 2) || !InRange(PartView, 0, 3) || !InRange(CtrlView, 0, 3)) return 0;
  if (!InRange(Snap, 1, 100) || !InRange(SnapX, 0, 19) || !InRange(SnapY, 0, 19)) return 0;
  if (FontDrawTypeFace.size() > 32 || FontSysTypeFace.size() > 32) return 0;
  return 1;
}

// A maximized or minimized window updates the flag alone, so the last normal rectangle survives
// and is what Save writes.
void AppSettings::TakeMainFrame(bool maximized, bool minimized, int left, int top, int width, int height) {
  MainFrameMaximized = maximized ? 1 : 0;
  if (maximized || minimized) return;
  MainFrameLeft = left;
  MainFrameTop = top;
  MainFrameWidth = width;
  MainFrameHeight = height;
}

// No range is checked here, so callers must keep the fields within Load's limits: a Snap of 0
// would be written and make the next Load return 0.
int AppSettings::Save(std::string_view file) const {
  // Every key in one rewrite of the file.
  std::vector<plat::ProfileEntry> entries;
  auto put = [&](const char* key, const std::string& value) { entries.push_back({kSection, key, OneLineValue(value)}); };
  auto putInt = [&](const char* key, int value) { put(key, std::to_string(value)); };
  put("Project", Project);
  put("MainFrame", FormatText("%d, %d, %d, %d, %d", MainFrameMaximized, MainFrameLeft, MainFrameTop, MainFrameWidth,
                              MainFrameHeight));
  putInt("ChildWnd", ChildWnd);
  putInt("FontDraw", FontDraw);
  put("FontDrawTypeFace", FontDrawTypeFace);
  put("FontSys", FormatText("%d, %d, %d", FontSysHeight, FontSysWidth, FontSysCharSet));
  put("FontSysTypeFace", FontSysTypeFace);
  putInt("Tabs", Tabs);
  put("OpeningBMP", OpeningBMP);
  putInt("ChildZoom", ChildZoom);
  putInt("ChildGauge", ChildGauge);
  putInt("SwGrid", SwGrid);
  putInt("PartView", PartView);
  putInt("CtrlView", CtrlView);
  putInt("ChildEdit", ChildEdit);
  putInt("BackTex", BackTex);
  putInt("SnapOn", SnapOn);
  putInt("Snap", Snap);
  putInt("SnapX", SnapX);
  putInt("SnapY", SnapY);
  putInt("BriefList", BriefList);
  putInt("LargeIcon", LargeIcon);
  putInt("AutoName", AutoName);
  putInt("Compile", Compile);
  putInt("CurXor", CurXor);
  putInt("AutoScale", AutoScale);
  putInt("SerialPort", SerialPort);
  putInt("BaudRate", BaudRate);
  putInt("Flash", Flash);
  put("FlashDrive", FlashDrive);
  putInt("FlashDir", FlashDir);
  putInt("Usb", Usb);
  return plat::WriteProfileStrings(file, entries) ? 1 : 0;
}

plat::Font SystemFontOf(const AppSettings& s) {
  plat::Font f;
  f.height = s.FontSysHeight;
  f.width = s.FontSysWidth;
  f.weight = 400;
  // The charset numbers returned by the functions above, at most 136, fit in eight bits.
  f.charSet = static_cast<uint8_t>(s.FontSysCharSet);
  f.pitchAndFamily = plat::kModernFamily | plat::kFixedPitch;
  f.face = s.FontSysTypeFace;
  return f;
}

// An explicit setting wins, including 0. For -1 the face name is compared without regard to case,
// so "TERMINAL" also gives 360.
int TabWidthOf(const AppSettings& s) {
  if (s.Tabs != -1) return s.Tabs;
  return plat::EqualsNoCase(s.FontSysTypeFace, "Terminal") ? 360 : 480;
}
