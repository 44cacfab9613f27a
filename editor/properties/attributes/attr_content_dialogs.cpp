/*
 * Implements the attribute dialogs for text, bitmap and texture drawings on top of CDlgDrawAttr.
 * Each constructor calls Setup, copies the DrawingDefaults set into public members and registers
 * Live handlers; InitControls later fills the controls from those members. User changes then reach
 * the set directly through the handlers, while DoDataExchange moves values between controls and
 * members. Live handlers stay silent until initialisation ends, so filling the controls does not
 * write back into the set. The bitmap and texture dialogs share CDlgDrawMember, which keeps a
 * pointer to the set's name field and serves the library browser.
 */
#include "editor/properties/attributes/attr_content_dialogs.h"

#include <cstring>

#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/properties/attributes/attr_ids.h"
#include "editor/properties/attributes/attr_services.h"

using namespace attr_id;
namespace chr = ctl::CharacterDialog;
namespace bmp = ctl::BitmapDialog;
namespace tex = ctl::TextureDialog;

namespace {

const EditLimit kTextLimits[] = {{chr::Text, 80, 0}};  // bytes of the code page
const EditLimit kNameLimits[] = {{ctl::MemberName, 8, 0}};
// Three characters are enough for 160 but also admit 999, so the live handlers still clamp what
// was typed.
const EditLimit kReamLimits[] = {{ctl::MemberName, 8, 0}, {tex::ReamX, 3, 0x2000}, {tex::ReamY, 3, 0x2000}};
// These upper bounds must match the 160 and 120 passed to ClampedNumber in the texture
// constructor, or typing and spinning would allow different values.
const SpinRange kReamRanges[] = {{tex::ReamXSpin, 1, 160}, {tex::ReamYSpin, 1, 120}};

constexpr size_t kTextBytes = 80;  // a character drawing's text, without its terminating zero

// strnlen stops at the field's size, so a completely filled field without a terminating zero is
// not read past its end.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// Copies code-page bytes with their terminating zero into a fixed field when they fit.
bool StoreBytes(char* field, size_t size, const std::string& bytes) {
  // For a 9-byte field, 8 bytes fit because 8 + 1 = 9; 9 bytes would need 10, so the field keeps
  // its old content.
  if (bytes.size() + 1 > size) return false;
  std::memcpy(field, bytes.c_str(), bytes.size() + 1);
  return true;
}

// A field typed into: its text goes into the fixed field in the project's code page. A character
// the code page cannot hold is refused with its message, and the edit shows again what the field
// keeps; so does a text too long for the field.
void StoreLiveText(plat::Window& wnd, plat::CtrlId id, char* field, size_t size) {
  std::string bytes;
  if (StoreFieldText(wnd, id, bytes) && StoreBytes(field, size, bytes)) return;
  plat::Control& edit = wnd.Item(id);
  edit.SetText(ShownText(FieldText(field, size)));
  // The text was replaced, so an empty selection at its end lets typing continue there.
  const int end = static_cast<int>(edit.text().size());
  edit.SetSel(end, end);
}

// An index outside the list falls back to the first item: 7 in a list of 4 selects 0. Only the
// control changes here, not the set.
void Select(plat::Control& combo, int index) {
  if (index >= 0 && index < combo.count()) combo.SetCurSel(index);
  else combo.SetCurSel(0);
}

}  // namespace

// ---- Character ------------------------------------------------------------------------------

