// attrinfo.hpp - one attribute of a mapped class.
//
// An attribute carries the value of one column of its class's column set.
// It keeps the row of the class's attribute type table that it was given or
// that the user chose (its type, access type and host buffer type), how the
// column is read as a stream, how its value is set on insert and update,
// whether it is part of the data identifier (the key of the generated
// data-identifier class) and of the text form of an object, and a comment.
// The class owns its attributes; an attribute has no dirty flag of its own
// and marks its class dirty instead.
#ifndef CORE_MODEL_ATTRINFO_HPP
#define CORE_MODEL_ATTRINFO_HPP

#include "core/model/infoitem.hpp"
#include "core/model/sqltype.hpp"
#include "trellis/isequence.hpp"

#include <vector>

class AttributeDescription;
class AttributeMapping;
class ClassInfo;
class colInfo;

class attrInfo : public InfoCheckNameItem {
public:
  enum DbAccessType : unsigned char { noStream = 0, binaryStream = 1, asciiStream = 2, unicodeStream = 3 };
  // How the value is set: 1 as given, 2 current time on insert, 3 current
  // time on update, 4 on both. Only DATE, TIME and TIMESTAMP offer 2 to 4.
  enum UpdateMethod : unsigned char { updateNone = 0, updateAsGiven = 1, currentOnInsert = 2,
                                      currentOnUpdate = 3, currentOnBoth = 4 };

  static const INotificationId TypeChangedId;
  static const INotificationId HostBufferChangedId;
  static const INotificationId updateMethodId;
  static const INotificationId streamTypeId;
  static const INotificationId isDisplayedId;
  static const INotificationId dataIdChangedId;

  // Does not add the attribute to the class; ClassInfo::addAttribute does.
  // The comment names the column.
  attrInfo(const IString& name, ClassInfo* cls, colInfo* column);
  // With a comment of its own, as a mapping file restores it: the default
  // comment is not made.
  attrInfo(const IString& name, ClassInfo* cls, colInfo* column, const IString& comment);
  // Leaves the column.
  ~attrInfo() override;

  // Attributes are equal when name, language, type row and settings are;
  // comment, display name, column and class do not count.
  bool operator==(const attrInfo& other) const;

  // Also refuses (message 506) a name that clashes with its class's name or
  // with a member that generated classes declare of their own.
  void setName(const IString& name) override;
  // Whether a member of that name cannot stand in a class of that name: in
  // C++ a member function named like its class is taken for a constructor,
  // and that holds for the member's accessors and data members as well
  // (id_ and idNull_ for id); in Java a field named like a class
  // generated beside it obscures that class where generated code names it
  // (the datastore's static readers). A Java field of the class's own name
  // is refused only where the class binds streams
  // (generatedNames::streamTypeFault).
  static bool clashesWithClass(const IString& name, const IString& className, genLanguage language) {
    return !classMet(name, className, language).isEmpty();
  }
  // The class so met: the class itself, or the generated class of the
  // member's name; empty when there is none.
  static IString classMet(const IString& name, const IString& className, genLanguage language);
  // Whether a member of that name would take the name of a member that
  // every generated class declares of its own (Java's datastore field,
  // C++'s asString).
  static bool isGeneratedMemberName(const IString& name, genLanguage language);
  // Whether two attributes of one class, so named, would make its generated
  // members clash: in C++, a data member or an accessor of one named like a
  // member of the other (id_ beside id, whose value member is id_).
  static bool clashesWithAttribute(const IString& name, const IString& otherName, genLanguage language);
  // Whether the name passed the identifier check of that language: every
  // name an attribute is given is checked for its own language, and only a
  // cleared name is not.
  bool hasNameValidFor(genLanguage language) const { return language == getGenLanguage() && !getName().isEmpty(); }
  // A new display name makes the attribute's class dirty.
  void setDisplayName(const IString& displayName) override;
  virtual KIVSQLEnum getSqlType() const;

  IString getType() const;
  IString getAccessType() const;
  IString getHostBufferType() const;
  // The types offered for the attribute's column: those of its SQL type,
  // but for one that would drop a part of every value (a time of day
  // alone for a TIMESTAMP column loses the date).
  void typeList(ISequence<IString>& list, bool nullable) const;
  // Choose the row of that type (access type); false when none has it, or
  // when the column is not offered the type, and the attribute keeps its
  // type. A stored mapping with such a type still loads.
  bool setType(const IString& type);
  bool setAccessType(const IString& accessType);

  UpdateMethod getUpdateMethod() const { return updateMethod_; }
  void setUpdateMethod(UpdateMethod method);
  DbAccessType getDatabaseAccessType() const { return accessType_; }
  void setDatabaseAccessType(DbAccessType type);
  bool isUsedInAsString() const { return usedInAsString_; }
  void setIsUsedInAsString(bool used);
  bool isDataId() const { return dataId_; }
  void setIsDataId(bool dataId);
  const IString& getComment() const { return comment_; }
  // Stores the text only, as the mapping file gives it back (storedtext.hpp):
  // the mapping file restores comments this way.
  void setComment(const IString& comment);

  bool isDataIdAllowed() const;
  bool isInPrimaryKey() const;
  bool isInForeignKey() const;
  bool isLargeObject() const;
  bool hasUpdateMethods() const;
  void getUpdateMethodList(ISequence<UpdateMethod>& list) const;
  void getDatabaseAccessTypeList(ISequence<DbAccessType>& list) const;
  DbAccessType getDefaultDatabaseAccessType() const;
  IString getDatabaseAccessTypeAsString() const;

  long size() const;
  long length() const;
  long precision() const;
  long scale() const;
  // The comment cut or padded to n characters, or its first line when that
  // ends within them.
  IString getAbstract(unsigned long n) const;

  void setAttributesInfo(const KIVSQLEnum& sqlType, ClassInfo* cls, bool nullable);
  // After the class took another attribute-type table (its language
  // changed): the row of the new table for the column, keeping the type
  // where the new table offers it, else the column's default; the stream
  // access stays as it was.
  void followClassTypes();

  const AttributeDescription* getDescription() const { return description_; }
  const AttributeMapping* getMapping() const { return mapping_; }
  colInfo* getColumn() const { return column_; }
  ClassInfo* getClassInfo() const { return class_; }

private:
  const AttributeDescription* description_ = nullptr;
  const AttributeMapping* mapping_ = nullptr;
  DbAccessType accessType_ = noStream;
  UpdateMethod updateMethod_ = updateNone;
  bool usedInAsString_ = true;
  bool dataId_ = false;
  IString comment_;
  colInfo* column_;
  ClassInfo* class_;
};

#endif
