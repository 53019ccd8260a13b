// paramrules_test.cpp - the parameter editors' rules on the real model
// objects: SQL names, row texts, restrictions, directions, mapping styles,
// attribute matching and the rebuilt parameter lists.
#include "methods/paramrules.hpp"

#include "core/model/columnsetinfo.hpp"
#include "methodfixture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace ParamRules;

namespace {

// Stands in for the real text lookup: id 7916 becomes "#7916". The tests can then tell from a text
// which id was asked for, with no text resources loaded.
IString textOf(unsigned long id) { return "#" + IString(id); }

// Copies the sequence so that one EXPECT_EQ compares length, order and contents with a braced
// list.
std::vector<IString> asVector(const ISequence<IString>& seq) { return {seq.begin(), seq.end()}; }

}  // namespace

// ------------------------------------------------------------- SQL names

TEST(ParamRulesNames, UniqueSqlNameTakesTheFirstFreeCandidate) {
  // An empty base falls back to PARM. The bare base is tried first, then the numbers from 1
  // upward, and the first free name wins: with ID and ID2 in use the gap ID1 is taken, not ID3.
  struct Case {
    std::set<std::string> rows;
    const char* base;
    const char* expected;
  } cases[] = {
      {{}, "", "PARM"},
      {{"PARM", "PARM1"}, "", "PARM2"},
      {{"ID"}, "NAME", "NAME"},
      {{"ID", "ID1"}, "ID", "ID2"},
      {{"ID", "ID2"}, "ID", "ID1"},
      {{"ID1"}, "ID", "ID"},          // a numbered name does not block its base
      {{"parm"}, "", "PARM"},         // names compare exactly
      {{"ID", "ID1", "ID2", "ID3"}, "ID", "ID4"},
  };
  for (const Case& c : cases) {
    // The name search learns which names are in use only through this callback. The set lookup is
    // case-sensitive, which is why a row "parm" leaves PARM free.
    auto isUnique = [&](const IString& name) { return c.rows.count(name.c_str()) == 0; };
    EXPECT_EQ(uniqueSqlName(c.base, isUnique), IString(c.expected)) << "base " << c.base;
  }
}

// ------------------------------------------------------------ directions

TEST(ParamRulesDirections, TextsRoundTripAndRefuseStrangers) {
  // The loop steps through the directions as integers, so it needs them to stay consecutive from
  // dirInput to dirResultColumn. Text ids follow the same numbering, which makes 7915 + direction
  // the id of each one's text.
  for (int direction = dirInput; direction <= dirResultColumn; ++direction) {
    EXPECT_EQ(directionTextId(direction), 7915u + direction);
    EXPECT_EQ(directionFromText(textOf(directionTextId(direction)), textOf), direction);
  }
  EXPECT_THROW(directionTextId(0), IAssertionFailure);
  EXPECT_THROW(directionTextId(6), IAssertionFailure);
  // 7921 is 7915 + 6, one past the last direction, so its text must not map back to anything. The
  // next check has a valid id with a trailing blank: texts are compared exactly and never trimmed.
  EXPECT_THROW(directionFromText("#7921", textOf), IAssertionFailure);
  EXPECT_THROW(directionFromText("#7916 ", textOf), IAssertionFailure);
}

// ------------------------------------------------------------- row texts

TEST(ParamRulesRows, PrecisionAndScaleText) {
  // A scale other than zero forces both numbers out, even with a zero in front: 0 and 2 give
  // "[0,2]". With scale 0 only the first number shows, and with both zero there are no brackets at
  // all.
  struct Case {
    long first, scale;
    const char* expected;
  } cases[] = {{0, 0, ""}, {10, 0, "[10]"}, {7, 2, "[7,2]"}, {0, 2, "[0,2]"}, {5, 0, "[5]"}};
  for (const Case& c : cases) EXPECT_EQ(appendPrecisionScale(c.first, c.scale), IString(c.expected));
}

