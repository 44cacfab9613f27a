#include "listprint/print_dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/base/path.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/ui/message_box.h"
#include "platform/ui/resources.h"

namespace lumisto {

extern const char kDialogScript[];

namespace {

constexpr uint32_t kRunTimer = 1;
constexpr uint32_t kRunTickMs = 100;

// Texts of failed field checks.
enum : uint32_t { kTextInteger = 1, kTextRange30, kTextRange10 };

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
  bool StartDoc(const std::string&, Orientation) override { return false; }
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
  static const plat::ResourceSet set = plat::ParseResources(kDialogScript);
  return set.dialogs.at(id);
}

void InstallInputReporter() {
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

PrintingDialog::PrintingDialog(std::string listPath, std::string settingsPath, FindPrinter findPrinter,
                               PaperSize paper, plat::Clock& clock,
                               std::function<std::vector<std::string>()> listPrinters)
    : plat::Dialog(LumistoDialogTemplate(kPrintingDialogId)),
      listPath_(std::move(listPath)),
      settingsPath_(std::move(settingsPath)),
      findPrinter_(std::move(findPrinter)),
      paper_(paper),
      listPrinters_(std::move(listPrinters)),
      noPrinter_(std::make_unique<NoPrinter>()),
      printer_(*noPrinter_, PrintSettings{}, clock) {
  OnClicked(kIdOption, [this] { ShowOptions(); });
  OnClicked(kIdExit, [this] { EndDialog(plat::kIdOk); });
}

PrintingDialog::~PrintingDialog() = default;

bool PrintingDialog::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  // The settings come first here, as the printer may be a folder named in them.
  settings_ = LoadPrintSettings(settingsPath_);
  printer_.SetSettings(settings_);
  if (!plat::IsFile(plat::StoredPath(listPath_))) {
    StopBox("No exist list file.", listPath_);
    EndDialog(plat::kIdCancel);
  }
  UsePrinter(findPrinter_ ? findPrinter_(settings_) : std::nullopt);
  if (!device_) StopBox("No printer found.", "message");
  return true;
}

void PrintingDialog::UsePrinter(const std::optional<Destination>& dest) {
  dest_ = dest;
  device_.reset();
  printer_.SetDevice(*noPrinter_);
  if (dest_) {
    device_ = std::make_unique<CairoPrintDevice>(*dest_, paper_);
    printer_.SetDevice(*device_);
  }
  Item(kIdStart).Enable(device_ != nullptr);
}

void PrintingDialog::ShowPrintSetup() {
  std::optional<Destination> dest = dest_;
  PaperSize paper = paper_;
  PrintSetupDialog dlg(dest, paper, listPrinters_ ? listPrinters_() : std::vector<std::string>{}, this);
  if (dlg.DoModal() != plat::kIdOk) return;
  paper_ = paper;
  UsePrinter(dest);
}

void PrintingDialog::OnOK() {
  if (!running_ && device_ && Item(kIdStart).enabled()) Start();
}

void PrintingDialog::OnCancel() {
  if (running_) {
    stop_ = true;
  } else {
    EndDialog(plat::kIdCancel);
  }
}

void PrintingDialog::Start() {
  stop_ = false;
  if (!printer_.Begin(listPath_)) {
    StopBox("Fail to open.", listPath_);
    return;
  }
  Item(kIdStart).Enable(false);
  Item(kIdOption).Enable(false);
  Item(kIdExit).Enable(false);
  Item(kIdStop).Enable(true);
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
    KillTimer(kRunTimer);
    EndRun();
  }
}

void PrintingDialog::EndRun() {
  running_ = false;
  Item(kIdStart).Enable(device_ != nullptr);
  Item(kIdOption).Enable(true);
  Item(kIdExit).Enable(true);
  Item(kIdStop).Enable(false);
  if (printer_.outcome() == RunOutcome::Finished && !printer_.failed()) {
    printedAll_ = true;
    EndDialog(plat::kIdOk);
  }
}

