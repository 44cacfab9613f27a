/*
 * Empties and recreates a project's folder tree on disk, then fills a record for a 640 by 480,
 * sixteen-colour project. Its folder pointers and option 0 borrow the fixture's own strings, so
 * proj is usable only while the fixture lives.
 */
#pragma once
// A project record with its folders under a scratch directory, for the build library's tests.
#include <filesystem>
#include <string>

#include "buildlib/kiltrum.h"

namespace kiltrum::test {

struct ProjectFixture {
  explicit ProjectFixture(const std::string& root, uint32_t model = 450, const char* plcCode = "FE") {
    namespace fs = std::filesystem;
    base = root;
    // Deletes everything under root, so no earlier outputs reach a test; root must be a folder
    // that can be lost.
    fs::remove_all(base);
    projectDir = base + "/proj/";
    outputDir = base + "/proj/OBJ/";
    workDir = base + "/proj/OBJ3/";
    systemDir = base + "/sys/";
    programDir = base + "/prog/";
    for (auto* d : {&projectDir, &outputDir, &workDir, &systemDir, &programDir})
      fs::create_directories(*d);
    code = plcCode;
    proj = MKC_PROJ99();
    proj.head.projectName = "DEMO";
    proj.head.projectFolder = projectDir.c_str();
    proj.head.screenWidth = 640;
    proj.head.screenHeight = 480;
    proj.head.colorBits = 4;
    proj.head.externalCharFile = "";
    proj.head.comment = "";
    for (auto& o : proj.head.options) o = "..";
    proj.head.options[0] = code.c_str();
    proj.head.programFolder = programDir.c_str();
    proj.head.outputFolder = outputDir.c_str();
    proj.head.systemFolder = systemDir.c_str();
    proj.ext.workFolder = workDir.c_str();
    proj.ext.panelModel = model;
  }

  // The proj of a copied fixture would still point into the source's strings.
  std::string base, projectDir, outputDir, workDir, systemDir, programDir, code;
  MKC_PROJ99 proj;
};

}  // namespace kiltrum::test
