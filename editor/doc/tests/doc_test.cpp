// Documents: kinds, loading, the three saves with their checks, titles, and the compile that
// follows a saved screen.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>

#include "editor/app/app_settings.h"
#include "editor/projectdata/build_records.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/doc/tests/doc_fixture.h"
#include "editor/res/command_ids.h"
#include "editor/project/transfer/download_build.h"
#include "platform/base/path.h"

namespace {

namespace fs = std::filesystem;

const std::string kSamples = std::string(QX_SOURCE_DIR) + "/samples/";

class Documents : public DocTest {
 protected:
  // Answers the save dialog with a path in the scratch folder.
  void AnswerScreenSave(const std::string& file, const std::string& name, std::string comment = "") {
    GetDocEnvironment().saveScreenDialog = [=, this](const ScreenSaveRequest& req) {
      lastRequest = req;
      return std::optional<ScreenSaveAnswer>(ScreenSaveAnswer{dir + file, name, comment.empty() ? req.comment : comment, 0});
    };
  }
  void AnswerLibrarySave(const std::string& file, const std::string& name, Rect16 area) {
    GetDocEnvironment().librarySaveDialog = [=, this](const LibrarySaveRequest& req) {
      LibrarySaveAnswer a;
      a.path = dir + file;
      a.name = name;
      a.comment = req.comment;
      a.icon = req.icon;
      a.area = area;
      return std::optional<LibrarySaveAnswer>(a);
    };
  }
  ScreenSaveRequest lastRequest;
};

TEST(DocumentKinds, PredicatesHoldForTheirKindsOnly) {
  struct Case {
    bool (*pred)(uint16_t);
    const char* trueFor;  // kinds 0..5 as '1' or '0'
  } cases[] = {
      {IsProgramDocKind, "000010"},       {IsLibraryDocKind, "001100"},  {IsGraphicDocKind, "011100"},
      {IsLibraryPartDocKind, "001000"},   {IsScreenDocKind, "010000"},   {IsProgramOwnerDocKind, "011000"},
      {IsOperationParamDocKind, "011000"},
  };
  for (const Case& c : cases)
    for (uint16_t k = 0; k < 6; ++k) EXPECT_EQ(c.pred(k), c.trueFor[k] == '1') << c.trueFor << " kind " << k;
}

// Every screen of the bundled samples, opened and saved without a change, keeps its bytes.
TEST_F(Documents, SampleScreensSaveUnchanged) {
  int screens = 0;
  for (const char* project : {"SAMPLE", "SAMPLE3"}) {
    for (const auto& entry : fs::directory_iterator(kSamples + project)) {
      if (entry.path().extension() != ".PAD") continue;
      ++screens;
      const std::string path = entry.path().string();
      CQxDoc doc;
      doc.kind = kDocScreen;
      doc.modified = 1;
      ASSERT_EQ(doc.ReadDocumentFile(path), 1) << path;
      EXPECT_EQ(doc.modified, 0u);
      AnswerScreenSave("OUT.PAD", entry.path().stem().string());
      ASSERT_EQ(doc.SaveScreen(), 1) << path;
      EXPECT_EQ(*plat::LoadFile(dir + "OUT.PAD"), *plat::LoadFile(path)) << path;
      EXPECT_EQ(doc.memberName, entry.path().stem().string());
    }
  }
  EXPECT_EQ(screens, 8);
  // Two samples hold drawings that reach past the screen's edge; the question lets them be saved.
  for (const std::string& h : Headlines()) EXPECT_EQ(h, "A part of drawing is outside.\that will cannot be displaied on the panel.");
}

TEST_F(Documents, LoadFailuresGiveZero) {
  CQxDoc doc;
  doc.kind = kDocScreen;
  EXPECT_EQ(doc.ReadDocumentFile(dir + "MISSING.PAD"), 0);
  plat::SaveFile(dir + "BAD.PAD", plat::Bytes(300, 0x41));
  EXPECT_EQ(doc.ReadDocumentFile(dir + "BAD.PAD"), 0);
  // A screen file cut inside its drawing block.
  auto screen = fixtures::Screen();
  AppendDrawing(screen->drawings, fixtures::Line({0, 0}, {10, 10}));
  plat::Bytes bytes = EncodeScreenFile(*screen, Rect16{{0, 0}, {319, 239}}, {});
  bytes.resize(bytes.size() - 60);
  plat::SaveFile(dir + "CUT.PAD", bytes);
  CQxDoc cut;
  cut.kind = kDocScreen;
  EXPECT_EQ(cut.ReadDocumentFile(dir + "CUT.PAD"), 0);
  EXPECT_EQ(cut.loaded, 0u);
}

TEST_F(Documents, TouchingFixedPartsRefuseTheSave) {
  auto doc = ScreenDoc();
  AddPart(*doc, "B001", Rect16{{0, 0}, {39, 39}}, false);
  AddPart(*doc, "B002", Rect16{{60, 0}, {99, 39}}, true);   // removable: never checked
  AddPart(*doc, "B003", Rect16{{39, 39}, {78, 78}}, false);  // shares the dot (39,39) with B001
  AnswerScreenSave("S.PAD", "S");
  EXPECT_EQ(doc->SaveScreen(), 0);
  ASSERT_EQ(Headlines(), std::vector<std::string>{"E243: Fixed parts overlapped."});
  EXPECT_NE(boxes.last().box.text.find("B001 and B003"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir + "S.PAD"));
}

TEST_F(Documents, OutsideQuestionsCancelTheSave) {
  auto doc = ScreenDoc(320, 240);
  AddPart(*doc, "B001", Rect16{{300, 0}, {339, 39}}, true);
  AppendDrawing(doc->content.drawings, fixtures::Line({0, 0}, {400, 10}));
  AnswerScreenSave("S.PAD", "S");
  boxes.QueueAnswer(plat::kIdCancel);
  EXPECT_EQ(doc->SaveScreen(), 0);
  boxes.QueueAnswer(plat::kIdOk);
  boxes.QueueAnswer(plat::kIdCancel);
  EXPECT_EQ(doc->SaveScreen(), 0);
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[0].box.text.substr(0, 31), "Part(B001) is out of screen are");
  EXPECT_EQ(boxes.shown()[2].box.text.substr(0, 33), "A part of drawing is outside.\that");
  boxes.QueueAnswer(plat::kIdOk);
  boxes.QueueAnswer(plat::kIdOk);
  EXPECT_EQ(doc->SaveScreen(), 1);
  // The part outside the area is not written; the drawing is.
  ScreenData back;
  ASSERT_EQ(ReadScreenData(back, *plat::LoadFile(dir + "S.PAD"), "S.PAD"), 1);
  EXPECT_EQ(back.parts.count, 0);
  EXPECT_EQ(back.drawings.count, 1);
}

