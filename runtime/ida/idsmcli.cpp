// idsmcli.cpp - the call-level datastores: connect and reconnect through the
// driver, connection options, executeSQL with cancel from another thread,
// and the ODBC and JDBC-bridge forms.
#include "ida/idsmcli.hpp"

#include "ida/call/idacallkept.hpp"
#include "ida/idaconnstring.hpp"
#include "ida/idadescr.hpp"
#include "ida/idadobj.hpp"
#include "ida/idaexcpt.hpp"
#include "ida/idamsg.hpp"
#include "ida/idasql.hpp"
#include "ida/idautil.hpp"

#include "trellis/ithread.hpp"
#include "trellis/itrace.hpp"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>

const INotificationId IDatastoreBaseCLI::saveConnectionStringId =
    "IDatastoreBaseCLI::saveConnectionString";
const INotificationId IDatastoreBaseCLI::connectionStringId = "IDatastoreBaseCLI::connectionString";
const INotificationId IDatastoreBaseCLI::connectStringId = "IDatastoreBaseCLI::connectString";
const INotificationId IDatastoreBaseCLI::accessModeId = "IDatastoreBaseCLI::accessMode";
const INotificationId IDatastoreBaseCLI::autoCommitId = "IDatastoreBaseCLI::autoCommit";
const INotificationId IDatastoreBaseCLI::isolationLevelId = "IDatastoreBaseCLI::isolationLevel";
const INotificationId IDatastoreBaseCLI::driverPromptId = "IDatastoreBaseCLI::driverPrompt";
const INotificationId IDatastoreBaseCLI::ownerHandleId = "IDatastoreBaseCLI::ownerHandle";

IDatastoreODBC* IDatastoreODBC::iDefault = nullptr;
IDatastoreJDBC* IDatastoreJDBC::iDefault = nullptr;

namespace {

// The name of the program's time zone as the C library finds it: TZ (a
// leading ':' dropped; set but empty is UTC), else the zone file that
// /etc/localtime links to, else the name in /etc/timezone; empty when none
// says. A file path in TZ names the zone after its "zoneinfo/".
std::string programZoneName() {
  auto afterZoneInfo = [](std::string path) {
    const std::size_t at = path.rfind("zoneinfo/");
    return at == std::string::npos ? path : path.substr(at + 9);
  };
  if (const char* tz = std::getenv("TZ")) {
    std::string zone = tz;
    if (!zone.empty() && zone[0] == ':') zone.erase(0, 1);
    if (zone.empty()) return "UTC";
    return zone[0] == '/' ? afterZoneInfo(zone) : zone;
  }
  std::error_code error;
  const std::filesystem::path link = std::filesystem::read_symlink("/etc/localtime", error);
  if (!error) return afterZoneInfo(link.string());
  std::ifstream named("/etc/timezone");
  std::string zone;
  if (named >> zone) return zone;
  return std::string();
}

// A zone name that goes into the statement between quotes: letters,
// digits and the marks of zone names and POSIX rules only, so it can
// neither end the quoted text nor hold another statement.
bool isPlainZoneName(const std::string& zone) {
  if (zone.empty() || zone.size() > 100) return false;
  for (char c : zone)
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::string_view("/_+-:,.<>").find(c) == std::string_view::npos)
      return false;
  return true;
}

