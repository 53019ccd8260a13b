// idastmt.hpp - statements: one SQL text on one datastore.
//
// IDAStatement holds the text, takes a CLI statement from its datastore,
// prepares and executes it or executes it directly, binds parameters from
// attributes and data objects, and tells its observers about every change
// of state. IDAQueryStatement adds the result side: it describes the result
// columns, makes row objects with one attribute per column, binds a row to
// the columns and fetches into it. IDAESQLStatement is the base that
// generated embedded-SQL statement classes derive from.
//
// States: idle (no CLI statement), allocated (after a failed prepare or
// direct execution), prepared, executed. Executed implies prepared, and
// prepared implies a CLI statement; close() returns to idle.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idabase.hpp"
#include "ida/idadescr.hpp"
#include "ida/idaexcpt.hpp"
#include "ida/idsmcli.hpp"

#include "trellis/inotifier.hpp"
#include "trellis/istring.hpp"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IDAAttribute;
class IDADataPointer;
class IDADataObject;
class IDADataValue;
class IDASQLStatement;
class IDAQueryStatement;
class IDatastoreBaseCLI;
namespace ida::callkept {
struct KnownFunction;
struct KnownProcedure;
}
namespace ida::calltext {
struct CallQuery;
}

// The text of a statement that a generated class runs, written when the
// class was generated, from the mapping's names. Only a constant converts
// to it: the constructor runs as the program is compiled, so a text built
// at run time, a program value written into it, does not compile. The
// statement's values travel as its parameters, through the binders.
class IDAStatementText {
public:
  consteval IDAStatementText(const char* text) : text_(text != nullptr ? text : "") {}
  const char* text() const { return text_; }

private:
  const char* text_;
};

class KIV_RUNTIME_API IDAStatement : public IStandardNotifier {
public:
  static const INotificationId statementId;
  static const INotificationId datastoreId;
  static const INotificationId isPreparedId;
  static const INotificationId isExecutedId;
  static const INotificationId preparedId;
  static const INotificationId executedId;
  static const INotificationId closedId;

  // The datastore is not owned and may be null; a null text is empty.
  IDAStatement(IDatastoreBaseCLI* datastore, const char* text);
  // A generated class's statement.
  IDAStatement(IDatastoreBaseCLI* datastore, IDAStatementText text);
  // Closes the statement.
  ~IDAStatement() override;
  IDAStatement(const IDAStatement&) = delete;
  IDAStatement& operator=(const IDAStatement&) = delete;

  // A non-null text replaces the current one first.
  virtual void prepare(const char* text = nullptr);
  // Executes at once; the statement then counts as prepared and executed.
  virtual void executeDirect(const char* text = nullptr);
  // Raises 1274 when not prepared. A text or binary output parameter whose
  // value came back longer than its buffer is read again whole from the
  // row in which the driver hands the outputs over (the call is never run
  // twice); where that row cannot be read, or a value of another kind came
  // back cut, 1313 is raised rather than a cut value returned.
  virtual void execute();
  // Cancels the CLI statement; 1274 when there is none.
  virtual void cancel();
  // Drops the CLI statement; nothing happens when there is none.
  virtual void close();
  // False here: a plain statement has no rows.
  virtual IBoolean fetchInto(IDADataObject* row);
  virtual IString cursorName() const;
  // Parameter binding; each requires the statement prepared (1274). A
  // value bound as an output (or input-output, or return value) first gets
  // room for the largest value of its kind.
  virtual void bindParameter(const IDAAttribute& attribute, unsigned int number) const;
  virtual void bindParameter(const IDAAttribute& attribute, unsigned int number,
                             IDABase::ParameterType parameterType) const;
  virtual void bindParameter(const IDAAttribute& attribute, unsigned int number,
                             IDABase::ParameterType parameterType, IDABase::SQLType sqlType) const;
  virtual IBoolean isEmbedded() const;
  // Left to generated statement classes; no effect here.
  virtual void hookA();
  virtual void hookB();
  virtual void deleteFetched() const;
  virtual void updateFetched() const;
  // A text other than the current one closes the statement.
  virtual void setStatement(const char* text);
  // Runs the statement text on the new CLI statement of a direct
  // execution. Subclasses run something else there (a catalog function).
  virtual void executeFunction(IDASQLStatement* statement);

