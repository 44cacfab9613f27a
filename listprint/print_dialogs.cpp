/*
 * Runs the windows of the list printer: the main one prints a list file, and the others edit page
 * options, font and destination. PrintingDialog owns the settings, destination and paper and lends
 * them, or copies of them, to the child dialogs, which write their choices back on OK; a font
 * picked in the options is kept and saved at once. Printing goes from Start through one Step per
 * timer tick to EndRun, and OnCancel only raises stop_ in between.
 */
#include "listprint/print_dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/base/path.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/ui/backend.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modeless_activation.h"
#include "platform/ui/resources.h"

namespace lumisto {

extern const char kDialogScript[];

namespace {

constexpr uint32_t kRunTimer = 1;
constexpr uint32_t kRunTickMs = 100;

// Texts of failed field checks.
enum : uint32_t { kTextInteger = 1, kTextRange30, kTextRange10 };

// The index of an entry is the stored setting: reverse 0 or 1, position 0 to 2 as PlaceBitmap
// takes it. Another order here would change what saved settings mean.
const char* const kReverseTexts[] = {"No", "Yes"};
const char* const kPositionTexts[] = {"Left", "Center", "Right"};
const char* const kScaleTexts[] = {"50", "75", "100", "125", "150", "175", "200"};
const char* const kPdfFilesEntry = "(PDF files in the folder below)";
const char* const kStyleTexts[] = {"Regular", "Italic", "Bold", "Bold Italic"};
constexpr int kMinPoints = 8, kMaxPoints = 12;
constexpr int kBoldWeight = 700, kNormalWeight = 400;

void StopBox(const std::string& text, const std::string& caption) {
  plat::MessageBoxSpec box;
  box.text = text;
  box.caption = caption;
  box.icon = plat::BoxIcon::Stop;
  plat::ShowMessageBox(box);
}

}  // namespace

// Stands in for the printer while none is set up: every document fails to start.
class PrintingDialog::NoPrinter : public PrintDevice {
 public:
  bool StartDoc(const std::string&, const std::string&, Orientation) override { return false; }
  bool EndDoc() override { return false; }
  void AbortDoc() override {}
  bool StartPage() override { return false; }
  bool EndPage() override { return false; }
  void SetMapMode(MapMode) override {}
  int PageWidth() const override { return 1; }
  int PageHeight() const override { return 1; }
  bool SelectFont(const FontSpec&) override { return false; }
  void SelectDefaultFont() override {}
  TextMetrics GetTextMetrics() override { return {1, 1, 0}; }
  void TextOut(int, int, std::string_view) override {}
  void StretchBitmap(int, int, int, int, const plat::Surface&, bool) override {}
};

const plat::DialogTemplate& LumistoDialogTemplate(uint32_t id) {
  // The script is parsed on the first call and the set lives until the program ends, so the
  // returned reference stays valid for the dialogs.
  static const plat::ResourceSet set = plat::ParseResources(kDialogScript);
  return set.dialogs.at(id);
}

void InstallInputReporter() {
  // The ids are those OptionDialog::DoDataExchange hands to Int and Fail. An id without an entry
  // here still gets a box, with the general text.
  plat::SetInvalidInputReporter([](uint32_t id) {
    static const std::map<uint32_t, const char*> texts = {
        {kTextInteger, "Enter an integer."},
        {kTextRange30, "Enter an integer between 0 and 30."},
        {kTextRange10, "Enter an integer between 0 and 10."},
    };
    plat::MessageBoxSpec box;
    auto it = texts.find(id);
    box.text = it != texts.end() ? it->second : "Invalid input value.";
    box.icon = plat::BoxIcon::Exclamation;
    plat::ShowMessageBox(box);
  });
}

std::optional<Destination> FindDefaultDestination(const PrintSettings& settings) {
  if (auto name = DefaultPrinterName()) return Destination{OutputKind::Printer, *name};
  if (!settings.pdfFolder.empty() && plat::IsFolder(plat::StoredPath(settings.pdfFolder)))
    return Destination{OutputKind::PdfFolder, settings.pdfFolder};
  return std::nullopt;
}

// printer_ is built on *noPrinter_, so noPrinter_ has to be initialised first, which the member
// order in the class decides. The default PrintSettings serve until OnInitDialog loads the real
// ones.
PrintingDialog::PrintingDialog(std::string listPath, std::string settingsPath, FindPrinter findPrinter,
                               PaperSize paper, plat::Clock& clock,
                               std::function<std::vector<std::string>()> listPrinters)
    : plat::Dialog(LumistoDialogTemplate(ctl::dlg::Printing)),
      listPath_(std::move(listPath)),
      settingsPath_(std::move(settingsPath)),
      findPrinter_(std::move(findPrinter)),
      paper_(paper),
      listPrinters_(std::move(listPrinters)),
      noPrinter_(std::make_unique<NoPrinter>()),
      printer_(*noPrinter_, PrintSettings{}, clock) {
  OnClicked(ctl::Printing::Option, [this] { ShowOptions(); });
  OnClicked(ctl::Printing::Exit, [this] { EndDialog(plat::kIdOk); });
}

PrintingDialog::~PrintingDialog() = default;

bool PrintingDialog::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  // The settings come first here, as the printer may be a folder named in them.
  settings_ = LoadPrintSettings(settingsPath_);
  printer_.SetSettings(settings_);
  // A missing list ends the dialog but not this method: the printer is still looked up, so that
  // both problems are told.
  if (!plat::IsFile(plat::StoredPath(listPath_))) {
    StopBox(NoListFileText(listPath_), listPath_);
    EndDialog(plat::kIdCancel);
  }
  UsePrinter(findPrinter_ ? findPrinter_(settings_) : std::nullopt);
  // Started by another program (the editor), the window must come up in front of it with the
  // keyboard: a window manager may put a new program's window behind the active one. The box
  // about the printer waits for the window and belongs to it, so that it stands above the
  // window and leaves the keyboard there as it closes.
  if (!IsOpen()) {
    // Ended already (no list file): the window never shows.
    if (!device_) StopBox(NoPrinterText(settingsPath_), "message");
    return true;
  }
  plat::CurrentUi().WhenShown(*this, [this] {
    plat::ActivateModeless(*this);
    if (!device_) StopBox(NoPrinterText(settingsPath_), "message");
  });
  return true;
}

