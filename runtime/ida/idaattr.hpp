// idaattr.hpp - IDAAttribute, one named and typed value.
//
// An attribute couples a description (idadescr.hpp) with a value
// (idavalue.hpp), both held through counted handles: copying an attribute
// never copies its value. Changes made to the value in place (setFromString,
// setNull, setLength, a fetch into the bound buffer) reach every copy; the
// setAs operations detach, giving the attribute that is set a new value and
// leaving the others with the old one. A statement that bound the
// attribute follows it there through heldValue(), so what executes is the
// value the attribute holds then.
//
// An attribute keeps a modified flag. Setting it tells the owning data
// object (which then counts as modified too), clearing it asks the data
// object to recompute its own flag, and either change is sent to the
// attribute's observers as IDAAttribute::modifiedId.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idabase.hpp"
#include "ida/idadescr.hpp"
#include "ida/idavalue.hpp"
#include "trellis/inotifier.hpp"

#include <memory>

class IDADataObject;
class IDASQLStatement;

// The arguments with which a value is bound as a statement parameter
// (SQLBindParameter) or a result column (SQLBindCol). The buffer and the
// indicator are the value's own, so executes and fetches move data without
// copies.
struct KIV_RUNTIME_API IDAParameterBinding {
  SQLUSMALLINT number;
  IDABase::ParameterType parameterType;
  IDABase::SQLCType cType;
  IDABase::SQLType sqlType;
  SQLULEN columnSize;
  SQLSMALLINT decimalDigits;
  SQLPOINTER buffer;
  SQLLEN bufferLength;
  SQLLEN* indicator;
};

struct KIV_RUNTIME_API IDAColumnBinding {
  SQLUSMALLINT number;
  IDABase::SQLCType cType;
  SQLPOINTER buffer;
  SQLLEN bufferLength;
  SQLLEN* indicator;
};

// An attribute's handle of its value. An attribute made from its fields
// holds none until a value is set or its value is first reached: nearly
// every one is set at once (a generated class's setAs...), and the NULL
// text each would make only to drop it again costs a heap block. What a
// NULL text answers (NULL, not truncated, C type CHAR, its indicator and
// size) is answered without making it; anything that reaches the value
// itself (->, *, get, the handle, a copy) makes the NULL text first, so
// copies share one value as before. Like the value, one thread at a time.
class KIV_RUNTIME_API IDAAttributeValueHandle {
public:
  // None yet: reads as a NULL text.
  IDAAttributeValueHandle() = default;
  IDAAttributeValueHandle(const IDADataPointer& value) : value_(value) {}
  IDAAttributeValueHandle(const IDAAttributeValueHandle& other) : value_(other.made()) {}
  // A move takes the state as it is, made or not, and never allocates.
  IDAAttributeValueHandle(IDAAttributeValueHandle&& other) noexcept : value_(other.value_) {}
  IDAAttributeValueHandle& operator=(const IDAAttributeValueHandle& other) {
    value_ = other.made();
    return *this;
  }
  IDAAttributeValueHandle& operator=(IDAAttributeValueHandle&& other) noexcept {
    value_ = other.value_;
    return *this;
  }
  IDAAttributeValueHandle& operator=(const IDADataPointer& value) {
    value_ = value;
    return *this;
  }

  // Takes the other's state, made or not, leaving it none (a NULL text):
  // no count changes and no allocation.
  void takeFrom(IDAAttributeValueHandle& other) noexcept {
    IDADataPointer none;
    value_.swap(other.value_);
    other.value_.swap(none);
  }

  operator const IDADataPointer&() const { return made(); }
  IDADataValue* operator->() const { return made().get(); }
  IDADataValue& operator*() const { return *made(); }
  IDADataValue* get() const { return made().get(); }

  // What the value answers, a value not made yet answering as the NULL
  // text it would be.
  bool isMade() const { return !value_.isEmpty(); }
  IBoolean isNull() const { return !isMade() || value_->isNull(); }
  IBoolean isTruncated() const { return isMade() && value_->isTruncated(); }
  IDABase::SQLCType sqlcType() const {
    return isMade() ? value_->sqlcType() : IDABase::SQLCType(IDABase::KIV_C_CHAR);
  }
  SQLLEN indicator() const { return isMade() ? value_->indicator() : SQL_NULL_DATA; }
  long size() const { return isMade() ? value_->size() : 1; }

private:
  const IDADataPointer& made() const {
    if (!isMade()) makeNull();
    return value_;
  }
  void makeNull() const;

  mutable IDADataPointer value_;
};

class KIV_RUNTIME_API IDAAttribute : public IStandardNotifier {
public:
  static const INotificationId modifiedId;

