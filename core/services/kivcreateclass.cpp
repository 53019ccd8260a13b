// kivcreateclass.cpp - the class-creation interface of the mapping wizard
// and the observer that brings its table query home.
#include "core/services/kivcreateclass.hpp"

#include "core/catalog/rdbmodule.hpp"
#include "core/model/changednames.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/services/codamodel.hpp"
#include "ida/idathrd.hpp"
#include "trellis/ibase.hpp"
#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

namespace {

// No generation language is known for the database kind.
constexpr unsigned long noLanguageForKind = 650;

// Bits of a plug-in's table-list filter mask.
enum : int { filterOwner = 1, filterName = 2, filterType = 4 };

}  // namespace

const INotificationId KivCreateClass::tableNamesAvailId = "KivCreateClass::tableNamesAvailId";
const INotificationId GetTablesObserver::iExceptionOccurredId = "GetTablesObserver::iExceptionOccurredId";

GetTablesObserver* GetTablesObserver::_instance = nullptr;

// --- KivCreateClass

KivCreateClass::KivCreateClass() {
  ITraceScope scope("KivCreateClass::KivCreateClass()", __LINE__);
  ISequence<IString> products = allDbProducts();
  if (products.isEmpty()) return;
  product_ = products.firstElement();
  module_ = RDBManager::createRDBModule(product_);
  dbType_ = module_->getDbType();
  allDataBaseNames(databaseNames_);
}

// The plug-in module and the objects the sequences point to are not ours.
KivCreateClass::~KivCreateClass() { dropUntakenDescription(); }

// The columns and parameters of the last validateVo belong to this object
// until createVO hands them to the query it makes; a description nobody
// took is deleted here.
void KivCreateClass::dropUntakenDescription() {
  for (colInfo* column : resultColumns_) delete column;
  resultColumns_.removeAll();
  for (SqlParamInfo* param : params_) delete param;
  params_.removeAll();
}

ISequence<IString> KivCreateClass::allDbProducts() {
  ISequence<IString> products;
  RDBManager::queryDBProducts(products);
  return products;
}

void KivCreateClass::setDbType(const IString& product) {
  ITraceScope scope("KivCreateClass::setDbType(const IString&)", __LINE__);
  if (product != product_) {
    queryNeeded_ = true;
    module_ = RDBManager::createRDBModule(product);
    // New classes are generated for the product now chosen.
    dbType_ = module_->getDbType();
  }
  product_ = product;
}

dbType KivCreateClass::getDbType() const { return module_ ? module_->getDbType() : dbType_; }

void KivCreateClass::allDataBaseNames(ISequence<IString>& names) {
  names.removeAll();
  if (module_) module_->getDatabaseNames(names);
}

void KivCreateClass::connectDb(const IString& database) {
  if (module_ == nullptr) return;
  // The desktop owns any prompt of the plug-in: a null owner here.
  IWindowHandle desktop;
  module_->connect(&desktop, database, nullptr);
}

void KivCreateClass::langAndAccessTypes(genLanguage& language, genDataAPI& api) const {
  const bool skarn = dbType_ == dbSkarn12 || dbType_ == dbSkarn;
  if (codaEnv::isJava()) {
    language = langJava;
    if (skarn)
      api = apiJDBCSkarn;
    else if (dbType_ == dbODBC)
      api = apiJDBCODBC;
    else
      throwKivMessage(noLanguageForKind);
  } else {
    language = langCpp;
    if (skarn)
      api = accessMethod_ != apiNone ? accessMethod_ : apiCLI;
    else if (dbType_ == dbODBC)
      api = apiODBC;
    else
      throwKivMessage(noLanguageForKind);
  }
}

void KivCreateClass::availTableTypes(ISequence<IString>& types) const {
  if (module_) module_->whichTableTypesAvail(types);
}

void KivCreateClass::dfltTblType(IString& type) {
  if (module_) module_->whichTblTypeDefault(type);
}

bool KivCreateClass::isTblFltOwnerEnabled() const { return module_ && (module_->whichTblFilterEnabled() & filterOwner); }
bool KivCreateClass::isTblFltNameEnabled() const { return module_ && (module_->whichTblFilterEnabled() & filterName); }
bool KivCreateClass::isTblFltTypeEnabled() const { return module_ && (module_->whichTblFilterEnabled() & filterType); }

void KivCreateClass::queryTableNames(IString database, IString owner, IString name, IString type) {
  ITraceScope scope("KivCreateClass::queryTableNames(IString,IString,IString,IString)", __LINE__);
  queryNeeded_ = false;
  database_ = database;
  owner_ = owner;
  name_ = name;
  type_ = type;
  enableNotification();
  tableNames_.removeAll();
  GetTablesObserver::instance()->observe(this);
  if (module_) codaModel::instance()->getTableNames(tableNames_, module_, database_, owner_, name_, type_);
}

