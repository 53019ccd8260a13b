// parameteredits.cpp - parameter bookkeeping of method working copies.
#include "core/model/parameteredits.hpp"

#include "core/model/methodobject.hpp"
#include "core/model/ooparaminfo.hpp"

#include <algorithm>

void ParameterEdits::discard() {
  std::vector<OOParamInfo*> doomed;
  doomed.swap(added);
  doomed.insert(doomed.end(), deleted.begin(), deleted.end());
  deleted.clear();
  for (OOParamInfo* param : doomed) delete param;
}

void ParameterEdits::addToStatementCopy(MethodObject& copy, OOParamInfo* param) {
  param->setMethodObject(&copy);
  copy.MethodObject::addParameter(new OOParamInfo(param));
  added.push_back(param);
}

bool ParameterEdits::delFromStatementCopy(MethodObject& copy, const IString& name) {
  auto it = std::find_if(added.begin(), added.end(), [&](OOParamInfo* p) { return p->getName() == name; });
  if (it != added.end()) {
    // Never reached the edited method: forgetting it is enough.
    OOParamInfo* param = *it;
    added.erase(it);
    delete param;
  } else {
    for (OOParamInfo* param : copy.getParameters())
      if (param->getName() == name) {
        deleted.push_back(new OOParamInfo(param));
        break;
      }
  }
  return copy.MethodObject::delParameter(name);
}

void ParameterEdits::delAllFromStatementCopy(MethodObject& copy) {
  std::vector<OOParamInfo*> additions;
  additions.swap(added);
  for (OOParamInfo* param : additions) {
    copy.MethodObject::delParameter(param->getName());
    delete param;
  }
  for (OOParamInfo* param : copy.getParameters()) deleted.push_back(new OOParamInfo(param));
  copy.MethodObject::delAllParameters();
}

bool ParameterEdits::replay(MethodObject& edited, MethodObject& copy) {
  bool processed = !deleted.empty() || !added.empty();
  while (!deleted.empty()) {
    OOParamInfo* entry = deleted.front();
    deleted.erase(deleted.begin());
    edited.delParameter(entry->getName());
    delete entry;
  }
  while (!added.empty()) {
    OOParamInfo* entry = added.front();
    added.erase(added.begin());
    edited.addParameter(new OOParamInfo(entry));
    delete entry;
  }
  // A parameter copied from the edited method writes its own changes back.
  for (OOParamInfo* param : copy.getParameters()) param->commitChanges();
  return processed;
}

void ParameterEdits::handOver(MethodObject& edited) {
  while (!added.empty()) {
    OOParamInfo* entry = added.front();
    added.erase(added.begin());
    edited.addParameter(entry);
  }
}
