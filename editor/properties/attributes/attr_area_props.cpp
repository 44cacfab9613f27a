/*
 * Edits a rectangular area given by its left, top, right and bottom corners, along with name,
 * comment and, if the caller asks for them, a file name and a background. One class serves several
 * dialog templates, which works because their fields share ids. While the user types or spins,
 * ShowSize recomputes the size from the field texts; the members change only when OnOK runs the
 * data exchange. OnOK then tests the corners against the given width and height and closes the
 * dialog only if all tests pass.
 */
#include "editor/properties/attributes/attr_area_props.h"

#include <cstdio>
#include <cstdlib>

#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/messages.h"
#include "editor/properties/attributes/attr_ids.h"
#include "editor/properties/attributes/attr_services.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"

namespace {

constexpr size_t kShownNameBytes = 17;  // "SCREEN.PART"
constexpr size_t kCommentBytes = 257;   // the data file's comment without its zero

// The library part's, the library texture's and the arranging parts' property dialogs give their
// fields the same ids (the texture's has no background).
namespace area = ctl::PropertyLibraryPart;
namespace texture_area = ctl::PropertyLibraryTexture;
namespace arranging_area = ctl::PropertyArrangingParts;
// The code below uses the area ids for each template, so an id that drifts apart must stop the
// build rather than reach the wrong control. The background ids are left out here, and the file id
// in the next assertion, since those templates are to be used with the matching flag off.
static_assert(texture_area::Name == area::Name && texture_area::Comment == area::Comment &&
              texture_area::File == area::File && texture_area::Left == area::Left &&
              texture_area::LeftSpin == area::LeftSpin && texture_area::Top == area::Top &&
              texture_area::TopSpin == area::TopSpin && texture_area::Right == area::Right &&
              texture_area::RightSpin == area::RightSpin && texture_area::Bottom == area::Bottom &&
              texture_area::BottomSpin == area::BottomSpin && texture_area::SizeX == area::SizeX &&
              texture_area::SizeY == area::SizeY);
static_assert(arranging_area::Name == area::Name && arranging_area::Comment == area::Comment &&
              arranging_area::Left == area::Left && arranging_area::LeftSpin == area::LeftSpin &&
              arranging_area::Top == area::Top && arranging_area::TopSpin == area::TopSpin &&
              arranging_area::Right == area::Right && arranging_area::RightSpin == area::RightSpin &&
              arranging_area::Bottom == area::Bottom && arranging_area::BottomSpin == area::BottomSpin &&
              arranging_area::SizeX == area::SizeX && arranging_area::SizeY == area::SizeY &&
              arranging_area::Texture == area::Texture && arranging_area::TextureSelect == area::TextureSelect &&
              arranging_area::Color == area::Color);

constexpr uint32_t kLeftOutside = msg::XLeftTopOutside, kRightOutside = msg::XRightBottomOutside, kTopOutside = msg::YLeftTopOutside, kBottomOutside = msg::YRightBottomOutside;
constexpr uint32_t kBelowMinimum = msg::AreaSizeBellowedEffectiveMinimum, kAboveMaximum = msg::AreaSizeBiggerThanEffective;

// The texture entry must stay last: OnInitDialog passes a count of 4 to leave it out when there is
// no background.
const EditLimit kCornerLimits[] = {{area::Left, 4, 0x2000},
                                   {area::Top, 4, 0x2000},
                                   {area::Right, 4, 0x2000},
                                   {area::Bottom, 4, 0x2000},
                                   {area::Texture, 8, 0}};

// Lenient on purpose of display: an empty or non-numeric text counts as 0 and "12a" as 12, so a
// half-typed corner raises no message.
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
  for (plat::CtrlId id : {area::Left, area::Top, area::Right, area::Bottom, area::LeftSpin, area::TopSpin,
                          area::RightSpin, area::BottomSpin}) {
    // The corner fields report a changed text and the spin buttons a step, so each id is bound to
    // the notification of its own kind.
    On(id,
       id == area::Left || id == area::Top || id == area::Right || id == area::Bottom ? plat::Notify::Changed
                                                                                      : plat::Notify::DeltaPos,
       [this] {
         // Changes that arrive while the dialog is still being filled are ignored; OnInitDialog
         // calls ShowSize itself once everything is in place.
         if (initialised_) ShowSize();
       });
  }
  OnClicked(area::TextureSelect, [this] { OnSelectTexture(); });
}

