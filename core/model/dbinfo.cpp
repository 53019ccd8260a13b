// dbinfo.cpp - the databases of a mapping and the dictionary that holds them.
#include "core/model/dbinfo.hpp"

#include "core/model/codadebug.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/sqltypetables.hpp"
#include "core/model/storedprocedureinfo.hpp"

#include <algorithm>
#include <iterator>

// Keeps one entry per database name, holding that database's stored procedures and a list of its
// column sets, and tells observers when procedures change. GlobDb owns the entries, but column
// sets drive their lives: the first set of a database creates the entry and the last one to go
// deletes it. An entry owns its procedures and merely lists its column sets. Both the dictionary
// and its entries carry dirty flags, and GlobDb::isDirty combines them.
const INotificationId DbInfo::spAddedId = "DbInfo::spAddedId";
const INotificationId DbInfo::spDeletedId = "DbInfo::spDeletedId";
const INotificationId DbInfo::spModifiedId = "DbInfo::spModifiedId";

DbInfo::DbInfo(const IString& name, dbType kind) : InfoItem(name), kind_(kind) {}

DbInfo::~DbInfo() = default;

bool DbInfo::operator==(const DbInfo& other) const {
  return getName() == other.getName() && kind_ == other.kind_;
}

// A zero character means no quoting and is stored as an empty string.
void DbInfo::setQuoteChar(char quote) { quoteChar_ = quote ? IString(quote) : IString(); }

void DbInfo::addColumnSet(columnSetInfo* columnSet) { columnSets_.push_back(columnSet); }

// Searched from the end: closing a session removes each database's sets
// newest first, so each is found at once and erased with nothing behind it.
void DbInfo::removeColumnSet(columnSetInfo* columnSet) {
  auto it = std::find(columnSets_.rbegin(), columnSets_.rend(), columnSet);
  // A reverse iterator's base() is one place past its element, so it is advanced first. Removing C
  // from A, B, C: base() would be the end, while next(it).base() is C. A set not in the list
  // changes nothing.
  if (it != columnSets_.rend()) columnSets_.erase(std::next(it).base());
}

void DbInfo::getSPNames(ISequence<IString>& names) const {
  for (StoredProcedureInfo* sp : procedures_) names.addAsLast(sp->getName());
}

StoredProcedureInfo* DbInfo::getSP(const IString& name) const {
  for (StoredProcedureInfo* sp : procedures_)
    if (sp->getName() == name) return sp;
  return nullptr;
}

void DbInfo::addSP(StoredProcedureInfo* sp) {
  if (sp == nullptr) codaDebug::assertFailed("sp != 0", __LINE__, __FILE__);
  // Checked before ownership passes, so a refused procedure stays the caller's.
  if (getSP(sp->getName()) != nullptr) throwKivMessage(KIV_MSG_PROCEDURE_EXISTS);
  procedures_.push_back(std::unique_ptr<StoredProcedureInfo>(sp));
  sp->setDatabase(this);
  dirty_ = true;
  // Sent last, so observers find the procedure listed and linked to this database.
  notifyObservers(spAddedId);
}

void DbInfo::delSP(StoredProcedureInfo* sp) {
  if (sp == nullptr) codaDebug::assertFailed("sp != 0", __LINE__, __FILE__);
  auto it = std::find(procedures_.begin(), procedures_.end(), sp);
  // Only a procedure of ours is ours to delete; deleting a stranger would
  // free it under its real owner's feet.
  if (it == procedures_.end()) return;
  std::unique_ptr<StoredProcedureInfo> doomed = procedures_.take(it);
  dirty_ = true;
  doomed.reset();
  // The procedure is already unlisted and destroyed. The event carries only the id, so observers
  // have to read the list again.
  notifyObservers(spDeletedId);
}

void DbInfo::SPModified(StoredProcedureInfo*) { notifyObservers(spModifiedId); }

void DbInfo::getSqlTypes(ISequence<IString>& names) const {
  // Replaces the caller's list, unlike getSPNames, which appends. A database type without a type
  // table leaves it empty.
  names.removeAll();
  if (const SqlTypeTable* table = SqlTypeTable::forDbType(kind_))
    for (const SqlTypeEntry& row : *table) names.addAsLast(row.getName());
}

// ------------------------------------------------------------------ GlobDb

GlobDb* GlobDb::instance() {
  // Allocated once and never deleted, so it stays usable while other static objects are destroyed
  // at exit.
  static GlobDb* const dictionary = new GlobDb();
  return dictionary;
}

GlobDb::~GlobDb() { reset(); }

void GlobDb::createDb(DbInfo* db) {
  if (!dict_.emplace(db->getName(), db).second) throwKivMessage(KIV_MSG_NAME_IN_USE);
  dirty_ = true;
}

bool GlobDb::deleteDb(const IString& name) {
  // An unknown name throws INotContainsKeyException here rather than returning false.
  DbInfo* db = findDb(name);
  if (db == nullptr) return false;
  // The erase comes before the delete because the name may refer to the entry's own string, as it
  // can when a column set's destructor passes it.
  dict_.erase(name);
  delete db;
  dirty_ = true;
  return true;
}

DbInfo* GlobDb::findDb(const IString& name) const {
  auto it = dict_.find(name);
  if (it == dict_.end()) throwLocated(INotContainsKeyException("No database named " + name + " is known."));
  return it->second;
}

bool GlobDb::containsDb(const IString& name) const { return dict_.count(name) != 0; }

bool GlobDb::isDirty() const {
  if (dirty_) return true;
  return std::any_of(dict_.begin(), dict_.end(), [](const auto& entry) { return entry.second->isDirty(); });
}

void GlobDb::resetDirty() {
  dirty_ = false;
  for (auto& entry : dict_) entry.second->setDirty(false);
}

void GlobDb::reset() {
  dirty_ = false;
  Dictionary doomed;
  // The dictionary is already empty while the entries are deleted. Column sets use their entry
  // when destroyed, so they must be gone before this runs.
  doomed.swap(dict_);
  for (auto& entry : doomed) delete entry.second;
}
