#include "buildlib/screens/screen_stamps.h"

#include <algorithm>
#include <climits>
#include <set>
#include <unordered_map>

#include "buildlib/frame/kind_files.h"

namespace kiltrum::screens {

namespace {

// The records of the output folder's "<project>.PBS", read once per build; the last record of
// a key counts.
std::unordered_map<std::string, OutputStamp>& ScreenStamps(BuildSession& s) {
  if (!s.screenStamps) {
    auto& stamps = s.screenStamps.emplace();
    auto bytes = ReadKindFile(s, kKindScreenStamps, nullptr);
    if (bytes) {
      stamps.reserve(bytes->size() / 256);
      const size_t records = DecodeOutputStamps(*bytes, [&stamps](OutputStamp&& st) {
        std::string name = st.name;
        stamps[std::move(name)] = std::move(st);
      });
      // A file grown by many builds is written again with the last record of each key.
      if (records > 2 * stamps.size() + 64) {
        plat::ByteWriter w(plat::Endian::Little);
        for (const auto& [name, st] : stamps) EncodeOutputStamp(w, st);
        WriteKindFile(s, kKindScreenStamps, nullptr, w.take(), 1);
      }
    }
  }
  return *s.screenStamps;
}

}  // namespace

const OutputStamp* CurrentScreenStamp(BuildSession& s, const std::string& key) {
  auto& stamps = ScreenStamps(s);
  auto it = stamps.find(key);
  return it != stamps.end() && IsCurrent(it->second, s.statuses) ? &it->second : nullptr;
}

void ForgetScreenStamp(BuildSession& s, const std::string& key) {
  if (s.screenStamps) s.screenStamps->erase(key);
}

void RecordScreenStamp(BuildSession& s, const std::string& screen, const std::string& key, int16_t outputKind,
                       const std::vector<std::pair<int16_t, std::string>>& named,
                       std::span<const int16_t> notInputs, std::span<const uint8_t> head) {
  auto output = KindFileStatus(s, outputKind, screen.c_str());
  auto pad = MakeFilePath(s, kKindPad, screen.c_str());
  if (!output || !output->exists || !pad) return;
  OutputStamp stamp;
  stamp.name = key;
  stamp.output = *output;
  stamp.head.assign(head.begin(), head.end());
  std::set<std::string> seen;
  auto add = [&](const std::string& path) {
    if (!seen.insert(path).second) return;
    // Each status was taken before the file was read; a file whose times are not older than
    // that moment keeps a digest of its contents as well, unless this build wrote it.
    const FileState& status = s.statuses.Status(path, false);
    stamp.inputs.push_back(s.statuses.WroteThisBuild(path) ? status : TakeFileState(status, INT64_MAX));
  };
  add(*pad);
  for (const auto& [kind, path] : named)
    if (std::find(notInputs.begin(), notInputs.end(), kind) == notInputs.end()) add(path);
  auto file = MakeFilePath(s, kKindScreenStamps);
  if (!file || file->empty()) return;
  plat::ByteWriter w(plat::Endian::Little);
  EncodeOutputStamp(w, stamp);
  // The file is read (and compacted) before the record joins the batch that follows it.
  auto& stamps = ScreenStamps(s);
  s.QueueStampRecord(*file, w.data());
  stamps[key] = std::move(stamp);
}

}  // namespace kiltrum::screens
