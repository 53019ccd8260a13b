// idacall.cpp - a PostgreSQL call with outputs run as a query of its own
// (IDAStatement::runCallAsQuery): the call text read by its tokens
// (idacalltext.hpp), rewritten into the routine's query, or, for a
// procedure whose outputs the driver would change, into a block that keeps
// the server's text of them (idaproctext.hpp); its one row read as result
// columns are, through the same checks, into the outputs. A function's
// query, and the read-back of a block, run undescribed in one exchange
// each, with the server's texts of every column beside it
// (IDAQueryStatement::executeWithServerTexts); a function's call made again
// on the connection reads only the texts its outputs' types took, and
// checks those types in the same exchange
// (IDAQueryStatement::executeWithKnownTexts). A procedure's outputs are
// read from the catalog once a connection, and checked by each later call
// in its own statement (ida::proctext::procedureCheck); what a connection
// keeps lives in ida::callkept.
//
// The rule of the road: after the statement that can run the routine was
// sent, nothing sends it again. Everything that may take the driver's road
// instead (returning false) is decided before that statement; a failure
// after it is the call's own (failCall), since the routine may have run,
// and a kept record found stale fails the call naming the routine. Only a
// procedure's check, which the server raises before the procedure runs,
// under auto-commit, where the failed statement undid nothing of the
// program's, plans the call anew (mayPlanAnew), and only where the failure
// is one no procedure can produce (a marker it cannot read, or the
// read-back of a block whose check failed) and the catalog shows the
// procedure changed: a routine's own error may look like the check's.
#include "ida/idacallout.hpp"

#include "ida/call/idacallkept.hpp"
#include "ida/call/idacalltext.hpp"
#include "ida/call/idaexact.hpp"
#include "ida/call/idaproctext.hpp"
#include "ida/idadobj.hpp"
#include "ida/idaexcpt.hpp"
#include "ida/idamsg.hpp"
#include "ida/idaownsql.hpp"
#include "ida/idasql.hpp"
#include "ida/idsmcli.hpp"
#include "ida/idavalclass.hpp"
#include "ida/idavalcheck.hpp"
#include "ida/idavaltm.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ida::callout {

using ida::valueclass::ValueClass;

namespace {

// The names by statement, beside it rather than in it: statements are
// classes of the runtime's interface, whose layout stays as it was.
std::mutex namesLock;
std::map<const IDAStatement*, std::map<unsigned int, std::string>> namesOf;
// The arguments' server types as the call's text writes them, by statement.
std::map<const IDAStatement*, std::map<unsigned int, std::string>> typesOf;
// The key under which the connection keeps the signature a statement's
// last call checked (IDAStatement::refuseUnknownSignature), by statement.
std::map<const IDAStatement*, std::string> signaturesOf;

}  // namespace

void nameOutput(const IDAStatement* statement, unsigned int number, const std::string& name) {
  std::lock_guard<std::mutex> hold(namesLock);
  namesOf[statement][number] = name;
}

std::optional<std::string> outputName(const IDAStatement* statement, unsigned int number) {
  std::lock_guard<std::mutex> hold(namesLock);
  const auto names = namesOf.find(statement);
  if (names == namesOf.end()) return std::nullopt;
  const auto name = names->second.find(number);
  if (name == names->second.end()) return std::nullopt;
  return name->second;
}

void forgetOutputNames(const IDAStatement* statement) {
  std::lock_guard<std::mutex> hold(namesLock);
  namesOf.erase(statement);
}

void forgetArgumentTypes(const IDAStatement* statement) {
  std::lock_guard<std::mutex> hold(namesLock);
  typesOf.erase(statement);
  signaturesOf.erase(statement);
}

