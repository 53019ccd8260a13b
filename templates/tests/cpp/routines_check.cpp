// Runs the calls generated for the class Item whose routines the catalog
// names: routines whose names need quotes, two reached through their
// schemas, a set-returning function whose columns fill attributes by
// default, a function of unnamed parameters, and on the object a function
// whose output the method returns, one whose outputs come back through the
// method's arguments and a procedure that writes a row. Each value is
// written to a file of its own in the current folder for the test to
// compare with the database's shell.
// Argument: the data source. Prints "all checks passed" when every check
// holds; exit status 1 otherwise.
#include "item.hpp"

#include "check_program.hpp"

#include "ida/idaexcpt.hpp"

#include <iostream>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

namespace {

// The types of a generated method's parameters after the datastore, as it
// declares them from the catalog.
template <class C, class R, class D, class... A>
std::tuple<std::remove_cvref_t<A>...> parametersOf(R (C::*)(D&, A...));

std::string shown(const IString& text) { return text.str(); }
template <class Number> std::string shown(Number number) { return std::to_string(number); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: routines_check DATASOURCE\n";
    return 2;
  }
  try {
    ItemDatastore datastore(argv[1]);
    datastore.connect(argv[1], "", "");
    ItemManager manager;

    std::optional<IString> b;
    manager.Spaced(datastore, 3, b);
    writeOutput(b, "spaced.txt");
    b.reset();
    manager.Mixed(datastore, 3, b);
    writeOutput(b, "mixed.txt");
    b.reset();
    manager.Commented(datastore, 3, b);
    writeOutput(b, "commented.txt");
    b.reset();
    manager.Other(datastore, 3, b);
    writeOutput(b, "other.txt");
    b.reset();
    manager.Apostrophe(datastore, 3, b);
    writeOutput(b, "apostrophe.txt");
    b.reset();
    manager.Dotted(datastore, 3, b);
    writeOutput(b, "dotted.txt");

    using Twice = decltype(parametersOf(&ItemManager::Twice));
    std::tuple_element_t<0, Twice> twice;
    manager.Twice(datastore, twice, std::tuple_element_t<1, Twice>(21));
    check(twice.has_value(), "twice returns a value");
    writeText(twice ? shown(*twice) : "NULL", "twice.txt");

    manager.SetFrom(datastore, 2);
    std::string rows;
    for (unsigned long i = 1; i <= manager.numberOfItems(); ++i) {
      const Item& row = manager.item(i);
      rows += (i > 1 ? " " : "") + std::to_string(row.id()) + ":" +
              (row.isNameNull() ? std::string("NULL") : std::string(row.name()));
    }
    writeText(rows, "set.txt");

    Item item;
    std::optional<IBinaryCodedDecimal> fine = item.fine(datastore, 2);
    check(fine.has_value(), "fine returns f_fine's total");
    // Its value, trailing zeros aside.
    std::string total = fine ? std::string(fine->asString()) : std::string("NULL");
    if (total.find('.') != std::string::npos) {
      total.erase(total.find_last_not_of('0') + 1);
      if (total.back() == '.') total.pop_back();
    }
    writeText(total, "fine.txt");

    std::optional<IString> x;
    std::optional<int> y = 20;
    item.pair(datastore, 5, x, y);
    check(x.has_value() && y.has_value(), "pair hands back both outputs");
    writeText((x ? x->str() : "NULL") + " " + (y ? std::to_string(*y) : "NULL"), "pair.txt");

    item.setId(5);
    item.log(datastore, "cpp");

    datastore.commit();
    datastore.disconnect();
  } catch (const IException& e) {
    std::cout << "FAILED with an exception (" << step << "): " << e.text() << "\n";
    return 1;
  }
  return checksResult();
}
