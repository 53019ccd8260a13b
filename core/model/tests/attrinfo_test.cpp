// Tests of attributes: what their SQL type offers, types and access types,
// sizes, abstracts, names and the notifications of their setters.
#include "core/model/attributetypes.hpp"
#include "modelfixture.hpp"

namespace {

using AttrInfoTest = ModelTest;

// What one SQL type is expected to offer. Both lists are compared in order, and defaultAccessText
// is the text form of defaultAccess, empty for noStream.
struct OfferCase {
  short codaEnum;
  std::vector<attrInfo::UpdateMethod> updateMethods;
  std::vector<attrInfo::DbAccessType> accessTypes;
  attrInfo::DbAccessType defaultAccess;
  const char* defaultAccessText;
  bool largeObject;
};

TEST_F(AttrInfoTest, SqlTypeDecidesWhatIsOffered) {
  using A = attrInfo;
  const OfferCase cases[] = {
      {tTIMESTAMP, {A::updateAsGiven, A::currentOnInsert, A::currentOnUpdate, A::currentOnBoth},
       {A::binaryStream, A::asciiStream, A::unicodeStream}, A::noStream, "", false},
      {tINTEGER, {A::updateAsGiven}, {A::binaryStream, A::asciiStream, A::unicodeStream}, A::noStream, "", false},
      {tLONGVARCHAR, {A::updateAsGiven}, {A::asciiStream, A::unicodeStream}, A::asciiStream, "AsciiStream", true},
      {tBLOB, {A::updateAsGiven}, {A::binaryStream, A::asciiStream, A::unicodeStream}, A::binaryStream,
       "BinaryStream", true},
      {tDBCLOB, {A::updateAsGiven}, {A::binaryStream, A::asciiStream, A::unicodeStream}, A::unicodeStream,
       "UnicodeStream", true},
      {tCHAR, {A::updateAsGiven}, {A::binaryStream, A::asciiStream, A::unicodeStream}, A::asciiStream,
       "AsciiStream", true},
      {tGRAPHIC, {A::updateAsGiven}, {A::binaryStream, A::asciiStream, A::unicodeStream}, A::noStream, "", false},
  };
  tableInfo* t = table("T");
  ClassInfo* cls = javaClass("T", t);
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(c.codaEnum);
    // A local attribute, so it is destroyed at the end of each pass and no case leaves one behind.
    attrInfo a("A", cls, column(t, "C", c.codaEnum));
    // The list starts with an entry that most types do not offer: getUpdateMethodList must replace
    // the content, where getTypeList of the type tables appends. For tINTEGER, only updateAsGiven
    // may be left.
    ISequence<A::UpdateMethod> methods = seq({A::currentOnBoth});
    a.getUpdateMethodList(methods);
    EXPECT_EQ(methods.asVector(), c.updateMethods);
    ISequence<A::DbAccessType> access;
    a.getDatabaseAccessTypeList(access);
    EXPECT_EQ(access.asVector(), c.accessTypes);
    EXPECT_EQ(a.getDatabaseAccessType(), c.defaultAccess);
    EXPECT_EQ(a.getDatabaseAccessTypeAsString(), c.defaultAccessText);
    // In these cases an attribute counts as a large object exactly when its default access is a
    // stream, so tCHAR does and tGRAPHIC does not.
    EXPECT_EQ(a.isLargeObject(), c.largeObject);
    // A timestamp offers the current-time methods too, but a new attribute does not start with
    // one; it has to be chosen.
    EXPECT_EQ(a.getUpdateMethod(), A::updateAsGiven);
  }
}

TEST_F(AttrInfoTest, NewAttributeStartsFromItsColumn) {
  tableInfo* t = table("T");
  // The "N" and "Y" here are the column's nullability, which decides the starting Java type: int
  // for ID, Integer for QTY.
  colInfo* id = column(t, "ID", tINTEGER, "N");
  colInfo* qty = column(t, "QTY", tINTEGER, "Y");
  ClassInfo* cls = javaClass("T", t);
  attrInfo* a = attribute(cls, id);
  EXPECT_EQ(a->getType(), "int");
  EXPECT_EQ(attribute(cls, qty)->getType(), "Integer");
  EXPECT_EQ(a->getComment(), KivMessages::instance()->loadString(801, "ID"));
  EXPECT_EQ(a->getDisplayName(), "ID");
  EXPECT_TRUE(a->isUsedInAsString());
  EXPECT_FALSE(a->isDataId());
  // Constructing an attribute enters it in its column's list, so the column can reach the
  // attributes that use it.
  EXPECT_EQ(id->getAttributes(), std::vector<attrInfo*>{a});

  // A Java name cannot begin with a digit, so the constructor throws. The refused attribute must
  // not stay in the column's list, which would then point at an object that was never finished;
  // the size below is still 1.
  EXPECT_KIV_MESSAGE(attrInfo("2nd", cls, id), 506, "Java", "2nd", why(662));
  EXPECT_EQ(id->getAttributes().size(), 1u);
  // The column and the class are preconditions, checked by assertion. The expected text is the
  // asserted expression itself, so renaming those variables in the constructor changes what is
  // compared here.
  EXPECT_MODEL_ASSERT(attrInfo("X", cls, nullptr), "pColInfo != 0");
  EXPECT_MODEL_ASSERT(attrInfo("X", nullptr, id), "pClassInfo != 0");

  // A class without a language and interface has no types to offer.
  ClassInfo* bare = GlobClass::instance()->createClass("Bare", t, langNone, apiNone);
  EXPECT_MODEL_ASSERT(attrInfo("X", bare, id), "pAttributeTypes != 0");
}

