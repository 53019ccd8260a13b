// idacallout.hpp - what the statement's two roads of a call's outputs
// share: the outputs as bound, and the kind each is read as. Internal to
// the runtime (idastmt.cpp binds and reads them on the driver's road,
// idacall.cpp runs a PostgreSQL call as a query of its own).
#pragma once

#include "ida/idaattr.hpp"
#include "ida/call/idacallkept.hpp"
#include "ida/call/idacalltext.hpp"
#include "ida/idastmt.hpp"
#include "ida/idavalclass.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// On PostgreSQL a number, decimal, date or time-stamp output is bound as
// text in a buffer of the statement's own: psqlODBC's conversion to the C
// type would wrap a number too wide for it (9223372036854775807 into a
// short as -1), round a decimal through a double, and write today's date
// for infinity. After the call its text is read as the value's kind through
// the checks that column reads use, which take it exactly or refuse it.
struct IDAStatement::OutputText {
  char text[320] = {};
  IDABase::Indicator length = SQL_NULL_DATA;
};

// The attribute a parameter was bound from, as the statement keeps it until
// it runs: its description and the value it held, which the caller's
// attribute shares, so an output written here is written there. Two handles
// rather than a copy of the whole attribute (a notifier among its parts),
// which a statement run once a row made and dropped for every parameter.
class IDABoundAttribute {
public:
  // Not explicit: a statement's record of a parameter is made in place
  // from the attribute, its two handles taken once.
  IDABoundAttribute(const IDAAttribute& attribute)
      : description_(attribute.description()), value_(attribute.value()) {}

  const IDADescriptionPointer& description() const { return description_; }
  const IDADataPointer& value() const { return value_; }
  IString name() const { return description_->name(); }
  IDABase::SQLType sqlType() const { return description_->sqlType(); }
  IBoolean isNull() const { return value_->isNull(); }
  // An attribute of the description and value, for what reads or binds a
  // whole attribute.
  IDAAttribute whole() const { return IDAAttribute(description_, value_); }

private:
  IDADescriptionPointer description_;
  IDADataPointer value_;
};

struct IDAStatement::Output {
  IDABoundAttribute attribute;
  unsigned int number;
  IDABase::ParameterType parameterType;
  std::optional<IDABase::SQLType> sqlType;
  std::shared_ptr<OutputText> text;
  // The cell of the attribute bound (IDAAttribute::heldValue): where it no
  // longer holds `attribute`'s value, the attribute took another since.
  std::shared_ptr<const IDADataPointer> held;
  // For a floating input the driver sends untyped, the type the catalog
  // gives its argument (ida::callkept::FloatingTypes), set as the call is
  // planned; empty where it gives none for certain.
  std::string floatingType;
};

// What a call run as a query of its own was planned as before anything
// that can run its routine is sent (IDAStatement::runCallAsQuery): the road
// it takes, and what that road needs.
struct IDAStatement::CallPlan {
  enum class Road {
    // A function's query with the server's texts of its columns.
    functionQuery,
    // A procedure's CALL run directly, with the check of what the
    // connection kept, if any, in an argument.
    procedureDirect,
    // A procedure's CALL described by the driver, run as prepared.
    procedurePrepared,
    // A procedure in a block that keeps its outputs' texts, of known types
    // (blockTypes) or of types the block finds (ByName); read back after.
    procedureBlock,
    procedureBlockByName,
  };
  Road road = Road::functionQuery;
  ida::calltext::CallQuery query;
  // A function: its query, its columns' names, the key of what the
  // connection keeps of it, and what it kept.
  std::string functionQuery;
  std::vector<std::string> columnNames;
  std::string functionCall;
  std::optional<ida::callkept::KnownFunction> knownFunction;
  // What the catalog said of the routines of the function's name before
  // its first call on the connection ran, kept with its output types
  // (ida::callkept::KnownFunction::routines).
  std::optional<std::string> functionRoutines;
  // A procedure: the check of what was kept (empty for none) and the
  // input that carries it on the direct road; the block's variables'
  // types, the types its texts are read back as, and the outputs' names.
  std::string check;
  unsigned int checkedMarker = 0;
  // The identifier of the procedure the check was written for.
  std::string keptOid;
  // The marker the direct road's check quotes where it is bound as a
  // parameter the driver sends apart from the text (drawn for the call),
  // so that no procedure can read it and raise an error quoting it; empty
  // where the check quotes the connection's marker written in the text.
  std::string boundMarker;
  // A direct call on a kept record with no input to carry the check: its
  // result's columns are checked against the record once it ran.
  bool checkedAfterRun = false;
  std::vector<std::string> blockTypes;
  std::vector<std::string> readTypes;
  std::vector<std::string> names;
  // The described call (procedurePrepared).
  std::unique_ptr<IDAQueryStatement> prepared;
  // The outputs that read a uuid as text (fetchOutputsByKind).
  std::vector<bool> identifiers;
};