namespace {

void noteSignatureKey(const IDAStatement* statement, const std::string& key) {
  std::lock_guard<std::mutex> hold(namesLock);
  signaturesOf[statement] = key;
}

std::optional<std::string> signatureKey(const IDAStatement* statement) {
  std::lock_guard<std::mutex> hold(namesLock);
  const auto key = signaturesOf.find(statement);
  if (key == signaturesOf.end()) return std::nullopt;
  return key->second;
}

// A name as a quoted identifier, whatever it holds: the server reads it
// back as that very name and as nothing else.
std::string quotedIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (const char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

void typeArgument(const IDAStatement* statement, unsigned int number, const std::string& schema,
                  const std::string& type) {
  std::lock_guard<std::mutex> hold(namesLock);
  if (type.empty()) {
    const auto types = typesOf.find(statement);
    if (types != typesOf.end()) types->second.erase(number);
    return;
  }
  typesOf[statement][number] =
      schema.empty() ? quotedIdentifier(type) : quotedIdentifier(schema) + "." + quotedIdentifier(type);
}

bool anyArgumentTyped(const IDAStatement* statement) {
  std::lock_guard<std::mutex> hold(namesLock);
  const auto types = typesOf.find(statement);
  return types != typesOf.end() && !types->second.empty();
}

std::optional<std::string> argumentType(const IDAStatement* statement, unsigned int number) {
  std::lock_guard<std::mutex> hold(namesLock);
  const auto types = typesOf.find(statement);
  if (types == typesOf.end()) return std::nullopt;
  const auto type = types->second.find(number);
  if (type == types->second.end()) return std::nullopt;
  return type->second;
}

std::optional<std::string> typedCallText(const IDAStatement* statement, const std::string& text) {
  {
    std::lock_guard<std::mutex> hold(namesLock);
    const auto types = typesOf.find(statement);
    if (types == typesOf.end() || types->second.empty()) return std::nullopt;
  }
  if (!ida::calltext::isCallEscape(text) || ida::calltext::callsForReturnValue(text)) return std::nullopt;
  std::optional<ida::calltext::CallQuery> query = ida::calltext::callAsQuery(text, [](unsigned int) { return false; });
  if (!query || query->procedure) return std::nullopt;
  bool anyCast = false;
  std::string typed = "SELECT * FROM " + query->name + "(";
  for (std::size_t at = 0; at < query->arguments.size(); ++at) {
    auto [written, marker] = query->arguments[at];
    if (marker != 0 && written == "?")
      if (const std::optional<std::string> type = argumentType(statement, marker)) {
        written = "CAST(? AS " + *type + ")";
        anyCast = true;
      }
    typed += (at > 0 ? ", " : "") + written;
  }
  if (!anyCast) return std::nullopt;
  return typed + ")";
}

ValueClass outputKind(const IDADataValue& value) {
  // A class of the program's own is read as the runtime's class it derives
  // from; one that derives from none of them, as text.
  const ValueClass known = ida::valueclass::baseClassOf(value);
  return known == ValueClass::derived ? ValueClass::text : known;
}

bool isWholeNumber(ValueClass kind) {
  return kind == ValueClass::tinyInt || kind == ValueClass::uTinyInt || kind == ValueClass::smallInt ||
         kind == ValueClass::uSmallInt || kind == ValueClass::integer || kind == ValueClass::uInteger;
}

const char* outputTypeName(const IDADataValue& value) {
  switch (outputKind(value)) {
    case ValueClass::tinyInt: return "char";
    case ValueClass::uTinyInt: return "unsigned char";
    case ValueClass::smallInt: return "short";
    case ValueClass::uSmallInt: return "unsigned short";
    case ValueClass::integer: return "long";
    case ValueClass::uInteger: return "unsigned long";
    case ValueClass::single: return "float";
    case ValueClass::twice: return "double";
    case ValueClass::decimal: return "IBinaryCodedDecimal";
    case ValueClass::date: return "IDate";
    case ValueClass::time: return "ITime";
    case ValueClass::stamp: return "ITimeStamp";
    default: return "IString";
  }
}

}  // namespace ida::callout

namespace {

using ida::callout::outputKind;
using ida::callout::outputTypeName;
using ida::valueclass::ValueClass;

// A failure of the statement that could run the routine is the call's
// own: nothing sends the routine again after it, since it may have run
// (class 42 is raised by a routine's body as well as by the server before
// it runs), and where the driver rolled back the program's transaction a
// second run would report success over the loss. A check of what the
// connection kept, sent in that statement, that failed (checkFailed) is
// told as the routine's change, with the server's state kept; any other
// failure passes as the server gave it.
// A check that failed as the routine's row was read (a function's kept
// output types) failed after the routine ran (`ran`), and says so.
[[noreturn]] void failCall(const IDAException& refused, const std::string& routine, bool checkFailed,
                           bool ran = false) {
  const unsigned long message = ran ? IDA_MSG_ROUTINE_RAN_CHANGED : IDA_MSG_ROUTINE_CHANGED;
  if (checkFailed)
    throwLocated(IDAException(IDAMessage(message, routine.c_str()).str().c_str(), message, IException::recoverable,
                              refused.errorCode(), refused.errorState().c_str()));
  throw refused;
}

// Forgets the signature the statement's call checked on the connection
// (IDAStatement::refuseUnknownSignature), so that the next call checks it
// again before the routine runs: kept once found, it would let a routine
// made anew with other outputs run before its outputs fail to read.
void forgetCheckedSignature(const IDAStatement* statement, IDatastoreBaseCLI* datastore) {
  if (const std::optional<std::string> key = ida::callout::signatureKey(statement))
    datastore->callRecords().forgetFloatingTypes(*key);
}

// Whether the failure is that of the check the statement carried: only
// where one was sent, and only by the connection's own marker, which no
// input holds (a routine's own invalid input is the same kind of error,
// quoting any text it was given).
bool checkFailed(const IDAException& refused, bool checkSent, const IDatastoreBaseCLI& datastore) {
  return checkSent &&
         ida::proctext::isOutdatedCall(refused.errorState().view(), refused.text(), datastore.callRecords().checkMarker());
}

// A procedure's call that could not run on a record the connection kept
// (or, `ran`, that ran and whose result shows the record stale): the call
// fails naming the routine.
[[noreturn]] void failChanged(const std::string& routine, bool ran = false) {
  const unsigned long message = ran ? IDA_MSG_ROUTINE_RAN_CHANGED : IDA_MSG_ROUTINE_CHANGED;
  throwLocated(IDAException(IDAMessage(message, routine.c_str()).str().c_str(), message, IException::recoverable, 0,
                            nullptr));
}

// A routine that no longer gives the outputs the call names: one it lacks,
// or one no name of the call asks for. No output is changed.
[[noreturn]] void failOutputsChanged(const std::string& routine, const std::string& what) {
  throwLocated(IDAException(IDAMessage(IDA_MSG_ROUTINE_OUTPUTS_CHANGED, routine.c_str(), what.c_str()).str().c_str(),
                            IDA_MSG_ROUTINE_OUTPUTS_CHANGED, IException::recoverable, 0, nullptr));
}

// The routine's names of the outputs (IDAStatement::nameOutput), in the
// order of their parameters, where every output is named so; nothing
// where one is not, or is a function's return value (""), or bears the
// name the catalog gives a parameter without one (param<n>): those are
// read in the order of their parameters.
template <class Outputs>
std::optional<std::vector<std::string>> routineNames(const IDAStatement* statement, const Outputs& outputs) {
  std::vector<std::string> names;
  for (const auto& output : outputs) {
    const std::optional<std::string> named = ida::callout::outputName(statement, output.number);
    if (!named || named->empty()) return std::nullopt;
    const std::string& name = *named;
    if (name.rfind("param", 0) == 0 && name.size() > 5 &&
        std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    names.push_back(name);
  }
  if (names.empty()) return std::nullopt;
  return names;
}

// For each of the call's names of its outputs, the place of the output of
// that name among the routine's (`given`, in their order); otherwise what
// the routine gives instead: the first name it lacks, or else the first
// output it gives that no name asks for.
std::variant<std::vector<unsigned int>, std::string> placesByName(const std::vector<std::string>& names,
                                                                   const std::vector<std::string>& given) {
  std::vector<unsigned int> places;
  for (const std::string& name : names) {
    const auto found = std::find(given.begin(), given.end(), name);
    if (found == given.end()) return "no output " + name;
    places.push_back(static_cast<unsigned int>(found - given.begin()));
  }
  for (const std::string& each : given)
    if (std::find(names.begin(), names.end(), each) == names.end())
      return "an output " + each + " that the call does not read";
  return places;
}

// Puts the outputs in the order of their columns: `places` holds, for each
// output in the order of its parameter, the place of its column.
template <class Outputs>
void placeInColumnOrder(Outputs& outputs, const std::vector<unsigned int>& places) {
  Outputs placed(outputs);
  for (std::size_t at = 0; at < places.size() && at < outputs.size(); ++at) placed[places[at]] = outputs[at];
  outputs.swap(placed);
}

template <class Outputs>
void placeInParameterOrder(Outputs& outputs) {
  std::sort(outputs.begin(), outputs.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
}

// Puts the outputs back in the order of their parameters when the call is
// done, read or failed: a procedure's outputs read by name stand in the
// order of their columns from its plan until they are read.
template <class Outputs>
struct ParameterOrderAfter {
  explicit ParameterOrderAfter(Outputs& held) : outputs(held) {}
  ParameterOrderAfter(const ParameterOrderAfter&) = delete;
  ParameterOrderAfter& operator=(const ParameterOrderAfter&) = delete;
  ~ParameterOrderAfter() { placeInParameterOrder(outputs); }
  Outputs& outputs;
};

// Whether the catalog shows the procedure kept under that identifier
// changed: the name no longer stands for it alone; nothing where the
// catalog cannot be asked (catalogShowsChanged: then it shows nothing).
// Asked only after its check failed.
std::optional<bool> catalogSaysChanged(IDatastoreBaseCLI* datastore, const std::string& name, const std::string& oid) {
  try {
    const std::string query = ida::proctext::procedureChangedQuery(name, oid);
    IDAQueryStatement asked(datastore, query.c_str());
    asked.executeDirect();
    std::unique_ptr<IDADataObject> row(asked.newResultObject());
    return asked.fetchInto(row.get()) && row->attributeAt(1).asString().str() == "changed";
  } catch (const IException&) {
    return std::nullopt;
  }
}

bool catalogShowsChanged(IDatastoreBaseCLI* datastore, const std::string& name, const std::string& oid) {
  return catalogSaysChanged(datastore, name, oid).value_or(false);
}

// Whether a procedure's call that failed may be planned anew from the
// catalog: only where the check it carried failed (checkFailed), which the
// server raises before the procedure runs, the catalog shows the procedure
// changed, and the statement was a transaction of its own, so that its
// failure undid nothing of the program's (inside a transaction the driver
// may have rolled it back, or left it unusable, and the program must hear
// of the failure).
bool mayPlanAnew(bool checkFailed, IDatastoreBaseCLI* datastore, const std::string& name, const std::string& oid) {
  return checkFailed && datastore->isAutoCommit() && catalogShowsChanged(datastore, name, oid);
}

// Whether the input is a date, time or time stamp for a character
// argument. A column takes such a value bound as what it is and writes its
// own text of it (IDAAttribute::parameterBinding); a routine is found by
// its arguments' types, and none of a character argument takes a date, so
// the call sends the server's text of the value instead.
bool clockForCharacter(const IDAAttribute& input, const std::optional<IDABase::SQLType>& sqlType) {
  const ValueClass kind = outputKind(*input.value());
  if (kind != ValueClass::date && kind != ValueClass::time && kind != ValueClass::stamp) return false;
  const short type = (sqlType ? *sqlType : input.sqlType()).asStorage();
  return type == IDABase::KIV_CHAR || type == IDABase::KIV_VARCHAR || type == IDABase::KIV_LONGVARCHAR;
}

// The type psqlODBC gives a parameter it sends for a value bound with the
// ODBC SQL type; nothing for one it sends untyped (character types,
// double precision, bit), whose literal the server types by the routine.
std::optional<std::string> sentType(short sqlType) {
  switch (sqlType) {
    case IDABase::KIV_TINYINT:
    case IDABase::KIV_SMALLINT:
      return "smallint";
    case IDABase::KIV_INTEGER:
      return "integer";
    case IDABase::KIV_BIGINT:
      return "bigint";
    case IDABase::KIV_REAL:
      return "real";
    case IDABase::KIV_DECIMAL:
    case IDABase::KIV_NUMERIC:
      return "numeric";
    case IDABase::KIV_DATE:
    case 91:  // SQL_TYPE_DATE
      return "date";
    case IDABase::KIV_TIME:
    case 92:  // SQL_TYPE_TIME
      return "time";
    case IDABase::KIV_TIMESTAMP:
    case 93:  // SQL_TYPE_TIMESTAMP
      return "timestamp";
    case IDABase::KIV_BINARY:
    case IDABase::KIV_VARBINARY:
      return "bytea";
    default:
      return std::nullopt;
  }
}

// Whether the driver sends the input typed as its SQL type
// (sentType), so that the call may carry the check of a
// kept procedure in its argument (ida::proctext::checkedCall) and still
// reach the same procedure. A value held as text or as an unsigned number
// goes untyped (the server types it from the procedure), which the check's
// CASE would turn into a text, reaching no procedure of another type.
bool sentTyped(const IDAAttribute& input, const std::optional<IDABase::SQLType>& sqlType) {
  const short cType = input.value()->sqlcType().asStorage();
  if (cType == IDABase::KIV_C_CHAR || cType == IDABase::KIV_C_USHORT || cType == IDABase::KIV_C_ULONG ||
      cType == IDABase::KIV_C_UTINYINT)
    return false;
  return sentType((sqlType ? *sqlType : input.sqlType()).asStorage()).has_value();
}

// Whether the input is a floating value bound as FLOAT, which the driver
// sends untyped, and whose argument's type the bound type does not tell:
// psqlODBC describes double precision as FLOAT (the generated classes
// bind it so), and money as FLOAT too.
// A NULL counts so whatever holds it: a generated class's unset attribute
// binds one never set to any value, which holds no floating type.
bool isFloatOfUnknownType(const IDAAttribute& input, const std::optional<IDABase::SQLType>& sqlType) {
  if ((sqlType ? *sqlType : input.sqlType()).asStorage() != IDABase::KIV_FLOAT) return false;
  const ValueClass kind = outputKind(*input.value());
  return kind == ValueClass::twice || kind == ValueClass::single || input.isNull();
}

// The type a floating value goes as where the catalog gives its argument
// no one type: its own, a double as double precision, a float as real.
std::string ownFloatingType(ValueClass kind) {
  return kind == ValueClass::single ? "real" : "double precision";
}

// The type of an input that the driver sends untyped though its type is
// known: a double or float bound as DOUBLE, a truth value, bytes, and a
// floating value bound as FLOAT, of the type the catalog gives its
// argument (`floatingType`), or of its own type where the catalog gives
// none for certain (the routines of the name disagree, or the catalog
// could not be read). Untyped, the server types the value from the
// routine, and where an overload of a text argument exists (made after the
// call was mapped) that one runs; the parameter's mapped type picks the
// routine a program of any other language reaches. A NULL goes as that
// type whatever holds it (an unset attribute holds no value of its type).
// Nothing for any other input.
std::optional<std::string> typeOfUntyped(const IDAAttribute& input, const std::optional<IDABase::SQLType>& sqlType,
                                         const std::string& floatingType) {
  const short type = (sqlType ? *sqlType : input.sqlType()).asStorage();
  const short cType = input.value()->sqlcType().asStorage();
  const ValueClass kind = outputKind(*input.value());
  const bool null = input.isNull();
  if (isFloatOfUnknownType(input, sqlType)) return floatingType.empty() ? ownFloatingType(kind) : floatingType;
  if (type == IDABase::KIV_DOUBLE && (null || kind == ValueClass::twice || kind == ValueClass::single))
    return "double precision";
  if (type == IDABase::KIV_BIT && (null || cType != IDABase::KIV_C_CHAR)) return "boolean";
  if ((type == IDABase::KIV_BINARY || type == IDABase::KIV_VARBINARY || type == IDABase::KIV_LONGVARBINARY) &&
      (null || cType == IDABase::KIV_C_BINARY))
    return "bytea";
  return std::nullopt;
}

// The type an input goes cast to in the call's text, so that the server
// reads it as that type however the driver sends it: typed where it
// prepares on the server, written into the text where it does not
// (UseServerSidePrepare=0: a small whole number the server would read as
// an integer, which no argument of a smallint takes, a NULL it would read
// as untyped, a text for a text argument), or untyped (typeOfUntyped, and
// a value held as an unsigned number or as text for an argument of
// another kind). An overload of a text made later then never takes it. A
// date, time or time stamp for a character argument goes as its text
// (clockForCharacter); any other input of a type the driver names goes as
// that type (sentType), but for a date, time or time stamp that is no
// NULL, which the driver sends typed on every setting, and whose
// parameter the server must type from the routine: a time stamp for a
// zoned argument is asked about as such (ida::zoned). A date held as its
// text, which the driver sends untyped, goes as a date. Nothing for a text
// bound as a character type: untyped, the server reads it as a text where
// an argument of a text takes it, as its own type, and as its argument's
// type otherwise.
//
// An input whose argument's own server type the program gave (`exactType`,
// IDAStatement::typeArgument) goes cast to that type, whatever holds it and
// however the driver sends it: the SQL types a driver reports stand for
// several server types each (a time stamp with or without its zone, every
// character type, json, an enum, a domain), of which only the server's
// own name tells the routine mapped from an overload made later.
std::optional<std::string> castType(const IDAAttribute& input, const std::optional<IDABase::SQLType>& sqlType,
                                    const std::string& floatingType, const std::string& exactType) {
  if (!exactType.empty()) return exactType;
  if (clockForCharacter(input, sqlType)) return "text";
  if (std::optional<std::string> type = typeOfUntyped(input, sqlType, floatingType)) return type;
  const std::optional<std::string> type = sentType((sqlType ? *sqlType : input.sqlType()).asStorage());
  // The driver sends a date's text bound as a date untyped: cast, it
  // reaches the routine of a date as a date held so does.
  const bool dateText = type && *type == "date" && input.value()->sqlcType().asStorage() == IDABase::KIV_C_CHAR;
  if (type && !input.isNull() && !dateText && (*type == "date" || *type == "time" || *type == "timestamp"))
    return std::nullopt;
  return type;
}

// The server's own type the program gave the argument of the number
// (IDAStatement::typeArgument) as the call's text writes it; empty for
// none.
std::string exactTypeOf(const IDAStatement* statement, unsigned int number) {
  return ida::callout::argumentType(statement, number).value_or(std::string());
}

// The procedure's signature, name(types), where the program gave every
// argument of the call its server type (outputs too, as a procedure's
// signature holds them); empty where one is written as a constant or
// carries no type (an older mapping), whose call is known by its name,
// as is one of no argument.
std::string procedureSignature(const IDAStatement* statement, const ida::calltext::CallQuery& query) {
  if (query.arguments.empty()) return std::string();
  std::string types;
  for (const auto& [written, marker] : query.arguments) {
    const std::string type = marker == 0 ? std::string() : exactTypeOf(statement, marker);
    if (type.empty()) return std::string();
    types += (types.empty() ? "" : ", ") + type;
  }
  return query.name + "(" + types + ")";
}

// The procedure as the catalog is asked for it, and as the connection
// keeps it: by its signature where the call has one (an overload made
// beside it leaves that standing for it alone), else by the name as the
// call writes it (ida::proctext::procedureLookup).
std::string procedureKey(const IDAStatement* statement, const ida::calltext::CallQuery& query) {
  const std::string signature = procedureSignature(statement, query);
  return signature.empty() ? query.name : signature;
}

// The floating type (as the catalog's format_type writes it) of an
// argument's server type the program gave, which binds a floating value
// for it as its type takes one (boundSQLType); empty for any other type.
std::string floatingTypeOf(const std::string& exactType) {
  if (exactType == "\"pg_catalog\".\"money\"") return "money";
  if (exactType == "\"pg_catalog\".\"float8\"") return "double precision";
  if (exactType == "\"pg_catalog\".\"float4\"") return "real";
  if (exactType == "\"pg_catalog\".\"numeric\"") return "numeric";
  return std::string();
}

// The SQL type a call binds an input as: its own, but for a floating value
// bound as FLOAT whose argument the catalog gives as money, which goes as
// NUMERIC. The driver sends a FLOAT as a double precision, typed or, where
// it writes the values into the text (UseServerSidePrepare=0), as a
// double precision constant, and no cast reaches money from one; money
// takes a numeric. An argument of money's two places goes in its plain
// digits, its places checked (the binder's asPlainMoney); one bound
// without places as the driver writes the double.
std::optional<IDABase::SQLType> boundSQLType(const IDAAttribute& input, const std::optional<IDABase::SQLType>& sqlType,
                                             const std::string& floatingType) {
  // Whatever holds it (a decimal, a text): the driver would write any
  // value bound as FLOAT into the text as a double constant.
  if (floatingType == "money" && (sqlType ? *sqlType : input.sqlType()).asStorage() == IDABase::KIV_FLOAT &&
      !input.isNull())
    return IDABase::SQLType(IDABase::KIV_NUMERIC);
  return sqlType;
}

// The type an input's literal goes as in a procedure's block, which the
// block writes where the call's text would leave it to the driver: the
// type it goes cast to (castType), else the type the driver sends it as.
std::string literalType(const IDAAttribute& input, const std::optional<IDABase::SQLType>& sqlType,
                        const std::string& floatingType, const std::string& exactType) {
  return castType(input, sqlType, floatingType, exactType)
      .value_or(sentType((sqlType ? *sqlType : input.sqlType()).asStorage()).value_or(""));
}

// The literal of a date, a decimal or a double input that the server reads
// as the very value the driver would send, written without asking the
// server to quote it: a date as its ISO text (which the server reads so
// under any DateStyle), a decimal as the text the driver sends, a double
// as the shortest text that reads back as the same double, where it goes
// as double precision (typeOfUntyped). Nothing for a value of another
// kind, or one in any other form (a year past 9999, a decimal with an
// exponent, a double that is no number), which the server still quotes.
std::optional<std::string> literalOf(const IDAAttribute& input, const std::optional<IDABase::SQLType>& sqlType,
                                     const std::string& floatingType) {
  const IDADataValue& value = *input.value();
  const ValueClass kind = outputKind(value);
  if (kind == ValueClass::twice && typeOfUntyped(input, sqlType, floatingType) != "double precision")
    return std::nullopt;
  if (input.isNull())
    return kind == ValueClass::date || kind == ValueClass::decimal || kind == ValueClass::twice
               ? std::optional<std::string>("NULL")
               : std::nullopt;
  switch (kind) {
    case ValueClass::date: {
      const IString text = value.toString();
      if (text.view().size() != 10 || !ida::exact::isCarriedDateTime(text.view())) return std::nullopt;
      return ida::proctext::quotedText(text.view());
    }
    case ValueClass::decimal: {
      // The text the value holds, without the blanks that pad its room.
      std::string_view text(static_cast<const char*>(value.buffer()), static_cast<std::size_t>(value.dataLength()));
      text = text.substr(0, text.find('\0'));
      text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
      text = text.substr(0, text.find_last_not_of(' ') + 1);
      // Digits with a sign or a point at most: [+-]digits[.digits].
      const std::string_view number = text.substr(text.substr(0, 1) == "-" || text.substr(0, 1) == "+" ? 1 : 0);
      const std::size_t point = number.find('.');
      auto digitsOnly = [](std::string_view part) { return part.find_first_not_of("0123456789") == std::string_view::npos; };
      const std::string_view whole = number.substr(0, point);
      if (whole.empty() || !digitsOnly(whole) || (point != std::string_view::npos && !digitsOnly(number.substr(point + 1))))
        return std::nullopt;
      return ida::proctext::quotedText(text);
    }
    case ValueClass::twice: {
      const double number = *static_cast<const double*>(value.buffer());
      if (!std::isfinite(number)) return std::nullopt;
      char text[32];
      const auto written = std::to_chars(std::begin(text), std::end(text), number);
      return ida::proctext::quotedText(std::string_view(text, static_cast<std::size_t>(written.ptr - text)));
    }
    default:
      return std::nullopt;
  }
}

// Whether the session may read the catalog's tables the call road reads,
// asked once a connection by a question no missing privilege fails.
bool catalogReadable(IDatastoreBaseCLI* datastore) {
  if (const std::optional<bool> kept = datastore->callRecords().catalogReadable()) return *kept;
  IDAQueryStatement asked(datastore,
                          "SELECT CASE WHEN pg_catalog.has_table_privilege('pg_catalog.pg_proc', 'SELECT')"
                          " AND pg_catalog.has_table_privilege('pg_catalog.pg_type', 'SELECT')"
                          " AND pg_catalog.has_table_privilege('pg_catalog.pg_namespace', 'SELECT')"
                          " AND pg_catalog.has_table_privilege('pg_catalog.pg_attribute', 'SELECT')"
                          " THEN 'yes' ELSE 'no' END");
  asked.executeDirect();
  std::unique_ptr<IDADataObject> row(asked.newResultObject());
  const bool readable = asked.fetchInto(row.get()) && row->attributeAt(1).asString().str() == "yes";
  datastore->callRecords().keepCatalogReadable(readable);
  return readable;
}

// Runs a read of the catalog that the call road makes for itself (`read`,
// which throws where the server refuses it) where its failure cannot
// touch the program's transaction; nothing where it did not run or
// failed, and the call goes on without what it reads. Under auto-commit
// each statement is a transaction of its own. In the program's
// transaction the read runs only where the session may read the catalog
// (catalogReadable: on a hardened server a refused read would fail the
// transaction, and where the driver rolls back the whole transaction on
// an error no savepoint keeps it), inside a savepoint of its own, rolled
// back to where it fails all the same. A failure the savepoint could not
// hold (the driver undid the transaction) is the call's own, and throws.
template <typename Read>
auto withinOwnSavepoint(IDatastoreBaseCLI* datastore, const Read& read) -> std::optional<decltype(read())> {
  if (datastore->isAutoCommit()) {
    try {
      return read();
    } catch (const IException&) {
      return std::nullopt;
    }
  }
  IDASQLConnection* connection = datastore->sqlConnection();
  const std::string savepoint = "kiv_call_read";
  // A transaction that failed before refuses the savepoint: the call then
  // fails as it would have.
  if (!ida::ownsql::runs(connection, "SAVEPOINT " + savepoint)) return std::nullopt;
  std::optional<decltype(read())> found;
  try {
    if (catalogReadable(datastore)) found = read();
  } catch (const IException&) {
    if (!ida::ownsql::runs(connection, "ROLLBACK TO SAVEPOINT " + savepoint)) throw;
  }
  ida::ownsql::runs(connection, "RELEASE SAVEPOINT " + savepoint);
  return found;
}

// The procedure named as the call writes it (or by its signature:
// ida::proctext::procedureLookup), read from the catalog in one
// exchange: its object identifier, the types (as format_type writes them,
// and of a domain its base type too) and names of its outputs, in their
// order, and the types of all its arguments; nothing where the name stands
// for no one procedure (it has overloads, or is no procedure's) or the
// procedure has no output. An output without a name is named as the
// server names its column (counting outputs only). Every name and operator
// of the query is the catalog's own: a schema the program's search path
// puts first could hold its own of any of them.
std::optional<ida::callkept::KnownProcedure> procedureOutputs(IDatastoreBaseCLI* datastore, const std::string& name) {
  const std::string isOutput = "(a.m OPERATOR(pg_catalog.=) 'o' OR a.m OPERATOR(pg_catalog.=) 'b')";
  const std::string query =
      "SELECT pg_catalog.format_type(a.t, -1),"
      " CASE WHEN a.name OPERATOR(pg_catalog.<>) '' THEN a.name"
      " ELSE pg_catalog.concat('column', pg_catalog.row_number() OVER (PARTITION BY " + isOutput +
      " ORDER BY a.n)) END,"
      " CAST(p.oid AS pg_catalog.text),"
      " pg_catalog.format_type(CASE WHEN ty.typtype OPERATOR(pg_catalog.=) 'd' THEN ty.typbasetype ELSE a.t END, -1),"
      " CASE WHEN " + isOutput + " THEN 'o' ELSE 'i' END"
      " FROM pg_catalog.pg_proc p, ROWS FROM (pg_catalog.unnest(p.proallargtypes),"
      " pg_catalog.unnest(p.proargmodes), pg_catalog.unnest(p.proargnames)) WITH ORDINALITY AS a(t, m, name, n),"
      " pg_catalog.pg_type ty"
      " WHERE p.oid OPERATOR(pg_catalog.=) " + ida::proctext::procedureLookup(name) +
      " AND p.prokind OPERATOR(pg_catalog.=) 'p' AND ty.oid OPERATOR(pg_catalog.=) a.t"
      " ORDER BY a.n";
  // Nothing where the server cannot read the name as one, or the catalog:
  // the call is described instead.
  const std::optional<ida::callkept::KnownProcedure> read = withinOwnSavepoint(datastore, [&] {
    ida::callkept::KnownProcedure found;
    IDAQueryStatement outputs(datastore, query.c_str());
    outputs.executeDirect();
    std::unique_ptr<IDADataObject> row(outputs.newResultObject());
    while (outputs.fetchInto(row.get())) {
      const std::string type = row->attributeAt(1).asString().str();
      found.argumentTypes.push_back(type);
      found.oid = row->attributeAt(3).asString().str();
      if (row->attributeAt(5).asString().str() != "o") continue;
      found.outputs.emplace_back(type, row->attributeAt(2).asString().str());
      found.readTypes.push_back(row->attributeAt(4).asString().str());
    }
    return found;
  });
  if (!read || read->outputs.empty() || !ida::proctext::isObjectIdentifier(read->oid)) return std::nullopt;
  return read;
}

// An output the routine gives as another type since it was made anew,
// found before anything ran: the call fails naming the output (by the
// routine's name of it, else as its return value or by the program's
// name), the routine, the type it is read as and the type given.
template <class Output>
[[noreturn]] void refuseRemadeOutput(const Output& output, const std::string& routineName, bool returnValue,
                                     const std::string& routine, const std::string& given) {
  const std::string name =
      !routineName.empty() ? routineName : returnValue ? std::string("return value") : output.attribute.name().str();
  throwLocated(IDAException(IDAMessage(IDA_MSG_REMADE_OUTPUT, name.c_str(), routine.c_str(),
                                       outputTypeName(*output.attribute.value()), given.c_str()),
                            IDA_MSG_REMADE_OUTPUT, IException::unrecoverable, 0, "42804"));
}

template <class Outputs>
void refuseRetypedOutput(const IDAStatement* statement, IDatastoreBaseCLI* datastore,
                         const ida::calltext::CallQuery& query, const Outputs& outputs) {
  // A call whose every argument carries its server type, of a procedure
  // whose signature stands for none now, while its name stands for one
  // that takes the same inputs and gives an output of another type: that
  // output cannot be read as the program reads it, and the call fails
  // naming it, before anything runs (the call's own types reach no
  // procedure). Nothing is told where the catalog cannot be read or the
  // procedure differs otherwise: the call goes on as it would.
  const std::string signature = procedureSignature(statement, query);
  if (signature.empty()) return;
  // The types as a text array's literal, bound as one value.
  std::string types = "{";
  for (const auto& [written, marker] : query.arguments) {
    types += types.size() > 1 ? ",\"" : "\"";
    for (const char c : exactTypeOf(statement, marker)) {
      if (c == '"' || c == '\\') types += '\\';
      types += c;
    }
    types += '"';
  }
  types += "}";
  const std::string eq = " OPERATOR(pg_catalog.=) ";
  // The places where the argument's type is not the call's, of the one
  // procedure the name stands for, asked only where the signature stands
  // for none.
  const std::string asked =
      "SELECT pg_catalog.concat(x.n, ':', pg_catalog.format_type(x.t, NULL)) FROM pg_catalog.pg_proc p,"
      " ROWS FROM (pg_catalog.unnest(p.proallargtypes), pg_catalog.unnest(CAST(? AS pg_catalog.text[])))"
      " WITH ORDINALITY AS x(t, wanted, n)"
      " WHERE " + ida::proctext::procedureLookup(signature) + " IS NULL AND p.oid" + eq +
      ida::proctext::procedureLookup(query.name) + " AND p.prokind" + eq +
      "'p' AND x.t IS DISTINCT FROM pg_catalog.to_regtype(x.wanted) ORDER BY x.n";
  const std::optional<std::vector<std::string>> differing = withinOwnSavepoint(datastore, [&] {
    IDAQueryStatement places(datastore, asked.c_str());
    places.prepare();
    IDAAttribute bound("types", IDABase::KIV_VARCHAR, static_cast<long>(types.size() + 1), 0, IDABase::KIV_NULLABLE,
                       0, IDABase::KIV_PARAM_INPUT);
    bound.setAsString(IString(types.c_str()));
    places.bindParameter(bound, 1);
    places.execute();
    std::vector<std::string> found;
    std::unique_ptr<IDADataObject> row(places.newResultObject());
    while (places.fetchInto(row.get())) found.push_back(row->attributeAt(1).asString().str());
    return found;
  });
  if (!differing || differing->empty()) return;
  // Each answer is the argument's place, a colon and the type the
  // procedure gives it.
  for (const std::string& at : *differing) {
    const std::size_t place = static_cast<std::size_t>(std::stoul(at)) - 1;
    if (place >= query.arguments.size()) return;
    const unsigned int marker = query.arguments[place].second;
    if (std::find(query.inputs.begin(), query.inputs.end(), marker) != query.inputs.end()) return;
  }
  const std::string& answer = differing->front();
  const std::size_t first = static_cast<std::size_t>(std::stoul(answer)) - 1;
  const unsigned int marker = query.arguments[first].second;
  for (const auto& output : outputs)
    if (output.number == marker)
      refuseRemadeOutput(output, ida::callout::outputName(statement, marker).value_or(std::string()), false,
                         query.name, answer.substr(answer.find(':') + 1));
}

// The key a connection keeps a call's floating types by: the routine's
// name as the call writes it, whether it is a procedure, and the count of
// its arguments, all of which choose the routines the types come from.
std::string floatingKey(const ida::calltext::CallQuery& query) {
  return query.name + (query.procedure ? "/p" : "/f") + std::to_string(query.arguments.size());
}

// The types the catalog gives each of the call's arguments that a floating
// value may be sent as, read in one exchange, over every routine the
// call's name may reach (its overloads too) of the call's count of
// arguments: a procedure's counted with its outputs, a function's without,
// as the call writes them; a routine whose last arguments have defaults
// takes fewer. Where those routines give an argument one type of a
// floating value (a domain counted as its base type), the value goes cast
// to it, which reaches the routine of that type as a program of any other
// language does; where they give none, or several, it goes untyped, and
// the server chooses. Every name and operator is the catalog's own.
ida::callkept::FloatingTypes readFloatingTypes(IDatastoreBaseCLI* datastore, const ida::calltext::CallQuery& query) {
  const std::string count = std::to_string(query.arguments.size());
  const std::string name = "(pg_catalog.parse_ident(" + ida::proctext::quotedText(query.name) + "))";
  const std::string last = name + "[pg_catalog.cardinality(" + name + ")]";
  const std::string schema = name + "[pg_catalog.cardinality(" + name + ") OPERATOR(pg_catalog.-) 1]";
  const std::string eq = " OPERATOR(pg_catalog.=) ";
  const std::string text =
      "WITH a AS (SELECT p.oid AS r, p.pronargdefaults AS d,"
      " pg_catalog.row_number() OVER (PARTITION BY p.oid ORDER BY x.n) AS at,"
      " pg_catalog.format_type(CASE WHEN ty.typtype" + eq + "'d' THEN ty.typbasetype ELSE x.t END, -1) AS type"
      " FROM pg_catalog.pg_proc p, pg_catalog.pg_namespace ns,"
      " ROWS FROM (pg_catalog.unnest(COALESCE(p.proallargtypes, CAST(p.proargtypes AS pg_catalog.oid[]))),"
      " pg_catalog.unnest(p.proargmodes)) WITH ORDINALITY AS x(t, m, n), pg_catalog.pg_type ty"
      " WHERE ns.oid" + eq + "p.pronamespace AND ty.oid" + eq + "x.t AND p.proname" + eq + last +
      " AND CASE WHEN pg_catalog.cardinality(" + name + ") OPERATOR(pg_catalog.>) 1 THEN ns.nspname" + eq + schema +
      " ELSE pg_catalog.pg_function_is_visible(p.oid) END"
      " AND p.prokind" + eq + (query.procedure ? "'p'" : "'f'") +
      (query.procedure ? "" : " AND (x.m IS NULL OR x.m" + eq + "ANY (ARRAY['i', 'b', 'v']))") +
      "), fit AS (SELECT r FROM a GROUP BY r, d HAVING pg_catalog.count(*) OPERATOR(pg_catalog.>=) " + count +
      " AND pg_catalog.count(*) OPERATOR(pg_catalog.-) d OPERATOR(pg_catalog.<=) " + count + ")"
      " SELECT CAST(at AS pg_catalog.text), pg_catalog.min(type) FROM a"
      " WHERE r" + eq + "ANY (ARRAY(SELECT r FROM fit)) AND at OPERATOR(pg_catalog.<=) " + count +
      " AND type" + eq + "ANY (ARRAY['double precision', 'real', 'numeric', 'money'])"
      " GROUP BY at HAVING pg_catalog.count(DISTINCT type)" + eq + "1";
  ida::callkept::FloatingTypes types(query.arguments.size());
  IDAQueryStatement read(datastore, text.c_str());
  read.executeDirect();
  std::unique_ptr<IDADataObject> row(read.newResultObject());
  while (read.fetchInto(row.get())) {
    const std::size_t at = std::stoul(row->attributeAt(1).asString().str());
    if (at >= 1 && at <= types.size()) types[at - 1] = row->attributeAt(2).asString().str();
  }
  return types;
}

// The call's floating types (readFloatingTypes) as this connection kept
// them, or read now and kept; none where the catalog cannot be read
// (withinOwnSavepoint), and each input then goes as its own type.
ida::callkept::FloatingTypes floatingTypes(IDatastoreBaseCLI* datastore, const ida::calltext::CallQuery& query) {
  const std::string key = floatingKey(query);
  if (std::optional<ida::callkept::FloatingTypes> kept = datastore->callRecords().knownFloatingTypes(key)) return *kept;
  const std::optional<ida::callkept::FloatingTypes> types =
      withinOwnSavepoint(datastore, [&] { return readFloatingTypes(datastore, query); });
  if (!types) return {};
  datastore->callRecords().keepFloatingTypes(key, *types);
  return *types;
}

// What the catalog says of every routine the function's name, as the call
// writes it, may reach (its overloads too), read in one exchange: each
// one's identifier, result type, whether it returns a set, its arguments'
// types and modes, and for a result of a row type the types of the row's
// columns, which change without the routine (ALTER TYPE). A function made
// again, joined by an overload, or found first in another schema of the
// search path says otherwise. Every name and operator is the catalog's own.
std::string readFunctionRoutines(IDatastoreBaseCLI* datastore, const std::string& written) {
  const std::string name = "(pg_catalog.parse_ident(" + ida::proctext::quotedText(written) + "))";
  const std::string last = name + "[pg_catalog.cardinality(" + name + ")]";
  const std::string schema = name + "[pg_catalog.cardinality(" + name + ") OPERATOR(pg_catalog.-) 1]";
  const std::string eq = " OPERATOR(pg_catalog.=) ";
  const std::string text =
      "SELECT pg_catalog.concat('routines ', pg_catalog.string_agg(pg_catalog.concat(p.oid, ':', p.prorettype, ':',"
      " p.proretset, ':', p.proargtypes, ':', p.proallargtypes, ':', p.proargmodes, ':',"
      " (SELECT pg_catalog.array_agg(a.atttypid ORDER BY a.attnum) FROM pg_catalog.pg_type t, pg_catalog.pg_attribute a"
      " WHERE t.oid" + eq + "p.prorettype AND a.attrelid" + eq + "t.typrelid AND a.attnum OPERATOR(pg_catalog.>) 0"
      " AND NOT a.attisdropped)), ';' ORDER BY p.oid))"
      " FROM pg_catalog.pg_proc p, pg_catalog.pg_namespace ns"
      " WHERE ns.oid" + eq + "p.pronamespace AND p.proname" + eq + last +
      " AND CASE WHEN pg_catalog.cardinality(" + name + ") OPERATOR(pg_catalog.>) 1 THEN ns.nspname" + eq + schema +
      " ELSE pg_catalog.pg_function_is_visible(p.oid) END";
  IDAQueryStatement read(datastore, text.c_str());
  read.executeDirect();
  std::unique_ptr<IDADataObject> row(read.newResultObject());
  return read.fetchInto(row.get()) ? row->attributeAt(1).asString().str() : std::string();
}

// Whether the catalog shows the routines of the function's name otherwise
// than the connection found them as it kept the output types, asked after
// a check quoting the marker the statement's text held failed: true where
// nothing was found then, or the catalog cannot be asked now (the
// program's transaction failed), which tells nothing.
bool functionRoutinesChanged(IDatastoreBaseCLI* datastore, const std::string& name,
                             const ida::callkept::KnownFunction& known) {
  if (!known.routines) return true;
  const std::optional<std::string> now =
      withinOwnSavepoint(datastore, [&] { return readFunctionRoutines(datastore, name); });
  return !now || *now != *known.routines;
}

// A PostgreSQL array literal of the texts: each in double quotes, a quote
// or backslash escaped.
std::string textArray(const std::vector<std::string>& texts) {
  std::string literal = "{";
  for (const std::string& text : texts) {
    literal += literal.size() > 1 ? ",\"" : "\"";
    for (const char c : text) {
      if (c == '"' || c == '\\') literal += '\\';
      literal += c;
    }
    literal += '"';
  }
  return literal + "}";
}

// The question of refuseUnknownSignature, its markers the outputs' names,
// places (0 for a return value) and types as array literals, and the
// signature: "none" where the signature names no routine; else the first
// output the routine gives as another type than kept, its number among
// the outputs, a colon and the type the routine gives; else "". Every
// name and operator is the catalog's own.
const char* const kSignatureCheck =
      "SELECT CASE WHEN r.oid IS NULL THEN 'none' ELSE COALESCE(("
      " SELECT pg_catalog.concat(k.n, ':', pg_catalog.format_type(g.t, NULL)) FROM pg_catalog.pg_proc p,"
      " ROWS FROM (pg_catalog.unnest(CAST(? AS pg_catalog.text[])), pg_catalog.unnest(CAST(? AS pg_catalog.int4[])),"
      " pg_catalog.unnest(CAST(? AS pg_catalog.text[]))) WITH ORDINALITY AS k(name, place, type, n),"
      " LATERAL (SELECT a.t FROM ROWS FROM (pg_catalog.unnest(p.proallargtypes), pg_catalog.unnest(p.proargmodes),"
      " pg_catalog.unnest(p.proargnames)) WITH ORDINALITY AS a(t, m, name, at)"
      " WHERE k.place OPERATOR(pg_catalog.>) 0 AND a.m OPERATOR(pg_catalog.=) ANY (ARRAY['o', 'b', 't'])"
      " AND ((k.name OPERATOR(pg_catalog.<>) '' AND a.name OPERATOR(pg_catalog.=) k.name)"
      " OR (a.at OPERATOR(pg_catalog.=) k.place AND COALESCE(a.name, '') OPERATOR(pg_catalog.=) ''))"
      " UNION ALL SELECT p.prorettype WHERE k.place OPERATOR(pg_catalog.=) 0 AND NOT COALESCE(CAST(p.proargmodes"
      " AS pg_catalog.text[]) OPERATOR(pg_catalog.&&) ARRAY['o', 'b', 't'], false)) AS g(t)"
      " WHERE p.oid OPERATOR(pg_catalog.=) r.oid"
      " AND g.t IS DISTINCT FROM CAST(pg_catalog.to_regtype(k.type) AS pg_catalog.oid) ORDER BY k.n LIMIT 1), '') END"
      " FROM (SELECT pg_catalog.to_regprocedure(?) AS oid) AS r";

}  // namespace

void IDAStatement::refuseUnknownSignature() const {
  IDASQLConnection* connection = sql_->connection();
  if (datastore_ == nullptr || connection == nullptr || !connection->isPostgreSQL() ||
      !ida::callout::anyArgumentTyped(this))
    return;
  const std::optional<ida::calltext::CallQuery> query =
      ida::calltext::callAsQuery(text_, [](unsigned int) { return false; });
  if (!query) return;
  // The signature: every argument typed (a constant, or one the program
  // left untyped, is a call that keeps none), its inputs' types, as the
  // server names a function or a procedure by them. The outputs, each with
  // the routine's name of it and its place among the routine's arguments.
  std::string types;
  std::vector<std::string> names, places, outputTypes;
  std::vector<const Output*> outputs;
  auto keepOutput = [&](unsigned int number, const std::string& type, std::size_t place) {
    const auto output = std::find_if(outputs_.begin(), outputs_.end(),
                                     [number](const Output& each) { return each.number == number; });
    if (output == outputs_.end()) return;
    names.push_back(place == 0 ? std::string() : ida::callout::outputName(this, number).value_or(std::string()));
    places.push_back(std::to_string(place));
    outputTypes.push_back(type);
    outputs.push_back(&*output);
  };
  if (!query->procedure && ida::calltext::callsForReturnValue(text_))
    if (const std::string type = exactTypeOf(this, 1); !type.empty()) keepOutput(1, type, 0);
  for (std::size_t at = 0; at < query->arguments.size(); ++at) {
    const unsigned int marker = query->arguments[at].second;
    const Output* argument = marker == 0 ? nullptr : boundArgument(marker);
    const std::string type = marker == 0 ? std::string() : exactTypeOf(this, marker);
    if (argument == nullptr || type.empty()) return;
    const short direction = argument->parameterType.asStorage();
    if (direction == IDABase::KIV_PARAM_INPUT || direction == IDABase::KIV_PARAM_INPUT_OUTPUT)
      types += (types.empty() ? "" : ", ") + type;
    if (direction != IDABase::KIV_PARAM_INPUT) keepOutput(marker, type, at + 1);
  }
  const std::string signature = query->name + "(" + types + ")";
  // Kept beside the connection's floating types, under a key no call's
  // name and count of arguments makes (floatingKey), as found once.
  const std::string kept = std::string("\0signature\0", 11) + signature + '\0' + textArray(names) + '\0' +
                           textArray(outputTypes);
  ida::callout::noteSignatureKey(this, kept);
  if (datastore_->callRecords().knownFloatingTypes(kept)) return;
  std::string placesLiteral = "{";
  for (const std::string& place : places) placesLiteral += (placesLiteral.size() > 1 ? "," : "") + place;
  placesLiteral += "}";
  const std::optional<std::string> answer = withinOwnSavepoint(datastore_, [&] {
    IDAQueryStatement asked(datastore_, kSignatureCheck);
    asked.prepare();
    std::vector<IDAAttribute> bound;
    for (const std::string& value : {textArray(names), placesLiteral, textArray(outputTypes), signature}) {
      bound.push_back(IDAAttribute("value", IDABase::KIV_VARCHAR, static_cast<long>(value.size() + 1), 0,
                                   IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT));
      bound.back().setAsString(IString(value.c_str()));
    }
    for (std::size_t at = 0; at < bound.size(); ++at) asked.bindParameter(bound[at], static_cast<unsigned int>(at + 1));
    asked.execute();
    std::unique_ptr<IDADataObject> row(asked.newResultObject());
    return asked.fetchInto(row.get()) ? row->attributeAt(1).asString().str() : std::string();
  });
  if (!answer) return;
  if (*answer == "none")
    throwLocated(IDAException(IDAMessage(IDA_MSG_ROUTINE_NOT_FOUND, query->name.c_str(), signature.c_str()),
                              IDA_MSG_ROUTINE_NOT_FOUND, IException::unrecoverable, 0, nullptr));
  if (!answer->empty()) {
    const std::size_t at = static_cast<std::size_t>(std::atol(answer->c_str()));
    const std::size_t colon = answer->find(':');
    if (at >= 1 && at <= outputs.size() && colon != std::string::npos)
      refuseRemadeOutput(*outputs[at - 1], names[at - 1], places[at - 1] == "0", query->name,
                         answer->substr(colon + 1));
  }
  datastore_->callRecords().keepFloatingTypes(kept, {});
}

bool IDAStatement::blockLiterals(const std::vector<unsigned int>& inputs, std::vector<std::string>& literals,
                                 std::vector<std::string>& types) const {
  IDASQLConnection* connection = sql_->connection();
  // The inputs' literals and their types, as the driver types what it
  // sends. Bytes are written as the hex digits of a bytea constant, which
  // stands for them whatever they hold. A whole number, a text, a date, a
  // decimal and a double are written here; any other value is quoted by
  // the server from the value bound as it is for the call.
  std::string quoting = "SELECT ";
  // Made only for a value the server quotes: a statement handle takes the
  // driver some setting up.
  std::unique_ptr<IDASQLStatement> quote;
  std::vector<std::size_t> quoted;
  for (std::size_t at = 0; at < inputs.size(); ++at) {
    const auto argument = std::find_if(arguments_.begin(), arguments_.end(),
                                       [number = inputs[at]](const Output& each) { return each.number == number; });
    if (argument == arguments_.end()) return false;
    const IDAAttribute input = argument->attribute.whole();
    // Bytes for an argument mapped to another type are quoted by the
    // server as that type (below), as the call's own road sends them.
    const short mapped = (argument->sqlType ? *argument->sqlType : input.sqlType()).asStorage();
    if (input.value()->sqlcType().asStorage() == IDABase::KIV_C_BINARY &&
        (mapped == IDABase::KIV_BINARY || mapped == IDABase::KIV_VARBINARY || mapped == IDABase::KIV_LONGVARBINARY)) {
      literals[at] = input.isNull() ? "NULL" : ida::proctext::bytesLiteral(input.value()->toBinary().view());
      const std::string exact = exactTypeOf(this, argument->number);
      types[at] = exact.empty() ? std::string("bytea") : exact;
      continue;
    }
    // A date, a decimal or a double, for an argument not of a character
    // type, is written here too (literalOf).
    if (!clockForCharacter(input, argument->sqlType))
      if (const std::optional<std::string> literal = literalOf(input, argument->sqlType, argument->floatingType)) {
        literals[at] = *literal;
        types[at] = literalType(input, argument->sqlType, argument->floatingType, exactTypeOf(this, argument->number));
        continue;
      }
    // A whole number or a text (without a NUL, which no text constant
    // holds) is sent as its own text, quoted here as the server would
    // quote it, without asking it.
    const ValueClass kind = outputKind(*input.value());
    const IString written = input.value()->toString();
    if ((ida::callout::isWholeNumber(kind) ||
         (kind == ValueClass::text && input.value()->sqlcType().asStorage() == IDABase::KIV_C_CHAR)) &&
        written.view().find('\0') == std::string_view::npos) {
      literals[at] = input.isNull() ? "NULL" : ida::proctext::quotedText(written.view());
      types[at] = literalType(input, argument->sqlType, argument->floatingType, exactTypeOf(this, argument->number));
      continue;
    }
    quoting += (quoted.empty() ? "" : ", ") + std::string("pg_catalog.quote_nullable(CAST(? AS pg_catalog.text))");
    quoted.push_back(at);
    const auto number = static_cast<unsigned int>(quoted.size());
    if (!quote) quote = std::make_unique<IDASQLStatement>(connection);
    if (const std::optional<IDABase::SQLType> bound = boundSQLType(input, argument->sqlType, argument->floatingType))
      input.bindParameter(quote.get(), number, IDABase::KIV_PARAM_INPUT, *bound);
    else
      input.bindParameter(quote.get(), number, IDABase::KIV_PARAM_INPUT);
  }
  if (!quoted.empty()) {
    std::optional<IDAException> cut;
    quote->execute(cut, quoting.c_str());
    // fetch() is true at the end of the rows.
    if (quote->fetch()) return false;
    for (std::size_t column = 1; column <= quoted.size(); ++column) {
      const std::size_t at = quoted[column - 1];
      literals[at] = quote->getData(static_cast<short>(column), IDABase::KIV_C_CHAR, SQL_NO_TOTAL).str();
      const Output& argument = *boundArgument(inputs[at]);
      types[at] = literalType(argument.attribute.whole(), argument.sqlType, argument.floatingType,
                              exactTypeOf(this, argument.number));
    }
  }
  return true;
}

bool IDAStatement::runProcedureBlock(const std::string& name,
                                     const std::vector<std::pair<std::string, unsigned int>>& written,
                                     const std::vector<unsigned int>& inputs,
                                     const std::vector<std::string>& outputTypes,
                                     const std::vector<std::string>& outputNames, const std::string& check) const {
  std::vector<std::string> literals(inputs.size());
  std::vector<std::string> types(inputs.size());
  if (!blockLiterals(inputs, literals, types)) return false;
  std::vector<ida::proctext::Argument> arguments;
  // The block's variables follow the procedure's outputs in the order of
  // its arguments, as its result's columns do, whatever order the outputs
  // stand in (a procedure's outputs read by name stand in that of their
  // columns).
  unsigned int outputsBefore = 0;
  for (const auto& [text, marker] : written) {
    ida::proctext::Argument argument;
    argument.text = text;
    const auto input = std::find(inputs.begin(), inputs.end(), marker);
    const auto output =
        std::find_if(outputs_.begin(), outputs_.end(), [marker = marker](const Output& each) { return each.number == marker; });
    if (marker != 0 && input != inputs.end()) {
      const auto at = static_cast<std::size_t>(input - inputs.begin());
      argument.kind = ida::proctext::Argument::input;
      argument.text = literals[at];
      argument.type = types[at];
      argument.initialised = true;
    }
    if (marker != 0 && output != outputs_.end()) {
      argument.kind = ida::proctext::Argument::result;
      argument.output = ++outputsBefore;
      argument.declared = ida::callout::argumentType(this, marker).value_or(std::string());
      if (input == inputs.end()) argument.type = argument.declared;
    }
    arguments.push_back(argument);
  }
  // Its handle goes back to the connection for the statement that reads
  // the outputs back.
  IDASQLStatement block(sql_->connection(), IDASQLStatement::recycled);
  block.executeDirect((outputTypes.empty() ? ida::proctext::procedureBlockByName(name, arguments, outputNames)
                                           : ida::proctext::procedureBlock(name, arguments, outputTypes, check))
                          .c_str());
  return true;
}

std::vector<std::string> IDAStatement::firstColumnTexts(const std::string& query,
                                                       const std::optional<std::string>& parameter) const {
  IDAQueryStatement texts(datastore_, query.c_str());
  texts.prepare();
  IDAAttribute value("value", IDABase::KIV_VARCHAR, static_cast<long>(parameter.value_or("").size() + 1), 0,
                     IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
  if (parameter) {
    value.setAsString(IString(parameter->c_str()));
    texts.bindParameter(value, 1);
  }
  texts.execute();
  std::vector<std::string> found;
  std::unique_ptr<IDADataObject> row(texts.newResultObject());
  while (texts.fetchInto(row.get())) found.push_back(row->attributeAt(1).asString().str());
  return found;
}

void IDAQueryStatement::executeUndescribed(const std::string& text, const std::function<void(IDASQLStatement&)>& bind,
                                           unsigned int textColumns) {
  setStatement(text.c_str());
  allocateStatement();
  bind(*sqlStatement());
  std::optional<IDAException> cut;
  sqlStatement()->execute(cut, text.c_str());
  if (cut)
    throwLocated(*cut);
  // Described now from the result: the query's own columns, the texts
  // after them not counted.
  textsOfAnyColumn_ = textColumns;
  setPrepared(true);
  setExecuted(true);
}

bool IDAQueryStatement::executeWithServerTexts(const std::string& query, const std::vector<std::string>& names,
                                               const std::function<void(IDASQLStatement&)>& bind) {
  const std::optional<std::string> text = ida::exact::postgresServerTextsOfAny(query, names);
  if (!text)
    return false;
  executeWithTextsOfAny(*text, static_cast<unsigned int>(names.size()), bind, true);
  return true;
}

std::optional<ida::callkept::KnownFunction> IDAQueryStatement::knownColumns(unsigned int columns) {
  using Text = ida::callkept::KnownFunction::Text;
  ida::callkept::KnownFunction known;
  IDASQLStatement* sql = sqlStatement();
  for (unsigned int column = 1; column <= columns; ++column) {
    // The types follow every column's texts (postgresServerTextsOfAny).
    IBoolean null = false;
    const IString type = sql->getData(static_cast<short>(columns * (1 + ida::exact::textsOfAnyColumn) + column),
                                      IDABase::KIV_C_CHAR, SQL_NO_TOTAL, null);
    // An identifier is a number, written into the next call's text as it is.
    if (null || type.view().empty() ||
        !std::all_of(type.view().begin(), type.view().end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    Text text = Text::none;
    for (const ServerText& server : serverTexts_)
      if (server.column == column)
        text = server.kind == ServerText::money ? Text::money
               : server.instantText != 0       ? Text::zonedDateTime
                                               : Text::dateTime;
    known.outputs.push_back({type.str(), text});
  }
  return known;
}

bool IDAQueryStatement::executeWithKnownTexts(const std::string& query, const std::vector<std::string>& names,
                                              const ida::callkept::KnownFunction& known, std::string_view failing,
                                              const std::function<void(IDASQLStatement&)>& bind) {
  using Text = ida::callkept::KnownFunction::Text;
  const std::optional<std::string> text = ida::exact::postgresServerTextsOfKnown(query, names, known, failing);
  if (!text)
    return false;
  const auto columns = static_cast<unsigned int>(names.size());
  unsigned int next = columns;
  std::vector<ServerText> texts;
  for (unsigned int column = 1; column <= columns; ++column) {
    switch (known.outputs[column - 1].text) {
      case Text::none:
        break;
      case Text::dateTime:
        texts.push_back({column, ++next, ServerText::dateTime});
        break;
      case Text::zonedDateTime:
        next += 2;
        texts.push_back({column, next - 1, ServerText::dateTime, next});
        break;
      case Text::money:
        texts.push_back({column, ++next, ServerText::money});
        break;
    }
  }
  // The check's column is the last.
  executeUndescribed(*text, bind, next - columns + 1);
  serverTexts_ = std::move(texts);
  return true;
}

void IDAQueryStatement::executeWithTextsOfAny(const std::string& text, unsigned int columns,
                                             const std::function<void(IDASQLStatement&)>& bind, bool typesFollow) {
  executeUndescribed(text, bind, columns * (ida::exact::textsOfAnyColumn + (typesFollow ? 1 : 0)));
  for (unsigned int column = 1; column <= columns; ++column) {
    const short type = describedColumn(column)->sqlType().asStorage();
    const IString typeName = colAttributesAsStringIfKnown(static_cast<short>(column), SQL_DESC_TYPE_NAME);
    const auto texts = columns + (column - 1) * ida::exact::textsOfAnyColumn;
    if (type == IDABase::KIV_DATE || type == IDABase::KIV_TIMESTAMP) {
      if (typeName == "timestamptz")
        serverTexts_.push_back({column, texts + 2, ServerText::dateTime, texts + 1});
      else
        serverTexts_.push_back({column, texts + 1, ServerText::dateTime});
    } else if (typeName == "money") {
      serverTexts_.push_back({column, texts + 3, ServerText::money});
    }
  }
}

bool IDAQueryStatement::fetchIdentifierAsText(unsigned int column) {
  // The driver describes a uuid as SQL_GUID, for which the runtime has no
  // value of its own; its text is what a text output holds.
  const IDADescriptionPointer described = describedColumn(column);
  if (described->sqlType().asStorage() != SQL_GUID) return false;
  descriptions_->replaceAtPosition(column, makeRetypedDescription(*described, IDABase::KIV_VARCHAR, 36, 0, 36));
  return true;
}

const IDAStatement::Output* IDAStatement::boundArgument(unsigned int number) const {
  const auto argument = std::find_if(arguments_.begin(), arguments_.end(),
                                     [number](const Output& each) { return each.number == number; });
  return argument == arguments_.end() ? nullptr : &*argument;
}

void IDAStatement::bindCallInputs(const std::vector<unsigned int>& inputs, IDASQLStatement& on,
                                  unsigned int after) const {
  // The inputs, an input-output one with the value it holds, bound as an
  // input is for a column of the parameter's SQL type, from the parameter
  // after `after`.
  unsigned int next = after;
  for (unsigned int number : inputs) {
    const Output& argument = *boundArgument(number);
    const IDAAttribute input = argument.attribute.whole();
    if (const std::optional<IDABase::SQLType> bound = boundSQLType(input, argument.sqlType, argument.floatingType))
      input.bindParameter(&on, ++next, IDABase::KIV_PARAM_INPUT, *bound);
    else if (input.parameterType().asStorage() == IDABase::KIV_PARAM_INPUT)
      input.bindParameter(&on, ++next);
    else
      input.bindParameter(&on, ++next, IDABase::KIV_PARAM_INPUT);
  }
}

bool IDAStatement::runCallAsQuery() {
  IDASQLConnection* connection = sql_->connection();
  if (rowsAreResults() || datastore_ == nullptr || connection == nullptr || !connection->isPostgreSQL())
    return false;
  const ParameterOrderAfter inParameterOrder(outputs_);
  // Planned once, run once; planned anew only where the run proved that
  // the routine did not run (mayPlanAnew), which forgot what was kept, so
  // that the second plan reads the catalog and carries no check. A
  // statement that could run the routine was sent by then: the second
  // plan never hands the call to the driver's road, and where it cannot
  // run the call itself the call fails naming the routine.
  std::string replanned;
  for (int plans = 0; plans < 2; ++plans) {
    placeInParameterOrder(outputs_);
    std::optional<CallPlan> plan = planCall();
    if (!plan) break;
    bool planAnew = false;
    std::unique_ptr<IDAQueryStatement> statement;
    try {
      statement = runPlanned(*plan, planAnew);
    } catch (...) {
      // The floating types kept may be what failed (a routine made again
      // with another type): the next call reads them anew.
      datastore_->callRecords().forgetFloatingTypes(floatingKey(plan->query));
      throw;
    }
    if (planAnew) datastore_->callRecords().forgetFloatingTypes(floatingKey(plan->query));
    if (planAnew && replanned.empty()) {
      replanned = plan->query.name;
      continue;
    }
    if (planAnew || !statement) break;
    try {
      readCallOutputs(*plan, *statement);
    } catch (const IDAException& unread) {
      // The routine ran. Its outputs failing to read (made anew with
      // others, say), the next call checks its signature before running
      // it, and the failure says that it ran.
      forgetCheckedSignature(this, datastore_);
      const unsigned long id = unread.errorId();
      if (id != IDA_MSG_OUTPUT_NOT_READABLE && id != IDA_MSG_ROUTINE_OUTPUTS_CHANGED && id != IDA_MSG_NOT_READABLE &&
          id != IDA_MSG_VALUE_NOT_READABLE && id != IDA_MSG_DATE_TIME_NOT_READABLE && id != IDA_MSG_BEYOND_TYPE &&
          id != IDA_MSG_OUTPUT_CUT)
        throw;
      IString said = unread.text();
      said += " ";
      said += IDAMessage(IDA_MSG_ROUTINE_RAN, plan->query.name.c_str());
      throwLocated(IDAException(said.c_str(), id,
                                unread.isRecoverable() ? IException::recoverable : IException::unrecoverable,
                                unread.errorCode(), unread.errorProvided() ? unread.errorState().c_str() : nullptr));
    }
    return true;
  }
  if (!replanned.empty()) failChanged(replanned);
  return false;
}

std::optional<IDAStatement::CallPlan> IDAStatement::planCall() {
  // A file reference has no column reading, and a text of double-byte
  // characters none that gives it its own form.
  for (const Output& output : outputs_)
    if (outputKind(*output.attribute.value()) == ValueClass::file ||
        output.attribute.value()->sqlcType().asStorage() == IDABase::KIV_C_DBCHAR)
      return std::nullopt;
  std::optional<ida::calltext::CallQuery> query = ida::calltext::callAsQuery(text_, [&](unsigned int number) {
    const Output* argument = boundArgument(number);
    return argument != nullptr && argument->parameterType.asStorage() != IDABase::KIV_PARAM_INPUT &&
           argument->parameterType.asStorage() != IDABase::KIV_PARAM_INPUT_OUTPUT;
  });
  if (!query || (ida::calltext::callsForReturnValue(text_) && outputs_.front().number != 1)) return std::nullopt;
  for (unsigned int number : query->inputs)
    if (boundArgument(number) == nullptr) return std::nullopt;
  // An input the program typed goes as its argument's server type; a
  // floating value bound as FLOAT otherwise takes the type the catalog
  // gives its argument, read only for a call that has one (once a
  // connection).
  for (Output& argument : arguments_) argument.floatingType = floatingTypeOf(exactTypeOf(this, argument.number));
  const bool anyFloating = std::any_of(query->inputs.begin(), query->inputs.end(), [&](unsigned int number) {
    const Output& argument = *boundArgument(number);
    return exactTypeOf(this, argument.number).empty() &&
           isFloatOfUnknownType(argument.attribute.whole(), argument.sqlType);
  });
  if (anyFloating) {
    const ida::callkept::FloatingTypes types = floatingTypes(datastore_, *query);
    for (std::size_t at = 0; at < query->arguments.size() && at < types.size(); ++at)
      for (Output& argument : arguments_)
        if (argument.number == query->arguments[at].second && query->arguments[at].second != 0 &&
            exactTypeOf(this, argument.number).empty())
          argument.floatingType = types[at];
  }
  // Every input of a known type goes cast to it (castType).
  bool anyCast = false;
  for (auto& [written, marker] : query->arguments) {
    const bool input = std::find(query->inputs.begin(), query->inputs.end(), marker) != query->inputs.end();
    // A procedure's output takes NULL, which the server would take for an
    // argument of any type: typed, it keeps the call's match exact, which
    // a domain's input needs (the server matches a domain by its base type
    // where no routine matches exactly).
    if (marker != 0 && written == "NULL")
      if (const std::optional<std::string> type = ida::callout::argumentType(this, marker)) {
        written = "CAST(NULL AS " + *type + ")";
        anyCast = true;
      }
    if (marker == 0 || written != "?" || !input) continue;
    const Output& argument = *boundArgument(marker);
    const std::optional<std::string> type =
        castType(argument.attribute.whole(), argument.sqlType, argument.floatingType,
                 exactTypeOf(this, argument.number));
    if (!type) continue;
    written = "CAST(? AS " + ida::proctext::catalogType(*type) + ")";
    anyCast = true;
  }
  if (anyCast) {
    query->text = (query->procedure ? "CALL " : "SELECT * FROM ") + query->name + "(";
    for (std::size_t at = 0; at < query->arguments.size(); ++at)
      query->text += (at > 0 ? ", " : "") + query->arguments[at].first;
    query->text += ")";
  }
  CallPlan plan;
  plan.query = std::move(*query);
  if (!plan.query.procedure) {
    planFunction(plan);
    return plan;
  }
  if (!planProcedure(plan)) return std::nullopt;
  return plan;
}

void IDAStatement::planFunction(CallPlan& plan) const {
  // A function's query runs at once, undescribed, in one exchange: the
  // driver sends each input as its bound SQL type, which is how the call
  // picks among the routine's overloads, and the outputs' columns come
  // with the server's texts of each beside them, read as their types,
  // known from the result, take them (idaexact.hpp). The columns are
  // named for the outputs they hold (kiv_output_1 ...), so that a value
  // the fetch refuses is told by the column named.
  plan.road = CallPlan::Road::functionQuery;
  std::string columns = " AS kiv_call(";
  for (std::size_t at = 1; at <= outputs_.size(); ++at) {
    plan.columnNames.push_back("kiv_output_" + std::to_string(at));
    columns += (at > 1 ? ", " : "") + plan.columnNames.back();
  }
  plan.functionQuery = plan.query.text + columns + ")";
  // Outputs the program named are selected by the routine's names of them,
  // wherever it now gives them: a name it lacks fails the statement before
  // the function runs, and the last column names the first output it gives
  // beyond them (row_to_json keeps every column's name), which fails the
  // call once it ran. The function stands in a subquery, whose row is a
  // record even where the function gives one value of its own type.
  if (const std::optional<std::vector<std::string>> names = routineNames(this, outputs_)) {
    std::string query = "SELECT ";
    std::string asked;
    for (std::size_t at = 0; at < names->size(); ++at) {
      query += "kiv_call." + ida::exact::quotedName((*names)[at]) + ", ";
      asked += (at > 0 ? ", " : "") + ida::proctext::quotedText((*names)[at]);
    }
    query += "(SELECT kiv_given FROM pg_catalog.json_object_keys(pg_catalog.row_to_json(kiv_call)) AS kiv_given"
             " WHERE kiv_given OPERATOR(pg_catalog.<>) ALL (CAST(ARRAY[" + asked + "] AS pg_catalog.text[])) LIMIT 1)"
             " FROM (" + plan.query.text + ") AS kiv_call";
    plan.functionQuery = query;
    plan.columnNames.push_back("kiv_given");
  }
  // A call this connection ran before, with inputs of the same types,
  // reads only the texts its outputs' types took then, and checks those
  // types as it reads its row: where one changed (the function made
  // again, or another overload reached), the statement fails, undoing
  // what the function did, and the call fails naming the routine; the
  // next call runs as a first one.
  plan.functionCall = plan.functionQuery + "\n";
  for (unsigned int number : plan.query.inputs) {
    const Output& argument = *boundArgument(number);
    plan.functionCall += std::to_string((argument.sqlType ? *argument.sqlType : argument.attribute.sqlType()).asStorage()) +
                         ":" + std::to_string(argument.attribute.value()->sqlcType().asStorage()) + " ";
  }
  plan.knownFunction = datastore_->callRecords().knownFunction(plan.functionCall);
}

unsigned int IDAStatement::checkCarrier(const ida::calltext::CallQuery& query,
                                        const ida::callkept::KnownProcedure& known) const {
  // The first input whose argument, given only where the check holds,
  // keeps the type the call has without it, so that the call reaches the
  // same procedure: one the driver sends typed, one the call casts, or a
  // text the driver sends untyped for an argument the catalog declares a
  // text (the check's CASE types it as text). Nothing where there is none.
  for (std::size_t at = 0; at < query.arguments.size(); ++at) {
    const auto& [written, marker] = query.arguments[at];
    if (marker == 0 || std::find(query.inputs.begin(), query.inputs.end(), marker) == query.inputs.end()) continue;
    const Output& argument = *boundArgument(marker);
    if (written != "?") {
      if (written.rfind("CAST(? AS ", 0) == 0) return marker;
      continue;
    }
    if (sentTyped(argument.attribute.whole(), argument.sqlType)) return marker;
    const bool text = at < known.argumentTypes.size() &&
                      (known.argumentTypes[at] == "text" || known.argumentTypes[at] == "character varying");
    if (text && argument.attribute.value()->sqlcType().asStorage() == IDABase::KIV_C_CHAR) return marker;
  }
  return 0;
}

void IDAStatement::refuseSkippedZonedInputs(const ida::calltext::CallQuery& query,
                                            const ida::callkept::KnownProcedure& known) const {
  // A local time the program's zone skips names no instant: given to an
  // argument the catalog declares a time stamp with a zone, the server
  // would store it an hour on. The server cannot prepare a CALL to say
  // which of its parameters are zoned, so the catalog's types tell, and
  // the call fails naming the input before anything is sent.
  for (std::size_t at = 0; at < query.arguments.size() && at < known.argumentTypes.size(); ++at) {
    const unsigned int marker = query.arguments[at].second;
    if (marker == 0 || known.argumentTypes[at] != "timestamp with time zone" ||
        std::find(query.inputs.begin(), query.inputs.end(), marker) == query.inputs.end())
      continue;
    const IDABoundAttribute& input = boundArgument(marker)->attribute;
    IDADataValue* value = input.value().get();
    if (value->isNull()) continue;
    if (const auto* stamp = ida::valueclass::valueAs<IDATimeStampValue>(value, ida::valueclass::classOf(*value)))
      ida::check::requireExistingLocalTime(input.name(), stamp->toTimeStamp());
  }
}

bool IDAStatement::planProcedure(CallPlan& plan) {
  // A procedure its signature or its name stands for alone, as this
  // connection read it from the catalog before, or reads it now. What was read before is checked by
  // the call itself: in the block, or in the argument of an input that can
  // carry the check (checkCarrier), or, on a direct call without one, by
  // the columns of its result.
  const ida::calltext::CallQuery& query = plan.query;
  // A domain's value the driver changes as it changes its base type's.
  auto changedByDriver = [](const ida::callkept::KnownProcedure& procedure) {
    return std::any_of(procedure.readTypes.begin(), procedure.readTypes.end(),
                       [](const std::string& type) { return ida::proctext::changedByDriver(type); });
  };
  // A call whose every argument carries its server type knows its
  // procedure by its signature, which an overload made beside it leaves
  // standing for it alone; any other by its name.
  const std::string procedure = procedureKey(this, query);
  std::optional<ida::callkept::KnownProcedure> known = datastore_->callRecords().knownProcedure(procedure);
  // Read from the catalog and kept. A signature that stands for no
  // procedure may still name one of an output retyped since the mapping
  // (refuseRetypedOutput); otherwise the call is described, as one whose
  // name stands for several (a call that leaves out an argument that has
  // a default finds no signature either).
  auto readProcedure = [&] {
    std::optional<ida::callkept::KnownProcedure> read = procedureOutputs(datastore_, procedure);
    if (read)
      datastore_->callRecords().keepProcedure(procedure, *read);
    else if (procedure != query.name && !outputs_.empty())
      refuseRetypedOutput(this, datastore_, query, outputs_);
    return read;
  };
  std::optional<std::string> checked;
  if (known && known->outputs.size() == outputs_.size()) {
    plan.keptOid = known->oid;
    plan.checkedMarker = checkCarrier(query, *known);
    // A direct call's check quotes a marker drawn for it and bound apart
    // from the text where the driver sends parameters so: no procedure
    // sees it. Otherwise it quotes the connection's, which a procedure may
    // read in the statement's text (current_query()).
    if (plan.checkedMarker != 0 && !changedByDriver(*known) && sql_->connection()->sendsParametersApart())
      plan.boundMarker = ida::callkept::drawMarker();
    checked = ida::proctext::procedureCheck(procedure, known->oid, datastore_->callRecords().checkMarker(),
                                            !plan.boundMarker.empty());
    // A direct call with no input to carry the check is checked by its
    // result's columns once it ran (runProcedureDirect).
    plan.checkedAfterRun = checked && plan.checkedMarker == 0 && !changedByDriver(*known);
  }
  if (checked) {
    if (!plan.checkedAfterRun) plan.check = *checked;
  } else {
    known = readProcedure();
  }
  if (!known) return describeProcedure(plan);
  // Outputs the program named are read by the catalog's names of them. A
  // record kept that gives other names is read anew first: the procedure
  // may have been made again since.
  if (const std::optional<std::vector<std::string>> names = routineNames(this, outputs_)) {
    auto places = [&] {
      std::vector<std::string> given;
      for (const auto& output : known->outputs) given.push_back(output.second);
      return placesByName(*names, given);
    };
    auto placed = places();
    if (checked && std::holds_alternative<std::string>(placed)) {
      datastore_->callRecords().forgetProcedure(procedure);
      plan.check.clear();
      plan.checkedMarker = 0;
      plan.boundMarker.clear();
      plan.checkedAfterRun = false;
      known = readProcedure();
      if (!known) return describeProcedure(plan);
      placed = places();
    }
    if (const std::string* what = std::get_if<std::string>(&placed)) failOutputsChanged(query.name, *what);
    placeInColumnOrder(outputs_, std::get<std::vector<unsigned int>>(placed));
  }
  refuseSkippedZonedInputs(query, *known);
  // Its outputs' types and names the catalog gave: the call runs directly,
  // or, with an output the driver would change, in the block.
  if (known->outputs.size() != outputs_.size()) return false;
  if (!changedByDriver(*known)) {
    plan.road = CallPlan::Road::procedureDirect;
    plan.readTypes = known->readTypes;
    return true;
  }
  plan.road = CallPlan::Road::procedureBlock;
  for (const auto& [type, name] : known->outputs) {
    plan.blockTypes.push_back(type);
    plan.names.push_back(name);
  }
  plan.readTypes = known->readTypes;
  return true;
}

namespace {

// The call prepared anew with each input of `typedInputs` (its marker's
// number and the type the driver sends it as) cast to that type, where the
// procedure's described outputs (`described`) hold one the driver would
// change, and so take the block; nothing otherwise, or where that call
// reaches no procedure of the same count of outputs. Prepared where its
// failure cannot touch the program's transaction (withinOwnSavepoint).
std::unique_ptr<IDAQueryStatement> describedTyped(IDatastoreBaseCLI* datastore, const ida::calltext::CallQuery& query,
                                                  const std::map<unsigned int, std::string>& typedInputs,
                                                  IDAQueryStatement& described) {
  const unsigned long columns = described.numberOfColumns();
  bool block = false;
  for (unsigned long column = 1; column <= columns; ++column)
    block = block || ida::proctext::changedByDriver(
                         described.colAttributesAsStringIfKnown(static_cast<short>(column), SQL_DESC_TYPE_NAME).view());
  if (!block || typedInputs.empty()) return nullptr;
  std::string text = "CALL " + query.name + "(";
  for (std::size_t at = 0; at < query.arguments.size(); ++at) {
    const auto& [written, marker] = query.arguments[at];
    const auto type = typedInputs.find(marker);
    text += (at > 0 ? ", " : "") +
            (marker != 0 && written == "?" && type != typedInputs.end()
                 ? "CAST(? AS " + ida::proctext::catalogType(type->second) + ")"
                 : written);
  }
  text += ")";
  std::optional<std::unique_ptr<IDAQueryStatement>> typed = withinOwnSavepoint(datastore, [&] {
    auto statement = std::make_unique<IDAQueryStatement>(datastore, text.c_str());
    statement->prepare();
    if (statement->numberOfColumns() != columns) statement.reset();
    return statement;
  });
  return typed ? std::move(*typed) : nullptr;
}

}  // namespace

bool IDAStatement::describeProcedure(CallPlan& plan) {
  // Described before anything is bound, a procedure's call is typed by
  // the server from the routine. One it cannot tell from its overloads
  // (ovn of a bigint and of a numeric, made after the call was mapped)
  // fails so; it is described again with each input typed as the driver
  // types the value it sends, which is how the call itself picks the
  // overload. Where an input goes cast or typed, the server's refusal of
  // both says that no procedure of the mapped types is left: the call
  // fails with it, naming the procedure and the types, and is never
  // handed to the driver's road, which would send the inputs untyped and
  // reach another overload. A call of untyped inputs alone runs as
  // before. Its columns are named by its parameters.
  const ida::calltext::CallQuery& query = plan.query;
  const bool anyCast = std::any_of(query.arguments.begin(), query.arguments.end(), [](const auto& argument) {
    return argument.first.rfind("CAST(? AS ", 0) == 0;
  });
  bool typedRefused = false;
  try {
    plan.prepared = std::make_unique<IDAQueryStatement>(datastore_, query.text.c_str());
    try {
      plan.prepared->prepare();
    } catch (const IDAException& refused) {
      std::string typed = "CALL " + query.name + "(";
      bool anyTyped = false;
      for (std::size_t at = 0; at < query.arguments.size(); ++at) {
        const auto& [written, marker] = query.arguments[at];
        std::optional<std::string> type;
        const Output* argument = boundArgument(marker);
        if (marker != 0 && written == "?" && argument != nullptr)
          type = sentType((argument->sqlType ? *argument->sqlType : argument->attribute.sqlType()).asStorage());
        typed += (at > 0 ? ", " : "") + (type ? "CAST(? AS " + ida::proctext::catalogType(*type) + ")" : written);
        anyTyped = anyTyped || type.has_value();
      }
      if (!anyTyped) {
        typedRefused = anyCast;
        throw;
      }
      plan.prepared = std::make_unique<IDAQueryStatement>(datastore_, (typed + ")").c_str());
      try {
        plan.prepared->prepare();
      } catch (const IException&) {
        typedRefused = true;
        throw refused;
      }
    }
    if (!routineNames(this, outputs_) && plan.prepared->numberOfColumns() != outputs_.size()) return false;
  } catch (const IException&) {
    if (typedRefused) throw;
    return false;
  }
  // The description of untyped markers is that of the procedure the server
  // picks for untyped text: beside an overload of a text argument, the
  // text one, whatever type the driver sends the input as. The block
  // declares its variables by the description and calls the procedure
  // with them, so a call that takes the block is described again with
  // each input the driver sends typed written as that type, which reaches
  // the procedure the call's bound types reach. The statement described so
  // only names and types the outputs; the call itself runs as before.
  std::map<unsigned int, std::string> typedInputs;
  for (const auto& [written, marker] : query.arguments)
    if (const Output* argument = marker != 0 && written == "?" ? boundArgument(marker) : nullptr;
        argument != nullptr && sentTyped(argument->attribute.whole(), argument->sqlType))
      typedInputs[marker] = *sentType((argument->sqlType ? *argument->sqlType : argument->attribute.sqlType()).asStorage());
  std::unique_ptr<IDAQueryStatement> untyped;
  if (std::unique_ptr<IDAQueryStatement> typed = describedTyped(datastore_, query, typedInputs, *plan.prepared)) {
    untyped = std::move(plan.prepared);
    plan.prepared = std::move(typed);
  }
  // Outputs the program named are read by the description's names of
  // the call's columns, which are its parameters'.
  if (const std::optional<std::vector<std::string>> names = routineNames(this, outputs_)) {
    std::vector<std::string> given;
    for (unsigned int column = 1; column <= plan.prepared->numberOfColumns(); ++column) {
      IDABase::SQLType type;
      long precision = 0;
      short scale = 0;
      IDABase::Nullable nullable;
      given.push_back(plan.prepared->describeCol(column, type, precision, scale, nullable).str());
    }
    const auto placed = placesByName(*names, given);
    if (const std::string* what = std::get_if<std::string>(&placed)) failOutputsChanged(query.name, *what);
    placeInColumnOrder(outputs_, std::get<std::vector<unsigned int>>(placed));
  }
  // Its own read of the catalog fails the call only where it cannot be
  // held apart from the program's transaction (withinOwnSavepoint).
  planFromDescription(plan);
  if (untyped && plan.road == CallPlan::Road::procedurePrepared) plan.prepared = std::move(untyped);
  return true;
}

void IDAStatement::planFromDescription(CallPlan& plan) const {
  IDAQueryStatement& statement = *plan.prepared;
  std::vector<std::string> described;
  bool needsServerText = false;
  for (unsigned int column = 1; column <= outputs_.size(); ++column) {
    const std::string type = statement.colAttributesAsStringIfKnown(static_cast<short>(column), SQL_DESC_TYPE_NAME).str();
    needsServerText = needsServerText || ida::proctext::changedByDriver(type);
    described.push_back(type);
  }
  plan.road = CallPlan::Road::procedurePrepared;
  if (!needsServerText) return;
  for (std::size_t at = 0; at < described.size(); ++at) {
    plan.blockTypes.push_back(ida::proctext::declaredType(described[at]).value_or(""));
    IDABase::SQLType type;
    long precision = 0;
    short scale = 0;
    IDABase::Nullable nullable;
    plan.names.push_back(statement.describeCol(static_cast<unsigned int>(at + 1), type, precision, scale, nullable).str());
  }
  // An output whose type the driver does not name (interval, json, a
  // character(n) or "char", which it names alike) takes the types of
  // the procedure's outputs from the catalog; where the name stands for
  // no one procedure there, the block finds them as it runs the call.
  if (std::find(plan.blockTypes.begin(), plan.blockTypes.end(), std::string()) != plan.blockTypes.end()) {
    const std::optional<std::vector<std::string>> types = withinOwnSavepoint(datastore_, [&] {
      return firstColumnTexts(
        "SELECT pg_catalog.format_type(a.t, -1) FROM pg_catalog.pg_proc p,"
        " ROWS FROM (pg_catalog.unnest(p.proallargtypes), pg_catalog.unnest(p.proargmodes))"
        " WITH ORDINALITY AS a(t, m, n)"
        " WHERE p.oid OPERATOR(pg_catalog.=) CAST(pg_catalog.to_regproc(CAST(? AS pg_catalog.text)) AS pg_catalog.oid)"
        " AND p.prokind OPERATOR(pg_catalog.=) 'p'"
        " AND (a.m OPERATOR(pg_catalog.=) 'o' OR a.m OPERATOR(pg_catalog.=) 'b') ORDER BY a.n",
        plan.query.name);
    });
    if (types && types->size() == outputs_.size()) plan.blockTypes = *types;
  }
  const bool byName = std::find(plan.blockTypes.begin(), plan.blockTypes.end(), std::string()) != plan.blockTypes.end();
  plan.road = byName ? CallPlan::Road::procedureBlockByName : CallPlan::Road::procedureBlock;
}

std::unique_ptr<IDAQueryStatement> IDAStatement::runPlanned(CallPlan& plan, bool& planAnew) {
  switch (plan.road) {
    case CallPlan::Road::functionQuery:
      return runFunctionQuery(plan);
    case CallPlan::Road::procedureDirect:
      return runProcedureDirect(plan, planAnew);
    case CallPlan::Road::procedurePrepared: {
      // The described call runs as prepared; its columns are fetched by
      // the outputs' kinds before it runs.
      std::unique_ptr<IDAQueryStatement> statement = std::move(plan.prepared);
      plan.identifiers = fetchOutputsByKind(*statement);
      bindCallInputs(plan.query.inputs, *statement->sqlStatement());
      statement->executePreparedDirectly();
      return statement;
    }
    case CallPlan::Road::procedureBlock:
    case CallPlan::Road::procedureBlockByName:
      return runBlockAndReadBack(plan, planAnew);
  }
  return nullptr;
}

std::unique_ptr<IDAQueryStatement> IDAStatement::runFunctionQuery(CallPlan& plan) {
  auto statement = std::make_unique<IDAQueryStatement>(datastore_, plan.functionQuery.c_str());
  // The check of the kept output types quotes a marker drawn for the call
  // and bound as the first parameter (it stands ahead of the query's own)
  // where the driver sends parameters apart from the text: no function
  // sees it, so no function's error quoting it is taken for the check.
  const bool apart = sql_->connection()->sendsParametersApart();
  const bool bound = plan.knownFunction && apart;
  // Otherwise the marker will stand in the text of the next call, where
  // the function can read it: the first call reads what the catalog says
  // of the routines of its name before it runs, kept with the output types,
  // which tells a later failure quoting the marker from the function's own.
  if (!plan.knownFunction && !apart)
    plan.functionRoutines =
        withinOwnSavepoint(datastore_, [&] { return readFunctionRoutines(datastore_, plan.query.name); });
  const std::string marker = bound ? ida::callkept::drawMarker() : datastore_->callRecords().checkMarker();
  IDAAttribute markerValue("marker", IDABase::KIV_VARCHAR, static_cast<long>(marker.size() + 1), 0,
                           IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
  markerValue.setAsString(IString(marker.c_str()));
  auto bind = [&](IDASQLStatement& on) {
    if (!bound) return bindCallInputs(plan.query.inputs, on);
    markerValue.bindParameter(&on, 1, IDABase::KIV_PARAM_INPUT);
    bindCallInputs(plan.query.inputs, on, 1);
  };
  try {
    // False, with nothing sent, for a query that cannot stand as a subquery.
    if (plan.knownFunction
            ? !statement->executeWithKnownTexts(plan.functionQuery, plan.columnNames, *plan.knownFunction,
                                                bound ? ida::proctext::boundOutdatedFailure()
                                                      : ida::proctext::outdatedFailure(marker),
                                                bind)
            : !statement->executeWithServerTexts(plan.functionQuery, plan.columnNames, bind))
      return nullptr;
  } catch (const IDAException& refused) {
    datastore_->callRecords().forgetFunction(plan.functionCall);
    // A name the routine's result lacks is refused as the server reads the
    // statement, before the function runs.
    if (plan.columnNames.size() > outputs_.size() && refused.errorState().view() == "42703")
      for (const std::string& name : routineNames(this, outputs_).value_or(std::vector<std::string>()))
        if (std::string(refused.text()).find("column kiv_call." + name + " does not exist") != std::string::npos)
          failOutputsChanged(plan.query.name, "no output " + name);
    // A marker bound apart only the check can quote. One in the text the
    // function may have quoted itself, after it ran: nothing runs it
    // again, and the call fails naming the routine only where the catalog
    // shows it changed since its types were kept, else with its own error.
    // The check stands over the function's row: where it failed, the
    // function ran, and the next call checks its signature before it runs.
    const bool quoted =
        plan.knownFunction && ida::proctext::isOutdatedCall(refused.errorState().view(), refused.text(), marker);
    const bool changed = quoted && (bound || functionRoutinesChanged(datastore_, plan.query.name, *plan.knownFunction));
    if (changed) forgetCheckedSignature(this, datastore_);
    failCall(refused, plan.query.name, changed, true);
  }
  return statement;
}

std::unique_ptr<IDAQueryStatement> IDAStatement::runProcedureDirect(CallPlan& plan, bool& planAnew) {
  const ida::calltext::CallQuery& query = plan.query;
  const std::string procedure = procedureKey(this, query);
  const std::string text = plan.check.empty() ? query.text
                                              : ida::proctext::checkedCall(query.name, query.arguments,
                                                                           plan.checkedMarker, plan.check);
  auto statement = std::make_unique<IDAQueryStatement>(datastore_, text.c_str());
  // A bound marker goes as the parameter just before the input that
  // carries the check: the check stands in that input's argument, ahead
  // of its value.
  IDAAttribute marker("marker", IDABase::KIV_VARCHAR, static_cast<long>(plan.boundMarker.size() + 1), 0,
                      IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
  if (!plan.boundMarker.empty()) marker.setAsString(IString(plan.boundMarker.c_str()));
  auto bind = [&](IDASQLStatement& on) {
    if (plan.boundMarker.empty()) return bindCallInputs(query.inputs, on);
    std::vector<unsigned int> before;
    std::vector<unsigned int> after;
    for (unsigned int number : query.inputs) (number < plan.checkedMarker ? before : after).push_back(number);
    bindCallInputs(before, on);
    const auto at = static_cast<unsigned int>(before.size() + 1);
    marker.bindParameter(&on, at, IDABase::KIV_PARAM_INPUT);
    bindCallInputs(after, on, at);
  };
  try {
    statement->executeUndescribed(text, bind);
  } catch (const IDAException& refused) {
    // A call that checked what the connection kept of the procedure
    // forgets it on any failure, so that the next reads it anew.
    datastore_->callRecords().forgetProcedure(procedure);
    if (!plan.boundMarker.empty()) {
      // Only the check can quote a marker no procedure saw.
      const bool failedCheck = !plan.check.empty() &&
                               ida::proctext::isOutdatedCall(refused.errorState().view(), refused.text(),
                                                             plan.boundMarker);
      planAnew = mayPlanAnew(failedCheck, datastore_, procedure, plan.keptOid);
      if (failedCheck && !planAnew) refuseRetypedOutput(this, datastore_, query, outputs_);
      if (!planAnew) failCall(refused, query.name, failedCheck);
      return nullptr;
    }
    // The marker stood in the statement's text, where the procedure may
    // have read it and raised an error quoting it after it ran: nothing
    // runs the call again. The call fails naming the routine where the
    // catalog shows it changed (or cannot be asked: the transaction
    // failed), and with the routine's own error where it stands as read.
    const bool quoted = checkFailed(refused, !plan.check.empty(), *datastore_);
    failCall(refused, query.name,
             quoted && catalogSaysChanged(datastore_, procedure, plan.keptOid).value_or(true));
  }
  if (plan.checkedAfterRun && !keptOutputsHold(*statement)) {
    // The procedure ran, made again since the connection read it: with
    // another count of outputs, or one the driver would change that only
    // the block reads whole. Nothing runs it again.
    datastore_->callRecords().forgetProcedure(procedure);
    forgetCheckedSignature(this, datastore_);
    failChanged(query.name, true);
  }
  return statement;
}

bool IDAStatement::keptOutputsHold(IDAQueryStatement& statement) const {
  // Read from the result's own description, which came with its row.
  if (statement.numberOfColumns() != outputs_.size()) return false;
  for (unsigned int column = 1; column <= outputs_.size(); ++column)
    if (ida::proctext::changedByDriver(
            statement.colAttributesAsStringIfKnown(static_cast<short>(column), SQL_DESC_TYPE_NAME).view()))
      return false;
  return true;
}

namespace {

// Empties the settings that held the outputs' texts where the query that
// reads them did not run: the block failed, or raised a warning after it
// ran, or the query was refused.
struct ClearOutputs {
  explicit ClearOutputs(IDASQLConnection* on) : connection(on) {}
  ClearOutputs(const ClearOutputs&) = delete;
  ClearOutputs& operator=(const ClearOutputs&) = delete;
  IDASQLConnection* connection;
  // Set once the settings are empty again: read back, or never set.
  bool emptied = false;
  ~ClearOutputs() {
    if (emptied) return;
    try {
      IDASQLStatement clear(connection);
      clear.executeDirect(ida::proctext::clearOutputs().c_str());
    } catch (const IException&) {
    }
  }
};

}  // namespace

std::unique_ptr<IDAQueryStatement> IDAStatement::runBlockAndReadBack(CallPlan& plan, bool& planAnew) {
  const ida::calltext::CallQuery& query = plan.query;
  const std::string procedure = procedureKey(this, query);
  const bool byName = plan.road == CallPlan::Road::procedureBlockByName;
  // The lock of this connection's session, held from the block until the
  // read-back emptied the settings (declared before what empties them).
  std::lock_guard<std::mutex> sessionHeld(datastore_->callRecords().sessionExchange());
  ClearOutputs clearOutputs(sql_->connection());
  // The check of a kept procedure, which the block runs before it calls
  // it; where it fails, the block calls nothing and only the read-back
  // fails, quoting the marker (ida::proctext::procedureBlock).
  const bool checkSent = !byName && !plan.check.empty();
  try {
    if (!runProcedureBlock(query.name, query.arguments, query.inputs,
                           byName ? std::vector<std::string>() : plan.blockTypes, plan.names,
                           checkSent ? ida::proctext::procedureHolds(procedure, plan.keptOid) : std::string())) {
      // Nothing was sent that runs the procedure, nor set.
      clearOutputs.emptied = true;
      return nullptr;
    }
  } catch (const IDAException& refused) {
    // The procedure's own failure, or one of the block's, after which the
    // procedure may have run: whatever it quotes, it is the call's.
    datastore_->callRecords().forgetProcedure(procedure);
    failCall(refused, query.name, false);
  }
  if (byName) plan.blockTypes = firstColumnTexts(ida::proctext::typesQuery(), std::nullopt);
  if (plan.readTypes.size() != plan.blockTypes.size()) plan.readTypes = plan.blockTypes;
  const std::string outputs =
      ida::proctext::outputsQuery(plan.names, plan.readTypes, datastore_->callRecords().checkMarker());
  auto statement = std::make_unique<IDAQueryStatement>(datastore_, outputs.c_str());
  try {
    statement->executeWithTextsOfAny(outputs, static_cast<unsigned int>(plan.readTypes.size()),
                                     [](IDASQLStatement&) {});
  } catch (const IDAException& refused) {
    // No procedure runs in the read-back: the marker there is the check's.
    datastore_->callRecords().forgetProcedure(procedure);
    const bool failedCheck = checkFailed(refused, checkSent, *datastore_);
    planAnew = mayPlanAnew(failedCheck, datastore_, procedure, plan.keptOid);
    if (failedCheck && !planAnew) refuseRetypedOutput(this, datastore_, query, outputs_);
    if (!planAnew) failCall(refused, query.name, failedCheck);
    return nullptr;
  }
  clearOutputs.emptied = true;
  return statement;
}

void IDAStatement::readCallOutputs(CallPlan& plan, IDAQueryStatement& statement) {
  // The outputs read by name stand, while they are read, in the order of
  // their columns.
  if (plan.road != CallPlan::Road::procedurePrepared) plan.identifiers = fetchOutputsByKind(statement);
  std::unique_ptr<IDADataObject> row(statement.newResultObject());
  const bool fetched = fetchOutputRow(statement, *row, plan.query.procedure);
  // A function of a set that gave no row has no outputs: the call fails,
  // as a call of it fails in the generated Java, rather than report NULLs.
  if (!fetched && !plan.query.procedure)
    throwLocated(IDAException(IDAMessage(IDA_MSG_ROUTINE_GAVE_NO_ROW, plan.query.name.c_str()),
                              IDA_MSG_ROUTINE_GAVE_NO_ROW, IException::recoverable, 0, nullptr));
  if (fetched && !plan.query.procedure && !plan.knownFunction)
    if (auto found = statement.knownColumns(static_cast<unsigned int>(plan.columnNames.size()))) {
      found->routines = plan.functionRoutines;
      datastore_->callRecords().keepFunction(plan.functionCall, *found);
    }
  if (fetched && plan.columnNames.size() > outputs_.size()) {
    const IDAAttribute& given = row->attributeAt(static_cast<unsigned long>(outputs_.size() + 1));
    if (!given.isNull())
      failOutputsChanged(plan.query.name, "an output " + given.asString().str() + " that the call does not read");
  }
  takeOutputs(*row, fetched, plan.identifiers);
  queriedRows_ = fetched ? 1 : 0;
}

std::vector<bool> IDAStatement::fetchOutputsByKind(IDAQueryStatement& statement) const {
  // Each output's column is fetched as a column read by the output's type
  // is (the generated fetch of a result column).
  std::vector<bool> identifiers(outputs_.size(), false);
  for (std::size_t at = 0; at < outputs_.size(); ++at) {
    const Output& output = outputs_[at];
    const IDADataValue& value = *output.attribute.value();
    const short type = (output.sqlType ? *output.sqlType : output.attribute.sqlType()).asStorage();
    const auto column = static_cast<unsigned int>(at + 1);
    const bool dateTime = type == IDABase::KIV_DATE || type == IDABase::KIV_TIME || type == IDABase::KIV_TIMESTAMP;
    switch (outputKind(value)) {
      case ValueClass::decimal:
        statement.fetchAsDecimal(column);
        break;
      case ValueClass::stamp:
        if (type == IDABase::KIV_DATE)
          statement.fetchStampOfDate(column);
        else if (type == IDABase::KIV_TIMESTAMP)
          statement.fetchAsStoredText(column);
        break;
      case ValueClass::date:
        if (type == IDABase::KIV_DATE || type == IDABase::KIV_TIMESTAMP) statement.fetchAsStoredText(column);
        break;
      case ValueClass::time:
        if (type == IDABase::KIV_TIME) statement.fetchAsStoredText(column);
        break;
      case ValueClass::single:
      case ValueClass::twice:
        statement.fetchAsWholeNumber(column);
        statement.fetchWithoutScale(column);
        break;
      default:
        if (ida::callout::isWholeNumber(outputKind(value))) {
          statement.fetchAsWholeNumber(column);
          statement.fetchWithoutScale(column);
        } else if (value.sqlcType().asStorage() != IDABase::KIV_C_BINARY) {
          identifiers[at] = statement.fetchIdentifierAsText(column);
          statement.fetchAsText(column);
          if (dateTime) statement.fetchAsStoredText(column);
        }
        break;
    }
  }
  return identifiers;
}

bool IDAStatement::fetchOutputRow(IDAQueryStatement& statement, IDADataObject& row, bool procedure) const {
  try {
    return statement.fetchInto(&row);
  } catch (const IException& e) {
    // A column the fetch refused is refused as its output. A function's
    // column is told by its name (kiv_output_N) as a word of the message;
    // a procedure's is named by its parameter, which may be any word, and
    // is told only by the refusal's own words before the type.
    const std::string said = e.text();
    auto isWord = [&said](std::size_t at) {
      return std::isalnum(static_cast<unsigned char>(said[at])) || said[at] == '_';
    };
    auto names = [&](const std::string& name) {
      const std::string refusal = IDAMessage(IDA_MSG_NOT_READABLE, name.c_str(), "\x01").str();
      if (said.find(refusal.substr(0, refusal.find('\x01'))) != std::string::npos) return true;
      if (procedure) return false;
      for (std::size_t found = said.find(name); found != std::string::npos; found = said.find(name, found + 1)) {
        const std::size_t end = found + name.size();
        if ((found == 0 || !isWord(found - 1)) && (end == said.size() || !isWord(end))) return true;
      }
      return false;
    };
    for (std::size_t at = 0; at < outputs_.size(); ++at) {
      const std::string name = row.attributeAt(static_cast<unsigned long>(at + 1)).name().str();
      if (!name.empty() && names(name)) {
        const Output& output = outputs_[at];
        throwLocated(IDAException(
            IDAMessage(IDA_MSG_OUTPUT_NOT_READABLE, output.attribute.name(), outputTypeName(*output.attribute.value())),
            IDA_MSG_OUTPUT_NOT_READABLE, IException::unrecoverable, 0, nullptr));
      }
    }
    throw;
  }
}

namespace {

bool isNumber(ValueClass kind) {
  return ida::callout::isWholeNumber(kind) || kind == ValueClass::single || kind == ValueClass::twice ||
         kind == ValueClass::decimal;
}

bool isClock(ValueClass kind) {
  return kind == ValueClass::date || kind == ValueClass::time || kind == ValueClass::stamp;
}

// How the output takes the column's value, read as the output's kind;
// throws where the column cannot be read so.
std::function<void(IDADataValue&)> taking(const IDAAttribute& column, ValueClass kind, short type, bool binary) {
  auto text = [](const IString& written) {
    return [written](IDADataValue& out) { out.setFromString(written); };
  };
  switch (kind) {
    case ValueClass::tinyInt:
      return text(IString(std::to_string(static_cast<signed char>(column.asChar())).c_str()));
    case ValueClass::uTinyInt:
      return text(IString(std::to_string(column.asUChar()).c_str()));
    case ValueClass::smallInt:
      return text(IString(std::to_string(column.asShort()).c_str()));
    case ValueClass::uSmallInt:
      return text(IString(std::to_string(column.asUShort()).c_str()));
    case ValueClass::integer:
      return text(IString(std::to_string(column.asLong()).c_str()));
    case ValueClass::uInteger:
      return text(IString(std::to_string(column.asULong()).c_str()));
    case ValueClass::single: {
      // Written into the buffer: a text would lose the sign of a zero.
      const float number = column.asFloat();
      return [number](IDADataValue& out) { *static_cast<float*>(out.buffer()) = number; };
    }
    case ValueClass::twice: {
      const double number = column.asDouble();
      return [number](IDADataValue& out) { *static_cast<double*>(out.buffer()) = number; };
    }
    case ValueClass::decimal:
      // With the zeros of its scale, as a fetched column's decimal keeps
      // them (a routine's numeric keeps those it was given: 1.50).
      return text(IDADecimalValue::scaledText(column.asDecimal()));
    case ValueClass::date:
      return text(IDADateValue(column.asDate()).toString());
    case ValueClass::time:
      return text(IDATimeValue(column.asTime()).toString());
    case ValueClass::stamp:
      return text(
          IDATimeStampValue(type == IDABase::KIV_DATE ? column.asTimeStampOfDate() : column.asTimeStamp()).toString());
    default:
      return text(binary ? column.asBinary() : column.asString());
  }
}

}  // namespace

void IDAStatement::takeOutputs(const IDADataObject& row, bool fetched, const std::vector<bool>& identifiers) const {
  // Every output is read before any is set: one refused leaves them all as
  // they were.
  std::vector<std::function<void(IDADataValue&)>> takes;
  for (std::size_t at = 0; at < outputs_.size(); ++at) {
    const Output& output = outputs_[at];
    const IDADataValue& value = *output.attribute.value();
    const IDAAttribute& column = row.attributeAt(static_cast<unsigned long>(at + 1));
    if (!fetched || column.isNull()) {
      takes.push_back([](IDADataValue& out) { out.setNull(true); });
      continue;
    }
    const short type = (output.sqlType ? *output.sqlType : output.attribute.sqlType()).asStorage();
    try {
      // A date, time or time stamp holds a number of its own (a day's, a
      // second's), which is no value of the output's: a routine made again
      // with such an output where the program reads a number. Nor is a
      // number a date, time or time stamp: read as one, it would turn into
      // a day or a second of its own (16 into 2000-01-01 00:00:16).
      if ((isNumber(outputKind(value)) && isClock(outputKind(*column.value()))) ||
          (isClock(outputKind(value)) && isNumber(outputKind(*column.value()))))
        throw IDAException(IDAMessage(IDA_MSG_OUTPUT_NOT_READABLE, output.attribute.name(), outputTypeName(value)),
                           IDA_MSG_OUTPUT_NOT_READABLE, IException::unrecoverable, 0, nullptr);
      if (identifiers[at]) {
        // psqlODBC writes a uuid's hex digits in capitals; the server, in
        // small letters, which are the same uuid.
        std::string text = column.asString().str();
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        takes.push_back([text](IDADataValue& out) { out.setFromString(IString(text.c_str())); });
        continue;
      }
      takes.push_back(taking(column, outputKind(value), type, value.sqlcType().asStorage() == IDABase::KIV_C_BINARY));
    } catch (const IException&) {
      throwLocated(IDAException(IDAMessage(IDA_MSG_OUTPUT_NOT_READABLE, output.attribute.name(), outputTypeName(value)),
                                IDA_MSG_OUTPUT_NOT_READABLE, IException::unrecoverable, 0, nullptr));
    }
  }
  for (std::size_t at = 0; at < outputs_.size(); ++at) {
    IDADataValue& value = *outputs_[at].attribute.value();
    takes[at](value);
    if (fetched && !row.attributeAt(static_cast<unsigned long>(at + 1)).isNull()) value.setNull(false);
  }
}

std::optional<ida::callout::CastCall> ida::callout::castCallText(
    IDatastoreBaseCLI* datastore, const IDAStatement* statement, const std::string& text,
    const std::function<std::optional<BoundInput>(unsigned int)>& inputOf) {
  CastCall cast;
  std::optional<ida::calltext::CallQuery> query = ida::calltext::callAsQuery(text, [](unsigned int) { return false; });
  if (!query) return std::nullopt;
  std::vector<std::optional<BoundInput>> bound;
  std::vector<std::string> exact;
  bool anyFloating = false;
  for (const auto& [written, marker] : query->arguments) {
    bound.push_back(marker != 0 && written == "?" ? inputOf(marker) : std::nullopt);
    exact.push_back(bound.back() ? argumentType(statement, marker).value_or(std::string()) : std::string());
    if (bound.back() && exact.back().empty())
      anyFloating = anyFloating || isFloatOfUnknownType(bound.back()->first, bound.back()->second);
  }
  // A floating value bound as FLOAT takes the type the catalog gives its
  // argument, as on the call's own road (floatingTypes).
  const ida::callkept::FloatingTypes types = anyFloating ? floatingTypes(datastore, *query) : ida::callkept::FloatingTypes();
  bool anyCast = false;
  for (std::size_t at = 0; at < query->arguments.size(); ++at) {
    if (!bound[at]) continue;
    const std::string floating =
        !exact[at].empty() ? floatingTypeOf(exact[at]) : at < types.size() ? types[at] : std::string();
    const std::optional<std::string> type = castType(bound[at]->first, bound[at]->second, floating, exact[at]);
    if (!type) continue;
    if (boundSQLType(bound[at]->first, bound[at]->second, floating) != bound[at]->second)
      cast.asNumeric.push_back(query->arguments[at].second);
    query->arguments[at].first = "CAST(? AS " + ida::proctext::catalogType(*type) + ")";
    anyCast = true;
  }
  if (!anyCast) return std::nullopt;
  cast.text = (query->procedure ? "CALL " : "SELECT * FROM ") + query->name + "(";
  for (std::size_t at = 0; at < query->arguments.size(); ++at)
    cast.text += (at > 0 ? ", " : "") + query->arguments[at].first;
  cast.text += ")";
  return cast;
}
