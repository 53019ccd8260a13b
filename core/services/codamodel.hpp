// codamodel.hpp - the root of a session.
//
// One codaModel per process, reached through codaModel::instance(). It
// makes sure the three dictionaries of the mapping exist and empties them on
// reset, owns the mapping-file front (which keeps the session name and the
// generation settings) and runs every long operation as an action object on
// its background executor, or at once on the calling thread when the caller
// asks for that. Observers learn about status texts, batch updates, loads,
// saves, generation and mapping through the notification ids below; those
// sent while an action works arrive on the worker thread, completions and
// IDAOnThread::iExceptionOccurredId on the thread that started the action.
//
// A host bridge derives its own model and stores it in pCodaModel before
// anything calls instance(); its constructor replaces the front. Whichever
// model is constructed last answers the model objects' questions about the
// session (batch update, Java IDE host).
#ifndef CORE_SERVICES_CODAMODEL_HPP
#define CORE_SERVICES_CODAMODEL_HPP

#include "core/model/kivtypes.hpp"
#include "core/model/modelsession.hpp"
#include "core/model/modelservices.hpp"
#include "trellis/inotifier.hpp"
#include "trellis/isequence.hpp"
#include "trellis/istring.hpp"

#include <functional>
#include <map>
#include <set>
#include <memory>

namespace generatedNames {
class AttributeMembers;
}
class ClassInfo;
class DbInfo;
class IDAOnThread;
class KivIO;
class attrInfo;
class colInfo;
class columnSetInfo;

class codaModel : public IStandardNotifier, public ModelSession {
public:
  static const INotificationId batchUpdateStartId;
  static const INotificationId batchUpdateStopId;
  static const INotificationId mapCreateClassId;  // event data: the ClassInfo*
  static const INotificationId mapCreateTableId;  // event data: the columnSetInfo*
  static const INotificationId modelResetPendingId;
  static const INotificationId codeGeneratedId;
  static const INotificationId codeGeneratedAllId;
  static const INotificationId validatedId;  // event data: the result, a flag
  static const INotificationId tableNamesAvailId;
  static const INotificationId spNamesAvailId;
  static const INotificationId spAddedId;  // event data: the parameter-read result, a flag
  static const INotificationId statusId;
  static const INotificationId kivLoadId;  // event data: the load result code
  static const INotificationId kivSaveId;
  static const INotificationId mapCompleteId;
  static const INotificationId kstStartGUIId;
  static const INotificationId kstStopGUIId;

  // The installed model.
  static codaModel* pCodaModel;
  // The installed model; on the first call with none, a plain one.
  static codaModel* instance();

  codaModel();
  ~codaModel() override;

  // On a GUI thread, starts parsing the variant's templates and
  // registering the catalog plug-ins, each on an executor of its own, so
  // that the first generation and the first catalog use need not wait.
  // Elsewhere it does nothing.
  void preInitialize();

  codaModel(const codaModel&) = delete;
  codaModel& operator=(const codaModel&) = delete;

  // --- host
  bool isNoxModel() const override;
  bool isKstModel() const override;
  virtual IString getNodeName() const;
  virtual IString getPackageName() const;
  // Releases a host connection before the process ends.
  virtual void cleanForExit();
  bool isExitRequested() const { return exitRequested_; }
  void setExitRequested(bool requested) { exitRequested_ = requested; }
  void setKstSessionName(const IString& name) { kstSessionName_ = name; }
  IString getKstSessionName() const override { return kstSessionName_; }
  void setKstDirName(const IString& name) { kstDirName_ = name; }
  const IString& getKstDirName() const { return kstDirName_; }

  // --- session state
  // Empties the session: classes, then column sets, then databases; the
  // catalog plug-ins are registered anew on next use.
  void reset();
  // Empties the session for a new mapping (File > New): beside reset, the
  // file the session last read or wrote is forgotten, so a later save onto
  // it is checked only as any new file is (the Save As question). A reset
  // that puts the same session back (a failed import) keeps it.
  void startNewSession();
  bool isBatchUpdate() const override { return batchUpdate_; }
  void setBatchUpdate(bool batch) { batchUpdate_ = batch; }
  // The model's own flag only.
  void setDirty(bool dirty) { dirty_ = dirty; }
  // True when the model or any dictionary (and so any element) is dirty.
  bool isDirty() const;
  void resetDirty();

