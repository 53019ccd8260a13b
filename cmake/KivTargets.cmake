# Helpers that give every target of the system the same shape.
#
#   kiv_add_library(NAME SOURCES ... [LINKS ...] [PRIVATE_LINKS ...] [INCLUDES ...] [HIDDEN] [VERSIONED])
#       a shared library NAME.so in lib/, installed to <prefix>/lib; HIDDEN
#       compiles it with hidden visibility, so that it exports only what its
#       export macro marks; VERSIONED gives it the runtime's ABI number
#       (below)
#   kiv_add_program(NAME SOURCES ... [LINKS ...])
#       a program in bin/ with RPATH $ORIGIN/../lib
#   kiv_add_gtest(NAME PREFIX <ctest prefix> LABELS ... SOURCES ... [LINKS ...] [ENV ...] [GUI_LIBRARIES] [ALONE ...]
#                 [BUILDS_CODE] [COST <seconds>])
#       a GoogleTest program whose tests are discovered as <prefix><suite>.<test>;
#       GUI_LIBRARIES marks a program that links the windows' libraries
#       though its tests open no window (see KIV_TEST_PROGRAMS). TIMEOUT
#       (default 120 seconds) is each test's limit: it is there to catch a
#       hang, so it is about twenty times what the program's slowest test
#       takes on a quiet machine, which a machine ten times slower still
#       meets (a busy one running the whole suite is that slow). A program
#       whose tests compile what the system generates (BUILDS_CODE, or given
#       a compiler in ENV: KIV_CXX or KIV_JAVAC) gets at least
#       KIV_BUILD_TEST_TIMEOUT (below). COST marks a program whose tests
#       are mostly long (kiv_test_cost, below)
#   kiv_add_gtest_objects(NAME LABELS ... SOURCES ... [LINKS ...] [GUI_LIBRARIES])
#       test sources that several test programs link, compiled once (below)
#   kiv_test_cost(SECONDS TESTS ...)
#       the long tests of a program whose other tests are short (below)
#   kiv_std_pch(TARGET)
#       in a tree without unity batches, TARGET's sources share one
#       precompiled header of standard headers (below)
#   kiv_public_headers(TARGET HEADERS ...)
#       the only headers that users of TARGET see, by their paths relative to
#       the source root (the way they are included)

set(CMAKE_SKIP_BUILD_RPATH OFF)
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)

# The compiler that tests use for the C++ they generate. In the sanitizer
# tree the generated programs link the instrumented runtime, which works only
# in a program built with the same sanitizers, so the tests get a wrapper
# that adds them.
set(KIV_TEST_CXX ${CMAKE_CXX_COMPILER})
if(KIV_SANITIZE)
  set(KIV_TEST_CXX ${CMAKE_BINARY_DIR}/kiv-sanitized-cxx)
  file(WRITE ${KIV_TEST_CXX}
       "#!/bin/sh\nexec '${CMAKE_CXX_COMPILER}' -fsanitize=address,undefined -fno-omit-frame-pointer \"$@\"\n")
  file(CHMOD ${KIV_TEST_CXX} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
       WORLD_READ WORLD_EXECUTE)
endif()

