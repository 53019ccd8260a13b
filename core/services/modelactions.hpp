// modelactions.hpp - the long operations of the model root as action
// objects.
//
// Each action keeps the inputs of one operation, does the work in execute()
// and reports in executeComplete(): the closing status text and the
// operation's notification through the model. executeCompleteException()
// undoes what execute() left for the starting thread to see (current
// directory, batch flag) and sends nothing; the executor's failure
// notification follows it. run() hands an action to the model's executor
// (execute() on the worker, the completion later on the starting thread) or
// runs it at once on the calling thread, where a failure reaches the caller.
//
// References to the caller's sequences and pointers to model objects are
// not owned; the caller reads a filled sequence only after the completion.
#ifndef CORE_SERVICES_MODELACTIONS_HPP
#define CORE_SERVICES_MODELACTIONS_HPP

#include "core/model/kivtypes.hpp"
#include "core/model/modelservices.hpp"
#include "ida/idathrd.hpp"
#include "trellis/istring.hpp"

#include <functional>
#include <set>

class ClassInfo;
class DbInfo;
class codaModel;

class ModelOnThreadAction : public IDAOnThreadAction {
public:
  explicit ModelOnThreadAction(codaModel* model);
  ~ModelOnThreadAction() override;

  codaModel* model() const;

  // Runs action (taking it) on the model's executor when background is
  // true, else at once. A busy executor refuses (message 1267) and the
  // action is dropped unrun. Returns the reference, so a foreground caller
  // can read the action's result.
  static IDAActionReference run(ModelOnThreadAction* action, bool background);

protected:
  // After a failure the status line says so, instead of still naming the
  // step that failed ("Connecting to database ...").
  void reportFailure();
};

class GenerateOnThreadAction : public ModelOnThreadAction {
public:
  GenerateOnThreadAction(codaModel* model, ClassInfo* cls);
  ~GenerateOnThreadAction() override;
  void execute() override;
  void executeComplete() override;
  void executeCompleteException() override;

private:
  ClassInfo* class_;
  IString savedDirectory_;
};

class GenerateAllOnThreadAction : public ModelOnThreadAction {
public:
  // announce, when set, is told of each class as its turn comes, before
  // anything of the class is reported. A class that is refused
  // (generationRefusal::Refused) does not stop the run: refused, when set,
  // is told of it at its turn; otherwise the run ends throwing Refused with
  // every refused class's text, one a line, once the others are written.
  // The classes in skipped are passed over: neither written nor refused.
  GenerateAllOnThreadAction(codaModel* model, bool clearGenerated, std::function<void(ClassInfo*)> announce = {},
                            std::function<void(const IString&)> refused = {},
                            std::set<const ClassInfo*> skipped = {});
  ~GenerateAllOnThreadAction() override;
  void execute() override;
  void executeComplete() override;
  void executeCompleteException() override;

private:
  ClassInfo* current_ = nullptr;
  IString savedDirectory_;
  bool clearGenerated_;
  std::function<void(ClassInfo*)> announce_;
  std::function<void(const IString&)> refused_;
  std::set<const ClassInfo*> skipped_;
};

class ValidateOnThreadAction : public ModelOnThreadAction {
public:
  ValidateOnThreadAction(codaModel* model, ClassInfo* cls, const IString& statement, MngColInfoSeq& columns,
                         SqlParamInfoPtrSeq& params);
  ~ValidateOnThreadAction() override;
  void execute() override;
  void executeComplete() override;
  void executeCompleteException() override;

  bool result() const { return result_; }
  // The statement with every "%QUAL%" replaced by the qualifier and a dot,
  // or removed when the qualifier is empty.
  static IString qualify(const IString& statement, const IString& qualifier);

private:
  MngColInfoSeq& columns_;
  SqlParamInfoPtrSeq& params_;
  ClassInfo* class_;
  IString statement_;
  bool result_ = false;
};

class GetTablesOnThreadAction : public ModelOnThreadAction {
public:
  GetTablesOnThreadAction(codaModel* model, RDBModule* module, const IString& database, QualNameSeq& names,
                          const IString& owner, const IString& name, const IString& type);
  ~GetTablesOnThreadAction() override;
  void execute() override;
  void executeComplete() override;
  void executeCompleteException() override;

private:
  QualNameSeq& names_;
  RDBModule* module_;
  IString database_;
  IString owner_;
  IString name_;
  IString type_;
};

class GetSpNamesOnThreadAction : public ModelOnThreadAction {
public:
  GetSpNamesOnThreadAction(codaModel* model, RDBModule* module, const IString& database,
                           ISequence<IString>& names, const IString& owner);
  ~GetSpNamesOnThreadAction() override;
  void execute() override;
  void executeComplete() override;
  void executeCompleteException() override;

private:
  ISequence<IString>& names_;
  RDBModule* module_;
  IString database_;
  IString owner_;
};

class AddSpOnThreadAction : public ModelOnThreadAction {
public:
  AddSpOnThreadAction(codaModel* model, RDBModule* module, const IString& database, const IString& procedure,
                      DbInfo* db);
  ~AddSpOnThreadAction() override;
  void execute() override;
  void executeComplete() override;
  void executeCompleteException() override;

  bool result() const { return result_; }

private:
  RDBModule* module_;
  IString procedure_;
  IString database_;
  DbInfo* db_;
  bool result_ = false;
};

class KivLoadOnThreadAction : public ModelOnThreadAction {
public:
  KivLoadOnThreadAction(codaModel* model, const IString& file, bool import);
  ~KivLoadOnThreadAction() override;
  void execute() override;
  void executeComplete() override;
  void executeCompleteException() override;

  unsigned char result() const { return result_; }

private:
  bool import_;
  IString file_;
  unsigned char result_ = 0;
};

class KivSaveOnThreadAction : public ModelOnThreadAction {
public:
  // exportOnly: the session keeps its name and dirty state; toNewName: the
  // user chose file as a new name (KivIO::kivSaveToNewName).
  KivSaveOnThreadAction(codaModel* model, const IString& file, bool exportOnly, bool toNewName = false);
  ~KivSaveOnThreadAction() override;
  void execute() override;
  void executeComplete() override;
  void executeCompleteException() override;

private:
  bool export_;
  bool toNewName_;
  IString file_;
};

class MapPOsOnThreadAction : public ModelOnThreadAction {
public:
  MapPOsOnThreadAction(codaModel* model, const QualNameSeq& tables, RDBModule* module, genDataAPI api,
                       genLanguage language, const IString& classComment);
  ~MapPOsOnThreadAction() override;
  void execute() override;
  void executeComplete() override;
  void executeCompleteException() override;

private:
  QualNameSeq tables_;
  genDataAPI api_;
  genLanguage language_;
  IString classComment_;
  RDBModule* module_;
  // What the run did when it ended by naming what it left out: the
  // classes it made and the tables it left out.
  bool namedLeftOut_ = false;
  unsigned long mapped_ = 0;
  unsigned long skipped_ = 0;
};

#endif
