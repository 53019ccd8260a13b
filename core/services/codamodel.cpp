// codamodel.cpp - the session root: creation, reset, dirty state, status,
// generation settings and the starting operations of its actions.
#include "core/services/codamodel.hpp"

#include "core/codegen/codegenerator.hpp"
#include "core/codegen/defaultmethods.hpp"
#include "core/codegen/outputclashes.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivmessages.hpp"
#include "core/services/kivio.hpp"
#include "core/services/modelactions.hpp"
#include "ida/idathrd.hpp"
#include "trellis/ithread.hpp"
#include "trellis/itrace.hpp"

#include <filesystem>

// Ids that observers of the model compare events against. In this file reset sends
// modelResetPendingId and the setStatus overloads send statusId; mapCreate sends mapCreateClassId
// with the new class as the event's data.
const INotificationId codaModel::batchUpdateStartId = "codaModel::batchUpdateStartId";
const INotificationId codaModel::batchUpdateStopId = "codaModel::batchUpdateStopId";
const INotificationId codaModel::mapCreateClassId = "codaModel::mapCreateClassId";
const INotificationId codaModel::mapCreateTableId = "codaModel::mapCreateTableId";
const INotificationId codaModel::modelResetPendingId = "codaModel::modelResetPendingId";
const INotificationId codaModel::codeGeneratedId = "codaModel::codeGeneratedId";
const INotificationId codaModel::codeGeneratedAllId = "codaModel::codeGeneratedAllId";
const INotificationId codaModel::validatedId = "codaModel::validatedId";
const INotificationId codaModel::tableNamesAvailId = "codaModel::tableNamesAvailId";
const INotificationId codaModel::spNamesAvailId = "codaModel::spNamesAvailId";
const INotificationId codaModel::spAddedId = "codaModel::spAddedId";
const INotificationId codaModel::statusId = "codaModel::statusId";
const INotificationId codaModel::kivLoadId = "codaModel::kivLoadId";
const INotificationId codaModel::kivSaveId = "codaModel::kivSaveId";
const INotificationId codaModel::mapCompleteId = "codaModel::mapCompleteId";
const INotificationId codaModel::kstStartGUIId = "codaModel::kstStartGUIId";
const INotificationId codaModel::kstStopGUIId = "codaModel::kstStopGUIId";

// Filled by the first instance() call and cleared by the destructor when it still names the dying
// model, so a later instance() call builds a new one.
codaModel* codaModel::pCodaModel = nullptr;

// The runtime deletes the executor that last ran an action when the last
// window closes. The model hears of it here and forgets its pointer, so the
// executor has one owner at a time and is never used or deleted after it
// is gone.
class codaModel::ExecutorWatch : public IObserver {
public:
  explicit ExecutorWatch(codaModel& model) : model_(model) {}
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    // Both the id and the sender must match: a delete notice from an executor that is no longer
    // worker_ must leave the pointer to the present one alone.
    if (event.notificationId() == IStandardNotifier::deleteId && &event.notifier() == model_.worker_)
      model_.worker_ = nullptr;
    return *this;
  }

private:
  // The model owns its watch through watch_, so this reference is valid for as long as the watch
  // exists.
  codaModel& model_;
};

// The pointer is assigned only once the constructor has returned. Code reached from the
// constructor must therefore not call instance(): it would still find null and start building a
// second model.
codaModel* codaModel::instance() {
  if (pCodaModel == nullptr) pCodaModel = new codaModel;
  return pCodaModel;
}

codaModel::codaModel() : watch_(std::make_unique<ExecutorWatch>(*this)) {
  ITraceScope scope("codaModel::codaModel()", __LINE__);
  GlobDb::instance();
  ColumnSetDictionary::instance();
  GlobClass::instance();
  // The front must exist before setGenDirectory below, which writes through front_ without a null
  // check.
  front_ = std::make_unique<FileKivIO>(IString());
  setGenDirectory(codaEnv::getCWD());
  getExecutor();
  enableNotification();
  // setGenDirectory has just marked the model dirty; a new session has nothing to save, so the
  // flag is cleared after it.
  dirty_ = false;
  ModelSession::install(this);
  // The session's classes build their default methods from the templates.
  installDefaultMethods();
}

codaModel::~codaModel() {
  // First, while the model is whole: the parse's worker may be reading the
  // model's session, and its end would otherwise reach a deleted model.
  codeGenerator::endParse(this);
  // Uninstalled only when this model is the current session, so that deleting one model does not
  // take away a session installed by another.
  if (&ModelSession::current() == this) ModelSession::install(nullptr);
  if (pCodaModel == this) pCodaModel = nullptr;
  // The member is cleared before the delete, so the delete notice finds no match in the watch and
  // nothing reached during the deletion can pick up the dying executor. If the runtime deleted it
  // earlier, the watch has already set worker_ to null and the delete does nothing.
  IDAOnThread* worker = worker_;
  worker_ = nullptr;
  delete worker;
}