  // --- session name, kept by the front
  KivIO* getKivIO() const { return front_.get(); }
  IString getSessionName() const override;
  bool sessionNameExists(const IString& name) const;
  virtual void setSessionName(const IString& name);
  // A plain session forgets its name; host models keep theirs.
  virtual void resetSessionName();
  // The older file that the session was converted from, which generated
  // code names as its source while the session has no name of its own.
  void setConvertedFrom(const IString& file) { convertedFrom_ = file; }
  IString getMappingPath() const override;
  IString getSourceName() const override;

  // --- status text: a message of the core's catalog
  const IString& getStatus() const { return status_; }
  void setStatus(unsigned long messageId);
  void setStatus(unsigned long messageId, const IString& arg1);
  void setStatus(unsigned long messageId, const IString& arg1, const IString& arg2);
  // Replaces a status that says the mapping was saved once it has changed
  // again; windows call it when they fall idle.
  void noteChangesSinceSave();

  // --- generation settings, kept by the front
  IString getGenDirectory() const;
  // The directory generation writes into: the current one when the front
  // says so, else the generation directory.
  IString getGenToDirectory() const;
  void setGenDirectory(const IString& directory);
  void setGenToCWD(bool toCurrentDirectory);
  bool isGenToCWD() const;
  IString getPackagePath() const;
  // Appends to existing each output file of cls that exists already in the
  // directory generation would write into; true when there was one.
  bool filesExist(ISequence<IString>& existing, ClassInfo* cls);
  // The text of the refusal that generating cls would meet at its outputs
  // in the directory generation would write into (outputClashes::
  // findUnplain), empty for none: asked before "replace?", so that a
  // class whose files will not be written is not asked about them.
  IString outputRefusal(ClassInfo* cls);

  // --- long operations; background true runs them on the executor
  virtual void generate(ClassInfo* cls, bool background);
  // Looks the class up by its exact name; a directory that is not empty
  // becomes the current one and stays so.
  virtual void generate(const IString& className, const IString& directory, bool background);
  virtual void generateAll(const IString& directory, bool background);
  // generateAll in the foreground for a console: announce is told of each
  // class as its turn comes, before anything of the class is reported, and
  // refused of each class that was refused, with the text that says why.
  void generateAll(const IString& directory, const std::function<void(ClassInfo*)>& announce,
                   const std::function<void(const IString&)>& refused);
  // generateAll in the background into the generation directory as it is,
  // passing over the classes in skipped (whose existing files the user
  // chose to keep): they are neither written nor refused.
  void generateAllExcept(const std::set<const ClassInfo*>& skipped);
  void kivSave(const IString& file, bool background);
  // kivSave in the foreground to a name the user chose as a new one: a file
  // that appeared under it since is not replaced, the save is refused.
  void kivSaveToNewName(const IString& file);
  void kivExport(const IString& file, bool background);
  // In the foreground the load result code; in the background true at once,
  // the code following with kivLoadId.
  unsigned char kivLoad(const IString& file, bool background);
  unsigned char kivImport(const IString& file, bool background);

  // --- catalog operations; always in the background, except through an
  // ODBC module, whose catalog is read on the calling thread
  void getTableNames(QualNameSeq& names, RDBModule* module, const IString& database, const IString& owner,
                     const IString& name, const IString& type);
  // The owner filters the procedures by schema, as the table filter's
  // owner does tables; "*" or empty lists every schema but the system's.
  void dbGetStoredProcNames(ISequence<IString>& names, DbInfo* db, const IString& owner = IString());
  void addSpFromDb(const IString& procedure, DbInfo* db);
  // Always in the background; the result comes with validatedId.
  void validatePO(ClassInfo* cls, const IString& statement, MngColInfoSeq& columns, SqlParamInfoPtrSeq& params);
  // Maps each table to a class: in the background when asked, except
  // through an ODBC module.
  void createPOs(const QualNameSeq& tables, RDBModule* module, genDataAPI api, genLanguage language,
                 const IString& classComment, bool background);

