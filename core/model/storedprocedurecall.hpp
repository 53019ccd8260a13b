// storedprocedurecall.hpp - methods of a mapped class that call a stored
// procedure, and their working copy.
//
// A call is generated either on the persistent object or on the manager
// class. It registers with its procedure and follows it: a parameter added
// to the procedure appears in the call as an unmapped parameter for the
// developer to map, and a parameter deleted from the procedure takes the
// call's parameter that mapped it along. ModifiedStoredProcedureCall is what
// the call editor changes and commits.
#ifndef CORE_MODEL_STOREDPROCEDURECALL_HPP
#define CORE_MODEL_STOREDPROCEDURECALL_HPP

#include "core/model/methodobject.hpp"
#include "core/model/parameteredits.hpp"

class StoredProcedureInfo;

class StoredProcedureCall : public MethodObject {
public:
  // A call on the persistent object, or on the manager class; the
  // procedure may be null and set later.
  StoredProcedureCall(const IString& name, ClassInfo* cls, StoredProcedureInfo* sp, bool persistentObject);
  // A copy under the first free name (source name followed by 1, 2, ...)
  // that lists itself in the source's list of the class.
  explicit StoredProcedureCall(StoredProcedureCall* source);
  // Leaves the procedure, then deletes the parameters.
  ~StoredProcedureCall() override;

  // Moves the call's registration from the old procedure to the new one;
  // the parameters are left alone.
  virtual void setSP(StoredProcedureInfo* sp);
  virtual void setNumberOfCursors(long cursors);
  // Gives a call without parameters one for each of its procedure's, as a
  // new call maps them: the return value as the method's, a result column
  // as the attribute of the class over the column of its name (else the
  // attribute of its name), unmapped when the class has none, and every
  // other parameter as an argument. The procedure is the call's own
  // unless another is given.
  void addDefaultParameters(const StoredProcedureInfo* procedure = nullptr);
  // Whether the call has result columns and none of them maps to an
  // attribute of its class: such a call would give objects without a
  // value, as it has nowhere to put what it reads.
  bool mapsNoResultColumn() const;
  // Nothing to write back: the call is the real thing.
  virtual void commitChanges();
  bool verifyValidity() override;

  StoredProcedureInfo* getSP() const { return sp_; }
  long getNumberOfCursors() const { return cursors_; }
  // A call has no statement text of its own.
  IString getStatement() const { return IString(); }

  // Follows the procedure's parameters and forgets a procedure that goes.
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

private:
  StoredProcedureInfo* sp_ = nullptr;
  long cursors_ = 0;
};

class ModifiedStoredProcedureCall : public StoredProcedureCall {
public:
  // A working copy of the call: registered with the same procedure, with a
  // working copy of each of its parameters.
  explicit ModifiedStoredProcedureCall(StoredProcedureCall* edited);

  void setName(const IString& name) override;
  void setDisplayName(const IString& displayName) override;
  void addParameter(OOParamInfo* param) override;
  bool delParameter(const IString& name) override;
  void delAllParameters() override;
  void setComment(const IString& comment) override;
  void setSpecial(bool special) override;
  void setSP(StoredProcedureInfo* sp) override;
  void setNumberOfCursors(long cursors) override;
  // A name another method of the class has is refused (message 501) before
  // anything is written, as is a new name, procedure or parameter list for
  // a method kept by its class (599). The change flags stay set, so a second commit
  // writes the same properties again.
  void commitChanges() override;

  StoredProcedureCall* getEditedObject() const { return edited_; }

private:
  bool procedureChanged_ = false;
  bool nameChanged_ = false;
  bool displayNameChanged_ = false;
  bool cursorsChanged_ = false;
  bool commentChanged_ = false;
  bool specialChanged_ = false;
  StoredProcedureCall* edited_;
  ParameterEdits edits_;
};

#endif