void codaModel::preInitialize() {
  ITraceScope scope("codaModel::preInitialize()", __LINE__);
  // On a thread not prepared for windowing neither the template parse nor the catalog start is
  // begun here.
  if (!IThread::isCurrentPreparedForWindowing()) return;
  // The parse is given this model, which is why the destructor has to end it before anything else.
  codeGenerator::startParse(codaEnv::isJava() ? langJava : langCpp, this);
  ModelServices::current().startInitializeCatalog();
}

// Makes the executor on demand. After the watch has forgotten a deleted one, the next call makes
// another, and the watch has to be attached again because it listens to one executor object, not
// to the model's pointer.
IDAOnThread* codaModel::getExecutor() {
  if (worker_ == nullptr) {
    worker_ = new IDAOnThread(this, true);
    watch_->handleNotificationsFor(*worker_);
  }
  return worker_;
}

// Takes ownership of front and deletes the previous one. The same pointer must be turned away
// first: reset would delete the object and keep pointing at it. The generation directory, the
// current-directory switch and the session name are read from the front, so they change with it.
void codaModel::setKivIO(KivIO* front) {
  if (front == front_.get()) return;
  front_.reset(front);
}

// --- host

bool codaModel::isNoxModel() const { return false; }
bool codaModel::isKstModel() const { return false; }
IString codaModel::getNodeName() const { return IString(); }
IString codaModel::getPackageName() const { return IString(); }
void codaModel::cleanForExit() {}

// --- session state

void codaModel::reset() {
  ITraceScope scope("codaModel::reset()", __LINE__);
  batchUpdate_ = true;
  // Observers are told while the classes, column sets and databases still exist, so they can let
  // go of them before the resets below.
  notifyObservers(modelResetPendingId);
  ModelServices::current().deinitializeCatalog();
  // Classes first: a column set deletes its classes, a database is
  // referred to by its column sets.
  GlobClass::instance()->reset();
  ColumnSetDictionary::instance()->reset();
  GlobDb::instance()->reset();
  resetSessionName();
  // With the session name now empty, getSourceName would otherwise go on answering with the source
  // of the former session.
  convertedFrom_ = IString();
  // Ends as false even if a batch update was under way before the reset, unlike mapCreate, which
  // puts the former value back.
  batchUpdate_ = false;
  dirty_ = false;
}

void codaModel::startNewSession() {
  reset();
  front_->forgetFile();
}

// Four separate flags make up the answer: the model's own and one for each of the three
// collections. dirty_ alone being false does not mean that the session is unchanged.
bool codaModel::isDirty() const {
  return dirty_ || GlobClass::instance()->isDirty() || ColumnSetDictionary::instance()->isDirty() ||
         GlobDb::instance()->isDirty();
}

// Has to clear the same four flags that isDirty reads; one left set would keep the whole session
// dirty.
void codaModel::resetDirty() {
  dirty_ = false;
  GlobClass::instance()->resetDirty();
  ColumnSetDictionary::instance()->resetDirty();
  GlobDb::instance()->resetDirty();
}

IString codaModel::getSessionName() const { return front_ ? front_->getName() : IString(); }

IString codaModel::getSourceName() const {
  IString name = getSessionName();
  // The session's own name wins; convertedFrom_ counts only while the session has none.
  return name.isEmpty() ? convertedFrom_ : name;
}

IString codaModel::getMappingPath() const {
  IString source = getSourceName();
  if (source.isEmpty()) return source;
  // Looked up by the exact text the file was named with. If maps/a.kiv was remembered while /work
  // was current, the answer stays /work/maps/a.kiv after generation has moved to /out. A name that
  // was not remembered is returned as it is.
  const auto known = mappingPaths_.find(source.str());
  return known == mappingPaths_.end() ? source : known->second;
}

// Taken as the file is named: generation makes another folder current.
// Every name is kept, not only the last: a save that was refused leaves
// the session under the name it had before.
void codaModel::rememberMappingFile(const IString& file) {
  std::error_code error;
  // This overload reports failure through error instead of throwing; the file name as given is
  // then stored in place of a path.
  const std::filesystem::path path = std::filesystem::absolute(file.str(), error);
  // Normalizing works on the text alone: /work/./x/../a.kiv becomes /work/a.kiv without touching
  // the disk. The same name remembered again from another folder replaces the earlier path.
  mappingPaths_[file.str()] = error ? file : IString(path.lexically_normal().string());
}

bool codaModel::sessionNameExists(const IString& name) const { return front_ && front_->doesNameExist(name); }

