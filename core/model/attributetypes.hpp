// attributetypes.hpp - which target-language types an attribute may take
// for a column of a given SQL type.
//
// A class reaches its database in one of three ways, and each has its own
// table: embedded SQL from C++ (every type comes with the host variable type
// that the SQL statement moves the value through), the call-level interface
// or ODBC from C++, and JDBC from Java. A table holds one description per SQL
// type it supports; a description is the ordered list of allowed types, and
// its first row is what a new attribute starts with. The Java table turns a
// wrapper-class default into the primitive type when the column never holds
// nulls, so such attributes come out as int rather than Integer.
//
// The tables are built once on first use and never change afterwards.
#ifndef CORE_MODEL_ATTRIBUTETYPES_HPP
#define CORE_MODEL_ATTRIBUTETYPES_HPP

#include "core/model/sqltype.hpp"
#include "trellis/isequence.hpp"
#include "trellis/istring.hpp"

#include <map>
#include <memory>
#include <vector>

// One allowed attribute type of a description.
class AttributeMapping {
public:
  virtual ~AttributeMapping() = default;

  virtual IString getType() const;
  virtual IString getAccessType() const;
  virtual IString getHostBufferType() const;
  // Size code read by attrInfo::size and attrInfo::length: 0 means "follow
  // the column"; no row of the fixed tables answers anything else.
  virtual long sizeCode() const { return 0; }

  // The shared row with three empty texts, whose answers the base ones are.
  static const AttributeMapping& empty();
};

class CppTypeMapping : public AttributeMapping {
public:
  CppTypeMapping(const IString& type, const IString& hostBufferType)
      : type_(type), hostBufferType_(hostBufferType) {}
  IString getType() const override { return type_; }
  IString getAccessType() const override { return type_; }
  IString getHostBufferType() const override { return hostBufferType_; }

private:
  IString type_;
  IString hostBufferType_;
};

class JavaTypeMapping : public AttributeMapping {
public:
  explicit JavaTypeMapping(const IString& type) : type_(type) {}
  IString getType() const override { return type_; }
  IString getAccessType() const override { return type_; }

private:
  IString type_;
};

// The allowed attribute types of one SQL type, default first.
class AttributeDescription {
public:
  explicit AttributeDescription(const KIVSQLEnum& sqlType) : sqlType_(sqlType) {}
  virtual ~AttributeDescription() = default;
  AttributeDescription(const AttributeDescription&) = delete;
  AttributeDescription& operator=(const AttributeDescription&) = delete;

  const KIVSQLEnum& getSqlType() const { return sqlType_; }
  std::size_t numberOfRows() const { return rows_.size(); }
  const AttributeMapping* row(std::size_t index) const { return rows_[index].get(); }

  // First row whose type is exactly the text, or null.
  virtual const AttributeMapping* find(const IString& type) const;
  // Appends the offered type names to list. The flag says whether the
  // column accepts nulls; only the Java table looks at it.
  virtual void getTypeList(ISequence<IString>& list, bool nullable) const;
  // The row a new attribute starts with.
  virtual const AttributeMapping* getDefaultMapping(bool nullable) const = 0;

protected:
  void addRow(std::unique_ptr<AttributeMapping> row) { rows_.push_back(std::move(row)); }

private:
  KIVSQLEnum sqlType_;
  std::vector<std::unique_ptr<AttributeMapping>> rows_;
};

class CppAttributeDescription : public AttributeDescription {
public:
  // Each text is "type hostBufferType"; a "?" in the type stands for a blank
  // so that "unsigned?long" can be one word.
  CppAttributeDescription(const KIVSQLEnum& sqlType, std::initializer_list<const char*> texts);
  const AttributeMapping* getDefaultMapping(bool nullable) const override;
};

class JavaAttributeDescription : public AttributeDescription {
public:
  JavaAttributeDescription(const KIVSQLEnum& sqlType, std::initializer_list<const char*> texts);
  // A nullable column is never offered a primitive type.
  void getTypeList(ISequence<IString>& list, bool nullable) const override;
  const AttributeMapping* getDefaultMapping(bool nullable) const override;

  static const char* const primitiveTypes;  // "byte short long boolean double float int"
  static const char* const wrapperTypes;    // "Byte Short Long Boolean Double Float Integer"
};

// One table: descriptions keyed by SQL type code.
class AttributeTypes {
public:
  virtual ~AttributeTypes() = default;
  AttributeTypes(const AttributeTypes&) = delete;
  AttributeTypes& operator=(const AttributeTypes&) = delete;

  // The description of an SQL type; INotContainsKeyException when the
  // table has none for it.
  const AttributeDescription& description(const KIVSQLEnum& sqlType) const;
  bool containsDescription(const KIVSQLEnum& sqlType) const;
  std::size_t numberOfDescriptions() const { return descriptions_.size(); }

protected:
  AttributeTypes() = default;
  void add(std::unique_ptr<AttributeDescription> description);

private:
  std::map<short, std::unique_ptr<AttributeDescription>> descriptions_;
};

// C++ classes over embedded SQL.
class ESQLAttributeTypesCpp : public AttributeTypes {
public:
  static ESQLAttributeTypesCpp* instance();

private:
  ESQLAttributeTypesCpp();
};

// C++ classes over the Skarn call-level interface or ODBC.
class ODBCAttributeTypesCpp : public AttributeTypes {
public:
  static ODBCAttributeTypesCpp* instance();

private:
  ODBCAttributeTypesCpp();
};

// Java classes over JDBC.
class JDBCAttributeTypesJava : public AttributeTypes {
public:
  static JDBCAttributeTypesJava* instance();

private:
  JDBCAttributeTypesJava();
};

#endif
