// columnsetdictionary.cpp - every table, view and query of the session.
#include "core/model/columnsetdictionary.hpp"

#include "core/model/dbinfo.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/kivmessages.hpp"
#include "trellis/itrace.hpp"

#include <algorithm>
#include <unordered_set>
#include <vector>

const INotificationId ColumnSetDictionary::deleteTablePendingId = "ColumnSetDictionary::deleteTablePendingId";

ColumnSetDictionary* ColumnSetDictionary::instance() {
  static ColumnSetDictionary* const dictionary = new ColumnSetDictionary();
  return dictionary;
}

ColumnSetDictionary::ColumnSetDictionary() { enableNotification(); }

ColumnSetDictionary::~ColumnSetDictionary() { reset(); }

// Deleting a column set takes it out of its database's list, which keeps
// the order the sets were added in and is searched from its end. Deleting
// in name order would take each set from anywhere in the list, shifting
// the rest every time: quadratic in a large mapping. So each database's
// sets go newest first, each from the end of the list. A set the
// dictionary does not hold (a caller's own) stays in the list.
void ColumnSetDictionary::reset() {
  dirty_ = false;
  Dictionary doomed;
  doomed.swap(dict_);
  std::unordered_set<columnSetInfo*> held;
  held.reserve(doomed.size());
  for (const auto& entry : doomed) held.insert(entry.second);
  std::vector<columnSetInfo*> order;
  order.reserve(doomed.size());
  std::unordered_set<const DbInfo*> databases;
  for (const auto& entry : doomed) {
    const DbInfo* db = entry.second->getDbInfo();
    if (!databases.insert(db).second) continue;
    const std::vector<columnSetInfo*>& sets = db->getColumnSets();
    for (auto it = sets.rbegin(); it != sets.rend(); ++it)
      if (held.erase(*it) != 0) order.push_back(*it);
  }
  // Every set is in its database's list; any that were not go last.
  order.insert(order.end(), held.begin(), held.end());
  for (columnSetInfo* set : order) delete set;
}

bool ColumnSetDictionary::isDirty() const {
  if (dirty_) return true;
  return std::any_of(dict_.begin(), dict_.end(), [](const auto& entry) { return entry.second->isDirty(); });
}

void ColumnSetDictionary::resetDirty() {
  dirty_ = false;
  for (auto& entry : dict_) entry.second->setDirty(false);
}

viewInfo* ColumnSetDictionary::createView(const QualName& qualName) {
  auto* view = new viewInfo(qualName, "", false);
  try {
    addToDictionary(view);
  } catch (...) {
    delete view;
    throw;
  }
  return view;
}

void ColumnSetDictionary::addToDictionary(columnSetInfo* columnSet) {
  if (dict_.emplace(columnSet->getName(), columnSet).second) return;
  ITrace::write("IKeyAlreadyExists exception occurred.");
  // The message names the table, as the wizard's does: a file that maps
  // one table twice is refused naming it.
  if (columnSet->isTableInfo()) throwKivMessage(KIV_MSG_TABLE_MAPPED, columnSet->getQualNameObject().getQualName());
  if (columnSet->isViewInfo()) throwKivMessage(KIV_MSG_VIEW_MAPPED);
  throwKivMessage(KIV_MSG_QUERY_EXISTS);
}

bool ColumnSetDictionary::containsTableOrView(const IString& name) const { return dict_.count(name) != 0; }

columnSetInfo* ColumnSetDictionary::findTableOrView(const IString& name) const {
  auto it = dict_.find(name);
  if (it == dict_.end()) throwLocated(INotContainsKeyException("No table, view or query " + name + " is known."));
  return it->second;
}

tableInfo* ColumnSetDictionary::findTable(const IString& name) const { return findTableOrView(name)->asTableInfo(); }

viewInfo* ColumnSetDictionary::findView(const IString& name) const { return findTableOrView(name)->asViewInfo(); }

bool ColumnSetDictionary::deleteTableOrView(const IString& name) {
  columnSetInfo* columnSet = findTableOrView(name);
  if (columnSet == nullptr) return false;
  notifyObservers(INotificationEvent(deleteTablePendingId, *this, IEventData(columnSet)));
  dict_.erase(name);
  delete columnSet;
  dirty_ = true;
  return true;
}

IString ColumnSetDictionary::createUniqueVOName(const QualNameSeq& tables) const {
  const QualName& first = tables.firstElement();
  IString base = KivMessages::instance()->loadString(327);
  IString candidate = base;
  QualName query(candidate, first.getQualifier(), first.getDatabase(), first.getDbType(), first.getCatalog(),
                 "", "", false);
  for (unsigned long counter = 1; containsTableOrView(query.getFullyQualifiedName()); ++counter) {
    candidate = base + IString(counter);
    query.setName(candidate);
  }
  return candidate;
}
