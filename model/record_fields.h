#pragma once
// Field offsets of the element records beyond the shared ones of drawing_record.h and
// part_record.h: the record head, the geometry of the drawings and every control type's fields
// (one namespace per control type). Records keep their stored byte layout (little-endian, no
// padding), so these offsets are part of the file format; read and write the fields through the
// helpers of record_access.h. Every control starts with the common head of control_record.h
// (type, length, name at kControlNameOffset, position at kControlPosition). The first
// generation's control records follow at the end (pac_* namespaces).
#include <cstddef>

// Every record starts with its type word; the length word at 4 is the size less its 8-byte head.
inline constexpr size_t kRecordType = 0;    // u16
inline constexpr size_t kRecordReserved = 2;  // u16
inline constexpr size_t kRecordLength = 4;  // u32
inline constexpr size_t kRecordHeadSize = 8;

// The geometry of the drawings, after their attributes.
inline constexpr size_t kLineStart = 32;  // straight line: start and end point
inline constexpr size_t kLineEnd = 36;
inline constexpr size_t kDrawBox = 32;     // rectangle, ellipse and the arc's ellipse: top-left
inline constexpr size_t kDrawBoxEnd = 36;  // and bottom-right
inline constexpr size_t kArcStart = 40;
inline constexpr size_t kArcEnd = 44;
inline constexpr size_t kParallelogramP0 = 32;  // p0 and p1 are diagonal corners, p2 a third one
inline constexpr size_t kParallelogramP1 = 36;
inline constexpr size_t kParallelogramP2 = 40;
inline constexpr size_t kFillSeed = 32;
inline constexpr size_t kMemberNameSize = 10;  // the bitmap's and the texture's library member name

// Blocks several types share, as offsets from the block's start.
namespace ctrl_block {
// The words of a Point16 (x, y) and of a Rect16 (left, top, right, bottom).
inline constexpr size_t kPointX = 0;
inline constexpr size_t kPointY = 2;
inline constexpr size_t kRectLeft = 0;
inline constexpr size_t kRectTop = 2;
inline constexpr size_t kRectRight = 4;
inline constexpr size_t kRectBottom = 6;
inline constexpr size_t kPointEntrySize = 4;  // a counted Point16 entry (the pipe's points)
// Ream: four u16 words (ream X, interval X in dots, ream Y, interval Y in dots).
inline constexpr size_t kReamX = 0;
inline constexpr size_t kIntervalX = 2;
inline constexpr size_t kReamY = 4;
inline constexpr size_t kIntervalY = 6;
// Background: three u16 words (tile, fore colour, back colour); a zone or bar colour entry too.
inline constexpr size_t kTile = 0;
inline constexpr size_t kFore = 2;
inline constexpr size_t kBack = 4;
inline constexpr size_t kColorEntrySize = 6;
// A reference or trend line: three u16 words (colour, pen style, width in dots).
inline constexpr size_t kLineColor = 0;
inline constexpr size_t kLineStyle = 2;
inline constexpr size_t kLineWidth = 4;
inline constexpr size_t kLineEntrySize = 6;  // a counted line entry (the break line's lines)
// Operation block: the enable word, 34 reserved bytes, the station and the device.
inline constexpr size_t kEnable = 0;  // u16: 0 off, 1 on
inline constexpr size_t kStation = 36;
inline constexpr size_t kStationSize = 4;
inline constexpr size_t kDevice = 40;
inline constexpr size_t kDeviceSize = 16;
// A station and device pair standing alone (the lamps' devices): the device after the station.
inline constexpr size_t kDeviceAfterStation = kDevice - kStation;
// The filter text of an operation block (char[32]).
inline constexpr size_t kFilterSize = 32;
}  // namespace ctrl_block

// Switch (144 bytes).
namespace switch_rec {
inline constexpr size_t kSize = 144;
inline constexpr size_t kBox = 18;  // Rect16, one cell on the switch grid
inline constexpr size_t kReam = 26;
inline constexpr size_t kKind = 34;  // 0 momentary, 1 alternate, 2 auto repeat
inline constexpr size_t kTextureOn = 36;
inline constexpr size_t kTextureOff = 46;
inline constexpr size_t kTextureSize = 10;
inline constexpr size_t kBackgroundMode = 56;  // 0 draw, 1 replace
inline constexpr size_t kReverseWhenOn = 58;
inline constexpr size_t kBuzzWhenOn = 60;
inline constexpr size_t kInitialPhase = 62;
inline constexpr size_t kStatus = 64;  // 0 normal, 1 frozen, 2 halftone
inline constexpr size_t kPioOutput = 66;
inline constexpr size_t kColorOn = 68;
inline constexpr size_t kColorOff = 70;
inline constexpr size_t kImage = 72;  // the phase the editor shows
inline constexpr size_t kDataType = 74;  // 2 BCD: the build packs the writing values; the sheet leaves 0
inline constexpr size_t kOperation = 78;
inline constexpr size_t kSynchronize = 134;
inline constexpr size_t kValueOn = 136;   // i32
inline constexpr size_t kValueOff = 140;  // i32
}  // namespace switch_rec