  IDatastoreBaseCLI* datastore() const { return datastore_; }
  // Another datastore closes the statement.
  void setDatastore(IDatastoreBaseCLI* datastore);
  IString statement() const { return IString(text_); }
  IBoolean isPrepared() const { return prepared_; }
  IBoolean isExecuted() const { return executed_; }
  IDASQLStatement* sqlStatement() const { return sql_.get(); }

  // Each requires the statement executed (1275).
  long rowCount();
  IBoolean moreResults();

  // Each requires the statement prepared (1274).
  unsigned int numberOfParameters() const;
  void describeParam(short number, IDABase::SQLType& type, unsigned long& precision, short& scale,
                     IDABase::Nullable& nullable) const;
  IBoolean describeParametersSupported() const;
  // A new input attribute "param<n>" with the parameter's description; the
  // caller owns it.
  IDAAttribute* newParameterAttribute(unsigned int number) const;
  void addParameterInto(IDADataObject& object, unsigned int number) const;
  // Every parameter from first on.
  void addParametersInto(IDADataObject& object, unsigned int first) const;
  // Binds the object's attributes (or only the modified ones) as
  // consecutive parameters from first on; returns the next free number.
  unsigned int bindParametersUsing(const IDADataObject& object, unsigned int first) const;
  unsigned int bindParametersUsingModifiedOf(const IDADataObject& object, unsigned int first) const;
  // The routine's own name of the output bound as the parameter of the
  // number, given once it is bound ("" for a function's return value). A
  // PostgreSQL call whose every output is named so reads each by its name,
  // wherever the routine now gives it, and refuses a routine that gives an
  // output no name asks for or lacks one (1320, naming the routine and the
  // output). Outputs not all named are read in the order of their
  // parameters. Kept until the statement is prepared again.
  void nameOutput(unsigned int number, const char* name) const;
  // The server's own type of the routine's argument at the parameter of
  // the number, by its schema and name as the catalog gives them (a null
  // or empty type: none), given before the statement is prepared or after.
  // A PostgreSQL call sends an input as that type whatever holds it, and
  // gives an output it passes no value that type too, so that the routine
  // mapped runs and no overload made later, or the call fails naming the
  // routine; the names go into the call's text as quoted identifiers only.
  // Kept until the statement is prepared with another text or destroyed.
  void typeArgument(unsigned int number, const char* schema, const char* type) const;

  // Options of the CLI statement; 1274 when there is none.
  void setStatementOption(unsigned short option, const char* value);
  void setStatementOption(unsigned short option, unsigned long value);
  int32_t getStatementOption(unsigned short option);
  IString getStatementOptionAsString(unsigned short option);

  // Executes the statement text directly on the CLI statement.
  void executeFunction();
  // Closes, then takes a new CLI statement from the datastore (1262
  // without one).
  void allocateStatement();
  void setPrepared(int prepared);
  void setExecuted(int executed);

protected:
  // Hooks for subclasses, called as the state changes: getDescriptions and
  // prepared before preparedId, executed before executedId, closed before
  // closedId.
  virtual void prepared();
  virtual void executed();
  virtual void closed();
  virtual void getDescriptions();

  // The CLI statement, or 1274 when there is none.
  IDASQLStatement* requireStatement() const;
  void requirePrepared() const;
  // Whether the rows of the statement are its results: outputs that came
  // back cut are then never read from them. False here; true for query
  // statements.
  virtual IBoolean rowsAreResults() const;

private:
  // An attribute bound as an output, with how it was bound, and the text
  // buffer it is bound in where it is read as text.
  struct OutputText;
  struct Output;

