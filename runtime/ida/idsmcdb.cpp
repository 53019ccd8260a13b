// idsmcdb.cpp - the Skarn datastore: connection modes, database-manager start
// and stop, the connect retry; the read-only and asynchronous datastores.
#include "ida/idsmcdb.hpp"

#include "ida/idaexcpt.hpp"
#include "ida/idamodule.hpp"
#include "ida/idamsg.hpp"
#include "ida/idasql.hpp"
#include "ida/idathrd.hpp"

#include "trellis/imodule.hpp"
#include "trellis/ithread.hpp"
#include "trellis/itrace.hpp"

#include <atomic>
#include <cstring>

// Connects with a share mode written into the connection string, and controls the database manager
// through two entry points bound once per process. Starting and stopping on request go through
// runAction like the base operations, while a connect that finds the manager down starts it
// directly, inside the connect already running. The mode in connectionMode_ decides whether
// doConnect rewrites the string or leaves the caller's own clause alone. The classes at the end
// add only constructor settings and their destruction.
const INotificationId IDatastoreSkarn::shareModeExclusiveId = "IDatastoreSkarn::shareModeExclusive";
const INotificationId IDatastoreSkarn::databaseManagerStartedId =
    "IDatastoreSkarn::databaseManagerStarted";
const INotificationId IDatastoreSkarn::databaseManagerStoppedId =
    "IDatastoreSkarn::databaseManagerStopped";

// The constructor fills this while it is null, so the first datastore built becomes the default.
IDatastoreSkarn* IDatastoreSkarn::iDefault = nullptr;

// --- SkarnAPI

namespace {

using StartFn = int32_t (*)();
using StopFn = int32_t (*)(void*);

// The library and its two entry points, for the whole process. The library
// object is never deleted: the entry points must stay callable.
IDynamicLinkLibrary* adminLibrary = nullptr;
// Null until a SkarnAPI constructor has bound them. The do_ methods call them unchecked and rely
// on that constructor having succeeded.
StartFn startEntry = nullptr;
StopFn stopEntry = nullptr;
// Set last, after both entry points, so a thread that reads true without taking the lock also sees
// the pointers.
std::atomic<bool> adminBound{false};

// Built on first use, so it is ready even for a SkarnAPI made during static initialization.
IPrivateResource& adminLock() {
  static IPrivateResource lock;
  return lock;
}

// The stop call's communication area: 136 bytes, of which the SQL code (at
// byte 12) and the SQLSTATE (five characters at byte 131) are read.
constexpr std::size_t sqlcaSize = 136;
constexpr std::size_t sqlcaCodeOffset = 12;
// The state fills bytes 131 to 135, the very end of the area, so no terminator follows it there.
constexpr std::size_t sqlcaStateOffset = 131;

}  // namespace

SkarnAPI::SkarnAPI() {
  if (adminBound)
    return;
  IResourceLock hold(adminLock());
  // Tested again under the lock, since another thread may have finished binding while this one
  // waited.
  if (adminBound)
    return;
  auto* library = new IDynamicLinkLibrary("SKARNAPP", idaModule());
  try {
    startEntry = library->procAddressAs<StartFn>("sqlestar_api");
    stopEntry = library->procAddressAs<StopFn>("sqlestop_api");
  } catch (...) {
    // adminBound stays false, so the next SkarnAPI tries again from the start. startEntry may
    // already be set, but it is bound anew before any call.
    delete library;
    throw;
  }
  adminLibrary = library;
  adminBound = true;
}

void SkarnAPI::do_sqlestar() {
  ITraceScope scope;
  int32_t code = startEntry();
  // -1026: already running. -1220 is accepted the same way.
  if (code == 0 || code == -1026 || code == -1220)
    return;
  IString number(static_cast<long>(code));
  // The start call has no communication area, so the exception carries 0 and no SQLSTATE.
  throwLocated(IDAException(IDAMessage(IDA_MSG_DBM_START_FAILED, number), IDA_MSG_DBM_START_FAILED,
                            IException::unrecoverable, 0, nullptr));
}

