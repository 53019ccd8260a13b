// kivfile2_test.cpp - conversion of version 1 and 2 binary mapping files to
// version-3 text: the records made of each tag, the completion from the
// schema-mapping text, and the refusal of damaged files.
#include "mappingfile/kivfile2.hpp"

#include "core/model/kivmessages.hpp"
#include "kiv/testing/scoped_env.h"
#include "mappingfile/tests/kiv2builder.hpp"
#include "trellis/iexception.hpp"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

// One version-3 record line, with the length of its fields computed.
std::string line(const std::string& tag, const std::string& fields) {
  return tag + " " + std::to_string(fields.size()) + ": " + fields + "\n";
}

const std::string header = "KIV103 GA 1.0\nSE 5: 1 1 .\n";

class Kiv2Test : public ::testing::Test {
protected:
  void SetUp() override {
    language_.emplace("KIVLANG", "CPP");
    std::string files = (std::filesystem::temp_directory_path() / "kiv2filesXXXXXX").string();
    std::string temp = (std::filesystem::temp_directory_path() / "kiv2tempXXXXXX").string();
    files_ = ::mkdtemp(files.data());
    temp_ = ::mkdtemp(temp.data());
    tmpdir_.emplace("TMPDIR", temp_);
  }
  void TearDown() override {
    tmpdir_.reset();
    language_.reset();
    std::filesystem::remove_all(files_);
    std::filesystem::remove_all(temp_);
  }

  std::string path() const { return files_ + "/old.kiv"; }
  std::string convert(const Kiv2Builder& b, std::size_t size = std::string::npos) {
    b.write(path(), size);
    return convertKivFile2(path());
  }
  // The message and error id of a failed conversion; "" and 0 for success.
  std::pair<std::string, unsigned long> failure(const Kiv2Builder& b, std::size_t size = std::string::npos) {
    try {
      convert(b, size);
    } catch (const IException& e) {
      return {e.text(), e.errorId()};
    }
    return {"", 0};
  }
  static std::string message(unsigned long number) { return KivMessages::instance()->loadString(number).str(); }
  bool tempDirEmpty() const { return std::filesystem::is_empty(temp_); }

  std::string files_, temp_;

private:
  std::optional<kiv::testing::ScopedEnv> language_;
  std::optional<kiv::testing::ScopedEnv> tmpdir_;
};

// --- the whole conversion

TEST_F(Kiv2Test, Version2FileOfOneMappedTableGivesItsVersion3Records) {
  std::string text = convert(orderFile(2));
  EXPECT_EQ(text, header + line("DB", "1 STORES 1") + line("TBL", "1 23: 1 ORD OWNER STORES 1 0: 0: 0") +
                      line("COL", "1 ORDNO 0: 2 4 0 N") + line("PKEY", "1 1 ORDNO") +
                      line("CLS", "1 Order ORDDLL Order 1 0 1 src 0 0: 1 0: 23: 1 ORD OWNER STORES 1 0: 1 1 3 0 0: 0: "
                                  "0 9: Maps ORD. 0: 1") +
                      line("ATTR", "1 ORDNO ordno 1 long 1 1 0 18: Maps column ORDNO."));
  EXPECT_TRUE(tempDirEmpty());
}

TEST_F(Kiv2Test, Version1FileTakesKeysAndDataIdentifiersFromColumnsAndText) {
  // Version 1: the key sequence in the column data puts a column into the
  // key before those of the key list; the flags word means embedded SQL,
  // generated, with make and definition files; the data identifier comes
  // from the text's key, not from the attribute flags.
  Kiv2Builder b(1);
  b.tableHead("OWNER.ORD").column("ORDNO", 2, 4, 2).column("ITEM", 1, 2).keyList({"ITEM"}).endTable();
  b.tag(0x0104, "Order").tag(0x0004, Kiv2Builder::classData(0x0001)).attribute("ordno", 0).attribute("item", 0).endClass();
  b.schemaText(oneClassText("Order", "OWNER.ORD", {{"ordno", "ORDNO"}, {"item", "ITEM"}}));
  std::string text = convert(b);
  EXPECT_NE(text.find(line("PKEY", "1 2 ORDNO ITEM")), std::string::npos) << text;
  EXPECT_NE(text.find(line("CLS", "1 Order 0: Order 1 0 1 0: 1 0: 1 0: 23: 1 ORD OWNER STORES 1 0: 1 1 3 1 0: 0: 0 "
                                  "9: Maps ORD. 0: 1")),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(line("ATTR", "1 ORDNO ordno 1 long 1 1 0 18: Maps column ORDNO.")), std::string::npos) << text;
  EXPECT_NE(text.find(line("ATTR", "1 ITEM item 1 short 1 0 0 17: Maps column ITEM.")), std::string::npos) << text;
}

