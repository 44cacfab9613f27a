#include "editor/properties/attributes/attr_content_dialogs.h"

#include <cstring>

#include "editor/common/code_page_text.h"
#include "editor/common/dialog_setup.h"
#include "editor/properties/attributes/attr_ids.h"
#include "editor/properties/attributes/attr_services.h"

using namespace attr_id;

namespace {

const EditLimit kTextLimits[] = {{kText, 80, 0}};  // bytes of the code page
const EditLimit kNameLimits[] = {{kName, 8, 0}};
const EditLimit kReamLimits[] = {{kName, 8, 0}, {kReamX, 3, 0x2000}, {kReamY, 3, 0x2000}};
const SpinRange kReamRanges[] = {{kReamXSpin, 1, 160}, {kReamYSpin, 1, 120}};

constexpr size_t kTextBytes = 80;  // a character drawing's text, without its terminating zero

std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// Copies code-page bytes with their terminating zero into a fixed field when they fit.
bool StoreBytes(char* field, size_t size, const std::string& bytes) {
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
  const int end = static_cast<int>(edit.text().size());
  edit.SetSel(end, end);
}

void Select(plat::Control& combo, int index) {
  if (index >= 0 && index < combo.count()) combo.SetCurSel(index);
  else combo.SetCurSel(0);
}

}  // namespace

// ---- Character ------------------------------------------------------------------------------

CDlgDrawText::CDlgDrawText(uint32_t modal, const char* caption, const ColorRef* table, int count, DrawingDefaults& set,
                           plat::Window* parent)
    : CDlgDrawAttr(modal, 173, parent) {
  Setup(kDrawText, caption, table, count, set, true);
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
  shadow = shadowColor != 0;

  Live(kText, plat::Notify::Changed, [this] { StoreLiveText(*this, kText, set_->text, kTextBytes + 1); });
  auto list = [this](plat::CtrlId id, uint16_t DrawingDefaults::*field) {
    Live(id, plat::Notify::SelChange, [this, id, field] {
      if (int s = Item(id).curSel(); s >= 0) set_->*field = static_cast<uint16_t>(s);
    });
  };
  list(kSizeX, &DrawingDefaults::textScaleX);
  list(kSizeY, &DrawingDefaults::textScaleY);
  list(kTextRotate, &DrawingDefaults::textDirection);
  list(kTextCalc, &DrawingDefaults::textCalculate);
  list(kTextColor, &DrawingDefaults::textColor);
  list(kTextBack, &DrawingDefaults::textBackColor);
  list(kShadowColor, &DrawingDefaults::textShadowColor);
  Live(kShadow, plat::Notify::Clicked, [this] {
    if (Item(kShadow).check()) {
      int shade = colorCount_ >= 16 ? FindDarkestPaletteIndex(colors_, colorCount_) : 2;
      shadowColors_.SelectColor(shade);
      set_->textShadowColor = static_cast<uint16_t>(shade);
    } else {
      set_->textShadowColor = 0;
    }
    ApplyEnabling();
  });
}

bool CDlgDrawText::DoDataExchange(plat::Exchange& dx) {
  dx.CodePageText(kText, text, kTextBytes, kUnstorableCharacterText).Check(kShadow, shadow);
  if (dx.Saving() && dx.ok()) {
    sizeX = Item(kSizeX).curSel();
    sizeY = Item(kSizeY).curSel();
    rotate = Item(kTextRotate).curSel();
    calculate = Item(kTextCalc).curSel();
    textColor = textColors_.GetCurSel();
    backColor = backColors_.GetCurSel();
    shadowColor = shadowColors_.GetCurSel();
  }
  return dx.ok();
}

