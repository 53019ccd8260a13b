// templatetest.hpp - scaffolding that the template tests of both languages
// share: the model session a test maps and generates in (the session root
// with its default methods, an empty model and a scratch folder of the
// test's own), a data source over a database of a test program's own, the
// tables of a data source listed for mapping, the language and template set
// to generate with, generation by the staged zoracmd from a saved mapping,
// generated C++ built against the staged runtime, and the test settings read
// from the environment.
#ifndef TEMPLATES_TESTS_TEMPLATETEST_HPP
#define TEMPLATES_TESTS_TEMPLATETEST_HPP

#include "core/codegen/defaultmethods.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/modelsession.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivcreateclass.hpp"

#include "kiv/testing/command.h"
#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_database.h"
#include "kiv/testing/pg_server.h"
#include "kiv/testing/scoped_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A setting of the test run (a tool's path, the stage folder), empty when
// it is not set.
inline std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Generation in one language from its template set staged in the build
// tree, while the object lives: KIVLANG names the language, KIVSNIP (C++)
// or ZORASNIP (Java) the folder of the set.
class StagedTemplates {
public:
  enum Language { Cpp, Java };
  explicit StagedTemplates(Language language)
      : language_("KIVLANG", language == Cpp ? "CPP" : "JAVA"),
        templates_(language == Cpp ? "KIVSNIP" : "ZORASNIP",
                   env("KIV_STAGE_DIR") + (language == Cpp ? "/share/kiv/cpp" : "/share/kiv/java")) {}

private:
  kiv::testing::ScopedEnv language_;
  kiv::testing::ScopedEnv templates_;
};

// Saves the session as the mapping file `mapping`, through the model root
// and the mapping-file library, and runs the staged zoracmd on it in
// folder, which the classes are generated into: the way a user generates.
inline kiv::testing::CommandResult saveAndGenerate(const std::filesystem::path& mapping,
                                                   const std::filesystem::path& folder) {
  codaModel* model = codaModel::instance();
  model->setGenToCWD(true);
  model->setGenDirectory(".");
  model->kivSave(mapping.c_str(), false);
  return kiv::testing::runCommand("cd '" + folder.string() + "' && '" + env("KIV_STAGE_DIR") + "/bin/zoracmd' /F /Q " +
                                  std::filesystem::relative(mapping, folder).string());
}

// A file of the source tree, quoted for a shell command line.
inline std::string sourceFile(const std::string& relative) {
  return "'" + env("KIV_SOURCE_DIR") + "/" + relative + "'";
}
// The same file's path, unquoted, for an include line.
inline std::string sourcePath(const std::string& relative) { return env("KIV_SOURCE_DIR") + "/" + relative; }

// Compiles sources (shell words, "*.cpp" among them) in folder into the
// program `output` against the staged runtime headers and libraries, with
// every warning as an error so that generated code stays warning-free, and
// with flags (defines) on top. Check programs find check_program.hpp. A
// precompiled header named by KIV_CXX_PCH (standard headers that the
// runtime's headers bring in anyway) is included first, which spares each
// source parsing them.
// Each source is a translation unit of its own, which is what catches a
// generated file that lacks an include it needs; the sample's test and the
// generated classes' own tests build this way. The other tests build their
// generated classes with compileCppTogether, in a fraction of the CPU.
inline kiv::testing::CommandResult compileCpp(const std::filesystem::path& folder, const std::string& sources,
                                              const std::string& output = "check", const std::string& flags = "") {
  const std::string stage = env("KIV_STAGE_DIR");
  const std::string pch = env("KIV_CXX_PCH");
  return kiv::testing::runCommand("cd '" + folder.string() + "' && '" + env("KIV_CXX") +
                                  "' -std=c++20 -Wall -Wextra -Werror " + (pch.empty() ? "" : "-include '" + pch + "' ") +
                                  flags + " -I. -I'" + stage +
                                  "/include/kiv' -I" + sourceFile("templates/tests/cpp") + " -o " + output + " " +
                                  sources + " '" + stage + "/lib/zoracl10.so' '" + stage +
                                  "/lib/trellis.so' -Wl,-rpath,'" + stage + "/lib'");
}

// The C++ sources in folder (file names), in name order.
inline std::vector<std::string> cppSourcesIn(const std::filesystem::path& folder) {
  std::vector<std::string> sources;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".cpp") sources.push_back(entry.path().filename().string());
  std::sort(sources.begin(), sources.end());
  return sources;
}

