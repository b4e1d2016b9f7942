#pragma once
// Tests that switch the interface language: the language files the build made, and Portuguese
// again afterwards, whatever the test left selected.

#include "windows/TLanguages.h"

#include <gtest/gtest.h>

namespace od {

class TLanguageFixture : public ::testing::Test {
protected:
  void SetUp() override { TLanguages::SetFolder(OD_LANGS_DIR); }
  void TearDown() override {
    TLanguages::Select(0);
    TLanguages::SetFolder(QString());
  }
};

} // namespace od
