// Tests of whole mapping files: what kivSave3 writes for a session, what
// kivLoad3 builds from a file, and how each refuses what it cannot do.
#include "mappingfile/kiventries.hpp"
#include "mappingfile/streamer.hpp"

#include "core/codegen/codegenerator.hpp"
#include "core/codegen/defaultmethods.hpp"
#include "core/codegen/generationpipeline.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/loadreport.hpp"
#include "kiv/testing/scoped_env.h"
#include "mappingfixture.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <streambuf>
#include <vector>

namespace {

class Announcements : public IObserver {
public:
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    if (event.notificationId() == codaModel::mapCreateTableId || event.notificationId() == codaModel::mapCreateClassId)
      seen.emplace_back(event.notificationId(), event.eventData().asUnknown());
    return *this;
  }
  std::vector<std::pair<INotificationId, void*>> seen;
};

class RegenerationRecorder : public ClassInfo::DefaultMethodBuilder {
public:
  void addDefaultMethods(ClassInfo& cls) override { regenerated.push_back(cls.getName().str()); }
  std::vector<std::string> regenerated;
};

class KivFileTest : public MappingTest {
protected:
  void SetUp() override {
    MappingTest::SetUp();
    model()->setGenToCWD(true);
    model()->setGenDirectory(".");
  }
  static codaModel* model() { return codaModel::instance(); }
  // The documented sample: one table of a Skarn database with one column,
  // mapped by a generated C++ class with one attribute.
  static void buildSample() {
    tableInfo* ord = table("ORD");
    colInfo* ordno = column(ord, "ORDNO");
    ClassInfo* cls = cppClass("Ord", ord, apiESQL);
    cls->setClassComment("");
    attrInfo* attr = attribute(cls, ordno, "ordno");
    attr->setIsDataId(true);
    attr->setComment("Column ORDNO");
    cls->setGenerated(true);
  }
};

const char* const kSampleFile =
    "KIV103 GA 1.1\n"
    "SE 5: 1 1 .\n"
    "DB 13: 1 STORES 1 0:\n"
    "TBL 34: 1 23: 1 ORD OWNER STORES 1 0: 0: 0\n"
    "COL 26: 1 ORDNO 0: 6: 1 2 0: 4 0 N\n"
    "PKEY 3: 1 0\n"
    "CLS 88: 2 Ord Ord Ord Ord 1 0 1 0: 0 0: 1 0: 23: 1 ORD OWNER STORES 1 0: 1 1 3 1 0: 0: 0 0: 0: 1\n"
    "ATTR 49: 2 ORDNO ordno ordno 1 long 1 1 0 12: Column ORDNO\n";

TEST_F(KivFileTest, EmptySessionIsTheHeaderAndTheSessionRecord) {
  EXPECT_EQ(save(), "KIV103 GA 1.1\nSE 5: 1 1 .\n");

  model()->setGenToCWD(false);
  model()->setGenDirectory("/tmp/gen");
  model()->setDirty(true);
  EXPECT_EQ(load("KIV103 GA 1.1\nSE 5: 1 1 .\n"), 0);
  EXPECT_TRUE(model()->isGenToCWD());
  EXPECT_EQ(model()->getGenDirectory(), ".");
  EXPECT_FALSE(model()->isDirty());
  EXPECT_TRUE(GlobDb::instance()->getDbDict().empty());
}

TEST_F(KivFileTest, SampleIsWrittenAsDocumentedAndReadBack) {
  buildSample();
  ASSERT_EQ(save(), kSampleFile);
  clearModel();

  Announcements announcements;
  announcements.handleNotificationsFor(*model());
  EXPECT_EQ(load(kSampleFile), 0);
  announcements.stopHandlingNotificationsFor(*model());

  ClassInfo* cls = GlobClass::instance()->findClass("Ord", false);
  ASSERT_NE(cls, nullptr);
  // The stored generated flag survives the attribute that dirtied the class.
  EXPECT_TRUE(cls->isGenerated());
  EXPECT_TRUE(cls->isEnabledForNotification());
  EXPECT_FALSE(model()->isDirty());
  ASSERT_EQ(announcements.seen.size(), 2u);
  EXPECT_EQ(announcements.seen[0], std::make_pair(codaModel::mapCreateTableId, static_cast<void*>(cls->getColumnSet())));
  EXPECT_EQ(announcements.seen[1], std::make_pair(codaModel::mapCreateClassId, static_cast<void*>(cls)));
  EXPECT_EQ(save(), kSampleFile);
}

