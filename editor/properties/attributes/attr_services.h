#pragma once
// What the property dialogs of this folder ask of the application, the main frame and the
// library dialogs. The application fills these hooks when it starts; tests fill them with their
// own answers. An empty hook answers as a program without a project would.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gdi/gdi_types.h"

namespace plat {
class Window;
}

struct AttrServices {
  // The current panel is one of the 200..399 panel codes (the first generation).
  std::function<bool()> isPanelCode200to399;
  // The current panel's standard palette (256 entries).
  std::function<std::array<plat::ColorRef, 256>()> panelPalette;
  // The library browser in select mode on a library kind (1 textures, 2 bitmaps) for the active
  // screen: the chosen member's name, nothing when cancelled.
  std::function<std::optional<std::string>(int kind, plat::Window* parent)> selectLibraryMember;
  // The library text (file name) of a member; nothing when the library has no such member.
  std::function<std::optional<std::string>(std::string_view name, int kind)> memberText;
  // The screen select dialog in select mode on a screen folder: the chosen screen's name.
  std::function<std::optional<std::string>(const std::string& folder)> selectScreen;
};

// The hooks in force.
AttrServices& AttrEnv();

bool IsFirstGenerationPanel();
