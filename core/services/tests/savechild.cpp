// savechild.cpp - a program that loads one mapping file and saves it under
// another name, for the test that kills saves at random: each save must run
// in a process of its own that starts after the last one died.
//
//   savechild <from.kiv> <to.kiv>
#include "core/services/codamodel.hpp"
#include "trellis/iexception.hpp"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  try {
    codaModel* model = codaModel::instance();
    model->kivLoad(IString(argv[1]), false);
    model->kivSave(IString(argv[2]), false);
  } catch (const IException& e) {
    std::fprintf(stderr, "%s\n", e.text());
    return 1;
  }
  return 0;
}
