// A whole editing run on a copy of the sample, driven as a user drives the editor: commands by id
// through the main frame (as the menu and the tool bars send them), mouse and keys on the screen
// window's view, dialogs and property sheets answered by the headless back end's script. A lamp
// part is made in the library, then the main screen gets a rectangle, a continuous line, a
// circular scale and the lamp part; a selection is rotated, two parts are grouped and the screen
// is saved. The saved file holds what was made, and the command-line build builds the project.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/doc/doc_kinds.h"
#include "editor/frame/app_wiring.h"
#include "editor/frame/tests/editing_run_fixture.h"
#include "editor/library/lib_select.h"
#include "editor/library/library_lists.h"
#include "editor/render/library_members.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/view/screen_view.h"
#include "model/control_record.h"
#include "model/data_file.h"
#include "model/drawing_record.h"
#include "model/part_record.h"
#include "model/record_access.h"
#include "model/record_fields.h"
#include "model/slot_table.h"
#include "platform/base/tests/working_folder.h"
#include "platform/gdi/surface.h"

namespace {

namespace fs = std::filesystem;
using plat::MouseMsg;

// Command ids of the run besides the fixture's, as the menu bar, the tool bars and the library
// menu send them.
enum : plat::CtrlId {
  kCmdContinuousLine = cmd::DrawPolyline,
  kCmdCircularScale = cmd::CircularScale,
  kCmdPartsSwitches = cmd::PartsSwitch,
  kCmdDrawingFilter = cmd::DrawingSelection,
  kCmdControlFilter = cmd::ControlSelection,
  kCmdPartFilter = cmd::PartSelection,
  kCmdRotate90 = cmd::Rotate90,
  kCmdBitmap = cmd::DrawBitmap,
  kCmdTexture = cmd::DrawTexture,
  kCmdAddBitmapFile = cmd::AddBitmapFile,
  kCmdSwitch = cmd::CreateSwitch,
  kCmdCharacterIndicator = cmd::CreateCharacter,
  kCmdSlider = cmd::CreateSlider,
};

constexpr uint32_t kRoundSwitchClass = 11000000;  // "Round switches", below "Switches"

// The lamp's device in the part made for the run.
constexpr const char* kLampDevice = "M0103";

std::vector<Point16> Points(RecordView r, size_t offset, int n) {
  std::vector<Point16> out;
  for (int i = 0; i < n; ++i) out.push_back(RecPt(r, offset + 4 * size_t(i)));
  return out;
}

// The index of the part of a name, or -1.
int PartNamed(const PartTable& parts, const std::string& name) {
  for (int i = 0; i < parts.count; ++i)
    if (GetPartName(parts.slots[size_t(i)]) == name) return i;
  return -1;
}

// The index of the last selected part, or -1.
int SelectedPart(const PartTable& parts) {
  int at = -1;
  for (int i = 0; i < parts.count; ++i)
    if (parts.slots[size_t(i)].flags & kSlotSelected) at = i;
  return at;
}

class EditingRun : public EditingRunFixture {
 protected:
  void DoubleClick(int x, int y) {
    Click(x, y);
    View().UserMouse(MouseMsg::LButtonDblClk, At(x, y), plat::mk::kLButton);
    Release(x, y);
  }
  // The two presses of a placement at one dot: the first shows the control's frame there, the
  // second places it.
  void PlaceAt(int x, int y) {
    for (int i = 0; i < 2; ++i) {
      Move(x, y);
      Press(x, y);
      Release(x, y);
    }
  }
  // A drag with the button held, in a few steps.
  void Drag(int x0, int y0, int x1, int y1) {
    Move(x0, y0);
    Press(x0, y0);
    ui.Advance(150);
    for (int k = 1; k <= 4; ++k) Move(x0 + (x1 - x0) * k / 4, y0 + (y1 - y0) * k / 4, plat::mk::kLButton);
    Release(x1, y1);
  }
  // A selection band dragged with Shift and Ctrl held (every place of the sample's screens lies
  // on a drawing, where a plain press would pick the drawing).
  void Band(int x0, int y0, int x1, int y1) {
    Key(plat::vk::kShift, true);
    Key(plat::vk::kControl, true);
    Drag(x0, y0, x1, y1);
    Key(plat::vk::kControl, false);
    Key(plat::vk::kShift, false);
  }
  // The pixels of the view that a fresh paint changes: marks or rubber bands left behind, or a
  // change not shown.
  int StaleOnScreen() {
    View().Flush();
    const plat::Surface before = *ui.Shown(View());
    View().Invalidate();
    View().Flush();
    const plat::Surface after = *ui.Shown(View());
    int n = 0;
    for (int y = 0; y < before.height(); ++y)
      for (int x = 0; x < before.width(); ++x) n += before.Get(x, y) != after.Get(x, y);
    return n;
  }
  void Key(int vk, bool down) { View().UserKey(down, vk, 1, down ? 0 : plat::kf::kPrevious | plat::kf::kUp); }