  // Remembers an output for the check after execution. On PostgreSQL a
  // number, decimal, date or time-stamp output is bound here, as text
  // (true); any other gets room in its value for what comes back and is
  // left to the caller to bind (false), as is an input.
  bool bindOutputText(const IDAAttribute& attribute, std::shared_ptr<const IDADataPointer> held,
                      unsigned int number, IDABase::ParameterType parameterType,
                      std::optional<IDABase::SQLType> sqlType) const;
  // Binds the attribute in its description's own direction (as
  // bindParameter); `unbound` where no parameter of the number was bound
  // since the statement was prepared, so that none is looked for.
  void bindInOwnDirection(const IDAAttribute& attribute, unsigned int number, bool unbound) const;
  // Forgets the parameter of the number bound before, as an output too:
  // a parameter bound again is whatever it was bound as last.
  void forgetArgument(unsigned int number) const;
  // Remembers the parameter as bound (arguments_), after forgetArgument.
  const Output& rememberArgument(const IDAAttribute& attribute, std::shared_ptr<const IDADataPointer> held,
                                 unsigned int number, IDABase::ParameterType parameterType,
                                 std::optional<IDABase::SQLType> sqlType) const;
  // Binds the attribute's value as the parameter, remembering the cell
  // through which the attribute bound holds its value.
  void bindArgument(const IDAAttribute& attribute, std::shared_ptr<const IDADataPointer> held,
                    unsigned int number, IDABase::ParameterType parameterType,
                    std::optional<IDABase::SQLType> sqlType) const;
  // Before execution: binds again, as it was bound, each parameter whose
  // attribute took another value after binding (a setAs gives it a new
  // buffer), so the value the attribute holds now is what executes.
  void bindHeldValues() const;
  // Describes the return value of the prepared call (its first marker).
  void describeReturnValue();
  // Where the call was prepared without its description: prepares it
  // again, described before anything is bound, and binds what was bound.
  void describeCallUnbound();
  // The text of an output bound as text, read as the output value's kind
  // through the checks of column reads: nothing for NULL, else the text
  // the value takes; 1315 naming the output where the kind cannot hold it.
  static std::optional<IString> checkedOutputText(const Output& output);
  // 1315 for a time-stamp output (its text) of a time stamp with time zone
  // whose local time stands for two instants.
  void refuseAmbiguousStamp(const Output& output, std::string_view text, const char* type) const;
  // 1315 for a text output of a date or time stamp that holds the driver's
  // stand-in for another value (infinity, a year past 9999), or a local
  // time of two instants; after the outputs are read whole.
  void refuseDateTimeTexts() const;
  // After execution (the driver's warning that values were cut in `cut`):
  // reads whole the text and binary outputs that came back longer than
  // their buffers; raises 1313 for one it cannot read so.
  void completeOutputs(const std::optional<IDAException>& cut);
  // 1313 for the output.
  [[noreturn]] static void raiseCut(const Output& output);
  // 1317 naming the inputs that hold the value the database refused in
  // `refused` (an input's text no value of its parameter's type; xml the
  // server could not parse, asked of it after the refusal); returns for
  // any other failure.
  void nameRefusedInput(const IDAException& refused) const;
  // On PostgreSQL, a call escape with outputs run as its routine's query
  // ("SELECT * FROM name(...)", a marker for each input only), whose one
  // row holds the outputs in the order of their parameters: each is read
  // as a result column is, through the same checks, and taken into its
  // output only when all of them read; the inputs are bound as they are
  // for a column of their SQL type. A procedure's "CALL name(...)" runs as
  // itself, NULL in place of each marker for an output only; one with a
  // date, time-stamp or money output runs in a block that keeps the
  // server's text of its outputs, read back by a query (idaproctext.hpp).
  // The call text is read by its tokens (idacalltext.hpp). A routine the
  // server cannot tell from its overloads by the untyped query is
  // described with each input typed as the driver sends it. False, with
  // nothing sent, where the call cannot run so (another database, a text
  // that is no call, a routine the server cannot tell from its overloads
  // either way, a row of another shape); the call then runs as before.
  // A procedure's outputs are read from the catalog once a connection and
  // checked by each call in its own statement (idaproctext.hpp). Once the
  // statement that can run the routine was sent, nothing sends it again:
  // a failure after it is the call's, and a check that finds the routine
  // changed fails the call naming it.
  bool runCallAsQuery();
  // Before a PostgreSQL call whose every argument the program typed
  // (typeArgument) runs, on any road: its signature as kept must name a
  // routine on the server, else the call fails naming the routine (1365),
  // with nothing run; and an output the routine gives (by its name, or by
  // its place where it has none) of another type than kept fails the call
  // naming the output and the routine (1372), before the routine runs.
  // Asked once a connection, and again after a call's outputs failed to
  // read (the routine made anew meanwhile); nothing where the catalog
  // cannot be read.
  void refuseUnknownSignature() const;
  // The steps of runCallAsQuery (idacall.cpp): plan (nothing: the
  // driver's road, with nothing sent), run once (null, with nothing sent
  // that can run the routine: the driver's road; planAnew where a check
  // proved the procedure did not run), read the outputs.
  struct CallPlan;
  const Output* boundArgument(unsigned int number) const;
  void bindCallInputs(const std::vector<unsigned int>& inputs, IDASQLStatement& on, unsigned int after = 0) const;
  std::optional<CallPlan> planCall();
  void planFunction(CallPlan& plan) const;
  bool planProcedure(CallPlan& plan);
  unsigned int checkCarrier(const ida::calltext::CallQuery& query, const ida::callkept::KnownProcedure& known) const;
  void refuseSkippedZonedInputs(const ida::calltext::CallQuery& query,
                                const ida::callkept::KnownProcedure& known) const;
  bool keptOutputsHold(IDAQueryStatement& statement) const;
  bool describeProcedure(CallPlan& plan);
  void planFromDescription(CallPlan& plan) const;
  std::unique_ptr<IDAQueryStatement> runPlanned(CallPlan& plan, bool& planAnew);
  std::unique_ptr<IDAQueryStatement> runFunctionQuery(CallPlan& plan);
  std::unique_ptr<IDAQueryStatement> runProcedureDirect(CallPlan& plan, bool& planAnew);
  std::unique_ptr<IDAQueryStatement> runBlockAndReadBack(CallPlan& plan, bool& planAnew);
  void readCallOutputs(CallPlan& plan, IDAQueryStatement& statement);
  // The texts of the first column of the query's rows, the parameter (if
  // any) bound as a text.
  std::vector<std::string> firstColumnTexts(const std::string& query,
                                            const std::optional<std::string>& parameter) const;
  // Runs a procedure's call (its name and arguments as written, each with
  // its marker's number or 0; the markers of its inputs) inside a block
  // that keeps the server's text of its outputs, each in a variable of its
  // type (idaproctext.hpp), or, without the types, in the fields of a
  // record named by outputNames, whose types it keeps too; the inputs go
  // in as literals: bytes as hex bytea constants, other values as the
  // server quotes them bound as for the call; a check of the procedure's
  // identity, where not empty, runs first. False, with the procedure
  // not run, where an input is not bound. The caller holds the
  // connection's session lock until the texts are read back.
  // The read step of runCallAsQuery (idacall.cpp): fetches each output's
  // column as a column of the output's kind is fetched; fetches the row,
  // a refused column refused as its output (1315); sets every output from
  // the row (NULL where no row came) only once all of them read.
  // (fetchOutputsByKind answers which outputs read a uuid as text.)
  std::vector<bool> fetchOutputsByKind(IDAQueryStatement& statement) const;
  bool fetchOutputRow(IDAQueryStatement& statement, IDADataObject& row, bool procedure) const;
  void takeOutputs(const IDADataObject& row, bool fetched, const std::vector<bool>& identifiers) const;
  // The block's literals of the inputs and their types (runProcedureBlock);
  // false where an input is not bound or the server quoted no row.
  bool blockLiterals(const std::vector<unsigned int>& inputs, std::vector<std::string>& literals,
                     std::vector<std::string>& types) const;
  bool runProcedureBlock(const std::string& name, const std::vector<std::pair<std::string, unsigned int>>& written,
                         const std::vector<unsigned int>& inputs, const std::vector<std::string>& outputTypes,
                         const std::vector<std::string>& outputNames, const std::string& check) const;

