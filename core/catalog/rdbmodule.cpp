// rdbmodule.cpp - finding, binding and calling the catalog plug-ins.
#include "core/catalog/rdbmodule.hpp"

#include "core/model/codadebug.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/moduleidentity.hpp"
#include "ida/idathrd.hpp"
#include "trellis/iexception.hpp"
#include "trellis/imodule.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>

// Keeps a registry of catalog plug-ins and forwards calls to them. The first request through
// RDBManager takes the lock, scans one directory, binds each matching file through
// RDBModule::instance and stores the product name the plug-in reports. createRDBModule then goes
// from product to file name to the module already bound under that name. The registry map can be
// dropped and rebuilt, while the modules in instance_list stay. All state is static, so every
// caller in the process works on the same map and the same modules.
bool RDBManager::isInitialized = false;
std::map<IString, DBProductEntry>* RDBManager::dbProducts = nullptr;
IDAOnThread* RDBManager::_InitThread = nullptr;
IPrivateResource RDBManager::_InitResource;
IString RDBManager::searchDirectory_;
std::vector<RDBModule*>* RDBModule::instance_list = new std::vector<RDBModule*>;

namespace {

// Binding order after Initialize; Initialize itself runs before any other
// entry is looked up.
template <class Fn> void bindEntry(const IDynamicLinkLibrary& library, const char* name, Fn& entry) {
  // Fn is deduced from the member being filled, and each member takes its type from the declared
  // entry function, so a changed declaration changes the cast here as well.
  entry = library.procAddressAs<Fn>(name);
}

IString upper(const IString& text) {
  std::string s = text.str();
  // The parameter is unsigned char because std::toupper is undefined for negative values, which a
  // plain char holds for bytes above 127.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return IString(s.c_str());
}

// The library name of a module file: the name up to its extension, whatever
// the extension's case.
IString libraryName(const IString& moduleName) {
  std::string name = moduleName.str();
  // Upper-casing goes byte by byte and keeps the length, so an offset found in up is valid in
  // name, and the result keeps the caller's case.
  std::string up = upper(moduleName).str();
  std::size_t dot = up.rfind(".SO");
  // The extension must end the name: in "zora0o10.so" the dot is at 8, and 8 + 3 equals the size
  // 11, which leaves "zora0o10".
  if (dot != std::string::npos && dot + 3 == up.size())
    return IString(name.substr(0, dot).c_str());
  dot = up.find(".DLL");
  if (dot != std::string::npos)
    return IString(name.substr(0, dot).c_str());
  return moduleName;
}

// The files of the directory whose names match the pattern, sorted so the
// scan order does not depend on the file system.
std::vector<IString> findFiles(const IString& directory, const IString& pattern) {
  std::vector<IString> found;
  std::error_code error;
  // With the error code passed in, a directory that cannot be opened gives an empty range instead
  // of an exception, so autoRegisterDBProducts reports it as having no plug-ins.
  for (const auto& entry : std::filesystem::directory_iterator(directory.str(), error)) {
    std::string name = entry.path().filename().string();
    // fnmatch without flags is case-sensitive: "zora0*10.so" accepts "zora0o10.so" but not
    // "ZORA0O10.SO".
    if (entry.is_regular_file(error) && fnmatch(pattern.c_str(), name.c_str(), 0) == 0)
      found.push_back(IString(name.c_str()));
  }
  std::sort(found.begin(), found.end(), [](const IString& a, const IString& b) { return a.str() < b.str(); });
  return found;
}

}  // namespace

// --- RDBModulePriv

