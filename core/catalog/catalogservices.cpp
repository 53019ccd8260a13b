// catalogservices.cpp - catalog operations of the model through the
// plug-in registry, installed when the core library loads.
#include "core/catalog/catalogservices.hpp"

#include "core/catalog/rdbfwenv.hpp"
#include "core/catalog/rdbmodule.hpp"
#include "ida/idsmcli.hpp"
#include "trellis/ibase.hpp"

RDBModule* CatalogServices::createRDBModule(const IString& datastore) {
  return RDBManager::createRDBModule(datastore);
}

dbType CatalogServices::getDbType(RDBModule& module) { return module.getDbType(); }

void CatalogServices::connect(RDBModule& module, const IString& database) {
  // The model connects without an owner window; the plug-in still reads a
  // handle, so it gets the address of a null one.
  IWindowHandle noOwner;
  module.connect(&noOwner, database, nullptr);
}

void CatalogServices::getTableNames(RDBModule& module, QualNameSeq& names, const IString& owner,
                                    const IString& name, const IString& type) {
  module.getTableNames(names, owner, name, type);
}

void CatalogServices::getStoreProcs(RDBModule& module, ISequence<IString>& names, const IString& owner) {
  const IString every = IString(owner).strip();
  module.getStoreProcs(IString(), every.isEmpty() || every == "*" ? IString() : rdbfwEnvironment::catalogPattern(every),
                       IString(), names);
}

bool CatalogServices::getStoreProcParams(RDBModule& module, const IString& procedure, SqlParamInfoPtrSeq& params) {
  return module.getStoreProcParams(procedure, params);
}

// The plug-ins' connection handle is the datastore they read the catalog
// through; the question is asked on it directly.
bool CatalogServices::isProcedure(RDBModule& module, const IString& procedure) {
  auto* datastore = static_cast<IDatastoreBaseCLI*>(module.connectionHandle());
  return datastore != nullptr && rdbfwEnvironment::isProcedure(datastore, procedure);
}

void CatalogServices::locateRoutine(RDBModule& module, const IString& procedure, IString& schema, IString& routine) {
  ModelServices::locateRoutine(module, procedure, schema, routine);
  auto* datastore = static_cast<IDatastoreBaseCLI*>(module.connectionHandle());
  if (datastore == nullptr) return;
  const rdbfwEnvironment::RoutineLocation where = rdbfwEnvironment::locateRoutine(datastore, procedure);
  if (!where.found) return;
  routine = where.name;
  // A name alone with a dot in it would be read as schema and routine.
  if (!where.onSearchPath || where.name.view().find('.') != std::string_view::npos) schema = where.schema;
}

bool CatalogServices::getStatementInfo(RDBModule& module, const IString& statement, MngColInfoSeq& columns,
                                       SqlParamInfoPtrSeq& params) {
  return module.getStatementInfo(statement, columns, params);
}

void CatalogServices::startInitializeCatalog() { RDBManager::startInitialize(sessionRoot()); }

void CatalogServices::deinitializeCatalog() { RDBManager::deinitialize(); }

namespace {

// The library's loading installs these services.
const bool installed = [] {
  static CatalogServices services;
  ModelServices::install(&services);
  return true;
}();

}  // namespace