void KivCreateClass::tableNamesAreReady() {
  tableNamesText_.removeAll();
  for (const QualName& table : tableNames_) tableNamesText_.addAsLast(table.getQualName());
  notifyObservers(tableNamesAvailId);
}

void KivCreateClass::getAllTableNames(ISequence<IString>& names) const {
  if (queryNeeded_) throw IException("Error: you must call qryTblNames before calling getAllTableNames");
  names = tableNamesText_;
}

void KivCreateClass::getAllTableNames(QualNameSeq& names) const {
  if (queryNeeded_) throw IException("Error: you must call qryTblNames before calling getAllTableNames");
  names = tableNames_;
}

void KivCreateClass::getColNames(const QualName& table, colInfoSeq& columns) const {
  if (module_) module_->getAllColumns(table, columns);
}

int KivCreateClass::validateVo(const VoObject& query) {
  ITraceScope scope("KivCreateClass::validateVo(const VoObject&)", __LINE__);
  dropUntakenDescription();
  if (module_ == nullptr) return voFailed;
  codaModel::instance()->validateVO(*module_, query.getClause(), resultColumns_, params_);
  return resultColumns_.isEmpty() ? voValidEmpty : voValid;
}

void KivCreateClass::getUniqueVoName(IString& name, const QualNameSeq& tables) const {
  name = ColumnSetDictionary::instance()->createUniqueVOName(tables);
}

void KivCreateClass::createPO(const QualNameSeq& tables) {
  ITraceScope scope("KivCreateClass::createPO(const QualNameSeq&)", __LINE__);
  genLanguage language;
  genDataAPI api;
  langAndAccessTypes(language, api);
  if (module_) codaModel::instance()->createPOs(tables, module_, api, language, comment_, true);
}

void KivCreateClass::createVO(const ISequence<VoObject>& queries, const QualNameSeq& tables) {
  ITraceScope scope("KivCreateClass::createVO(const ISequence<VoObject>&,const QualNameSeq&)", __LINE__);
  codaModel* model = codaModel::instance();
  model->notifyObservers(codaModel::batchUpdateStartId);
  try {
    if (!queries.isEmpty()) {
      // The wizard describes one query at a time; only the first counts.
      const VoObject& query = queries.firstElement();
      columnSetInfo* columnSet =
          model->createVO(query.getName(), query.getClause(), tables, resultColumns_, params_);
      // The query owns those columns now.
      resultColumns_.removeAll();
      if (module_) columnSet->getDbInfo()->setQuoteChar(module_->getQuoteChar());
      dbType_ = tables.firstElement().getDbType();
      genLanguage language;
      genDataAPI api;
      langAndAccessTypes(language, api);
      ClassInfo* cls = model->mapCreate(columnSet, language, api, comment_);
      // The name typed for a query is the class's own: where mapping had
      // to change more than an invalid name (which it notes itself), the
      // user hears of it too.
      if (cls && cls->getName() != query.getName() && !ClassInfo::hasChangedOriginalName())
        ChangedNames::note({query.getName(), cls->getName(), IString()});
    }
  } catch (...) {
    model->notifyObservers(codaModel::batchUpdateStopId);
    throw;
  }
  model->notifyObservers(codaModel::batchUpdateStopId);
}

// --- GetTablesObserver

GetTablesObserver* GetTablesObserver::instance() {
  if (_instance == nullptr) _instance = new GetTablesObserver;
  return _instance;
}

GetTablesObserver::GetTablesObserver() {
  enableNotification();
  handleNotificationsFor(*codaModel::instance());
}

GetTablesObserver::~GetTablesObserver() {
  disableNotification();
  if (codaModel::pCodaModel) stopHandlingNotificationsFor(*codaModel::pCodaModel);
}

void GetTablesObserver::observe(KivCreateClass* requester) {
  requester_ = requester;
  armed_ = true;
  // The observer outlives the model it first watched when a session's
  // model is replaced; it always listens to the current one.
  handleNotificationsFor(*codaModel::instance());
}

IObserver& GetTablesObserver::dispatchNotificationEvent(const INotificationEvent& event) {
  if (!armed_) return *this;
  if (event.notificationId() == IDAOnThread::iExceptionOccurredId) {
    armed_ = false;
    notifyObservers(INotificationEvent(iExceptionOccurredId, *this, event.eventData()));
  } else if (event.notificationId() == codaModel::tableNamesAvailId) {
    armed_ = false;
    requester_->tableNamesAreReady();
  }
  return *this;
}
