// The rows of the catalog queries, filled by hand the way a fetch fills
// them: which column each accessor reads, the narrowing of codes, the
// "library!name" rule, rows that lack a column, and the row texts.
#include "ida/idacatrow.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using Cell = std::variant<const char*, long>;

// Appends one attribute per cell, text as VARCHAR and numbers as INTEGER;
// a null text stays SQL NULL.
template <class Row> void fill(Row& row, const std::vector<Cell>& cells) {
  int n = 0;
  for (const Cell& cell : cells) {
    std::string name = "c" + std::to_string(++n);
    if (auto* t = std::get_if<const char*>(&cell)) {
      IDAAttribute& a = row.addVARCHAR(name.c_str(), *t ? *t : "", IDABase::KIV_PARAM_INPUT);
      if (!*t)
        a.setNull(true);
    } else {
      row.addINTEGER(name.c_str(), std::get<long>(cell), IDABase::KIV_PARAM_INPUT);
    }
  }
}

TEST(CatalogRows, TableAndColumnRowsReadTheirColumns) {
  IDATableDescription table;
  fill(table, {"CAT", "APP", "ORDERS", "TABLE", "all orders"});
  EXPECT_EQ(table.schemaName(), "APP");
  EXPECT_EQ(table.tableType(), "TABLE");
  EXPECT_EQ(table.asTarget(), "APP.ORDERS");
  EXPECT_EQ(table.objectAsString(nullptr), "[CAT] APP.ORDERS (TABLE) all orders");

  IDATableDescription bare;
  fill(bare, {nullptr, nullptr, "ORDERS", nullptr, nullptr});
  EXPECT_EQ(bare.asTarget(), "ORDERS");
  EXPECT_EQ(bare.objectAsString(nullptr), "ORDERS");

  IDAColumnDescription column;
  // A 13th column, as ODBC 3 drivers return more, has no accessor.
  fill(column, {"", "APP", "ORDERS", "TOTAL", 3L, "DECIMAL", 10L, 12L, 2L, 10L, 0L, "sum", "x"});
  EXPECT_EQ(column.columnName(), "TOTAL");
  EXPECT_EQ(column.dataType(), IDABase::KIV_DECIMAL);
  EXPECT_EQ(column.precision(), 10);
  EXPECT_EQ(column.length(), 12);
  EXPECT_EQ(column.scale(), 2);
  EXPECT_EQ(column.nullable(), IDABase::KIV_NO_NULLS);
  EXPECT_EQ(column.remarks(), "sum");
  EXPECT_EQ(column.objectAsString(nullptr),
            std::string("TOTAL: DECIMAL (") + IDABase::sqlTypeAsString(IDABase::KIV_DECIMAL) +
                ") precision(10) length(12) scale(2) radix(10) nullable(" +
                IDABase::nullableAsString(IDABase::KIV_NO_NULLS) + ") sum");

  // A driver's own type code survives the narrowing.
  IDAColumnDescription odd;
  fill(odd, {"", "", "T", "C", 1234L, "ODD", 0L, 0L, 0L, 0L, 1L, ""});
  EXPECT_EQ(odd.dataType().asStorage(), 1234);
  EXPECT_EQ(odd.dataTypeAsString(), IDABase::sqlTypeAsString(odd.dataType()));
}

TEST(CatalogRows, KeyRowsAndTheirTexts) {
  IDAPrimaryKey key;
  fill(key, {nullptr, "APP", "ORDERS", "ID", 1L, "ORDERS_PK"});
  EXPECT_EQ(key.ordinalPosition(), 1);
  EXPECT_EQ(key.objectAsString(nullptr), "APP.ORDERS ID: 1 ORDERS_PK");

  IDAForeignKey fk;
  fill(fk, {"C", "APP", "CUSTOMERS", "ID", nullptr, "APP", "ORDERS", "CUSTOMER_ID", 2L,
            long(IDABase::KIV_CASCADE), long(IDABase::KIV_RESTRICT), "ORDERS_FK", "CUST_PK"});
  EXPECT_EQ(fk.pkTableName(), "CUSTOMERS");
  EXPECT_EQ(fk.fkColumnName(), "CUSTOMER_ID");
  EXPECT_EQ(fk.updateRule(), IDABase::KIV_CASCADE);
  EXPECT_EQ(fk.deleteRule(), IDABase::KIV_RESTRICT);
  EXPECT_EQ(fk.objectAsString(nullptr),
            std::string("[C] APP.CUSTOMERS-ID:APP.ORDERS-CUSTOMER_ID 2 update(") +
                IDABase::ruleAsString(IDABase::KIV_CASCADE) + ")delete(" +
                IDABase::ruleAsString(IDABase::KIV_RESTRICT) + ") ORDERS_FK CUST_PK");

  IDATablePrivilege privilege;
  fill(privilege, {"", "APP", "ORDERS", "kiv", "PUBLIC", "SELECT", "NO"});
  EXPECT_EQ(privilege.objectAsString(nullptr), "SELECT - kiv/PUBLIC NO");
}

