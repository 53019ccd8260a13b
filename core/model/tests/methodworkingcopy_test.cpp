// Tests of the working copies of predefined queries and user-defined
// methods: what a commit writes, the parameter bookkeeping, a replaced
// statement, a refused rename that leaves the edited method untouched, and
// the display name that follows a rename.
#include "methodfixture.hpp"

namespace {

// Each test starts from a clean class holding the query "byName" with parameters a, b and c and 3
// cursors. A working copy takes over the method's values when it is made and writes changes back
// only in commitChanges().
class MethodWorkingCopyTest : public MethodTest {
protected:
  void SetUp() override {
    // The base SetUp empties the dictionaries, so it has to run before the class is built, not
    // after.
    MethodTest::SetUp();
    cls = cppClass();
    auto* statement = new SqlStatementInfo("byName", "SELECT ID, NAME FROM STOCK", "WHERE NAME = ?");
    for (const char* n : {"A", "B", "C"}) statement->addParameter(sql(n));
    query = new PreDefinedQuery("byName", statement, cls);
    cls->addPDQ(query);
    // The letter gives the index of the SQL parameter: "b" is 'b' - 'a' = 1, so b maps B.
    for (const char* n : {"a", "b", "c"})
      arg(query, n, statement->getParameters()[n[0] - 'a'], dirInput, styleArgument, "long");
    query->setNumberOfCursors(3);
    // Watching starts once the query is complete, so the counts in the tests hold nothing from
    // this set-up; the dirty flag is cleared last for the same reason.
    recorder.handleNotificationsFor(*cls);
    cls->setDirty(false);
  }
  // Keeps the order of the parameters, so a comparison checks order as well as names. It takes the
  // base type to serve both a method and its working copy.
  std::vector<IString> paramNames(MethodObject* m) const {
    std::vector<IString> result;
    for (OOParamInfo* p : m->getParameters()) result.push_back(p->getName());
    return result;
  }

