// modelactions.cpp - the model root's background actions.
#include "core/services/modelactions.hpp"

#include "core/codegen/codegenerator.hpp"
#include "core/codegen/generationpipeline.hpp"
#include "core/codegen/generationrefusal.hpp"
#include "core/codegen/outputclashes.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/qualifystatement.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivio.hpp"
#include "ida/idaexcpt.hpp"
#include "trellis/iexception.hpp"
#include "trellis/itrace.hpp"

#include <string>
#include <utility>
#include <vector>

namespace {

ModelServices& services() { return ModelServices::current(); }

// Writes a class's output files into the current directory: all but the
// part files, unless the class asks for those too.
void generateClass(ClassInfo* cls) {
  codeGenerator* generator = codeGenerator::instance(cls->getGenLanguage());
  if (generator == nullptr) codaDebug::assertFailed("pGen != 0", __LINE__, __FILE__);
  GenerationTurn turn(generator, cls);
  generator->resolve(cls);
  generator->generateFiles(codeGenerator::noPartFiles);
}

// Every class of the session, with the package path the generation folder
// gives them: what one run writes into that folder.
std::vector<ClassInfo*> classesOfTheFolder(const codaModel* m) {
  std::vector<ClassInfo*> classes;
  for (const auto& entry : GlobClass::instance()->getClsDict()) {
    entry.second->setPackagePath(m->getPackagePath());
    classes.push_back(entry.second);
  }
  return classes;
}

// Status ids of the model's catalog, mapping-file and generation work.
enum : unsigned long {
  statusGenerating = 700,
  statusGenerated = 701,
  statusConnecting = 702,
  statusFailed = 703,
  statusListingTables = 704,
  statusDescribing = 705,
  statusReady = 706,
  statusListingProcedures = 707,
  statusReadingProcedure = 708,
  statusSaving = 709,
  statusSaved = 710,
  statusLoading = 713,
  statusLoaded = 714,
  statusMapping = 716,
  statusMappedTablesLeftOut = 717,
  statusMappedColumnsLeftOut = 718
};

}  // namespace

// --- ModelOnThreadAction

ModelOnThreadAction::ModelOnThreadAction(codaModel* model) : IDAOnThreadAction(model) {}

ModelOnThreadAction::~ModelOnThreadAction() = default;

codaModel* ModelOnThreadAction::model() const { return static_cast<codaModel*>(notifier()); }

void ModelOnThreadAction::reportFailure() { model()->setStatus(statusFailed); }

IDAActionReference ModelOnThreadAction::run(ModelOnThreadAction* action, bool background) {
  IDAActionReference reference(action);
  reference.executeOn(background ? action->model()->getExecutor() : nullptr);
  return reference;
}

// --- GenerateOnThreadAction

GenerateOnThreadAction::GenerateOnThreadAction(codaModel* model, ClassInfo* cls)
    : ModelOnThreadAction(model), class_(cls) {}

GenerateOnThreadAction::~GenerateOnThreadAction() = default;

void GenerateOnThreadAction::execute() {
  ITraceScope scope("GenerateOnThreadAction::execute()", __LINE__);
  codaModel* m = model();
  m->setStatus(statusGenerating, class_->getName());
  savedDirectory_ = codaEnv::getCWD();
  codaEnv::setCWD(m->getGenToDirectory());
  class_->setGenerated(false);
  // The class writes into a folder that the session's other classes write
  // into as well: it must not take their files or names.
  const auto clashes = outputClashes::find(classesOfTheFolder(m));
  if (auto clash = clashes.find(class_); clash != clashes.end())
    throwLocated(generationRefusal::Refused(clash->second, 0));
  const auto unplain = outputClashes::findUnplain({class_});
  if (!unplain.empty()) throwLocated(generationRefusal::Refused(unplain.begin()->second, 0));
  generateClass(class_);
}

void GenerateOnThreadAction::executeComplete() {
  class_->setGenerated(true);
  codaEnv::setCWD(savedDirectory_);
  model()->setStatus(statusGenerated);
  model()->notifyObservers(codaModel::codeGeneratedId);
}