RDBModulePriv::RDBModulePriv(const IString& moduleName) {
  try {
    library = new IDynamicLinkLibrary(libraryName(moduleName), coreModule());
    bindEntry(*library, "RdbMgrDllInitialize", pInit);
    module = pInit();
    bindEntry(*library, "RdbMgrDllDeinitialize", pDeinit);
    bindEntry(*library, "RdbMgrDllGetDatabases", pGetDatabases);
    bindEntry(*library, "RdbMgrDllConnect", pConnect);
    bindEntry(*library, "RdbMgrDllDisconnect", pDisconnect);
    bindEntry(*library, "RdbMgrDllGetTables", pGetTables);
    bindEntry(*library, "RdbMgrDllGetTableInfo", pGetTableInfo);
    bindEntry(*library, "RdbMgrDllGetAllColumns", pGetAllColumns);
    bindEntry(*library, "RdbMgrDllGetForeignKeys", pGetForeignKeys);
    bindEntry(*library, "RdbMgrDllIsInstalled", pIsInstalled);
    bindEntry(*library, "RdbMgrDllGetPrimaryKeys", pGetPrimaryKeys);
    bindEntry(*library, "RdbMgrDllGetUniqueIndices", pGetUniqueIndices);
    bindEntry(*library, "RdbMgrDllGetFilterEnable", pGetFilterEnable);
    bindEntry(*library, "RdbMgrDllGetDbType", pGetDbType);
    bindEntry(*library, "RdbMgrDllWhichTblTypesAvail", pWhichTblTypesAvail);
    bindEntry(*library, "RdbMgrDllWhichTblTypeDft", pWhichTblTypeDft);
    bindEntry(*library, "RdbMgrDllGetStmtInfo", pGetStmtInfo);
    bindEntry(*library, "RdbMgrDllGetStorProcs", pGetStorProcs);
    bindEntry(*library, "RdbMgrDllGetStorProcParams", pGetStorProcParams);
    bindEntry(*library, "RdbMgrDllGetQuoteChar", pGetQuoteChar);
  } catch (const IException& e) {
    ITrace::write(IString("Exc caught: ") + e.text());
    // The destructor does not run for an object whose constructor threw, so the library has to be
    // released here. If loading itself failed, the pointer is still null and the delete does
    // nothing.
    delete library;
    library = nullptr;
    throw;
  }
}

RDBModulePriv::~RDBModulePriv() {
  // The plug-in is told to finish before its library object goes, because pDeinit points into that
  // library.
  if (pDeinit)
    pDeinit(module);
  delete library;
}

// --- RDBModule

RDBModule::RDBModule(const IString& moduleName) : priv_(new RDBModulePriv(moduleName)), name_(moduleName) {}

// The search compares the full file name, before libraryName strips it, so two spellings of one
// file give two modules, each with a connection handle of its own.
RDBModule* RDBModule::instance(const IString& moduleName) {
  for (RDBModule* module : *instance_list)
    if (module->name_ == moduleName)
      return module;
  ITrace::write(IString("creating unique instance for ") + moduleName);
  RDBModule* module = new RDBModule(moduleName);
  if (module == nullptr)
    codaDebug::assertFailed("module != 0", __LINE__, __FILE__);
  instance_list->push_back(module);
  return module;
}

void RDBModule::getDatabaseNames(ISequence<IString>& names) const { priv_->pGetDatabases(priv_->module, names); }

void RDBModule::connect(void* window, const IString& database, IObserver* observer) {
  priv_->pConnect(priv_->module, priv_->connection, window, database, observer);
}

void RDBModule::disconnect() {
  // The handle is cleared only after pDisconnect returns; if that throws, the module still counts
  // as connected.
  if (priv_->connection == nullptr)
    throw IException("No connection exists", 0);
  priv_->pDisconnect(priv_->module, priv_->connection);
  priv_->connection = nullptr;
}

void RDBModule::getTableNames(QualNameSeq& names, const IString& owner, const IString& name,
                              const IString& type) const {
  priv_->pGetTables(priv_->module, priv_->connection, names, owner, name, type);
  // Byte order of the qualified names, so upper case sorts before lower case.
  std::stable_sort(names.begin(), names.end(), [](const QualName& a, const QualName& b) {
    // std::string compares bytes, so "ZEBRA" comes before "apple" ('Z' is 90, 'a' is 97). Entries
    // with equal names keep the order they had, since the sort is stable.
    return a.getQualName().str() < b.getQualName().str();
  });
}

