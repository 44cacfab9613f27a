#pragma once
// Control ids of the drawing attribute dialogs (the templates in dialogs_attr.txt).
#include "platform/ui/ui_types.h"

namespace attr_id {
// Line and shape dialogs.
inline constexpr plat::CtrlId kPenColor = 1600;
inline constexpr plat::CtrlId kLineStyle = 1601;
inline constexpr plat::CtrlId kArrowPos = 1602;
inline constexpr plat::CtrlId kArrowAngle = 1603;
inline constexpr plat::CtrlId kArrowLength = 1604;
inline constexpr plat::CtrlId kArrowSpin = 1605;
inline constexpr plat::CtrlId kTile = 1606;
inline constexpr plat::CtrlId kFillFore = 1607;
inline constexpr plat::CtrlId kFillBack = 1608;
inline constexpr plat::CtrlId kFanLine = 1609;
inline constexpr plat::CtrlId kLinkEnds = 1610;
inline constexpr plat::CtrlId kResolution = 1611;
inline constexpr plat::CtrlId kChamfer = 1612;
inline constexpr plat::CtrlId kAmount = 1613;
inline constexpr plat::CtrlId kAmountSpin = 1614;
inline constexpr plat::CtrlId kArrowGroup = 1620;
inline constexpr plat::CtrlId kArrowPosLabel = 1621;
inline constexpr plat::CtrlId kArrowAngleLabel = 1622;
inline constexpr plat::CtrlId kArrowLengthLabel = 1623;
inline constexpr plat::CtrlId kAmountLabel = 1624;
inline constexpr plat::CtrlId kTileLabel = 1625;
inline constexpr plat::CtrlId kForeLabel = 1626;
inline constexpr plat::CtrlId kBackLabel = 1627;
// Character dialog.
inline constexpr plat::CtrlId kText = 1640;
inline constexpr plat::CtrlId kSizeX = 1641;
inline constexpr plat::CtrlId kSizeY = 1642;
inline constexpr plat::CtrlId kTextRotate = 1643;
inline constexpr plat::CtrlId kTextCalc = 1644;
inline constexpr plat::CtrlId kTextColor = 1645;
inline constexpr plat::CtrlId kTextBack = 1646;
inline constexpr plat::CtrlId kShadow = 1647;
inline constexpr plat::CtrlId kShadowColor = 1648;
inline constexpr plat::CtrlId kShadowLabel = 1649;
inline constexpr plat::CtrlId kTextBackLabel = 1650;
// Bitmap and texture dialogs.
inline constexpr plat::CtrlId kName = 1660;
inline constexpr plat::CtrlId kSelect = 1661;
inline constexpr plat::CtrlId kFileField = 1662;
inline constexpr plat::CtrlId kColorMode = 1663;
inline constexpr plat::CtrlId kTransparent = 1664;
inline constexpr plat::CtrlId kBitmapCalc = 1665;
inline constexpr plat::CtrlId kBitmapCalcLabel = 1666;
inline constexpr plat::CtrlId kReamX = 1670;
inline constexpr plat::CtrlId kReamXSpin = 1671;
inline constexpr plat::CtrlId kReamY = 1672;
inline constexpr plat::CtrlId kReamYSpin = 1673;
inline constexpr plat::CtrlId kTraceFrame = 1674;
inline constexpr plat::CtrlId kTextureRotate = 1675;

// The prompt of a number field left without a whole number.
inline constexpr uint32_t kIntegerPrompt = 23296;
}  // namespace attr_id