void codaModel::setSessionName(const IString& name) {
  if (front_) front_->setName(name);
}

void codaModel::resetSessionName() { setSessionName(IString()); }

// --- status

void codaModel::setStatus(unsigned long messageId) {
  status_ = KivMessages::instance()->loadString(messageId);
  // The id is kept beside the text so that noteChangesSinceSave can recognize the saved message
  // without comparing translated text.
  statusMessage_ = messageId;
  // Sent last, so an observer that reads the status on this event gets the new text and id.
  notifyObservers(statusId);
}

void codaModel::setStatus(unsigned long messageId, const IString& arg1) {
  status_ = KivMessages::instance()->loadString(messageId, arg1);
  statusMessage_ = messageId;
  notifyObservers(statusId);
}

void codaModel::setStatus(unsigned long messageId, const IString& arg1, const IString& arg2) {
  status_ = KivMessages::instance()->loadString(messageId, arg1, arg2);
  statusMessage_ = messageId;
  notifyObservers(statusId);
}

void codaModel::noteChangesSinceSave() {
  // Work under way in the background (an import, a generation) changes
  // the maps that isDirty walks and the status, on its own thread; nothing
  // is read until its end has been delivered here, after which the program
  // falls idle again. The executor is busy until then, and only this
  // thread sets and clears that.
  if (worker_ != nullptr && worker_->isBusy()) return;
  // The id is compared first, so the maps are walked only while the saved message stands.
  // setStatus then replaces that id, so the next idle call does nothing until another save sets it
  // again.
  if (statusMessage_ == KIV_MSG_MAPPING_SAVED && isDirty()) setStatus(KIV_MSG_CHANGED_SINCE_SAVE);
}

// --- generation settings

IString codaModel::getGenDirectory() const { return front_->getGenerateDirectory(); }

// The folder output really goes to: the current directory at the time of the call when that switch
// is on, else the stored setting, which getGenDirectory returns regardless of the switch.
IString codaModel::getGenToDirectory() const {
  return front_->isGenToCWD() ? codaEnv::getCWD() : front_->getGenerateDirectory();
}

void codaModel::setGenDirectory(const IString& directory) {
  front_->setGenerateDirectory(directory);
  setDirty(true);
}

void codaModel::setGenToCWD(bool toCurrentDirectory) {
  front_->setGenToCWD(toCurrentDirectory);
  setDirty(true);
}

bool codaModel::isGenToCWD() const { return front_->isGenToCWD(); }

IString codaModel::getPackagePath() const { return front_->getPackagePath(); }

bool codaModel::filesExist(ISequence<IString>& existing, ClassInfo* cls) {
  ITraceScope scope("codaModel::filesExist(ISequence<IString>&,ClassInfo*)", __LINE__);
  codeGenerator* generator = codeGenerator::instance(cls->getGenLanguage());
  KIV_ASSERT(generator != nullptr);
  // fileNames takes no class, so the generator has to be resolved for cls before it is asked for
  // names.
  generator->resolve(cls);
  ISequence<IString> names;
  generator->fileNames(names, true);
  IString saved = codaEnv::getCWD();
  // The generated names are looked up from the output folder, so it is made current for the loop.
  // With isGenToCWD on, this is the folder that is current already.
  codaEnv::setCWD(getGenToDirectory());
  bool found = false;
  for (const IString& name : names) {
    if (front_->doesNameExist(name)) {
      found = true;
      // Added behind whatever the caller's sequence already holds; it is not emptied here, so the
      // result tells only about this call.
      existing.addAsLast(name);
    }
  }
  codaEnv::setCWD(saved);
  return found;
}

IString codaModel::outputRefusal(ClassInfo* cls) {
  IString saved = codaEnv::getCWD();
  codaEnv::setCWD(getGenToDirectory());
  IString why;
  try {
    const auto refused = outputClashes::findUnplain({cls});
    // Only one class was passed in, so the first entry's text is the reason. An empty result means
    // that nothing was refused.
    if (!refused.empty()) why = refused.begin()->second;
  } catch (...) {
    // The caller's current directory has to come back on the failing path too, or later relative
    // names would resolve against the output folder.
    codaEnv::setCWD(saved);
    throw;
  }
  codaEnv::setCWD(saved);
  return why;
}

// --- long operations

void codaModel::generate(ClassInfo* cls, bool background) {
  ModelOnThreadAction::run(new GenerateOnThreadAction(this, cls), background);
}

void codaModel::generate(const IString& className, const IString& directory, bool background) {
  ClassInfo* pClass = GlobClass::instance()->findClass(className, false);
  KIV_ASSERT(pClass != nullptr);
  // An empty directory leaves the current one alone. Otherwise the change outlasts the call,
  // unlike in filesExist, and getGenToDirectory follows it when isGenToCWD is on.
  if (!directory.isEmpty()) codaEnv::setCWD(directory);
  generate(pClass, background);
}