TEST_F(Kiv2Test, FileOfAnEmptySchemaMappingTextIsAnEmptySession) {
  for (int version : {1, 2}) {
    Kiv2Builder b(version);
    b.schemaText(kNoClassesText);
    EXPECT_EQ(convert(b), header) << version;
  }
}

TEST_F(Kiv2Test, RecordsFollowTheirDatabaseTableAndClass) {
  // Two tables of two databases, only the second mapped; a class whose
  // interface names no table of the file; fillers between tags.
  Kiv2Builder b(2);
  b.tableHead("A.T1", "DB1").column("C", 2).keyList({}).endTable();
  b.tag(0x0000, "xyz");
  b.tableHead("A.T2", "DB2", 2).column("C1", 2).column("C2", 10, 20, 0, true).keyList({"C1"}).endTable();
  b.classHead("K").attribute("c2").attribute("c1").endClass();
  b.classHead("Lost").attribute("x").endClass();
  b.tag(0x0000, "");
  std::string text = oneClassText("K", "A.T2", {{"c2", "C2"}, {"c1", "C1"}}, "C1");
  text.replace(text.find("END_SCHEMA_MAPPING"), 18,
               "INTERFACE Lost\nDATASTORE_NAME X\nTABLE A.NOPE\nATTRIBUTE x\nATTRIBUTE_TYPE long\nTABLE A.NOPE\n"
               "COLUMN C\nCOLUMN_TYPE integer\nEND_ATTRIBUTE\nKEY C\nEND_INTERFACE\n");
  b.schemaText(text);

  std::string out = convert(b);
  std::vector<std::string> tags;
  for (std::size_t start = 0; start < out.size();) {
    std::size_t end = out.find('\n', start);
    std::string l = out.substr(start, end - start);
    tags.push_back(l.substr(0, l.find(' ')));
    start = end + 1;
  }
  EXPECT_EQ(tags, (std::vector<std::string>{"KIV103", "SE", "DB", "TBL", "COL", "PKEY", "DB", "TBL", "COL", "COL",
                                            "PKEY", "CLS", "ATTR", "ATTR"}));
  EXPECT_NE(out.find(line("DB", "1 DB2 2")), std::string::npos);
  EXPECT_NE(out.find(line("COL", "1 C2 0: 10 20 0 Y")), std::string::npos);
  EXPECT_NE(out.find(line("ATTR", "1 C2 c2 1 IString 1 0 0 15: Maps column C2.")), std::string::npos) << out;
}

// --- tables, views and classes

TEST_F(Kiv2Test, ConstraintsOfATableBecomeForeignKeys) {
  Kiv2Builder b(2);
  b.tableHead("A.T").column("C", 2).keyList({"C"});
  b.tag(0x010C, "EMPTY").tag(0x020C);
  b.tag(0x010C, "FK").tag(0x000A, "B.U").tag(0x000C, "CR");
  b.keyList({"C"}).keyList({"D"}).tag(0x020C).endTable().schemaText(kNoClassesText);
  std::string text = convert(b);
  EXPECT_NE(text.find(line("FKEY", "1 FK 14: 1 U B 0: -1 0: C R 1 1\n C\n D")), std::string::npos) << text;
  EXPECT_EQ(text.find("EMPTY"), std::string::npos);

  // A constraint must end the table with its own end tag.
  Kiv2Builder wrongEnd(2);
  wrongEnd.tableHead("A.T").column("C", 2).keyList({"C"});
  wrongEnd.tag(0x010C, "E").tag(0x020C).tag(0x0202).top();
  EXPECT_EQ(failure(wrongEnd), std::make_pair(message(315), 315ul));
}

