// clibraryfunctions.hpp - the functions that the C library and POSIX
// declare at global scope in the headers generated C++ code includes.
#pragma once

#include <string_view>

// True when the C library or POSIX declares a function of this name at
// global scope in a header that generated C++ code sees. A class of such a
// name is hidden by the function wherever generated code writes it as a
// type (time* row does not compile beside ::time).
bool isCLibraryFunctionName(std::string_view name);
