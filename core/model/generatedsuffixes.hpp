// generatedsuffixes.hpp - the endings that generated class and file names
// add to a class name.
//
// A class named N generates classes and files named N followed by each of
// these suffixes, so the class dictionary refuses a name that would clash
// with them. Java has one list; C++ has nine long suffixes followed by nine
// one-letter ones for short file names. Both lists have 18 entries.
#ifndef CORE_MODEL_GENERATEDSUFFIXES_HPP
#define CORE_MODEL_GENERATEDSUFFIXES_HPP

#include "trellis/istring.hpp"

#include <array>

namespace generatedSuffixes {

constexpr std::size_t count = 18;

extern const std::array<const char*, count> java;
extern const std::array<const char*, count> cpp;
// The C++ list's long suffixes, which also end the names of a class's part
// files, come first.
constexpr std::size_t cppLong = 9;

// Entries of the Java list by what they name: the manager class (which
// the C++ list names alike, at the same place), and the part class that a
// template set with a "Part" snippet writes for each class.
constexpr std::size_t javaManager = 1;
constexpr std::size_t javaPart = 15;

// The list of the running variant (Java or C++).
const std::array<const char*, count>& forVariant();

// name followed by the suffix of the manager class, which holds a class's
// queries and calls on the manager: "Orders" gives "OrdersManager", in
// either language. The windows of those methods show it.
IString managerOf(const IString& name);

}  // namespace generatedSuffixes

#endif