// The global screen keeps only removable parts and no drawings; the document keeps its drawings
// and stays modified, so that closing it still asks.
TEST_F(Documents, GlobalScreenDropsDrawingsAndFixesParts) {
  Project project;
  project.filePad = "GLOBAL";
  GetDocEnvironment().project = &project;
  auto doc = ScreenDoc();
  doc->modified = 1;
  AppendDrawing(doc->content.drawings, fixtures::Line({0, 0}, {10, 10}));
  AddPart(*doc, "B001", Rect16{{0, 0}, {39, 39}}, false);
  AnswerScreenSave("GLOBAL.PAD", "GLOBAL");
  ASSERT_EQ(doc->SaveScreen(), 1);
  EXPECT_EQ(Headlines(), (std::vector<std::string>{"W004: Background being drawn cannot be saved", "W007: Parts removable."}));
  ScreenData back;
  ASSERT_EQ(ReadScreenData(back, *plat::LoadFile(dir + "GLOBAL.PAD"), "GLOBAL.PAD"), 1);
  EXPECT_EQ(back.drawings.count, 0);
  EXPECT_EQ(IsPartRemovable(back.parts.slots[0]), 1);
  EXPECT_EQ(doc->content.drawings.count, 1);
  EXPECT_EQ(doc->modified, 1u);
}

