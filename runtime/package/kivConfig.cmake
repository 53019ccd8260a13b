# kivConfig.cmake - find_package(kiv): the data-access runtime that generated
# C++ classes build against.
#
# Gives the imported target kiv::runtime: the runtime library zoracl10.so
# with the base library trellis.so it needs, and the public headers under
# <prefix>/include/kiv, included as "ida/...", "decimal/..." and
# "trellis/...". The installation is found from this file's own place,
# <prefix>/lib/cmake/kiv, so no variable has to name it.
get_filename_component(_kiv_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)

set(kiv_FOUND TRUE)
foreach(_kiv_file lib/zoracl10.so lib/trellis.so include/kiv/ida/idadobj.hpp)
  if(NOT EXISTS "${_kiv_prefix}/${_kiv_file}")
    set(kiv_FOUND FALSE)
    set(kiv_NOT_FOUND_MESSAGE "The kiv installation at ${_kiv_prefix} has no ${_kiv_file}.")
  endif()
endforeach()

if(kiv_FOUND AND NOT TARGET kiv::runtime)
  add_library(kiv::trellis SHARED IMPORTED)
  set_target_properties(kiv::trellis PROPERTIES
    IMPORTED_LOCATION "${_kiv_prefix}/lib/trellis.so"
    IMPORTED_SONAME "trellis.so")
  add_library(kiv::runtime SHARED IMPORTED)
  set_target_properties(kiv::runtime PROPERTIES
    IMPORTED_LOCATION "${_kiv_prefix}/lib/zoracl10.so"
    IMPORTED_SONAME "zoracl10.so"
    INTERFACE_INCLUDE_DIRECTORIES "${_kiv_prefix}/include/kiv"
    INTERFACE_LINK_LIBRARIES kiv::trellis
    INTERFACE_COMPILE_FEATURES cxx_std_20)
endif()
unset(_kiv_file)
unset(_kiv_prefix)
