// The fixture of tests that build a model in the process: every value of
// the model, the text dump's included, is at its start value before and
// after each test, as when the process starts. Fixtures of the passes and
// programs above add the resets of their own state in their SetUp.
#pragma once

#include <gtest/gtest.h>

#include "model/globals.h"
#include "model/tests/fresh_run.h"
#include "model/text_dump.h"

namespace txm::model::tests {

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_model(); }
  void TearDown() override { reset_model(); }

  static void reset_model() {
    txm::model::tests::fresh_run_state();
    reset_text_dump_state();
    text_dump_mode() = false;
  }
};

}  // namespace txm::model::tests
