// check_program.hpp - the bookkeeping of a check program that a template
// test builds over generated C++ classes: each failed check printed as
// "FAILED: what" and counted, the check under way kept for the report of an
// exception, the closing verdict the test looks for, and the files that
// hold a program's text outputs for the test to compare with the shell.
#ifndef TEMPLATES_TESTS_CPP_CHECK_PROGRAM_HPP
#define TEMPLATES_TESTS_CPP_CHECK_PROGRAM_HPP

#include <fstream>
#include <iostream>
#include <optional>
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

// Writes the text's bytes to the file, in the current folder.
inline void writeText(const std::string& text, const std::string& file) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

// Writes a text output's bytes to the file; NULL fails the check. Text is
// the runtime's string, which tells its length.
template <class Text> void writeOutput(const std::optional<Text>& value, const std::string& file) {
  check(value.has_value(), file + " is not NULL");
  writeText(value ? std::string(value->c_str(), value->length()) : std::string(), file);
}

// Prints "all checks passed" when every check held; the exit status.
inline int checksResult() {
  if (failures == 0) std::cout << "all checks passed\n";
  return failures == 0 ? 0 : 1;
}

#endif
