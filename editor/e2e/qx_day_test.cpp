// One engineer's day with the real qx program, driven from outside the process the way a user
// drives it: menus through their Alt keys, dialog fields by Tab and typing, clicks in the screen
// windows, all through xdotool on the test's display. Each step checks the files it leaves and
// keeps a screenshot of the display under the build folder's screenshots/ (qx_day_<step>.png).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/process.h"
#include "platform/gdi/surface.h"
#include "platform/wx/screen_capture.h"
#include "platform/wx/tests/x_windows.h"
#include "model/control_record.h"
#include "model/data_file.h"
#include "model/drawing_record.h"
#include "model/part_record.h"
#include "model/record_access.h"
#include "model/slot_table.h"

namespace fs = std::filesystem;

namespace {

constexpr int kScreenW = 1600, kScreenH = 1200;
// The display pixel of a new screen window's dot (0, 0): the window opens at the top left of the
// frame's client area below the tool bar, its drawing area inside the rulers.
constexpr int kCanvasX = 61, kCanvasY = 105;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Polls a condition for up to the given seconds (the program runs under the sanitizers).
template <typename F>
bool Within(int seconds, F done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Runs xdotool with the arguments; true when it ended with 0.
bool Xdo(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  plat::ProcessId id;
  if (!plat::SpawnProcess("/usr/bin/xdotool", args, &id)) return false;
  return plat::WaitProcess(id) == 0;
}

// A key or chord (xdotool's names: "alt+p", "Tab", "Return"), then a breath for the program.
void Key(const std::string& keys, int afterMs = 600) {
  EXPECT_TRUE(Xdo({"key", keys})) << keys;
  Pause(afterMs);
}

// Types a text at a typist's pace.
void Type(const std::string& text) {
  EXPECT_TRUE(Xdo({"type", "--delay", "120", text})) << text;
  Pause(300);
}

// Types the lines, each ended by Return (xdotool types no line break for a '\n').
void TypeLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    Type(line);
    Key("Return", 300);
  }
}

// Gives the keyboard to the top-level window whose title starts with the text, as a window
// manager does when a window opens (the test display has none).
bool FocusWindow(const std::string& titleStart) {
  return Xdo({"search", "--onlyvisible", "--name", "^" + titleStart, "windowfocus"});
}

// Waits for the top-level window with the title to show, lets it settle and gives it the
// keyboard.
bool Opens(const std::string& title, int settleMs = 1500) {
  if (!Within(30, [&] { return xtest::HasTopLevel(title); })) return false;
  Pause(settleMs);
  return FocusWindow(title + "$");
}

// Presses keys one after the other (a menu's Alt key and its entries' letters).
void Keys(std::initializer_list<const char*> keys) {
  for (const char* k : keys) Key(k);
}

// Waits for the program's message box ("Message"), gives it the keyboard and answers it with the
// key; true once it has gone.
bool AnswerMessage(const std::string& key) {
  if (!Within(30, [] { return xtest::HasTopLevel("Message"); })) return false;
  Pause(500);
  if (!FocusWindow("Message$")) return false;
  Key(key);
  return Within(30, [] { return !xtest::HasTopLevel("Message"); });
}

// Waits for the condition, answering every message box on the way with Return (its default
// button: "Yes" to the questions of a backup or a restore).
template <typename F>
bool WithinAnswering(int seconds, F done) {
  return Within(seconds, [&] {
    if (done()) return true;
    if (xtest::HasTopLevel("Message")) {
      Pause(500);
      if (FocusWindow("Message$")) Key("Return", 500);
    }
    return false;
  });
}

// Clicks a dialog's button where its template puts it: (x, y, w, h) in the dialog's units of a
// dialog of the given size in units, on the shown window with the title.
// A click of the first button where the pointer is moved to.
void Click(int x, int y) {
  EXPECT_TRUE(Xdo({"mousemove", std::to_string(x), std::to_string(y)}));
  Pause(200);
  EXPECT_TRUE(Xdo({"click", "1"}));
  Pause(400);
}

