// idastmt.cpp - statements, query statements and the embedded-SQL base.
#include "ida/idastmt.hpp"

#include "ida/idaattr.hpp"
#include "ida/idacallout.hpp"
#include "ida/call/idacalltext.hpp"
#include "ida/idadobj.hpp"
#include "ida/call/idaexact.hpp"
#include "ida/idaexcpt.hpp"
#include "ida/idamsg.hpp"
#include "ida/idaownsql.hpp"
#include "ida/idasql.hpp"
#include "ida/idavalcheck.hpp"
#include "ida/idavalclass.hpp"
#include "ida/idsmcli.hpp"
#include "ida/idavaltm.hpp"
#include "ida/idazoned.hpp"

#include "trellis/itrace.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

const INotificationId IDAStatement::statementId = "IDAStatement::statement";
const INotificationId IDAStatement::datastoreId = "IDAStatement::datastore";
const INotificationId IDAStatement::isPreparedId = "IDAStatement::isPrepared";
const INotificationId IDAStatement::isExecutedId = "IDAStatement::isExecuted";
const INotificationId IDAStatement::preparedId = "IDAStatement::prepared";
const INotificationId IDAStatement::executedId = "IDAStatement::executed";
const INotificationId IDAStatement::closedId = "IDAStatement::closed";

namespace {

// Statement failures are thrown as made: the caller decides what to trace.
[[noreturn]] void raise(unsigned long message) {
  throw IDAException(message, IException::unrecoverable, 0, nullptr);
}

// A procedure that commits or rolls back, called inside the program's
// transaction (the datastore not in auto-commit), is refused by PostgreSQL
// as "invalid transaction termination" (2D000): it may end a transaction
// only where its call is one of its own. The refusal is told as that,
// naming the procedure and the switch that lets such a call run, with the
// server's text and state kept.
void explainTransactionEnd(const IDAException& refused, const std::string& text, const IDatastoreBaseCLI* datastore) {
  if (refused.errorState().view() != "2D000" || datastore == nullptr || datastore->isAutoCommit()) return;
  const std::optional<ida::calltext::CallQuery> call =
      ida::calltext::callAsQuery(text, [](unsigned int) { return false; });
  if (!call || !call->procedure) return;
  IString said = IDAMessage(IDA_MSG_CALL_ENDS_TRANSACTION, call->name.c_str());
  said += "\n";
  said += refused.text();
  throwLocated(IDAException(said, IDA_MSG_CALL_ENDS_TRANSACTION, IException::recoverable, refused.errorCode(),
                            "2D000"));
}

}  // namespace

IDAStatement::IDAStatement(IDatastoreBaseCLI* datastore, const char* text)
    : text_(text != nullptr ? text : ""), datastore_(datastore) {
  enableNotification();
}

IDAStatement::IDAStatement(IDatastoreBaseCLI* datastore, IDAStatementText text)
    : IDAStatement(datastore, text.text()) {}

IDAStatement::~IDAStatement() {
  // Statements are destroyed while unwinding too; a failing free of the
  // handle is traced by the CLI layer, never thrown from here.
  try {
    IDAStatement::close();
  } catch (...) {
  }
  ida::callout::forgetArgumentTypes(this);
}

namespace {

// A call escape opens with a brace: a text without one is no call, and
// telling so costs no reading of its tokens, which for a statement run
// once a row costs more than the driver's work.
bool mayBeCallEscape(std::string_view text) {
  return text.find('{') != std::string_view::npos;
}

bool isCallEscape(std::string_view text) {
  return mayBeCallEscape(text) && ida::calltext::isCallEscape(text);
}

// Whether the text may be a call, an escape or a procedure's CALL, told
// without reading its tokens: it holds a brace, or its first word (past
// blanks) is CALL in any case.
bool mayBeCall(std::string_view text) {
  if (mayBeCallEscape(text)) return true;
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || text.size() - first < 5) return false;
  const std::string_view word = text.substr(first, 5);
  return (word[0] == 'C' || word[0] == 'c') && (word[1] == 'A' || word[1] == 'a') &&
         (word[2] == 'L' || word[2] == 'l') && (word[3] == 'L' || word[3] == 'l') &&
         (word[4] == ' ' || word[4] == '\t' || word[4] == '\n' || word[4] == '\r');
}

}  // namespace

void IDAStatement::prepare(const char* text) {
  ITraceScope scope;
  if (text != nullptr) {
    // Argument types given for another text are not this one's.
    if (text_ != text)
      ida::callout::forgetArgumentTypes(this);
    setStatement(text);
  }
  allocateStatement();
  // A call whose rows are read is described as it is prepared: with its
  // arguments' types given, the server describes the routine of those
  // types, not whichever overload its untyped markers would reach.
  std::optional<std::string> typed;
  IDASQLConnection* prepared = sql_->connection();
  if (dynamic_cast<IDAQueryStatement*>(this) != nullptr && prepared != nullptr && prepared->isPostgreSQL())
    typed = ida::callout::typedCallText(this, text_);
  sql_->prepare(typed ? typed->c_str() : text_.c_str());
  setPrepared(true);
  // A driver that prepares on the server may type a call's parameters from
  // their bindings when it runs. psqlODBC then gives the function's first
  // argument the type of the return value's output binding (void), and the
  // server finds no such function. Described before anything is bound, the
  // call is typed by the server, which knows the return value for what it
  // is. On PostgreSQL a call with outputs runs as a query of its own
  // (runCallAsQuery), each value sent as its bound type, and needs no
  // description: the exchange is left to the driver's road, which runs the
  // call only where that query does not (describeCallUnbound).
  IDASQLConnection* connection = sql_->connection();
  undescribedCall_ = false;
  if (!mayBeCallEscape(text_))
    return;
  const bool runsDirectly = isCallEscape(text_) && connection != nullptr && connection->isPostgreSQL();
  if (ida::calltext::callsForReturnValue(text_) && describeParametersSupported()) {
    if (runsDirectly)
      undescribedCall_ = true;
    else
      describeReturnValue();
  }
}

void IDAStatement::describeReturnValue() {
  IDABase::SQLType type(IDABase::KIV_CHAR);
  unsigned long precision = 0;
  short scale = 0;
  IDABase::Nullable nullable = IDABase::KIV_NULLABLE_UNKNOWN;
  describeParam(1, type, precision, scale, nullable);
}

void IDAStatement::describeCallUnbound() {
  if (!undescribedCall_)
    return;
  undescribedCall_ = false;
  // The description must come before the bindings: the call is prepared
  // again on a statement of its own, described, and bound as it was.
  // psqlODBC needs the description to send a binary argument. Described
  // with its types left open, a call of a routine with overloads for two
  // number types (ovn(bigint), ovn(numeric)) is refused as not unique,
  // which the call run directly, each value typed, is not.
  const std::vector<Output> bound = arguments_;
  outputs_.clear();
  arguments_.clear();
  sql_.reset(datastore_->newSQLStatement());
  sql_->prepare(text_.c_str());
  try {
    describeReturnValue();
  } catch (const IException&) {
  }
  for (const Output& argument : bound)
    bindArgument(argument.attribute.whole(), argument.held, argument.number, argument.parameterType, argument.sqlType);
}

void IDAStatement::executeDirect(const char* text) {
  ITraceScope scope;
  if (text != nullptr)
    setStatement(text);
  allocateStatement();
  executeFunction(sql_.get());
  setPrepared(true);
  setExecuted(true);
}

void IDAStatement::execute() {
  ITraceScope scope;
  setExecuted(false);
  if (!prepared_)
    raise(IDA_MSG_NOT_PREPARED);
  bindHeldValues();
  // psqlODBC prepares a statement on the server with its parameters'
  // types left open, so the server picks among a routine's overloads as
  // for untyped text: an INTEGER argument runs ov(text), not ov(integer).
  // Run directly, the driver sends each value as its bound SQL type, and
  // the routine of the arguments' own types runs.
  IDASQLConnection* connection = sql_->connection();
  const char* direct =
      isCallEscape(text_) && connection != nullptr && connection->isPostgreSQL() ? text_.c_str() : nullptr;
  queriedRows_.reset();
  try {
    refuseUnknownSignature();
    if (!outputs_.empty() && connection != nullptr && connection->isPostgreSQL() && runCallAsQuery()) {
      setExecuted(true);
      return;
    }
    describeCallUnbound();
    if (outputs_.empty()) {
      // A PostgreSQL call without outputs, or whose rows are read as a
      // query's, runs with each input cast to its mapped type.
      std::optional<ida::callout::CastCall> cast;
      if (connection != nullptr && connection->isPostgreSQL() && datastore_ != nullptr && !arguments_.empty() &&
          mayBeCall(text_))
        cast = ida::callout::castCallText(datastore_, this, text_, [&](unsigned int number) {
          std::optional<ida::callout::BoundInput> input;
          for (const Output& argument : arguments_)
            if (argument.number == number && argument.parameterType.asStorage() == IDABase::KIV_PARAM_INPUT)
              input.emplace(argument.attribute.whole(), argument.sqlType);
          return input;
        });
      if (cast) {
        for (unsigned int number : cast->asNumeric)
          for (const Output& argument : arguments_)
            if (argument.number == number)
              argument.attribute.whole().bindParameter(sql_.get(), number, IDABase::KIV_PARAM_INPUT,
                                                       IDABase::SQLType(IDABase::KIV_NUMERIC));
        sql_->executeDirect(cast->text.c_str());
      } else if (direct != nullptr)
        sql_->executeDirect(direct);
      else
        sql_->execute();
    } else {
      // The driver may hand the outputs of the last run over as a row of
      // its cursor (read or not); the statement runs again only once it is
      // closed.
      if (outputsRan_)
        sql_->closeStmt();
      std::optional<IDAException> cut;
      sql_->execute(cut, direct);
      outputsRan_ = true;
      completeOutputs(cut);
      refuseDateTimeTexts();
    }
  } catch (const IDAException& refused) {
    nameRefusedInput(refused);
    if (connection != nullptr && connection->isPostgreSQL()) explainTransactionEnd(refused, text_, datastore_);
    throw;
  }
  setExecuted(true);
}

namespace {

// Whether a refusal quotes a part of the input's text, not all of it: a
// character that is no digit of a bit string.
bool quotedPart(std::string_view said) {
  return said.find("\" is not a valid binary digit") != std::string_view::npos ||
         said.find("\" is not a valid hexadecimal digit") != std::string_view::npos;
}

// The value a PostgreSQL refusal of an input's text quotes: `invalid input
// syntax for type bigint: "abc"`, `value "9223372036854775808" is out of
// range for type bigint`, `"1e+300" is out of range for type real`,
// `date/time field value out of range: "2024-02-30"`, `invalid input value
// for enum mood: "bad"`, `malformed array literal: "{1,"` (of a range or
// a record alike), and the one character of `"x" is not a valid binary
// digit`, which a text for a bit string holds (quotedPart); nothing for
// any other error.
std::optional<std::string> refusedValue(std::string_view said) {
  constexpr auto none = std::string_view::npos;
  auto quotedAfter = [said](std::size_t from) -> std::optional<std::string> {
    const std::size_t open = said.find('"', from);
    const std::size_t close = open == none ? none : said.find('"', open + 1);
    if (close == none) return std::nullopt;
    return std::string(said.substr(open + 1, close - open - 1));
  };
  for (const std::string_view words : {std::string_view("invalid input syntax for type "),
                                        std::string_view("invalid input value for enum ")}) {
    if (const std::size_t at = said.find(words); at != none) {
      if (const std::size_t colon = said.find(": \"", at); colon != none) return quotedAfter(colon);
    }
  }
  for (const std::string_view words : {std::string_view("malformed array literal: \""),
                                        std::string_view("malformed range literal: \""),
                                        std::string_view("malformed record literal: \"")}) {
    if (const std::size_t at = said.find(words); at != none) return quotedAfter(at);
  }
  if (quotedPart(said)) {
    const std::size_t end = said.find("\" is not a valid ");
    const std::size_t open = said.rfind('"', end - 1);
    if (open != none && open < end) return std::string(said.substr(open + 1, end - open - 1));
  }
  // A date, time or time stamp the server cannot place.
  if (const std::size_t at = said.find("out of range: \""); at != none) return quotedAfter(at);
  // The value opens the server's line (or follows "value "); it may hold
  // quotes itself, so it runs to the quote before the words.
  if (const std::size_t at = said.find("\" is out of range for type "); at != none) {
    const std::size_t line = said.rfind("ERROR:", at);
    const std::size_t open = said.find('"', line == none ? 0 : line);
    if (open < at) return std::string(said.substr(open + 1, at - open - 1));
  }
  return std::nullopt;
}

bool isFloatingType(short type) {
  return type == IDABase::KIV_FLOAT || type == IDABase::KIV_REAL || type == IDABase::KIV_DOUBLE;
}

// Whether the input's text is the refused one: the same text, or for a
// number the same number (the server writes 1e300 as
// "1.0000000000000001e+300").
bool holdsRefused(const std::string& text, const std::string& refused, short type, bool part) {
  if (text == refused) return true;
  // An element of an array literal ("{1,x}"), refused as its element
  // type's value, or a character of a bit string.
  if (!refused.empty() && (part || (!text.empty() && text.front() == '{')) &&
      text.find(refused) != std::string::npos)
    return true;
  if (!isFloatingType(type) || text.empty() || refused.empty()) return false;
  char* textEnd = nullptr;
  char* refusedEnd = nullptr;
  const double number = std::strtod(text.c_str(), &textEnd);
  const double quoted = std::strtod(refused.c_str(), &refusedEnd);
  return *textEnd == '\0' && *refusedEnd == '\0' && number == quoted;
}

// The characters of a UTF-8 text, or nothing where it is no valid UTF-8.
std::optional<std::size_t> utf8Characters(std::string_view text) {
  if (ida::check::firstNonUtf8(text)) return std::nullopt;
  // Every byte but a continuation byte opens a character.
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) >> 6) != 0x2; }));
}