  // --- table and query mapping, on the calling thread
  // Connects a module to a database without an owner window or observer.
  void dbConnect(const IString& database, RDBModule& module);
  // Reads one table or view of a connected module into a new column set of
  // the session, with its columns and, for a table, its primary and foreign
  // keys; completes the qualified name from the catalog. A column set of
  // that name in the session already is refused (message 520 or 521).
  // Announces mapCreateTableId. Columns the catalog does not describe are
  // left out: the column set is made and announced without them, and then
  // message 545 that names them is thrown (its error id too); the column
  // set is the session's under the completed name.
  columnSetInfo* dbLoad(QualName& table, RDBModule& module);
  // Appends every table of the connected database.
  void dbGetTableOrViewNames(QualNameSeq& names, RDBModule& module) const;
  void dbGetDatabaseNames(ISequence<IString>& names, RDBModule& module) const;
  // Describes a query through a connected module into two empty sequences:
  // result columns (copies the caller owns) and parameters. A result column
  // whose name begins with a digit is renamed (message 326 and a counter).
  // False when the data source could not describe it.
  bool validateVO(RDBModule& module, const IString& statement, colInfoSeq& columns, SqlParamInfoPtrSeq& params);
  // Creates the class of a column set: a class name from the table's name
  // (message 324 when that is no identifier), unique in the session, with
  // file and DLL names cut to fit, one attribute per supported column and
  // the default methods. Announces mapCreateClassId.
  ClassInfo* mapCreate(columnSetInfo* columnSet, genLanguage language, genDataAPI api,
                       const IString& classComment);
  // What the default mapping of a class left out: the message that names
  // the columns of its column set that have no attribute because no
  // attribute type holds their SQL type (588), with what that does to its
  // data identifier where key columns are among them (587, 589); empty
  // when every column's type is held. mapCreate does not fail for them,
  // so its callers tell the user with this text.
  static IString columnsWithoutAttributeType(const ClassInfo& cls);
  // Gives a class without attributes one attribute per supported column;
  // the class takes the column set's read-only flag either way.
  void computeDefaultMap(ClassInfo* cls, columnSetInfo* columnSet);
  // Creates and adds the attribute of one column: the wished name, or the
  // column's name in lower case (message 325 when that is no identifier),
  // made unique in the class. A primary-key column of a table becomes a
  // data identifier. The flag has no effect. members, when given, holds
  // the members of every attribute of the class, which the name is then
  // checked against instead of the class's attributes one by one.
  void mapColToAttr(colInfo* column, columnSetInfo* columnSet, attrInfo*& attribute, ClassInfo* cls,
                    const IString& wishedName, bool unused, generatedNames::AttributeMembers* members = nullptr);
  // A query over tables as a new column set of the session, taking the
  // columns and the parameters; the caller creates its class.
  columnSetInfo* createVO(const IString& name, const IString& statement, const QualNameSeq& tables,
                          const colInfoSeq& columns, SqlParamInfoPtrSeq& params);

  // The executor the model's actions run on. The runtime may delete it
  // when the last window closes; the model then makes a new one on next use.
  IDAOnThread* getExecutor();

protected:
  // For host models: replaces the front (taking it) and deletes the old one.
  void setKivIO(KivIO* front);

private:
  class ExecutorWatch;
  // Whether a catalog operation through module may leave the calling thread.
  static bool mayRunInBackground(RDBModule* module);
  static RDBModule* moduleOf(DbInfo* db);
  void rememberMappingFile(const IString& file);

  // Deletes itself; the watch forgets it then.
  IDAOnThread* worker_ = nullptr;
  std::unique_ptr<KivIO> front_;
  std::unique_ptr<ExecutorWatch> watch_;
  bool dirty_ = false;
  IString convertedFrom_;
  // Each mapping file the session was read from or written to, as named,
  // with its absolute path at that time.
  std::map<std::string, IString> mappingPaths_;
  bool batchUpdate_ = false;
  IString status_;
  unsigned long statusMessage_ = 0;
  bool exitRequested_ = false;
  IString kstDirName_;
  IString kstSessionName_;
};

#endif
