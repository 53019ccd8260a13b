// attributemethods.cpp - the developer's methods that depend on attributes
// of their class.
#include "core/model/attributemethods.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/methodobject.hpp"
#include "core/model/ooparaminfo.hpp"

#include <algorithm>

namespace {

// Calls visit for every method of the class but the default ones.
template <class Visit>
void forEachOwnMethod(const ClassInfo& cls, Visit visit) {
  // The order of these four lists is the order of every result below, and so of the names shown to
  // the user.
  for (const MethodList* list : {&cls.getPDQList(), &cls.getSPCManagerList(), &cls.getSPCPOList(), &cls.getUDMList()})
    for (const MethodObject* method : *list) visit(method);
}

}  // namespace

// A method is added once however many of its arguments match. The mapping style is tested first,
// so an attribute counts only for an argument mapped to one. With no attributes given the result
// is empty.
std::vector<const MethodObject*> methodsMapping(const ClassInfo& cls, const std::vector<const attrInfo*>& attributes) {
  std::vector<const MethodObject*> methods;
  forEachOwnMethod(cls, [&](const MethodObject* method) {
    const auto& params = method->getParameters();
    bool maps = std::any_of(params.begin(), params.end(), [&](const OOParamInfo* param) {
      return param->getMappingStyle() == styleAttribute &&
             std::find(attributes.begin(), attributes.end(), param->getAttribute()) != attributes.end();
    });
    if (maps) methods.push_back(method);
  });
  return methods;
}

// Disabled methods are passed over even when invalid, since their absence from the generated code
// is expected.
std::vector<const MethodObject*> methodsLeftOut(const ClassInfo& cls) {
  std::vector<const MethodObject*> methods;
  forEachOwnMethod(cls, [&](const MethodObject* method) {
    if (method->isEnabled() && !method->isValid()) methods.push_back(method);
  });
  return methods;
}

// The separator goes before every name but the first: a and b give "a, b", and no methods give an
// empty text.
IString methodNames(const std::vector<const MethodObject*>& methods) {
  IString names;
  for (const MethodObject* method : methods) names += (names.isEmpty() ? "" : ", ") + method->getName();
  return names;
}