void CDlgDrawText::InitControls() {
  LimitEditFields(*this, kTextLimits, 1);
  AddChoiceItems(4, Item(kSizeX));
  Select(Item(kSizeX), sizeX);
  AddChoiceItems(5, Item(kSizeY));
  Select(Item(kSizeY), sizeY);
  AddChoiceItems(3, Item(kTextRotate));
  Select(Item(kTextRotate), rotate);
  AddChoiceItems(2, Item(kTextCalc));
  Select(Item(kTextCalc), calculate);
  struct {
    CColorCombo& combo;
    plat::CtrlId id;
    int value;
  } lists[] = {{textColors_, kTextColor, textColor}, {backColors_, kTextBack, backColor},
               {shadowColors_, kShadowColor, shadowColor}};
  for (auto& l : lists) {
    l.combo.Attach(Item(l.id));
    l.combo.SetColors(colors_, colorCount_);
    l.combo.SetItemHeight(-1, 14);
    l.combo.SelectColor(l.value);
  }
}

void CDlgDrawText::ApplyEnabling() { EnableIds({kShadowLabel, kShadowColor}, Item(kShadow).check() != 0); }

void CDlgDrawText::DisableFirstGenControls() { EnableIds({kTextBackLabel, kTextBack, kShadow}, false); }

int CDlgDrawText::SetPalette(const ColorRef* table) {
  if (!initialised()) return 1;
  for (int i = 0; i < colorCount_; ++i) colors_[i] = table[i];
  return textColors_.CreatePalette() && backColors_.CreatePalette() && shadowColors_.CreatePalette() ? 1 : 0;
}

// ---- Library members ------------------------------------------------------------------------

CDlgDrawMember::CDlgDrawMember(uint32_t modal, uint32_t templateId, int libraryKind, plat::Window* parent)
    : CDlgDrawAttr(modal, templateId, parent), libraryKind_(libraryKind) {
  OnClicked(kSelect, [this] { OnSelect(); });
}

void CDlgDrawMember::InitMember(char* field, size_t size) {
  nameField_ = field;
  nameSize_ = size;
  Live(kName, plat::Notify::Changed, [this] { StoreLiveText(*this, kName, nameField_, nameSize_); });
}

void CDlgDrawMember::RefreshFileField() {
  if (!AttrEnv().memberText) return;
  if (!nameField_) return;
  const std::string name = FieldText(nameField_, nameSize_);
  if (auto text = AttrEnv().memberText(name, libraryKind_)) Item(kFileField).SetText(ShownText(*text));
}

void CDlgDrawMember::OnSelect() {
  if (!AttrEnv().selectLibraryMember) return;
  if (auto chosen = AttrEnv().selectLibraryMember(libraryKind_, parent())) {
    Item(kName).SetText(ShownText(*chosen));
    if (initialised()) StoreBytes(nameField_, nameSize_, *chosen);
    RefreshFileField();
  }
  Item(kSelect).ModifyStyle(plat::style::kDefault, 0);
  SetFocusTo(kName);
}

// ---- Bitmap ---------------------------------------------------------------------------------

CDlgDrawBitmap::CDlgDrawBitmap(uint32_t modal, const char* caption, const ColorRef* table, int count,
                               DrawingDefaults& set, plat::Window* parent)
    : CDlgDrawMember(modal, 174, 2, parent) {
  Setup(kDrawBitmap, caption, table, count, set, false);
  InitMember(set.bitmapName, 9);  // at most 8 characters and the zero
  name = FieldText(set.bitmapName, sizeof set.bitmapName);
  colorMode = set.bitmapColorMode;
  transparent = static_cast<int>(set.bitmapTransparent);
  calculate = set.bitmapCalculate;
  Live(kColorMode, plat::Notify::SelChange, [this] {
    if (int s = modes_.GetCurSel(); s >= 0) set_->bitmapColorMode = static_cast<uint16_t>(s);
  });
  Live(kTransparent, plat::Notify::Clicked, [this] {
    set_->bitmapTransparent = Item(kTransparent).check() ? 1 : 0;
    ApplyEnabling();
  });
  Live(kBitmapCalc, plat::Notify::SelChange, [this] {
    if (int s = Item(kBitmapCalc).curSel(); s >= 0) set_->bitmapCalculate = static_cast<uint16_t>(s);
  });
}

