// The screen commands and the screen select and save dialogs over a scratch project, with the
// application's windows as a fake.
#include "editor/project/commands/screen_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/projectdata/registration_list.h"
#include "editor/doc/doc_kinds.h"
#include "editor/common/file_routines.h"
#include "editor/doc/qx_doc.h"
#include "editor/project/commands/screen_dialogs.h"
#include "editor/project/tests/project_fixture.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/res/pictures.h"
#include "model/slot_table.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/ui/message_box.h"

namespace {

namespace pv = ctl::PreviewDialog;
namespace sav = ctl::SaveScreen;
namespace scr = ctl::Screen;

namespace fs = std::filesystem;

// Spans nearly the whole signed 16-bit coordinate range, so a screen of any size written by these
// tests lies inside the area handed to the encoder.
const Rect16 kAll{{-32000, -32000}, {32000, 32000}};

// Stands in for the application's windows: it creates and owns the documents the commands ask for
// and records each request for the tests to read. The documents sit behind unique_ptr, so the raw
// pointers handed out stay valid while the vector grows, until CloseEditor removes that document.
class FakeWindows : public ScreenWindows {
 public:
  // Sets both name and memberName, since ActivateEditFrame later compares memberName. The document
  // counts as created here but not yet as shown; that takes a later ShowEditWindow.
  CQxDoc* OpenEditWindow(const std::string& title, uint32_t icon, const std::string& name, uint32_t kind) override {
    auto doc = std::make_unique<CQxDoc>();
    doc->kind = kind;
    doc->name = name;
    doc->memberName = name;
    icons.push_back(icon);
    docs.push_back(std::move(doc));
    return docs.back().get();
  }
  // Finds a document by kind and memberName, and accepts it only once ShowEditWindow has recorded
  // it. A document that was just opened but not yet shown therefore does not pass for an editor
  // that is already running.
  bool ActivateEditFrame(const std::string& name, uint32_t kind) override {
    for (auto& d : docs)
      if (d->kind == kind && d->memberName == name && shown.count(d.get())) return true;
    return false;
  }
  // Destroys the document, so the caller's reference is dead on return. The counter is what lets a
  // test see that a window was opened and closed again.
  void CloseEditor(CQxDoc& doc) override {
    ++closed;
    std::erase_if(docs, [&](const std::unique_ptr<CQxDoc>& d) { return d.get() == &doc; });
  }
  // Keeps the last area per document and the last placeAndGrow flag. Tests read the area as
  // inclusive corners: a width of 640 starting at 0 ends at 639.
  void ShowEditWindow(CQxDoc& doc, const Rect16& area, bool placeAndGrow) override {
    shown[&doc] = area;
    placed = placeAndGrow;
  }
  bool HasLibrary() const override { return true; }
  // Answers at once with what the test stored in member, without a dialog; the empty optional it
  // starts with means no member was chosen.
  std::optional<std::string> SelectLibraryMember(int) override { return member; }
  std::string MemberFile(const std::string&, int) const override { return memberFile; }
  ScreenDisplayInfo GetScreenDisplayInfo() override { return ScreenDisplayInfo{}; }

  std::vector<std::unique_ptr<CQxDoc>> docs;
  std::map<CQxDoc*, Rect16> shown;
  std::vector<uint32_t> icons;
  int closed = 0;
  bool placed = false;
  std::optional<std::string> member;
  std::string memberFile;
};

// Gives each test a project DEMO in a scratch folder, with panel 410 and GLOBAL as its global
// screen, and the commands bound to the fake windows. Tests change app.proj directly, for example
// its panel, to reach other cases.
class ScreenCommands : public ProjectTest {
 protected:
  ScreenCommands() : commands(app, windows) {
    app.proj.name = "DEMO";
    app.proj.panel = "410";  // 640 x 480, 16 colours, pitch 20
    app.proj.filePad = "GLOBAL";
    // The folder has to be set before the next line, which creates app.proj.dir on disk;
    // WriteScreen saves into that folder.
    app.proj.SetFolder(root + "/DEMO/");
    fs::create_directories(app.proj.dir);
  }
  // Writes a valid screen file with grid pitch 20 into the project folder. The comment is given in
  // code page bytes, not UTF-8. A failed ASSERT here leaves this helper alone and records the
  // failure; the calling test goes on.
  void WriteScreen(const std::string& file, int16_t w, int16_t h, uint16_t depth, const std::string& comment = "") {
    auto s = fixtures::Screen(w, h, depth, 20, comment);
    ASSERT_TRUE(plat::SaveFile(app.proj.dir + file, EncodeScreenFile(*s, kAll, {})));
  }
  // Reads column 0 from the top row down, so the result shows the list's current sort order as
  // well as its contents.
  static std::vector<std::string> Names(const plat::Dialog& d) {
    std::vector<std::string> out;
    const plat::Control& list = d.Item(scr::ScreenList);
    for (int r = 0; r < list.rowCount(); ++r) out.push_back(list.RowText(r, 0));
    return out;
  }