// The packed decimal holds 31 digits: a C++ attribute of a wider DECIMAL
// column starts as its text; Java's BigDecimal holds any width.
TEST_F(AttrInfoTest, WideDecimalStartsAsTextInCpp) {
  struct Case {
    genLanguage language;
    genDataAPI api;
    long precision;
    const char* type;
  };
  // 31 and 32 digits stand on either side of the limit. The 38-digit cases show that the limit
  // holds for embedded SQL as well and does not touch Java.
  const Case cases[] = {
      {langCpp, apiCLI, 31, "IBinaryCodedDecimal"}, {langCpp, apiCLI, 32, "IString"},
      {langCpp, apiESQL, 38, "IString"},            {langJava, apiJDBCSkarn, 38, "BigDecimal"},
  };
  tableInfo* t = table("T");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.precision << " digits, " << c.type);
    // The counter gives each case a class and a column of its own (C1 with AMOUNT1, C2 with
    // AMOUNT2), since all the cases share one table and one GlobClass.
    ClassInfo* cls = GlobClass::instance()->createClass("C" + IString(++n), t, c.language, c.api);
    colInfo* amount = column(t, "AMOUNT" + IString(n), tDECIMAL, "Y", c.precision);
    EXPECT_EQ(attribute(cls, amount)->getType(), c.type);
  }
}

// A time of day alone would drop the date of every TIMESTAMP value: neither
// language offers it there, and choosing it keeps the attribute's type. The
// other types of the column stay, and a stored mapping that has such a type
// (set by its access type, as the mapping file does) still loads.
TEST_F(AttrInfoTest, TimestampColumnIsNotOfferedATimeOfDayAlone) {
  // The order of offered matters: its first entry is the type a new attribute starts with, and its
  // second is the one the test changes to.
  struct Case {
    genLanguage language;
    genDataAPI api;
    const char* timeOfDay;
    std::vector<IString> offered;
  };
  const Case cases[] = {
      {langCpp, apiCLI, "ITime", {"ITimeStamp", "IDate", "IString", "char*"}},
      {langCpp, apiESQL, "ITime", {"ITimeStamp", "IDate", "char*", "IString"}},
      {langJava, apiJDBCSkarn, "Time", {"Timestamp", "java.sql.Date", "String"}},
  };
  tableInfo* t = table("T");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeOfDay);
    ClassInfo* cls = GlobClass::instance()->createClass("C" + IString(++n), t, c.language, c.api);
    attrInfo* seen = attribute(cls, column(t, "SEEN" + IString(n), tTIMESTAMP));
    ISequence<IString> types;
    seen->typeList(types, true);
    EXPECT_EQ(types.asVector(), c.offered);
    // setType answers false for a type that is not offered and leaves the old one in place, so a
    // caller must look at the result to know whether the choice was taken.
    EXPECT_FALSE(seen->setType(c.timeOfDay));
    EXPECT_EQ(seen->getType(), c.offered.front());
    // Moving to another offered type first shows that ordinary changes still work, and that
    // setAccessType below replaces a type chosen by the user, not just the default.
    EXPECT_TRUE(seen->setType(c.offered[1]));
    // The time-of-day row is kept out of the offered list but is still in the table: setAccessType
    // finds it there, and getType then follows that row.
    EXPECT_TRUE(seen->setAccessType(c.timeOfDay));
    EXPECT_EQ(seen->getType(), c.timeOfDay);
  }
}

