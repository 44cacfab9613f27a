/*
 * Gives the screen tests a project in a scratch folder and runs single conversion steps on blocks
 * built in memory. The constructor fills the records, Bind hands them to the session, and
 * WritePad, Pob and Log exchange files with the converter through the folder. The two Convert
 * helpers skip the files and set the converter's state directly.
 */
#include "buildlib/screens/tests/screen_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/base/file.h"

namespace screens_test {

Project::Project(const std::string& name, uint32_t panelModel)
    : registrations(std::make_unique<MKC_REG>()) {
  // One folder per test, so that tests run in parallel never share files.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string unique = test ? std::string(test->test_suite_name()) + "." + test->name() : "none";
  folder = std::string(QX_TEST_TMP) + "/" + unique + "/" + name + "/";
  // An old .POB from an earlier run could count as up to date and suppress a conversion, so the
  // folder is emptied first. Tests that build the same project in a loop depend on this too.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (auto& n : registrations->names) n = "";
  registrations->names[0] = "GLOBAL";
  MKC_PROJ& p = record.head;
  p.projectName = "PRJ";
  // The records keep bare pointers into folder, so it must not change while the project is in use.
  p.projectFolder = folder.c_str();
  p.outputFolder = folder.c_str();
  p.programFolder = folder.c_str();
  p.systemFolder = folder.c_str();
  p.externalCharFile = "";
  p.comment = "";
  p.screenWidth = 320;
  p.screenHeight = 240;
  p.colorBits = 4;
  p.halftoneColor = 8;
  record.ext.workFolder = folder.c_str();
  record.ext.panelModel = panelModel;
  record.ext.logReset = 0;
}

void Project::Bind() {
  // Pointers are stored, not text: after an option string is assigned, Bind must run again before
  // the next conversion.
  for (size_t i = 0; i < 10; ++i) record.head.options[i] = options[i].c_str();
  session.SetBuildContext99(&record, registrations.get(), nullptr, nullptr, nullptr, nullptr,
                            nullptr);
}

void Project::WritePad(const std::string& screen, const plat::Bytes& bytes) const {
  std::ofstream f(PadPath(screen), std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string Project::Log() const {
  std::ifstream f(folder + "COMPILE.ERR", std::ios::binary);
  std::stringstream s;
  // A missing COMPILE.ERR yields an empty string, the same as an empty log.
  s << f.rdbuf();
  return s.str();
}

plat::Bytes Project::Pob(const std::string& screen) const {
  std::ifstream f(PobPath(screen), std::ios::binary);
  // A missing file gives no bytes, so check that the conversion succeeded before reading at an
  // offset.
  return plat::Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

plat::Bytes Block(const std::vector<RecordBytes>& records) {
  plat::ByteWriter w(plat::Endian::Little);
  size_t body = 0;
  for (const auto& r : records) body += r.size();
  w.u32(0);
  // The length covers the records without the 16-byte header: two records of 40 bytes give length
  // 80 and count 2.
  w.u32(uint32_t(body));
  w.u32(uint32_t(records.size()));
  w.u32(0);
  for (const auto& r : records) w.bytes(r);
  return w.take();
}

std::string Hex(const plat::Bytes& b, size_t from, size_t n) {
  // A start past the end gives a text that matches no hex dump, so the test fails instead of
  // reading out of range. The check also keeps the subtraction below from wrapping.
  if (from > b.size()) return "<short>";
  n = std::min(n, b.size() - from);
  return plat::Hex(std::span<const uint8_t>(b.data() + from, n), true);
}

int16_t ConvertDrawings(kiltrum::screens::PobConverter& cv, const std::vector<RecordBytes>& records,
                        int mode, const kiltrum::screens::DrawingContext& context) {
  cv.pad = Block(records);
  cv.cursor = 0;
  return cv.ConvertDrawingElementsPob(mode, context);
}

int16_t ConvertControls(kiltrum::screens::PobConverter& cv, const std::vector<RecordBytes>& records,
                        int16_t partWidth, int16_t partHeight) {
  cv.pad = Block(records);
  cv.cursor = 0;
  cv.partRecordAt = 0;
  cv.partWidth = partWidth;
  cv.partHeight = partHeight;
  // The last row of the part: a height of 240 gives 239.
  cv.rotationBase = int16_t(partHeight - 1);
  cv.partName = "P1";
  // The step runs for a part already listed on the screen, so the entry is added by hand; each
  // call adds another one.
  cv.screenParts.push_back({"P1", {}});
  uint32_t offset = 0;
  return cv.ConvertPartControls(offset);
}

}  // namespace screens_test