  // Declared before commands because members are constructed in this order, and the constructor
  // passes windows to commands.
  FakeWindows windows;
  CScreenCommands commands;
};

TEST_F(ScreenCommands, NewScreenSavedUnderANewNameIsRegistered) {
  commands.OnNewScreen();
  ASSERT_EQ(windows.docs.size(), 1u);
  CQxDoc& doc = *windows.docs.front();
  EXPECT_EQ(doc.kind, kDocScreen);
  EXPECT_EQ(doc.content.header.Kind(), kFileScreen);
  EXPECT_EQ(doc.content.header.Width(), 640);
  EXPECT_EQ(doc.content.header.Height(), 480);
  // The depth code is a count of colour bits: 4 stands for the 16 colours of panel 410.
  EXPECT_EQ(doc.content.header.DepthCode(), 4);
  EXPECT_EQ(doc.content.header.CellPitch(), 20);
  EXPECT_EQ(doc.content.header.Icon(), 3);
  EXPECT_EQ(windows.shown[&doc].br.x, 639);
  EXPECT_TRUE(windows.placed);

  // The environment is shared beyond this test, so a copy is kept and put back after the save. The
  // dialog callback set below captures this fixture by reference and must not outlive it. The
  // checks up to the restore are EXPECTs, which do not return early and skip it.
  DocEnvironment saved = GetDocEnvironment();
  DocEnvironment& env = GetDocEnvironment();
  env.project = &app.proj;
  env.compile = false;
  env.saveScreenDialog = [&](const ScreenSaveRequest& r) { return RunSaveScreenDialog(app, r); };
  ui.OnModal(ctl::dlg::SaveScreen, [](plat::Dialog& d) {
    EXPECT_EQ(d.focus(), sav::Name);
    d.UserSetText(sav::Name, "NEWSCR");
    d.UserSetText(sav::Number, "4");
    d.UserSetText(sav::Comment, "my new screen");
    d.UserClick(1);
  });
  EXPECT_EQ(doc.SaveScreen(), 1);
  GetDocEnvironment() = saved;

  EXPECT_TRUE(FileExists(app.proj.dir + "NEWSCR.PAD"));
  // Find returns the registration number typed into the dialog;
  // DeleteAsksWithTheRegistrationAndRemovesIt shows that it returns 0 for a name that is not
  // registered.
  EXPECT_EQ(app.proj.registrations.Find("NEWSCR", kRegistrationScreen), 4);

  // The select dialog lists it with its number and comment.
  ui.OnModal(ctl::dlg::Screen, [](plat::Dialog& d) {
    ASSERT_EQ(d.Item(scr::ScreenList).rowCount(), 1);
    EXPECT_EQ(d.Item(scr::ScreenList).RowText(0, 1), "4");
    EXPECT_EQ(d.Item(scr::ScreenList).RowText(0, 4), "my new screen");
  });
  CDlgScreen select(app, 1, app.proj.dir, nullptr);
  select.DoModal();
}

// Five files are written and four rows are expected. A.B.PAD appears as A, the nine-letter
// LONGNAME1 is not listed, and the one-byte BAD.PAD keeps its row with an error text in the
// comment column.
TEST_F(ScreenCommands, SelectDialogListsSortsAndChooses) {
  WriteScreen("MAIN.PAD", 640, 480, 4, "\x83\x5E\x83\x93\x83\x4E");  // タンク in the code page
  WriteScreen("A.B.PAD", 640, 480, 4);
  WriteScreen("LONGNAME1.PAD", 640, 480, 4);
  WriteScreen("ZED.PAD", 640, 480, 4);
  ASSERT_TRUE(plat::SaveFile(app.proj.dir + "BAD.PAD", plat::Bytes{'x'}));
  plat::Rect placement{10, 20, 500, 400};
  ui.OnModal(ctl::dlg::Screen, [&](plat::Dialog& d) {
    EXPECT_EQ(d.caption(), "Select screen");
    EXPECT_EQ(Names(d), (std::vector<std::string>{"A", "BAD", "MAIN", "ZED"}));
    EXPECT_EQ(d.Item(scr::ScreenList).RowText(1, 4), "File destroyed...");
    // The same word as the code page bytes given to WriteScreen, now in UTF-8: the list converts
    // comments for display.
    EXPECT_EQ(d.Item(scr::ScreenList).RowText(2, 4), "\xE3\x82\xBF\xE3\x83\xB3\xE3\x82\xAF");
    EXPECT_EQ(d.Item(scr::StatusLine).text(), "Exist 4 screens.");
    // The first row in view is chosen at the start, with the keyboard's frame on it.
    EXPECT_EQ(d.Item(scr::ScreenList).NextSelected(), 0);
    EXPECT_TRUE(d.Item(scr::ScreenList).rows()[0].focused);
    EXPECT_TRUE(d.Item(1).enabled());
    // The list opens in ascending order, so the first click on the name column reverses it. The
    // click on column 4 must leave that order alone, and the next click on column 0 turns it back
    // to ascending.
    d.UserColumnClick(scr::ScreenList, 0);
    EXPECT_EQ(Names(d), (std::vector<std::string>{"ZED", "MAIN", "BAD", "A"}));
    d.UserColumnClick(scr::ScreenList, 4);  // "Comment" does not sort
    EXPECT_EQ(Names(d), (std::vector<std::string>{"ZED", "MAIN", "BAD", "A"}));
    d.UserColumnClick(scr::ScreenList, 0);
    EXPECT_EQ(Names(d), (std::vector<std::string>{"A", "BAD", "MAIN", "ZED"}));
    d.UserSelect(scr::ScreenList, 2);
    EXPECT_TRUE(d.Item(1).enabled());
    d.UserClick(1);
  });
  CDlgScreen dlg(app, 1, app.proj.dir, &placement);
  ASSERT_EQ(dlg.DoModal(), plat::kIdOk);
  EXPECT_EQ(dlg.chosenName, "MAIN");
  EXPECT_EQ(dlg.chosenPath, app.proj.dir + "MAIN.PAD");
  // The dialog leaves its sort state in app.states under key 152. After the two clicks on column 0
  // the list is ascending again, which is kept as column 0 and order 1.
  ASSERT_EQ(app.states.count(152), 1u);
  EXPECT_EQ(app.states[152].column, 0);
  EXPECT_EQ(app.states[152].order, 1);
}

// The folder typed into the field is taken once the user leaves the field: the list shows its
// screens, and the chosen path lies in it. A Japanese folder name whose letters end in a
// backslash byte in the code page (能力) is one folder, not two.
TEST_F(ScreenCommands, FolderTypedIntoTheFieldIsListedWhenLeft) {
  WriteScreen("MAIN.PAD", 640, 480, 4);
  const std::string japanese = root + "/\xE8\x83\xBD\xE5\x8A\x9B/";  // 能力
  const std::string empty = root + "/EMPTY/", gone = root + "/GONE/";
  fs::create_directories(fs::path(japanese));
  fs::create_directories(fs::path(empty));
  for (const char* name : {"ONE.PAD", "TWO.PAD"}) {
    auto screen = fixtures::Screen(640, 480, 4, 20, "");
    // The folder was created under its UTF-8 disk name, while the project code handles paths in
    // their stored form, so StoredPath converts it before the file name is added.
    ASSERT_TRUE(plat::SaveFile(plat::StoredPath(japanese) + name, EncodeScreenFile(*screen, kAll, {})));
  }
  struct Case {
    std::string folder;
    std::vector<std::string> names;
  } cases[] = {
      {japanese, {"ONE", "TWO"}},
      {empty, {}},
      {gone, {}},  // a folder that is not there holds no screens, without a message
  };
  // Each pass opens a fresh dialog on the project folder, types one folder and leaves the field.
  // Results are copied out of the handler, because the dialog is gone when they are compared.
  for (const Case& c : cases) {
    ui.boxes.Clear();
    std::vector<std::string> listed;
    std::string status;
    ui.OnModal(ctl::dlg::Screen, [&](plat::Dialog& d) {
      d.UserSetText(scr::Folder, c.folder);
      // Typing alone must not refill the list: it still shows MAIN from the project folder until
      // the field loses the focus.
      EXPECT_EQ(Names(d), std::vector<std::string>{"MAIN"}) << "refilled while typing";
      // The keyboard goes on to the list, as a click or Tab moves it.
      d.SetFocusTo(scr::ScreenList);
      // The focus has already moved to the list, so the notification arrives in the state a real
      // change of focus would produce.
      d.SendNotify(scr::Folder, plat::Notify::KillFocus);
      listed = Names(d);
      status = d.Item(scr::StatusLine).text();
      // After the refill no row is chosen, so OK is disabled even when screens are listed.
      // Selecting row 1, which is TWO, is what makes the OK click below possible; an empty list
      // can only be left with Cancel.
      EXPECT_FALSE(d.Item(plat::kIdOk).enabled());
      if (!listed.empty()) d.UserSelect(scr::ScreenList, 1);
      d.UserClick(listed.empty() ? plat::kIdCancel : plat::kIdOk);
    });
    CDlgScreen dlg(app, 0, app.proj.dir, nullptr);
    const int result = dlg.DoModal();
    EXPECT_EQ(listed, c.names) << c.folder;
    EXPECT_EQ(status, "Exist " + std::to_string(c.names.size()) + " screens.") << c.folder;
    EXPECT_TRUE(ui.boxes.shown().empty()) << c.folder;
    if (!c.names.empty()) {
      ASSERT_EQ(result, plat::kIdOk);
      // The chosen path comes back in stored form. Converting it with DiskPath must give exactly
      // the typed folder plus the file name, which proves that a backslash byte inside a letter
      // did not split the folder.
      EXPECT_EQ(dlg.chosenPath, plat::StoredPath(c.folder) + "TWO.PAD");
      EXPECT_EQ(plat::DiskPath(dlg.chosenPath), c.folder + "TWO.PAD");
    }
  }
}

// The project's global screen is told from the others by its picture in the list.
TEST_F(ScreenCommands, GlobalScreenHasItsOwnPicture) {
  WriteScreen("GLOBAL.PAD", 640, 480, 4);
  WriteScreen("MAIN.PAD", 640, 480, 4);
  // Shares its first letters with the global screen, so a comparison by prefix instead of by the
  // whole name would show up as a wrong picture.
  WriteScreen("GLOBAL2.PAD", 640, 480, 4);
  std::vector<int> images;
  ui.OnModal(ctl::dlg::Screen, [&](plat::Dialog& d) {
    for (const plat::ListRow& row : d.Item(scr::ScreenList).rows()) images.push_back(row.image);
    d.UserClick(2);
  });
  CDlgScreen dlg(app, 1, app.proj.dir, nullptr);
  dlg.DoModal();
  const int global = int(qxres::ListImage::GlobalScreen), screen = int(qxres::ListImage::Screen);
  // Without this check the comparison below would also pass if both pictures had the same index.
  EXPECT_NE(global, screen);
  EXPECT_EQ(images, (std::vector<int>{global, screen, screen}));  // GLOBAL, GLOBAL2, MAIN
}

// The preview runs as a second modal dialog inside the select dialog's handler. Confirming row 1
// there, SUB after MAIN, also ends the outer dialog with OK, without a click on its own OK button.
TEST_F(ScreenCommands, PreviewChoosesTheRowAndClosesTheSelectDialog) {
  WriteScreen("MAIN.PAD", 640, 480, 4);
  WriteScreen("SUB.PAD", 640, 480, 4);
  ui.OnModal(ctl::dlg::PreviewDialog, [](plat::Dialog& p) {
    EXPECT_EQ(p.caption(), "Preview Screen");
    EXPECT_EQ(p.Item(pv::PreviewList).count(), 2);
    p.UserSelect(pv::PreviewList, 1);
    p.UserClick(1);
  });
  ui.OnModal(ctl::dlg::Screen, [](plat::Dialog& d) { d.UserClick(scr::Preview); });
  CDlgScreen dlg(app, 0, app.proj.dir, nullptr);
  ASSERT_EQ(dlg.DoModal(), plat::kIdOk);
  EXPECT_EQ(dlg.chosenName, "SUB");
}

TEST_F(ScreenCommands, SaveDialogChecks) {
  // OLD holds number 3 and OTHER holds 7. Saving OLD under 4 is therefore refused as a second
  // registration, while giving NEW the number 7 leads to the question whether to replace.
  app.proj.registrations.SetName("OLD", 3, kRegistrationScreen);
  app.proj.registrations.SetName("OTHER", 7, kRegistrationScreen);
  WriteScreen("EXIST.PAD", 640, 480, 4);
  // The answers are queued for the message boxes before the dialog runs. saved tells whether the
  // dialog returns a value at all, and a null shown skips the check of the message text.
  struct Case {
    const char* name;
    const char* number;
    std::vector<int> answers;
    bool saved;
    const char* shown;
  } cases[] = {
      {"BAD.NAME", "", {}, false, "Name invalid."},
      {"GLOBAL", "5", {}, false, "W017: Global screen cannot be registered."},
      {"GLOBAL", "", {}, true, nullptr},
      {"NEW", "1024", {}, false, "Registration number is outside"},
      {"OLD", "4", {}, false, "E241: Cannot be registered again."},
      {"NEW", "7", {plat::kIdCancel}, false, "The specified number has already been used by another screen. replace ?"},
      {"NEW", "7", {plat::kIdOk}, true, nullptr},
      {"EXIST", "", {plat::kIdCancel}, false, "Screen with the specified name has already existed. overwrite ?"},
  };
  for (const Case& c : cases) {
    ui.boxes.Clear();
    for (int a : c.answers) ui.boxes.QueueAnswer(a);
    ui.OnModal(ctl::dlg::SaveScreen, [&](plat::Dialog& d) {
      d.UserSetText(sav::Name, c.name);
      d.UserSetText(sav::Number, c.number);
      d.UserClick(1);
    });
    auto answer = RunSaveScreenDialog(app, ScreenSaveRequest{app.proj.dir, "", "", 0});
    EXPECT_EQ(answer.has_value(), c.saved) << c.name << " " << c.number;
    if (c.shown) {
      EXPECT_TRUE(Shown(c.shown)) << c.name << " " << c.number;
    }
  }
}

TEST_F(ScreenCommands, OpeningAdaptsColoursAndSize) {
  WriteScreen("SMALL.PAD", 320, 240, 4);
  // The screen is 320 x 240 and the panel 640 x 480, so opening asks about the size. No keeps the
  // screen as it is, hence width 320 and right edge 319 below.
  ui.boxes.QueueAnswer(plat::kIdNo);
  CQxDoc* doc = commands.OpenScreenFile(app.proj.dir + "SMALL.PAD", "SMALL");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "Screen is 320 x 240.change size to the effective 640 x 480 ?\n(it will differ from display of "
                         "panel if you do not change size)"}));
  EXPECT_EQ(doc->content.header.Width(), 320);
  EXPECT_EQ(windows.shown[doc].br.x, 319);

  // The same screen again: its window is activated.
  ui.boxes.Clear();
  // A null result here is not a failure to read: SMALL was already opened and shown, so no second
  // document is made.
  EXPECT_EQ(commands.OpenScreenFile(app.proj.dir + "SMALL.PAD", "SMALL"), nullptr);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"W000: Editing already started."}));

  // A 16-colour screen on a monochrome panel (210: 320 x 240).
  app.proj.panel = "210";
  // Has the size of panel 210, so the size question does not arise and the one queued answer goes
  // to the colour question. No leaves the depth at 4 bits.
  WriteScreen("COLOUR.PAD", 320, 240, 4);
  ui.boxes.Clear();
  ui.boxes.QueueAnswer(plat::kIdNo);
  doc = commands.OpenScreenFile(app.proj.dir + "COLOUR.PAD", "COLOUR");
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(Shown("screen is 16 color, decrease effective 3 color ?"));
  EXPECT_EQ(doc->content.header.DepthCode(), 4);

  // Cancel closes the window.
  ui.boxes.Clear();
  ui.boxes.QueueAnswer(plat::kIdCancel);
  WriteScreen("OTHER.PAD", 320, 240, 4);
  EXPECT_EQ(commands.OpenScreenFile(app.proj.dir + "OTHER.PAD", "OTHER"), nullptr);
  // The window is opened before the question is asked, so Cancel has to close it again. The
  // unreadable file below takes the same path and raises the count to 2.
  EXPECT_EQ(windows.closed, 1);

  // An unreadable file.
  ui.boxes.Clear();
  ASSERT_TRUE(plat::SaveFile(app.proj.dir + "BAD.PAD", plat::Bytes{'x'}));
  EXPECT_EQ(commands.OpenScreenFile(app.proj.dir + "BAD.PAD", "BAD"), nullptr);
  EXPECT_TRUE(Shown("E236: Screen file invalid."));
  EXPECT_EQ(windows.closed, 2);
}

