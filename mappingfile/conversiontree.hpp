// conversiontree.hpp - version-3 records built from an old binary mapping
// file, before they are written out as version-3 text.
//
// The readers of version 1 and 2 files turn each database, table, view,
// column, key, class and attribute into a node that holds its version-3
// record, field by field. Some fields of class and attribute records are
// only known once the embedded schema-mapping text has been read (which
// table a class maps, which column an attribute maps); they start as
// placeholders and are filled by the completing steps here. Writing the tree
// puts each class right after the table or view it maps, which is the order
// the version-3 reader expects.
#ifndef MAPPINGFILE_CONVERSIONTREE_HPP
#define MAPPINGFILE_CONVERSIONTREE_HPP

#include "core/model/qualname.hpp"
#include "mappingfile/schemamapping.hpp"
#include "trellis/istring.hpp"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

struct ConversionNode {
  IString name;  // as read from the file; "pkey" for a primary key
  std::string tag;
  // The record's fields as written, the record version first; a field "\n"
  // is a layout line break.
  std::vector<IString> fields;
  ConversionNode* parent = nullptr;
  // A table or view and the class that maps it point at each other.
  ConversionNode* partner = nullptr;
  std::vector<ConversionNode*> children;
  // The database kind of a database node, and the type code of a column
  // node as the file gave it; the completing steps need them as numbers.
  dbType kind = dbNone;
  long typeCode = 0;

  // Field at a position from 1, as the record layouts count.
  IString& field(std::size_t position) { return fields.at(position - 1); }
};

class ConversionTree {
public:
  // Field positions of the records that the completing steps change.
  enum : std::size_t {
    setReadOnlyField = 4,
    clsReadOnlyField = 6,
    clsQualNameField = 13,
    clsCommentField = 21,
    attrColumnField = 2,
    attrAccessTypeField = 5,
    attrDataIdField = 7,
    attrTextField = 9
  };

  // A new node, made a child of parent when there is one.
  ConversionNode* make(ConversionNode* parent, const IString& name, std::string tag, std::vector<IString> fields);

  std::vector<ConversionNode*> databases, columnSets, classes, attributes, primaryKeys, columns;
  // Qualified names of the tables and views, in reading order.
  std::vector<QualName> qualNames;

  static ConversionNode* find(const std::vector<ConversionNode*>& list, const IString& name);
  const QualName* findQualName(const IString& qualifiedText) const;

  // Pairs each interface's class node with the node of its first table;
  // for version-1 files marks the attributes of key columns as data
  // identifiers; gives each paired class its default qualified name.
  void link(const schema::SchemaMap& map, int fileVersion);
  // After the last tag: fills the attribute records from the columns they
  // map and drops attributes of unsupported column types. A class that maps
  // no table or view of the file, or whose every attribute was dropped, is
  // left out. Each class and column left out is named in notices(). map is
  // null when the file held no schema-mapping text.
  void completeAttributes(const schema::SchemaMap* map);
  // Names a class that the file's own flags drop, which no node stands for.
  void noteDroppedClass(const IString& name);
  // Notes that the class name the file gives, which is no C++ class name,
  // was replaced by renamed.
  void noteRenamedClass(const IString& name, const IString& renamed);
  // Notes that the attribute name the file gives a class's attribute,
  // which is no C++ name, was replaced by renamed.
  void noteRenamedAttribute(const IString& className, const IString& name, const IString& renamed);
  // A read-only table or view makes its class read-only.
  void setReadOnlyClasses();
  // The whole tree as version-3 text, header line first.
  void write(std::ostream& out) const;

  // What the conversion left out, in the order of the classes: the columns
  // a class lost and the classes left out whole. The user must hear of it,
  // as the converted mapping no longer holds them.
  const std::vector<IString>& notices() const { return notices_; }

private:
  void writeNode(std::ostream& out, const ConversionNode& node) const;
  void erase(ConversionNode* node);
  // The name of the table or view of a column-set node, for messages.
  IString shownName(const ConversionNode& set) const;
  // Names the columns of the attributes dropped from classNode, and what
  // that does to its data identifier.
  void noteDroppedAttributes(const ConversionNode& classNode, const ConversionNode& set,
                             const std::vector<ConversionNode*>& dropped);
  // Leaves a class out of the written tree, naming it and why.
  void leaveOut(ConversionNode* classNode, const IString& why);

  std::vector<std::unique_ptr<ConversionNode>> nodes_;
  std::vector<IString> notices_;
};

#endif