// A JSON text as the server reads one: a value between blanks, a value
// being an object, an array, a string, a number, true, false or null.
class JsonReader {
public:
  explicit JsonReader(std::string_view text) : text_(text) {}
  bool whole() {
    blanks();
    if (!value(0)) return false;
    blanks();
    return at_ == text_.size();
  }

private:
  bool value(int depth) {
    // Deeper than any value a program means; the server refuses it too.
    if (depth > 6000 || at_ >= text_.size()) return false;
    switch (text_[at_]) {
      case '{': return members('}', depth, true);
      case '[': return members(']', depth, false);
      case '"': return string();
      case 't': return word("true");
      case 'f': return word("false");
      case 'n': return word("null");
      default: return number();
    }
  }
  bool members(char close, int depth, bool named) {
    ++at_;
    blanks();
    if (at_ < text_.size() && text_[at_] == close) return ++at_, true;
    for (;;) {
      if (named) {
        blanks();
        if (at_ >= text_.size() || text_[at_] != '"' || !string()) return false;
        blanks();
        if (at_ >= text_.size() || text_[at_++] != ':') return false;
      }
      blanks();
      if (!value(depth + 1)) return false;
      blanks();
      if (at_ >= text_.size()) return false;
      const char next = text_[at_++];
      if (next == close) return true;
      if (next != ',') return false;
    }
  }
  bool string() {
    for (++at_; at_ < text_.size(); ++at_) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') return ++at_, true;
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++at_ >= text_.size()) return false;
        const char escaped = text_[at_];
        if (escaped == 'u') {
          for (int digit = 0; digit < 4; ++digit)
            if (++at_ >= text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[at_]))) return false;
        } else if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos) {
          return false;
        }
      }
    }
    return false;
  }
  bool word(std::string_view expected) {
    if (text_.substr(at_, expected.size()) != expected) return false;
    at_ += expected.size();
    return true;
  }
  bool number() {
    const std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else if (!digits()) {
      return false;
    }
    if (at_ < text_.size() && text_[at_] == '.' && (++at_, !digits())) return false;
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!digits()) return false;
    }
    return at_ > start;
  }
  bool digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
    return at_ > start;
  }
  void blanks() {
    while (at_ < text_.size() && std::string_view(" \t\n\r").find(text_[at_]) != std::string_view::npos) ++at_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// Whether an input's text is the JSON value PostgreSQL refused, which it
// does not quote: a text that is no JSON, holding the token the server
// names where it names one ('Token "x" is invalid.').
bool holdsRefusedJson(std::string_view text, std::string_view said) {
  if (JsonReader(text).whole()) return false;
  constexpr std::string_view marker = "Token \"";
  const std::size_t at = said.find(marker);
  if (at == std::string_view::npos) return true;
  const std::size_t end = said.find("\" is invalid", at + marker.size());
  if (end == std::string_view::npos) return true;
  return text.find(said.substr(at + marker.size(), end - at - marker.size())) != std::string_view::npos;
}

bool isCharacterType(short type) {
  return type == IDABase::KIV_CHAR || type == IDABase::KIV_VARCHAR || type == IDABase::KIV_LONGVARCHAR;
}

// Whether an input breaks its column's description in the way a refusal
// of SQLSTATE class 22 (data exception) that quotes no value tells, by its
// code: a text longer than its character column (22001, "value too long
// for type character varying(20)"), a text that is no UTF-8 (22021,
// "invalid byte sequence"), a number with more whole digits than its
// DECIMAL or NUMERIC column holds (22003, "numeric field overflow"), a bit
// string of another length than its column's (22026, the length told).
bool breaksItsColumn(const IDAAttribute& attribute, std::string_view state, std::string_view said) {
  const short type = attribute.sqlType().asStorage();
  const IDADataValue& value = *attribute.value();
  if (state == "22026") {
    // "bit string length 3 does not match type bit(4)": a text of that
    // many binary digits.
    constexpr std::string_view words = "bit string length ";
    const std::size_t at = said.find(words);
    if (at == std::string_view::npos || value.sqlcType().asStorage() != IDABase::KIV_C_CHAR) return false;
    std::size_t length = 0;
    const char* first = said.data() + at + words.size();
    if (std::from_chars(first, said.data() + said.size(), length).ec != std::errc()) return false;
    const std::string text = value.toString().str();
    return text.size() == length && text.find_first_not_of("01") == std::string::npos;
  }
  if (state == "22001" || state == "22021") {
    if (!isCharacterType(type) || value.sqlcType().asStorage() != IDABase::KIV_C_CHAR) return false;
    const IString text = value.toString();
    const std::optional<std::size_t> characters = utf8Characters(text.view());
    if (state == "22021") return !characters;
    return characters && attribute.precision() > 0 && *characters > static_cast<std::size_t>(attribute.precision());
  }
  if (state == "22003" && (type == IDABase::KIV_DECIMAL || type == IDABase::KIV_NUMERIC) && attribute.precision() > 0) {
    const std::string text = value.toString().str();
    const std::size_t first = text.find_first_of("123456789");
    if (first == std::string::npos) return false;
    const std::size_t point = text.find('.');
    const std::size_t end = point == std::string::npos ? text.find_first_not_of("0123456789", first) : point;
    const std::size_t whole = first < end ? (end == std::string::npos ? text.size() : end) - first : 0;
    return static_cast<long>(whole) > attribute.precision() - std::max<long>(attribute.scale(), 0);
  }
  return false;
}

// Which of the texts PostgreSQL takes for the xml the refusal's SQLSTATE
// names it could not parse: content (2200N, the session's xmloption
// CONTENT) or a document (2200M, DOCUMENT, or XMLPARSE(DOCUMENT ...)). Each
// is asked of the server, whose parser refused the value: 'y' where the
// text is well formed, 'n' where not, in order; no value where the
// question could not be asked. Nothing of a transaction the program holds
// open changes: the question runs inside a savepoint of its own there,
// and one the refusal failed asks nothing.
std::optional<std::string> wellFormedXml(IDatastoreBaseCLI* datastore, IDASQLConnection* connection,
                                         std::string_view state, const std::vector<std::string>& texts) {
  const char* const test =
      state == "2200M" ? "pg_catalog.xml_is_well_formed_document" : "pg_catalog.xml_is_well_formed_content";
  std::string query = "SELECT pg_catalog.concat(";
  for (std::size_t at = 0; at < texts.size(); ++at)
    query += std::string(at == 0 ? "" : ", ") + "CASE WHEN " + test +
             "(CAST(? AS pg_catalog.text)) THEN 'y' ELSE 'n' END";
  query += ")";
  const bool transaction = connection->getAutoCommit() == IDABase::KIV_AUTOCOMMIT_OFF;
  const std::string savepoint = "kiv_xml_question";
  if (transaction && !ida::ownsql::runs(connection, "SAVEPOINT " + savepoint)) return std::nullopt;
  std::optional<std::string> answer;
  try {
    IDAQueryStatement asked(datastore, query.c_str());
    asked.prepare();
    std::vector<IDAAttribute> bound;
    bound.reserve(texts.size());
    for (const std::string& text : texts) {
      bound.push_back(IDAAttribute("value", IDABase::KIV_LONGVARCHAR, static_cast<long>(text.size() + 1), 0,
                                   IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT));
      bound.back().setAsString(IString(text));
    }
    for (std::size_t at = 0; at < bound.size(); ++at) asked.bindParameter(bound[at], static_cast<unsigned int>(at + 1));
    asked.execute();
    std::unique_ptr<IDADataObject> row(asked.newResultObject());
    if (asked.fetchInto(row.get())) answer = row->attributeAt(1).asString().str();
  } catch (const IException&) {
    if (transaction) ida::ownsql::runs(connection, "ROLLBACK TO SAVEPOINT " + savepoint);
  }
  if (transaction) ida::ownsql::runs(connection, "RELEASE SAVEPOINT " + savepoint);
  if (answer && answer->size() != texts.size()) return std::nullopt;
  return answer;
}

// A text bound to an input: the marker's number, the input's name.
struct TextInput {
  unsigned int number;
  std::string name, text;
};

// An xml value the server could not parse: it quotes neither the value
// nor the parameter, only a line of the document. The inputs it may be
// are the texts bound to parameters the server types as xml (asked of it,
// as it plans the statement); of those, each whose text the server's
// parser finds not well formed is named. Both questions are asked only
// after such a refusal, so a statement the server takes costs nothing
// more; none is named where they cannot be asked.
std::string refusedXmlInputs(IDatastoreBaseCLI* datastore, IDASQLConnection* connection, const std::string& text,
                             std::string_view state, const std::vector<TextInput>& inputs) {
  if (datastore == nullptr || connection == nullptr || !connection->isPostgreSQL() || inputs.empty()) return {};
  const std::vector<unsigned int> xml = ida::zoned::parametersOfType(connection, text, "pg_catalog.xml", true);
  std::vector<const TextInput*> candidates;
  std::vector<std::string> texts;
  for (const TextInput& input : inputs)
    if (std::find(xml.begin(), xml.end(), input.number) != xml.end()) {
      candidates.push_back(&input);
      texts.push_back(input.text);
    }
  if (candidates.empty()) return {};
  const std::optional<std::string> wellFormed = wellFormedXml(datastore, connection, state, texts);
  if (!wellFormed) return {};
  std::string names;
  for (std::size_t at = 0; at < candidates.size(); ++at)
    if ((*wellFormed)[at] == 'n') names += (names.empty() ? "" : ", ") + candidates[at]->name;
  return names;
}

}  // namespace

void IDAStatement::nameRefusedInput(const IDAException& refused) const {
  // The server names the value it refused, not the parameter: the inputs
  // that hold that text are named for it. A refusal of a value that quotes
  // none (class 22 of SQLSTATE: too long, no UTF-8, too many digits) names
  // the inputs that break their column's description so.
  const std::string said = refused.text();
  const std::optional<std::string> value = refusedValue(said);
  const std::string state = refused.errorState().str();
  if (!value && state.rfind("22", 0) != 0) return;
  // Each input that holds a value, and whether that value is a text.
  const auto eachInput = [this](const auto& visit) {
    for (const Output& argument : arguments_) {
      const short direction = argument.parameterType.asStorage();
      if ((direction != IDABase::KIV_PARAM_INPUT && direction != IDABase::KIV_PARAM_INPUT_OUTPUT) ||
          argument.attribute.isNull())
        continue;
      const IDADataValue& input = *argument.attribute.value();
      visit(argument, input,
            ida::valueclass::valueAs<const IDAStringValue>(&input, ida::valueclass::classOf(input)) != nullptr);
    }
  };
  const auto refuseNaming = [&](const std::string& names) {
    if (names.empty()) return;
    throwLocated(IDAException(IDAMessage(IDA_MSG_INPUT_REFUSED, names.c_str(), said.c_str()), IDA_MSG_INPUT_REFUSED,
                              IException::unrecoverable, refused.errorCode(), refused.errorState().c_str()));
  };
  if (state == "2200N" || state == "2200M") {
    std::vector<TextInput> texts;
    eachInput([&](const Output& argument, const IDADataValue& input, bool text) {
      if (text) texts.push_back({argument.number, argument.attribute.name().str(), input.toString().str()});
    });
    refuseNaming(refusedXmlInputs(datastore_, sql_ == nullptr ? nullptr : sql_->connection(), text_, state, texts));
    return;
  }
  // A JSON value the server could not read is shown only in part.
  const bool json = !value && said.find("invalid input syntax for type json") != std::string::npos;
  std::string names;
  eachInput([&](const Output& argument, const IDADataValue& input, bool text) {
    if (json ? !text || !holdsRefusedJson(input.toString().view(), said)
        : value ? !holdsRefused(input.toString().str(), *value, argument.attribute.sqlType().asStorage(),
                                quotedPart(said))
                : !breaksItsColumn(argument.attribute.whole(), state, said))
      return;
    names += (names.empty() ? "" : ", ") + argument.attribute.name().str();
  });
  refuseNaming(names);
}

void IDAStatement::cancel() {
  requireStatement()->cancel();
}

void IDAStatement::close() {
  ida::callout::forgetOutputNames(this);
  outputs_.clear();
  arguments_.clear();
  queriedRows_.reset();
  outputsRan_ = false;
  if (sql_ == nullptr)
    return;
  setExecuted(false);
  setPrepared(false);
  sql_.reset();
  closed();
  notifyObservers(closedId);
}

IBoolean IDAStatement::fetchInto(IDADataObject*) {
  return false;
}

IString IDAStatement::cursorName() const {
  return IString();
}

namespace {

// Whether a parameter of the direction returns a value.
bool isOutputDirection(IDABase::ParameterType parameterType) {
  switch (parameterType.asStorage()) {
    case IDABase::KIV_PARAM_OUTPUT:
    case IDABase::KIV_PARAM_INPUT_OUTPUT:
    case IDABase::KIV_RETURN_VALUE:
      return true;
    default:
      return false;
  }
}

}  // namespace

void IDAStatement::bindParameter(const IDAAttribute& attribute, unsigned int number) const {
  requirePrepared();
  bindInOwnDirection(attribute, number, false);
}

void IDAStatement::bindInOwnDirection(const IDAAttribute& attribute, unsigned int number, bool unbound) const {
  const IDABase::ParameterType direction = attribute.parameterType();
  if (isOutputDirection(direction)) {
    bindArgument(attribute, attribute.heldValue(), number, direction, std::nullopt);
    return;
  }
  // An input (a result column binds as one) in its description's own
  // direction, as every value of a row added is: remembered, and bound as
  // the attribute binds itself, without the outputs' road.
  if (!unbound)
    forgetArgument(number);
  rememberArgument(attribute, attribute.heldValue(), number, direction, std::nullopt);
  attribute.bindParameter(sql_.get(), number);
}

void IDAStatement::bindParameter(const IDAAttribute& attribute, unsigned int number,
                                 IDABase::ParameterType parameterType) const {
  requirePrepared();
  bindArgument(attribute, attribute.heldValue(), number, parameterType, std::nullopt);
}

void IDAStatement::bindParameter(const IDAAttribute& attribute, unsigned int number,
                                 IDABase::ParameterType parameterType,
                                 IDABase::SQLType sqlType) const {
  requirePrepared();
  bindArgument(attribute, attribute.heldValue(), number, parameterType, sqlType);
}

void IDAStatement::bindArgument(const IDAAttribute& attribute, std::shared_ptr<const IDADataPointer> held,
                                unsigned int number, IDABase::ParameterType parameterType,
                                std::optional<IDABase::SQLType> sqlType) const {
  if (bindOutputText(attribute, std::move(held), number, parameterType, sqlType))
    return;
  if (sqlType)
    attribute.bindParameter(sql_.get(), number, parameterType, *sqlType);
  else if (parameterType.asStorage() == attribute.parameterType().asStorage())
    // The description's own type, which binds a result column as an input.
    attribute.bindParameter(sql_.get(), number);
  else
    attribute.bindParameter(sql_.get(), number, parameterType);
}

void IDAStatement::bindHeldValues() const {
  std::vector<Output> changed;
  for (const Output& argument : arguments_)
    if (argument.held != nullptr && argument.held->get() != argument.attribute.value().get())
      changed.push_back(argument);
  for (const Output& argument : changed) {
    // The value now held, under the description it was bound with.
    const IDAAttribute now(argument.attribute.description(), *argument.held);
    bindArgument(now, argument.held, argument.number, argument.parameterType, argument.sqlType);
  }
}

namespace {

// Whether an output of the value's kind is bound as text: every number,
// decimal, date and time stamp. Texts and bytes are text already, and a
// time has a text form of its own (IDATimeValue::outputTextForm).
bool isReadAsText(const IDADataValue& value) {
  using ida::valueclass::ValueClass;
  const ValueClass known = ida::valueclass::baseClassOf(value);
  return known != ValueClass::text && known != ValueClass::time && known != ValueClass::file;
}

// The text of a double or float that goes in as an input-output value:
// its shortest text ("-0" for negative zero), or, to a parameter with
// places (`plain`), its plain digits as an input's are
// (IDAFloatingKind::plainText): money reads no exponent form, 1e+16 or
// 1e-10. Digits beyond `room` leave the shortest text, which a numeric
// reads as the same number.
template <class Value, class Field>
std::string floatingInputText(Field number, bool plain, std::size_t room) {
  if (plain && std::isfinite(number))
    if (std::string digits = Value::plainText(number); !digits.empty() && digits.size() <= room) return digits;
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, number);
  return std::string(text, end.ptr);
}

// The text an input-output value goes in as: what the database reads as
// the value itself (a double's as floatingInputText gives it, a time stamp
// with its fraction), in at most `room` characters where it can be.
std::string inputText(const IDADataValue& value, bool plain, std::size_t room) {
  using ida::valueclass::valueAs;
  const ida::valueclass::ValueClass known = ida::valueclass::classOf(value);
  if (const auto* number = valueAs<const IDADoubleValue>(&value, known))
    return floatingInputText<IDADoubleValue>(number->value(), plain, room);
  if (const auto* number = valueAs<const IDAFloatValue>(&value, known))
    return floatingInputText<IDAFloatValue>(number->value(), plain, room);
  if (const auto* stamp = valueAs<const IDATimeStampValue>(&value, known)) return stamp->storedText().str();
  std::string written = value.toString().str();
  // A decimal's text is lengthened with blanks to its buffer's room.
  while (!written.empty() && written.back() == ' ') written.pop_back();
  return written;
}

}  // namespace

void IDAStatement::nameOutput(unsigned int number, const char* name) const {
  ida::callout::nameOutput(this, number, name == nullptr ? std::string() : std::string(name));
}

void IDAStatement::typeArgument(unsigned int number, const char* schema, const char* type) const {
  ida::callout::typeArgument(this, number, schema == nullptr ? std::string() : std::string(schema),
                          type == nullptr ? std::string() : std::string(type));
}

void IDAStatement::forgetArgument(unsigned int number) const {
  std::erase_if(outputs_, [number](const Output& output) { return output.number == number; });
  std::erase_if(arguments_, [number](const Output& argument) { return argument.number == number; });
}