// A null device_ is the mark for having no printer, tested by OnOK, EndRun and OnInitDialog, while
// printer_ is given noPrinter_ so that it has an object to call in either case. Without a
// destination the old device is dropped and Start is disabled.
void PrintingDialog::UsePrinter(const std::optional<Destination>& dest) {
  dest_ = dest;
  device_.reset();
  printer_.SetDevice(*noPrinter_);
  if (dest_) {
    device_ = std::make_unique<CairoPrintDevice>(*dest_, paper_);
    printer_.SetDevice(*device_);
  }
  Item(ctl::Printing::Start).Enable(device_ != nullptr);
}

void PrintingDialog::ShowPrintSetup() {
  // The dialog works on copies, so Cancel leaves the device as it was. This is called from the
  // options dialog, and a new destination holds at once, even if the options are then cancelled.
  std::optional<Destination> dest = dest_;
  PaperSize paper = paper_;
  PrintSetupDialog dlg(dest, paper, listPrinters_ ? listPrinters_() : std::vector<std::string>{}, this);
  if (dlg.DoModal() != plat::kIdOk) return;
  paper_ = paper;
  UsePrinter(dest);
}

void PrintingDialog::OnOK() {
  if (!running_ && device_ && Item(ctl::Printing::Start).enabled()) Start();
}

// During a run the dialog stays open: stop_ is only noted here, printer_ asks for it through the
// callback given to Step, and EndRun follows once Step returns false. A further Cancel then closes
// the window.
void PrintingDialog::OnCancel() {
  if (running_) {
    stop_ = true;
  } else {
    EndDialog(plat::kIdCancel);
  }
}

void PrintingDialog::Start() {
  // Cleared before the run, as a stop left from the run before would end this one too.
  stop_ = false;
  if (!printer_.Begin(listPath_)) {
    StopBox("Fail to open.\n" + printer_.listProblem(), listPath_);
    return;
  }
  Item(ctl::Printing::Start).Enable(false);
  // Options are locked during a run because a new destination would destroy the device that
  // printer_ is using.
  Item(ctl::Printing::Option).Enable(false);
  Item(ctl::Printing::Exit).Enable(false);
  Item(ctl::Printing::Stop).Enable(true);
  running_ = true;
  // One file per tick, so that Stop is seen between files.
  if (!SetTimer(kRunTimer, kRunTickMs)) {
    while (printer_.Step([this] { return stop_; }, [this](const std::string& l, bool r) { OnStatus(l, r); })) {
    }
    EndRun();
  }
}