TEST_F(Kiv2Test, ReadOnlyTablesAndViewsMakeTheirClassesReadOnly) {
  for (bool view : {false, true}) {
    Kiv2Builder b(2);
    if (view) {
      b.tag(0x0102, "A.V").tag(0x0006, Kiv2Builder::database("SKARN", "IGNORED", 1)).tag(0x000A, "remarks here");
      b.tag(0x0005, Kiv2Builder::u16(1)).tag(0x0109, "C").tag(0x000A, "a remark");
      b.tag(0x0009, Kiv2Builder::columnData(3, 10, 0, 0, false)).tag(0x000A).tag(0x0209);
      for (int i = 0; i < 4; ++i) b.tag(0x0108).tag(0x0008, Kiv2Builder::u16(1) + "x").tag(0x0208);
      b.tag(0x0202).top();
    } else {
      b.tableHead("A.V", "DB", 1, true).column("C", 3, 10).keyList({}).endTable();
    }
    b.classHead("K").attribute("c").endClass().schemaText(oneClassText("K", "A.V", {{"c", "C"}}, "C"));
    std::string text = convert(b);
    SCOPED_TRACE(text);
    // Decimals were doubles in old classes; the column keeps its type.
    EXPECT_NE(text.find(" 1 K 0: K 1 1 1 0: 0 0: 1 0: "), std::string::npos);
    EXPECT_NE(text.find(line("ATTR", "1 C c 1 double 1 0 0 14: Maps column C.")), std::string::npos);
    if (view) {
      EXPECT_NE(text.find(line("VIEW", "1 13: 1 V A 0: 1 0: 12: remarks here 1")), std::string::npos);
      EXPECT_NE(text.find(line("COL", "1 C 8: a remark 6: 1 3 0: 10 0 N")), std::string::npos);
      EXPECT_NE(text.find(line("DB", "1 0: 1")), std::string::npos);
    } else {
      EXPECT_NE(text.find(line("COL", "1 C 0: 3 10 0 N")), std::string::npos);
    }
  }
}

TEST_F(Kiv2Test, AttributeTypesFollowTheColumnsTheyMap) {
  // TIMESTAMP attributes start as strings; an unsupported column type
  // drops its attribute and keeps the others.
  Kiv2Builder b(2);
  b.tableHead("A.T").column("TS", 8, 26).column("ODD", 5).column("N", 1, 2).keyList({"N"}).endTable();
  b.classHead("K").attribute("ts").attribute("odd").attribute("n").endClass();
  std::string text = "SCHEMA_MAPPING S\nINTERFACE K\nDATASTORE_NAME D\nTABLE A.T\n";
  for (auto [a, c] : {std::pair{"ts", "TS"}, {"odd", "ODD"}, {"n", "N"}})
    text += std::string("ATTRIBUTE ") + a + "\nATTRIBUTE_TYPE long\nTABLE A.T\nCOLUMN " + c +
            "\nCOLUMN_TYPE integer\nEND_ATTRIBUTE\n";
  b.schemaText(text + "KEY N\nEND_INTERFACE\n");
  std::string out = convert(b);
  EXPECT_NE(out.find(line("ATTR", "1 TS ts 1 IString 1 0 0 15: Maps column TS.")), std::string::npos) << out;
  EXPECT_NE(out.find(line("COL", "1 ODD 0: -126 4 0 N")), std::string::npos) << out;
  EXPECT_EQ(out.find(" odd "), std::string::npos) << out;
  EXPECT_NE(out.find(" n 1 short "), std::string::npos) << out;
}