  // A description shared with the attributes made alike and a NULL text
  // value (C type CHAR), whatever the SQL type; the value is made when
  // first reached (IDAAttributeValueHandle).
  IDAAttribute(const char* name, IDABase::SQLType sqlType, long precision, short scale,
               IDABase::Nullable nullable, unsigned int displaySize, IDABase::ParameterType parameterType);
  // Shares both objects.
  IDAAttribute(const IDADescriptionPointer& description, const IDADataPointer& value);
  // Shares the other's description and value and takes over its modified
  // flag (without notifying); no owner, no observers.
  IDAAttribute(const IDAAttribute& other);
  // For the data object's list when it grows or closes a gap: the value,
  // flag and owner move along silently.
  IDAAttribute(IDAAttribute&& other) noexcept;
  // A data object's copy of an attribute passed to it as a temporary: the
  // same description, value, modified flag and number writer as a copy,
  // owned by the object, without observers and with a cell of its own. The
  // value is taken rather than shared, leaving the other NULL, unless a
  // statement holds the other's cell: then it is shared as a copy shares
  // it, so that the other still reads what that statement executes.
  IDAAttribute(IDAAttribute&& other, IDADataObject* owner) noexcept;
  ~IDAAttribute() override;

  // Shares the other's description and value, then takes over its modified
  // flag through setModified (with its propagation and notification); the
  // owner stays.
  IDAAttribute& operator=(const IDAAttribute& other);
  IDAAttribute& operator=(IDAAttribute&& other) noexcept;

  void defaultConstruct();
  void setOwner(IDADataObject* owner) { owner_ = owner; }
  IDADataObject* owner() const { return owner_; }

  const IDADescriptionPointer& description() const { return description_; }
  const IDADataPointer& value() const { return value_; }

  // --- the description
  IString name() const { return description_->name(); }
  IBoolean isName(const char* name) const;
  IBoolean isName(IString& name) const;
  unsigned int displaySize() const { return description_->displaySize(); }
  IDABase::Nullable nullable() const { return description_->nullable(); }
  IBoolean isNullable() const { return description_->isNullable(); }
  long precision() const { return description_->precision(); }
  short scale() const { return description_->scale(); }
  IDABase::SQLType sqlType() const { return description_->sqlType(); }
  IDABase::ParameterType parameterType() const { return description_->parameterType(); }
  IString nullableAsString() const;
  IString sqlTypeAsString() const;
  IString parameterTypeAsString() const;
  IString descriptionAsString() const { return description_->asString(); }

  // --- the value; a NULL value reads as the empty text, zero, today, now,
  // the time stamp 0 or the default decimal. A value that cannot be read as
  // the type asked for (a text that is not a number of it, a decimal wider
  // than the packed decimal) raises an IDAException naming the column.
  IString asString() const override;
  // The text as a char* holds it, which ends at its first NUL: a text with
  // a NUL inside fails naming the column, as it would be written back cut.
  IString asCString() const;
  IString asBinary() const;
  IString asDBChar() const;
  char asChar() const;
  unsigned char asUChar() const;
  // A truth value: 0 or 1; any other number fails naming the column, as it
  // would be written back as 1.
  IBoolean asBoolean() const;
  short asShort() const;
  unsigned short asUShort() const;
  int asInt() const;
  long asLong() const;
  unsigned int asUInt() const;
  unsigned long asULong() const;
  float asFloat() const;
  double asDouble() const;
  IBinaryCodedDecimal asDecimal() const;
  IDate asDate() const;
  ITime asTime() const;
  ITimeStamp asTimeStamp() const;
  // A time stamp kept in a date column: where the database keeps the
  // column's text, a date alone reads as its midnight, which is written
  // back so, and a time stamp at midnight fails naming the column.
  ITimeStamp asTimeStampOfDate() const;
  IString asFile() const;

  // Who wrote the text of a number that a text value holds, and so which
  // text a floating-point number read from it must be to be written back
  // as it was: SQLite in a character column (the default), SQLite for a
  // REAL it keeps in a column that the driver describes as text
  // (DECIMAL(9,2)), or the PostgreSQL server. A query sets it as it reads
  // a row.
  enum class NumberWriter { sqliteCharacter, sqliteReal, server };
  void setNumberWriter(NumberWriter writer) { numberWriter_ = writer; }
  NumberWriter numberWriter() const { return numberWriter_; }

  IBoolean isNull() const { return value_.isNull(); }
  IString nullAsString() const;
  IBoolean isTruncated() const { return value_.isTruncated(); }
  IString truncatedAsString() const;
  IBoolean isModified() const { return modified_; }
  IString modifiedAsString() const;
  IDABase::SQLCType sqlcType() const { return value_.sqlcType(); }
  IString sqlcTypeAsString() const;
  long length() const { return static_cast<long>(value_.indicator()); }
  long size() const { return value_.size(); }
  void* buffer() const { return value_->buffer(); }
  void getFromBuffer() { value_->getFromBuffer(); }