  IBoolean prepared_ = false;
  IBoolean executed_ = false;
  // A plain string: a statement is made for every row a program adds, and
  // its text is only read here.
  std::string text_;
  std::unique_ptr<IDASQLStatement> sql_;
  IDatastoreBaseCLI* datastore_;
  // The attributes bound as outputs since the statement was prepared;
  // they share their values with the caller's.
  mutable std::vector<Output> outputs_;
  // Every parameter bound since the statement was prepared, inputs too,
  // for a call run as its routine's query.
  mutable std::vector<Output> arguments_;
  // The rows of a call run as its routine's query, for rowCount.
  std::optional<long> queriedRows_;
  // Whether the statement ran with outputs since it was prepared.
  IBoolean outputsRan_ = false;
  // Whether a call with a return value was prepared without describing
  // it (PostgreSQL, where it runs as its routine's query).
  IBoolean undescribedCall_ = false;
};

class KIV_RUNTIME_API IDAQueryStatement : public IDAStatement {
public:
  IDAQueryStatement(IDatastoreBaseCLI* datastore, const char* text);
  // A generated class's query.
  IDAQueryStatement(IDatastoreBaseCLI* datastore, IDAStatementText text);
  // A generated class's query followed by its caller's SQL (a predefined
  // query's suffix: an order, a further condition) after a blank; a null
  // suffix adds nothing.
  IDAQueryStatement(IDatastoreBaseCLI* datastore, IDAStatementText text, const char* callerSql);
  ~IDAQueryStatement() override;