// Runs the rules on real model objects from the MethodTest fixture. typed() builds an input
// parameter P of the given type code and sizes, with the column type taken from the dbODBC kind.
class ParamRulesModel : public MethodTest {
protected:
  static SqlParamInfo typed(short code, long size, long scale) {
    return SqlParamInfo("P", columnType(code, dbODBC), size, scale, "N", "", dirInput);
  }
};

TEST_F(ParamRulesModel, SqlTypeTextShowsTheSizesTheTypeTakes) {
  // Stored sizes that the type does not take must not reach the text: INTEGER with 10 and 3 stays
  // "INTEGER", and CHAR with 12 and 4 drops the scale and gives "CHAR[12]".
  struct Case {
    short code;
    long size, scale;
    const char* expected;
  } cases[] = {
      {tCHAR, 10, 0, "CHAR[10]"},        {tDECIMAL, 7, 2, "DECIMAL[7,2]"}, {tDECIMAL, 5, 0, "DECIMAL[5]"},
      {tDECIMAL, 0, 2, "DECIMAL[0,2]"},  {tDECIMAL, 0, 0, "DECIMAL"},      {tINTEGER, 10, 3, "INTEGER"},
      {tVARCHAR, 0, 0, "VARCHAR"},       {tCHAR, 12, 4, "CHAR[12]"},
  };
  for (const Case& c : cases) {
    SqlParamInfo param = typed(c.code, c.size, c.scale);
    EXPECT_EQ(sqlTypeText(param), IString(c.expected));
  }
}

TEST_F(ParamRulesModel, RowTextsAndIconsFollowStyleAndValidity) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* method = udm(cls, "m", {sql("A"), sql("B"), sql("C"), sql("D")});
  // Each object parameter below is tied to the SQL parameter at its own index, so the order A, B,
  // C, D in the udm call matters.
  const auto& sqls = method->getSqlStatementInfo()->getParameters();
  OOParamInfo* argument = arg(method, "id", sqls[0], dirInput);
  OOParamInfo* attribute = arg(method, "NAME", sqls[1], dirInput, styleAttribute);
  OOParamInfo* returned = arg(method, "", sqls[2], dirOutput, styleReturnValue);
  OOParamInfo* unmapped = arg(method, "", sqls[3], dirOutput, styleNotMapped);

  // Arguments and attributes show their own name. A return value and an unmapped parameter have an
  // empty name here, so their rows show a fixed text instead, looked up through textOf as "#7925"
  // and "#7940".
  struct Case {
    OOParamInfo* param;
    unsigned long styleText;
    IString name;
    bool typeShown;
    unsigned long icon;
  } cases[] = {
      {argument, ParamText::styleArgument, "id", true, ParamText::iconValid},
      {attribute, ParamText::styleAttribute, "NAME", true, ParamText::iconValid},
      {returned, ParamText::styleReturnValue, "#7925", true, ParamText::iconValid},
      {unmapped, ParamText::notMapped, "#7940", false, ParamText::iconNotMapped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.c_str());
    // Validity also decides the icon, so it is set explicitly before the icon of the style is
    // checked.
    c.param->setValid(true);
    EXPECT_EQ(styleTextId(c.param->getMappingStyle()), c.styleText);
    EXPECT_EQ(ooNameText(*c.param, textOf), c.name);
    EXPECT_EQ(ooTypeText(*c.param), c.typeShown ? c.param->getType() : IString());
    // The unmapped parameter does have a type. This shows that its blank type text above comes
    // from the mapping style and not from missing data.
    EXPECT_FALSE(c.param->getType().length() == 0);
    EXPECT_EQ(rowIcon(*c.param), c.icon);
  }
  // Being invalid outranks the style: the unmapped row loses its own icon for 5009, the same icon
  // the invalid argument gets below.
  unmapped->setValid(false);
  EXPECT_EQ(rowIcon(*unmapped), 5009u);
  argument->setValid(false);
  EXPECT_EQ(rowIcon(*argument), 5009u);
  // 0 is not one of the styles 1 to 4. It gets the not-mapped text instead of an assertion, unlike
  // an out-of-range direction.
  EXPECT_EQ(styleTextId(0), 7940u);
  delete method;
}

