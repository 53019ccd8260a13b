// schemamapping_test.cpp - the parser of the schema-mapping text that old
// mapping files embed: the graph it builds and the messages it records.
#include "mappingfile/schemamapping.hpp"

#include <gtest/gtest.h>

#include <sstream>

using namespace schema;

namespace {

// What one parse gives back: the result code, the graph and the recorded messages. The tests take
// plain pointers out of the graph, so a Parsed stays in a local variable for as long as they are
// followed.
struct Parsed {
  int result;
  std::unique_ptr<SchemaMap> root;
  SchemaErrorList errors;
};

// Each call starts with an error list of its own, so no message of an earlier text shows up in a
// later check. The positions in the messages are line and column within the text passed here.
Parsed parse(const std::string& text) {
  Parsed p;
  std::istringstream in(text);
  p.result = parseSchemaMapping(in, "text", p.root, p.errors);
  return p;
}

// Every message ends with a line feed, so a search text with a line feed in it also proves that
// two messages stand directly one after the other. The joined text doubles as failure output.
std::string messages(const Parsed& p) {
  std::string all;
  for (const std::string& m : p.errors.messages) all += m + "\n";
  return all;
}

const char* const oneInterface =
    "SCHEMA_MAPPING S\n"
    "INTERFACE Order\n"
    "DATASTORE_NAME STORES\n"
    "DATASTORE_TYPE Skarn\n"
    "TABLE OWNER.ORD\n"
    "ATTRIBUTE ordno\n"
    "ATTRIBUTE_TYPE long\n"
    "TABLE OWNER.ORD\n"
    "COLUMN ORDNO\n"
    "COLUMN_TYPE integer\n"
    "END_ATTRIBUTE\n"
    "KEY ORDNO\n"
    "KEY_TYPE integer\n"
    "END_INTERFACE\n"
    "END_SCHEMA_MAPPING\n";

TEST(SchemaMapping, OneInterfaceMapsItsAttributeAndKeyToOneTable) {
  Parsed p = parse(oneInterface);
  ASSERT_TRUE(p.root);
  EXPECT_EQ(p.result, 0) << messages(p);
  ASSERT_EQ(p.root->interfaces.size(), 1u);
  ObjClass* cls = p.root->findInterface("Order");
  ASSERT_TRUE(cls);
  ASSERT_EQ(cls->tables.size(), 1u);
  EXPECT_EQ(cls->firstTable()->name, "OWNER.ORD");
  // The text names OWNER.ORD twice, for the interface and again inside the attribute; both lead to
  // one table object.
  EXPECT_EQ(p.root->tables.size(), 1u);
  ObjAttr* attr = cls->findAttribute("ordno");
  ASSERT_TRUE(attr);
  EXPECT_EQ(attr->type, 2);
  ASSERT_TRUE(attr->firstColumn());
  EXPECT_EQ(attr->firstColumn()->name, "ORDNO");
  EXPECT_EQ(attr->firstColumn()->type, 2);
  ASSERT_EQ(cls->keys.size(), 1u);
  // Compares pointers: the key is the attribute's own column, not a second one of the same name,
  // so the way back from the key reaches the attribute.
  EXPECT_EQ(cls->keys[0], attr->firstColumn());
  EXPECT_EQ(cls->keys[0]->firstAttribute(), attr);
  ASSERT_TRUE(cls->datastore);
  EXPECT_EQ(cls->datastore->name, "STORES");
  EXPECT_EQ(cls->datastore->typeText, "Skarn");
}

// An interface over table T with one attribute a of the given type,
// mapped to column C of the given column type.
std::string interfaceWith(const std::string& attrType, const std::string& columnType,
                          const std::string& extra = "") {
  return "SCHEMA_MAPPING S\nINTERFACE I\nDATASTORE_NAME D\nTABLE T\nATTRIBUTE a\nATTRIBUTE_TYPE " + attrType +
         "\nTABLE T\nCOLUMN C\nCOLUMN_TYPE " + columnType + "\n" + extra + "END_ATTRIBUTE\nKEY C\nEND_INTERFACE\n";
}

TEST(SchemaMapping, TypesWithSizes) {
  struct Case {
    const char* attrType;
    const char* columnType;
    short attrCode;
    short columnCode;
    long length, scale;
    bool clean;
  };
  // A type is read whole or left at typeNotSet. A column decimal(10,2) gives code 3, length 10 and
  // scale 2, whereas decimal(0,2) is refused for its zero length and char for having none.
  // Attribute types are written with angle brackets and keep to codes of their own: string<20> is
  // 11, where char(20) is 9.
  const Case cases[] = {
      {"long", "decimal(10,2)", 2, 3, 10, 2, true},
      {"long", "DECIMAL(7, 3)", 2, 3, 7, 3, true},
      {"string<20>", "char(20)", 11, 9, 20, 0, true},
      {"long", "integer", 2, 2, 0, 0, true},
      {"long", "char", 2, typeNotSet, 0, 0, false},
      {"long", "decimal(0,2)", 2, typeNotSet, 0, 0, false},
      {"long", "number", 2, typeNotSet, 0, 0, false},
      {"unsigned long", "integer", 4, 2, 0, 0, true},
      {"decimal<9,2>", "double", 27, 4, 0, 0, true},
      {"decimal", "double", typeNotSet, 4, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attrType) + " / " + c.columnType);
    Parsed p = parse(interfaceWith(c.attrType, c.columnType));
    ASSERT_TRUE(p.root);
    ObjAttr* a = p.root->findInterface("I")->findAttribute("a");
    EXPECT_EQ(a->type, c.attrCode);
    EXPECT_EQ(a->firstColumn()->type, c.columnCode);
    // Length and scale are compared only for a column type that was accepted.
    if (c.columnCode != typeNotSet) {
      EXPECT_EQ(a->firstColumn()->length, c.length);
      EXPECT_EQ(a->firstColumn()->scale, c.scale);
    }
    // One refused type, on either side, is enough to make the result nonzero, although the graph
    // is still returned.
    EXPECT_EQ(p.result == 0, c.clean) << messages(p);
  }
  Parsed p = parse(interfaceWith("long", "char"));
  EXPECT_NE(messages(p).find("(9,16): Column length is missing or 0\n(9,16): bad line: COLUMN_TYPE char"),
            std::string::npos)
      << messages(p);
}

