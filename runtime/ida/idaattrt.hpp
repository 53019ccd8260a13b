// idaattrt.hpp - typed attribute classes: IDAAttribute constructors with a
// preset SQL type and value kind.
//
// Generated data-access classes and the typed add operations of
// IDADataObject build their attributes with these. Apart from the decimal
// classes, which store text padded to the precision, they behave exactly
// like IDAAttribute; a copy of any of them is a plain IDAAttribute.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idaattr.hpp"

// SQL type 0, no name, a non-NULL small integer 0. Bound as a result column
// it receives only the length/indicator.
class KIV_RUNTIME_API IDANullAttribute : public IDAAttribute {
public:
  IDANullAttribute();
};

#define IDA_DECLARE_TYPED_ATTRIBUTE(cls, valueType)                                                \
  class KIV_RUNTIME_API cls : public IDAAttribute {                                                \
  public:                                                                                          \
    cls(const char* name, valueType value, IDABase::Nullable nullable, unsigned int displaySize,   \
        IDABase::ParameterType parameterType);                                                     \
  };

IDA_DECLARE_TYPED_ATTRIBUTE(IDACharAttribute, const IString&)
IDA_DECLARE_TYPED_ATTRIBUTE(IDAVarCharAttribute, const IString&)
IDA_DECLARE_TYPED_ATTRIBUTE(IDALongVarCharAttribute, const IString&)
IDA_DECLARE_TYPED_ATTRIBUTE(IDABinaryAttribute, const IString&)
IDA_DECLARE_TYPED_ATTRIBUTE(IDAVarBinaryAttribute, const IString&)
IDA_DECLARE_TYPED_ATTRIBUTE(IDALongVarBinaryAttribute, const IString&)
IDA_DECLARE_TYPED_ATTRIBUTE(IDAGraphicAttribute, const IString&)
IDA_DECLARE_TYPED_ATTRIBUTE(IDAVarGraphicAttribute, const IString&)
IDA_DECLARE_TYPED_ATTRIBUTE(IDALongVarGraphicAttribute, const IString&)
IDA_DECLARE_TYPED_ATTRIBUTE(IDABitAttribute, unsigned char)
IDA_DECLARE_TYPED_ATTRIBUTE(IDATinyIntAttribute, char)
IDA_DECLARE_TYPED_ATTRIBUTE(IDAUTinyIntAttribute, unsigned char)
IDA_DECLARE_TYPED_ATTRIBUTE(IDAIntegerAttribute, long)
IDA_DECLARE_TYPED_ATTRIBUTE(IDAUIntegerAttribute, unsigned long)
IDA_DECLARE_TYPED_ATTRIBUTE(IDASmallIntAttribute, short)
IDA_DECLARE_TYPED_ATTRIBUTE(IDAUSmallIntAttribute, unsigned short)
IDA_DECLARE_TYPED_ATTRIBUTE(IDAFloatAttribute, float)
IDA_DECLARE_TYPED_ATTRIBUTE(IDARealAttribute, float)
IDA_DECLARE_TYPED_ATTRIBUTE(IDADoubleAttribute, double)
IDA_DECLARE_TYPED_ATTRIBUTE(IDADateAttribute, const IDate&)
IDA_DECLARE_TYPED_ATTRIBUTE(IDATimeAttribute, const ITime&)
IDA_DECLARE_TYPED_ATTRIBUTE(IDATimeStampAttribute, const ITimeStamp&)

#undef IDA_DECLARE_TYPED_ATTRIBUTE

// BIGINT, DECIMAL and NUMERIC: the value is the decimal's text, blank-padded
// to precision + 2. Text set on them is padded too: BIGINT and NUMERIC with
// zero bytes up to the precision (the length stays the text's own),
// DECIMAL with blanks to precision + 2 (room for sign and point).
class KIV_RUNTIME_API IDABigIntAttribute : public IDAAttribute {
public:
  IDABigIntAttribute(const char* name, const IBinaryCodedDecimal& value, long precision, short scale,
                     IDABase::Nullable nullable, unsigned int displaySize, IDABase::ParameterType parameterType);
  IBoolean setAsString(const IString& text) override;
  IBoolean setAsBinary(const IString& bytes) override;
};

class KIV_RUNTIME_API IDADecimalAttribute : public IDAAttribute {
public:
  IDADecimalAttribute(const char* name, const IBinaryCodedDecimal& value, long precision, short scale,
                      IDABase::Nullable nullable, unsigned int displaySize, IDABase::ParameterType parameterType);
  IBoolean setAsString(const IString& text) override;
  IBoolean setAsBinary(const IString& bytes) override;
};

class KIV_RUNTIME_API IDANumericAttribute : public IDAAttribute {
public:
  IDANumericAttribute(const char* name, const IBinaryCodedDecimal& value, long precision, short scale,
                      IDABase::Nullable nullable, unsigned int displaySize, IDABase::ParameterType parameterType);
  IBoolean setAsString(const IString& text) override;
  IBoolean setAsBinary(const IString& bytes) override;
};
