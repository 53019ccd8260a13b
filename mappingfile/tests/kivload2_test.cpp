// kivload2_test.cpp - kivLoad2: old binary mapping files load into the
// session through their version-3 text, and leave it dirty.
#include "core/services/codamodel.hpp"
#include "mappingfile/kiventries.hpp"
#include "mappingfile/tests/kiv2builder.hpp"
#include "mappingfile/tests/mappingfixture.hpp"

#include <filesystem>

namespace {

// Feeds kivLoad2 with binary files that Kiv2Builder assembles, then reads the global dictionaries
// and the dirty flag to see what the load did. SetUp runs the base set-up first, because that
// brings up the model root and empties the model, and only then clears the flag, so a dirty
// session found later comes from the test's own steps. The temporary directory is made anew for
// the test and removed in TearDown.
class KivLoad2Test : public MappingTest {
protected:
  void SetUp() override {
    MappingTest::SetUp();
    std::string dir = (std::filesystem::temp_directory_path() / "kivload2XXXXXX").string();
    dir_ = ::mkdtemp(dir.data());
    // The model root makes classes build their default methods from the
    // templates; these tests are about the file, so classes build none.
    codaModel::instance()->resetDirty();
    ClassInfo::setDefaultMethodBuilder(nullptr);
  }
  void TearDown() override {
    ClassInfo::setDefaultMethodBuilder(nullptr);
    std::filesystem::remove_all(dir_);
    MappingTest::TearDown();
  }
  // Hides the static load of MappingTest, which takes version-3 text and wraps the call in a batch
  // update. This one goes through a file on disk and sets no batch update.
  unsigned char load(const Kiv2Builder& b) {
    b.write(dir_ + "/old.kiv");
    return kivLoad2(IString(dir_ + "/old.kiv"));
  }

  std::string dir_;
};

TEST_F(KivLoad2Test, OldFilesLoadAsDirtySessions) {
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    // SetUp runs once for both rounds, so the second must drop the first one's table, class and
    // dirty flag, or its checks could pass on leftovers.
    clearModel();
    codaModel::instance()->resetDirty();
    // The result is 2 for the version-1 file as well, so it does not echo the file's version.
    EXPECT_EQ(load(orderFile(version)), 2);

    QualName name("OWNER.ORD");
    name.setDatabase("STORES");
    name.setDatastoreEnum(dbSkarn);
    tableInfo* table = ColumnSetDictionary::instance()->findTable(name.getFullyQualifiedName());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->getColumns().size(), 1u);
    ClassInfo* cls = GlobClass::instance()->findClass("Order", false);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->getGenLanguage(), langCpp);
    ASSERT_EQ(cls->getAttributes().size(), 1u);
    attrInfo* attr = cls->getAttributes()[0];
    EXPECT_EQ(attr->getName(), "ordno");
    EXPECT_EQ(attr->getColumn()->getName(), "ORDNO");
    EXPECT_EQ(attr->getAccessType(), "long");
    EXPECT_TRUE(attr->isDataId());
    // Classes of old files must be generated again.
    EXPECT_TRUE(cls->isDirty());
    EXPECT_FALSE(cls->isGenerated());
    EXPECT_TRUE(codaModel::instance()->isDirty());
  }
}

TEST_F(KivLoad2Test, FileWithoutClassesIsAnEmptyDirtySession) {
  Kiv2Builder b(2);
  b.schemaText(kNoClassesText);
  EXPECT_EQ(load(b), 2);
  EXPECT_TRUE(GlobClass::instance()->getClsDict().empty());
  EXPECT_TRUE(codaModel::instance()->isDirty());
}

TEST_F(KivLoad2Test, FileThatCannotBeConvertedLeavesTheSessionAlone) {
  tableInfo* existing = table("KEPT");
  // Adding the table may itself mark the model dirty, so the flag is cleared after it.
  codaModel::instance()->resetDirty();
  Kiv2Builder b = orderFile(2);
  b.tag(0x0105, "unknown");
  try {
    load(b);
    ADD_FAILURE();
  } catch (const IException& e) {
    EXPECT_EQ(e.errorId(), 315u);
  }
  // Compares pointers, so the very same table object must survive, not an equal one loaded in its
  // place.
  EXPECT_EQ(ColumnSetDictionary::instance()->findTable(existing->getQualNameObject().getFullyQualifiedName()),
            existing);
  EXPECT_EQ(GlobClass::instance()->findClass("Order", false), nullptr);
  EXPECT_FALSE(codaModel::instance()->isDirty());
}

}  // namespace