// Selector switch (132 bytes).
namespace selector_rec {
inline constexpr size_t kSize = 132;
inline constexpr size_t kBox = 18;
inline constexpr size_t kReam = 26;
inline constexpr size_t kTextureOn = 34;
inline constexpr size_t kTextureOff = 44;
inline constexpr size_t kTextureSize = 10;
inline constexpr size_t kBackgroundMode = 54;
inline constexpr size_t kReverseWhenOn = 56;
inline constexpr size_t kBuzzWhenOn = 58;
inline constexpr size_t kStatus = 60;
inline constexpr size_t kColorOn = 62;
inline constexpr size_t kColorOff = 64;
inline constexpr size_t kImage = 66;  // i16: the position the editor shows
inline constexpr size_t kOperation = 72;
inline constexpr size_t kDeviceType = 128;  // 0 word, 1 bit
inline constexpr size_t kSynchronize = 130;
}  // namespace selector_rec

// Special switch (112 bytes).
namespace special_switch_rec {
inline constexpr size_t kSize = 112;
inline constexpr size_t kBox = 18;
inline constexpr size_t kReam = 26;  // always 1, 0, 1, 0
inline constexpr size_t kKind = 34;
inline constexpr size_t kZone = 36;  // i16
inline constexpr size_t kBuzzWhenOn = 38;
inline constexpr size_t kCharacterLamp = 42;  // the name of a character lamp control, at most 8 characters
inline constexpr size_t kCharacterLampSize = 14;
inline constexpr size_t kOperation = 56;
}  // namespace special_switch_rec

// Number indicator (164 bytes).
namespace number_rec {
inline constexpr size_t kSize = 164;
inline constexpr size_t kBase = 18;  // Point16
inline constexpr size_t kReam = 22;
inline constexpr size_t kAction = 30;
inline constexpr size_t kRotation = 32;
inline constexpr size_t kDecimalPoint = 34;  // 0 fixed, 1 float, 2 fixed2
inline constexpr size_t kDecimals = 36;      // i16: position of the point
inline constexpr size_t kFont = 38;
inline constexpr size_t kZeroPadding = 40;
inline constexpr size_t kScaleX = 42;
inline constexpr size_t kScaleY = 44;
inline constexpr size_t kLength = 46;    // i16: figures
inline constexpr size_t kInterval = 48;  // i16: dots between figures
inline constexpr size_t kCardinal = 50;  // 0 BIN, 1 OCT, 2 DEC, 3 uDEC, 4 HEX
inline constexpr size_t kCharColor = 52;
inline constexpr size_t kBackground = 54;
inline constexpr size_t kImage = 60;  // f32: the sample value the editor shows
inline constexpr size_t kOperation = 70;
inline constexpr size_t kDeviceType = 126;  // 0 word, 1 double word
inline constexpr size_t kEndian = 128;
inline constexpr size_t kDataType = 130;
inline constexpr size_t kFilter = 132;  // char[32]
}  // namespace number_rec

// Character indicator (208 bytes).
namespace character_rec {
inline constexpr size_t kSize = 208;
inline constexpr size_t kBase = 18;
inline constexpr size_t kReam = 22;
inline constexpr size_t kAction = 30;
inline constexpr size_t kRotation = 32;
inline constexpr size_t kScaleX = 34;
inline constexpr size_t kScaleY = 36;
inline constexpr size_t kLengthX = 38;    // i16: characters per line
inline constexpr size_t kLengthY = 40;    // i16: lines
inline constexpr size_t kIntervalX = 42;  // i16: dots between characters
inline constexpr size_t kIntervalY = 44;  // i16: dots between lines
inline constexpr size_t kStroke = 46;     // 0 horizontal, 1 vertical
inline constexpr size_t kFormat = 48;     // 0 right, 1 centre, 2 left
inline constexpr size_t kCharColor = 50;
inline constexpr size_t kBackground = 52;
inline constexpr size_t kImage = 58;  // char[88]: the sample text the editor shows
inline constexpr size_t kImageSize = 88;
inline constexpr size_t kOperation = 146;
inline constexpr size_t kContinuous = 202;  // i16
inline constexpr size_t kDataType = 204;
inline constexpr size_t kHeadRegister = 206;  // i16
}  // namespace character_rec

// Clock indicator (80 bytes, no operation block).
namespace clock_rec {
inline constexpr size_t kSize = 80;
inline constexpr size_t kBase = 18;
inline constexpr size_t kAction = 22;
inline constexpr size_t kRotation = 24;
inline constexpr size_t kFont = 26;
inline constexpr size_t kScaleX = 28;
inline constexpr size_t kScaleY = 30;
inline constexpr size_t kInterval = 32;  // i16
inline constexpr size_t kFormat = 34;    // char[34]: the pattern of the clock text
inline constexpr size_t kFormatSize = 34;
inline constexpr size_t kCharColor = 68;
inline constexpr size_t kBackground = 70;
}  // namespace clock_rec

