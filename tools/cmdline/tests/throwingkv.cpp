// throwingkv.cpp - a mapping-file library whose reader fails with an
// exception that is not of the class library's family, as chosen by
// THROWINGKV: "bad_alloc" (out of memory), "out_of_range" (a standard
// library error) or anything else (an exception of no known class).
#include <cstdlib>
#include <istream>
#include <new>
#include <stdexcept>
#include <string>

extern "C" int kivLoad3(std::istream&) {
  const char* kind = std::getenv("THROWINGKV");
  std::string chosen = kind ? kind : "";
  if (chosen == "bad_alloc") throw std::bad_alloc();
  if (chosen == "out_of_range") throw std::out_of_range("record index past the end");
  throw 42;
}
