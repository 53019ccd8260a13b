// predefinedquery.cpp - query methods and their working copies.
#include "core/model/predefinedquery.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/sqlstatementinfo.hpp"

// Keeps a query's two clauses in its statement and the cursor count in the query itself. The
// working copy's setters change the copy and raise a flag, even when the value is the same. A
// commit passes these flags on to decide what reaches the edited query, then informs its class.
PreDefinedQuery::PreDefinedQuery(const IString& name, SqlStatementInfo* statement, ClassInfo* cls)
    : SqlStatementBasedMethodObject(name, statement, cls, MethodObject::preDefinedQuery) {}

PreDefinedQuery::PreDefinedQuery(PreDefinedQuery* source, bool unique)
    : SqlStatementBasedMethodObject(source, unique), cursors_(source->cursors_) {
  // A query without a class can still be copied, but is registered nowhere.
  if (unique && getClassInfo()) getClassInfo()->addPDQ(this);
}

void PreDefinedQuery::setWhereClause(const IString& clause) { ownStatement()->setWhereClause(clause); }
void PreDefinedQuery::setStatementClause(const IString& clause) { ownStatement()->setStatementClause(clause); }
void PreDefinedQuery::setNumberOfCursors(long cursors) { cursors_ = cursors; }
void PreDefinedQuery::commitChanges() {}

const IString& PreDefinedQuery::getWhereClause() const { return ownStatement()->getWhereClause(); }
const IString& PreDefinedQuery::getStatementClause() const { return ownStatement()->getStatementClause(); }

// An empty where clause still leaves the blank at the end.
IString PreDefinedQuery::getSQLStatement() const { return getStatementClause() + " " + getWhereClause(); }

// --------------------------------------------------- ModifiedPreDefinedQuery

ModifiedPreDefinedQuery::ModifiedPreDefinedQuery(PreDefinedQuery* edited) : StatementMethodCopy(edited) {}

void ModifiedPreDefinedQuery::setWhereClause(const IString& clause) {
  PreDefinedQuery::setWhereClause(clause);
  whereChanged_ = true;
}

void ModifiedPreDefinedQuery::setNumberOfCursors(long cursors) {
  PreDefinedQuery::setNumberOfCursors(cursors);
  cursorsChanged_ = true;
}

void ModifiedPreDefinedQuery::commitChanges() {
  PreDefinedQuery* edited = getEditedObject();
  ClassInfo* cls = edited->getClassInfo();
  // Must stay ahead of the first write, so that a refusal leaves the edited query untouched.
  refuseCommit(503);
  bool changed = commitStatementAndParameters();
  // The operator |= evaluates its right side even when changed is already true; || would skip the
  // later writes.
  changed |= writeBack(whereChanged_, [&] { edited->setWhereClause(getWhereClause()); });
  changed |= writeBack(cursorsChanged_, [&] { edited->setNumberOfCursors(getNumberOfCursors()); });
  changed |= commitMethodProperties();
  if (cls) {
    // Only a real change marks the class dirty, while the notice below goes out regardless.
    if (changed) cls->setDirty(true);
    cls->pdqModified(edited);
  }
}