void SkarnAPI::do_sqlestop() {
  ITraceScope scope;
  alignas(int32_t) unsigned char sqlca[sqlcaSize] = {};
  int32_t code = stopEntry(sqlca);
  // A manager that was not running counts as stopped, so the stopped notification is raised then
  // too.
  if (code == 0 || code == notRunning)
    return;
  int32_t sqlcode = 0;
  std::memcpy(&sqlcode, sqlca + sqlcaCodeOffset, sizeof sqlcode);
  // Six zeroed bytes for five characters: the last one stays as the terminator.
  char state[6] = {};
  std::memcpy(state, sqlca + sqlcaStateOffset, 5);
  IString number(static_cast<long>(code));
  throwLocated(IDAException(IDAMessage(IDA_MSG_DBM_STOP_FAILED, number), IDA_MSG_DBM_STOP_FAILED,
                            IException::unrecoverable, sqlcode, state));
}

// --- the database-manager actions

namespace {

// The action base in idsmcbs.cpp lies in an unnamed namespace there, so these actions need their
// own, which also gives them the derived datastore type.
class BaseSkarnAction : public IDAOnThreadAction {
public:
  explicit BaseSkarnAction(IDatastoreSkarn* datastore)
      : IDAOnThreadAction(datastore), datastore_(datastore) {}
  void executeCompleteException() override { datastore_->setBusy(false); }

protected:
  IDatastoreSkarn* datastore_;
};

class StartDatabaseManagerAction : public BaseSkarnAction {
public:
  using BaseSkarnAction::BaseSkarnAction;
  // The temporary binds the library on first use, so a failed load is thrown from execute and ends
  // the action as a failed start does.
  void execute() override { SkarnAPI().do_sqlestar(); }
  void executeComplete() override {
    datastore_->setBusy(false);
    datastore_->notifyObservers(IDatastoreSkarn::databaseManagerStartedId);
  }
};

class StopDatabaseManagerAction : public BaseSkarnAction {
public:
  using BaseSkarnAction::BaseSkarnAction;
  void execute() override { SkarnAPI().do_sqlestop(); }
  void executeComplete() override {
    datastore_->setBusy(false);
    datastore_->notifyObservers(IDatastoreSkarn::databaseManagerStoppedId);
  }
};

}  // namespace

// --- IDatastoreSkarn

IDatastoreSkarn::IDatastoreSkarn(const char* name, const char* connectString)
    : IDatastoreBaseCLI(IDABase::KIV_SKARN, name, connectString) {
  if (iDefault == nullptr)
    iDefault = this;
  connectionMode_ = modeset(connectString);
  setDBType(0);
}

IDatastoreSkarn::~IDatastoreSkarn() {
  removeAsApplicationDefault();
}

IBoolean IDatastoreSkarn::isODBC() const {
  return false;
}

// The clause is found in either case, "mode=share" as well as "MODE=SHARE". Without one the
// current mode is returned unchanged.
unsigned char IDatastoreSkarn::modeset(const char* text) const {
  IString upper(text);
  upper.upperCase();
  return upper.includes("MODE=") ? static_cast<unsigned char>(modeOwnClause) : connectionMode_;
}

void IDatastoreSkarn::setConnectionString(const char* text) {
  connectionMode_ = modeset(text);
  IDatastoreBaseCLI::setConnectionString(text);
}

// Takes effect at the next doConnect, which writes the clause; an open connection is not touched.
void IDatastoreSkarn::enableShareModeExclusive(IBoolean exclusive) {
  unsigned char mode = exclusive ? +modeExclusive : +modeShare;
  if (mode == connectionMode_)
    return;
  connectionMode_ = mode;
  notifyObservers(shareModeExclusiveId);
}

void IDatastoreSkarn::setConnection() {
  sqlConnection()->setConnection();
}