const IDAStatement::Output& IDAStatement::rememberArgument(const IDAAttribute& attribute,
                                                          std::shared_ptr<const IDADataPointer> held,
                                                          unsigned int number, IDABase::ParameterType parameterType,
                                                          std::optional<IDABase::SQLType> sqlType) const {
  // Parameters come one by one, a statement run once a row binding them
  // anew each time: room for several at once spares moving those bound as
  // the list grows, and the one bound is made in its place, the cell moved
  // in rather than counted again.
  if (arguments_.capacity() == 0) arguments_.reserve(8);
  return arguments_.emplace_back(attribute, number, parameterType, sqlType, nullptr, std::move(held));
}

bool IDAStatement::bindOutputText(const IDAAttribute& attribute, std::shared_ptr<const IDADataPointer> held,
                                  unsigned int number,
                                  IDABase::ParameterType parameterType,
                                  std::optional<IDABase::SQLType> sqlType) const {
  forgetArgument(number);
  const Output& argument = rememberArgument(attribute, std::move(held), number, parameterType, sqlType);
  if (!isOutputDirection(parameterType))
    return false;
  IDADataValue& value = *attribute.value();
  // The conversions are psqlODBC's; other drivers hand outputs over as
  // their C types.
  IDASQLConnection* connection = sql_->connection();
  if (!isReadAsText(value) || connection == nullptr || !connection->isPostgreSQL()) {
    // Before binding: the room may move the buffer the driver writes to.
    value.makeRoomForOutput();
    outputs_.push_back(Output{IDABoundAttribute(attribute), number, parameterType, sqlType, nullptr, argument.held, {}});
    return false;
  }
  auto text = std::make_shared<OutputText>();
  if (parameterType == IDABase::KIV_PARAM_INPUT_OUTPUT && !value.isNull()) {
    const IDABase::SQLType declared = sqlType ? *sqlType : attribute.sqlType();
    const std::optional<int> places =
        ida::check::placesKept(declared.asStorage(), attribute.precision(), attribute.scale());
    const std::string input = inputText(value, places.has_value(), sizeof text->text - 1);
    // The server rounds the input to its parameter's places, as it rounds
    // an input's (123.456 to 123.46 for money): the routine would run with
    // another value, so a finer one fails naming the parameter.
    if (places) ida::check::requireTextScale(attribute.name(), input, *places);
    const std::size_t length = std::min(input.size(), sizeof text->text - 1);
    input.copy(text->text, length);
    text->length = static_cast<SQLLEN>(length);
  }
  outputs_.push_back(Output{IDABoundAttribute(attribute), number, parameterType, sqlType, text, argument.held, {}});
  const IDABase::SQLType type = sqlType ? *sqlType : attribute.sqlType();
  const short code = type.asStorage();
  const bool decimal = code == IDABase::KIV_NUMERIC || code == IDABase::KIV_DECIMAL;
  sql_->bindParameter(static_cast<short>(number), parameterType, IDABase::KIV_C_CHAR, type,
                      decimal ? (attribute.precision() < 0 ? 0 : attribute.precision())
                              : static_cast<long>(sizeof text->text - 1),
                      decimal ? attribute.scale() : 0, text->text, static_cast<SQLLEN>(sizeof text->text),
                      text->length);
  return true;
}

IBoolean IDAStatement::isEmbedded() const {
  return false;
}

void IDAStatement::hookA() {}

void IDAStatement::hookB() {}

void IDAStatement::deleteFetched() const {}

void IDAStatement::updateFetched() const {}

void IDAStatement::setStatement(const char* text) {
  const std::string_view value(text != nullptr ? text : "");
  if (value == text_)
    return;
  close();
  text_ = value;
  notifyObservers(statementId);
}

void IDAStatement::executeFunction(IDASQLStatement*) {
  executeFunction();
}

void IDAStatement::executeFunction() {
  requireStatement()->executeDirect(text_.c_str());
}

void IDAStatement::setDatastore(IDatastoreBaseCLI* datastore) {
  if (datastore == datastore_)
    return;
  datastore_ = datastore;
  close();
  notifyObservers(datastoreId);
}

long IDAStatement::rowCount() {
  if (!executed_)
    raise(IDA_MSG_NOT_EXECUTED);
  if (queriedRows_)
    return *queriedRows_;
  return sql_->rowCount();
}

IBoolean IDAStatement::moreResults() {
  if (!executed_)
    raise(IDA_MSG_NOT_EXECUTED);
  return sql_->moreResults();
}

unsigned int IDAStatement::numberOfParameters() const {
  requirePrepared();
  return static_cast<unsigned int>(sql_->numParams());
}

void IDAStatement::describeParam(short number, IDABase::SQLType& type, unsigned long& precision,
                                 short& scale, IDABase::Nullable& nullable) const {
  requirePrepared();
  sql_->describeParam(number, type, precision, scale, nullable);
}

IBoolean IDAStatement::describeParametersSupported() const {
  return datastore_ != nullptr && datastore_->getFunctions(SQL_API_SQLDESCRIBEPARAM);
}

IDAAttribute* IDAStatement::newParameterAttribute(unsigned int number) const {
  requirePrepared();
  IDABase::SQLType type(IDABase::KIV_CHAR);
  unsigned long precision = 0;
  short scale = 0;
  IDABase::Nullable nullable = IDABase::KIV_NULLABLE_UNKNOWN;
  describeParam(static_cast<short>(number), type, precision, scale, nullable);
  IString name = IString("param") + IString(number);
  return new IDAAttribute(name, type, static_cast<long>(precision), scale, nullable, 0,
                          IDABase::KIV_PARAM_INPUT);
}

void IDAStatement::addParameterInto(IDADataObject& object, unsigned int number) const {
  std::unique_ptr<IDAAttribute> attribute(newParameterAttribute(number));
  object.addAttribute(*attribute);
}

void IDAStatement::addParametersInto(IDADataObject& object, unsigned int first) const {
  const unsigned int last = numberOfParameters();
  for (unsigned int number = first; number <= last; ++number)
    addParameterInto(object, number);
}

unsigned int IDAStatement::bindParametersUsing(const IDADataObject& object,
                                               unsigned int first) const {
  // Room for every argument at once, no more: a statement run once a row
  // binds them all anew, and a list just large enough stays within the
  // allocator's quick sizes.
  // A statement with nothing bound yet, as one made for a row is, has no
  // parameter of these numbers to replace: none is looked for.
  const bool unbound = arguments_.empty();
  if (unbound)
    arguments_.reserve(object.numberOfAttributes());
  unsigned int number = first;
  IDAAttributeCursor cursor(object);
  for (bool more = cursor.setToFirst(); more; more = cursor.setToNext()) {
    requirePrepared();
    bindInOwnDirection(cursor.attribute(), number++, unbound);
  }
  return number;
}

unsigned int IDAStatement::bindParametersUsingModifiedOf(const IDADataObject& object,
                                                         unsigned int first) const {
  unsigned int number = first;
  IDAAttributeCursor cursor(object);
  for (bool more = cursor.setToFirst(); more; more = cursor.setToNext()) {
    if (cursor.attribute().isModified())
      bindParameter(cursor.attribute(), number++);
  }
  return number;
}

void IDAStatement::setStatementOption(unsigned short option, const char* value) {
  requireStatement()->setStatementOption(option, value);
}

void IDAStatement::setStatementOption(unsigned short option, unsigned long value) {
  requireStatement()->setStatementOption(option, value);
}

int32_t IDAStatement::getStatementOption(unsigned short option) {
  return requireStatement()->getStatementOption(option);
}

IString IDAStatement::getStatementOptionAsString(unsigned short option) {
  return IString(static_cast<long>(getStatementOption(option)));
}

void IDAStatement::allocateStatement() {
  close();
  if (datastore_ == nullptr)
    raise(IDA_MSG_NO_DATA_SOURCE);
  sql_.reset(datastore_->newSQLStatement());
}

void IDAStatement::setPrepared(int prepared) {
  const IBoolean value = prepared != 0;
  if (value == prepared_)
    return;
  prepared_ = value;
  if (value) {
    getDescriptions();
    this->prepared();
    notifyObservers(preparedId);
  }
  notifyObservers(isPreparedId);
}

void IDAStatement::setExecuted(int executed) {
  const IBoolean value = executed != 0;
  if (value == executed_)
    return;
  executed_ = value;
  if (value) {
    this->executed();
    notifyObservers(executedId);
  }
  notifyObservers(isExecutedId);
}

void IDAStatement::prepared() {}

void IDAStatement::executed() {}

void IDAStatement::closed() {}

void IDAStatement::getDescriptions() {}

IDASQLStatement* IDAStatement::requireStatement() const {
  // Without a CLI statement there is nothing to act on: a caller outside
  // prepare..close gets the same answer as for an unprepared statement.
  if (sql_ == nullptr)
    raise(IDA_MSG_NOT_PREPARED);
  return sql_.get();
}

void IDAStatement::requirePrepared() const {
  if (!prepared_)
    raise(IDA_MSG_NOT_PREPARED);
}

// --- IDAQueryStatement

IDAQueryStatement::IDAQueryStatement(IDatastoreBaseCLI* datastore, const char* text)
    : IDAStatement(datastore, text), descriptions_(new IDAAttributeDescriptions) {}

IDAQueryStatement::IDAQueryStatement(IDatastoreBaseCLI* datastore, IDAStatementText text)
    : IDAQueryStatement(datastore, text.text()) {}

IDAQueryStatement::IDAQueryStatement(IDatastoreBaseCLI* datastore, IDAStatementText text, const char* callerSql)
    : IDAQueryStatement(datastore,
                        callerSql != nullptr ? (std::string(text.text()) + " " + callerSql).c_str() : text.text()) {}

IDAQueryStatement::~IDAQueryStatement() = default;

void IDAQueryStatement::prepare(const char* text) {
  serverTexts_.clear();
  floatingColumns_.clear();
  textsOfAnyColumn_ = 0;
  IDAStatement::prepare(text);
  preparedText_ = statement();
  prepareExactTexts();
}

void IDAQueryStatement::executePreparedDirectly() {
  setExecuted(false);
  requirePrepared();
  std::optional<IDAException> cut;
  requireStatement()->execute(cut, preparedText_.c_str());
  if (cut)
    throwLocated(*cut);
  setExecuted(true);
}

void IDAQueryStatement::executeDirect(const char* text) {
  serverTexts_.clear();
  floatingColumns_.clear();
  textsOfAnyColumn_ = 0;
  IDAStatement::executeDirect(text);
}

namespace {

// How SQLite keeps the values of a column of the declared type. The usual
// storage class is the one it gives nearly every value: a whole number an
// integer, another number a double, a date or a text a text, bytes a blob.
// The query tests each row for it (idaexact.hpp) and names the classes only
// where a value has another. Besides, SQLite keeps a double in any column of
// a number or date type (also a whole number beyond 64 bits, given to an
// integer column), which the driver hands over with 15 digits: each such
// column is read through quote() where it holds one.
struct SqliteStorage {
  std::string_view usualClass;
  bool mayHoldDouble = false;
};

SqliteStorage sqliteStorageOf(short type) {
  switch (type) {
  case IDABase::KIV_BIT:
  case IDABase::KIV_TINYINT:
  case IDABase::KIV_SMALLINT:
  case IDABase::KIV_INTEGER:
  case IDABase::KIV_BIGINT:
    return {"integer", true};
  case IDABase::KIV_DECIMAL:
  case IDABase::KIV_NUMERIC:
  case IDABase::KIV_FLOAT:
  case IDABase::KIV_REAL:
  case IDABase::KIV_DOUBLE:
    return {"real", true};
  case IDABase::KIV_DATE:
  case IDABase::KIV_TIME:
  case IDABase::KIV_TIMESTAMP:
    return {"text", true};
  case IDABase::KIV_CHAR:
  case IDABase::KIV_VARCHAR:
  case IDABase::KIV_LONGVARCHAR:
    return {"text", false};
  case IDABase::KIV_BINARY:
  case IDABase::KIV_VARBINARY:
  case IDABase::KIV_LONGVARBINARY:
    return {"blob", false};
  default:
    return {};
  }
}

}  // namespace

void IDAQueryStatement::prepareExactTexts() {
  IDASQLStatement* sql = sqlStatement();
  IDASQLConnection* connection = sql == nullptr ? nullptr : sql->connection();
  if (connection == nullptr)
    return;
  const bool sqlite = connection->keepsDateTimeAsText();
  if (!sqlite && !connection->isPostgreSQL())
    return;
  std::vector<ida::exact::ResultColumn> columns;
  for (const IDADescriptionPointer& description : *descriptions_) {
    const short type = description->sqlType().asStorage();
    const SqliteStorage storage = sqliteStorageOf(type);
    const bool needsText =
        sqlite ? storage.mayHoldDouble : type == IDABase::KIV_DATE || type == IDABase::KIV_TIMESTAMP;
    const IString typeName =
        sqlite ? IString() : colAttributesAsStringIfKnown(static_cast<short>(columns.size() + 1), SQL_DESC_TYPE_NAME);
    const bool isMoney = !sqlite && !needsText && typeName == "money";
    const bool isZoned = !sqlite && needsText && typeName == "timestamptz";
    // On SQLite every column's storage class is read: a binary one's too,
    // as the driver hands a text kept there over as bytes.
    columns.push_back({description->name().c_str(), needsText, isMoney, isZoned, sqlite,
                       sqlite ? storage.usualClass : std::string_view()});
  }
  const std::optional<std::string> rewritten = sqlite ? ida::exact::sqliteExactValues(statement().view(), columns)
                                                      : ida::exact::postgresServerTexts(statement().view(), columns);
  if (!rewritten)
    return;
  // The result's columns are counted as a driver that prepares on the
  // server parses the text only then: a text the database refuses is
  // refused here, and the statement as written is prepared again.
  try {
    sql->prepare(rewritten->c_str());
    (void)sql->numResultCols();
  } catch (const IException&) {
    sql->prepare(statement().c_str());
    return;
  }
  preparedText_ = rewritten->c_str();
  unsigned int text = static_cast<unsigned int>(columns.size());
  // SQLite's storage classes share the one column after the query's own.
  unsigned int place = 0;
  for (unsigned int column = 1; column <= columns.size(); ++column) {
    const ida::exact::ResultColumn& described = columns[column - 1];
    if (sqlite && described.needsStorageClass)
      serverTexts_.push_back({column, text + 1, ServerText::storageClass, 0, place++, described.usualClass,
                              described.needsText && !ida::exact::quotesInPlace(described),
                              described.usualClass == "integer" || described.usualClass == "text"});
    else if (!sqlite && described.isMoney)
      serverTexts_.push_back({column, ++text, ServerText::money});
    else if (!sqlite && described.needsText) {
      const unsigned int local = ++text;
      serverTexts_.push_back({column, local, ServerText::dateTime, described.isZoned ? ++text : 0});
    }
  }
}

unsigned int IDAQueryStatement::serverColumns() const {
  if (textsOfAnyColumn_ != 0)
    return textsOfAnyColumn_;
  unsigned int count = 0;
  bool storageClasses = false;
  for (const ServerText& server : serverTexts_) {
    if (server.kind == ServerText::storageClass)
      storageClasses = true;
    else
      count += server.instantText != 0 ? 2 : 1;
  }
  return count + (storageClasses ? 1 : 0);
}

bool IDAQueryStatement::hasServerText(unsigned int column) const {
  return std::any_of(serverTexts_.begin(), serverTexts_.end(), [column](const ServerText& server) {
    return server.column == column && server.kind == ServerText::dateTime;
  });
}

bool IDAQueryStatement::hasStorageClass(unsigned int column) const {
  return std::any_of(serverTexts_.begin(), serverTexts_.end(), [column](const ServerText& server) {
    return server.column == column && server.kind == ServerText::storageClass;
  });
}

unsigned int IDAQueryStatement::numberOfColumns() const {
  if (!isPrepared())
    return 0;
  return static_cast<unsigned int>(sqlStatement()->numResultCols()) - serverColumns();
}

