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
#include "core/model/parameteredits.hpp"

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

class ModifiedPreDefinedQuery : public PreDefinedQuery {
public:
  // A working copy of the query; each parameter is a working copy of the
  // query's.
  explicit ModifiedPreDefinedQuery(PreDefinedQuery* edited);
  ~ModifiedPreDefinedQuery() override;

  void setName(const IString& name) override;
  void setDisplayName(const IString& displayName) override;
  void addParameter(OOParamInfo* param) override;
  bool delParameter(const IString& name) override;
  void delAllParameters() override;
  void setComment(const IString& comment) override;
  void setSpecial(bool special) override;
  // Takes the validated statement; the copy shows a copy of it, without
  // parameters, until the editor adds those that fit.
  void setSqlStatementInfo(SqlStatementInfo* statement) override;
  SqlStatementInfo* getSqlStatementInfo() const override;
  void setWhereClause(const IString& clause) override;
  void setNumberOfCursors(long cursors) override;
  // A name another method of the class has is refused (message 503) before
  // anything is written. Tells the class on every commit.
  void commitChanges() override;
  virtual void setEnabled(bool enabled);

  PreDefinedQuery* getEditedObject() const { return edited_; }

private:
  bool whereChanged_ = false;
  bool cursorsChanged_ = false;
  bool statementReplaced_ = false;
  bool nameChanged_ = false;
  bool displayNameChanged_ = false;
  bool commentChanged_ = false;
  bool enabledChanged_ = false;
  bool specialChanged_ = false;
  ParameterEdits edits_;
  PreDefinedQuery* edited_;
  SqlStatementInfo* replacement_ = nullptr;  // owned until committed
};

#endif