  ClassInfo* cls = nullptr;
  PreDefinedQuery* query = nullptr;
  Recorder recorder;
};

TEST_F(MethodWorkingCopyTest, CommitWritesOnlyWhatChangedAndAlwaysTellsTheClass) {
  ModifiedPreDefinedQuery copy(query);
  EXPECT_EQ(copy.getNumberOfCursors(), 3);
  EXPECT_EQ(copy.getWhereClause(), "WHERE NAME = ?");
  EXPECT_EQ(paramNames(&copy), paramNames(query));
  cls->setDirty(false);

  // With nothing edited the commit leaves the class clean, yet the class still sends
  // pdqModifiedId.
  copy.commitChanges();
  EXPECT_FALSE(cls->isDirty());
  EXPECT_EQ(recorder.count(ClassInfo::pdqModifiedId), 1);

  // The query itself stays silent during a commit: the changed comment and cursors show only in
  // the class's second pdqModifiedId.
  Recorder queryWatch;
  queryWatch.handleNotificationsFor(*query);
  copy.setComment("by the name");
  copy.setNumberOfCursors(5);
  // The edit is still pending here; message 800 is the text a query without a comment of its own
  // returns.
  EXPECT_EQ(query->getComment(), message(800));
  copy.commitChanges();
  EXPECT_EQ(query->getComment(), "by the name");
  EXPECT_EQ(query->getNumberOfCursors(), 5);
  EXPECT_EQ(query->getWhereClause(), "WHERE NAME = ?");
  EXPECT_TRUE(queryWatch.ids.empty());
  EXPECT_TRUE(cls->isDirty());
  EXPECT_EQ(recorder.count(ClassInfo::pdqModifiedId), 2);
}

// The blocks build on each other: the first leaves a, b, c, the second a, c, and the third
// nothing.
TEST_F(MethodWorkingCopyTest, ParameterBookkeeping) {
  SqlParamInfo* a = query->getSqlStatementInfo()->getParameters()[0];
  {
    // Added and deleted again: the query never sees it.
    ModifiedPreDefinedQuery copy(query);
    copy.addParameter(new OOParamInfo("d", a, &copy, "long", dirInput, styleArgument));
    EXPECT_EQ(paramNames(&copy), (std::vector<IString>{"a", "b", "c", "d"}));
    EXPECT_TRUE(copy.delParameter("d"));
    EXPECT_FALSE(copy.delParameter("nope"));
    copy.commitChanges();
    EXPECT_EQ(paramNames(query), (std::vector<IString>{"a", "b", "c"}));
  }
  {
    ModifiedPreDefinedQuery copy(query);
    // Fetched before the commit and afterwards compared only as an address, so the check holds
    // whether or not the parameter still exists.
    OOParamInfo* b = query->getParameters()[1];
    copy.delParameter("b");
    copy.commitChanges();
    EXPECT_EQ(paramNames(query), (std::vector<IString>{"a", "c"}));
    EXPECT_EQ(std::count(query->getParameters().begin(), query->getParameters().end(), b), 0);
  }
  {
    ModifiedPreDefinedQuery copy(query);
    copy.delAllParameters();
    copy.commitChanges();
    EXPECT_TRUE(query->getParameters().empty());
  }
}

TEST_F(MethodWorkingCopyTest, ReplacedStatementReplacesAllParameters) {
  ModifiedPreDefinedQuery copy(query);
  copy.delParameter("a");
  auto* statement = new SqlStatementInfo("byName", "SELECT ID, NAME FROM STOCK", "WHERE ID = ?");
  statement->addParameter(sql("X"));
  // Setting a statement drops the parameters left in the copy, here b and c, because they map SQL
  // parameters of the old one. The commit must then remove all three from the query, a included.
  copy.setSqlStatementInfo(statement);
  EXPECT_EQ(copy.getSqlStatementInfo(), statement);
  EXPECT_TRUE(copy.getParameters().empty());
  copy.addParameter(new OOParamInfo(copy.uniqueOOName("id"), statement->getParameters()[0], &copy, "long",
                                    dirInput, styleArgument));
  copy.setWhereClause("WHERE ID = ?");

  copy.commitChanges();
  // The query takes over this very statement object, not a copy, so the new parameter's link to X
  // stays good.
  EXPECT_EQ(query->getSqlStatementInfo(), statement);
  EXPECT_EQ(query->getSQLStatement(), "SELECT ID, NAME FROM STOCK WHERE ID = ?");
  ASSERT_EQ(paramNames(query), std::vector<IString>{"id"});
  EXPECT_EQ(query->getParameters()[0]->getSqlParam(), statement->getParameters()[0]);
  EXPECT_TRUE(query->isValid());
}

TEST_F(MethodWorkingCopyTest, RefusedRenameWritesNothing) {
  cls->addUDM(udm(cls, "taken"));
  ModifiedPreDefinedQuery copy(query);
  copy.setName("taken");
  copy.delParameter("a");
  copy.setComment("never");
  // The name clash with a user-defined method shows only at the commit, and it must be found
  // before the pending deletion and comment are written.
  EXPECT_KIV_MESSAGE(copy.commitChanges(), 503);
  EXPECT_EQ(query->getName(), "byName");
  EXPECT_EQ(query->getParameters().size(), 3u);
  EXPECT_EQ(query->getComment(), message(800));
  // A name that is no identifier is refused at once by setName, unlike a clash.
  EXPECT_KIV_MESSAGE(copy.setName("2nd"), 506, "C++", "2nd", why(662));

  UserDefinedMethod* method = udm(cls, "change");
  cls->addUDM(method);
  ModifiedUserDefinedMethod udmCopy(method);
  udmCopy.setName("byName");
  EXPECT_KIV_MESSAGE(udmCopy.commitChanges(), 502);
  EXPECT_EQ(method->getName(), "change");

  // A refused commit leaves the copy usable: a free name is enough for the next one to succeed.
  // The single udmModifiedId counted below shows that the refused commit sent none.
  udmCopy.setName("changeAll");
  udmCopy.setMultipleRowModificationAllowed(true);
  udmCopy.setEnabled(false);
  udmCopy.commitChanges();
  EXPECT_EQ(method->getName(), "changeAll");
  EXPECT_EQ(cls->getUDM("changeAll"), method);
  EXPECT_TRUE(method->isMultipleRowModificationAllowed());
  EXPECT_FALSE(method->isEnabled());
  EXPECT_EQ(recorder.count(ClassInfo::udmModifiedId), 1);
}

// A renamed method shows under its new name where its display name was
// its name; a display name of its own stays.
TEST_F(MethodWorkingCopyTest, ARenameTakesTheDisplayNameAlongOnlyWhereItWasTheName) {
  UserDefinedMethod* method = udm(cls, "change");
  cls->addUDM(method);
  ModifiedUserDefinedMethod copy(method);
  copy.setName("changeAll");
  EXPECT_EQ(copy.getDisplayName(), "changeAll");
  copy.commitChanges();
  EXPECT_EQ(method->getName(), "changeAll");
  EXPECT_EQ(method->getDisplayName(), "changeAll");

  method->setDisplayName("Change every row");
  // A new copy is made after the display name was set, so that it starts with a display name that
  // differs from the name.
  ModifiedUserDefinedMethod again(method);
  again.setName("changeRows");
  again.commitChanges();
  EXPECT_EQ(method->getName(), "changeRows");
  EXPECT_EQ(method->getDisplayName(), "Change every row");
}

TEST_F(MethodWorkingCopyTest, QueryStatementText) {
  EXPECT_EQ(query->getSQLStatement(), "SELECT ID, NAME FROM STOCK WHERE NAME = ?");
  query->setWhereClause("");
  // The blank that joins the statement and its WHERE clause stays even when the clause is empty.
  EXPECT_EQ(query->getSQLStatement(), "SELECT ID, NAME FROM STOCK ");
  // A unique copy enters itself in the class under the next free name, "byName" plus 1, so the
  // test neither adds nor deletes it.
  auto* copy = new PreDefinedQuery(query, true);
  EXPECT_EQ(copy->getName(), "byName1");
  EXPECT_EQ(cls->getPDQ("byName1"), copy);
  EXPECT_EQ(copy->getNumberOfCursors(), 3);
}

}  // namespace
