// First-generation transmission files (".YP3"): the reader, and the loader's check and flash
// conversion of a file in the scratch folder. A conversion that does not succeed leaves the file
// exactly as it was; one that succeeds leaves a file that reads, is marked as converted and still
// passes the check if the original did, with the old bytes beside it.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/yp3_file.h"
#include "fuzz/common/fuzz_target.h"
#include "loader/tests/yp3_fixture.h"
#include "loader/yp3_convert.h"

namespace {

namespace fs = std::filesystem;
using namespace ferrandy;
using ferrandy::testing::ScreenSection;

plat::Bytes ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return plat::Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

int Entry(const uint8_t* data, size_t size) {
  std::span<const uint8_t> file(data, size);
  if (auto layout = DecodeYp3(file)) {
    qxfuzz::Reached();
    for (auto section : Yp3Sections(file, *layout)) {
      QX_FUZZ_CHECK(section.empty() || (section.data() >= data && section.data() + section.size() <= data + size),
                    "a section outside the file");
      Yp3SectionSum(section);
    }
  }

  qxfuzz::ClearScratch();
  fs::path dir = fs::path(qxfuzz::ScratchDir()) / "yp3";
  fs::create_directories(dir);
  fs::path path = dir / "PROJ.YP3";
  plat::Bytes original(data, data + size);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const bool wellFormed = CheckYp3File(path.string()) == 0;
  int result = ConvertYp3File(path.string());
  if (result != kConverted && result != kConvertedGapsUsed) {
    QX_FUZZ_CHECK(ReadAll(path) == original, "conversion result " + std::to_string(result) + " changed the file");
  } else {
    plat::Bytes converted = ReadAll(path);
    QX_FUZZ_CHECK(DecodeYp3(converted).ok(), "the converted file does not read");
    // The conversion runs before the transfer's check, so it also meets files the check refuses
    // (a broken title check); a file that passed the check must pass it after the conversion.
    QX_FUZZ_CHECK(!wellFormed || CheckYp3File(path.string()) == 0, "the check refuses the converted file");
    QX_FUZZ_CHECK(ReadAll(dir / "PROJ.NOW") == original, "the kept old file differs from the original");
    QX_FUZZ_CHECK(ConvertYp3File(path.string()) == kConvertedBefore, "a converted file converts again");
  }
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    QX_FUZZ_CHECK(name == "PROJ.YP3" || name == "PROJ.NOW", "the conversion left " + name);
  }
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  std::vector<qxfuzz::Input> out;
  out.push_back(EncodeYp3("SAMPLE", {plat::Bytes(10, 1), plat::Bytes(7, 2), plat::Bytes(4, 3), ScreenSection(64)}));
  out.push_back(EncodeYp3("EMPTY", {}));
  out.push_back(EncodeYp3("ODD", {plat::Bytes(3, 9), {}, plat::Bytes(1, 8), ScreenSection(43)}));
  return out;
}

}  // namespace

QX_FUZZ_TARGET(yp3_file, Entry, Seeds)