// One of every record kind: a database with a procedure; a table with keys,
// an index and a foreign key; a view; a query with a parameter; and classes
// with attributes, a predefined query, calls of the procedure on both sides
// and a user-defined method.
void buildEveryKind() {
  tableInfo* ord = MappingTest::table("ORD");
  MappingTest::column(ord, "ORDNO");
  MappingTest::column(ord, "CUSTNO", tINTEGER, "Y");
  MappingTest::column(ord, "NOTE", tVARCHAR, "Y", 40);
  ord->setPrimaryKey(seqOf({"ORDNO"}));
  SecondaryIndex index("IX_CUST");
  index.addColumn(ord->findColumn("CUSTNO"));
  ord->getUniqueIndices().push_back(index);
  ForeignKey key("FK_CUST");
  key.setReferencedTable(QualName("CUST", "OWNER", "STORES", dbSkarn, "", "", "", false));
  key.setDeleteRule('C');
  key.setUpdateRule('R');
  key.addColumn(ord->findColumn("CUSTNO"));
  key.addReferencedColumn("CUSTNO");
  ord->getForeignKeys().push_back(key);

  DbInfo* db = ord->getDbInfo();
  db->setQuoteChar("\"");
  auto* getord = new StoredProcedureInfo("GETORD");
  getord->addParameter(new SqlParamInfo("ORDNO", columnType(tINTEGER, dbSkarn), 4, 0, "Y", "", dirInput));
  getord->addParameter(new SqlParamInfo("NOTE", columnType(tVARCHAR, dbSkarn), 40, 0, "Y", "a note", dirOutput));
  db->addSP(getord);

  auto* view = new viewInfo(QualName("ORDVIEW", "OWNER", "STORES", dbSkarn, "", "", "", false), "Open orders", true);
  ColumnSetDictionary::instance()->createView(view);
  MappingTest::column(view, "ORDNO");
  auto* query = new ValueObjectInfo(QualName("BIGORDERS", "", "STORES", dbSkarn, "", "", "", false),
                                    "SELECT ORDNO FROM OWNER.ORD WHERE CUSTNO = ?");
  ColumnSetDictionary::instance()->createVO(query);
  MappingTest::column(query, "ORDNO");
  query->addSqlParam(new SqlParamInfo("CUSTNO", columnType(tINTEGER, dbSkarn), 4, 0, "Y", "", dirInput));

  ClassInfo* cls = MappingTest::cppClass("Ord", ord, apiESQL);
  for (colInfo* column : ord->getColumns()) {
    IString name = column->getName();
    MappingTest::attribute(cls, column, name.lowerCase());
  }
  auto* where = new SqlStatementInfo("byCustomer", cls->getFixedPdqPart(), "CUSTNO = ?");
  auto* custno = new SqlParamInfo("CUSTNO", columnType(tINTEGER, dbSkarn), 4, 0, "Y", "", dirInput);
  where->addParameter(custno);
  auto* byCustomer = new PreDefinedQuery("byCustomer", where, cls);
  byCustomer->addParameter(new OOParamInfo("customer", custno, byCustomer, "", dirInput, styleArgument));
  cls->addPDQ(byCustomer);
  byCustomer->setComment("Orders of one customer");
  byCustomer->setNumberOfCursors(3);

  for (bool onObject : {true, false}) {
    auto* call = new StoredProcedureCall(onObject ? "refresh" : "fetch", cls, getord, onObject);
    call->addParameter(new OOParamInfo("ordno", getord->getParameterList()[0], call, "", dirInput, styleArgument));
    // An output left unmapped: nameless on the object, where the call
    // declares nothing for it; named on the manager, which declares every
    // parameter but the result columns.
    call->addParameter(
        new OOParamInfo(onObject ? "" : "note", getord->getParameterList()[1], call, "", dirOutput, styleNotMapped));
    onObject ? cls->addSPCPO(call) : cls->addSPCManager(call);
    call->setEnabled(!onObject);
  }

  auto* purgeSql = new SqlStatementInfo("purge", "DELETE FROM OWNER.ORD\nWHERE ORDNO = ?", "");
  auto* ordno = new SqlParamInfo("ORDNO", columnType(tINTEGER, dbSkarn), 4, 0, "N", "", dirInput);
  purgeSql->addParameter(ordno);
  auto* purge = new UserDefinedMethod("purge", purgeSql, cls);
  purge->addParameter(new OOParamInfo("order", ordno, purge, "", dirInput, styleArgument));
  cls->addUDM(purge);
  purge->setDisplayName("Purge one order");

  MappingTest::attribute(MappingTest::cppClass("OrdView", view, apiESQL), view->findColumn("ORDNO"), "ordno");
  MappingTest::attribute(MappingTest::cppClass("BigOrders", query, apiESQL), query->findColumn("ORDNO"), "ordno");
}

TEST_F(KivFileTest, EveryRecordKindSurvivesALoadUnchanged) {
  buildEveryKind();
  std::string text = save();
  for (const char* tag : {"\nDB ", "\nSP ", "\nTBL ", "\nVIEW ", "\nVO ", "\nCOL ", "\nPKEY ", "\nNDX ",
                          "\nFKEY ", "\nSQL ", "\nCLS ", "\nATTR ", "\nPDQ ", "\nSPCP ", "\nSPCM ", "\nUDM "})
    EXPECT_NE(text.find(tag), std::string::npos) << tag;
  clearModel();
  ASSERT_EQ(load(text), 0);
  EXPECT_EQ(save(), text);

  ClassInfo* cls = GlobClass::instance()->findClass("Ord", false);
  auto* query = static_cast<PreDefinedQuery*>(cls->getPDQ("byCustomer"));
  ASSERT_NE(query, nullptr);
  // The statement clause is the class's own, never the file's.
  EXPECT_EQ(query->getStatementClause(), cls->getFixedPdqPart());
  EXPECT_EQ(query->getWhereClause(), "CUSTNO = ?");
  EXPECT_EQ(query->getNumberOfCursors(), 3);
  StoredProcedureCall* refresh = cls->getSP("refresh");
  ASSERT_NE(refresh, nullptr);
  EXPECT_EQ(refresh->getSP(), GlobDb::instance()->findDb("STORES")->getSP("GETORD"));
  EXPECT_EQ(refresh->getParameters()[1]->getSqlParam(), refresh->getSP()->getParameterList()[1]);
  EXPECT_FALSE(refresh->isEnabled());
  EXPECT_EQ(cls->getUDM("purge")->getDisplayName(), "Purge one order");
}

TEST_F(KivFileTest, AProcedureWritesEachParameterOnALineOfItsOwn) {
  tableInfo* ord = table("ORD");
  auto* getord = new StoredProcedureInfo("GETORD");
  getord->addParameter(new SqlParamInfo("ORDNO", columnType(tINTEGER, dbSkarn), 4, 0, "Y", "", dirInput));
  ord->getDbInfo()->addSP(getord);
  std::string text = save();
  EXPECT_NE(text.find("\nSP 46: 1 GETORD 1\n 30: 1 ORDNO 6: 1 2 0: 4 0 Y 1 0: 0\nTBL "), std::string::npos) << text;
}

// A routine that the catalog calls a procedure says so in a later version
// of its record; a function's record stays as it was.
TEST_F(KivFileTest, AProcedureKeepsItsKindAndAFunctionItsRecord) {
  tableInfo* ord = table("ORD");
  auto* getord = new StoredProcedureInfo("GETORD");
  getord->addParameter(new SqlParamInfo("ORDNO", columnType(tINTEGER, dbSkarn), 4, 0, "Y", "", dirInput));
  ord->getDbInfo()->addSP(getord);
  auto* purge = new StoredProcedureInfo("PURGE");
  purge->addParameter(new SqlParamInfo("ORDNO", columnType(tINTEGER, dbSkarn), 4, 0, "Y", "", dirInput));
  purge->setProcedure(true);
  ord->getDbInfo()->addSP(purge);
  std::string text = save();
  EXPECT_NE(text.find("\nSP 46: 1 GETORD 1\n 30: 1 ORDNO 6: 1 2 0: 4 0 Y 1 0: 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nSP 47: 2 PURGE 1\n 30: 1 ORDNO 6: 1 2 0: 4 0 Y 1 0: 0 1\n"), std::string::npos) << text;

  clearModel();
  ASSERT_EQ(load(text), 0);
  DbInfo* db = GlobDb::instance()->findDb("STORES");
  ASSERT_NE(db, nullptr);
  EXPECT_FALSE(db->getSP("GETORD")->isProcedure());
  EXPECT_TRUE(db->getSP("PURGE")->isProcedure());
  EXPECT_EQ(save(), text);
}

