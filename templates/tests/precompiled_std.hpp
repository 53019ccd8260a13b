// precompiled_std.hpp - the standard headers that the runtime's headers
// already bring into every generated C++ file, compiled once per build tree
// into a precompiled header that the tests' builds of generated code
// include first (compileCpp): each build then reads them from the
// precompiled form instead of parsing them again. Only headers that a
// generated file gets through its runtime includes anyway belong here, so
// that the list cannot hide an include that a generated file lacks.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <exception>
#include <functional>
#include <initializer_list>
#include <ios>
#include <iosfwd>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>
#include <optional>
#include <ostream>
#include <ratio>
#include <source_location>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>
