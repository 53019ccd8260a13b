// parameteredits.cpp - parameter bookkeeping of method working copies.
#include "core/model/parameteredits.hpp"

#include "core/model/methodobject.hpp"
#include "core/model/ooparaminfo.hpp"

#include <algorithm>

ParameterEdits::~ParameterEdits() { discard(); }

void ParameterEdits::discard() {
  // Both lists are empty before the first entry goes.
  std::vector<std::unique_ptr<OOParamInfo>> doomed = added.takeAll();
  for (auto& param : deleted.takeAll()) doomed.push_back(std::move(param));
  for (auto& param : doomed) param.reset();
}

void ParameterEdits::addToStatementCopy(MethodObject& copy, OOParamInfo* param) {
  param->setMethodObject(&copy);
  copy.MethodObject::addParameter(new OOParamInfo(param));
  added.push_back(std::unique_ptr<OOParamInfo>(param));
}

bool ParameterEdits::delFromStatementCopy(MethodObject& copy, const IString& name) {
  auto it = std::find_if(added.begin(), added.end(), [&](OOParamInfo* p) { return p->getName() == name; });
  if (it != added.end()) {
    // Never reached the edited method: forgetting it is enough.
    added.take(it).reset();
  } else {
    for (OOParamInfo* param : copy.getParameters())
      if (param->getName() == name) {
        deleted.push_back(std::make_unique<OOParamInfo>(param));
        break;
      }
  }
  return copy.MethodObject::delParameter(name);
}

void ParameterEdits::delAllFromStatementCopy(MethodObject& copy) {
  for (auto& param : added.takeAll()) {
    copy.MethodObject::delParameter(param->getName());
    param.reset();
  }
  for (OOParamInfo* param : copy.getParameters()) deleted.push_back(std::make_unique<OOParamInfo>(param));
  copy.MethodObject::delAllParameters();
}

bool ParameterEdits::replay(MethodObject& edited, MethodObject& copy) {
  bool processed = !deleted.empty() || !added.empty();
  while (!deleted.empty()) {
    std::unique_ptr<OOParamInfo> entry = deleted.take(deleted.begin());
    edited.delParameter(entry->getName());
  }
  while (!added.empty()) {
    std::unique_ptr<OOParamInfo> entry = added.take(added.begin());
    edited.addParameter(new OOParamInfo(entry.get()));
  }
  // A parameter copied from the edited method writes its own changes back.
  for (OOParamInfo* param : copy.getParameters()) param->commitChanges();
  return processed;
}

void ParameterEdits::handOver(MethodObject& edited) {
  while (!added.empty()) edited.addParameter(added.take(added.begin()).release());
}