void PrintingDialog::OnTimer(uint32_t id) {
  if (id != kRunTimer || !running_) return;
  if (!printer_.Step([this] { return stop_; }, [this](const std::string& l, bool r) { OnStatus(l, r); })) {
    // The timer goes first: EndRun clears running_, and OnDestroy kills the timer only while that
    // is set.
    KillTimer(kRunTimer);
    EndRun();
  }
}

void PrintingDialog::EndRun() {
  running_ = false;
  Item(ctl::Printing::Start).Enable(device_ != nullptr);
  Item(ctl::Printing::Option).Enable(true);
  Item(ctl::Printing::Exit).Enable(true);
  Item(ctl::Printing::Stop).Enable(false);
  // The window closes by itself only after a finished run without a failure. Otherwise it stays,
  // so that the status list can be read and Start used again.
  if (printer_.outcome() == RunOutcome::Finished && !printer_.failed()) {
    printedAll_ = true;
    EndDialog(plat::kIdOk);
  }
}

void PrintingDialog::OnStatus(const std::string& line, bool replacesLast) {
  plat::Control& list = Item(ctl::Printing::StatusList);
  if (replacesLast && list.count() > 0) list.DeleteString(list.count() - 1);
  list.SetCurSel(list.AddString(line));  // names as the file system shows them
}

void PrintingDialog::ShowOptions() {
  OptionDialog dlg(settings_, settingsPath_, [this] { ShowPrintSetup(); }, this);
  if (dlg.DoModal() == plat::kIdOk) {
    printer_.SetSettings(settings_);
    Item(ctl::Printing::Start).Enable(device_ != nullptr);
  }
}

void PrintingDialog::OnDestroy() {
  if (running_) KillTimer(kRunTimer);
  running_ = false;
  device_.reset();
  printer_.SetDevice(*noPrinter_);
}

OptionDialog::OptionDialog(PrintSettings& settings, std::string settingsPath, std::function<void()> setupPrinter,
                           plat::Window* parent, ListFaces listFaces)
    : plat::Dialog(LumistoDialogTemplate(ctl::dlg::Options), parent),
      settings_(settings),
      settingsPath_(std::move(settingsPath)),
      setupPrinter_(std::move(setupPrinter)),
      listFaces_(std::move(listFaces)) {
  OnClicked(ctl::Options::ChangeFont, [this] { ChangeFont(); });
  OnClicked(ctl::Options::SetupPrinter, [this] {
    if (setupPrinter_) setupPrinter_();
  });
  OnClicked(ctl::Options::Restore, [this] { Restore(); });
}

bool OptionDialog::OnInitDialog() {
  // The lists and fields are filled before the base call, so that values put into the controls
  // there have entries to select. Scale is chosen afterwards by hand, since DoDataExchange does
  // not load it.
  for (const char* t : kReverseTexts) Item(ctl::Options::Reverse).AddString(t);
  for (const char* t : kPositionTexts) Item(ctl::Options::Position).AddString(t);
  for (const char* t : kScaleTexts) Item(ctl::Options::Scale).AddString(t);
  for (plat::CtrlId spin : {ctl::Options::TopSpaceSpin, ctl::Options::LeftSpaceSpin, ctl::Options::BelowSpaceSpin,
                             ctl::Options::BitmapTopSpaceSpin})
    Item(spin).SetRange(0, 30);
  Item(ctl::Options::LineSpaceSpin).SetRange(0, 10);
  top_ = settings_.textTopSpace;
  below_ = settings_.textBottomSpace;
  left_ = settings_.textLeftSpace;
  line_ = settings_.textLineSpace;
  bitmapTop_ = settings_.bitmapTopSpace;
  reverse_ = settings_.bitmapReverse;
  position_ = settings_.bitmapPosition;
  scale_ = std::to_string(settings_.bitmapScale);
  plat::Dialog::OnInitDialog();
  // A stored scale such as 90 matches no entry and leaves the box without a selection; OnOK then
  // keeps the 90.
  Item(ctl::Options::Scale).SetCurSel(Item(ctl::Options::Scale).FindStringExact(scale_));
  return true;
}

