#pragma once
// The drawing attribute dialogs (the templates in dialogs_attr.txt) name their controls there:
// the line and shape dialogs share the ids of their fields (ctl::PenColor ... ctl::FillBackLabel),
// the bitmap and texture dialogs those of the library member (ctl::MemberName, ctl::MemberSelect,
// ctl::MemberFile); the others are ctl::CharacterDialog::..., ctl::BitmapDialog::... and
// ctl::TextureDialog::....
#include <cstdint>

#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"

namespace attr_id {
// The prompt of a number field left without a whole number.
inline constexpr uint32_t kIntegerPrompt = msg::EnterInteger;
}  // namespace attr_id
