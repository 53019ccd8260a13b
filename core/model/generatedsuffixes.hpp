// generatedsuffixes.hpp - the endings that generated class and file names
// add to a class name.
//
// A class named N generates classes and files named N followed by each of
// these suffixes, so the class dictionary refuses a name that would clash
// with them. Java has one list; C++ has nine long suffixes followed by nine
// one-letter ones for short file names. Both lists have 18 entries.
#ifndef CORE_MODEL_GENERATEDSUFFIXES_HPP
#define CORE_MODEL_GENERATEDSUFFIXES_HPP

#include <array>

namespace generatedSuffixes {

constexpr std::size_t count = 18;

extern const std::array<const char*, count> java;
extern const std::array<const char*, count> cpp;
// The C++ list's long suffixes, which also end the names of a class's part
// files, come first.
constexpr std::size_t cppLong = 9;

// The list of the running variant (Java or C++).
const std::array<const char*, count>& forVariant();

}  // namespace generatedSuffixes

#endif
