// The SQL texts that the Java template set gives the system: the statements
// of the default methods and the fixed part of predefined queries, for
// classes whose attributes are keys, plain values, or set to the current
// time on insert or update.
#include "javafixture.hpp"

#include <algorithm>

namespace {

struct Shape {
  const char* name;
  attrInfo::UpdateMethod dateUpdate;  // of the date attribute C
  bool allKeys;                       // A, B and C all data identifiers
  const char* qualifier;
};

struct Expected {
  const char* entry;
  const char* sql;
};

struct Case {
  Shape shape;
  std::vector<Expected> statements;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.shape.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.shape.name; }

class SqlStatementsTest : public JavaTemplatesTest, public ::testing::WithParamInterface<Case> {
protected:
  // Class T over the table T: A (integer, key), B (text), C (date).
  ClassInfo* classOf(const Shape& shape) {
    auto* t = new tableInfo(QualName(dbODBC, "orders", shape.qualifier, "T"), "", false);
    ColumnSetDictionary::instance()->createTable(t);
    ClassInfo* cls = javaClass("T", t);
    cls->getDbInfo()->setQuoteChar("\"");
    attribute(cls, column(t, "A", sqlInteger, false), "a", true);
    attribute(cls, column(t, "B", sqlVarchar), "b", shape.allKeys);
    attribute(cls, column(t, "C", sqlDate), "c", shape.allKeys)->setUpdateMethod(shape.dateUpdate);
    return cls;
  }
};

TEST_P(SqlStatementsTest, StatementsLineUpWithTheAttributes) {
  ClassInfo* cls = classOf(GetParam().shape);
  codeGenerator* generator = codeGenerator::instance(langJava);
  generator->resolve(cls);
  for (const Expected& expected : GetParam().statements) {
    IString sql;
    generator->generateSQL(&sql, expected.entry);
    EXPECT_EQ(sql.str(), expected.sql) << expected.entry;
  }
}

// The system builds each default method's parameters from the attributes
// and its statement from these snippets: every input parameter needs its
// marker, and the method's statement is the snippet's text.
TEST_P(SqlStatementsTest, DefaultMethodsHaveAMarkerPerInput) {
  ClassInfo* cls = classOf(GetParam().shape);
  int methods = 0;
  for (const char* name : {"add", "retrieve", "updateAll", "delete"}) {
    UserDefinedMethod* method = cls->getUDM(name);
    if (!method) continue;
    ++methods;
    std::string sql = method->getStatement().str();
    long markers = std::count(sql.begin(), sql.end(), '?');
    long inputs = std::count_if(method->getParameters().begin(), method->getParameters().end(),
                                [](const OOParamInfo* p) { return p->getDirection() == dirInput; });
    EXPECT_EQ(markers, inputs) << name << ": " << sql;
  }
  EXPECT_EQ(methods, GetParam().shape.allKeys ? 3 : 4);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SqlStatementsTest,
    ::testing::Values(
        Case{{"PlainAttributes", attrInfo::updateAsGiven, false, ""},
             {{"displayFixedPart", R"(SELECT "T"."A", "T"."B", "T"."C" FROM "T")"},
              {"addStatement", R"(INSERT INTO "T" ("A", "B", "C") VALUES (?, ?, ?))"},
              {"retrieveStatement", R"(SELECT "T"."B", "T"."C" FROM "T" WHERE "T"."A" = ?)"},
              {"esqlRetrieveStatement",
               R"(SELECT "T"."B", "T"."C" INTO :_HV_BUFFER2, :_HV_BUFFER3 FROM "T" WHERE "T"."A" = ?)"},
              {"updateStatement", R"(UPDATE "T" SET "B" = ?, "C" = ? WHERE "T"."A" = ?)"},
              {"deleteStatement", R"(DELETE FROM "T" WHERE "T"."A" = ?)"},
              {"selectIdsStatement", R"(SELECT "T"."A" FROM "T")"}}},
        Case{{"CurrentDateOnInsert", attrInfo::currentOnInsert, false, "sales"},
             {{"displayFixedPart", R"(SELECT "sales"."T"."A", "sales"."T"."B", "sales"."T"."C" FROM "sales"."T")"},
              {"addStatement", R"(INSERT INTO "sales"."T" ("A", "B", "C") VALUES (?, ?, CURRENT_DATE))"},
              {"updateStatement", R"(UPDATE "sales"."T" SET "B" = ?, "C" = ? WHERE "sales"."T"."A" = ?)"}}},
        Case{{"CurrentDateOnUpdate", attrInfo::currentOnUpdate, false, ""},
             {{"addStatement", R"(INSERT INTO "T" ("A", "B", "C") VALUES (?, ?, ?))"},
              {"updateStatement", R"(UPDATE "T" SET "B" = ?, "C" = CURRENT_DATE WHERE "T"."A" = ?)"}}},
        Case{{"AllDataIds", attrInfo::updateAsGiven, true, ""},
             {{"retrieveStatement",
               R"(SELECT "T"."A", "T"."B", "T"."C" FROM "T" WHERE "T"."A" = ? AND "T"."B" = ? AND "T"."C" = ?)"},
              {"esqlRetrieveStatement",
               R"(SELECT "T"."A", "T"."B", "T"."C" INTO :_HV_BUFFER1, :_HV_BUFFER2, :_HV_BUFFER3 FROM "T" WHERE "T"."A" = ? AND "T"."B" = ? AND "T"."C" = ?)"},
              {"deleteStatement", R"(DELETE FROM "T" WHERE "T"."A" = ? AND "T"."B" = ? AND "T"."C" = ?)"}}}),
    caseName);

}  // namespace