void GenerateOnThreadAction::executeCompleteException() {
  if (!savedDirectory_.isEmpty()) codaEnv::setCWD(savedDirectory_);
  reportFailure();
}

// --- GenerateAllOnThreadAction

GenerateAllOnThreadAction::GenerateAllOnThreadAction(codaModel* model, bool clearGenerated,
                                                     std::function<void(ClassInfo*)> announce,
                                                     std::function<void(const IString&)> refused,
                                                     std::set<const ClassInfo*> skipped)
    : ModelOnThreadAction(model),
      clearGenerated_(clearGenerated),
      announce_(std::move(announce)),
      refused_(std::move(refused)),
      skipped_(std::move(skipped)) {}

GenerateAllOnThreadAction::~GenerateAllOnThreadAction() = default;

// The pipeline writes one class's files while it makes the next class's,
// and tells of each class in the order a class-by-class loop would.
void GenerateAllOnThreadAction::execute() {
  ITraceScope scope("GenerateAllOnThreadAction::execute()", __LINE__);
  codaModel* m = model();
  savedDirectory_ = codaEnv::getCWD();
  codaEnv::setCWD(m->getGenToDirectory());
  GenerationPipeline pipeline(
      [&](ClassInfo* cls) {
        current_ = cls;
        m->setStatus(statusGenerating, cls->getName());
        if (announce_) announce_(cls);
        if (clearGenerated_) cls->setGenerated(false);
      },
      [&](ClassInfo* cls) {
        cls->setGenerated(true);
        m->notifyObservers(codaModel::codeGeneratedId);
      });
  // A refused class has nothing written and leaves the pipeline as it was:
  // the other classes are still generated.
  IString refusals;
  try {
    // Classes that would share a file or a name, or write over something
    // that is no plain file, are refused before any class is written.
    const std::vector<ClassInfo*> classes = classesOfTheFolder(m);
    const auto clashes = outputClashes::find(classes);
    const auto unplain = outputClashes::findUnplain(classes);
    for (ClassInfo* cls : classes) {
      // Its files still count for the others' clashes above.
      if (skipped_.count(cls) != 0) continue;
      try {
        if (auto clash = clashes.find(cls); clash != clashes.end()) pipeline.refuse(cls, clash->second);
        if (auto found = unplain.find(cls); found != unplain.end()) pipeline.refuse(cls, found->second);
        pipeline.generate(cls, codeGenerator::noPartFiles);
      } catch (const generationRefusal::Refused& refusal) {
        if (refused_) {
          refused_(refusal.text());
        } else {
          if (!refusals.isEmpty()) refusals += "\n";
          refusals += refusal.text();
        }
      }
    }
    pipeline.finish();
  } catch (IException& failure) {
    // A failure that ends the run (a file that cannot be written, a
    // template that fails) is the one reported; the classes refused before
    // it are named under it, or the user would learn of them only on the
    // next run.
    if (!refusals.isEmpty()) failure.appendText("\n" + refusals);
    throw;
  }
  if (!refusals.isEmpty()) throw generationRefusal::Refused(refusals, 0);
}

void GenerateAllOnThreadAction::executeComplete() {
  codaEnv::setCWD(savedDirectory_);
  model()->setStatus(statusGenerated);
  model()->notifyObservers(codaModel::codeGeneratedAllId);
}

void GenerateAllOnThreadAction::executeCompleteException() {
  if (!savedDirectory_.isEmpty()) codaEnv::setCWD(savedDirectory_);
  reportFailure();
}

// --- ValidateOnThreadAction

ValidateOnThreadAction::ValidateOnThreadAction(codaModel* model, ClassInfo* cls, const IString& statement,
                                               MngColInfoSeq& columns, SqlParamInfoPtrSeq& params)
    : ModelOnThreadAction(model), columns_(columns), params_(params), class_(cls), statement_(statement) {}

