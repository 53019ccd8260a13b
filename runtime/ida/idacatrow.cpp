// idacatrow.cpp - accessors and texts of the catalog query rows.
#include "ida/idacatrow.hpp"

#include "trellis/itrace.hpp"

namespace {

// The bounds of column are left to attributeAt. Columns count from 1, as in the ODBC result sets,
// so each accessor's number can be checked directly against the column layout of its catalog
// function.
IString text(const IDADataObject& row, unsigned long column) {
  return row.attributeAt(column).asString();
}

// A column or table name as the catalog holds it. The text form of a value
// drops trailing white space, but a name may end in blanks that are part
// of it, and the statement describing the table gives it whole.
IString columnNameAt(const IDADataObject& row, unsigned long column) {
  // Reading with asBinary keeps "ORDERS  " at eight characters, where text() would give "ORDERS".
  // A statement built from the shorter form would name another table or column.
  return row.attributeAt(column).asBinary();
}

// Later casts to short or unsigned char make no range check, so a value that does not fit its
// accessor's type changes silently.
int number(const IDADataObject& row, unsigned long column) {
  return row.attributeAt(column).asInt();
}

// The code passes through short because SQLType is stored as one and ODBC type codes may be
// negative: -5, the code of a 64-bit integer, keeps its sign here. Going through unsigned char, as
// nullableOf does, would turn it into 251.
IDABase::SQLType sqlTypeOf(int code) {
  return static_cast<IDABase::SQLTypeValues>(static_cast<short>(code));
}

// Only the low eight bits survive, so 0, 1 and 2 pass unchanged while -1 would become 255. The
// result is not checked against the enumerators, so a switch over it needs a default.
IDABase::Nullable nullableOf(int code) {
  return static_cast<IDABase::Nullable>(static_cast<unsigned char>(code));
}

// Gives the + chains below an IString operand, so a number joins as its digits. The short results
// widen to long on the way in.
IString decimal(long n) { return IString(n); }

// "[catalog] " and "schema." where they are not empty: the qualifier in
// front of a table or procedure name in the row texts.
IString qualifier(const IString& catalog, const IString& schema) {
  // Each part brings its own separator, so callers append the name directly: catalog "SALES" and
  // schema "APP" give "[SALES] APP.", a schema alone gives "APP.", and two empty parts give an
  // empty text.
  IString out;
  if (!catalog.isEmpty())
    out += "[" + catalog + "] ";
  if (!schema.isEmpty())
    out += schema + ".";
  return out;
}

} // namespace

// ---------------------------------------------------------------------------
// IDATableDescription

IDATableDescription::IDATableDescription() { ITraceScope scope; }
IDATableDescription::~IDATableDescription() = default;

IString IDATableDescription::catalogName() const { return text(*this, 1); }
IString IDATableDescription::schemaName() const { return text(*this, 2); }
// Read whole, unlike tableName() of the other row classes, which goes through text(). For a table
// whose name ends in blanks the two forms differ, so compare them with care.
IString IDATableDescription::tableName() const { return columnNameAt(*this, 3); }
IString IDATableDescription::tableType() const { return text(*this, 4); }
IString IDATableDescription::remarks() const { return text(*this, 5); }

// The catalog is left out even when the row has one, and the names are joined as they stand, with
// no quotes added. Schema "APP" and table "ORDERS" give "APP.ORDERS".
IString IDATableDescription::asTarget() const {
  ITraceScope scope;
  IString schema = schemaName();
  return schema.isEmpty() ? tableName() : schema + "." + tableName();
}

// The separator argument of the base signature has no effect here, so the parameter is unnamed.
// Empty parts vanish together with their punctuation: "APP.ORDERS (TABLE) open orders" shrinks to
// "ORDERS" when only the name is filled.
IString IDATableDescription::objectAsString(const char*) const {
  ITraceScope scope;
  IString out = qualifier(catalogName(), schemaName()) + tableName();
  IString type = tableType();
  if (!type.isEmpty())
    out += " (" + type + ")";
  IString note = remarks();
  if (!note.isEmpty())
    out += " " + note;
  return out;
}

