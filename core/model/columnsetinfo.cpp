// columnsetinfo.cpp - tables, views and queries.
#include "core/model/columnsetinfo.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/sqlparaminfo.hpp"

#include <algorithm>

// Ties each column set to a shared database entry for its whole life and keeps the columns,
// classes, keys and parameters that hang on it. The constructor finds the entry in GlobDb by
// database name, or makes it, and then lists the set there. The destructor takes the set off that
// list, drops the entry with its last set, and deletes the mapped classes before the columns.
// Columns are owned; classes are only listed. Changes to the set's own properties mark it dirty,
// while adding or removing columns, classes or parameters does not.
columnSetInfo::columnSetInfo(const QualName& qualName, const IString& comment, bool readOnly)
    : InfoItem(qualName.getFullyQualifiedName()), qualName_(qualName), comment_(comment), readOnly_(readOnly) {
  // Column sets of one database share its entry; the first one makes it.
  GlobDb* databases = GlobDb::instance();
  const IString& dbName = qualName_.getDatabase();
  if (databases->containsDb(dbName)) {
    database_ = databases->findDb(dbName);
  } else {
    // The entry takes its type from the set that makes it. A later set naming the same database
    // gets this entry, whatever type its own QualName carries.
    auto* db = new DbInfo(dbName, qualName_.getDbType());
    try {
      databases->createDb(db);
    } catch (...) {
      // GlobDb owns the entry only once createDb has succeeded, so after a throw it is still ours
      // to delete.
      delete db;
      throw;
    }
    database_ = db;
  }
  // Registered last: a constructor that throws never runs the destructor, so an earlier
  // registration could leave a dangling pointer in the list.
  database_->addColumnSet(this);
}

columnSetInfo::~columnSetInfo() {
  database_->removeColumnSet(this);
  // The test works only after the removal above; with this set still listed, the list would never
  // be empty.
  if (database_->getColumnSets().empty()) GlobDb::instance()->deleteDb(database_->getName());
  // The entry may just have been deleted. From here on getDbName must not be called, even while
  // the classes below are being destroyed.
  database_ = nullptr;
  // Classes go before columns: each class deletes its attributes, and each
  // attribute leaves the column it maps. A class removes itself from this
  // list when it is destroyed.
  while (!classes_.empty()) GlobClass::instance()->deleteClass(classes_.front());
  columns_.clear();
}

void columnSetInfo::setName(const IString& name) {
  qualName_.setName(name);
  // The item name is built from the QualName, so the QualName has to change first. The base class
  // is named explicitly because a plain setName would call this override again without end.
  InfoItem::setName(qualName_.getFullyQualifiedName());
  dirty_ = true;
}

tableInfo* columnSetInfo::asTableInfo() {
  // Reached when the set is not a table, for example when ColumnSetDictionary::findTable is given
  // the name of a view. Callers that are unsure ask isTableInfo first.
  codaDebug::assertFailed("0", __LINE__, __FILE__);
}

viewInfo* columnSetInfo::asViewInfo() {
  codaDebug::assertFailed("0", __LINE__, __FILE__);
}

ValueObjectInfo* columnSetInfo::asValueObjectInfo() {
  codaDebug::assertFailed("0", __LINE__, __FILE__);
}

void columnSetInfo::addColumn(colInfo* column) { columns_.push_back(std::unique_ptr<colInfo>(column)); }

long columnSetInfo::delColumn(const IString& name) {
  auto it = std::find_if(columns_.begin(), columns_.end(), [&](colInfo* c) { return c->getName() == name; });
  if (it == columns_.end()) return -1;
  // The list gives up ownership without deleting, and only a status is returned. The caller must
  // already have the pointer, for example from findColumn, or the column is leaked.
  columns_.take(it).release();
  return 0;
}

// Names must match exactly. addColumn does not check for duplicates, so the first column added
// under a name is the one found.
colInfo* columnSetInfo::findColumn(std::string_view name) const {
  for (colInfo* column : columns_)
    if (column->getName() == name) return column;
  return nullptr;
}

