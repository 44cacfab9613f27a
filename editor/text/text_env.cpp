/*
 * Holds the process's one text environment, created on first use, and derives the build log's path
 * from its project.
 */
#include "editor/res/message_ids.h"
#include "editor/text/text_env.h"

#include "editor/projectdata/project.h"
#include "editor/res/string_table.h"

TextEnvironment& GetTextEnvironment() {
  static TextEnvironment env;
  return env;
}

std::string CompileLogPath() {
  const Project* p = GetTextEnvironment().project;
  if (!p) return {};
  return p->objFolder + qxres::LoadString(msg::CompileErr);
}