TEST(SchemaMapping, GroupsSequencesAndInterfaceTypes) {
  Parsed p = parse(
      "SCHEMA_MAPPING S\nINTERFACE Other\nEND_INTERFACE\nINTERFACE I\nDATASTORE_NAME D\nTABLE T\n"
      "ATTRIBUTE a, b c\nATTRIBUTE_TYPE short long Other\nTABLE T\nCOLUMN C\nCOLUMN_TYPE smallint\nEND_ATTRIBUTE\n"
      "ATTRIBUTE s\nATTRIBUTE_TYPE sequence<Other>\nEND_ATTRIBUTE\n"
      "ATTRIBUTE_REMARKS x\n"
      "END_INTERFACE\n");
  ASSERT_TRUE(p.root);
  ObjClass* cls = p.root->findInterface("I");
  ObjAttr* a = cls->findAttribute("a");
  // Commas and blanks both separate the names of a group. Its members hang off the first one
  // through next, and the types are dealt out by position: short to a, long to b, Other to c.
  ASSERT_TRUE(a && a->next && a->next->next);
  EXPECT_EQ(a->type, 1);
  EXPECT_EQ(a->next->name, "b");
  EXPECT_EQ(a->next->type, 2);
  EXPECT_EQ(a->next->next->type, attrInterface);
  EXPECT_EQ(a->next->next->typeName, "Other");
  // Members of a group take the head's column; only heads are found by name.
  EXPECT_EQ(a->next->firstColumn(), a->firstColumn());
  EXPECT_EQ(cls->findAttribute("b"), nullptr);
  EXPECT_EQ(cls->findAnyAttribute("b"), a->next.get());
  ObjAttr* s = cls->findAttribute("s");
  EXPECT_EQ(s->type, attrSequence);
  EXPECT_EQ(s->typeName, "Other");
  std::string m = messages(p);
  // Attribute s has a type but neither a column nor a reference.
  EXPECT_NE(m.find("Attribute is not mapped to anything"), std::string::npos) << m;
  EXPECT_NE(m.find("bad line: ATTRIBUTE_REMARKS x"), std::string::npos) << m;  // no current attribute
}

