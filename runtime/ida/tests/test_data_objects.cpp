// Tests of data objects: lookup, the modified flag shared with the
// attributes, column buffers for result rows, copies sharing values, and
// the texts of insert and update statements.
#include "ida/idadobj.hpp"
#include "ida/idaexcpt.hpp"
#include "kiv/testing/notification_recorder.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>

namespace {

using Recorder = kiv::testing::NotificationRecorder;

constexpr IDABase::ParameterType in = IDABase::KIV_PARAM_INPUT;

// A B C, holding 1, 2, 3; not modified.
class ThreeColumns : public ::testing::Test {
protected:
  void SetUp() override {
    row.addINTEGER("A", 1, in);
    row.addINTEGER("B", 2, in);
    row.addINTEGER("C", 3, in);
  }
  IDADataObject row;
};

TEST_F(ThreeColumns, InsertAndUpdateTexts) {
  EXPECT_EQ(row.insertString(), " ( A, B, C ) values ( ?,?,? )");
  EXPECT_EQ(IDADataObject().insertString(), " (  ) values (  )");

  EXPECT_FALSE(row.isModified());
  EXPECT_EQ(row.updateString(), "");
  row.attributeAt(1).setAsLong(10);
  row.attributeNamed("C").setAsLong(30);
  EXPECT_TRUE(row.isModified());
  EXPECT_EQ(row.updateString(), "A= ?, C= ?");

  IDADataObject city;
  city.addVARCHAR("NAME", "Ann", in);
  city.addVARCHAR("CITY", "Oslo", in);
  city.attributeNamed("NAME").setAsString("Bo");
  city.attributeNamed("CITY").setAsString("Rome");
  EXPECT_EQ(city.updateString(), "NAME= ?, CITY= ?");
}

// Names the driver described are the columns' exact names and go into the
// statements quoted, a quote inside doubled; typed names go as they are.
TEST(DataObject, DescribedNamesAreQuotedInStatements) {
  IDADataObject row;
  for (const char* name : {"Re\"mark", "a b"})
    row.addColumnBuffer(IDADescriptionPointer(new IDAAttributeDescription(
        name, IDABase::KIV_INTEGER, IDABase::KIV_NULLABLE, 10, 0, 11, IDABase::KIV_RESULT_COL, true)));
  row.addINTEGER("typed", 3, in);
  EXPECT_EQ(row.insertString('"'), " ( \"Re\"\"mark\", \"a b\", typed ) values ( ?,?,? )");
  EXPECT_EQ(row.insertString(), " ( Re\"mark, a b, typed ) values ( ?,?,? )");
  row.attributeAt(2).setAsLong(1);
  row.attributeAt(3).setAsLong(2);
  EXPECT_EQ(row.updateString('`'), "`a b`= ?, typed= ?");
}

TEST_F(ThreeColumns, ModifiedFlagFollowsTheAttributes) {
  Recorder recorder;
  recorder.handleNotificationsFor(row);
  IDAAttribute& a = row.attributeAt(1);
  IDAAttribute& c = row.attributeAt(3);
  a.setAsLong(5);
  c.setAsLong(6);
  EXPECT_TRUE(row.isModified());
  EXPECT_EQ(recorder.count(IDADataObject::modifiedId), 1);

  // Clearing one attribute leaves the object modified while another is.
  a.setModified(false);
  EXPECT_TRUE(row.isModified());
  c.setModified(false);
  EXPECT_FALSE(row.isModified());

  a.setAsLong(7);
  c.setAsLong(8);
  row.setModified(false);
  EXPECT_FALSE(row.isModified());
  EXPECT_FALSE(a.isModified());
  EXPECT_FALSE(c.isModified());
  EXPECT_EQ(row.updateString(), "");
}

TEST_F(ThreeColumns, LookupByPositionAndName) {
  EXPECT_EQ(row.numberOfAttributes(), 3u);
  EXPECT_EQ(row.attributeAt(1).name(), "A");
  EXPECT_THROW(row.attributeAt(0), IPositionInvalidException);
  EXPECT_THROW(row.attributeAt(4), IPositionInvalidException);
  try {
    row.attributeNamed("a");
    ADD_FAILURE();
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), 1273u);
  }

  row.addINTEGER("B", 20, in);
  EXPECT_EQ(row.attributeNamed("B").asLong(), 2);
  Recorder recorder;
  recorder.handleNotificationsFor(row);
  row.removeAttribute("B");
  EXPECT_EQ(row.attributeNamed("B").asLong(), 20);
  EXPECT_THROW(row.removeAttribute("Z"), IDAException);
  row.removeAttribute(1ul);
  EXPECT_EQ(row.asString(), "3 20");
  EXPECT_THROW(row.removeAttribute(9ul), IPositionInvalidException);
  EXPECT_EQ(recorder.count(IDADataObject::attributeListChangedId), 2);
  EXPECT_FALSE(row.isModified());

  // Attributes that moved up in the list still report to their object.
  row.attributeAt(1).setAsLong(4);
  EXPECT_TRUE(row.isModified());

  IDAAttributeCursor cursor(row);
  std::string names;
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) names += cursor.attribute().name().c_str();
  EXPECT_EQ(names, "CB");
  row.removeAllAttributes();
  EXPECT_EQ(row.numberOfAttributes(), 0u);
}

