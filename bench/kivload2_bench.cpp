// Loading an old binary mapping file whose mapping text declares 40,000
// interfaces, each over a table of its own with one attribute and a key.
// The binary part holds one class, so the time is that of reading the text
// and linking its interfaces and tables by name. First, as a user meets it:
// fresh processes timed from start to exit (the program started again with
// --fresh-load FILE), the median of seven, taking turns with a plain
// program that reads the same bytes (benchfloor); then the load within
// this process, warm, through Google Benchmark.
#include "benchclock.hpp"
#include "benchwarm.hpp"

#include "core/model/classinfo.hpp"
#include "core/services/codamodel.hpp"
#include "mappingfile/kiventries.hpp"
#include "mappingfile/tests/kiv2builder.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kInterfaces = 40000;

std::string writeFile() {
  std::string text = "SCHEMA_MAPPING S\n";
  for (int i = 0; i < kInterfaces; ++i) {
    std::string n = std::to_string(i);
    std::string table = "OWNER.T" + n;
    text += "INTERFACE I" + n + "\nDATASTORE_NAME STORES\nDATASTORE_TYPE Skarn\nTABLE " + table +
            "\nATTRIBUTE id\nATTRIBUTE_TYPE long\nTABLE " + table +
            "\nCOLUMN ID\nCOLUMN_TYPE integer\nEND_ATTRIBUTE\nKEY ID\nKEY_TYPE integer\nEND_INTERFACE\n";
  }
  text += "END_SCHEMA_MAPPING\n";
  Kiv2Builder b(2);
  b.tableHead("OWNER.T0").column("ID", 2).keyList({"ID"}).endTable();
  b.classHead("I0").attribute("id", 0x0180).endClass();
  b.longTag(0x0003, text).top();
  std::string path = (std::filesystem::temp_directory_path() / ("kivload2_bench." + std::to_string(::getpid()))).string();
  b.write(path);
  return path;
}

void BM_LoadManyInterfaces(benchmark::State& state) {
  const std::string path = writeFile();
  codaModel* model = codaModel::instance();
  // Default methods come from the code generator's templates; building
  // them would measure the generator.
  ClassInfo::setDefaultMethodBuilder(nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    model->reset();
    state.ResumeTiming();
    benchmark::DoNotOptimize(kivLoad2(IString(path)));
  }
  state.counters["interfaces"] = kInterfaces;
  std::filesystem::remove(path);
  model->reset();
}

BENCHMARK(BM_LoadManyInterfaces)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("KIVLANG", "CPP", 1);
  ClassInfo::setDefaultMethodBuilder(nullptr);
  // A converted file loads with 2; it fails with an exception.
  if (argc == 3 && std::string(argv[1]) == "--fresh-load") return kivLoad2(IString(argv[2])) == 2 ? 0 : 1;
  const std::string path = writeFile();
  bench::reportFresh("load", bench::freshProcesses({bench::selfPath(), "--fresh-load", path},
                                                   {KIV_BENCH_FLOOR, "read", path}));
  std::filesystem::remove(path);
  return bench::runWarm(argc, argv);
}
