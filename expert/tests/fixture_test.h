// The fixture of the expert's tests on the fixture program: the model at
// its start values, the database "fix" made from fixture.sql in a scratch
// folder, and the program's name set to it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "expert/loader.h"
#include "expert/tests/fixture_db.h"
#include "model/globals.h"
#include "model/tests/model_test.h"
#include "testsupport/scratch_dir.h"
#include "progdb/access.h"

namespace txm::expert::tests {

class FixtureTest : public model::tests::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ASSERT_TRUE(make_db("fix", fixture_sql()));
    model::prog_name() = "fix";
  }

  // The tables loaded; their trace.
  static std::string load() {
    testing::internal::CaptureStdout();
    {
      txm::progdb::DbSession db(txm::model::prog_name());
      get_tables();
    }
    return testing::internal::GetCapturedStdout();
  }

  testsupport::ScratchDir dir{testsupport::ScratchDir::enter};
};

}  // namespace txm::expert::tests