void RDBModule::getTableInfo(QualName& table) const {
  priv_->pGetTableInfo(priv_->module, priv_->connection, table);
}

void RDBModule::getAllColumns(const QualName& table, colInfoSeq& columns) const {
  priv_->pGetAllColumns(priv_->module, priv_->connection, table, columns);
}

int RDBModule::getForeignKeys(const QualName& table, constraintList& keys) const {
  return priv_->pGetForeignKeys(priv_->module, priv_->connection, table, keys);
}

void RDBModule::getPrimaryKey(const QualName& table, ISequence<IString>& columns) const {
  priv_->pGetPrimaryKeys(priv_->module, priv_->connection, table, columns);
}

void RDBModule::getUniqueIndices(const QualName& table, ISequence<SecondaryIndex>& indices) const {
  priv_->pGetUniqueIndices(priv_->module, priv_->connection, table, indices);
}

void RDBModule::getStoreProcs(const IString& catalog, const IString& schema, const IString& name,
                              ISequence<IString>& names) const {
  priv_->pGetStorProcs(priv_->module, priv_->connection, catalog, schema, name, names);
}

int RDBModule::getStoreProcParams(const IString& procedure, SqlParamInfoPtrSeq& params) const {
  return priv_->pGetStorProcParams(priv_->module, priv_->connection, procedure, params);
}

int RDBModule::getStatementInfo(const IString& statement, MngColInfoSeq& columns,
                                 SqlParamInfoPtrSeq& params) const {
  return priv_->pGetStmtInfo(priv_->module, priv_->connection, statement, columns, params);
}

char RDBModule::getQuoteChar() const {
  // Starting from 0 gives callers a defined answer even when the plug-in writes no character.
  char quote = 0;
  priv_->pGetQuoteChar(priv_->module, priv_->connection, &quote);
  return quote;
}

int RDBModule::isInstalled(IString& product) {
  if (priv_->library == nullptr)
    return 0;
  return priv_->pIsInstalled(priv_->module, product);
}

int RDBModule::whichTblFilterEnabled() const { return priv_->pGetFilterEnable(priv_->module); }

dbType RDBModule::getDbType() const { return priv_->pGetDbType(priv_->module); }

int RDBModule::whichTableTypesAvail(ISequence<IString>& types) {
  return priv_->pWhichTblTypesAvail(priv_->module, types);
}

void RDBModule::whichTblTypeDefault(IString& type) { priv_->pWhichTblTypeDft(priv_->module, type); }

// --- RDBManager

void RDBManager::initialize() {
  // ensureInitialized tests the flag without the lock, so it is tested again below: a second
  // caller that waited here returns without another scan.
  IResourceLock lock(_InitResource);
  if (isInitialized)
    return;
  // Set first: a scan that fails leaves the registry built and empty, and a
  // caller waiting on the lock finds it built.
  isInitialized = true;
  dbProducts = new std::map<IString, DBProductEntry>;
  autoRegisterDBProducts();
}

void RDBManager::deinitialize() {
  // Under the registration lock, so a registration running on the
  // registry's worker never sees its map deleted under it.
  IResourceLock lock(_InitResource);
  if (!isInitialized)
    return;
  delete dbProducts;
  dbProducts = nullptr;
  isInitialized = false;
}

void RDBManager::ensureInitialized() {
  // registerDBProduct also comes through here while initialize is scanning. The flag is already
  // true by then, so the scan does not enter initialize a second time.
  if (!isInitialized)
    initialize();
}