TEST(SchemaMapping, KeysAndScopeNamedBeforeTheirAttributesWait) {
  Parsed p = parse(
      "SCHEMA_MAPPING S\nINTERFACE I\nDATASTORE_NAME D\nTABLE T U\nKEY U.C2 C\nKEY_TYPE integer integer\n"
      "SCOPE a nope\n"
      "ATTRIBUTE a\nATTRIBUTE_TYPE long\nTABLE T\nCOLUMN C\nCOLUMN_TYPE integer\nCOLUMN_PROPERTY primary_key:not_null\n"
      "END_ATTRIBUTE\n"
      "ATTRIBUTE b\nATTRIBUTE_TYPE long\nTABLE U\nCOLUMN C2\nCOLUMN_TYPE integer\nCOLUMN_PROPERTY 8\nEND_ATTRIBUTE\n"
      "KEY X.C\n"
      "END_INTERFACE\n");
  ASSERT_TRUE(p.root);
  ObjClass* cls = p.root->findInterface("I");
  // The two keys come from the first KEY line and keep its order, U.C2 before C, although the
  // attribute for C is declared first. The later KEY X.C names a table the interface does not have
  // and adds nothing.
  ASSERT_EQ(cls->keys.size(), 2u);
  EXPECT_EQ(cls->keys[0]->name, "C2");
  EXPECT_EQ(cls->keys[0]->table->name, "U");
  EXPECT_EQ(cls->keys[1]->firstAttribute()->name, "a");
  // Property names joined by a colon are combined into one set of flags; a plain number, as for C2
  // below, is taken as the flags themselves.
  EXPECT_EQ(cls->keys[1]->flags, propPrimaryKey | propNotNull);
  EXPECT_EQ(cls->keys[0]->flags, 8u);
  ASSERT_EQ(cls->scope.size(), 1u);
  EXPECT_EQ(cls->scope[0]->name, "a");
  std::string m = messages(p);
  EXPECT_NE(m.find("(23,1): Attribute name for the scope undefined : nope"), std::string::npos) << m;
  EXPECT_NE(m.find("bad line: KEY X.C"), std::string::npos) << m;
  EXPECT_EQ(p.errors.messages.size(), 3u) << m;  // and END_INTERFACE as a bad line
}

TEST(SchemaMapping, RemarksPairWithTheirObjects) {
  Parsed fewer = parse(interfaceWith("long", "integer", "COLUMN_REMARKS\n"));
  EXPECT_EQ(fewer.result, 0) << messages(fewer);
  // The quotes hold comma and blanks together as one remark, so this line offers two remarks for a
  // single column. The other way round, fewer remarks than columns, is no error.
  Parsed more = parse(interfaceWith("long", "integer", "COLUMN_REMARKS \"one, with comma\" two\n"));
  EXPECT_NE(messages(more).find("Column remarks declaration error"), std::string::npos);
  EXPECT_EQ(more.root->findInterface("I")->findAttribute("a")->firstColumn()->remarks, "");
  Parsed one = parse(interfaceWith("long", "integer", "COLUMN_REMARKS \"one, with comma\"\n"));
  EXPECT_EQ(one.root->findInterface("I")->findAttribute("a")->firstColumn()->remarks, "one, with comma");
}

TEST(SchemaMapping, ReferenceBetweenTwoInterfaces) {
  Parsed p = parse(
      "SCHEMA_MAPPING S\n"
      "INTERFACE Cust\nDATASTORE_NAME D\nTABLE CUST\nATTRIBUTE id\nATTRIBUTE_TYPE long\nTABLE CUST\nCOLUMN ID\n"
      "COLUMN_TYPE integer\nEND_ATTRIBUTE\nKEY ID\nEND_INTERFACE\n"
      "INTERFACE Ord\nDATASTORE_NAME D\nTABLE ORD\nATTRIBUTE no\nATTRIBUTE_TYPE long\nTABLE ORD\nCOLUMN NO\n"
      "COLUMN_TYPE integer\nEND_ATTRIBUTE\n"
      "ATTRIBUTE cust\nATTRIBUTE_TYPE Cust\nREFERENCE_NAME R\nEND_ATTRIBUTE\nKEY NO\nEND_INTERFACE\n"
      "REFERENCE R\nFROM_INTERFACE Ord\nFROM_ATTRIBUTE cust\nFROM_TABLE ORD\nFROM_COLUMN CUSTID\n"
      "FROM_COLUMN_TYPE integer\nTO_INTERFACE Cust\nEND_REFERENCE\nEND_SCHEMA_MAPPING\n");
  ASSERT_TRUE(p.root);
  // Attribute cust has no column of its own; its REFERENCE_NAME is enough to count as mapped, even
  // though reference R is declared only after both interfaces.
  EXPECT_EQ(p.result, 0) << messages(p);
  ASSERT_EQ(p.root->datastores.size(), 1u);  // both interfaces share the datastore
  ObjReference* r = p.root->findReference("R");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->fromInterface, p.root->findInterface("Ord"));
  EXPECT_EQ(r->toInterface, p.root->findInterface("Cust"));
  EXPECT_EQ(r->fromAttribute->name, "cust");
  ASSERT_EQ(r->fromColumns.size(), 1u);
  EXPECT_EQ(r->fromColumns[0]->type, 2);

  // A reference from an interface without tables, to no interface.
  Parsed bad = parse(
      "SCHEMA_MAPPING S\nINTERFACE Cust\nDATASTORE_NAME D\nTABLE CUST\nATTRIBUTE id\nATTRIBUTE_TYPE long\n"
      "TABLE CUST\nCOLUMN ID\nCOLUMN_TYPE integer\nEND_ATTRIBUTE\nKEY ID\nEND_INTERFACE\n"
      "INTERFACE Ord\nATTRIBUTE cust\nATTRIBUTE_TYPE Cust\nREFERENCE_NAME R\nEND_ATTRIBUTE\nEND_INTERFACE\n"
      "REFERENCE R\nFROM_INTERFACE Ord\nFROM_TABLE NONE\nEND_REFERENCE\n");
  std::string m = messages(bad);
  EXPECT_NE(m.find("FROM_TABLE does not exist"), std::string::npos) << m;
  EXPECT_NE(m.find("(22,1): TO_INTERFACE name missing from reference"), std::string::npos) << m;
}