// A routine named with its schema keeps the schema in a third version of
// its record, and a call of it names it as before.
TEST_F(KivFileTest, ARoutineOfASchemaKeepsItsSchema) {
  tableInfo* ord = table("ORD");
  ClassInfo* cls = cppClass("Ord", ord);
  auto* other = new StoredProcedureInfo("other.f_other");
  other->addParameter(new SqlParamInfo("A", columnType(tINTEGER, dbSkarn), 4, 0, "Y", "", dirInput));
  ASSERT_TRUE(other->setSchema("other"));
  other->setCatalogName(true);
  ord->getDbInfo()->addSP(other);
  auto* call = new StoredProcedureCall("other", cls, other, false);
  call->addDefaultParameters();
  cls->addSPCManager(call);
  std::string text = save();
  EXPECT_NE(text.find(": 3 other.f_other 1\n 26: 1 A 6: 1 2 0: 4 0 Y 1 0: 0 0 other\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nSPCM "), std::string::npos) << text;

  clearModel();
  ASSERT_EQ(load(text), 0);
  StoredProcedureInfo* loaded = GlobDb::instance()->findDb("STORES")->getSP("other.f_other");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->getSchema(), "other");
  EXPECT_EQ(loaded->getRoutineName(), "f_other");
  EXPECT_TRUE(loaded->isCatalogName());
  EXPECT_EQ(save(), text);

  // A schema the name does not begin with is refused as it is read.
  clearModel();
  std::string wrong = text;
  wrong.replace(wrong.find("0 0 other\n"), 10, "0 0 elsew\n");
  expectKivMessage([&] { load(wrong); }, 408);
}

// Whether a routine's name is the catalog's, which calls quote, or one
// typed by hand, which calls send as typed, survives a save and a load. A
// record keeps the version it had: a name typed by hand the first (or the
// second, for a procedure), a catalog's name with its schema the third;
// only a catalog's name without a schema, or a typed one with a schema,
// needs the fourth. Records written before the fourth hold typed names,
// or with the third the catalog's.
TEST_F(KivFileTest, RoutineNamesKeepWhetherTheCatalogGaveThem) {
  struct Case {
    const char* name;
    const char* schema;
    bool catalog;
    const char* record;  // how the record begins
  } cases[] = {
      {"ORDER_SUMMARY", "", false, ": 1 ORDER_SUMMARY 0\n"},
      {"MixedCase", "", true, ": 4 MixedCase 0 0 0: 1\n"},
      {"other.f_other", "other", true, ": 3 other.f_other 0 0 other\n"},
      {"other.f_typed", "other", false, ": 4 other.f_typed 0 0 other 0\n"},
  };
  tableInfo* ord = table("ORD");
  for (const Case& c : cases) {
    auto* procedure = new StoredProcedureInfo(c.name);
    ASSERT_TRUE(procedure->setSchema(c.schema));
    procedure->setCatalogName(c.catalog);
    ord->getDbInfo()->addSP(procedure);
  }
  const std::string text = save();
  for (const Case& c : cases) EXPECT_NE(text.find(c.record), std::string::npos) << c.record << "\n" << text;

  clearModel();
  ASSERT_EQ(load(text), 0);
  DbInfo* db = GlobDb::instance()->findDb("STORES");
  for (const Case& c : cases) {
    StoredProcedureInfo* loaded = db->getSP(c.name);
    ASSERT_NE(loaded, nullptr) << c.name;
    EXPECT_EQ(loaded->isCatalogName(), c.catalog) << c.name;
    EXPECT_EQ(loaded->getSchema(), c.schema) << c.name;
  }
  EXPECT_EQ(save(), text);

  // Older records keep their meaning: the first version names a routine
  // typed by hand, the third one of the catalog.
  clearModel();
  std::string typedBefore = text;
  for (const auto& [now, before] :
       {std::pair<std::string, std::string>{"SP 20: 4 MixedCase 0 0 0: 1\n", "SP 13: 1 MixedCase 0\n"},
        {"SP 27: 4 other.f_typed 0 0 other 0\n", "SP 17: 1 other.f_typed 0\n"}})
    typedBefore.replace(typedBefore.find(now), now.size(), before);
  ASSERT_EQ(load(typedBefore), 0);
  for (const char* name : {"MixedCase", "other.f_typed", "ORDER_SUMMARY"})
    EXPECT_FALSE(GlobDb::instance()->findDb("STORES")->getSP(name)->isCatalogName()) << name;
  EXPECT_TRUE(GlobDb::instance()->findDb("STORES")->getSP("other.f_other")->isCatalogName());
}