  // The menu bar's entry of a command as it shows when its pop-up is opened.
  std::optional<plat::MenuItem> MenuEntry(plat::CtrlId id) {
    std::optional<plat::MenuItem> found;
    auto walk = [&](auto& self, const std::vector<plat::MenuItem>& items) -> void {
      for (const plat::MenuItem& item : items) {
        if (!item.items.empty()) self(self, item.items);
        else if (item.id == id && !item.separator) found = item;
      }
    };
    for (int i = 0; i < int(Main().menu().size()); ++i) walk(walk, Main().OpenedPopup(i).items);
    return found;
  }
  std::string Boxes() const {
    std::string out;
    for (const std::string& h : Headlines()) out += h + "\n";
    return out;
  }
};

TEST_F(EditingRun, DrawPlaceRotateGroupSaveAndBuild) {
  ASSERT_NO_FATAL_FAILURE(StartOn("SAMPLE", "MAIN"));
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  CQxDoc* main = &Doc();

  // ---- A lamp part for the library: Library/New/Parts, Create/Control/Lamp ----
  Command(kCmdNewLibraryPart);
  ASSERT_NE(&Doc(), main);
  ASSERT_EQ(Doc().kind, kDocLibraryPart);
  EXPECT_FALSE(Enabled(kCmdPartsLamps)) << "library parts are placed on screens only";
  ui.OnModal(0, [](plat::Dialog& d) {
    auto& sheet = static_cast<plat::PropertySheet&>(d);
    ASSERT_TRUE(sheet.SetActivePage(2));
    sheet.page(2).UserClick(ctl::LampOperationParameter::Enable);  // operation on
    sheet.page(2).UserSetText(ctl::LampOperationParameter::StationNo, "00");
    sheet.page(2).UserSetText(ctl::LampOperationParameter::DeviceEdit, kLampDevice);
    sheet.UserClick(plat::kIdOk);
  });
  Command(kCmdLamp);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  ASSERT_EQ(View().editState(), kEditPlaceWaiting);
  Move(40, 40);
  Press(40, 40);
  Move(16, 16, plat::mk::kLButton);
  Release(16, 16);
  Move(16, 16);
  Press(16, 16);
  ASSERT_EQ(Doc().content.controls.count, 1);
  Rect16 lampBox{};
  GetControlSlotExtent(Doc().content.controls.slots[0], lampBox);
  EXPECT_EQ(lampBox.tl, (Point16{16, 16}));

  // Saved into the library as LAMPX, its area a little larger than the lamp.
  std::string file;
  ui.OnModal(ctl::dlg::LibraryRegister, [&](plat::Dialog& d) {
    d.UserSelectItem(ctl::LibraryRegister::ClassTree, GetLibraryEnvironment().Memory(kLibraryParts, kLampClass).item);
    d.UserSetText(ctl::LibraryRegister::Name, "LAMPX");
    d.UserSetText(ctl::LibraryRegister::Comment, "run lamp");
    for (auto [id, value] : {std::pair{ctl::LibraryRegister::AreaLeft, 0},
                             {ctl::LibraryRegister::AreaTop, 0},
                             {ctl::LibraryRegister::AreaRight, 63},
                             {ctl::LibraryRegister::AreaBottom, 63}})
      d.UserSetText(plat::CtrlId(id), std::to_string(value));
    file = d.Item(ctl::LibraryRegister::File).text();
    d.UserClick(plat::kIdOk);
  });
  Command(kCmdSave);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  EXPECT_EQ(file, dir + "LIB/APT/LAMPX.APT");
  EXPECT_TRUE(fs::exists(dir + "LIB/APT/LAMPX.APT"));
  EXPECT_EQ(Doc().modified, 0u);
  Command(kCmdClose);
  ASSERT_EQ(wiring->ActiveView(), &View());
  ASSERT_EQ(&Doc(), main);

  // ---- The main screen: a rectangle, a continuous line and a circular scale ----
  const int drawingsBefore = Doc().content.drawings.count;
  Command(kCmdRectangle);
  EXPECT_EQ(View().editState(), kEditRectTool);
  Click(60, 250);
  Move(100, 270);
  Move(140, 290);
  Click(140, 290);
  Command(kCmdContinuousLine);
  EXPECT_EQ(View().editState(), kEditPolylineTool);
  Click(60, 310);
  Click(100, 340);
  DoubleClick(140, 310);
  ui.OnModal(ctl::dlg::PropertyScale, [](plat::Dialog& d) {
    d.UserSetText(ctl::PropertyScale::Divisions, "6");
    d.UserClick(plat::kIdOk);
  });
  Command(kCmdCircularScale);
  EXPECT_EQ(View().editState(), kEditCircleScaleTool);
  // Outer box, inner corner, start direction (right), end direction (down).
  for (auto [x, y] : {std::pair{200, 250}, {300, 350}, {220, 270}, {330, 300}, {250, 380}}) Click(x, y);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  ASSERT_EQ(Doc().content.drawings.count, drawingsBefore + 2 + 7);
  Command(kCmdSelectMode);
  EXPECT_EQ(View().editState(), kEditSelect);

  // ---- The rectangle and the line selected with a band (Shift and Ctrl held), turned by 90 ----
  EXPECT_EQ(StaleOnScreen(), 0) << "rubber bands left on the screen";
  Band(50, 240, 150, 360);
  EXPECT_EQ(Doc().CountSelected(true), 2);
  Command(kCmdRotate90);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();

  // ---- The lamp part placed from Create/Parts/Lamps: picked by its picture, then clicked ----
  const std::optional<plat::MenuItem> lamps = MenuEntry(kCmdPartsLamps);
  ASSERT_TRUE(lamps) << "Create/Parts/Lamps is in the menu bar";
  EXPECT_EQ(lamps->text, "Lamps(&L)...");
  EXPECT_FALSE(lamps->grayed);
  EXPECT_FALSE(Enabled(kCmdLamp)) << "controls are placed in library parts only";
  std::vector<std::string> offered;
  ui.OnModal(ctl::dlg::LibrarySelect, [&](plat::Dialog& d) {
    d.UserSelectItem(ctl::LibrarySelect::ClassTree, GetLibraryEnvironment().Memory(kLibraryParts, kLampClass).item);
    offered = static_cast<CDlgLibSelect&>(d).memberNames();
    const auto at = std::find(offered.begin(), offered.end(), "LAMPX");
    ASSERT_NE(at, offered.end());
    ASSERT_LT(at - offered.begin(), 6);
    d.UserClick(CDlgLibSelect::kSmallIds[at - offered.begin()]);
  });
  ui.OnModal(ctl::dlg::PropertyArrangementParts, [](plat::Dialog& d) {
    EXPECT_EQ(d.Item(plat::kIdOk).text(), "Arrangement");
    d.UserClick(plat::kIdOk);
  });
  const int partsBefore = Doc().content.parts.count;
  Command(kCmdPartsLamps);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  // The sample's own lamp comes first.
  EXPECT_EQ(offered, (std::vector<std::string>{"LAMP1", "LAMPX"}));
  ASSERT_EQ(View().editState(), kEditPlaceWaiting);
  Move(400, 300);
  Press(400, 300);
  Move(360, 260, plat::mk::kLButton);
  Release(360, 260);
  Move(360, 260);
  Press(360, 260);
  ASSERT_EQ(View().editState(), kEditSelect);
  ASSERT_EQ(Doc().content.parts.count, partsBefore + 1);
  // The placed part is the one selected, named by the settings' naming rule.
  const PartTable& parts = Doc().content.parts;
  const int lampPart = SelectedPart(parts);
  ASSERT_GE(lampPart, 0);
  EXPECT_EQ(Doc().CountSelectedParts(), 1);
  const std::string lampPartName = GetPartName(parts.slots[size_t(lampPart)]);
  EXPECT_EQ(lampPartName, "B000");
  Rect16 placed{};
  GetPartBounds(parts.slots[size_t(lampPart)], placed);
  EXPECT_EQ(placed, (Rect16{{360, 260}, {423, 323}}));

  // ---- The placed part (still selected) and PUMP1 (Shift and a click) grouped ----
  Key(plat::vk::kShift, true);
  Click(150, 200);
  Key(plat::vk::kShift, false);
  EXPECT_EQ(Doc().CountSelectedParts(), 2);
  std::string proposed;
  ui.OnModal(ctl::dlg::GroupPartsDialog, [&](plat::Dialog& d) {
    proposed = d.Item(ctl::GroupPartsDialog::Name).text();
    d.UserSetText(ctl::GroupPartsDialog::Comment, "pump and lamp");
    d.UserClick(plat::kIdOk);
  });
  Command(cmd::GroupParts);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  EXPECT_EQ(proposed, "GR000");
  EXPECT_EQ(Doc().content.parts.count, partsBefore + 2);
  EXPECT_EQ(StaleOnScreen(), 0);

  // ---- Screen/Save: over MAIN ----
  ui.OnModal(ctl::dlg::SaveScreen, [](plat::Dialog& d) {
    EXPECT_EQ(d.Item(ctl::SaveScreen::Name).text(), "MAIN");
    d.UserClick(plat::kIdOk);
  });
  ui.boxes.QueueAnswer(plat::kIdOk);  // overwrite MAIN
  Command(kCmdSave);
  EXPECT_EQ(Headlines(), (std::vector<std::string>{"Screen with the specified name has already existed. overwrite ?"}));
  EXPECT_EQ(Doc().modified, 0u);

  // A band over an empty place takes the marks away; nothing is left on the screen that a fresh
  // paint would change.
  Band(500, 400, 520, 420);
  EXPECT_EQ(Doc().CountSelected(), 0);
  EXPECT_EQ(StaleOnScreen(), 0);

  // ---- What the file holds ----
  ScreenData saved;
  ASSERT_EQ(LoadScreenFile(dir + "SAMPLE/MAIN.PAD", saved), 1);
  // The sample's six drawings, then the rectangle and the line turned a quarter clockwise about
  // the centre (100, 295) of their selection, then the scale's seven ticks from the right round to
  // the bottom, each from the outer circle (radius 50) to the inner one (radius 30).
  ASSERT_EQ(saved.drawings.count, drawingsBefore + 9);
  auto drawing = [&](int k) { return RecordView(saved.drawings.slots[size_t(drawingsBefore + k)].record); };
  EXPECT_EQ(RecType(drawing(0)), kDrawRect);
  EXPECT_EQ(Points(drawing(0), kDrawPoints, 2), (std::vector<Point16>{{105, 255}, {145, 335}}));
  EXPECT_EQ(RecType(drawing(1)), kDrawPolyline);
  EXPECT_EQ(RecU16(drawing(1), kDrawCount), 3);
  EXPECT_EQ(Points(drawing(1), kDrawPoints, 3), (std::vector<Point16>{{85, 255}, {55, 295}, {85, 335}}));
  const std::vector<std::vector<Point16>> ticks = {{{300, 300}, {280, 300}}, {{298, 312}, {278, 307}},
                                                   {{293, 324}, {275, 314}}, {{285, 335}, {271, 321}},
                                                   {{275, 343}, {265, 325}}, {{262, 348}, {257, 328}},
                                                   {{250, 350}, {250, 330}}};
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(RecType(drawing(2 + k)), kDrawLine) << k;
    EXPECT_EQ(Points(drawing(2 + k), kDrawPoints, 2), ticks[size_t(k)]) << k;
  }

