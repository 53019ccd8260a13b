// parameteredits.cpp - parameter bookkeeping of method working copies.
#include "core/model/parameteredits.hpp"

#include "core/model/methodobject.hpp"
#include "core/model/ooparaminfo.hpp"

#include <algorithm>

// Tracks which parameters a method working copy gained and lost, so that a commit can repeat this
// on the edited method. Each edit changes two places: the list the copy shows, and the added or
// deleted list kept here. A side table ties an added entry to the parameter on show. Replay and
// hand-over first refresh the added entries through that table, then empty the lists they work
// through.
bool hasParameterChanges(const MethodObject& copy) {
  const std::vector<OOParamInfo*>& params = copy.getParameters();
  return std::any_of(params.begin(), params.end(), [](const OOParamInfo* param) {
    const auto* working = dynamic_cast<const ModifiedOOParamInfo*>(param);
    return working != nullptr && working->hasChanges();
  });
}

ParameterEdits::~ParameterEdits() { discard(); }

void ParameterEdits::recordAdded(std::unique_ptr<OOParamInfo> entry, OOParamInfo* shown) {
  shown_.emplace_back(entry.get(), shown);
  added.push_back(std::move(entry));
}

void ParameterEdits::forget(const OOParamInfo* entry) {
  shown_.erase(std::remove_if(shown_.begin(), shown_.end(), [&](const auto& pair) { return pair.first == entry; }),
               shown_.end());
}

// Searches by pointer, so a shown parameter is read only while the copy still lists it; otherwise
// the entry stays as it was added. Order is kept. The table is cleared last because its keys may
// name replaced entries.
void ParameterEdits::takeShownState(const MethodObject& copy) {
  const std::vector<OOParamInfo*>& listed = copy.getParameters();
  std::vector<std::unique_ptr<OOParamInfo>> entries = added.takeAll();
  for (auto& entry : entries) {
    auto pair = std::find_if(shown_.begin(), shown_.end(), [&](const auto& p) { return p.first == entry.get(); });
    if (pair != shown_.end() && std::find(listed.begin(), listed.end(), pair->second) != listed.end())
      entry = std::make_unique<OOParamInfo>(pair->second);
    added.push_back(std::move(entry));
  }
  shown_.clear();
}

void ParameterEdits::discard() {
  shown_.clear();
  // Both lists are empty before the first entry goes.
  std::vector<std::unique_ptr<OOParamInfo>> doomed = added.takeAll();
  for (auto& param : deleted.takeAll()) doomed.push_back(std::move(param));
  for (auto& param : doomed) param.reset();
}

void ParameterEdits::addToStatementCopy(MethodObject& copy, OOParamInfo* param) {
  param->setMethodObject(&copy);
  auto* shown = new OOParamInfo(param);
  // The qualified call runs the base version, not an override in the working copy.
  copy.MethodObject::addParameter(shown);
  recordAdded(std::unique_ptr<OOParamInfo>(param), shown);
}

bool ParameterEdits::delFromStatementCopy(MethodObject& copy, const IString& name) {
  auto it = std::find_if(added.begin(), added.end(), [&](OOParamInfo* p) { return p->getName() == name; });
  if (it != added.end()) {
    // Never reached the edited method: forgetting it is enough.
    forget(*it);
    added.take(it).reset();
  } else {
    for (OOParamInfo* param : copy.getParameters())
      if (param->getName() == name) {
        // The copy outlives the removal below; replay needs its name.
        deleted.push_back(std::make_unique<OOParamInfo>(param));
        break;
      }
  }
  return copy.MethodObject::delParameter(name);
}

void ParameterEdits::delAllFromStatementCopy(MethodObject& copy) {
  shown_.clear();
  // Added parameters leave first, so the loop below records only the rest. With a and b from the
  // edited method and c added, deleted gains a and b.
  for (auto& param : added.takeAll()) {
    copy.MethodObject::delParameter(param->getName());
    param.reset();
  }
  for (OOParamInfo* param : copy.getParameters()) deleted.push_back(std::make_unique<OOParamInfo>(param));
  copy.MethodObject::delAllParameters();
}

bool ParameterEdits::replay(MethodObject& edited, MethodObject& copy) {
  // Read before the loops empty both lists.
  bool processed = !deleted.empty() || !added.empty();
  takeShownState(copy);
  // Deletions go first: if "id" was deleted and added anew, the reverse order could delete the new
  // one, since removal is by name.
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

// Leaves the deleted list alone and writes no parameter changes back.
void ParameterEdits::handOver(MethodObject& edited, const MethodObject& copy) {
  takeShownState(copy);
  while (!added.empty()) edited.addParameter(added.take(added.begin()).release());
}
