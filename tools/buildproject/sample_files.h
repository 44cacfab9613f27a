#pragma once
// The generated files of the bundled sample projects: SAMPLE (a second-generation panel) and
// SAMPLE3 (a first-generation panel) with their screens, the parts, textures and bitmaps of their
// libraries, and the stand-in protocol drivers of their PLC connection. They are made in code with
// the editor's own file writer, so that the committed files can be made again byte for byte.
#include <string>
#include <vector>

#include "platform/base/bytes.h"

struct SampleFile {
  std::string path;  // relative to the program folder
  plat::Bytes bytes;
};

std::vector<SampleFile> MakeSampleFiles();

// Writes every file below the program folder (its folders made as needed): 1, or 0 with the
// first path that could not be written in failedPath.
int WriteSampleFiles(const std::string& programFolder, std::string& failedPath);
