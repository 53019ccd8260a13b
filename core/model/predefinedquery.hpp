// predefinedquery.hpp - query methods of a mapped class and their working
// copy.
//
// A predefined query reads objects of its class with a statement whose
// statement clause is the fixed part that the class supplies and whose
// where clause the developer writes. ModifiedPreDefinedQuery is what the
// query editor changes; commitChanges writes back what changed, after
// checking that a new name is still free in the class.
#ifndef CORE_MODEL_PREDEFINEDQUERY_HPP
#define CORE_MODEL_PREDEFINEDQUERY_HPP

#include "core/model/methodobject.hpp"
#include "core/model/statementmethodcopy.hpp"

class PreDefinedQuery : public SqlStatementBasedMethodObject {
public:
  // Takes the statement.
  PreDefinedQuery(const IString& name, SqlStatementInfo* statement, ClassInfo* cls);
  // A copy; a unique copy gets a free name and copies of the parameters and
  // is added to the class.
  PreDefinedQuery(PreDefinedQuery* source, bool unique);

  virtual void setWhereClause(const IString& clause);
  virtual void setStatementClause(const IString& clause);
  virtual void setNumberOfCursors(long cursors);
  // Nothing to write back: the query is the real thing.
  virtual void commitChanges();

  const IString& getWhereClause() const;
  const IString& getStatementClause() const;
  long getNumberOfCursors() const { return cursors_; }
  // The statement clause, one blank, the where clause.
  IString getSQLStatement() const;

private:
  long cursors_ = 1;
};

extern template class StatementMethodCopy<PreDefinedQuery>;

// A working copy of the query; each parameter is a working copy of the
// query's.
class ModifiedPreDefinedQuery : public StatementMethodCopy<PreDefinedQuery> {
public:
  explicit ModifiedPreDefinedQuery(PreDefinedQuery* edited);

  void setWhereClause(const IString& clause) override;
  void setNumberOfCursors(long cursors) override;
  // A name another method of the class has is refused (message 503) before
  // anything is written, as is a new name, statement or parameter list for
  // a method kept by its class (599). Tells the class on every commit.
  void commitChanges() override;

private:
  bool whereChanged_ = false;
  bool cursorsChanged_ = false;
};

#endif
