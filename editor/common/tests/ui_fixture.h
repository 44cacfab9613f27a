#pragma once
// A headless user interface for the dialog tests: message boxes recorded, dialog checks shown as
// the editor shows them.
#include <gtest/gtest.h>

#include "editor/common/dialogs/dialog_setup.h"
#include "platform/ui/headless.h"

class HeadlessTest : public ::testing::Test {
 protected:
  HeadlessTest() { InstallDialogCheckMessages(); }
  ~HeadlessTest() override {
    plat::SetInvalidInputReporter(nullptr);
    plat::SetInvalidInputDetailReporter(nullptr);
  }
  plat::HeadlessUi ui;
  plat::ScopedUiBackend use{ui};
};