// Figure indicator (124 bytes).
namespace figure_rec {
inline constexpr size_t kSize = 124;
inline constexpr size_t kBox = 18;
inline constexpr size_t kReam = 26;
inline constexpr size_t kAction = 34;
inline constexpr size_t kRotation = 36;  // internal rotation
inline constexpr size_t kTrace = 38;     // trace into frame
inline constexpr size_t kBackground = 40;
inline constexpr size_t kImage = 46;  // char[16]: the texture the editor shows
inline constexpr size_t kImageSize = 16;
inline constexpr size_t kOperation = 62;
inline constexpr size_t kContinuous = 118;
inline constexpr size_t kDataType = 120;
inline constexpr size_t kHeadRegister = 122;
}  // namespace figure_rec

// Fields the graphs (plot, bar, break line, band) share.
namespace graph_rec {
inline constexpr size_t kBox = 18;
inline constexpr size_t kAction = 26;
inline constexpr size_t kRotation = 28;  // internal rotation
inline constexpr size_t kCalculate = 30;
}  // namespace graph_rec

// Plot (192 bytes).
namespace plot_rec {
inline constexpr size_t kSize = 192;
inline constexpr size_t kPointSize = 32;  // 0 small, 1 middle, 2 large
inline constexpr size_t kMaxPlots = 34;
inline constexpr size_t kXFrom = 36;  // f32
inline constexpr size_t kXTo = 40;
inline constexpr size_t kYFrom = 44;
inline constexpr size_t kYTo = 48;
inline constexpr size_t kPointColor = 52;
inline constexpr size_t kBackground = 54;
inline constexpr size_t kOperation = 68;
inline constexpr size_t kDataType = 124;
inline constexpr size_t kSampleTime = 126;
inline constexpr size_t kXFilter = 128;
inline constexpr size_t kYFilter = 160;
}  // namespace plot_rec

// Bar (180 bytes and 6 per bar).
namespace bar_rec {
inline constexpr size_t kSize = 180;  // without the counted entries
inline constexpr size_t kCount = 32;  // i16: number of bars
inline constexpr size_t kWidth = 34;  // i16: width of a bar in dots
inline constexpr size_t kFrom = 36;   // f32
inline constexpr size_t kTo = 40;
inline constexpr size_t kBaseLevel = 44;
inline constexpr size_t kLine1Level = 48;
inline constexpr size_t kLine2Level = 52;
inline constexpr size_t kBackground = 56;
inline constexpr size_t kBaseLine = 62;  // colour, style, width
inline constexpr size_t kLine1 = 68;
inline constexpr size_t kLine2 = 74;
inline constexpr size_t kOperation = 88;
inline constexpr size_t kDataType = 144;
inline constexpr size_t kSampleTime = 146;
inline constexpr size_t kFilter = 148;
inline constexpr size_t kEntries = 180;  // the colour of each bar
}  // namespace bar_rec

// Break line (176 bytes and 6 per line).
namespace break_line_rec {
inline constexpr size_t kSize = 176;  // without the counted entries
inline constexpr size_t kCount = 32;   // i16: number of lines
inline constexpr size_t kPlots = 34;   // i16: points per line
inline constexpr size_t kFrom = 36;    // f32
inline constexpr size_t kTo = 40;
inline constexpr size_t kLine1Level = 44;
inline constexpr size_t kLine2Level = 48;
inline constexpr size_t kStartPlot = 52;  // i16
inline constexpr size_t kEndPlot = 54;    // i16
inline constexpr size_t kBackground = 56;
inline constexpr size_t kLine1 = 62;  // colour, style, width
inline constexpr size_t kLine2 = 68;
inline constexpr size_t kOperation = 82;
inline constexpr size_t kDataType = 138;
inline constexpr size_t kSampleTime = 140;
inline constexpr size_t kDrift = 142;
inline constexpr size_t kFilter = 144;
inline constexpr size_t kEntries = 176;  // colour, style, width of each line
}  // namespace break_line_rec

// Band (100 bytes and 6 per zone).
namespace band_rec {
inline constexpr size_t kSize = 100;  // without the counted entries
inline constexpr size_t kCount = 32;  // i16: number of zones
inline constexpr size_t kOperation = 42;
inline constexpr size_t kDataType = 98;
inline constexpr size_t kEntries = 100;
}  // namespace band_rec

// Circle (100 bytes and 6 per zone).
namespace circle_rec {
inline constexpr size_t kSize = 100;  // without the counted entries
inline constexpr size_t kBox = 18;  // a square
inline constexpr size_t kAction = 26;
inline constexpr size_t kCalculate = 28;
inline constexpr size_t kCount = 30;       // i16: number of zones
inline constexpr size_t kStartAngle = 32;  // i16: degrees
inline constexpr size_t kOperation = 42;
inline constexpr size_t kDataType = 98;
inline constexpr size_t kEntries = 100;
}  // namespace circle_rec

// Free (152 bytes).
namespace free_rec {
inline constexpr size_t kSize = 152;
inline constexpr size_t kBox = 18;
inline constexpr size_t kAction = 26;
inline constexpr size_t kRotation = 28;
inline constexpr size_t kCalculate = 30;
inline constexpr size_t kFrom = 32;  // f32
inline constexpr size_t kTo = 36;
inline constexpr size_t kZone = 40;     // tile, fore, back
inline constexpr size_t kOutside = 46;  // tile, fore, back
inline constexpr size_t kImage = 52;    // f32: the sample value
inline constexpr size_t kOperation = 62;
inline constexpr size_t kDataType = 118;
inline constexpr size_t kFilter = 120;
}  // namespace free_rec