// PostgreSQL turns a time stamp with time zone into wall-clock time of
// the session's zone, both ways, and the session starts in the server's
// zone: the program's own zone is set, so a generated class reads and
// writes local time as the program's other clients (and psql in the same
// zone) see it. A zone the server does not know is set as the program's
// present offset from UTC instead.
void setSessionZone(IDASQLConnection& connection) {
  const std::string zone = programZoneName();
  if (isPlainZoneName(zone)) {
    try {
      IDASQLStatement(&connection).executeDirect(("SET TIME ZONE '" + zone + "'").c_str());
      return;
    } catch (const IException&) {
      // Not a name the server knows: the offset below.
    }
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const long minutes = local.tm_gmtoff / 60;
  char offset[64];
  std::snprintf(offset, sizeof offset, "SET TIME ZONE INTERVAL '%c%02ld:%02ld' HOUR TO MINUTE", minutes < 0 ? '-' : '+',
                std::labs(minutes) / 60, std::labs(minutes) % 60);
  IDASQLStatement(&connection).executeDirect(offset);
}

// PostgreSQL reads and writes money in the form of the session's
// monetary locale, which the database or the user may set to another
// than C: under a German one a number written as "1234.56" is read as
// 123456,00, while a value read as a decimal comes as the plain number.
// The session keeps to the C form, in which a plain number reads as
// itself and money's text reads back as the amount it shows.
void setSessionMoneyForm(IDASQLConnection& connection) {
  IDASQLStatement(&connection).executeDirect("SET lc_monetary TO 'C'");
}

// Guards the hand-over of a running statement to cancel, for every
// datastore of the process.
IPrivateResource& currentStatementLock() {
  static IPrivateResource lock;
  return lock;
}

// A user or password counts only when it has text.
bool given(const char* text) {
  return text != nullptr && *text != '\0';
}

}  // namespace

// Results of one shape are described by the first of them; the lock keeps
// two threads that share the datastore from filling the maps at once, and
// an entry is only ever handed out whole, as a copy.
struct IDatastoreBaseCLI::ResultShapes {
  std::mutex lock;
  std::unordered_map<std::string, IDAAttributeDescriptions> known;
  std::unordered_map<std::string, std::unique_ptr<IDADataObject>> spareRows;
};

IDatastoreBaseCLI::IDatastoreBaseCLI(IDABase::EnvironmentType type, const char* name,
                                     const char* connectString)
    : IDatastoreBase(name, nullptr, nullptr), environmentType_(type), connectString_(connectString),
      shapes_(std::make_unique<ResultShapes>()), callRecords_(std::make_unique<ida::callkept::Records>()) {
  ITraceScope scope;
  std::unique_ptr<IDASQLEnvironment> environment(new IDASQLEnvironment(type));
  connection_ = std::make_unique<IDASQLConnection>(environment.get());
  environment_ = std::move(environment);
}

const IDAAttributeDescriptions* IDatastoreBaseCLI::knownResultShape(const char* shape) const {
  if (shape == nullptr)
    return nullptr;
  std::lock_guard<std::mutex> hold(shapes_->lock);
  auto entry = shapes_->known.find(shape);
  return entry == shapes_->known.end() ? nullptr : &entry->second;
}

void IDatastoreBaseCLI::keepResultShape(const char* shape, const IDAAttributeDescriptions& descriptions) {
  if (shape == nullptr)
    return;
  std::lock_guard<std::mutex> hold(shapes_->lock);
  shapes_->known.insert_or_assign(shape, descriptions);
}

std::unique_ptr<IDADataObject> IDatastoreBaseCLI::takeFetchRow(const char* shape) {
  if (shape == nullptr)
    return nullptr;
  std::lock_guard<std::mutex> hold(shapes_->lock);
  auto entry = shapes_->spareRows.find(shape);
  return entry == shapes_->spareRows.end() ? nullptr : std::move(entry->second);
}

void IDatastoreBaseCLI::keepFetchRow(const char* shape, std::unique_ptr<IDADataObject> row) {
  if (shape == nullptr)
    return;
  std::lock_guard<std::mutex> hold(shapes_->lock);
  shapes_->spareRows[shape] = std::move(row);
}

void IDatastoreBaseCLI::forgetResultShapes() {
  // The rows go outside the lock: nothing of theirs needs it.
  std::unordered_map<std::string, std::unique_ptr<IDADataObject>> rows;
  {
    std::lock_guard<std::mutex> hold(shapes_->lock);
    shapes_->known.clear();
    rows.swap(shapes_->spareRows);
  }
  callRecords_->forgetAll();
}

