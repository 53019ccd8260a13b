// idadescr.cpp - attribute descriptions and their text form.
#include "ida/idadescr.hpp"

IDAAttributeDescription::IDAAttributeDescription(const char* name, IDABase::SQLType sqlType,
                                                 IDABase::Nullable nullable, long precision, short scale,
                                                 unsigned int displaySize, IDABase::ParameterType parameterType,
                                                 bool describedName)
    : name_(name),
      displaySize_(displaySize),
      nullable_(nullable),
      precision_(precision),
      scale_(scale),
      sqlType_(sqlType),
      parameterType_(parameterType),
      describedName_(describedName) {}

IDAAttributeDescription::~IDAAttributeDescription() = default;

IString IDAAttributeDescription::asString() const {
  IString text = name_;
  text += ": ";
  text += IDABase::sqlTypeAsString(sqlType_);
  text += " nullable(";
  text += IDABase::nullableAsString(nullable_);
  text += ") precision(";
  text += IString(precision_);
  text += ") scale(";
  text += IString(static_cast<int>(scale_));
  text += ") displaySize(";
  text += IString(displaySize_);
  text += ") ";
  text += IDABase::parameterTypeAsString(parameterType_);
  return text;
}

IBoolean IDAAttributeDescription::operator==(const IDAAttributeDescription& other) const {
  return name_ == other.name_ && displaySize_ == other.displaySize_ && precision_ == other.precision_ &&
         scale_ == other.scale_;
}

// A description and its handle's record are made in one block: a
// generated class makes an attribute, and so a description, for every
// value it binds.
IDADescriptionPointer makeDescriptionPointer(const char* name, IDABase::SQLType sqlType, long precision, short scale,
                                             IDABase::Nullable nullable, unsigned int displaySize,
                                             IDABase::ParameterType parameterType) {
  IDADescriptionPointer description;
  description.emplace<IDAAttributeDescription>(name, sqlType, nullable, precision, scale, displaySize, parameterType);
  return description;
}

IDADescriptionPointer makeRetypedDescription(const IDAAttributeDescription& described, IDABase::SQLType sqlType,
                                             long precision, short scale, unsigned int displaySize) {
  IDADescriptionPointer description;
  description.emplace<IDAAttributeDescription>(described.name().c_str(), sqlType, described.nullable(), precision,
                                               scale, displaySize, described.parameterType(),
                                               described.hasDescribedName());
  return description;
}

IDADescriptionPointer makeDescriptionPointer(IDAAttributeDescription* description) {
  return IDADescriptionPointer(description);
}
