// statementmethodcopy.cpp - working copies of statement-based methods.
#include "core/model/statementmethodcopy.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/userdefinedmethod.hpp"

// The setters change only the copy and raise a flag each, and parameter edits go through edits_,
// so the edited method stays as it was until a commit. refuseCommit has to run before the two
// commit functions, which write to the edited method straight away. Replacing the statement
// changes the path: the parameter edits recorded so far are dropped, and the commit exchanges the
// edited method's whole parameter list instead of replaying single edits.
template <class Method>
StatementMethodCopy<Method>::StatementMethodCopy(Method* edited) : Method(edited, false), edited_(edited) {
  // Copying the parameters changes nothing of the class: opening a method's
  // notebook and cancelling it leaves the session unchanged.
  this->setBuildingDeferred(true);
  for (OOParamInfo* param : edited->getParameters())
    this->MethodObject::addParameter(new ModifiedOOParamInfo(param));
  this->setBuildingDeferred(false);
}

// Defined here because destroying replacement_ needs the complete SqlStatementInfo, which this
// file includes.
template <class Method>
StatementMethodCopy<Method>::~StatementMethodCopy() = default;

template <class Method>
void StatementMethodCopy<Method>::setName(const IString& name) {
  // A display name that was the method's name stays its name: left as it
  // was, the method would show under the name it no longer has.
  const bool displayFollows = this->getDisplayName() == this->getName() && name != this->getName();
  Method::setName(name);
  nameChanged_ = true;
  // Uses this class's setter so that displayNameChanged_ is raised and the commit writes the
  // display name too. With both names "find", renaming to "list" changes both; a display name
  // "Find all" would stay.
  if (displayFollows) setDisplayName(name);
}

template <class Method>
void StatementMethodCopy<Method>::setDisplayName(const IString& displayName) {
  Method::setDisplayName(displayName);
  displayNameChanged_ = true;
}

template <class Method>
void StatementMethodCopy<Method>::setComment(const IString& comment) {
  Method::setComment(comment);
  commentChanged_ = true;
}

template <class Method>
void StatementMethodCopy<Method>::setSpecial(bool special) {
  Method::setSpecial(special);
  specialChanged_ = true;
}

template <class Method>
void StatementMethodCopy<Method>::setEnabled(bool enabled) {
  Method::setEnabled(enabled);
  enabledChanged_ = true;
}

template <class Method>
void StatementMethodCopy<Method>::addParameter(OOParamInfo* param) {
  edits_.addToStatementCopy(*this, param);
}

template <class Method>
bool StatementMethodCopy<Method>::delParameter(const IString& name) {
  return edits_.delFromStatementCopy(*this, name);
}

template <class Method>
void StatementMethodCopy<Method>::delAllParameters() {
  edits_.delAllFromStatementCopy(*this);
}

template <class Method>
void StatementMethodCopy<Method>::setSqlStatementInfo(SqlStatementInfo* statement) {
  // The base gets its own copy because replacement_ is given away at the commit, and
  // getSqlStatementInfo then falls back to this one.
  this->SqlStatementBasedMethodObject::setSqlStatementInfo(new SqlStatementInfo(statement));
  // A caller may pass back what getSqlStatementInfo returned; resetting replacement_ to the
  // pointer it already holds would delete the statement and leave it dangling.
  if (replacement_.get() != statement) replacement_.reset(statement);
  statementReplaced_ = true;
  // Calls the base directly, past the override that works through edits_: the commit will replace
  // the whole list, so single edits no longer matter.
  this->MethodObject::delAllParameters();
  edits_.discard();
}

template <class Method>
SqlStatementInfo* StatementMethodCopy<Method>::getSqlStatementInfo() const {
  return replacement_ ? replacement_.get() : this->ownStatement();
}

template <class Method>
void StatementMethodCopy<Method>::refuseCommit(int messageNumber) const {
  ClassInfo* cls = edited_->getClassInfo();
  // A name that was changed and then set back raises the flag but is no rename, so it passes the
  // checks below.
  const bool renamed = nameChanged_ && this->getName() != edited_->getName();
  if (renamed || statementReplaced_ || !edits_.added.empty() || !edits_.deleted.empty() ||
      hasParameterChanges(*this))
    edited_->refuseChangeByDeveloper();
  if (renamed && cls && cls->isMethodNameInUse(this->getName())) throwKivMessage(messageNumber);
  if (renamed && cls)
    generatedNames::refuseIf(this->getName(),
                             generatedNames::methodNameFault(*cls, this->getName(), this->getMethodType(), edited_));
}

template <class Method>
bool StatementMethodCopy<Method>::commitStatementAndParameters() {
  if (!statementReplaced_) return edits_.replay(*edited_, *this);
  // The new statement's parameters replace the old ones as a whole.
  edited_->delAllParameters();
  edited_->setSqlStatementInfo(replacement_.release());
  statementReplaced_ = false;
  edits_.handOver(*edited_, *this);
  return true;
}

template <class Method>
bool StatementMethodCopy<Method>::commitMethodProperties() {
  bool changed = false;
  // The |= on bool does not short-circuit, so each writeBack runs even after an earlier one has
  // returned true.
  changed |= writeBack(nameChanged_, [&] { edited_->setName(this->getName()); });
  changed |= writeBack(displayNameChanged_, [&] { edited_->setDisplayName(this->getDisplayName()); });
  changed |= writeBack(commentChanged_, [&] { edited_->setComment(this->getComment()); });
  changed |= writeBack(enabledChanged_, [&] { edited_->MethodObject::setEnabled(this->isEnabled()); });
  changed |= writeBack(specialChanged_, [&] { edited_->setSpecial(this->isSpecial()); });
  return changed;
}

// The member definitions are visible only in this file, so another Method type needs its own line
// here to link.
template class StatementMethodCopy<PreDefinedQuery>;
template class StatementMethodCopy<UserDefinedMethod>;
