#pragma once
// Builders of element records, screens, library parts and textures, made in code with the
// documented layouts: the sample generator (tools/buildproject) writes the bundled samples with
// them, and the tests' fixtures start from them.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "model/data_file.h"

namespace builders {


// ---- Records ----
RecordBytes Line(Point16 a, Point16 b, uint16_t penColor = 1);
RecordBytes Rectangle(const Rect16& box, uint16_t penColor = 1, uint16_t tile = 0, uint16_t fillColor = 0,
                      uint16_t backColor = 0);
RecordBytes Polyline(const std::vector<Point16>& pts, uint16_t penColor = 1);
RecordBytes Arc(const Rect16& box, Point16 start, Point16 end, uint16_t penColor = 1);
RecordBytes Text(Point16 anchor, std::string_view text, uint16_t color = 1, uint16_t xScale = 0,
                 uint16_t yScale = 0, uint16_t direction = 0);
RecordBytes Bitmap(const Rect16& box, std::string_view name);
RecordBytes TextureDrawing(const Rect16& box, std::string_view name, uint16_t reamX = 1, uint16_t reamY = 1);

RecordBytes Switch(std::string_view name, const Rect16& cell, uint16_t reamX = 1, uint16_t reamY = 1,
                   uint16_t intervalX = 0, uint16_t intervalY = 0);
RecordBytes Lamp(std::string_view name, const Rect16& box, uint16_t colorOn = 2, uint16_t colorOff = 3);
RecordBytes NumberIndicator(std::string_view name, Point16 base, int16_t figures = 5, uint16_t color = 1);
RecordBytes Bar(std::string_view name, const Rect16& box, int16_t bars);
// Sets the operation block of a control: enable word, station and device texts.
void BindDevice(RecordBytes& rec, std::string_view station, std::string_view device);

// ---- Holders ----
// A screen header (kind 1) with a palette whose entry i is 0x02000000 | i * 0x010101.
std::unique_ptr<ScreenData> Screen(int16_t width = 320, int16_t height = 240, uint16_t depth = 4,
                                   uint16_t pitch = 16, std::string_view comment = "");
std::unique_ptr<LibraryPartData> LibraryPart(int16_t width, int16_t height, uint16_t depth = 4,
                                             uint16_t pitch = 16, std::string_view comment = "");
std::unique_ptr<DrawingListData> Texture(int16_t width, int16_t height, uint16_t depth = 4);
std::unique_ptr<PartListData> Group(int16_t width, int16_t height, uint16_t depth = 4);

// The memory image of a library part (the bytes of its ".APT" file).
plat::Bytes PartImage(const LibraryPartData& part);
// An arrangement part placing the library part at box (its size should be the part's area).
RecordBytes Part(std::string_view name, const Rect16& box, const LibraryPartData& part,
                 uint16_t type = kPartSingle);

}  // namespace builders
