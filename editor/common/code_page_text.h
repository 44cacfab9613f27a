#pragma once
// Texts typed into the editor's fields reach records, project files and the panel in the
// project's code page (platform/base/codepage.h); the fields show them as UTF-8. These are the
// editor's one way between the two for texts that are not exchanged by a dialog's data exchange
// (live fields, the text editors).
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/res/message_ids.h"
#include "platform/ui/window.h"

// "The character "%s" cannot be stored in the project's code page." (under E200).
inline constexpr uint32_t kUnstorableCharacterText = msg::CharacterCannotStoredInProject;

// A stored text as a field shows it.
std::string ShownText(std::string_view stored);

// A name typed into a file-name field (project, screen, part, texture, text file) as the records
// keep it, in the code page; its file on disk carries the UTF-8 name (plat::DiskPath). Empty when
// the page cannot hold a character of it, which every name check refuses with the field's own
// message, so that no file is proposed or made for it.
std::string StoredFileName(std::string_view typed);
// A stored file name or path as a field shows it.
std::string ShownFileName(std::string_view stored);

// The text of a field in the code page into `stored`. A character the code page cannot hold
// leaves `stored` alone and gives false after the E200 message naming it; the focus goes to the
// field with its text selected.
bool StoreFieldText(plat::Window& wnd, plat::CtrlId id, std::string& stored);
