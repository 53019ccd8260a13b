// Tests of whole mapping files: what kivSave3 writes for a session, what
// kivLoad3 builds from a file, and how each refuses what it cannot do.
#include "mappingfile/kiventries.hpp"

#include "core/model/sqlparaminfo.hpp"
#include "core/services/codamodel.hpp"
#include "mappingfixture.hpp"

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
    // The model root makes classes build their default methods from the
    // templates; these tests are about the file, so classes build none.
    model();
    ClassInfo::setDefaultMethodBuilder(nullptr);
    model()->setGenToCWD(true);
    model()->setGenDirectory(".");
  }
  void TearDown() override {
    ClassInfo::setDefaultMethodBuilder(nullptr);
    MappingTest::TearDown();
  }
  static codaModel* model() { return codaModel::instance(); }
  static std::string save() {
    std::ostringstream out;
    kivSave3(out);
    return out.str();
  }
  // Loads as the front does, in a batch update.
  static int load(const std::string& text) {
    std::istringstream in(text);
    model()->setBatchUpdate(true);
    try {
      int result = kivLoad3(in);
      model()->setBatchUpdate(false);
      return result;
    } catch (...) {
      model()->setBatchUpdate(false);
      throw;
    }
  }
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
      {"KIV103 GA 1.1\nSE 3: 2 1 .\n", 405},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    clearModel();
    expectKivMessage([&] { load(c.text); }, c.message);
  }
}

TEST_F(KivFileTest, CppVariantDropsJavaClassesWithTheirRecords) {
  buildSample();
  ClassInfo* cls = GlobClass::instance()->findClass("Ord", false);
  std::string text = save();
  // Make the class a Java class; its attribute record is then skipped
  // unread, even one that could not be read.
  std::string cppHead = "1 1 3 1 0:";
  text.replace(text.find(cppHead), cppHead.size(), "1 4 4 1 0:");
  text += "ATTR 3: 9 X\n";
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
