// columnsetinfo.hpp - tables, views and queries: the column sets that
// mapped classes are built over.
//
// A column set owns its columns, knows the database it lives in (shared with
// the other column sets of that database) and lists the classes mapped to
// it. Deleting a column set deletes those classes first, through the class
// dictionary, so that no attribute outlives the column it maps; then the
// columns; and when it was the last column set of its database, the
// database entry too. Its name is the fully qualified name of its QualName,
// which is the key the column-set dictionary files it under.
#ifndef CORE_MODEL_COLUMNSETINFO_HPP
#define CORE_MODEL_COLUMNSETINFO_HPP

#include "core/model/infoitem.hpp"
#include "core/model/keyrecords.hpp"
#include "core/model/ownedptrs.hpp"
#include "core/model/qualname.hpp"
#include "trellis/isequence.hpp"

#include <string_view>
#include <vector>


class ClassInfo;
class DbInfo;
class SqlParamInfo;
class colInfo;
class tableInfo;
class viewInfo;
class ValueObjectInfo;

class columnSetInfo : public InfoItem {
public:
  ~columnSetInfo() override;

  // Renames the object: the QualName takes the new object name and the item
  // name becomes the new fully qualified name.
  virtual void setName(const IString& name) override;
  virtual bool isTableInfo() const { return false; }
  virtual bool isViewInfo() const { return false; }
  virtual bool isValueObjectInfo() const { return false; }
  // Each kind answers itself; asking for the wrong kind fails an assertion.
  virtual tableInfo* asTableInfo();
  virtual viewInfo* asViewInfo();
  virtual ValueObjectInfo* asValueObjectInfo();

  const std::vector<colInfo*>& getColumns() const { return columns_; }
  // Takes the column; the dirty flag stays as it is.
  void addColumn(colInfo* column);
  // Hands the first column of that name back to the caller: 0, or -1 when
  // there is none.
  long delColumn(const IString& name);
  colInfo* findColumn(std::string_view name) const;
  void getUnmappedColumns(ISequence<colInfo*>& columns) const;

  const std::vector<ClassInfo*>& getAllClasses() const { return classes_; }
  ClassInfo* addClass(ClassInfo* cls);
  ClassInfo* removeClass(ClassInfo* cls);
  ClassInfo* removeClass(const IString& className);
  bool isMapped() const { return !classes_.empty(); }

  DbInfo* getDbInfo() const { return database_; }
  IString getDbName() const;
  const QualName& getQualNameObject() const { return qualName_; }
  void setQualNameObject(const QualName& qualName);
  const IString& getComment() const { return comment_; }
  void setComment(const IString& comment);
  bool isReadOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly);
  bool isDirty() const { return dirty_; }
  void setDirty(bool dirty) { dirty_ = dirty; }
  const IString& getUrl() const { return url_; }
  void setUrl(const IString& url);
  const IString& getDriverName() const { return driverName_; }
  void setDriverName(const IString& driverName);

  // Marks the column set changed; the columns themselves stay.
  bool resyncColumns();

protected:
  columnSetInfo(const QualName& qualName, const IString& comment, bool readOnly);

private:
  OwnedPtrs<colInfo> columns_;
  std::vector<ClassInfo*> classes_;  // not owned
  DbInfo* database_ = nullptr;       // shared with the database's other column sets
  QualName qualName_;
  IString comment_;
  bool readOnly_;
  bool dirty_ = true;
  IString url_;
  IString driverName_;
};

class tableInfo : public columnSetInfo {
public:
  tableInfo(const QualName& qualName, const IString& comment, bool readOnly);

  bool isTableInfo() const override { return true; }
  tableInfo* asTableInfo() override { return this; }

  const PrimaryKey& getPrimaryKey() const { return primaryKey_; }
  // Appends the named columns to the primary key, in order; every name must
  // be a column of the table.
  void setPrimaryKey(const ISequence<IString>& columnNames);
  constraintList& getForeignKeys() { return foreignKeys_; }
  const constraintList& getForeignKeys() const { return foreignKeys_; }
  void setForeignKeys(const constraintList& keys) { foreignKeys_ = keys; }
  // The foreign key of that name; null when there is none.
  const ForeignKey* getForeignKey(const IString& name) const;
  std::vector<SecondaryIndex>& getUniqueIndices() { return uniqueIndices_; }
  const std::vector<SecondaryIndex>& getUniqueIndices() const { return uniqueIndices_; }

  bool isColumnInPrimaryKey(const IString& columnName) const;
  bool isColumnInForeignKey(const IString& columnName) const;

private:
  PrimaryKey primaryKey_;
  constraintList foreignKeys_;
  std::vector<SecondaryIndex> uniqueIndices_;
};

class viewInfo : public columnSetInfo {
public:
  viewInfo(const QualName& qualName, const IString& comment, bool readOnly);

  bool isViewInfo() const override { return true; }
  viewInfo* asViewInfo() override { return this; }
};

// A query that the developer wrote: its statement and its host-variable
// parameters, which it owns.
class ValueObjectInfo : public columnSetInfo {
public:
  ValueObjectInfo(const QualName& qualName, const IString& statement);
  ~ValueObjectInfo() override;

  bool isValueObjectInfo() const override { return true; }
  ValueObjectInfo* asValueObjectInfo() override { return this; }

  const IString& getStatement() const { return statement_; }
  void setStatement(const IString& statement) { statement_ = statement; }
  const std::vector<SqlParamInfo*>& getSqlParams() const { return params_; }
  // Replaces the parameters by the given ones, which the query takes; the
  // caller's list is left empty.
  void setSqlParams(ISequence<SqlParamInfo*>& params);
  // Takes the parameter.
  void addSqlParam(SqlParamInfo* param);
  void delAllParameters();

private:
  IString statement_;
  OwnedPtrs<SqlParamInfo> params_;
};

#endif