// Compiles sources (paths relative to folder, or absolute) as compileCpp
// does, but as one translation unit, the file "together.cxx" in folder
// that includes each in turn: each g++ run of a source pays for loading the
// precompiled header and parsing the runtime's headers again, which is most
// of its CPU. A compile error still names the source and its line, through
// the include. Sources whose file-local names would clash belong in
// separate builds.
inline kiv::testing::CommandResult compileCppTogether(const std::filesystem::path& folder,
                                                      const std::vector<std::string>& sources,
                                                      const std::string& output = "check",
                                                      const std::string& flags = "") {
  std::ofstream unit(folder / "together.cxx");
  for (const std::string& source : sources) {
    // An include line takes no escapes: a name that would end it early is
    // refused rather than included as something else.
    if (source.find_first_of("\"\n") != std::string::npos)
      return {1, "a source name that an include line cannot hold: " + source};
    unit << "#include \"" << source << "\"\n";
  }
  unit.close();
  if (!unit) return {1, "could not write " + (folder / "together.cxx").string()};
  return compileCpp(folder, "together.cxx", output, flags);
}

// The tables of the data source dsn, listed through the ODBC plug-in by
// creator as the class-creation interface lists them for a user, for
// creator to map.
inline QualNameSeq odbcTables(KivCreateClass& creator, const IString& dsn) {
  creator.setDbType("ODBC");
  creator.connectDb(dsn);
  creator.queryTableNames(dsn, "*", "%", "TABLE");
  QualNameSeq tables;
  creator.getAllTableNames(tables);
  return tables;
}

// A test in the session root, whose classes get their default methods from
// the templates that the environment names; it starts from an empty model
// and works in the folder dir_, which goes when the test ends unless
// KIV_KEEP is set. A fixture that sets the environment first does so in its
// own SetUp before calling this one.
class ModelSessionTest : public ::testing::Test {
protected:
  explicit ModelSessionTest(std::string scratchPrefix) : scratchPrefix_(std::move(scratchPrefix)) {}

  void SetUp() override {
    ModelSession::install(codaModel::instance());
    installDefaultMethods();
    clearModel();
    // A fresh folder of its own: a name built from the process id and the
    // test's name may be met again, and a parameterised test's name holds a
    // "/" that left the parent folder behind.
    dir_ = kiv::testing::makeScratchDir(scratchPrefix_);
  }
  void TearDown() override {
    clearModel();
    ClassInfo::setDefaultMethodBuilder(nullptr);
    ModelSession::install(nullptr);
    if (!std::getenv("KIV_KEEP")) std::filesystem::remove_all(dir_);
  }
  static void clearModel() {
    GlobClass::instance()->reset();
    ColumnSetDictionary::instance()->reset();
    GlobDb::instance()->reset();
  }

  std::filesystem::path dir_;

private:
  std::string scratchPrefix_;
};

// The data source `name` over an empty database of the test program's own,
// in an ODBC world of its own: the SQLite file name.sqlite in the world's
// folder, or the database `name` on the private PostgreSQL server, its
// source made with pgAttributes on top (none when the server is missing,
// and the program's tests then skip). Made once for the program: the ODBC
// installer library keeps the first configuration it reads.
class OwnDataSource {
public:
  OwnDataSource(kiv::testing::SampleDatabase database, const std::string& name,
                const std::map<std::string, std::string>& pgAttributes = {})
      : sqliteFile_(world_.dir() / (name + ".sqlite")) {
    if (database == kiv::testing::SampleDatabase::Pg) {
      if (!kiv::testing::pgServer()) return;
      pg_ = std::make_unique<kiv::testing::PgDatabase>(name);
      pg_->addSource(world_, name, pgAttributes);
    } else {
      world_.addDataSource(name, kiv::testing::OdbcWorld::kSqliteDriver, {{"Database", sqliteFile_.string()}});
    }
  }

  const std::filesystem::path& sqliteFile() const { return sqliteFile_; }
  kiv::testing::PgDatabase& pg() const { return *pg_; }
  // The ODBC world of the data source, for more sources beside it.
  kiv::testing::OdbcWorld& world() { return world_; }

private:
  kiv::testing::OdbcWorld world_;
  std::filesystem::path sqliteFile_;
  std::unique_ptr<kiv::testing::PgDatabase> pg_;
};

#endif
