// idacallkept.hpp - what one connection keeps between PostgreSQL calls of
// a routine: a procedure's identity and outputs as the catalog gave them,
// and a function's output types as its last run found them; and the lock
// that serialises the exchanges of one connection's calls that pass values
// through the session. Internal to the runtime: generated code never sees
// it (IDatastoreBaseCLI::callRecords hands it to the call road).
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ida::callkept {

// What a procedure's call needs of the catalog, by the name as the call
// writes it, as this connection last read it: the procedure's object
// identifier (which a call checks in its own statement before the
// procedure runs), and the types and names of its outputs.
struct KnownProcedure {
  std::string oid;
  // Each output's type as declared, and its name.
  std::vector<std::pair<std::string, std::string>> outputs;
  // Each output's type as its value is read: a domain's base type.
  std::vector<std::string> readTypes;
  // Every argument's type as declared, inputs and outputs, in the order
  // the call writes them: which input may carry the check.
  std::vector<std::string> argumentTypes;
};

// What a function's call found of its outputs as this connection last ran
// it, by the call's text and the types of its inputs: each output's type
// (the server's object identifier of it), which a later call checks as it
// reads the row, and the server's text that output's value is read with.
struct KnownFunction {
  enum class Text { none, dateTime, zonedDateTime, money };
  struct Output {
    std::string type;
    Text text = Text::none;
  };
  std::vector<Output> outputs;
  // What the catalog said of the routines the call's name stands for as
  // the types were kept (their identifiers, arguments and result types),
  // read only where the check's marker stands in the statement's text:
  // there the function can read it and raise the check's own error, and
  // only a catalog that says otherwise now tells a real change. Nothing
  // where it was not read.
  std::optional<std::string> routines;
};

// For each argument of a routine as the call writes it, the one type of
// a floating value (double precision, real, numeric, money, or a domain's
// base type of them) that the routines of its name and count of arguments
// give it; empty where they give none, or more than one.
using FloatingTypes = std::vector<std::string>;

// The records of one connection. Threads that share the datastore share
// them: every entry is handed out whole, as a copy, under the lock.
// A marker drawn at random now, of the form of Records::checkMarker.
std::string drawMarker();

class Records {
public:
  Records();

  // The text a check of this connection's calls fails with, quoted in the
  // server's refusal: drawn at random once for the connection, so that no
  // routine's own error, quoting whatever input a program gave it, ever
  // reads as a failed check. Fixed for the connection's life.
  const std::string& checkMarker() const { return marker_; }

  std::optional<KnownProcedure> knownProcedure(const std::string& name) const;
  void keepProcedure(const std::string& name, const KnownProcedure& known);
  void forgetProcedure(const std::string& name);

  std::optional<KnownFunction> knownFunction(const std::string& call) const;
  void keepFunction(const std::string& call, const KnownFunction& known);
  void forgetFunction(const std::string& call);

  // The types the catalog gives a routine's arguments that a floating
  // value may be sent as (FloatingTypes), by the routine's name and the
  // count of its arguments as the call writes them.
  std::optional<FloatingTypes> knownFloatingTypes(const std::string& routine) const;
  void keepFloatingTypes(const std::string& routine, const FloatingTypes& types);
  void forgetFloatingTypes(const std::string& routine);

  // Whether the session may read the catalog's tables of routines and
  // types, asked once a connection before the call road first reads them
  // inside a transaction of the program's (nothing until asked).
  std::optional<bool> catalogReadable() const;
  void keepCatalogReadable(bool readable);

  // Every connect and disconnect forgets them all.
  void forgetAll();

  // Held by a call whose outputs pass through the session's settings, from
  // the statement that sets them until they are read back: statements of
  // one connection may run on different threads, and the session is theirs
  // in common. It belongs to this connection alone, so a call waiting on
  // the server (on another connection's row lock, say) never holds up a
  // call of any other connection.
  std::mutex& sessionExchange() { return session_; }

private:
  const std::string marker_;
  mutable std::mutex lock_;
  std::unordered_map<std::string, KnownProcedure> procedures_;
  std::unordered_map<std::string, KnownFunction> functions_;
  std::unordered_map<std::string, FloatingTypes> floatingTypes_;
  std::optional<bool> catalogReadable_;
  std::mutex session_;
};

}  // namespace ida::callkept
