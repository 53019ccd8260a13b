// The Skarn plug-in's data-source listing over the scriptable fake client:
// error -1031 ends the listing quietly with what was listed, any other
// error fails it.
#include "core/catalog/rdbmodule.hpp"
#include "ida/idaexcpt.hpp"

#include "fakecli.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Each test scripts what the fake client answers to SQLDataSources, then reads the names through
// the plug-in's getDatabaseNames. The reset in SetUp comes first, so no scripted return or
// diagnostic carries over between tests.
class SkarnSources : public ::testing::Test {
protected:
  // Runs before the first SetUp, so the variable is in place when a module is created; the 1
  // replaces a value inherited from outside.
  static void SetUpTestSuite() { ::setenv("KIV_LIB_SKARNCLI", KIV_TEST_FAKECLI, 1); }
  void SetUp() override {
    fakecli_reset();
    module_ = RDBManager::createRDBModule("Skarn");
  }
  RDBModule* module_ = nullptr;
};

TEST_F(SkarnSources, ErrorMinus1031EndsTheListingWithoutFailure) {
  fakecli_set_return("SQLDataSources", SQL_ERROR);
  fakecli_set_diagnostic("58031", -1031, "The database directory cannot be found.");
  ISequence<IString> names;
  // An entry put in beforehand shows that the quiet ending neither clears the caller's sequence
  // nor adds to it.
  names.addAsLast("kept");
  module_->getDatabaseNames(names);
  ASSERT_EQ(names.numberOfElements(), 1u);
  EXPECT_EQ(names.elementAtPosition(1), "kept");
}

TEST_F(SkarnSources, OtherErrorsFailTheListing) {
  fakecli_set_return("SQLDataSources", SQL_ERROR);
  fakecli_set_diagnostic("58004", -1032, "The database manager is not started.");
  ISequence<IString> names;
  try {
    module_->getDatabaseNames(names);
    // Without this line a listing that returned normally would pass.
    ADD_FAILURE() << "no exception";
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorCode(), -1032);
  }
}

TEST_F(SkarnSources, ListsTheClientsDataSources) {
  fakecli_set_answer("SQLDataSources", 0, "SAMPLE=first;TOOLS=second");
  ISequence<IString> names;
  module_->getDatabaseNames(names);
  ASSERT_EQ(names.numberOfElements(), 2u);
  EXPECT_EQ(names.elementAtPosition(1), "SAMPLE");
  EXPECT_EQ(names.elementAtPosition(2), "TOOLS");
}

}  // namespace