// A failed write shows E008 and leaves the document modified and its name unchanged.
TEST_F(Documents, FailedSaveReportsAndKeepsTheDocument) {
  auto doc = ScreenDoc();
  doc->modified = 1;
  AnswerScreenSave("NO/SUCH/FOLDER/S.PAD", "S");
  EXPECT_EQ(doc->SaveScreen(), 0);
  EXPECT_EQ(Headlines(), std::vector<std::string>{"E008: Saving file failed"});
  EXPECT_EQ(doc->modified, 1u);
  EXPECT_EQ(doc->memberName, "MAIN");
}

TEST_F(Documents, LibraryPartGridOffsets) {
  struct Case {
    uint16_t pitch;
    int16_t left;
    bool withSwitch;
    uint16_t aligned, gridX;
  } cases[] = {
      {20, 13, true, 1, 7}, {20, 40, true, 1, 0}, {16, 13, true, 1, 3}, {20, 13, false, 0, 0},
      {0, 13, true, 1, 0},  // no grid: no offsets, and no division by zero
  };
  for (const Case& c : cases) {
    auto doc = PartDoc(160, 120, c.pitch);
    if (c.withSwitch) AppendControl(doc->content.controls, fixtures::Switch("sw001", Rect16{{60, 20}, {79, 39}}));
    const Rect16 area{{c.left, 0}, {int16_t(c.left + 99), 99}};
    AnswerLibrarySave("P.APT", "P", area);
    ASSERT_EQ(doc->SaveLibraryPart(), 1);
    // The library-part info follows the 288-byte header: aligned, grid x, grid y.
    const plat::Bytes file = *plat::LoadFile(dir + "P.APT");
    ASSERT_GT(file.size(), 294u);
    EXPECT_EQ(RecU16(file, 288), c.aligned) << c.pitch << " " << c.left;
    EXPECT_EQ(RecU16(file, 290), c.gridX) << c.pitch << " " << c.left;
    EXPECT_EQ(RecU16(file, DataFileHeader::kWidth), 100);
    EXPECT_EQ(doc->area, area);
  }
}

TEST_F(Documents, OverlappingSwitchesRefuseTheLibrarySave) {
  auto doc = PartDoc();
  AppendControl(doc->content.controls, fixtures::Switch("sw001", Rect16{{0, 0}, {19, 19}}));
  AppendControl(doc->content.controls, fixtures::Switch("sw002", Rect16{{10, 10}, {29, 29}}));
  AnswerLibrarySave("P.APT", "P", Rect16{{0, 0}, {99, 99}});
  EXPECT_EQ(doc->SaveLibraryPart(), 0);
  EXPECT_EQ(Headlines(), std::vector<std::string>{"E244: Switch control overlapped."});
}

// Each question and warning of the saves that quotes an element's name shows a Japanese name (kept
// in the code page) in its text; none is empty.
TEST_F(Documents, MessagesQuotingAJapaneseNameShowIt) {
  const char* const kPump = "\x83\x7C\x83\x93\x83\x76";  // "ポンプ" in CP932
  struct Case {
    const char* what;
    std::function<int()> save;
    std::string shown;
    bool question = false;  // answered Cancel; a warning refuses the save by itself
  } cases[] = {
      {"part outside the screen",
       [this, kPump] {
         auto doc = ScreenDoc(320, 240);
         AddPart(*doc, kPump, Rect16{{300, 0}, {339, 39}}, true);
         AnswerScreenSave("S.PAD", "S");
         return doc->SaveScreen();
       },
       "Part(ポンプ) is out of screen area.", true},
      {"fixed parts overlapped",
       [this, kPump] {
         auto doc = ScreenDoc();
         AddPart(*doc, kPump, Rect16{{0, 0}, {39, 39}}, false);
         AddPart(*doc, "B003", Rect16{{39, 39}, {78, 78}}, false);
         AnswerScreenSave("S.PAD", "S");
         return doc->SaveScreen();
       },
       "ポンプ and B003"},
      {"control outside the part",
       [this, kPump] {
         auto doc = PartDoc();
         AppendControl(doc->content.controls, fixtures::Switch(kPump, Rect16{{90, 0}, {119, 19}}));
         AnswerLibrarySave("P.APT", "P", Rect16{{0, 0}, {99, 99}});
         return doc->SaveLibraryPart();
       },
       "Control(ポンプ) is out of screen area.", true},
      {"switches overlapped",
       [this, kPump] {
         auto doc = PartDoc();
         AppendControl(doc->content.controls, fixtures::Switch(kPump, Rect16{{0, 0}, {19, 19}}));
         AppendControl(doc->content.controls, fixtures::Switch("sw002", Rect16{{10, 10}, {29, 29}}));
         AnswerLibrarySave("P.APT", "P", Rect16{{0, 0}, {99, 99}});
         return doc->SaveLibraryPart();
       },
       "ポンプ and sw002"},
  };
  for (const Case& c : cases) {
    boxes.Clear();
    if (c.question) boxes.QueueAnswer(plat::kIdCancel);
    EXPECT_EQ(c.save(), 0) << c.what;
    ASSERT_FALSE(boxes.shown().empty()) << c.what;
    EXPECT_NE(boxes.shown()[0].box.text.find(c.shown), std::string::npos) << c.what << ": " << boxes.shown()[0].box.text;
  }
}