TEST_F(ParamRulesModel, SqlOnlyRowIconFollowsSupport) {
  SqlParamInfo supported = typed(tINTEGER, 0, 0);
  SqlParamInfo unsupported("P", columnType(columnType::NotSupported, dbODBC));
  EXPECT_EQ(sqlOnlyRowIcon(supported), 5005u);
  EXPECT_EQ(sqlOnlyRowIcon(unsupported), 5009u);
}

// ---------------------------------------------------- SQL-side restrictions

TEST_F(ParamRulesModel, SizeFieldsByTypeAndRestriction) {
  // A size field is open when the type takes that size and the editor is either unrestricted or
  // the original type is unknown. A restricted DECIMAL has every field closed; with its original
  // type unknown, precision and scale open again but length stays closed.
  struct Case {
    short code;
    bool restricted, unknown;
    bool precision, length, scale;
  } cases[] = {
      {tDECIMAL, false, false, true, false, true}, {tCHAR, false, false, false, true, false},
      {tVARCHAR, false, false, false, true, false}, {tINTEGER, false, false, false, false, false},
      {tDATE, false, false, false, false, false},   {tDECIMAL, true, false, false, false, false},
      {tCHAR, true, false, false, false, false},    {tDECIMAL, true, true, true, false, true},
      {tCHAR, true, true, false, true, false},       {tINTEGER, true, true, false, false, false},
  };
  for (const Case& c : cases) {
    // Every type gets the sizes 5 and 1, including those that take none. The INTEGER and DATE rows
    // thus show that the type decides, not the stored numbers.
    SqlParamInfo param = typed(c.code, 5, 1);
    param.setOriginalTypeUnknown(c.unknown);
    SCOPED_TRACE(param.getColumnType().getType() + (c.restricted ? " restricted" : "") +
                 (c.unknown ? " unknown" : ""));
    EXPECT_EQ(sizePropertyEnabled(SizeProperty::precision, param, c.restricted), c.precision);
    EXPECT_EQ(sizePropertyEnabled(SizeProperty::length, param, c.restricted), c.length);
    EXPECT_EQ(sizePropertyEnabled(SizeProperty::scale, param, c.restricted), c.scale);
  }
}

TEST_F(ParamRulesModel, TypeChoicesByRestrictionAndDatabaseKind) {
  DbInfo odbc("ODBCDB", dbODBC), jdbc("JDBCDB", dbJDBC), none("NONE", dbNone);
  ISequence<IString> table;
  odbc.getSqlTypes(table);
  // Guards the cases below: with an empty table, the expected lists built from it would be empty
  // too and would prove little.
  ASSERT_GT(table.numberOfElements(), 10u);

  SqlParamInfo known = typed(tDECIMAL, 7, 2);
  SqlParamInfo unknownSupported = typed(tCHAR, 7, 0);
  unknownSupported.setOriginalTypeUnknown(true);
  SqlParamInfo unknownUnsupported("P", columnType(columnType::NotSupported, dbODBC));
  unknownUnsupported.setOriginalTypeUnknown(true);
  // The name is read from the object, since this type is not in the table and is expected as an
  // extra entry after it.
  IString strange = unknownUnsupported.getColumnType().getType();

  std::vector<IString> whole = asVector(table);
  std::vector<IString> wholePlusStrange = whole;
  wholePlusStrange.push_back(strange);

  // Restriction leaves a known type as the only choice. An unknown original type opens the whole
  // table, and a type the table lacks is appended so that the current value stays choosable. CHAR
  // is already in the table and is not added twice. Unrestricted, the unsupported type is not
  // offered, and the JDBC and dbNone databases give no choices.
  struct Case {
    const char* name;
    const SqlParamInfo* param;
    const DbInfo* db;
    bool restricted;
    std::vector<IString> expected;
  } cases[] = {
      {"restricted known", &known, &odbc, true, {"DECIMAL"}},
      {"unrestricted", &known, &odbc, false, whole},
      {"restricted unknown supported", &unknownSupported, &odbc, true, whole},
      {"restricted unknown unsupported", &unknownUnsupported, &odbc, true, wholePlusStrange},
      {"unrestricted unsupported", &unknownUnsupported, &odbc, false, whole},
      {"JDBC database", &known, &jdbc, false, {}},
      {"no database kind", &known, &none, false, {}},
  };
  for (const Case& c : cases) {
    ISequence<IString> choices;
    // Filled beforehand to show that the call replaces the list, also in the cases where the
    // result is empty.
    choices.addAsLast("left over");
    sqlTypeChoices(*c.param, c.db, c.restricted, choices);
    EXPECT_EQ(asVector(choices), c.expected) << c.name;
  }
}

