// idaquery.hpp - queries a program writes: IDAQuery runs a text the caller
// gives, IDATableQuery builds "select <columns> from <target> <suffix>" and
// can update or delete the row it fetched last through a positioned
// statement ("where current of" its cursor).
//
// IDAQueryBase adds the statement operations to the result set and
// re-publishes the statement's state under its own notifications. They are
// for programs that write their own queries: neither the runtime itself nor
// the generated data-access classes use them.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idarset.hpp"

#include "trellis/istring.hpp"

class IDatastoreBaseCLI;
class IDADataObject;

class KIV_RUNTIME_API IDAQueryBase : public IDAResultSet {
public:
  static const INotificationId preparedId;
  static const INotificationId isPreparedId;
  static const INotificationId executedId;
  static const INotificationId isExecutedId;
  static const INotificationId closedId;

  IDAQueryBase(IDatastoreBaseCLI* datastore, const char* text);
  ~IDAQueryBase() override;

  void prepare();
  // Binds the parameters (when given) from number 1, right before
  // executing, then executes the prepared statement.
  void execute(IDADataObject* parameters = nullptr);
  void executeDirect();
  // Runs the query (prepared with the parameters, or directly), fetches
  // every row into the results and closes; the row count.
  unsigned long select(IDADataObject* parameters = nullptr);
  void close();
  IBoolean isPrepared() const;
  IBoolean isExecuted() const;
  // One attribute per parameter marker (param1, param2 ...); false, with
  // the object untouched, when the driver cannot describe parameters.
  IBoolean initializeParametersInto(IDADataObject& parameters) const;

  // The statement's state changes, re-published under this class's names.
  void statementPrepared() override;
  void statementExecuted() override;
  void statementClosed() override;
};

class KIV_RUNTIME_API IDAQuery : public IDAQueryBase {
public:
  static const INotificationId queryId;

  IDAQuery(IDatastoreBaseCLI* datastore, const char* text);
  ~IDAQuery() override;

  IString query() const;
  void setQuery(const char* text);
  IString title() const override;

  using IDAQueryBase::executeDirect;
  using IDAQueryBase::prepare;
  // A non-null text becomes the query first.
  void prepare(const char* text);
  void executeDirect(const char* text);
};

class KIV_RUNTIME_API IDATableQuery : public IDAQueryBase {
public:
  static const INotificationId queryId;
  static const INotificationId targetId;
  static const INotificationId columnsId;
  static const INotificationId suffixId;
  static const INotificationId updatedFetchedId;
  static const INotificationId deletedFetchedId;

  // Null texts count as empty. The select text is ready at once.
  IDATableQuery(IDatastoreBaseCLI* datastore, const char* target, const char* columns,
                const char* suffix);
  ~IDATableQuery() override;

  IString target() const { return target_; }
  IString columns() const { return columns_; }
  IString suffix() const { return suffix_; }
  // A change rebuilds the select text (closing a running statement).
  void setTarget(const char* target);
  void setColumns(const char* columns);
  void setSuffix(const char* suffix);

  // "select <columns> from <target>", then " <suffix>" when there is one;
  // the pieces are used as given.
  IString selectStatement() const;
  // Hands the select text to the statement and sends queryId.
  void setStatement();
  IString query() const;
  IString title() const override;

  // Updates the modified attributes of the fetched row in the database;
  // false when nothing was modified. No fetched row, or a statement that
  // is no longer open on it, raises 1276. On PostgreSQL the row is reached
  // on the server's cursor of the query, whatever its name; a data source
  // that reads without one (UseDeclareFetch=0) raises 1277, and one whose
  // driver reads that cursor in blocks (Fetch other than 1), where the
  // server's cursor stands past the fetched row, raises 1278, both before
  // anything runs.
  IBoolean updateFetched();
  // Deletes the fetched row; raises 1276, 1277 and 1278 as updateFetched
  // does.
  void deleteFetched();

private:
  // The positioned clause of the fetched row, or 1276 when there is none,
  // 1277 when PostgreSQL keeps no cursor for the query, 1278 when its
  // cursor may stand on another row.
  IString positionedClause() const;
  void setPiece(IString& piece, const char* text, INotificationId id);

  IString target_;
  IString columns_;
  IString suffix_;
};