TEST_F(Kiv2Test, ClassSettingsAndNames) {
  // Version 2 flags 0x0141: not generated, make file, no definition file,
  // notifications, the DLL name used, not read-only. Flags 0x0038 with bit 0
  // clear drop the class and its attributes. Names that are no C++
  // identifiers are numbered across the file (classes) and per class
  // (attributes).
  Kiv2Builder b(2);
  b.tableHead("A.T").column("C", 2).column("D", 2).keyList({"C"}).endTable();
  b.tableHead("A.U").column("C", 2).keyList({"C"}).endTable();
  b.classHead("gone", 0x0038).attribute("c").endClass();
  b.classHead("1st", 0x0141, "LIB").attribute("2a").attribute("b c").attribute("ok").endClass();
  b.classHead("2nd", 0x017B).longTag(0x0009, "long form inner tag is skipped").attribute("x y").endClass();
  std::string text = oneClassText("1st", "A.T", {{"2a", "C"}, {"b c", "D"}, {"ok", "C"}}, "C");
  text.replace(text.find("END_SCHEMA_MAPPING"), 18,
               "INTERFACE 2nd\nDATASTORE_NAME X\nTABLE A.U\nATTRIBUTE \"x y\"\nATTRIBUTE_TYPE long\nTABLE A.U\n"
               "COLUMN C\nCOLUMN_TYPE integer\nEND_ATTRIBUTE\nKEY C\nEND_INTERFACE\n");
  text.replace(text.find("ATTRIBUTE b c"), 13, "ATTRIBUTE \"b c\"");
  b.schemaText(text);
  std::string out = convert(b);
  SCOPED_TRACE(out);
  EXPECT_NE(out.find(line("CLS", "1 Table1 LIB Table1 1 0 1 0: 0 0: 1 0: 17: 1 T A STORES 1 0: 1 1 3 0 0: 0: 0 "
                                 "7: Maps T. 0: 1")),
            std::string::npos);
  EXPECT_NE(out.find(" C column1 1 long "), std::string::npos);
  EXPECT_NE(out.find(" D column2 1 long "), std::string::npos);
  EXPECT_NE(out.find(" C ok 1 long "), std::string::npos);
  // 0x017B: generated, the DLL name not used, read-only.
  EXPECT_NE(out.find("1 Table2 0: Table2 0 1 1 0: 0 0: 1 0: 17: 1 U A STORES 1 0: 1 1 3 1 0: 0: 0 7: Maps U."),
            std::string::npos);
  EXPECT_NE(out.find(" C column1 1 long "), out.rfind(" C column1 1 long "));
  EXPECT_EQ(out.find("gone"), std::string::npos);
}

// Old files may give two classes one library, as the short forms of names
// that share their first seven characters do: a later class takes a free
// name, counted on from the one it had; a class whose library is free
// keeps it. Without a DLL name the class name names the library. Nothing
// is lost, so nothing is noticed: a notice fails zoracmd's run.
TEST_F(Kiv2Test, ClassesThatShareALibraryTakeFreeOnes) {
  struct Class {
    const char* name;
    const char* dll;
    const char* library;  // in the converted record, "0:" for none
  };
  const Class classes[] = {{"Customer_orders", "CUSTOME1", "CUSTOME1"},
                           {"Customer_notes", "Custome1", "Custome2"},
                           {"Custome2", "", "Custome3"},
                           {"Sl_log_1", "", "0:"},
                           {"Sl_log_2", "Sl_log_1", "Sl_log_2"}};
  Kiv2Builder b(2);
  std::string text = "SCHEMA_MAPPING S\n";
  for (std::size_t i = 0; i < std::size(classes); ++i)
    b.tableHead("A.T" + std::to_string(i)).column("C", 2).keyList({"C"}).endTable();
  for (std::size_t i = 0; i < std::size(classes); ++i) {
    b.classHead(classes[i].name, 0x0141, classes[i].dll).attribute("c").endClass();
    const std::string one = oneClassText(classes[i].name, "A.T" + std::to_string(i), {{"c", "C"}}, "C");
    text += one.substr(one.find("INTERFACE"), one.find("END_SCHEMA_MAPPING") - one.find("INTERFACE"));
  }
  b.schemaText(text + "END_SCHEMA_MAPPING\n");
  b.write(path());
  std::vector<IString> notices;
  const std::string out = convertKivFile2(path(), &notices);
  for (const Class& c : classes)
    EXPECT_NE(out.find(std::string(" ") + c.name + " " + c.library + " " + c.name + " "), std::string::npos)
        << c.name << "\n" << out;
  EXPECT_EQ(notices.size(), 0u);
}

// --- refused files