void columnSetInfo::getUnmappedColumns(ISequence<colInfo*>&) const {
  // Unmapped columns are a matter of one class (ClassInfo::getUnmappedColumns);
  // the column set as a whole has no answer.
}

ClassInfo* columnSetInfo::addClass(ClassInfo* cls) {
  classes_.push_back(cls);
  return cls;
}

// Goes by name rather than by pointer, so a class leaving the list must still be able to give its
// name.
ClassInfo* columnSetInfo::removeClass(ClassInfo* cls) { return removeClass(cls->getName()); }

// Unlists the first class of that name without deleting it, and returns null when there is none.
ClassInfo* columnSetInfo::removeClass(const IString& className) {
  auto it = std::find_if(classes_.begin(), classes_.end(), [&](ClassInfo* c) { return c->getName() == className; });
  if (it == classes_.end()) return nullptr;
  ClassInfo* removed = *it;
  classes_.erase(it);
  return removed;
}

IString columnSetInfo::getDbName() const { return database_->getName(); }

void columnSetInfo::setQualNameObject(const QualName& qualName) {
  qualName_ = qualName;
  dirty_ = true;
}

void columnSetInfo::setComment(const IString& comment) {
  comment_ = comment;
  dirty_ = true;
}

void columnSetInfo::setReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  dirty_ = true;
}

void columnSetInfo::setUrl(const IString& url) {
  url_ = url;
  dirty_ = true;
}

void columnSetInfo::setDriverName(const IString& driverName) {
  driverName_ = driverName;
  dirty_ = true;
}

bool columnSetInfo::resyncColumns() {
  dirty_ = true;
  return true;
}

// --------------------------------------------------------------- tableInfo

tableInfo::tableInfo(const QualName& qualName, const IString& comment, bool readOnly)
    : columnSetInfo(qualName, comment, readOnly) {}

void tableInfo::setPrimaryKey(const ISequence<IString>& columnNames) {
  for (const IString& name : columnNames) {
    colInfo* column = findColumn(name);
    // A name that matches no column fails here, so a null never enters the key. The columns must
    // therefore be added to the table before its key is set.
    if (column == nullptr) codaDebug::assertFailed("foundMatch", __LINE__, __FILE__);
    primaryKey_.addColumn(column);
  }
}

const ForeignKey* tableInfo::getForeignKey(const IString& name) const {
  for (const ForeignKey& key : foreignKeys_)
    if (key.getName() == name) return &key;
  return nullptr;
}

bool tableInfo::isColumnInPrimaryKey(const IString& columnName) const {
  return primaryKey_.containsColumn(columnName);
}

bool tableInfo::isColumnInForeignKey(const IString& columnName) const {
  // One foreign key containing the column is enough; a table without foreign keys gives false.
  return std::any_of(foreignKeys_.begin(), foreignKeys_.end(),
                     [&](const ForeignKey& key) { return key.containsColumn(columnName); });
}

// ---------------------------------------------------------------- viewInfo

viewInfo::viewInfo(const QualName& qualName, const IString& comment, bool readOnly)
    : columnSetInfo(qualName, comment, readOnly) {}

// --------------------------------------------------------- ValueObjectInfo

ValueObjectInfo::ValueObjectInfo(const QualName& qualName, const IString& statement)
    : columnSetInfo(qualName, "", false), statement_(statement) {}

// Runs before the base destructor, so the parameters are gone by the time the mapped classes and
// columns are deleted.
ValueObjectInfo::~ValueObjectInfo() { delAllParameters(); }

void ValueObjectInfo::setSqlParams(ISequence<SqlParamInfo*>& params) {
  // The old parameters are deleted before the new ones are taken, so the given list must not
  // contain any that this query already holds.
  delAllParameters();
  for (SqlParamInfo* param : params) params_.push_back(std::unique_ptr<SqlParamInfo>(param));
  // Empties the caller's list so that each parameter is left with one owner.
  params.removeAll();
}

void ValueObjectInfo::addSqlParam(SqlParamInfo* param) { params_.push_back(std::unique_ptr<SqlParamInfo>(param)); }

void ValueObjectInfo::delAllParameters() { params_.clear(); }
