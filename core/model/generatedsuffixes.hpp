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
// the C++ list names alike, at the same place), the data-identifier form,
// the part class that a template set with a "Part" snippet writes for each
// class, and the classes that read a row into an object and into a data
// identifier.
constexpr std::size_t javaManager = 1;
constexpr std::size_t javaDataIdForm = 13;
constexpr std::size_t javaPart = 15;
constexpr std::size_t javaMap = 16;
constexpr std::size_t javaDataIdMap = 17;

// The list of the running variant (Java or C++).
const std::array<const char*, count>& forVariant();

// name followed by the suffix of the manager class, which holds a class's
// queries and calls on the manager: "Orders" gives "OrdersManager", in
// either language. The windows of those methods show it.
IString managerOf(const IString& name);

// The Java classes of one call on the manager: the one that holds what the
// call returns, nested in the manager ("OrdersFromTotalsMap" for the call
// "Totals" of "Orders"), and the one that shows it on the data-identifier
// form ("OrdersDataIdFormTotalsMap").
IString callResultOf(const IString& name, const IString& call);
IString callFormOf(const IString& name, const IString& call);

}  // namespace generatedSuffixes

#endif
