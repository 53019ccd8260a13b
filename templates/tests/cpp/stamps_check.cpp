// stamps_check.cpp - the table stamps (a TIMESTAMP key "seen", a text
// "note", a TIMESTAMP "ends" and a TIME "opens") through the generated C++
// classes of Stamps on the data source named first:
//   touch     every row that selectAll reads is met again by retrieve on its
//             key alone, then updateAll writes it with the note "x";
//   readd     every row that selectAll reads is deleted and added again as
//             it was read;
//   retrieve "YYYY-MM-DD HH:MM:SS[.fraction]"
//             the row of that key, the key built from its day and its time
//             of day with the fraction.
// Prints "all checks passed" when every check holds, "error: " and the
// runtime's message when it raises; exit status 1 otherwise.
#include "stamps.hpp"

#include "check_program.hpp"

#include "ida/idaexcpt.hpp"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The key given as text, built the way a user's program builds a time stamp
// from a day and a time of day.
ITimeStamp keyOf(const char* text) {
  int year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;
  unsigned long nanoseconds = 0;
  std::sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hours, &minutes, &seconds);
  if (const char* point = std::strchr(text, '.')) {
    unsigned long scale = 100000000ul;
    for (const char* digit = point + 1; *digit >= '0' && *digit <= '9' && scale > 0; ++digit, scale /= 10)
      nanoseconds += static_cast<unsigned long>(*digit - '0') * scale;
  }
  return ITimeStamp(IDate(month, day, year), ITime(hours, minutes, seconds, nanoseconds));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: stamps_check DATASOURCE touch|readd|retrieve KEY\n";
    return 2;
  }
  const std::string command = argv[2];
  try {
    StampsDatastore datastore(argv[1]);
    datastore.connect(argv[1], "", "");
    if (command == "retrieve" && argc == 4) {
      Stamps row;
      row.setSeen(keyOf(argv[3]));
      check(row.retrieve(datastore), std::string("the row of ") + argv[3] + " is met");
    } else {
      step = "selectAll";
      StampsManager manager;
      manager.selectAll(datastore);
      std::vector<Stamps> rows;
      for (unsigned long i = 1; i <= manager.numberOfItems(); ++i) rows.push_back(manager.item(i));
      for (Stamps& row : rows) {
        const std::string key = row.asString().str();
        if (command == "touch") {
          Stamps again;
          again.setSeen(row.seen());
          check(again.retrieve(datastore), "retrieve meets " + key);
          row.setNote("x");
          check(row.updateAll(datastore) == 1, "updateAll writes " + key);
        } else {
          check(row.del(datastore) == 1, "del removes " + key);
        }
      }
      if (command == "readd")
        for (Stamps& row : rows) check(row.add(datastore) == 1, "add inserts " + row.asString().str());
    }
    datastore.commit();
    datastore.disconnect();
  } catch (const IException& e) {
    std::cout << "error: " << e.text() << "\n";
    return 1;
  }
  return checksResult();
}
