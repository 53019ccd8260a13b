// sqltypetables.hpp - the SQL types that each kind of database offers.
//
// A row ties a type name to the native code a catalog reports, to the code a
// mapping file stores, and to whether a column of that type takes a length
// or a precision and scale. The rows of a table are kept in name order, so a
// walk lists the types the way the GUI offers them. There is no table for
// JDBC.
#ifndef CORE_MODEL_SQLTYPETABLES_HPP
#define CORE_MODEL_SQLTYPETABLES_HPP

#include "core/model/kivtypes.hpp"
#include "core/model/sqltype.hpp"
#include "trellis/istring.hpp"

#include <cstdint>
#include <vector>

class SqlTypeEntry {
public:
  SqlTypeEntry(const IString& name, std::int32_t nativeCode, codaEnum code,
               bool hasPrecisionOrScale, bool hasLength)
      : name_(name), nativeCode_(nativeCode), codaEnum_(code),
        precisionOrScale_(hasPrecisionOrScale), length_(hasLength) {}

  const IString& getName() const { return name_; }
  std::int32_t getNativeCode() const { return nativeCode_; }
  codaEnum getCodaEnum() const { return codaEnum_; }
  bool hasPrecisionOrScale() const { return precisionOrScale_; }
  bool hasLength() const { return length_; }

private:
  IString name_;
  std::int32_t nativeCode_;
  codaEnum codaEnum_;
  bool precisionOrScale_;
  bool length_;
};

// What the two tables share: rows in name order, lookup by name, a walk.
class SqlTypeTable {
public:
  using const_iterator = std::vector<SqlTypeEntry>::const_iterator;

  virtual ~SqlTypeTable() = default;

  // The row of exactly that name; a name the table lacks throws
  // INotContainsKeyException.
  const SqlTypeEntry& elementWithKey(const IString& name) const;
  bool containsElementWithKey(const IString& name) const;
  // The first row (in name order) with that native code, or null.
  const SqlTypeEntry* entryForNativeCode(std::int32_t nativeCode) const;

  std::size_t numberOfElements() const { return rows_.size(); }
  const_iterator begin() const { return rows_.begin(); }
  const_iterator end() const { return rows_.end(); }

  // The table of a database kind: ODBC for 2, Skarn for 0 and 1, none (null)
  // for every other kind.
  static const SqlTypeTable* forDbType(dbType kind);

protected:
  SqlTypeTable() = default;
  // Adds a row named after the KIVSqlType entry of kivCode.
  void addRow(short kivCode, std::int32_t nativeCode, codaEnum code, bool precisionOrScale,
              bool length);

private:
  SqlTypeTable(const SqlTypeTable&) = delete;
  SqlTypeTable& operator=(const SqlTypeTable&) = delete;

  // Sorted by name; built once by the constructor of a table, never changed
  // afterwards, so row addresses stay valid for the life of the process.
  std::vector<SqlTypeEntry> rows_;
};

class ODBCSqlTypes : public SqlTypeTable {
public:
  static ODBCSqlTypes& instance();

private:
  ODBCSqlTypes();
};

class SkarnCLISqlTypes : public SqlTypeTable {
public:
  static SkarnCLISqlTypes& instance();

private:
  SkarnCLISqlTypes();
};

#endif
