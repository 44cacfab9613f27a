/*
 * Reads the panel table's settings file into a list of models and up to nine lists of option
 * choices, then joins models that are one panel in two orientations. Load goes from the "Summary"
 * section to the sections it names and ends with BuildPairs. Section 0 holds the models, so public
 * category c is categories_[c + 1] and choices_[c]. The two pair lists run in parallel and hold
 * indexes into models_, so a change of that list needs BuildPairs again.
 */
#include "editor/projectdata/panel_model_table.h"

#include <algorithm>
#include <cstdio>

#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/list_file.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/input_limits.h"
#include "platform/base/ini.h"

namespace {

constexpr size_t kValueLimit = 255;  // every value of the table is at most 255 characters

// The value of a key as the private-profile read gives it, nothing when it is missing or empty.
bool ReadValue(const plat::IniDocument& doc, const std::string& section, const char* key, std::string& value) {
  auto v = doc.Get(section, key);
  if (!v || v->empty()) return false;
  value = v->substr(0, kValueLimit);
  return true;
}

}  // namespace

// The larger side comes first, so both orientations of a panel read the same apart from the
// orientation text: 480 x 640 shows as 640x480. A colorBits of 8 gives 256 colours; a value
// outside 0 to 30 gives 0, because a further shift would overflow the int.
std::string FormatModelText(const PanelModel& m, std::string_view orientation) {
  int colors = (m.colorBits >= 0 && m.colorBits < 31) ? (1 << m.colorBits) : 0;
  std::string o(orientation);
  return FormatText(AppText(app_text::kModelFormat), m.name.c_str(), std::max(m.width, m.height),
                    std::min(m.width, m.height), m.displayKind.c_str(), colors, o.c_str());
}

void PanelModelTable::Clear() {
  models_.clear();
  for (auto& c : choices_) c.clear();
  for (auto& c : categories_) c = OptionCategory{};
  landscape_.clear();
  portrait_.clear();
  summaryCount_ = 0;
}

// A file that cannot be loaded leaves doc empty, so the read ends at the missing first "Summary"
// entry with the section error. A failure in a later section keeps what was read up to there and
// skips BuildPairs.
int PanelModelTable::Load(std::string_view path) {
  LoadErrorDetail.clear();
  plat::IniDocument doc;
  if (auto bytes = plat::LoadFile(path, plat::InputLimit(plat::InputKind::Settings))) {
    doc = plat::IniDocument::Parse(std::string_view(reinterpret_cast<const char*>(bytes.value().data()), bytes.value().size()));
  }
  char key[8];
  std::string value;
  std::vector<std::string> f;
  summaryCount_ = 0;
  for (int i = 0; i < kMaxSummary; ++i) {
    std::snprintf(key, sizeof key, "%03d", i);
    // Numbering must be without gaps: with 000, 001 and 003 present the loop ends at 002 and 003
    // is not read. An empty value ends it as well.
    if (!ReadValue(doc, "Summary", key, value)) break;
    if (SplitFields(f, value, 32) != 2) {
      LoadErrorDetail = FormatText(AppText(app_text::kSectionEntryInvalid), "Summary", key);
      return 0;
    }
    categories_[i].section = f[0];
    categories_[i].label = f[1];
    summaryCount_ = i + 1;
  }
  if (summaryCount_ == 0) {
    LoadErrorDetail = FormatText(AppText(app_text::kSectionInvalid), "Summary");
    return 0;
  }
  for (int r = 0; r < summaryCount_ && !categories_[r].section.empty(); ++r) {
    OptionCategory& cat = categories_[r];
    cat.count = 0;
    for (int i = 0; i < kMaxEntries; ++i) {
      std::snprintf(key, sizeof key, "%03d", i);
      if (!ReadValue(doc, cat.section, key, value)) break;
      int n = SplitFields(f, value, 32);
      // A model entry has seven fields, a choice has two (code and text). One entry with another
      // field count fails the whole load.
      if (n != (r == 0 ? 7 : 2)) {
        LoadErrorDetail = FormatText(AppText(app_text::kSectionEntryInvalid), cat.section.c_str(), key);
        return 0;
      }
      try {
        if (r == 0) {
          auto m = std::make_unique<PanelModel>();
          m->code = f[0];
          m->name = f[1];
          m->width = TextToLong(f[2]);
          m->height = TextToLong(f[3]);
          m->cellPitch = TextToLong(f[4]);
          m->displayKind = f[5];
          m->colorBits = TextToLong(f[6]);
          models_.push_back(std::move(m));
        } else {
          choices_[r - 1].push_back(std::make_unique<OptionChoice>(OptionChoice{f[0], f[1]}));
        }
      } catch (const std::bad_alloc&) {
        ShowOutOfMemory();
        continue;  // the entry is skipped
      }
      cat.count = i + 1;
    }
  }
  BuildPairs();
  return 1;
}