TEST_F(ParamRulesModel, ReturnValueDirectionOfferedOncePerProcedure) {
  StoredProcedureInfo sp("GETSTOCK");
  sp.addParameter(sql("A", tINTEGER, dirInput));
  sp.addParameter(sql("B", tINTEGER, dirOutput));
  const std::vector<OODirection> all{dirInput, dirOutput, dirInputOutput, dirReturnValue, dirResultColumn};
  const std::vector<OODirection> noReturn{dirInput, dirOutput, dirInputOutput, dirResultColumn};

  ModifiedSqlParamInfo first(sp.findParameter("A"));
  EXPECT_EQ(directionChoices(first, &sp), all);
  // Without a procedure there is no other return value to collide with, so all directions are
  // offered.
  EXPECT_EQ(directionChoices(first, nullptr), all);

  // The working copy of A already exists when R is added. It loses the return value choice all the
  // same, because the procedure's current parameters are consulted on each call.
  sp.addParameter(sql("R", tINTEGER, dirReturnValue));
  EXPECT_EQ(directionChoices(first, &sp), noReturn);
  // R is itself the procedure's return value, so it must not block its own choice; otherwise its
  // editor could not show the direction it already has.
  ModifiedSqlParamInfo returned(sp.findParameter("R"));
  EXPECT_EQ(directionChoices(returned, &sp), all);
  // The working copy of the return value keeps the choice while it shows another direction.
  returned.setDirection(dirInput);
  EXPECT_EQ(directionChoices(returned, &sp), all);
  // A new parameter set to return value in its working copy sees its own choice.
  first.setDirection(dirReturnValue);
  EXPECT_EQ(directionChoices(first, &sp), all);
}

// ---------------------------------------------------------- mapping styles