bool CDlgAreaProp::DoDataExchange(plat::Exchange& dx) {
  // The name field shows the member (for an arranging part "screen.part"); the texts are the
  // project's, in its code page.
  dx.CodePageText(area::Name, name, kShownNameBytes, kUnstorableCharacterText)
      .CodePageText(area::Comment, comment, kCommentBytes, kUnstorableCharacterText);
  // The file field is exchanged only for a template that has one.
  if (hasFile_) dx.Text(area::File, fileName);
  dx.Int(area::Left, left, attr_id::kIntegerPrompt)
      .Int(area::Top, top, attr_id::kIntegerPrompt)
      .Int(area::Right, right, attr_id::kIntegerPrompt)
      .Int(area::Bottom, bottom, attr_id::kIntegerPrompt);
  if (hasBackground_) {
    dx.CodePageText(area::Texture, textureName, 8, kUnstorableCharacterText);
    // The colour is read here but shown in OnInitDialog, because the list is attached only after
    // the base class has initialised. After a failed field backColor keeps its old value.
    if (dx.Saving() && dx.ok()) backColor = colorList_.GetCurSel();
  }
  return dx.ok();
}

bool CDlgAreaProp::OnInitDialog() {
  // The base class goes first; the list and the spin buttons are set up on the dialog's existing
  // controls afterwards.
  plat::Dialog::OnInitDialog();
  if (hasBackground_) {
    colorList_.Attach(Item(area::Color));
    colorList_.SetColors(colors_, colorCount_);
    colorList_.SetItemHeight(-1, 14);
    colorList_.SelectColor(backColor);
  }
  LimitEditFields(*this, kCornerLimits, hasBackground_ ? 5 : 4);
  // A positive spinMax replaces both limits; otherwise a width of 640 lets the spin buttons run
  // from 0 to 639. This bounds only the buttons, so OnOK still has to check the corners.
  const int maxX = spinMax_ > 0 ? spinMax_ : width_ - 1, maxY = spinMax_ > 0 ? spinMax_ : height_ - 1;
  Item(area::LeftSpin).SetRange(0, maxX);
  Item(area::RightSpin).SetRange(0, maxX);
  Item(area::TopSpin).SetRange(0, maxY);
  Item(area::BottomSpin).SetRange(0, maxY);
  // The background controls are disabled, not removed, so their values still pass through the data
  // exchange.
  if (hasBackground_ && IsFirstGenerationPanel()) {
    for (plat::CtrlId id : {area::Texture, area::TextureSelect, area::Color}) Item(id).Enable(false);
  }
  initialised_ = true;
  ShowSize();
  return true;
}

void CDlgAreaProp::ShowSize() {
  // Read from the fields, as the members still hold the values of the last exchange.
  int l = NumberOf(Item(area::Left).text()), t = NumberOf(Item(area::Top).text());
  int r = NumberOf(Item(area::Right).text()), b = NumberOf(Item(area::Bottom).text());
  char buf[16];
  // Both corners belong to the area, hence the 1: left 10 and right 19 give 10. Corners in the
  // wrong order show as they are, so left 20 and right 10 give -9.
  std::snprintf(buf, sizeof buf, "%d", r - l + 1);
  Item(area::SizeX).SetText(buf);
  std::snprintf(buf, sizeof buf, "%d", b - t + 1);
  Item(area::SizeY).SetText(buf);
}

void CDlgAreaProp::OnSelectTexture() {
  if (AttrEnv().selectLibraryMember) {
    // Only the field is filled; textureName follows when the dialog's data are saved. No choice
    // leaves the field as it was.
    if (auto chosen = AttrEnv().selectLibraryMember(1, this)) Item(area::Texture).SetText(ShownText(*chosen));
  }
  Item(area::TextureSelect).ModifyStyle(plat::style::kDefault, 0);
  SetFocusTo(area::Texture);
}

void CDlgAreaProp::OnOK() {
  // If a field cannot be read the dialog stays open, and the corner tests never see half-updated
  // members.
  if (!UpdateData(true)) return;
  struct Step {
    bool pass;
    uint32_t text;
    plat::CtrlId focus;
  } const steps[] = {
      {0 <= left && left < width_, kLeftOutside, area::Left},
      {0 <= right && right < width_, kRightOutside, area::Right},
      {0 <= top && top < height_, kTopOutside, area::Top},
      {0 <= bottom && bottom < height_, kBottomOutside, area::Bottom},
      {right - left >= 1 && bottom - top >= 1, kBelowMinimum, 0},
      {right - left < width_ && bottom - top < height_, kAboveMaximum, 0},
  };
  for (const Step& s : steps) {
    if (s.pass) continue;
    ShowWarning(msg::E200, s.text);
    // The size tests concern no single field and carry 0, which leaves the focus where it is.
    if (s.focus) SetFocusTo(s.focus);
    return;
  }
  // Closes directly, because the data exchange has already been done at the top.
  EndDialog(plat::kIdOk);
}