  // The group: its head over both parts, PUMP1 and the lamp part its members.
  ASSERT_EQ(saved.parts.count, partsBefore + 2);
  const int head = PartNamed(saved.parts, "GR000");
  const int pump = PartNamed(saved.parts, "PUMP1");
  const int lamp = PartNamed(saved.parts, lampPartName);
  ASSERT_GE(head, 0);
  ASSERT_GE(pump, 0);
  ASSERT_GE(lamp, 0);
  const PartSlot& headSlot = saved.parts.slots[size_t(head)];
  EXPECT_EQ(GetPartType(headSlot), kPartGroupHead);
  EXPECT_EQ(GetPartComment(headSlot), "pump and lamp");
  Rect16 headBox{};
  GetPartBounds(headSlot, headBox);
  EXPECT_EQ(headBox, (Rect16{{40, 120}, {423, 323}}));
  for (int member : {pump, lamp}) {
    EXPECT_EQ(GetPartType(saved.parts.slots[size_t(member)]), kPartGroupMember) << member;
    EXPECT_EQ(GetPartGroupNumber(saved.parts.slots[size_t(member)]), GetPartGroupNumber(headSlot)) << member;
  }
  EXPECT_EQ(GetPartType(saved.parts.slots[size_t(PartNamed(saved.parts, "FLOW1"))]), kPartSingle);
  Rect16 lampBounds{};
  GetPartBounds(saved.parts.slots[size_t(lamp)], lampBounds);
  EXPECT_EQ(lampBounds, placed);

