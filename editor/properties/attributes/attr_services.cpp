/*
 * Holds the one set of hooks that the property dialogs share.
 */
#include "editor/properties/attributes/attr_services.h"

AttrServices& AttrEnv() {
  static AttrServices services;
  return services;
}

bool IsFirstGenerationPanel() { return AttrEnv().isPanelCode200to399 && AttrEnv().isPanelCode200to399(); }
