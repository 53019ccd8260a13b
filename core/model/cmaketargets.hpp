// cmaketargets.hpp - the target names that CMake's generators keep for
// themselves, read from CMake at build time (core/model/cmaketargets.py).
//
// A C++ class's build fragment makes a library target of the class's
// library name; a project cannot hold one named like a target the Ninja or
// the Makefile generator writes for itself, or that CTest and CPack add.
#ifndef CORE_MODEL_CMAKETARGETS_HPP
#define CORE_MODEL_CMAKETARGETS_HPP

#include <span>
#include <string_view>

namespace cmakeTargets {

// The names, upper-cased (library names meet ignoring case) and sorted.
std::span<const std::string_view> reserved();

}  // namespace cmakeTargets

#endif