IString IDAQueryStatement::describeCol(unsigned int column, IDABase::SQLType& type,
                                       long& precision, short& scale,
                                       IDABase::Nullable& nullable) const {
  unsigned long size = 0;
  IString name = requireStatement()->describeCol(static_cast<short>(column), type, size, scale,
                                                 nullable);
  precision = static_cast<long>(size);
  return name;
}

long IDAQueryStatement::colAttributes(short column, short field) const {
  return requireStatement()->colAttributes(column, field);
}

IString IDAQueryStatement::colAttributesAsString(short column, short field) const {
  return requireStatement()->colAttributesAsString(column, field);
}

IString IDAQueryStatement::colAttributesAsStringIfKnown(short column, short field) const {
  return requireStatement()->colAttributesAsStringIfKnown(column, field);
}

IString IDAQueryStatement::cursorName() const {
  if (!isPrepared())
    return IString();
  return sqlStatement()->getCursorName();
}

IString IDAQueryStatement::whereClause() const {
  if (!isPrepared())
    return IString();
  return IString(" where current of ") + cursorName();
}

void IDAQueryStatement::bindColumnsTo(const IDADataObject& row) {
  bindColumns(row, false);
}

void IDAQueryStatement::bindColumns(const IDADataObject& row, bool textsInPlace) {
  const unsigned long count = row.numberOfAttributes();
  // Only a server's text of a date or time stamp can be read in place of
  // its column; without one every attribute binds its own column, which a
  // fetch a row makes cost less than looking for one at each column.
  const bool anyInPlace = std::any_of(serverTexts_.begin(), serverTexts_.end(), [](const ServerText& server) {
    return server.kind == ServerText::dateTime && server.instantText == 0;
  });
  if (!anyInPlace) {
    if (count == 0)
      return;
    requirePrepared();
    IDASQLStatement* sql = sqlStatement();
    for (unsigned long column = 1; column <= count; ++column)
      row.attributeAt(column).bindColumn(sql, static_cast<unsigned int>(column));
    return;
  }
  for (unsigned long column = 1; column <= count; ++column) {
    const auto number = static_cast<unsigned int>(column);
    const unsigned int text = textsInPlace ? textInPlaceOf(&row, number) : 0;
    bindColumn(row.attributeAt(column), text != 0 ? text : number);
    // Whichever of the column and its server's text the row does not read
    // is left unbound: a row read the other way before would otherwise
    // leave the driver writing into its buffer.
    if (text != 0)
      sqlStatement()->unbindColumn(static_cast<short>(number));
    else if (const unsigned int other = textInPlaceOf(nullptr, number))
      sqlStatement()->unbindColumn(static_cast<short>(other));
  }
}

void IDAQueryStatement::bindColumn(IDAAttribute& attribute, unsigned int column) const {
  requirePrepared();
  attribute.bindColumn(sqlStatement(), column);
}

namespace {

// Whether a text or binary value holds all that the fetch delivered: the
// driver reports the whole length, or SQL_NO_TOTAL, for one it cut.
bool isCutText(const IDADataValue& value) {
  const SQLLEN delivered = value.indicator();
  const long room = value.size() - (value.sqlcType().asStorage() == IDABase::KIV_C_CHAR ? 1 : 0);
  return delivered == SQL_NO_TOTAL || delivered > room;
}

// Whether a text is an integer's digits, with a minus sign before them
// where it is negative: quote()'s text of an integer.
bool isWholeNumberText(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The text a fetch left in a text value, read in place, where the value
// holds it whole; nothing for a value the fetch cut, whose text is read
// again. Reading a row looks at some values' texts, which in place costs
// no copy.
std::optional<std::string_view> fetchedText(const IDADataValue& value) {
  const SQLLEN length = value.indicator();
  if (length < 0 || length >= value.size() || value.sqlcType().asStorage() != IDABase::KIV_C_CHAR)
    return std::nullopt;
  return std::string_view(static_cast<const char*>(value.buffer()), static_cast<std::size_t>(length));
}

// A number the driver wrote with an exponent ("1.5e-05", as SQLite writes
// small and large doubles) in plain digits ("0.000015"), which a packed
// decimal reads; any other text as it is.
IString withoutExponent(const IString& text) {
  const std::string number = text.c_str();
  const std::size_t e = number.find_first_of("eE");
  if (e == std::string::npos) return text;
  std::string mantissa = number.substr(0, e);
  std::string sign;
  if (!mantissa.empty() && (mantissa[0] == '-' || mantissa[0] == '+')) {
    if (mantissa[0] == '-') sign = "-";
    mantissa.erase(0, 1);
  }
  const std::size_t point = mantissa.find('.');
  const long whole = static_cast<long>(point == std::string::npos ? mantissa.size() : point);
  std::string digits = mantissa;
  if (point != std::string::npos) digits.erase(point, 1);
  const long at = whole + std::strtol(number.c_str() + e + 1, nullptr, 10);
  std::string plain;
  if (at <= 0)
    plain = "0." + std::string(static_cast<std::size_t>(-at), '0') + digits;
  else if (at >= static_cast<long>(digits.size()))
    plain = digits + std::string(static_cast<std::size_t>(at) - digits.size(), '0');
  else
    plain = digits.substr(0, static_cast<std::size_t>(at)) + "." + digits.substr(static_cast<std::size_t>(at));
  return IString((sign + plain).c_str());
}

// A money text in the server's monetary form ("-$1,234.56") as the plain
// number it writes ("-1234.56"); any other text as it is.
std::string plainMoney(std::string text) {
  const std::size_t sign = !text.empty() && text.front() == '-' ? 1 : 0;
  if (text.size() <= sign || text[sign] != '$') return text;
  std::string plain = sign ? "-" : "";
  for (std::size_t at = sign + 1; at < text.size(); ++at) {
    const char c = text[at];
    if (c == ',') continue;
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return text;
    plain += c;
  }
  return plain;
}

// Whether a date or time-stamp text is one psqlODBC writes in place of a
// value its structure cannot hold: a year, month or day of zero (infinity
// of a date, a year past 9999), or 9999-12-31 23:59:59 (infinity of a
// time stamp).
bool isStandIn(std::string_view text) {
  if (text.size() < 10) return false;
  // The earliest year the server keeps is 4713 BC; -infinity comes as
  // 9999 BC.
  const bool beforeEra = text.size() > 3 && text.substr(text.size() - 3) == " BC";
  return text.substr(0, 4) == "0000" || text.substr(5, 2) == "00" || text.substr(8, 2) == "00" ||
         text == "9999-12-31 23:59:59" || (beforeEra && text.substr(0, 4) > "4713");
}

// Whether the local time stamp ("YYYY-MM-DD HH:MM:SS...") of the program's
// zone stands for two instants: the hour the clocks go back.
bool isAmbiguousLocalTime(std::string_view text) {
  std::tm fields{};
  if (text.size() < 19 ||
      std::sscanf(std::string(text.substr(0, 19)).c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &fields.tm_year, &fields.tm_mon,
                  &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &fields.tm_sec) != 6)
    return false;
  fields.tm_year -= 1900;
  fields.tm_mon -= 1;
  std::tm standard = fields, summer = fields;
  standard.tm_isdst = 0;
  summer.tm_isdst = 1;
  const std::time_t a = std::mktime(&standard), b = std::mktime(&summer);
  if (a == b || a == static_cast<std::time_t>(-1) || b == static_cast<std::time_t>(-1)) return false;
  // Each reading must give back the same local time in its own season.
  auto same = [&fields](std::time_t instant, int dst) {
    std::tm local{};
    localtime_r(&instant, &local);
    return local.tm_isdst == dst && local.tm_hour == fields.tm_hour && local.tm_min == fields.tm_min &&
           local.tm_mday == fields.tm_mday;
  };
  return same(a, 0) && same(b, 1);
}

// The kinds of value that reading a row tells apart. The runtime's own
// classes are known by their type (idavalclass.hpp); a class derived from
// one of them is asked through its hierarchy.
struct ValueKinds {
  bool string = false;
  bool decimal = false;
  bool date = false;
  bool time = false;
  bool stamp = false;
  bool single = false;
  bool twice = false;
};

ValueKinds kindsOf(const IDADataValue& value) {
  using ida::valueclass::ValueClass;
  ValueKinds kinds;
  // A class of the program's own has the kind of the one it derives from.
  switch (ida::valueclass::baseClassOf(value)) {
    case ValueClass::text: kinds.string = true; break;
    case ValueClass::decimal: kinds.decimal = true; break;
    case ValueClass::date: kinds.date = true; break;
    case ValueClass::time: kinds.time = true; break;
    case ValueClass::stamp: kinds.stamp = true; break;
    case ValueClass::single: kinds.single = true; break;
    case ValueClass::twice: kinds.twice = true; break;
    default:  // whole numbers, files and classes of none of the runtime's: none of the kinds
      break;
  }
  return kinds;
}

bool isTextKind(const IDADataValue& value, const ValueKinds& kinds) {
  const short cType = value.sqlcType().asStorage();
  return kinds.string && (cType == IDABase::KIV_C_CHAR || cType == IDABase::KIV_C_BINARY);
}

bool isTextKind(const IDADataValue& value) {
  return isTextKind(value, kindsOf(value));
}

// Whether a fetched value the driver cut can be read again whole: a text,
// bytes, or the text of a decimal (a NUMERIC without a scale holds more
// digits than psqlODBC describes).
bool isReadAgainWhenCut(const IDADataValue& value) {
  return isTextKind(value) || kindsOf(value).decimal;
}

}  // namespace

// A driver that cannot fit an output into its buffer cuts it, says so with
// a warning (01004) and leaves the whole length in the indicator; the call
// still succeeds. The indicator is what tells, whatever the warning said.
// Output parameters cannot be read in pieces (the driver manager takes no
// streamed outputs from psqlODBC), but psqlODBC hands the outputs over as
// the one row of the call's result as well, one column per output in the
// order of their parameters, where SQLGetData reads each whole. A cut text
// or binary output is read from there, and its grown buffer bound in place
// of the old one; the call is not run again, as it may change data.
void IDAStatement::completeOutputs(const std::optional<IDAException>& cut) {
  std::sort(outputs_.begin(), outputs_.end(),
            [](const Output& a, const Output& b) { return a.number < b.number; });
  // The outputs bound as text are read first, every one before any value
  // is changed: a refused output leaves all of them as they were.
  std::vector<std::optional<IString>> taken;
  for (const Output& output : outputs_) {
    taken.push_back(output.text ? checkedOutputText(output) : std::optional<IString>());
    if (output.text && taken.back()) refuseAmbiguousStamp(output, taken.back()->view(), "ITimeStamp");
  }
  for (std::size_t at = 0; at < outputs_.size(); ++at) {
    if (!outputs_[at].text) continue;
    IDADataValue& value = *outputs_[at].attribute.value();
    if (!taken[at]) {
      value.setNull(true);
    } else {
      value.setFromString(*taken[at]);
      value.setNull(false);
    }
  }
  // A time output came as text; one that is no time of day (24:00:00, the
  // end of the day), or a time with a time zone, fails naming the output.
  for (const Output& output : outputs_) {
    IDADataValue* value = output.attribute.value().get();
    auto* time = ida::valueclass::valueAs<IDATimeValue>(value, ida::valueclass::classOf(*value));
    if (time != nullptr && time->isBoundAsText() && !time->takeOutputText())
      throwLocated(IDAException(IDAMessage(IDA_MSG_OUTPUT_NOT_READABLE, output.attribute.name(), "ITime"),
                                IDA_MSG_OUTPUT_NOT_READABLE, IException::unrecoverable, 0, nullptr));
  }
  std::vector<std::size_t> cutOnes;
  for (std::size_t at = 0; at < outputs_.size(); ++at) {
    const IDADataValue& value = *outputs_[at].attribute.value();
    const SQLLEN length = value.indicator();
    if (length == SQL_NULL_DATA) continue;
    // Text leaves room for its terminator; bytes may fill the whole buffer.
    long room = 0;
    switch (value.sqlcType().asStorage()) {
      case IDABase::KIV_C_CHAR: room = value.size() - 1; break;
      case IDABase::KIV_C_DBCHAR: room = value.size() - 2; break;
      case IDABase::KIV_C_BINARY: room = value.size(); break;
      default: continue;
    }
    if (length == SQL_NO_TOTAL || length > room) {
      if (!isTextKind(value)) raiseCut(outputs_[at]);
      cutOnes.push_back(at);
    }
  }
  if (cutOnes.empty()) {
    // A warning of cut data that no output shows is raised as it came.
    if (cut) throwLocated(*cut);
    return;
  }
  // The outputs' row, when the statement has one: as many columns as
  // outputs, and no rows of its own. Of a call for a return value psqlODBC
  // counts one column fewer, leaving the return value out, though the row
  // holds it first.
  IDASQLStatement* sql = sql_.get();
  const Output& first = outputs_[cutOnes.front()];
  if (rowsAreResults() || !sql->canGetData()) raiseCut(first);
  bool rowThere = false;
  try {
    const auto columns = static_cast<std::size_t>(sql->numResultCols());
    const bool returnValueUncounted =
        columns + 1 == outputs_.size() && outputs_.front().number == 1 && ida::calltext::callsForReturnValue(text_);
    rowThere = (columns == outputs_.size() || returnValueUncounted) && !sql->fetch();
  } catch (const IException&) {
    // A driver that has no such row says so with an error (24000).
  }
  if (!rowThere) raiseCut(first);
  for (std::size_t at : cutOnes) {
    const Output& output = outputs_[at];
    IDADataValue& value = *output.attribute.value();
    IString whole;
    try {
      whole = sql->getData(static_cast<short>(at + 1), value.sqlcType(), value.indicator());
    } catch (const IException&) {
      raiseCut(output);
    }
    value.setFromString(whole);
    if (output.sqlType)
      output.attribute.whole().bindParameter(sql, output.number, output.parameterType, *output.sqlType);
    else
      output.attribute.whole().bindParameter(sql, output.number, output.parameterType);
  }
}


std::optional<IString> IDAStatement::checkedOutputText(const Output& output) {
  const OutputText& bound = *output.text;
  if (bound.length == SQL_NULL_DATA) return std::nullopt;
  const IDADataValue& value = *output.attribute.value();
  const IString name = output.attribute.name();
  const char* type = ida::callout::outputTypeName(value);
  auto refuse = [&]() -> std::optional<IString> {
    throwLocated(IDAException(IDAMessage(IDA_MSG_OUTPUT_NOT_READABLE, name, type), IDA_MSG_OUTPUT_NOT_READABLE,
                              IException::unrecoverable, 0, nullptr));
  };
  // A text longer than the buffer is no value of these kinds.
  if (bound.length < 0 || bound.length >= static_cast<IDABase::Indicator>(sizeof bound.text)) return refuse();
  const std::string delivered(bound.text, static_cast<std::size_t>(bound.length));
  std::string text = plainMoney(delivered);
  // The text is read as a text column's value is read into the kind: only
  // where the kind holds it exactly, in the form it is written back in.
  IDAAttribute reader(name.c_str(), IDABase::KIV_VARCHAR, static_cast<long>(sizeof bound.text), 0,
                      IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
  reader.setAsString(IString(text.c_str()));
  using ida::valueclass::ValueClass;
  const ValueClass kind = ida::callout::outputKind(value);
  const bool floatingKind = kind == ValueClass::single || kind == ValueClass::twice;
  // A real or double output is the server's text of a binary value, in an
  // exponent form ("1.6777216e+07") or as NaN or an infinity: a float or
  // double holds it where it has the value the text stands for (a real's
  // text is the shortest of a float, a double's of a double); zero with a
  // sign is refused, as it would be kept as zero. psqlODBC gives a double
  // and money the same SQL type; money's text is a decimal amount.
  const short sqlType = (output.sqlType ? *output.sqlType : output.attribute.sqlType()).asStorage();
  const bool floating = sqlType == IDABase::KIV_REAL || sqlType == IDABase::KIV_DOUBLE ||
                        (sqlType == IDABase::KIV_FLOAT && text == delivered);
  if (floatingKind && floating) {
    double wide{};
    if (sqlType == IDABase::KIV_REAL) {
      float single{};
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), single);
      if (text.empty() || error != std::errc() || end != text.data() + text.size()) return refuse();
      wide = single;
    } else {
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), wide);
      if (text.empty() || error != std::errc() || end != text.data() + text.size()) return refuse();
    }
    if (wide == 0 && std::signbit(wide)) return refuse();
    char written[64], single[64];
    if (kind == ValueClass::single && !std::isnan(wide) && static_cast<double>(static_cast<float>(wide)) != wide) {
      // A double's value as a float only where the float is written as the
      // same shortest decimal (0.1), as a double column read as float is.
      const auto wideEnd = std::to_chars(written, written + sizeof written, wide).ptr;
      const auto singleEnd = std::to_chars(single, single + sizeof single, static_cast<float>(wide)).ptr;
      if (std::isinf(static_cast<float>(wide)) ||
          std::string_view(written, static_cast<std::size_t>(wideEnd - written)) !=
              std::string_view(single, static_cast<std::size_t>(singleEnd - single)))
        return refuse();
    }
    // The text the value takes: the shortest that reads back as it.
    const auto out = kind == ValueClass::single ? std::to_chars(written, written + sizeof written, static_cast<float>(wide))
                                     : std::to_chars(written, written + sizeof written, wide);
    return IString(std::string(written, static_cast<std::size_t>(out.ptr - written)).c_str());
  }
  // A money output read into a float or double: its text always carries
  // two places, which tell nothing of the amount (12.50 is 12.5). The
  // number holds it where its shortest text, in plain digits, is the
  // amount, as a money column read into a double is held where the number
  // goes back as the same amount.
  if (floatingKind && text != delivered) {
    double wide{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), wide);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(wide))
      return refuse();
    std::string amount = text;
    if (const std::size_t point = amount.find('.'); point != std::string::npos) {
      amount.erase(amount.find_last_not_of('0') + 1);
      if (amount.back() == '.') amount.pop_back();
    }
    if (amount == "-0") amount = "0";
    char plain[400], shortest[64];
    const float single = static_cast<float>(wide);
    const auto plainEnd = kind == ValueClass::single
                              ? std::to_chars(plain, plain + sizeof plain, single, std::chars_format::fixed).ptr
                              : std::to_chars(plain, plain + sizeof plain, wide, std::chars_format::fixed).ptr;
    if (std::string_view(plain, static_cast<std::size_t>(plainEnd - plain)) != amount) return refuse();
    const auto shortestEnd = kind == ValueClass::single ? std::to_chars(shortest, shortest + sizeof shortest, single).ptr
                                                        : std::to_chars(shortest, shortest + sizeof shortest, wide).ptr;
    return IString(std::string(shortest, static_cast<std::size_t>(shortestEnd - shortest)).c_str());
  }
  // A whole number or a packed decimal reads the value an exponent form
  // states in plain digits.
  if (ida::callout::isWholeNumber(kind) || kind == ValueClass::decimal || kind == ValueClass::time) {
    text = withoutExponent(IString(text.c_str())).c_str();
    reader.setAsString(IString(text.c_str()));
  }
  try {
    switch (kind) {
      case ValueClass::tinyInt: (void)reader.asChar(); break;
      case ValueClass::uTinyInt: (void)reader.asUChar(); break;
      case ValueClass::smallInt: (void)reader.asShort(); break;
      case ValueClass::uSmallInt: (void)reader.asUShort(); break;
      case ValueClass::integer: (void)reader.asLong(); break;
      case ValueClass::uInteger: (void)reader.asULong(); break;
      // A zero with a sign, which a text column's reader takes, goes into
      // a call's argument as zero: such an output fails naming it.
      case ValueClass::single:
      case ValueClass::twice: {
        const double number = kind == ValueClass::single ? reader.asFloat() : reader.asDouble();
        if (number == 0 && std::signbit(number)) return refuse();
        break;
      }
      case ValueClass::decimal: (void)reader.asDecimal(); break;
      case ValueClass::date:
        if (isStandIn(text)) return refuse();
        (void)reader.asDate();
        break;
      case ValueClass::stamp: {
        // A time stamp before the common era has no place in the structure;
        // a date output read by a time stamp comes as the date alone.
        if (isStandIn(text) || text.find(" BC") != std::string::npos) return refuse();
        if (text.size() == 10) text += " 00:00:00";
        IDATimeStampValue parsed(ITimeStamp(0.0));
        parsed.setFromString(IString(text.c_str()));
        break;
      }
      default:
        return refuse();
    }
  } catch (const IException&) {
    return refuse();
  }
  return IString(text.c_str());
}