// Slider (152 bytes).
namespace slider_rec {
inline constexpr size_t kSize = 152;
inline constexpr size_t kTrackStart = 18;  // Point16
inline constexpr size_t kTrackEnd = 22;    // Point16
inline constexpr size_t kAction = 26;
inline constexpr size_t kRotation = 28;
inline constexpr size_t kCalculate = 30;
inline constexpr size_t kPointer = 32;  // char[10]: the pointer's texture
inline constexpr size_t kPointerNameSize = 10;
inline constexpr size_t kPointerSize = 42;  // Point16: width and height of the pointer's texture
inline constexpr size_t kFrom = 46;         // f32
inline constexpr size_t kTo = 50;
inline constexpr size_t kImage = 54;  // f32: the sample value
inline constexpr size_t kOperation = 62;
inline constexpr size_t kDataType = 118;
inline constexpr size_t kFilter = 120;
}  // namespace slider_rec

// Meter (152 bytes).
namespace meter_rec {
inline constexpr size_t kSize = 152;
inline constexpr size_t kRing = 18;  // RingSector: outer box 18 and 22, start 26, end 30, inner size 34
inline constexpr size_t kOuterBottomRight = 22;
inline constexpr size_t kStart = 26;
inline constexpr size_t kEnd = 30;
inline constexpr size_t kInner = 34;
inline constexpr size_t kAction = 38;
inline constexpr size_t kCalculate = 40;
inline constexpr size_t kFrom = 42;  // f32
inline constexpr size_t kTo = 46;
inline constexpr size_t kNeedle = 50;  // 0 thin, 1 middle, 2 thick
inline constexpr size_t kNeedleColor = 52;
inline constexpr size_t kImage = 54;  // f32: the sample value
inline constexpr size_t kOperation = 62;
inline constexpr size_t kDataType = 118;
inline constexpr size_t kFilter = 120;
}  // namespace meter_rec

// Lamp (108 bytes).
namespace lamp_rec {
inline constexpr size_t kSize = 108;
inline constexpr size_t kBox = 18;
inline constexpr size_t kReam = 26;
inline constexpr size_t kAction = 34;
inline constexpr size_t kShape = 36;  // 0 rectangle, 1 ellipse
inline constexpr size_t kInitialPhase = 38;
inline constexpr size_t kColorOn = 40;
inline constexpr size_t kColorOff = 42;
inline constexpr size_t kImage = 44;  // the phase the editor shows
inline constexpr size_t kOperation = 50;
inline constexpr size_t kDataType = 106;
}  // namespace lamp_rec

// Pipe (132 bytes).
namespace pipe_rec {
inline constexpr size_t kSize = 132;
inline constexpr size_t kPoints = 18;  // up to 8 Point16
inline constexpr size_t kMaxPoints = 8;
inline constexpr size_t kCount = 50;  // i16: number of points
inline constexpr size_t kAction = 52;
inline constexpr size_t kThickness = 54;  // 0..3 for 1, 3, 5, 7 dots
inline constexpr size_t kInitialPhase = 56;
inline constexpr size_t kColor = 58;
inline constexpr size_t kColorOff = 60;
inline constexpr size_t kColorOn1 = 62;
inline constexpr size_t kColorOn2 = 64;
inline constexpr size_t kImage = 66;  // 0 OFF, 1 ON1, 2 ON2
inline constexpr size_t kOperation = 72;
inline constexpr size_t kDeviceType = 128;
inline constexpr size_t kDataType = 130;
}  // namespace pipe_rec

// Number lamp (160 bytes).
namespace number_lamp_rec {
inline constexpr size_t kSize = 160;
inline constexpr size_t kBox = 18;
inline constexpr size_t kReam = 26;  // always 1, 0, 1, 0
inline constexpr size_t kAction = 34;
inline constexpr size_t kRotation = 36;
inline constexpr size_t kFont = 42;
inline constexpr size_t kZeroPadding = 44;
inline constexpr size_t kScaleX = 46;
inline constexpr size_t kScaleY = 48;
inline constexpr size_t kLength = 50;    // i16: figures
inline constexpr size_t kInterval = 52;  // i16
inline constexpr size_t kCardinal = 54;
inline constexpr size_t kColorOff = 56;
inline constexpr size_t kColorOn = 58;
inline constexpr size_t kFurtherColors = 60;  // four colour indexes, converted with the others, not drawn
inline constexpr size_t kMarginX = 68;  // i16
inline constexpr size_t kMarginY = 70;  // i16
inline constexpr size_t kNumberImage = 72;  // i32: the sample number the editor shows
inline constexpr size_t kLampImage = 76;    // the phase the editor shows
inline constexpr size_t kOperation = 82;
inline constexpr size_t kValueDevice = 118;  // station and device of the numerical value
inline constexpr size_t kLampDevice = 138;   // station and device of the lamp
inline constexpr size_t kDataType = 158;
}  // namespace number_lamp_rec

