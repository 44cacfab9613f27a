/*
 * Builds the text shown after a restore step from the run state, the error byte and the file name.
 * The low nibble of the byte picks the file that is named and the high nibble picks the wording,
 * so the tables here must stay in step with the run states and error bytes in the headers.
 */
#include "restore/restore_messages.h"

namespace draxel {

namespace {

struct StateText {
  const char* kind;
  const char* earlier;
  const char* current;
};
// Indexed by run state minus one, so the rows must keep the order of the states: state 3 picks the
// BTM and BMP row.
const StateText kStates[] = {
    {"Screen file(", "PAC)", "PAD)"},         {"Graphic file(", "FIG)", "TEX)"},
    {"Bitmap file(", "BTM)", "BMP)"},         {"External character file(", "FON)", "F16)"},
    {"Text file(", "CHR)", "STR)"},           {"Registration file(", "SRV)", "REG)"},
};

struct FileText {
  const char* kind;
  const char* extension;
};
const FileText kFiles[] = {
    {"Environment file(", "CFG)"},
    {"Registration file(", "SRV)"},
    {"Listing file(", "FSB)"},
};

const char* ErrorText(uint8_t error) {
  switch (error & 0xF0) {
    case 0x10: return "cannot be found.";
    case 0x20: return "cannot be opened.";
    case 0x30: return "cannot be read.";
    case 0x40: return "cannot be written.";
    case 0x50: return "version is different.";
    case 0x60: return "Failed to allocate memory.";
    case 0x70: return "converting error occurred.";
    case 0x80: return "Cannot be converted to this panel.";
    default: return "";
  }
}

// States outside 1 to 6, such as the question phase, give empty strings instead of an index
// outside the table.
const StateText& OfState(int state) {
  static const StateText kNone{"", "", ""};
  return state >= 1 && state <= 6 ? kStates[state - 1] : kNone;
}

}  // namespace

std::string RestoreErrorText(uint8_t error) { return ErrorText(error); }

// Result 1 only names the file that is wanted, for example "Screen file(MAIN.PAC)", without error
// text or line end.
std::string ComposeRestoreMessage(int result, int state, uint8_t error, const std::string& name) {
  const StateText& st = OfState(state);
  if (result == 1) return std::string(st.kind) + name + "." + st.earlier;
  uint8_t kind = error & 0xF0, file = error & 0x0F;
  if (kind == 0x60 || kind == 0x80) return std::string(ErrorText(error)) + "\r\n";
  std::string text;
  // Low nibble 4 is the file read and 5 the file written: in state 1, 0x24 names MAIN.PAC and 0x45
  // names MAIN.PAD.
  if (kind == 0x70 || file == 4) {
    text = std::string(st.kind) + name + "." + st.earlier + ErrorText(error) + "\r\n";
  } else if (file == 5) {
    text = std::string(st.kind) + name + "." + st.current + ErrorText(error) + "\r\n";
  } else if (file >= 1 && file <= 3) {
    const FileText& f = kFiles[file - 1];
    text = std::string(f.kind) + name + "." + f.extension + ErrorText(error) + "\r\n";
  } else {
    text = std::string(ErrorText(error)) + "\r\n";
  }
  if (error == 0x11 || error == 0x12) text += "This backup data possibly corrupted.";
  if (error == 0x13) text += "Down load data has not been created in this system possibly.";
  return text;
}

}  // namespace draxel
