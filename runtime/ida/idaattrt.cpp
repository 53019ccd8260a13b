// idaattrt.cpp - the typed attribute classes: a description with the
// class's SQL type and a value of the matching kind; the decimal classes'
// padded text setters.
#include "ida/idaattrt.hpp"

#include <string>

// Builds typed attributes by handing the IDAAttribute base a shared description, which carries the
// SQL type, and a value made from the constructor's argument. Two macros stamp out the
// constructors, one for plain types and one for the decimal classes, whose descriptions also take
// a precision and scale. The decimal classes then override the text and byte setters: these pad
// the input to a width derived from the precision and pass it to the base setter, which decides
// whether the value changes.
IDANullAttribute::IDANullAttribute()
    : IDAAttribute(makeDescriptionPointer("", static_cast<IDABase::SQLTypeValues>(0), 0, 0, IDABase::KIV_NULLABLE, 0,
                                          IDABase::KIV_PARAM_INPUT),
                   makeDataPointer(static_cast<short>(0))) {}

// The makeValue argument is pasted into the constructor's initializer, so it may use the parameter
// called value. Precision and scale are fixed at 0 here; a class that needs them belongs with the
// decimal macro below.
#define IDA_DEFINE_TYPED_ATTRIBUTE(cls, valueType, sqlType, makeValue)                                   \
  cls::cls(const char* name, valueType value, IDABase::Nullable nullable, unsigned int displaySize,      \
           IDABase::ParameterType parameterType)                                                          \
      : IDAAttribute(makeDescriptionPointer(name, IDABase::sqlType, 0, 0, nullable, displaySize, parameterType), \
                     makeValue) {}

// Passes the C type along with the value, because the value's own type doesn't settle it: an
// IString may be character, binary or DBCHAR data, and an unsigned char may be a BIT or a
// UTINYINT.
#define IDA_TEXT(cType) makeDataPointer(value, static_cast<short>(IDABase::cType))

// Signed and unsigned classes share one SQL type, as IDAIntegerAttribute and IDAUIntegerAttribute
// both use KIV_INTEGER; the difference lies in the value alone.
IDA_DEFINE_TYPED_ATTRIBUTE(IDACharAttribute, const IString&, KIV_CHAR, IDA_TEXT(KIV_C_CHAR))
IDA_DEFINE_TYPED_ATTRIBUTE(IDAVarCharAttribute, const IString&, KIV_VARCHAR, IDA_TEXT(KIV_C_CHAR))
IDA_DEFINE_TYPED_ATTRIBUTE(IDALongVarCharAttribute, const IString&, KIV_LONGVARCHAR, IDA_TEXT(KIV_C_CHAR))
IDA_DEFINE_TYPED_ATTRIBUTE(IDABinaryAttribute, const IString&, KIV_BINARY, IDA_TEXT(KIV_C_BINARY))
IDA_DEFINE_TYPED_ATTRIBUTE(IDAVarBinaryAttribute, const IString&, KIV_VARBINARY, IDA_TEXT(KIV_C_BINARY))
IDA_DEFINE_TYPED_ATTRIBUTE(IDALongVarBinaryAttribute, const IString&, KIV_LONGVARBINARY, IDA_TEXT(KIV_C_BINARY))
IDA_DEFINE_TYPED_ATTRIBUTE(IDAGraphicAttribute, const IString&, KIV_GRAPHIC, IDA_TEXT(KIV_C_DBCHAR))
IDA_DEFINE_TYPED_ATTRIBUTE(IDAVarGraphicAttribute, const IString&, KIV_VARGRAPHIC, IDA_TEXT(KIV_C_DBCHAR))
IDA_DEFINE_TYPED_ATTRIBUTE(IDALongVarGraphicAttribute, const IString&, KIV_LONGVARGRAPHIC, IDA_TEXT(KIV_C_DBCHAR))
IDA_DEFINE_TYPED_ATTRIBUTE(IDABitAttribute, unsigned char, KIV_BIT, IDA_TEXT(KIV_C_BIT))
IDA_DEFINE_TYPED_ATTRIBUTE(IDATinyIntAttribute, char, KIV_TINYINT, IDA_TEXT(KIV_C_TINYINT))
IDA_DEFINE_TYPED_ATTRIBUTE(IDAUTinyIntAttribute, unsigned char, KIV_TINYINT, IDA_TEXT(KIV_C_UTINYINT))
IDA_DEFINE_TYPED_ATTRIBUTE(IDAIntegerAttribute, long, KIV_INTEGER, makeDataPointer(value))
IDA_DEFINE_TYPED_ATTRIBUTE(IDAUIntegerAttribute, unsigned long, KIV_INTEGER, makeDataPointer(value))
IDA_DEFINE_TYPED_ATTRIBUTE(IDASmallIntAttribute, short, KIV_SMALLINT, makeDataPointer(value))
IDA_DEFINE_TYPED_ATTRIBUTE(IDAUSmallIntAttribute, unsigned short, KIV_SMALLINT, makeDataPointer(value))
IDA_DEFINE_TYPED_ATTRIBUTE(IDAFloatAttribute, float, KIV_FLOAT, makeDataPointer(value))
IDA_DEFINE_TYPED_ATTRIBUTE(IDARealAttribute, float, KIV_REAL, makeDataPointer(value))
IDA_DEFINE_TYPED_ATTRIBUTE(IDADoubleAttribute, double, KIV_DOUBLE, makeDataPointer(value))
IDA_DEFINE_TYPED_ATTRIBUTE(IDADateAttribute, const IDate&, KIV_DATE, makeDataPointer(value))
IDA_DEFINE_TYPED_ATTRIBUTE(IDATimeAttribute, const ITime&, KIV_TIME, makeDataPointer(value))
IDA_DEFINE_TYPED_ATTRIBUTE(IDATimeStampAttribute, const ITimeStamp&, KIV_TIMESTAMP, makeDataPointer(value))

