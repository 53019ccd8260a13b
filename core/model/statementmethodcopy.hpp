// statementmethodcopy.hpp - the working copy that the query editor and the
// method editor change, shared by predefined queries and user-defined
// methods.
//
// StatementMethodCopy<Method> is a Method made from the method it edits. It
// shows working copies of the edited method's parameters, remembers which of
// its properties were set and which parameters were added and deleted, and
// keeps a replacement statement until a commit hands it over. The derived
// working copy adds its own properties and writes them back between the
// statement and the common properties, in the order its commit chooses.
//
// Method is PreDefinedQuery or UserDefinedMethod; the member functions are
// instantiated for those two in statementmethodcopy.cpp.
#ifndef CORE_MODEL_STATEMENTMETHODCOPY_HPP
#define CORE_MODEL_STATEMENTMETHODCOPY_HPP

#include "core/model/methodobject.hpp"
#include "core/model/parameteredits.hpp"

template <class Method>
class StatementMethodCopy : public Method {
public:
  // A copy of the edited method (not unique: same name, not added to the
  // class), each parameter a working copy of the edited method's.
  explicit StatementMethodCopy(Method* edited);
  ~StatementMethodCopy() override;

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
  virtual void setEnabled(bool enabled);

  Method* getEditedObject() const { return edited_; }

protected:
  // Refuses, before anything is written, a new name that another method of
  // the class has (message `messageNumber`), and a new name, statement or
  // added or deleted parameters for a method kept by its class (599).
  void refuseCommit(int messageNumber) const;
  // Writes the statement and the parameters back: a replaced statement with
  // the parameters added since, as a whole, or else the parameters added and
  // deleted and each parameter's own changes. True when anything was
  // written.
  bool commitStatementAndParameters();
  // Writes back name, display name, comment, enabled and special, those
  // that were set since the last commit. True when any was.
  bool commitMethodProperties();
  // Calls write and clears flag when flag is set; true when it was.
  template <class Write>
  static bool writeBack(bool& flag, Write&& write) {
    if (!flag) return false;
    write();
    flag = false;
    return true;
  }

private:
  bool nameChanged_ = false;
  bool displayNameChanged_ = false;
  bool commentChanged_ = false;
  bool enabledChanged_ = false;
  bool specialChanged_ = false;
  bool statementReplaced_ = false;
  ParameterEdits edits_;
  Method* edited_;
  std::unique_ptr<SqlStatementInfo> replacement_;  // until committed
};

#endif
