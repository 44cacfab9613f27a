/*
 * Closes the open project and tells whether restoring a named project would rewrite the open one's
 * definition file.
 */
#include "editor/project/open_project.h"

#include "editor/projectdata/project.h"
#include "editor/common/messages.h"
#include "editor/project/project_names.h"
#include "editor/project/project_services.h"
#include "editor/res/message_ids.h"
#include "platform/base/codepage.h"

bool CloseOpenProject(ProjectServices& app) {
  Project& project = app.project();
  if (!project.IsOpen()) return true;
  if (!app.CloseAllEditors()) return false;
  // The save needs the name and data that Clear drops, so it comes first; after a failed save the
  // project is still emptied.
  if (!project.Save(ProjectFilePath(app.systemFolder(), project.name))) ShowWarning(msg::E008, msg::WhyProjectSave);
  project.Clear(true);
  app.UpdateProjectInfo();
  app.CloseAttributePanel();
  return true;
}

bool RestoreRewritesOpenProject(ProjectServices& app, std::string_view name) {
  const Project& open = app.project();
  return open.IsOpen() && plat::EqualsNoCase(open.name, name);
}
