#include "editor/frame/frame_document_commands.h"

#include <algorithm>
#include <memory>

#include "editor/projectdata/library_index.h"
#include "editor/common/code_page_text.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/qx_doc.h"
#include "editor/frame/qx_wnd.h"
#include "editor/library/library_commands.h"
#include "editor/properties/attributes/attr_document_commands.h"
#include "editor/res/command_ids.h"
#include "editor/view/view_environment.h"
#include "platform/gdi/dc.h"

namespace {

// The screen window's view and document as the property and print commands use them. One per
// window, so the paths of the last print are proposed again the next time.
class FrameDocumentView : public DocumentView {
 public:
  explicit FrameDocumentView(CQxWnd& frame) : frame_(frame) {}

  CQxDoc& Document() override { return *frame_.document(); }
  ScreenDisplayInfo& Display() override { return frame_.view()->displayInfo(); }
  plat::Size PanelSize() const override {
    const ViewPanel& p = GetViewEnvironment().panel;
    return plat::Size{p.width, p.height};
  }
  std::string MemberText() const override {
    const CQxDoc& doc = *frame_.document();
    const LibraryIndex* library = GetDocEnvironment().library;
    std::string text;
    const int kind = doc.kind == kDocLibraryTexture ? kLibraryTextures : kLibraryParts;
    if (!library || !library->GetMemberText(text, doc.name, kind)) return std::string();
    return text;
  }
  std::string LogFolder() const override { return GetFrameDocumentServices().logFolder; }

  // The mapping and scroll sizes follow the area; a window smaller than the area at the zoom (and
  // neither maximised nor minimised) is fitted to it, never made larger.
  void FitParentToScreen() override {
    CQxView& view = *frame_.view();
    view.UpdateScrollSizes();
    if (!frame_.mdi() || frame_.IsZoomed() || frame_.IsIconic()) return;
    const ScreenDisplayInfo& info = view.displayInfo();
    const int zoom = int(info.zoom);
    const plat::Size client = view.clientSize();
    if (client.cx + 1 >= (info.area.right() + 9) * zoom / 100 && client.cy + 1 >= (info.area.bottom() + 9) * zoom / 100)
      return;
    const plat::Size want = frame_.GetFrameSizeForScreen();
    const plat::Rect r = frame_.restoreRect();
    const int w = std::min(r.Width(), want.cx), h = std::min(r.Height(), want.cy);
    frame_.mdi()->Move(frame_, plat::Rect{r.left, r.top, r.left + w, r.top + h});
  }
  void OnRefresh() override { frame_.view()->Invalidate(false); }

  // The whole document at 100 percent from (0, 0), as large as its area.
  bool DrawDocument(plat::Surface& out) override {
    CQxView& view = *frame_.view();
    ScreenDisplayInfo& info = view.displayInfo();
    const int w = info.area.right() + 1, h = info.area.bottom() + 1;
    if (w <= 0 || h <= 0) return false;
    out = plat::Surface(w, h, info.palette[0]);
    plat::Dc dc(&out);
    const uint32_t zoom = info.zoom;
    info.zoom = 100;
    view.DrawScreen(dc, *frame_.document(), nullptr);
    info.zoom = zoom;
    view.UpdateScrollSizes();  // the drawing may have set them for 100 percent
    return true;
  }
  int RunListPrinter(const std::string& listText) override {
    const auto& run = GetFrameDocumentServices().runListPrinter;
    return run ? run(listText) : 0;
  }

 private:
  CQxWnd& frame_;
};

// A screen's palette edited in its property dialog lives in the view; the screen's save writes the
// header as it stands, so the edited colours go into the header's colour table at once (each
// entry keeps its flag byte).
void KeepScreenPalette(CQxDoc& doc, const ScreenDisplayInfo& info) {
  if (doc.kind != kDocScreen) return;
  uint32_t table[256] = {};
  if (!doc.content.header.GetPalette(table)) return;
  const int n = info.colorBits == 1 ? 3 : std::min(1 << std::clamp(int(info.colorBits), 0, 8), 256);
  for (int i = 0; i < n; ++i) table[i] = (table[i] & 0xFF000000u) | (info.palette[size_t(i)] & 0xFFFFFFu);
  doc.content.header.SetPalette(table);
}

// The view's repainting as the library commands ask for it.
LibraryViewSite SiteOf(CQxWnd& frame) {
  LibraryViewSite site;
  site.clearAllMarks = [&frame] { frame.view()->ClearAllMarks(); };
  site.repaint = [&frame](const Rect16& r) { frame.view()->RedrawScreenRect(*frame.document(), r); };
  site.repaintAll = [&frame] { frame.view()->Invalidate(false); };
  return site;
}

}  // namespace

FrameDocumentServices& GetFrameDocumentServices() {
  static FrameDocumentServices services;
  return services;
}

void RegisterFrameDocumentCommands(CQxWnd& frame) {
  auto view = std::make_shared<FrameDocumentView>(frame);
  auto ready = [&frame] { return frame.document() && frame.view(); };

  for (plat::CtrlId id : {cmd::ScreenProperty, cmd::LibraryProperty}) {
    frame.OnCommand(id, [view, ready, id] {
      if (ready() && ShowPropertyDialog(*view, id)) KeepScreenPalette(view->Document(), view->Display());
    });
  }
  for (plat::CtrlId id : {cmd::ScreenPrint, cmd::LibraryPrint}) {
    frame.OnCommand(id, [view, ready, id] {
      if (!ready()) return;
      if (const auto& prepare = GetFrameDocumentServices().prepareLogFolder) prepare();
      PrintDocument(*view, id);
    });
  }

  frame.OnCommand(cmd::ExpandSelectedTexture, [&frame, ready] {
    if (ready()) ExpandSelectedTexture(*frame.document(), SiteOf(frame));
  });
  frame.OnCommand(cmd::ExpandPartBackground, [&frame, ready] {
    if (ready()) ExpandPartBackground(*frame.document(), SiteOf(frame));
  });
  frame.OnCommand(cmd::AddPartsToLibrary, [&frame, ready] {
    if (ready()) AddPartsToLibrary(*frame.document(), SiteOf(frame));
  });

  // "Save": a part's contents go back into their screen, any other document into its file; the
  // window's title follows a new name.
  frame.OnCommand(cmd::Save, [&frame, ready] {
    if (!ready()) return;
    CQxDoc& doc = *frame.document();
    if (!frame.SaveOwnDocument() || doc.owner) return;  // a part's contents keep their title
    std::string title;
    doc.GetTitleText(title, false);
    frame.SetCaption(ShownText(title));
  });

  // "Edit Operation parameter": the document's dialog; the controls are shown again after OK.
  frame.OnCommand(cmd::EditOperationParams, [&frame, ready] {
    if (ready() && frame.document()->OnEditOperationParams()) frame.view()->Invalidate(false);
  });
}
