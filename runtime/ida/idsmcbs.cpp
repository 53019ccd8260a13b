// idsmcbs.cpp - the datastore base: operations as background actions, state
// flags and their notifications.
#include "ida/idsmcbs.hpp"

#include "ida/idaexcpt.hpp"
#include "ida/idamsg.hpp"
#include "ida/idathrd.hpp"

#include "trellis/itrace.hpp"

// Runs each datastore operation as an action object. A public method builds the action, runAction
// marks the datastore busy and passes it on, the action's execute calls the matching do hook, and
// its completion methods update the flags and clear busy. The setters share one pattern: an
// unchanged value returns without a notification, a changed one is stored first and told
// afterwards. Both notifyObservers overloads end in one place, which chooses between the executor
// and direct delivery.
const INotificationId IDatastoreBase::DatastoreNameId = "IDatastoreBase::DatastoreName";
const INotificationId IDatastoreBase::UserNameId = "IDatastoreBase::UserName";
const INotificationId IDatastoreBase::AuthenticationId = "IDatastoreBase::Authentication";
const INotificationId IDatastoreBase::isConnectedId = "IDatastoreBase::isConnected";
const INotificationId IDatastoreBase::connectedId = "IDatastoreBase::connected";
const INotificationId IDatastoreBase::disconnectedId = "IDatastoreBase::disconnected";
const INotificationId IDatastoreBase::committedId = "IDatastoreBase::committed";
const INotificationId IDatastoreBase::rolledbackId = "IDatastoreBase::rolledback";
const INotificationId IDatastoreBase::transactedId = "IDatastoreBase::transacted";
const INotificationId IDatastoreBase::executedId = "IDatastoreBase::executed";
const INotificationId IDatastoreBase::busyId = "IDatastoreBase::busy";
const INotificationId IDatastoreBase::threadedId = "IDatastoreBase::threaded";
const INotificationId IDatastoreBase::actionOnDestructId = "IDatastoreBase::actionOnDestruct";

namespace {

// The actions of the six operations. Each holds the datastore without
// owning it; a failure only makes the datastore idle again, the executor
// (or the caller, when synchronous) reports it.
class BaseDatastoreAction : public IDAOnThreadAction {
public:
  explicit BaseDatastoreAction(IDatastoreBase* datastore)
      : IDAOnThreadAction(datastore), datastore_(datastore) {}
  // Only busy is cleared; the connected flag stays as execute left it. After a failed disconnect
  // it is still true; after a failed connect that closed an old connection first it is already
  // false.
  void executeCompleteException() override { datastore_->setBusy(false); }

protected:
  // Closes an open connection first, as connect and reconnect do.
  void closeOpenConnection() {
    // The hook runs before the flag changes, so a disconnect that throws leaves the datastore
    // marked connected. This is part of execute: busy stays set throughout, and observers hear
    // isConnectedId, then disconnectedId, before the new connect begins.
    if (datastore_->isConnected()) {
      datastore_->doDisconnect();
      datastore_->setConnected(false);
      datastore_->notifyObservers(IDatastoreBase::disconnectedId);
    }
  }

