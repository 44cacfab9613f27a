// Writing the ".YP3" of a build: the title from the project comment and the four sections.
#include <string>

#include "buildlib/download/yp3_build.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"

namespace kiltrum {

int16_t WriteYp3File(const BuildSession& session,
                     const std::array<plat::Bytes, kYp3SectionCount>& sections, std::string* why) {
  std::string title;
  if (session.project && session.project->comment) {
    title = session.project->comment;
    if (title.size() > kYp3TitleSize) title.resize(kYp3TitleSize);
    session.MapDbcsToLocal(title.data(), uint16_t(title.size()));
  }
  // A held file keeps the image itself rather than a copy of it.
  auto written = WriteTransmissionFile(session, kKindYp3, EncodeYp3(title, sections));
  if (!written && why) *why = written.error();
  return written ? 0 : -1;
}

}  // namespace kiltrum
