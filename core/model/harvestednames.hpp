// harvestednames.hpp - the names generated code cannot use, as the build
// read them from the code itself.
//
// core/model/harvestnames.py writes the definitions when the core is built
// (core/model/compilerwords.py those of cppCompilerWords),
// from the headers the C++ templates include (through the compiler's own
// preprocessor, with the runtime's include folders), the runtime's
// libraries, the templates and the installed JDK. The name checks
// (infoitem.cpp, generatednames.cpp) read these lists, so a new header,
// runtime export or template local reaches them without anyone typing it.
// Each list is sorted.
#ifndef CORE_MODEL_HARVESTEDNAMES_HPP
#define CORE_MODEL_HARVESTEDNAMES_HPP

#include <span>
#include <string_view>

namespace harvestedNames {

// Every macro defined where generated C++ code is compiled, in the
// project's language level and in the GNU dialect.
std::span<const std::string_view> cppMacros();
// The namespaces those headers declare, at any depth (std, ida,
// trellis_detail, __gnu_cxx ...).
std::span<const std::string_view> cppNamespaces();
// What those headers declare at global scope: types, structure tags,
// functions and variables.
std::span<const std::string_view> cppGlobalNames();
// The leading names of the symbols the runtime's libraries export.
std::span<const std::string_view> runtimeExports();
// The locals, parameters and members the C++ templates declare.
std::span<const std::string_view> cppTemplateLocals();
// The runtime's names that the C++ templates write unqualified: the types
// generated code names by their simple names, the functions it calls.
std::span<const std::string_view> cppTemplateGlobals();
// The fields of the generated Java object class.
std::span<const std::string_view> javaObjectFields();
// What the compiler refuses as a name: its keywords, alternative tokens
// and extension keywords in the GNU dialect, asked of the compiler itself
// (core/model/compilerwords.py). Its spellings reserved to the
// implementation (__int128, _Complex) are left to the check of that form.
std::span<const std::string_view> cppCompilerWords();
// The public classes of the JDK's java.lang.
std::span<const std::string_view> javaLangClasses();

// The generated header's include guard: the texts before and after the
// file name it is made of (KIV_GENERATED_ and _HPP).
std::string_view includeGuardPrefix();
std::string_view includeGuardSuffix();

// Whether name is in a sorted list.
bool contains(std::span<const std::string_view> names, std::string_view name);

}  // namespace harvestedNames

#endif