TEST_F(ThreeColumns, TextSkipsSeparatorsBeforeAnything) {
  row.attributeAt(2).setNull(true);
  EXPECT_EQ(row.asString(), "1  3");
  row.attributeAt(2).setNull(false);
  row.attributeAt(1).setNull(true);
  EXPECT_EQ(row.asString(), "2 3");
  EXPECT_EQ(row.asString(nullptr), "23");
  EXPECT_EQ(row.asString(", "), "2, 3");
}

TEST_F(ThreeColumns, CopiesShareValuesButNotFlags) {
  IDADataObject copy(row);
  EXPECT_EQ(copy.asString(), "1 2 3");
  copy.attributeAt(1).setNull(true);
  EXPECT_TRUE(row.attributeAt(1).isNull());
  EXPECT_FALSE(row.isModified());
  EXPECT_TRUE(copy.isModified());

  // Setting detaches the one attribute.
  copy.attributeAt(2).setAsLong(22);
  EXPECT_EQ(row.attributeAt(2).asLong(), 2);

  IDADataObject assigned;
  Recorder recorder;
  recorder.handleNotificationsFor(assigned);
  assigned = copy;
  EXPECT_EQ(recorder.ids.size(), 0u);
  EXPECT_TRUE(assigned.isModified());
  assigned.setModified(false);
  EXPECT_FALSE(assigned.attributeAt(2).isModified());
  EXPECT_TRUE(copy.attributeAt(2).isModified());
}

// An attribute as a generated class's attribute functions return it: made
// from its fields and set; here also watched by an observer of its own.
IDAAttribute priced(long value, Recorder& watcher) {
  IDAAttribute attribute("PRICE", IDABase::KIV_INTEGER, 10, 0, IDABase::KIV_NULLABLE, 0, in);
  attribute.setAsLong(value);
  watcher.handleNotificationsFor(attribute);
  return attribute;
}

// A temporary is taken into the list rather than copied; what the list then
// holds is what a copy would be.
TEST(DataObject, AddedTemporaryIsWhatACopyWouldBe) {
  Recorder watcher, listWatcher;
  IDADataObject copied, taken;
  listWatcher.handleNotificationsFor(taken);
  const IDAAttribute source = priced(7, watcher);
  const IDAAttribute& copy = copied.addAttribute(source);
  IDAAttribute& added = taken.addAttribute(priced(7, watcher));

  EXPECT_TRUE(added.description().sharesWith(copy.description()));
  EXPECT_EQ(added.asLong(), 7);
  EXPECT_EQ(added.sqlcType(), copy.sqlcType());
  EXPECT_EQ(added.isModified(), copy.isModified());
  EXPECT_EQ(taken.isModified(), copied.isModified());
  EXPECT_EQ(added.owner(), &taken);
  EXPECT_EQ(added.numberOfObservers(), 0u);
  EXPECT_EQ(listWatcher.count(IDADataObject::attributeListChangedId), 1);

  // The object hears of its attribute's changes, the temporary's observer
  // does not, and a statement that binds the attribute executes its value.
  added.setModified(false);
  const std::shared_ptr<const IDADataPointer> cell = added.heldValue();
  added.setAsLong(8);
  EXPECT_TRUE(taken.isModified());
  EXPECT_EQ(watcher.count(IDAAttribute::modifiedId), 0);
  EXPECT_TRUE(cell->sharesWith(added.value()));
  EXPECT_EQ(copy.asLong(), 7);

  // A named attribute moved in is left NULL, its description kept.
  IDAAttribute named = priced(5, watcher);
  taken.addAttribute(std::move(named));
  EXPECT_EQ(taken.attributeAt(2).asLong(), 5);
  EXPECT_TRUE(named.isNull());
  EXPECT_EQ(named.name(), "PRICE");
}