// Character lamp (212 bytes); the large character lamp shares bytes 18 to 93.
namespace char_lamp_rec {
inline constexpr size_t kSize = 212;
inline constexpr size_t kBox = 18;
inline constexpr size_t kReam = 26;  // always 1, 0, 1, 0
inline constexpr size_t kFunction = 34;  // 0 not used, 1 lamp, 2 momentary, 3 momentary with lamp, ...
inline constexpr size_t kTextureOn = 36;
inline constexpr size_t kTextureOff = 46;
inline constexpr size_t kTextureSize = 10;
inline constexpr size_t kAction = 56;
inline constexpr size_t kRotation = 58;
inline constexpr size_t kScaleX = 60;
inline constexpr size_t kScaleY = 62;
inline constexpr size_t kLengthX = 64;    // i16: characters per line
inline constexpr size_t kLengthY = 66;    // i16: lines
inline constexpr size_t kIntervalX = 68;  // i16
inline constexpr size_t kIntervalY = 70;  // i16
inline constexpr size_t kFormat = 72;
inline constexpr size_t kColorOff = 74;
inline constexpr size_t kColorOn = 76;
inline constexpr size_t kFurtherColors = 78;  // four colour indexes, converted with the others, not drawn
inline constexpr size_t kMarginX = 86;  // i16
inline constexpr size_t kMarginY = 88;  // i16
inline constexpr size_t kFigureImage = 90;  // the phase the editor shows for the texture
inline constexpr size_t kLampImage = 92;    // the phase the editor shows for the lamp
// The display characters run from 94 up to the operation block: at most 41 bytes and their zero.
// Texts the editor wrote earlier end within the first 38 bytes and read the same.
inline constexpr size_t kText = 94;
inline constexpr size_t kTextSize = 42;
inline constexpr size_t kOperation = 136;
inline constexpr size_t kLightDevice = 172;
inline constexpr size_t kFlashDevice = 192;
}  // namespace char_lamp_rec

// Large character lamp (176 bytes and its text).
namespace large_lamp_rec {
inline constexpr size_t kSize = 176;  // without the text
inline constexpr size_t kOperation = 98;
inline constexpr size_t kLightDevice = 134;
inline constexpr size_t kFlashDevice = 154;
inline constexpr size_t kTextBytes = 174;  // i16: byte count of the text with its zero
inline constexpr size_t kText = 176;
}  // namespace large_lamp_rec

// ---- The first generation's control records ----
// The fixed-size control records of the PAC, which the first stage of the first-generation build
// writes from the controls above and its second stage reads back into the panel's records; the
// earlier product's screen files hold the same records, which the restore turns into the controls
// above. Each follows its code word (pac_codes.h). Numbers are little-endian words unless noted;
// a device text is the station, "~" and the device as one zero-terminated text of kDeviceSize
// bytes; an operation-code expression a zero-terminated text of kExpressionSize bytes; a colour
// word holds the attribute in its top four bits and up to three colours in the nibbles below.

// Fields every control record of the PAC starts with.
namespace pac_ctrl {
inline constexpr size_t kName = 0;  // char[10]
inline constexpr size_t kNameSize = 10;
// The box: left, top, right and bottom (in cells of 20 dots for the switches).
inline constexpr size_t kLeft = 10;
inline constexpr size_t kTop = 12;
inline constexpr size_t kRight = 14;
inline constexpr size_t kBottom = 16;
inline constexpr size_t kTextureNameSize = 10;
inline constexpr size_t kDeviceSize = 20;
inline constexpr size_t kExpressionSize = 32;
}  // namespace pac_ctrl

// The ream of the indicators and lamps: columns and rows, with the gaps between instances.
namespace pac_ream {
inline constexpr size_t kColumns = 0;
inline constexpr size_t kGapX = 2;
inline constexpr size_t kRows = 4;
inline constexpr size_t kGapY = 6;
}  // namespace pac_ream

// Switch (86 bytes).
namespace pac_switch {
inline constexpr size_t kSize = 86;
inline constexpr size_t kKind = 18;  // 0 momentary, 1 alternate, 2 auto repeat
inline constexpr size_t kTextureOn = 20;
inline constexpr size_t kTextureOff = 30;
inline constexpr size_t kBackgroundMode = 40;
inline constexpr size_t kReverseWhenOn = 42;
inline constexpr size_t kBuzzWhenOn = 44;
inline constexpr size_t kInitialPhase = 46;
inline constexpr size_t kStatus = 48;
inline constexpr size_t kOperation = 50;  // the operation block's enable word
inline constexpr size_t kImage = 52;
inline constexpr size_t kDevice = 54;
inline constexpr size_t kUnsynchronized = 74;  // 1 when the switch does not follow its device
inline constexpr size_t kValueOn = 76;
inline constexpr size_t kValueOff = 78;
inline constexpr size_t kPioOutput = 80;
inline constexpr size_t kColorOn = 82;
inline constexpr size_t kColorOff = 84;
}  // namespace pac_switch

