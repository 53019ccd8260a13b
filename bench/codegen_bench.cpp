// Code generator throughput: generating every class of a mapping of 1,000
// Java classes into files, against writing the same bytes to the same
// number of files directly. The difference is what resolving the classes,
// building their value trees, running the templates and replacing the
// outputs safely cost over the file system's own work.
//
// The mapping: 1,000 tables of 12 columns, one class each with a two-column
// data identifier, in one package, so each class writes 15 files. The
// template set reads like a real one: fields, accessors, SQL texts over the
// columns, a manager with finders, bean infos and forms.
#include "core/codegen/codegenerator.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/globclass.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int classCount = 1000;
constexpr int columnCount = 12;

// A backslash makes the next character literal, so that comment ends can
// appear in the output.
const char* const commonJava = R"TPL(
set escape "\\"
header(class, kind) {
  if (class->packageName != "") { /*package $class->packageName$;*/ endl endl }
  /*import java.sql.*;*/ endl
  /*import java.util.*;*/ endl endl
  /*/***/ endl
  /* * $kind$ of $class->name$: $class->comment$*/ endl
  /* * Table $class->qualifier$.$class->tableName$ in database $class->database$.*/ endl
  /* *\/*/ endl
}
fieldList(class, prefix) {
  Sub class->attr
  repeat (attr) { /*  $prefix$$attr->type$ $attr->name$;*/ if (attr->isDataId == "true") /* // key*/ endl }
}
keyArgs(class) {
  Sub class->attr
  repeat (attr | middle {/*, */} condition (attr->isDataId == "true")) { /*$attr->type$ $attr->name$*/ }
}
)TPL";

const char* const objectJava = R"TPL(
set escape "\\"
object(class) {
  header(&class, "Persistent object")
  /*public class $class->name$ implements java.io.Serializable {*/ endl
  fieldList(&class, "private ")
  endl
  /*  public $class->name$() {}*/ endl endl
  Sub class->attr
  repeat (attr) {
    /*  /** $attr->shortFlyText$ *\/*/ endl
    /*  public $attr->type$ get$attr->Name$() { return $attr->name$; }*/ endl
    /*  public void set$attr->Name$($attr->type$ value) {*/ endl
    /*    $attr->name$ = value;*/ endl
    /*    changed.add("$attr->column$");*/ endl
    /*  }*/ endl endl
  }
  /*  public String toString() {*/ endl
  /*    return "$class->name$[" + */
  repeat (attr | middle {/* + ", " + */} condition (attr->isDisplayed == "true")) {/*"$attr->name$=" + $attr->name$*/}
  /* + "]";*/ endl
  /*  }*/ endl
  /*  private final Set<String> changed = new HashSet<>();*/ endl
  /*}*/ endl
}
form(class, kind) {
  header(&class, kind)
  /*public class $class->name$$kind$ extends java.awt.Panel {*/ endl
  Sub class->attr
  repeat (attr) {
    /*  private java.awt.TextField $attr->name$Field = new java.awt.TextField($attr->length$);*/ endl
    /*  private java.awt.Label $attr->name$Label = new java.awt.Label("$attr->displayName$");*/ endl
  }
  /*}*/ endl
}
objectForm(class) { form(&class, "Form") }
objectApp(class) { form(&class, "AccessApp") }
resultForm(class) { form(&class, "ResultForm") }
managerForm(class) { form(&class, "ManagerForm") }
objectDataIdForm(class) { form(&class, "DataIdForm") }
dataIdResultForm(class) { form(&class, "DataIdResultForm") }
)TPL";

const char* const dataIdJava = R"TPL(
objectDataId(class) {
  header(&class, "Data identifier")
  /*public class $class->name$DataId {*/ endl
  Sub class->attr
  repeat (attr | condition (attr->isDataId == "true")) {
    /*  public $attr->type$ $attr->name$;*/ endl
  }
  /*  public $class->name$DataId($keyArgs(&class)$) {*/ endl
  repeat (attr | condition (attr->isDataId == "true")) { /*    this.$attr->name$ = $attr->name$;*/ endl }
  /*  }*/ endl
  /*}*/ endl
}
)TPL";

