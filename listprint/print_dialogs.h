#pragma once
// The list printer's two dialogs on the window model: "Printing" with its status list and the
// Start, Stop, Option and Exit buttons, and "Option" with the page layout of text and bitmaps.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "listprint/cairo_device.h"
#include "listprint/control_ids.h"
#include "listprint/cups_printer.h"
#include "listprint/list_run.h"
#include "listprint/print_settings.h"
#include "platform/base/clock.h"
#include "platform/ui/window.h"

namespace lumisto {

const plat::DialogTemplate& LumistoDialogTemplate(uint32_t id);

// Shows a failed field check of these dialogs with the text of its id.
void InstallInputReporter();

// Finds where documents go: the default printer, else the settings' PDF folder; nothing when
// neither is set up.
using FindPrinter = std::function<std::optional<Destination>(const PrintSettings&)>;
std::optional<Destination> FindDefaultDestination(const PrintSettings& settings);

class PrintingDialog : public plat::Dialog {
 public:
  PrintingDialog(std::string listPath, std::string settingsPath, FindPrinter findPrinter = FindDefaultDestination,
                 PaperSize paper = kPaperA4, plat::Clock& clock = plat::DefaultClock(),
                 std::function<std::vector<std::string>()> listPrinters = PrinterNames);
  ~PrintingDialog() override;

  bool OnInitDialog() override;
  void OnOK() override;      // "Start(&S)"
  // Escape, the title bar's close button and Alt+F4: during a run "Stop(&C)", which asks the
  // run to stop before the next file; otherwise "Exit(&E)".
  void OnCancel() override;
  void OnTimer(uint32_t id) override;
  void OnDestroy() override;

  const PrintSettings& settings() const { return settings_; }
  bool failed() const { return printer_.failed(); }
  // True once a run has printed every file of the list (the dialog then ends by itself).
  bool printedAll() const { return printedAll_; }
  bool hasPrinter() const { return device_ != nullptr; }

 private:
  void Start();
  void EndRun();
  void ShowOptions();
  void UsePrinter(const std::optional<Destination>& dest);
  void ShowPrintSetup();
  void OnStatus(const std::string& line, bool replacesLast);

  std::string listPath_;
  std::string settingsPath_;
  FindPrinter findPrinter_;
  PaperSize paper_;
  std::function<std::vector<std::string>()> listPrinters_;
  std::optional<Destination> dest_;
  PrintSettings settings_;
  std::unique_ptr<CairoPrintDevice> device_;
  class NoPrinter;
  std::unique_ptr<NoPrinter> noPrinter_;
  ListPrinter printer_;
  bool stop_ = false;
  bool running_ = false;
  bool printedAll_ = false;
};

// The faces a font may be chosen from.
using ListFaces = std::function<std::vector<std::string>()>;

class OptionDialog : public plat::Dialog {
 public:
  // Edits the settings in place on OK and writes them to the settings file; setupPrinter makes
  // the printer anew.
  OptionDialog(PrintSettings& settings, std::string settingsPath, std::function<void()> setupPrinter,
               plat::Window* parent = nullptr, ListFaces listFaces = FixedPitchFaces);

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;

 private:
  void Restore();
  void ChangeFont();

  PrintSettings& settings_;
  std::string settingsPath_;
  std::function<void()> setupPrinter_;
  ListFaces listFaces_;
  int top_ = 0, below_ = 0, left_ = 0, line_ = 0, bitmapTop_ = 0;
  int reverse_ = 0, position_ = 0;
  std::string scale_;
};

// Choosing the text font: a fixed-pitch face, its style and a size of 8 to 12 points. On OK the
// record takes the face, weight and italic flag, width 0 and the height in twips.
class FontDialog : public plat::Dialog {
 public:
  FontDialog(FontSpec& font, std::vector<std::string> faces, plat::Window* parent = nullptr);
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  FontSpec& font_;
  std::vector<std::string> faces_;
};

// Choosing the printer: a printer of the print system, or PDF files in a folder; and the paper.
class PrintSetupDialog : public plat::Dialog {
 public:
  PrintSetupDialog(std::optional<Destination>& dest, PaperSize& paper, std::vector<std::string> printers,
                   plat::Window* parent = nullptr);
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  std::optional<Destination>& dest_;
  PaperSize& paper_;
  std::vector<std::string> printers_;
};

}  // namespace lumisto
