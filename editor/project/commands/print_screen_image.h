#pragma once
// A screen's picture as the print commands write it: drawn at 100 percent into a bitmap file of
// the screen's size, depth and palette.
#include <cstdint>
#include <string>

struct LibraryMemberList;
struct ScreenData;

struct ScreenImageSettings {
  std::string fontFace = "Fixedsys";
  uint16_t halftoneColor = 0;
  uint16_t partView = 2;  // arrangement parts: 0 none, 1 frame, 2 picture, 3 both
  uint16_t swGrid = 0;    // switch grid: 0 none, 1 under the drawings, 2 over them
  const LibraryMemberList* bitmapMembers = nullptr;
  const LibraryMemberList* textureMembers = nullptr;
};

// Background colour 0, the grid as set, the drawings and arrangement parts (no controls); the
// file is saved with the screen's colour depth and palette. False after a failure (a failed write
// is reported).
bool WriteScreenImageFile(const std::string& path, const ScreenData& screen, const ScreenImageSettings& settings);
