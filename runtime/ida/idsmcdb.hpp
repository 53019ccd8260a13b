// idsmcdb.hpp - the Skarn datastore and the control of its database manager,
// the read-only convenience datastore, and the asynchronous datastores.
//
// IDatastoreSkarn writes its connection mode (share or exclusive) into the
// connect string as a "MODE=" clause before each connect, starts and stops
// the database manager through the administration library "SKARNAPP", and
// retries a connect once after starting the manager when the first attempt
// found it not running (native code -1032).
//
// The IVB... classes are datastores that run every operation on their own
// executor; their first operation must come from a thread that a dispatcher
// serves.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idsmcli.hpp"

#include <cstdint>

// The administration library, bound once per process by the first object
// made; it stays loaded for the life of the process.
class KIV_RUNTIME_API SkarnAPI {
public:
  // The code of a manager that is not running, in connects and stops.
  static constexpr int32_t notRunning = -1032;

  // Binds the library when no object did before. A library or entry point
  // that is missing raises the loader's exception, and a later object tries
  // again.
  SkarnAPI();

  // Starts the manager; one already running (-1026, -1220) is no failure.
  // Other codes raise IDAException 1286.
  void do_sqlestar();
  // Stops the manager; one not running (-1032) is no failure. Other codes
  // raise IDAException 1287 with the SQL code and SQLSTATE of the stop.
  void do_sqlestop();
};

class KIV_RUNTIME_API IDatastoreSkarn : public IDatastoreBaseCLI {
public:
  static const INotificationId shareModeExclusiveId;
  static const INotificationId databaseManagerStartedId;
  static const INotificationId databaseManagerStoppedId;

  // Connection modes: none, the connect string's own "MODE=" clause, share,
  // exclusive.
  enum : unsigned char { modeNone = 0, modeOwnClause = 1, modeShare = 2, modeExclusive = 3 };

  static IDatastoreSkarn* iDefault;
  static IDatastoreSkarn* applicationDefault() { return iDefault; }

  IDatastoreSkarn(const char* name, const char* connectString);
  ~IDatastoreSkarn() override;

  IBoolean isODBC() const override;
  void doConnect(const char* user, const char* authentication) override;

  // Run as the other operations: 1267 while busy, on the executor when
  // asynchronous.
  virtual void startDatabaseManager();
  virtual void stopDatabaseManager();

  unsigned char connectionMode() const { return connectionMode_; }
  // modeOwnClause when the text holds "MODE=" in any case, else the
  // current mode.
  unsigned char modeset(const char* text) const;
  // Hides the base operation: also takes the mode from the text.
  void setConnectionString(const char* text);
  // Exclusive for true, share for false.
  void enableShareModeExclusive(IBoolean exclusive = true);
  // Makes this datastore's connection the client's current one.
  void setConnection();

  void setAsApplicationDefault() { iDefault = this; }
  void removeAsApplicationDefault() {
    if (iDefault == this)
      iDefault = nullptr;
  }

  // The connect string with any exact-case "MODE=" clause replaced by the
  // clause of the mode (2 share, 3 exclusive) at its end.
  static IString withModeClause(const IString& connectString, unsigned char mode);

private:
  unsigned char connectionMode_ = modeNone;
};

// A Skarn datastore made with a user and password, read-only unless told
// otherwise before its first connect. Destroyed while connected, it
// disconnects without committing or rolling back.
class KIV_RUNTIME_API IDatastore : public IDatastoreSkarn {
public:
  IDatastore(const char* name, const char* user, const char* authentication);
  ~IDatastore() override;
  IBoolean isODBC() const override;
};

class KIV_RUNTIME_API IVBDatastore : public IDatastore {
public:
  IVBDatastore(const char* name, const char* user, const char* authentication);
  ~IVBDatastore() override;
  IBoolean isODBC() const override;
};

class KIV_RUNTIME_API IVBDatastoreSkarn : public IDatastoreSkarn {
public:
  IVBDatastoreSkarn(const char* name, const char* connectString);
  ~IVBDatastoreSkarn() override;
  IBoolean isODBC() const override;
};

class KIV_RUNTIME_API IVBDatastoreODBC : public IDatastoreODBC {
public:
  IVBDatastoreODBC(const char* name, const char* connectString);
  ~IVBDatastoreODBC() override;
  IBoolean isODBC() const override;
};