// Selector switch (86 bytes).
namespace pac_selector {
inline constexpr size_t kSize = 86;
inline constexpr size_t kColumns = 18;
inline constexpr size_t kGapX = 20;  // in cells
inline constexpr size_t kRows = 22;
inline constexpr size_t kGapY = 24;
inline constexpr size_t kTextureOn = 26;
inline constexpr size_t kTextureOff = 36;
inline constexpr size_t kBackgroundMode = 46;
inline constexpr size_t kReverseWhenOn = 48;
inline constexpr size_t kBuzzWhenOn = 50;
inline constexpr size_t kStatus = 52;
inline constexpr size_t kOperation = 54;
inline constexpr size_t kImage = 56;
inline constexpr size_t kDevice = 58;
inline constexpr size_t kDeviceType = 78;  // 0 word, 1 bit
inline constexpr size_t kUnsynchronized = 80;
inline constexpr size_t kColorOn = 82;
inline constexpr size_t kColorOff = 84;
}  // namespace pac_selector

// Special switch (58 bytes).
namespace pac_special_switch {
inline constexpr size_t kSize = 58;
inline constexpr size_t kKind = 18;
inline constexpr size_t kZone = 20;  // the chain key of the switches that work as one
inline constexpr size_t kBuzzWhenOn = 22;
inline constexpr size_t kOperation = 26;  // 1 with a bound device
inline constexpr size_t kCharacterLamp = 28;  // char[10]: the character lamp it works on
inline constexpr size_t kDevice = 38;
}  // namespace pac_special_switch

// Shift (50 bytes).
namespace pac_shift {
inline constexpr size_t kSize = 50;
// Four flag bytes packed into flag byte A.
inline constexpr size_t kFlag1 = 10;
inline constexpr size_t kLocal = 12;  // a shift of the screen itself, refused on the global screen
inline constexpr size_t kFlag3 = 14;
inline constexpr size_t kFlag4 = 16;
inline constexpr size_t kOperation = 18;
inline constexpr size_t kDevice = 20;
inline constexpr size_t kValue2 = 40;  // four words the record carries with its device
inline constexpr size_t kValue1 = 42;
inline constexpr size_t kValue4 = 44;
inline constexpr size_t kValue3 = 46;
inline constexpr size_t kWord = 48;
}  // namespace pac_shift

// Number indicator (110 bytes).
namespace pac_number {
inline constexpr size_t kSize = 110;
inline constexpr size_t kBaseX = 10;
inline constexpr size_t kBaseY = 12;
inline constexpr size_t kReam = 14;
inline constexpr size_t kAction = 22;
inline constexpr size_t kRotation = 24;
inline constexpr size_t kDecimalPoint = 26;  // 0 fixed, 1 float, 2 fixed2
inline constexpr size_t kDecimals = 28;
inline constexpr size_t kFont = 30;  // character width: 0 half, 1 full
inline constexpr size_t kZeroPadding = 32;
inline constexpr size_t kScaleX = 34;
inline constexpr size_t kScaleY = 36;
inline constexpr size_t kLength = 38;  // figures
inline constexpr size_t kInterval = 40;
inline constexpr size_t kCardinal = 42;
inline constexpr size_t kOperation = 44;
inline constexpr size_t kImage = 46;
inline constexpr size_t kDevice = 50;
inline constexpr size_t kDeviceType = 70;  // 0 word, 1 double word
inline constexpr size_t kEndian = 72;
inline constexpr size_t kDataType = 74;  // the data type less one: non-zero for BCD
inline constexpr size_t kFilter = 76;
inline constexpr size_t kColors = 108;  // colour word
}  // namespace pac_number

// Character indicator (154 bytes).
namespace pac_character {
inline constexpr size_t kSize = 154;
inline constexpr size_t kBaseX = 10;
inline constexpr size_t kBaseY = 12;
inline constexpr size_t kReam = 14;
inline constexpr size_t kAction = 22;
inline constexpr size_t kRotation = 24;
inline constexpr size_t kScaleX = 26;
inline constexpr size_t kScaleY = 28;
inline constexpr size_t kLengthX = 30;  // characters per line
inline constexpr size_t kIntervalX = 32;
inline constexpr size_t kLengthY = 34;  // lines
inline constexpr size_t kIntervalY = 36;
inline constexpr size_t kStroke = 38;
inline constexpr size_t kFormat = 40;
inline constexpr size_t kOperation = 42;
inline constexpr size_t kImage = 44;  // char[82]: the sample text
inline constexpr size_t kDevice = 126;
inline constexpr size_t kContinuous = 146;  // words per device
inline constexpr size_t kDataType = 148;    // the data type less one
inline constexpr size_t kHeadRegister = 150;
inline constexpr size_t kColors = 152;
}  // namespace pac_character

// Clock indicator (62 bytes).
namespace pac_clock {
inline constexpr size_t kSize = 62;
inline constexpr size_t kBaseX = 10;
inline constexpr size_t kBaseY = 12;
inline constexpr size_t kAction = 14;
inline constexpr size_t kRotation = 16;
inline constexpr size_t kFont = 18;
inline constexpr size_t kScaleX = 20;
inline constexpr size_t kScaleY = 22;
inline constexpr size_t kInterval = 24;
inline constexpr size_t kFormat = 26;  // char[34]: the pattern, in the panel's double-byte layout
inline constexpr size_t kFormatSize = 32;  // the part of it the panel record takes
inline constexpr size_t kColors = 60;
}  // namespace pac_clock