IDatastoreBaseCLI::~IDatastoreBaseCLI() {
  try {
    disconnectForDestruct();
  } catch (...) {
    // Nothing can be reported from a destructor; the handles are freed all
    // the same.
  }
}

IString IDatastoreBaseCLI::asString() const {
  return datastoreName() + "/" + environmentTypeAsString();
}

void IDatastoreBaseCLI::connect(const char* name) {
  ITrace::write(IString("IDatastoreBaseCLI::connect to ") + (name ? name : datastoreName().c_str()));
  IDatastoreBase::connect(name);
}

void IDatastoreBaseCLI::connect(const char* user, const char* authentication) {
  ITrace::write(IString("IDatastoreBaseCLI::connect as ") + (user ? user : ""));
  IDatastoreBase::connect(user, authentication);
}

void IDatastoreBaseCLI::connect(const char* name, const char* user, const char* authentication) {
  ITrace::write(IString("IDatastoreBaseCLI::connect to ") + (name ? name : datastoreName().c_str()) +
                " as " + (user ? user : ""));
  IDatastoreBase::connect(name, user, authentication);
}

void IDatastoreBaseCLI::connect(const char* name, const char* connectString, const char* user,
                                const char* authentication) {
  if (connectString != nullptr)
    setConnectString(connectString);
  IDatastoreBase::connect(name, user, authentication);
}

IBoolean IDatastoreBaseCLI::isODBC() const {
  return false;
}

void IDatastoreBaseCLI::doConnect(const char* user, const char* authentication) {
  ITraceScope scope;
  const bool hasUser = given(user);
  const bool hasPassword = given(authentication);
  if (driverPrompt_ == IDABase::KIV_DRIVER_NOPROMPT && !hasUser && !hasPassword &&
      datastoreName().isEmpty()) {
    connection_->connect(nullptr, nullptr, nullptr);
    completeOrClose(IString());
    return;
  }
  // A user name and password go to the driver as values of their own
  // (IDASQLConnection::driverConnect), never inside a connection string.
  IString completed = connection_->driverConnect(
      datastoreName(), connectString_.isEmpty() ? nullptr : connectString_.c_str(),
      hasUser ? user : nullptr, hasPassword ? authentication : nullptr, ownerWindow_,
      driverPrompt_);
  completeOrClose(completed);
}

void IDatastoreBaseCLI::doReconnect() {
  ITraceScope scope;
  IString completed;
  if (!connectString_.isEmpty() && ida::connectstring::namesDataSource(connectString_.c_str())) {
    completed = connection_->driverConnectWith(connectString_, ownerWindow_, driverPrompt_);
  } else if (datastoreName().isEmpty()) {
    throwLocated(IDAConnectFailed(IDA_MSG_NO_DATA_SOURCE, IException::recoverable, 0, nullptr));
  } else {
    completed = connection_->driverConnect(
        datastoreName(), connectString_.isEmpty() ? nullptr : connectString_.c_str(), nullptr,
        nullptr, ownerWindow_, driverPrompt_);
  }
  completeOrClose(completed);
}

void IDatastoreBaseCLI::completeOrClose(const IString& completed) {
  try {
    completeConnect(completed);
  } catch (...) {
    // The datastore stays disconnected after a failed connect; so must the
    // driver, or the next connect would find the connection still open.
    try {
      connection_->disconnect();
    } catch (...) {
    }
    throw;
  }
}

