// modelservices.cpp - the installed services and the refusing defaults.
#include "core/model/modelservices.hpp"

#include "trellis/iexception.hpp"

namespace {

ModelServices refusing;
ModelServices* installed = nullptr;
ModelServices::Root* root = nullptr;

[[noreturn]] void missing(const char* what) {
  throw IInvalidRequest(IString("This installation cannot ") + what + ".");
}

}  // namespace

ModelServices::~ModelServices() = default;

RDBModule* ModelServices::createRDBModule(const IString&) { missing("load catalog plug-ins"); }
dbType ModelServices::getDbType(RDBModule&) { missing("load catalog plug-ins"); }
void ModelServices::connect(RDBModule&, const IString&) { missing("connect to databases"); }
void ModelServices::getTableNames(RDBModule&, QualNameSeq&, const IString&, const IString&, const IString&) {
  missing("read database catalogs");
}
void ModelServices::getStoreProcs(RDBModule&, ISequence<IString>&, const IString&) { missing("read database catalogs"); }
bool ModelServices::getStoreProcParams(RDBModule&, const IString&, SqlParamInfoPtrSeq&) {
  missing("read database catalogs");
}
// Without a catalog to ask, a routine is taken for a function.
bool ModelServices::isProcedure(RDBModule&, const IString&) { return false; }
void ModelServices::locateRoutine(RDBModule&, const IString& procedure, IString& schema, IString& routine) {
  schema = IString();
  routine = procedure;
}
bool ModelServices::getStatementInfo(RDBModule&, const IString&, MngColInfoSeq&, SqlParamInfoPtrSeq&) {
  missing("describe statements");
}
void ModelServices::startInitializeCatalog() {}

IStandardNotifier* ModelServices::sessionRoot() { return root ? root->notifier() : nullptr; }
void ModelServices::deinitializeCatalog() {}
columnSetInfo* ModelServices::dbLoad(QualName& table, RDBModule& module) {
  if (root == nullptr) missing("map tables");
  return root->dbLoad(table, module);
}
ClassInfo* ModelServices::mapCreate(columnSetInfo* columnSet, genLanguage language, genDataAPI api,
                                   const IString& classComment) {
  if (root == nullptr) missing("map tables");
  return root->mapCreate(columnSet, language, api, classComment);
}

ModelServices& ModelServices::current() { return installed ? *installed : refusing; }

void ModelServices::install(ModelServices* services) { installed = services; }

ModelServices::Root::~Root() = default;

void ModelServices::installRoot(Root* model) { root = model; }