CDlgDrawText::CDlgDrawText(uint32_t modal, const char* caption, const ColorRef* table, int count, DrawingDefaults& set,
                           plat::Window* parent)
    : CDlgDrawAttr(modal, ctl::dlg::CharacterDialog, parent) {
  Setup(kDrawText, caption, table, count, set, true);
  // The modeless panel clears these two colours in the set itself, and does so before the members
  // are read below, so the members see zero too. A modal dialog keeps the values of its set.
  if (!modal && firstGen()) {
    set.textBackColor = 0;
    set.textShadowColor = 0;
  }
  text = FieldText(set.text, sizeof set.text);
  sizeX = set.textScaleX;
  sizeY = set.textScaleY;
  rotate = set.textDirection;
  calculate = set.textCalculate;
  textColor = set.textColor;
  backColor = set.textBackColor;
  shadowColor = set.textShadowColor;
  // Shadow has no flag of its own in the set: colour index 0 stands for no shadow, any other index
  // for a shadow in that colour.
  shadow = shadowColor != 0;

  Live(chr::Text, plat::Notify::Changed, [this] { StoreLiveText(*this, chr::Text, set_->text, kTextBytes + 1); });
  auto list = [this](plat::CtrlId id, uint16_t DrawingDefaults::*field) {
    // id and field are captured by value because the handler outlives this constructor. A
    // selection of -1 is skipped, since the cast to uint16_t would turn it into 65535.
    Live(id, plat::Notify::SelChange, [this, id, field] {
      if (int s = Item(id).curSel(); s >= 0) set_->*field = static_cast<uint16_t>(s);
    });
  };
  list(chr::SizeX, &DrawingDefaults::textScaleX);
  list(chr::SizeY, &DrawingDefaults::textScaleY);
  list(chr::Rotation, &DrawingDefaults::textDirection);
  list(chr::Calculation, &DrawingDefaults::textCalculate);
  list(chr::TextColor, &DrawingDefaults::textColor);
  list(chr::BackColor, &DrawingDefaults::textBackColor);
  list(chr::ShadowColor, &DrawingDefaults::textShadowColor);
  Live(chr::Shadow, plat::Notify::Clicked, [this] {
    if (Item(chr::Shadow).check()) {
      // A table of 16 or more colours is searched for its darkest entry; a smaller one uses index
      // 2, which is the last entry of the 3-colour table of a 1-bit screen.
      int shade = colorCount_ >= 16 ? FindDarkestPaletteIndex(colors_, colorCount_) : 2;
      shadowColors_.SelectColor(shade);
      set_->textShadowColor = static_cast<uint16_t>(shade);
    } else {
      // Only the stored index is cleared; the colour list keeps its selection and is disabled by
      // ApplyEnabling.
      set_->textShadowColor = 0;
    }
    ApplyEnabling();
  });
}

bool CDlgDrawText::DoDataExchange(plat::Exchange& dx) {
  dx.CodePageText(chr::Text, text, kTextBytes, kUnstorableCharacterText).Check(chr::Shadow, shadow);
  // The lists are read only on saving and only after the text was accepted, so a refused text
  // leaves these members unchanged. The opposite direction is handled by InitControls.
  if (dx.Saving() && dx.ok()) {
    sizeX = Item(chr::SizeX).curSel();
    sizeY = Item(chr::SizeY).curSel();
    rotate = Item(chr::Rotation).curSel();
    calculate = Item(chr::Calculation).curSel();
    textColor = textColors_.GetCurSel();
    backColor = backColors_.GetCurSel();
    shadowColor = shadowColors_.GetCurSel();
  }
  return dx.ok();
}

void CDlgDrawText::InitControls() {
  LimitEditFields(*this, kTextLimits, 1);
  AddChoiceItems(4, Item(chr::SizeX));
  Select(Item(chr::SizeX), sizeX);
  AddChoiceItems(5, Item(chr::SizeY));
  Select(Item(chr::SizeY), sizeY);
  AddChoiceItems(3, Item(chr::Rotation));
  Select(Item(chr::Rotation), rotate);
  AddChoiceItems(2, Item(chr::Calculation));
  Select(Item(chr::Calculation), calculate);
  struct {
    CColorCombo& combo;
    plat::CtrlId id;
    int value;
  } lists[] = {{textColors_, chr::TextColor, textColor}, {backColors_, chr::BackColor, backColor},
               {shadowColors_, chr::ShadowColor, shadowColor}};
  for (auto& l : lists) {
    l.combo.Attach(Item(l.id));
    l.combo.SetColors(colors_, colorCount_);
    l.combo.SetItemHeight(-1, 14);
    // Selected last, once the list is attached and has its colours.
    l.combo.SelectColor(l.value);
  }
}

// Runs at the end of initialisation and after each click on the shadow box, so the colour list
// follows the box.
void CDlgDrawText::ApplyEnabling() {
  EnableIds({chr::ShadowColorLabel, chr::ShadowColor}, Item(chr::Shadow).check() != 0);
}

// The base class calls this after ApplyEnabling, so these controls end up disabled whatever that
// call decided.
void CDlgDrawText::DisableFirstGenControls() { EnableIds({chr::BackColorLabel, chr::BackColor, chr::Shadow}, false); }