TEST_F(ScreenCommands, APanelOf65536ColoursKeepsScreensIn256) {
  // 610: 800 x 600, 16 colour bits. A screen file holds a depth of 1, 4 or 8 and 256 palette
  // entries at most: its screens take 8 and the panel's colours.
  app.proj.panel = "610";
  std::array<plat::ColorRef, 256> panel{};
  // The expected colours are requested with the panel's full 16 bits, although the screen itself
  // is held at 8.
  app.GetDisplayPalette(16, "TFT", panel);
  commands.OnNewScreen();
  ASSERT_EQ(windows.docs.size(), 1u);
  const DataFileHeader& fresh = windows.docs.back()->content.header;
  EXPECT_EQ(fresh.DepthCode(), 8);
  EXPECT_TRUE(fresh.IsValid()) << "saved, it opens again";
  uint32_t table[256] = {};
  ASSERT_TRUE(fresh.GetPalette(table));
  for (int i : {0, 1, 15, 200, 255}) EXPECT_EQ(table[i], panel[size_t(i)]) << "entry " << i;

  // A 16-colour screen keeps its own colours 1-15 and takes the panel's for the rest (No: its size stays).
  WriteScreen("MAIN.PAD", 640, 480, 4);
  uint32_t own[256] = {};
  // Takes the file's own colours from an identical fixture, to compare with the palette after
  // opening.
  fixtures::Screen(640, 480, 4, 20)->header.GetPalette(own);
  ui.boxes.QueueAnswer(plat::kIdNo);
  CQxDoc* doc = commands.OpenScreenFile(app.proj.dir + "MAIN.PAD", "MAIN");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(Boxes().size(), 1u) << "only the size is asked about";
  const DataFileHeader& opened = doc->content.header;
  EXPECT_EQ(opened.DepthCode(), 8);
  EXPECT_TRUE(opened.IsValid());
  ASSERT_TRUE(opened.GetPalette(table));
  // The entries checked lie on both sides of the boundaries: 0 comes from the panel, 1 and 15 from
  // the screen, 16 and 200 from the panel again.
  EXPECT_EQ(table[0], panel[0]);
  EXPECT_EQ(table[1], own[1]);
  EXPECT_EQ(table[15], own[15]);
  EXPECT_EQ(table[16], panel[16]);
  EXPECT_EQ(table[200], panel[200]);
}