// ---------------------------------------------------------------------------
// IDAColumnDescription

IDAColumnDescription::IDAColumnDescription() { ITraceScope scope; }
IDAColumnDescription::~IDAColumnDescription() = default;

IString IDAColumnDescription::catalogName() const { return text(*this, 1); }
IString IDAColumnDescription::schemaName() const { return text(*this, 2); }
IString IDAColumnDescription::tableName() const { return text(*this, 3); }
IString IDAColumnDescription::columnName() const { return columnNameAt(*this, 4); }
// Column 5 holds the numeric type code, while column 6 holds the data source's own name for the
// type. The two are read independently and need not spell the same word.
IDABase::SQLType IDAColumnDescription::dataType() const { return sqlTypeOf(number(*this, 5)); }
IString IDAColumnDescription::typeName() const { return text(*this, 6); }
long IDAColumnDescription::precision() const { return number(*this, 7); }
long IDAColumnDescription::length() const { return number(*this, 8); }
// A NULL scale reads as 0, so a type without a scale cannot be told from one whose scale is 0. The
// same holds for radix, precision and length.
short IDAColumnDescription::scale() const { return static_cast<short>(number(*this, 9)); }
short IDAColumnDescription::radix() const { return static_cast<short>(number(*this, 10)); }
IDABase::Nullable IDAColumnDescription::nullable() const { return nullableOf(number(*this, 11)); }
IString IDAColumnDescription::remarks() const { return text(*this, 12); }

// Derived from the code in dataType(), not from typeName(), so the text is the library's own name
// for the type whichever data source sent the row.
IString IDAColumnDescription::dataTypeAsString() const {
  ITraceScope scope;
  return IDABase::sqlTypeAsString(dataType());
}

IString IDAColumnDescription::nullableAsString() const {
  ITraceScope scope;
  return IDABase::nullableAsString(nullable());
}

// Every label is written even when its column is NULL, for example "precision(0)". The blank
// before the remarks is fixed too, so the text ends in a blank when there are none.
IString IDAColumnDescription::objectAsString(const char*) const {
  ITraceScope scope;
  return columnName() + ": " + typeName() + " (" + dataTypeAsString() + ")" + " precision(" +
         decimal(precision()) + ")" + " length(" + decimal(length()) + ")" + " scale(" +
         decimal(scale()) + ")" + " radix(" + decimal(radix()) + ")" + " nullable(" +
         nullableAsString() + ") " + remarks();
}

// ---------------------------------------------------------------------------
// IDATablePrivilege

IDATablePrivilege::IDATablePrivilege() { ITraceScope scope; }
IDATablePrivilege::~IDATablePrivilege() = default;

IString IDATablePrivilege::catalogName() const { return text(*this, 1); }
IString IDATablePrivilege::schemaName() const { return text(*this, 2); }
IString IDATablePrivilege::tableName() const { return text(*this, 3); }
IString IDATablePrivilege::grantor() const { return text(*this, 4); }
IString IDATablePrivilege::grantee() const { return text(*this, 5); }
IString IDATablePrivilege::privilege() const { return text(*this, 6); }
// The catalog's own word is handed on as text, normally "YES" or "NO". It is empty when the data
// source does not say, so a test for "NO" alone misses that case.
IString IDATablePrivilege::is_grantable() const { return text(*this, 7); }

// The table is not named here, so a caller listing privileges of several tables must add it. A row
// may read "SELECT - DBA/APP YES": privilege, grantor, grantee, grantable.
IString IDATablePrivilege::objectAsString(const char*) const {
  ITraceScope scope;
  return privilege() + " - " + grantor() + "/" + grantee() + " " + is_grantable();
}

// ---------------------------------------------------------------------------
// IDAPrimaryKey

IDAPrimaryKey::IDAPrimaryKey() { ITraceScope scope; }
IDAPrimaryKey::~IDAPrimaryKey() = default;

