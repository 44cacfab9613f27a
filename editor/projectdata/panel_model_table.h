#pragma once
// The panel models and the connection-option categories of a project, read at start-up from the
// panel entry table "ENTRY.INI" of the system folder; landscape models are paired with their
// portrait twins so that a choice can offer one panel in two orientations.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct PanelModel {
  std::string code;         // decimal text; the project's "Panel" key holds it
  std::string name;         // shared by the landscape and portrait entries of one panel
  int32_t width = 0;        // dots
  int32_t height = 0;
  int32_t cellPitch = 0;    // touch cells (the switch grid), dots
  std::string displayKind;  // "EL", "LCD", "STN" or "TFT"
  int32_t colorBits = 0;    // 2 to this power colours
};

struct OptionChoice {
  std::string code;  // what the project stores in "Option00" to "Option09"
  std::string text;  // what lists show
};

struct OptionCategory {
  std::string section;
  std::string label;
  int32_t count = 0;  // entries read from the section
};

class PanelModelTable {
 public:
  static constexpr int kMaxSummary = 10;
  static constexpr int kMaxEntries = 128;
  static constexpr uint16_t kNoModel = 65535;

  PanelModelTable() = default;
  PanelModelTable(const PanelModelTable&) = delete;
  PanelModelTable& operator=(const PanelModelTable&) = delete;

  // Reads the table (meant for an empty table): 1, or 0 with LoadErrorDetail set.
  int Load(std::string_view path);
  void Clear();

  int GetModelCount() const { return static_cast<int>(models_.size()); }
  const PanelModel* GetModel(int i) const;
  int FindModel(std::string_view code) const;
  int FormatModel(std::string& out, int i) const;

  int GetCategoryCount() const { return summaryCount_ - 1; }
  int GetCategoryLabel(std::string& out, int category) const;
  int GetChoiceCount(int category) const;
  const OptionChoice* GetChoice(int choice, int category) const;
  int FindChoice(std::string_view code, int category) const;

  int GetPairCount() const { return static_cast<int>(landscape_.size()); }
  int FormatPair(std::string& out, int pair) const;
  const PanelModel* GetPairModel(int pair, int portrait) const;
  int FindPair(std::string_view code) const;
  bool IsPortraitModel(std::string_view code) const;
  void BuildPairs();

 private:
  bool CategoryInRange(int category) const { return category >= 0 && category < GetCategoryCount(); }
  int32_t summaryCount_ = 0;
  OptionCategory categories_[kMaxSummary + 1];
  std::vector<std::unique_ptr<PanelModel>> models_;
  std::vector<std::unique_ptr<OptionChoice>> choices_[kMaxSummary];
  std::vector<uint16_t> landscape_;
  std::vector<uint16_t> portrait_;
};

// "%s %3dx%3d %-3s %d colors %s" with the model's name, larger and smaller side, display kind,
// colour count and the orientation text.
std::string FormatModelText(const PanelModel& m, std::string_view orientation);