const PanelModel* PanelModelTable::GetModel(int i) const {
  return i >= 0 && i < GetModelCount() ? models_[static_cast<size_t>(i)].get() : nullptr;
}

int PanelModelTable::FindModel(std::string_view code) const {
  for (int i = 0; i < GetModelCount(); ++i)
    if (plat::EqualsNoCase(models_[static_cast<size_t>(i)]->code, code)) return i;
  return -1;
}

int PanelModelTable::FormatModel(std::string& out, int i) const {
  const PanelModel* m = GetModel(i);
  if (!m) return 0;
  out = FormatModelText(*m, AppText(m->width > m->height ? app_text::kNormal : app_text::kVertical));
  return 1;
}

int PanelModelTable::GetCategoryLabel(std::string& out, int category) const {
  if (!CategoryInRange(category)) return 0;
  out = categories_[category + 1].label;
  return 1;
}

// Gives 0 for a category out of range, which GetChoice and FindChoice rely on as their bounds
// check. On an empty table GetCategoryCount is -1, so no category is in range.
int PanelModelTable::GetChoiceCount(int category) const {
  return CategoryInRange(category) ? static_cast<int>(choices_[category].size()) : 0;
}

const OptionChoice* PanelModelTable::GetChoice(int choice, int category) const {
  if (choice < 0 || choice >= GetChoiceCount(category)) return nullptr;
  return choices_[category][static_cast<size_t>(choice)].get();
}

int PanelModelTable::FindChoice(std::string_view code, int category) const {
  for (int j = 0; j < GetChoiceCount(category); ++j)
    if (plat::EqualsNoCase(choices_[category][static_cast<size_t>(j)]->code, code)) return j;
  return -1;
}

// Greedy pairing in table order: an unused model takes the first later unused one with the sides
// swapped and the other values except the code equal. With model 0 at 640 x 480 and its twin 1 at
// 480 x 640, the pair is landscape 0, portrait 1. A model without a twin gets its own pair with
// kNoModel on the other side; if square, it stands as landscape.
void PanelModelTable::BuildPairs() {
  landscape_.clear();
  portrait_.clear();
  std::vector<bool> used(models_.size(), false);
  for (size_t i = 0; i < models_.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    const PanelModel& m = *models_[i];
    bool upright = m.width < m.height;
    uint16_t self = static_cast<uint16_t>(i), other = kNoModel;
    for (size_t j = i + 1; j < models_.size(); ++j) {
      const PanelModel& t = *models_[j];
      if (!used[j] && plat::EqualsNoCase(t.name, m.name) && t.width == m.height && t.height == m.width &&
          t.cellPitch == m.cellPitch && plat::EqualsNoCase(t.displayKind, m.displayKind) &&
          t.colorBits == m.colorBits) {
        used[j] = true;
        other = static_cast<uint16_t>(j);
        break;
      }
    }
    landscape_.push_back(upright ? other : self);
    portrait_.push_back(upright ? self : other);
  }
}

int PanelModelTable::FormatPair(std::string& out, int pair) const {
  if (pair < 0 || pair >= GetPairCount()) return 0;
  const PanelModel* m = GetPairModel(pair, 0);
  out = m ? FormatModelText(*m, "") : AppText(app_text::kUnknownPair);
  return 1;
}

const PanelModel* PanelModelTable::GetPairModel(int pair, int portrait) const {
  if (pair < 0 || pair >= GetPairCount()) return nullptr;
  uint16_t i = portrait ? portrait_[static_cast<size_t>(pair)] : landscape_[static_cast<size_t>(pair)];
  return i == kNoModel ? nullptr : GetModel(i);
}

// The fallback is pair 0, for an unknown code too, so the result alone does not tell whether the
// code was found; FindModel does.
int PanelModelTable::FindPair(std::string_view code) const {
  int m = FindModel(code);
  if (m < 0) return 0;
  for (int p = 0; p < GetPairCount(); ++p)
    if (landscape_[static_cast<size_t>(p)] == m) return p;
  for (int p = 0; p < GetPairCount(); ++p)
    if (portrait_[static_cast<size_t>(p)] == m) return p;
  return 0;
}

bool PanelModelTable::IsPortraitModel(std::string_view code) const {
  int m = FindModel(code);
  if (m < 0) return false;
  for (int p = 0; p < GetPairCount(); ++p)
    if (portrait_[static_cast<size_t>(p)] == m) return true;
  return false;
}
