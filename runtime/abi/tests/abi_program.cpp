// A program of the runtime's users, built against the staged runtime: it
// adds two decimals and prints the sum, which shows that it started and ran
// on the libraries it was linked with.
#include "decimal/idecimal.hpp"

#include <iostream>

int main() {
  IDecimalUtil sum = IDecimalUtil(IBinaryCodedDecimal("12.75")) + IDecimalUtil(IBinaryCodedDecimal("0.25"));
  std::cout << "sum " << sum.asString() << "\n";
  return 0;
}