TEST(ParamRulesStyles, ButtonsAndStyleMovesByDirection) {
  // Index i in both arrays belongs to style i + 1. A disabled button does not by itself move a
  // style: for dirInput button 4 is off, yet style 4 stays 4, while style 3 moves to 1. Likewise a
  // manager call's result column has buttons 1 and 3 off and still moves nothing.
  struct Case {
    int direction;
    bool managerCall;
    std::array<bool, 4> enabled;
    // The style each of 1 to 4 moves to.
    std::array<int, 4> moved;
  } cases[] = {
      {dirInput, false, {true, true, false, false}, {1, 2, 1, 4}},
      {dirInputOutput, false, {true, true, false, false}, {1, 2, 1, 4}},
      {dirInput, true, {true, false, false, false}, {1, 1, 1, 4}},
      {dirOutput, false, {true, true, true, true}, {1, 2, 3, 4}},
      {dirReturnValue, false, {true, true, true, true}, {1, 2, 3, 4}},
      {dirOutput, true, {true, false, true, true}, {1, 1, 3, 4}},
      {dirResultColumn, false, {true, true, true, true}, {1, 2, 3, 4}},
      {dirResultColumn, true, {false, true, false, true}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(IString(c.direction) + (c.managerCall ? " manager" : ""));
    EXPECT_EQ(styleButtonsForDirection(c.direction, c.managerCall), c.enabled);
    for (int style = 1; style <= 4; ++style)
      EXPECT_EQ(styleForDirection(c.direction, static_cast<MappingStyle>(style), c.managerCall),
                c.moved[style - 1]);
  }
  // 0 and 6 lie just outside the directions 1 to 5. Both functions assert on them instead of
  // falling back to a default.
  EXPECT_THROW(styleButtonsForDirection(0, false), IAssertionFailure);
  EXPECT_THROW(styleForDirection(6, styleArgument, false), IAssertionFailure);
}

TEST_F(ParamRulesModel, ReturnValueButtonBelongsToTheReturnValueParameter) {
  ClassInfo* cls = cppClass();
  // Both parameters are outputs, so direction alone would enable the return value button for
  // either one. What differs below is only which of them holds the return value.
  UserDefinedMethod* method = udm(cls, "m", {sql("A", tINTEGER, dirOutput), sql("B", tINTEGER, dirOutput)});
  const auto& sqls = method->getSqlStatementInfo()->getParameters();
  OOParamInfo* other = arg(method, "a", sqls[0], dirOutput);
  OOParamInfo* returned = arg(method, "", sqls[1], dirOutput, styleReturnValue);

  {  // Working copies go before the method they edit.
  ModifiedOOParamInfo otherCopy(other);
  StyleButtons buttons = styleButtons(otherCopy, method, false);
  // The button is closed because another parameter of the method already is the return value.
  EXPECT_FALSE(buttons[2].enabled);
  EXPECT_FALSE(buttons[2].selected);
  EXPECT_TRUE(buttons[0].selected);
  EXPECT_TRUE(buttons[3].enabled);

  ModifiedOOParamInfo returnedCopy(returned);
  buttons = styleButtons(returnedCopy, method, false);
  EXPECT_TRUE(buttons[2].enabled);
  EXPECT_TRUE(buttons[2].selected);

  // The working copy of the return value shows another style: still enabled, not selected.
  returnedCopy.setMappingStyle(styleNotMapped);
  buttons = styleButtons(returnedCopy, method, false);
  EXPECT_TRUE(buttons[2].enabled);
  EXPECT_FALSE(buttons[2].selected);
  EXPECT_TRUE(buttons[3].selected);

  // Without a return value in the method, every output parameter may take it.
  returned->setMappingStyle(styleArgument);
  // The style was changed on the original parameter, not on a copy. otherCopy is untouched since
  // the first check, so its button opens only because the method's parameters are looked at again.
  buttons = styleButtons(otherCopy, method, false);
  EXPECT_TRUE(buttons[2].enabled);
  }
  delete method;
}

// -------------------------------------------------- attributes and types

TEST_F(ParamRulesModel, AttributesMatchTypeAndHostBuffer) {
  tableInfo* t = table("ITEM", "SALES", dbSkarn);
  ClassInfo* cls = GlobClass::instance()->createClass("Item", t, langCpp, apiESQL);
  attribute(cls, column(t, "QTY", tINTEGER, "N"));
  attribute(cls, column(t, "SMALL", tSMALLINT, "N"));  // short, kept in a short host buffer
  attribute(cls, column(t, "PRICE", tREAL, "N"));
  // Comes after the attributes that do not match, so the result also shows that the search goes on
  // past them and keeps the attribute order.
  attribute(cls, column(t, "COUNT", tINTEGER, "N"));
  SqlParamInfo integer("P", columnType(tINTEGER, dbSkarn));

  // An INTEGER parameter takes a short attribute only through a long host buffer.
  ASSERT_EQ(cls->getAttributes()[1]->getType(), IString("short"));
  // Together with the assert before it, this pins down the case: a short attribute whose host
  // buffer is not long. If the type mapping changed, SMALL's absence from the result would no
  // longer test the host buffer rule.
  ASSERT_NE(cls->getAttributes()[1]->getHostBufferType(), IString("long"));
  ISequence<IString> names;
  matchingAttributes(*cls, integer, names);
  EXPECT_EQ(asVector(names), (std::vector<IString>{"QTY", "COUNT"}));
}

TEST_F(ParamRulesModel, TypeChoicesKeepTheParameterTypeLast) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* method = udm(cls, "m", {sql("A"), sql("B")});
  const auto& sqls = method->getSqlStatementInfo()->getParameters();
  OOParamInfo* param = arg(method, "a", sqls[0], dirInput);
  OOParamInfo* unmapped = arg(method, "", sqls[1], dirOutput, styleNotMapped);

  ISequence<IString> choices;
  ooTypeChoices(*param, *cls, *sqls[0], choices);
  std::vector<IString> table = asVector(choices);
  ASSERT_FALSE(table.empty());
  // The parameter's own type is the table's first entry for this SQL type. It must appear once,
  // not be appended again at the end.
  EXPECT_EQ(table.front(), param->getType());
  EXPECT_EQ(std::count(table.begin(), table.end(), param->getType()), 1);

  // A type the table does not list for the SQL type stays choosable, last.
  SqlParamInfo* date = sqls[0];
  // This changes the SQL parameter that param is tied to, in place. The parameter keeps its old
  // type, which the table does not list for DATE.
  date->setColumnType(columnType(tDATE, dbODBC));
  ooTypeChoices(*param, *cls, *date, choices);
  ASSERT_FALSE(choices.isEmpty());
  EXPECT_EQ(choices.lastElement(), param->getType());
  EXPECT_EQ(std::count(choices.begin(), choices.end(), param->getType()), 1);

  // An unmapped parameter has no type to choose. The list still holds the DATE choices at this
  // point, so the call has to empty it.
  ooTypeChoices(*unmapped, *cls, *sqls[1], choices);
  EXPECT_TRUE(choices.isEmpty());
  delete method;
}

