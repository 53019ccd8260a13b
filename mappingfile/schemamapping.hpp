// schemamapping.hpp - the schema-mapping text that old binary mapping files
// carry, and its parser.
//
// Mapping files of versions 1 and 2 embed a line-oriented text that says how
// each class (an "interface" there) maps to tables: its datastore, its
// tables, its attributes with the columns, expressions or references they
// map to, its key columns, and references between interfaces. The parser
// turns the text into the object graph below, rooted in a SchemaMap. It is
// plain procedural code with an error list of its own and knows nothing of
// the model; the converter of old files reads the interfaces, their first
// table, their attributes with their columns and their key columns.
//
// The root owns every object of the graph: interfaces own their attributes
// (and each attribute the further members of its group), tables own their
// columns, references own the columns they declare. All other links are
// plain pointers into the graph. Names are compared exactly.
#ifndef MAPPINGFILE_SCHEMAMAPPING_HPP
#define MAPPINGFILE_SCHEMAMAPPING_HPP

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace schema {

// A type code that no statement has set.
constexpr short typeNotSet = -127;

// Attribute type codes that the parser itself looks at.
enum : short { attrSequence = 10, attrInterface = 13, attrDecimal = 27 };

// Column property bits.
enum : unsigned { propPrimaryKey = 1, propNotNull = 2, propNotNullWithDefault = 4 };

// Names are kept in fixed fields of this size, so a name has at most
// nameLimit - 1 characters; a token has at most tokenLimit - 1.
constexpr std::size_t nameLimit = 100;
constexpr std::size_t tokenLimit = 256;

struct ObjClass;
struct ObjAttr;
struct ObjReference;
struct DsTable;

struct DsStore {
  std::string name;
  std::string typeText;
  std::string nameText;
  std::string remarks;
};

struct DsColumn {
  std::string name;
  short type = typeNotSet;
  long length = 0;
  long scale = 0;
  DsTable* table = nullptr;
  std::vector<ObjAttr*> attributes;  // mapped to this column, first first
  unsigned flags = 0;
  std::string remarks;

  ObjAttr* firstAttribute() const { return attributes.empty() ? nullptr : attributes.front(); }
};

struct DsTable {
  std::string name;
  std::vector<ObjClass*> interfaces;
  std::vector<std::unique_ptr<DsColumn>> columns;
  std::string remarks;
};

struct ObjExpression {
  std::string sql;
  short type = typeNotSet;
  long length = 0;
  long scale = 0;
};

struct ObjAttr {
  std::string name;
  short type = typeNotSet;
  long length = 0;
  long scale = 0;
  ObjClass* interface = nullptr;
  std::string typeName;  // empty: none
  std::optional<std::string> toAttribute, toColumn, moduleName;
  std::unique_ptr<ObjExpression> expression;
  ObjReference* reference = nullptr;
  std::vector<DsColumn*> columns;
  std::string remarks;
  std::unique_ptr<ObjAttr> next;  // next member of the group declared with this one

  DsColumn* firstColumn() const { return columns.empty() ? nullptr : columns.front(); }
};

struct ObjClass {
  std::string name;
  long line = 0;  // of its INTERFACE statement in the text
  ObjClass* superInterface = nullptr;
  std::string superJoin;
  std::vector<std::string> joins, conditions, orderBy;
  std::vector<ObjAttr*> scope;
  DsStore* datastore = nullptr;
  std::vector<DsTable*> tables;
  std::vector<std::unique_ptr<ObjAttr>> attributes;  // group heads
  std::vector<DsColumn*> keys;
  std::string remarks;

  DsTable* firstTable() const { return tables.empty() ? nullptr : tables.front(); }
  // A group head of that name.
  ObjAttr* findAttribute(const std::string& name) const;
  // Any attribute of that name, members of groups included.
  ObjAttr* findAnyAttribute(const std::string& name) const;
};

struct ObjReference {
  std::string name;
  ObjClass* fromInterface = nullptr;
  ObjAttr* fromAttribute = nullptr;
  std::vector<DsTable*> fromTables;
  std::vector<std::unique_ptr<DsColumn>> fromColumns;
  DsTable* relationTable = nullptr;
  std::vector<std::unique_ptr<DsColumn>> fromRelationColumns;
  ObjClass* toInterface = nullptr;
  DsTable* toRelationTable = nullptr;
  std::vector<std::unique_ptr<DsColumn>> toRelationColumns;
};

struct SchemaMap {
  std::string name;
  std::string remarks;
  std::vector<std::unique_ptr<DsStore>> datastores;
  std::vector<std::unique_ptr<ObjClass>> interfaces;
  std::vector<std::unique_ptr<ObjReference>> references;
  std::vector<std::unique_ptr<DsTable>> tables;

  ObjClass* findInterface(const std::string& name) const;
  DsTable* findTable(const std::string& name) const;
  ObjReference* findReference(const std::string& name) const;

  // Adding through these keeps the indexes by name, so that finding by
  // name stays quick in a text of many thousands of interfaces. The first
  // object of a name is the one found.
  ObjClass* addInterface(std::unique_ptr<ObjClass> cls);
  DsTable* addTable(std::unique_ptr<DsTable> table);
  ObjReference* addReference(std::unique_ptr<ObjReference> reference);

private:
  std::unordered_map<std::string, ObjClass*> interfaceIndex_;
  std::unordered_map<std::string, DsTable*> tableIndex_;
  std::unordered_map<std::string, ObjReference*> referenceIndex_;
};

// What a parse reported: the source's name and its first messages.
struct SchemaErrorList {
  static constexpr std::size_t maxMessages = 20;
  static constexpr std::size_t maxMessageLength = 1023;
  static constexpr std::size_t maxFileNameLength = 255;

  std::string fileName;
  std::vector<std::string> messages;
  // Set when a token or a name was longer than the parser keeps; the parse
  // then stops and gives no root, since the text is not one that was ever
  // written by the tool.
  bool overflow = false;
  // The first line the parse could not take, 0 for none: its keyword is
  // unknown, its statement failed, or it holds something but no line end.
  // Reference declarations are left out: the converter reads nothing of
  // them, so one that fails costs nothing of the mapping.
  long firstFailedLine = 0;
};

// Parses the named file. The root is reset first; afterwards it holds the
// SchemaMap of the text's SCHEMA_MAPPING statement, or nothing. Returns 2
// when no file name is given, 3 when the file cannot be opened, otherwise 1
// when a message was recorded and 0 when none was.
int parseSchemaMapping(const std::string& fileName, std::unique_ptr<SchemaMap>& root, SchemaErrorList& errors);

// Parses a text from a stream; name is what the error list records.
int parseSchemaMapping(std::istream& in, const std::string& name, std::unique_ptr<SchemaMap>& root,
                       SchemaErrorList& errors);

}  // namespace schema

#endif
