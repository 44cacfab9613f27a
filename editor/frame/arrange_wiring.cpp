/*
 * Fills the shared arrangement environment with callbacks, so grouping code can read two settings
 * and run the modal dialog without depending on either.
 */
#include "editor/frame/arrange_wiring.h"

#include "editor/app/app_settings.h"
#include "editor/properties/attributes/attr_group_parts.h"
#include "editor/view/arrange_commands.h"

void FillArrangeEnvironment(const AppSettings* settings) {
  ArrangeEnvironment& env = GetArrangeEnvironment();
  // The lambda keeps the pointer, not the value: later changes are seen, the settings must outlive
  // the hook, and null yields 0.
  env.autoName = [settings] { return settings ? settings->AutoName : 0; };
  env.fontDraw = [settings] { return settings ? settings->FontDraw : 0; };
  env.groupPartsDialog = [](const PartTable& parts, const ScreenDisplayInfo& display,
                            const std::string& preset) -> std::optional<GroupPartsAnswer> {
    CDlgGroupParts dlg(&parts, &display);
    dlg.name = preset;
    // Any result but OK gives an empty optional, so dialog edits are dropped.
    if (dlg.DoModal() != plat::kIdOk) return std::nullopt;
    GroupPartsAnswer a;
    a.name = dlg.name;
    a.comment = dlg.comment;
    a.state = dlg.state;
    a.removable = dlg.removable;
    a.texture = dlg.texture;
    a.backColor = dlg.backColor;
    a.copyBackground = dlg.copyBackground;
    // Margin order is left, top, right, bottom.
    a.margins[0] = dlg.marginLeft;
    a.margins[1] = dlg.marginTop;
    a.margins[2] = dlg.marginRight;
    a.margins[3] = dlg.marginBottom;
    return a;
  };
}