void RDBManager::startInitialize(IStandardNotifier* model) {
  if (isInitialized)
    return;
  // The executor reports to the model it was made for; a later session
  // root gets an executor of its own.
  static IStandardNotifier* owner = nullptr;
  // A different model needs a new executor, but one that is still working is not deleted: the call
  // then returns and starts nothing for the new model.
  if (_InitThread != nullptr && owner != model) {
    if (_InitThread->isBusy())
      return;
    delete _InitThread;
    _InitThread = nullptr;
  }
  if (_InitThread == nullptr) {
    _InitThread = new IDAOnThread(model, true);
    owner = model;
  }
  // Reached with an existing executor when the same model asks again. An idle one is reused, for
  // instance to build the registry anew after deinitialize.
  if (_InitThread->isBusy())
    return;
  IDAActionReference(new InitOnThreadAction(model)).executeOn(_InitThread);
}

void RDBManager::queryDBProducts(ISequence<IString>& products) {
  ensureInitialized();
  if (dbProducts == nullptr)
    return;
  // Products are appended in the key order of the map, not in the order the files were scanned.
  for (const auto& [name, entry] : *dbProducts) {
    ITrace::write(IString("Querying... name=") + name + " dll=" + entry.getModuleName());
    products.addAsLast(name);
  }
}

unsigned long RDBManager::queryNumDBProducts() {
  ensureInitialized();
  return dbProducts ? dbProducts->size() : 0;
}

void RDBManager::registerDBProduct(const IString& moduleName) {
  ensureInitialized();
  RDBModule* module = RDBModule::instance(moduleName);
  IString product;
  // emplace keeps an existing entry, so when two files report the same product, the first in
  // sorted file order wins. A module whose product is not installed stays bound but gets no entry.
  if (module->isInstalled(product) && dbProducts != nullptr)
    dbProducts->emplace(product, DBProductEntry(product, moduleName));
}

void RDBManager::autoRegisterDBProducts() {
  // Clearing first lets a direct call rescan without keeping products whose files are gone.
  if (dbProducts != nullptr)
    dbProducts->clear();
  IString directory = searchDirectory_.length() ? searchDirectory_ : codaEnv::getDllDir();
  std::string pattern = IModuleIdentity::siblingName(moduleBaseName, "0*").str();
  // The pattern is lowered because the match is case-sensitive; only lower-case file names are
  // found.
  std::transform(pattern.begin(), pattern.end(), pattern.begin(), [](unsigned char c) { return std::tolower(c); });
  pattern += ".so";
  std::vector<IString> files = findFiles(directory, IString(pattern.c_str()));
  if (files.empty())
    throwKivMessage(KIV_MSG_NO_PLUGIN);
  // An exception from binding one file ends the loop; products registered before it stay in the
  // map.
  for (const IString& file : files)
    registerDBProduct(file);
}

RDBModule* RDBManager::createRDBModule(const IString& product) {
  ensureInitialized();
  try {
    // Testing the key first turns an unknown product into INotContainsKeyException, where at()
    // would throw std::out_of_range.
    if (dbProducts == nullptr || dbProducts->count(product) == 0)
      throw INotContainsKeyException(IString("The key ") + product + " is not in the collection.");
    return RDBModule::instance(dbProducts->at(product).getModuleName());
  } catch (const IException&) {
    ITrace::write(IString("EXC: Error creating rdbmodule for ") + product);
    // A bare throw passes on the same exception object, so callers can still catch the derived
    // type.
    throw;
  }
}

// Takes effect at the next scan only: a registry already built keeps its products until
// deinitialize.
void RDBManager::setSearchDirectory(const IString& directory) { searchDirectory_ = directory; }

// --- InitOnThreadAction

InitOnThreadAction::InitOnThreadAction(IStandardNotifier* model) : IDAOnThreadAction(model) {}
InitOnThreadAction::~InitOnThreadAction() = default;
void InitOnThreadAction::execute() { RDBManager::initialize(); }
// Completion has nothing to hand over, since initialize leaves its result in RDBManager's statics.
void InitOnThreadAction::executeComplete() { ITrace::write("InitOnThreadAction::executeComplete"); }
void InitOnThreadAction::executeCompleteException() {
  ITrace::write("InitOnThreadAction::executeCompleteException");
}