// Before initialisation the new table is ignored and 1 returned. Afterwards colors_ is replaced
// first, then the palettes are rebuilt in turn; the first failure ends the chain with 0, leaving
// later lists not rebuilt although colors_ already holds the new table.
int CDlgDrawText::SetPalette(const ColorRef* table) {
  if (!initialised()) return 1;
  for (int i = 0; i < colorCount_; ++i) colors_[i] = table[i];
  return textColors_.CreatePalette() && backColors_.CreatePalette() && shadowColors_.CreatePalette() ? 1 : 0;
}

// ---- Library members ------------------------------------------------------------------------

CDlgDrawMember::CDlgDrawMember(uint32_t modal, uint32_t templateId, int libraryKind, plat::Window* parent)
    : CDlgDrawAttr(modal, templateId, parent), libraryKind_(libraryKind) {
  // Registered with OnClicked and not Live, so OnSelect checks initialised() itself before it
  // writes to the set.
  OnClicked(ctl::MemberSelect, [this] { OnSelect(); });
}

// Keeps a pointer into the caller's set without owning it, so the set must outlive the dialog. The
// size includes the terminating zero.
void CDlgDrawMember::InitMember(char* field, size_t size) {
  nameField_ = field;
  nameSize_ = size;
  Live(ctl::MemberName, plat::Notify::Changed,
       [this] { StoreLiveText(*this, ctl::MemberName, nameField_, nameSize_); });
}

void CDlgDrawMember::RefreshFileField() {
  if (!AttrEnv().memberText) return;
  if (!nameField_) return;
  // Reads the name from the set's field and not from the edit, so the field must be up to date
  // before this is called.
  const std::string name = FieldText(nameField_, nameSize_);
  if (auto text = AttrEnv().memberText(name, libraryKind_)) Item(ctl::MemberFile).SetText(ShownText(*text));
}

void CDlgDrawMember::OnSelect() {
  if (!AttrEnv().selectLibraryMember) return;
  if (auto chosen = AttrEnv().selectLibraryMember(libraryKind_, parent())) {
    Item(ctl::MemberName).SetText(ShownText(*chosen));
    // Stores the chosen name explicitly, before RefreshFileField looks it up in the field.
    if (initialised()) StoreBytes(nameField_, nameSize_, *chosen);
    RefreshFileField();
  }
  // Reached after a cancelled choice as well: the button gives up its default style and focus
  // returns to the name.
  Item(ctl::MemberSelect).ModifyStyle(plat::style::kDefault, 0);
  SetFocusTo(ctl::MemberName);
}

// ---- Bitmap ---------------------------------------------------------------------------------

CDlgDrawBitmap::CDlgDrawBitmap(uint32_t modal, const char* caption, const ColorRef* table, int count,
                               DrawingDefaults& set, plat::Window* parent)
    : CDlgDrawMember(modal, ctl::dlg::BitmapDialog, 2, parent) {
  // Passing false means firstGen() stays false here, and this class disables no controls for first
  // generation panels.
  Setup(kDrawBitmap, caption, table, count, set, false);
  InitMember(set.bitmapName, 9);  // at most 8 characters and the zero
  name = FieldText(set.bitmapName, sizeof set.bitmapName);
  colorMode = set.bitmapColorMode;
  transparent = static_cast<int>(set.bitmapTransparent);
  calculate = set.bitmapCalculate;
  Live(bmp::ColorMode, plat::Notify::SelChange, [this] {
    if (int s = modes_.GetCurSel(); s >= 0) set_->bitmapColorMode = static_cast<uint16_t>(s);
  });
  Live(bmp::Transparent, plat::Notify::Clicked, [this] {
    // The set gets the new state first; ApplyEnabling then reads the box to switch the calculation
    // list.
    set_->bitmapTransparent = Item(bmp::Transparent).check() ? 1 : 0;
    ApplyEnabling();
  });
  Live(bmp::Calculation, plat::Notify::SelChange, [this] {
    if (int s = Item(bmp::Calculation).curSel(); s >= 0) set_->bitmapCalculate = static_cast<uint16_t>(s);
  });
}

bool CDlgDrawBitmap::DoDataExchange(plat::Exchange& dx) {
  dx.CodePageText(ctl::MemberName, name, 8, kUnstorableCharacterText).Check(bmp::Transparent, transparent);
  if (dx.Saving() && dx.ok()) {
    colorMode = modes_.GetCurSel();
    calculate = Item(bmp::Calculation).curSel();
  }
  return dx.ok();
}