// Figure indicator (72 bytes).
namespace pac_figure {
inline constexpr size_t kSize = 72;
inline constexpr size_t kReam = 18;
inline constexpr size_t kAction = 26;
inline constexpr size_t kRotation = 28;
inline constexpr size_t kTrace = 30;
inline constexpr size_t kOperation = 32;
inline constexpr size_t kImage = 34;  // char[10]
inline constexpr size_t kDevice = 44;
inline constexpr size_t kContinuous = 64;
inline constexpr size_t kDataType = 66;
inline constexpr size_t kHeadRegister = 68;
inline constexpr size_t kColors = 70;
}  // namespace pac_figure

// Fields the graphs and the free, slider and meter share.
namespace pac_graph {
inline constexpr size_t kAction = 18;
inline constexpr size_t kRotation = 20;
inline constexpr size_t kCalculate = 22;  // the data type: non-zero for real numbers
}  // namespace pac_graph

// Plot (136 bytes).
namespace pac_plot {
inline constexpr size_t kSize = 136;
inline constexpr size_t kPointSize = 24;
inline constexpr size_t kMaxPlots = 26;
inline constexpr size_t kXFrom = 28;  // four 32-bit limits
inline constexpr size_t kOperation = 44;
inline constexpr size_t kDevice = 46;
inline constexpr size_t kDataType = 66;    // the data type less one: non-zero for BCD
inline constexpr size_t kDoubleWord = 68;  // non-zero for a double-word device
inline constexpr size_t kXFilter = 70;
inline constexpr size_t kYFilter = 102;
inline constexpr size_t kColors = 134;
}  // namespace pac_plot

// Bar (370 bytes).
namespace pac_bar {
inline constexpr size_t kSize = 370;
inline constexpr size_t kCount = 24;  // bars
inline constexpr size_t kWidth = 26;
inline constexpr size_t kFrom = 28;  // five 32-bit values: from, to, base, line 1, line 2
inline constexpr size_t kTo = 32;
inline constexpr size_t kBaseLevel = 36;
inline constexpr size_t kOperation = 48;
inline constexpr size_t kDevice = 50;
inline constexpr size_t kDataType = 70;
inline constexpr size_t kDoubleWord = 72;
inline constexpr size_t kFilter = 74;
inline constexpr size_t kBackground = 106;  // colour word
inline constexpr size_t kLines = 108;       // three line words: style << 12 | colour
inline constexpr size_t kEntries = 114;     // one colour word per bar
}  // namespace pac_bar

// Break line (366 bytes).
namespace pac_break_line {
inline constexpr size_t kSize = 366;
inline constexpr size_t kCount = 24;  // lines
inline constexpr size_t kPlots = 26;  // points per line
inline constexpr size_t kFrom = 28;   // four 32-bit values: from, to, line 1, line 2
inline constexpr size_t kOperation = 44;
inline constexpr size_t kDevice = 46;
inline constexpr size_t kDataType = 66;
inline constexpr size_t kDoubleWord = 68;
inline constexpr size_t kDrift = 70;
inline constexpr size_t kFilter = 72;
inline constexpr size_t kBackground = 104;
inline constexpr size_t kLines = 106;    // two line words: style << 12 | colour
inline constexpr size_t kEntries = 110;  // one line word per line
}  // namespace pac_break_line

// Band (306 bytes).
namespace pac_band {
inline constexpr size_t kSize = 306;
inline constexpr size_t kCount = 24;  // zones
inline constexpr size_t kOperation = 26;
inline constexpr size_t kDevice = 28;
inline constexpr size_t kDataType = 48;
inline constexpr size_t kEntries = 50;  // one colour word per zone
}  // namespace pac_band

// Circle (304 bytes).
namespace pac_circle {
inline constexpr size_t kSize = 304;
inline constexpr size_t kCentreX = 10;
inline constexpr size_t kCentreY = 12;
inline constexpr size_t kRadius = 14;
inline constexpr size_t kAction = 16;
inline constexpr size_t kCalculate = 18;
inline constexpr size_t kCount = 20;  // zones
inline constexpr size_t kStartAngle = 22;
inline constexpr size_t kOperation = 24;
inline constexpr size_t kDevice = 26;
inline constexpr size_t kDataType = 46;
inline constexpr size_t kEntries = 48;
}  // namespace pac_circle

// Free (96 bytes).
namespace pac_free {
inline constexpr size_t kSize = 96;
inline constexpr size_t kFrom = 24;  // two 32-bit limits
inline constexpr size_t kTo = 28;
inline constexpr size_t kOperation = 32;
inline constexpr size_t kImage = 34;  // f32
inline constexpr size_t kDevice = 38;
inline constexpr size_t kDataType = 58;
inline constexpr size_t kFilter = 60;
inline constexpr size_t kOutside = 92;  // colour words
inline constexpr size_t kZone = 94;
}  // namespace pac_free

// Slider (102 bytes); its box is the track from (left, top) to (right, bottom).
namespace pac_slider {
inline constexpr size_t kSize = 102;
inline constexpr size_t kPointer = 24;  // char[10]: the knob's texture
inline constexpr size_t kFrom = 34;     // two 32-bit limits
inline constexpr size_t kTo = 38;
inline constexpr size_t kOperation = 42;
inline constexpr size_t kImage = 44;  // f32
inline constexpr size_t kDevice = 48;
inline constexpr size_t kDataType = 68;
inline constexpr size_t kFilter = 70;
}  // namespace pac_slider

