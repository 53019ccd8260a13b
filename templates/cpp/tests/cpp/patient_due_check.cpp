// patient_due_check.cpp - calls the function patient_due, which returns a
// value, through the generated manager of Patient on the data source named
// on the command line, and prints what it returned for the patient given.
// Exit status 1 with the runtime's message when the call fails.
#include "patient.hpp"

#include <cstdlib>
#include <iostream>
#include <optional>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: patient_due_check DATASOURCE PATIENT\n";
    return 2;
  }
  try {
    PatientDatastore datastore(argv[1]);
    datastore.connect(argv[1], "", "");
    PatientManager manager;
    std::optional<IBinaryCodedDecimal> due;
    manager.PatientDue(datastore, due, std::atol(argv[2]));
    std::cout << "due: " << (due ? due->asString().strip() : IString("NULL")) << "\n";
    datastore.disconnect();
  } catch (const IException& e) {
    std::cout << "FAILED with an exception: " << e.text() << "\n";
    return 1;
  }
  return 0;
}
