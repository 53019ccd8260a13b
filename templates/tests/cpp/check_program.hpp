// check_program.hpp - the bookkeeping of a check program that a template
// test builds over generated C++ classes: each failed check printed as
// "FAILED: what" and counted, the check under way kept for the report of an
// exception, and the closing verdict the test looks for.
#ifndef TEMPLATES_TESTS_CPP_CHECK_PROGRAM_HPP
#define TEMPLATES_TESTS_CPP_CHECK_PROGRAM_HPP

#include <iostream>
#include <string>

inline int failures = 0;
// The check under way, named in the report of an exception.
inline std::string step = "connect";

inline void check(bool condition, const std::string& what) {
  step = "after: " + what;
  if (!condition) {
    std::cout << "FAILED: " << what << "\n";
    ++failures;
  }
}

// Prints "all checks passed" when every check held; the exit status.
inline int checksResult() {
  if (failures == 0) std::cout << "all checks passed\n";
  return failures == 0 ? 0 : 1;
}

#endif
