#pragma once
// The child frame of a screen, library part, library texture or arrangement-part contents editor,
// `CQxWnd`: one screen editing view inside a sunken edge, a ruler along the top and one along the
// left edge. It sizes itself to the screen at the zoom, keeps the view from showing scroll bars
// for a one-pixel shortfall, and closes and saves the editors opened from it (part contents and
// program editors, at any depth) before its own document.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editor/doc/qx_doc.h"
#include "editor/frame/edit_frame.h"
#include "editor/frame/gauge_bar.h"
#include "editor/view/screen_view.h"
#include "platform/ui/child_frame.h"

class CQxDoc;

class CQxWnd : public plat::ChildFrame, public IEditFrame {
 public:
  // The view's sunken edge (the system's edge width and height).
  static constexpr int kEdge = 2;

  CQxWnd();
  ~CQxWnd() override;

  // Creates the frame in the work space with its rulers and puts the view into it over the
  // document (the view's set-up is the caller's). Hidden until shown with ShowEditor.
  bool CreateEditor(plat::MdiClient& mdi, CQxDoc& doc, CQxView& view, const plat::Rect& rect);
  // Shows the frame: the first frame shown maximised when the settings ask for it, otherwise
  // moved to the work space's corner when no shown frame stands there.
  void ShowEditor();

  CQxView* view() const { return view_; }
  CQxDoc* document() const override { return doc_; }
  // The frame showing a document, or nullptr.
  static CQxWnd* FrameOf(const CQxDoc* doc);

  void ShowRulers(bool show) override;
  bool AreRulersVisible() const;
  // Stores the zoom in the view and gives the previous one; the rulers follow at once, the caller
  // redraws the view and resizes the frame.
  uint32_t StoreZoom(uint32_t percent);

  // What the main frame asks of an editing window: the document's state, saving and closing,
  // and the "Display" dialog's settings of the view (the zoom and the rulers at once, each
  // change redrawn).
  plat::ChildFrame& frame() override { return *this; }
  bool IsModified() const override { return IsAnyModified(); }
  bool SaveDocument() override { return SaveAllModified(); }
  bool CloseAsking() override { return CloseEditor(); }
  const ScreenDisplayInfo* DisplayInfo() const override;
  bool GetViewDisplay(ViewDisplay& out) const override;
  void SetZoom(int percent) override;
  void ApplyViewDisplay(const ViewDisplay& display) override;
  // The client size that shows the whole screen at the zoom, (0, 0) without a view; and the
  // frame size around it.
  plat::Size GetClientSizeForScreen() const;
  plat::Size GetFrameSizeForScreen() const;
  // "Arrange window to object size".
  void ArrangeToObject();

  bool IsAnyModified() const;
  bool SaveAllModified();
  // Saves the window's document whether changed or not ("Save"): false when refused or failed.
  bool SaveOwnDocument();
  bool CloseEditor();

  // Called once the frame is gone (closed by the user or the program).
  std::function<void(CQxWnd&)> onDestroyed;

  // The rulers.
  CGaugeBar verticalRuler;
  CGaugeBar horizontalRuler;

  // Maximises the first frame shown (the "ChildWnd" setting, set at start-up).
  static bool maximizeFirstFrame;

  void OnClose() override;
  void OnSize() override;
  void OnDestroy() override;
  void OnPaintBar(plat::ChildBar& bar) override;

 private:
  bool SaveDocument(CQxDoc& doc);
  void RegisterCommands();

  CQxDoc* doc_ = nullptr;
  CQxView* view_ = nullptr;
};

// Whether no shown frame of the work space (other than `except`) has its top-left corner within
// 16 pixels of the work space's top-left.
bool IsFreeAreaCornerEmpty(const plat::MdiClient& mdi, const plat::ChildFrame* except);

// A screen window opened from a file: the frame with its view and document.
struct ScreenWindow {
  ScreenWindow();
  ~ScreenWindow();  // the frame goes first, then the view, then the document
  std::unique_ptr<CQxDoc> doc;
  std::unique_ptr<CQxView> view;
  std::unique_ptr<CQxWnd> frame;
};

// Opens the screen file `name` (its name without ".PAD") of a project folder in a child window of
// the work space, sized to the screen at the zoom of the settings, and paints it. Nothing when
// the file cannot be read (its message shown).
std::unique_ptr<ScreenWindow> OpenScreenWindow(plat::MdiClient& mdi, const std::string& projectFolder,
                                               const std::string& name);
