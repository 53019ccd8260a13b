// userdefinedmethod.cpp - user-defined SQL methods and their working copies.
#include "core/model/userdefinedmethod.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"

UserDefinedMethod::UserDefinedMethod(const IString& name, SqlStatementInfo* statement, ClassInfo* cls)
    : SqlStatementBasedMethodObject(name, statement, cls, MethodObject::userDefinedMethod) {}

UserDefinedMethod::UserDefinedMethod(UserDefinedMethod* source, bool unique)
    : SqlStatementBasedMethodObject(source, unique), multipleRows_(source->multipleRows_) {
  if (unique && getClassInfo()) getClassInfo()->addUDM(this);
}

void UserDefinedMethod::setMultipleRowModificationAllowed(bool allowed) { multipleRows_ = allowed; }
void UserDefinedMethod::resync() {}
void UserDefinedMethod::commitChanges() {}

IString UserDefinedMethod::getStatement() const {
  SqlStatementInfo* statement = ownStatement();
  if (statement == nullptr) return " ";
  return statement->getStatementClause() + " " + statement->getWhereClause();
}

// ------------------------------------------------- ModifiedUserDefinedMethod

ModifiedUserDefinedMethod::ModifiedUserDefinedMethod(UserDefinedMethod* edited)
    : UserDefinedMethod(edited, false), edited_(edited) {
  for (OOParamInfo* param : edited->getParameters()) MethodObject::addParameter(new ModifiedOOParamInfo(param));
}

ModifiedUserDefinedMethod::~ModifiedUserDefinedMethod() { delete replacement_; }

void ModifiedUserDefinedMethod::setName(const IString& name) {
  UserDefinedMethod::setName(name);
  nameChanged_ = true;
}

void ModifiedUserDefinedMethod::setDisplayName(const IString& displayName) {
  UserDefinedMethod::setDisplayName(displayName);
  displayNameChanged_ = true;
}

void ModifiedUserDefinedMethod::setComment(const IString& comment) {
  UserDefinedMethod::setComment(comment);
  commentChanged_ = true;
}

void ModifiedUserDefinedMethod::setSpecial(bool special) {
  UserDefinedMethod::setSpecial(special);
  specialChanged_ = true;
}

void ModifiedUserDefinedMethod::setEnabled(bool enabled) {
  UserDefinedMethod::setEnabled(enabled);
  enabledChanged_ = true;
}

void ModifiedUserDefinedMethod::setMultipleRowModificationAllowed(bool allowed) {
  UserDefinedMethod::setMultipleRowModificationAllowed(allowed);
  multipleRowsChanged_ = true;
}

void ModifiedUserDefinedMethod::addParameter(OOParamInfo* param) { edits_.addToStatementCopy(*this, param); }

bool ModifiedUserDefinedMethod::delParameter(const IString& name) {
  return edits_.delFromStatementCopy(*this, name);
}

void ModifiedUserDefinedMethod::delAllParameters() { edits_.delAllFromStatementCopy(*this); }

void ModifiedUserDefinedMethod::setSqlStatementInfo(SqlStatementInfo* statement) {
  SqlStatementBasedMethodObject::setSqlStatementInfo(new SqlStatementInfo(statement));
  if (replacement_ != statement) delete replacement_;
  replacement_ = statement;
  statementReplaced_ = true;
  MethodObject::delAllParameters();
  edits_.discard();
}

SqlStatementInfo* ModifiedUserDefinedMethod::getSqlStatementInfo() const {
  return replacement_ ? replacement_ : ownStatement();
}

void ModifiedUserDefinedMethod::commitChanges() {
  ClassInfo* cls = edited_->getClassInfo();
  if (nameChanged_ && getName() != edited_->getName() && cls && cls->isMethodNameInUse(getName()))
    throwKivMessage(502);
  bool changed = false;
  if (statementReplaced_) {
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
  write(nameChanged_, [&] { edited_->setName(getName()); });
  write(displayNameChanged_, [&] { edited_->setDisplayName(getDisplayName()); });
  write(commentChanged_, [&] { edited_->setComment(getComment()); });
  write(enabledChanged_, [&] { edited_->MethodObject::setEnabled(isEnabled()); });
  write(specialChanged_, [&] { edited_->setSpecial(isSpecial()); });
  write(multipleRowsChanged_,
        [&] { edited_->setMultipleRowModificationAllowed(isMultipleRowModificationAllowed()); });
  if (cls) {
    if (changed) cls->setDirty(true);
    cls->udmModified(edited_);
  }
}