// One that a statement bound keeps its value for that statement, shared
// with the list's attribute until either is set.
TEST(DataObject, AddedTemporaryThatAStatementBoundSharesItsValue) {
  Recorder watcher;
  IDADataObject row;
  IDAAttribute bound = priced(7, watcher);
  const std::shared_ptr<const IDADataPointer> cell = bound.heldValue();
  IDAAttribute& added = row.addAttribute(std::move(bound));
  EXPECT_EQ(bound.asLong(), 7);
  EXPECT_TRUE(added.value().sharesWith(*cell));
  added.setAsLong(8);
  EXPECT_EQ(bound.asLong(), 7);
  EXPECT_TRUE(cell->sharesWith(bound.value()));
  EXPECT_EQ(row.attributeAt(1).asLong(), 8);
}

IDADescriptionPointer column(const char* name, IDABase::SQLType type, long precision = 10) {
  return makeDescriptionPointer(name, type, precision, 0, IDABase::KIV_NULLABLE, 10, IDABase::KIV_RESULT_COL);
}

TEST(DataObject, ColumnBuffersForAResultRow) {
  IDAAttributeDescriptions descriptions;
  descriptions.add(column("ID", IDABase::KIV_INTEGER));
  descriptions.add(column("NAME", IDABase::KIV_VARCHAR, 20));
  descriptions.add(column("PRICE", IDABase::KIV_DECIMAL, 9));

  IDADataObject row;
  row.addINTEGER("FIRST", 1, in);
  Recorder recorder;
  recorder.handleNotificationsFor(row);
  row.addAttributes(&descriptions);
  EXPECT_EQ(row.numberOfAttributes(), 4u);
  EXPECT_EQ(recorder.count(IDADataObject::attributeListChangedId), 1);
  EXPECT_FALSE(row.isModified());
  for (unsigned long i = 2; i <= 4; ++i) {
    EXPECT_TRUE(row.attributeAt(i).isNull());
    EXPECT_FALSE(row.attributeAt(i).isModified());
    EXPECT_TRUE(row.attributeAt(i).description().sharesWith(descriptions.elementAtPosition(i - 1)));
  }
  EXPECT_EQ(row.attributeNamed("ID").sqlcType(), IDABase::KIV_C_LONG);
  EXPECT_EQ(row.attributeNamed("NAME").size(), 21);
  EXPECT_EQ(row.attributeNamed("PRICE").size(), 12);

  struct Case {
    IDABase::SQLTypeValues type;
    short cType;
    long size;
  };
  for (const Case& c : {Case{IDABase::KIV_CHAR, 1, 11}, Case{IDABase::KIV_VARBINARY, -2, 10},
                        Case{IDABase::KIV_LONGVARGRAPHIC, -350, 11}, Case{IDABase::KIV_BIGINT, 1, 13},
                        Case{IDABase::KIV_SMALLINT, 5, 2}, Case{IDABase::KIV_REAL, 7, 4},
                        Case{IDABase::KIV_FLOAT, 8, 8}, Case{IDABase::KIV_DOUBLE, 8, 8}, Case{IDABase::KIV_DATE, 9, 6},
                        Case{IDABase::KIV_TIME, 10, 6}, Case{IDABase::KIV_TIMESTAMP, 11, 16},
                        Case{IDABase::KIV_BIT, -7, 1}, Case{IDABase::KIV_TINYINT, -6, 1}}) {
    IDAAttribute& a = row.addColumnBuffer(column("X", c.type));
    EXPECT_EQ(a.sqlcType().asStorage(), c.cType) << IDABase::sqlTypeAsString(c.type);
    EXPECT_EQ(a.size(), c.size) << IDABase::sqlTypeAsString(c.type);
  }
}

