// idadescr.hpp - attribute descriptions: what an attribute is, apart from
// its value.
//
// A description holds the name, SQL type, nullability, precision, scale,
// display size and parameter type of a result column, a parameter or a
// field of a generated class. It never changes after construction and is
// shared between attribute copies through IDADescriptionPointer.
// IDAAttributeDescriptions is the ordered list a query statement keeps for
// its result columns.
#pragma once

#include "decimal/runtimeapi.hpp"
#include "ida/idabase.hpp"
#include "ida/idaptr.hpp"
#include "trellis/ibase.hpp"
#include "trellis/isequence.hpp"
#include "trellis/istring.hpp"

class KIV_RUNTIME_API IDAAttributeDescription : public IVBase {
public:
  // Note the order: nullable comes before precision here, while
  // IDAAttribute's constructor takes precision, scale, then nullable.
  // describedName: the name is the driver's own of a column it described,
  // exact as it stands; otherwise a caller typed it.
  IDAAttributeDescription(const char* name, IDABase::SQLType sqlType, IDABase::Nullable nullable,
                          long precision, short scale, unsigned int displaySize,
                          IDABase::ParameterType parameterType, bool describedName = false);
  ~IDAAttributeDescription() override;

  const IString& name() const { return name_; }
  unsigned int displaySize() const { return displaySize_; }
  IDABase::Nullable nullable() const { return nullable_; }
  IBoolean isNullable() const { return nullable_ == 1; }
  long precision() const { return precision_; }
  short scale() const { return scale_; }
  IDABase::SQLType sqlType() const { return sqlType_; }
  IDABase::ParameterType parameterType() const { return parameterType_; }
  // Whether the name came from the driver's description of a column: such a
  // name is the column's exact name, case and blanks and all, and a
  // statement that names the column quotes it.
  IBoolean hasDescribedName() const { return describedName_; }

  // "NAME: KIV_VARCHAR nullable(Yes) precision(20) scale(0) displaySize(20) KIV_RESULT_COL"
  IString asString() const override;

  // Same name (case-sensitive), display size, precision and scale; the SQL
  // type, nullability and parameter type are not compared.
  IBoolean operator==(const IDAAttributeDescription& other) const;

private:
  IString name_;
  unsigned int displaySize_;
  IDABase::Nullable nullable_;
  long precision_;
  short scale_;
  IDABase::SQLType sqlType_;
  IDABase::ParameterType parameterType_;
  bool describedName_;
};

// Counted atomically: a description may be shared by attributes on
// several threads at once.
class KIV_RUNTIME_API IDADescriptionPointer : public IDACountedHandle<IDAAttributeDescription, true> {
public:
  using IDACountedHandle<IDAAttributeDescription, true>::IDACountedHandle;
};

class KIV_RUNTIME_API IDAAttributeDescriptions : public ISequence<IDADescriptionPointer> {
public:
  using ISequence<IDADescriptionPointer>::ISequence;
};

// A new description from the fields in the order of IDAAttribute's
// constructor (name, SQL type, precision, scale, nullable, display size,
// parameter type).
KIV_RUNTIME_API IDADescriptionPointer makeDescriptionPointer(const char* name, IDABase::SQLType sqlType,
                                                             long precision, short scale,
                                                             IDABase::Nullable nullable, unsigned int displaySize,
                                                             IDABase::ParameterType parameterType);
// A description of the same column with another type, precision, scale
// and display size: the name, nullability and parameter type are kept, and
// whether the name is the driver's.
KIV_RUNTIME_API IDADescriptionPointer makeRetypedDescription(const IDAAttributeDescription& described,
                                                             IDABase::SQLType sqlType, long precision, short scale,
                                                             unsigned int displaySize);
// Takes ownership of an existing description.
KIV_RUNTIME_API IDADescriptionPointer makeDescriptionPointer(IDAAttributeDescription* description);