void CDlgDrawBitmap::InitControls() {
  LimitEditFields(*this, kNameLimits, 1);
  modes_.Attach(Item(bmp::ColorMode));
  modes_.SetColors(colors_, colorCount_);
  modes_.SetItemHeight(-1, 14);
  modes_.SelectColor(colorMode);
  AddChoiceItems(1, Item(bmp::Calculation));
  Select(Item(bmp::Calculation), calculate);
  RefreshFileField();
}

// Calculation can be chosen only while the bitmap is not transparent. Disabling the list does not
// change the value kept in the set.
void CDlgDrawBitmap::ApplyEnabling() {
  EnableIds({bmp::CalculationLabel, bmp::Calculation}, Item(bmp::Transparent).check() == 0);
}

int CDlgDrawBitmap::SetPalette(const ColorRef* table) {
  if (!initialised()) return 1;
  for (int i = 0; i < colorCount_; ++i) colors_[i] = table[i];
  return modes_.CreatePalette();
}

// ---- Texture --------------------------------------------------------------------------------

CDlgDrawTexture::CDlgDrawTexture(uint32_t modal, const char* caption, const ColorRef* table, int count,
                                 DrawingDefaults& set, plat::Window* parent)
    : CDlgDrawMember(modal, ctl::dlg::TextureDialog, 1, parent) {
  Setup(kDrawTexture, caption, table, count, set, true);
  InitMember(set.textureName, 9);
  name = FieldText(set.textureName, sizeof set.textureName);
  reamX = set.textureReamX;
  reamY = set.textureReamY;
  traceFrame = set.textureTraceFrame;
  rotate = set.textureRotation;
  // From here to the end of the constructor reamX and reamY name these handlers and hide the
  // members assigned above. The set always receives a value in range, even halfway through typing:
  // entering 200 for X stores 2, 20 and then 160, and an emptied edit stores 1.
  auto reamX = [this] { set_->textureReamX = static_cast<uint16_t>(ClampedNumber(Item(tex::ReamX).text(), 160)); };
  auto reamY = [this] { set_->textureReamY = static_cast<uint16_t>(ClampedNumber(Item(tex::ReamY).text(), 120)); };
  Live(tex::ReamX, plat::Notify::Changed, reamX);
  Live(tex::ReamXSpin, plat::Notify::DeltaPos, reamX);  // the spin writes its buddy's text
  Live(tex::ReamY, plat::Notify::Changed, reamY);
  Live(tex::ReamYSpin, plat::Notify::DeltaPos, reamY);
  Live(tex::TraceFrame, plat::Notify::Clicked,
       [this] { set_->textureTraceFrame = Item(tex::TraceFrame).check() ? 1 : 0; });
  Live(tex::Rotation, plat::Notify::SelChange, [this] {
    if (int s = Item(tex::Rotation).curSel(); s >= 0) set_->textureRotation = static_cast<uint16_t>(s);
  });
}

bool CDlgDrawTexture::DoDataExchange(plat::Exchange& dx) {
  dx.CodePageText(ctl::MemberName, name, 8, kUnstorableCharacterText)
      .Int(tex::ReamX, reamX, kIntegerPrompt)
      .Int(tex::ReamY, reamY, kIntegerPrompt)
      .Check(tex::TraceFrame, traceFrame);
  // The rotation list has no exchange entry of its own, so it is read here once the name and both
  // numbers were accepted.
  if (dx.Saving() && dx.ok()) rotate = Item(tex::Rotation).curSel();
  return dx.ok();
}

void CDlgDrawTexture::InitControls() {
  LimitEditFields(*this, kReamLimits, 3);
  SetSpinRanges(*this, kReamRanges, 2);
  AddChoiceItems(3, Item(tex::Rotation));
  Select(Item(tex::Rotation), rotate);
  // Works while the dialog is still initialising, because the name comes from the set's field.
  RefreshFileField();
}

// The member name and its browse button are not in this list, so a texture can still be chosen on
// such a panel.
void CDlgDrawTexture::DisableFirstGenControls() {
  EnableIds({tex::ReamX, tex::ReamXSpin, tex::ReamY, tex::ReamYSpin, tex::Rotation, tex::TraceFrame}, false);
}

// This dialog has no colour list and so no palette to rebuild; the copy keeps colors() current.
int CDlgDrawTexture::SetPalette(const ColorRef* table) {
  if (!initialised()) return 1;
  for (int i = 0; i < colorCount_; ++i) colors_[i] = table[i];
  return 1;
}