ValidateOnThreadAction::~ValidateOnThreadAction() = default;

IString ValidateOnThreadAction::qualify(const IString& statement, const IString& qualifier) {
  return qualifyStatement(statement, qualifier);
}

void ValidateOnThreadAction::execute() {
  ITraceScope scope("ValidateOnThreadAction::execute()", __LINE__);
  const QualName& qualName = class_->getUQualName();
  statement_ = qualify(statement_, qualName.getQualifier());
  RDBModule* module = services().createRDBModule(qualName.getDatastore());
  model()->setStatus(statusConnecting, qualName.getDatabase());
  services().connect(*module, qualName.getDatabase());
  model()->setStatus(statusDescribing);
  result_ = services().getStatementInfo(*module, statement_, columns_, params_);
}

void ValidateOnThreadAction::executeComplete() {
  model()->setStatus(statusReady);
  model()->notifyObservers(INotificationEvent(codaModel::validatedId, *model(), IEventData(result_)));
}

void ValidateOnThreadAction::executeCompleteException() { reportFailure(); }

// --- GetTablesOnThreadAction

GetTablesOnThreadAction::GetTablesOnThreadAction(codaModel* model, RDBModule* module, const IString& database,
                                                 QualNameSeq& names, const IString& owner, const IString& name,
                                                 const IString& type)
    : ModelOnThreadAction(model), names_(names), module_(module), database_(database), owner_(owner),
      name_(name), type_(type) {}

GetTablesOnThreadAction::~GetTablesOnThreadAction() = default;

void GetTablesOnThreadAction::execute() {
  ITraceScope scope("GetTablesOnThreadAction::execute()", __LINE__);
  model()->setStatus(statusConnecting, database_);
  services().connect(*module_, database_);
  model()->setStatus(statusListingTables);
  services().getTableNames(*module_, names_, owner_, name_, type_);
}

void GetTablesOnThreadAction::executeComplete() {
  model()->setStatus(statusReady);
  model()->notifyObservers(codaModel::tableNamesAvailId);
}

void GetTablesOnThreadAction::executeCompleteException() { reportFailure(); }

// --- GetSpNamesOnThreadAction

GetSpNamesOnThreadAction::GetSpNamesOnThreadAction(codaModel* model, RDBModule* module, const IString& database,
                                                   ISequence<IString>& names, const IString& owner)
    : ModelOnThreadAction(model), names_(names), module_(module), database_(database), owner_(owner) {}

GetSpNamesOnThreadAction::~GetSpNamesOnThreadAction() = default;

void GetSpNamesOnThreadAction::execute() {
  ITraceScope scope("GetSpNamesOnThreadAction::execute()", __LINE__);
  model()->setStatus(statusConnecting, database_);
  services().connect(*module_, database_);
  model()->setStatus(statusListingProcedures);
  services().getStoreProcs(*module_, names_, owner_);
}

void GetSpNamesOnThreadAction::executeComplete() {
  model()->setStatus(statusReady);
  model()->notifyObservers(codaModel::spNamesAvailId);
}

void GetSpNamesOnThreadAction::executeCompleteException() { reportFailure(); }

// --- AddSpOnThreadAction

AddSpOnThreadAction::AddSpOnThreadAction(codaModel* model, RDBModule* module, const IString& database,
                                         const IString& procedure, DbInfo* db)
    : ModelOnThreadAction(model), module_(module), procedure_(procedure), database_(database), db_(db) {}

AddSpOnThreadAction::~AddSpOnThreadAction() = default;