// ------------------------------------------------------------- rebuilds

TEST_F(ParamRulesModel, QueryOfAValueObjectLeavesOutTheValueObjectsParameters) {
  // The value object's own statement has two markers, A and B. Validation of a query on it reports
  // these first, ahead of the parameters of the query's own WHERE clause.
  auto* vo = new ValueObjectInfo(QualName(dbODBC, "INV", "ADMIN", "Q"), "SELECT ID FROM T WHERE A = ? AND B = ?");
  vo->addSqlParam(sql("A"));
  vo->addSqlParam(sql("B"));
  column(vo, "ID", tINTEGER, "N");
  ColumnSetDictionary::instance()->createVO(vo);
  ClassInfo* cls = GlobClass::instance()->createClass("Found", vo, langCpp, apiODBC);
  // Leaving out the leading parameters applies to value object classes only, so the rest of the
  // test means nothing unless this holds.
  ASSERT_TRUE(cls->isVO());

  auto* query = new PreDefinedQuery("byName", new SqlStatementInfo("byName", "SELECT", "WHERE X = ?"), cls);
  std::unique_ptr<SqlParamInfo> old(sql("OLD"));  // in no statement: the test keeps it
  // An earlier parameter that the rebuild must drop: none of the three expected names below is
  // "old".
  arg(query, "old", old.get(), dirInput);
  SqlParamInfoPtrSeq validated = seq<SqlParamInfo*>({sql("A"), sql("B"), sql("X"), sql("X"), sql("Y")});
  // Positions count from 1, so these are A and B. The rebuild leaves them out of the query's
  // statement, and the test has to free them; X, X and Y go into the statement.
  std::unique_ptr<SqlParamInfo> a(validated.elementAtPosition(1)), b(validated.elementAtPosition(2));

  std::vector<OOParamInfo*> params = rebuildQueryParameters(*query, validated);
  ASSERT_EQ(params.size(), 3u);
  // The returned list holds the same objects as the query, in the same order, not copies of them.
  EXPECT_EQ(params, query->getParameters());
  const char* names[] = {"X", "X1", "Y"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(params[i]->getName(), IString(names[i]));
    // i counts from 0 and positions from 1, with two value object parameters skipped: i = 0 is
    // position 3, the first X. The second X becomes argument X1 but still points to its own SQL
    // parameter.
    EXPECT_EQ(params[i]->getSqlParam(), validated.elementAtPosition(i + 3));
    EXPECT_EQ(params[i]->getDirection(), dirInput);
    EXPECT_EQ(params[i]->getMappingStyle(), styleArgument);
  }
  EXPECT_EQ(query->getSqlStatementInfo()->getParameters().size(), 3u);
  delete query;
}