bool ClickButton(const std::string& title, int unitsW, int unitsH, int x, int y, int w, int h) {
  int left = 0, top = 0, width = 0, height = 0;
  if (!plat::FindShownWindow(title, left, top, width, height)) return false;
  const int px = left + width * (2 * x + w) / (2 * unitsW), py = top + height * (2 * y + h) / (2 * unitsH);
  return Xdo({"mousemove", std::to_string(px), std::to_string(py), "click", "1"});
}

// Clicks at a pixel of the shown window with the title, counted from its top left corner.
bool ClickIn(const std::string& title, int dx, int dy) {
  int left = 0, top = 0, width = 0, height = 0;
  if (!plat::FindShownWindow(title, left, top, width, height)) return false;
  return Xdo({"mousemove", std::to_string(left + dx), std::to_string(top + dy), "click", "1"});
}

// A click at a screen window's dot (the window at the top left of the frame's client area, shown
// one to one).
void ClickDot(int x, int y) { Click(kCanvasX + x, kCanvasY + y); }

// Places what a tool or a command has prepared at a screen window's dot: the first click shows
// its outline at the pointer, the second puts it there.
void PlaceAtDot(int x, int y) {
  ClickDot(x, y);
  Xdo({"mousemove", std::to_string(kCanvasX + x + 8), std::to_string(kCanvasY + y + 8)});
  Pause(300);
  ClickDot(x, y);
  Pause(600);
}

// Replaces the text of the field under a window's pixel with the typed one.
void RetypeFieldAt(const std::string& title, int dx, int dy, const std::string& text) {
  EXPECT_TRUE(ClickIn(title, dx, dy)) << title;
  Pause(300);
  Key("ctrl+a", 300);
  Type(text);
}

// The record's bytes hold the text.
bool RecordHolds(RecordView rec, const std::string& text) {
  return std::string(reinterpret_cast<const char*>(rec.data()), rec.size()).find(text) != std::string::npos;
}

// The whole display as a PNG under screenshots/.
void Shot(const std::string& step) {
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(plat::CaptureScreen(0, 0, kScreenW, kScreenH, rgb));
  plat::Surface shot(kScreenW, kScreenH);
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) {
      const uint8_t* p = &rgb[size_t(3 * (y * kScreenW + x))];
      shot.Set(x, y, plat::Rgb(p[0], p[1], p[2]));
    }
  fs::create_directories(QX_BINARY_DIR "/screenshots");
  EXPECT_TRUE(plat::SavePng(shot, QX_BINARY_DIR "/screenshots/qx_day_" + step + ".png").ok());
}

class QxDay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps)";
    root = fs::path(QX_BINARY_DIR) / "test-tmp/qx_day";
    fs::remove_all(root);
    fs::create_directories(root / "config");
    fs::create_directories(root / "run");
    prog = root / "prog";
    fs::copy(QX_SOURCE_DIR "/samples", prog, fs::copy_options::recursive);
    // The loader that the download dialog starts finds its serial port 1 on the panel's
    // pseudo-terminal.
    tty = (root / "tty").string();
    std::ofstream(root / "config/ferrandy.ini") << "[Serial]\nCOM1=" << tty << "\n";
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::setenv("QX_SERIAL_LINES", (root / "lines").c_str(), 1);
  }
  void TearDown() override {
    for (plat::ProcessId* p : {&qx, &panel}) {
      if (p->pid && !plat::TryWaitProcess(*p, nullptr)) {
        plat::TerminateProcess(*p);
        plat::WaitProcess(*p);
      }
    }
  }

  // The simulated panel on the pseudo-terminal, with its further options.
  void StartPanel(const std::vector<std::string>& more) {
    std::vector<std::string> args = {"simpanel", "--link", tty, "--lines", (root / "lines").string(),
                                     "--kind", "large", "--resolution", "2", "--colours", "2"};
    args.insert(args.end(), more.begin(), more.end());
    ASSERT_TRUE(plat::SpawnProcess(QX_BINARY_DIR "/tools/simpanel/simpanel", args, &panel));
    ASSERT_TRUE(Within(10, [&] { return fs::exists(tty); }));
  }
  void StopPanel() {
    plat::TerminateProcess(panel);
    plat::WaitProcess(panel);
    panel = {};
    fs::remove(tty);
  }
  // Waits until a transferred file has the size of its source, keeps a screenshot of that
  // moment, and checks the two files are equal.
  void ExpectTransferred(const fs::path& arrived, const fs::path& source, const std::string& shot,
                         const std::string& failure) {
    const bool done = Within(120, [&] {
      return fs::exists(arrived) && fs::exists(source) && fs::file_size(arrived) == fs::file_size(source);
    });
    Pause(1000);
    Shot(shot);
    ASSERT_TRUE(done) << failure;
    EXPECT_EQ(Slurp(arrived), Slurp(source));
  }
  // The loader's window stays with its result until it is closed; then the panel stops.
  void CloseLoaderAndStopPanel() {
    if (Within(20, [] { return xtest::HasTopLevel("Upload/download"); })) {
      ASSERT_TRUE(FocusWindow("Upload/download"));
      Key("Escape", 1000);
    }
    EXPECT_TRUE(Within(20, [] { return !xtest::HasTopLevel("Upload/download"); }));
    StopPanel();
  }

  fs::path root, prog;
  std::string tty;
  plat::ProcessId qx, panel;
};

