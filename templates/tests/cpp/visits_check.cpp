// visits_check.cpp - the table visits through the generated C++ classes of
// Visits on the data source named first: "add ID Y-M-D H:M:S Y-M-D H:M:S.MS"
// adds a row, "read" prints every row that selectAll reads as "ID DATE TIME
// TIMESTAMP", the time stamp to the millisecond.
#include "visits.hpp"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: visits_check DATASOURCE add|read ...\n";
    return 2;
  }
  try {
    VisitsDatastore datastore(argv[1]);
    datastore.connect(argv[1], "", "");
    if (std::string(argv[2]) == "add" && argc == 7) {
      int year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0, millis = 0;
      Visits visit;
      visit.setVisit_id(std::stol(argv[3]));
      std::sscanf(argv[4], "%d-%d-%d", &year, &month, &day);
      visit.setVisit_date(IDate(month, day, year));
      std::sscanf(argv[5], "%d:%d:%d", &hours, &minutes, &seconds);
      visit.setVisit_time(ITime(hours, minutes, seconds));
      std::sscanf(argv[6], "%d-%d-%d %d:%d:%d.%d", &year, &month, &day, &hours, &minutes, &seconds, &millis);
      visit.setSeen_at(ITimeStamp(IDate(month, day, year),
                                  ITime(hours, minutes, seconds, static_cast<unsigned long>(millis) * 1000000UL)));
      if (visit.add(datastore) != 1) {
        std::cout << "add inserted no row\n";
        return 1;
      }
    } else {
      VisitsManager manager;
      manager.selectAll(datastore);
      for (unsigned long i = 1; i <= manager.numberOfItems(); ++i) {
        const Visits& visit = manager.item(i);
        char millis[24];
        std::snprintf(millis, sizeof millis, ".%03ld", visit.seen_at().nanoseconds() / 1000000L);
        std::cout << visit.visit_id() << " " << visit.visit_date().asString("%Y-%m-%d") << " "
                  << visit.visit_time().asString("%H:%M:%S") << " "
                  << IDate(visit.seen_at()).asString("%Y-%m-%d") << " "
                  << ITime(visit.seen_at()).asString("%H:%M:%S") << millis << "\n";
      }
    }
    datastore.commit();
    datastore.disconnect();
  } catch (const IException& e) {
    std::cout << "FAILED with an exception: " << e.text() << "\n";
    return 1;
  }
  return 0;
}
