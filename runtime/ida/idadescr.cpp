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
//
// In front of those slots, each thread also remembers where a name's text
// was: a generated class passes the same literal for a field every time,
// and a slot chosen by its address and the other fields is found without
// hashing the text. The text at that address is still compared, since a
// caller may reuse a buffer for another name.
class DescriptionCache {
public:
  IDADescriptionPointer find(const char* name, IDABase::SQLType sqlType, long precision, short scale,
                             IDABase::Nullable nullable, unsigned int displaySize,
                             IDABase::ParameterType parameterType) {
    // The fields other than the name, packed in two words.
    const std::uint64_t shape = static_cast<std::uint64_t>(static_cast<std::uint16_t>(sqlType.asStorage())) << 48 |
                                static_cast<std::uint64_t>(static_cast<std::uint16_t>(scale)) << 32 |
                                static_cast<std::uint32_t>(precision);
    const std::uint64_t use = static_cast<std::uint64_t>(displaySize) << 32 |
                              static_cast<std::uint64_t>(static_cast<std::uint16_t>(nullable)) << 16 |
                              static_cast<std::uint16_t>(parameterType.asStorage());
    const Fields fields{name, sqlType, precision, scale, nullable, displaySize, parameterType};

    Site& site = sites_[slotOf(reinterpret_cast<std::uintptr_t>(name), shape, use)];
    if (site.name == name && holds(site.description, fields)) return site.description;

    // FNV-1a over the name, then over the other fields.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char* c = name; *c != '\0'; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * prime;
    IDADescriptionPointer& slot = slots_[slotOf(hash, shape, use)];
    if (!holds(slot, fields))
      slot.emplace<IDAAttributeDescription>(name, sqlType, nullable, precision, scale, displaySize, parameterType);
    site.name = name;
    site.description = slot;
    return slot;
  }

private:
  static constexpr unsigned kSlotBits = 8;
  static constexpr std::uint64_t prime = 1099511628211ull;

  struct Fields {
    const char* name;
    IDABase::SQLType sqlType;
    long precision;
    short scale;
    IDABase::Nullable nullable;
    unsigned int displaySize;
    IDABase::ParameterType parameterType;
  };
  // Where a name's text was last seen and the description made for it.
  struct Site {
    const char* name = nullptr;
    IDADescriptionPointer description;
  };

  // The top bits of the key mixed with the other fields choose the slot.
  static std::size_t slotOf(std::uint64_t key, std::uint64_t shape, std::uint64_t use) {
    return static_cast<std::size_t>(((((key ^ shape) * prime) ^ use) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
  }

  // Whether the description held is one of exactly these fields.
  static bool holds(const IDADescriptionPointer& held, const Fields& f) {
    const IDAAttributeDescription* d = held.get();
    return d != nullptr && d->sqlType().asStorage() == f.sqlType.asStorage() && d->precision() == f.precision &&
           d->scale() == f.scale && d->nullable() == f.nullable && d->displaySize() == f.displaySize &&
           d->parameterType().asStorage() == f.parameterType.asStorage() && isName(d->name(), f.name);
  }

  // Whether the text is exactly the name held. Names are short, and a loop
  // here costs less than measuring the text and calling memcmp; a held name
  // with a NUL inside differs at the NUL or in length.
  static bool isName(const IString& held, const char* text) {
    const char* h = held.c_str();
    std::size_t i = 0;
    for (; text[i] != '\0'; ++i)
      if (h[i] != text[i]) return false;
    return held.length() == i;
  }

  Site sites_[std::size_t{1} << kSlotBits];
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
