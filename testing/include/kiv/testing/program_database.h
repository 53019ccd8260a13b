// The sample database that a test program written once for both databases
// runs its tests against. Each such program (kiv_add_database_gtests) has a
// one-line source of its own that defines programOnPg(), so the tests'
// sources compile once for all of them; that source includes nothing, so
// it costs next to nothing to compile.
#pragma once

#include "kiv/testing/odbc_world.h"

namespace kiv::testing {

// True in the program for PostgreSQL, false in the one for SQLite.
bool programOnPg();

inline SampleDatabase programDatabase() { return programOnPg() ? SampleDatabase::Pg : SampleDatabase::Sqlite; }

}  // namespace kiv::testing
