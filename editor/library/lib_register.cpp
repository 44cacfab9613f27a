/*
 * Asks under which class, name, file and number a part, texture or bitmap is to be saved, and
 * returns the answers without saving anything. The kind decides which fields can be edited, while
 * the class tree and member list show what the library already holds. Typing a name proposes a
 * matching file. OnOK reads the fields into local variables, checks them and asks before anything
 * existing is replaced; the public members change only when all of that has passed. The function
 * at the end wraps the dialog for callers that work with a request and an answer.
 */
#include "editor/library/lib_register.h"

#include <optional>

#include "editor/app/app_settings.h"
#include "editor/projectdata/project.h"
#include "editor/projectdata/registration_list.h"
#include "editor/common/code_page_text.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/common/file_routines.h"
#include "editor/common/dialogs/pickers.h"
#include "editor/doc/qx_doc.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "platform/base/codepage.h"
#include "platform/base/path.h"
#include "platform/ui/window.h"

namespace {

namespace lr = ctl::LibraryRegister;

// The order is left, top, right, bottom, the same as in the area arrays. Even positions are
// therefore horizontal and odd ones vertical, which the spin ranges depend on.
constexpr plat::CtrlId kArea[4] = {lr::AreaLeft, lr::AreaTop, lr::AreaRight, lr::AreaBottom};
constexpr plat::CtrlId kSpins[4] = {lr::AreaLeftSpin, lr::AreaTopSpin, lr::AreaRightSpin, lr::AreaBottomSpin};
constexpr plat::CtrlId kAreaSeparators[2] = {lr::AreaDash, lr::AreaEnd};
// The largest screen an area may lie on.
constexpr int kAreaWidth = 1600, kAreaHeight = 1200;

constexpr uint32_t kNameInvalid = msg::NameInvalid;
constexpr uint32_t kNameUsedOverwrite = msg::SpecifiedNameHasAlreadyUsed;
constexpr uint32_t kFileExistsOverwrite = msg::SpecifiedFileHasAlreadyExisted;
constexpr uint32_t kNumberOutside = msg::RegistrationNumberOutside2;
constexpr uint32_t kNumberUsedReplace = msg::SpecifiedNumberHasAlreadyUsed;
constexpr uint32_t kTextureReregister = msg::SpecifiedTextureHasAlreadyRegistered;
constexpr uint32_t kAreaInvalid = msg::AreaInvalid;
constexpr uint32_t kCaptions = msg::SaveParts;  // "Save parts", "Save texture", "Save bitmap"

constexpr uint32_t kWholeNumber = msg::EnterWholeNumber;  // "Enter a whole number."

// A whole number of the digits-only fields; nothing for any other text (a paste puts any text
// there).
std::optional<int> WholeNumber(const std::string& text) {
  std::optional<double> v = plat::ReadDecimal(text);
  // Text with a point or an exponent is refused even when its value is whole: "12" gives 12, but
  // "12.0" and "1e2" give nothing.
  if (!v || *v != static_cast<int>(*v) || text.find_first_of(".eE") != std::string::npos) return std::nullopt;
  return static_cast<int>(*v);
}

}  // namespace