const char* const managerJava = R"TPL(
manager(class) {
  header(&class, "Manager")
  /*public class $class->name$Manager {*/ endl
  /*  static final String INSERT = "$addStatement(&class)$";*/ endl
  /*  static final String UPDATE = "$updateStatement(&class)$";*/ endl
  /*  static final String DELETE = "$deleteStatement(&class)$";*/ endl
  /*  static final String SELECT = "$retrieveStatement(&class)$";*/ endl endl
  /*  public $class->name$ find($keyArgs(&class)$) throws SQLException {*/ endl
  /*    PreparedStatement statement = connection.prepareStatement(SELECT);*/ endl
  /*    int index = 0;*/ endl
  Sub class->attr
  repeat (attr | condition (attr->isDataId == "true")) {
    /*    statement.setObject(++index, $attr->name$);*/ endl
  }
  /*    ResultSet rows = statement.executeQuery();*/ endl
  /*    $class->name$ result = new $class->name$();*/ endl
  repeat (attr) { /*    result.set$attr->Name$(($attr->type$) rows.getObject("$attr->column$"));*/ endl }
  /*    return result;*/ endl
  /*  }*/ endl
  /*  private Connection connection;*/ endl
  /*}*/ endl
}
dataIdManager(class) {
  header(&class, "Data identifier manager")
  /*public class $class->name$DataIdManager extends $class->name$Manager {}*/ endl
}
)TPL";

const char* const datastoreJava = R"TPL(
datastore(class) {
  header(&class, "Datastore")
  /*public class $class->name$Datastore {*/ endl
  /*  public static final String URL = "$class->URLName$";*/ endl
  /*  public static final String DRIVER = "$class->DriverName$";*/ endl
  /*}*/ endl
}
)TPL";

const char* const beanInfoJava = R"TPL(
beanInfo(class, kind) {
  header(&class, kind)
  /*public class $class->name$$kind$ extends java.beans.SimpleBeanInfo {*/ endl
  /*  public java.beans.PropertyDescriptor[] getPropertyDescriptors() {*/ endl
  /*    return new java.beans.PropertyDescriptor[] {*/ endl
  Sub class->attr
  repeat (attr | middle {/*,*/ endl}) { /*      property("$attr->name$", "$attr->shortDesc$")*/ }
  endl /*    };*/ endl
  /*  }*/ endl
  /*}*/ endl
}
POBeanInfo(class) { beanInfo(&class, "BeanInfo") }
ManagerBeanInfo(class) { beanInfo(&class, "ManagerBeanInfo") }
DatastoreBeanInfo(class) { beanInfo(&class, "DatastoreBeanInfo") }
DataIdBeanInfo(class) { beanInfo(&class, "DataIdBeanInfo") }
DataIdManagerBeanInfo(class) { beanInfo(&class, "DataIdManagerBeanInfo") }
)TPL";

const char* const commonSql = R"TPL(
table(class) { if (class->qualifier != "") { class->qualifier /*.*/ } class->tableName }
keyCondition(class) {
  Sub class->attr
  repeat (attr | middle {/* AND */} condition (attr->isDataId == "true")) { attr->column /* = ?*/ }
}
displayFixedPart(class) {
  Sub class->attr
  /*SELECT */ repeat (attr | middle {/*, */}) { attr->column } /* FROM */ table(&class)
}
addStatement(class) {
  Sub class->attr
  /*INSERT INTO */ table(&class) /* (*/ repeat (attr | middle {/*, */}) { attr->column }
  /*) VALUES (*/ repeat (attr | middle {/*, */}) { /*?*/ } /*)*/
}
deleteStatement(class) { /*DELETE FROM */ table(&class) /* WHERE */ keyCondition(&class) }
retrieveStatement(class) { displayFixedPart(&class) /* WHERE */ keyCondition(&class) }
esqlRetrieveStatement(class) { retrieveStatement(&class) }
updateStatement(class) {
  Sub class->attr
  /*UPDATE */ table(&class) /* SET */
  repeat (attr | middle {/*, */} condition (attr->isDataId != "true")) { attr->column /* = ?*/ }
  /* WHERE */ keyCondition(&class)
}
)TPL";

// A private folder with the template set, made current for the outputs.
struct Workspace {
  fs::path root = fs::temp_directory_path() / ("kiv-codegen-bench-" + std::to_string(::getpid()));
  fs::path templates = root / "templates";
  fs::path generated = root / "generated";
  fs::path plain = root / "plain";

  Workspace() {
    fs::create_directories(templates);
    const std::pair<const char*, const char*> files[] = {
        {"acommon.java", commonJava}, {"aobject.java", objectJava},   {"adataid.java", dataIdJava},
        {"amanager.java", managerJava}, {"adatastore.java", datastoreJava}, {"abeaninfo.java", beanInfoJava},
        {"acommon.sql", commonSql}};
    for (const auto& [name, text] : files) std::ofstream(templates / name) << text;
    ::setenv("ZORASNIP", templates.c_str(), 1);
    ::setenv("KIVLANG", "JAVA", 1);
  }
  ~Workspace() { fs::remove_all(root); }
};