  // Parses text into the shared value in place; true when it changed. The
  // modified flag is not touched.
  virtual IBoolean setFromString(const IString& text);
  IDAAttribute& setLength(const long length);
  IDAAttribute& setModified(int modified);
  IBoolean setNull(int null);
  IBoolean setNull(const char* yesNo);

  // Each returns true when it changed the attribute: a value of another C
  // type, a NULL value or a different content is replaced by a new value.
  virtual IBoolean setAsString(const IString& text);
  virtual IBoolean setAsBinary(const IString& bytes);
  virtual IBoolean setAsDBChar(const IString& text);
  IBoolean setAsLong(const long value);
  IBoolean setAsInt(const int value);
  IBoolean setAsULong(const unsigned long value);
  IBoolean setAsUInt(const unsigned int value);
  IBoolean setAsShort(const short value);
  IBoolean setAsUShort(const unsigned short value);
  IBoolean setAsChar(const char value);
  IBoolean setAsUChar(const unsigned char value);
  IBoolean setAsFloat(const float value);
  IBoolean setAsDouble(const double value);
  IBoolean setAsDecimal(const IBinaryCodedDecimal& value);
  IBoolean setAsDate(const IDate& date);
  IBoolean setAsTime(const ITime& time);
  IBoolean setAsTimeStamp(const ITimeStamp& stamp);
  IBoolean setAsFile(const IString& fileName, IDABase::FileOption option);
  // Text forms: the text is parsed first and the value replaced only when
  // it reads; bad text raises IDADataObjectAttributeError (1308, 1309,
  // 1310) and leaves the attribute as it was. Always true otherwise.
  IBoolean setAsDate(const char* text);
  IBoolean setAsTime(const char* text);
  IBoolean setAsTimeStamp(const char* text);

  // Values of different C types are neither equal, less nor greater.
  IBoolean operator==(const IDAAttribute& other) const;
  IBoolean operator!=(const IDAAttribute& other) const;
  IBoolean operator<(const IDAAttribute& other) const;
  IBoolean operator>(const IDAAttribute& other) const;

  // --- binding. The arguments for SQLBindParameter: the parameter type
  // defaults to the description's (a result column binds as input), the
  // SQL type to the description's. A NULL value binds with column size 0.
  // A file value has no C type of the interface and is refused
  // (IDAException 1311).
  IDAParameterBinding parameterBinding(unsigned int number) const;
  IDAParameterBinding parameterBinding(unsigned int number, IDABase::ParameterType parameterType) const;
  IDAParameterBinding parameterBinding(unsigned int number, IDABase::ParameterType parameterType,
                                       IDABase::SQLType sqlType) const;
  // The arguments for SQLBindCol. The attribute of a SQL type 0 (see
  // IDANullAttribute) receives only the length/indicator.
  IDAColumnBinding columnBinding(unsigned int number) const;

  // Bind the value's own buffer and indicator to a statement, with the
  // arguments above. Binding a column stores in the value whether the
  // driver reported truncation.
  void bindParameter(IDASQLStatement* statement, unsigned int number) const;
  void bindParameter(IDASQLStatement* statement, unsigned int number, IDABase::ParameterType parameterType) const;
  void bindParameter(IDASQLStatement* statement, unsigned int number, IDABase::ParameterType parameterType,
                     IDABase::SQLType sqlType) const;
  void bindColumn(IDASQLStatement* statement, unsigned int number);

  // The counted cell that holds whichever value this attribute holds: a
  // setAs or an assignment puts the new value in it. A statement keeps it
  // from binding to execution, when it binds the value found there again if
  // it is no longer the one bound. Each attribute has a cell of its own
  // (copies start their own, a move takes it along); a binding keeps the
  // last value should the attribute go first.
  std::shared_ptr<const IDADataPointer> heldValue() const;

protected:
  IDADescriptionPointer description_;
  IDAAttributeValueHandle value_;
  IDADataObject* owner_ = nullptr;
  IBoolean modified_ = false;
  NumberWriter numberWriter_ = NumberWriter::sqliteCharacter;

private:
  // Made on the first heldValue(); null until a statement asks for it.
  mutable std::shared_ptr<IDADataPointer> held_;

  // Every change of the value goes through here, keeping the cell in step.
  void holdValue(const IDADataPointer& value);
  // Replaces the value unless it has the C type, is not NULL and passes the
  // unchanged test; then marks the attribute modified.
  template <class Unchanged, class Make>
  IBoolean replaceValue(short cType, Unchanged unchanged, Make make);
  IBoolean installParsed(const IDADataPointer& fresh, const char* text);
  // The value when it is the text of a character or binary column, else null.
  const IDAStringValue* textValue() const;
};