TEST_F(ScreenCommands, AlignedLibraryPartIsShiftedOntoTheGrid) {
  struct Case {
    int pitch, offset, shift;
  } cases[] = {{20, 5, 15}, {20, 0, 0}, {20, 20, 0}, {0, 5, 0}, {16, 17, 15}};
  for (const Case& c : cases) EXPECT_EQ(GridShift(c.pitch, c.offset), c.shift) << c.pitch << " " << c.offset;

  auto part = fixtures::LibraryPart(100, 60, 4, 20);
  AppendDrawing(part->drawings, fixtures::Rectangle(Rect16{{0, 0}, {10, 10}}));
  PartInfo info;
  // Marks the part as aligned with a grid offset of 5 across and 0 down. With pitch 20 it must
  // move 15 to the right and not at all downwards.
  info.aligned = 1;
  info.gridX = 5;
  info.gridY = 0;
  part->header.SetPartInfo(info);
  const std::string file = root + "/P.APT";
  ASSERT_TRUE(plat::SaveFile(file, fixtures::PartImage(*part)));
  windows.member = "P";
  windows.memberFile = file;
  commands.OnOpenLibraryMember(0);
  ASSERT_EQ(windows.docs.size(), 1u);
  CQxDoc& doc = *windows.docs.front();
  Rect16 box;
  ASSERT_TRUE(GetDrawingBounds(*GetElementSlot(doc.content.drawings, 0), box));
  EXPECT_EQ(box.tl.x, 15);
  EXPECT_EQ(box.tl.y, 0);
  EXPECT_EQ(windows.shown[&doc].tl.x, 15);
  // The 100 wide part now starts at 15, so its last column is 15 + 100 - 1 = 114.
  EXPECT_EQ(windows.shown[&doc].br.x, 114);
  EXPECT_FALSE(windows.placed);

  // A group of parts is refused.
  windows.memberFile = root + "/G.GPT";
  auto group = fixtures::Group(100, 60);
  ASSERT_TRUE(plat::SaveFile(windows.memberFile, EncodeGroupFile(*group, {})));
  commands.OnOpenLibraryMember(0);
  EXPECT_TRUE(Shown("W006: Cannot edit group parts."));
}

