// conversiontree.cpp - completing and writing the records of an old mapping
// file.
#include "mappingfile/conversiontree.hpp"

#include "core/model/attributetypes.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/columntype.hpp"
#include "core/model/kivmessages.hpp"
#include "mappingfile/kivfile2.hpp"
#include "mappingfile/streamer.hpp"
#include "trellis/iexception.hpp"

#include <algorithm>
#include <ostream>

ConversionNode* ConversionTree::make(ConversionNode* parent, const IString& name, std::string tag,
                                     std::vector<IString> fields) {
  auto node = std::make_unique<ConversionNode>();
  node->name = name;
  node->tag = std::move(tag);
  node->fields = std::move(fields);
  node->parent = parent;
  if (parent) parent->children.push_back(node.get());
  nodes_.push_back(std::move(node));
  return nodes_.back().get();
}

ConversionNode* ConversionTree::find(const std::vector<ConversionNode*>& list, const IString& name) {
  for (ConversionNode* node : list)
    if (node->name == name) return node;
  return nullptr;
}

const QualName* ConversionTree::findQualName(const IString& qualifiedText) const {
  for (const QualName& q : qualNames)
    if (q.getQualName() == qualifiedText) return &q;
  return nullptr;
}

void ConversionTree::link(const schema::SchemaMap& map, int fileVersion) {
  for (const auto& cls : map.interfaces) {
    ConversionNode* classNode = find(classes, cls->name);
    schema::DsTable* table = cls->firstTable();
    if (!classNode || !table) continue;
    if (ConversionNode* set = find(columnSets, table->name)) {
      classNode->partner = set;
      set->partner = classNode;
    }
  }

  // Version-1 files keep data identifiers only as the key columns of the
  // text: the attribute that maps a key column is one.
  if (fileVersion == 1) {
    for (const auto& cls : map.interfaces) {
      ConversionNode* classNode = find(classes, cls->name);
      if (!classNode) continue;
      for (schema::DsColumn* key : cls->keys) {
        schema::ObjAttr* attr = key->firstAttribute();
        if (!attr || !attr->interface || attr->interface->name != classNode->name.view()) continue;
        ConversionNode* attrNode = find(classNode->children, attr->name);
        if (!attrNode) codaDebug::assertFailed("ai!=0", __LINE__, __FILE__);
        attrNode->field(attrDataIdField) = "1";
      }
    }
  }

  for (const auto& cls : map.interfaces) {
    ConversionNode* classNode = find(classes, cls->name);
    if (!classNode || !classNode->partner) continue;
    const QualName* q = findQualName(classNode->partner->name);
    if (!q) throwMalformedKiv2();
    classNode->field(clsQualNameField) = Streamer(*q).recordText();
    classNode->field(clsCommentField) = Streamer::encodeText(KivMessages::instance()->loadString(806, q->getName()));
  }
}

namespace {

enum : unsigned long {
  msgDamagedSchemaLine = 585,     // %1 line of the schema-mapping text
  msgClassWithoutTable = 625,     // %1 class
  msgClassTableMissing = 626,     // %1 class, %2 table or view
  msgClassWithoutAttribute = 627, // %1 class
  msgClassDropped = 692,          // %1 class
  msgClassRenamed = 674,          // %1 the file's class name (shownInMessage), %2 the name it was given
  msgAttributeRenamed = 675       // %1 the file's attribute name (shownInMessage), %2 class, %3 the name it was given
};

// A class of the file that the text does not declare: the text names it
// otherwise, damaged. The line of the text's first class that the file
// does not hold is named where there is one.
[[noreturn]] void refuseUndeclaredClass(const schema::SchemaMap& map, const std::vector<ConversionNode*>& classes) {
  for (const auto& declared : map.interfaces)
    if (!ConversionTree::find(classes, IString(declared->name)) && declared->line != 0)
      throwLocated(IException(KivMessages::instance()->loadString(msgDamagedSchemaLine, IString(declared->line)),
                              msgDamagedSchemaLine));
  throwMalformedKiv2();
}

}  // namespace