Workspace& workspace() {
  static Workspace space;
  return space;
}

// The mapping: built once, kept for every benchmark.
const std::vector<ClassInfo*>& mapping() {
  static const std::vector<ClassInfo*> classes = [] {
    std::vector<ClassInfo*> result;
    const short types[] = {2, 10, 3, 8, 10, 6};  // INTEGER VARCHAR DECIMAL TIMESTAMP VARCHAR DATE
    for (int t = 0; t < classCount; ++t) {
      IString name = "Table" + IString(t);
      auto* table = new tableInfo(QualName(dbSkarn, "SALES", "ADMIN", name.upperCase()), "", false);
      ColumnSetDictionary::instance()->createTable(table);
      for (int c = 0; c < columnCount; ++c) {
        IString column = "COLUMN" + IString(c);
        table->addColumn(new colInfo(column, columnType(types[c % 6], dbSkarn), c < 2 ? "N" : "Y", 20, 2,
                                     "Column " + IString(c) + " of " + name, 0));
      }
      ClassInfo* cls = GlobClass::instance()->createClass("Entity" + IString(t), table, langJava, apiJDBCSkarn);
      cls->setPackageName("com.example.orders");
      int c = 0;
      for (colInfo* column : table->getColumns()) {
        auto* attribute = new attrInfo("attribute" + IString(c), cls, column);
        attribute->setComment("The value of " + column->getName() + ", as the database keeps it.");
        if (c++ < 2) attribute->setIsDataId(true);
        cls->addAttribute(attribute);
      }
      result.push_back(cls);
    }
    return result;
  }();
  return classes;
}

struct Chdir {
  fs::path saved = fs::current_path();
  explicit Chdir(const fs::path& to) {
    fs::create_directories(to);
    fs::current_path(to);
  }
  ~Chdir() { fs::current_path(saved); }
};

std::int64_t bytesUnder(const fs::path& dir) {
  std::int64_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) bytes += static_cast<std::int64_t>(entry.file_size());
  return bytes;
}

std::int64_t filesUnder(const fs::path& dir) {
  std::int64_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) files += entry.is_regular_file() ? 1 : 0;
  return files;
}

// One iteration writes every class's files: resolve, value tree, templates,
// temporary files renamed over the outputs.
void BM_GenerateAllClasses(benchmark::State& state) {
  Workspace& space = workspace();
  const std::vector<ClassInfo*>& classes = mapping();
  codeGenerator* generator = codeGenerator::instance(langJava);
  Chdir into(space.generated);
  for (auto _ : state) {
    for (ClassInfo* cls : classes) {
      generator->resolve(cls);
      generator->generateFiles(codeGenerator::noPartFiles);
    }
  }
  std::int64_t bytes = bytesUnder(space.generated);
  state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
  state.counters["classes"] =
      benchmark::Counter(static_cast<double>(classCount * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["files"] = static_cast<double>(filesUnder(space.generated));
}
BENCHMARK(BM_GenerateAllClasses)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The baseline: the bytes the generator wrote, written again to the same
// number of files with plain streams (the output of the benchmark above,
// read into memory first).
void BM_WriteTheSameBytes(benchmark::State& state) {
  Workspace& space = workspace();
  if (!fs::exists(space.generated)) {
    Chdir into(space.generated);
    codeGenerator* generator = codeGenerator::instance(langJava);
    for (ClassInfo* cls : mapping()) {
      generator->resolve(cls);
      generator->generateFiles(codeGenerator::noPartFiles);
    }
  }
  std::vector<std::pair<fs::path, std::string>> files;
  for (const auto& entry : fs::recursive_directory_iterator(space.generated)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files.emplace_back(fs::relative(entry.path(), space.generated),
                       std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
  Chdir into(space.plain);
  for (const auto& [path, text] : files) fs::create_directories(path.parent_path());
  std::int64_t bytes = 0;
  for (const auto& [path, text] : files) bytes += static_cast<std::int64_t>(text.size());
  for (auto _ : state) {
    for (const auto& [path, text] : files) {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
  }
  state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
  state.counters["classes"] =
      benchmark::Counter(static_cast<double>(classCount * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_WriteTheSameBytes)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  workspace();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