TEST_F(Kiv2Test, RefusedHeaders) {
  const std::pair<std::string, std::string> cases[] = {
      {"version 3", "KIV1" + Kiv2Builder::u16(3)},
      {"version 0", "KIV1" + Kiv2Builder::u16(0)},
      {"wrong magic", "KIV2" + Kiv2Builder::u16(2)},
      {"version cut short", "KIV1" + Kiv2Builder::u8(0)},
      {"empty file", ""},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    std::ofstream(path(), std::ios::binary | std::ios::trunc) << bytes;
    try {
      convertKivFile2(path());
      ADD_FAILURE();
    } catch (const IException& e) {
      EXPECT_EQ(e.text(), message(313));
      EXPECT_EQ(e.errorId(), 315u);
    }
  }
  try {
    convertKivFile2(files_ + "/missing.kiv");
    ADD_FAILURE();
  } catch (const IException& e) {
    EXPECT_EQ(e.errorId(), 315u);
  }
}

TEST_F(Kiv2Test, RefusedTags) {
  using Result = std::pair<std::string, unsigned long>;
  struct Case {
    const char* name;
    Kiv2Builder file;
    Result expected;
  };
  Kiv2Builder trailingFiller(2);
  trailingFiller.tableHead("A.T").column("C", 2).keyList({}).endTable().tag(0x0000, "pad");
  Kiv2Builder unknownTop(2);
  unknownTop.tag(0x0105, "x");
  Kiv2Builder longInner(2);
  longInner.tag(0x0101, "A.T").tag(0x0006, Kiv2Builder::database("S", "D", 1)).longTag(0x000A, "comment");
  Kiv2Builder shortColumnData(2);
  shortColumnData.tableHead("A.T").tag(0x0109, "C").tag(0x000A).tag(0x0009, Kiv2Builder::u32(1));
  Kiv2Builder longText(2);
  longText.tableHead(std::string(256, 'T'));
  Kiv2Builder longBlock(2);
  longBlock.tag(0x0101, "A.T").tag(0x0006, Kiv2Builder::database("S", std::string(253, 'D')));
  Kiv2Builder longClassName(2);
  longClassName.classHead(std::string(256, 'K'));
  Kiv2Builder strayClassString(2);
  strayClassString.tag(0x0104, "K").tag(0x0004, Kiv2Builder::u16(0) + Kiv2Builder::u16(0) + Kiv2Builder::u16(9) + "x");
  Kiv2Builder classWithoutText(2);
  classWithoutText.tableHead("A.T").column("C", 2).keyList({}).endTable().classHead("K").attribute("c").endClass();
  Kiv2Builder danglingAttribute(2);
  danglingAttribute.tableHead("A.T").column("C", 2).keyList({}).endTable().classHead("K").attribute("other").endClass();
  danglingAttribute.schemaText(oneClassText("K", "A.T", {{"c", "C"}}, "C"));
  Kiv2Builder textCutShort(2);
  textCutShort.raw(Kiv2Builder::u16(0x0003) + Kiv2Builder::u16(100) + "SCHEMA_MAPPING S\n");
  Kiv2Builder tooLongToken(2);
  tooLongToken.schemaText("SCHEMA_MAPPING " + std::string(300, 'S') + "\n");

  const Result malformed{message(315), 315}, unreadable{message(313), 315};
  const Case cases[] = {
      {"trailing filler", trailingFiller, unreadable},
      {"unknown top-level tag", unknownTop, unreadable},
      {"long-form inner tag of a table", longInner, malformed},
      {"column data of 4 bytes", shortColumnData, malformed},
      {"text of 256 bytes", longText, malformed},
      {"database block of 257 bytes", longBlock, malformed},
      {"class name of 256 bytes", longClassName, malformed},
      {"counted string beyond the class data", strayClassString, malformed},
      {"class without schema-mapping text", classWithoutText, malformed},
      {"attribute that the text does not know", danglingAttribute, malformed},
      {"schema-mapping text cut short", textCutShort, unreadable},
      // Named at its line, as any line the text cannot take.
      {"schema-mapping token of 300 characters", tooLongToken,
       {KivMessages::instance()->loadString(585, "1").str(), 585}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failure(c.file), c.expected);
  }
  EXPECT_TRUE(tempDirEmpty());
}

