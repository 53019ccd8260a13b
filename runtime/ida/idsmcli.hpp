// idsmcli.hpp - datastores over the call-level interface.
//
// IDatastoreBaseCLI owns one environment and one connection of a client
// interface (Skarn client, ODBC or the JDBC bridge), builds the connection
// string for the driver connect, keeps the connection options (access mode,
// auto-commit, isolation level, driver prompt, owner window) and applies
// them after every connect, and learns the data source's identifier quote
// character. IDatastoreODBC and IDatastoreJDBC are its ODBC and JDBC-bridge
// forms; the Skarn form is in idsmcdb.hpp. Statements, result sets and
// catalog queries run on an IDatastoreBaseCLI.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idabase.hpp"
#include "ida/idsmcbs.hpp"

#include "trellis/ibase.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class IDAAttributeDescriptions;
class IDADataObject;
class IDASQLConnection;
class IDASQLEnvironment;
class IDASQLStatement;
class IDAConnectionHandle;
class IDAEnvironmentHandle;
namespace ida::callkept {
class Records;
}

class KIV_RUNTIME_API IDatastoreBaseCLI : public IDatastoreBase {
public:
  static const INotificationId saveConnectionStringId;
  static const INotificationId connectionStringId;
  static const INotificationId connectStringId;
  static const INotificationId accessModeId;
  static const INotificationId autoCommitId;
  static const INotificationId isolationLevelId;
  static const INotificationId driverPromptId;
  static const INotificationId ownerHandleId;

  // A client library that cannot be loaded raises
  // IDAEnvironmentNotAvailable (1271): there is no datastore then.
  IDatastoreBaseCLI(IDABase::EnvironmentType type, const char* name, const char* connectString);
  // Commits or rolls back as asked and disconnects; failures are ignored.
  ~IDatastoreBaseCLI() override;

  // "name/interface".
  IString asString() const override;

  void connect(const char* name) override;
  void connect(const char* user, const char* authentication) override;
  void connect(const char* name, const char* user, const char* authentication) override;
  // A non-null connect string replaces the stored one first.
  virtual void connect(const char* name, const char* connectString, const char* user,
                       const char* authentication);
  IBoolean isODBC() const override;

  void doConnect(const char* user, const char* authentication) override;
  void doDisconnect() override;
  void doReconnect() override;
  void doCommit() override;
  void doRollback() override;
  void doExecuteSQL(const char* statement) override;

  // Any thread: cancels a running executeSQL. Does nothing when no
  // executeSQL runs.
  void cancel();

  IWindowHandle ownerHandle() const { return ownerWindow_; }
  void setOwnerHandle(IWindowHandle window);
  IDABase::DriverPrompt driverPrompt() const { return driverPrompt_; }
  // A window other than the null one becomes the owner window too.
  void setDriverPrompt(IDABase::DriverPrompt prompt, IWindowHandle window = IWindowHandle());

  // Further text for the driver connect, or, when it holds "DSN=", the
  // whole connection string of a reconnect. Without further text a user
  // name and password reach the driver only as values of their own
  // (IDASQLConnection::connect); beside further text they join it only
  // when they hold nothing the text would read as syntax (1354).
  IString connectString() const { return connectString_; }
  void setConnectString(const char* text);
  // The connection string the driver completed (kept while saving is on).
  // Its "DSN=" value, when there is one, renames the datastore.
  IString connectionString() const { return connectionString_; }
  void setConnectionString(const char* text);
  IBoolean isSaveConnectionString() const { return saveConnectionString_; }
  void enableSaveConnectionString(IBoolean save = true);

  // Each setter applies a changed value to an open connection at once;
  // every connect applies all three.
  IDABase::AccessMode accessMode() const { return accessMode_; }
  void setAccessMode(IDABase::AccessMode mode);
  IBoolean isAutoCommit() const { return autoCommit_ == IDABase::KIV_AUTOCOMMIT_ON; }
  void enableAutoCommit(IBoolean autoCommit = true);
  IDABase::IsolationLevel isolationLevel() const { return isolationLevel_; }
  void setIsolationLevel(IDABase::IsolationLevel level);

  IDASQLConnection* sqlConnection() const { return connection_.get(); }
  IDASQLEnvironment* sqlEnvironment() const { return environment_.get(); }
  IDAConnectionHandle connectionHandle() const;
  IDAEnvironmentHandle environmentHandle() const;
  IDABase::EnvironmentType environmentType() const { return environmentType_; }
  const char* environmentTypeAsString() const;

