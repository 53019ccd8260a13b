// Template engine throughput: parsing a template set of realistic size, and
// generating data-access classes from it. First, as a user meets it: fresh
// processes timed from start to exit (the program started again with
// --fresh-generate, which parses the template file, generates 1,000 classes
// and writes their text to a file), the median of seven, taking turns with a
// plain program that reads the template file and writes as many bytes
// (benchfloor). Then the engine within this process, warm, through Google
// Benchmark, as bytes of output per second.
//
// The template set reads like the Java one: a class with fields, getters and
// setters, a constructor, SQL texts built over the columns, and helpers
// passed as snippet arguments. Each generated class has 24 attributes.
#include "benchclock.hpp"
#include "benchwarm.hpp"

#include "trellis/iheap.hpp"
#include "zoragn/generator.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const classTemplate = R"TPL(
-- A data-access class over one table. A backslash makes the next
-- character literal, so that comment ends can appear in the output.
set escape "\\"
javaType(attrs) { attrs->TYPE | strip() }
fieldName(attrs) { attrs->NAME | lowerCase(1, 1) }
propertyName(attrs) { attrs->NAME | upperCase(1, 1) }
columnList(attrs, sep) { repeat (attrs | middle { sep }) { attrs->COLUMN } }
keyColumns(attrs) {
  repeat (attrs | middle {/* AND */} condition (attrs->KEY == "true")) { attrs->COLUMN /* = ?*/ }
}
banner(text) { /*// ----- $text$ -----*/ endl }

header(package, className) {
  /*package $package$;*/ endl endl
  /*import java.sql.*;*/ endl
  /*import java.util.*;*/ endl endl
  /*/***/ endl
  /* * Data-access class for $className$, generated.*/ endl
  /* *\/*/ endl
}

fields(attrs) {
  banner("fields")
  repeat (attrs) {
    /*  private $javaType(&attrs)$ $fieldName(&attrs)$;*/
    if (attrs->KEY == "true") /*  // key column*/
    endl
  }
}

accessors(attrs) {
  banner("accessors")
  repeat (attrs) {
    /*  public $javaType(&attrs)$ get$propertyName(&attrs)$() {*/ endl
    /*    return $fieldName(&attrs)$;*/ endl
    /*  }*/ endl endl
    if (!attrs->READONLY == "true") {
      /*  public void set$propertyName(&attrs)$($javaType(&attrs)$ value) {*/ endl
      /*    this.$fieldName(&attrs)$ = value;*/ endl
      /*    modified.set($attrs->POSITION | subtract(1)$);*/ endl
      /*  }*/ endl endl
    }
  }
}

statements(table, attrs) {
  banner("SQL")
  /*  static final String SELECT = "SELECT $columnList(&attrs, ", ")$ FROM $table$ WHERE $keyColumns(&attrs)$";*/ endl
  /*  static final String INSERT = "INSERT INTO $table$ ($columnList(&attrs, ",")$) VALUES (*/
  repeat (attrs | middle {/*, */}) {/*?*/} /*)";*/ endl
  /*  static final String UPDATE = "UPDATE $table$ SET */
  repeat (attrs | middle {/*, */} condition (attrs->KEY != "true")) { attrs->COLUMN /* = ?*/ }
  /* WHERE $keyColumns(&attrs)$";*/ endl
  /*  static final String DELETE = "DELETE FROM $table$ WHERE $keyColumns(&attrs)$";*/ endl endl
}

binder(attrs) {
  /*  void bind(PreparedStatement stmt) throws SQLException {*/ endl
  Counter n(1)
  repeat (attrs, n) {
    /*    stmt.set*/ attrs->TYPE | changeToken("String", "String") | changeToken("int", "Int") | changeToken("long", "Long")
      | changeToken("double", "Double") | changeToken("Timestamp", "Timestamp") | changeToken("BigDecimal", "BigDecimal")
    /*($n$, $fieldName(&attrs)$);*/ endl
  }
  /*  }*/ endl endl
}

constructor(className, attrs) {
  /*  public $className$() {*/ endl
  /*    modified = new BitSet($attrs | size()$);*/ endl
  /*  }*/ endl endl
  /*  public $className$(*/
  repeat (attrs | middle {/*, */} condition (attrs->KEY == "true")) {/*$javaType(&attrs)$ $fieldName(&attrs)$*/}
  /*) {*/ endl
  /*    this();*/ endl
  repeat (attrs | condition (attrs->KEY == "true")) {/*    this.$fieldName(&attrs)$ = $fieldName(&attrs)$;*/ endl}
  /*  }*/ endl endl
}

toStringMethod(className, attrs) {
  /*  public String toString() {*/ endl
  /*    return "$className$[" + */
  repeat (attrs | middle {/* + ", " + */}) {/*"$attrs->NAME$=" + $fieldName(&attrs)$*/}
  /* + "]";*/ endl
  /*  }*/ endl
}