void IDAStatement::refuseAmbiguousStamp(const Output& output, std::string_view text, const char* type) const {
  // psqlODBC hands a time stamp with time zone over as local time, which in
  // the hour the clocks go back stands for two instants; the outputs' row
  // tells which outputs are of that type (a call for a return value counts
  // it last, behind the others, as it leaves it out of its columns).
  if (!isAmbiguousLocalTime(text) || sql_ == nullptr || sql_->connection() == nullptr ||
      !sql_->connection()->isPostgreSQL())
    return;
  const auto at = std::find_if(outputs_.begin(), outputs_.end(),
                               [&output](const Output& o) { return o.number == output.number; });
  short column = static_cast<short>(at - outputs_.begin() + 1);
  try {
    const auto columns = static_cast<std::size_t>(sql_->numResultCols());
    if (columns + 1 == outputs_.size() && ida::calltext::callsForReturnValue(text_))
      column = column == 1 ? static_cast<short>(outputs_.size()) : static_cast<short>(column - 1);
    if (sql_->colAttributesAsStringIfKnown(column, SQL_DESC_TYPE_NAME) != "timestamptz") return;
  } catch (const IException&) {
    // Without the row the type is unknown; any stamp in that hour is
    // refused rather than read as either instant.
  }
  throwLocated(IDAException(IDAMessage(IDA_MSG_OUTPUT_NOT_READABLE, output.attribute.name(), type),
                            IDA_MSG_OUTPUT_NOT_READABLE, IException::unrecoverable, 0, nullptr));
}

void IDAStatement::refuseDateTimeTexts() const {
  // A text output of a date or time stamp holds the driver's stand-in for a
  // value its structure has no room for, as a date column read would.
  for (const Output& output : outputs_) {
    const IDADataValue& value = *output.attribute.value();
    const short type = (output.sqlType ? *output.sqlType : output.attribute.sqlType()).asStorage();
    if (output.text || !isTextKind(value) || value.isNull() ||
        (type != IDABase::KIV_DATE && type != IDABase::KIV_TIMESTAMP))
      continue;
    const IString text = value.toString();
    if (isStandIn(text.view()))
      throwLocated(IDAException(IDAMessage(IDA_MSG_OUTPUT_NOT_READABLE, output.attribute.name(), "IString"),
                                IDA_MSG_OUTPUT_NOT_READABLE, IException::unrecoverable, 0, nullptr));
    if (type == IDABase::KIV_TIMESTAMP) refuseAmbiguousStamp(output, text.view(), "IString");
  }
}

void IDAStatement::raiseCut(const Output& output) {
  const SQLLEN length = output.attribute.value()->indicator();
  const IString bytes =
      length == SQL_NO_TOTAL ? IString("an unknown number of") : IString(static_cast<long>(length));
  throw IDAException(IDAMessage(IDA_MSG_OUTPUT_CUT, output.attribute.name().c_str(), bytes.c_str()),
                     IDA_MSG_OUTPUT_CUT, IException::unrecoverable, 0, "01004");
}

IBoolean IDAStatement::rowsAreResults() const {
  return false;
}

IBoolean IDAQueryStatement::rowsAreResults() const {
  return true;
}

unsigned int IDAQueryStatement::textInPlaceOf(const IDADataObject* row, unsigned int column) const {
  const auto server = std::find_if(serverTexts_.begin(), serverTexts_.end(), [column](const ServerText& text) {
    return text.column == column && text.kind == ServerText::dateTime && text.instantText == 0;
  });
  if (server == serverTexts_.end())
    return 0;
  if (row == nullptr)
    return server->text;
  if (column > row->numberOfAttributes())
    return 0;
  const IDAAttribute& attribute = row->attributeAt(column);
  const IDADataValue& value = *attribute.value();
  if (attribute.sqlType().asStorage() == 0 || value.sqlcType().asStorage() != IDABase::KIV_C_CHAR ||
      !isTextKind(value))
    return 0;
  auto listed = [column](const std::vector<unsigned int>& columns) {
    return std::find(columns.begin(), columns.end(), column) != columns.end();
  };
  return listed(dateTimeTexts_) || listed(dateTexts_) ? server->text : 0;
}

IBoolean IDAQueryStatement::fetchInto(IDADataObject* row) {
  IDASQLStatement* sql = requireStatement();
  if (!isStillBound(*row, *sql)) {
    bindColumns(*row, true);
    bindStorageClasses(*sql);
    noteBound(*row, *sql);
  }
  classesLength_ = IDABase::KIV_NULL_DATA;
  std::optional<IDAException> cut;
  // The CLI layer answers whether the data has ended.
  if (sql->fetch(cut))
    return false;
  completeFetched(*row, cut);
  return true;
}

namespace {

// What binding a fetch of the attribute's column to its value makes
// (IDAAttribute::columnBinding).
bool bindsIndicatorOnly(const IDAAttribute& attribute) {
  return attribute.sqlType().asStorage() == 0;
}

// Whether completeFetched may check or complete a value of this kind
// after a fetch that cut nothing: on PostgreSQL any; elsewhere a date, a
// time or a time stamp (a NULL one read again, an hour or a fraction
// checked) and bytes read by a text attribute. The others (texts, numbers,
// the texts of decimals and dates) are read in the lists of their columns.
bool isCheckedAfterFetch(const IDADataValue& value, bool postgres) {
  const ValueKinds kinds = kindsOf(value);
  return postgres || kinds.date || kinds.time || kinds.stamp ||
         (kinds.string && value.sqlcType().asStorage() == IDABase::KIV_C_BINARY);
}

}  // namespace

bool IDAQueryStatement::isStillBound(const IDADataObject& row, const IDASQLStatement& sql) const {
  const std::vector<IDAAttribute>& attributes = row.attributes().asVector();
  if (boundMark_ != sql.columnBindingsMark() || attributes.size() != boundCells_.size())
    return false;
  for (std::size_t at = 0; at < attributes.size(); ++at) {
    const IDAAttribute& attribute = attributes[at];
    IDADataValue* value = attribute.value().get();
    const BoundCell& bound = boundCells_[at];
    if (value != bound.value || bindsIndicatorOnly(attribute) != bound.indicatorOnly)
      return false;
    if (bound.indicatorOnly)
      continue;
    if (value->sqlcType().asStorage() != bound.cType || value->buffer() != bound.buffer || value->size() != bound.size)
      return false;
    // A binding the driver warned about marks its value cut until the next
    // fetch, which binds it again as it is (IDAAttribute::bindColumn); a
    // row bound again on the way sets every mark anew.
    value->setTruncated(false);
  }
  return true;
}

void IDAQueryStatement::noteBound(const IDADataObject& row, const IDASQLStatement& sql) {
  boundCells_.clear();
  boundMark_ = 0;
  // A row read partly through the server's texts in place of its columns
  // is noted too: which of a column and its text a value binds follows from
  // what is noted of it (its value, C type and buffer, textInPlaceOf), so a
  // row noted alike binds alike.
  const bool postgres = sql.connection() != nullptr && sql.connection()->isPostgreSQL();
  for (const IDAAttribute& attribute : row.attributes().asVector()) {
    const IDADataValue* value = attribute.value().get();
    if (bindsIndicatorOnly(attribute))
      boundCells_.push_back({value, 0, nullptr, 0, true, false});
    else
      boundCells_.push_back({value, value->sqlcType().asStorage(), value->buffer(), value->size(), false,
                             isCheckedAfterFetch(*value, postgres)});
  }
  boundMark_ = sql.columnBindingsMark();
}

void IDAQueryStatement::bindStorageClasses(IDASQLStatement& sql) {
  const ServerText* classes = nullptr;
  std::size_t count = 0;
  for (const ServerText& server : serverTexts_)
    if (server.kind == ServerText::storageClass) {
      classes = &server;
      ++count;
    }
  if (classes == nullptr)
    return;
  // Room for any class with its comma, a double's quote() text too; the
  // rare longer ones (a text with a NUL comes with its hex) are read whole.
  // The room only grows here, right before it is bound again: the driver
  // writes to it at every fetch.
  const std::size_t room = 40 * count + 1;
  if (classes_.size() < room)
    classes_.resize(room);
  sql.bindColumn(static_cast<short>(classes->text), IDABase::KIV_C_CHAR, classes_.data(),
                 static_cast<long>(classes_.size()), classesLength_);
}

bool IDAQueryStatement::storageClassesCut() const {
  return !classes_.empty() &&
         (classesLength_ == SQL_NO_TOTAL || classesLength_ >= static_cast<IDABase::Indicator>(classes_.size()));
}

namespace {

// The value of a number's text as its sign, its digits without leading or
// trailing zeros, and the power of ten of the point after them; a zero has
// no digits and no sign. Characters other than digits, a minus, a point
// and an exponent (a currency's symbol, group separators) are passed over.
struct DecimalValue {
  bool negative = false;
  std::string digits;
  long point = 0;
  friend bool operator==(const DecimalValue&, const DecimalValue&) = default;
};

std::optional<DecimalValue> decimalValue(std::string_view text) {
  DecimalValue value;
  bool pointSeen = false;
  std::size_t at = 0;
  for (; at < text.size() && text[at] != 'e' && text[at] != 'E'; ++at) {
    const char c = text[at];
    if (c == '-') {
      value.negative = true;
    } else if (c == '.') {
      pointSeen = true;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      // Zeros before the first other digit only move the point.
      if (value.digits.empty() && c == '0') {
        if (pointSeen) --value.point;
        continue;
      }
      value.digits += c;
      if (!pointSeen) ++value.point;
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      return std::nullopt;
    }
  }
  if (at < text.size()) {
    long exponent = 0;
    std::string_view rest = text.substr(at + 1);
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), exponent);
    if (error != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    value.point += exponent;
  }
  while (!value.digits.empty() && value.digits.back() == '0') value.digits.pop_back();
  if (value.digits.empty()) return DecimalValue{};
  return value;
}

// A value's storage class as the classes' column writes it ("integer",
// "real", "text", "blob", "null"), and after a space what comes with it:
// quote()'s text of a double, the hex of a text with a NUL inside. Told
// apart once a value, as each row's checks ask it several questions.
struct StoredClass {
  bool real = false;
  bool blob = false;
  // A text that came with the hex of its bytes.
  bool hexText = false;
  // A class without anything after it.
  bool alone = true;
  std::string_view after;
};

StoredClass storedClass(std::string_view storage) {
  StoredClass stored;
  const std::size_t space = storage.find(' ');
  const std::string_view name = storage.substr(0, space);
  stored.alone = space == std::string_view::npos;
  if (!stored.alone) stored.after = storage.substr(space + 1);
  stored.real = name == "real";
  stored.blob = stored.alone && name == "blob";
  stored.hexText = !stored.alone && name == "text";
  return stored;
}

// Whether a text has the form of a double read exactly: the query writes
// each double with a point and a capital E ("3.0E+00",
// "9.22337203685477581E+18"), which neither a whole number's text nor
// SQLite's own 15 digits ("1.0e+20") have.
bool isExactDoubleText(std::string_view text) {
  return text.find('E') != std::string_view::npos && text.find('.') != std::string_view::npos;
}