// A library whose member folder the installation has not made yet: the save makes it.
TEST_F(Documents, LibrarySaveMakesTheMissingMemberFolder) {
  auto part = PartDoc();
  AppendDrawing(part->content.drawings, fixtures::Rectangle(Rect16{{10, 10}, {29, 29}}));
  AnswerLibrarySave("APT/P.APT", "P", Rect16{{0, 0}, {99, 99}});
  ASSERT_EQ(part->SaveLibraryPart(), 1) << (Headlines().empty() ? "" : Headlines()[0]);
  EXPECT_TRUE(plat::LoadFile(dir + "APT/P.APT").ok());
  auto texture = TextureDoc();
  AppendDrawing(texture->content.drawings, fixtures::Rectangle(Rect16{{10, 10}, {29, 29}}));
  AnswerLibrarySave("TEX/T.TEX", "T", Rect16{{10, 10}, {29, 29}});
  ASSERT_EQ(texture->SaveLibraryTexture(), 1);
  EXPECT_TRUE(plat::LoadFile(dir + "TEX/T.TEX").ok());
  EXPECT_TRUE(Headlines().empty());
}

TEST_F(Documents, TextureSaveWritesTheAreaFromItsCorner) {
  auto doc = TextureDoc();
  AppendDrawing(doc->content.drawings, fixtures::Rectangle(Rect16{{10, 10}, {29, 29}}));
  AnswerLibrarySave("T.TEX", "T", Rect16{{10, 10}, {29, 29}});
  ASSERT_EQ(doc->SaveDocument(), 1);
  DrawingListData back;
  ASSERT_EQ(ReadDrawingListData(back, *plat::LoadFile(dir + "T.TEX"), "T.TEX"), 1);
  Rect16 r;
  ASSERT_EQ(GetDrawingBounds(back.drawings.slots[0], r), 1);
  EXPECT_EQ(r, (Rect16{{0, 0}, {19, 19}}));
  EXPECT_EQ(back.header.Width(), 20);
  EXPECT_EQ(doc->name, "T");
}

