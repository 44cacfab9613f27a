#include "editor/properties/attributes/attr_area_props.h"

#include <cstdio>
#include <cstdlib>

#include "editor/common/code_page_text.h"
#include "editor/common/dialog_setup.h"
#include "editor/common/messages.h"
#include "editor/properties/attributes/attr_ids.h"
#include "editor/properties/attributes/attr_services.h"
#include "editor/res/res_tables.h"

namespace {

constexpr size_t kShownNameBytes = 17;  // "SCREEN.PART"
constexpr size_t kCommentBytes = 257;   // the data file's comment without its zero

constexpr plat::CtrlId kName = 1720, kComment = 1721, kFile = 1722;
constexpr plat::CtrlId kLeft = 1723, kLeftSpin = 1724, kTop = 1725, kTopSpin = 1726;
constexpr plat::CtrlId kRight = 1727, kRightSpin = 1728, kBottom = 1729, kBottomSpin = 1730;
constexpr plat::CtrlId kSizeX = 1731, kSizeY = 1732, kTexture = 1733, kSelect = 1734, kColor = 1735;

constexpr uint32_t kInvalidInput = 16512;
constexpr uint32_t kLeftOutside = 23297, kRightOutside = 23298, kTopOutside = 23299, kBottomOutside = 23300;
constexpr uint32_t kBelowMinimum = 23301, kAboveMaximum = 23302;

const EditLimit kCornerLimits[] = {
    {kLeft, 4, 0x2000}, {kTop, 4, 0x2000}, {kRight, 4, 0x2000}, {kBottom, 4, 0x2000}, {kTexture, 8, 0}};

int NumberOf(const std::string& text) { return text.empty() ? 0 : std::atoi(text.c_str()); }

}  // namespace

CDlgAreaProp::CDlgAreaProp(uint32_t templateId, int width, int height, const ColorRef* table, int count, bool hasFile,
                           bool hasBackground, int spinMax, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(templateId), parent),
      width_(width),
      height_(height),
      colors_(table),
      colorCount_(count),
      hasFile_(hasFile),
      hasBackground_(hasBackground),
      spinMax_(spinMax) {
  // A spin button writes its buddy's text, which counts as a change of the corner.
  for (plat::CtrlId id : {kLeft, kTop, kRight, kBottom, kLeftSpin, kTopSpin, kRightSpin, kBottomSpin}) {
    On(id, id == kLeft || id == kTop || id == kRight || id == kBottom ? plat::Notify::Changed : plat::Notify::DeltaPos,
       [this] {
         if (initialised_) ShowSize();
       });
  }
  OnClicked(kSelect, [this] { OnSelectTexture(); });
}

bool CDlgAreaProp::DoDataExchange(plat::Exchange& dx) {
  // The name field shows the member (for an arranging part "screen.part"); the texts are the
  // project's, in its code page.
  dx.CodePageText(kName, name, kShownNameBytes, kUnstorableCharacterText)
      .CodePageText(kComment, comment, kCommentBytes, kUnstorableCharacterText);
  if (hasFile_) dx.Text(kFile, fileName);
  dx.Int(kLeft, left, attr_id::kIntegerPrompt)
      .Int(kTop, top, attr_id::kIntegerPrompt)
      .Int(kRight, right, attr_id::kIntegerPrompt)
      .Int(kBottom, bottom, attr_id::kIntegerPrompt);
  if (hasBackground_) {
    dx.CodePageText(kTexture, textureName, 8, kUnstorableCharacterText);
    if (dx.Saving() && dx.ok()) backColor = colorList_.GetCurSel();
  }
  return dx.ok();
}

bool CDlgAreaProp::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  if (hasBackground_) {
    colorList_.Attach(Item(kColor));
    colorList_.SetColors(colors_, colorCount_);
    colorList_.SetItemHeight(-1, 14);
    colorList_.SelectColor(backColor);
  }
  LimitEditFields(*this, kCornerLimits, hasBackground_ ? 5 : 4);
  const int maxX = spinMax_ > 0 ? spinMax_ : width_ - 1, maxY = spinMax_ > 0 ? spinMax_ : height_ - 1;
  Item(kLeftSpin).SetRange(0, maxX);
  Item(kRightSpin).SetRange(0, maxX);
  Item(kTopSpin).SetRange(0, maxY);
  Item(kBottomSpin).SetRange(0, maxY);
  if (hasBackground_ && IsFirstGenerationPanel()) {
    for (plat::CtrlId id : {kTexture, kSelect, kColor}) Item(id).Enable(false);
  }
  initialised_ = true;
  ShowSize();
  return true;
}

void CDlgAreaProp::ShowSize() {
  int l = NumberOf(Item(kLeft).text()), t = NumberOf(Item(kTop).text());
  int r = NumberOf(Item(kRight).text()), b = NumberOf(Item(kBottom).text());
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", r - l + 1);
  Item(kSizeX).SetText(buf);
  std::snprintf(buf, sizeof buf, "%d", b - t + 1);
  Item(kSizeY).SetText(buf);
}

void CDlgAreaProp::OnSelectTexture() {
  if (AttrEnv().selectLibraryMember) {
    if (auto chosen = AttrEnv().selectLibraryMember(1, this)) Item(kTexture).SetText(ShownText(*chosen));
  }
  Item(kSelect).ModifyStyle(plat::style::kDefault, 0);
  SetFocusTo(kTexture);
}

void CDlgAreaProp::OnOK() {
  if (!UpdateData(true)) return;
  struct Step {
    bool pass;
    uint32_t text;
    plat::CtrlId focus;
  } const steps[] = {
      {0 <= left && left < width_, kLeftOutside, kLeft},
      {0 <= right && right < width_, kRightOutside, kRight},
      {0 <= top && top < height_, kTopOutside, kTop},
      {0 <= bottom && bottom < height_, kBottomOutside, kBottom},
      {right - left >= 1 && bottom - top >= 1, kBelowMinimum, 0},
      {right - left < width_ && bottom - top < height_, kAboveMaximum, 0},
  };
  for (const Step& s : steps) {
    if (s.pass) continue;
    ShowWarning(kInvalidInput, s.text);
    if (s.focus) SetFocusTo(s.focus);
    return;
  }
  EndDialog(plat::kIdOk);
}
