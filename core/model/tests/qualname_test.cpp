// Tests of qualified names: parsing dotted texts, the two derived texts,
// the datastore text and kind, and blank handling.
#include "core/model/qualname.hpp"

#include <gtest/gtest.h>

namespace {

TEST(QualName, DottedTextIsReadFromTheRight) {
  struct Case {
    const char* text;
    const char* name;
    const char* qualifier;
    const char* database;
    const char* datastore;
    dbType kind;
  } cases[] = {
      {"ORDERS", "ORDERS", "", "", "", dbNone},
      {"ADMIN.ORDERS", "ORDERS", "ADMIN", "", "", dbNone},
      {"SALESDB.ADMIN.ORDERS", "ORDERS", "ADMIN", "SALESDB", "", dbNone},
      {"ODBC.SALESDB.ADMIN.ORDERS", "ORDERS", "ADMIN", "SALESDB", "ODBC", dbODBC},
      {"Skarn Version 1.2.SALESDB.ADMIN.ORDERS", "ORDERS", "ADMIN", "SALESDB", "Skarn Version 1.2", dbSkarn12},
      {"A.B.SALESDB.ADMIN.ORDERS", "ORDERS", "ADMIN", "SALESDB", "A.B", dbNone},
      {"SALESDB . ADMIN . ORDERS", "ORDERS", "ADMIN", "SALESDB", "", dbNone},
      {".ORDERS", "ORDERS", "", "", "", dbNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QualName q{IString(c.text)};
    EXPECT_EQ(q.getName(), c.name);
    EXPECT_EQ(q.getQualifier(), c.qualifier);
    EXPECT_EQ(q.getDatabase(), c.database);
    EXPECT_EQ(q.getDatastore(), c.datastore);
    EXPECT_EQ(q.getDbType(), c.kind);
  }
}

TEST(QualName, DerivedTexts) {
  QualName skarn(dbSkarn, "SALESDB", "ADMIN", "ORDERS");
  EXPECT_EQ(skarn.getFullyQualifiedName(), "[]Skarn;SALESDB;ADMIN;ORDERS");
  EXPECT_EQ(skarn.getQualName(), "ADMIN.ORDERS");

  QualName twoTexts("ADMIN", "ORDERS");
  EXPECT_EQ(twoTexts.getFullyQualifiedName(), "[];;ADMIN;ORDERS");
  EXPECT_EQ(twoTexts.getDbType(), dbNone);
  EXPECT_EQ(QualName("", "ORDERS").getQualName(), "ORDERS");

  QualName full("ORDERS", " ADMIN ", " SALESDB", dbODBC, "CAT", "TABLE", "remarks", true);
  EXPECT_EQ(full.getFullyQualifiedName(), "[CAT]ODBC;SALESDB;ADMIN;ORDERS");
  EXPECT_TRUE(full.isReadOnly());
  EXPECT_FALSE(QualName("ORDERS", "", "", dbODBC, "", "", "", false).isReadOnly());

  // Table type, remarks, read-only and kind do not take part in identity.
  QualName other = full;
  other.setTableType("VIEW");
  other.setComments("");
  other.setReadOnly(false);
  other.setDatastore(static_cast<dbType>(7));
  EXPECT_TRUE(other == full);
  other.setCatalog("");
  EXPECT_FALSE(other == full);
}

TEST(QualName, DatastoreTextAndKind) {
  QualName q(dbODBC, "DB", "Q", "N");
  EXPECT_EQ(q.getDatastore(), "ODBC");
  // The kind is decided before stripping, so a blank spoils the match.
  q.setDatastore(" ODBC");
  EXPECT_EQ(q.getDbType(), dbNone);
  EXPECT_EQ(q.getDatastore(), "ODBC");
  q.setDatastore("JDBC");
  EXPECT_EQ(q.getDbType(), dbJDBC);
  // A kind without a text keeps the text it had.
  q.setDatastore(static_cast<dbType>(7));
  EXPECT_EQ(q.getDbType(), 7);
  EXPECT_EQ(q.getDatastore(), "JDBC");
  q.setDatastore(dbNone);
  EXPECT_EQ(q.getDatastore(), "NONE");

  // The four-text constructor strips first, then matches.
  QualName stripped(" Skarn ", "DB", "Q", "N");
  EXPECT_EQ(stripped.getDbType(), dbSkarn);
}

TEST(QualName, TableOrViewFromTableType) {
  struct Case {
    const char* tableType;
    bool table;
  } cases[] = {{"TABLE", true}, {"VIEW", false}, {"SYSTEM TABLE", false}, {"T", true}};
  for (const Case& c : cases) {
    QualName q("Q", "N");
    q.setTableType(c.tableType);
    EXPECT_EQ(q.isTable(), c.table) << c.tableType;
    EXPECT_EQ(q.isView(), !c.table) << c.tableType;
  }
}

TEST(QualName, BlanksAroundNames) {
  QualName q(" ADMIN ", "  ORDERS ");
  EXPECT_EQ(q.getName(), "ORDERS");
  EXPECT_EQ(q.getQualifier(), "ADMIN");
  // A name of blanks only keeps its blanks through the constructors, while
  // setName strips always.
  QualName blank("ADMIN", "   ");
  EXPECT_EQ(blank.getName(), "   ");
  blank.setName("   ");
  EXPECT_EQ(blank.getName(), "");
  // Setters for catalog, table type and comments keep their text as given.
  blank.setCatalog(" C ");
  EXPECT_EQ(blank.getCatalog(), " C ");
}

}  // namespace
