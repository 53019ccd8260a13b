// WFModel: what the user chooses in the mapping guide, and the guide's one
// way to the class-creation service. The pages call its operations and
// observe its notifications; the guide book calls it on Done to create the
// classes.
//
// Persistent classes are created through GuideMapAll, which disables every
// window and arms GuideMapAllObserver; the observer enables them again when
// the session root reports the end of the mapping (or its failure) and
// then tells the user, with message 653, which names had to be changed. A
// query class is made at once, and told of the same way.
// The guide book waits for that end (waitForEnd) before it closes.
#pragma once

#include "core/model/columnsetdictionary.hpp"
#include "core/services/kivcreateclass.hpp"
#include "framework/windowobserver.hpp"
#include "trellis/inotifier.hpp"
#include "wizardapi.hpp"

class IWindow;
class KivGuideBook;
class QEventLoop;

class KIV_WIZARD_API WFModel : public IStandardNotifier, public IObserver {
public:
  enum SchemaPath : unsigned char { poPath = 0, voPath = 1 };
  enum SelectOption { selectAll = 0, selectNone = 1 };

  static const INotificationId refreshDbTypesId, refreshDbNamesId, allAccessMethodsId, odbcAccessOnlyId,
      dbSelectedId, connectingToDbId, refreshTblNamesId, filterChangedId, tblSelectChangedId, validateOKId,
      validateOKEmptyId, validateFailedId, sameDbSelectedId;

  WFModel();
  ~WFModel() override;
  void setupModel();

  // --- products and databases
  void allDbProducts();
  const ISequence<IString>& seqDbTypes() const { return products_; }
  void setDbType(const IString& product);
  const IString& dbType() const { return product_; }
  ::dbType getDbType() const { return creator_.getDbType(); }
  void setDbName(const IString& name);
  const IString& dbName() const { return dbName_; }
  const ISequence<IString>& seqDbNames() const { return dbNames_; }
  void connectDb();

  // --- tables
  void setFltOwner(const IString& owner);
  void setFltName(const IString& name);
  void setFltType(const IString& type);
  const ISequence<IString>& availTableTypes();
  void queryTableNames();
  const ISequence<IString>& seqTblNames() const { return tblNames_; }
  void selectTable(SelectOption option);
  void selectTable(ISequence<unsigned int> positions);
  void setTableSelection(const IString& name) { selectedNames_.addAsLast(name); }
  ISequence<IString> getTableSelection() const { return selectedNames_; }
  QualNameSeq getTableSelection(IBoolean) const { return selected_; }
  // Every table that the last Connect listed.
  QualNameSeq listedTables() const { return allTables_; }
  void getColNames(const QualName& table, colInfoSeq& columns) const { creator_.getColNames(table, columns); }

  // --- path and value object
  void setPath(SchemaPath path) { path_ = path; }
  bool isPO() const { return path_ == poPath; }
  bool isVO() const { return path_ == voPath; }
  const VoObject& getVo() const { return vo_; }
  void validateVO(const IString& clause);
  // Hands the value object over for creation. A query applied again (the
  // user went back to its page and left it once more) replaces the copy
  // handed over before, so that Done creates it once.
  void applyVo();
  const ISequence<VoObject>& appliedVos() const { return applied_; }
  void setVoName(const IString& name) { vo_.setName(name); }
  IString getVoName();
  QualNameSeq qnTableList();

  // --- class properties and the end
  IString getClassComment() const;
  void setClassComment(const IString& comment) { creator_.setClassComment(comment); }
  void setAccessMethod(genDataAPI api) { creator_.setAccessMethod(api); }
  genDataAPI accessMethod() const;
  void skipOverview(IBoolean on);
  IBoolean isOverviewSelected() const { return overview_; }
  void createPO();
  void createVO();
  void setExitOnDone(IBoolean on) { exitOnDone_ = on; }
  int exitOnDone() const { return exitOnDone_; }
  void setBookWindow(KivGuideBook* book) { book_ = book; }
  KivGuideBook* bookWindow() const { return book_; }

  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

private:
  void send(INotificationId id) { notifyObservers(INotificationEvent(id, *this)); }

  KivCreateClass creator_;
  IString product_, dbName_, connectedDb_;
  IString qryOwner_, qryName_, qryType_;
  ISequence<IString> products_, dbNames_, tblNames_;
  ISequence<IString> tableTypes_;
  IString fltOwner_, fltName_, fltType_;
  SchemaPath path_ = poPath;
  VoObject vo_;
  ISequence<VoObject> applied_;
  int tableSelected_ = 0;
  ISequence<IString> selectedNames_;
  QualNameSeq selected_, allTables_, queryTables_;
  int overview_ = 0;
  KivGuideBook* book_ = nullptr;
  int exitOnDone_ = 0;
};

class GuideMapAll {
public:
  GuideMapAll(IWindow* book, KivCreateClass& creator, const QualNameSeq& tables);
  virtual IBoolean performAction();
  virtual ~GuideMapAll() = default;

private:
  IWindow* owner_;
  KivCreateClass& creator_;
  const QualNameSeq& tables_;
};

class GuideMapAllObserver : public KivWindowObserver {
public:
  static GuideMapAllObserver* instance();
  void observe(IWindow* owner);
  bool isArmed() const { return armed_; }
  // Stops watching without a word: no mapping of ours is under way.
  void disarm();
  // Runs the GUI thread's events until the watched mapping has ended, by
  // its completion or its failure; returns at once when none is watched.
  void waitForEnd();
  // Tells the names that a mapping changed, old and new, a class's in the
  // words of classMessage (a table's, 654, or a query's, 659); nothing
  // when every name was kept.
  static void sayWhichNamesChanged(IWindow* owner, unsigned long classMessage);

protected:
  void windowNotification(const INotificationEvent& event) override;

private:
  GuideMapAllObserver() = default;
  IWindow* owner_ = nullptr;
  int armed_ = 0;
  QEventLoop* waiting_ = nullptr;
};
