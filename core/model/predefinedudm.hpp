// predefinedudm.hpp - the base of the default methods that the system
// derives from a class's attributes (insert, delete, retrieve, update).
//
// A default method is a user-defined method whose statement and parameters
// are rebuilt from its class rather than written by the developer; it is
// always special, which keeps it in the class's list of default methods.
// Each kind rebuilds itself in resync.
#ifndef CORE_MODEL_PREDEFINEDUDM_HPP
#define CORE_MODEL_PREDEFINEDUDM_HPP

#include "core/model/userdefinedmethod.hpp"

class PreDefinedUDM : public UserDefinedMethod {
public:
  // No statement until the kind builds one.
  PreDefinedUDM(const IString& name, ClassInfo* cls);

  ClassInfo* getClass() const { return class_; }

private:
  ClassInfo* class_;
};

#endif