// What the reader would refuse is refused before anything is written: the
// text the stream gets is none, and the message names what to put right.
TEST_F(KivFileTest, ASessionItsReaderWouldRefuseIsNotWritten) {
  struct Case {
    const char* what;
    std::function<void(DbInfo*, ClassInfo*)> spoil;
    unsigned long message;
    const char* shows = "";  // a part of the message's text
  } cases[] = {
      {"two parameters of one name",
       [](DbInfo* db, ClassInfo*) {
         SqlParamInfo* a = new SqlParamInfo("A", columnType(tINTEGER, dbSkarn), 4, 0, "Y", "", dirInput);
         SqlParamInfoPtrSeq twice;
         twice.addAsLast(a);
         twice.addAsLast(a);
         db->addSP(new StoredProcedureInfo("F_OVER", twice));
         delete a;
       },
       547},
      {"a call over parameters its procedure does not have",
       [](DbInfo* db, ClassInfo* cls) {
         auto* one = new StoredProcedureInfo("ONE");
         one->addParameter(new SqlParamInfo("A", columnType(tINTEGER, dbSkarn), 4, 0, "Y", "", dirInput));
         auto* two = new StoredProcedureInfo("TWO");
         db->addSP(one);
         db->addSP(two);
         auto* call = new StoredProcedureCall("callTwo", cls, one, false);
         call->addDefaultParameters();
         call->setSP(two);
         cls->addSPCManager(call);
       },
       548},
      {"two procedures of one name",
       [](DbInfo* db, ClassInfo*) {
         db->addSP(new StoredProcedureInfo("P"));
         auto* renamed = new StoredProcedureInfo("Q");
         db->addSP(renamed);
         renamed->setName("P");
       },
       546},
      // Unnamed parameters, as a hand-made procedure may hold: the message
      // shows the name, empty, in its place.
      {"two parameters without a name",
       [](DbInfo* db, ClassInfo*) {
         SqlParamInfo* unnamed = new SqlParamInfo("", columnType(tINTEGER, dbSkarn), 4, 0, "Y", "", dirInput);
         SqlParamInfoPtrSeq twice;
         twice.addAsLast(unnamed);
         twice.addAsLast(unnamed);
         db->addSP(new StoredProcedureInfo("TWICE", twice));
         delete unnamed;
       },
       547, "TWICE has two parameters named \"\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearModel();
    tableInfo* ord = table("ORD");
    c.spoil(ord->getDbInfo(), cppClass("Ord", ord));
    std::ostringstream out;
    try {
      kivSave3(out);
      ADD_FAILURE() << "saved";
    } catch (const IException& refused) {
      EXPECT_EQ(refused.errorId(), c.message) << refused.text();
      EXPECT_NE(std::string(refused.text()).find(c.shows), std::string::npos) << refused.text();
    }
    EXPECT_EQ(out.str(), "");
  }
}

// Default methods are built from the fixture templates of the code
// generator.
class DefaultMethodsFileTest : public KivFileTest {
protected:
  void SetUp() override {
    KivFileTest::SetUp();
    std::string templates = std::string(std::getenv("KIV_SOURCE_DIR")) + "/core/codegen/tests/templates";
    templates_.emplace("KIVSNIP", templates);
    installDefaultMethods();
  }
  static std::vector<std::string> defaults(const char* className) {
    std::vector<std::string> names;
    for (const MethodObject* method : GlobClass::instance()->findClass(className, false)->getPredefinedUDMList())
      names.push_back(method->getName().str());
    return names;
  }

private:
  std::optional<kiv::testing::ScopedEnv> templates_;
};

TEST_F(DefaultMethodsFileTest, DefaultMethodsAreRebuiltByNameOrMadeWhenMissing) {
  buildEveryKind();
  ClassInfo* built = GlobClass::instance()->findClass("Ord", false);
  built->findAttribute("ordno", true)->setIsDataId(true);
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) cls->regenerateDefaults(true);
  const std::vector<std::string> expected{"retrieve", "add", "del", "updateAll"};
  ASSERT_EQ(defaults("Ord"), expected);
  std::string text = save();
  // Default methods are written before the developer's own.
  EXPECT_LT(text.find(": 2 retrieve retrieve "), text.find(": 2 purge ")) << text;
  clearModel();
  ASSERT_EQ(load(text), 0);
  EXPECT_EQ(defaults("Ord"), expected);
  EXPECT_EQ(save(), text);
  EXPECT_FALSE(model()->isDirty());

  // A file without them gets them made after the last record.
  std::string without;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    bool isDefault = line.starts_with("UDM ") && line.find(" 2 purge ") == std::string::npos;
    if (isDefault) {
      // Skip the record with its continuation lines.
      while (lines.peek() == ' ') std::getline(lines, line);
      continue;
    }
    without += line + "\n";
  }
  ASSERT_EQ(without.find("retrieve"), std::string::npos);
  clearModel();
  ASSERT_EQ(load(without), 0);
  EXPECT_EQ(defaults("Ord"), expected);
  EXPECT_EQ(save(), text);
  // A query's statement clause is the fixed part the templates give.
  ClassInfo* cls = GlobClass::instance()->findClass("Ord", false);
  EXPECT_EQ(cls->getPDQ("byCustomer")->getStatementClause(), cls->getFixedPdqPart());
  EXPECT_FALSE(cls->getFixedPdqPart().isEmpty());
}

// A default method is rebuilt by its name from the class when a file is
// read, so what the file cannot keep of it is refused, before anything
// changes: being deleted, another name, another statement or parameter
// list. Its comment, display name and enabled flag the file keeps.
TEST_F(DefaultMethodsFileTest, EditsOfADefaultMethodThatTheFileCannotKeepAreRefused) {
  buildEveryKind();
  ClassInfo* built = GlobClass::instance()->findClass("Ord", false);
  built->findAttribute("ordno", true)->setIsDataId(true);
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) cls->regenerateDefaults(true);
  const std::string text = save();
  auto method = [](const char* name) { return GlobClass::instance()->findClass("Ord", false)->getUDM(name); };
  const struct {
    const char* what;
    const char* method;
    std::function<void(UserDefinedMethod*)> edit;
  } refused[] = {
      {"deleted", "add", [](UserDefinedMethod* m) { m->getClassInfo()->deleteUDM(m); }},
      {"renamed", "retrieve", [](UserDefinedMethod* m) { m->setName("fetchOne"); }},
      {"renamed in a working copy", "retrieve",
       [](UserDefinedMethod* m) {
         ModifiedUserDefinedMethod copy(m);
         copy.setComment("Reads one order.");
         copy.setName("fetchOne");
         copy.commitChanges();
       }},
      {"given a statement in a working copy", "del",
       [](UserDefinedMethod* m) {
         ModifiedUserDefinedMethod copy(m);
         copy.setSqlStatementInfo(new SqlStatementInfo("del", "DELETE FROM ORD", ""));
         copy.commitChanges();
       }},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    try {
      c.edit(method(c.method));
      ADD_FAILURE() << "accepted";
    } catch (const IException& refusal) {
      EXPECT_EQ(std::string(refusal.text()), KivMessages::instance()->loadString(599, c.method).str());
    }
    ASSERT_NE(method(c.method), nullptr);
    EXPECT_EQ(save(), text);
  }

  method("retrieve")->setComment("Reads one order.");
  method("retrieve")->setDisplayName(" Read one ");
  method("add")->setEnabled(false);
  const std::string edited = save();
  clearModel();
  ASSERT_EQ(load(edited), 0);
  EXPECT_EQ(method("retrieve")->getComment(), "Reads one order.");
  EXPECT_EQ(method("retrieve")->getDisplayName(), "Read one");
  EXPECT_FALSE(method("add")->isEnabled());
  EXPECT_EQ(save(), edited);
}

