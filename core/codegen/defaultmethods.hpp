// defaultmethods.hpp - the four default methods that a class over a table
// gets from its attributes: insert ("add"), delete ("delete" in Java, "del"
// in C++), read back ("retrieve") and write changes ("updateAll").
//
// Each kind takes its SQL text from a snippet of the class's templates and
// builds its parameters from the attributes, in class order, so that they
// line up with the snippet's parameter markers. Which of the four a class
// has follows its data identifier and read-only flag; installDefaultMethods
// hands that rule to the classes of the session.
#ifndef CORE_CODEGEN_DEFAULTMETHODS_HPP
#define CORE_CODEGEN_DEFAULTMETHODS_HPP

#include "core/codegen/predefinedudm.hpp"

class PreDefinedUDMadd : public PreDefinedUDM {
public:
  explicit PreDefinedUDMadd(ClassInfo* cls, bool deferred = false);
protected:
  Plan plan() const override;
};

class PreDefinedUDMdel : public PreDefinedUDM {
public:
  explicit PreDefinedUDMdel(ClassInfo* cls, bool deferred = false);
protected:
  Plan plan() const override;
};

class PreDefinedUDMret : public PreDefinedUDM {
public:
  explicit PreDefinedUDMret(ClassInfo* cls, bool deferred = false);
protected:
  Plan plan() const override;
};

class PreDefinedUDMupd : public PreDefinedUDM {
public:
  explicit PreDefinedUDMupd(ClassInfo* cls, bool deferred = false);
protected:
  Plan plan() const override;
};

// Makes the classes of the session build their default methods, and their
// queries' fixed part, through the code generator. The session root calls
// it once; until then classes build none.
void installDefaultMethods();

#endif