CDlgLibRegister::CDlgLibRegister(uint32_t kind, uint32_t classNumber, const char* name, const char* comment,
                                 const char* file, int registration, uint32_t icon, const int16_t* area,
                                 plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::LibraryRegister), parent),
      classNumber(classNumber),
      icon(icon),
      requestedKind_(kind),
      kind_(IndexKind(kind)),
      initName_(name ? name : ""),
      initComment_(comment ? comment : ""),
      initFile_(file ? file : ""),
      initRegistration_(registration) {
  // Without an area the four fields stay locked. A bitmap may bring one along, but its values are
  // only shown.
  if (area) {
    for (int i = 0; i < 4; ++i) initArea_[static_cast<size_t>(i)] = area[i];
    areaEnabled_ = kind_ != kLibraryBitmaps;
  }
  const LibraryEnvironment& env = GetLibraryEnvironment();
  if (env.settings) {
    big_ = env.settings->LargeIcon != 0;
    simple_ = env.settings->BriefList != 0;
  }
  On(lr::Name, plat::Notify::Changed, [this] { ProposeFile(); });
  OnClicked(lr::BigIcons, [this] { OnBigIcon(); });
  OnClicked(lr::SimpleDisplay, [this] { OnSimpleDisplay(); });
  OnClicked(lr::ChooseIcon, [this] { OnSelectIcon(); });
  On(lr::ClassTree, plat::Notify::SelChange, [this] {
    // The rows own their records, so these are released before the list is filled with the members
    // of another class.
    FreeListItemData(Item(lr::Members));
    FillMemberList(Item(lr::Members), SelectedClass(Item(lr::ClassTree)), kind_);
  });
  On(lr::Members, plat::Notify::ColumnClick,
     [this] { SortMemberList(notifyInfo().column, Item(lr::Members), sort_, kind_); });
}

bool CDlgLibRegister::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  plat::Control& tree = Item(lr::ClassTree);
  plat::Control& list = Item(lr::Members);
  SetTreeImages(tree, big_);
  SetListImages(list, big_);
  SetCaption(qxres::LoadString(kCaptions + kind_ % 3));
  InsertMemberColumns(list, baseWidth_, big_, kind_);
  Item(lr::BigIcons).SetCheck(big_);
  Item(lr::SimpleDisplay).SetCheck(simple_);
  Item(lr::Name).SetLimit(8);
  Item(lr::Comment).SetLimit(256);
  Item(lr::File).SetLimit(260);
  Item(lr::RegNo).SetLimit(4);
  Item(lr::Comment).SetText(ShownText(initComment_));
  Item(lr::File).SetText(ShownFileName(initFile_));
  // Number 0 stands for no registration and is shown as an empty field, which OnOK turns back into
  // 0.
  Item(lr::RegNo).SetText(initRegistration_ ? std::to_string(initRegistration_) : "");
  Item(lr::Name).SetText(ShownFileName(initName_));
  // The next blocks lock what does not apply to the kind: bitmaps have no comment, only textures
  // have a registration number, and only parts may choose an icon.
  if (kind_ == kLibraryBitmaps) {
    Item(lr::Comment).Enable(false);
    Item(lr::CommentLabel).Enable(false);
  }
  if (kind_ != kLibraryTextures) {
    Item(lr::RegNo).Enable(false);
    Item(lr::RegNoLabel).Enable(false);
  }
  if (kind_ != kLibraryParts) {
    for (plat::CtrlId id : {lr::IconLabel, lr::Icon, lr::ChooseIcon}) Item(id).Enable(false);
  }
  // Textures show the icon they were given although its button is locked; bitmaps show none.
  if (kind_ != kLibraryBitmaps) {
    SetIconFieldImages(Item(lr::Icon), big_);
    InsertIconItem(Item(lr::Icon), static_cast<int>(icon));
  }
  for (int i = 0; i < 4; ++i) {
    Item(kArea[i]).SetText(std::to_string(initArea_[static_cast<size_t>(i)]));
    if (areaEnabled_) {
      Item(kArea[i]).SetLimit(4);
      // Positions 0 and 2 run up to the screen width, 1 and 3 up to its height.
      Item(kSpins[i]).SetRange(0, i % 2 == 0 ? kAreaWidth : kAreaHeight);
    } else {
      // Locked fields still show their numbers, and OnOK reads them back like the others.
      Item(kArea[i]).Enable(false);
      Item(kSpins[i]).Enable(false);
    }
  }
  if (!areaEnabled_) {
    Item(lr::AreaLabel).Enable(false);
    for (plat::CtrlId id : kAreaSeparators) Item(id).Enable(false);
  }
  FillClassTree(tree, kind_, classNumber);
  SetFocusTo(lr::Name);
  ApplySimpleDisplay(list, simple_);
  // The focus was put on the name above, so the base must not set it again.
  return false;
}