  // The lamp part carries the library part: one lamp at its place, on its device.
  LibraryPartData content;
  const RecordView image = GetPartRecordImage(saved.parts.slots[size_t(lamp)].record);
  ASSERT_EQ(ReadLibraryPartData(content, image, "LAMPX"), 1);
  ASSERT_EQ(content.controls.count, 1);
  const RecordView lampRecord = content.controls.slots[0].record;
  EXPECT_EQ(RecType(lampRecord), kCtrlLamp);
  EXPECT_EQ(RecText(lampRecord, 8, 10), "LAM000");
  EXPECT_EQ(RecPt(lampRecord, 18), (Point16{16, 16}));
  EXPECT_EQ(RecU16(lampRecord, 50), 1) << "operation on";
  EXPECT_EQ(RecText(lampRecord, 86, 4), "00");
  EXPECT_EQ(RecText(lampRecord, 90, 16), kLampDevice);

  // ---- The command-line build builds the project with the edited screen ----
  const CommandOutcome built = BuildProject(dir, "SAMPLE");
  EXPECT_EQ(built.status, 0) << built.output;
  EXPECT_NE(built.output.find("Deal with screen MAIN\n..finished\n"), std::string::npos) << built.output;
  EXPECT_NE(built.output.find("....build was finished\n"), std::string::npos) << built.output;
  EXPECT_TRUE(fs::exists(dir + "SAMPLE/OBJ/SAMPLE.YP5"));
}

