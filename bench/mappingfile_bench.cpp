// Mapping-file throughput: writing and reading a session of 1,000 mapped
// classes, reported as bytes of mapping text per second.
//
// Each class maps its own table of 12 columns (numbers, texts and decimals,
// some with comments), has a two-column primary key, a unique index and one
// attribute per column, which is the shape of a mapping made from a real
// catalog.
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/services/codamodel.hpp"
#include "mappingfile/kiventries.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

constexpr int kClasses = 1000;
constexpr int kColumns = 12;

void buildMapping() {
  // Default methods come from the code generator's templates; building
  // them would measure the generator, so classes here build none.
  codaModel::instance();
  ClassInfo::setDefaultMethodBuilder(nullptr);
  codaModel::instance()->reset();
  for (int t = 0; t < kClasses; ++t) {
    IString name = "TABLE" + IString(t);
    auto* table = new tableInfo(QualName(name, "OWNER", "STORES", dbODBC, "", "", "", false),
                                "Table number " + IString(t), false);
    ColumnSetDictionary::instance()->createTable(table);
    ISequence<IString> key;
    for (int c = 0; c < kColumns; ++c) {
      IString column = "COL" + IString(c);
      short code = c % 3 == 0 ? 2 : (c % 3 == 1 ? 10 : 3);
      IString comment = c % 2 ? IString("What column ") + IString(c) + " holds" : IString();
      table->addColumn(new colInfo(column, columnType(code, dbODBC), c < 2 ? "N" : "Y", 20, code == 3 ? 2 : 0,
                                   comment, 0));
      if (c < 2) key.addAsLast(column);
    }
    table->setPrimaryKey(key);
    SecondaryIndex index("IX" + IString(t));
    index.addColumn(table->getColumns()[2]);
    table->getUniqueIndices().push_back(index);
    ClassInfo* cls = GlobClass::instance()->createClass("Class" + IString(t), table, langCpp, apiODBC);
    for (colInfo* column : table->getColumns()) {
      IString attrName = column->getName();
      cls->addAttribute(new attrInfo(attrName.lowerCase(), cls, column));
    }
  }
}

std::string savedText() {
  std::ostringstream out;
  kivSave3(out);
  return out.str();
}

void BM_Save(benchmark::State& state) {
  buildMapping();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = savedText();
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["classes"] = kClasses;
}

void BM_Load(benchmark::State& state) {
  buildMapping();
  const std::string text = savedText();
  codaModel* model = codaModel::instance();
  for (auto _ : state) {
    state.PauseTiming();
    model->reset();
    std::istringstream in(text);
    model->setBatchUpdate(true);
    state.ResumeTiming();
    kivLoad3(in);
    model->setBatchUpdate(false);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["classes"] = kClasses;
  model->reset();
}

BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("KIVLANG", "CPP", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
