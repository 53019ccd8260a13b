// predefinedquery.cpp - query methods and their working copies.
#include "core/model/predefinedquery.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"

PreDefinedQuery::PreDefinedQuery(const IString& name, SqlStatementInfo* statement, ClassInfo* cls)
    : SqlStatementBasedMethodObject(name, statement, cls, MethodObject::preDefinedQuery) {}

PreDefinedQuery::PreDefinedQuery(PreDefinedQuery* source, bool unique)
    : SqlStatementBasedMethodObject(source, unique), cursors_(source->cursors_) {
  if (unique && getClassInfo()) getClassInfo()->addPDQ(this);
}

void PreDefinedQuery::setWhereClause(const IString& clause) { ownStatement()->setWhereClause(clause); }
void PreDefinedQuery::setStatementClause(const IString& clause) { ownStatement()->setStatementClause(clause); }
void PreDefinedQuery::setNumberOfCursors(long cursors) { cursors_ = cursors; }
void PreDefinedQuery::commitChanges() {}

const IString& PreDefinedQuery::getWhereClause() const { return ownStatement()->getWhereClause(); }
const IString& PreDefinedQuery::getStatementClause() const { return ownStatement()->getStatementClause(); }

IString PreDefinedQuery::getSQLStatement() const { return getStatementClause() + " " + getWhereClause(); }

// --------------------------------------------------- ModifiedPreDefinedQuery

ModifiedPreDefinedQuery::ModifiedPreDefinedQuery(PreDefinedQuery* edited)
    : PreDefinedQuery(edited, false), edited_(edited) {
  for (OOParamInfo* param : edited->getParameters()) MethodObject::addParameter(new ModifiedOOParamInfo(param));
}

ModifiedPreDefinedQuery::~ModifiedPreDefinedQuery() { delete replacement_; }

void ModifiedPreDefinedQuery::setName(const IString& name) {
  PreDefinedQuery::setName(name);
  nameChanged_ = true;
}

void ModifiedPreDefinedQuery::setDisplayName(const IString& displayName) {
  PreDefinedQuery::setDisplayName(displayName);
  displayNameChanged_ = true;
}

void ModifiedPreDefinedQuery::setComment(const IString& comment) {
  PreDefinedQuery::setComment(comment);
  commentChanged_ = true;
}

void ModifiedPreDefinedQuery::setSpecial(bool special) {
  PreDefinedQuery::setSpecial(special);
  specialChanged_ = true;
}

void ModifiedPreDefinedQuery::setEnabled(bool enabled) {
  PreDefinedQuery::setEnabled(enabled);
  enabledChanged_ = true;
}

void ModifiedPreDefinedQuery::setWhereClause(const IString& clause) {
  PreDefinedQuery::setWhereClause(clause);
  whereChanged_ = true;
}

void ModifiedPreDefinedQuery::setNumberOfCursors(long cursors) {
  PreDefinedQuery::setNumberOfCursors(cursors);
  cursorsChanged_ = true;
}

void ModifiedPreDefinedQuery::addParameter(OOParamInfo* param) { edits_.addToStatementCopy(*this, param); }

bool ModifiedPreDefinedQuery::delParameter(const IString& name) {
  return edits_.delFromStatementCopy(*this, name);
}

void ModifiedPreDefinedQuery::delAllParameters() { edits_.delAllFromStatementCopy(*this); }

void ModifiedPreDefinedQuery::setSqlStatementInfo(SqlStatementInfo* statement) {
  SqlStatementBasedMethodObject::setSqlStatementInfo(new SqlStatementInfo(statement));
  if (replacement_ != statement) delete replacement_;
  replacement_ = statement;
  statementReplaced_ = true;
  MethodObject::delAllParameters();
  edits_.discard();
}

SqlStatementInfo* ModifiedPreDefinedQuery::getSqlStatementInfo() const {
  return replacement_ ? replacement_ : ownStatement();
}

void ModifiedPreDefinedQuery::commitChanges() {
  ClassInfo* cls = edited_->getClassInfo();
  if (nameChanged_ && getName() != edited_->getName() && cls && cls->isMethodNameInUse(getName()))
    throwKivMessage(503);
  bool changed = false;
  if (statementReplaced_) {
    // The new statement's parameters replace the old ones as a whole.
    edited_->delAllParameters();
    edited_->setSqlStatementInfo(replacement_);
    replacement_ = nullptr;
    statementReplaced_ = false;
    edits_.handOver(*edited_);
    changed = true;
  } else {
    changed = edits_.replay(*edited_, *this);
  }
  auto write = [&](bool& flag, auto&& setter) {
    if (!flag) return;
    setter();
    flag = false;
    changed = true;
  };
  write(whereChanged_, [&] { edited_->setWhereClause(getWhereClause()); });
  write(cursorsChanged_, [&] { edited_->setNumberOfCursors(getNumberOfCursors()); });
  write(nameChanged_, [&] { edited_->setName(getName()); });
  write(displayNameChanged_, [&] { edited_->setDisplayName(getDisplayName()); });
  write(commentChanged_, [&] { edited_->setComment(getComment()); });
  write(enabledChanged_, [&] { edited_->MethodObject::setEnabled(isEnabled()); });
  write(specialChanged_, [&] { edited_->setSpecial(isSpecial()); });
  if (cls) {
    if (changed) cls->setDirty(true);
    cls->pdqModified(edited_);
  }
}
