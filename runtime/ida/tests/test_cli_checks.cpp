// The return-code checks of environments, connections and statements, driven
// through the fake client: every code a call can answer, and the exception,
// message number and text each one gives. Also the connection string of a
// driver connect, the isolation default and a missing entry point.
#include "fake_client.hpp"

#include "ida/idamsg.hpp"

#include "trellis/itrace.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <typeindex>

namespace {

// The members are declared in the order they depend on each other. Destruction runs backwards, so
// the statement goes before the connection it was made from, and the connection before its
// environment.
struct Handles {
  std::unique_ptr<IDASQLEnvironment> env;
  std::unique_ptr<IDASQLConnection> conn;
  std::unique_ptr<IDALOBStatement> stmt;
};

// Gives each test a fake client with one environment, connection and statement on it. fake_ stands
// before h_ so that it exists when SetUp makes the handles and is still there when they are
// destroyed.
class CliChecks : public ::testing::Test {
protected:
  void SetUp() override {
    h_.env = std::make_unique<IDASQLEnvironment>(IDABase::KIV_SKARN);
    h_.conn = std::make_unique<IDASQLConnection>(h_.env.get());
    h_.stmt = std::make_unique<IDALOBStatement>(h_.conn.get());
    // The state, code and text that diag and the helpers below spell out again; a change here has
    // to be made there too.
    fake_.setDiagnostic("40001", -911, "deadlock");
  }