// A loaded default method is made from its class when first read: what
// the file says of its statement and parameters never counts, and making
// it changes nothing the session shows, whichever reader comes first.
TEST_F(DefaultMethodsFileTest, ALoadedDefaultMethodIsMadeFromItsClassWhenFirstRead) {
  buildEveryKind();
  ClassInfo* built = GlobClass::instance()->findClass("Ord", false);
  built->findAttribute("ordno", true)->setIsDataId(true);
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) cls->regenerateDefaults(true);
  auto* retrieve = static_cast<UserDefinedMethod*>(built->getUDM("retrieve"));
  const IString statement = retrieve->getStatement();
  const std::string signature = retrieve->getSignature(true).str();
  ASSERT_FALSE(statement.isEmpty());
  built->setGenerated(true);
  model()->resetDirty();
  const std::string text = save();

  // The same statement with its words changed, of the same length so that
  // the record still reads.
  std::string stored = statement.str();
  while (stored.ends_with(' ')) stored.pop_back();
  std::string tampered = text;
  std::size_t at = tampered.find(stored);
  ASSERT_NE(at, std::string::npos);
  for (std::size_t i = at; i < at + stored.size(); ++i)
    if (tampered[i] != ' ') tampered[i] = 'X';
  ASSERT_NE(tampered, text);

  using Read = std::function<void(UserDefinedMethod*)>;
  const std::pair<const char*, Read> firstReaders[] = {
      {"parameters", [](UserDefinedMethod* m) { m->getParameters(); }},
      {"statement", [](UserDefinedMethod* m) { m->getSqlStatementInfo(); }},
      {"signature", [](UserDefinedMethod* m) { m->getSignature(false); }},
      {"a copy", [](UserDefinedMethod* m) { UserDefinedMethod copy(m, false); }},
      {"the code generator", [](UserDefinedMethod* m) {
         codeGenerator::instance(m->getClassInfo()->getGenLanguage())->resolve(m->getClassInfo());
       }},
  };
  for (const auto& [what, read] : firstReaders) {
    SCOPED_TRACE(what);
    clearModel();
    ASSERT_EQ(load(tampered), 0);
    ClassInfo* cls = GlobClass::instance()->findClass("Ord", false);
    auto* method = static_cast<UserDefinedMethod*>(cls->getUDM("retrieve"));
    ASSERT_NE(method, nullptr);
    read(method);
    EXPECT_EQ(method->getStatement(), statement);
    EXPECT_EQ(method->getSignature(true).str(), signature);
    EXPECT_TRUE(method->isValid());
    EXPECT_TRUE(cls->isGenerated());
    EXPECT_FALSE(cls->isDirty());
    EXPECT_FALSE(model()->isDirty());
    EXPECT_TRUE(save() == text);
  }
}

// Saving a loaded session, or generating its classes, makes the default
// methods that the load left unmade only while it reads them: afterwards
// they are unmade again, as after the load, so that neither keeps them for
// the rest of the session. A method that a reader made before stays made,
// with the parameters that reader holds.
TEST_F(DefaultMethodsFileTest, SavingOrGeneratingKeepsTheMethodsTheLoadLeftUnmade) {
  buildEveryKind();
  ClassInfo* built = GlobClass::instance()->findClass("Ord", false);
  built->findAttribute("ordno", true)->setIsDataId(true);
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) cls->regenerateDefaults(true);
  model()->resetDirty();
  const std::string text = save();
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("kiv-kivfile-generate-" + std::to_string(::getpid()));

  const std::pair<const char*, std::function<void()>> works[] = {
      {"a save", [] { save(); }},
      {"generating every class",
       [&] {
         std::filesystem::create_directories(scratch);
         const std::filesystem::path saved = std::filesystem::current_path();
         std::filesystem::current_path(scratch);
         {
           GenerationPipeline pipeline([](ClassInfo*) {}, [](ClassInfo*) {});
           for (const auto& [name, cls] : GlobClass::instance()->getClsDict())
             pipeline.generate(cls, codeGenerator::noPartFiles);
           pipeline.finish();
         }
         std::filesystem::current_path(saved);
         EXPECT_FALSE(std::filesystem::is_empty(scratch));
         std::filesystem::remove_all(scratch);
       }},
  };
  for (const auto& [what, work] : works) {
    SCOPED_TRACE(what);
    clearModel();
    ASSERT_EQ(load(text), 0);
    // A reader makes the view class's default methods before the work.
    ClassInfo* shown = GlobClass::instance()->findClass("OrdView", false);
    ASSERT_FALSE(shown->getPredefinedUDMList().isEmpty());
    MethodObject* read = shown->getPredefinedUDMList().methods().front();
    const std::vector<OOParamInfo*> params = read->getParameters();
    ASSERT_FALSE(params.empty());
    work();
    for (const char* name : {"Ord", "OrdView"}) {
      ClassInfo* cls = GlobClass::instance()->findClass(name, false);
      ASSERT_FALSE(cls->getPredefinedUDMList().isEmpty()) << name;
      for (const MethodObject* method : cls->getPredefinedUDMList())
        EXPECT_EQ(method->isBuildDeferred(), cls != shown) << name << " " << method->getName();
      EXPECT_FALSE(cls->isDirty()) << name;
    }
    EXPECT_EQ(read->getParameters(), params);
    EXPECT_FALSE(model()->isDirty());
    EXPECT_TRUE(save() == text);
  }
}

