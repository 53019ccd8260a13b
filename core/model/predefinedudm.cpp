// predefinedudm.cpp - the base of the generated default methods.
#include "core/model/predefinedudm.hpp"

PreDefinedUDM::PreDefinedUDM(const IString& name, ClassInfo* cls)
    : UserDefinedMethod(name, nullptr, cls), class_(cls) {
  setSpecial(true);
}
