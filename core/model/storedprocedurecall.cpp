// storedprocedurecall.cpp - stored-procedure calls and their working copies.
#include "core/model/storedprocedurecall.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/storedprocedureinfo.hpp"

#include <algorithm>
#include <cctype>

// A call holds its procedure through setSP, which both observes the procedure and enters the call
// in its list of calls; the two must be made and undone together. Changes to the procedure's
// parameters then arrive in dispatchNotificationEvent, which adjusts the call's own list and
// validity. A working copy is registered in the same way, so it and the call it edits each react
// to the same event. Its setters change the copy and raise flags, and commitChanges makes its
// checks first, then replays the parameter edits, and finally writes the flagged properties to the
// edited call.
StoredProcedureCall::StoredProcedureCall(const IString& name, ClassInfo* cls, StoredProcedureInfo* sp,
                                         bool persistentObject)
    : MethodObject(name, persistentObject ? persistentObjectCall : managerCall, cls) {
  // In a constructor this resolves to StoredProcedureCall::setSP even when a
  // ModifiedStoredProcedureCall is being built, so procedureChanged_ stays false in a fresh
  // working copy.
  setSP(sp);
}

StoredProcedureCall::StoredProcedureCall(StoredProcedureCall* source)
    : MethodObject("tmpname", source->getMethodType(), source->getClassInfo()), cursors_(source->cursors_) {
  disableNotification();
  setDisplayName(source->getDisplayName());
  setComment(source->getComment());
  setName(uniqueMethodName(source->getName()));
  for (OOParamInfo* param : source->getParameters()) addParameter(new OOParamInfo(param));
  // Without a class the copy is entered in no list.
  if (ClassInfo* cls = getClassInfo()) {
    if (getMethodType() == managerCall)
      cls->addSPCManager(this);
    else
      cls->addSPCPO(this);
  }
  enableNotification();
  setValid(source->isValid());
  setSP(source->getSP());
}

// Takes the call out of the procedure's list, which StoredProcedureInfo::deleteAllSPCs relies on
// to end its loop. If the procedure went first, sp_ is already null and nothing is touched.
StoredProcedureCall::~StoredProcedureCall() { setSP(nullptr); }

void StoredProcedureCall::setSP(StoredProcedureInfo* sp) {
  // Leaving comes before joining because addSPC does not look for duplicates: setting the same
  // procedure again still leaves one entry, now at the end of its list.
  if (sp_) {
    sp_->delSPC(this);
    stopHandlingNotificationsFor(*sp_);
  }
  sp_ = sp;
  if (sp_) {
    handleNotificationsFor(*sp_);
    sp_->addSPC(this);
  }
}

void StoredProcedureCall::setNumberOfCursors(long cursors) { cursors_ = cursors; }