// The value takes `text` in place of what the fetch left, keeping the room
// its buffer had: the next fetch writes into the same buffer, and a row's
// exact text of a double is longer than the text taken for it, which a
// smaller buffer would cut every row and read again.
void takeKeepingRoom(IDADataValue& value, const std::string& text) {
  const long room = value.size();
  if (static_cast<long>(text.size()) + 1 >= room) {
    value.setFromString(IString(text.data(), text.size()));
    return;
  }
  // The runtime's own text value is written in place, as the fetch
  // writes it: every row of a column read so comes here, and copying the
  // padded text twice costs more than the text itself.
  if (ida::valueclass::classOf(value) == ida::valueclass::ValueClass::text &&
      value.sqlcType().asStorage() == IDABase::KIV_C_CHAR) {
    char* buffer = static_cast<char*>(value.buffer());
    std::fill(std::copy(text.begin(), text.end(), buffer), buffer + room, '\0');
    value.setIndicator(static_cast<SQLLEN>(text.size()));
    return;
  }
  std::string padded = text;
  padded.resize(static_cast<std::size_t>(room - 1), '\0');
  value.setFromString(IString(padded.data(), padded.size()));
  value.setIndicator(static_cast<SQLLEN>(text.size()));
}

// Whether the driver's 15 digits of a double read exactly (doubleText)
// stand for that double alone.
bool driverWritesExactly(std::string_view exact) {
  bool fifteen = false;
  return ida::exact::doubleText(exact, fifteen) && fifteen;
}

// Whether the text is quote()'s of an infinity. Nearly every double's
// text starts with a digit, which tells it apart at once.
bool isQuotedInfinity(std::string_view text) {
  if (text.empty() || (text[0] != 'I' && text[0] != '-')) return false;
  return text == "Inf" || text == "-Inf";
}

// The value takes quote()'s text of a double: of one that a column read as
// it is holds where its type says another class (a whole number, a date),
// which the driver wrote with 15 digits that stand for several doubles, or
// of an infinity. An infinity becomes "9e999" (or "-9e999"), the text the
// checks and readers know for it: quote()'s "Inf" a text may be too.
void takeExactDouble(IDADataValue& value, std::string_view quoted) {
  const std::string_view exact = !isQuotedInfinity(quoted) ? quoted : quoted[0] == '-' ? "-9e999" : "9e999";
  value.setFromString(IString(exact.data(), exact.size()));
}

// The bytes that hex digits (as SQLite's hex() writes them) stand for.
IString fromHex(std::string_view digits) {
  std::string bytes;
  for (std::size_t at = 0; at + 1 < digits.size(); at += 2) {
    unsigned int byte = 0;
    std::from_chars(digits.data() + at, digits.data() + at + 2, byte, 16);
    bytes += static_cast<char>(byte);
  }
  return IString(bytes.data(), bytes.size());
}

bool isPostgreSQL(IDASQLStatement& sql) {
  return sql.connection() != nullptr && sql.connection()->isPostgreSQL();
}

// Whether the database's text of a number is the value a float or double
// holds (as the shortest text that reads back as it): otherwise the value
// was rounded on the way in, and would be written back changed. The server
// writes a floating-point column's value in exponent form where that is
// shorter, as the shortest digits in that form (1.2345679e+08 for the
// float 123456792, 9.223372036854776e+18 for 2^63): such a text is the
// value too. Only a text with an exponent is read so, as a number column's
// digits (123456790) are another number than the float.
template <class Float> bool holdsText(Float number, std::string_view text) {
  if (std::isnan(number)) return text == "NaN";
  if (std::isinf(number)) return text == (number > 0 ? "Infinity" : "-Infinity");
  // Nearly always the text is the shortest one itself, which needs no
  // reading of either as a decimal.
  char shortest[64];
  const auto end = std::to_chars(shortest, shortest + sizeof shortest, number).ptr;
  if (text == std::string_view(shortest, static_cast<std::size_t>(end - shortest))) return true;
  const auto read = decimalValue(text);
  if (!read) return false;
  auto writtenAs = [&](auto... format) {
    char written[64];
    const auto out = std::to_chars(written, written + sizeof written, number, format...);
    const auto held = decimalValue(std::string_view(written, static_cast<std::size_t>(out.ptr - written)));
    return held && *held == *read;
  };
  if (writtenAs()) return true;
  return text.find_first_of("eE") != std::string_view::npos && writtenAs(std::chars_format::scientific);
}

// Whether the database's text of a double-precision number is the value a
// float goes back to such a column as on PostgreSQL (IDAAttribute's
// binding): a whole float as the whole number it is, any other as the
// double of its shortest text. The number converts to the float and back
// to the same number.
bool holdsDoubleText(float number, std::string_view text) {
  if (!std::isfinite(number)) return holdsText(number, text);
  double bound = number;
  if (number != std::trunc(number)) {
    char written[64];
    const auto out = std::to_chars(written, written + sizeof written, number);
    std::from_chars(written, out.ptr, bound);
  }
  double read = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  return error == std::errc() && end == text.data() + text.size() && read == bound;
}

// Whether a real's text, as the server writes it (the shortest digits
// that read back as the value kept, "NaN", "Infinity", "-Infinity", "-0"),
// reads as the very float: correctly rounded, as the server reads a text
// into a real, and with the same sign where it is zero.
bool isRealText(float number, std::string_view text) {
  if (!std::isfinite(number) || number == 0) return holdsText(number, text);
  float read = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  return error == std::errc() && end == text.data() + text.size() && read == number;
}

// The type a date, time or time-stamp value is read as, or null for the
// other kinds.
const char* dateTimeType(const ValueKinds& kinds) {
  if (kinds.stamp) return "ITimeStamp";
  if (kinds.date) return "IDate";
  if (kinds.time) return "ITime";
  return nullptr;
}

const char* dateTimeType(const IDADataValue& value) {
  return dateTimeType(kindsOf(value));
}

// Whether a fetched date, time or time stamp is a value of its type, and
// not one the driver wrote in its place: a time of 24:00:00 (PostgreSQL's
// end of the day) comes with hour 24, which the time would read as
// midnight; psqlODBC writes a time stamp of -infinity with a year below 1
// and one of infinity as 9999-12-31 23:59:59. Without a connection (the
// server's own text of the value has been checked) that is the value.
bool isHeldDateTime(const IDADataValue& value, const ValueKinds& kinds, IDASQLConnection* connection) {
  if (kinds.time) return static_cast<const IDATimeValue&>(value).fields().hour < 24;
  if (kinds.stamp) {
    const TIMESTAMP_STRUCT& f = static_cast<const IDATimeStampValue&>(value).fields();
    if (f.year < 1 || f.hour > 23) return false;
    const bool infinity = f.year == 9999 && f.month == 12 && f.day == 31 && f.hour == 23 && f.minute == 59 &&
                          f.second == 59 && f.fraction == 0;
    return !(infinity && connection != nullptr && connection->isPostgreSQL());
  }
  return true;
}

// Whether a value the fetch cut is one read again whole (a text or
// bytes); a cut value of any other kind raises the fetch's error.
bool anyCutReadAgain(const IDADataObject& row, const IDAException& cut) {
  bool found = false;
  for (unsigned long column = 1; column <= row.numberOfAttributes(); ++column) {
    const IDADataValue& value = *row.attributeAt(column).value();
    if (row.attributeAt(column).sqlType().asStorage() == 0 || value.isNull() || !isCutText(value))
      continue;
    if (!isReadAgainWhenCut(value))
      throwLocated(cut);
    found = true;
  }
  return found;
}

// psqlODBC converts a floating-point or money column's text to the C
// type, rounding where the type cannot hold it (a double's value to a
// float, a money's cents to a double); such a value fails to read.
void requireUnroundedFloating(IDASQLStatement& sql, const IDAAttribute& attribute, short number,
                              const ValueKinds& kinds) {
  const IDADataValue& value = *attribute.value();
  if (kinds.single) {
    const auto* single = static_cast<const IDAFloatValue*>(&value);
    const short columnType = attribute.sqlType().asStorage();
    const IString text = sql.getData(number, IDABase::KIV_C_CHAR, SQL_NO_TOTAL);
    if (columnType == IDABase::KIV_FLOAT || columnType == IDABase::KIV_DOUBLE
            ? !holdsDoubleText(static_cast<float>(single->toDouble()), text.view())
            : !holdsText(static_cast<float>(single->toDouble()), text.view()))
      throwLocated(IDAException(IDAMessage(IDA_MSG_NOT_READABLE, attribute.name(), "float"), IDA_MSG_NOT_READABLE,
                                IException::unrecoverable, 0, nullptr));
  }
  if (kinds.twice) {
    if (!holdsText(value.toDouble(), sql.getData(number, IDABase::KIV_C_CHAR, SQL_NO_TOTAL).view()))
      throwLocated(IDAException(IDAMessage(IDA_MSG_NOT_READABLE, attribute.name(), "double"), IDA_MSG_NOT_READABLE,
                                IException::unrecoverable, 0, nullptr));
  }
}

// SQLite's driver writes a double with 15 significant digits, which
// rounds the largest ones past the largest double: written back, such a
// text would be kept as infinity. `readAs` names the type a column's
// refusal gives.
void refuseInfiniteDoubleTexts(const IDADataObject& row, const std::vector<unsigned int>& columns,
                               const std::function<const char*(unsigned int)>& readAs) {
  const unsigned long count = row.numberOfAttributes();
  for (unsigned int column : columns) {
    if (column > count)
      continue;
    const IDAAttribute& attribute = row.attributeAt(column);
    if (attribute.isNull() || !isTextKind(*attribute.value()))
      continue;
    const IString text = attribute.value()->toString();
    // The infinities as the wrapped query writes them (idaexact.cpp).
    if (text.view() == "9e999" || text.view() == "-9e999")
      continue;
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (end != text.c_str() && *end == '\0' && std::isinf(number) && text.view().find_first_of("0123456789") != std::string_view::npos)
      throwLocated(IDAException(IDAMessage(IDA_MSG_NOT_READABLE, attribute.name(), readAs(column)),
                                IDA_MSG_NOT_READABLE, IException::unrecoverable, 0, nullptr));
  }
}

// A decimal read as text from the columns holds its number in plain
// digits, where the database wrote it with an exponent.
void plainDecimalTexts(IDADataObject& row, const std::vector<unsigned int>& columns) {
  const unsigned long count = row.numberOfAttributes();
  for (unsigned int column : columns) {
    if (column > count)
      continue;
    IDADataValue& value = *row.attributeAt(column).value();
    if (!value.isNull() && isTextKind(value)) {
      if (const auto fetched = fetchedText(value); fetched && fetched->find_first_of("eE") == std::string_view::npos)
        continue;
      const IString text = value.toString();
      // Most texts have no exponent: they are plain already.
      if (text.view().find_first_of("eE") == std::string_view::npos)
        continue;
      const IString plain = withoutExponent(text);
      if (plain != text) value.setFromString(plain);
    }
  }
}

// SQLite's text of a double beyond 64 bits in a character column reads
// as the number it writes; the digits of such a number do not read, as
// the decimal would write them back in that form.
void readCharacterDecimals(IDADataObject& row, const std::vector<unsigned int>& columns) {
  const unsigned long count = row.numberOfAttributes();
  for (unsigned int column : columns) {
    if (column > count)
      continue;
    const IDAAttribute& attribute = row.attributeAt(column);
    IDADataValue& value = *attribute.value();
    if (value.isNull() || value.sqlcType().asStorage() != IDABase::KIV_C_CHAR)
      continue;
    std::string_view text(static_cast<const char*>(value.buffer()));
    if (value.indicator() >= 0 && static_cast<std::size_t>(value.indicator()) < text.size())
      text = text.substr(0, static_cast<std::size_t>(value.indicator()));
    const std::optional<std::string> number = IDADecimalValue::fromCharacterText(text);
    if (!number)
      throwLocated(IDAException(IDAMessage(IDA_MSG_NOT_READABLE, attribute.name(), "IBinaryCodedDecimal"),
                                IDA_MSG_NOT_READABLE, IException::unrecoverable, 0, nullptr));
    if (*number != text) value.setFromString(IString(number->c_str()));
  }
}

// Checks a value against SQLite's storage class of it (`storage`, as the
// row's classes give it), and takes the value's exact text where the
// driver's is not: bytes read by an attribute other than bytes (a text
// would hold the text of their literal, and write that back; every other
// kind refuses such a text when it is read), a double's shortest text, an
// infinity, a text with a NUL inside. `readAs` names the type a text
// attribute's refusal gives; `characterTexts` are the columns read by a
// text; `readByDecimal` says the column is read by a packed decimal.
void checkStoredClass(IDASQLStatement& sql, IDAAttribute& attribute, std::string_view storage, bool null,
                      unsigned int column, bool doubleInClasses, const std::vector<unsigned int>& characterTexts,
                      bool readByDecimal, const std::function<const char*()>& readAs) {
  IDADataValue& value = *attribute.value();
  StoredClass stored = storedClass(storage);
  // A double read through quote() in the column's place comes as "real"
  // alone; so does any number where the row's classes are its columns'
  // usual ones.
  const bool quotedInPlace = stored.real && stored.alone;
  // A whole number or a text without a NUL, read by no bytes, needs
  // none of the checks below: most values of most rows are such.
  if (!stored.real && !stored.blob && !stored.hexText &&
      value.sqlcType().asStorage() != IDABase::KIV_C_BINARY) {
    attribute.setNumberWriter(IDAAttribute::NumberWriter::sqliteCharacter);
    return;
  }
  const ValueKinds kinds = kindsOf(value);
  // An infinity read through quote() in the column's place comes as
  // quote() writes it ("Inf"), which its class of a double tells from
  // a text: a value holding text takes the query's own text of it.
  if (!null && stored.real && stored.alone) {
    const std::optional<std::string_view> fetched = fetchedText(value);
    if (fetched && isQuotedInfinity(*fetched)) takeExactDouble(value, *fetched);
    // A double comes there with 18 digits, which a number reads as they
    // are. A packed decimal reads the text SQLite writes for the double
    // (doubleText), as its digits are the decimal it holds: 12.345, where
    // SQLite's 15 digits hold the double, not its binary value.
    if (fetched && readByDecimal && isExactDoubleText(*fetched)) {
      bool fifteen = false;
      if (const std::optional<std::string> text = ida::exact::doubleText(*fetched, fifteen))
        takeKeepingRoom(value, *text);
    }
  }
  if (!null && stored.real && !stored.alone && doubleInClasses) {
    // A date or time structure holds what the driver made of its text
    // of the double; where that text is not the exact one, as the
    // driver's own conversion of the exact text cannot be had, the
    // value fails naming the column.
    if (kinds.date || kinds.time || kinds.stamp) {
      if (!driverWritesExactly(stored.after))
        throwLocated(IDAException(IDAMessage(IDA_MSG_NOT_READABLE, attribute.name(), dateTimeType(kinds)),
                                  IDA_MSG_NOT_READABLE, IException::unrecoverable, 0, nullptr));
    } else {
      takeExactDouble(value, stored.after);
    }
    stored.alone = true;
  }
  // Bytes read by bytes: a text or a number kept in the column, which
  // the driver hands over as its bytes, would be written back as bytes.
  if (isTextKind(value, kinds) && value.sqlcType().asStorage() == IDABase::KIV_C_BINARY) {
    if (!null && !stored.blob)
      throwLocated(IDAException(IDAMessage(IDA_MSG_NOT_READABLE, attribute.name(), "bytes"), IDA_MSG_NOT_READABLE,
                                IException::unrecoverable, 0, nullptr));
    return;
  }
  const bool asText = isTextKind(value, kinds) && value.sqlcType().asStorage() == IDABase::KIV_C_CHAR;
  // A double comes as "real" alone where the column itself was read
  // through quote(), else with quote()'s text of it (idaexact.cpp).
  const bool real = stored.real;
  attribute.setNumberWriter(!null && real && asText ? IDAAttribute::NumberWriter::sqliteReal
                                                    : IDAAttribute::NumberWriter::sqliteCharacter);
  if (!null && stored.blob && asText)
    throwLocated(IDAException(IDAMessage(IDA_MSG_NOT_READABLE, attribute.name(), readAs()),
                              IDA_MSG_NOT_READABLE, IException::unrecoverable, 0, nullptr));
  if (!null && real && asText) {
    // An infinity, read through quote() (idaexact.cpp) or, in a column
    // the driver describes as text (DECIMAL(9,2)) read by a text, as
    // the driver's "Inf": no text is that value (SQLite's own, 'Inf',
    // written back stays a text), so a text attribute refuses it. A
    // number read from such a column holds it.
    // The column's own text is quote()'s where no other came: a text
    // the fetch cut is read whole first.
    const bool cut = isCutText(value);
    if (stored.alone && cut)
      value.setFromString(sql.getData(static_cast<short>(column), value.sqlcType(), value.indicator()));
    const std::optional<std::string_view> inPlace = cut ? std::nullopt : fetchedText(value);
    const IString copied = inPlace ? IString() : value.toString();
    const std::string_view held = inPlace ? *inPlace : copied.view();
    // quote() writes a double with a point, an exponent or as Inf, and an
    // integer as its digits alone: such a text in the column's place is an
    // integer's, written back as one.
    if (quotedInPlace && isWholeNumberText(held)) {
      attribute.setNumberWriter(IDAAttribute::NumberWriter::sqliteCharacter);
      return;
    }
    auto readByText = [&] {
      return std::find(characterTexts.begin(), characterTexts.end(), column) != characterTexts.end();
    };
    if (held == "9e999" || held == "-9e999" || (isQuotedInfinity(stored.after) && readByText()))
      throwLocated(IDAException(IDAMessage(IDA_MSG_NOT_READABLE, attribute.name(), readAs()),
                                IDA_MSG_NOT_READABLE, IException::unrecoverable, 0, nullptr));
    // A double read exactly (with 18 digits) is held as SQLite writes it
    // where 15 digits do, else as its shortest text. Where the query read
    // the column as it is, the driver's 15 digits are held as they came.
    const std::string_view quoted = stored.alone ? held : stored.after;
    if (isExactDoubleText(quoted)) {
      bool fifteen = false;
      if (const std::optional<std::string> text = ida::exact::doubleText(quoted, fifteen))
        takeKeepingRoom(value, *text);
    }
  }
  // A text with a NUL inside, which the driver cut there: a text takes
  // it whole; read as anything else, the part before the NUL could
  // read as a value, so it fails naming the column.
  if (!null && stored.hexText) {
    if (!asText) {
      const char* type = dateTimeType(kinds);
      throwLocated(IDAException(IDAMessage(IDA_MSG_NOT_READABLE, attribute.name(), type != nullptr ? type : "a number"),
                                IDA_MSG_NOT_READABLE, IException::unrecoverable, 0, nullptr));
    }
    value.setFromString(fromHex(stored.after));
  }
}

}  // namespace

