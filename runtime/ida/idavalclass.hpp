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

inline ValueClass classOf(const IDADataValue& value) {
  const std::type_info& type = typeid(value);
  if (type == typeid(IDAStringValue)) return ValueClass::text;
  if (type == typeid(IDADecimalValue)) return ValueClass::decimal;
  if (type == typeid(IDAIntegerValue)) return ValueClass::integer;
  if (type == typeid(IDADoubleValue)) return ValueClass::twice;
  if (type == typeid(IDADateValue)) return ValueClass::date;
  if (type == typeid(IDATimeStampValue)) return ValueClass::stamp;
  if (type == typeid(IDAFloatValue)) return ValueClass::single;
  if (type == typeid(IDATimeValue)) return ValueClass::time;
  if (type == typeid(IDASmallIntValue)) return ValueClass::smallInt;
  if (type == typeid(IDATinyIntValue)) return ValueClass::tinyInt;
  if (type == typeid(IDAUIntegerValue)) return ValueClass::uInteger;
  if (type == typeid(IDAUSmallIntValue)) return ValueClass::uSmallInt;
  if (type == typeid(IDAUTinyIntValue)) return ValueClass::uTinyInt;
  if (type == typeid(IDAFileValue)) return ValueClass::file;
  return ValueClass::derived;
}

template <class T> constexpr ValueClass classOfType() {
  using Class = std::remove_const_t<T>;
  if constexpr (std::is_same_v<Class, IDAStringValue>) return ValueClass::text;
  else if constexpr (std::is_same_v<Class, IDADecimalValue>) return ValueClass::decimal;
  else if constexpr (std::is_same_v<Class, IDAUIntegerValue>) return ValueClass::uInteger;
  else if constexpr (std::is_same_v<Class, IDAFloatValue>) return ValueClass::single;
  else if constexpr (std::is_same_v<Class, IDADoubleValue>) return ValueClass::twice;
  else if constexpr (std::is_same_v<Class, IDADateValue>) return ValueClass::date;
  else if constexpr (std::is_same_v<Class, IDATimeValue>) return ValueClass::time;
  else if constexpr (std::is_same_v<Class, IDATimeStampValue>) return ValueClass::stamp;
  else static_assert(sizeof(Class) == 0, "a value class asked for by its type");
}

// The value as the class T (const or not), or null where it is another;
// `known` is classOf(*value).
template <class T, class Value> T* valueAs(Value* value, ValueClass known) {
  if (known == ValueClass::derived) return dynamic_cast<T*>(value);
  return known == classOfType<T>() ? static_cast<T*>(value) : nullptr;
}

}  // namespace ida::valueclass

#endif