bool OptionDialog::DoDataExchange(plat::Exchange& dx) {
  dx.Int(ctl::Options::TopSpace, top_, kTextInteger)
      .Int(ctl::Options::BelowSpace, below_, kTextInteger)
      .Int(ctl::Options::LeftSpace, left_, kTextInteger)
      .Int(ctl::Options::LineSpace, line_, kTextInteger)
      .Int(ctl::Options::BitmapTopSpace, bitmapTop_, kTextInteger)
      .ComboIndex(ctl::Options::Reverse, reverse_)
      .ComboIndex(ctl::Options::Position, position_);
  if (dx.Saving()) {
    const plat::Control& scale = Item(ctl::Options::Scale);
    scale_ = scale.curSel() >= 0 ? scale.ItemText(scale.curSel()) : "";
  }
  // The range checks are for saving alone. They have to match the spin ranges set in OnInitDialog,
  // as Int is given no limits: a typed line space of 12 is read as a number and fails only at the
  // check against 10.
  if (!dx.ok() || !dx.Saving()) return dx.ok();
  if (top_ < 0 || top_ > 30) return dx.Fail(kTextRange30, ctl::Options::TopSpace);
  if (below_ < 0 || below_ > 30) return dx.Fail(kTextRange30, ctl::Options::BelowSpace);
  if (left_ < 0 || left_ > 30) return dx.Fail(kTextRange30, ctl::Options::LeftSpace);
  if (line_ < 0 || line_ > 10) return dx.Fail(kTextRange10, ctl::Options::LineSpace);
  if (bitmapTop_ < 0 || bitmapTop_ > 30) return dx.Fail(kTextRange30, ctl::Options::BitmapTopSpace);
  return true;
}

void OptionDialog::Restore() {
  // The font goes straight into settings_, as the exchange has no field for it, and reaches the
  // file in OnOK. The other values stay in the fields and controls until then, so Cancel discards
  // them.
  settings_.font = FontSpec{};
  top_ = 20;
  below_ = 20;
  left_ = 25;
  line_ = 0;
  bitmapTop_ = 25;
  reverse_ = 1;
  position_ = 1;
  UpdateData(false);
  Item(ctl::Options::Scale).SetCurSel(Item(ctl::Options::Scale).FindStringExact("100"));
}

void OptionDialog::ChangeFont() {
  FontSpec chosen = settings_.font;
  FontDialog dlg(chosen, listFaces_ ? listFaces_() : std::vector<std::string>{}, this);
  if (dlg.DoModal() != plat::kIdOk) return;
  settings_.font = chosen;
  // The font is written at once, whatever becomes of the rest of the options.
  if (!SaveFontSettings(settingsPath_, settings_.font)) StopBox("The settings cannot be written.", settingsPath_);
}

void OptionDialog::OnOK() {
  if (!UpdateData(true)) return;
  // A box without a selection keeps the value it was opened with (a scale outside the list).
  if (reverse_ >= 0) settings_.bitmapReverse = reverse_;
  if (position_ >= 0) settings_.bitmapPosition = position_;
  if (!scale_.empty()) settings_.bitmapScale = std::atoi(scale_.c_str());
  settings_.bitmapTopSpace = bitmapTop_;
  settings_.textLeftSpace = left_;
  settings_.textTopSpace = top_;
  settings_.textBottomSpace = below_;
  settings_.textLineSpace = line_;
  // The font is saved again because Restore may have changed it without writing. If that fails,
  // the page settings are not written. The dialog closes with OK either way, so the new values
  // hold in memory.
  if (!SaveFontSettings(settingsPath_, settings_.font) || !SavePageSettings(settingsPath_, settings_))
    StopBox("The settings cannot be written.", settingsPath_);
  EndDialog(plat::kIdOk);
}

FontDialog::FontDialog(FontSpec& font, std::vector<std::string> faces, plat::Window* parent)
    : plat::Dialog(LumistoDialogTemplate(ctl::dlg::Font), parent), font_(font), faces_(std::move(faces)) {}

