// ooparaminfo.hpp - a parameter of a generated method: how one SQL
// parameter or result column reaches the object side.
//
// A parameter maps its SQL parameter in one of four styles: as an argument
// of the generated method (with a name and type of its own), as the
// attribute of the class whose name it carries, as the method's return
// value, or not at all. It watches its SQL parameter and, in the attribute
// style, the attribute and the attribute's class, and keeps a valid flag
// that says whether the mapping makes sense for the direction, the kind of
// method and the class's type table. Its method follows that flag.
//
// The links to the SQL parameter, the attribute and its class are
// observations, and both sides drop them when either goes away; a parameter
// that loses its attribute stops watching the attribute's class as well.
//
// ModifiedOOParamInfo is the working copy the method editors change; its
// commitChanges writes the changed style, name, direction and type back.
#ifndef CORE_MODEL_OOPARAMINFO_HPP
#define CORE_MODEL_OOPARAMINFO_HPP

#include "core/model/columntype.hpp"
#include "core/model/infoitem.hpp"
#include "core/model/sqlparaminfo.hpp"

class AttributeDescription;
class ClassInfo;
class MethodObject;
class attrInfo;

enum MappingStyle : unsigned char {
  styleArgument = 1,     // argument of the generated method
  styleAttribute = 2,    // attribute of the class of the same name
  styleReturnValue = 3,  // return value of the generated method
  styleNotMapped = 4
};

class OOParamInfo : public InfoCheckNameItem, public IObserver {
public:
  static const INotificationId DirectionChangedId;
  static const INotificationId StyleChangedId;
  static const INotificationId ValidChangedId;  // event data: the parameter
  // Exported for observers that listen for them; nothing sends them.
  static const INotificationId AttrNameChangedId;
  static const INotificationId AttrTypeChangedId;
  static const INotificationId ParmNameChangedId;
  static const INotificationId ParmTypeChangedId;
  static const INotificationId RetValueTypeChangedId;

  // The SQL parameter must be given. An empty type takes the default of
  // the class's type table for the SQL type; a name must be an identifier
  // of the class's language (message 506), except that a return value or
  // an unmapped parameter may be nameless, as they carry no name.
  OOParamInfo(const IString& name, SqlParamInfo* sql, MethodObject* method, const IString& type,
              OODirection direction, MappingStyle style);
  OOParamInfo(const IString& name, SqlParamInfo* sql, ClassInfo* cls, const IString& type,
              OODirection direction, MappingStyle style);
  // In the attribute style, named and typed as the attribute of the class
  // is: what a default method makes for each attribute it carries.
  OOParamInfo(attrInfo* attribute, SqlParamInfo* sql, MethodObject* method, OODirection direction);
  OOParamInfo(attrInfo* attribute, SqlParamInfo* sql, ClassInfo* cls, OODirection direction);
  // The same, told whether the attribute is the first of its name in the
  // class (as isFirstOfItsName says): a caller making parameters for many
  // attributes of a class works that out for all of them in one pass.
  OOParamInfo(attrInfo* attribute, SqlParamInfo* sql, MethodObject* method, OODirection direction,
              bool firstOfItsName);
  OOParamInfo(attrInfo* attribute, SqlParamInfo* sql, ClassInfo* cls, OODirection direction, bool firstOfItsName);
  explicit OOParamInfo(OOParamInfo* source);
  ~OOParamInfo() override;

  // Same name and language, both valid, and equal SQL parameters where both
  // have one.
  bool operator==(const OOParamInfo& other) const;

  // Watches the new SQL parameter instead of the old; no validity check.
  void setSqlParam(SqlParamInfo* sql);
  // The method must belong to the parameter's class.
  virtual void setMethodObject(MethodObject* method);
  virtual void setDirection(OODirection direction);
  // By style: an argument must be unique in its method (message 509) and
  // leave alone the names its generated method uses (message 506); an
  // attribute parameter relinks to the attribute of the new name; a return
  // value or an unmapped parameter has no name.
  void setName(const IString& name) override;
  // The two texts are not used. A method returns one value: the return
  // value style is refused (message 576) while another parameter of the
  // method has it.
  virtual void setMappingStyle(MappingStyle style, const IString& = IString(), const IString& = IString());
  // Sets the type of the style; in the attribute style, the attribute's.
  virtual bool setType(const IString& type);
  virtual void commitChanges();

