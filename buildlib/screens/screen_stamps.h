#pragma once
// The records of what each converted screen file was made from, kept in the output folder's
// "<project>.PBS" and read once per build. A converted file is taken as up to date only while
// it and every file read to make it are still the very files its record names: whole-second
// modification times miss a screen saved within the second of the last build, or one put back
// to an older time.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "buildlib/frame/build_inputs.h"
#include "buildlib/frame/build_session.h"

namespace kiltrum::screens {

// Records go by key: the upper-cased screen name, with the kind's extension for the files of
// the first-generation panels. The record of key when it and the files it names are unchanged;
// nullptr otherwise.
const OutputStamp* CurrentScreenStamp(BuildSession& s, const std::string& key);
void ForgetScreenStamp(BuildSession& s, const std::string& key);

// Appends the record, under key, of screen's file of outputKind just written: its
// state, that of the screen file and of the files named while it was made (apart from the
// kinds in notInputs: the build's own outputs and logs), and its head.
void RecordScreenStamp(BuildSession& s, const std::string& screen, const std::string& key, int16_t outputKind,
                       const std::vector<std::pair<int16_t, std::string>>& named,
                       std::span<const int16_t> notInputs, std::span<const uint8_t> head = {});

}  // namespace kiltrum::screens
