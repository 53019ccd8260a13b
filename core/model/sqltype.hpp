// sqltype.hpp - the fixed vocabulary of SQL type names.
//
// Every SQL type the model knows is an entry of KIVSqlType, a table of 34
// names whose code is the entry's position. KIVSQLEnum is one such entry
// carried as a value; it compares by code only, so two entries are the same
// type whatever text a caller put beside the code.
#ifndef CORE_MODEL_SQLTYPE_HPP
#define CORE_MODEL_SQLTYPE_HPP

#include "trellis/istring.hpp"

#include <compare>

// The persistent code of an SQL type: what a mapping file stores for a
// column or parameter. -127 means not set, -126 not supported.
using codaEnum = short;

class KIVSQLEnum {
public:
  KIVSQLEnum() : code_(0), name_("NONE") {}
  KIVSQLEnum(short code, const IString& name) : code_(code), name_(name) {}

  short getCode() const { return code_; }
  const IString& getName() const { return name_; }

  friend bool operator==(const KIVSQLEnum& a, const KIVSQLEnum& b) { return a.code_ == b.code_; }
  friend std::strong_ordering operator<=>(const KIVSQLEnum& a, const KIVSQLEnum& b) {
    return a.code_ <=> b.code_;
  }

private:
  short code_;
  IString name_;
};

class KIVSqlType {
public:
  // Codes with a meaning of their own to the model; the rest are reached
  // through the table by the codes the conversions compute.
  enum : short { None = 0, Unknown = 33, Count = 34 };

  static KIVSqlType& instance();

  // The entry of a code. Codes come from the model's own conversions, so a
  // code outside the table is a programming error and fails an assertion.
  const KIVSQLEnum& operator[](short code) const;

private:
  KIVSqlType();
  KIVSqlType(const KIVSqlType&) = delete;
  KIVSqlType& operator=(const KIVSqlType&) = delete;

  KIVSQLEnum entries_[Count];
};

#endif
