// Runs the manager calls generated for the class Item against the routines
// that the test made: NULL outputs, a decimal of 31 digits, the rows of two
// set-returning functions, a procedure's input-output argument, and text
// outputs long and short, each written to a file of its own in the current
// folder for the test to compare with the database's shell.
// Argument: the data source. Prints "all checks passed" when every check
// holds; exit status 1 otherwise.
#include "item.hpp"

#include "check_program.hpp"

#include "ida/idaexcpt.hpp"

#include <iostream>
#include <optional>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: calls_check DATASOURCE\n";
    return 2;
  }
  try {
    ItemDatastore datastore(argv[1]);
    datastore.connect(argv[1], "", "");
    ItemManager manager;

    std::optional<int> i = 7;
    std::optional<IBinaryCodedDecimal> n = IBinaryCodedDecimal(1);
    manager.NulOut(datastore, 1, i, n);
    check(!i.has_value(), "f_nulout's i is NULL, not " + std::to_string(i.value_or(0)));
    check(!n.has_value(), "f_nulout's n is NULL");

    const IBinaryCodedDecimal big("1234567890123456789012345.123456");
    std::optional<IBinaryCodedDecimal> copy;
    manager.Num(datastore, big, copy);
    check(copy.has_value() && std::string(copy->asString()) == "1234567890123456789012345.123456",
          "f_num gives the 31 digits back: " + std::string(copy ? copy->asString() : IString("NULL")));

    long rows = manager.SetFrom(datastore, 2);
    check(rows == 2 && manager.numberOfItems() == 2, "f_set(2) gives 2 rows, not " + std::to_string(rows));
    if (manager.numberOfItems() == 2) {
      check(manager.item(1).id() == 2 && std::string(manager.item(1).name()) == "b", "f_set's first row is 2, b");
      check(manager.item(2).id() == 3 && manager.item(2).isNameNull(), "f_set's second row is 3, NULL");
    }

    rows = manager.TableFrom(datastore, 1);
    check(rows == 3 && manager.numberOfItems() == 3, "f_table(1) gives 3 rows, not " + std::to_string(rows));
    if (manager.numberOfItems() == 3) {
      check(manager.item(1).id() == 1 && manager.item(3).id() == 3, "f_table's rows keep their order");
      check(manager.item(1).isNameNull(), "f_table's unmapped column sets nothing");
    }

    std::optional<int> x = 5;
    manager.InOut(datastore, x, "abc");
    check(x.has_value() && *x == 8, "p_inout(5, abc) gives 8, not " + std::to_string(x.value_or(-1)));

    std::optional<IString> b;
    manager.Io(datastore, "hin", b);
    writeOutput(b, "io-b.txt");
    std::optional<IString> t1;
    std::optional<IString> t2;
    manager.Edge(datastore, 25600, t1, t2);
    writeOutput(t1, "edge-t1.txt");
    writeOutput(t2, "edge-t2.txt");
    std::optional<IString> t = IString("ab€");
    manager.Grow(datastore, t, 40000);
    writeOutput(t, "grow-t.txt");

    datastore.commit();
    datastore.disconnect();
  } catch (const IException& e) {
    std::cout << "FAILED with an exception (" << step << "): " << e.text() << "\n";
    return 1;
  }
  return checksResult();
}