  IDatastoreBase* datastore_;
};

class ConnectAction : public BaseDatastoreAction {
public:
  ConnectAction(IDatastoreBase* datastore, const char* user, const char* authentication)
      : BaseDatastoreAction(datastore), user_(user), authentication_(authentication) {}
  void execute() override {
    closeOpenConnection();
    datastore_->doConnect(user_, authentication_);
  }
  void executeComplete() override {
    // Both flags are settled before connectedId is raised, so an observer that starts the next
    // operation from it is not turned away as busy. An observer of isConnectedId still finds the
    // datastore busy.
    datastore_->setConnected(true);
    datastore_->setBusy(false);
    datastore_->notifyObservers(IDatastoreBase::connectedId);
  }

private:
  // Kept as strings of the action's own, not as the caller's pointers: an asynchronous connect
  // returns before the worker has necessarily read them.
  IString user_;
  IString authentication_;
};

class ReconnectAction : public BaseDatastoreAction {
public:
  using BaseDatastoreAction::BaseDatastoreAction;
  void execute() override {
    closeOpenConnection();
    datastore_->doReconnect();
  }
  void executeComplete() override {
    // Here busy goes first, so busyId is raised ahead of isConnectedId, the reverse of a connect.
    datastore_->setBusy(false);
    datastore_->setConnected(true);
    datastore_->notifyObservers(IDatastoreBase::connectedId);
  }
};

class DisconnectAction : public BaseDatastoreAction {
public:
  using BaseDatastoreAction::BaseDatastoreAction;
  void execute() override { datastore_->doDisconnect(); }
  // On a datastore that was not connected, setConnected changes nothing and raises nothing, but
  // disconnectedId is still raised once the hook has returned.
  void executeComplete() override {
    datastore_->setConnected(false);
    datastore_->setBusy(false);
    datastore_->notifyObservers(IDatastoreBase::disconnectedId);
  }
};

class CommitAction : public BaseDatastoreAction {
public:
  using BaseDatastoreAction::BaseDatastoreAction;
  void execute() override { datastore_->doCommit(); }
  // transactedId follows both a commit and a rollback, so an observer interested only in the end
  // of a transaction can watch that one id.
  void executeComplete() override {
    datastore_->setBusy(false);
    datastore_->notifyObservers(IDatastoreBase::committedId);
    datastore_->notifyObservers(IDatastoreBase::transactedId);
  }
};

class RollbackAction : public BaseDatastoreAction {
public:
  using BaseDatastoreAction::BaseDatastoreAction;
  void execute() override { datastore_->doRollback(); }
  void executeComplete() override {
    datastore_->setBusy(false);
    datastore_->notifyObservers(IDatastoreBase::rolledbackId);
    datastore_->notifyObservers(IDatastoreBase::transactedId);
  }
};

class ExecuteSQLAction : public BaseDatastoreAction {
public:
  ExecuteSQLAction(IDatastoreBase* datastore, const char* statement)
      : BaseDatastoreAction(datastore), statement_(statement) {}
  void execute() override { datastore_->doExecuteSQL(statement_); }
  void executeComplete() override {
    datastore_->setBusy(false);
    datastore_->notifyObservers(IDatastoreBase::executedId);
  }

private:
  IString statement_;
};

}  // namespace

IDatastoreBase::IDatastoreBase(const char* name, const char* user, const char* authentication)
    : name_(name), user_(user), authentication_(authentication) {
  // The texts were set by the initializers, not by the setters, so construction raises no change
  // notifications.
  enableNotification();
}

IDatastoreBase::~IDatastoreBase() = default;

IString IDatastoreBase::asString() const {
  return name_;
}

// The cast is needed because this method is const while the executor takes a plain pointer. The
// base class call is qualified on purpose: unqualified, it would enter this override again without
// end.
const IDatastoreBase& IDatastoreBase::notifyObservers(const INotificationEvent& event) const {
  IDatastoreBase* self = const_cast<IDatastoreBase*>(this);
  if (executor_ != nullptr)
    executor_->notifyObserversOf(self, event);
  else
    IStandardNotifier::notifyObservers(event);
  return *this;
}

const IDatastoreBase& IDatastoreBase::notifyObservers(const INotificationId& id) const {
  return notifyObservers(INotificationEvent(id, *const_cast<IDatastoreBase*>(this)));
}

// The reference comes first so that the action has an owner if setBusy throws. setBusy stands
// outside the try for a reason: when it refuses because another operation is running, the handler
// must not clear that operation's busy flag.
void IDatastoreBase::runAction(IDAOnThreadAction* action) {
  IDAActionReference reference(action);
  setBusy(true);
  try {
    // A null executor means the calling thread does the work. On success busy is not cleared here;
    // the action's executeComplete does that, which on a worker may be after this method has
    // returned.
    reference.executeOn(executor_.get());
  } catch (...) {
    // A synchronous failure has made the datastore idle already; a
    // hand-over that the executor refused (busy, or a start from a thread
    // without a dispatcher) ran nothing, and must not leave it busy for
    // ever either.
    setBusy(false);
    throw;
  }
}

