// idaownsql.hpp - statements the runtime sends on its own behalf beside a
// program's (savepoints around its own questions, a prepared question and
// its release): run for their effect alone, where a refusal is an answer
// the caller acts on, not an error. Internal to the runtime.
#pragma once

#include "ida/idasql.hpp"
#include "trellis/iexception.hpp"

#include <string>

namespace ida::ownsql {

// Runs one statement of the runtime's own; false where the server refuses it.
inline bool runs(IDASQLConnection* connection, const std::string& sql) {
  try {
    IDASQLStatement statement(connection);
    statement.executeDirect(sql.c_str());
    return true;
  } catch (const IException&) {
    return false;
  }
}

}  // namespace ida::ownsql