void IDatastoreBaseCLI::completeConnect(const IString& completed) {
  ITraceScope scope;
  forgetResultShapes();
  if (saveConnectionString_)
    setConnectionString(completed);
  connection_->setIsolationLevel(isolationLevel_);
  connection_->setAccessMode(accessMode_);
  connection_->setAutoCommit(autoCommit_);

  quoteChar_ = 0;
  try {
    IString quote = connection_->getInfoAsString(SQL_IDENTIFIER_QUOTE_CHAR);
    if (!quote.isEmpty() && quote[1] != ' ')
      quoteChar_ = quote[1];
  } catch (...) {
    // A driver that cannot say has no quote character; the connect stands.
    ITrace::write("Error getting SQL_IDENTIFIER_QUOTE_CHAR");
  }
  // Committed at once, so that a rollback of the first transaction (out
  // of auto-commit mode) does not undo it.
  if (connection_->isPostgreSQL()) {
    setSessionZone(*connection_);
    setSessionMoneyForm(*connection_);
    connection_->commit();
  }
}

void IDatastoreBaseCLI::doDisconnect() {
  forgetResultShapes();
  connection_->disconnect();
}

void IDatastoreBaseCLI::doCommit() {
  connection_->commit();
}

void IDatastoreBaseCLI::doRollback() {
  connection_->rollback();
}

void IDatastoreBaseCLI::doExecuteSQL(const char* statement) {
  ITraceScope scope;
  std::unique_ptr<IDASQLStatement> sql(new IDASQLStatement(connection_.get()));
  {
    IResourceLock hold(currentStatementLock());
    currentStatement_ = sql.get();
  }
  try {
    sql->executeDirect(statement);
  } catch (...) {
    IResourceLock hold(currentStatementLock());
    currentStatement_ = nullptr;
    throw;
  }
  IResourceLock hold(currentStatementLock());
  currentStatement_ = nullptr;
}

void IDatastoreBaseCLI::cancel() {
  ITraceScope scope;
  if (!isBusy())
    return;
  // The lock is held through the cancel call, so the execution cannot
  // clear and destroy the statement while it is being cancelled.
  IResourceLock hold(currentStatementLock());
  IDASQLStatement* running = currentStatement_;
  if (running == nullptr)
    return;
  currentStatement_ = nullptr;
  running->cancel();
}

void IDatastoreBaseCLI::setOwnerHandle(IWindowHandle window) {
  if (window == ownerWindow_)
    return;
  ownerWindow_ = window;
  notifyObservers(ownerHandleId);
}

void IDatastoreBaseCLI::setDriverPrompt(IDABase::DriverPrompt prompt, IWindowHandle window) {
  if (prompt != driverPrompt_) {
    driverPrompt_ = prompt;
    notifyObservers(driverPromptId);
  }
  if (window.isValid())
    setOwnerHandle(window);
}

void IDatastoreBaseCLI::setConnectString(const char* text) {
  IString value(text);
  if (value == connectString_)
    return;
  connectString_ = value;
  notifyObservers(connectStringId);
}

void IDatastoreBaseCLI::setConnectionString(const char* text) {
  IString value(text);
  if (value == connectionString_)
    return;
  connectionString_ = value;
  // The data source the driver reports (one the user may have picked in
  // its dialog) becomes the datastore's name: the value of the clause,
  // not the clause, so that the next connect sends "DSN=name;".
  if (IString name = ida::connectstring::dataSourceOf(value); !name.isEmpty())
    setDatastoreName(name);
  notifyObservers(connectionStringId);
}

void IDatastoreBaseCLI::enableSaveConnectionString(IBoolean save) {
  if (save == saveConnectionString_)
    return;
  saveConnectionString_ = save;
  notifyObservers(saveConnectionStringId);
}

void IDatastoreBaseCLI::setAccessMode(IDABase::AccessMode mode) {
  if (mode == accessMode_)
    return;
  accessMode_ = mode;
  if (isConnected())
    connection_->setAccessMode(mode);
  notifyObservers(accessModeId);
}

void IDatastoreBaseCLI::enableAutoCommit(IBoolean autoCommit) {
  IDABase::AutoCommit value = autoCommit ? IDABase::KIV_AUTOCOMMIT_ON : IDABase::KIV_AUTOCOMMIT_OFF;
  if (value == autoCommit_)
    return;
  autoCommit_ = value;
  if (isConnected())
    connection_->setAutoCommit(value);
  notifyObservers(autoCommitId);
}