TEST_F(Documents, TitlesAndCommandEnabling) {
  auto screen = ScreenDoc();
  auto part = PartDoc();
  part->name = "B001";
  part->owner = screen.get();
  std::string t;
  screen->GetTitleText(t, true);
  EXPECT_EQ(t, "MAIN");
  screen->GetTitleText(t, false);
  EXPECT_EQ(t, "Screen MAIN");
  part->GetTitleText(t, true);
  EXPECT_EQ(t, "MAIN.B001");
  part->GetTitleText(t, false);
  EXPECT_EQ(t, "screen MAIN.parts B001");
  auto tex = TextureDoc();
  tex->GetTitleText(t, false);
  EXPECT_EQ(t, "Library texture TEX1");
  // A new library part has no name yet: its word stands alone, without a trailing blank.
  auto unnamed = PartDoc();
  unnamed->name.clear();
  unnamed->GetTitleText(t, false);
  EXPECT_EQ(t, "Library parts");

  // The commands' rows (command_rows.cpp) by the documents' kinds and owners.
  EXPECT_TRUE(screen->IsCommandEnabled(cmd::ScreenProperty));
  EXPECT_FALSE(screen->IsCommandEnabled(cmd::LibraryProperty));
  EXPECT_FALSE(screen->IsCommandEnabled(cmd::SavePartEditing));
  EXPECT_TRUE(screen->IsCommandEnabled(cmd::PartsLamp));
  EXPECT_FALSE(screen->IsCommandEnabled(cmd::CreateLamp));
  EXPECT_TRUE(part->IsCommandEnabled(cmd::SavePartEditing));
  EXPECT_TRUE(part->IsCommandEnabled(cmd::ScreenPrint));
  EXPECT_FALSE(part->IsCommandEnabled(cmd::LibraryPrint));
  EXPECT_TRUE(part->IsCommandEnabled(cmd::CreateLamp));
  EXPECT_TRUE(tex->IsCommandEnabled(cmd::LibraryProperty));
  EXPECT_FALSE(tex->IsCommandEnabled(cmd::EditProgram));
  // A command without a row (the view greys the edit commands itself) is never the document's.
  AppendDrawing(screen->content.drawings, fixtures::Line({0, 0}, {5, 5}));
  SelectAll(*screen);
  EXPECT_FALSE(screen->IsCommandEnabled(cmd::Copy));
  EXPECT_TRUE(screen->IsCommandEnabled(cmd::Rotate90));
  EXPECT_TRUE(screen->IsCommandEnabled(cmd::ChangeAttribute));
  EXPECT_FALSE(screen->IsCommandEnabled(cmd::GroupParts));
  // A selected part open in its contents editor keeps the attribute command away.
  screen->partName.clear();
  AddPart(*screen, "B001", Rect16{{0, 0}, {39, 39}}, true);
  screen->content.parts.slots[0].flags = kSlotSelectedBox | kSlotBeingEdited;
  EXPECT_FALSE(screen->IsCommandEnabled(cmd::ChangeAttribute));
  EXPECT_FALSE(screen->IsCommandEnabled(cmd::EditPartContents));
  EXPECT_TRUE(screen->IsCommandEnabled(cmd::GroupParts));
  EXPECT_TRUE(screen->IsCommandEnabled(cmd::MoveToFront));
}