namespace {

// The attribute a result column of that name fills: the one over the
// column of that name, else the one of that name, case aside in both.
attrInfo* attributeForColumn(const ClassInfo* cls, const IString& column) {
  if (cls == nullptr || column.isEmpty()) return nullptr;
  const std::string wanted = column.str();
  auto same = [&](const IString& name) {
    const std::string text = name.str();
    // The sizes must match first, since std::equal is given no end for wanted and would read past
    // it for a longer name.
    return text.size() == wanted.size() &&
           std::equal(text.begin(), text.end(), wanted.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  // Each pass covers all attributes before a looser one starts, so order in the class cannot beat
  // a better match. For a column "Id", an attribute over "Id" wins against an earlier one over
  // "ID".
  for (attrInfo* attribute : cls->getAttributes())
    if (attribute->getColumn() && attribute->getColumn()->getName() == column) return attribute;
  for (attrInfo* attribute : cls->getAttributes())
    if (attribute->getColumn() && same(attribute->getColumn()->getName())) return attribute;
  for (attrInfo* attribute : cls->getAttributes())
    if (same(attribute->getName())) return attribute;
  return nullptr;
}

}  // namespace

void StoredProcedureCall::addDefaultParameters(const StoredProcedureInfo* procedure) {
  if (procedure == nullptr) procedure = sp_;
  // Does nothing once the call has parameters, so mappings already made are not doubled or
  // overwritten.
  if (procedure == nullptr || !getParameters().empty()) return;
  for (SqlParamInfo* sql : procedure->getParameterList()) {
    const OODirection direction = sql->getDirection();
    attrInfo* attribute = direction == dirResultColumn ? attributeForColumn(getClassInfo(), sql->getName()) : nullptr;
    // Two result columns of one name fill the attribute once.
    for (OOParamInfo* taken : getParameters())
      if (attribute && taken->getMappingStyle() == styleAttribute && taken->getAttribute() == attribute)
        attribute = nullptr;
    // An attribute still set here was free. With result columns "Id" and "ID" and a single
    // attribute over "Id", the first column takes it; the second finds the same attribute, loses
    // it in the loop above and ends up as styleNotMapped.
    if (attribute) {
      addParameter(new OOParamInfo(attribute, sql, this, direction));
      continue;
    }
    MappingStyle style = direction == dirReturnValue    ? styleReturnValue
                         : direction == dirResultColumn ? styleNotMapped
                                                        : styleArgument;
    addParameter(new OOParamInfo(uniqueOOName(IString()), sql, this, IString(), direction, style));
  }
}

bool StoredProcedureCall::mapsNoResultColumn() const {
  bool resultColumns = false;
  for (const OOParamInfo* param : getParameters()) {
    if (param->getDirection() != dirResultColumn) continue;
    if (param->getMappingStyle() == styleAttribute && param->getAttribute() != nullptr) return false;
    resultColumns = true;
  }
  // False as well for a call without result columns; true takes at least one, with none mapped to
  // an attribute.
  return resultColumns;
}

void StoredProcedureCall::commitChanges() {}
bool StoredProcedureCall::verifyValidity() { return MethodObject::verifyValidity(); }

IObserver& StoredProcedureCall::dispatchNotificationEvent(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  // The cast gives both sides the same base type, so the addresses compare correctly wherever
  // INotifier lies within the procedure.
  bool fromProcedure = sp_ && &event.notifier() == static_cast<INotifier*>(sp_);
  if (!fromProcedure) return MethodObject::dispatchNotificationEvent(event);

  if (id == IStandardNotifier::deleteId) {
    // Cleared directly rather than through setSP, which would call back into the procedure that is
    // going and, in a working copy, raise procedureChanged_ and let a commit clear the edited
    // call's procedure.
    sp_ = nullptr;
  } else if (id == StoredProcedureInfo::spParameterAddedId) {
    auto* sql = event.eventData().asPointer<SqlParamInfo>();
    auto* param = new OOParamInfo("x", sql, this, "CHAR", sql->getDirection(), styleNotMapped);
    // Straight into this call's own list: a working copy follows the
    // procedure like the call it edits, and recording the change as its own
    // would make a commit add the parameter to the edited call a second time.
    MethodObject::addParameter(param);
    // Only ever lowers the validity: a valid new parameter does not make an invalid call valid.
    if (isValid() && !param->isValid()) setValid(false);
    markClassDirty();
  } else if (id == StoredProcedureInfo::spParameterDeletedId) {
    // The procedure deleted the SQL parameter before telling; the call's
    // parameter that mapped it is the one left without. It is removed as
    // that very object: added parameters all start out named "x".
    OOParamInfo* orphan = nullptr;
    for (OOParamInfo* param : getParameters())
      if (param->getSqlParam() == nullptr) {
        orphan = param;
        break;
      }
    // The procedure sends this event even when it had no parameter of that name, so orphan may be
    // null. Validity is worked out again only for an invalid call, as the removed parameter may
    // have been what made it so.
    if (orphan && removeParameter(orphan) && !isValid() && verifyValidity()) setValid(true);
    markClassDirty();
  } else {
    return MethodObject::dispatchNotificationEvent(event);
  }
  return *this;
}

// ----------------------------------------------- ModifiedStoredProcedureCall

ModifiedStoredProcedureCall::ModifiedStoredProcedureCall(StoredProcedureCall* edited)
    : StoredProcedureCall(edited->getName(), edited->getClassInfo(), edited->getSP(),
                          edited->getMethodType() == persistentObjectCall),
      edited_(edited) {
  // Named with the base class because the overrides would raise the change flags, and a commit
  // would then write values nobody edited.
  StoredProcedureCall::setComment(edited->getComment());
  StoredProcedureCall::setDisplayName(edited->getDisplayName());
  // Copying the parameters changes nothing of the class.
  setBuildingDeferred(true);
  // Skips this class's addParameter, which would record each copied parameter as an addition for
  // the commit to replay.
  for (OOParamInfo* param : edited->getParameters()) MethodObject::addParameter(new ModifiedOOParamInfo(param));
  setBuildingDeferred(false);
}

void ModifiedStoredProcedureCall::setName(const IString& name) {
  StoredProcedureCall::setName(name);
  nameChanged_ = true;
}

void ModifiedStoredProcedureCall::setDisplayName(const IString& displayName) {
  StoredProcedureCall::setDisplayName(displayName);
  displayNameChanged_ = true;
}

void ModifiedStoredProcedureCall::setComment(const IString& comment) {
  StoredProcedureCall::setComment(comment);
  commentChanged_ = true;
}

void ModifiedStoredProcedureCall::setSpecial(bool special) {
  StoredProcedureCall::setSpecial(special);
  specialChanged_ = true;
}

void ModifiedStoredProcedureCall::setSP(StoredProcedureInfo* sp) {
  // Moves only the copy's registration; the edited call stays with its old procedure until the
  // commit.
  StoredProcedureCall::setSP(sp);
  procedureChanged_ = true;
}

void ModifiedStoredProcedureCall::setNumberOfCursors(long cursors) {
  StoredProcedureCall::setNumberOfCursors(cursors);
  cursorsChanged_ = true;
}

void ModifiedStoredProcedureCall::addParameter(OOParamInfo* param) {
  param->setMethodObject(this);
  MethodObject::addParameter(param);
  // What is recorded for the commit is a separate object, because param itself stays in this
  // copy's list.
  edits_.recordAdded(std::make_unique<OOParamInfo>(param), param);
}

bool ModifiedStoredProcedureCall::delParameter(const IString& name) {
  for (OOParamInfo* param : getParameters())
    if (param->getName() == name) {
      // Copied before the base removes the parameter. If no name matches, nothing is recorded.
      edits_.deleted.push_back(std::make_unique<OOParamInfo>(param));
      break;
    }
  return MethodObject::delParameter(name);
}

void ModifiedStoredProcedureCall::delAllParameters() {
  MethodObject::delAllParameters();
  edits_.discard();
}

void ModifiedStoredProcedureCall::commitChanges() {
  ClassInfo* cls = edited_->getClassInfo();
  const bool renamed = nameChanged_ && getName() != edited_->getName();
  if (renamed || procedureChanged_ || !edits_.added.empty() || !edits_.deleted.empty() ||
      hasParameterChanges(*this))
    edited_->refuseChangeByDeveloper();
  // The checks stand before the replay because they throw: a refused commit must not leave the
  // edited call half written.
  if (renamed && cls && cls->isMethodNameInUse(getName())) throwKivMessage(KIV_MSG_METHOD_EXISTS);
  if (renamed && cls)
    generatedNames::refuseIf(getName(), generatedNames::methodNameFault(*cls, getName(), getMethodType(), edited_));
  bool changed = edits_.replay(*edited_, *this);
  // The flags stay set, so a second commit writes the same values again;
  // only a value that differs counts as a change of the class.
  changed |= (nameChanged_ && getName() != edited_->getName()) ||
             (displayNameChanged_ && getDisplayName() != edited_->getDisplayName()) ||
             (commentChanged_ && getComment() != edited_->getComment()) ||
             (specialChanged_ && isSpecial() != edited_->isSpecial()) ||
             (procedureChanged_ && getSP() != edited_->getSP()) ||
             (cursorsChanged_ && getNumberOfCursors() != edited_->getNumberOfCursors());
  // These writes must follow the comparison above, since afterwards both sides are equal and no
  // change would be seen. Committing a rename from "load" to "fetch" twice writes "fetch" both
  // times, but the name counts as a change only the first time.
  if (nameChanged_) edited_->setName(getName());
  if (displayNameChanged_) edited_->setDisplayName(getDisplayName());
  if (commentChanged_) edited_->setComment(getComment());
  if (specialChanged_) edited_->setSpecial(isSpecial());
  if (procedureChanged_) edited_->setSP(getSP());
  if (cursorsChanged_) edited_->setNumberOfCursors(getNumberOfCursors());
  if (cls) {
    // The call is saved with its class: a change written here must make
    // leaving the session ask to save it.
    if (changed) cls->setDirty(true);
    // Reported on each commit of a call that has a class, even when nothing differed.
    cls->spcModified(edited_);
  }
}
