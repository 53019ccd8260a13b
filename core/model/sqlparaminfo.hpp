// sqlparaminfo.hpp - one host-variable parameter or result column of an SQL
// statement, a query or a stored procedure, and its editable working copy.
//
// A parameter keeps its SQL type, one size that reads as a length or as a
// precision depending on the type, a scale, whether it accepts nulls ("Y" or
// "N"), a comment and its direction. The size and scale are kept whatever
// the type, but only read back, and only changed, through the accessors that
// the current type takes; so switching a type back and forth loses nothing.
//
// ModifiedSqlParamInfo is the working copy that editors change freely. It
// remembers which properties they touched and commitChanges writes exactly
// those back through the edited parameter's own setters, which then notify
// as if the editor had called them. A copy dropped without a commit leaves
// the edited parameter alone. Every other Modified... class of the model
// follows the same pattern.
#ifndef CORE_MODEL_SQLPARAMINFO_HPP
#define CORE_MODEL_SQLPARAMINFO_HPP

#include "core/model/columntype.hpp"
#include "core/model/infoitem.hpp"
#include "trellis/isequence.hpp"

class DbInfo;
class colInfo;

// The server's own type of a routine's argument, as its catalog names it:
// the type's schema and name (a domain's or an enum's schema is its own;
// a built-in type's is the catalog's), and where the type is a domain over
// a number with places, the places its base type keeps (-1: none). A
// driver reports several server types under one SQL type (a time stamp
// with and without a zone, every character type, a domain as its base
// type's or as text), so a call names the argument's type by this to
// reach the routine it was mapped to and no overload made later. Empty
// where the catalog gave none (another database, an older mapping).
struct ServerType {
  IString schema;
  IString name;
  long places = -1;
  bool isKnown() const { return !name.isEmpty(); }
  bool operator==(const ServerType& other) const {
    return schema == other.schema && name == other.name && places == other.places;
  }
};

// Which way a value crosses between a statement and its caller.
enum OODirection : unsigned char {
  dirInput = 1,
  dirOutput = 2,
  dirInputOutput = 3,
  dirReturnValue = 4,   // return value of a stored procedure
  dirResultColumn = 5   // result column of a statement
};

class SqlParamInfo;
using SqlParamInfoPtrSeq = ISequence<SqlParamInfo*>;

class SqlParamInfo : public InfoItem {
public:
  static const INotificationId TypeChangedId;
  static const INotificationId LengthChangedId;
  static const INotificationId PrecisionChangedId;
  static const INotificationId ScaleChangedId;
  static const INotificationId NullChangedId;
  static const INotificationId DirectionChangedId;

  // The size is the length or the precision, whichever the type takes. A
  // type the system does not support is remembered as such.
  explicit SqlParamInfo(const IString& name, const columnType& type = columnType(), long size = 0,
                        long scale = 0, const IString& nullable = "N", const IString& comment = IString(),
                        OODirection direction = dirInput);
  // The type from a name of the database's type table.
  SqlParamInfo(const IString& name, const IString& typeName, DbInfo* db, OODirection direction, long size,
               long scale, const IString& nullable, const IString& comment);
  // Copies every field; observers are not copied.
  explicit SqlParamInfo(SqlParamInfo* source);
  SqlParamInfo(const SqlParamInfo& other);
  // A described result column of a statement: an output of the statement.
  explicit SqlParamInfo(const colInfo& column);
  ~SqlParamInfo() override;

  // Same name, type (base type and user-defined name), size, scale and
  // nullable text, and the server's type where both know one; comment,
  // direction and the unknown-type flag do not count.
  bool operator==(const SqlParamInfo& other) const;

  const columnType& getColumnType() const { return type_; }
  long getLength() const;
  long getPrecision() const;
  long getScale() const;
  // The size as stored, whether or not the current type reads it.
  long getSize() const { return size_; }
  const IString& getNullable() const { return nullable_; }
  bool isNullable() const { return nullable_ == "Y"; }
  const IString& getComment() const { return comment_; }
  OODirection getDirection() const { return direction_; }
  bool isOriginalTypeUnknown() const { return originalTypeUnknown_; }
  const ServerType& getServerType() const { return serverType_; }

  // Notifies the type change, then a length change and a precision and
  // scale change where the new type reads the size differently.
  virtual void setColumnType(const columnType& type);
  // Each of these three is ignored unless the current type takes it.
  virtual void setPrecision(long precision);
  virtual void setLength(long length);
  virtual void setScale(long scale);
  // "Y", "Yes" and "YES" mean yes; anything else no. Always notifies.
  virtual void setNullable(const IString& nullable);
  virtual void setComment(const IString& comment);
  virtual void setDirection(OODirection direction);
  virtual void setOriginalTypeUnknown(bool unknown);
  // Kept as the catalog gave it; an editor's change of the SQL type leaves
  // it, since the argument's server type did not change.
  void setServerType(const ServerType& type) { serverType_ = type; }
  // Nothing to write back: the parameter is the real thing.
  virtual void commitChanges();

private:
  columnType type_;
  long size_;
  long scale_;
  IString nullable_;
  IString comment_;
  OODirection direction_;
  bool originalTypeUnknown_;
  ServerType serverType_;
};

class ModifiedSqlParamInfo : public SqlParamInfo, public IObserver {
public:
  // A working copy of the parameter, observing it.
  explicit ModifiedSqlParamInfo(SqlParamInfo* edited);
  // A working copy of nothing yet, with an empty name that counts as
  // changed; setObjectToModify points it at a parameter.
  ModifiedSqlParamInfo();
  ~ModifiedSqlParamInfo() override;

  void setName(const IString& name) override;
  void setColumnType(const columnType& type) override;
  void setPrecision(long precision) override;
  void setLength(long length) override;
  void setScale(long scale) override;
  void setNullable(const IString& nullable) override;
  void setComment(const IString& comment) override;
  void setDirection(OODirection direction) override;
  // Writes the changed properties back, type before the numbers that
  // depend on it, and clears their flags.
  void commitChanges() override;
  // Edits another parameter: takes over its values and forgets all changes.
  virtual void setObjectToModify(SqlParamInfo* edited);

  SqlParamInfo* getObjectToModify() const { return edited_; }
  bool hasChanges() const;

  // Follows type, nullable and name changes of the edited parameter and
  // forgets it when it is destroyed.
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

private:
  bool nameChanged_ = false;
  bool typeChanged_ = false;
  bool lengthChanged_ = false;
  bool precisionChanged_ = false;
  bool scaleChanged_ = false;
  bool nullableChanged_ = false;
  bool commentChanged_ = false;
  bool directionChanged_ = false;
  SqlParamInfo* edited_ = nullptr;
};

#endif