TEST_F(ParamRulesModel, QueryOfATableKeepsEveryValidatedParameter) {
  ClassInfo* cls = cppClass();
  auto* query = new PreDefinedQuery("byId", new SqlStatementInfo("byId", "SELECT", "WHERE ID = ?"), cls);
  // Two validated parameters against one marker in the WHERE text: the rebuild goes by the
  // validated list and does not count markers. The class is not built on a value object, so
  // nothing is skipped.
  SqlParamInfoPtrSeq validated = seq<SqlParamInfo*>({sql("ID"), sql("NAME", tCHAR)});
  std::vector<OOParamInfo*> params = rebuildQueryParameters(*query, validated);
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(params[0]->getName(), IString("ID"));
  EXPECT_EQ(params[1]->getName(), IString("NAME"));
  delete query;
}

TEST_F(ParamRulesModel, QueryWorkingCopyListsItsRebuiltParameters) {
  ClassInfo* cls = cppClass();
  auto* query = new PreDefinedQuery("byId", new SqlStatementInfo("byId", "SELECT", "WHERE ID = ?"), cls);
  std::unique_ptr<SqlParamInfo> old(sql("OLD"));  // in no statement: the test keeps it
  arg(query, "old", old.get(), dirInput);
  // The query is handed to its class here, so unlike the two tests before, this one does not
  // delete it.
  cls->addPDQ(query);
  {
    ModifiedPreDefinedQuery copy(query);
    SqlParamInfoPtrSeq validated = seq<SqlParamInfo*>({sql("ID")});
    std::vector<OOParamInfo*> params = rebuildQueryParameters(copy, validated);
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params, copy.getParameters());
    // The query itself is untouched until the copy is committed.
    ASSERT_EQ(query->getParameters().size(), 1u);
    EXPECT_EQ(query->getParameters()[0]->getName(), IString("old"));
    // The commit replaces the query's list and does not add to it: afterwards there is still one
    // parameter, now ID in place of old.
    copy.commitChanges();
  }
  ASSERT_EQ(query->getParameters().size(), 1u);
  EXPECT_EQ(query->getParameters()[0]->getName(), IString("ID"));
}

TEST_F(ParamRulesModel, CallParametersComeFromTheProcedureWhenTheCallHasNone) {
  ClassInfo* cls = cppClass();
  auto* sp = new StoredProcedureInfo("GETSTOCK");
  sp->addParameter(sql("A", tINTEGER, dirInput));
  sp->addParameter(sql("R", tINTEGER, dirReturnValue));
  sp->addParameter(sql("C", tINTEGER, dirResultColumn));
  auto* call = new StoredProcedureCall("getStock", cls, sp, false);

  std::vector<OOParamInfo*> params = callParameters(*call, sp);
  ASSERT_EQ(params.size(), 3u);
  // The names come from the base "parm" with the usual numbering, not from the SQL names A, R and
  // C. The direction picks the style: input becomes an argument, the return value takes its own
  // style, and a result column starts unmapped.
  const char* names[] = {"parm", "parm1", "parm2"};
  OODirection directions[] = {dirInput, dirReturnValue, dirResultColumn};
  MappingStyle styles[] = {styleArgument, styleReturnValue, styleNotMapped};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(params[i]->getName(), IString(names[i]));
    EXPECT_EQ(params[i]->getSqlParam(), sp->getParameterList()[i]);
    EXPECT_EQ(params[i]->getDirection(), directions[i]);
    EXPECT_EQ(params[i]->getMappingStyle(), styles[i]);
  }

  // A call that has parameters keeps them; the procedure's list is not read.
  sp->addParameter(sql("D", tINTEGER, dirInput));
  std::vector<OOParamInfo*> again = callParameters(*call, sp);
  EXPECT_EQ(again, call->getParameters());

  // A missing procedure gives an empty list, even though the same call has just returned its
  // parameters when asked with sp.
  EXPECT_TRUE(callParameters(*call, nullptr).empty());
  // The call goes first, because its parameters point to SQL parameters that belong to the
  // procedure.
  delete call;
  delete sp;
}
