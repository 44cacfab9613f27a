#pragma once
// A restore run over an earlier backup set built in code, shared by the restore library's tests
// and the editor's tests that read what a restore wrote.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/file.h"
#include "restore/restore_session.h"
#include "restore/tests/earlier_fixtures.h"

namespace draxel::testing {

// A fresh folder for one test with the sub-folders of a restore.
inline std::string Scratch(const std::string& name) {
  std::string dir = std::string(QX_TEST_TMP) + "/" + name + "/";
  std::filesystem::remove_all(dir);
  for (const char* sub : {"src", "disk2", "proj", "tex", "bmp", "lib"}) fx::MakeFolders(dir + sub);
  return dir;
}

inline std::string Message(const OVR_ENV& env) { return env.message; }
inline std::string Name(const char (&field)[10]) { return field; }

inline plat::Bytes Load(const std::string& path) {
  auto got = plat::LoadFile(path);
  return got ? *got : plat::Bytes{};
}

// An earlier backup set "OLDPROJ" in src: two registered screens and the global one, two
// textures, two bitmaps, external characters and one text; a library that already holds the
// texture BRICK and the bitmap ICON.
struct Backup {
  std::string dir, src, proj, tex, bmp, lib;
  std::string libBrick, libIcon;
  std::vector<OVR_MEMBER> textureMembers, bitmapMembers;
  std::unique_ptr<OVR_ENV> env = std::make_unique<OVR_ENV>();

  explicit Backup(const std::string& name, bool withList = true) {
    dir = Scratch(name);
    src = dir + "src/";
    proj = dir + "proj/";
    tex = dir + "tex/";
    bmp = dir + "bmp/";
    lib = dir + "lib/";
    libBrick = lib + "brick.tex";
    libIcon = lib + "icon.bmp";
    fx::Save(src + "OLDPROJ.CFG", fx::Cfg(0x0000, "KANJI"));
    fx::Save(src + "OLDPROJ.SRV", fx::Srv({{1, "MAIN"}, {2, "SUB"}}, {{1, "BRICK"}}, {{1, "GREET"}}));
    if (withList)
      fx::Save(src + "OLDPROJ.FSB", fx::Fsb({{1, "BRICK"}, {2, "WOOD"}}, {{1, "GREET"}}, {{1, "LOGO"}, {2, "ICON"}}));
    fx::ScreenSpec global;
    global.title = "global";
    fx::Save(src + "OLDPROJ.PAC", fx::Pac(global));
    fx::ScreenSpec main;
    main.title = "main";
    main.drawings = {fx::Dot(fx::Attr(0, 0, 0, 1), 0, 0)};
    fx::Save(src + "MAIN.PAC", fx::Pac(main));
    fx::Save(src + "SUB.PAC", fx::Pac(fx::ScreenSpec{}));
    fx::Save(src + "KANJI.FON", fx::Fon(1));
    fx::Save(src + "OLDPROJ.CHR", fx::Chr({{"GREET", "Hi\rthere"}}));
    fx::Save(src + "BRICK.FIG", fx::Fig(16, 16, {fx::Dot(1, 1, 1)}, "brick"));
    fx::Save(src + "WOOD.FIG", fx::Fig(16, 16, {}, "wood"));
    fx::Save(src + "LOGO.BTM", fx::Btm(16, 8, [](int, int) { return 3; }));
    fx::Save(src + "ICON.BTM", fx::Btm(8, 8, [](int, int) { return 1; }));
    fx::Save(libBrick, {1, 2, 3});
    fx::Save(libIcon, {4, 5, 6});
    textureMembers = {{"CLOUD", "/nonexistent/cloud.tex"}, {"brick", libBrick.c_str()}};
    bitmapMembers = {{"ICON", libIcon.c_str()}};
    *env = OVR_ENV{};
    env->sourceFolder = src.c_str();
    env->systemFile = "OLDPROJ.CFG";
    env->baseName = "NEWPROJ";
    env->screenFolder = proj.c_str();
    env->bitmapFolder = bmp.c_str();
    env->textureFolder = tex.c_str();
    env->textureMemberCount = int32_t(textureMembers.size());
    env->textureMembers = textureMembers.data();
    env->bitmapMemberCount = int32_t(bitmapMembers.size());
    env->bitmapMembers = bitmapMembers.data();
    env->width = 640;
    env->height = 480;
    env->placement = 1;
    env->colorBits = 4;
  }
  int Step(int step) { return TheSession().Step(env.get(), step) + 1; }
};

}  // namespace draxel::testing