TEST_F(AttrInfoTest, SettingTypesNotifiesAndDirtiesTheClass) {
  tableInfo* t = table("T");
  ClassInfo* cls = GlobClass::instance()->createClass("T", t, langCpp, apiESQL);
  attrInfo* a = attribute(cls, column(t, "AMOUNT", tDECIMAL));
  EXPECT_EQ(a->getHostBufferType(), "char*");
  Recorder recorder;
  // The recorder collects the notification ids in order of arrival, so the comparisons below check
  // both which notices are sent and their sequence.
  recorder.handleNotificationsFor(*a);

  // The dirty flag is reset before a step so that the next check speaks for that step alone.
  cls->setDirty(false);
  EXPECT_FALSE(a->setType("IBinaryCodedDecimal"));  // the current type: nothing at all
  EXPECT_FALSE(cls->isDirty());

  // The row for long has another host buffer type than the decimal row (double instead of char*),
  // so two notices go out, the type's first. By then both values should be read from the
  // attribute, not remembered.
  EXPECT_TRUE(a->setType("long"));
  EXPECT_EQ(a->getHostBufferType(), "double");
  EXPECT_EQ(recorder.ids, (std::vector<INotificationId>{attrInfo::TypeChangedId, attrInfo::HostBufferChangedId}));
  EXPECT_TRUE(cls->isDirty());

  recorder.ids.clear();
  EXPECT_TRUE(a->setType("int"));  // same host buffer type
  EXPECT_EQ(recorder.ids, std::vector<INotificationId>{attrInfo::TypeChangedId});

  cls->setDirty(false);
  recorder.ids.clear();
  // An unknown type leaves the attribute alone and sends nothing, yet the class becomes dirty. A
  // false result therefore does not mean that nothing happened: for the current type the class
  // stays clean, here it does not.
  EXPECT_FALSE(a->setType("bogus"));
  EXPECT_EQ(a->getType(), "int");
  EXPECT_TRUE(cls->isDirty());
  EXPECT_TRUE(recorder.ids.empty());

  // By access type: never a host-buffer notice, dirty either way.
  cls->setDirty(false);
  // The host buffer type goes from double back to char* here with only the type notice, so a
  // listener that shows the host buffer must also read it again on TypeChangedId.
  EXPECT_TRUE(a->setAccessType("char*"));
  EXPECT_EQ(a->getHostBufferType(), "char*");
  EXPECT_EQ(recorder.ids, std::vector<INotificationId>{attrInfo::TypeChangedId});
  cls->setDirty(false);
  EXPECT_FALSE(a->setAccessType("bogus"));
  EXPECT_TRUE(cls->isDirty());

  // The stream type always tells and never dirties.
  cls->setDirty(false);
  recorder.ids.clear();
  a->setDatabaseAccessType(a->getDatabaseAccessType());
  EXPECT_EQ(recorder.ids, std::vector<INotificationId>{attrInfo::streamTypeId});
  EXPECT_FALSE(cls->isDirty());

  recorder.ids.clear();
  // New attributes are already used in asString, so setting true changes nothing and is silent;
  // only the real change to false is announced.
  a->setIsUsedInAsString(true);
  EXPECT_TRUE(recorder.ids.empty());
  a->setIsUsedInAsString(false);
  EXPECT_EQ(recorder.ids, std::vector<INotificationId>{attrInfo::isDisplayedId});
  EXPECT_TRUE(cls->isDirty());
}

TEST_F(AttrInfoTest, RenameDirtiesTheClassEvenWhenRefused) {
  tableInfo* t = table("T");
  ClassInfo* cls = javaClass("T", t);
  attrInfo* a = attribute(cls, column(t, "ID"));
  cls->setDirty(false);
  // Giving an attribute the name it already has must leave the class clean.
  a->setName("ID");
  EXPECT_FALSE(cls->isDirty());
  // int is a reserved word in Java, refused with the same message as a malformed name but with
  // another reason text (664 instead of 662). The old name survives the exception, while the class
  // is marked dirty all the same.
  EXPECT_KIV_MESSAGE(a->setName("int"), 506, "Java", "int", why(664));
  EXPECT_EQ(a->getName(), "ID");
  EXPECT_TRUE(cls->isDirty());
}

// A table whose one description has rows with chosen size codes.
class SizedMapping : public AttributeMapping {
public:
  SizedMapping(const char* type, long code) : type_(type), code_(code) {}
  IString getType() const override { return type_; }
  IString getAccessType() const override { return type_; }
  long sizeCode() const override { return code_; }

private:
  IString type_;
  long code_;
};

// Descriptions are found by SQL type, so this one is made for type 6 to match the tINTEGER column
// of the test below; a column of another type would find nothing in SizedTypes.
class SizedDescription : public AttributeDescription {
public:
  SizedDescription() : AttributeDescription(KIVSqlType::instance()[6]) {
    for (auto [type, code] : {std::pair{"follow", 0L}, {"plusOne", -1L}, {"alternate", -2L}, {"five", 5L},
                              {"odd", -3L}})
      addRow(std::make_unique<SizedMapping>(type, code));
  }
  // Whatever the nullability, a new attribute starts with the first row, "follow".
  const AttributeMapping* getDefaultMapping(bool) const override { return row(0); }
};

