// idavalclass.hpp - which of the runtime's own value classes a value is,
// told by its exact type.
//
// Binding and reading ask for the class of every value of every row. None
// of the runtime's value classes derives from another, so a value of one
// of them is known by its exact type alone, where a cast through the
// hierarchy costs many times more (the classes' names are compared as
// texts across libraries). Only a class of the caller's own, derived from
// one of them (`derived`), is cast through the hierarchy.
#ifndef IDAVALCLASS_HPP
#define IDAVALCLASS_HPP

#include "ida/idavalue.hpp"
#include "ida/idavaltm.hpp"

#include <type_traits>
#include <typeinfo>

namespace ida::valueclass {

enum class ValueClass { text, decimal, tinyInt, uTinyInt, smallInt, uSmallInt, integer, uInteger, single, twice,
                        date, time, stamp, file, derived };

struct KnownClass {
  const std::type_info* type;
  ValueClass valueClass;
};

inline constexpr KnownClass kKnownClasses[] = {
    {&typeid(IDAStringValue), ValueClass::text},       {&typeid(IDADecimalValue), ValueClass::decimal},
    {&typeid(IDAIntegerValue), ValueClass::integer},   {&typeid(IDADoubleValue), ValueClass::twice},
    {&typeid(IDADateValue), ValueClass::date},         {&typeid(IDATimeStampValue), ValueClass::stamp},
    {&typeid(IDAFloatValue), ValueClass::single},      {&typeid(IDATimeValue), ValueClass::time},
    {&typeid(IDASmallIntValue), ValueClass::smallInt}, {&typeid(IDATinyIntValue), ValueClass::tinyInt},
    {&typeid(IDAUIntegerValue), ValueClass::uInteger}, {&typeid(IDAUSmallIntValue), ValueClass::uSmallInt},
    {&typeid(IDAUTinyIntValue), ValueClass::uTinyInt}, {&typeid(IDAFileValue), ValueClass::file},
};

inline ValueClass classOf(const IDADataValue& value) {
  const std::type_info& type = typeid(value);
  // Within the runtime a class's type information is one object, whose
  // address tells it at once; comparing types compares their names as
  // texts, which costs every class passed over on the way. The names are
  // compared only for type information from elsewhere.
  for (const KnownClass& known : kKnownClasses)
    if (known.type == &type) return known.valueClass;
  for (const KnownClass& known : kKnownClasses)
    if (*known.type == type) return known.valueClass;
  return ValueClass::derived;
}

template <class T> constexpr ValueClass classOfType() {
  using Class = std::remove_const_t<T>;
  if constexpr (std::is_same_v<Class, IDAStringValue>) return ValueClass::text;
  else if constexpr (std::is_same_v<Class, IDADecimalValue>) return ValueClass::decimal;
  else if constexpr (std::is_same_v<Class, IDATinyIntValue>) return ValueClass::tinyInt;
  else if constexpr (std::is_same_v<Class, IDAUTinyIntValue>) return ValueClass::uTinyInt;
  else if constexpr (std::is_same_v<Class, IDASmallIntValue>) return ValueClass::smallInt;
  else if constexpr (std::is_same_v<Class, IDAUSmallIntValue>) return ValueClass::uSmallInt;
  else if constexpr (std::is_same_v<Class, IDAIntegerValue>) return ValueClass::integer;
  else if constexpr (std::is_same_v<Class, IDAUIntegerValue>) return ValueClass::uInteger;
  else if constexpr (std::is_same_v<Class, IDAFloatValue>) return ValueClass::single;
  else if constexpr (std::is_same_v<Class, IDADoubleValue>) return ValueClass::twice;
  else if constexpr (std::is_same_v<Class, IDADateValue>) return ValueClass::date;
  else if constexpr (std::is_same_v<Class, IDATimeValue>) return ValueClass::time;
  else if constexpr (std::is_same_v<Class, IDATimeStampValue>) return ValueClass::stamp;
  else if constexpr (std::is_same_v<Class, IDAFileValue>) return ValueClass::file;
  else static_assert(sizeof(Class) == 0, "a value class asked for by its type");
}

// The first of the classes that the value derives from, cast through the
// hierarchy; `derived` for none.
template <class... Classes> ValueClass derivedFrom(const IDADataValue& value) {
  ValueClass found = ValueClass::derived;
  ((found = found == ValueClass::derived && dynamic_cast<const Classes*>(&value) != nullptr ? classOfType<Classes>()
                                                                                           : found),
   ...);
  return found;
}

// The runtime's class the value is, or for a class of the caller's own
// the runtime's class it derives from (none derives from another, so it
// is one at most); `derived` for a class that derives from none of them.
inline ValueClass baseClassOf(const IDADataValue& value) {
  const ValueClass known = classOf(value);
  if (known != ValueClass::derived) return known;
  return derivedFrom<IDAStringValue, IDADecimalValue, IDATinyIntValue, IDAUTinyIntValue, IDASmallIntValue,
                     IDAUSmallIntValue, IDAIntegerValue, IDAUIntegerValue, IDAFloatValue, IDADoubleValue,
                     IDADateValue, IDATimeValue, IDATimeStampValue, IDAFileValue>(value);
}

// The value as the class T (const or not), or null where it is another;
// `known` is classOf(*value).
template <class T, class Value> T* valueAs(Value* value, ValueClass known) {
  if (known == ValueClass::derived) return dynamic_cast<T*>(value);
  return known == classOfType<T>() ? static_cast<T*>(value) : nullptr;
}

}  // namespace ida::valueclass

#endif