void ConversionTree::completeAttributes(const schema::SchemaMap* map) {
  KivMessages* messages = KivMessages::instance();
  for (ConversionNode* classNode : classes) {
    // Classes are only known through the text; without it every class
    // refers to nothing.
    if (!map) throwMalformedKiv2();
    schema::ObjClass* cls = map->findInterface(std::string(classNode->name.view()));
    if (!cls) refuseUndeclaredClass(*map, classes);
    schema::DsTable* table = cls->firstTable();
    ConversionNode* set = table ? find(columnSets, table->name) : nullptr;
    // The version-3 format keeps a class after the table or view it maps,
    // so a class without one cannot be written.
    if (!set) {
      leaveOut(classNode, table ? messages->loadString(msgClassTableMissing, classNode->name, IString(table->name))
                                : messages->loadString(msgClassWithoutTable, classNode->name));
      continue;
    }
    dbType kind = set->parent->kind;

    std::vector<ConversionNode*> dropped;
    for (ConversionNode* attrNode : classNode->children) {
      schema::ObjAttr* attr = cls->findAttribute(std::string(attrNode->name.view()));
      schema::DsColumn* column = attr ? attr->firstColumn() : nullptr;
      ConversionNode* colNode = nullptr;
      if (column)
        for (ConversionNode* child : set->children)
          if (child->tag == "COL" && child->name == column->name) {
            colNode = child;
            break;
          }
      if (!colNode) throwMalformedKiv2();

      columnType type(static_cast<codaEnum>(colNode->typeCode), kind);
      if (!type.isSupported()) {
        attrNode->field(attrColumnField) = colNode->name;
        dropped.push_back(attrNode);
        continue;
      }
      // Old classes were C++ only; the access type is what a new attribute
      // of that column would get. Decimals were doubles and dates, times
      // and time stamps were character strings there.
      short sqlCode = type.getSqlEnum().getCode();
      if (sqlCode == 13) sqlCode = 10;
      else if (sqlCode == 18 || sqlCode == 19 || sqlCode == 20) sqlCode = 15;
      const AttributeTypes& types = kind == dbODBC ? static_cast<const AttributeTypes&>(*ODBCAttributeTypesCpp::instance())
                                                   : static_cast<const AttributeTypes&>(*ESQLAttributeTypesCpp::instance());
      const AttributeMapping* mapping = types.description(KIVSqlType::instance()[sqlCode]).getDefaultMapping(true);
      IString accessType = mapping ? mapping->getType() : IString();

      attrNode->field(attrColumnField) = Streamer::encodeText(colNode->name);
      attrNode->field(attrAccessTypeField) = Streamer::encodeText(accessType);
      attrNode->field(attrTextField) = Streamer::encodeText(messages->loadString(801, colNode->name));
    }
    if (dropped.empty()) continue;
    noteDroppedAttributes(*classNode, *set, dropped);
    for (ConversionNode* node : dropped) erase(node);
    // A class needs an attribute, as a new mapping of the table would:
    // without one its statements would name no column.
    if (classNode->children.empty()) leaveOut(classNode, messages->loadString(msgClassWithoutAttribute, classNode->name));
  }
}

IString ConversionTree::shownName(const ConversionNode& set) const {
  const QualName* q = findQualName(set.name);
  return q ? q->getName() : set.name;
}

// As a new mapping of the table names the columns it leaves out. A class
// identifies its rows by the data identifiers it keeps: without any it has
// none, with some of them one that may meet more rows.
void ConversionTree::noteDroppedAttributes(const ConversionNode& classNode, const ConversionNode& set,
                                           const std::vector<ConversionNode*>& dropped) {
  KivMessages* messages = KivMessages::instance();
  IString names, keyNames;
  std::size_t keysDropped = 0;
  for (const ConversionNode* attrNode : dropped) {
    const IString quoted = "\"" + attrNode->fields.at(attrColumnField - 1) + "\"";
    names += (names.isEmpty() ? "" : ", ") + quoted;
    if (attrNode->fields.at(attrDataIdField - 1) != "1") continue;
    keyNames += (keyNames.isEmpty() ? "" : ", ") + quoted;
    ++keysDropped;
  }
  IString text = messages->loadString(KIV_MSG_NO_ATTRIBUTE_TYPE, shownName(set), classNode.name, names);
  if (keysDropped > 0) {
    const bool keyKept = std::any_of(classNode.children.begin(), classNode.children.end(), [&](const ConversionNode* a) {
      return a->fields.at(attrDataIdField - 1) == "1" && std::find(dropped.begin(), dropped.end(), a) == dropped.end();
    });
    text += " " + (keyKept ? messages->loadString(KIV_MSG_KEY_WITHOUT_TYPE, keyNames, classNode.name)
                           : messages->loadString(KIV_MSG_NO_DATA_ID_LEFT, classNode.name));
  }
  notices_.push_back(text);
}

void ConversionTree::leaveOut(ConversionNode* classNode, const IString& why) {
  if (classNode->partner && classNode->partner->partner == classNode) classNode->partner->partner = nullptr;
  classNode->partner = nullptr;
  notices_.push_back(why);
}

void ConversionTree::noteDroppedClass(const IString& name) {
  notices_.push_back(KivMessages::instance()->loadString(msgClassDropped, name));
}

void ConversionTree::noteRenamedClass(const IString& name, const IString& renamed) {
  notices_.push_back(KivMessages::instance()->loadString(msgClassRenamed, shownInMessage(name), renamed));
}

void ConversionTree::noteRenamedAttribute(const IString& className, const IString& name, const IString& renamed) {
  notices_.push_back(
      KivMessages::instance()->loadString(msgAttributeRenamed, shownInMessage(name), className, renamed));
}

void ConversionTree::setReadOnlyClasses() {
  for (ConversionNode* set : columnSets)
    if (set->partner && set->field(setReadOnlyField) == "1") set->partner->field(clsReadOnlyField) = "1";
}

void ConversionTree::erase(ConversionNode* node) {
  auto drop = [node](std::vector<ConversionNode*>& list) { std::erase(list, node); };
  if (node->parent) drop(node->parent->children);
  drop(attributes);
  std::erase_if(nodes_, [node](const std::unique_ptr<ConversionNode>& owned) { return owned.get() == node; });
}

void ConversionTree::writeNode(std::ostream& out, const ConversionNode& node) const {
  Streamer record;
  for (const IString& f : node.fields) record.addField(f);
  out << node.tag << ' ' << record.recordText() << '\n';
}

void ConversionTree::write(std::ostream& out) const {
  out << "KIV103 GA 1.0\n";
  out << "SE 5: 1 1 .\n";
  for (const ConversionNode* db : databases) {
    writeNode(out, *db);
    for (const ConversionNode* set : db->children) {
      writeNode(out, *set);
      for (const ConversionNode* child : set->children) writeNode(out, *child);
      if (const ConversionNode* cls = set->partner) {
        writeNode(out, *cls);
        for (const ConversionNode* attr : cls->children) writeNode(out, *attr);
      }
    }
  }
}
