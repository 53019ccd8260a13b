// modelservices.cpp - the installed services and the refusing defaults.
#include "core/model/modelservices.hpp"

#include "trellis/iexception.hpp"

namespace {

// Stands in while no services are installed, so current() has an object to return even then.
ModelServices refusingServices;
ModelServices* installedServices = nullptr;
ModelServices::Root* installedRoot = nullptr;

// Completes one sentence: "map tables" gives "This installation cannot map tables." Being
// noreturn, it lets the defaults that return a value end without a return statement.
[[noreturn]] void refuse(const char* what) {
  throw IInvalidRequest(IString("This installation cannot ") + what + ".");
}

}  // namespace

ModelServices::~ModelServices() = default;

RDBModule* ModelServices::createRDBModule(const IString&) { refuse("load catalog plug-ins"); }
dbType ModelServices::getDbType(RDBModule&) { refuse("load catalog plug-ins"); }
void ModelServices::connect(RDBModule&, const IString&) { refuse("connect to databases"); }
void ModelServices::getTableNames(RDBModule&, QualNameSeq&, const IString&, const IString&, const IString&) {
  refuse("read database catalogs");
}
void ModelServices::getStoreProcs(RDBModule&, ISequence<IString>&, const IString&) { refuse("read database catalogs"); }
bool ModelServices::getStoreProcParams(RDBModule&, const IString&, SqlParamInfoPtrSeq&) {
  refuse("read database catalogs");
}
// Without a catalog to ask, a routine is taken for a function.
bool ModelServices::isProcedure(RDBModule&, const IString&) { return false; }
// The name is not split: "A.B" gives an empty schema and the routine "A.B". The schema is cleared
// before procedure is read, so the two must not be the same string.
void ModelServices::locateRoutine(RDBModule&, const IString& procedure, IString& schema, IString& routine) {
  schema = IString();
  routine = procedure;
}
bool ModelServices::getStatementInfo(RDBModule&, const IString&, MngColInfoSeq&, SqlParamInfoPtrSeq&) {
  refuse("describe statements");
}
void ModelServices::startInitializeCatalog() {}

// Without a root this gives null, where dbLoad and mapCreate throw.
IStandardNotifier* ModelServices::sessionRoot() { return installedRoot ? installedRoot->notifier() : nullptr; }
void ModelServices::deinitializeCatalog() {}
columnSetInfo* ModelServices::dbLoad(QualName& table, RDBModule& module) {
  // refuse() throws, so the call below never goes through a null root.
  if (installedRoot == nullptr) refuse("map tables");
  return installedRoot->dbLoad(table, module);
}
ClassInfo* ModelServices::mapCreate(columnSetInfo* columnSet, genLanguage language, genDataAPI api,
                                   const IString& classComment) {
  if (installedRoot == nullptr) refuse("map tables");
  return installedRoot->mapCreate(columnSet, language, api, classComment);
}

// Chosen anew at each call; a reference kept from before an install() still means the earlier
// object.
ModelServices& ModelServices::current() { return installedServices ? *installedServices : refusingServices; }

// Only the pointer is kept: the caller still owns the services, and null brings the refusing
// defaults back.
void ModelServices::install(ModelServices* services) { installedServices = services; }

ModelServices::Root::~Root() = default;

void ModelServices::installRoot(Root* model) { installedRoot = model; }
