#pragma once
// The editor's compiled-in pictures: tool-bar buttons, the application and document icons, the
// bitmaps of the "Set" and pop-up buttons, the program editors' tool buttons and the row
// pictures of the list dialogs.
#include <cstdint>
#include <string_view>

#include "platform/gdi/surface.h"
#include "platform/ui/control.h"

namespace qxres {

// Classic button face: the colour that shows through a tool button's transparent dots.
inline constexpr plat::ColorRef kButtonFace = plat::Rgb(192, 192, 192);

// The pictures of a tool bar's buttons side by side (16 x 15 each, in button order, separators
// left out); empty for a bar without pictures.
plat::Surface ToolBarPicture(uint32_t barId);
// Icons by resource id (128 the application, 133 a screen document), 32 or 16 dots square;
// transparent dots white. Empty for an unknown id.
plat::Surface IconPicture(uint32_t iconId, bool big);
// Button bitmaps by resource id (266 keyboard, 267 ten-key, 282 reference pop-up); empty for an
// unknown id.
plat::Surface BitmapPicture(uint32_t bitmapId);
// The program editors' tool-button pictures by name with the state letter, as the buttons load
// them: "NEWU" (up), "NEWD" (down: the picture one dot lower right), "NEWF" (focused, as up),
// "NEWX" (disabled: grey); empty for an unknown name.
plat::Surface ButtonPicture(std::string_view name);
// Row pictures of the list dialogs, 16 or 32 dots square, in the order of ListImage.
enum class ListImage { Project, Screen, Part, Texture, Bitmap, Function, Text, GlobalScreen };
const plat::ImageList& ListImages(bool big);

}  // namespace qxres
