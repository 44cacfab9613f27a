#pragma once
// The editor's user settings: section "QxApp" of the settings file "QX.INI" beside the program.
// Read once at start-up and checked, written back at shutdown. A missing file or key keeps the
// default; a value outside its range fails the load.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gdi/gdi_types.h"

// The screen width taken when the display is unknown; a narrower screen starts the main window
// maximized.
inline constexpr int kDefaultScreenWidth = 1024;

// What the load needs of the display and the system.
struct SettingsEnvironment {
  int fullScreenWidth = kDefaultScreenWidth;
  int fullScreenHeight = 768;
  int charSet = 0;  // the system's default character set (SystemCharSet)
};

// The character set of the system's default language: Japanese 128, Korean 129, simplified
// Chinese 134, traditional Chinese 136, anything else 0; taken from the locale environment
// (LC_ALL, LC_CTYPE, LANG).
int SystemCharSet();
// The same for a Windows-style language identifier.
int CharSetForLanguage(uint16_t languageId);

struct AppSettings {
  std::string Project;          // the project to open at start
  int MainFrameMaximized = 0;
  int MainFrameLeft = 0;
  int MainFrameTop = 0;
  int MainFrameWidth = 0;
  int MainFrameHeight = 0;
  int ChildWnd = 0;
  int FontDraw = 0;
  std::string FontDrawTypeFace = "Fixedsys";
  int FontSysHeight = 13;
  int FontSysWidth = 6;
  int FontSysCharSet = 0;       // chosen at load from the system language
  std::string FontSysTypeFace = "Fixedsys";
  int Tabs = -1;
  std::string OpeningBMP = "HAIKEI.BMP";
  int ChildZoom = 100;
  int ChildGauge = 1;
  int SwGrid = 1;
  int PartView = 3;
  int CtrlView = 3;
  int ChildEdit = 1;
  int BackTex = 1;
  int SnapOn = 0;
  int Snap = 20;
  int SnapX = 0;
  int SnapY = 0;
  int BriefList = 0;
  int LargeIcon = 0;
  int AutoName = 1;
  int Compile = 1;
  int CurXor = 0;
  int AutoScale = 0;
  int SerialPort = 0;
  int BaudRate = 0;
  int Flash = 0;
  std::string FlashDrive = "A:";
  int FlashDir = 0;
  int Usb = 0;

  // Reads and checks every key: 1, or 0 (start-up then ends with E100).
  int Load(std::string_view iniPath, const SettingsEnvironment& env);
  // Writes every key, each even after one failed: 1 only when all succeeded. The caller sets
  // "Project" to the open project's name first.
  int Save(std::string_view iniPath) const;
  // Takes the main frame's placement before a save: its rectangle only while it is neither
  // maximised nor minimised.
  void TakeMainFrame(bool maximized, bool minimized, int left, int top, int width, int height);
  // Moves a main frame placement that lies off the screen back to it.
  void CheckMainFramePlacement(const SettingsEnvironment& env);
};

// The program editors' font: "FontSys" height, width and character set, weight 400, fixed pitch
// of the modern family, face "FontSysTypeFace".
plat::Font SystemFontOf(const AppSettings& s);
// The program editors' tab width in twips: "Tabs" when it is not -1, else 360 for the face
// "Terminal" (in any case) and 480 for any other.
int TabWidthOf(const AppSettings& s);

// "%d, 0, 0, %d, %d": maximised when the screen is narrower than 1024, the whole screen.
std::string DefaultMainFramePlacement(const SettingsEnvironment& env);
