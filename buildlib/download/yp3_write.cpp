// Writing the ".YP3" of a build: the title from the project comment and the four sections.
#include <string>

#include "buildlib/download/yp3_build.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"

namespace kiltrum {

int16_t WriteYp3File(const BuildSession& session,
                     const std::array<plat::Bytes, kYp3SectionCount>& sections) {
  std::string title;
  if (session.project && session.project->comment) {
    title = session.project->comment;
    if (title.size() > kYp3TitleSize) title.resize(kYp3TitleSize);
    session.MapDbcsToLocal(title.data(), uint16_t(title.size()));
  }
  const plat::Bytes image = EncodeYp3(title, sections);
  return WriteKindFile(session, kKindYp3, nullptr, image, 1) ? 0 : -1;
}

}  // namespace kiltrum
