#pragma once
// The project and registration records of a compile outside a real project: every folder is the
// given one (kept alive by the caller, as are the option texts), four colour bits, and one
// registration, GLOBAL.
#include <cstdint>
#include <memory>
#include <string>

#include "buildlib/kiltrum.h"

inline void FillProjectRecords(MKC_PROJ99& project, std::unique_ptr<MKC_REG>& registrations, const char* (&options)[10],
                               const std::string& folder, int16_t panelModel) {
  for (auto& o : options) o = "..";
  project.head.projectName = "P";
  project.head.projectFolder = folder.c_str();
  project.head.outputFolder = folder.c_str();
  project.head.programFolder = folder.c_str();
  project.head.systemFolder = folder.c_str();
  project.head.externalCharFile = "";
  project.head.comment = "";
  project.head.colorBits = 4;
  for (int i = 0; i < 10; ++i) project.head.options[i] = options[i];
  project.ext.panelModel = panelModel;
  project.ext.workFolder = folder.c_str();
  registrations = std::make_unique<MKC_REG>();
  for (auto& n : registrations->names) n = "";
  registrations->names[0] = "GLOBAL";
}