class SizedTypes : public AttributeTypes {
public:
  SizedTypes() { add(std::make_unique<SizedDescription>()); }
};

TEST_F(AttrInfoTest, SizeAndLengthFollowTheSizeCode) {
  // Static, so that the address given to the class stays valid after the test body has ended.
  static SizedTypes sized;
  tableInfo* t = table("T");
  // The column has three numbers to tell apart: size 10, scale 2 and an alternate length of 40,
  // which only size code -2 uses.
  auto* c = new colInfo("N", columnType(tINTEGER, dbSkarn), "Y", 10, 2, "", 40);
  t->addColumn(c);
  ClassInfo* cls = GlobClass::instance()->createClass("T", t, langCpp, apiODBC);
  // The table has to be in place before the attribute is made, because the attribute takes its
  // default row from the class's table during construction.
  cls->setAttributeTypes(&sized);
  attrInfo* a = attribute(cls, c);
  // Code 0 gives the column's 10 for both values. Code -1 gives size 10 + 1 = 11 and length 10; -2
  // does the same from the alternate length, 41 and 40. A positive code is the size itself, so 5
  // gives length 4. An unknown negative code such as -3 behaves like 0.
  const struct { const char* type; long size, length; } cases[] = {
      {"follow", 10, 10}, {"plusOne", 11, 10}, {"alternate", 41, 40}, {"five", 5, 4}, {"odd", 10, 10}};
  for (const auto& k : cases) {
    // The attribute already has the type "follow", and setType answers false for the current type,
    // so that case passes by the first half of the condition.
    ASSERT_TRUE(a->getType() == k.type || a->setType(k.type)) << k.type;
    EXPECT_EQ(a->size(), k.size) << k.type;
    EXPECT_EQ(a->length(), k.length) << k.type;
    // Precision and scale come from the column and stay the same whatever the row's size code is.
    EXPECT_EQ(a->precision(), 10);
    EXPECT_EQ(a->scale(), 2);
  }
}

TEST_F(AttrInfoTest, AbstractCutsAtTheFirstLineOrPads) {
  tableInfo* t = table("T");
  ClassInfo* cls = javaClass("T", t);
  attrInfo* a = attribute(cls, column(t, "ID"));
  // The abstract ends at the first line feed or after n characters, whichever comes first. Padding
  // is for a comment that has neither: "four" is filled with blanks to 20, while "ten chars."
  // stays at 10 characters although 12 were asked for.
  const struct { const char* comment; unsigned long n; const char* abstract; } cases[] = {
      {"ten chars.\nmore", 12, "ten chars."},
      {"four", 20, "four                "},
      {"a long comment", 6, "a long"},
      {"line\n", 4, "line"},
  };
  for (const auto& k : cases) {
    a->setComment(k.comment);
    EXPECT_EQ(a->getAbstract(k.n), k.abstract) << k.comment;
  }
}

TEST_F(AttrInfoTest, KeysAndDataIdentifiersDependOnTheColumnSet) {
  tableInfo* t = table("T");
  colInfo* id = column(t, "ID");
  colInfo* note = column(t, "NOTE");
  t->setPrimaryKey(seq<IString>({"ID"}));
  ClassInfo* cls = javaClass("T", t);
  attrInfo* a = attribute(cls, id);
  // Key membership is looked up in the column set of the class: ID is in the primary key of T, and
  // NOTE of the same table is not.
  EXPECT_TRUE(a->isInPrimaryKey());
  EXPECT_FALSE(attribute(cls, note)->isInPrimaryKey());
  EXPECT_FALSE(a->isInForeignKey());
  EXPECT_TRUE(a->isDataIdAllowed());

  // A query has no primary key. Its column ID has the same name as the key column of T, but that
  // gives the attribute neither key membership nor the right to be a data identifier.
  auto* q = new ValueObjectInfo(QualName(dbSkarn, "SALES", "ADMIN", "Q"), "SELECT ID FROM T");
  ColumnSetDictionary::instance()->createVO(q);
  ClassInfo* query = javaClass("Q", q);
  attrInfo* qa = attribute(query, column(q, "ID"));
  EXPECT_FALSE(qa->isDataIdAllowed());
  EXPECT_FALSE(qa->isInPrimaryKey());
  // The setter enforces the rule itself, with a message that names the attribute and Q, so code
  // that wants to avoid the exception asks isDataIdAllowed first.
  EXPECT_KIV_MESSAGE(qa->setIsDataId(true), 642, "ID", "Q");
}

}  // namespace