  FakeClient fake_;
  Handles h_;
};

// What a call must raise: nothing, or an exception of exactly this class
// with this message number and text.
struct Expect {
  // Empty when the call must return normally; the other fields are then not looked at.
  std::optional<std::type_index> type;
  unsigned long id = 0;
  std::string text;
  long code = 0;
  std::string state;
};

const std::string diag = "deadlock[40001][-911]";

Expect none() { return {}; }
// For codes after which the driver is asked for the reason: the text is its diagnostic, a space
// and the label of the call, and code and state are the driver's.
Expect diagnostic(std::type_index type, const std::string& label) {
  return {type, IDA_MSG_CLIENT_ERROR, diag + " " + label, -911, "40001"};
}
// The driver is not quoted here: the text is the numbered message with the label joined on without
// a space. The number tells the kind of handle: 1270 for an environment, 1258 for a connection,
// 1259 for a statement.
Expect invalidHandle(std::type_index type, unsigned long number, const std::string& label) {
  return {type, number, std::string(IDAMessage(number).c_str()) + label, 0, ""};
}
// The unexpected code itself goes into the client-error message, so 7 from an allocation gives
// that message filled with 7 and then [SQLAllocConnect].
Expect returnCode(std::type_index type, long rc, const std::string& label) {
  return {type, IDA_MSG_CLIENT_ERROR,
          std::string(IDAMessage(IDA_MSG_CLIENT_ERROR, IString(rc)).c_str()) + label, 0, ""};
}
// The transaction's message, then what the driver said of it.
Expect transaction(unsigned long number, const std::string& label) {
  return {typeid(IDAConnectionNotOpen), number,
          std::string(IDAMessage(number).c_str()) + " SQLCODE: -911, SQLSTATE: 40001\n" + diag + " " + label, -911,
          "40001"};
}
// Used where no data is itself the failure, 1248 for a statement and 1272 for a connect: the
// message stands alone, without label, code or state.
Expect plain(std::type_index type, unsigned long number) {
  return {type, number, IDAMessage(number).c_str(), 0, ""};
}

struct Row {
  const char* name;
  const char* function;
  SQLRETURN rc;
  std::function<void(Handles&)> call;
  Expect expect;
};

TEST_F(CliChecks, EveryReturnCodeGivesItsException) {
  const std::type_index ida = typeid(IDAException);
  const std::type_index handle = typeid(InvalidHandleException);
  const std::type_index code = typeid(ReturnCodeException);
  auto allocConnect = [](Handles& h) { h.env->allocConnect(); };
  auto getInfo = [](Handles& h) { h.conn->getInfo(SQL_DBMS_NAME); };
  auto commit = [](Handles& h) { h.conn->commit(); };
  auto rollback = [](Handles& h) { h.conn->rollback(); };
  auto connect = [](Handles& h) { h.conn->connect("orders", "ann", "pw"); };
  auto disconnect = [](Handles& h) { h.conn->disconnect(); };
  auto execute = [](Handles& h) { h.stmt->execute(); };

  const Row rows[] = {
      // Environment: information, no data pass; the rest raise.
      {"env info", "SQLAllocConnect", 1, allocConnect, none()},
      {"env no data", "SQLAllocConnect", 100, allocConnect, none()},
      {"env invalid", "SQLAllocConnect", -2, allocConnect,
       invalidHandle(handle, 1270, "[SQLAllocConnect]")},
      {"env error", "SQLAllocConnect", -1, allocConnect, diagnostic(ida, "[SQLAllocConnect]")},
      {"env other", "SQLAllocConnect", 7, allocConnect, returnCode(code, 7, "[SQLAllocConnect]")},
      {"env attribute", "SQLSetEnvAttr", -1,
       [](Handles& h) {
         // ODBC passes an integer attribute in the pointer argument, so the version 3 is cast to a
         // pointer. The parameter list prints it as that number: attribute 200, value 3, length 0.
         h.env->setEnvAttr(SQL_ATTR_ODBC_VERSION,
                           reinterpret_cast<char*>(static_cast<intptr_t>(SQL_OV_ODBC3)), 0);
       },
       diagnostic(ida, "[SQLSetEnvAttr] [paramList={200,3,0}]")},
      {"env attribute text", "SQLGetEnvAttr", -1,
       [](Handles& h) {
         char buffer[16] = "abc";
         long length = 0;
         h.env->getEnvAttr(10001, buffer, sizeof buffer, &length);
       },
       diagnostic(ida, "[SQLGetEnvAttr] [paramList={10001,,16,4}]")},
      // Connection.
      {"conn info", "SQLGetInfo", 1, getInfo, none()},
      {"conn no data", "SQLGetInfo", 100, getInfo, none()},
      {"conn invalid", "SQLGetInfo", -2, getInfo, invalidHandle(handle, 1258, "[SQLGetInfo]")},
      {"conn error", "SQLGetInfo", -1, getInfo, diagnostic(ida, "[SQLGetInfo]")},
      {"conn other", "SQLGetInfo", 2, getInfo, returnCode(code, 2, "[SQLGetInfo]")},
      // Transactions pass plain success only.
      {"commit info", "SQLTransact", 1, commit, returnCode(code, 1, "[SQLTransact(commit)]")},
      {"commit no data", "SQLTransact", 100, commit,
       returnCode(code, 100, "[SQLTransact(commit)]")},
      {"commit error", "SQLTransact", -1, commit, transaction(1216, "[SQLTransact(commit)]")},
      {"rollback invalid", "SQLTransact", -2, rollback, transaction(1217, "[SQLTransact(rollback)]")},
      {"commit all", "SQLTransact", -1, [](Handles& h) { h.env->commitAllConnections(); },
       transaction(1216, "[SQLTransact(commit)]")},
      {"rollback all", "SQLTransact", -1, [](Handles& h) { h.env->rollbackAllConnections(); },
       transaction(1217, "[SQLTransact(rollback)]")},
      // Connect: no data fails, handle and code failures keep their text.
      {"connect info", "SQLConnect", 1, connect, none()},
      {"connect no data", "SQLConnect", 100, connect, plain(typeid(IDAConnectFailed), 1272)},
      {"connect invalid", "SQLConnect", -2, connect,
       invalidHandle(typeid(IDASQLConnectFailed), 1258, "[SQLConnect]")},
      {"connect error", "SQLConnect", -1, connect,
       diagnostic(typeid(IDAConnectFailed), "[SQLConnect]")},
      {"connect other", "SQLConnect", 5, connect,
       returnCode(typeid(IDASQLConnectFailed), 5, "[SQLConnect]")},
      {"driver connect no data", "SQLDriverConnect", 100,
       [](Handles& h) {
         h.conn->driverConnectWith("DSN=x;", IWindowHandle(), IDABase::KIV_DRIVER_NOPROMPT);
       },
       plain(typeid(IDAConnectFailed), 1272)},
      // Disconnect.
      {"disconnect no data", "SQLDisconnect", 100, disconnect, none()},
      {"disconnect invalid", "SQLDisconnect", -2, disconnect,
       invalidHandle(typeid(IDASQLDisconnectError), 1258, "[SQLDisconnect]")},
      {"disconnect error", "SQLDisconnect", -1, disconnect,
       diagnostic(typeid(IDADisconnectError), "[SQLDisconnect]")},
      {"disconnect other", "SQLDisconnect", 4, disconnect,
       returnCode(typeid(IDASQLDisconnectError), 4, "[SQLDisconnect]")},
      // Statements raise for information and no data too.
      {"stmt info", "SQLExecute", 1, execute, diagnostic(ida, "[SQLExecute]")},
      {"stmt no data", "SQLExecute", 100, execute, plain(typeid(IDADataObjectNotFound), 1248)},
      {"stmt invalid", "SQLExecute", -2, execute, invalidHandle(handle, 1259, "[SQLExecute]")},
      {"stmt error", "SQLExecute", -1, execute, diagnostic(ida, "[SQLExecute]")},
      {"stmt other", "SQLExecute", 3, execute, returnCode(code, 3, "[SQLExecute]")},
      {"fetch info", "SQLFetch", 1, [](Handles& h) { h.stmt->fetch(); },
       diagnostic(ida, "[SQLFetch]")},
      {"bind parameter", "SQLBindParameter", -1,
       [](Handles& h) {
         // The list follows the order of the arguments: position 2, then 1, 1 and 12 for the
         // direction and the two types, 10 and 0, nothing for the buffer, its size 11 and the
         // indicator. The indicator is passed as a variable but shown by its value, -3.
         char buffer[11];
         IDABase::Indicator indicator = -3;
         h.stmt->bindParameter(2, IDABase::KIV_PARAM_INPUT, IDABase::KIV_C_CHAR,
                               IDABase::KIV_VARCHAR, 10, 0, buffer, 11, indicator);
       },
       diagnostic(ida, "[SQLBindParameter] [paramList={2,1,1,12,10,0,,11,-3}]")},
      {"bind column", "SQLBindCol", 1,
       [](Handles& h) {
         // Code 1 is only a warning, yet a statement raises it, while the same code passes on the
         // environment and connection rows above.
         char buffer[8];
         IDABase::Indicator indicator = 0;
         h.stmt->bindColumn(3, IDABase::KIV_C_CHAR, buffer, 8, indicator);
       },
       diagnostic(ida, "[SQLBindCol] [paramList={3,1,,8,0}]")},
  };

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A queued code answers one call of that function, so each row queues its own just before
    // calling.
    fake_.queueReturn(row.function, row.rc);
    try {
      row.call(h_);
      EXPECT_FALSE(row.expect.type) << "nothing was raised";
    } catch (const IDAException& e) {
      // An ASSERT, since the next line dereferences the optional; it ends the whole test, so the
      // rows after this one do not run.
      ASSERT_TRUE(row.expect.type) << "raised " << e.text();
      // typeid of the reference gives the class actually thrown, so a derived class caught here as
      // IDAException does not pass for its base.
      EXPECT_EQ(std::type_index(typeid(e)), *row.expect.type) << e.name();
      EXPECT_EQ(e.errorId(), row.expect.id);
      EXPECT_EQ(e.text(), row.expect.text);
      EXPECT_EQ(e.errorCode(), row.expect.code);
      EXPECT_EQ(e.errorState(), row.expect.state.c_str());
      EXPECT_EQ(e.severity(), IException::unrecoverable);
    }
  }
}