  // A new statement on the connection; the caller owns it.
  IDASQLStatement* newSQLStatement();

  // The column descriptions of results of a shape (IDAResultSet's
  // resultShape) as the first such result on this connection had them, or
  // null; every connect and disconnect forgets them, as the driver may
  // differ. Descriptions never change, and the results that take them
  // share them.
  const IDAAttributeDescriptions* knownResultShape(const char* shape) const;
  void keepResultShape(const char* shape, const IDAAttributeDescriptions& descriptions);
  // A row of fetch buffers for results of a shape, handed back by the last
  // fetch of such results that ended (IDAResultSet::fetchEach), or null:
  // the buffers of a catalog result take several kilobytes, and a mapping
  // run fetches thousands of such results. Taking the row leaves none, so
  // a nested fetch of the same shape makes its own; every connect and
  // disconnect forgets them with the descriptions.
  std::unique_ptr<IDADataObject> takeFetchRow(const char* shape);
  void keepFetchRow(const char* shape, std::unique_ptr<IDADataObject> row);

  // What this connection keeps of the PostgreSQL routines its calls ran
  // (ida/idacallkept.hpp, internal to the runtime); every connect and
  // disconnect forgets it.
  ida::callkept::Records& callRecords() const { return *callRecords_; }

  void setConnectOption(short option, const char* value);
  void setConnectOption(short option, long value);
  int32_t getConnectOption(short option);
  IString getConnectOptionAsString(short option);
  int32_t getInfo(short infoType);
  IString getInfoAsString(short infoType);
  IBoolean getFunctions(short function);

  // The identifier quote character of the data source, 0 for none.
  char identifierQuoteChar() const { return quoteChar_; }

  // Makes no datastore: nothing in the system needs one made by type.
  static IDatastoreBaseCLI* allocateDatastore(IDABase::EnvironmentType type);

protected:
  // The last step of every connect: keeps the completed string when asked,
  // applies the options and learns the quote character.
  void completeConnect(const IString& completed);

private:
  void completeOrClose(const IString& completed);
  void forgetResultShapes();

  IDABase::EnvironmentType environmentType_;
  IString connectString_;
  IString connectionString_;
  IBoolean saveConnectionString_ = false;
  IDABase::AccessMode accessMode_ = IDABase::KIV_MODE_READ_WRITE;
  IDABase::AutoCommit autoCommit_ = IDABase::KIV_AUTOCOMMIT_OFF;
  IDABase::IsolationLevel isolationLevel_ = IDABase::KIV_TXN_DEFAULT;
  IDABase::DriverPrompt driverPrompt_ = IDABase::KIV_DRIVER_NOPROMPT;
  IWindowHandle ownerWindow_;
  // The statement of a running executeSQL, for cancel; guarded by a lock
  // that all datastores share.
  IDASQLStatement* currentStatement_ = nullptr;
  char quoteChar_ = 0;
  struct ResultShapes;
  std::unique_ptr<ResultShapes> shapes_;
  std::unique_ptr<ida::callkept::Records> callRecords_;
  // Last, so that the handles go first, the connection before the
  // environment it was allocated in.
  std::unique_ptr<IDASQLEnvironment> environment_;
  std::unique_ptr<IDASQLConnection> connection_;
};

class KIV_RUNTIME_API IDatastoreODBC : public IDatastoreBaseCLI {
public:
  // The application's default ODBC datastore: the first one made, until it
  // goes. Not owned.
  static IDatastoreODBC* iDefault;
  static IDatastoreODBC* applicationDefault() { return iDefault; }

  // Learns the kind of database from the driver of the data source.
  IDatastoreODBC(const char* name, const char* connectString);
  ~IDatastoreODBC() override;

  IBoolean isODBC() const override;
  void setAsApplicationDefault() { iDefault = this; }
  void removeAsApplicationDefault() {
    if (iDefault == this)
      iDefault = nullptr;
  }
};

class KIV_RUNTIME_API IDatastoreJDBC : public IDatastoreBaseCLI {
public:
  static IDatastoreJDBC* iDefault;
  static IDatastoreJDBC* applicationDefault() { return iDefault; }

  IDatastoreJDBC(const char* name, const char* connectString);
  ~IDatastoreJDBC() override;

  void setAsApplicationDefault() { iDefault = this; }
  void removeAsApplicationDefault() {
    if (iDefault == this)
      iDefault = nullptr;
  }
};