TEST(SchemaMapping, DamagedTextIsReportedLineByLine) {
  // A repeated interface fails, and what follows up to its end applies to
  // no interface; an unknown keyword and an unclosed quote are bad lines; a
  // last line without its line end is not executed.
  Parsed p = parse(std::string(oneInterface) +
                   "INTERFACE Order\nTABLE X\nEND_INTERFACE\nFROB\nSCHEMA_REMARKS \"open\n# comment\n\n"
                   "SCHEMA_REMARKS late");
  // Refused lines make the result 1 but do not cost the graph built before them.
  ASSERT_TRUE(p.root);
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(p.root->interfaces.size(), 1u);
  EXPECT_EQ(p.root->remarks, "");
  // The whole list is compared, so the comment and the blank line are shown to add no message.
  // TABLE X is refused at column 5, the end of its keyword, because no interface is current by
  // then; END_INTERFACE fails for the same reason.
  EXPECT_EQ(messages(p),
            "(16,15): Interface name already exists : Order\n"
            "(16,15): bad line: INTERFACE Order\n"
            "(17,5): bad line: TABLE X\n"
            "(18,13): bad line: END_INTERFACE\n"
            "(19,4): bad line: FROB\n"
            "(20,20): bad line: SCHEMA_REMARKS \"open\n"
            "(22,18): incomplete line:  SCHEMA_REMARKS late\n");
}

TEST(SchemaMapping, OnlyTwentyMessagesAreKept) {
  std::string text;
  for (int i = 1; i <= 21; ++i) text += "BAD" + std::to_string(i) + "\n";
  Parsed p = parse(text);
  EXPECT_EQ(p.result, 1);
  ASSERT_EQ(p.errors.messages.size(), 20u);
  EXPECT_EQ(p.errors.messages.back(), "(20,5): bad line: BAD20");
  EXPECT_FALSE(p.root);
}

// Overflow differs from a bad line: the graph is given up, although SCHEMA_MAPPING was already
// read. The three texts exceed the limit of a quoted text, of a name and of a keyword.
TEST(SchemaMapping, OverlongTokensAndNamesGiveNoRoot) {
  for (const std::string& text : {"SCHEMA_MAPPING S\nSCHEMA_REMARKS \"" + std::string(256, 'r') + "\"\n",
                                  "SCHEMA_MAPPING S\nINTERFACE " + std::string(100, 'I') + "\n",
                                  "SCHEMA_MAPPING S\n" + std::string(300, 'K') + "\n"}) {
    Parsed p = parse(text);
    EXPECT_FALSE(p.root);
    EXPECT_TRUE(p.errors.overflow);
    EXPECT_EQ(p.result, 1);
  }
  // The longest that fit: 99 characters for a name and 255 for a quoted text, each one less than
  // above. The interface is left open, and SCHEMA_REMARKS still reaches the root from inside it.
  Parsed fits = parse("SCHEMA_MAPPING S\nINTERFACE " + std::string(99, 'I') + "\nSCHEMA_REMARKS \"" +
                      std::string(255, 'r') + "\"\n");
  ASSERT_TRUE(fits.root);
  EXPECT_EQ(fits.root->interfaces.size(), 1u);
  EXPECT_EQ(fits.root->remarks.size(), 255u);
}

TEST(SchemaMapping, FilesByName) {
  std::unique_ptr<SchemaMap> root;
  SchemaErrorList errors;
  EXPECT_EQ(parseSchemaMapping("", root, errors), 2);
  EXPECT_EQ(errors.messages, std::vector<std::string>{"Input file not specified"});
  EXPECT_EQ(parseSchemaMapping("/nonexistent/schema.txt", root, errors), 3);
  // The list is the one the call before had filled, yet it holds a single message: each call by
  // name starts by emptying it. Result 3 stands for a file that cannot be opened, 2 for none being
  // named.
  EXPECT_EQ(errors.messages, std::vector<std::string>{"Input file open error"});
  EXPECT_FALSE(root);
}

}  // namespace