void AddSpOnThreadAction::execute() {
  ITraceScope scope("AddSpOnThreadAction::execute()", __LINE__);
  model()->setStatus(statusConnecting, database_);
  services().connect(*module_, database_);
  model()->setStatus(statusReadingProcedure, procedure_);
  // The procedure copies the parameters; the read ones go with this list.
  struct Parameters : SqlParamInfoPtrSeq {
    ~Parameters() {
      for (SqlParamInfo* param : *this) delete param;
    }
  } params;
  // A routine off the search path is registered under its schema and
  // name, which its calls name it by.
  IString schema, routine;
  services().locateRoutine(*module_, procedure_, schema, routine);
  result_ = services().getStoreProcParams(*module_, procedure_, params);
  // The procedure is added even when its parameters could not be read.
  auto* procedure = new StoredProcedureInfo(schema.isEmpty() ? procedure_ : schema + "." + routine, params);
  procedure->setSchema(schema);
  // Calls quote the name, which is the routine's own.
  procedure->setCatalogName(true);
  try {
    procedure->setProcedure(services().isProcedure(*module_, procedure_));
    db_->addSP(procedure);
  } catch (...) {
    delete procedure;
    throw;
  }
}

void AddSpOnThreadAction::executeComplete() {
  model()->setStatus(statusReady);
  model()->notifyObservers(INotificationEvent(codaModel::spAddedId, *model(), IEventData(result_)));
}

void AddSpOnThreadAction::executeCompleteException() { reportFailure(); }

// --- KivLoadOnThreadAction

KivLoadOnThreadAction::KivLoadOnThreadAction(codaModel* model, const IString& file, bool import)
    : ModelOnThreadAction(model), import_(import), file_(file) {}

KivLoadOnThreadAction::~KivLoadOnThreadAction() = default;

void KivLoadOnThreadAction::execute() {
  ITraceScope scope("KivLoadOnThreadAction::execute()", __LINE__);
  codaModel* m = model();
  m->setStatus(statusLoading);
  m->setBatchUpdate(true);
  try {
    if (import_) {
      result_ = m->getKivIO()->kivImport(file_);
      m->setDirty(true);
    } else {
      result_ = m->getKivIO()->kivLoad(file_);
    }
  } catch (const IException&) {
    // A failed load leaves an empty session. A failed import leaves the
    // session as it was: the front checks the file first and puts back
    // what a half-read file added. Either way observers that saw a batch
    // start see its end.
    if (!import_) m->reset();
    m->notifyObservers(codaModel::batchUpdateStopId);
    m->setStatus(statusReady);
    throw;
  }
}

void KivLoadOnThreadAction::executeComplete() {
  model()->setBatchUpdate(false);
  model()->setStatus(statusLoaded);
  model()->notifyObservers(
      INotificationEvent(codaModel::kivLoadId, *model(), IEventData(static_cast<unsigned long>(result_))));
}

void KivLoadOnThreadAction::executeCompleteException() { model()->setBatchUpdate(false); }

// --- KivSaveOnThreadAction

KivSaveOnThreadAction::KivSaveOnThreadAction(codaModel* model, const IString& file, bool exportOnly, bool toNewName)
    : ModelOnThreadAction(model), export_(exportOnly), toNewName_(toNewName), file_(file) {}

KivSaveOnThreadAction::~KivSaveOnThreadAction() = default;

void KivSaveOnThreadAction::execute() {
  ITraceScope scope("KivSaveOnThreadAction::execute()", __LINE__);
  codaModel* m = model();
  m->setStatus(statusSaving);
  if (export_) {
    bool wasDirty = m->isDirty();
    m->getKivIO()->kivExport(file_);
    m->setDirty(wasDirty);
  } else if (toNewName_) {
    m->getKivIO()->kivSaveToNewName(file_);
  } else {
    m->getKivIO()->kivSave(file_);
  }
}

void KivSaveOnThreadAction::executeComplete() {
  model()->setStatus(statusSaved);
  model()->notifyObservers(codaModel::kivSaveId);
}

void KivSaveOnThreadAction::executeCompleteException() { reportFailure(); }

// --- MapPOsOnThreadAction

MapPOsOnThreadAction::MapPOsOnThreadAction(codaModel* model, const QualNameSeq& tables, RDBModule* module,
                                           genDataAPI api, genLanguage language, const IString& classComment)
    : ModelOnThreadAction(model), tables_(tables), api_(api), language_(language), classComment_(classComment),
      module_(module) {}