void IDAQueryStatement::requireNoDateTimeText(IDASQLStatement& sql, const IDAAttribute& attribute, short number) {
  const char* type = dateTimeType(*attribute.value());
  if (type == nullptr) return;
  IBoolean null = false;
  (void)sql.getData(number, IDABase::KIV_C_CHAR, SQL_NO_TOTAL, null);
  if (!null)
    throwLocated(IDAException(IDAMessage(IDA_MSG_NOT_READABLE, attribute.name(), type), IDA_MSG_NOT_READABLE,
                              IException::unrecoverable, 0, nullptr));
}

void IDAQueryStatement::requireBytes(IDASQLStatement& sql, const IDAAttribute& attribute, short number) {
  // SQLite's driver writes bytes as text in the form X'hex' (two digits a
  // byte and three characters more), never as long as the bytes, and hands
  // a text, or a number, over as it is: as text, of the same length.
  const IString bytes = attribute.value()->toBinary();
  const IString text = sql.getData(number, IDABase::KIV_C_CHAR, SQL_NO_TOTAL);
  if (text.length() == bytes.length())
    throwLocated(IDAException(IDAMessage(IDA_MSG_NOT_READABLE, attribute.name(), "bytes"), IDA_MSG_NOT_READABLE,
                              IException::unrecoverable, 0, nullptr));
}

// isFloatingColumn's answers: no floating-point column, double precision,
// real.
constexpr signed char kNotFloating = 0, kFloat8 = 1, kFloat4 = 2;

bool IDAQueryStatement::isFloatingColumn(short number) const {
  const auto at = static_cast<std::size_t>(number - 1);
  if (floatingColumns_.size() <= at)
    floatingColumns_.resize(at + 1, -1);
  if (floatingColumns_[at] < 0) {
    const IString type = colAttributesAsStringIfKnown(number, SQL_DESC_TYPE_NAME);
    floatingColumns_[at] = type == "float8" ? kFloat8 : type == "float4" ? kFloat4 : kNotFloating;
  }
  return floatingColumns_[at] != kNotFloating;
}

void IDAQueryStatement::requireExactFloating(IDASQLStatement& sql, const IDAAttribute& attribute,
                                             short number) const {
  // psqlODBC reads a real or double precision column's value from the
  // server's text of it. Where the session writes the shortest exact
  // digits, a double read from that text is the value kept, and needs no
  // second look; where the session rounds them (extra_float_digits 0 or
  // below), no value read from the text is known to be the one kept, and
  // none is read. Otherwise (a float, which the driver narrows from the
  // text, money and numbers, or a server that cannot say) the text is read
  // again and checked against the value.
  const ValueKinds kinds = kindsOf(*attribute.value());
  if (isFloatingColumn(number)) {
    const IDASQLConnection::FloatDigits digits = sql.connection()->floatDigits();
    if (digits == IDASQLConnection::FloatDigits::rounded)
      throwLocated(IDAException(IDAMessage(IDA_MSG_NOT_READABLE, attribute.name(), kinds.single ? "float" : "double"),
                                IDA_MSG_NOT_READABLE, IException::unrecoverable, 0, nullptr));
    if (digits == IDASQLConnection::FloatDigits::shortest && kinds.twice)
      return;
    // A real is a float on the server, whose text there is the shortest
    // that reads back as it: the column holds the float that text reads
    // as, and a float is written to it as a text that reads as the float
    // itself (its own shortest, IDAFloatValue). So a float reads the column
    // where the two are one float, whichever digits each side takes as
    // its shortest: the server writes 963340032 as 9.6334003e+08, where
    // 9.6334e+08 reads as the same float too.
    if (digits == IDASQLConnection::FloatDigits::shortest && kinds.single &&
        floatingColumns_[static_cast<std::size_t>(number - 1)] == kFloat4) {
      const auto* single = static_cast<const IDAFloatValue*>(attribute.value().get());
      if (!isRealText(single->value(), sql.getData(number, IDABase::KIV_C_CHAR, SQL_NO_TOTAL).view()))
        throwLocated(IDAException(IDAMessage(IDA_MSG_NOT_READABLE, attribute.name(), "float"), IDA_MSG_NOT_READABLE,
                                  IException::unrecoverable, 0, nullptr));
      return;
    }
  }
  requireUnroundedFloating(sql, attribute, number, kinds);
}

void IDAQueryStatement::completeFetched(IDADataObject& row, const std::optional<IDAException>& cut) const {
  // The buffers are sized from what the driver reports of a column, which
  // may be less than a value needs (characters counted where a character
  // takes up to four bytes, or a cap on long columns). A text or binary
  // value the fetch cut is read again whole and its buffer grows to it, so
  // the next fetch binds room for it; a cut value of another kind, or a
  // warning that names no cut column, raises the fetch's error.
  const unsigned long count = row.numberOfAttributes();
  const bool found = cut && anyCutReadAgain(row, *cut);
  IDASQLStatement* sql = sqlStatement();
  if (cut && ((!found && !storageClassesCut()) || !sql->canGetData()))
    throwLocated(*cut);
  // The server writes the text of a number read from any column there.
  if (isPostgreSQL(*sql))
    for (unsigned long column = 1; column <= count; ++column)
      row.attributeAt(column).setNumberWriter(IDAAttribute::NumberWriter::server);
  if (!sql->canGetData())
    return;

  completeServerTexts(row, *sql);
  const bool dateTimeAsText = sql->connection() != nullptr && sql->connection()->keepsDateTimeAsText();
  const bool postgres = isPostgreSQL(*sql);
  // A row bound as the last fetch noted it (fetchInto) tells which of its
  // values any check below may read.
  const bool noted = !cut && boundMark_ == sql->columnBindingsMark() && boundCells_.size() == count;
  for (unsigned long column = 1; column <= count; ++column) {
    if (noted && !boundCells_[column - 1].checked)
      continue;
    IDAAttribute& attribute = row.attributeAt(column);
    IDADataValue& value = *attribute.value();
    if (attribute.sqlType().asStorage() == 0)
      continue;
    const short number = static_cast<short>(column);
    if (value.isNull()) {
      if (dateTimeAsText)
        requireNoDateTimeText(*sql, attribute, number);
      continue;
    }
    const ValueKinds kinds = kindsOf(value);
    if ((kinds.time || kinds.stamp) &&
        !isHeldDateTime(value, kinds, hasServerText(static_cast<unsigned int>(column)) ? nullptr : sql->connection())) {
      // The end of the day has a text of its own, which the message shows:
      // no time of the type is 24:00:00.
      if (kinds.time) {
        const TIME_STRUCT& f = static_cast<const IDATimeValue&>(value).fields();
        // Room for three whole fields: a driver's hour past 99 is shown as it came.
        char text[3 * 5 + 2 + 1];
        std::snprintf(text, sizeof text, "%02u:%02u:%02u", f.hour, f.minute, f.second);
        throwLocated(IDAException(IDAMessage(IDA_MSG_VALUE_NOT_READABLE, attribute.name(), text, "ITime"),
                                  IDA_MSG_VALUE_NOT_READABLE, IException::unrecoverable, 0, nullptr));
      }
      throwLocated(IDAException(IDAMessage(IDA_MSG_NOT_READABLE, attribute.name(), dateTimeType(kinds)),
                                IDA_MSG_NOT_READABLE, IException::unrecoverable, 0, nullptr));
    }
    // psqlODBC writes infinity and -infinity of a date column as the text
    // 0000-00-00, which is no date; kept, it would be written back as
    // neither.
    if (kinds.string && postgres && std::find(dateTexts_.begin(), dateTexts_.end(), column) != dateTexts_.end() &&
        value.asString() == "0000-00-00")
      throwLocated(IDAException(
          IDAMessage(IDA_MSG_NOT_READABLE, attribute.name(), typeReadAs(static_cast<unsigned int>(column), "IString")),
          IDA_MSG_NOT_READABLE, IException::unrecoverable, 0, nullptr));
    if (postgres && (kinds.single || kinds.twice)) requireExactFloating(*sql, attribute, number);
    if (cut && (isTextKind(value, kinds) || kinds.decimal) && isCutText(value)) {
      const unsigned int inPlace = textInPlaceOf(&row, static_cast<unsigned int>(column));
      value.setFromString(sql->getData(inPlace != 0 ? static_cast<short>(inPlace) : number, value.sqlcType(),
                                       value.indicator()));
    }
    // Bytes whose storage class the query did not read (a query that could
    // not be wrapped) are told from a text by the length of their text.
    if (dateTimeAsText && isTextKind(value, kinds) && value.sqlcType().asStorage() == IDABase::KIV_C_BINARY) {
      if (!hasStorageClass(static_cast<unsigned int>(column))) requireBytes(*sql, attribute, number);
    }
    // The time structure has no fraction of a second; the database's text
    // of the time has it.
    else if (kinds.time)
      static_cast<IDATimeValue&>(value).takeFractionFrom(sql->getData(number, IDABase::KIV_C_CHAR, SQL_NO_TOTAL));
  }
  refuseInfiniteDoubleTexts(row, floatTexts_,
                            [this](unsigned int column) { return typeReadAs(column, "IString"); });
  plainDecimalTexts(row, decimalTexts_);
  readCharacterDecimals(row, characterDecimals_);
}

namespace {

// Why the server's text of a date or time stamp is no value the classes
// read and write back as itself, for the message that refuses it; `zoned`
// where the text is a zoned time stamp's instant whose local time names
// another instant.
std::string whyNotCarried(std::string_view text, bool zoned) {
  constexpr const char* years = ": dates and time stamps are read in the years 1 to 9999 only";
  if (zoned && ida::exact::isCarriedDateTime(text))
    // The server takes the later of the two instants a local time names
    // where the clocks go back, and the earlier one would come back so.
    return "is the earlier of two instants with the local time " + std::string(text.substr(0, 19)) +
           " in the program's time zone, which would be written back as the later one";
  if (text == "infinity" || text == "-infinity") return "is infinite, which no value of the type is";
  if (text.size() > 3 && text.substr(text.size() - 3) == " BC") return std::string("lies before the common era") + years;
  const std::size_t digits = text.find_first_not_of("0123456789");
  if (digits != std::string_view::npos && digits > 4 && text[digits] == '-')
    return std::string("lies past the year 9999") + years;
  return "is written in a form other than ISO: the session's DateStyle was changed";
}

}  // namespace

void IDAQueryStatement::completeServerTexts(IDADataObject& row, IDASQLStatement& sql) const {
  // SQLite's storage classes of the row, as the fetch wrote them to their
  // bound column (read again whole where it cut them), each in turn: their
  // places grow with the columns'.
  bool classesRead = false;
  IString whole;
  std::string_view unread;
  unsigned int unreadPlace = 0;
  for (const ServerText& server : serverTexts_) {
    if (server.column > row.numberOfAttributes())
      continue;
    IDAAttribute& attribute = row.attributeAt(server.column);
    IDADataValue& value = *attribute.value();
    if (attribute.sqlType().asStorage() == 0 || value.isNull())
      continue;
    // In a row whose classes are all their columns' usual ones, a whole
    // number or a text read by anything but bytes needs no check: it is
    // written back as the driver handed it over (checkStoredClass).
    if (server.plainWhenUsual && classesLength_ == IDABase::KIV_NULL_DATA &&
        value.sqlcType().asStorage() != IDABase::KIV_C_BINARY) {
      attribute.setNumberWriter(IDAAttribute::NumberWriter::sqliteCharacter);
      continue;
    }
    IBoolean null = false;
    IString text;
    // A storage class is read in place, within the row's classes.
    std::string_view storage;
    // A text bound in place of its column came with the fetch.
    const bool inPlace = server.kind == ServerText::dateTime && textInPlaceOf(&row, server.column) == server.text;
    if (inPlace) {
      text = value.toString();
    } else if (server.kind != ServerText::storageClass) {
      text = sql.getData(static_cast<short>(server.text), IDABase::KIV_C_CHAR, SQL_NO_TOTAL, null);
    } else {
      if (!classesRead) {
        classesRead = true;
        if (storageClassesCut()) {
          whole = sql.getData(static_cast<short>(server.text), IDABase::KIV_C_CHAR, SQL_NO_TOTAL);
          unread = whole.view();
        } else if (classesLength_ > 0) {
          unread = std::string_view(classes_.data(), static_cast<std::size_t>(classesLength_));
        }
      }
      if (classesLength_ == IDABase::KIV_NULL_DATA) {
        storage = server.usualClass;
      } else {
        for (; unreadPlace < server.place; ++unreadPlace) {
          const std::size_t comma = unread.find(',');
          unread = comma == std::string_view::npos ? std::string_view() : unread.substr(comma + 1);
        }
        storage = unread.substr(0, unread.find(','));
      }
    }
    if (server.kind == ServerText::storageClass) {
      checkStoredClass(sql, attribute, storage, null, server.column, server.doubleInClasses, characterTexts_,
                       std::find(decimalTexts_.begin(), decimalTexts_.end(), server.column) != decimalTexts_.end(),
                       [&] { return typeReadAs(server.column, "IString"); });
      continue;
    }
    // A money column fetched as a decimal's text, or as a whole number's,
    // takes the plain number.
    if (server.kind == ServerText::money) {
      if (!null && ((isTextKind(value) &&
                     std::find(decimalTexts_.begin(), decimalTexts_.end(), server.column) != decimalTexts_.end()) ||
                    ida::valueclass::valueAs<const IDADecimalValue>(&value, ida::valueclass::classOf(value)) !=
                        nullptr))
        value.setFromString(text);
      continue;
    }
    // A text holds whatever the server writes, and goes back as that text:
    // the value itself, or, where its local time would be another instant,
    // the instant with its offset. A local time the driver does not carry
    // (a year of five digits east of Greenwich near the end of 9999) it
    // would hand over as 0000-00-00: the server's text of it, with its
    // offset, is that instant too.
    if (std::find(dateTimeTexts_.begin(), dateTimeTexts_.end(), server.column) != dateTimeTexts_.end()) {
      if (null && server.instantText != 0)
        value.setFromString(sql.getData(static_cast<short>(server.instantText), IDABase::KIV_C_CHAR, SQL_NO_TOTAL));
      else if (!null && !inPlace && (server.instantText == 0 || !ida::exact::isCarriedDateTime(text.view())))
        value.setFromString(text);
      continue;
    }
    if (!null && ida::exact::isCarriedDateTime(text.view()))
      continue;
    // Not even a text attribute can hold it: the driver writes a text bound
    // to a date column as a date again, and so as the value it stands for.
    // The refusal (1312) shows the server's text of the value (a zoned
    // one's instant, with its offset) and why, in the longer text 1327.
    const char* type = dateTimeType(value);
    const char* readAs = type != nullptr ? type : typeReadAs(server.column, "IString");
    const IString shown =
        !null ? text
              : server.instantText != 0
                    ? sql.getData(static_cast<short>(server.instantText), IDABase::KIV_C_CHAR, SQL_NO_TOTAL)
                    : IString();
    if (shown.length() == 0)
      throwLocated(IDAException(IDAMessage(IDA_MSG_NOT_READABLE, attribute.name(), readAs), IDA_MSG_NOT_READABLE,
                                IException::unrecoverable, 0, nullptr));
    const std::string why = whyNotCarried(shown.view(), null);
    throwLocated(IDAException(IDAMessage(IDA_MSG_DATE_TIME_NOT_READABLE, attribute.name(), shown, readAs, why.c_str()),
                              IDA_MSG_NOT_READABLE, IException::unrecoverable, 0, nullptr));
  }
}

