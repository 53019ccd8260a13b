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
#include "core/model/statementmethodcopy.hpp"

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

extern template class StatementMethodCopy<UserDefinedMethod>;

// A working copy of the method; each parameter is a working copy of the
// method's.
class ModifiedUserDefinedMethod : public StatementMethodCopy<UserDefinedMethod> {
public:
  explicit ModifiedUserDefinedMethod(UserDefinedMethod* edited);

  void setMultipleRowModificationAllowed(bool allowed) override;
  // A name another method of the class has is refused (message 502) before
  // anything is written, as is a new name, statement or parameter list for
  // a method kept by its class (599). Tells the class on every commit.
  void commitChanges() override;

private:
  bool multipleRowsChanged_ = false;
};

#endif