#undef IDA_TEXT
#undef IDA_DEFINE_TYPED_ATTRIBUTE

namespace {

// The text followed by zero bytes up to `length` bytes.
IString zeroPadded(const IString& text, long length) {
  // length must not be below the text's length: the subtraction is unsigned and would wrap to a
  // huge count. Both callers pad only when the precision is greater.
  const std::string zeros(static_cast<std::size_t>(length) - text.length(), '\0');
  IString padded = text;
  padded += std::string_view(zeros);
  return padded;
}

// BIGINT and NUMERIC: the buffer keeps precision bytes, the length says
// how many of them count.
IBoolean setZeroPaddedText(IDAAttribute& attribute, const IString& text) {
  const long precision = attribute.precision();
  // Taken before padding, since the padded text no longer shows how many bytes are the caller's.
  const long length = static_cast<long>(text.length());
  // The qualified call bypasses virtual dispatch. A plain setAsString would reach the override
  // that called this helper and recurse without end.
  if (precision <= length) return attribute.IDAAttribute::setAsString(text);
  if (!attribute.IDAAttribute::setAsString(zeroPadded(text, precision))) return false;
  // Has to follow setAsString, which installs the new value; set earlier, the length would land on
  // the old value that copies may still share. With precision 10 and "123", ten bytes are stored,
  // seven of them zero, and the length is put back to 3.
  attribute.setLength(length);
  return true;
}

// Unlike the text form, no length is put back afterwards, so the zeros count as data: 3 bytes at
// precision 10 are set as 10 bytes.
IBoolean setZeroPaddedBytes(IDAAttribute& attribute, const IString& bytes) {
  const long precision = attribute.precision();
  if (precision <= static_cast<long>(bytes.length())) return attribute.IDAAttribute::setAsBinary(bytes);
  return attribute.IDAAttribute::setAsBinary(zeroPadded(bytes, precision));
}

}  // namespace

// Defines the constructor and setAsBinary, which are alike for the three classes. setAsString is
// written out per class below because DECIMAL pads differently.
#define IDA_DEFINE_DECIMAL_ATTRIBUTE(cls, sqlType)                                                         \
  cls::cls(const char* name, const IBinaryCodedDecimal& value, long precision, short scale,               \
           IDABase::Nullable nullable, unsigned int displaySize, IDABase::ParameterType parameterType)     \
      : IDAAttribute(makeDescriptionPointer(name, IDABase::sqlType, precision, scale, nullable, displaySize, \
                                            parameterType),                                                \
                     makeDataPointer(value, precision)) {}                                                 \
  IBoolean cls::setAsBinary(const IString& bytes) { return setZeroPaddedBytes(*this, bytes); }

IDA_DEFINE_DECIMAL_ATTRIBUTE(IDABigIntAttribute, KIV_BIGINT)
IDA_DEFINE_DECIMAL_ATTRIBUTE(IDADecimalAttribute, KIV_DECIMAL)
IDA_DEFINE_DECIMAL_ATTRIBUTE(IDANumericAttribute, KIV_NUMERIC)

#undef IDA_DEFINE_DECIMAL_ATTRIBUTE

IBoolean IDABigIntAttribute::setAsString(const IString& text) { return setZeroPaddedText(*this, text); }
IBoolean IDANumericAttribute::setAsString(const IString& text) { return setZeroPaddedText(*this, text); }

IBoolean IDADecimalAttribute::setAsString(const IString& text) {
  // Room for a sign and a decimal point beside the precision's digits.
  IString extended = text;
  // Precision 9 gives a width of 11, so "123.45" gains five blanks. The blanks stay part of the
  // text, as no length is set afterwards; text already 11 characters or longer goes on unchanged.
  const long width = precision() + 2;
  if (static_cast<long>(extended.length()) < width) extended.leftJustify(static_cast<std::size_t>(width));
  return IDAAttribute::setAsString(extended);
}