bool FontDialog::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  plat::Control& faces = Item(ctl::Font::Face);
  for (const auto& f : faces_) faces.AddString(f);
  int face = faces.FindStringExact(font_.faceName);
  // An unknown face falls back to the first entry; an empty list gets no selection.
  faces.SetCurSel(face >= 0 ? face : (faces.count() > 0 ? 0 : -1));
  for (const char* t : kStyleTexts) Item(ctl::Font::Style).AddString(t);
  // Weights from 600 count as bold: 700 with italic gives 2 + 1 = 3, Bold Italic. OnOK stores only
  // 400 or 700, so a 600 becomes 700.
  Item(ctl::Font::Style).SetCurSel((font_.weight >= 600 ? 2 : 0) + (font_.italic ? 1 : 0));
  for (int pt = kMinPoints; pt <= kMaxPoints; ++pt) Item(ctl::Font::Size).AddString(std::to_string(pt));
  // Twips to points, rounded: 220 gives 230 / 20 = 11, and -190 gives 200 / 20 = 10. A size
  // outside the list moves to its nearest end, so 400 shows as 12.
  const int points = std::clamp((std::abs(font_.height) + 10) / 20, kMinPoints, kMaxPoints);
  Item(ctl::Font::Size).SetCurSel(points - kMinPoints);
  return true;
}

void FontDialog::OnOK() {
  const plat::Control& faces = Item(ctl::Font::Face);
  // Without a face to select, OK does not close the dialog and font_ stays as it was.
  if (faces.curSel() < 0) {
    SetFocusTo(ctl::Font::Face);
    return;
  }
  const int style = std::max(0, Item(ctl::Font::Style).curSel());
  const int points = kMinPoints + std::max(0, Item(ctl::Font::Size).curSel());
  font_.faceName = faces.ItemText(faces.curSel());
  font_.weight = style >= 2 ? kBoldWeight : kNormalWeight;
  font_.italic = (style & 1) != 0;
  font_.width = 0;
  // A point is 20 twips, so 11 points give 220. The result is positive, a cell height, even where
  // the old height was negative.
  font_.height = points * 20;  // twice the size in tenths of a point
  EndDialog(plat::kIdOk);
}

PrintSetupDialog::PrintSetupDialog(std::optional<Destination>& dest, PaperSize& paper,
                                   std::vector<std::string> printers, plat::Window* parent)
    : plat::Dialog(LumistoDialogTemplate(ctl::dlg::PrintSetup), parent),
      dest_(dest),
      paper_(paper),
      printers_(std::move(printers)) {}

bool PrintSetupDialog::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  plat::Control& list = Item(ctl::PrintSetup::PrinterList);
  list.AddString(kPdfFilesEntry);
  for (const auto& p : printers_) list.AddString(p);
  int sel = 0;
  // Entry 0 is the PDF folder, so printers start at 1. A printer that is no longer listed gives a
  // negative index, which max turns into the PDF entry.
  if (dest_ && dest_->kind == OutputKind::Printer) sel = std::max(0, list.FindStringExact(dest_->target));
  list.SetCurSel(sel);
  if (dest_ && dest_->kind == OutputKind::PdfFolder) Item(ctl::PrintSetup::PdfFolder).SetText(dest_->target);
  Item(ctl::PrintSetup::Paper).AddString("A4");
  Item(ctl::PrintSetup::Paper).AddString("Letter");
  Item(ctl::PrintSetup::Paper).SetCurSel(paper_.width == kPaperLetter.width ? 1 : 0);
  return true;
}

void PrintSetupDialog::OnOK() {
  const int sel = Item(ctl::PrintSetup::PrinterList).curSel();
  // No selection counts as entry 0. The folder must exist before anything is written to dest_ or
  // paper_, so a refused OK changes nothing for the caller. dest_ keeps the path as typed;
  // StoredPath serves the check alone.
  if (sel <= 0) {
    const std::string folder = Item(ctl::PrintSetup::PdfFolder).text();
    if (folder.empty() || !plat::IsFolder(plat::StoredPath(folder))) {
      StopBox("The PDF folder does not exist.", folder);
      SetFocusTo(ctl::PrintSetup::PdfFolder);
      return;
    }
    dest_ = Destination{OutputKind::PdfFolder, folder};
  } else {
    dest_ = Destination{OutputKind::Printer, Item(ctl::PrintSetup::PrinterList).ItemText(sel)};
  }
  paper_ = Item(ctl::PrintSetup::Paper).curSel() == 1 ? kPaperLetter : kPaperA4;
  EndDialog(plat::kIdOk);
}

}  // namespace lumisto