  // Prepares the text; on SQLite and PostgreSQL, where the driver would
  // change some values on the way (see idaexact.hpp), the text prepared
  // reads the database's own text of them, and the columns keep the
  // descriptions of the text as written.
  void prepare(const char* text = nullptr) override;
  // Runs the text as it stands.
  void executeDirect(const char* text = nullptr) override;

  // 0 while not prepared.
  unsigned int numberOfColumns() const;
  // The column's name; its type, precision, scale and nullability go to
  // the out arguments.
  IString describeCol(unsigned int column, IDABase::SQLType& type, long& precision, short& scale,
                      IDABase::Nullable& nullable) const;
  long colAttributes(short column, short field) const;
  IString colAttributesAsString(short column, short field) const;
  IString colAttributesAsStringIfKnown(short column, short field) const;
  // Empty while not prepared.
  IString cursorName() const override;
  // " where current of <cursor>", or empty while not prepared.
  IString whereClause() const;

  // Binds attribute k of the row to result column k.
  void bindColumnsTo(const IDADataObject& row);
  void bindColumn(IDAAttribute& attribute, unsigned int column) const;
  // Binds the row and fetches into it; false at the end of the data.
  IBoolean fetchInto(IDADataObject* row) override;

  // One description per result column, renewed whenever the statement
  // becomes prepared.
  const IDAAttributeDescriptions* descriptions() const { return descriptions_.get(); }
  // A new description of the column; the caller owns it.
  IDAAttributeDescription* newColumnDescription(unsigned int column) const;
  // A new row with one NULL attribute per result column; the caller owns
  // it.
  IDADataObject* newResultObject() const;
  IString descriptionsAsString() const;
  // The column is read into a packed decimal: one the driver describes as a
  // binary floating-point number (SQLite describes NUMERIC so) is fetched as
  // the driver's text of it, which the decimal takes exactly, where the
  // double would round (99.99 to 99.989999999999995); an exponent in that
  // text is written out in plain digits. Any other number column is
  // fetched as its text as fetchAsText does. A character column of SQLite
  // is read as a decimal is written there: SQLite's text of a number beyond
  // 64 bits as that number, its digits not at all. Call it between prepare
  // and newResultObject.
  void fetchAsDecimal(unsigned int column);
  // The number column is read by a text attribute: it is fetched as the
  // driver's text of its value, read whole however long, where a binary
  // buffer of the described type could change it (SQLite's driver hands a
  // NUMERIC value over through a double, 1234567890123456789 as
  // 1234567890123456768). On PostgreSQL a date, time or time-stamp column
  // read by a text is fetched as text too, and takes the server's own text
  // of the value (infinity, 4713-01-01 BC, 24:00:00), which the driver
  // would hand over as another date or time. Columns of other types are
  // fetched as before. Call it between prepare and newResultObject.
  void fetchAsText(unsigned int column);
  // The integer column is read by a whole-number attribute: it is fetched
  // as the decimal text of its value, whatever its width, and the getters
  // then read it exactly or fail naming the column. A buffer of the
  // described type would cut a wider value without a word (SQLite keeps
  // 64-bit integers in any integer column, which its driver describes as
  // INTEGER and cuts to 32 bits: 2147483648 reads as -2147483648).
  // On SQLite a BOOLEAN, decimal or floating-point column is fetched so
  // too, as the driver converts the texts such a column keeps; on
  // PostgreSQL a money column is, as its plain number (the driver would
  // round it to a double); elsewhere they, and other columns, are fetched
  // as before.
  void fetchAsWholeNumber(unsigned int column);
  // The NUMERIC column holds a value without a scale of its own (a
  // routine's output): it is described with none, so that a whole or
  // floating-point number refuses a value whose zeros after the point it
  // would drop (1.50, 0.00). PostgreSQL's driver describes such a column
  // with the scale of the digits fetched, which every such zero fills.
  // Other columns are fetched as before.
  void fetchWithoutScale(unsigned int column);
  // The date, time or time-stamp column is read by an attribute of its own
  // kind or by a text: on a database that keeps them as text (SQLite) it is
  // fetched as the text it holds, which the getters then read only when it
  // is the text the value is written back as. The driver would read
  // '2024-1-1' or '2024-01-01T12:00:00' as another row's value, which an
  // updateAll would write back changed or reach that row with. Other
  // columns, and other databases, are fetched as before.
  void fetchAsStoredText(unsigned int column);
  // The date column is read by a time stamp: on a database that keeps
  // dates as text (SQLite) it is fetched as the text it holds, which
  // asTimeStampOfDate reads; elsewhere it is fetched as before.
  void fetchStampOfDate(unsigned int column);
  // Character result columns get room for at least this many bytes,
  // whatever size the driver describes them with: a catalog call's name
  // columns may hold names longer than that (SQLite takes any length).
  void setMinimumTextSize(long bytes) { minimumTextSize_ = bytes; }

