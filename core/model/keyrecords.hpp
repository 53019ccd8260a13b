// keyrecords.hpp - the keys of a table: primary key, unique indices and
// foreign keys.
//
// Each key lists columns of its own table (not owned) in key order. A
// foreign key also names the table it refers to, that table's key columns
// and the delete and update rules as one character: 'C' cascade, 'R'
// restrict, 'N' for everything else the catalog can report.
#ifndef CORE_MODEL_KEYRECORDS_HPP
#define CORE_MODEL_KEYRECORDS_HPP

#include "core/model/qualname.hpp"
#include "trellis/istring.hpp"

#include <vector>

class colInfo;

class PrimaryKey {
public:
  virtual ~PrimaryKey() = default;

  const std::vector<colInfo*>& getColumns() const { return columns_; }
  void addColumn(colInfo* column) { columns_.push_back(column); }
  // Whether a column of that name is part of the key.
  bool containsColumn(const IString& name) const;

private:
  std::vector<colInfo*> columns_;
};

class SecondaryIndex : public PrimaryKey {
public:
  SecondaryIndex() = default;
  explicit SecondaryIndex(const IString& name) : name_(name) {}

  const IString& getName() const { return name_; }
  void setName(const IString& name) { name_ = name; }

private:
  IString name_;
};

class ForeignKey : public SecondaryIndex {
public:
  ForeignKey() = default;
  explicit ForeignKey(const IString& name) : SecondaryIndex(name) {}

  const QualName& getReferencedTable() const { return referencedTable_; }
  void setReferencedTable(const QualName& table) { referencedTable_ = table; }
  const std::vector<IString>& getReferencedColumns() const { return referencedColumns_; }
  void addReferencedColumn(const IString& name) { referencedColumns_.push_back(name); }
  char getDeleteRule() const { return deleteRule_; }
  void setDeleteRule(char rule) { deleteRule_ = rule; }
  char getUpdateRule() const { return updateRule_; }
  void setUpdateRule(char rule) { updateRule_ = rule; }

private:
  QualName referencedTable_;
  std::vector<IString> referencedColumns_;
  char deleteRule_ = 'N';
  char updateRule_ = 'N';
};

// The foreign keys of a table, and whether the catalog could be asked for
// them at all (an empty valid list means "there are none").
class constraintList : public std::vector<ForeignKey> {
public:
  bool isValid() const { return valid_; }
  void setValid(bool valid) { valid_ = valid; }

private:
  bool valid_ = true;
};

#endif
