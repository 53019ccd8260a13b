// idadescr.cpp - attribute descriptions and their text form.
#include "ida/idadescr.hpp"

#include "ida/idaperthread.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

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

namespace {

// A generated class makes an attribute, and so asks for a description, for
// every value it binds, and the descriptions of one field are all alike.
// Each thread keeps the last description made for each of its slots, chosen
// by a hash of the fields, and hands it out again for the same fields. A
// description never changes and its handle counts atomically, so one made
// here may go on to any thread; a slot taken by other fields only costs a
// new description, as every one did before.
class DescriptionCache {
public:
  IDADescriptionPointer find(const char* name, IDABase::SQLType sqlType, long precision, short scale,
                             IDABase::Nullable nullable, unsigned int displaySize,
                             IDABase::ParameterType parameterType) {
    // FNV-1a over the name, which also measures it, then over the other
    // fields packed in two words; the top bits choose the slot.
    constexpr std::uint64_t prime = 1099511628211ull;
    std::uint64_t hash = 14695981039346656037ull;
    std::size_t length = 0;
    for (const char* c = name; *c != '\0'; ++c, ++length) hash = (hash ^ static_cast<unsigned char>(*c)) * prime;
    const std::uint64_t shape = static_cast<std::uint64_t>(static_cast<std::uint16_t>(sqlType.asStorage())) << 48 |
                                static_cast<std::uint64_t>(static_cast<std::uint16_t>(scale)) << 32 |
                                static_cast<std::uint32_t>(precision);
    const std::uint64_t use = static_cast<std::uint64_t>(displaySize) << 32 |
                              static_cast<std::uint64_t>(static_cast<std::uint16_t>(nullable)) << 16 |
                              static_cast<std::uint16_t>(parameterType.asStorage());
    hash = (((hash ^ shape) * prime) ^ use) * 0x9E3779B97F4A7C15ull;

    IDADescriptionPointer& slot = slots_[hash >> (64 - kSlotBits)];
    const IDAAttributeDescription* held = slot.get();
    if (held == nullptr || held->name().length() != length ||
        std::memcmp(held->name().c_str(), name, length) != 0 ||
        held->sqlType().asStorage() != sqlType.asStorage() || held->precision() != precision ||
        held->scale() != scale || held->nullable() != nullable || held->displaySize() != displaySize ||
        held->parameterType().asStorage() != parameterType.asStorage()) {
      slot.emplace<IDAAttributeDescription>(name, sqlType, nullable, precision, scale, displaySize, parameterType);
    }
    return slot;
  }

private:
  static constexpr unsigned kSlotBits = 8;

  IDADescriptionPointer slots_[std::size_t{1} << kSlotBits];
};

}  // namespace

// A description and its handle's record are made in one block, and shared
// with every attribute made alike on the thread (DescriptionCache). A
// thread whose own objects are already going (at exit) makes a new one.
IDADescriptionPointer makeDescriptionPointer(const char* name, IDABase::SQLType sqlType, long precision, short scale,
                                             IDABase::Nullable nullable, unsigned int displaySize,
                                             IDABase::ParameterType parameterType) {
  if (DescriptionCache* cache = IDAPerThread<DescriptionCache>::get())
    return cache->find(name != nullptr ? name : "", sqlType, precision, scale, nullable, displaySize, parameterType);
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
