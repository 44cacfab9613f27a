#pragma once
// The "Preview" dialog: a list of data files (screens, library parts, groups of parts, textures,
// bitmaps) shown as 128 x 96 thumbnails, one row each with its name, to choose one by its picture.
// Each row's file is read and rendered once, when the row is first drawn, and the thumbnail is
// kept for later paints; a file whose content cannot be read is reported once, after the paint.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/elements/gdi_toolkit.h"
#include "platform/gdi/surface.h"
#include "platform/ui/window.h"

inline constexpr int kThumbnailWidth = 128;
inline constexpr int kThumbnailHeight = 96;
inline constexpr int kPreviewRowHeight = 102;

// One rendered thumbnail: the picture (128 x 96) and how the file was read.
struct Thumbnail {
  enum Status { kRendered, kNoSize, kContentInvalid } status = kNoSize;
  plat::Surface picture;
  // The file error to report for kContentInvalid: the headline and explanation ids.
  uint32_t headline = 0, explanation = 0;
};

// Reads the file of a row and renders it into a thumbnail; no message is shown. With auto scale a
// larger picture is fitted keeping its aspect, a smaller one shown at full size; without it the
// picture's top-left 128 x 96 dots are shown. The info's zoom is 100 while rendering.
Thumbnail RenderThumbnail(const std::string& name, const std::string& path, bool autoScale, ScreenDisplayInfo& info);

class CPreviewListBox {
 public:
  // Attaches to the owner-drawn list box of a window; the rows are drawn through this object.
  void Attach(plat::Window& wnd, plat::CtrlId id);
  // One row per name; the pointers are kept (not owned). False when one is null.
  bool SetItems(const std::vector<std::string>* names, const std::vector<std::string>* paths, const uint32_t* autoScale,
                ScreenDisplayInfo* info);
  // Selects row i, or clears the selection for an index out of range (true).
  bool SelectIndex(int i);
  int count() const { return count_; }

  // Draws one row (the whole row, or only its selection frame for a selection change).
  void DrawItem(plat::DrawItem& di);
  // Forgets every thumbnail, so that each row is rendered again (the auto-scale setting changed).
  void ResetThumbnails();
  // Files whose content could not be read, not reported yet; each file is handed out once.
  std::vector<std::pair<std::string, Thumbnail>> TakeFailures();
  // Called when a drawing found a new failure (the dialog reports it after the paint).
  std::function<void()> onFailure;

 private:
  const Thumbnail& ThumbnailOf(int index);

  plat::Window* wnd_ = nullptr;
  plat::CtrlId id_ = 0;
  const std::vector<std::string>* names_ = nullptr;
  const std::vector<std::string>* paths_ = nullptr;
  const uint32_t* autoScale_ = nullptr;
  ScreenDisplayInfo* info_ = nullptr;
  int count_ = 0;
  std::vector<std::optional<Thumbnail>> thumbnails_;
  std::vector<int> failed_;    // rows not reported yet
  std::vector<bool> reported_;
};

// Reads and writes the application's "AutoScale" setting.
struct PreviewSettings {
  std::function<uint32_t()> load;
  std::function<void(uint32_t)> store;
};

class CDlgPreview : public plat::Dialog {
 public:
  CDlgPreview(const char* title, const plat::Rect* placement, ScreenDisplayInfo* info, uint32_t placementFlag,
              PreviewSettings settings, plat::Window* parent = nullptr);
  ~CDlgPreview() override;

  // Appends a row: its index.
  int AddItem(const std::string& name, const std::string& path);

  uint32_t autoScale = 1;
  int selection = -1;
  int initialSelection = -1;

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;
  void OnTimer(uint32_t id) override;
  void UpdateOkButton();
  void OnAutoScale();

  CPreviewListBox& list() { return list_; }

 private:
  void ReportFailures();

  std::string title_;
  plat::Rect placement_{};
  ScreenDisplayInfo* info_;
  uint32_t placementFlag_;
  PreviewSettings settings_;
  CPreviewListBox list_;
  std::vector<std::string> names_, paths_;
};