  // The object newResultObject fills: a plain data object here, a row
  // class of their own in subclasses.
  virtual IDADataObject* allocateResultObject() const;

protected:
  void getDescriptions() override;
  IBoolean rowsAreResults() const override;
  // Takes these descriptions (shared, not copied) in place of describing
  // the columns again.
  void useDescriptions(const IDAAttributeDescriptions& known);

private:
  // After a fetch into the row: reads whole the texts and decimals the
  // fetch cut (the fetch's error in `cut`, if any) and the fractions of its
  // times, checks the dates and times it read as NULL, and refuses naming
  // the column a time or time stamp the driver wrote in place of one its
  // type cannot hold (hour 24, infinity).
  void completeFetched(IDADataObject& row, const std::optional<IDAException>& cut) const;
  // A date, time or time stamp that a driver keeping them as text fetched
  // as NULL must be NULL: a text that is no such value (a date of
  // "0000-00-00") fails naming the column (1312) instead of reading as
  // NULL, which a write of the row would then store over it.
  static void requireNoDateTimeText(IDASQLStatement& sql, const IDAAttribute& attribute, short number);
  // Bytes fetched from a database that keeps any value in any column
  // (SQLite) must be bytes there: a text or a number in a BLOB column
  // fails naming the column (1312), as it would be written back as bytes.
  static void requireBytes(IDASQLStatement& sql, const IDAAttribute& attribute, short number);
  // A float or double fetched from PostgreSQL holds the value kept, or
  // fails naming the column (1312): see the definition.
  void requireExactFloating(IDASQLStatement& sql, const IDAAttribute& attribute, short number) const;
  // Whether the column is of PostgreSQL's real or double precision (not
  // money, which the driver describes alike), asked once a column.
  bool isFloatingColumn(short number) const;
  // isFloatingColumn's answers by column (from 0): -1 until asked.
  mutable std::vector<signed char> floatingColumns_;