// Each call fails first, and then SQLError, asked for the reason, fails as well. What is raised is
// a plain IDAException with 1250 and the code of SQLError, -2, even where the first failure alone
// would give IDAConnectFailed or IDAConnectionNotOpen.
TEST_F(CliChecks, FailingErrorInformationReplacesTheDiagnostic) {
  for (const auto& [name, call] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"SQLExecute", [&] { h_.stmt->execute(); }},
           {"SQLGetInfo", [&] { h_.conn->getInfo(SQL_DBMS_NAME); }},
           {"SQLTransact", [&] { h_.conn->commit(); }},
           {"SQLConnect", [&] { h_.conn->connect("d", nullptr, nullptr); }}}) {
    SCOPED_TRACE(name);
    fake_.queueReturn(name, SQL_ERROR);
    fake_.queueReturn("SQLError", SQL_INVALID_HANDLE);
    try {
      call();
      ADD_FAILURE() << "nothing was raised";
    } catch (const IDAException& e) {
      EXPECT_EQ(std::type_index(typeid(e)), std::type_index(typeid(IDAException)));
      EXPECT_EQ(e.errorId(), 1250u);
      EXPECT_STREQ(e.text(), IDAMessage(1250, "-2").c_str());
      EXPECT_FALSE(e.errorProvided());
    }
  }
}