IString IDAPrimaryKey::catalogName() const { return text(*this, 1); }
IString IDAPrimaryKey::schemaName() const { return text(*this, 2); }
IString IDAPrimaryKey::tableName() const { return text(*this, 3); }
IString IDAPrimaryKey::columnName() const { return columnNameAt(*this, 4); }
// The place of this column within the key, counted from 1. A key over several columns arrives as
// several rows, and this number gives their order.
short IDAPrimaryKey::ordinalPosition() const { return static_cast<short>(number(*this, 5)); }
IString IDAPrimaryKey::pkName() const { return text(*this, 6); }

// For column ID of key PK_ORDERS the text is "APP.ORDERS ID: 1 PK_ORDERS". A key without a name
// leaves a blank at the end.
IString IDAPrimaryKey::objectAsString(const char*) const {
  ITraceScope scope;
  return qualifier(catalogName(), schemaName()) + tableName() + " " + columnName() + ": " +
         decimal(ordinalPosition()) + " " + pkName();
}

// ---------------------------------------------------------------------------
// IDAForeignKey

IDAForeignKey::IDAForeignKey() { ITraceScope scope; }
IDAForeignKey::~IDAForeignKey() = default;

// Columns 1 to 4 describe the referenced side and 5 to 8 repeat the same four fields for the
// referencing side, so each fk accessor reads four columns after its pk counterpart.
IString IDAForeignKey::pkCatalogName() const { return text(*this, 1); }
IString IDAForeignKey::pkSchemaName() const { return text(*this, 2); }
IString IDAForeignKey::pkTableName() const { return text(*this, 3); }
IString IDAForeignKey::pkColumnName() const { return columnNameAt(*this, 4); }
IString IDAForeignKey::fkCatalogName() const { return text(*this, 5); }
IString IDAForeignKey::fkSchemaName() const { return text(*this, 6); }
IString IDAForeignKey::fkTableName() const { return text(*this, 7); }
IString IDAForeignKey::fkColumnName() const { return columnNameAt(*this, 8); }
short IDAForeignKey::ordinalPosition() const { return static_cast<short>(number(*this, 9)); }
// Narrowed through unsigned char like the nullable code, with no check that the number is a known
// rule. A NULL rule reads as 0, which is also a real rule code in ODBC.
IDABase::AccessRule IDAForeignKey::updateRule() const {
  return static_cast<IDABase::AccessRule>(static_cast<unsigned char>(number(*this, 10)));
}
IDABase::AccessRule IDAForeignKey::deleteRule() const {
  return static_cast<IDABase::AccessRule>(static_cast<unsigned char>(number(*this, 11)));
}
// The key names come in the opposite order to the tables: the foreign key's name is column 12 and
// the primary key's is column 13.
IString IDAForeignKey::fkName() const { return text(*this, 12); }
IString IDAForeignKey::pkName() const { return text(*this, 13); }

IString IDAForeignKey::updateRuleAsString() const { return IDABase::ruleAsString(updateRule()); }
IString IDAForeignKey::deleteRuleAsString() const { return IDABase::ruleAsString(deleteRule()); }

// The referenced side comes first, as in "APP.CUSTOMER-ID:APP.ORDERS-CUST_ID 1". No blank
// separates the update and delete parts, so a program that splits this text at blanks gets them as
// one piece.
IString IDAForeignKey::objectAsString(const char*) const {
  ITraceScope scope;
  return qualifier(pkCatalogName(), pkSchemaName()) + pkTableName() + "-" + pkColumnName() +
         ":" + qualifier(fkCatalogName(), fkSchemaName()) + fkTableName() + "-" +
         fkColumnName() + " " + decimal(ordinalPosition()) + " " + "update(" +
         updateRuleAsString() + ")" + "delete(" + deleteRuleAsString() + ")" + " " + fkName() +
         " " + pkName();
}

// ---------------------------------------------------------------------------
// IDAUniqueIndex

IDAUniqueIndex::IDAUniqueIndex() { ITraceScope scope; }
IDAUniqueIndex::~IDAUniqueIndex() = default;