namespace ida::callout {

// The routine's own names of a statement's outputs, by the numbers of
// their parameters (IDAStatement::nameOutput), kept beside the statement
// until it is closed: a name given, the name of the output of a number,
// and forgetting all of one statement's.
void nameOutput(const IDAStatement* statement, unsigned int number, const std::string& name);
std::optional<std::string> outputName(const IDAStatement* statement, unsigned int number);
void forgetOutputNames(const IDAStatement* statement);

// The server's own types of a statement's arguments
// (IDAStatement::typeArgument), kept beside it until it is prepared with
// another text or destroyed: a type given by its schema and name (an
// empty name forgets the argument's), the type of the argument of a
// number as the call's text writes it, two quoted identifiers (one where
// no schema was given), and forgetting all of one statement's.
void typeArgument(const IDAStatement* statement, unsigned int number, const std::string& schema,
                  const std::string& type);
std::optional<std::string> argumentType(const IDAStatement* statement, unsigned int number);
void forgetArgumentTypes(const IDAStatement* statement);
// Whether the program typed any argument of the statement.
bool anyArgumentTyped(const IDAStatement* statement);

// A call's text as a statement that reads its rows is prepared, where the
// program typed any of its arguments (typeArgument): each such marker cast
// to its type, so that the server describes the routine mapped rather than
// whichever overload an untyped marker would reach, or refuses it as not
// unique. Nothing for any other text, or one without typed arguments.
std::optional<std::string> typedCallText(const IDAStatement* statement, const std::string& text);

// The kind an input is sent as and an output read as: the runtime's value
// class, or for a class of the program's own the one it derives from.
ida::valueclass::ValueClass outputKind(const IDADataValue& value);
bool isWholeNumber(ida::valueclass::ValueClass kind);

// The type a value of the kind is read as, named in a refusal.
const char* outputTypeName(const IDADataValue& value);

// A call's text with each input cast to its mapped parameter type, for a
// call without outputs, or whose rows are read as a query's, which runs on
// the driver's road: an input the driver sends untyped (a double, a truth
// value, bytes, a NULL) would reach an overload of another type made after
// the call was mapped. Nothing where no input needs a cast or the text is
// no call. `inputOf` gives the attribute and SQL type bound for a marker,
// and an input the program typed (typeArgument) goes as that type;
// `asNumeric` the markers of money amounts, to be bound again as NUMERIC
// (a FLOAT reaches no money).
using BoundInput = std::pair<IDAAttribute, std::optional<IDABase::SQLType>>;
struct CastCall {
  std::string text;
  std::vector<unsigned int> asNumeric;
};
std::optional<CastCall> castCallText(IDatastoreBaseCLI* datastore, const IDAStatement* statement,
                                     const std::string& text,
                                     const std::function<std::optional<BoundInput>(unsigned int)>& inputOf);

}  // namespace ida::callout
