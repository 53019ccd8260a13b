// Tests of single records: the fields each model object is written with,
// and the objects each record reads back into, old record versions and
// refused records included.
#include "mappingfile/streamer.hpp"

#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "mappingfixture.hpp"

#include "kiv/testing/command.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

namespace {

// Checks the text form of single records in both directions: a Streamer made from a model object
// gives its text through recordText, and a Streamer made over text builds the object through one
// of its "as" calls. recordText puts the body's length and ": " in front, which the readers do not
// take, so parsed cuts the text after the first ": ". Round trips write the reread object again
// and compare the texts, while literal records pin down the format, the old versions and the
// refusals. Readers of columns, classes, attributes and column keys work against a column set, so
// it has to exist first.
Streamer parsed(const IString& recordText) {
  std::string text = recordText.str();
  return Streamer(std::string_view(text).substr(text.find(": ") + 2));
}

class RecordTest : public MappingTest {};

TEST_F(RecordTest, WritesTheDocumentedExamples) {
  tableInfo* ord = table("ORD");
  colInfo* ordno = column(ord, "ORDNO");
  ClassInfo* cls = cppClass("Ord", ord);
  attrInfo* attr = attribute(cls, ordno, "ordno");
  attr->setIsDataId(true);
  attr->setComment("Column ORDNO");

  // The leading number counts the characters after ": ", here the 13 of "1 STORES 1 0:". The body
  // starts with the record version, and an empty field, here the quote character, is written as
  // "0:" so that it keeps its place.
  EXPECT_EQ(Streamer(*ord->getDbInfo()).recordText().str(), "13: 1 STORES 1 0:");
  // Records nest by the same rule: the qualified name is itself a record of 23 characters, held as
  // one field of the table's 34.
  EXPECT_EQ(Streamer(*ord).recordText().str(), "34: 1 23: 1 ORD OWNER STORES 1 0: 0: 0");
  EXPECT_EQ(Streamer(*ordno).recordText().str(), "26: 1 ORDNO 0: 6: 1 2 0: 4 0 N");
  // The comment contains a space, which otherwise separates fields, so it is written with its
  // length of 12 in front.
  EXPECT_EQ(Streamer(*attr).recordText().str(), "49: 2 ORDNO ordno ordno 1 long 1 1 0 12: Column ORDNO");

  // The kind "none" is written as a signed byte.
  DbInfo none("NODB", dbNone);
  EXPECT_EQ(Streamer(none).recordText().str(), "12: 1 NODB -1 0:");
  EXPECT_EQ(Streamer(QualName("T", "", "D", dbNone, "", "", "", false)).recordText().str(), "14: 1 T 0: D -1 0:");
}

TEST_F(RecordTest, ParametersKeepTheirSizeDirectionAndTypeFlag) {
  SqlParamInfo ordno("ORDNO", columnType(tINTEGER, dbSkarn), 4, 0, "Y", "", dirInput);
  IString text = Streamer(ordno).recordText();
  EXPECT_EQ(text.str(), "30: 1 ORDNO 6: 1 2 0: 4 0 Y 1 0: 0");
  // The record holds a type code but no datastore kind, so the reader has to be given the kind the
  // parameter was built with.
  std::unique_ptr<SqlParamInfo> read(parsed(text).asSqlParam(dbSkarn));
  EXPECT_EQ(Streamer(*read).recordText(), text);

  SqlParamInfo amount("AMOUNT", columnType(tDECIMAL, dbODBC), 10, 2, "N", "what is due", dirInputOutput);
  // Set by hand on a DECIMAL parameter, so that the true read back comes from the stored ninth
  // field and not from the type.
  amount.setOriginalTypeUnknown(true);
  text = Streamer(amount).recordText();
  read.reset(parsed(text).asSqlParam(dbODBC));
  EXPECT_EQ(read->getPrecision(), 10);
  EXPECT_EQ(read->getScale(), 2);
  EXPECT_EQ(read->getDirection(), dirInputOutput);
  EXPECT_EQ(read->getComment(), "what is due");
  EXPECT_TRUE(read->isOriginalTypeUnknown());

  // Without the ninth field the flag follows the type.
  read.reset(Streamer(std::string_view("1 P 7: 1 99 0: 0 0 N 1 0:")).asSqlParam(dbODBC));
  // Type code 99 reads as NotSupported, which makes the flag true; code 2 in the next record is a
  // supported type and leaves it false.
  EXPECT_TRUE(read->isOriginalTypeUnknown());
  read.reset(Streamer(std::string_view("1 P 6: 1 2 0: 0 0 N 1 0:")).asSqlParam(dbODBC));
  EXPECT_FALSE(read->isOriginalTypeUnknown());
  // Only the ninth field may be missing. This record stops after the seventh, without a comment,
  // and is refused.
  expectKivMessage([] { delete Streamer(std::string_view("1 P 6: 1 2 0: 0 0 N 1")).asSqlParam(dbODBC); }, 408);
}

// A routine's argument keeps the server's own type of it, schema, name and
// a domain's places, through a record and back; a record without them (as
// older files hold) reads with none, and one written without them is the
// record older files hold, field for field.
TEST_F(RecordTest, ParametersKeepTheirServerType) {
  SqlParamInfo x("X", columnType(tVARCHAR, dbODBC), 0, 0, "Y", "", dirInput);
  const IString plain = Streamer(x).recordText();
  // The space in the schema and the quotes in the name would break a reader that split the record
  // at blanks or took quotes as delimiters.
  x.setServerType(ServerType{"my schema", "d \"num\"", 2});
  std::unique_ptr<SqlParamInfo> read(parsed(Streamer(x).recordText()).asSqlParam(dbODBC));
  EXPECT_EQ(read->getServerType().schema, "my schema");
  EXPECT_EQ(read->getServerType().name, "d \"num\"");
  EXPECT_EQ(read->getServerType().places, 2);
  read.reset(parsed(plain).asSqlParam(dbODBC));
  EXPECT_FALSE(read->getServerType().isKnown());
  EXPECT_EQ(Streamer(*read).recordText(), plain);
}

TEST_F(RecordTest, WritesKeysWithTheirCounts) {
  tableInfo* ord = table("ORD");
  colInfo* a = column(ord, "A");
  colInfo* b = column(ord, "B");
  // A table without a primary key still writes a key record: version 1 and a count of 0.
  EXPECT_EQ(Streamer(ord->getPrimaryKey()).recordText().str(), "3: 1 0");
  ord->setPrimaryKey(seqOf({"A", "B"}));
  EXPECT_EQ(Streamer(ord->getPrimaryKey()).recordText().str(), "7: 1 2 A B");

  SecondaryIndex index("IX1");
  index.addColumn(b);
  EXPECT_EQ(Streamer(index).recordText().str(), "9: 1 IX1 1 B");

  ForeignKey key("FK1");
  key.setReferencedTable(QualName("CUST", "OWNER", "STORES", dbSkarn, "", "", "", false));
  key.setDeleteRule('C');
  // A rule of '\0' means none is set, and it is written as the empty field "0:" between the delete
  // rule and the counts.
  key.setUpdateRule('\0');
  key.addColumn(a);
  key.addReferencedColumn("ID");
  // Both counts come before both lists: "1 1" announces one column and one referenced column, then
  // A and ID follow on lines of their own. The line breaks are part of the 50 characters counted.
  EXPECT_EQ(Streamer(key).recordText().str(), "50: 1 FK1 24: 1 CUST OWNER STORES 1 0: C 0: 1 1\n A\n ID");
}

TEST_F(RecordTest, ReadsWhatItWrites) {
  tableInfo* ord = table("ORD");
  // The line break must come back as part of the comment, although other records use line breaks
  // between fields.
  ord->setComment("Orders of the\nstores");
  column(ord, "ORDNO");
  column(ord, "AMOUNT", tDECIMAL, "Y", 10, 2);
  ClassInfo* cls = cppClass("Ord", ord);
  cls->setDisplayName("Orders");
  cls->setClassComment("");
  cls->setGenPath("out dir");
  // The driver would derive a URL of its own; the stored one wins.
  cls->setDriverName(ClassInfo::odbcBridgeDriver);
  cls->setUrl("jdbc:my:stores");
  attrInfo* amount = attribute(cls, ord->findColumn("AMOUNT"), "amount");
  amount->setDisplayName("Amount due");
  amount->setComment("");
  cls->setGenerated(true);
  // All four texts are taken before the model is cleared, since the objects they come from are
  // gone afterwards.
  IString tableText = Streamer(*ord).recordText();
  IString columnText = Streamer(*ord->findColumn("AMOUNT")).recordText();
  IString classText = Streamer(*cls).recordText();
  IString attrText = Streamer(*amount).recordText();
  clearModel();

  tableInfo* read = parsed(tableText).asTable();
  // The order matters from here on: the column is read against the table, the class against the
  // table, and the attribute against the class and a column already added. Columns and attributes
  // are added by the test after reading; the class needs no such step.
  ColumnSetDictionary::instance()->createTable(read);
  EXPECT_EQ(Streamer(*read).recordText(), tableText);
  read->addColumn(parsed(columnText).asCol(read));
  EXPECT_EQ(Streamer(*read->findColumn("AMOUNT")).recordText(), columnText);
  ClassInfo* readClass = parsed(classText).asClass(read);
  // asClass hands the class over with notification off, so a caller that wants it has to turn it
  // on.
  EXPECT_FALSE(readClass->isEnabledForNotification());
  EXPECT_EQ(readClass->getUrl(), "jdbc:my:stores");
  EXPECT_EQ(readClass->getDriverName(), ClassInfo::odbcBridgeDriver);
  EXPECT_TRUE(readClass->isGenerated());
  EXPECT_EQ(Streamer(*readClass).recordText(), classText);
  attrInfo* readAttr = parsed(attrText).asAttr(readClass, read);
  readClass->addAttribute(readAttr);
  EXPECT_EQ(Streamer(*readAttr).recordText(), attrText);
}

TEST_F(RecordTest, AStoredDriverAndUrlLoadUnchangedWhereTheDataSourceHasADirectDriver) {
  // A private ODBC configuration whose data source is an SQLite one.
  std::filesystem::path dir = kiv::testing::makeScratchDir("kiv-records-odbc-");
  std::ofstream(dir / "odbcinst.ini") << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
  std::ofstream(dir / "odbc.ini") << "[kiv_records_shop]\nDriver=SQLite3\nDatabase=/srv/shop.sqlite\n";
  {
    // ODBCSYSINI names the directory and ODBCINSTINI the driver file inside it, while ODBCINI is
    // the full path of the data source file. The inner block ends these settings before the
    // directory they point to is removed.
    kiv::testing::ScopedEnv sysIni("ODBCSYSINI", dir.string());
    kiv::testing::ScopedEnv userIni("ODBCINI", (dir / "odbc.ini").string());
    kiv::testing::ScopedEnv instIni("ODBCINSTINI", "odbcinst.ini");
    // The database name equals the section name in odbc.ini, and this is how the class finds the
    // SQLite data source.
    tableInfo* shop = table("items", "", "kiv_records_shop", dbODBC);
    // Files written before, with the bridge or with a URL of the user's.
    for (const auto& [driver, url] :
         {std::pair<IString, IString>{ClassInfo::odbcBridgeDriver, "jdbc:odbc:kiv_records_shop"},
          {"org.sqlite.JDBC", "jdbc:sqlite:shop.sqlite"},
          {"", ""}}) {
      ClassInfo* fresh = GlobClass::instance()->createClass("Items", shop, langJava, apiJDBCODBC);
      // A new class derives both values from the data source. Without this check the test could
      // pass merely because there was nothing to derive.
      EXPECT_EQ(fresh->getDriverName(), "org.sqlite.JDBC");
      EXPECT_EQ(fresh->getUrl(), "jdbc:sqlite:/srv/shop.sqlite?foreign_keys=false");
      // The driver is set before the URL, because setting a driver can derive a URL that would
      // replace the one wanted here.
      fresh->setDriverName(driver);
      fresh->setUrl(url);
      IString classText = Streamer(*fresh).recordText();
      // The reader makes a class of the same name, so the first one has to go before the record is
      // read.
      GlobClass::instance()->deleteClass(fresh);
      ClassInfo* read = parsed(classText).asClass(shop);
      // In the last round both values are empty, and they must stay empty instead of being filled
      // in from the data source.
      EXPECT_EQ(read->getDriverName(), driver);
      EXPECT_EQ(read->getUrl(), url);
      EXPECT_EQ(Streamer(*read).recordText(), classText);
      GlobClass::instance()->deleteClass(read);
    }
  }
  std::filesystem::remove_all(dir);
}

TEST_F(RecordTest, ReadsShortAndOldRecords) {
  tableInfo* ord = table("ORD");
  column(ord, "A");
  column(ord, "B");

  // Three fields are enough: version 1, the name and kind 2, which is ODBC. The missing quote
  // character reads as empty.
  DbInfo* db = Streamer(std::string_view("1 STORES 2")).asDb();
  EXPECT_EQ(db->getQuoteChar(), "");
  EXPECT_EQ(db->getDbType(), dbODBC);
  delete db;

  // A type field that is a single number is the type code itself, with no version before it. In
  // the full form "1 99 0:" the code is the second number, and one that is not known becomes
  // NotSupported.
  columnType bare = Streamer::getColumnType("4", dbSkarn);
  EXPECT_EQ(bare.getCodaEnum(), 4);
  EXPECT_EQ(Streamer::getColumnType("1 99 0:", dbSkarn).getCodaEnum(), columnType::NotSupported);

  // Version 1 of a class and an attribute has no display name.
  ClassInfo* cls = Streamer(std::string_view("1 Old OLDDLL Old 1 0 1 0: 0 0: 1 0: 23: 1 ORD OWNER STORES 1 0: "
                                             "1 3 3 0 0: 0: 0 0: 0: 1"))
                       .asClass(ord);
  // With no display name in the record the class name "Old" stands in for it.
  EXPECT_EQ(cls->getDisplayName(), "Old");
  EXPECT_EQ(cls->getDllName(), "OLDDLL");
  EXPECT_EQ(cls->getGenLanguage(), langCpp);
  EXPECT_EQ(cls->getGenDataAPI(), apiODBC);
  // Version 2 has the display name as an extra field after the name. In version 1 the field after
  // "b" is already the next one, and the display name falls back to "b".
  attrInfo* attr = Streamer(std::string_view("1 B b 1 long 0 0 0 7: about b")).asAttr(cls, ord);
  EXPECT_EQ(attr->getDisplayName(), "b");
  EXPECT_EQ(attr->getComment(), "about b");
  EXPECT_FALSE(attr->isUsedInAsString());
  // The attribute was never added to the class, so the test deletes it itself.
  delete attr;
}

TEST_F(RecordTest, KeysLeaveOutNamesThatAreNoColumn) {
  tableInfo* ord = table("ORD");
  colInfo* a = column(ord, "A");
  SecondaryIndex index = Streamer(std::string_view("1 IX 2 A GONE")).asSecondaryIndex(ord);
  // The count of 2 matches the two names, so the record is valid; GONE is then dropped because ORD
  // has no such column.
  EXPECT_EQ(index.getColumns(), (std::vector<colInfo*>{a}));

  ForeignKey key = Streamer(std::string_view("1 FK 24: 1 CUST OWNER STORES 1 0: R 0: 2 2 GONE A X Y"))
                       .asForeignKey(ord);
  EXPECT_EQ(key.getColumns(), (std::vector<colInfo*>{a}));
  // Referenced names belong to another table and are not looked up, so X and Y both stay while
  // GONE is dropped from the key's own columns. The two lists can therefore end up with different
  // lengths.
  EXPECT_EQ(key.getReferencedColumns(), (std::vector<IString>{"X", "Y"}));
  EXPECT_EQ(key.getDeleteRule(), 'R');
  EXPECT_EQ(key.getUpdateRule(), '\0');
  EXPECT_EQ(key.getReferencedTable().getName(), "CUST");
}

TEST_F(RecordTest, RefusesBadRecords) {
  tableInfo* ord = table("ORD");
  column(ord, "A");
  // Message 405 answers a version the reader does not take, 408 fields or counts that do not fit.
  // "1 3 A B" announces three names and has two, "1 2 A B C" leaves one over, and
  // 99999999999999999999 is too large for a 64-bit integer. "3 C" is also too short for a class,
  // yet gives 405, so the version is checked first. Nested records follow the same rules: "5: 2 T
  // Q" fails on its inner version.
  struct Case {
    const char* text;
    std::function<void(const Streamer&)> read;
    unsigned long message;
  } cases[] = {
      {"2 STORES 1", [](const Streamer& s) { delete s.asDb(); }, 405},
      {"1 STORES", [](const Streamer& s) { delete s.asDb(); }, 408},
      {"1 3 A B", [](const Streamer& s) { s.asPrimaryKey(); }, 408},
      {"1 2 A B C", [](const Streamer& s) { s.asPrimaryKey(); }, 408},
      {"1 -2 A B", [](const Streamer& s) { s.asPrimaryKey(); }, 408},
      {"1 IX 99999999999999999999 A", [&](const Streamer& s) { s.asSecondaryIndex(ord); }, 408},
      {"1 FK 1 R R 1 1 A", [&](const Streamer& s) { s.asForeignKey(ord); }, 408},
      {"1 FK 5: 1 T Q R R 0 0", [&](const Streamer& s) { s.asForeignKey(ord); }, 408},
      {"1 FK 5: 2 T Q R R 0 0", [&](const Streamer& s) { s.asForeignKey(ord); }, 405},
      {"1 A 0: 3: 1 2 4 0 N", [&](const Streamer& s) { delete s.asCol(ord); }, 408},
      {"3 C", [&](const Streamer& s) { s.asClass(ord); }, 405},
      {"2 C C", [&](const Streamer& s) { s.asClass(ord); }, 408},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    expectKivMessage([&] { c.read(Streamer(std::string_view(c.text))); }, c.message);
  }
  // An attribute of a column the column set lacks is refused by the
  // attribute itself, and nothing is left registered.
  ClassInfo* cls = cppClass("Ord", ord);
  EXPECT_THROW(Streamer(std::string_view("2 GONE a a 1 long 1 0 0 0:")).asAttr(cls, ord), IException);
  EXPECT_TRUE(ord->findColumn("A")->getAttributes().empty());
}

TEST_F(RecordTest, MethodRecordsCheckTheirCountsAndTheirProcedure) {
  tableInfo* ord = table("ORD");
  column(ord, "A");
  ClassInfo* cls = cppClass("Ord", ord, apiESQL);
  auto* getord = new StoredProcedureInfo("GETORD");
  getord->addParameter(new SqlParamInfo("A", columnType(tINTEGER, dbSkarn), 4, 0, "Y", "", dirInput));
  // Call records name their procedure, and asSPC looks it up in the database it is given, so
  // GETORD must be registered there first.
  ord->getDbInfo()->addSP(getord);
  DbInfo* db = ord->getDbInfo();

  // A version-1 user-defined method without parameters, and a default
  // method whose name no kind has, which is refused and adds nothing.
  UserDefinedMethod* old = Streamer(std::string_view("1 purge 1 0 1 0: 0 0 6: DELETE")).asUDM(cls);
  ASSERT_NE(old, nullptr);
  // asUDM adds the method to the class itself, unlike asCol and asAttr, whose results the caller
  // adds.
  EXPECT_EQ(cls->getUDM("purge"), old);
  EXPECT_EQ(old->getDisplayName(), "purge");
  // Message 586 has the method and class names filled in, so expectKivMessage, which loads a text
  // by its number alone, cannot be used.
  try {
    Streamer(std::string_view("2 noSuchKind noSuchKind 1 1 1 0: 0 0 0:")).asUDM(cls);
    ADD_FAILURE() << "no refusal";
  } catch (const IException& e) {
    EXPECT_EQ(e.text(), KivMessages::instance()->loadString(586, "noSuchKind", "Ord").str());
  }
  EXPECT_EQ(cls->getUDM("noSuchKind"), nullptr);
  EXPECT_EQ(cls->getPredefinedUDMList().numberOfElements(), 0u);

  // A query without parameters stays on one line.
  auto* plain = new PreDefinedQuery("all", new SqlStatementInfo("all", "SELECT", ""), cls);
  cls->addPDQ(plain);
  EXPECT_EQ(Streamer(*plain).recordText().str().find('\n'), std::string::npos);
  // Taken out again so that the empty query list checked at the end shows that no refused record
  // left a query behind.
  cls->deletePDQ(plain);

  // These cases build on the state set up above: GETORD is registered with one parameter, and
  // "purge" is still in the class, which is why the last record collides with it and gives 502.
  struct Case {
    const char* text;
    std::function<void(const Streamer&)> read;
    unsigned long message;
  } cases[] = {
      // Method parameters that outnumber the statement's, or differ from
      // the procedure's.
      {"2 q q 0: 1 1 0 1 0: 0 1\n 14: 1 p long 1 1", [&](const Streamer& s) { s.asPDQ(cls); }, 408},
      {"2 u u 1 0 1 0: 1 0 3: SQL 30: 1 A 6: 1 2 0: 4 0 Y 1 0: 0", [&](const Streamer& s) { s.asUDM(cls); }, 408},
      {"2 GETORD c c 0: 0 1 0 1 0", [&](const Streamer& s) { s.asSPC(db, cls, true); }, 408},
      {"2 GETORD c c 0: 0 1 0 1 1", [&](const Streamer& s) { s.asSPC(db, cls, false); }, 408},
      {"3 GETORD c c 0: 0 1 0 1 1 0:", [&](const Streamer& s) { s.asSPC(db, cls, false); }, 405},
      {"2 q q 0: 1 1 0 1 0: 99999999999 0", [&](const Streamer& s) { s.asPDQ(cls); }, 408},
      {"1 GETORD 2 30: 1 A 6: 1 2 0: 4 0 Y 1 0: 0", [&](const Streamer& s) { delete s.asSP(db); }, 408},
      // A method name already in use.
      {"2 purge purge 1 0 1 0: 0 0 6: DELETE", [&](const Streamer& s) { s.asUDM(cls); }, 502},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    expectKivMessage([&] { c.read(Streamer(std::string_view(c.text))); }, c.message);
  }
  // A missing procedure raises an assertion and not a numbered message. Only the beginning of its
  // text is compared, up to the bracket after the file name, so whatever follows may change.
  try {
    Streamer(std::string_view("2 NOSUCH c c 0: 0 1 0 1 0")).asSPC(db, cls, true);
    ADD_FAILURE() << "a call of a missing procedure was read";
  } catch (const IException& e) {
    // The assertion names its expression and file as the compiler has them.
    EXPECT_TRUE(IString(e.text()).startsWith("Assertion failed: procedure != nullptr recordreaders.cpp(")) << e.text();
  }
  // Refused queries and calls must leave nothing in the class. User-defined methods are not
  // checked here, since "purge" was added on purpose.
  EXPECT_TRUE(cls->getPDQList().isEmpty());
  EXPECT_TRUE(cls->getSPCPOList().isEmpty());
  EXPECT_TRUE(cls->getSPCManagerList().isEmpty());
}

}  // namespace
