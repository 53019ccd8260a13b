// Tests of SQL parameters, statements and the parameter working copy: how a
// size reads under each type, what each setter announces, equality, deep
// copies, and a working copy that writes back exactly what changed.
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "modelfixture.hpp"

namespace {

using SqlParamInfoTest = ModelTest;

// With two arguments the constructor reads the code as a stored one; the form with a third
// argument reads a native code, so the two must not be mixed.
columnType odbcType(short code) { return columnType(code, dbODBC); }

TEST_F(SqlParamInfoTest, SizeReadsAsLengthOrPrecisionByType) {
  // A size of 10 and a scale of 2 go in under CHAR, where precision and scale read 0. The scale is
  // hidden, not lost: it reads 2 again once the type is DECIMAL.
  SqlParamInfo param("P", odbcType(tCHAR), 10, 2, "N", "", dirInput);
  EXPECT_EQ(param.getLength(), 10);
  EXPECT_EQ(param.getPrecision(), 0);
  EXPECT_EQ(param.getScale(), 0);

  Recorder recorder;
  recorder.handleNotificationsFor(param);
  param.setColumnType(odbcType(tDECIMAL));
  // The three numbers are told because their readings change with the type: length 10 to 0,
  // precision 0 to 10, scale 0 to 2. The type comes first, so an observer reading a number already
  // sees it under the new type.
  EXPECT_EQ(recorder.ids, (std::vector<INotificationId>{SqlParamInfo::TypeChangedId, SqlParamInfo::LengthChangedId,
                                                        SqlParamInfo::PrecisionChangedId,
                                                        SqlParamInfo::ScaleChangedId}));
  EXPECT_EQ(param.getPrecision(), 10);
  EXPECT_EQ(param.getScale(), 2);
  EXPECT_EQ(param.getLength(), 0);

  // Numbers the type does not take are ignored without a word.
  recorder.ids.clear();
  // Length and precision are two readings of one size, so a setLength that got through under
  // DECIMAL would turn the precision into 99.
  param.setLength(99);
  EXPECT_EQ(param.getPrecision(), 10);
  EXPECT_TRUE(recorder.ids.empty());

  // Between two types with a length only the type change is told.
  SqlParamInfo text("T", odbcType(tCHAR), 5, 0, "N", "", dirInput);
  Recorder textRecorder;
  textRecorder.handleNotificationsFor(text);
  // CHAR takes no scale, so this call must be silent too; the single id expected below covers both
  // setters.
  text.setScale(3);
  text.setColumnType(odbcType(tVARCHAR));
  EXPECT_EQ(textRecorder.ids, std::vector<INotificationId>{SqlParamInfo::TypeChangedId});
  EXPECT_EQ(text.getLength(), 5);
}

TEST_F(SqlParamInfoTest, NullableTextAndEquality) {
  // Only certain spellings count as yes: lower-case "yes" reads as "N", while "Y", "Yes" and "YES"
  // are taken below.
  SqlParamInfo param("P", odbcType(tINTEGER), 0, 0, "yes", "", dirInput);
  EXPECT_EQ(param.getNullable(), "N");
  Recorder recorder;
  recorder.handleNotificationsFor(param);
  for (const char* yes : {"Y", "Yes", "YES", "Y"}) {
    param.setNullable(yes);
    EXPECT_TRUE(param.isNullable()) << yes;
  }
  // Four calls give four notifications although the value is already "Y" after the first: the
  // setter announces without comparing.
  EXPECT_EQ(recorder.count(SqlParamInfo::NullChangedId), 4);

  // Comment and direction differ here and the two are still equal; nullability does take part.
  SqlParamInfo other("P", odbcType(tINTEGER), 0, 0, "Y", "another comment", dirOutput);
  EXPECT_TRUE(param == other);
  other.setNullable("N");
  EXPECT_FALSE(param == other);

  // A type the system does not know is remembered, and copies keep it.
  SqlParamInfo odd("Q", columnType(short(999), dbODBC, false));
  EXPECT_TRUE(odd.isOriginalTypeUnknown());
  EXPECT_TRUE(SqlParamInfo(&odd).isOriginalTypeUnknown());
}

TEST_F(SqlParamInfoTest, StatementCopyIsEqualAndSharesNoParameter) {
  SqlStatementInfo statement("find", "SELECT A FROM T", "WHERE A = ?");
  statement.addParameter(new SqlParamInfo("A", odbcType(tINTEGER)));
  statement.addParameter(new SqlParamInfo("B", odbcType(tCHAR), 4));
  SqlStatementInfo copy(&statement);
  EXPECT_TRUE(copy == statement);
  ASSERT_EQ(copy.getParameters().size(), 2u);
  // Equality holds for a shallow copy as well, so the pointers are compared to prove that each
  // parameter was duplicated.
  for (std::size_t i = 0; i < 2; ++i) EXPECT_NE(copy.getParameters()[i], statement.getParameters()[i]);
  // Changing 4 to 5 in the copy alone must break equality. With a shared parameter both statements
  // would change together and stay equal.
  copy.getParameters()[1]->setLength(5);
  EXPECT_FALSE(copy == statement);
}

// The edited parameter is a member, so it outlives the working copies that the tests create as
// locals and that observe it.
class ModifiedSqlParamInfoTest : public SqlParamInfoTest {
protected:
  SqlParamInfo edited{"P", odbcType(tCHAR), 10, 0, "N", "old", dirInput};
  Recorder recorder;
};

TEST_F(ModifiedSqlParamInfoTest, CommitWritesOnlyWhatChangedTypeFirst) {
  ModifiedSqlParamInfo copy(&edited);
  recorder.handleNotificationsFor(edited);
  copy.commitChanges();
  EXPECT_TRUE(recorder.ids.empty());

  // The order of the write-back matters: the edited object is still CHAR and would ignore a
  // precision of 7 if it arrived before the DECIMAL type.
  copy.setColumnType(odbcType(tDECIMAL));
  copy.setPrecision(7);
  EXPECT_EQ(edited.getColumnType().getBaseType(), "CHAR");
  copy.commitChanges();
  EXPECT_EQ(edited.getColumnType().getBaseType(), "DECIMAL");
  EXPECT_EQ(edited.getPrecision(), 7);
  EXPECT_EQ(edited.getComment(), "old");
  EXPECT_FALSE(copy.hasChanges());
  EXPECT_EQ(recorder.ids.front(), SqlParamInfo::TypeChangedId);
  // Since setNullable announces even an equal value, a count of zero shows that the commit did not
  // call it at all.
  EXPECT_EQ(recorder.count(SqlParamInfo::NullChangedId), 0);
  EXPECT_EQ(recorder.count(InfoItem::nameChangedId), 0);
}

TEST_F(ModifiedSqlParamInfoTest, DroppedCopyChangesNothingAndFollowsTheEditedObject) {
  {
    // The inner scope destroys the copy with its two edits uncommitted.
    ModifiedSqlParamInfo copy(&edited);
    copy.setName("Q");
    copy.setComment("new");
    // The editor's copy follows what others change meanwhile.
    edited.setNullable("Y");
    EXPECT_TRUE(copy.isNullable());
  }
  EXPECT_EQ(edited.getName(), "P");
  EXPECT_EQ(edited.getComment(), "old");
  // The copy observed the edited object to follow it, and must have unregistered when destroyed,
  // or a later notification would reach a dead observer.
  EXPECT_EQ(edited.numberOfObservers(), 0u);
}

TEST_F(ModifiedSqlParamInfoTest, CopyOfNothingAndCopyOfADeletedParameterCommitNothing) {
  // A copy of nothing starts with CHAR and an empty name and counts as changed, yet its commit has
  // no target and does nothing.
  ModifiedSqlParamInfo empty;
  EXPECT_EQ(empty.getName(), "");
  EXPECT_EQ(empty.getColumnType().getBaseType(), "CHAR");
  EXPECT_TRUE(empty.hasChanges());
  empty.commitChanges();

  auto* doomed = new SqlParamInfo("D", odbcType(tINTEGER));
  ModifiedSqlParamInfo copy(doomed);
  copy.setComment("kept");
  // The copy learns of the deletion and clears its pointer, so the commit below does not write
  // through a dangling one. Its own values stay readable.
  delete doomed;
  EXPECT_EQ(copy.getObjectToModify(), nullptr);
  copy.commitChanges();
  EXPECT_EQ(copy.getComment(), "kept");

  // Pointed at another parameter, the copy takes its values and is clean.
  empty.setObjectToModify(&edited);
  EXPECT_EQ(empty.getName(), "P");
  EXPECT_EQ(empty.getLength(), 10);
  EXPECT_EQ(empty.getComment(), "old");
  EXPECT_FALSE(empty.hasChanges());
  // The earlier state of the copy must not leak into the new target: only the direction is
  // written, and the name stays "P".
  empty.setDirection(dirOutput);
  empty.commitChanges();
  EXPECT_EQ(edited.getDirection(), dirOutput);
  EXPECT_EQ(edited.getName(), "P");
}

}  // namespace
