// The sample database that a test program written once for both databases
// runs its tests against. Each such program (kiv_add_database_gtests) has a
// one-line source of its own that defines it, so the tests' sources compile
// once for all of them.
#pragma once

#include "kiv/testing/odbc_world.h"

namespace kiv::testing {

SampleDatabase programDatabase();

}  // namespace kiv::testing
