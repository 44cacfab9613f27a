#pragma once
// Screens built in code for the renders gallery and the benchmark: one with every drawing and
// control type, and a full panel loaded with drawings and controls of all types.
#include <memory>
#include <string>

#include "editor/render/library_members.h"
#include "model/data_file.h"

namespace render_fixtures {

// The sixteen colours of a panel of depth code 4.
extern const uint32_t kPanelColors16[16];

// A 640 x 480 screen of sixteen colours: every drawing type on the screen itself, and one
// arrangement part holding every control type. It names the textures BRICK and STEEL and
// the bitmap LOGO.
std::unique_ptr<ScreenData> EveryTypeScreen();

// A 1600 x 1200 screen of `drawings` drawings of all types and one arrangement part holding
// `controls` controls of all types (at most 1023).
std::unique_ptr<ScreenData> LoadedScreen(int drawings, int controls);

// Every file with the extension in the folder, named by its file title in upper case.
LibraryMemberList MembersInFolder(const std::string& folder, const std::string& extension);

}  // namespace render_fixtures
