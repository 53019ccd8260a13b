// methodvalues.cpp - the values of a class's methods and their arguments:
// the lists "pdqMethod", "mSpcMethod", "userMethod", "managerUDM" and
// "dataIdMngrUDM" of the set "class", and the host variables of a query.
#include "core/codegen/codegenerator.hpp"

#include "core/model/classinfo.hpp"
#include "zoragn/value_sets.hpp"

void codeGenerator::addPdqSubs(const ClassInfo*, CompositeSet* classSet) {
  classSet->addSet(new ListSet("pdqMethod"));
}

void codeGenerator::addMSpcSubs(const ClassInfo*, CompositeSet* classSet) {
  classSet->addSet(new ListSet("mSpcMethod"));
}

void codeGenerator::addUserMethods(const ClassInfo*, CompositeSet* classSet) {
  classSet->addSet(new ListSet("userMethod"));
  // Templates walk these two; nothing fills them.
  classSet->addSet(new ListSet("managerUDM"));
  classSet->addSet(new ListSet("dataIdMngrUDM"));
}

void codeGenerator::addQueryParameterSubs(const ClassInfo*, const std::vector<SqlParamInfo*>&, ListSet*) {}