main(package, className, table, attrs) {
  header(package, className)
  /*public class $className$ implements java.io.Serializable {*/ endl
  /*  private BitSet modified;*/ endl
  fields(&attrs) endl
  statements(table, &attrs)
  constructor(className, &attrs)
  accessors(&attrs)
  binder(&attrs)
  toStringMethod(className, &attrs)
  /*}*/ endl
}
)TPL";

const char* const types[] = {"String", "int", "long", "double", "Timestamp", "BigDecimal"};

// The value tree of one class: what the code generator builds per class.
std::unique_ptr<MasterSet> classTree(int index) {
  auto tree = std::make_unique<MasterSet>();
  auto single = [&](const char* name, const std::string& text) {
    auto* set = new SingleSet(name);
    set->setValue(IString(text));
    tree->add(set);
  };
  single("package", "com.example.orders");
  single("className", "OrderLine" + std::to_string(index));
  single("table", "ORDER_LINE_" + std::to_string(index));
  auto* attrs = new ListSet("attrs");
  for (int a = 1; a <= 24; ++a) {
    auto* attr = new CompositeSet("attr");
    attr->addSingleSet("NAME", IString("Attribute" + std::to_string(a)));
    attr->addSingleSet("COLUMN", IString("COLUMN_" + std::to_string(a)));
    attr->addSingleSet("TYPE", IString(types[(a + index) % 6]));
    attr->addSingleSet("KEY", a <= 2 ? "true" : "false");
    attr->addSingleSet("READONLY", a % 5 == 0 ? "true" : "false");
    attr->addSingleSet("POSITION", IString(a));
    attrs->addSet(attr);
  }
  tree->add(attrs);
  return tree;
}

std::string templateFile() {
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() / ("zoragn-bench-" + std::to_string(::getpid()) + ".tpl")).string();
    std::ofstream(p) << classTemplate;
    return p;
  }();
  return path;
}

void BM_ParseTemplateSet(benchmark::State& state) {
  std::string path = templateFile();
  for (auto _ : state) {
    Generator generator;
    if (!generator.parse(path.c_str(), "")) state.SkipWithError(generator.getErrors().c_str());
    benchmark::DoNotOptimize(generator);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::string(classTemplate).size()));
}
BENCHMARK(BM_ParseTemplateSet)->Unit(benchmark::kMicrosecond);

// One iteration is one class: bind its tree, write its text. The trees are
// built beforehand, as the code generator builds them outside the engine.
void BM_GenerateClasses(benchmark::State& state) {
  Generator generator;
  if (!generator.parse(templateFile().c_str(), "")) {
    state.SkipWithError(generator.getErrors().c_str());
    return;
  }
  std::vector<std::unique_ptr<MasterSet>> trees;
  for (int i = 0; i < 64; ++i) trees.push_back(classTree(i));
  std::int64_t bytes = 0;
  std::size_t next = 0;
  for (auto _ : state) {
    generator.resolve(trees[next++ % trees.size()].get());
    IString text;
    generator.generate(&text, "main");
    bytes += static_cast<std::int64_t>(text.length());
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(bytes);
  state.counters["classes"] = benchmark::Counter(static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GenerateClasses)->Unit(benchmark::kMicrosecond)->Iterations(5000);

constexpr int kFreshClasses = 1000;

// The fresh process's whole job: parse the template file, generate the
// classes and write their text to the output file.
int generateFresh(const char* templatePath, const char* outputPath, int classes) {
  std::vector<std::unique_ptr<MasterSet>> trees;
  Generator generator;
  if (!generator.parse(templatePath, "")) return 1;
  std::FILE* out = std::fopen(outputPath, "w");
  if (!out) return 1;
  for (int i = 0; i < classes; ++i) {
    trees.push_back(classTree(i));
    generator.resolve(trees.back().get());
    IString text;
    generator.generate(&text, "main");
    std::fwrite(text.c_str(), 1, text.length(), out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}

void reportFresh() {
  const std::string path = templateFile();
  const std::string output = path + ".java", floorOutput = path + ".floor";
  const std::vector<std::string> system = {bench::selfPath(), "--fresh-generate", path, output,
                                           std::to_string(kFreshClasses)};
  bench::Times once;
  if (bench::timeProcess(system, once)) {
    const auto bytes = std::filesystem::file_size(output);
    std::printf("%d classes from one template, %.1f MB of output\n", kFreshClasses, static_cast<double>(bytes) / 1e6);
    bench::reportFresh("parse + generate + write", bench::freshProcesses(system, {KIV_BENCH_FLOOR, "write", floorOutput,
                                                                                 std::to_string(bytes), path}));
  } else {
    bench::reportFresh("parse + generate + write", bench::Fresh{});
  }
  std::remove(output.c_str());
  std::remove(floorOutput.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  IHeap::useLargePages();
  if (argc == 5 && std::string(argv[1]) == "--fresh-generate") return generateFresh(argv[2], argv[3], std::atoi(argv[4]));
  reportFresh();
  const int status = bench::runWarm(argc, argv);
  std::remove(templateFile().c_str());
  return status;
}