bool CDlgDrawBitmap::DoDataExchange(plat::Exchange& dx) {
  dx.CodePageText(kName, name, 8, kUnstorableCharacterText).Check(kTransparent, transparent);
  if (dx.Saving() && dx.ok()) {
    colorMode = modes_.GetCurSel();
    calculate = Item(kBitmapCalc).curSel();
  }
  return dx.ok();
}

void CDlgDrawBitmap::InitControls() {
  LimitEditFields(*this, kNameLimits, 1);
  modes_.Attach(Item(kColorMode));
  modes_.SetColors(colors_, colorCount_);
  modes_.SetItemHeight(-1, 14);
  modes_.SelectColor(colorMode);
  AddChoiceItems(1, Item(kBitmapCalc));
  Select(Item(kBitmapCalc), calculate);
  RefreshFileField();
}

void CDlgDrawBitmap::ApplyEnabling() { EnableIds({kBitmapCalcLabel, kBitmapCalc}, Item(kTransparent).check() == 0); }

int CDlgDrawBitmap::SetPalette(const ColorRef* table) {
  if (!initialised()) return 1;
  for (int i = 0; i < colorCount_; ++i) colors_[i] = table[i];
  return modes_.CreatePalette();
}

// ---- Texture --------------------------------------------------------------------------------

CDlgDrawTexture::CDlgDrawTexture(uint32_t modal, const char* caption, const ColorRef* table, int count,
                                 DrawingDefaults& set, plat::Window* parent)
    : CDlgDrawMember(modal, 175, 1, parent) {
  Setup(kDrawTexture, caption, table, count, set, true);
  InitMember(set.textureName, 9);
  name = FieldText(set.textureName, sizeof set.textureName);
  reamX = set.textureReamX;
  reamY = set.textureReamY;
  traceFrame = set.textureTraceFrame;
  rotate = set.textureRotation;
  auto reamX = [this] { set_->textureReamX = static_cast<uint16_t>(ClampedNumber(Item(kReamX).text(), 160)); };
  auto reamY = [this] { set_->textureReamY = static_cast<uint16_t>(ClampedNumber(Item(kReamY).text(), 120)); };
  Live(kReamX, plat::Notify::Changed, reamX);
  Live(kReamXSpin, plat::Notify::DeltaPos, reamX);  // the spin writes its buddy's text
  Live(kReamY, plat::Notify::Changed, reamY);
  Live(kReamYSpin, plat::Notify::DeltaPos, reamY);
  Live(kTraceFrame, plat::Notify::Clicked, [this] { set_->textureTraceFrame = Item(kTraceFrame).check() ? 1 : 0; });
  Live(kTextureRotate, plat::Notify::SelChange, [this] {
    if (int s = Item(kTextureRotate).curSel(); s >= 0) set_->textureRotation = static_cast<uint16_t>(s);
  });
}

bool CDlgDrawTexture::DoDataExchange(plat::Exchange& dx) {
  dx.CodePageText(kName, name, 8, kUnstorableCharacterText)
      .Int(kReamX, reamX, kIntegerPrompt)
      .Int(kReamY, reamY, kIntegerPrompt)
      .Check(kTraceFrame, traceFrame);
  if (dx.Saving() && dx.ok()) rotate = Item(kTextureRotate).curSel();
  return dx.ok();
}

void CDlgDrawTexture::InitControls() {
  LimitEditFields(*this, kReamLimits, 3);
  SetSpinRanges(*this, kReamRanges, 2);
  AddChoiceItems(3, Item(kTextureRotate));
  Select(Item(kTextureRotate), rotate);
  RefreshFileField();
}

void CDlgDrawTexture::DisableFirstGenControls() {
  EnableIds({kReamX, kReamXSpin, kReamY, kReamYSpin, kTextureRotate, kTraceFrame}, false);
}

int CDlgDrawTexture::SetPalette(const ColorRef* table) {
  if (!initialised()) return 1;
  for (int i = 0; i < colorCount_; ++i) colors_[i] = table[i];
  return 1;
}