IString IDAUniqueIndex::catalogName() const { return text(*this, 1); }
IString IDAUniqueIndex::schemaName() const { return text(*this, 2); }
IString IDAUniqueIndex::tableName() const { return text(*this, 3); }
// The raw number of the catalog's non-unique column: 0 means the index is unique and 1 that it
// allows duplicates. A statistics row holds NULL here and also reads as 0, so look at indexType()
// before trusting a 0.
short IDAUniqueIndex::uniqueStatus() const { return static_cast<short>(number(*this, 4)); }
IString IDAUniqueIndex::indexQualifier() const { return text(*this, 5); }
IString IDAUniqueIndex::indexName() const { return text(*this, 6); }
short IDAUniqueIndex::indexType() const { return static_cast<short>(number(*this, 7)); }
short IDAUniqueIndex::ordinalPosition() const { return static_cast<short>(number(*this, 8)); }
IString IDAUniqueIndex::columnName() const { return columnNameAt(*this, 9); }
// The emptiness test must come first, since front() of an empty view is undefined. A column
// holding only blanks takes the same path, because text() has already dropped them.
char IDAUniqueIndex::ascendOrDescend() const {
  IString order = text(*this, 10);
  return order.isEmpty() ? ' ' : order.view().front();
}
// For an index row this counts unique values, for the statistics row it counts table rows. An
// unknown count is NULL and reads as 0, so 0 does not prove an empty table; the same goes for
// pages().
long IDAUniqueIndex::cardinality() const { return number(*this, 11); }
long IDAUniqueIndex::pages() const { return number(*this, 12); }
IString IDAUniqueIndex::filterCondition() const { return text(*this, 13); }

// No field is skipped when empty, so a statistics row shows runs of blanks where the index name,
// column and order would stand.
IString IDAUniqueIndex::objectAsString(const char*) const {
  ITraceScope scope;
  return qualifier(catalogName(), schemaName()) + tableName() + " " + decimal(uniqueStatus()) +
         " " + indexQualifier() + " " + indexName() + " " + decimal(indexType()) + " " +
         decimal(ordinalPosition()) + " " + columnName() + " " + ascendOrDescend() + " " +
         decimal(cardinality()) + " " + decimal(pages()) + " " + filterCondition();
}

// ---------------------------------------------------------------------------
// IDAProcedureDescription (the procedure rows write no trace)

IDAProcedureDescription::IDAProcedureDescription() = default;
IDAProcedureDescription::~IDAProcedureDescription() = default;

IString IDAProcedureDescription::procedureCatalog() const { return text(*this, 1); }
IString IDAProcedureDescription::procedureSchema() const { return text(*this, 2); }
// indexOf counts from 1 and gives 0 when nothing is found. "LIB!PROC" finds 4 and keeps the text
// from 5, "PROC"; "PROC" finds 0 and stays whole; "A!B!C" is cut only at the first mark and gives
// "B!C".
IString IDAProcedureDescription::procedureName() const {
  IString name = text(*this, 3);
  std::size_t bang = name.indexOf('!');
  return bang == 0 ? name : name.subString(bang + 1);
}
// Drivers may leave the three counts unset, and NULL reads as 0, so 0 can mean "not known" as well
// as "none".
long IDAProcedureDescription::numberOfInputParameters() const { return number(*this, 4); }
long IDAProcedureDescription::numberOfOutputParameters() const { return number(*this, 5); }
long IDAProcedureDescription::numberOfResultSets() const { return number(*this, 6); }
IString IDAProcedureDescription::remarks() const { return text(*this, 7); }
IDABase::ProcedureType IDAProcedureDescription::procedureType() const {
  return static_cast<IDABase::ProcedureType>(static_cast<unsigned char>(number(*this, 8)));
}

IString IDAProcedureDescription::procedureTypeAsString() const {
  return IDABase::procedureTypeAsString(procedureType());
}