// A line of the schema-mapping text that the parser cannot take would cost
// what it declares: the file is refused, naming the first such line, also
// where the fault shows only at the end of its attribute or class. A
// reference declaration, which the conversion does not read, and a zero
// after the last line end cost nothing and still load.
TEST_F(Kiv2Test, SchemaTextLineThatCannotBeTakenIsRefusedNamingIt) {
  const std::string text = oneClassText();
  auto changed = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    return t.replace(t.find(from), from.size(), to);
  };
  struct Case {
    const char* what;
    int version;
    std::string text;
    int line;  // 0: loads
  };
  const Case cases[] = {
      {"keyword of the key damaged", 1, changed("KEY ORDNO", "KXY ORDNO"), 12},
      // Faults that only the end of the attribute or the class finds are
      // named at the line that holds them.
      {"key column damaged", 1, changed("KEY ORDNO", "KEY ORDNX"), 12},
      {"attribute's column damaged", 1, changed("COLUMN ORDNO", "COLUMN ORDNX"), 12},
      {"attribute type damaged", 2, changed("ATTRIBUTE_TYPE long", "ATTRIBUTE_TYPE lonx"), 7},
      // A class the text names otherwise, or a name too long for the text.
      {"class renamed", 2, changed("INTERFACE Order", "INTERFACE Ordex"), 2},
      {"class name with a NUL", 2, changed("INTERFACE Order", std::string("INTERFACE Or\0der", 17)), 2},
      {"name of 300 characters", 2, changed("ATTRIBUTE ordno", "ATTRIBUTE " + std::string(300, 'o')), 6},
      {"keyword of the class's table damaged", 2, changed("TABLE OWNER.ORD\nATTRIBUTE", "TABLX OWNER.ORD\nATTRIBUTE"), 5},
      {"last line without its line end", 2, text.substr(0, text.size() - 1), 15},
      {"a reference nobody declared", 2, text + "REFERENCE R\nEND_REFERENCE\n", 0},
      {"a zero after the last line end", 1, text + std::string(1, '\0'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kiv2Builder b(c.version);
    b.tableHead("OWNER.ORD").column("ORDNO", 2).keyList({"ORDNO"}).endTable();
    b.classHead("Order").attribute("ordno").endClass().schemaText(c.text);
    const auto [refusal, id] = failure(b);
    if (c.line == 0)
      EXPECT_EQ(refusal, "");
    else
      EXPECT_EQ(std::make_pair(refusal, id),
                std::make_pair(KivMessages::instance()->loadString(585, IString(c.line)).str(), 585ul));
  }
  EXPECT_TRUE(tempDirEmpty());
}

TEST_F(Kiv2Test, LongFormTopLevelTagIsReadLikeTheShortForm) {
  Kiv2Builder b(2);
  b.longTag(0x0101, "A.T").tag(0x0006, Kiv2Builder::database("S", "D", 1)).tag(0x000A, "");
  b.column("C", 2).keyList({"C"}).endTable().schemaText(kNoClassesText);
  EXPECT_NE(convert(b).find(line("TBL", "1 12: 1 T A D 1 0: 0: 0")), std::string::npos);
}

// Inside a tag or between two: the schema-mapping text comes last, so a
// file cut after its header, its table or its class lacks it.
TEST_F(Kiv2Test, FileCutShortIsNeverReadAsComplete) {
  Kiv2Builder b = orderFile(2);
  // The header, the table, the class and the text end at the boundaries.
  const std::vector<std::size_t> whole = b.boundaries();
  ASSERT_EQ(whole.size(), 4u);
  for (std::size_t size = 6; size < b.bytes().size(); ++size) {
    auto [text, id] = failure(b, size);
    EXPECT_TRUE(id == 313 || id == 315) << "cut at " << size << " gives " << id;
  }
  for (std::size_t size : {whole[0], whole[1], whole[2]})
    EXPECT_EQ(failure(b, size), std::make_pair(message(315), 315ul)) << "cut at " << size;
  EXPECT_TRUE(tempDirEmpty());
}

TEST_F(Kiv2Test, TemporaryFileThatCannotBeMadeIsReported) {
  ::setenv("TMPDIR", (files_ + "/missing").c_str(), 1);
  EXPECT_EQ(failure(orderFile(2)), std::make_pair(message(313), 316ul));
}

}  // namespace