TEST(CatalogRows, UniqueIndexRowsIncludingTheStatisticsRow) {
  IDAUniqueIndex column;
  fill(column, {"", "APP", "ORDERS", 0L, "", "ORDERS_NO", 3L, 1L, "NO", "A", 0L, 0L, ""});
  EXPECT_EQ(column.ascendOrDescend(), 'A');
  EXPECT_EQ(column.indexName(), "ORDERS_NO");
  EXPECT_EQ(column.objectAsString(nullptr), "APP.ORDERS 0  ORDERS_NO 3 1 NO A 0 0 ");

  // The table's own row leaves the order column empty: a blank, not a read
  // past the end of the text.
  IDAUniqueIndex statistics;
  fill(statistics, {"", "", "ORDERS", 0L, nullptr, nullptr, 0L, 0L, nullptr, nullptr, 12L, 1L,
                    nullptr});
  EXPECT_EQ(statistics.ascendOrDescend(), ' ');
  EXPECT_EQ(statistics.cardinality(), 12);
}

TEST(CatalogRows, ProcedureNameDropsTheLibraryPart) {
  const std::pair<const char*, const char*> cases[] = {
      {"LIB!PROC", "PROC"}, {"A!B!C", "B!C"}, {"X!", ""}, {"PROC", "PROC"}};
  for (auto [stored, name] : cases) {
    IDAProcedureDescription procedure;
    fill(procedure, {"", "APP", stored, 2L, 1L, 0L, "", long(IDABase::KIV_PT_FUNCTION)});
    EXPECT_EQ(procedure.procedureName(), name) << stored;

    IDAProcedureColumnDescription column;
    fill(column, {"", "APP", stored, "P", 1L, 4L, "INT", 10L, 4L, 0L, 10L, 1L, ""});
    EXPECT_EQ(column.procedureName(), stored);
  }

  IDAProcedureDescription procedure;
  fill(procedure, {"C", "APP", "LIB!TOTAL", 2L, 1L, 0L, "", long(IDABase::KIV_PT_FUNCTION)});
  EXPECT_EQ(procedure.procedureType(), IDABase::KIV_PT_FUNCTION);
  EXPECT_EQ(procedure.objectAsString(nullptr),
            std::string("[C] APP.TOTAL input(2) output(1) resultSets(0) procedureType(") +
                IDABase::procedureTypeAsString(IDABase::KIV_PT_FUNCTION) + ")");
}

TEST(CatalogRows, OrdinalPositionDependsOnTheRowLayout) {
  // 13 columns carry no position; 14 keep it last; the ODBC 3 layout of 19
  // keeps it in column 18. 15 to 17 columns have no column 18 and give 0.
  const std::pair<int, long> cases[] = {{13, 0}, {14, 14}, {15, 0}, {17, 0}, {18, 18}, {19, 18}};
  for (auto [count, expected] : cases) {
    IDAProcedureColumnDescription column;
    std::vector<Cell> cells;
    for (long n = 1; n <= count; ++n)
      cells.push_back(n);
    fill(column, cells);
    EXPECT_EQ(column.ordinalPosition(), expected) << count;
  }

  IDAProcedureColumnDescription column;
  fill(column, {"", "APP", "TOTAL", "N", long(IDABase::KIV_PARAM_OUTPUT), 4L, "int4", 10L, 4L,
                0L, 10L, 1L, "", 2L});
  EXPECT_EQ(column.columnType(), IDABase::KIV_PARAM_OUTPUT);
  EXPECT_EQ(column.objectAsString(nullptr),
            std::string("N: ") + IDABase::parameterTypeAsString(IDABase::KIV_PARAM_OUTPUT) +
                " int4 (" + IDABase::sqlTypeAsString(IDABase::KIV_INTEGER) +
                ") size(10) length(4) scale(0) radix(10) nullable(" +
                IDABase::nullableAsString(IDABase::KIV_NULLABLE) + ") ordinal(2) ");
}

} // namespace