  std::unique_ptr<IDAAttributeDescriptions> descriptions_;
  long minimumTextSize_ = 0;
  // The columns fetchAsDecimal turned from floating point into text.
  std::vector<unsigned int> decimalTexts_;
  // The floating-point columns of SQLite fetchAsText turned into text.
  std::vector<unsigned int> floatTexts_;
  // The character columns of SQLite that fetchAsDecimal reads as they are:
  // a text there is read as a decimal written to such a column
  // (IDADecimalValue::fromCharacterText).
  std::vector<unsigned int> characterDecimals_;
  // The character columns of SQLite fetchAsText reads for a text: one may
  // hold a double there (DECIMAL(9,2) is described so), and no text holds
  // an infinity.
  std::vector<unsigned int> characterTexts_;
  // The date columns fetchAsStoredText turned into text.
  std::vector<unsigned int> dateTexts_;
  // The type each column fetched as text is read by (fetchAsDecimal,
  // fetchAsText, fetchAsStoredText, fetchStampOfDate), which a refusal
  // names: the value is a text, the attribute may be a decimal or a date.
  std::vector<std::pair<unsigned int, const char*>> readTypes_;
  void readsAs(unsigned int column, const char* type);
  const char* typeReadAs(unsigned int column, const char* otherwise) const;
  // The date, time and time-stamp columns of PostgreSQL fetchAsText turned
  // into text, which take the server's text.
  std::vector<unsigned int> dateTimeTexts_;
  // PostgreSQL's own text of a date or time-stamp column: the column, and
  // the column after the query's own that holds its text (NULL where the
  // value's local time stands for another instant), and for a time stamp
  // with time zone the one that holds the instant's own text; or of a
  // money column, its value as a plain number; or SQLite's storage class
  // of the value.
  struct ServerText {
    enum Kind { dateTime, money, storageClass };
    unsigned int column;
    unsigned int text;
    Kind kind;
    unsigned int instantText = 0;
    // A storage class's place among those that share its column.
    unsigned int place = 0;
    // The class a storage class stands for where the row's classes are
    // NULL: every value is then NULL or of its column's usual class.
    std::string_view usualClass = {};
    // A column that needs a double's exact text but is read as it is: the
    // classes bring quote()'s text of the rare double it holds.
    bool doubleInClasses = false;
    // The usual class is a whole number or a text, which a row of usual
    // classes leaves unchecked.
    bool plainWhenUsual = false;
  };
  std::vector<ServerText> serverTexts_;
  // SQLite's storage classes of the fetched row, bound to their one column
  // (serverTexts_), which the driver writes at each fetch: read through a
  // call of its own, they cost every row more than the rest of its checks.
  // The length is the driver's, KIV_NULL_DATA before any fetch.
  mutable std::vector<char> classes_;
  mutable IDABase::Indicator classesLength_ = IDABase::KIV_NULL_DATA;
  // Binds the storage classes' column, where the query reads one.
  void bindStorageClasses(IDASQLStatement& sql);
  // What the last fetch bound each column of its row to: the value, and
  // the C type, buffer and length bound (none but the indicator for an
  // attribute of SQL type 0); with the statement's mark of its bindings
  // then (IDASQLStatement::columnBindingsMark). `checked` tells whether
  // the value is of a kind that completeFetched checks or completes after
  // a fetch that cut nothing: most rows hold none, and pass unread.
  struct BoundCell {
    const IDADataValue* value;
    short cType;
    const void* buffer;
    long size;
    bool indicatorOnly;
    bool checked;
  };
  std::vector<BoundCell> boundCells_;
  std::uint64_t boundMark_ = 0;
  // Whether a fetch into the row finds every column bound to its buffers
  // as the last fetch left them, and nothing bound since: a row fetched
  // into again binds nothing then. A row of other buffers (another row, a
  // value replaced or a text buffer grown) is bound again, so the driver
  // never writes into buffers the row does not hold.
  bool isStillBound(const IDADataObject& row, const IDASQLStatement& sql) const;
  // Notes the row's buffers as bound, after binding them.
  void noteBound(const IDADataObject& row, const IDASQLStatement& sql);
  // Whether the fetch cut the storage classes (they are then read whole).
  bool storageClassesCut() const;
  // Prepares the rewritten text of the statement, when there is one.
  void prepareExactTexts();
  // After a fetch, on PostgreSQL: a date or time stamp read by a text
  // takes the server's text of it; one the driver handed over as another
  // value (a date before the common era, infinity) or whose local time
  // would be written back as another instant fails naming the column, read
  // by any other attribute; a money column read by a decimal takes its
  // plain number. On SQLite, bytes read by a text attribute fail naming
  // the column.
  void completeServerTexts(IDADataObject& row, IDASQLStatement& sql) const;
  // The column after the query's own whose text a fetch into the row binds
  // in place of the column, or 0: on PostgreSQL, a date or time stamp
  // without time zone read by a text (fetchAsText, or fetchAsStoredText of
  // a date). Such a text takes the server's text, or is refused where the
  // driver's would differ from it; read in place, the driver converts one
  // value of the row fewer, and nothing is read after the fetch. Without a
  // row, the column that would be bound so.
  unsigned int textInPlaceOf(const IDADataObject* row, unsigned int column) const;
  // Binds the row's attributes to their columns (bindColumnsTo), with the
  // server's texts in place where `textsInPlace` (fetchInto, which then
  // completes the row).
  void bindColumns(const IDADataObject& row, bool textsInPlace);
  // Whether the column's date or time stamp was checked against the
  // server's own text of it.
  bool hasServerText(unsigned int column) const;
  // Whether the query reads the column's storage class (SQLite).
  bool hasStorageClass(unsigned int column) const;
  // The result columns the rewritten query reads after the query's own.
  unsigned int serverColumns() const;
  // Where the query ran with the server's texts of every column
  // (executeWithServerTexts), the columns it reads after its own.
  unsigned int textsOfAnyColumn_ = 0;
  // Runs the PostgreSQL query, whose columns are named `names`, directly,
  // with the server's texts of every column (postgresServerTextsOfAny) and
  // the parameters `bind` binds, without describing it first: one exchange
  // with the server. Its columns are described from the result, and read
  // then as a prepared query's are, with the texts their types take. False,
  // with nothing run, for a query that cannot stand as a subquery.
  bool executeWithServerTexts(const std::string& query, const std::vector<std::string>& names,
                              const std::function<void(IDASQLStatement&)>& bind);
  // What a run of executeWithServerTexts, its row fetched, found of its
  // `columns` own columns: each one's type, and the text its value is read
  // with; nothing where no row came.
  std::optional<ida::callkept::KnownFunction> knownColumns(unsigned int columns);
  // Runs the query with only the texts that the types `known` found take
  // (postgresServerTextsOfKnown), after which its columns read as they
  // would through executeWithServerTexts. The run fails with `failing`
  // where a column's type is another now. False, with nothing run, for a
  // query that cannot stand as a subquery.
  bool executeWithKnownTexts(const std::string& query, const std::vector<std::string>& names,
                             const ida::callkept::KnownFunction& known, std::string_view failing,
                             const std::function<void(IDASQLStatement&)>& bind);
  // Describes a uuid column (SQL_GUID) as text, which a text output of a
  // call reads, and answers true; any other column stays as it is.
  bool fetchIdentifierAsText(unsigned int column);
  // Runs a text that already reads those texts after its `columns` own
  // columns, in the same places, as executeWithServerTexts does, and the
  // columns' types after them where `typesFollow`.
  void executeWithTextsOfAny(const std::string& text, unsigned int columns,
                             const std::function<void(IDASQLStatement&)>& bind, bool typesFollow = false);
  // Runs the text directly with the parameters `bind` binds, and describes
  // its columns from the result, but for the last `textColumns`.
  void executeUndescribed(const std::string& text, const std::function<void(IDASQLStatement&)>& bind,
                          unsigned int textColumns = 0);
  // The text last prepared (the rewritten one where there is one).
  IString preparedText_;
  // Executes the prepared text directly, so that the driver sends each
  // parameter as its bound SQL type (for a call run as its routine's query,
  // which then reaches the overload of its arguments' types).
  void executePreparedDirectly();
  friend class IDAStatement;
  // Describes the number column `column` as text of at least room
  // characters; false for a column of another type.
  bool describeAsText(unsigned int column, long room);
  // Whether the database keeps every value as the text or number it was
  // given, whatever the column's type (SQLite).
  bool keepsValuesAsText() const;
  // Whether the query reads the column's money as a plain number beside it.
  bool readsMoney(unsigned int column) const;
  // The description of a result column, counted from 1.
  IDADescriptionPointer describedColumn(unsigned int column) const;
};