// Any old clause is cut before the new one is appended, so repeated connects do not pile clauses
// up. For exclusive, "DSN=a;MODE=SHARE;UID=b;" has at 7 and end 17; 11 characters go, and the
// result is "DSN=a;UID=b;MODE=EXCLUSIVE;". Positions count from 1, and 0 means not found.
IString IDatastoreSkarn::withModeClause(const IString& connectString, unsigned char mode) {
  IString text(connectString);
  if (std::size_t at = text.indexOf("MODE="); at != 0) {
    std::size_t end = text.indexOf(';', at);
    if (end == 0)
      text.remove(at);
    else
      text.remove(at, end - at + 1);
  }
  text += "MODE=";
  text += mode == modeShare ? "SHARE" : "EXCLUSIVE";
  text += ";";
  return text;
}

void IDatastoreSkarn::doConnect(const char* user, const char* authentication) {
  ITraceScope scope;
  if (connectionMode_ == modeShare || connectionMode_ == modeExclusive) {
    setConnectString(withModeClause(connectString(), connectionMode_));
    ITrace::write(IString("Connection string set to : ") + connectString());
  }
  try {
    IDatastoreBaseCLI::doConnect(user, authentication);
  } catch (const IDAException& failure) {
    // Only this code leads to a start; other failures pass on unchanged.
    if (failure.errorCode() != SkarnAPI::notRunning)
      throw;
    // The manager is down: start it and try once more.
    SkarnAPI().do_sqlestar();
    notifyObservers(databaseManagerStartedId);
    // Already in the handler, so a second failure, even the same one, leaves doConnect instead of
    // looping.
    IDatastoreBaseCLI::doConnect(user, authentication);
  }
}

void IDatastoreSkarn::startDatabaseManager() {
  ITraceScope scope;
  runAction(new StartDatabaseManagerAction(this));
}

void IDatastoreSkarn::stopDatabaseManager() {
  ITraceScope scope;
  runAction(new StopDatabaseManagerAction(this));
}

// --- IDatastore and the asynchronous datastores

IDatastore::IDatastore(const char* name, const char* user, const char* authentication)
    : IDatastoreSkarn(name, nullptr) {
  setUserName(user);
  setAuthentication(authentication);
  setAccessMode(IDABase::KIV_MODE_READ_ONLY);
}

IDatastore::~IDatastore() {
  // Only a disconnect, whatever the action on destruct says: this datastore
  // reads.
  if (isConnected()) {
    // An exception leaving a destructor would end the program, so a failed disconnect is dropped.
    try {
      doDisconnect();
    } catch (...) {
    }
    // Done after a failure too, so that disconnectForDestruct does not commit, roll back or
    // disconnect again.
    forgetConnection();
  }
}

IBoolean IDatastore::isODBC() const {
  return false;
}

IVBDatastore::IVBDatastore(const char* name, const char* user, const char* authentication)
    : IDatastore(name, user, authentication) {
  setAsynchronous(true);
}

// The executor belongs to IDatastoreBase, so it still exists while the IDatastore destructor
// disconnects.
IVBDatastore::~IVBDatastore() = default;

IBoolean IVBDatastore::isODBC() const {
  return false;
}

IVBDatastoreSkarn::IVBDatastoreSkarn(const char* name, const char* connectString)
    : IDatastoreSkarn(name, connectString) {
  // Set in the body, once the base is complete, so the executor is there before the first
  // operation.
  setAsynchronous(true);
}

IVBDatastoreSkarn::~IVBDatastoreSkarn() = default;

IBoolean IVBDatastoreSkarn::isODBC() const {
  return false;
}

IVBDatastoreODBC::IVBDatastoreODBC(const char* name, const char* connectString)
    : IDatastoreODBC(name, connectString) {
  setAsynchronous(true);
}

IVBDatastoreODBC::~IVBDatastoreODBC() = default;

IBoolean IVBDatastoreODBC::isODBC() const {
  return true;
}