// The sample library's own parts, LAMP1 and RSW1, placed on the main screen from Create/Parts:
// each picked in the library browser by its picture, then put down with a click.
TEST_F(EditingRun, SampleLibraryPartsPlaceFromTheCreateMenu) {
  ASSERT_NO_FATAL_FAILURE(StartOn("SAMPLE", "MAIN"));

  struct Case {
    plat::CtrlId command;
    uint32_t libraryClass;
    const char* member;
    int x, y;
    Rect16 box;
    uint16_t control;
  } cases[] = {
      {kCmdPartsLamps, kLampClass, "LAMP1", 300, 260, Rect16{{300, 260}, {359, 339}}, kCtrlLamp},
      {kCmdPartsSwitches, kRoundSwitchClass, "RSW1", 400, 260, Rect16{{400, 260}, {479, 339}}, kCtrlSwitch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    bool picked = false;
    ui.OnModal(ctl::dlg::LibrarySelect, [&](plat::Dialog& d) {
      d.UserSelectItem(ctl::LibrarySelect::ClassTree,
                       GetLibraryEnvironment().Memory(kLibraryParts, c.libraryClass).item);
      const std::vector<std::string> offered = static_cast<CDlgLibSelect&>(d).memberNames();
      const auto at = std::find(offered.begin(), offered.end(), c.member);
      ASSERT_NE(at, offered.end());
      d.UserClick(CDlgLibSelect::kSmallIds[at - offered.begin()]);
      picked = true;
    });
    ui.OnModal(ctl::dlg::PropertyArrangementParts, [](plat::Dialog& d) { d.UserClick(plat::kIdOk); });
    const int partsBefore = Doc().content.parts.count;
    Command(c.command);
    ASSERT_TRUE(picked);
    ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
    ASSERT_EQ(View().editState(), kEditPlaceWaiting);
    // The first click picks up the part's outline, the second puts the part down.
    Move(c.x, c.y);
    Press(c.x, c.y);
    Release(c.x, c.y);
    ASSERT_EQ(View().editState(), kEditPlacePosition);
    Move(c.x, c.y);
    Press(c.x, c.y);
    ASSERT_EQ(View().editState(), kEditSelect);
    Release(c.x, c.y);
    ui.Advance(150);
    ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
    ASSERT_EQ(Doc().content.parts.count, partsBefore + 1);

    // The new part (the one selected) is the library part's file, sized as the part, with its
    // one control.
    const PartTable& parts = Doc().content.parts;
    const int at = SelectedPart(parts);
    ASSERT_GE(at, 0);
    ASSERT_EQ(Doc().CountSelectedParts(), 1);
    const PartSlot& slot = parts.slots[size_t(at)];
    Rect16 placed{};
    GetPartBounds(slot, placed);
    EXPECT_EQ(placed, c.box);
    LibraryPartData content;
    ASSERT_EQ(ReadLibraryPartData(content, GetPartRecordImage(slot.record), c.member), 1);
    ASSERT_EQ(content.controls.count, 1);
    EXPECT_EQ(RecType(content.controls.slots[0].record), c.control);
  }
  View().Flush();
  const std::string shot = QX_BINARY_DIR "/screenshots/sample_library_parts.png";
  fs::create_directories(fs::path(shot).parent_path());
  EXPECT_TRUE(plat::SavePng(*ui.Shown(View()), shot).ok());
}

// Create > Bitmap and Create > Texture take library members by their names, looked up in the
// project's library index: a bitmap added from an external file under a name of its own is
// drawn by that name, and the build finds its file; a file of the library folder that is no
// member is refused as an unknown name.
TEST_F(EditingRun, BitmapAndTextureToolsTakeLibraryMembersByName) {
  fs::create_directories(dir + "EXT");
  fs::copy_file(dir + "LIB/BMP/LOGO.BMP", dir + "EXT/TST.BMP");
  ASSERT_NO_FATAL_FAILURE(StartOn("SAMPLE", "MAIN"));

  // Library > Add from external file > Bitmap: EXT/TST.BMP as the member TST1 of "Pictures",
  // copied into the library folder as TST.BMP.
  constexpr uint32_t kPictures = 10000000;
  ui.OnModal(ctl::dlg::AddLibrary, [&](plat::Dialog& d) {
    d.UserSelectItem(ctl::AddLibrary::ClassTree, GetLibraryEnvironment().Memory(kLibraryBitmaps, kPictures).item);
    d.UserSetText(ctl::AddLibrary::Source, dir + "EXT/TST.BMP");
    d.UserSetText(ctl::AddLibrary::Name, "TST1");
    d.UserClick(plat::kIdOk);
  });
  Command(kCmdAddBitmapFile);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  ASSERT_TRUE(fs::exists(dir + "LIB/BMP/TST.BMP"));
  ASSERT_TRUE(app->project.library.HasMember("TST1", kLibraryBitmaps));

  struct Case {
    plat::CtrlId tool;
    const char* name;
    const char* refusal;  // the headline, or null when the member is placed
    int x, y;
  } cases[] = {
      {kCmdBitmap, "TST", "E225: Name of bitmap is not inputted.", 100, 100},
      {kCmdBitmap, "TST1", nullptr, 100, 100},
      {kCmdTexture, "PLATE", "E227: Name of texture is not inputted.", 300, 100},
      {kCmdTexture, "BRICK", nullptr, 300, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool bitmap = c.tool == kCmdBitmap;
    char* field = bitmap ? app->drawing.bitmapName : app->drawing.textureName;
    std::snprintf(field, sizeof app->drawing.bitmapName, "%s", c.name);
    const int before = Doc().content.drawings.count;
    View().Flush();
    const plat::Surface shownBefore = *ui.Shown(View());
    Command(c.tool);
    Click(c.x, c.y);
    if (c.refusal) {
      ASSERT_EQ(Headlines(), std::vector<std::string>{c.refusal});
      EXPECT_EQ(View().editState(), bitmap ? kEditBitmapTool : kEditTextureTool);
      EXPECT_EQ(Doc().content.drawings.count, before);
      ui.boxes.Clear();
      continue;
    }
    ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
    EXPECT_EQ(View().editState(), bitmap ? kEditBitmapPosition : kEditTexturePosition);
    Click(c.x, c.y);
    ASSERT_EQ(Doc().content.drawings.count, before + 1);
    const RecordView rec(Doc().content.drawings.slots[size_t(before)].record);
    EXPECT_EQ(RecType(rec), bitmap ? kDrawBitmap : kDrawTexture);
    EXPECT_EQ(RecText(rec, bitmap ? kBitmapName : kTextureName, kMemberNameSize), c.name);
    // The member is drawn where it was placed, from the file its library text names.
    const LibraryMemberList* members =
        bitmap ? View().displayInfo().bitmapMembers : View().displayInfo().textureMembers;
    EXPECT_EQ(FindMemberPath(members, c.name), dir + (bitmap ? "LIB/BMP/TST.BMP" : "LIB/TEX/BRICK.TEX"));
    View().Flush();
    const plat::Surface shown = *ui.Shown(View());
    const plat::Point at = At(c.x + 2, c.y + 2);
    int changed = 0;
    for (int y = at.y; y < at.y + 12; ++y)
      for (int x = at.x; x < at.x + 12; ++x) changed += shown.Get(x, y) != shownBefore.Get(x, y);
    EXPECT_GT(changed, 0) << "nothing was drawn";
  }
  Command(kCmdSelectMode);

  // The screen and the library saved, the command-line build finds the bitmap by its member.
  ui.OnModal(ctl::dlg::SaveScreen, [](plat::Dialog& d) { d.UserClick(plat::kIdOk); });
  ui.boxes.QueueAnswer(plat::kIdOk);  // overwrite MAIN
  Command(kCmdSave);
  EXPECT_EQ(Doc().modified, 0u);
  ui.boxes.Clear();
  ASSERT_EQ(app->project.library.Save(dir + "LIB/SAMPLE.PLB"), 1);
  const CommandOutcome built = BuildProject(dir, "SAMPLE");
  EXPECT_EQ(built.status, 0) << built.output;
  EXPECT_EQ(built.output.find("EL040"), std::string::npos) << built.output;
}

// A first-generation project (the sample SAMPLE3, panel QX-210) holds controls through library
// parts as the later ones do: its library offers part classes, so a part with a switch is saved
// into "Switches", placed on a screen from Create/Parts/Switches, and the project builds.
TEST_F(EditingRun, FirstGenerationScreenHoldsASwitchPart) {
  ASSERT_NO_FATAL_FAILURE(StartOn("SAMPLE3", "MAIN"));
  ASSERT_TRUE(app->IsPanelCode200to399());
  CQxDoc* main = &Doc();
  constexpr uint32_t kSwitchClass = 10000000;  // "Switches"

  Command(kCmdNewLibraryPart);
  ASSERT_EQ(Doc().kind, kDocLibraryPart);
  ui.OnModal(0, [](plat::Dialog& d) {
    auto& sheet = static_cast<plat::PropertySheet&>(d);
    ASSERT_TRUE(sheet.SetActivePage(2));
    sheet.page(2).UserClick(ctl::SwitchOperationParameter::Enable);  // operation on
    sheet.page(2).UserSetText(ctl::SwitchOperationParameter::Station, "00");
    sheet.page(2).UserSetText(ctl::SwitchOperationParameter::DeviceEdit, "M0100");
    sheet.UserClick(plat::kIdOk);
  });
  Command(kCmdSwitch);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  ASSERT_EQ(View().editState(), kEditPlaceWaiting);
  PlaceAt(40, 40);
  ASSERT_EQ(Doc().content.controls.count, 1);

  // Screen/Save: the class tree offers "Switches".
  std::vector<std::string> classes;
  ui.OnModal(ctl::dlg::LibraryRegister, [&](plat::Dialog& d) {
    const plat::TreeItem item = GetLibraryEnvironment().Memory(kLibraryParts, kSwitchClass).item;
    ASSERT_NE(item, plat::TreeItem{}) << "the first-generation library has no class \"Switches\"";
    d.UserSelectItem(ctl::LibraryRegister::ClassTree, item);
    d.UserSetText(ctl::LibraryRegister::Name, "SW3");
    for (auto [id, value] : {std::pair{ctl::LibraryRegister::AreaLeft, 0},
                             {ctl::LibraryRegister::AreaTop, 0},
                             {ctl::LibraryRegister::AreaRight, 119},
                             {ctl::LibraryRegister::AreaBottom, 119}})
      d.UserSetText(plat::CtrlId(id), std::to_string(value));
    d.UserClick(plat::kIdOk);
  });
  Command(kCmdSave);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  ASSERT_TRUE(fs::exists(dir + "LIB/APTM/SW3.APT"));
  EXPECT_EQ(app->project.library.GetMemberClass("SW3", kLibraryParts), kSwitchClass);
  Command(kCmdClose);
  ASSERT_EQ(&Doc(), main);

  // Create/Parts/Switches: SW3 picked and put down on the main screen.
  ui.OnModal(ctl::dlg::LibrarySelect, [&](plat::Dialog& d) {
    d.UserSelectItem(ctl::LibrarySelect::ClassTree, GetLibraryEnvironment().Memory(kLibraryParts, kSwitchClass).item);
    const std::vector<std::string> offered = static_cast<CDlgLibSelect&>(d).memberNames();
    ASSERT_EQ(offered, std::vector<std::string>{"SW3"});
    d.UserClick(CDlgLibSelect::kSmallIds[0]);
  });
  ui.OnModal(ctl::dlg::PropertyArrangementParts, [](plat::Dialog& d) { d.UserClick(plat::kIdOk); });
  const int partsBefore = Doc().content.parts.count;
  Command(kCmdPartsSwitches);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  ASSERT_EQ(View().editState(), kEditPlaceWaiting);
  Move(100, 80);
  Press(100, 80);
  Release(100, 80);
  Move(100, 80);
  Press(100, 80);
  Release(100, 80);
  ui.Advance(150);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  ASSERT_EQ(Doc().content.parts.count, partsBefore + 1);
  const int placed = SelectedPart(Doc().content.parts);
  ASSERT_GE(placed, 0);
  const std::string partName = GetPartName(Doc().content.parts.slots[size_t(placed)]);

  ui.OnModal(ctl::dlg::SaveScreen, [](plat::Dialog& d) { d.UserClick(plat::kIdOk); });
  ui.boxes.QueueAnswer(plat::kIdOk);  // overwrite MAIN
  Command(kCmdSave);
  EXPECT_EQ(Doc().modified, 0u);
  ui.boxes.Clear();
  ScreenData saved;
  ASSERT_EQ(LoadScreenFile(dir + "SAMPLE3/MAIN.PAD", saved), 1);
  ASSERT_EQ(saved.parts.count, partsBefore + 1);
  const int part = PartNamed(saved.parts, partName);
  ASSERT_GE(part, 0) << partName;
  LibraryPartData content;
  ASSERT_EQ(ReadLibraryPartData(content, GetPartRecordImage(saved.parts.slots[size_t(part)].record), "SW3"), 1);
  ASSERT_EQ(content.controls.count, 1);
  EXPECT_EQ(RecType(content.controls.slots[0].record), kCtrlSwitch);

  // The command-line build converts the screen with its switch and builds the ".YP3".
  const CommandOutcome built = BuildProject(dir, "SAMPLE3");
  EXPECT_EQ(built.status, 0) << built.output;
  EXPECT_NE(built.output.find("Deal with screen MAIN\n..finished\n"), std::string::npos) << built.output;
  EXPECT_TRUE(fs::exists(dir + "SAMPLE3/OBJ/SAMPLE3.YP3"));
}

// A character indicator that operates on its devices names its first text by a registration
// number the project's panel allows: up to 1024 on a first-generation panel, else up to 10240.
TEST_F(EditingRun, CharacterIndicatorTakesTheTextNumbersOfTheProjectsPanel) {
  namespace oper = ctl::CharacterIndicatorOperationParameter;
  const struct {
    const char* project;
    const char* head;
    bool taken;
  } cases[] = {{"SAMPLE", "1", true},     {"SAMPLE", "9999", true},  {"SAMPLE", "0", false},
               {"SAMPLE3", "1024", true}, {"SAMPLE3", "1025", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.project) + " head " + c.head);
    ASSERT_NO_FATAL_FAILURE(StartOn(c.project, "MAIN"));
    Command(kCmdNewLibraryPart);
    ASSERT_EQ(Doc().kind, kDocLibraryPart);
    const size_t boxes = ui.boxes.shown().size();
    bool stayed = false;
    ui.OnModal(0, [&](plat::Dialog& d) {
      auto& sheet = static_cast<plat::PropertySheet&>(d);
      ASSERT_TRUE(sheet.SetActivePage(2));
      sheet.page(2).UserClick(oper::Enable);
      sheet.page(2).UserSetText(oper::DeviceEdit, "D0100");
      sheet.page(2).UserSetText(oper::HeadText, c.head);
      sheet.UserClick(plat::kIdOk);
      stayed = sheet.IsOpen();
      if (stayed) sheet.UserClick(plat::kIdCancel);
    });
    Command(kCmdCharacterIndicator);
    EXPECT_EQ(stayed, !c.taken);
    if (c.taken) {
      EXPECT_EQ(ui.boxes.shown().size(), boxes) << Boxes();
      EXPECT_EQ(View().editState(), kEditPlaceWaiting);
    } else {
      ASSERT_EQ(ui.boxes.shown().size(), boxes + 1) << Boxes();
      EXPECT_NE(ui.boxes.shown().back().box.text.find("registration No is outside."), std::string::npos);
    }
  }
}

// A slider keeps the size of its pointer texture, read from the header of the texture's file in
// the project's library, so that the panel can move the pointer along its line.
TEST_F(EditingRun, SliderKeepsTheSizeOfItsPointerTexture) {
  ASSERT_NO_FATAL_FAILURE(StartOn("SAMPLE", "MAIN"));
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(ReadDataFileSize(width, height, dir + "LIB/TEX/BRICK.TEX"));
  ASSERT_GT(width, 0u);
  Command(kCmdNewLibraryPart);
  ASSERT_EQ(Doc().kind, kDocLibraryPart);
  ui.OnModal(0, [](plat::Dialog& d) {
    auto& sheet = static_cast<plat::PropertySheet&>(d);
    sheet.page(0).UserSetText(ctl::SliderAttribute::PointerTexture, "BRICK");
    sheet.UserClick(plat::kIdOk);
  });
  Command(kCmdSlider);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  ASSERT_EQ(View().editState(), kEditPlaceWaiting);
  PlaceAt(40, 40);
  ASSERT_EQ(Doc().content.controls.count, 1);
  const RecordView slider(Doc().content.controls.slots[0].record);
  EXPECT_EQ(RecText(slider, slider_rec::kPointer, slider_rec::kPointerNameSize), "BRICK");
  EXPECT_EQ(RecPt(slider, slider_rec::kPointerSize), (Point16{int16_t(width), int16_t(height)}));
}

}  // namespace