// Meter (98 bytes); its box is the centre, the outer radius and the inner one.
namespace pac_meter {
inline constexpr size_t kSize = 98;
inline constexpr size_t kCentreX = 10;
inline constexpr size_t kCentreY = 12;
inline constexpr size_t kOuterRadius = 14;
inline constexpr size_t kInnerRadius = 16;
inline constexpr size_t kAction = 18;
inline constexpr size_t kCalculate = 20;
inline constexpr size_t kStartAngle = 22;
inline constexpr size_t kEndAngle = 24;
inline constexpr size_t kFrom = 26;  // two 32-bit limits
inline constexpr size_t kTo = 30;
inline constexpr size_t kNeedle = 34;
inline constexpr size_t kOperation = 36;
inline constexpr size_t kImage = 38;  // f32
inline constexpr size_t kDevice = 42;
inline constexpr size_t kDataType = 62;  // the data type less one: non-zero for BCD
inline constexpr size_t kFilter = 64;
inline constexpr size_t kNeedleColor = 96;
}  // namespace pac_meter

// Lamp (62 bytes).
namespace pac_lamp {
inline constexpr size_t kSize = 62;
inline constexpr size_t kReam = 18;
inline constexpr size_t kAction = 26;
inline constexpr size_t kShape = 28;
inline constexpr size_t kInitialPhase = 30;
inline constexpr size_t kOperation = 32;
inline constexpr size_t kImage = 34;
inline constexpr size_t kDevice = 36;
inline constexpr size_t kDataType = 56;
inline constexpr size_t kColorOn = 58;
inline constexpr size_t kColorOff = 60;
}  // namespace pac_lamp

// Pipe (84 bytes).
namespace pac_pipe {
inline constexpr size_t kSize = 84;
inline constexpr size_t kPoints = 10;  // up to 8 points (x, y), the list ending at x = -1
inline constexpr size_t kMaxPoints = 8;
inline constexpr size_t kPointSize = 4;
inline constexpr size_t kPointY = 2;
inline constexpr size_t kAction = 42;
inline constexpr size_t kThickness = 44;  // in dots
inline constexpr size_t kInitialPhase = 46;
inline constexpr size_t kOperation = 48;
inline constexpr size_t kImage = 50;
inline constexpr size_t kDevice = 52;
inline constexpr size_t kDeviceType = 72;
inline constexpr size_t kDataType = 74;
inline constexpr size_t kColor = 76;
inline constexpr size_t kColorOff = 78;
inline constexpr size_t kColorOn1 = 80;
inline constexpr size_t kColorOn2 = 82;
}  // namespace pac_pipe

// Number lamp (104 bytes).
namespace pac_number_lamp {
inline constexpr size_t kSize = 104;
inline constexpr size_t kAction = 18;
inline constexpr size_t kRotation = 20;
inline constexpr size_t kFont = 26;
inline constexpr size_t kZeroPadding = 28;
inline constexpr size_t kScaleX = 30;
inline constexpr size_t kScaleY = 32;
inline constexpr size_t kLength = 34;
inline constexpr size_t kInterval = 36;
inline constexpr size_t kCardinal = 38;
inline constexpr size_t kOperation = 40;  // 1 with its two devices
inline constexpr size_t kNumberImage = 42;
inline constexpr size_t kLampImage = 44;
inline constexpr size_t kMarginX = 46;
inline constexpr size_t kMarginY = 48;
inline constexpr size_t kValueDevice = 50;
inline constexpr size_t kLampDevice = 70;
inline constexpr size_t kDataType = 90;
inline constexpr size_t kColorOff = 92;
inline constexpr size_t kColorOn = 94;
inline constexpr size_t kFurtherColors = 96;  // four colour words
}  // namespace pac_number_lamp

// Character lamp (156 bytes).
namespace pac_char_lamp {
inline constexpr size_t kSize = 156;
inline constexpr size_t kFunction = 18;  // 0 not used, 1 lamp, 2 momentary, 3 momentary with lamp, ...
inline constexpr size_t kTextureOff = 20;
inline constexpr size_t kTextureOn = 30;
inline constexpr size_t kAction = 40;
inline constexpr size_t kRotation = 42;
inline constexpr size_t kScaleX = 44;
inline constexpr size_t kScaleY = 46;
inline constexpr size_t kLengthX = 48;  // characters per line
inline constexpr size_t kIntervalX = 50;
inline constexpr size_t kLengthY = 52;  // lines
inline constexpr size_t kIntervalY = 54;
inline constexpr size_t kFormat = 56;
inline constexpr size_t kOperation = 58;
inline constexpr size_t kLampImage = 60;
inline constexpr size_t kFigureImage = 62;
inline constexpr size_t kMarginX = 64;
inline constexpr size_t kMarginY = 66;
inline constexpr size_t kText = 68;
inline constexpr size_t kTextSize = 36;
inline constexpr size_t kLightDevice = 104;
inline constexpr size_t kFlashDevice = 124;
inline constexpr size_t kColorOff = 144;
inline constexpr size_t kColorOn = 146;
inline constexpr size_t kFurtherColors = 148;  // four colour words
}  // namespace pac_char_lamp
