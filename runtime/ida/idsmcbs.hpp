// idsmcbs.hpp - IDatastoreBase, the connection to one named data source.
//
// A datastore keeps the data-source name, the user and the password, and
// whether it is connected, busy and asynchronous. Its operations (connect,
// reconnect, disconnect, commit, rollback, executeSQL) each wrap their work
// in a background action: an asynchronous datastore hands the action to its
// own executor (idathrd.hpp) and returns at once, a synchronous one runs it
// on the calling thread. The work itself is done by six hooks that the
// call-level datastores implement (idsmcli.hpp).
//
// Every change is told to observers. On an asynchronous datastore the
// notifications raised on the worker are queued and delivered, in order, on
// the thread that started the executor, so observers never run on the
// worker.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "trellis/ibase.hpp"
#include "trellis/inotifier.hpp"
#include "trellis/istring.hpp"

#include <atomic>
#include <memory>

class IDAOnThread;
class IDAOnThreadAction;

class KIV_RUNTIME_API IDatastoreBase : public IStandardNotifier {
public:
  // What the destruction of a connected datastore does before it
  // disconnects.
  enum ActionOnDestruct : unsigned char { noAction = 0, commitOnDestruct = 1, rollbackOnDestruct = 2 };

  static const INotificationId DatastoreNameId;
  static const INotificationId UserNameId;
  static const INotificationId AuthenticationId;
  static const INotificationId isConnectedId;
  static const INotificationId connectedId;
  static const INotificationId disconnectedId;
  static const INotificationId committedId;
  static const INotificationId rolledbackId;
  static const INotificationId transactedId;
  static const INotificationId executedId;
  static const INotificationId busyId;
  static const INotificationId threadedId;
  static const INotificationId actionOnDestructId;

  // Null texts are kept as empty ones.
  IDatastoreBase(const char* name, const char* user, const char* authentication);
  // Deletes the executor, which waits for a running action to end. It does
  // not disconnect: the call-level subclass does that first.
  ~IDatastoreBase() override;
  IDatastoreBase(const IDatastoreBase&) = delete;
  IDatastoreBase& operator=(const IDatastoreBase&) = delete;

  // The datastore name.
  IString asString() const override;

  // With an executor, notifications pass through it: queued for its home
  // thread when raised on its worker, delivered at once otherwise.
  const IDatastoreBase& notifyObservers(const INotificationEvent& event) const override;
  const IDatastoreBase& notifyObservers(const INotificationId& id) const override;

  virtual void disconnect();
  virtual void commit();
  virtual void rollback();
  virtual void executeSQL(const char* statement);
  // A non-null name replaces the stored one; the stored user and password
  // are used.
  virtual void connect(const char* name);
  virtual void connect(const char* user, const char* authentication);
  // The user and password serve this connect only; the stored ones stay.
  virtual void connect(const char* name, const char* user, const char* authentication);
  virtual void reconnect();
  virtual IBoolean isODBC() const;

  // The work of the operations, run by their actions on the worker or on
  // the calling thread.
  virtual void doConnect(const char* user, const char* authentication) = 0;
  virtual void doDisconnect() = 0;
  virtual void doReconnect() = 0;
  virtual void doCommit() = 0;
  virtual void doRollback() = 0;
  virtual void doExecuteSQL(const char* statement) = 0;

  IString datastoreName() const { return name_; }
  IString userName() const { return user_; }
  IString authentication() const { return authentication_; }
  void setDatastoreName(const char* name);
  void setUserName(const char* user);
  void setAuthentication(const char* authentication);

  IBoolean isConnected() const { return connected_; }
  void setConnected(IBoolean connected);
  IBoolean isBusy() const { return busy_; }
  // Raises IDAException 1267 when asked to become busy while busy.
  void setBusy(IBoolean busy);
  IBoolean isAsynchronous() const { return asynchronous_; }
  void setAsynchronous(IBoolean asynchronous);
  IDAOnThread* onThread() const { return executor_.get(); }

  ActionOnDestruct actionOnDestruct() const { return actionOnDestruct_; }
  void setActionOnDestruct(ActionOnDestruct action);

  // 0 Skarn, 1 Oracle, 2 Sybase, 3 Informix, 4 SQLServer, 5 MSAccess,
  // 6 dBase, 7 anything else.
  unsigned char getDBType() const { return dbType_; }

  // Runs an operation's action: marks the datastore busy, then runs the
  // action on the executor or at once. Takes over the new action.
  void runAction(IDAOnThreadAction* action);

protected:
  void baseConnect(const char* user, const char* authentication);
  // For destructors: commits or rolls back as asked, then disconnects, at
  // once and without notifications, whatever the busy flag says.
  void disconnectForDestruct();
  void setDBType(unsigned char type) { dbType_ = type; }
  // For destructors that have closed the connection themselves: no
  // notification, and disconnectForDestruct then does nothing.
  void forgetConnection() { connected_ = false; }

private:
  IString name_;
  IString user_;
  IString authentication_;
  IBoolean connected_ = false;
  // Read by cancel from other threads.
  std::atomic<bool> busy_{false};
  IBoolean asynchronous_ = false;
  ActionOnDestruct actionOnDestruct_ = noAction;
  unsigned char dbType_ = 7;
  // Last, so that it goes (waiting for its worker) before everything else.
  std::unique_ptr<IDAOnThread> executor_;
};
