// dbinfo.hpp - the databases of a mapping and the dictionary that holds them.
//
// A DbInfo stands for one database (data source) that tables, views or
// queries of the mapping come from: its name, its kind, the quote character
// of its SQL, the stored procedures registered for it and the column sets
// that live in it. It comes into being with the first column set of that
// database and goes with the last one. GlobDb holds every DbInfo of the
// session by name, in name order, and tells the session whether any of them
// changed since the mapping was last saved.
#ifndef CORE_MODEL_DBINFO_HPP
#define CORE_MODEL_DBINFO_HPP

#include "core/model/infoitem.hpp"
#include "core/model/kivtypes.hpp"
#include "core/model/ownedptrs.hpp"
#include "trellis/isequence.hpp"

#include <map>
#include <vector>

class StoredProcedureInfo;
class columnSetInfo;

class DbInfo : public InfoItem {
public:
  static const INotificationId spAddedId;
  static const INotificationId spDeletedId;
  static const INotificationId spModifiedId;

  DbInfo(const IString& name, dbType kind);
  // Deletes the stored procedures; the column sets are not ours.
  ~DbInfo() override;

  bool operator==(const DbInfo& other) const;

  dbType getDbType() const { return kind_; }
  void setDbType(dbType kind) { kind_ = kind; }
  bool isDirty() const { return dirty_; }
  void setDirty(bool dirty) { dirty_ = dirty; }
  const IString& getQuoteChar() const { return quoteChar_; }
  void setQuoteChar(const IString& quote) { quoteChar_ = quote; }
  // The character 0 means the database has no quote character.
  void setQuoteChar(char quote);

  const std::vector<columnSetInfo*>& getColumnSets() const { return columnSets_; }
  void addColumnSet(columnSetInfo* columnSet);
  void removeColumnSet(columnSetInfo* columnSet);

  const std::vector<StoredProcedureInfo*>& getSPs() const { return procedures_; }
  void getSPNames(ISequence<IString>& names) const;
  StoredProcedureInfo* getSP(const IString& name) const;
  // Takes the procedure; refused (message 500) when the name is in use.
  void addSP(StoredProcedureInfo* sp);
  // Removes and deletes a procedure of this database. A procedure that the
  // database does not hold is left alone: it belongs to someone else.
  void delSP(StoredProcedureInfo* sp);
  void SPModified(StoredProcedureInfo* sp);

  // The SQL type names of this kind of database, in name order; nothing for
  // kinds without a type table (JDBC).
  void getSqlTypes(ISequence<IString>& names) const;

private:
  dbType kind_;
  OwnedPtrs<StoredProcedureInfo> procedures_;
  std::vector<columnSetInfo*> columnSets_;        // not owned
  bool dirty_ = true;
  IString quoteChar_;
};

class GlobDb {
public:
  using Dictionary = std::map<IString, DbInfo*>;

  static GlobDb* instance();

  // Takes the entry; refused (message 509) when the name is in use, and the
  // entry then stays the caller's.
  void createDb(DbInfo* db);
  // Deletes the entry of that name; the name must be present.
  bool deleteDb(const IString& name);
  // The entry of that name; INotContainsKeyException when there is none.
  DbInfo* findDb(const IString& name) const;
  bool containsDb(const IString& name) const;
  std::size_t numElements() const { return dict_.size(); }
  const Dictionary& getDbDict() const { return dict_; }

  bool isDirty() const;
  void setDirty(bool dirty) { dirty_ = dirty; }
  void resetDirty();
  void reset();

  ~GlobDb();

private:
  GlobDb() = default;
  GlobDb(const GlobDb&) = delete;
  GlobDb& operator=(const GlobDb&) = delete;

  bool dirty_ = false;
  Dictionary dict_;  // owns the entries
};

#endif