void IDatastoreBaseCLI::setIsolationLevel(IDABase::IsolationLevel level) {
  if (level == isolationLevel_)
    return;
  isolationLevel_ = level;
  if (isConnected())
    connection_->setIsolationLevel(level);
  notifyObservers(isolationLevelId);
}

IDAConnectionHandle IDatastoreBaseCLI::connectionHandle() const {
  return connection_->handle();
}

IDAEnvironmentHandle IDatastoreBaseCLI::environmentHandle() const {
  return environment_->handle();
}

const char* IDatastoreBaseCLI::environmentTypeAsString() const {
  return IDABase::environmentTypeAsString(environmentType_);
}

IDASQLStatement* IDatastoreBaseCLI::newSQLStatement() {
  return new IDASQLStatement(connection_.get(), IDASQLStatement::recycled);
}

void IDatastoreBaseCLI::setConnectOption(short option, const char* value) {
  connection_->setConnectOption(static_cast<unsigned short>(option), value);
}

void IDatastoreBaseCLI::setConnectOption(short option, long value) {
  connection_->setConnectOption(static_cast<unsigned short>(option),
                                static_cast<unsigned long>(value));
}

int32_t IDatastoreBaseCLI::getConnectOption(short option) {
  return connection_->getConnectOption(static_cast<unsigned short>(option));
}

IString IDatastoreBaseCLI::getConnectOptionAsString(short option) {
  return connection_->getConnectOptionAsString(static_cast<unsigned short>(option));
}

int32_t IDatastoreBaseCLI::getInfo(short infoType) {
  return connection_->getInfo(static_cast<unsigned short>(infoType));
}

IString IDatastoreBaseCLI::getInfoAsString(short infoType) {
  return connection_->getInfoAsString(static_cast<unsigned short>(infoType));
}

IBoolean IDatastoreBaseCLI::getFunctions(short function) {
  return connection_->getFunctions(static_cast<unsigned short>(function));
}

IDatastoreBaseCLI* IDatastoreBaseCLI::allocateDatastore(IDABase::EnvironmentType) {
  return nullptr;
}

// --- IDatastoreODBC

IDatastoreODBC::IDatastoreODBC(const char* name, const char* connectString)
    : IDatastoreBaseCLI(IDABase::KIV_ODBC, name, connectString) {
  ITraceScope scope;
  if (iDefault == nullptr)
    iDefault = this;
  const char* section = "ODBC Data Sources";
  IString driver = getODBCentry(true, IString(name), section);
  ITrace::write(IString("app =") + section);
  ITrace::write(IString("key =") + (name ? name : ""));
  ITrace::write(IString("data =") + driver);
  if (driver.isEmpty())
    return;
  // The first maker named wins, so a driver text naming two keeps the
  // earlier kind.
  static const char* const makers[] = {"Skarn", "Oracle", "Sybase", "Informix",
                                       "SQLServer", "MSAccess", "dBase"};
  for (unsigned char kind = 0; kind < sizeof makers / sizeof makers[0]; ++kind) {
    if (driver.includes(makers[kind])) {
      setDBType(kind);
      break;
    }
  }
}

IDatastoreODBC::~IDatastoreODBC() {
  removeAsApplicationDefault();
}

IBoolean IDatastoreODBC::isODBC() const {
  return true;
}

// --- IDatastoreJDBC

IDatastoreJDBC::IDatastoreJDBC(const char* name, const char* connectString)
    : IDatastoreBaseCLI(IDABase::KIV_JDBC, name, connectString) {
  if (iDefault == nullptr)
    iDefault = this;
}

IDatastoreJDBC::~IDatastoreJDBC() {
  removeAsApplicationDefault();
}