TEST_F(CliChecks, AnswersThatAreNotFailures) {
  fake_.queueReturn("SQLFetch", SQL_SUCCESS);
  // fetch answers whether the rows are at an end: success gives false and no data gives true,
  // where execute raises 1248 for the same code 100.
  EXPECT_FALSE(h_.stmt->fetch());
  EXPECT_TRUE(h_.stmt->fetch());  // the fake's rows end at once

  fake_.queueReturn("SQLMoreResults", SQL_SUCCESS);
  // The sense is the other way round here: true means that a further result is there.
  EXPECT_TRUE(h_.stmt->moreResults());
  EXPECT_FALSE(h_.stmt->moreResults());

  int buffer = 0;
  // The answer is the address handed back to tell the caller which parameter needs its data; once
  // the client no longer asks for data, the result is null.
  fake_.setAnswer("SQLParamData", reinterpret_cast<SQLLEN>(&buffer));
  fake_.queueReturn("SQLParamData", SQL_NEED_DATA);
  EXPECT_EQ(h_.stmt->paramData(), &buffer);
  EXPECT_EQ(h_.stmt->paramData(), nullptr);

  fake_.setAnswer("SQLDataSources", 0, "orders=Orders database;");
  // The values set beforehand show that a source that is found overwrites both. The second call
  // finds none, returns false and leaves name as orders.
  IString name = "before", description = "before";
  EXPECT_TRUE(h_.env->dataSource(name, description, true));
  EXPECT_EQ(name, "orders");
  EXPECT_EQ(description, "Orders database");
  EXPECT_FALSE(h_.env->dataSource(name, description, true));
  EXPECT_EQ(name, "orders");

  // A numeric attribute comes back as its decimal text, 42 here, and a text attribute as the text
  // itself, so the caller reads both kinds through one method.
  fake_.setAnswer("SQLColAttributes", 42, "");
  EXPECT_EQ(h_.stmt->colAttributesAsString(1, SQL_COLUMN_LENGTH), "42");
  fake_.setAnswer("SQLColAttributes", 0, "customers");
  EXPECT_EQ(h_.stmt->colAttributesAsString(1, SQL_COLUMN_TABLE_NAME), "customers");
}

// A warning that the driver substituted an option value is traced, not
// raised; any other warning of a statement call is.
TEST_F(CliChecks, SubstitutedOptionValuePasses) {
  fake_.setDiagnostic("01S02", 0, "option value changed");
  fake_.queueReturn("SQLSetStmtOption", SQL_SUCCESS_WITH_INFO);
  h_.stmt->setStatementOption(SQL_CURSOR_TYPE, static_cast<unsigned long>(SQL_CURSOR_DYNAMIC));
  fake_.queueReturn("SQLExecDirect", SQL_SUCCESS_WITH_INFO);
  h_.stmt->executeDirect("SELECT 1");

  // The same return code as above with another state raises, so it is the state 01S02 and not the
  // code that lets a warning pass.
  fake_.setDiagnostic("01004", 0, "string data, right truncated");
  fake_.queueReturn("SQLExecDirect", SQL_SUCCESS_WITH_INFO);
  EXPECT_THROW(h_.stmt->executeDirect("SELECT 1"), IDAException);
}

TEST_F(CliChecks, IsolationDefaultComesFromTheDriver) {
  // A driver that reports 0 names no default level, so no option is set at all.
  fake_.setAnswer("SQLGetInfo", 0);
  h_.conn->setIsolationLevel(IDABase::KIV_TXN_DEFAULT);
  EXPECT_EQ(fake_.calls("SQLSetConnectOption"), 0);

  // With a level reported, the runtime asks for SQL_DEFAULT_TXN_ISOLATION and sets what it is
  // told: the driver gets the serializable level, not the runtime's own value for the default.
  fake_.setAnswer("SQLGetInfo", SQL_TXN_SERIALIZABLE);
  h_.conn->setIsolationLevel(IDABase::KIV_TXN_DEFAULT);
  EXPECT_EQ(fake_.lastOption("SQLGetInfo"), SQL_DEFAULT_TXN_ISOLATION);
  EXPECT_EQ(fake_.lastOption("SQLSetConnectOption"), SQL_TXN_ISOLATION);
  EXPECT_EQ(fake_.lastNumber("SQLSetConnectOption"), SQL_TXN_SERIALIZABLE);

  h_.conn->setIsolationLevel(IDABase::KIV_TXN_READ_COMMITTED);
  EXPECT_EQ(fake_.lastNumber("SQLSetConnectOption"), SQL_TXN_READ_COMMITTED);
}

