// userdefinedmethod.hpp - SQL methods that the developer writes, and their
// working copy.
//
// A user-defined method runs a whole statement of the developer's, kept in
// the statement clause of its statement, and may be allowed to change more
// than one row. The system's generated default methods are user-defined
// methods too; they rebuild themselves through resync, which does nothing
// for the developer's own. ModifiedUserDefinedMethod is what the method
// editor changes and commits.
#ifndef CORE_MODEL_USERDEFINEDMETHOD_HPP
#define CORE_MODEL_USERDEFINEDMETHOD_HPP

#include "core/model/methodobject.hpp"
#include "core/model/parameteredits.hpp"

class UserDefinedMethod : public SqlStatementBasedMethodObject {
public:
  // Takes the statement.
  UserDefinedMethod(const IString& name, SqlStatementInfo* statement, ClassInfo* cls);
  // A copy; a unique copy gets a free name and copies of the parameters and
  // is added to the class.
  UserDefinedMethod(UserDefinedMethod* source, bool unique);

  virtual void setMultipleRowModificationAllowed(bool allowed);
  // Rebuilds statement and parameters from the class; only the generated
  // default methods have anything to rebuild.
  virtual void resync();
  // Nothing to write back: the method is the real thing.
  virtual void commitChanges();

  bool isMultipleRowModificationAllowed() const { return multipleRows_; }
  // The statement clause, one blank, the where clause.
  IString getStatement() const;

private:
  bool multipleRows_ = false;
};

class ModifiedUserDefinedMethod : public UserDefinedMethod {
public:
  explicit ModifiedUserDefinedMethod(UserDefinedMethod* edited);
  ~ModifiedUserDefinedMethod() override;

  void setName(const IString& name) override;
  void setDisplayName(const IString& displayName) override;
  void addParameter(OOParamInfo* param) override;
  bool delParameter(const IString& name) override;
  void delAllParameters() override;
  void setComment(const IString& comment) override;
  void setSpecial(bool special) override;
  void setSqlStatementInfo(SqlStatementInfo* statement) override;
  SqlStatementInfo* getSqlStatementInfo() const override;
  void setMultipleRowModificationAllowed(bool allowed) override;
  // A name another method of the class has is refused (message 502) before
  // anything is written. Tells the class on every commit.
  void commitChanges() override;
  virtual void setEnabled(bool enabled);

  UserDefinedMethod* getEditedObject() const { return edited_; }

private:
  bool nameChanged_ = false;
  bool displayNameChanged_ = false;
  bool specialChanged_ = false;
  bool enabledChanged_ = false;
  bool commentChanged_ = false;
  bool multipleRowsChanged_ = false;
  bool statementReplaced_ = false;
  ParameterEdits edits_;
  UserDefinedMethod* edited_;
  SqlStatementInfo* replacement_ = nullptr;  // owned until committed
};

#endif
