// Tests of the free library names: what FreeNames remembers of the names it
// found taken must never hide one that is free again, whatever the prefix
// and number of digits that give a name.
#include "core/model/librarynames.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

std::string upper(const IString& name) {
  IString text = name;
  return text.upperCase().str();
}

// The upper-case counted form of a base, each made once: the plain count
// below asks for the same few hundred forms at every step.
const std::string& countedUpper(const IString& base, unsigned long counter) {
  static std::map<std::string, std::vector<std::string>> forms;
  std::vector<std::string>& known = forms[base.str()];
  while (known.size() <= counter) known.push_back(upper(libraryNames::counted(base, known.size())));
  return known[counter];
}

// The count from the start that FreeNames stands for.
IString plainFirst(const IString& wished, const IString& base, unsigned long counter,
                   const std::set<std::string>& taken) {
  if (!taken.contains(upper(wished))) return wished;
  for (;; ++counter)
    if (!taken.contains(countedUpper(base, counter))) return libraryNames::counted(base, counter);
}

}  // namespace

// Names are taken and given up at random over bases whose counted forms
// meet: one prefix for several numbers of digits ("Custome9", "Custom10"),
// a base ending in a digit ("Ab1" counted 1 is "Ab11", "Ab" counted 11 as
// well), names in another case. Each answer is the plain count's.
TEST(LibraryNames, FreeNamesFindWhatCountingFromTheStartFinds) {
  const IString bases[] = {"Customer_orders", "customer_notes", "Custom", "Ab", "Ab1", "Dept", "x"};
  std::mt19937 random(20240611);
  std::set<std::string> taken;
  std::vector<IString> held;
  libraryNames::FreeNames names;
  for (int step = 0; step < 6000; ++step) {
    if (!held.empty() && random() % 3 == 0) {
      // Give one up, in the case it was taken in or another.
      const std::size_t at = random() % held.size();
      taken.erase(upper(held[at]));
      IString freed = held[at];
      names.freed(random() % 2 ? freed : freed.lowerCase());
      held.erase(held.begin() + static_cast<long>(at));
      continue;
    }
    const IString& base = bases[random() % std::size(bases)];
    const unsigned long counter = 1 + random() % 12;
    const IString wished = libraryNames::shortForm(base, counter);
    const auto isTaken = [&](const IString& name) { return taken.contains(upper(name)); };
    const IString expected = plainFirst(wished, base, counter, taken);
    const IString found = names.first(wished, base, counter, isTaken);
    ASSERT_EQ(found, expected) << "step " << step << ", base " << base << ", from " << counter;
    taken.insert(upper(found));
    held.push_back(found);
  }
}

// The counter that gives a name from a base, the smallest from the one
// given, whatever the case; none for a name no counter gives.
TEST(LibraryNames, CounterOfFindsTheSmallestCounterThatGivesTheName) {
  const struct {
    const char* name;
    const char* base;
    unsigned long from;
    unsigned long counter;
  } cases[] = {
      {"Custome1", "Customer_orders", 1, 1},   {"CUSTOM10", "customer_orders", 1, 10},
      {"Ab11", "Ab1", 1, 1},                    {"Ab11", "Ab1", 2, 0},
      {"Ab11", "Ab", 1, 11},                    {"Dept", "Dept", 1, 0},
      {"Custome0", "Customer_orders", 1, 0},    {"Custom", "Customer_orders", 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(libraryNames::counterOf(c.name, c.base, c.from), c.counter) << c.name << " from " << c.base;
}