IDADescriptionPointer IDAQueryStatement::describedColumn(unsigned int column) const {
  requirePrepared();
  if (column == 0 || column > descriptions_->numberOfElements())
    raise(IDA_MSG_NO_SUCH_ATTRIBUTE);
  return descriptions_->elementAtPosition(column);
}

bool IDAQueryStatement::describeAsText(unsigned int column, long room) {
  const IDADescriptionPointer described = describedColumn(column);
  switch (described->sqlType().asStorage()) {
  case IDABase::KIV_BIT:
    // SQLite's driver describes a BOOLEAN column as a bit and hands any
    // value but 0 over as 1 (2, -1, 'true'); its text is what it keeps.
    if (!keepsValuesAsText()) return false;
    break;
  case IDABase::KIV_TINYINT:
  case IDABase::KIV_SMALLINT:
  case IDABase::KIV_INTEGER:
  case IDABase::KIV_BIGINT:
  case IDABase::KIV_DECIMAL:
  case IDABase::KIV_NUMERIC:
  case IDABase::KIV_FLOAT:
  case IDABase::KIV_REAL:
  case IDABase::KIV_DOUBLE:
    break;
  default:
    return false;
  }
  // A sign, a point and a zero before it beside the digits (a scale above
  // the precision, as NUMERIC(3,5), writes them all after the point); a
  // longer text is read whole after the fetch.
  room = std::max({room, described->precision() + 3, static_cast<long>(described->scale()) + 3});
  descriptions_->replaceAtPosition(
      column, makeRetypedDescription(*described, IDABase::KIV_VARCHAR, room, described->scale(),
                                     static_cast<unsigned int>(room)));
  return true;
}

bool IDAQueryStatement::readsMoney(unsigned int column) const {
  return std::any_of(serverTexts_.begin(), serverTexts_.end(), [column](const ServerText& server) {
    return server.column == column && server.kind == ServerText::money;
  });
}

bool IDAQueryStatement::keepsValuesAsText() const {
  IDASQLStatement* statement = sqlStatement();
  return statement != nullptr && statement->connection() != nullptr && statement->connection()->keepsDateTimeAsText();
}

void IDAQueryStatement::readsAs(unsigned int column, const char* type) {
  const bool known = std::any_of(readTypes_.begin(), readTypes_.end(),
                                 [column](const auto& read) { return read.first == column; });
  if (!known) readTypes_.emplace_back(column, type);
}

const char* IDAQueryStatement::typeReadAs(unsigned int column, const char* otherwise) const {
  for (const auto& [read, type] : readTypes_)
    if (read == column) return type;
  return otherwise;
}

void IDAQueryStatement::fetchAsDecimal(unsigned int column) {
  readsAs(column, "IBinaryCodedDecimal");
  // Room for the digits, sign, point and exponent of a double's text.
  if (describeAsText(column, 32)) {
    if (std::find(decimalTexts_.begin(), decimalTexts_.end(), column) == decimalTexts_.end())
      decimalTexts_.push_back(column);
    return;
  }
  const short type = describedColumn(column)->sqlType().asStorage();
  if (keepsValuesAsText() &&
      (type == IDABase::KIV_CHAR || type == IDABase::KIV_VARCHAR || type == IDABase::KIV_LONGVARCHAR) &&
      std::find(characterDecimals_.begin(), characterDecimals_.end(), column) == characterDecimals_.end())
    characterDecimals_.push_back(column);
}

void IDAQueryStatement::fetchAsText(unsigned int column) {
  readsAs(column, "IString");
  const short type = describedColumn(column)->sqlType().asStorage();
  IDASQLStatement* statement = sqlStatement();
  if ((type == IDABase::KIV_DATE || type == IDABase::KIV_TIME || type == IDABase::KIV_TIMESTAMP) &&
      statement != nullptr && statement->connection() != nullptr && statement->connection()->isPostgreSQL()) {
    // Room for a time stamp of a six-digit year with its offset; a longer
    // text is read whole.
    const IDADescriptionPointer described = describedColumn(column);
    if (type == IDABase::KIV_DATE && std::find(dateTexts_.begin(), dateTexts_.end(), column) == dateTexts_.end())
      dateTexts_.push_back(column);
    if (std::find(dateTimeTexts_.begin(), dateTimeTexts_.end(), column) == dateTimeTexts_.end())
      dateTimeTexts_.push_back(column);
    // A row bound before may read the column in its text's place now.
    boundMark_ = 0;
    descriptions_->replaceAtPosition(column, makeRetypedDescription(*described, IDABase::KIV_VARCHAR, 40, 0, 40));
    return;
  }
  if (keepsValuesAsText() &&
      (type == IDABase::KIV_CHAR || type == IDABase::KIV_VARCHAR || type == IDABase::KIV_LONGVARCHAR) &&
      std::find(characterTexts_.begin(), characterTexts_.end(), column) == characterTexts_.end())
    characterTexts_.push_back(column);
  // Room for any 64-bit integer with its sign, and on SQLite for a
  // double's exact text.
  if (describeAsText(column, keepsValuesAsText() ? 32 : 21) && keepsValuesAsText() &&
      (type == IDABase::KIV_FLOAT || type == IDABase::KIV_REAL || type == IDABase::KIV_DOUBLE) &&
      std::find(floatTexts_.begin(), floatTexts_.end(), column) == floatTexts_.end())
    floatTexts_.push_back(column);
}

void IDAQueryStatement::fetchAsWholeNumber(unsigned int column) {
  const IDADescriptionPointer described = describedColumn(column);
  switch (described->sqlType().asStorage()) {
  case IDABase::KIV_TINYINT:
  case IDABase::KIV_SMALLINT:
  case IDABase::KIV_INTEGER:
    break;
  case IDABase::KIV_BIT:
  case IDABase::KIV_DECIMAL:
  case IDABase::KIV_NUMERIC:
  case IDABase::KIV_FLOAT:
  case IDABase::KIV_REAL:
  case IDABase::KIV_DOUBLE:
    // SQLite's driver hands a number over through a double, converting a
    // text the column keeps ('abc' as NULL, '0x10' as 16, '12abc' as 12):
    // there the text it keeps is read instead, only as the number it is.
    // PostgreSQL's money, which the driver describes as a double, is read
    // as the plain number the query reads beside it, which the getters
    // then read as their own type or refuse naming it.
    if (!keepsValuesAsText() && !readsMoney(column)) return;
    break;
  default:
    return;  // a decimal is fetched as its text already, a double is checked when read
  }
  // A decimal of 19 digits holds any 64-bit integer; its buffer has room
  // for the sign, and a longer text (SQLite keeps any value in any column)
  // is read whole after the fetch. A column of SQLite that holds doubles
  // has room for a double's exact text ("-2.22507385850720138309e-308"),
  // which the query reads for each of them.
  const bool doubles = described->sqlType().asStorage() != IDABase::KIV_TINYINT &&
                       described->sqlType().asStorage() != IDABase::KIV_SMALLINT &&
                       described->sqlType().asStorage() != IDABase::KIV_INTEGER && keepsValuesAsText();
  descriptions_->replaceAtPosition(
      column, makeRetypedDescription(*described, IDABase::KIV_DECIMAL, 19, 0, doubles ? 32 : 21));
}

void IDAQueryStatement::fetchWithoutScale(unsigned int column) {
  const IDADescriptionPointer described = describedColumn(column);
  if (described->sqlType().asStorage() != IDABase::KIV_NUMERIC || described->scale() == 0) return;
  descriptions_->replaceAtPosition(column, makeRetypedDescription(*described, IDABase::KIV_NUMERIC, described->precision(),
                                                                  0, described->displaySize()));
}

void IDAQueryStatement::fetchAsStoredText(unsigned int column) {
  const IDADescriptionPointer described = describedColumn(column);
  switch (described->sqlType().asStorage()) {
  case IDABase::KIV_DATE:
  case IDABase::KIV_TIME:
  case IDABase::KIV_TIMESTAMP:
    break;
  default:
    return;
  }
  // A date is fetched as text everywhere: psqlODBC hands a date before the
  // common era over as that date of the common era, and infinity as
  // today, while its text tells them apart.
  IDASQLStatement* statement = sqlStatement();
  if (described->sqlType().asStorage() != IDABase::KIV_DATE &&
      (statement == nullptr || statement->connection() == nullptr || !statement->connection()->keepsDateTimeAsText()))
    return;
  if (described->sqlType().asStorage() == IDABase::KIV_DATE &&
      std::find(dateTexts_.begin(), dateTexts_.end(), column) == dateTexts_.end()) {
    dateTexts_.push_back(column);
    boundMark_ = 0;
  }
  const short type = described->sqlType().asStorage();
  readsAs(column, type == IDABase::KIV_DATE ? "IDate" : type == IDABase::KIV_TIME ? "ITime" : "ITimeStamp");
  // Room for a time stamp with nanoseconds; a longer text is read whole.
  descriptions_->replaceAtPosition(
      column, makeRetypedDescription(*described, IDABase::KIV_VARCHAR, 40, 0, 40));
}

void IDAQueryStatement::fetchStampOfDate(unsigned int column) {
  if (describedColumn(column)->sqlType().asStorage() == IDABase::KIV_DATE && keepsValuesAsText()) {
    readsAs(column, "ITimeStamp");
    fetchAsStoredText(column);
  }
}

void IDAQueryStatement::getDescriptions() {
  descriptions_->removeAll();
  decimalTexts_.clear();
  floatTexts_.clear();
  characterDecimals_.clear();
  characterTexts_.clear();
  dateTexts_.clear();
  dateTimeTexts_.clear();
  serverTexts_.clear();
  floatingColumns_.clear();
  readTypes_.clear();
  const unsigned int count = numberOfColumns();
  for (unsigned int column = 1; column <= count; ++column)
    descriptions_->add(makeDescriptionPointer(newColumnDescription(column)));
}

void IDAQueryStatement::useDescriptions(const IDAAttributeDescriptions& known) {
  descriptions_->removeAll();
  decimalTexts_.clear();
  floatTexts_.clear();
  characterDecimals_.clear();
  characterTexts_.clear();
  dateTexts_.clear();
  dateTimeTexts_.clear();
  serverTexts_.clear();
  floatingColumns_.clear();
  readTypes_.clear();
  for (const IDADescriptionPointer& description : known)
    descriptions_->add(description);
}

IDAAttributeDescription* IDAQueryStatement::newColumnDescription(unsigned int column) const {
  requirePrepared();
  IDABase::SQLType type(IDABase::KIV_CHAR);
  long precision = 0;
  short scale = 0;
  IDABase::Nullable nullable = IDABase::KIV_NULLABLE_UNKNOWN;
  IString name = describeCol(column, type, precision, scale, nullable);
  long displaySize = colAttributes(static_cast<short>(column), SQL_COLUMN_DISPLAY_SIZE);
  const short code = type.asStorage();
  const bool text = code == SQL_CHAR || code == SQL_VARCHAR || code == SQL_WCHAR || code == SQL_WVARCHAR;
  if (text && precision < minimumTextSize_) {
    precision = minimumTextSize_;
    displaySize = std::max(displaySize, minimumTextSize_);
  }
  return new IDAAttributeDescription(name, type, nullable, precision, scale,
                                     static_cast<unsigned int>(displaySize),
                                     IDABase::KIV_RESULT_COL, true);
}

namespace {

// The room a row's buffer of a long character column starts with on
// SQLite. Its driver writes a bound character buffer to the end at every
// fetch (the text, then NULs), and describes a TEXT column as 65536 bytes:
// a buffer of the described size would cost every row the writing of 64
// KiB. A longer text is cut, read again whole and its buffer grown to it,
// which the next fetches write into (fetchInto, completeFetched).
constexpr long sqliteTextRoom = 1024;

bool startsSmall(const IDAAttributeDescription& description) {
  const short type = description.sqlType().asStorage();
  const long precision = description.precision();
  return (type == IDABase::KIV_CHAR || type == IDABase::KIV_VARCHAR || type == IDABase::KIV_LONGVARCHAR) &&
         (precision <= 0 || precision > sqliteTextRoom);
}

}  // namespace

IDADataObject* IDAQueryStatement::newResultObject() const {
  requirePrepared();
  std::unique_ptr<IDADataObject> row(allocateResultObject());
  if (!keepsValuesAsText()) {
    row->addAttributes(descriptions_.get());
    return row.release();
  }
  // As addAttributes, the long character columns' buffers made small.
  row->makeRoomFor(descriptions_->numberOfElements());
  for (const IDADescriptionPointer& description : *descriptions_) {
    IDAAttribute& added =
        startsSmall(*description)
            ? row->addAttribute(description, makeTextBuffer(static_cast<std::size_t>(sqliteTextRoom), IDABase::KIV_C_CHAR))
            : row->addColumnBuffer(description);
    added.setNull(true);
  }
  row->setModified(false);
  row->notifyObservers(IDADataObject::attributeListChangedId);
  return row.release();
}

IDADataObject* IDAQueryStatement::allocateResultObject() const {
  return new IDADataObject;
}

IString IDAQueryStatement::descriptionsAsString() const {
  IString text;
  for (const IDADescriptionPointer& description : *descriptions_) {
    text += description->asString();
    text += "\n";
  }
  return text;
}

// --- IDAESQLStatement

IDAESQLStatement::IDAESQLStatement() = default;

IDAESQLStatement::~IDAESQLStatement() = default;

void IDAESQLStatement::prepare(const char*) {}

void IDAESQLStatement::executeDirect(const char*) {
  execute();
}

void IDAESQLStatement::cancel() {}

IString IDAESQLStatement::cursorName() const {
  return IString();
}

void IDAESQLStatement::bindParameter(const IDAAttribute&, unsigned int) const {}

void IDAESQLStatement::bindParameter(const IDAAttribute&, unsigned int, IDABase::ParameterType) const {}

void IDAESQLStatement::bindParameter(const IDAAttribute&, unsigned int, IDABase::ParameterType,
                                     IDABase::SQLType) const {}

IBoolean IDAESQLStatement::isEmbedded() const {
  return true;
}

void IDAESQLStatement::deleteFetched() const {
  raise(IDA_MSG_FETCHED_NOT_CHANGEABLE);
}

void IDAESQLStatement::updateFetched() const {
  raise(IDA_MSG_FETCHED_NOT_CHANGEABLE);
}

void IDAESQLStatement::setStatement(const char*) {}
