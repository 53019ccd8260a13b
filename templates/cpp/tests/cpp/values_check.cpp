// values_check.cpp - a small program over the generated classes Pair (table
// pairs, keyed by k1 and k2) and Sample (table sample, keyed by id), run by
// column_values_test.cpp on the data source named on the command line, and
// Blob (table blobs, keyed by id).
//
//   values_check DSN pairs   reads every pair, changes the note of the one
//                            whose note is "spaced" and deletes it
//   values_check DSN read    reads every sample and writes each value of
//                            row 1 into a file of its attribute's name
//   values_check DSN update  reads sample 1 and writes it back with flag 2
//   values_check DSN blobs   reads every blob, writes its bytes into the
//                            file blob-ID and writes it back with note "x"
//
// Prints "done" when every step succeeded; exit status 1 otherwise.
#include "blob.hpp"
#include "pair.hpp"
#include "sample.hpp"

#include "ida/idaexcpt.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

void save(const char* name, const IString& bytes) {
  std::ofstream(name, std::ios::binary).write(bytes.c_str(), static_cast<std::streamsize>(bytes.length()));
}

// "HH:MM:SS" and the fraction's digits without trailing zeros, as the
// database shows a time.
IString timeText(const ITime& time) {
  char text[96];
  std::snprintf(text, sizeof text, "%02lu:%02lu:%02lu.%09lu", time.hours(), time.minutes(), time.seconds(),
                time.nanoseconds());
  IString shown(text);
  shown.stripTrailing('0');
  if (time.nanoseconds() == 0) shown.stripTrailing('.');
  return shown;
}

int failed(const std::string& what) {
  std::cout << "FAILED: " << what << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: values_check DATASOURCE pairs|read|update\n";
    return 2;
  }
  const std::string step = argv[2];
  try {
    SampleDatastore datastore(argv[1]);
    datastore.connect(argv[1], "", "");
    if (step == "pairs") {
      PairManager pairs;
      if (pairs.selectAll(datastore) != 2) return failed("two pairs");
      for (const Pair& item : pairs.items()) {
        if (std::string(item.note()) != "spaced") continue;
        Pair spaced = item;
        spaced.setNote("changed");
        if (spaced.updateAll(datastore) != 1) return failed("updateAll of the spaced pair");
        if (spaced.del(datastore) != 1) return failed("del of the spaced pair");
      }
    } else if (step == "read") {
      SampleManager samples;
      if (samples.selectAll(datastore) != 1) return failed("one sample");
      const Sample& row = samples.item(1);
      save("word", row.word());
      save("pad", row.pad());
      save("tail", row.tail());
      save("body", row.body());
      save("pic", row.pic());
      save("tm", timeText(row.tm()));
      save("price", IString(row.price().asString()).strip());
    } else if (step == "update") {
      Sample row;
      row.setId(1);
      if (!row.retrieve(datastore)) return failed("retrieve sample 1");
      row.setFlag(2);
      if (row.updateAll(datastore) != 1) return failed("updateAll of sample 1");
    } else if (step == "blobs") {
      BlobManager blobs;
      blobs.selectAll(datastore);
      for (const Blob& item : blobs.items()) {
        save(("blob-" + std::to_string(item.id())).c_str(), item.pic());
        Blob written = item;
        written.setNote("x");
        if (written.updateAll(datastore) != 1) return failed("updateAll of blob " + std::to_string(item.id()));
      }
    } else {
      return failed("unknown step " + step);
    }
    datastore.commit();
    datastore.disconnect();
  } catch (const IException& e) {
    return failed(std::string("exception: ") + e.text());
  }
  std::cout << "done\n";
  return 0;
}