MapPOsOnThreadAction::~MapPOsOnThreadAction() = default;

void MapPOsOnThreadAction::execute() {
  ITraceScope scope("MapPOsOnThreadAction::execute()", __LINE__);
  codaModel* m = model();
  m->setBatchUpdate(true);
  // A table the data source no longer lists is left out and the others
  // are mapped, as is a table without the columns its catalog does not
  // describe, a table or view the driver fails to describe at all (a
  // SQLite view that calls a function only its application defines), and
  // one without a column a class could map; a class is made without the
  // columns of a type no attribute holds. The run then ends with the
  // messages that name them all.
  IString unlisted;
  std::vector<IString> leftOut;
  for (const QualName& table : tables_) {
    m->setStatus(statusMapping, table.getName());
    QualName name = table;
    columnSetInfo* columnSet = nullptr;
    try {
      columnSet = services().dbLoad(name, *module_);
    } catch (const IException& failure) {
      if (failure.errorId() == KIV_MSG_COLUMNS_LEFT_OUT) {
        leftOut.push_back(failure.text());
        columnSet = ColumnSetDictionary::instance()->findTableOrView(name.getFullyQualifiedName());
      } else if (failure.errorId() == KIV_MSG_NOT_DESCRIBED) {
        // Nothing of it was made: no column to map.
        leftOut.push_back(failure.text());
        ++skipped_;
        continue;
      } else if (failure.errorId() == KIV_MSG_NOT_IN_CATALOG) {
        unlisted += (unlisted.isEmpty() ? "" : ", ") + table.getName();
        ++skipped_;
        continue;
      } else if (dynamic_cast<const IDAException*>(&failure) &&
                 !ColumnSetDictionary::instance()->containsTableOrView(name.getFullyQualifiedName())) {
        // The driver refused before anything of it was made; a failure
        // after its column set was made still ends the run.
        leftOut.push_back(KivMessages::instance()->loadString(KIV_MSG_NOT_DESCRIBED, table.getName(), failure.text()));
        ++skipped_;
        continue;
      } else {
        throw;
      }
    }
    try {
      // Columns of a type no attribute holds are named with the others left
      // out; the class is made without them.
      if (ClassInfo* cls = services().mapCreate(columnSet, language_, api_, classComment_)) {
        IString withoutType = codaModel::columnsWithoutAttributeType(*cls);
        if (!withoutType.isEmpty()) leftOut.push_back(withoutType);
      }
    } catch (const IException& failure) {
      // Columns of types no attribute can hold, and no other: the table
      // stays in the session without a class.
      if (failure.errorId() != KIV_MSG_NOT_DESCRIBED) throw;
      leftOut.push_back(failure.text());
      ++skipped_;
      continue;
    }
    ++mapped_;
  }
  if (unlisted.isEmpty() && leftOut.empty()) return;
  namedLeftOut_ = true;
  IString text = unlisted.isEmpty() ? IString() : KivMessages::instance()->loadString(KIV_MSG_NOT_IN_CATALOG, unlisted);
  for (const IString& columns : leftOut) text += (text.isEmpty() ? "" : "\n") + columns;
  throwLocated(IException(text, unlisted.isEmpty() ? KIV_MSG_COLUMNS_LEFT_OUT : KIV_MSG_NOT_IN_CATALOG));
}

void MapPOsOnThreadAction::executeComplete() {
  model()->setBatchUpdate(false);
  model()->setStatus(statusReady);
  model()->notifyObservers(codaModel::mapCompleteId);
}

void MapPOsOnThreadAction::executeCompleteException() {
  model()->setBatchUpdate(false);
  // A run that mapped what it could and named the rest did not stop: the
  // status says what it did, the message what it left out.
  if (!namedLeftOut_)
    reportFailure();
  else if (skipped_ > 0)
    model()->setStatus(statusMappedTablesLeftOut, IString(mapped_), IString(skipped_));
  else
    model()->setStatus(statusMappedColumnsLeftOut, IString(mapped_));
}
