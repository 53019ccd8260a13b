// columntype.cpp - conversions between native codes, persistent codes and
// the SQL type names of the model.
#include "core/model/columntype.hpp"

#include "core/model/sqltypetables.hpp"

namespace {

// One line per persistent code: the KIVSqlType code it stands for and the
// native code of the call-level interface. Unsigned types share the native
// code of their signed type; only the unsigned flag tells them apart.
struct CodaLine {
  codaEnum code;
  short kivCode;
  short nativeCode;
  bool isUnsigned;
};

const CodaLine kCodaLines[] = {
    {1, 4, 5, false},      {2, 6, 4, false},       {3, 13, 3, false},     {4, 10, 8, false},
    {6, 18, 9, false},     {7, 19, 10, false},     {8, 20, 11, false},    {9, 15, 1, false},
    {10, 16, 12, false},   {11, 17, -1, false},    {12, 24, -95, false},  {13, 25, -96, false},
    {14, 26, -97, false},  {15, 31, -98, false},   {16, 32, -99, false},  {17, 1, -7, false},
    {18, 2, -6, false},    {19, 3, -6, true},      {20, 5, 5, true},      {22, 7, 4, true},
    {23, 8, -5, false},    {24, 9, -5, true},      {25, 11, 6, false},    {26, 12, 7, false},
    {27, 14, 2, false},    {28, 21, -2, false},    {29, 22, -3, false},   {30, 23, -4, false},
    {31, 27, -350, false},
};

const CodaLine* lineForCodaEnum(codaEnum code) {
  for (const CodaLine& line : kCodaLines)
    if (line.code == code)
      return &line;
  return nullptr;
}

// The line of a native code; where a signed and an unsigned type share the
// code the flag chooses, and a type without an unsigned twin ignores it.
const CodaLine* lineForNativeCode(short nativeCode, bool isUnsigned) {
  const CodaLine* signedLine = nullptr;
  for (const CodaLine& line : kCodaLines) {
    if (line.nativeCode != nativeCode)
      continue;
    if (line.isUnsigned == isUnsigned)
      return &line;
    if (!line.isUnsigned)
      signedLine = &line;
  }
  return signedLine;
}

}  // namespace

columnType::columnType()
    : base_(KIVSqlType::instance()[KIVSqlType::None]), codaEnum_(NotSet), row_(nullptr) {}

columnType::columnType(codaEnum code, dbType kind) : columnType() { setFromEnum(code, kind); }

columnType::columnType(short nativeCode, dbType kind, bool isUnsigned) : columnType() {
  const SqlTypeTable* table = SqlTypeTable::forDbType(kind);
  if (table == nullptr)
    return;
  setFromCli(nativeCode, isUnsigned);
  // The row is found by the code as reported, so an unsigned type takes the
  // row of its signed type.
  row_ = table->entryForNativeCode(nativeCode);
}

columnType::columnType(const IString& typeName, dbType kind, bool isUnsigned) : columnType() {
  const SqlTypeTable* table = SqlTypeTable::forDbType(kind);
  if (table == nullptr)
    return;
  row_ = &table->elementWithKey(typeName);
  setFromCli(static_cast<short>(row_->getNativeCode()), isUnsigned);
}

void columnType::setFromCli(short nativeCode, bool isUnsigned) {
  const CodaLine* line = lineForNativeCode(nativeCode, isUnsigned);
  if (line == nullptr) {
    codaEnum_ = NotSupported;
    base_ = KIVSqlType::instance()[KIVSqlType::Unknown];
    return;
  }
  codaEnum_ = line->code;
  base_ = KIVSqlType::instance()[line->kivCode];
}

void columnType::setFromEnum(codaEnum code, dbType kind) {
  codaEnum_ = code;
  short nativeCode = 0;
  if (const CodaLine* line = lineForCodaEnum(code)) {
    base_ = KIVSqlType::instance()[line->kivCode];
    nativeCode = line->nativeCode;
  } else {
    // A code from a damaged or newer mapping file.
    codaEnum_ = NotSupported;
    base_ = KIVSqlType::instance()[KIVSqlType::Unknown];
  }
  // A type the kind's table does not list keeps its previous row.
  if (const SqlTypeTable* table = SqlTypeTable::forDbType(kind))
    if (const SqlTypeEntry* row = table->entryForNativeCode(nativeCode))
      row_ = row;
}

bool columnType::hasLength() const { return row_ != nullptr && row_->hasLength(); }

bool columnType::hasPrecisionOrScale() const {
  return row_ != nullptr && row_->hasPrecisionOrScale();
}

short columnType::defaultLength() const {
  switch (codaEnum_) {
  case 6:  // DATE: yyyy-mm-dd
    return 10;
  case 7:  // TIME: hh:mm:ss
    return 8;
  case 8:  // TIMESTAMP: yyyy-mm-dd-hh.mm.ss.nnnnnn
    return 26;
  default:
    return 0;
  }
}

IString columnType::getType() const { return userType_.isEmpty() ? base_.getName() : userType_; }