  void setValid(bool valid);
  void checkValidity();
  // After the class took another type table (another language): each type
  // the parameter holds for itself that the new table does not know for
  // its SQL type becomes the table's default, as a parameter read anew
  // into the class would get it.
  void followClassTypes();

  SqlParamInfo* getSqlParam() const { return sql_; }
  MethodObject* getMethodObject() const { return method_; }
  ClassInfo* getClassInfo() const { return class_; }
  attrInfo* getAttribute() const { return attribute_; }
  OODirection getDirection() const { return direction_; }
  MappingStyle getMappingStyle() const { return style_; }
  bool isValid() const { return valid_; }

  IString getType() const;
  // These read the SQL parameter while the mapping is valid, else 0 / false.
  long getLength() const;
  long getPrecision() const;
  long getScale() const;
  bool isNullable() const;
  // NONE without an SQL parameter.
  columnType getSqlType() const;
  bool isDataId() const;
  IString getHostBufferType() const;
  IString getDatabaseAccessTypeAsString() const;
  IString getAttrName() const;
  IString getAttrType() const;
  // Whether the type is one that the class's type table offers for the SQL
  // type, or empty (the table's default). A mapping file may hold another
  // (one of another language, after a hand edit); the windows never give
  // one. True where the class has no table or the table no row for the SQL
  // type: the parameter is not valid then.
  bool isTypeOfItsClass() const;
  // Whether the attribute is the class's first of its name, the one that
  // the attribute style links for that name; false without a class.
  static bool isFirstOfItsName(const ClassInfo* cls, const attrInfo* attribute);
  // Whether a parameter of that name and style can be made in a class of
  // that language, as the constructors check it: a name of the language,
  // or none for a return value or an unmapped parameter.
  static bool isAcceptableName(const IString& name, MappingStyle style, genLanguage language);
  // Whether the other parameter is this one, or one it is a working copy
  // of, at any remove.
  virtual bool standsFor(const OOParamInfo* other) const { return other == this; }

  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

protected:
  // The constructors' common part after the name is checked.
  void initialise(const IString& type, MappingStyle style);
  // The same for a parameter of an attribute's name and type.
  void initialise(attrInfo* attribute, bool firstOfItsName);
  void linkAttribute(attrInfo* attribute);
  void unlinkAttribute();
  // The type-table entry of the SQL parameter's type; throws when the
  // class has no table or the table has no entry.
  const AttributeDescription& describeSqlType() const;
  // The reactions of this class, which a working copy falls back on.
  void handleNotification(const INotificationEvent& event);

private:
  attrInfo* attribute_ = nullptr;
  SqlParamInfo* sql_;
  MethodObject* method_;
  ClassInfo* class_;
  bool valid_ = true;
  bool constructing_ = true;
  bool typeCheckPending_ = true;
  IString argumentType_;
  IString returnType_;
  IString notMappedType_;
  mutable IString hostBufferType_;
  MappingStyle style_ = styleNotMapped;
  OODirection direction_;
};

class ModifiedOOParamInfo : public OOParamInfo {
public:
  // A working copy of a parameter that belongs to a method.
  explicit ModifiedOOParamInfo(OOParamInfo* target);
  // A new argument for an SQL parameter of the class, nameless so far.
  ModifiedOOParamInfo(SqlParamInfo* sql, ClassInfo* cls);
  ~ModifiedOOParamInfo() override;

  void setName(const IString& name) override;
  void setDirection(OODirection direction) override;
  void setMappingStyle(MappingStyle style, const IString& = IString(), const IString& = IString()) override;
  bool setType(const IString& type) override;
  void commitChanges() override;
  virtual void setObjectToModify(OOParamInfo* target);

  OOParamInfo* getObjectToModify() const { return target_; }
  // Whether a commit would write anything: a style, name, direction or
  // type set here that differs from the target's.
  bool hasChanges() const;
  // The parameter that a chain of working copies ends on: the one a
  // method of the class holds.
  const OOParamInfo* original() const;
  bool standsFor(const OOParamInfo* other) const override {
    return other == this || (target_ && target_->standsFor(other));
  }

  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

private:
  bool nameChanged_ = false;
  bool directionChanged_ = false;
  bool styleChanged_ = false;
  bool typeChanged_ = false;
  OOParamInfo* target_ = nullptr;
};

#endif