void PrintingDialog::OnStatus(const std::string& line, bool replacesLast) {
  plat::Control& list = Item(kIdStatusList);
  if (replacesLast && list.count() > 0) list.DeleteString(list.count() - 1);
  list.SetCurSel(list.AddString(line));  // names as the file system shows them
}

void PrintingDialog::ShowOptions() {
  OptionDialog dlg(settings_, settingsPath_, [this] { ShowPrintSetup(); }, this);
  if (dlg.DoModal() == plat::kIdOk) {
    printer_.SetSettings(settings_);
    Item(kIdStart).Enable(device_ != nullptr);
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
    : plat::Dialog(LumistoDialogTemplate(kOptionDialogId), parent),
      settings_(settings),
      settingsPath_(std::move(settingsPath)),
      setupPrinter_(std::move(setupPrinter)),
      listFaces_(std::move(listFaces)) {
  OnClicked(kIdChangeFont, [this] { ChangeFont(); });
  OnClicked(kIdSetupPrinter, [this] {
    if (setupPrinter_) setupPrinter_();
  });
  OnClicked(kIdRestore, [this] { Restore(); });
}

bool OptionDialog::OnInitDialog() {
  for (const char* t : kReverseTexts) Item(kIdReverse).AddString(t);
  for (const char* t : kPositionTexts) Item(kIdPosition).AddString(t);
  for (const char* t : kScaleTexts) Item(kIdScale).AddString(t);
  for (plat::CtrlId spin : {1017, 1018, 1019, 1021}) Item(spin).SetRange(0, 30);
  Item(1020).SetRange(0, 10);
  top_ = settings_.textTopSpace;
  below_ = settings_.textBottomSpace;
  left_ = settings_.textLeftSpace;
  line_ = settings_.textLineSpace;
  bitmapTop_ = settings_.bitmapTopSpace;
  reverse_ = settings_.bitmapReverse;
  position_ = settings_.bitmapPosition;
  scale_ = std::to_string(settings_.bitmapScale);
  plat::Dialog::OnInitDialog();
  Item(kIdScale).SetCurSel(Item(kIdScale).FindStringExact(scale_));
  return true;
}

bool OptionDialog::DoDataExchange(plat::Exchange& dx) {
  dx.Int(kIdTopSpace, top_, kTextInteger)
      .Int(kIdBelowSpace, below_, kTextInteger)
      .Int(kIdLeftSpace, left_, kTextInteger)
      .Int(kIdLineSpace, line_, kTextInteger)
      .Int(kIdBitmapTopSpace, bitmapTop_, kTextInteger)
      .ComboIndex(kIdReverse, reverse_)
      .ComboIndex(kIdPosition, position_);
  if (dx.Saving()) {
    const plat::Control& scale = Item(kIdScale);
    scale_ = scale.curSel() >= 0 ? scale.ItemText(scale.curSel()) : "";
  }
  if (!dx.ok() || !dx.Saving()) return dx.ok();
  if (top_ < 0 || top_ > 30) return dx.Fail(kTextRange30, kIdTopSpace);
  if (below_ < 0 || below_ > 30) return dx.Fail(kTextRange30, kIdBelowSpace);
  if (left_ < 0 || left_ > 30) return dx.Fail(kTextRange30, kIdLeftSpace);
  if (line_ < 0 || line_ > 10) return dx.Fail(kTextRange10, kIdLineSpace);
  if (bitmapTop_ < 0 || bitmapTop_ > 30) return dx.Fail(kTextRange30, kIdBitmapTopSpace);
  return true;
}

void OptionDialog::Restore() {
  settings_.font = FontSpec{};
  top_ = 20;
  below_ = 20;
  left_ = 25;
  line_ = 0;
  bitmapTop_ = 25;
  reverse_ = 1;
  position_ = 1;
  UpdateData(false);
  Item(kIdScale).SetCurSel(Item(kIdScale).FindStringExact("100"));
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
  if (!SaveFontSettings(settingsPath_, settings_.font) || !SavePageSettings(settingsPath_, settings_))
    StopBox("The settings cannot be written.", settingsPath_);
  EndDialog(plat::kIdOk);
}

FontDialog::FontDialog(FontSpec& font, std::vector<std::string> faces, plat::Window* parent)
    : plat::Dialog(LumistoDialogTemplate(kFontDialogId), parent), font_(font), faces_(std::move(faces)) {}

bool FontDialog::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  plat::Control& faces = Item(kIdFontFace);
  for (const auto& f : faces_) faces.AddString(f);
  int face = faces.FindStringExact(font_.faceName);
  faces.SetCurSel(face >= 0 ? face : (faces.count() > 0 ? 0 : -1));
  for (const char* t : kStyleTexts) Item(kIdFontStyle).AddString(t);
  Item(kIdFontStyle).SetCurSel((font_.weight >= 600 ? 2 : 0) + (font_.italic ? 1 : 0));
  for (int pt = kMinPoints; pt <= kMaxPoints; ++pt) Item(kIdFontSize).AddString(std::to_string(pt));
  const int points = std::clamp((std::abs(font_.height) + 10) / 20, kMinPoints, kMaxPoints);
  Item(kIdFontSize).SetCurSel(points - kMinPoints);
  return true;
}

void FontDialog::OnOK() {
  const plat::Control& faces = Item(kIdFontFace);
  if (faces.curSel() < 0) {
    SetFocusTo(kIdFontFace);
    return;
  }
  const int style = std::max(0, Item(kIdFontStyle).curSel());
  const int points = kMinPoints + std::max(0, Item(kIdFontSize).curSel());
  font_.faceName = faces.ItemText(faces.curSel());
  font_.weight = style >= 2 ? kBoldWeight : kNormalWeight;
  font_.italic = (style & 1) != 0;
  font_.width = 0;
  font_.height = points * 20;  // twice the size in tenths of a point
  EndDialog(plat::kIdOk);
}

PrintSetupDialog::PrintSetupDialog(std::optional<Destination>& dest, PaperSize& paper,
                                   std::vector<std::string> printers, plat::Window* parent)
    : plat::Dialog(LumistoDialogTemplate(kPrintSetupDialogId), parent),
      dest_(dest),
      paper_(paper),
      printers_(std::move(printers)) {}

bool PrintSetupDialog::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  plat::Control& list = Item(kIdPrinterList);
  list.AddString(kPdfFilesEntry);
  for (const auto& p : printers_) list.AddString(p);
  int sel = 0;
  if (dest_ && dest_->kind == OutputKind::Printer) sel = std::max(0, list.FindStringExact(dest_->target));
  list.SetCurSel(sel);
  if (dest_ && dest_->kind == OutputKind::PdfFolder) Item(kIdPdfFolder).SetText(dest_->target);
  Item(kIdPaper).AddString("A4");
  Item(kIdPaper).AddString("Letter");
  Item(kIdPaper).SetCurSel(paper_.width == kPaperLetter.width ? 1 : 0);
  return true;
}

void PrintSetupDialog::OnOK() {
  const int sel = Item(kIdPrinterList).curSel();
  if (sel <= 0) {
    const std::string folder = Item(kIdPdfFolder).text();
    if (folder.empty() || !plat::IsFolder(plat::StoredPath(folder))) {
      StopBox("The PDF folder does not exist.", folder);
      SetFocusTo(kIdPdfFolder);
      return;
    }
    dest_ = Destination{OutputKind::PdfFolder, folder};
  } else {
    dest_ = Destination{OutputKind::Printer, Item(kIdPrinterList).ItemText(sel)};
  }
  paper_ = Item(kIdPaper).curSel() == 1 ? kPaperLetter : kPaperA4;
  EndDialog(plat::kIdOk);
}

}  // namespace lumisto
