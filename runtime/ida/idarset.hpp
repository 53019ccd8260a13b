// idarset.hpp - IDAResultSet, a query whose rows arrive as data objects.
//
// A result set owns an inner query statement that does the SQL work, keeps
// the row fetched last as its current element, and a list of fetched rows,
// its results. It is the base of the runtime's query classes: the catalog
// queries run a catalog function instead of a statement text by overriding
// executeFunction, and fetch rows of their own class by overriding
// newResultObject.
//
// The usual run: statement()->executeDirect(nullptr) (or prepare and
// execute), fetchResults(true, 0), statement()->close(). Preparing or
// executing again empties the results; closing keeps them and drops only
// the current element.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idadescr.hpp"

#include "trellis/inotifier.hpp"
#include "trellis/isequence.hpp"
#include "trellis/istring.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IDADataObject;
class IDAQueryStatement;
class IDASQLStatement;
class IDatastoreBaseCLI;
class IDAResultSetStatement;

class KIV_RUNTIME_API IDAResultSet : public IStandardNotifier {
public:
  static const INotificationId datastoreId;
  static const INotificationId elementId;
  static const INotificationId isFetchedId;
  static const INotificationId fetchedId;
  static const INotificationId noResultsId;
  static const INotificationId fetchedResultsId;
  static const INotificationId descriptionsId;

  // The rows, owned by the result set.
  using Results = IVSequence<IDADataObject*>;

  // The datastore is not owned; a null text is empty.
  IDAResultSet(IDatastoreBaseCLI* datastore, const char* text);
  ~IDAResultSet() override;
  IDAResultSet(const IDAResultSet&) = delete;
  IDAResultSet& operator=(const IDAResultSet&) = delete;

  // The title, then every result row on a line of its own, indented.
  IString asString() const override;
  // The title, then for every result row the separator and the row.
  virtual IString asString(const char* separator) const;
  virtual IString title() const;
  // Hooks for subclasses, after the result set has reacted itself.
  virtual void statementPrepared();
  virtual void statementExecuted();
  virtual void statementClosed();
  // A new, empty row of the result set's row class; the caller owns it.
  virtual IDADataObject* newResultObject() const;
  // Runs the query on the new CLI statement of a direct execution: the
  // statement text here.
  virtual void executeFunction(IDASQLStatement* statement);
  // A name shared by every result set whose results have the same columns
  // on one connection whatever their rows (those of one catalog call), so
  // that the datastore describes them once; null, as here, for results of
  // a statement text, described each time.
  virtual const char* resultShape() const;

  // The inner statement, for callers that drive it.
  IDAQueryStatement* statement() const;
  IDatastoreBaseCLI* datastore() const;
  void setDatastore(IDatastoreBaseCLI* datastore);

  const Results* results() const { return results_.get(); }
  unsigned long numberOfResults() const;
  // The row fetched last, or an empty row while none is.
  IDADataObject& element() const;
  IDADataObject* elementPtr() const;
  IBoolean isFetched() const { return element_ != nullptr; }
  // Takes over the row (null for none) and deletes the previous one.
  void setElement(IDADataObject* row);
  void resetFetched();

  // Fetches one row as the current element; false at the end of the data.
  // 1275 when the statement has not been executed.
  IBoolean fetch();
  // Appends up to maximum rows (0: all that remain) to the results,
  // emptying them first when clear is set; returns how many came. 1275
  // when the statement has not been executed.
  unsigned long fetchResults(int clear, unsigned long maximum);
  // As fetchResults(clear, 0), for a result read whole and then closed
  // (the catalog queries): the columns are bound once, to one row of
  // buffers, and every fetched row is copied out of it into a new row of
  // the result set's class, whose texts hold only the bytes fetched and
  // which has room for exactly its columns (idadobj.hpp).
  // Columns of a kind without such a copy (decimal, date and time) take
  // fetchResults's road.
  unsigned long fetchAllCopied(int clear);
  // Fetches every row that remains into one row of buffers of the result
  // set's class, bound once as fetchAllCopied binds it, and hands that row
  // to the visitor after each fetch, before the next one overwrites it: for
  // a caller that reads each row once and keeps only what it takes out, so
  // no row is copied. The results are emptied and stay empty, no current
  // element is set and nothing is told; returns how many rows came. 1275
  // when the statement has not been executed.
  unsigned long fetchEach(const std::function<void(const IDADataObject&)>& visit);
  void clearResults();

  // Called by the inner statement as its state changes.
  void prepared();
  void executed();
  void closed();

  const IDAAttributeDescriptions* descriptions() const;
  unsigned int numberOfColumns() const;
  long colAttributes(short column, short field) const;
  // The numeric value of the field as decimal text, whatever the field.
  IString colAttributesAsString(short column, short field) const;
  void setStatementOption(unsigned short option, const char* value);
  void setStatementOption(unsigned short option, unsigned long value);
  int32_t getStatementOption(unsigned short option);
  IString getStatementOptionAsString(unsigned short option);
  void cancel();
  IString cursorName() const;
  IString whereClause() const;

private:
  // What fetching every row begins with: a statement not executed raises;
  // the current row is dropped, and with clear the kept rows too.
  void startFetchingAll(int clear);
  // Appends rows fetched one by one, each into a new bound row, to the
  // list; on a failure the list's rows are deleted and the failure raised.
  void fetchRowsInto(std::vector<IDADataObject*>& fetched, unsigned long maximum);
  // Moves the fetched rows into the results and tells the observers.
  unsigned long keep(const std::vector<IDADataObject*>& fetched);

  // Declared in the reverse of the order in which they go: the row, the
  // empty row, the results, then the statement.
  std::unique_ptr<IDAResultSetStatement> statement_;
  std::unique_ptr<Results> results_;
  std::unique_ptr<IDADataObject> emptyElement_;
  std::unique_ptr<IDADataObject> element_;
};