void codaModel::generateAll(const IString& directory, bool background) {
  if (!directory.isEmpty()) codaEnv::setCWD(directory);
  ModelOnThreadAction::run(new GenerateAllOnThreadAction(this, true), background);
}

void codaModel::generateAll(const IString& directory, const std::function<void(ClassInfo*)>& announce,
                            const std::function<void(const IString&)>& refused) {
  if (!directory.isEmpty()) codaEnv::setCWD(directory);
  // Runs in the foreground, so both callbacks are done with when this returns.
  ModelOnThreadAction::run(new GenerateAllOnThreadAction(this, true, announce, refused), false);
}

void codaModel::generateAllExcept(const std::set<const ClassInfo*>& skipped) {
  ModelOnThreadAction::run(new GenerateAllOnThreadAction(this, true, {}, {}, skipped), true);
}

void codaModel::kivSave(const IString& file, bool background) {
  rememberMappingFile(file);
  ModelOnThreadAction::run(new KivSaveOnThreadAction(this, file, false), background);
}

void codaModel::kivSaveToNewName(const IString& file) {
  rememberMappingFile(file);
  ModelOnThreadAction::run(new KivSaveOnThreadAction(this, file, false, true), false);
}

void codaModel::kivExport(const IString& file, bool background) {
  // No path is remembered here, nor in kivImport: getMappingPath goes by the names given to save
  // and load.
  ModelOnThreadAction::run(new KivSaveOnThreadAction(this, file, true), background);
}

unsigned char codaModel::kivLoad(const IString& file, bool background) {
  rememberMappingFile(file);
  // The reference keeps the action alive after run returns, so that its result can still be read.
  IDAActionReference action = ModelOnThreadAction::run(new KivLoadOnThreadAction(this, file, false), background);
  // In the background the action may still be running, so its result is not read; 1 then means
  // only that the load was started, not that it succeeded.
  return background ? 1 : static_cast<KivLoadOnThreadAction*>(action.get())->result();
}

unsigned char codaModel::kivImport(const IString& file, bool background) {
  IDAActionReference action = ModelOnThreadAction::run(new KivLoadOnThreadAction(this, file, true), background);
  return background ? 1 : static_cast<KivLoadOnThreadAction*>(action.get())->result();
}

// --- catalog operations

bool codaModel::mayRunInBackground(RDBModule* module) {
  // ODBC drivers are not trusted off the thread that uses them otherwise.
  return ModelServices::current().getDbType(*module) != dbODBC;
}

RDBModule* codaModel::moduleOf(DbInfo* db) {
  // Only the database type is filled in, since the datastore taken from this name is all that
  // chooses the module.
  QualName kindOnly(db->getDbType(), IString(), IString(), IString());
  return ModelServices::current().createRDBModule(kindOnly.getDatastore());
}

void codaModel::getTableNames(QualNameSeq& names, RDBModule* module, const IString& database, const IString& owner,
                              const IString& name, const IString& type) {
  // names is filled by the action, which for databases other than ODBC may still be running after
  // this returns; the caller must keep the sequence alive until then.
  ModelOnThreadAction::run(new GetTablesOnThreadAction(this, module, database, names, owner, name, type),
                           mayRunInBackground(module));
}

void codaModel::dbGetStoredProcNames(ISequence<IString>& names, DbInfo* db, const IString& owner) {
  RDBModule* module = moduleOf(db);
  ModelOnThreadAction::run(new GetSpNamesOnThreadAction(this, module, db->getName(), names, owner),
                           mayRunInBackground(module));
}

void codaModel::addSpFromDb(const IString& procedure, DbInfo* db) {
  RDBModule* module = moduleOf(db);
  ModelOnThreadAction::run(new AddSpOnThreadAction(this, module, db->getName(), procedure, db),
                           mayRunInBackground(module));
}

void codaModel::validatePO(ClassInfo* cls, const IString& statement, MngColInfoSeq& columns,
                           SqlParamInfoPtrSeq& params) {
  ITrace::write("codaModel::validatePO " + statement);
  // Started in the background, so columns and params must outlive this call and are not to be read
  // as results right after it.
  ModelOnThreadAction::run(new ValidateOnThreadAction(this, cls, statement, columns, params), true);
}

void codaModel::createPOs(const QualNameSeq& tables, RDBModule* module, genDataAPI api, genLanguage language,
                          const IString& classComment, bool background) {
  ModelOnThreadAction::run(new MapPOsOnThreadAction(this, tables, module, api, language, classComment),
                           background && mayRunInBackground(module));
}
