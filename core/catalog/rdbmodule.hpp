// rdbmodule.hpp - the registry of catalog plug-ins and the binding of one.
//
// The catalog plug-ins lie beside the core library. RDBManager finds them by
// the "0*" sibling rule (zora0*10.so for zoracm10), asks each for its
// product name ("Skarn", "ODBC") and keeps the map from product to module
// file. RDBModule is one bound plug-in: every catalog operation of the
// model is a call on it, forwarded to the plug-in's entry together with the
// plug-in's module handle and the module's one connection handle, so all
// users of a module share its connection.
#ifndef CORE_CATALOG_RDBMODULE_HPP
#define CORE_CATALOG_RDBMODULE_HPP

#include "core/catalog/rdbmgrdll.hpp"
#include "core/model/modelservices.hpp"
#include "ida/idathrd.hpp"
#include "trellis/imodule.hpp"
#include "trellis/ithread.hpp"

#include <map>
#include <memory>
#include <vector>

class IDAOnThread;
class IStandardNotifier;

class DBProductEntry {
public:
  DBProductEntry(const IString& product, const IString& module) : product_(product), module_(module) {}
  const IString& getProductName() const { return product_; }
  const IString& getModuleName() const { return module_; }

private:
  IString product_;
  IString module_;
};

class RDBManager {
public:
  static bool isInitialized;
  static std::map<IString, DBProductEntry>* dbProducts;
  static IDAOnThread* _InitThread;
  static IPrivateResource _InitResource;

  // Builds the registry once: scans the library directory for plug-ins.
  // A scan that finds none throws message 507; the registry then counts as
  // built (and empty) until deinitialize.
  static void initialize();
  // Forgets the products; loaded modules stay loaded and are reused.
  static void deinitialize();
  // Builds the registry on a worker of its own, reporting a failure to the
  // model as the executor's failure notification. Nothing happens while a
  // registration runs or once the registry is built.
  static void startInitialize(IStandardNotifier* model);
  // Appends every product name (the list is not emptied first).
  static void queryDBProducts(ISequence<IString>& products);
  static unsigned long queryNumDBProducts();
  // Binds the module file and registers its product when its client
  // software is installed.
  static void registerDBProduct(const IString& moduleName);
  static void autoRegisterDBProducts();
  // Where the scan looks: the core library's own directory unless a test
  // points it elsewhere (empty brings the default back).
  static void setSearchDirectory(const IString& directory);
  // The module of a registered product; INotContainsKeyException otherwise.
  static class RDBModule* createRDBModule(const IString& product);

  RDBManager() = delete;

private:
  static void ensureInitialized();
  static IString searchDirectory_;
};

// The library and the bound entries of one plug-in.
struct RDBModulePriv {
  explicit RDBModulePriv(const IString& moduleName);
  ~RDBModulePriv();
  RDBModulePriv(const RDBModulePriv&) = delete;
  RDBModulePriv& operator=(const RDBModulePriv&) = delete;

  ConnectionHandle connection = nullptr;
  ModuleHandle module = nullptr;
  IDynamicLinkLibrary* library = nullptr;
  decltype(&RdbMgrDllGetDatabases) pGetDatabases = nullptr;
  decltype(&RdbMgrDllConnect) pConnect = nullptr;
  decltype(&RdbMgrDllDisconnect) pDisconnect = nullptr;
  decltype(&RdbMgrDllGetTables) pGetTables = nullptr;
  decltype(&RdbMgrDllGetTableInfo) pGetTableInfo = nullptr;
  decltype(&RdbMgrDllGetAllColumns) pGetAllColumns = nullptr;
  decltype(&RdbMgrDllGetForeignKeys) pGetForeignKeys = nullptr;
  decltype(&RdbMgrDllIsInstalled) pIsInstalled = nullptr;
  decltype(&RdbMgrDllInitialize) pInit = nullptr;
  decltype(&RdbMgrDllDeinitialize) pDeinit = nullptr;
  decltype(&RdbMgrDllGetPrimaryKeys) pGetPrimaryKeys = nullptr;
  decltype(&RdbMgrDllGetFilterEnable) pGetFilterEnable = nullptr;
  decltype(&RdbMgrDllGetDbType) pGetDbType = nullptr;
  decltype(&RdbMgrDllWhichTblTypesAvail) pWhichTblTypesAvail = nullptr;
  decltype(&RdbMgrDllWhichTblTypeDft) pWhichTblTypeDft = nullptr;
  decltype(&RdbMgrDllGetStmtInfo) pGetStmtInfo = nullptr;
  decltype(&RdbMgrDllGetStorProcs) pGetStorProcs = nullptr;
  decltype(&RdbMgrDllGetStorProcParams) pGetStorProcParams = nullptr;
  decltype(&RdbMgrDllGetUniqueIndices) pGetUniqueIndices = nullptr;
  decltype(&RdbMgrDllGetQuoteChar) pGetQuoteChar = nullptr;
};

class RDBModule {
public:
  // Every module ever bound, in order of creation; they live for the
  // process.
  static std::vector<RDBModule*>* instance_list;

  // The module of that file name (compared exactly), bound on first
  // request. A failed binding throws and adds nothing.
  static RDBModule* instance(const IString& moduleName);

  const IString& moduleName() const { return name_; }

  void getDatabaseNames(ISequence<IString>& names) const;
  // window is the address of an IWindowHandle (of a null handle for no
  // owner window).
  void connect(void* window, const IString& database, IObserver* observer);
  // "No connection exists" when the module holds none.
  void disconnect();
  bool isConnected() const { return priv_->connection != nullptr; }
  // The plug-in's handle of the current connection (its datastore), for
  // callers that run SQL of their own on it.
  ConnectionHandle connectionHandle() const { return priv_->connection; }
  // Appends the matching tables, then sorts the whole list by qualified
  // name.
  void getTableNames(QualNameSeq& names, const IString& owner, const IString& name,
                     const IString& type) const;
  void getTableInfo(QualName& table) const;
  // Message 545 (its error id too) names columns left out of the table;
  // the others are in columns then.
  void getAllColumns(const QualName& table, colInfoSeq& columns) const;
  int getForeignKeys(const QualName& table, constraintList& keys) const;
  void getPrimaryKey(const QualName& table, ISequence<IString>& columns) const;
  void getUniqueIndices(const QualName& table, ISequence<SecondaryIndex>& indices) const;
  void getStoreProcs(const IString& catalog, const IString& schema, const IString& name,
                     ISequence<IString>& names) const;
  int getStoreProcParams(const IString& procedure, SqlParamInfoPtrSeq& params) const;
  int getStatementInfo(const IString& statement, MngColInfoSeq& columns, SqlParamInfoPtrSeq& params) const;
  char getQuoteChar() const;
  int isInstalled(IString& product);
  // Bits of the table-list filters the plug-in offers: 1 owner, 2 name,
  // 4 type.
  int whichTblFilterEnabled() const;
  dbType getDbType() const;
  int whichTableTypesAvail(ISequence<IString>& types);
  void whichTblTypeDefault(IString& type);

private:
  explicit RDBModule(const IString& moduleName);
  // Modules are never destroyed while the process runs.
  ~RDBModule() = delete;

  std::unique_ptr<RDBModulePriv> priv_;
  IString name_;
};

// Runs RDBManager::initialize on the registry's own worker, reporting to
// the model root.
class InitOnThreadAction : public IDAOnThreadAction {
public:
  explicit InitOnThreadAction(IStandardNotifier* model);
  ~InitOnThreadAction() override;
  void execute() override;
  void executeComplete() override;
  void executeCompleteException() override;
};

#endif