// The connection string carries the password to the driver, but no trace
// line and no exception text shows it.
TEST_F(CliChecks, DriverConnectStringKeepsThePasswordToTheDriver) {
  namespace fs = std::filesystem;
  fs::path trace = fs::temp_directory_path() / ("cli-trace-" + std::to_string(::getpid()));
  ITrace::setDestination(trace.string());

  fake_.setDiagnostic("28000", 7, "login refused");
  fake_.queueReturn("SQLDriverConnect", SQL_ERROR);
  try {
    // The string is put together as data source, user, password and then the further text. The
    // exception's text holds only the diagnostic and the label, not the string that was sent.
    h_.conn->driverConnect("orders", "Mode=fast;", "ann", "s3cret", IWindowHandle(),
                           IDABase::KIV_DRIVER_NOPROMPT);
    ADD_FAILURE() << "nothing was raised";
  } catch (const IDAConnectFailed& e) {
    EXPECT_STREQ(e.text(), "login refused[28000][7] [SQLDriverConnect]");
  }
  EXPECT_EQ(fake_.lastText("SQLDriverConnect"), "DSN=orders;UID=ann;PWD=s3cret;Mode=fast;");

  // Without a user the password is left out too, so only the data source is sent.
  EXPECT_EQ(h_.conn->driverConnect("orders", nullptr, nullptr, "ignored", IWindowHandle(),
                                   IDABase::KIV_DRIVER_COMPLETE),
            "DSN=orders;");
  EXPECT_EQ(fake_.lastText("SQLDriverConnect"), "DSN=orders;");
  EXPECT_EQ(fake_.lastOption("SQLDriverConnect"), SQL_DRIVER_COMPLETE);

  // The semicolon inside the braces belongs to the password. A mask that ended at the first
  // semicolon would leave y} in the trace.
  h_.conn->driverConnectWith("DSN=a;PWD={x;y};UID=b", IWindowHandle(),
                             IDABase::KIV_DRIVER_NOPROMPT);
  // "}}" inside braces is a brace of the value, not its end.
  h_.conn->driverConnectWith("DSN=c;pwd={Ab}};Tail}; UID=d", IWindowHandle(),
                             IDABase::KIV_DRIVER_NOPROMPT);
  // A further text that names its own data source or driver gets no
  // second one in front.
  for (const char* own : {"Driver=SQLite3;Database=/tmp/x.db;", "dsn=other;"}) {
    h_.conn->driverConnect("orders", own, nullptr, nullptr, IWindowHandle(),
                           IDABase::KIV_DRIVER_NOPROMPT);
    EXPECT_EQ(fake_.lastText("SQLDriverConnect"), own);
  }
  ITrace::setDestination("");

  std::stringstream lines;
  // If the trace could not be opened, lines stays empty and the searches for the masked strings
  // fail; the checks that a password is absent would pass on an empty text.
  lines << std::ifstream(trace).rdbuf();
  fs::remove(trace);
  // Eight stars stand for the six characters of s3cret and for {x;y} alike, so not even the length
  // shows.
  EXPECT_NE(lines.str().find("sqlDriverConnect string : DSN=orders;UID=ann;PWD=********;Mode=fast;"),
            std::string::npos)
      << lines.str();
  EXPECT_NE(lines.str().find("sqlDriverConnect string : DSN=a;PWD=********;UID=b"),
            std::string::npos);
  EXPECT_EQ(lines.str().find("s3cret"), std::string::npos);
  EXPECT_EQ(lines.str().find("x;y"), std::string::npos);
  EXPECT_NE(lines.str().find("sqlDriverConnect string : DSN=c;pwd=********; UID=d"), std::string::npos);
  EXPECT_EQ(lines.str().find("Tail"), std::string::npos);
}

// The fake lacks the locator calls: calling one raises 1257 and reaches the
// client not at all.
TEST_F(CliChecks, MissingEntryPointRaisesAndCallsNothing) {
  // The count is compared with an earlier one and not with zero, since SetUp has already made its
  // handles through the same fake.
  int before = fake_.calls();
  try {
    h_.stmt->getLength(IDABase::KIV_C_BLOB_LOCATOR, 7);
    ADD_FAILURE() << "nothing was raised";
  } catch (const IDAException& e) {
    EXPECT_EQ(std::type_index(typeid(e)), std::type_index(typeid(IDAException)));
    EXPECT_EQ(e.errorId(), 1257u);
    EXPECT_STREQ(e.text(), IDAMessage(1257).c_str());
  }
  EXPECT_EQ(fake_.calls(), before);
}

} // namespace