void CDlgLibRegister::ProposeFile() {
  const LibraryEnvironment& env = GetLibraryEnvironment();
  // A group shares the index kind of another sort of member, so its extension is chosen by the
  // kind the caller asked for. A texture named LAMP, for example, gets the texture folder followed
  // by LAMP.TEX.
  const char* ext = requestedKind_ == kLibraryGroup ? ".GPT" : kind_ == kLibraryTextures ? ".TEX" : ".APT";
  // For bitmaps the file field is left as it is. For the other kinds each change of the name
  // replaces whatever was typed there.
  if (kind_ == kLibraryBitmaps) return;
  // A name that cannot be a file name in the code page proposes no file.
  const std::string n = StoredFileName(Item(lr::Name).text());
  Item(lr::File).SetText(IsValidFileTitle(n) ? ShownFileName(env.KindFolder(kind_) + n + ext) : std::string());
}

void CDlgLibRegister::OnBigIcon() {
  big_ = Item(lr::BigIcons).check() != 0;
  SetNameColumnWidth(Item(lr::Members), baseWidth_, big_);
  SetTreeImages(Item(lr::ClassTree), big_);
  SetListImages(Item(lr::Members), big_);
  // The icon field has its own images and must follow the size too, except for bitmaps, where it
  // was never set up.
  if (kind_ != kLibraryBitmaps) SetIconFieldImages(Item(lr::Icon), big_);
}

void CDlgLibRegister::OnSimpleDisplay() {
  simple_ = Item(lr::SimpleDisplay).check() != 0;
  ApplySimpleDisplay(Item(lr::Members), simple_);
}

void CDlgLibRegister::OnSelectIcon() {
  CDlgSelectIcon dlg(this);
  if (dlg.DoModal() == plat::kIdOk && dlg.iconIndex >= 0) {
    // The number is kept for the result, and the picture in the field is exchanged to match it.
    icon = static_cast<uint32_t>(dlg.iconIndex);
    SetIconItemImage(Item(lr::Icon), dlg.iconIndex);
  }
}

