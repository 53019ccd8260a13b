// kivcreateclass.hpp - the narrow interface through which the mapping
// wizard creates classes without touching the model directly.
//
// KivCreateClass lists the database products (one per registered catalog
// plug-in), binds the plug-in of the chosen product, lists and connects
// databases, queries table names in the background, describes a query and
// finally creates classes for tables or for a query. It decides the
// language and data API of new classes from the installation's variant and
// the kind of database. GetTablesObserver carries the result of the table
// query back to the waiting KivCreateClass; VoObject describes a query as
// the wizard hands it over.
#ifndef CORE_SERVICES_KIVCREATECLASS_HPP
#define CORE_SERVICES_KIVCREATECLASS_HPP

#include "core/model/kivtypes.hpp"
#include "core/model/modelservices.hpp"
#include "trellis/inotifier.hpp"
#include "trellis/isequence.hpp"
#include "trellis/istring.hpp"

class RDBModule;

class VoObject {
public:
  const IString& getName() const { return name_; }
  const IString& getClause() const { return clause_; }
  const ISequence<IString>& getColumnNames() const { return columnNames_; }
  const ISequence<IString>& getResultColumns() const { return resultColumns_; }
  void setName(const IString& name) { name_ = name; }
  void setClause(const IString& clause) { clause_ = clause; }
  void setColumnNames(const ISequence<IString>& names) { columnNames_ = names; }
  void setResultColumns(const ISequence<IString>& columns) { resultColumns_ = columns; }

private:
  IString name_;
  IString clause_;
  ISequence<IString> columnNames_;
  ISequence<IString> resultColumns_;
};

class KivCreateClass : public IStandardNotifier {
public:
  // Sent, without event data, when the names of a table query arrived.
  static const INotificationId tableNamesAvailId;

  // Results of validateVo.
  enum { voValid = 0, voFailed = 1, voValidEmpty = 2 };

  // Takes the first registered product, binds its plug-in and lists its
  // databases. A registry that finds no plug-in at all throws (message
  // 507) the first time it is asked.
  KivCreateClass();
  ~KivCreateClass() override;
  KivCreateClass(const KivCreateClass&) = delete;
  KivCreateClass& operator=(const KivCreateClass&) = delete;

  // --- products and databases
  ISequence<IString> allDbProducts();
  // Chooses a product: a new one binds its plug-in, takes its database
  // kind and makes the table names stale.
  void setDbType(const IString& product);
  // The bound plug-in's kind, or the stored one without a plug-in.
  dbType getDbType() const;
  const IString& getProduct() const { return product_; }
  void allDataBaseNames(ISequence<IString>& names);
  void connectDb(const IString& database);

  // --- language and data API of new classes
  void setAccessMethod(genDataAPI api) { accessMethod_ = api; }
  void getAccessMethod(genDataAPI& api) const { api = accessMethod_; }
  // From the variant and the stored database kind; a kind other than the
  // two Skarn kinds and ODBC throws message 650 after the language is
  // written.
  void langAndAccessTypes(genLanguage& language, genDataAPI& api) const;

  // --- table filters the plug-in offers
  void availTableTypes(ISequence<IString>& types) const;
  void dfltTblType(IString& type);
  bool isTblFltOwnerEnabled() const;
  bool isTblFltNameEnabled() const;
  bool isTblFltTypeEnabled() const;
  void setFltOwner(const IString& owner) { owner_ = owner; }
  void setFltName(const IString& name) { name_ = name; }
  void setFltType(const IString& type) { type_ = type; }

  // --- tables
  // Starts listing the tables of a database with the filters; the names
  // are announced with tableNamesAvailId, a failure with
  // GetTablesObserver::iExceptionOccurredId. Through an ODBC plug-in the
  // listing runs before this returns.
  void queryTableNames(IString database, IString owner, IString name, IString type);
  void tableNamesAreReady();
  // Both refuse until a table query was started for the current product.
  void getAllTableNames(ISequence<IString>& names) const;
  void getAllTableNames(QualNameSeq& names) const;
  void getColNames(const QualName& table, colInfoSeq& columns) const;

  // --- queries
  // Describes a query through the bound plug-in: voValid with result
  // columns, voValidEmpty without, voFailed without a plug-in.
  int validateVo(const VoObject& query);
  void getUniqueVoName(IString& name, const QualNameSeq& tables) const;

  // --- creating classes
  void setClassComment(const IString& comment) { comment_ = comment; }
  const IString& getClassComment() const { return comment_; }
  // One class per table, in the model's background (in the foreground
  // through an ODBC plug-in).
  void createPO(const QualNameSeq& tables);
  // The class of the first query, from the result columns and parameters
  // of the last validateVo, inside one batch update.
  void createVO(const ISequence<VoObject>& queries, const QualNameSeq& tables);

private:
  void dropUntakenDescription();

  RDBModule* module_ = nullptr;
  IString product_;
  dbType dbType_ = dbNone;
  IString database_;
  IString owner_;
  IString name_;
  IString type_;
  QualNameSeq tableNames_;
  ISequence<IString> tableNamesText_;
  bool queryNeeded_ = true;
  ISequence<IString> databaseNames_;
  colInfoSeq resultColumns_;
  IString comment_;
  genDataAPI accessMethod_ = apiNone;
  SqlParamInfoPtrSeq params_;
};

class GetTablesObserver : public IStandardNotifier, public IObserver {
public:
  // Forwards the model's failure notification; event data: the exception.
  static const INotificationId iExceptionOccurredId;

  static GetTablesObserver* _instance;
  static GetTablesObserver* instance();

  ~GetTablesObserver() override;
  // Serves requester's table query; a second requester replaces the first.
  void observe(KivCreateClass* requester);
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

private:
  GetTablesObserver();

  KivCreateClass* requester_ = nullptr;
  bool armed_ = false;
};

#endif
