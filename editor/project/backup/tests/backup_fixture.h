#pragma once
// A small project for the backup and restore tests: own files, two registered screens, screen
// sheets, an external character file outside the project folder, and used textures and bitmaps
// in the library, with the build's used-member list.
#include <filesystem>
#include <map>
#include <string>

#include "editor/projectdata/library_index.h"
#include "editor/project/backup/backup_files.h"
#include "editor/project/copy_run_dialog.h"
#include "editor/project/tests/project_fixture.h"
#include "editor/res/control_ids.h"

class BackupTest : public ProjectTest {
 protected:
  void SetUp() override {
    Project& p = app.proj;
    p.name = "DEMO";
    p.panel = "410";
    p.SetFolder(app.prog + "DEMO/");
    p.fileStr = "DEMO.STR";
    p.fileReg = "DEMO.REG";
    p.filePad = "GLOBAL";
    p.filePlb = "DEMO.PLB";
    p.fileFnc = "DEMO.FNC";
    p.registrations.SetName("MAIN", 1, 0);
    p.registrations.SetName("LEVEL", 3, 0);
    const std::string dir = p.dir;
    files = {{"DEMO.STR", "texts"}, {"DEMO.REG", "registrations"}, {"DEMO.BPL", "pad"},
             {"GLOBAL.PAD", Bytes(300, 1)}, {"MAIN.PAD", Bytes(700, 2)}, {"LEVEL.PAD", Bytes(500, 3)},
             {"TANK.SH1", Bytes(200, 4)}, {"PUMP.S61", Bytes(100, 5)}};
    for (const auto& [name, content] : files) WriteFile(dir + name, content);
    WriteFile(dir + "NOTLISTED.TXT", "not a project file");
    WriteFile(app.prog + "FONTS/KANJI.F16", Bytes(400, 6));
    p.gFont = app.prog + "FONTS/KANJI.F16";
    WriteFile(app.prog + "SYSTEM/DEMO.PRO", "[Page 1]\r\nPanel=410\r\nDir=" + dir + "\r\nFilePLB=DEMO.PLB\r\n"
                                                "FileFNC=DEMO.FNC\r\nFileSTR=DEMO.STR\r\nFileREG=DEMO.REG\r\n");
    WriteFile(app.prog + "LIB/DEMO.FNC", "user functions");

    LibraryIndex& lib = p.library;
    lib.AddClass(10000000, 0, "Walls", 0, kLibraryTextures);
    lib.AddClass(20000000, 0, "Floors", 0, kLibraryTextures);
    lib.AddClass(100000, 0, "Pictures", 0, kLibraryBitmaps);
    lib.AddMember("BRICK", 20000000, "LIB\\TEX\\BRICK.TEX", kLibraryTextures);
    lib.AddMember("LOGO", 100000, app.prog + "LIB/BMP/LOGO.BMP", kLibraryBitmaps);
    WriteFile(app.prog + "LIB/TEX/BRICK.TEX", Bytes(600, 7));
    WriteFile(app.prog + "LIB/BMP/LOGO.BMP", Bytes(800, 8));
    ASSERT_EQ(lib.Save(app.prog + "LIB/DEMO.PLB"), 1);
    WriteFile(p.objFolder + "DEMO.USE", "[TEX]\r\n0001=BRICK\r\n[STR]\r\n0001=HELLO\r\n[BMP]\r\n0002=LOGO\r\n");
  }

  static std::string Bytes(size_t n, int seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + static_cast<size_t>(seed) * 13) & 0xFF);
    return s;
  }
  std::string Folder(const std::string& name) {
    std::string f = root + "/" + name + "/";
    std::filesystem::create_directories(f);
    return f;
  }
  static long UsedBytes(const std::string& folder) {
    long used = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.is_regular_file()) used += static_cast<long>(e.file_size());
    return used;
  }
  // Lets the dialog's copy run tick until its timer stops (at most 50 ticks).
  void RunTicks(const CopyRunDialog& d) {
    for (int i = 0; i < 50 && d.timerId() != 0; ++i) ui.Advance(100);
  }
  // The dialog's message area (the same control in both dialogs).
  static_assert(ctl::MakeBackupProject::Messages == ctl::RestoreProjectDialog::Messages);
  static std::string Messages(plat::Dialog& d) { return d.Item(ctl::MakeBackupProject::Messages).text(); }
  static bool Says(plat::Dialog& d, const std::string& text) { return Messages(d).find(text) != std::string::npos; }
  // Media of limited size: a folder's free bytes are its size less what its files take.
  FreeBytesQuery Media(std::map<std::string, long> sizes) {
    return [sizes](std::string_view folder) -> long {
      for (const auto& [f, size] : sizes)
        if (std::string_view(f) == folder) return size - UsedBytes(f);
      return 1L << 30;
    };
  }

  std::map<std::string, std::string> files;  // the project folder's own files and contents
};