// New template names in the program open the operation parameters; OK marks the document.
TEST_F(Documents, NewTemplatesOpenTheOperationParameters) {
  auto doc = ScreenDoc();
  int shown = 0;
  GetDocEnvironment().operationParamDialog = [&](CQxDoc& d) {
    ++shown;
    EXPECT_EQ(&d, doc.get());
    return true;
  };
  EXPECT_EQ(doc->UpdateTemplateTable(), 0);
  doc->content.program.SetText("A = [SPEED]\n");
  EXPECT_EQ(doc->UpdateTemplateTable(), 1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(doc->modified, 1u);
  EXPECT_EQ(doc->content.templates.GetCount(), 1);
  EXPECT_EQ(doc->UpdateTemplateTable(), 0);  // the name is known now
  auto tex = TextureDoc();
  EXPECT_EQ(tex->OnEditOperationParams(), 0);
  EXPECT_EQ(shown, 1);
}

// A changed screen is converted when it is saved; the project build afterwards finds its panel
// file up to date and leaves it alone. The same for a screen whose name holds letters with the
// code of "\\" as their second byte (水位表示: 表 is 95 5C), which the records keep in the code
// page and the file system names in UTF-8.
TEST_F(Documents, SavedScreenIsCompiledAndNotRebuilt) {
  struct Case {
    const char* stored;  // the screen's name in the records
    const char* disk;    // its file's title on disk
    const char* from;    // the sample screen it is made of
    const char* registration;
  } cases[] = {
      {"MAIN", "MAIN", "MAIN", nullptr},
      {"\x90\x85\x88\xCA\x95\x5C\x8E\xA6", "\xE6\xB0\xB4\xE4\xBD\x8D\xE8\xA1\xA8\xE7\xA4\xBA", "SETTING",
       "0002=SETTING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.disk);
    const std::string program = dir + "prog-" + c.from + "/";
    fs::copy(kSamples, program, fs::copy_options::recursive);
    if (c.registration) {
      fs::rename(program + "SAMPLE/" + c.from + ".PAD", program + "SAMPLE/" + c.disk + ".PAD");
      auto reg = plat::LoadFile(program + "SAMPLE/SAMPLE.REG");
      ASSERT_TRUE(reg.ok());
      std::string text(reg->begin(), reg->end());
      const size_t at = text.find(c.registration);
      ASSERT_NE(at, std::string::npos);
      text.replace(at + 5, std::string(c.from).size(), c.stored);
      ASSERT_TRUE(plat::SaveFile(program + "SAMPLE/SAMPLE.REG", plat::Bytes(text.begin(), text.end())));
    }
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(program.c_str()), 0);
    struct Back {
      std::string to;
      ~Back() { (void)chdir(to.c_str()); }
    } back{cwd};

    PanelModelTable table;
    ASSERT_EQ(table.Load(program + "SYSTEM/ENTRY.INI"), 1);
    Project project;
    project.libraryFolder = program + "LIB/";
    project.Clear(true);
    project.name = "SAMPLE";
    ASSERT_EQ(project.Load(program + "SYSTEM/SAMPLE.PRO", true), 1);
    const PanelModel* panel = table.GetModel(table.FindModel(project.panel));
    ASSERT_NE(panel, nullptr);
    std::string programFolder = program, systemFolder = program + "SYSTEM/";
    BuildContext ctx{&project, panel, panel->colorBits, &programFolder, &systemFolder, 1};

    auto buildAll = [&](std::string& log) {
      MakeStructureSet records;
      EXPECT_EQ(BuildMakeStructures(ctx, records), 1);
      DownloadBuild b(records, panel->displayKind, [&](std::string_view t, bool) { log += t; });
      b.PrepareFolders(false);
      b.Begin(false);
      DownloadBuild::Tick tick;
      do tick = b.Step();
      while (tick.more);
      return tick;
    };
    std::string log;
    ASSERT_NE(buildAll(log).result, 0) << log;
    // File times compare to the second: make the first build an hour old.
    for (const auto& e : fs::recursive_directory_iterator(plat::DiskPath(project.dir)))
      if (e.is_regular_file()) fs::last_write_time(e.path(), fs::last_write_time(e.path()) - std::chrono::hours(1));

    GetDocEnvironment().project = &project;
    GetDocEnvironment().build = &ctx;
    GetDocEnvironment().compile = true;
    int refreshed = 0;
    GetDocEnvironment().refreshReference = [&] { ++refreshed; };
    const std::string pad = project.dir + c.stored + ".PAD";
    GetDocEnvironment().saveScreenDialog = [&](const ScreenSaveRequest& req) {
      EXPECT_EQ(req.projectFolder, project.dir);
      return std::optional<ScreenSaveAnswer>(ScreenSaveAnswer{pad, c.stored, req.comment, 0});
    };
    CQxDoc doc;
    doc.kind = kDocScreen;
    doc.name = doc.memberName = c.stored;
    ASSERT_EQ(doc.ReadDocumentFile(pad), 1);
    AppendDrawing(doc.content.drawings, fixtures::Line({5, 5}, {50, 5}));

    // Find the converted file of the screen by its name among the outputs.
    auto outputs = [&] {
      std::map<std::string, fs::file_time_type> out;
      for (const auto& e : fs::recursive_directory_iterator(plat::DiskPath(project.dir)))
        if (e.is_regular_file() && e.path().stem() == c.disk && e.path().extension() != ".PAD")
          out[e.path().string()] = fs::last_write_time(e.path());
      return out;
    };
    const auto before = outputs();
    boxes.Clear();
    ASSERT_EQ(doc.SaveScreen(), 1);
    for (const auto& shown : boxes.shown()) EXPECT_EQ(shown.box.text.find("E207"), std::string::npos) << shown.box.text;
    EXPECT_EQ(refreshed, 1);
    const auto afterSave = outputs();
    ASSERT_FALSE(afterSave.empty());
    bool rebuilt = false;
    for (const auto& [path, time] : afterSave) rebuilt |= !before.count(path) || before.at(path) != time;
    EXPECT_TRUE(rebuilt) << "the save did not convert the screen";

    log.clear();
    EXPECT_NE(buildAll(log).result, 0) << log;
    EXPECT_EQ(outputs(), afterSave) << log;
  }
}

}  // namespace
