#pragma once
// The simulated panel's command line.
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "tools/simpanel/panel_model.h"

namespace simpanel {

struct Options {
  PanelConfig panel;
  std::string link;       // symbolic link made to the pseudo-terminal's device
  std::string lines;      // the line file shared with the loader
  std::string uploadFile; // the data the panel holds for an upload
  std::string saveFile;   // where each completed download is written
  bool verbose = false;
};

// Parses the arguments after the program name.
plat::Result<Options> ParseOptions(const std::vector<std::string>& args);
// "point:index:action[:code][*times]", e.g. "block:2:nak*3", "start:1:code:0x12".
plat::Result<Fault> ParseFault(const std::string& text);

extern const char* const kUsage;

}  // namespace simpanel
