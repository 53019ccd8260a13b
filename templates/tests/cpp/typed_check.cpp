// Runs the calls of an older mapping whose routine names were typed by
// hand: TYPED_TOTAL, which the database folds to typed_total, and
// "TypedMixed", typed with its quotes. Each value is written to a file of
// its own in the current folder for the test to compare with the
// database's shell. Argument: the data source. Prints "all checks passed"
// when every check holds; exit status 1 otherwise.
#include "item.hpp"

#include "check_program.hpp"

#include "ida/idaexcpt.hpp"

#include <iostream>
#include <optional>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: typed_check DATASOURCE\n";
    return 2;
  }
  try {
    ItemDatastore datastore(argv[1]);
    datastore.connect(argv[1], "", "");
    ItemManager manager;
    std::optional<IString> b;
    step = "TYPED_TOTAL";
    manager.TypedTotal(datastore, 3, b);
    writeOutput(b, "typed.txt");
    b.reset();
    step = "\"TypedMixed\"";
    manager.TypedMixed(datastore, 3, b);
    writeOutput(b, "typedmixed.txt");
    datastore.commit();
    datastore.disconnect();
  } catch (const IException& e) {
    std::cout << "FAILED with an exception (" << step << "): " << e.text() << "\n";
    return 1;
  }
  return checksResult();
}