TEST_F(QxDay, OneEngineersDay) {
  // ---- The editor starts on the sample project that its settings name.
  std::string error;
  ASSERT_TRUE(plat::SpawnProcess(QX_PROGRAM, {"qx", "--folder", prog.string()}, &qx, &error)) << error;
  ASSERT_TRUE(Within(60, [] { return xtest::HasTopLevel("SAMPLE "); }));
  Pause(2000);
  ASSERT_TRUE(FocusWindow("SAMPLE "));
  Shot("01_started");

  // ---- Project > New: a project DAY for a QX-410 (400 series) linked to a series 10 PLC.
  Keys({"alt+p", "n"});
  ASSERT_TRUE(Opens("Create new property of project", 2000));
  Type("DAY");
  Key("Tab");
  Type("One day");
  Key("Tab");
  // The panel list holds the models in the order of the panel table: QX-210, QX-230E, QX-410.
  for (int i = 0; i < 3; ++i) Key("Down");
  Shot("02_new_project");
  // To the second page: the first one asks whether to make the project folder ("Yes").
  Key("ctrl+Page_Down");
  ASSERT_TRUE(AnswerMessage("Return"));
  Pause(1000);
  Shot("03_connect_machinery");
  Key("Return");  // OK: the series 10 CPU link is the first choice of the connection
  ASSERT_TRUE(Within(30, [] { return xtest::HasTopLevel("DAY "); }));
  Pause(1500);
  Shot("04_project_made");
  {
    const std::string pro = Slurp(prog / "SYSTEM/DAY.PRO");
    EXPECT_NE(pro.find("Comment=One day"), std::string::npos) << pro;
    EXPECT_NE(pro.find("Panel=410"), std::string::npos) << pro;
    EXPECT_NE(pro.find("Option00=10"), std::string::npos) << pro;
    EXPECT_NE(pro.find("Option02=.."), std::string::npos) << "an unused port is '..'\n" << pro;
    EXPECT_NE(pro.find("FilePAD=DAY"), std::string::npos) << pro;
    EXPECT_TRUE(fs::is_regular_file(prog / "DAY/DAY.PAD"));  // the global screen, from the template
  }

  // ---- Screen > New twice: two screen windows in the new project.
  ASSERT_TRUE(FocusWindow("DAY "));
  Key("alt+s");
  Key("n", 2000);
  Key("alt+s");
  Key("n", 2000);
  Shot("05_two_screens");

  // ---- Create > Rectangle on the second screen: a click at one corner, a click at the other.
  Key("alt+d");
  Key("r", 1000);
  ClickDot(96, 96);
  Xdo({"mousemove", std::to_string(kCanvasX + 200), std::to_string(kCanvasY + 150)});
  Pause(300);
  ClickDot(304, 208);
  Pause(1000);
  Shot("06_rectangle");

  // ---- Create > Character: the text goes into the drawing attribute panel that the tool opens,
  // then one click shows the text's box at the pointer and a second puts it there.
  ASSERT_TRUE(FocusWindow("DAY "));
  Key("alt+d");
  Key("s", 1500);
  // The panel's caption is the tool's name between spaces.
  ASSERT_TRUE(Within(20, [] { return FocusWindow("\\s*Character"); }));
  Pause(300);
  Type("DAY ONE");
  Shot("07_character_panel");
  PlaceAtDot(96, 40);
  Shot("08_text");

  // ---- Library > New > Parts: a part with a switch, a lamp and a number indicator, each
  // placed after its sheet has named its device (third page, "Operation parameter": Enable, then
  // the device field after the station).
  ASSERT_TRUE(FocusWindow("DAY "));
  Key("alt+d");
  Key("d");  // Select mode: the character tool ends
  Keys({"alt+l", "n"});
  Key("p", 2000);
  struct Control {
    const char* key;
    const char* sheet;
    const char* device;
    int x, y;
  };
  const Control controls[] = {{"s", "Switch", "M0100", 100, 300},
                              {"l", "Lamp", "M0101", 140, 300},
                              {"n", "Number indicator", "D0100", 200, 300}};
  for (const Control& c : controls) {
    ASSERT_TRUE(FocusWindow("DAY "));
    Key("alt+d");
    Key("c");
    Key(c.key, 1000);
    ASSERT_TRUE(Within(20, [&] { return xtest::HasTopLevel(c.sheet); })) << c.sheet;
    Pause(1000);
    ASSERT_TRUE(FocusWindow(c.sheet));
    Key("ctrl+Page_Down", 500);
    Key("ctrl+Page_Down", 500);
    Key("space", 400);  // Enable(P)
    Key("Tab", 300);
    Key("Tab", 300);
    Type(c.device);
    Shot(std::string("09_sheet_") + c.key);
    Key("Return", 1000);  // Arrangement
    ASSERT_TRUE(Within(20, [&] { return !xtest::HasTopLevel(c.sheet); })) << c.sheet;
    PlaceAtDot(c.x, c.y);
  }
  Shot("10_library_part");

  // ---- Screen > Save of the library part: the class "Switches", the name PANEL1, the part's
  // area around the three controls.
  ASSERT_TRUE(FocusWindow("DAY "));
  Key("alt+s");
  Key("s", 1000);
  ASSERT_TRUE(Opens("Save parts"));
  ASSERT_TRUE(ClickIn("Save parts", 70, 48));  // the class "Switches"
  Pause(500);
  Key("alt+n");
  Type("PANEL1");
  Key("alt+c");
  Type("switch lamp number");
  const std::pair<int, const char*> area[] = {{417, "88"}, {481, "288"}, {557, "255"}, {621, "351"}};
  for (const auto& [x, value] : area) RetypeFieldAt("Save parts", x, 494, value);
  Shot("11_save_part");
  Key("alt+s", 1500);  // Save(S)
  ASSERT_TRUE(Within(20, [&] { return fs::exists(prog / "LIB/APT/PANEL1.APT"); }));
  Shot("12_part_saved");
  {
    LibraryPartData part;
    const std::string bytes = Slurp(prog / "LIB/APT/PANEL1.APT");
    ASSERT_EQ(ReadLibraryPartData(part, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                                  "PANEL1.APT"),
              1);
    ASSERT_EQ(part.controls.count, 3);
  }
  // Screen > Close: back to the screen.
  Key("alt+s");
  Key("c", 1500);

  // ---- Create > Parts > Switches: PANEL1 picked by its picture; its properties show the
  // controls' devices; "Arrangement", then two clicks place it under the rectangle.
  ASSERT_TRUE(FocusWindow("DAY "));
  Keys({"alt+d", "p"});
  Key("s", 1000);
  ASSERT_TRUE(Within(20, [] { return xtest::HasTopLevel("Select parts"); }));
  Pause(1500);
  Shot("13_select_parts");
  ASSERT_TRUE(ClickIn("Select parts", 375, 110));  // the first member's picture
  ASSERT_TRUE(Opens("Property of arrangement parts"));
  Shot("14_part_property");
  Key("Return", 1000);  // Arrangement
  ASSERT_TRUE(Within(20, [] { return !xtest::HasTopLevel("Property of arrangement parts"); }));
  PlaceAtDot(96, 260);
  Shot("15_part_placed");

  // ---- Edit > Edit program: the screen's program declares and calls a function DOUBLE; the
  // program window's Program > Save puts it into the screen.
  ASSERT_TRUE(FocusWindow("DAY "));
  Key("alt+e");
  Key("b", 2000);  // Edit program(B): a program window over the screen, the keyboard in its text
  Key("ctrl+a");
  TypeLines({"DECLARE DOUBLE(X)", "CONF", "DIM TWICE", "TWICE = DOUBLE(2.5)", "END CONF"});
  Shot("16_program");
  Key("alt+b");
  Key("s", 1000);  // Program > Save

  // ---- Edit > Function library: DOUBLE written, its grammar checked and stored in the project.
  Keys({"alt+e", "x"});
  ASSERT_TRUE(Opens("New function", 1000));
  TypeLines({"FUNCTION DOUBLE(X)", " DOUBLE = X * 2", "END FUNCTION"});
  const fs::path log = prog / "DAY/OBJ/COMPILE.ERR";
  // SAVE, the third picture of the button row along the top.
  ASSERT_TRUE(ClickIn("New function", 69, 20));
  ASSERT_TRUE(Opens("Save function", 1000));
  Shot("17_save_function");
  Key("alt+s");  // Save(S): the grammar check
  ASSERT_TRUE(Within(30, [] { return xtest::HasTopLevel("Message") || !xtest::HasTopLevel("Save function"); }));
  Pause(500);
  // The function as typed passes: no E234, nothing in the compiler's log.
  EXPECT_FALSE(xtest::HasTopLevel("Message")) << Slurp(log);
  if (xtest::HasTopLevel("Message")) {
    ASSERT_TRUE(AnswerMessage("Return"));
  }
  ASSERT_TRUE(Within(20, [] { return !xtest::HasTopLevel("Save function"); }));
  EXPECT_EQ(Slurp(log), "");
  ASSERT_TRUE(ClickButton("New function", 320, 214, 263, 192, 50, 14));  // OK
  ASSERT_TRUE(Within(20, [] { return !xtest::HasTopLevel("New function"); }));
  // Program > Close: the saved program window goes without a question.
  ASSERT_TRUE(FocusWindow("DAY "));
  Key("alt+b");
  Key("c", 1500);
  EXPECT_FALSE(xtest::HasTopLevel("Message"));

  // ---- Screen > Save: the new screen as TOP, number 1.
  ASSERT_TRUE(FocusWindow("DAY "));
  Key("alt+s");
  Key("s", 1000);
  ASSERT_TRUE(Opens("Save screen"));
  Key("alt+n");
  Type("TOP");
  Key("alt+r");
  Key("ctrl+a");
  Type("1");
  Shot("18_save_screen");
  Key("Return");
  ASSERT_TRUE(WithinAnswering(30, [&] { return fs::exists(prog / "DAY/TOP.PAD"); }));
  Pause(1000);
  Shot("19_saved");
  {
    ScreenData top;
    ASSERT_EQ(LoadScreenFile((prog / "DAY/TOP.PAD").string(), top), 1);
    ASSERT_EQ(top.drawings.count, 2);
    const RecordView rect(top.drawings.slots[0].record);
    EXPECT_EQ(RecType(rect), kDrawRect);
    // Where the clicks were, give or take the grid.
    const Point16 tl = RecPt(rect, kDrawPoints), br = RecPt(rect, kDrawPoints + 4);
    EXPECT_NEAR(tl.x, 96, 4);
    EXPECT_NEAR(tl.y, 96, 4);
    EXPECT_NEAR(br.x, 304, 4);
    EXPECT_NEAR(br.y, 208, 4);
    const RecordView text(top.drawings.slots[1].record);
    EXPECT_EQ(RecType(text), kDrawText);
    EXPECT_TRUE(RecordHolds(text, "DAY ONE"));
    EXPECT_EQ(top.program.Text(), "DECLARE DOUBLE(X)\nCONF\nDIM TWICE\nTWICE = DOUBLE(2.5)\nEND CONF\n");
    // The part carries the library part's three controls on their devices.
    ASSERT_EQ(top.parts.count, 1);
    LibraryPartData content;
    ASSERT_EQ(ReadLibraryPartData(content, GetPartRecordImage(top.parts.slots[0].record), "PANEL1"), 1);
    ASSERT_EQ(content.controls.count, 3);
    const uint16_t types[] = {kCtrlSwitch, kCtrlLamp, kCtrlNumber};
    for (int i = 0; i < 3; ++i) {
      const RecordView control(content.controls.slots[size_t(i)].record);
      EXPECT_EQ(RecType(control), types[i]) << i;
      EXPECT_TRUE(RecordHolds(control, controls[i].device)) << controls[i].device;
    }
  }

  // ---- Project > Download of DAY: its screen number 1 is the initial screen, so the project
  // builds and goes to the simulated panel over the pseudo-terminal byte for byte.
  ASSERT_NO_FATAL_FAILURE(StartPanel({"--save", (root / "received").string()}));
  ASSERT_TRUE(FocusWindow("DAY "));
  Keys({"alt+p", "d"});
  ASSERT_TRUE(Opens("Download"));
  Shot("20_download");
  Key("alt+a");  // Build->Transmit(A)
  ASSERT_NO_FATAL_FAILURE(ExpectTransferred(root / "received", prog / "DAY/OBJ/DAY.YP5", "21_downloaded",
                                            "the transmission file of DAY did not reach the panel"));
  ASSERT_NO_FATAL_FAILURE(CloseLoaderAndStopPanel());
  // The download dialog ends when its transfer has started.
  EXPECT_TRUE(Within(20, [] { return !xtest::HasTopLevel("Download"); }));
  // The download saved the project, and with it the project's function file.
  EXPECT_EQ(Slurp(prog / "LIB/USER.FNC"),
            "DOUBLE, 1, 1, 1, 1\r\n<******>------------------------\r\n"
            "FUNCTION DOUBLE(X)\r\n DOUBLE = X * 2\r\nEND FUNCTION\r\n\r\n"
            "<******>------------------------\r\n");

  // ---- Project > Upload > Upload...: the panel gives back what it holds (DAY's transmission file
  // with the project packed behind it) into the upload folder.
  ASSERT_NO_FATAL_FAILURE(StartPanel({"--upload", (root / "received").string()}));
  ASSERT_TRUE(FocusWindow("DAY "));
  Keys({"alt+p", "u", "u"});
  ASSERT_TRUE(Opens("Upload"));
  Shot("22_upload_dialog");
  Key("alt+t");  // OK(T)
  ASSERT_NO_FATAL_FAILURE(ExpectTransferred(prog / "QX_UPX/NONAME.YP5", root / "received", "23_uploaded",
                                            "nothing came back from the panel"));
  ASSERT_NO_FATAL_FAILURE(CloseLoaderAndStopPanel());

  // ---- Project > Backup: DAY into a folder.
  const fs::path backup = root / "backup";
  fs::create_directories(backup);
  ASSERT_TRUE(FocusWindow("DAY "));
  Keys({"alt+p", "k"});
  ASSERT_TRUE(Opens("Make backup of project"));
  Type(backup.string() + "/");
  Key("alt+e");  // OK(E)
  const bool backedUp = WithinAnswering(60, [&] {
    return fs::exists(backup / "DAY.PRO") && fs::exists(backup / "TOP.PAD") && fs::exists(backup / "DAY.PAD");
  });
  Pause(2000);
  Shot("24_backup");
  ASSERT_TRUE(backedUp);
  for (const char* name : {"TOP.PAD", "DAY.PAD"}) EXPECT_EQ(Slurp(backup / name), Slurp(prog / "DAY" / name)) << name;
  // "Exit" closes the finished backup (Escape does not).
  ASSERT_TRUE(ClickButton("Make backup of project", 300, 186, 243, 166, 50, 14));
  ASSERT_TRUE(Within(20, [] { return !xtest::HasTopLevel("Make backup of project"); }));

  // ---- Project > Restore: the backup into a second project folder.
  ASSERT_TRUE(FocusWindow("DAY "));
  Keys({"alt+p", "s"});
  ASSERT_TRUE(Opens("Restore project"));
  Type((backup / "DAY.PRO").string());
  Key("Tab");  // Select(S)...
  Key("Tab");  // Folder(D), proposed from the backup
  Key("ctrl+a");
  const fs::path second = prog / "SECOND";
  Type(second.string() + "/");
  Shot("25_restore");
  Key("alt+e");  // OK(E)
  const bool restored = WithinAnswering(60, [&] {
    return fs::exists(second / "TOP.PAD") && fs::exists(second / "DAY.PAD") &&
           Slurp(second / "TOP.PAD") == Slurp(prog / "DAY/TOP.PAD");
  });
  Pause(2000);
  Shot("26_restored");
  ASSERT_TRUE(restored);
  EXPECT_EQ(Slurp(second / "DAY.PAD"), Slurp(prog / "DAY/DAY.PAD"));
  ASSERT_TRUE(ClickButton("Restore project", 300, 200, 243, 180, 50, 14));
  ASSERT_TRUE(Within(20, [] { return !xtest::HasTopLevel("Restore project"); }));

  // ---- Project > Print project...: the listing and the screens through the list printer, into
  // PDF files (the list printer reads its settings from the editor's folder).
  const fs::path pdf = root / "pdf";
  fs::create_directories(pdf);
  std::ofstream(prog / "Lumisto.ini") << "[Output]\nPdfFolder=" << pdf.string() << "\n";
  ASSERT_TRUE(FocusWindow("DAY "));
  Keys({"alt+p", "l"});
  ASSERT_TRUE(Opens("Print project"));
  Shot("27_print_project");
  Key("Return");  // OK: the project's properties and every screen
  ASSERT_TRUE(Within(60, [] { return xtest::HasTopLevel("Printing"); }));
  Pause(1500);
  ASSERT_TRUE(FocusWindow("Printing$"));
  Key("alt+s");  // Start(S); the window closes when every file is printed
  const bool printed = Within(120, [&] { return fs::exists(pdf / "DAY.pdf") && !xtest::HasTopLevel("Printing"); });
  Shot("28_printed");
  ASSERT_TRUE(printed);
  EXPECT_TRUE(fs::exists(pdf / "TOP.pdf"));
  {
    plat::ProcessId text;
    ASSERT_TRUE(plat::SpawnProcess("/usr/bin/pdftotext", {"pdftotext", (pdf / "DAY.pdf").string(),
                                                          (root / "listing.txt").string()}, &text));
    ASSERT_EQ(plat::WaitProcess(text), 0);
    const std::string listing = Slurp(root / "listing.txt");
    EXPECT_NE(listing.find("Project document : DAY"), std::string::npos) << listing;
    EXPECT_NE(listing.find("One day"), std::string::npos) << listing;
  }

  // ---- Screen > Exit application: the settings name the project for the next start.
  ASSERT_TRUE(FocusWindow("DAY "));
  Keys({"alt+s", "x"});
  int code = -1;
  ASSERT_TRUE(WithinAnswering(60, [&] { return plat::TryWaitProcess(qx, &code); }));
  qx = {};
  EXPECT_EQ(code, 0);
  EXPECT_NE(Slurp(prog / "QX.INI").find("Project=DAY"), std::string::npos);
}

}  // namespace