# The Java compiler and launcher that tests run on generated classes, as
# KIV_TEST_JAVAC and KIV_TEST_JAVA in the caller's scope (after
# find_package(Java)). Each run there is short: a compile of a few dozen
# classes, a program that reads a few rows. With its defaults the JVM spends
# several times the CPU of that work in optimising compiler threads that
# never pay off and in a collector thread per core, so the tests get
# wrappers that start it with its quick compiler only, one collector and no
# shared performance file.
# javac also loads the compiler's own classes from a class-data archive of
# the build tree (test-java/javac.jsa), which spares it about a third of its
# CPU. The first run without an archive writes one under a name of its own,
# and it takes the archive's name only after a JVM that must map it
# (-Xshare:on) started with it: a truncated archive crashes the JVM, while
# one of another JVM or other options is silently passed over
# (-Xshare:auto), so a test never sees it. Configuring drops the archive,
# which a new JDK would make useless. The launcher's runs have class paths
# of their own, which an archive of their classes would not match, and the
# JDK's classes they need are in the JDK's own archive.
# When the test run has a compile server (KIV_JAVAC_SERVER, the socket of
# testing/javac-server/JavacServer.java that scripts/test-all.sh starts),
# javac hands each compile to it: one JVM whose compiler the JIT has made
# fast serves the whole run, where each javac would start and warm its own.
# A compile the server cannot take runs here as before.
# Both read and write UTF-8 whatever the locale the tests run in: under the
# C locale a JVM would print every non-ASCII character a test reads back as
# "?", and javac would misread the generated sources' own.
function(kiv_test_java_tools)
  set(options -XX:TieredStopAtLevel=1 -XX:+UseSerialGC -XX:-UsePerfData -Dfile.encoding=UTF-8)
  list(TRANSFORM options PREPEND "-J" OUTPUT_VARIABLE javac_options)
  string(JOIN " " options ${options})
  string(JOIN " " javac_options ${javac_options})
  set(folder ${CMAKE_BINARY_DIR}/test-java)
  set(javac ${Java_JAVAC_EXECUTABLE})
  file(REMOVE ${folder}/javac.jsa)
  file(WRITE ${folder}/java "#!/bin/sh\nexec '${Java_JAVA_EXECUTABLE}' ${options} \"$@\"\n")
  # The compile server, on this JDK, with the whole JIT: it runs long
  # enough for the optimising compiler to pay.
  file(WRITE ${folder}/javac-server
       "#!/bin/sh\nexec '${Java_JAVA_EXECUTABLE}' -XX:+UseSerialGC -XX:-UsePerfData -Dfile.encoding=UTF-8 "
       "'${PROJECT_SOURCE_DIR}/testing/javac-server/JavacServer.java' \"$@\"\n")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(client ${PROJECT_SOURCE_DIR}/testing/javac-server/javac-client.py)
  # The interpreter itself, not a version manager's shim in front of it,
  # which would cost more than the client's own work at each compile.
  execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
                  OUTPUT_VARIABLE python OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(CONFIGURE [=[#!/bin/sh
if [ -n "${KIV_JAVAC_SERVER:-}" ] && [ -S "$KIV_JAVAC_SERVER" ]; then
  '@python@' '@client@' "$KIV_JAVAC_SERVER" "$@"
  status=$?
  [ "$status" -eq 125 ] || exit "$status"
fi
archive='@folder@/javac.jsa'
if [ -f "$archive" ]; then
  exec '@javac@' @javac_options@ -J-Xshare:auto "-J-XX:SharedArchiveFile=$archive" "$@"
fi
fresh="$archive.$$"
'@javac@' @javac_options@ "-J-XX:ArchiveClassesAtExit=$fresh" "$@"
status=$?
if ( '@javac@' @javac_options@ -J-Xshare:on "-J-XX:SharedArchiveFile=$fresh" -J-XX:ErrorFile=/dev/null -version
     mapped=$?; exit $mapped ) >/dev/null 2>&1; then
  mv -f "$fresh" "$archive"
fi
rm -f "$fresh"
exit $status
]=] javac_script @ONLY)
  file(WRITE ${folder}/javac "${javac_script}")
  file(CHMOD ${folder}/java ${folder}/javac ${folder}/javac-server PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(KIV_TEST_JAVA ${folder}/java PARENT_SCOPE)
  set(KIV_TEST_JAVAC ${folder}/javac PARENT_SCOPE)
endfunction()

# A VERSIONED library is a library that programs outside the system link:
# its file is NAME.so.<abi>.<release> (zoracl10.so.3.1.0), its SONAME
# NAME.so.<abi>, with the links NAME.so.<abi> and NAME.so beside it, as
# Linux libraries are installed. A program linked against it needs the
# SONAME, so it refuses to start against libraries of another ABI number;
# NAME.so stays the name by which the system loads a module and links it.
# Modules that only the system's own programs link, or that it loads by
# name, keep the single file NAME.so. Outside the sanitizer tree, a
# VERSIONED library's debug information describes its types in full (-g,
# where the rest of the build may keep line tables only), every class in
# each object that uses it (a class whose virtual table no object holds is
# otherwise described by name only, and its member functions with it): the
# ABI check reads its exported functions, their parameter and return types
# and the types they reach.
function(kiv_add_library name)
  cmake_parse_arguments(ARG "HIDDEN;VERSIONED" "" "SOURCES;LINKS;PRIVATE_LINKS;INCLUDES" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  kiv_std_pch(${name})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    INSTALL_RPATH "$ORIGIN"
    CXX_VISIBILITY_PRESET default)
  if(ARG_VERSIONED)
    set_target_properties(${name} PROPERTIES
      VERSION ${KIV_RUNTIME_ABI}.${PROJECT_VERSION}
      SOVERSION ${KIV_RUNTIME_ABI})
    # The types in full where the ABI check reads them (every tree but the
    # sanitizer's); without the variables' locations, which abidw does not
    # read and which cost about a sixth of these objects' compile.
    if(NOT KIV_SANITIZE)
      target_compile_options(${name} PRIVATE -g -femit-class-debug-always -fno-var-tracking
                             -fno-var-tracking-assignments)
    endif()
  endif()
  if(ARG_HIDDEN)
    kiv_hide_symbols(${name})
  endif()
  if(ARG_INCLUDES)
    target_include_directories(${name} PUBLIC ${ARG_INCLUDES})
  endif()
  if(ARG_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  endif()
  if(ARG_PRIVATE_LINKS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LINKS})
  endif()
  install(TARGETS ${name} LIBRARY DESTINATION lib)
endfunction()

# Without unity batches (the sanitizer tree) each source parses the
# standard library's headers on its own, a large part of a compile at -O0.
# There the libraries' sources share one precompiled header of the standard
# headers they include most, made once for the tree (kiv_std_pch, never
# linked). It holds the standard library only, so it hides no dependency
# between the system's own folders: a source that leans on a header of its
# own project that it does not include still fails to compile there.
function(kiv_std_pch target)
  if(KIV_UNITY_BUILD OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  if(NOT TARGET kiv_std_pch)
    file(WRITE ${CMAKE_BINARY_DIR}/kiv_std_pch.cpp "// Holds the libraries' precompiled standard headers.\n")
    add_library(kiv_std_pch OBJECT ${CMAKE_BINARY_DIR}/kiv_std_pch.cpp)
    set_target_properties(kiv_std_pch PROPERTIES POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET default)
    target_precompile_headers(kiv_std_pch PRIVATE
      <algorithm> <array> <atomic> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map> <memory>
      <mutex> <optional> <sstream> <string> <string_view> <unordered_map> <utility> <vector>)
  endif()
  target_precompile_headers(${target} REUSE_FROM kiv_std_pch)
endfunction()

# Compiles TARGET (a shared or object library) with hidden visibility,
# inline functions included: only what its export macro marks is seen
# from outside the library it ends up in. The sanitizer tree keeps every
# symbol visible: its vptr check makes each caller of a polymorphic class
# refer to that class's type information, which a hidden class keeps inside
# its library.
function(kiv_hide_symbols target)
  if(NOT KIV_SANITIZE)
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
endfunction()

function(kiv_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
  if(ARG_LINKS)
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()

# Every target compiles in batches (a unity build): each batch of up to
# KIV_UNITY_BATCH sources is one translation unit, so the headers that the
# files of a target share (the standard library, Qt, GoogleTest, the model)
# are parsed once a batch rather than once a file. Names a file keeps to
# itself (an anonymous namespace, a static function) are then seen by the
# files batched with it; when two of them clash, the compiler names both
# files in the error, under the batch's Unity/unity_N_cxx.cxx. Rename one of
# the two, or set SKIP_UNITY_BUILD_INCLUSION on a file that must stand
# alone; -DKIV_UNITY_BUILD=OFF builds every file on its own.
#
# The tests' own code is compiled without optimisation (-O0) in an
# optimised build: what it checks does not change, the libraries under test
# keep the build's own flags, and the optimiser's time on the long functions
# the test macros expand to is the largest part of a test file's compile
# (about a fifth of it still at -O1). KIV_OPTIMISED_TESTS keeps the build's
# own flags for them too: the warnings that only the optimiser's analysis
# finds (maybe-uninitialized, use-after-free, stringop-*) then see the
# tests and the inline code of the headers they include, which a program
# using the runtime compiles optimised. The test command's main tree does so.
# With GCC the tests are then compiled at -Og rather than the build's -O2:
# the warnings come from the middle end's analysis, which -Og runs too,
# while -O2's further optimisations on trees and machine code warn of
# nothing and cost about a sixth of a test batch's compile. One analysis
# pass that -Og leaves out is turned back on, for the warnings it gives:
# -foptimize-strlen (stringop-truncation, and array-bounds on string
# copies). A test,
# warnings.TestFlagsFindPlantedFaults, compiles a file of planted faults
# with the tests' flags and expects each warning. Against -O2, -Og still
# misses return-local-addr through a local pointer (int x; int* p = &x;
# return p;), which the optimised libraries and programs keep finding, and
# it finds an overflow into a buffer that is dead afterwards, which -O2
# does not. The tests' own speed hardly depends on the level.
option(KIV_UNITY_BUILD "Compile each target's sources in batches" ON)
set(KIV_UNITY_BATCH 8 CACHE STRING "Largest number of sources in one batch of a target's unity build")
if(KIV_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${KIV_UNITY_BATCH})
endif()
# KIV_UNITY_TESTS batches the test programs' sources in a tree that builds
# the system's own sources one by one (the sanitizer tree of the test
# command): the system's sources are still seen each on its own, while the
# test files, which repeat the same GoogleTest and standard-library code in
# each of their objects, compile in about a fifth less CPU.
option(KIV_UNITY_TESTS "Batch the test programs' sources in a tree without unity batches" OFF)
option(KIV_OPTIMISED_TESTS "Compile the tests' own code with the build's optimisation" OFF)
set(KIV_TEST_OPTIMISE_FLAGS -Og -foptimize-strlen)
function(kiv_test_compile_options target)
  if(NOT KIV_OPTIMISED_TESTS)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE
      $<$<CONFIG:RelWithDebInfo,Release>:${KIV_TEST_OPTIMISE_FLAGS}>)
  endif()
endfunction()

# Test programs live beside the build tree's stage, not in it, so an
# installed tree holds no tests. They still find the staged libraries
# through their build RPATH.
#
# GoogleTest's and GoogleMock's headers are parsed once for the whole tree:
# every test program reuses the precompiled header of kiv_gtest_pch, a
# program with the test programs' own flags that is never run. Tests
# labelled gui, and others that link the windows' libraries, are left out:
# Qt compiles its users with -fPIC, and a header precompiled without it
# would only be refused.
#
# KIV_TEST_PROGRAMS chooses which programs a tree builds and runs, so that
# the test command builds each program in only the tree that runs it: "unit"
# takes the programs labelled unit alone that link none of the windows'
# libraries (the sanitizer tree, which then builds no GUI), "not-unit" all
# the others (the main tree beside it), "all" every program. A program left
# out of a tree is still defined, so that its folder's settings apply, but
# is neither built with the tree nor registered with CTest.
set(KIV_TEST_PROGRAMS all CACHE STRING "Test programs this tree builds and runs: all, unit or not-unit")
set_property(CACHE KIV_TEST_PROGRAMS PROPERTY STRINGS all unit not-unit)
if(NOT KIV_TEST_PROGRAMS MATCHES "^(all|unit|not-unit)$")
  message(FATAL_ERROR "KIV_TEST_PROGRAMS is all, unit or not-unit, not '${KIV_TEST_PROGRAMS}'")
endif()

# Whether this tree builds a program of LABELS (GUI set when it links the
# windows' libraries), in the variable named by OUT.
function(kiv_test_program_in_tree out labels gui)
  set(unit_alone OFF)
  if(labels STREQUAL "unit" AND NOT gui)
    set(unit_alone ON)
  endif()
  if(KIV_TEST_PROGRAMS STREQUAL "all"
     OR (KIV_TEST_PROGRAMS STREQUAL "unit" AND unit_alone)
     OR (KIV_TEST_PROGRAMS STREQUAL "not-unit" AND NOT unit_alone))
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

# With KIV_WHOLE_PROGRAM_TESTS (the sanitizer tree's setting) a program runs
# as one CTest test, named <prefix><program>, every test of it in one
# process, instead of one process a test: a sanitized process costs about
# half a second to start and to check for leaks at its end, several times
# what most unit tests take. Tests that need a process of their own (they
# check a state that the first use in a process makes) are named by ALONE
# and run apart, as <prefix><suite>.<test>.
option(KIV_WHOLE_PROGRAM_TESTS "Run each test program as one CTest test" OFF)

# The limit of a test that compiles generated code, in seconds. Compiling
# is what a loaded machine slows most: a test of thirty seconds on a quiet
# machine took more than three hundred beside other builds at a load of
# five times the cores. The limit ends a hang and never judges speed, so it
# is an hour, far above any such run under contention.
set(KIV_BUILD_TEST_TIMEOUT 3600 CACHE STRING "Time limit in seconds of a test that compiles generated code")

# The settings that every test program's own sources compile with (the
# tests' optimisation, their unity batches, GoogleTest's precompiled header)
# on TARGET, a test program or the objects that several of them share;
# LABELS and GUI as for kiv_add_gtest.
function(kiv_test_sources_settings target labels gui)
  kiv_test_compile_options(${target})
  if(KIV_UNITY_TESTS AND NOT KIV_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KIV_UNITY_BATCH})
  endif()
  if(NOT TARGET kiv_gtest_pch)
    file(WRITE ${CMAKE_BINARY_DIR}/kiv_gtest_pch.cpp "// Holds the tests' precompiled header.\n")
    add_executable(kiv_gtest_pch ${CMAKE_BINARY_DIR}/kiv_gtest_pch.cpp)
    set_target_properties(kiv_gtest_pch PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(kiv_gtest_pch PRIVATE GTest::gmock GTest::gtest_main)
    target_precompile_headers(kiv_gtest_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    kiv_test_compile_options(kiv_gtest_pch)
  endif()
  if(NOT "gui" IN_LIST labels AND NOT gui)
    target_precompile_headers(${target} REUSE_FROM kiv_gtest_pch)
  endif()
endfunction()

# Test sources that several test programs link (kiv_add_gtest's LINKS names
# NAME), compiled once into an object library with the test programs'
# settings rather than once a program. LABELS are those of the programs
# that link it (which tree builds it), GUI_LIBRARIES as for kiv_add_gtest.
#   kiv_add_gtest_objects(NAME LABELS ... SOURCES ... [LINKS ...] [GUI_LIBRARIES])
function(kiv_add_gtest_objects name)
  cmake_parse_arguments(ARG "GUI_LIBRARIES" "" "LABELS;SOURCES;LINKS" ${ARGN})
  kiv_test_program_in_tree(in_tree "${ARG_LABELS}" ${ARG_GUI_LIBRARIES})
  if(in_tree)
    add_library(${name} OBJECT ${ARG_SOURCES})
  else()
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${ARG_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gmock GTest::gtest)
  # Compiled as a program's own sources are (position-independent for an
  # executable), which the precompiled header they share was made for.
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${name} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  kiv_test_sources_settings(${name} "${ARG_LABELS}" ${ARG_GUI_LIBRARIES})
endfunction()

function(kiv_add_gtest name)
  cmake_parse_arguments(ARG "GUI_LIBRARIES;BUILDS_CODE" "PREFIX;TIMEOUT;COST" "LABELS;SOURCES;LINKS;ENV;ALONE" ${ARGN})
  kiv_test_program_in_tree(in_tree "${ARG_LABELS}" ${ARG_GUI_LIBRARIES})
  if(in_tree)
    add_executable(${name} ${ARG_SOURCES})
  else()
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  endif()
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_WITH_INSTALL_RPATH OFF
    BUILD_RPATH "${KIV_STAGE_LIB}")
  # kivprivatetmp gives each test process a temporary folder of its own,
  # which goes with the process even when it is killed on its time limit.
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} kivprivatetmp GTest::gmock GTest::gtest_main)
  kiv_test_sources_settings(${name} "${ARG_LABELS}" ${ARG_GUI_LIBRARIES})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(ARG_ENV MATCHES "(^|;)KIV_(CXX|JAVAC)=")
    set(ARG_BUILDS_CODE ON)
  endif()
  if(ARG_BUILDS_CODE AND ARG_TIMEOUT LESS KIV_BUILD_TEST_TIMEOUT)
    set(ARG_TIMEOUT ${KIV_BUILD_TEST_TIMEOUT})
  endif()
  set(cost)
  if(ARG_COST)
    set(cost COST ${ARG_COST})
  endif()
  if(NOT in_tree)
    return()
  endif()
  # The programs of each label build alone too (kiv_tests_<label>): the
  # sanitizer tree builds only those of the label it runs.
  foreach(label IN LISTS ARG_LABELS)
    if(NOT TARGET kiv_tests_${label})
      add_custom_target(kiv_tests_${label})
    endif()
    add_dependencies(kiv_tests_${label} ${name})
  endforeach()
  # Qt makes its runtime folder under the temporary folder when none is set;
  # tests keep it in the build tree so a run leaves nothing outside it.
  set(env "KIV_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "KIV_STAGE_DIR=${KIV_STAGE_DIR}"
          "XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime" ${ARG_ENV})
  if(KIV_SANITIZE)
    list(APPEND env "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/testing/lsan.supp"
                    "UBSAN_OPTIONS=print_stacktrace=1")
  endif()
  if(KIV_WHOLE_PROGRAM_TESTS)
    kiv_add_whole_program_test(${name})
    return()
  endif()
  # A value-parameterised test is named by its suite's name generator or its
  # index, never by the printed value: printed values hold blanks and "#",
  # and CTest's file of test costs, one "name runs seconds" line a test, then
  # reads such a name's value as its cost and schedules by it.
  # gtest_discover_tests writes each property value into a generated script;
  # list separators must be escaped or every item after the first becomes a
  # property name of its own. The value passes through three layers of
  # CMake quoting before ctest reads it, hence the depth of the escape.
  string(REPLACE ";" "\\\\\\\\\\\\\\\\;" env "${env}")
  string(REPLACE ";" "\\\\\\\\\\\\\\\\;" labels "${ARG_LABELS}")
  gtest_discover_tests(${name}
    TEST_PREFIX "${ARG_PREFIX}"
    PROPERTIES LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${env}" ${cost}
    DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()

# The CTest tests of program NAME in the whole-program mode, for
# kiv_add_gtest, whose ARG_ variables and env this reads. The whole program
# gets ten times a test's TIMEOUT: a few of its tests may be slow, never
# all of them.
macro(kiv_add_whole_program_test name)
  set(alone_filter "")
  foreach(test IN LISTS ARG_ALONE)
    add_test(NAME ${ARG_PREFIX}${test} COMMAND ${name} --gtest_filter=${test} --gtest_also_run_disabled_tests)
    set_tests_properties(${ARG_PREFIX}${test} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT}
                         ENVIRONMENT "${env}")
    string(APPEND alone_filter ":${test}")
  endforeach()
  if(alone_filter)
    string(SUBSTRING "${alone_filter}" 1 -1 alone_filter)
    set(alone_filter "--gtest_filter=-${alone_filter}")
  endif()
  add_test(NAME ${ARG_PREFIX}${name} COMMAND ${name} ${alone_filter} --gtest_also_run_disabled_tests)
  math(EXPR whole_timeout "${ARG_TIMEOUT} * 10")
  set_tests_properties(${ARG_PREFIX}${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${whole_timeout}
                       ENVIRONMENT "${env}" ${cost})
endmacro()

# A run of a fresh clone has no record of how long each test took (CTest
# keeps one in the build tree), so CTest starts the tests in the order they
# are defined, and a long test that starts late stretches the run's end.
# A test's COST (about its seconds in a full run of the test command) puts
# it ahead of the tests without one, longest first; later runs go by their
# own record. A program whose tests are mostly long gives kiv_add_gtest a
# COST for all of them; kiv_test_cost gives it to the long tests of a
# program whose other tests are short, by their CTest names, once the
# program's tests are discovered (names it does not hold are passed over).
function(kiv_test_cost seconds)
  cmake_parse_arguments(ARG "" "" "TESTS" ${ARGN})
  string(MD5 id "${ARG_TESTS}")
  set(file ${CMAKE_CURRENT_BINARY_DIR}/kiv_cost_${id}.cmake)
  set(content "")
  foreach(test IN LISTS ARG_TESTS)
    string(APPEND content "set_tests_properties([==[${test}]==] PROPERTIES COST ${seconds})\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# One gtest program per sample database from the same sources, for tests
# written once against both: <name>_sqlite_test (labels LABELS e2e odbc)
# and <name>_pg_test (labels LABELS e2e pg), their tests named
# <PREFIX>.sqlite. and <PREFIX>.pg., and built after the targets DEPENDS
# names. The other arguments (COST among them) go to kiv_add_gtest. The
# sources are compiled once for both programs (<name>_objects): a program's
# database is what kiv::testing::programDatabase() returns, from a one-line
# source of the program's own. Sources whose tests themselves
# differ between the databases (a test only one of them has) name
# DATABASE_DEFINE instead: they are compiled once a program, with
# <DATABASE_DEFINE>=Sqlite or Pg.
function(kiv_add_database_gtests name)
  cmake_parse_arguments(ARG "" "PREFIX;TIMEOUT;COST;DATABASE_DEFINE" "LABELS;SOURCES;LINKS;ENV;DEPENDS" ${ARGN})
  set(gui_libraries)
  if("gui" IN_LIST ARG_LABELS)
    set(gui_libraries GUI_LIBRARIES)
  endif()
  set(cost)
  if(ARG_COST)
    set(cost COST ${ARG_COST})
  endif()
  if(NOT ARG_DATABASE_DEFINE)
    kiv_add_gtest_objects(${name}_objects LABELS ${ARG_LABELS} e2e SOURCES ${ARG_SOURCES} LINKS ${ARG_LINKS}
                          ${gui_libraries})
  endif()
  foreach(database IN ITEMS Sqlite Pg)
    string(TOLOWER ${database} suffix)
    if(database STREQUAL "Pg")
      set(labels ${ARG_LABELS} e2e pg)
    else()
      set(labels ${ARG_LABELS} e2e odbc)
    endif()
    if(ARG_DATABASE_DEFINE)
      set(sources ${ARG_SOURCES})
      set(links ${ARG_LINKS})
    else()
      # The program's database (kiv/testing/program_database.h), alone
      # and without the tests' precompiled header, whose loading would cost
      # far more than the line itself.
      set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_${suffix}_database.cpp)
      set(on_pg false)
      if(database STREQUAL "Pg")
        set(on_pg true)
      endif()
      file(CONFIGURE OUTPUT ${sources} CONTENT
"// The sample database that the tests of ${name}_${suffix}_test run against.
namespace kiv::testing {
bool programOnPg() { return ${on_pg}; }
}  // namespace kiv::testing
")
      set_source_files_properties(${sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
      set(links ${name}_objects ${ARG_LINKS})
    endif()
    kiv_add_gtest(${name}_${suffix}_test
      PREFIX "${ARG_PREFIX}.${suffix}."
      LABELS ${labels}
      TIMEOUT ${ARG_TIMEOUT}
      SOURCES ${sources}
      LINKS ${links}
      ENV ${ARG_ENV}
      ${cost})
    if(ARG_DATABASE_DEFINE)
      target_compile_definitions(${name}_${suffix}_test PRIVATE ${ARG_DATABASE_DEFINE}=${database})
    endif()
    if(ARG_DEPENDS)
      add_dependencies(${name}_${suffix}_test ${ARG_DEPENDS})
    endif()
  endforeach()
endfunction()

# A library whose headers are included by their path from the source root
# ("core/model/classinfo.hpp") compiles against the source root itself, but
# its users see only the headers listed here: each is linked into an include
# tree of the library's own under the build tree, and that tree is the
# library's exported include directory. A header missing from the list
# fails to compile outside the library, so an internal header stays
# internal. The links follow edits at once; the list is read at configure
# time.
function(kiv_public_headers target)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/public/${target})
  file(REMOVE_RECURSE ${root})
  foreach(header IN LISTS ARG_HEADERS)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${header})
      message(FATAL_ERROR "public header ${header} of ${target} does not exist")
    endif()
    get_filename_component(dir ${root}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
  endforeach()
  target_include_directories(${target} INTERFACE ${root})
endfunction()