void IDatastoreBase::disconnect() {
  ITraceScope scope;
  runAction(new DisconnectAction(this));
}

void IDatastoreBase::commit() {
  ITraceScope scope;
  runAction(new CommitAction(this));
}

void IDatastoreBase::rollback() {
  ITraceScope scope;
  runAction(new RollbackAction(this));
}

void IDatastoreBase::executeSQL(const char* statement) {
  ITraceScope scope;
  runAction(new ExecuteSQLAction(this, statement));
}

void IDatastoreBase::connect(const char* name) {
  ITraceScope scope;
  // A null name keeps the stored one. The name is stored and told before runAction tests for busy,
  // so it stays changed even if the connect is then refused.
  if (name != nullptr)
    setDatastoreName(name);
  baseConnect(user_, authentication_);
}

void IDatastoreBase::connect(const char* user, const char* authentication) {
  ITraceScope scope;
  baseConnect(user, authentication);
}

void IDatastoreBase::connect(const char* name, const char* user, const char* authentication) {
  ITraceScope scope;
  if (name != nullptr)
    setDatastoreName(name);
  baseConnect(user, authentication);
}

void IDatastoreBase::reconnect() {
  ITraceScope scope;
  runAction(new ReconnectAction(this));
}

IBoolean IDatastoreBase::isODBC() const {
  return false;
}

void IDatastoreBase::baseConnect(const char* user, const char* authentication) {
  runAction(new ConnectAction(this, user, authentication));
}

void IDatastoreBase::setDatastoreName(const char* name) {
  IString text(name);
  if (text == name_)
    return;
  name_ = text;
  notifyObservers(DatastoreNameId);
}

void IDatastoreBase::setUserName(const char* user) {
  IString text(user);
  if (text == user_)
    return;
  user_ = text;
  notifyObservers(UserNameId);
}

void IDatastoreBase::setAuthentication(const char* authentication) {
  IString text(authentication);
  if (text == authentication_)
    return;
  authentication_ = text;
  notifyObservers(AuthenticationId);
}

void IDatastoreBase::setConnected(IBoolean connected) {
  if (connected == connected_)
    return;
  connected_ = connected;
  notifyObservers(isConnectedId);
}

// Setting true twice throws, which is what keeps two operations from overlapping. Setting false
// twice is harmless, and runAction relies on it: after a synchronous failure the action has
// already cleared the flag.
void IDatastoreBase::setBusy(IBoolean busy) {
  if (busy && busy_)
    throwLocated(IDAException(IDA_MSG_BUSY, IException::unrecoverable, 0, nullptr));
  if (busy == busy_)
    return;
  busy_ = busy;
  notifyObservers(busyId);
}

void IDatastoreBase::setAsynchronous(IBoolean asynchronous) {
  if (asynchronous == asynchronous_)
    return;
  // An executor kept from an earlier switch, because it was busy then, is used again instead of
  // being replaced.
  if (asynchronous && executor_ == nullptr) {
    executor_ = std::make_unique<IDAOnThread>(this, false);
  } else if (!asynchronous && executor_ != nullptr && !executor_->isBusy()) {
    // An executor that runs an action stays until the datastore goes:
    // it must not be destroyed under its own worker.
    executor_.reset();
  }
  asynchronous_ = asynchronous;
  notifyObservers(threadedId);
}

void IDatastoreBase::setActionOnDestruct(ActionOnDestruct action) {
  if (action == actionOnDestruct_)
    return;
  actionOnDestruct_ = action;
  notifyObservers(actionOnDestructId);
}

// Calls the hooks directly, without an action. It must be called from the destructor of a class
// that implements them: once the base destructor runs, the overrides can no longer be reached.
// With noAction neither branch applies and only the disconnect remains.
void IDatastoreBase::disconnectForDestruct() {
  if (!connected_)
    return;
  if (actionOnDestruct_ == commitOnDestruct)
    doCommit();
  else if (actionOnDestruct_ == rollbackOnDestruct)
    doRollback();
  doDisconnect();
}
