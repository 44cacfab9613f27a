#pragma once
// The record a combine keeps of the files it packed (editor/project/transfer/combine_project.h),
// so that the next one need not read a file that has not changed.
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/lha/lha.h"

// What a combine read of each file it packed from where it lies, by the file's path: the file's
// status then (identity, size and times, as the combine's plan states them) and the digest and
// length of its bytes. Only statuses whose times were older than the build's start are kept: a
// file that could still change within the same tick of the clock without its times moving is
// read again. The next combine takes a file whose status is the recorded one from the kept
// members (PackCache) without reading it. "<project>.LZS" beside the cache of the packed members.
struct PackedSource {
  std::string state;
  plat::lha::Digest digest{};
  uint32_t length = 0;
};
using PackedSources = std::unordered_map<std::string, PackedSource>;
// The record's bytes, sealed by a digest of their own; any other bytes (damaged, cut, another
// version, a path twice) decode as an empty record, so that every file is read.
std::vector<uint8_t> EncodePackedSources(const PackedSources& sources);
PackedSources DecodePackedSources(std::span<const uint8_t> bytes);