// Checks run from the class through the texts and numbers to the questions about replacing. A
// failure or a Cancel leaves the dialog open with the members still holding their earlier values.
void CDlgLibRegister::OnOK() {
  const LibraryEnvironment& env = GetLibraryEnvironment();
  uint32_t cls = SelectedClass(Item(lr::ClassTree));
  if (cls == 0) {
    ShowWarningId(msg::W002);
    return;
  }
  // The name and the file are kept in the code page (the file on disk is named in UTF-8).
  std::string n = StoredFileName(Item(lr::Name).text()), c, f = plat::StoredPath(Item(lr::File).text());
  // The library keeps the comment in the project's code page; a character it lacks is refused.
  if (!StoreFieldText(*this, lr::Comment, c)) return;
  // No registration number is 0; an area field must hold a number while it can be edited.
  int reg = 0;
  if (!Item(lr::RegNo).text().empty()) {
    std::optional<int> v = WholeNumber(Item(lr::RegNo).text());
    // Unreadable text is an error only if the user can correct it; in a locked field it counts as
    // 0.
    if (!v && Item(lr::RegNo).enabled()) return FailField(*this, kWholeNumber, lr::RegNo);
    reg = v.value_or(0);
  }
  int a[4];
  for (int i = 0; i < 4; ++i) {
    std::optional<int> v = WholeNumber(Item(kArea[i]).text());
    // The same rule applies to the area, where an empty field is refused as well while the area
    // can be edited.
    if (!v && areaEnabled_) return FailField(*this, kWholeNumber, kArea[i]);
    a[i] = v.value_or(0);
  }
  if (!IsValidFileTitle(n)) return FailField(*this, kNameInvalid, lr::Name);
  const LibraryIndex* index = env.library();
  // A used name is not an error here, unlike in renaming: the user may agree to replace the
  // member. An existing file is asked about separately, since either can exist without the other.
  if (index && index->HasMember(n, static_cast<int>(kind_)) && AskOkCancel(kNameUsedOverwrite) != plat::kIdOk) {
    SetFocusTo(lr::Name);
    return;
  }
  if (FileExists(f) && AskOkCancel(kFileExistsOverwrite) != plat::kIdOk) {
    SetFocusTo(lr::File);
    return;
  }
  // Registration concerns only textures with a number in an open project. With number 0 nothing is
  // compared.
  if (kind_ == kLibraryTextures && reg != 0 && env.project) {
    const RegistrationList& regs = env.project->registrations;
    if (reg < 1 || reg > kMaxTextureNumber) return FailField(*this, kNumberOutside, lr::RegNo);
    std::string there;
    regs.GetName(there, reg, kRegistrationTexture);
    // The first conflict is a number that already belongs to a different texture. Saving the same
    // texture under its own number asks nothing.
    if (!there.empty() && there != n && AskOkCancel(kNumberUsedReplace) != plat::kIdOk) {
      SetFocusTo(lr::RegNo);
      return;
    }
    // The second conflict is a texture registered under a different number. If WOOD has number 5
    // and is saved with 7, the lookup gives 5 and the user is asked; with 5 again, or with no
    // earlier number, it passes.
    int other = regs.Find(n, kRegistrationTexture);
    if (other != 0 && other != reg && AskOkCancel(kTextureReregister) != plat::kIdOk) {
      SetFocusTo(lr::RegNo);
      return;
    }
  }
  // Right must exceed left and bottom must exceed top by at least 1. Left 10 with right 10 is
  // refused, while 10 with 11 passes. Locked values are not checked.
  if (areaEnabled_ &&
      !(a[0] >= 0 && a[1] >= 0 && a[2] < kAreaWidth && a[3] < kAreaHeight && a[2] - a[0] >= 1 && a[3] - a[1] >= 1))
    return FailField(*this, kAreaInvalid, kArea[0]);
  classNumber = cls;
  name = n;
  comment = c;
  file = f;
  registration = reg;
  // An editable area has passed the check above, so its values lie below 1600 and fit into 16
  // bits.
  for (int i = 0; i < 4; ++i) area[static_cast<size_t>(i)] = static_cast<int16_t>(a[i]);
  EndDialog(plat::kIdOk);
}

// The state of the tree is saved and the row records are freed while the controls exist. This
// happens on Cancel too, so the display choices are kept either way.
void CDlgLibRegister::OnDestroy() {
  SaveClassTreeState(Item(lr::ClassTree), kind_);
  FreeListItemData(Item(lr::Members));
  LibraryEnvironment& env = GetLibraryEnvironment();
  if (env.settings) {
    env.settings->LargeIcon = big_ ? 1 : 0;
    env.settings->BriefList = simple_ ? 1 : 0;
  }
}

std::optional<LibrarySaveAnswer> RunLibrarySaveDialog(const LibrarySaveRequest& req) {
  // The corners are laid out as left, top, right, bottom, as the dialog expects. The array is
  // always passed and the kind is never bitmaps, so the area can be edited in both modes.
  const int16_t area[4] = {req.area.tl.x, req.area.tl.y, req.area.br.x, req.area.br.y};
  CDlgLibRegister dlg(req.textureMode ? kLibraryTextures : kLibraryParts, req.classNumber, req.memberName.c_str(),
                      req.comment.c_str(), req.text.c_str(), req.registration, req.icon, area);
  // Cancel gives no answer at all, so the caller can tell it from an answer with empty or zero
  // fields.
  if (dlg.DoModal() != plat::kIdOk) return std::nullopt;
  LibrarySaveAnswer a;
  // The request's text went in as the proposed file, and the chosen file comes back both as the
  // path and as the text.
  a.path = a.text = dlg.file;
  a.name = dlg.name;
  a.comment = dlg.comment;
  a.classNumber = dlg.classNumber;
  a.icon = static_cast<uint16_t>(dlg.icon);
  a.area = Rect16{{dlg.area[0], dlg.area[1]}, {dlg.area[2], dlg.area[3]}};
  a.registration = dlg.registration;
  return a;
}
