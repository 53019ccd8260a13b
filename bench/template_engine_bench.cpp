// Template engine speed on the shipped Java and C++ template sets, which
// are what generation runs: parsing each set, and making the files of
// classes from it in memory (the value tree built from the model, every
// output file's snippet run, the text escaped), with nothing written to a
// disk. The classes come from a saved mapping of tables of 12 columns
// with a two-column primary key (made through the model's class creation,
// default methods included), loaded as the console generator loads it.
//
// First, per language, as a user meets it: fresh processes timed from
// start to exit (the program started again with --fresh-generate MAPPING
// OUTPUT, which loads the mapping, parses the language's set, makes every
// class's files and writes all their text to one file), the median of
// seven, taking turns with a plain program that reads the mapping and the
// template files and writes as many bytes (benchfloor). Then the engine
// within this process, warm, through Google Benchmark: parsing a set, and
// making one class's files, as bytes per second.
//
// Run by hand: build/bench/template_engine_bench [Google Benchmark options]
#include "benchclock.hpp"
#include "benchmapping.hpp"
#include "benchlanguage.hpp"
#include "benchwarm.hpp"

#include "core/codegen/codegenerator.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/services/codamodel.hpp"
#include "trellis/iheap.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kClasses = 1000;

// The folder of the bench's files, made once.
const fs::path& scratch() {
  static const fs::path dir = [] {
    fs::path made = fs::temp_directory_path() / ("kiv-template-bench-" + std::to_string(::getpid()));
    fs::create_directories(made);
    return made;
  }();
  return dir;
}

// The mapping file of the language's classes, made and saved once.
fs::path mappingOf(const bench::Language& language) {
  const fs::path file = scratch() / (std::string(language.kivlang) + ".kiv");
  if (fs::exists(file)) return file;
  bench::speak(language);
  bench::mapOrderLines(kClasses, language.language, language.api);
  codaModel* model = codaModel::instance();
  model->kivSave(file.c_str(), false);
  model->reset();
  return file;
}

// The language's template files, as the generator finds them.
std::vector<std::string> templateFiles(const bench::Language& language) {
  std::vector<std::string> files;
  const fs::path folder = std::getenv(language.language == langJava ? "ZORASNIP" : "KIVSNIP");
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().filename().string().starts_with("a"))
      files.push_back(entry.path().string());
  return files;
}

// Makes the files of every class of the loaded session in memory, class by
// class, as generating all classes does; gives the bytes made.
std::size_t makeAll(codeGenerator* generator, std::FILE* out) {
  ClassOutputs outputs;
  std::size_t bytes = 0;
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) {
    GenerationTurn turn(generator, cls);
    generator->resolve(cls);
    generator->makeFiles(codeGenerator::noPartFiles, outputs);
    for (std::size_t i = 0; i < outputs.used; ++i) {
      bytes += outputs.files[i].text.size();
      if (out != nullptr) std::fwrite(outputs.files[i].text.data(), 1, outputs.files[i].text.size(), out);
    }
  }
  return bytes;
}

// The fresh process's whole job, in the language KIVLANG names.
int generateFresh(const char* mapping, const char* output) {
  codaModel* model = codaModel::instance();
  model->kivLoad(mapping, false);
  codeGenerator* generator = codeGenerator::instance(bench::spokenLanguage().language);
  std::FILE* out = std::fopen(output, "w");
  if (out == nullptr) return 1;
  makeAll(generator, out);
  model->reset();
  return std::fclose(out) == 0 ? 0 : 1;
}

void reportFresh(const bench::Language& language) {
  bench::speak(language);
  const fs::path mapping = mappingOf(language);
  const fs::path output = scratch() / "made.txt", floorOutput = scratch() / "floor.txt";
  const std::vector<std::string> system = {bench::selfPath(), "--fresh-generate", mapping.string(), output.string()};
  bench::Times once;
  const std::string title = std::string(language.title) + ": load + parse + make " + std::to_string(kClasses) +
                            " classes' files + write";
  if (!bench::timeProcess(system, once)) {
    bench::reportFresh(title.c_str(), bench::Fresh{});
    return;
  }
  const auto bytes = fs::file_size(output);
  std::printf("%s: %d classes, %.1f MB of output\n", language.title, kClasses, static_cast<double>(bytes) / 1e6);
  std::vector<std::string> floor = {KIV_BENCH_FLOOR, "write", floorOutput.string(), std::to_string(bytes),
                                    mapping.string()};
  for (const std::string& file : templateFiles(language)) floor.push_back(file);
  bench::reportFresh(title.c_str(), bench::freshProcesses(system, floor));
}

// Parsing the language's whole set, as the generator does on first use.
void BM_ParseShippedSet(benchmark::State& state, const bench::Language& language) {
  bench::speak(language);
  std::int64_t bytes = 0;
  for (const std::string& file : templateFiles(language)) bytes += static_cast<std::int64_t>(fs::file_size(file));
  for (auto _ : state) {
    codeGenerator generator(language.language);
    benchmark::DoNotOptimize(generator);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK_CAPTURE(BM_ParseShippedSet, Java, bench::kLanguages[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseShippedSet, Cpp, bench::kLanguages[1])->Unit(benchmark::kMillisecond);

// One iteration makes the files of every class of the loaded mapping.
void BM_MakeClassFiles(benchmark::State& state, const bench::Language& language) {
  const fs::path mapping = mappingOf(language);
  bench::speak(language);
  codaModel* model = codaModel::instance();
  model->reset();
  model->kivLoad(mapping.c_str(), false);
  codeGenerator* generator = codeGenerator::instance(language.language);
  std::int64_t bytes = 0;
  for (auto _ : state) bytes += static_cast<std::int64_t>(makeAll(generator, nullptr));
  state.SetBytesProcessed(bytes);
  state.counters["classes"] = benchmark::Counter(static_cast<double>(state.iterations()) * kClasses,
                                                 benchmark::Counter::kIsRate);
  model->reset();
}
BENCHMARK_CAPTURE(BM_MakeClassFiles, Java, bench::kLanguages[0])->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_MakeClassFiles, Cpp, bench::kLanguages[1])->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // The heap as in kiv's programs, which the figures stand for.
  IHeap::useLargePages();
  bench::useShippedTemplates();
  if (argc == 4 && std::string(argv[1]) == "--fresh-generate") return generateFresh(argv[2], argv[3]);
  for (const bench::Language& language : bench::kLanguages) reportFresh(language);
  const int status = bench::runWarm(argc, argv);
  codaModel::instance()->reset();
  fs::remove_all(scratch());
  return status;
}