TEST_F(ScreenCommands, DeleteAsksWithTheRegistrationAndRemovesIt) {
  WriteScreen("A.PAD", 640, 480, 4);
  WriteScreen("B.PAD", 640, 480, 4);
  app.proj.registrations.SetName("B", 6, kRegistrationScreen);
  // A has no registration and B has number 6, which covers both forms of the question. The boxes
  // are not cleared between the passes, so the check after the loop sees both questions in order.
  for (const char* name : {"A", "B"}) {
    ui.OnModal(ctl::dlg::Screen, [&](plat::Dialog& d) {
      EXPECT_EQ(d.caption(), "Screen");
      for (int r = 0; r < d.Item(scr::ScreenList).rowCount(); ++r)
        if (d.Item(scr::ScreenList).RowText(r, 0) == name) d.UserSelect(scr::ScreenList, r);
      d.UserClick(1);
    });
    // Queued before the command, because the question comes up while OnDeleteScreen is still
    // running.
    ui.boxes.QueueAnswer(plat::kIdOk);
    commands.OnDeleteScreen();
  }
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Delete screen A  ?", "Delete screen B (Registration number 6) ?"}));
  EXPECT_FALSE(FileExists(app.proj.dir + "A.PAD"));
  EXPECT_FALSE(FileExists(app.proj.dir + "B.PAD"));
  EXPECT_EQ(app.proj.registrations.Find("B", kRegistrationScreen), 0);
}

// Update returning true means the command has a handler; whether it may be used is told separately
// by enabled.
TEST_F(ScreenCommands, CommandsAreRoutedAndNeedAProject) {
  plat::CommandTarget target;
  commands.Register(target);
  plat::CmdUI update;
  update.id = cmd::NewScreen;
  ASSERT_TRUE(target.Update(update));
  EXPECT_TRUE(update.enabled);
  EXPECT_TRUE(target.Execute(cmd::NewScreen));
  EXPECT_EQ(windows.docs.size(), 1u);
  app.proj.name.clear();
  // Reuses the object whose enabled was true, so the handler must clear it actively once the
  // project name is empty.
  ASSERT_TRUE(target.Update(update));
  EXPECT_FALSE(update.enabled);
  plat::CmdUI library;
  library.id = cmd::PartMaintenance;
  ASSERT_TRUE(target.Update(library));
  // Part maintenance stays available with the project name still empty, unlike the command for a
  // new screen.
  EXPECT_TRUE(library.enabled);
}

}  // namespace