// A decimal's buffer holds its longest text: a sign, a point, the digits,
// and a zero before the point when the scale reaches the precision (and
// all the scale's digits when it passes it, as NUMERIC(3,5) does).
TEST(DataObject, DecimalBuffersHoldTheLongestText) {
  struct Case {
    long precision;
    short scale;
    const char* longest;
  };
  for (const Case& c : {Case{9, 2, "-1234567.89"}, Case{5, 5, "-0.12345"}, Case{3, 5, "-0.00123"}, Case{1, 3, "-0.001"}}) {
    IDADataObject row;
    IDAAttribute& a = row.addColumnBuffer(
        makeDescriptionPointer("N", IDABase::KIV_NUMERIC, c.precision, c.scale, IDABase::KIV_NULLABLE, 10,
                               IDABase::KIV_RESULT_COL));
    EXPECT_EQ(a.size(), static_cast<long>(std::strlen(c.longest)) + 1) << c.longest;
  }
}

TEST(DataObject, LongColumnBuffersAreBounded) {
  IDADataObject row;
  // Drivers report 2 GB, or -1, for long columns; both get the largest
  // buffer, so a fetch of a short value is not truncated to nothing. Text
  // is bound with room for its terminator on top, bytes without.
  EXPECT_EQ(row.addColumnBuffer(column("L", IDABase::KIV_LONGVARCHAR, 2147483647)).size(),
            IDADataObject::maxColumnBufferSize + 1);
  EXPECT_EQ(row.addColumnBuffer(column("L", IDABase::KIV_LONGVARBINARY, -1)).size(),
            IDADataObject::maxColumnBufferSize);
}

TEST(DataObject, ColumnWithoutValueKindRaises1288) {
  IDAAttributeDescriptions descriptions;
  descriptions.add(column("ID", IDABase::KIV_INTEGER));
  descriptions.add(column("PIC", IDABase::KIV_BLOB));
  IDADataObject row;
  Recorder recorder;
  recorder.handleNotificationsFor(row);
  try {
    row.addAttributes(&descriptions);
    ADD_FAILURE();
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), 1288u);
    EXPECT_NE(std::string(e.text()).find("-98"), std::string::npos) << e.text();
  }
  // What was added before stays, NULL and modified; no list notification.
  EXPECT_EQ(row.numberOfAttributes(), 1u);
  EXPECT_TRUE(row.attributeAt(1).isNull());
  EXPECT_TRUE(row.isModified());
  EXPECT_EQ(recorder.count(IDADataObject::attributeListChangedId), 0);
}

TEST(DataObject, TypedAdditionsAreNullableInputsWithoutPadding) {
  IDADataObject row;
  IDAAttribute& d = row.addDECIMAL("AMOUNT", IBinaryCodedDecimal("12.5"), 9, 2, in);
  EXPECT_EQ(d.sqlType(), IDABase::KIV_DECIMAL);
  EXPECT_EQ(d.precision(), 9);
  EXPECT_EQ(d.asString(), "12.5");
  EXPECT_TRUE(d.isNullable());
  EXPECT_EQ(d.displaySize(), 0u);
  EXPECT_FALSE(row.isModified());
  // The list holds a plain attribute: setAsString stores the text as given.
  d.setAsString("1.5");
  EXPECT_EQ(d.length(), 3);
  EXPECT_TRUE(row.isModified());

  row.addTIMESTAMP("AT", ITimeStamp(129600.0), in);
  row.addDATE("ON", IDate(1, 2, 2000), in);
  row.addTIME("AT2", ITime(12, 0, 0), in);
  row.addCHAR("C", "c", in);
  row.addSMALLINT("S", -1, in);
  row.addDOUBLE("D", 0.5, in);
  EXPECT_EQ(row.asString(), "1.5 2000-01-02 12:00:00 2000-01-02 12:00:00 c -1 0.5");
}

// A data object takes the room of one that went before it on the thread:
// it starts empty all the same, and its first 100 attributes stay where
// they are as the list grows.
TEST(DataObject, RoomOfAnEarlierObjectStartsEmptyAndHolds100InPlace) {
  for (int round = 0; round < 2; ++round) {
    {
      IDADataObject before;
      before.addINTEGER("OLD", 7, in);
      before.addVARCHAR("GONE", "x", in);
    }
    IDADataObject row;
    EXPECT_EQ(row.numberOfAttributes(), 0u);
    IDAAttribute& first = row.addINTEGER("N1", 1, in);
    for (int n = 2; n <= 100; ++n) row.addINTEGER(("N" + std::to_string(n)).c_str(), n, in);
    EXPECT_EQ(&row.attributeAt(1), &first);
    EXPECT_EQ(first.name(), "N1");
    EXPECT_EQ(row.attributeAt(100).asLong(), 100);
    EXPECT_THROW(row.attributeNamed("OLD"), IDAException);
  }
}

}  // namespace
