// userdefinedmethod.cpp - user-defined SQL methods and their working copies.
#include "core/model/userdefinedmethod.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/sqlstatementinfo.hpp"

// Implements SQL methods whose text comes from their statement object, and the working copy that
// holds edits until commitChanges carries them to the edited method and tells its class.
UserDefinedMethod::UserDefinedMethod(const IString& name, SqlStatementInfo* statement, ClassInfo* cls)
    : SqlStatementBasedMethodObject(name, statement, cls, MethodObject::userDefinedMethod) {}

UserDefinedMethod::UserDefinedMethod(UserDefinedMethod* source, bool unique)
    : SqlStatementBasedMethodObject(source, unique), multipleRows_(source->multipleRows_) {
  // Runs after the base and the row flag are set up, so the class receives a fully copied method.
  if (unique && getClassInfo()) getClassInfo()->addUDM(this);
}

void UserDefinedMethod::setMultipleRowModificationAllowed(bool allowed) { multipleRows_ = allowed; }
void UserDefinedMethod::resync() {}
void UserDefinedMethod::commitChanges() {}

IString UserDefinedMethod::getStatement() const {
  SqlStatementInfo* statement = ownStatement();
  // The same single blank that two empty clauses would give: "" + " " + "".
  if (statement == nullptr) return " ";
  return statement->getStatementClause() + " " + statement->getWhereClause();
}

// ------------------------------------------------- ModifiedUserDefinedMethod

ModifiedUserDefinedMethod::ModifiedUserDefinedMethod(UserDefinedMethod* edited) : StatementMethodCopy(edited) {}

void ModifiedUserDefinedMethod::setMultipleRowModificationAllowed(bool allowed) {
  // The qualified call sets the copy's own flag; the edited method keeps its value until the
  // commit.
  UserDefinedMethod::setMultipleRowModificationAllowed(allowed);
  multipleRowsChanged_ = true;
}

void ModifiedUserDefinedMethod::commitChanges() {
  UserDefinedMethod* edited = getEditedObject();
  ClassInfo* cls = edited->getClassInfo();
  refuseCommit(502);
  // Each step adds to the result with |=, which always evaluates its right side; a
  // short-circuiting || would skip the later writes once one step reported a change.
  bool changed = commitStatementAndParameters();
  changed |= commitMethodProperties();
  changed |= writeBack(multipleRowsChanged_, [&] {
    edited->setMultipleRowModificationAllowed(isMultipleRowModificationAllowed());
  });
  if (cls) {
    if (changed) cls->setDirty(true);
    cls->udmModified(edited);
  }
}