// Shows the name already cut by procedureName(), so a library in front of "!" does not appear. The
// remarks bring their own blank and leave none behind when empty.
IString IDAProcedureDescription::objectAsString(const char*) const {
  IString out = qualifier(procedureCatalog(), procedureSchema()) + procedureName() + " input(" +
                decimal(numberOfInputParameters()) + ")" + " output(" +
                decimal(numberOfOutputParameters()) + ")" + " resultSets(" +
                decimal(numberOfResultSets()) + ")" + " procedureType(" +
                procedureTypeAsString() + ")";
  IString note = remarks();
  if (!note.isEmpty())
    out += " " + note;
  return out;
}

// ---------------------------------------------------------------------------
// IDAProcedureColumnDescription

IDAProcedureColumnDescription::IDAProcedureColumnDescription() = default;
IDAProcedureColumnDescription::~IDAProcedureColumnDescription() = default;

IString IDAProcedureColumnDescription::procedureCatalog() const { return text(*this, 1); }
IString IDAProcedureColumnDescription::procedureSchema() const { return text(*this, 2); }
// The name stays uncut here: a row for "LIB!PROC" gives all of it, while
// IDAProcedureDescription::procedureName() gives "PROC". Matching rows of the two classes by name
// has to allow for that.
IString IDAProcedureColumnDescription::procedureName() const { return text(*this, 3); }
// Read through text(), so trailing blanks are dropped, unlike the column names of the table rows.
// The row for a procedure's return value usually has an empty name.
IString IDAProcedureColumnDescription::columnName() const { return text(*this, 4); }
IDABase::ParameterType IDAProcedureColumnDescription::columnType() const {
  return static_cast<IDABase::ParameterTypeValues>(static_cast<unsigned char>(number(*this, 5)));
}
IDABase::SQLType IDAProcedureColumnDescription::dataType() const {
  return sqlTypeOf(number(*this, 6));
}
IString IDAProcedureColumnDescription::typeName() const { return text(*this, 7); }
long IDAProcedureColumnDescription::columnSize() const { return number(*this, 8); }
long IDAProcedureColumnDescription::bufferLength() const { return number(*this, 9); }
short IDAProcedureColumnDescription::decimalDigits() const {
  return static_cast<short>(number(*this, 10));
}
short IDAProcedureColumnDescription::radix() const { return static_cast<short>(number(*this, 11)); }
IDABase::Nullable IDAProcedureColumnDescription::nullable() const {
  return nullableOf(number(*this, 12));
}
IString IDAProcedureColumnDescription::remarks() const { return text(*this, 13); }

// The number of columns decides the layout, so no column beyond the row's end is read: 14 columns
// read column 14, 19 read column 18, and 16 give 0. Positions of real parameters count from 1, and
// ODBC gives a return value position 0, so 0 alone does not prove the position is missing.
long IDAProcedureColumnDescription::ordinalPosition() const {
  unsigned long columns = numberOfAttributes();
  if (columns == 14)
    return number(*this, 14);
  if (columns >= 18)
    return number(*this, 18);
  // 13 columns or fewer carry no position; 15 to 17 stop short of the
  // ODBC 3 column and their column 14 means something else.
  return 0;
}

IString IDAProcedureColumnDescription::columnTypeAsString() const {
  return IDABase::parameterTypeAsString(columnType());
}
IString IDAProcedureColumnDescription::dataTypeAsString() const {
  return IDABase::sqlTypeAsString(dataType());
}
IString IDAProcedureColumnDescription::nullableAsString() const {
  return IDABase::nullableAsString(nullable());
}

// The parameter's direction stands before its type, and "ordinal(0)" is written even when the row
// carries no position. As the last blank is fixed, a row without remarks ends in one.
IString IDAProcedureColumnDescription::objectAsString(const char*) const {
  return columnName() + ": " + columnTypeAsString() + " " + typeName() + " (" +
         dataTypeAsString() + ")" + " size(" + decimal(columnSize()) + ")" + " length(" +
         decimal(bufferLength()) + ")" + " scale(" + decimal(decimalDigits()) + ")" + " radix(" +
         decimal(radix()) + ")" + " nullable(" + nullableAsString() + ")" + " ordinal(" +
         decimal(ordinalPosition()) + ") " + remarks();
}