// A method the developer made under a default method's name, where the
// class called for no default method of it, loads back as it was saved:
// from the file as written and from the older release's file, whose load
// rebuilds every class's default methods. The class's own default methods
// come back beside it.
TEST_F(DefaultMethodsFileTest, TheDevelopersMethodsOfDefaultNamesSurviveAReload) {
  const struct {
    const char* what;
    bool readOnly;
    bool dataId;
    std::vector<std::string> own;
    std::vector<std::string> defaults;
  } cases[] = {
      {"read-only without a data identifier", true, false, {"add", "del", "retrieve", "updateAll"}, {}},
      {"read-only", true, true, {"add", "del", "updateAll"}, {"retrieve"}},
      {"without a data identifier", false, false, {"del", "retrieve", "updateAll"}, {"add"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clearModel();
    buildSample();
    ClassInfo* cls = GlobClass::instance()->findClass("Ord", false);
    cls->findAttribute("ordno", true)->setIsDataId(c.dataId);
    cls->setReadOnly(c.readOnly);
    cls->regenerateDefaults(true);
    ASSERT_EQ(defaults("Ord"), c.defaults);
    for (const std::string& name : c.own) {
      auto* statement = new SqlStatementInfo(name.c_str(), "SELECT COUNT(*) FROM OWNER.ORD", "");
      cls->addUDM(new UserDefinedMethod(name.c_str(), statement, cls));
    }
    const std::string text = save();
    for (const char* header : {"KIV103 GA 1.1", "KIV103 GA 1.0"}) {
      SCOPED_TRACE(header);
      clearModel();
      ASSERT_EQ(load(header + text.substr(text.find('\n'))), 0);
      ClassInfo* loaded = GlobClass::instance()->findClass("Ord", false);
      ASSERT_NE(loaded, nullptr);
      std::vector<std::string> own;
      for (const MethodObject* method : loaded->getUDMList()) {
        own.push_back(method->getName().str());
        EXPECT_EQ(static_cast<const UserDefinedMethod*>(method)->getSqlStatementInfo()->getStatementClause(),
                  "SELECT COUNT(*) FROM OWNER.ORD");
      }
      EXPECT_EQ(own, c.own);
      EXPECT_EQ(defaults("Ord"), c.defaults);
    }
  }
}

// A save writes a default method that is not made yet from its outline,
// without making it; the record must be the one the made method writes,
// for every kind of method and class: each language, the embedded-SQL
// read, a key of every column, columns that take the current time, a
// read-only class and one without a key.
TEST_F(DefaultMethodsFileTest, AnUnmadeDefaultMethodIsSavedAsItsMadeSelf) {
  struct Variant {
    const char* name;
    genDataAPI api;
    std::vector<const char*> keys;
    bool readOnly;
  };
  const std::vector<const char*> everyColumn{"ORDNO", "CUSTNO", "NOTE", "PRICE", "MADE", "CHANGED"};
  // A session holds classes of one language. No updateAll where every
  // attribute is a key; a read-only class reads only, and one without a
  // key only adds.
  const struct {
    const char* kivlang;
    genLanguage language;
    std::vector<Variant> variants;
    std::size_t methods;
  } sessions[] = {
      {"CPP",
       langCpp,
       {{"OdbcOrd", apiODBC, {"ORDNO", "CUSTNO"}, false},
        {"EsqlOrd", apiESQL, {"ORDNO"}, false},
        {"AllKeys", apiODBC, everyColumn, false},
        {"EsqlAllKeys", apiESQL, everyColumn, false},
        {"NoKey", apiODBC, {}, false}},
       4 + 4 + 3 + 3 + 1},
      {"JAVA",
       langJava,
       {{"JavaOrd", apiJDBCODBC, {"ORDNO"}, false},
        {"JavaAllKeys", apiJDBCODBC, everyColumn, false},
        {"ReadOnly", apiJDBCODBC, {"ORDNO"}, true}},
       4 + 3 + 1},
  };
  for (const auto& session : sessions) {
    SCOPED_TRACE(session.kivlang);
    kiv::testing::ScopedEnv kivlang("KIVLANG", session.kivlang);
    clearModel();
    tableInfo* ord = table("ORD");
    for (const char* name : {"ORDNO", "CUSTNO"}) column(ord, name);
    column(ord, "NOTE", tVARCHAR, "Y", 40);
    column(ord, "PRICE", tDECIMAL, "Y", 9, 2);
    column(ord, "MADE", tTIMESTAMP, "Y", 26, 6);
    column(ord, "CHANGED", tTIMESTAMP, "Y", 26, 6);
    for (const Variant& variant : session.variants) {
      ClassInfo* cls = GlobClass::instance()->createClass(variant.name, ord, session.language, variant.api);
      for (colInfo* column : ord->getColumns()) {
        attrInfo* attribute = MappingTest::attribute(cls, column, IString(column->getName()).lowerCase());
        for (const char* key : variant.keys)
          if (column->getName() == key) attribute->setIsDataId(true);
      }
      cls->findAttribute("made", true)->setUpdateMethod(attrInfo::currentOnInsert);
      cls->findAttribute("changed", true)->setUpdateMethod(attrInfo::currentOnBoth);
      cls->setReadOnly(variant.readOnly);
      cls->regenerateDefaults(true);
    }
    // The edits made the methods; a load leaves them unmade.
    const std::string made = save();
    clearModel();
    ASSERT_EQ(load(made), 0);
    auto unmade = [] {
      std::size_t count = 0;
      for (const auto& [name, cls] : GlobClass::instance()->getClsDict())
        for (const MethodObject* method : cls->getPredefinedUDMList()) {
          EXPECT_TRUE(method->isBuildDeferred()) << name << " " << method->getName();
          ++count;
        }
      return count;
    };
    ASSERT_EQ(unmade(), session.methods);

    const std::string outlined = save();
    EXPECT_EQ(outlined, made);
    EXPECT_EQ(unmade(), session.methods);
    EXPECT_FALSE(model()->isDirty());

    // Made by their first readers, the same methods save the same bytes.
    for (const auto& [name, cls] : GlobClass::instance()->getClsDict())
      for (MethodObject* method : cls->getPredefinedUDMList()) method->getParameters();
    EXPECT_EQ(save(), outlined);
  }
}

TEST_F(KivFileTest, CarriageReturnsBeforeLineFeedsReadAsLineFeeds) {
  tableInfo* ord = table("ORD");
  ord->setComment("two\nlines");
  column(ord, "ORDNO");
  std::string written = save();
  std::string crlf;
  for (char c : written) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  clearModel();
  EXPECT_EQ(load(crlf), 0);
  EXPECT_EQ(save(), written);
}

TEST_F(KivFileTest, QueriesKeepTheirStatementAndParameters) {
  auto* query = new ValueObjectInfo(QualName("BIGORDERS", "", "STORES", dbODBC, "", "", "", false),
                                    "SELECT ORDNO, AMOUNT\nFROM OWNER.ORD\nWHERE AMOUNT > ?");
  ColumnSetDictionary::instance()->createVO(query);
  query->setComment("Orders above a limit");
  column(query, "ORDNO");
  query->addSqlParam(new SqlParamInfo("LIMIT", columnType(tDECIMAL, dbODBC), 10, 2, "N", "", dirInput));
  cppClass("BigOrders", query);
  std::string text = save();
  EXPECT_NE(text.find("\nVO "), std::string::npos);
  EXPECT_NE(text.find("\nSQL "), std::string::npos);
  clearModel();
  ASSERT_EQ(load(text), 0);
  EXPECT_EQ(save(), text);
}

// A member named like its class or like a member that generated classes
// declare, and an argument named like a local of its generated method, are
// refused when renamed so, but a file that holds them still loads with
// them, and its class can still be renamed.
TEST_F(KivFileTest, NamesThatRenamesRefuseStillLoad) {
  tableInfo* ord = table("ORD");
  ClassInfo* cls = cppClass("Ord", ord);
  attribute(cls, column(ord, "ORD"), "Ord");
  attribute(cls, column(ord, "TEXT"), "asString");
  auto* purgeSql = new SqlStatementInfo("purge", "DELETE FROM OWNER.ORD WHERE ORD = ?", "");
  auto* ordno = new SqlParamInfo("ORD", columnType(tINTEGER, dbSkarn), 4, 0, "N", "", dirInput);
  purgeSql->addParameter(ordno);
  auto* purge = new UserDefinedMethod("purge", purgeSql, cls);
  purge->addParameter(new OOParamInfo("statement", ordno, purge, "", dirInput, styleArgument));
  cls->addUDM(purge);
  std::string text = save();
  clearModel();
  ASSERT_EQ(load(text), 0);
  EXPECT_EQ(save(), text);
  ClassInfo* loaded = GlobClass::instance()->findClass("Ord", false);
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(loaded->findAttribute("Ord", true), nullptr);
  EXPECT_NE(loaded->findAttribute("asString", true), nullptr);
  EXPECT_EQ(loaded->getUDM("purge")->getParameters().front()->getName(), "statement");
  EXPECT_EQ(GlobClass::instance()->rename("Ord", "Order"), 0);
}

TEST_F(KivFileTest, RefusesBrokenFiles) {
  struct Case {
    const char* text;
    unsigned long message;
  } cases[] = {
      // The header is checked before any record.
      {"KIV103 BETA 1.1\nXYZ 1: 1\n", 405},
      {"KIV103 GA 1.1\nCOL 26: 1 ORDNO 0: 6: 1 2 0: 4 0 N\n", 406},
      {"KIV103 GA 1.1\nTBL 34: 1 23: 1 ORD OWNER STORES 1 0: 0: 0\n", 406},
      {"KIV103 GA 1.1\nDB 13: 1 STORES 1 0:\nPKEY 3: 1 0\n", 406},
      {"KIV103 GA 1.1\nDB 13: 1 STORES 1 0:\nTBL 34: 1 23: 1 ORD OWNER STORES 1 0: 0: 0\nATTR 3: 2 A\n", 406},
      {"KIV103 GA 1.1\nSE 5: 1 1 .\nXYZ 5: 1 1 .\n", 407},
      // A table of another database than the one whose record it follows.
      {"KIV103 GA 1.1\nDB 13: 1 STORES 1 0:\nTBL 33: 1 22: 1 ORD OWNER OTHER 1 0: 0: 0\n", 406},
      {"KIV103 GA 1.1\nDB 13: 1 STORES 1 0:\nTBL 34: 1 23: 1 ORD OWNER STORES 1 0: 0: 0\nSQL 1: 1\n", 406},
      // A record cut off by the end of the file, and lengths that are no
      // lengths.
      {"KIV103 GA 1.1\nSE 5: 1 1", 408},
      {"KIV103 GA 1.1\nSE 5:", 408},
      {"KIV103 GA 1.1\nSE", 408},
      {"KIV103 GA 1.1\nSE -5: 1 1 .\n", 408},
      {"KIV103 GA 1.1\nSE x: 1 1 .\n", 408},
      {"KIV103 GA 1.1\nSE 5 1 1 .\n", 408},
      {"KIV103 GA 1.1\nSE 5:x1 1 .\n", 408},
      {"KIV103 GA 1.1\nSE 99999999999999999999999: 1 1 .\n", 408},
      {"KIV103 GA 1.1\nSE 0: \n", 408},
      {"KIV103 GA 1.1\nSE 5: 2 1 .\n", 405},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    clearModel();
    expectKivMessage([&] { load(c.text); }, c.message);
  }
}

// The first line must be a header this reader knows, whole; the reader
// stops at line 1 otherwise, before any record, and says why.
TEST_F(KivFileTest, AFirstLineThatIsNoKnownHeaderIsRefusedAtLine1) {
  KivMessages* messages = KivMessages::instance();
  const std::string records = "SE 5: 1 1 .\nDB 13: 1 STORES 1 0:\n";
  std::string crOnly = "KIV103 GA 1.1\n" + records;
  std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
  const std::string longLine = "KIV103 GA 1.1 " + std::string(100, 'x');
  struct Case {
    std::string text;
    IString message;
  } cases[] = {
      {"KIV103 GA 1.1xyz\n" + records, messages->loadString(567, "KIV103 GA 1.1xyz")},
      {"KIV103 GA 1.1 \n" + records, messages->loadString(567, "KIV103 GA 1.1 ")},
      {"KIV103 GA 1.2\n" + records, messages->loadString(567, "KIV103 GA 1.2")},
      {"KIV103\n" + records, messages->loadString(567, "KIV103")},
      {longLine + "\n" + records, messages->loadString(567, IString(longLine.substr(0, 60)) + "...")},
      {crOnly, messages->loadString(568)},
      {"KIV103 GA 1.1\r\r\n" + records, messages->loadString(568)},
      {"KIV103 BETA 1.1\n" + records, messages->loadString(405)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    clearModel();
    loadReport::clear();
    try {
      load(c.text);
      ADD_FAILURE() << "loaded";
    } catch (const IException& e) {
      EXPECT_EQ(IString(e.text()), c.message);
    }
    EXPECT_EQ(loadReport::stoppedAtLine(), 1u);
    EXPECT_TRUE(GlobDb::instance()->getDbDict().empty());
  }
}

TEST_F(KivFileTest, CppVariantDropsJavaClassesWithTheirRecords) {
  buildSample();
  ClassInfo* cls = GlobClass::instance()->findClass("Ord", false);
  std::string text = save();
  // Make the class a Java class; its attribute and method records are then
  // skipped unread, even ones that could not be read.
  std::string cppHead = "1 1 3 1 0:";
  text.replace(text.find(cppHead), cppHead.size(), "1 4 4 1 0:");
  for (const char* tag : {"ATTR", "PDQ", "UDM", "SPCP", "SPCM"}) text += std::string(tag) + " 3: 9 X\n";
  text += "CLS 88: 2 Ok2 Ok2 Ok2 Ok2 1 0 1 0: 0 0: 1 0: 23: 1 ORD OWNER STORES 1 0: 1 1 3 0 0: 0: 0 0: 0: 1\n";
  clearModel();
  model()->setSessionName("orders.kiv");
  (void)cls;

  EXPECT_EQ(load(text), 3);
  EXPECT_EQ(GlobClass::instance()->findClass("Ord", false), nullptr);
  EXPECT_NE(GlobClass::instance()->findClass("Ok2", false), nullptr);
  EXPECT_EQ(model()->getSessionName(), "");
}

TEST_F(KivFileTest, OlderFormatRebuildsDefaultsAndLeavesClassesToGenerate) {
  buildSample();
  std::string text = save();
  RegenerationRecorder recorder;
  ClassInfo::setDefaultMethodBuilder(&recorder);
  for (const char* header : {"KIV103 GA 1.0", "KIV103 GA"}) {
    SCOPED_TRACE(header);
    clearModel();
    recorder.regenerated.clear();
    std::string old = header + text.substr(text.find('\n'));
    EXPECT_EQ(load(old), 0);
    ClassInfo* cls = GlobClass::instance()->findClass("Ord", false);
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->isDirty());
    EXPECT_FALSE(cls->isGenerated());
    EXPECT_EQ(recorder.regenerated, std::vector<std::string>{"Ord"});
  }
}

TEST_F(KivFileTest, TextsWithLeadingBlanksAndAFinalColonSurviveASave) {
  buildSample();
  GlobClass::instance()->findClass("Ord", false)->setClassComment("  note:");
  GlobClass::instance()->findClass("Ord", false)->setGenPath("  out:");
  std::string text = save();
  clearModel();
  ASSERT_EQ(load(text), 0);
  ClassInfo* cls = GlobClass::instance()->findClass("Ord", false);
  EXPECT_EQ(cls->getClassComment(), "note:");
  EXPECT_EQ(cls->getGenPath(), "out:");
  EXPECT_EQ(cls->getPackageName(), "");
  EXPECT_TRUE(cls->isGenUpdateDataId());
}

// Column names keep the white space at their ends through a save and a
// load, in the column, the attribute that maps it and the primary key (last
// in its record there), also when the file's lines end in "\r\n".
TEST_F(KivFileTest, NamesWithWhiteSpaceAtTheirEndsSurviveASaveAndALoad) {
  const std::vector<std::string> names = {"id", "note ", " lead", "vt\v", "ff\f", "bs\\ ", "cr\r"};
  tableInfo* t3 = table("T3");
  ClassInfo* cls = cppClass("T3", t3);
  int n = 0;
  for (const std::string& name : names) attribute(cls, column(t3, name.c_str()), ("a" + std::to_string(n++)).c_str());
  ISequence<IString> key;
  key.addAsLast("id");
  key.addAsLast("note ");
  t3->setPrimaryKey(key);
  const std::string written = save();
  std::string crlf;
  for (char c : written) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

  for (const std::string& text : {written, crlf}) {
    clearModel();
    ASSERT_EQ(load(text), 0);
    cls = GlobClass::instance()->findClass("T3", false);
    ASSERT_NE(cls, nullptr);
    std::vector<std::string> columns, mapped;
    for (const colInfo* column : cls->getColumnSet()->getColumns()) columns.push_back(column->getName().str());
    for (const attrInfo* attribute : cls->getAttributes()) mapped.push_back(attribute->getColumn()->getName().str());
    EXPECT_EQ(columns, names);
    EXPECT_EQ(mapped, names);
    std::vector<std::string> keyColumns;
    for (const colInfo* column : cls->getColumnSet()->asTableInfo()->getPrimaryKey().getColumns())
      keyColumns.push_back(column->getName().str());
    EXPECT_EQ(keyColumns, (std::vector<std::string>{"id", "note "}));
    EXPECT_EQ(save(), written);
  }
}

// Table names keep the blanks at their ends through a save and a load, in
// the table's record and in its class's.
TEST_F(KivFileTest, TableNamesWithBlanksAtTheirEndsSurviveASaveAndALoad) {
  const std::vector<std::string> names = {" lead", "trail ", " both ", "plain"};
  int n = 0;
  for (const std::string& name : names) {
    QualName qualName(IString(), "OWNER", "STORES", dbSkarn, "", "", "", false);
    qualName.setWholeName(name.c_str());
    auto* t = new tableInfo(qualName, "", false);
    ColumnSetDictionary::instance()->createTable(t);
    attribute(cppClass(("T" + std::to_string(++n)).c_str(), t), column(t, "ID"), "id");
  }
  const std::string written = save();
  clearModel();
  ASSERT_EQ(load(written), 0);
  for (n = 1; n <= static_cast<int>(names.size()); ++n) {
    ClassInfo* cls = GlobClass::instance()->findClass(("T" + std::to_string(n)).c_str(), false);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->getColumnSet()->getQualNameObject().getName().str(), names[n - 1]);
    EXPECT_EQ(cls->getUQualName().getName().str(), names[n - 1]);
  }
  EXPECT_EQ(save(), written);
}

// A session whose file spans many of the writer's blocks, with a text far
// longer than the room the writer makes ahead of a field: every record is
// the one its object writes alone, and the file reads back to the same
// bytes.
TEST_F(KivFileTest, ALargeSessionIsWrittenRecordByRecordAndReadsBackUnchanged) {
  buildSample();
  tableInfo* ord = static_cast<tableInfo*>(GlobClass::instance()->findClass("Ord", false)->getColumnSet());
  for (int c = 0; c < 3000; ++c) column(ord, "COLUMN_WITH_A_LONG_NAME_" + IString(c), c % 2 ? tVARCHAR : tDECIMAL);
  std::string comment;
  for (int line = 0; line < 5000; ++line) comment += "  line " + std::to_string(line) + " of the comment \t \r\n";
  ClassInfo* cls = GlobClass::instance()->findClass("Ord", false);
  cls->setClassComment(IString(comment));

  const std::string text = save();
  ASSERT_GT(text.size(), 256u * 1024);
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "KIV103 GA 1.1");
  std::vector<std::string> expected{"SE " + Streamer(*model()).recordText().str(),
                                    "DB " + Streamer(*ord->getDbInfo()).recordText().str(),
                                    "TBL " + Streamer(*ord).recordText().str()};
  for (const colInfo* column : ord->getColumns()) expected.push_back("COL " + Streamer(*column).recordText().str());
  expected.push_back("PKEY " + Streamer(ord->getPrimaryKey()).recordText().str());
  expected.push_back("CLS " + Streamer(*cls).recordText().str());
  expected.push_back("ATTR " + Streamer(*cls->getAttributes()[0]).recordText().str());
  std::string expectedText = "KIV103 GA 1.1\n";
  for (const std::string& record : expected) expectedText += record + "\n";
  EXPECT_EQ(text, expectedText);
  EXPECT_NE(text.find(Streamer::encodeText(IString(comment)).str()), std::string::npos);

  clearModel();
  ASSERT_EQ(load(text), 0);
  EXPECT_EQ(save(), text);
}

// A stream that takes only so many characters.
class ShortBuffer : public std::streambuf {
public:
  explicit ShortBuffer(std::size_t room) : room_(room) {}

protected:
  int_type overflow(int_type c) override {
    if (room_ == 0) return traits_type::eof();
    --room_;
    return c;
  }

private:
  std::size_t room_;
};

TEST_F(KivFileTest, AStreamThatFailsWhileWritingIsReported) {
  buildSample();
  for (std::size_t room : {0ul, 20ul, 200ul}) {
    ShortBuffer buffer(room);
    std::ostream out(&buffer);
    expectKivMessage([&] { kivSave3(out); }, 313);
  }
}

}  // namespace