// The base of generated embedded-SQL statements: the statement interface
// with fixed defaults, the work left to the generated class.
// SQLite reads oid, rowid and _rowid_ as the table's rowid where the table
// has no column of that name: a class mapped on a column so named that was
// renamed since would read, compare and write the rowid (an add would give
// the row another key). Generated classes call this before a statement
// that names such columns: on SQLite each must be one the table declares
// (its schema's, any schema's for an empty one), or it throws an
// IDAException with SQLSTATE 42S22 naming the column, as SQLite fails a
// statement naming any other column the table lacks, and nothing runs. The
// names are compared as SQLite compares them, ASCII letters in any case.
// The table's columns are read with the table and schema bound as values.
// On any other database it does nothing: there the names are ordinary.
KIV_RUNTIME_API void requireDeclaredColumns(IDatastoreBaseCLI& datastore, const char* schema, const char* table,
                                            std::initializer_list<const char*> columns);

class KIV_RUNTIME_API IDAESQLStatement : public IStandardNotifier {
public:
  IDAESQLStatement();
  ~IDAESQLStatement() override;

  virtual void prepare(const char* text = nullptr);
  // Runs execute(); the text is not used.
  virtual void executeDirect(const char* text = nullptr);
  virtual void execute() = 0;
  virtual void cancel();
  virtual void close() = 0;
  virtual IBoolean fetchInto(IDADataObject* row) = 0;
  virtual IString cursorName() const;
  virtual void bindParameter(const IDAAttribute& attribute, unsigned int number) const;
  virtual void bindParameter(const IDAAttribute& attribute, unsigned int number,
                             IDABase::ParameterType parameterType) const;
  virtual void bindParameter(const IDAAttribute& attribute, unsigned int number,
                             IDABase::ParameterType parameterType, IDABase::SQLType sqlType) const;
  virtual IBoolean isEmbedded() const;
  virtual void hookA() = 0;
  virtual void hookB() = 0;
  // Rows of an embedded statement cannot be changed through it: 137.
  virtual void deleteFetched() const;
  virtual void updateFetched() const;
  virtual void setStatement(const char* text);
};
