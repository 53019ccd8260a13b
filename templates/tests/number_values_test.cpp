// Numbers at the edges of their column types, and text columns read as
// numbers, through classes that the ODBC plug-in maps, zoracmd generates
// and g++ or javac builds: what a program reads is what the database
// shell shows, an updateAll of another column leaves the numbers as they
// were, and a value that cannot be read as its attribute's type fails
// naming the column instead of reading as something else; so does a value
// that a narrower attribute type would change (a fraction or a time of day
// dropped), while a float is written with the digits it holds. On
// PostgreSQL, text reaches columns of other types (json, inet ...) from
// Java too; and the Java datastore commits in auto-commit mode. The same
// body runs on SQLite and on PostgreSQL; which one is chosen when this file
// is compiled, so that each program carries its database's label.
#include "templatetest.hpp"
#include "locale_server.hpp"

#include "core/codegen/defaultmethods.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/modelsession.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivcreateclass.hpp"
#include "kiv/testing/command.h"
#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_database.h"
#include "kiv/testing/pg_server.h"
#include "kiv/testing/scoped_env.h"

#include <gtest/gtest.h>
#include <sql.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kiv::testing::CommandResult;
using kiv::testing::runCommand;
using kiv::testing::SampleDatabase;

std::string capitalised(std::string name) {
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

// The lines of a text, without the empty last one.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    result.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return result;
}

// The lines of a text that start with prefix, without it.
std::vector<std::string> linesAfter(const std::string& text, const std::string& prefix) {
  std::vector<std::string> result;
  for (const std::string& line : lines(text))
    if (line.rfind(prefix, 0) == 0) result.push_back(line.substr(prefix.size()));
  return result;
}

// A mapped class, with the names the check programs need.
struct Mapped {
  std::string className, fileName;
  std::vector<const attrInfo*> attributes;  // in column order
};

class NumberValues : public ::testing::Test {
protected:
  static constexpr const char* kDsn = "kiv_numbers";

  // On PostgreSQL the tables live in a database of their own.
  static void SetUpTestSuite() { source_ = std::make_unique<OwnDataSource>(database(), kDsn); }
  static void TearDownTestSuite() { source_.reset(); }
  static SampleDatabase database() { return SampleDatabase::KIV_NUMBERS_DATABASE; }
  static std::filesystem::path sqliteFile() { return source_->sqliteFile(); }

  // The database's own shell (sqlite3 or psql) run on the SQL: one line
  // a row, values separated by "|", as a user of the shell sees them.
  static std::string query(const std::string& sql) {
    CommandResult done = database() == SampleDatabase::Sqlite
                             ? runCommand("sqlite3 -batch '" + sqliteFile().string() + "' \"" + sql + "\"")
                             : source_->pg().psql(sql);
    EXPECT_EQ(done.status, 0) << sql << "\n" << done.output;
    return done.output;
  }

  void SetUp() override {
    if (database() == SampleDatabase::Pg) KIV_REQUIRE_PG();
    dir_ = kiv::testing::makeScratchDir("kiv-numbers-");
    std::filesystem::create_directories(dir_ / "src");
  }
  void TearDown() override {
    codaModel::instance()->reset();
    ClassInfo::setDefaultMethodBuilder(nullptr);
    ModelSession::install(nullptr);
    if (!std::getenv("KIV_KEEP")) std::filesystem::remove_all(dir_);
  }

  // Makes the table afresh: its definition, then its rows, in the database,
  // in one run of the shell, which stops at the first statement that fails.
  void makeTable(const std::string& name, const std::string& columns, const std::vector<std::string>& rows) {
    std::string sql = "DROP TABLE IF EXISTS " + name + ";\nCREATE TABLE " + name + " (" + columns + ");\n";
    for (const std::string& row : rows) sql += "INSERT INTO " + name + " VALUES (" + row + ");\n";
    query(sql);
  }

  // Maps the database's one table for the language KIVLANG names.
  Mapped mapTable() {
    codaModel::instance()->reset();
    ModelSession::install(codaModel::instance());
    installDefaultMethods();
    KivCreateClass creator;
    QualNameSeq tables = odbcTables(creator, kDsn);
    EXPECT_EQ(tables.numberOfElements(), 1u);
    creator.createPO(tables);
    Mapped mapped;
    for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) {
      mapped.className = name.str();
      mapped.fileName = cls->getFilename().str();
      for (const attrInfo* attribute : cls->getAttributes()) mapped.attributes.push_back(attribute);
    }
    return mapped;
  }
  static attrInfo* attributeOf(const Mapped& mapped, const std::string& column) {
    for (const attrInfo* attribute : mapped.attributes)
      if (attribute->getColumn()->getName().str() == column) return const_cast<attrInfo*>(attribute);
    return nullptr;
  }

  // Saves the session and runs the staged zoracmd on it in src/.
  void generate() {
    CommandResult generated = saveAndGenerate(dir_ / "numbers.kiv", dir_ / "src");
    ASSERT_EQ(generated.status, 0) << generated.output;
  }

  // Generates and builds the C++ classes with the program `main`, which
  // sees the class as "Item", its manager as "Items", the datastore as
  // "Store", and row(o): the attributes but the note, as "|"-separated text.
  void buildCpp(const Mapped& mapped, const std::string& main) {
    std::string row;
    for (const attrInfo* a : mapped.attributes) {
      const std::string name = a->getName().str();
      if (name != "note")
        row += "  line += (line.empty() ? \"\" : \"|\") + (o.is" + capitalised(name) + "Null() ? std::string() : text(o." +
               name + "()));\n";
    }
    std::ofstream(dir_ / "src/check.cpp")
        << "#include \"" << mapped.fileName << ".hpp\"\n"
        << "#include \"ida/idaexcpt.hpp\"\n#include <iostream>\n#include <string>\n"
        << "using Item = " << mapped.className << ";\nusing Items = " << mapped.className << "Manager;\n"
        << "using Store = " << mapped.className << "Datastore;\n"
        << "[[maybe_unused]] static std::string text(int v) { return std::to_string(v); }\n"
        << "[[maybe_unused]] static std::string text(const IDate& v) { return std::to_string(v.julianDate()); }\n"
        << "[[maybe_unused]] static std::string text(double v) { return IString(v).str(); }\n"
        << "[[maybe_unused]] static std::string text(long v) { return std::to_string(v); }\n"
        << "[[maybe_unused]] static std::string text(unsigned long v) { return std::to_string(v); }\n"
        << "[[maybe_unused]] static std::string text(const ITime& v) { return std::to_string(v.asSeconds()); }\n"
        << "[[maybe_unused]] static std::string text(const ITimeStamp& v) { return std::to_string(v.wholeSeconds()); }\n"
        << "[[maybe_unused]] static std::string text(const IString& v) { return v.str(); }\n"
        << "[[maybe_unused]] static std::string text(const IBinaryCodedDecimal& v) { return v.asString().str(); }\n"
        << "[[maybe_unused]] static std::string row(const Item& o) {\n  std::string line;\n" << row
        << "  return line;\n}\n"
        << "int main(int, char** argv) {\n  const std::string step = argv[1];\n  const char* dsn = argv[2];\n"
        << "  try {\n    Store ds(dsn);\n    ds.connect(dsn, \"\", \"\");\n" << main
        << "    ds.commit();\n    ds.disconnect();\n"
        << "  } catch (const IException& e) {\n    std::cout << \"error: \" << e.text() << \"\\n\";\n    return 1;\n  }\n"
        << "  return 0;\n}\n";
    generate();
    CommandResult compiled = compileCppTogether(dir_ / "src", cppSourcesIn(dir_ / "src"));
    ASSERT_EQ(compiled.status, 0) << compiled.output;
  }
  // Generates the Java classes in the package "numbers" for the database's
  // JDBC driver and builds them with NumbersCheck.java, which sees the
  // class as X; returns how to run it with its arguments.
  std::string buildJava(const Mapped& mapped, const std::string& main) {
    std::string url = "jdbc:sqlite:" + sqliteFile().string(), jar = env("KIV_SQLITE_JDBC_JAR"), credentials;
    if (database() == SampleDatabase::Pg) {
      auto server = *kiv::testing::pgServer();
      url = "jdbc:postgresql://" + server.host + ":" + std::to_string(server.port) + "/" + source_->pg().name();
      jar = env("KIV_PG_JDBC_JAR");
      credentials = " '" + server.user + "' '" + server.password + "'";
    }
    for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) {
      cls->setPackageName("numbers");
      cls->setDriverName(database() == SampleDatabase::Pg ? "org.postgresql.Driver" : "org.sqlite.JDBC");
      cls->setUrl(url.c_str());
    }
    std::string program = "import numbers.*;\npublic class NumbersCheck {\n  public static void main(String[] args) throws Exception {\n"
                          "    try (XDatastore ds = new XDatastore()) {\n"
                          "      ds.connect(args.length > 0 ? args[0] : null, args.length > 1 ? args[1] : null);\n" +
                          main + "    }\n  }\n}\n";
    for (std::size_t at = program.find('X'); at != std::string::npos; at = program.find('X', at + 1))
      program.replace(at, 1, mapped.className);
    std::ofstream(dir_ / "NumbersCheck.java") << program;
    generate();
    CommandResult compiled =
        runCommand("cd '" + dir_.string() + "' && find src -name '*.java' > sources.txt && '" + env("KIV_JAVAC") +
                   "' -Xlint:all -Werror -encoding UTF-8 -d classes @sources.txt NumbersCheck.java");
    EXPECT_EQ(compiled.status, 0) << compiled.output;
    return "cd '" + dir_.string() + "' && '" + env("KIV_JAVA") + "' -cp 'classes:" + jar + "' NumbersCheck" + credentials;
  }

  CommandResult runCpp(const std::string& step) {
    return runCommand("cd '" + (dir_ / "src").string() + "' && ./check " + step + " " + kDsn);
  }
  // Runs the Java program that buildJava gave, with the system property
  // "row" set to row.
  static CommandResult runJavaRow(std::string run, const std::string& row) {
    run.insert(run.find(" -cp "), " -Drow=" + row);
    return runCommand(run);
  }

  // Builds and runs a C++ program that reads every row of the table,
  // prints it after "read: ", and writes it back with only its note
  // changed to "x"; every other column must then read as before, and on
  // PostgreSQL each printed row as psql shows it.
  void expectNoteUpdatesKeepTheNumbers(const Mapped& mapped, const std::string& table, const std::string& select,
                                       std::size_t rows) {
    const std::string before = query(select);
    buildCpp(mapped, "    Items items;\n    items.selectAll(ds);\n"
                     "    for (unsigned long i = 1; i <= items.numberOfItems(); ++i) {\n"
                     "      Item o = items.item(i);\n      std::cout << \"read: \" << row(o) << \"\\n\";\n"
                     "      o.setNote(\"x\");\n      if (o.updateAll(ds) != 1) std::cout << \"not updated\\n\";\n    }\n");
    ASSERT_FALSE(HasFailure());

    CommandResult ran = runCpp("update");
    ASSERT_EQ(ran.status, 0) << ran.output;
    EXPECT_EQ(query(select), before) << "updateAll of the note changed a value of " << table;
    std::string notes;
    for (std::size_t row = 0; row < rows; ++row) notes += "x\n";
    EXPECT_EQ(query("SELECT note FROM " + table + " ORDER BY id"), notes);
    if (database() == SampleDatabase::Pg) {
      // psql shows each value in full: the read ones must be those.
      EXPECT_EQ(linesAfter(ran.output, "read: "), lines(before)) << ran.output;
    }
  }

  // A column and the C++ type its attribute is given: each value of `held`
  // (the ends of what both hold) is read whole and written back unchanged,
  // each of `refused` fails to read, naming the column.
  // A refusal names the type the runtime was reading (refusedAs) where the
  // value reached it as another type than the attribute's.
  struct TypedColumn {
    std::string name, definition, cppType;
    std::vector<std::string> held, refused;
    std::string refusedAs = "";
    // The value the refusal shows, for a value with a text of its own
    // that no value of the type has (24:00:00).
    std::string refusedShows = "";
    // The refused values are whole numbers beyond what the type holds: the
    // refusal shows each and names the type that holds it.
    bool beyond = false;
  };

  // The refusal of a whole number beyond what its C++ type holds.
  static std::string beyondCpp(const std::string& column, const std::string& value, const std::string& type) {
    return "The value of column " + column + " cannot be read as " + type + ": " + value + " lies beyond what " +
           type + " holds. Choose the attribute type IString instead, which holds it.";
  }

  // The same in Java.
  static std::string beyondJava(const std::string& column, const std::string& value, const std::string& type) {
    return "The value of column " + column + " cannot be read as " + type + ": " + value + " lies beyond what " +
           type + " holds. Choose the attribute type Long (or BigDecimal or String) instead, which holds it.";
  }

  // Adds one Java object a row, each set by its statement (o.setB(...)):
  // the first `refused` rows are refused naming their column, the others
  // are added.
  void expectJavaAddsNamingRefusals(const Mapped& mapped, const std::vector<std::pair<const char*, std::string>>& rows,
                                    std::size_t refused) {
    std::string sets;
    for (std::size_t i = 0; i < rows.size(); ++i)
      sets += "        if (id == " + std::to_string(i + 1) + ") " + rows[i].second + "\n";
    CommandResult ran = runCommand(
        buildJava(mapped, "      for (int id = 1; id <= " + std::to_string(rows.size()) +
                              "; ++id) {\n        X o = new X(ds);\n        o.setId(id);\n" + sets +
                              "        try {\n          o.add();\n          System.out.println(\"added\");\n"
                              "        } catch (java.sql.SQLException e) {\n"
                              "          System.out.println(e.getMessage().split(\"\\n\")[0]);\n        }\n      }\n"));
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(ran.status, 0) << ran.output;
    const std::vector<std::string> said = lines(ran.output);
    ASSERT_EQ(said.size(), rows.size()) << ran.output;
    for (std::size_t i = 0; i < refused; ++i)
      EXPECT_EQ(said[i].rfind(std::string("The database refused the value of column ") + rows[i].first + ": ", 0), 0u)
          << said[i];
    for (std::size_t i = refused; i < rows.size(); ++i) EXPECT_EQ(said[i], "added");
  }

  // Makes the table of the columns: row k holds the k-th held value of
  // every column (or its last), and each refused value has a row of its
  // own, the other columns at their first held value. A C++ program run
  // with TZ set to zone retrieves a row by its key and writes it back by an
  // updateAll of its note: the held rows change their note only, each
  // refused one fails naming its column, and nothing else changes. On
  // SQLite the values are compared as quote() writes them, which tells
  // the storage classes apart and writes every double exactly, and in hex,
  // which shows a text past a NUL.
  void expectHeldOrRefused(const std::string& table, const std::vector<TypedColumn>& columns,
                           const std::string& zone = "UTC") {
    std::string definition = "id INTEGER PRIMARY KEY, note VARCHAR(10)", select = "SELECT id, note";
    std::size_t heldRows = 0;
    for (const TypedColumn& c : columns) {
      definition += ", " + c.name + " " + c.definition;
      select += ", " + (database() == SampleDatabase::Sqlite ? "quote(" + c.name + ") || ' ' || hex(" + c.name + ")" : c.name);
      heldRows = std::max(heldRows, c.held.size());
    }
    select += " FROM " + table + " ORDER BY id";
    std::vector<std::string> rows;
    auto row = [&](std::size_t held, const TypedColumn* refusing, const std::string& refused) {
      std::string values = std::to_string(rows.size() + 1) + ", 'n'";
      for (const TypedColumn& c : columns)
        values += ", " + (&c == refusing ? refused : c.held[std::min(held, c.held.size() - 1)]);
      rows.push_back(values);
    };
    for (std::size_t k = 0; k < heldRows; ++k) row(k, nullptr, "");
    struct Refusal {
      std::size_t row;
      std::string message;
      bool exact;
    };
    std::vector<Refusal> refusals;
    for (const TypedColumn& c : columns)
      for (const std::string& value : c.refused) {
        // A char* attribute is held as an IString, and read as one.
        const std::string readAs = !c.refusedAs.empty() ? c.refusedAs : c.cppType == "char*" ? "IString" : c.cppType;
        const std::string shown = c.refusedShows.empty() ? "" : ": " + c.refusedShows + " is no value of that type";
        refusals.push_back(
            {rows.size() + 1,
             c.beyond ? "error: " + beyondCpp(c.name, value, readAs) + "\n"
                      : "error: The value of column " + c.name + " cannot be read as " + readAs + shown + ".\n",
             c.beyond});
        row(0, &c, value);
      }
    makeTable(table, definition, rows);
    const std::string before = query(select);

    const Mapped mapped = mapTable();
    for (const TypedColumn& c : columns) {
      ASSERT_NE(attributeOf(mapped, c.name), nullptr) << c.name;
      attrInfo* attribute = attributeOf(mapped, c.name);
      if (attribute->getType() != c.cppType.c_str()) {
        ASSERT_TRUE(attribute->setType(c.cppType.c_str())) << c.name << " " << c.cppType;
      }
    }
    buildCpp(mapped, "    Item o;\n    o.setId(std::stol(step));\n    if (!o.retrieve(ds)) std::cout << \"no row\\n\";\n"
                     "    o.setNote(\"x\");\n    std::cout << \"updated: \" << o.updateAll(ds) << \"\\n\";\n");
    ASSERT_FALSE(HasFailure());
    auto run = [&](std::size_t k) {
      return runCommand("cd '" + (dir_ / "src").string() + "' && TZ=" + zone + " ./check " + std::to_string(k) + " " + kDsn);
    };
    for (std::size_t k = 1; k <= heldRows; ++k) {
      CommandResult held = run(k);
      EXPECT_EQ(held.status, 0) << "row " << k << "\n" << held.output;
      EXPECT_EQ(held.output, "updated: 1\n") << "row " << k;
    }
    for (const Refusal& refusal : refusals) {
      CommandResult refused = run(refusal.row);
      EXPECT_EQ(refused.status, 1) << "row " << refusal.row << "\n" << refused.output;
      // A date or time stamp is refused with the server's text of it and
      // why after the type ("...as IDate: 300000-01-01 lies past...").
      const std::string stem = refusal.message.substr(0, refusal.message.size() - 2);
      const bool withWhy = !refusal.exact && refused.output.rfind(stem + ": ", 0) == 0 &&
                           refused.output.size() > 2 &&
                           refused.output.compare(refused.output.size() - 2, 2, ".\n") == 0;
      EXPECT_TRUE(refused.output == refusal.message || withWhy) << "row " << refusal.row << "\n" << refused.output;
    }
    // The held rows changed their note only; every other row is as it was.
    std::vector<std::string> expected = lines(before);
    for (std::size_t k = 0; k < heldRows && k < expected.size(); ++k) {
      const std::size_t note = expected[k].find("|n");
      ASSERT_NE(note, std::string::npos) << expected[k];
      expected[k][note + 1] = 'x';
    }
    EXPECT_EQ(lines(query(select)), expected);
  }

  static inline std::unique_ptr<OwnDataSource> source_;
  std::filesystem::path dir_;
};

// DOUBLE PRECISION at its ends and at full precision (psqlODBC reports it
// as FLOAT of 17 digits), and NUMERIC(38) values wider than the packed
// decimal: every row is read, and updateAll of the note column writes the
// numbers back as they were. SQLite keeps a NUMERIC(38) value as a double,
// and its driver hands doubles over with 15 digits, so there the shell's
// view (which shows 15 digits too) is the measure.
TEST_F(NumberValues, CppReadsAndWritesBackWideNumbersUnchanged) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  makeTable("edge_numbers", "id INTEGER PRIMARY KEY, note VARCHAR(10), d DOUBLE PRECISION, n38 NUMERIC(38,10), n0 NUMERIC(38,0)",
            {"1, 'a', 1e308, 1234567890123456789012345678.0123456789, 12345678901234567890123456789012345678",
             "2, 'b', 5e-324, -0.0000000001, 12345678901234567890123456789012345",
             "3, 'c', 3.141592653589793, 9999999999999999999999999999.9999999999, -99999999999999999999999999999999999999",
             "4, 'd', -2.2250738585072014e-308, 0.1234567891, NULL"});
  const Mapped mapped = mapTable();
  // The packed decimal holds 31 digits: the wider columns are held as text.
  for (const char* column : {"n38", "n0"}) {
    ASSERT_NE(attributeOf(mapped, column), nullptr) << column;
    EXPECT_EQ(attributeOf(mapped, column)->getType(), "IString") << column;
  }
  expectNoteUpdatesKeepTheNumbers(mapped, "edge_numbers", "SELECT id, d, n38, n0 FROM edge_numbers ORDER BY id", 4);
}

// NUMERIC(p,p) holds fractions only; a negative one is the longest text of
// its column ("-0." and p digits), one character longer than any value of a
// NUMERIC(p,s) with s < p. Each is read as the database holds it and an
// updateAll of the note writes it back unchanged.
TEST_F(NumberValues, CppReadsAndWritesBackNegativeFractions) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  makeTable("fractions", "id INTEGER PRIMARY KEY, note VARCHAR(10), n1 NUMERIC(1,1), n5 NUMERIC(5,5), n15 NUMERIC(15,15)",
            {"1, 'a', -0.1, -0.12345, -0.555555555555555", "2, 'b', -0.5, -0.00001, -0.000000000000001",
             "3, 'c', -0.9, -0.99999, -0.999999999999999", "4, 'd', 0.9, 0.99999, 0.999999999999999",
             "5, 'e', NULL, NULL, -0.123456789012345"});
  const Mapped mapped = mapTable();
  for (const char* column : {"n1", "n5", "n15"}) {
    ASSERT_NE(attributeOf(mapped, column), nullptr) << column;
    EXPECT_EQ(attributeOf(mapped, column)->getType(), "IBinaryCodedDecimal") << column;
  }
  expectNoteUpdatesKeepTheNumbers(mapped, "fractions", "SELECT id, n1, n5, n15 FROM fractions ORDER BY id", 5);
}

// A CHAR(8) column given the attribute type long: a value that is a number
// (blanks around it allowed) reads as that number; "PEN-0001" fails naming
// the column, and nothing is written back.
TEST_F(NumberValues, CppTextThatIsNoNumberFailsNamingTheColumn) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  makeTable("skus", "id INTEGER PRIMARY KEY, sku CHAR(8)", {"1, 'PEN-0001'", "2, '42'", "3, ''", "4, '4.5'"});
  const std::string before = query("SELECT id, sku FROM skus ORDER BY id");

  const Mapped mapped = mapTable();
  attrInfo* sku = attributeOf(mapped, "sku");
  ASSERT_NE(sku, nullptr);
  ASSERT_TRUE(sku->setType("long"));
  buildCpp(mapped, "    Item o;\n    o.setId(std::stol(step));\n    if (!o.retrieve(ds)) std::cout << \"no row\\n\";\n"
                   "    std::cout << \"read: \" << o.sku() << \"\\n\";\n    o.updateAll(ds);\n");
  ASSERT_FALSE(HasFailure());

  CommandResult number = runCpp("2");
  EXPECT_EQ(number.status, 0) << number.output;
  EXPECT_EQ(linesAfter(number.output, "read: "), std::vector<std::string>{"42"}) << number.output;
  for (const char* row : {"1", "3", "4"}) {
    CommandResult failed = runCpp(row);
    EXPECT_EQ(failed.status, 1) << row << "\n" << failed.output;
    EXPECT_EQ(failed.output, "error: The value of column sku cannot be read as long.\n") << row;
  }
  EXPECT_EQ(query("SELECT id, sku FROM skus ORDER BY id"), before);
}

// The same in Java, with the attribute type Integer: the JDBC drivers read
// such a text as 0 (SQLite) or fail without naming the column (PostgreSQL).
TEST_F(NumberValues, JavaTextThatIsNoNumberFailsNamingTheColumn) {
  const StagedTemplates templates(StagedTemplates::Java);
  makeTable("skus", "id INTEGER PRIMARY KEY, sku CHAR(8)", {"1, 'PEN-0001'", "2, '42'", "3, ''", "4, '4.5'"});
  const std::string before = query("SELECT id, sku FROM skus ORDER BY id");

  const Mapped mapped = mapTable();
  attrInfo* sku = attributeOf(mapped, "sku");
  ASSERT_NE(sku, nullptr);
  ASSERT_TRUE(sku->setType("Integer"));
  const std::string run =
      buildJava(mapped, "      X o = new X(ds);\n      o.setId(Integer.parseInt(System.getProperty(\"row\")));\n"
                        "      if (!o.retrieve()) System.out.println(\"no row\");\n"
                        "      System.out.println(\"read: \" + o.getSku());\n      o.updateAll();\n");
  ASSERT_FALSE(HasFailure());
  auto runRow = [&](const char* row) {
    std::string command = run;
    command.insert(command.find(" -cp "), std::string(" -Drow=") + row);
    return runCommand(command);
  };

  CommandResult number = runRow("2");
  EXPECT_EQ(number.status, 0) << number.output;
  EXPECT_EQ(linesAfter(number.output, "read: "), std::vector<std::string>{"42"}) << number.output;
  for (const char* row : {"1", "3", "4"}) {
    CommandResult failed = runRow(row);
    EXPECT_NE(failed.status, 0) << row << "\n" << failed.output;
    EXPECT_NE(failed.output.find("SQLException: The value of column sku cannot be read as Integer."), std::string::npos)
        << row << "\n" << failed.output;
    EXPECT_EQ(linesAfter(failed.output, "read: "), std::vector<std::string>{}) << row;
  }
  EXPECT_EQ(query("SELECT id, sku FROM skus ORDER BY id"), before);
}

// Attribute types narrower than their column: whole numbers for columns
// that hold fractions, a date for a TIMESTAMP column. Row 1 holds values
// each type holds: it reads and an updateAll of the note leaves them as
// they were. Each further row holds one value that the type would change
// (a fraction, a time of day dropped): reading it fails naming the column
// in both languages, and nothing is written back.
TEST_F(NumberValues, NarrowerTypesReadOnlyValuesTheyHold) {
  struct Column {
    const char* name;
    const char* definition;
    const char* cppType;
    const char* javaType;
    std::string held, changed;
  };
  const bool pg = database() == SampleDatabase::Pg;
  // SQLite keeps a timestamp as text: the classes of both languages write
  // a date as its date alone, which keeps its text.
  std::vector<Column> columns = {
      {"i", "NUMERIC(10,2)", "int", "Integer", "1200.00", "1200.50"},
      {"l", "NUMERIC(10,2)", "long", "Long", "-7.00", "-0.01"},
      {"s", "NUMERIC(5,2)", "short", "Short", "12", "24.90"},
      {"p", "NUMERIC(9,2) NOT NULL", "long", "int", "24.00", "24.90"},
      {"w", "DOUBLE PRECISION", "long", "Long", "3.0", "2.5"},
      {"d", "TIMESTAMP", "IDate", "java.sql.Date", pg ? "'2024-01-05 00:00:00'" : "'2024-01-05'",
       "'2024-01-05 09:30:00'"},
  };
  std::string definition = "id INTEGER PRIMARY KEY, note VARCHAR(10)", select = "SELECT id, note";
  for (const Column& c : columns) {
    definition += std::string(", ") + c.name + " " + c.definition;
    select += std::string(", ") + c.name;
  }
  select += " FROM narrow ORDER BY id";

  for (const auto language : {StagedTemplates::Cpp, StagedTemplates::Java}) {
    const bool cpp = language == StagedTemplates::Cpp;
    SCOPED_TRACE(cpp ? "C++" : "Java");
    std::vector<std::string> rows;
    for (std::size_t changed = 0; changed <= columns.size(); ++changed) {
      std::string row = std::to_string(changed + 1) + ", 'n'";
      for (std::size_t k = 0; k < columns.size(); ++k)
        row += ", " + (k + 1 == changed ? columns[k].changed : columns[k].held);
      rows.push_back(row);
    }
    const StagedTemplates templates(language);
    makeTable("narrow", definition, rows);
    const std::string before = query(select);
    const Mapped mapped = mapTable();
    for (const Column& c : columns) {
      ASSERT_NE(attributeOf(mapped, c.name), nullptr) << c.name;
      ASSERT_TRUE(attributeOf(mapped, c.name)->setType(cpp ? c.cppType : c.javaType)) << c.name;
    }
    std::function<CommandResult(const std::string&)> run;
    std::string javaRun;
    if (cpp) {
      buildCpp(mapped, "    Item o;\n    o.setId(std::stol(step));\n    if (!o.retrieve(ds)) std::cout << \"no row\\n\";\n"
                       "    o.setNote(\"x\");\n    std::cout << \"updated: \" << o.updateAll(ds) << \"\\n\";\n");
      run = [this](const std::string& row) { return runCpp(row); };
    } else {
      javaRun = buildJava(mapped, "      X o = new X(ds);\n      o.setId(Integer.parseInt(System.getProperty(\"row\")));\n"
                                  "      if (!o.retrieve()) System.out.println(\"no row\");\n"
                                  "      o.setNote(\"x\");\n      System.out.println(\"updated: \" + o.updateAll());\n");
      run = [&javaRun](const std::string& row) { return runJavaRow(javaRun, row); };
    }
    ASSERT_FALSE(HasFailure());

    CommandResult held = run("1");
    EXPECT_EQ(held.status, 0) << held.output;
    EXPECT_EQ(linesAfter(held.output, "updated: "), std::vector<std::string>{"1"}) << held.output;
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const Column& c = columns[k];
      CommandResult failed = run(std::to_string(k + 2));
      const std::string message = std::string("The value of column ") + c.name + " cannot be read as " +
                                  (cpp ? c.cppType : c.javaType) + ".";
      EXPECT_NE(failed.status, 0) << c.name << "\n" << failed.output;
      EXPECT_NE(failed.output.find(cpp ? "error: " + message : "SQLException: " + message), std::string::npos)
          << c.name << "\n" << failed.output;
    }
    // Row 1 changed its note only; every other row is as it was.
    std::string expected = before;
    expected.replace(expected.find("|n|"), 3, "|x|");
    EXPECT_EQ(query(select), expected);
  }
}

// Pairs of a column type and a Java type the mapping offers for it, each
// with a value at an edge of one of them (the ends of the whole-number
// ranges, fractions, digits beyond a float's, non-ASCII text, bytes, times
// finer than milliseconds or at 24:00). Each value stands in a row of its
// own, every other column null; the Java classes retrieve each row and
// write it back by an updateAll of its note. A value its Java type holds is
// written back as it was; any other fails naming its column, and its row
// stays as it was. The shell (quote() on SQLite, which shows every digit
// and the kind of value) is the measure.
TEST_F(NumberValues, JavaReadsEachOfferedTypeWholeOrFailsNamingTheColumn) {
  struct Case {
    std::string definition;  // of the column on this database; empty: no such column here
    const char* javaType;
    std::string value;  // an SQL literal
    bool held;
    bool storedOnly = false;  // a type that only a stored mapping holds, no longer offered
  };
  const bool pg = database() == SampleDatabase::Pg;
  const std::string wide = pg ? "BIGINT" : "INTEGER";  // SQLite's INTEGER holds 64 bits
  const std::string bytes = pg ? "'\\x00ff10807f'" : "X'00ff10807f'";
  const std::vector<Case> cases = {
      {wide, "Integer", "2147483647", true},
      {wide, "Integer", "-2147483648", true},
      {wide, "Integer", "2147483648", false},
      {wide, "Integer", "5000000000", false},
      {wide, "Integer", "9223372036854775807", false},
      {"SMALLINT", "Byte", "-128", true},
      {"SMALLINT", "Byte", "300", false},
      {"SMALLINT", "Byte", "-32768", false},
      {pg ? "" : "TINYINT", "Byte", "255", false},
      {pg ? "INTEGER" : "SMALLINT", "Short", "40000", false},
      {"BIGINT", "Long", "-9223372036854775808", true},
      {"BIGINT", "Byte", "9007199254740993", false},
      {"BIGINT", "Boolean", "1", true},
      {"BIGINT", "Boolean", "9007199254740993", false},
      {"SMALLINT", "Boolean", "0", true},
      {"SMALLINT", "Boolean", "2", false},
      {"VARCHAR(10)", "Boolean", "'1'", true},
      // Text is read as a whole number only in the form it is written back.
      {"VARCHAR(10)", "Long", "'-42'", true},
      {"VARCHAR(10)", "Integer", "'007'", false},
      {"VARCHAR(10)", "Short", "'+7'", false},
      {"VARCHAR(10)", "Integer", "' 7'", false},
      {"VARCHAR(10)", "Boolean", "'Ann'", false},
      {"DOUBLE PRECISION", "Boolean", "1.5", false},
      {"NUMERIC(5,3)", "Boolean", "12.345", false},
      {"BIGINT", "Double", "9007199254740992", true},
      {"BIGINT", "Double", "9007199254740993", false},
      {"NUMERIC(10,2)", "Float", "12345678.91", false},
      {"DOUBLE PRECISION", "Float", "0.1", true},
      {"DOUBLE PRECISION", "Float", "16777217", false},
      {"NUMERIC(20,2)", "Double", "123456789012345.67", true},
      {"DOUBLE PRECISION", "Double", "-1.7976931348623157e308", true},
      {"NUMERIC(12,4)", "BigDecimal", "-12345678.9876", true},
      {"DECIMAL(20,6)", "String", "12345678901234.568359", true},
      {"VARCHAR(10)", "String", "'éü✓'", true},
      {pg ? "BYTEA" : "BLOB", "String", bytes, false},
      {pg ? "BYTEA" : "BLOB", "byte[]", bytes, true},
      {"CHAR(5)", "DAIOStream", "'éü'", true},
      {"TIME", "Time", "'23:59:59.999'", true},
      {"TIME", "Time", "'12:00:00.000001'", false},
      {"TIME", "Time", "'24:00:00'", false},
      {"DATE", "Timestamp", "'2024-02-29'", true},
      {"TIMESTAMP", "java.sql.Date", pg ? "'2001-01-01 00:00:00'" : "'2001-01-01'", true},
      {"TIMESTAMP", "java.sql.Date", "'2001-01-02 00:00:00'", pg},
      {pg ? "MONEY" : "", "Double", "12.34", true},
      {pg ? "MONEY" : "", "Double", "-92233720368547758.08", false},
      // Numbers for a PostgreSQL boolean column go back as truth values, and
      // other numbers than Double for money as numbers it takes: bound with
      // their own types, they failed every updateAll of the class.
      {"BOOLEAN", "Short", pg ? "true" : "1", true},
      {"BOOLEAN", "Integer", pg ? "false" : "0", true},
      {"BOOLEAN", "BigDecimal", pg ? "true" : "1", true},
      {pg ? "MONEY" : "", "Short", "-12", true},
      {pg ? "MONEY" : "", "Float", "0.5", true},
      {pg ? "MONEY" : "", "BigDecimal", "-1234567.89", true},
      // A time of a time stamp is the time on 1970-01-01, the day a Time
      // carries; on another day it would lose its date.
      {"TIMESTAMP", "Time", "'1970-01-01 10:00:00.250'", true, true},
      {"TIMESTAMP", "Time", "'2024-01-01 10:00:00'", false, true},
      // java.sql.Date has no 1582-10-05 to 1582-10-14.
      {"DATE", "java.sql.Date", "'1582-10-10'", false},
      {"DATE", "java.sql.Date", "'1500-03-01'", true},
      {pg ? "DATE" : "", "java.sql.Date", "'0044-03-15 BC'", true},
      {pg ? "DATE" : "", "java.sql.Date", "'infinity'", true},
      // SQLite compares time stamps as text: only the text the class
      // writes back is read.
      {pg ? "" : "TIMESTAMP", "Timestamp", "'2024-01-01T12:00:00'", false},
      {pg ? "" : "TIMESTAMP", "Timestamp", "'2024-01-01 12:00:00.000'", false},
      {"DATE", "Timestamp", "'2024-01-01'", true},
      // In a character column too, and written back as that text, where
      // PostgreSQL's driver would add a zone ("2024-01-02 +00").
      {"VARCHAR(30)", "java.sql.Date", "'2024-01-02'", true},
      {"VARCHAR(30)", "Timestamp", "'2024-01-02 10:00:00.500'", true},
      {"VARCHAR(30)", "Timestamp", "'2024-01-02 10:00:00.5'", false},
      {"CHAR(12)", "Time", "'10:00:00.5'", true},
      // Read as text, after more than five retrieves on the connection,
      // which would switch the PostgreSQL driver to its binary form.
      {pg ? "TIME(6)" : "", "String", "'12:00:00.000001'", true},
      {pg ? "TIME" : "", "String", "'24:00:00'", true},
      {pg ? "DATE" : "", "String", "'1582-10-10'", true},
  };
  std::string definition = "id INTEGER PRIMARY KEY, note VARCHAR(10)", select = "SELECT id, note";
  std::vector<std::size_t> used;  // the cases of this database, by column
  for (std::size_t k = 0; k < cases.size(); ++k) {
    if (cases[k].definition.empty()) continue;
    const std::string column = "c" + std::to_string(used.size() + 1);
    definition += ", " + column + " " + cases[k].definition;
    select += pg ? ", " + column : ", quote(" + column + ")";
    used.push_back(k);
  }
  select += " FROM edges ORDER BY id";
  std::vector<std::string> rows;
  for (std::size_t row = 0; row <= used.size(); ++row) {
    rows.push_back(std::to_string(row + 1) + ", 'n'");
    for (std::size_t k = 0; k < used.size(); ++k) rows.back() += ", " + (k + 1 == row ? cases[used[k]].value : "NULL");
  }
  const StagedTemplates templates(StagedTemplates::Java);
  makeTable("edges", definition, rows);
  const std::string before = query(select);

  const Mapped mapped = mapTable();
  for (std::size_t k = 0; k < used.size(); ++k) {
    attrInfo* attribute = attributeOf(mapped, "c" + std::to_string(k + 1));
    ASSERT_NE(attribute, nullptr) << cases[used[k]].definition;
    if (cases[used[k]].storedOnly)
      ASSERT_TRUE(attribute->setAccessType(cases[used[k]].javaType)) << cases[used[k]].javaType;
    else if (attribute->getType() != cases[used[k]].javaType) {
      ASSERT_TRUE(attribute->setType(cases[used[k]].javaType))
          << cases[used[k]].definition << " as " << cases[used[k]].javaType << " is not offered";
    }
  }
  const std::string run = buildJava(
      mapped, "      for (int id = 1; id <= " + std::to_string(rows.size()) + "; ++id) {\n"
              "        X o = new X(ds);\n        o.setId(id);\n        try {\n"
              "          if (!o.retrieve()) System.out.println(id + \": no row\");\n"
              "          o.setNote(\"x\");\n          System.out.println(id + \": \" + o.updateAll());\n"
              "        } catch (java.sql.SQLException e) {\n          System.out.println(id + \": \" + e.getMessage());\n"
              "        }\n      }\n");
  ASSERT_FALSE(HasFailure());
  CommandResult ran = runCommand(run);
  ASSERT_EQ(ran.status, 0) << ran.output;

  std::vector<std::string> expectedOutput = {"1: 1"}, expectedRows = lines(before);
  expectedRows[0].replace(expectedRows[0].find("|n|"), 3, "|x|");
  for (std::size_t k = 0; k < used.size(); ++k) {
    const Case& c = cases[used[k]];
    const std::string id = std::to_string(k + 2), column = "c" + std::to_string(k + 1);
    // A whole number beyond a Byte, Short or Integer: the refusal names
    // the type that holds it.
    const bool beyond = !c.held && std::string_view("Byte Short Integer").find(c.javaType) != std::string_view::npos &&
                        c.value.find_first_not_of("-0123456789") == std::string::npos;
    expectedOutput.push_back(id + ": " + (c.held   ? std::string("1")
                                          : beyond ? beyondJava(column, c.value, c.javaType)
                                                   : "The value of column " + column + " cannot be read as " +
                                                         c.javaType + "."));
    if (c.held) expectedRows[k + 1].replace(expectedRows[k + 1].find("|n|"), 3, "|x|");
  }
  const std::vector<std::string> output = lines(ran.output), after = lines(query(select));
  ASSERT_EQ(output.size(), expectedOutput.size()) << ran.output;
  ASSERT_EQ(after.size(), expectedRows.size());
  for (std::size_t k = 0; k < used.size(); ++k) {
    const Case& c = cases[used[k]];
    SCOPED_TRACE(c.definition + " as " + c.javaType + ": " + c.value);
    EXPECT_EQ(output[k + 1], expectedOutput[k + 1]);
    EXPECT_EQ(after[k + 1], expectedRows[k + 1]);
  }
  EXPECT_EQ(output[0], expectedOutput[0]);
  EXPECT_EQ(after[0], expectedRows[0]);
}

// A key read as a type that cannot hold every key (a Boolean or an Integer
// on a 64-bit column, a Time on a column of microseconds) would make the
// object of one row another row's: its updateAll would overwrite that row.
// selectAll fails naming the key column instead, and no row changes.
TEST_F(NumberValues, JavaKeysNeverReachAnotherRow) {
  struct Case {
    std::string key;  // the key column's definition; empty: no such case here
    const char* javaType;
    std::vector<std::string> keys;
    std::string refusal = "";  // where it says more than that the key cannot be read as the type
  };
  const bool pg = database() == SampleDatabase::Pg;
  const std::vector<Case> cases = {
      {pg ? "k BIGINT PRIMARY KEY" : "k INTEGER PRIMARY KEY", "Integer", {"1", "4294967297"},
       beyondJava("k", "4294967297", "Integer")},
      {pg ? "k BIGINT PRIMARY KEY" : "k INTEGER PRIMARY KEY", "Boolean", {"1", "3"}},
      {"k TIME PRIMARY KEY", "Time", {"'12:00:00'", "'12:00:00.000001'"}},
      // java.sql.Date has no 1582-10-10: made of its fields, it is 1582-10-20.
      {"k DATE PRIMARY KEY", "java.sql.Date", {"'1582-10-20'", "'1582-10-10'"}},
      // SQLite keeps dates and time stamps as text: another text of the
      // same instant reads as that instant no more.
      {pg ? "" : "k TIMESTAMP PRIMARY KEY", "Timestamp", {"'2024-01-01 12:00:00'", "'2024-01-01T12:00:00'"}},
      {pg ? "" : "k TIMESTAMP PRIMARY KEY", "Timestamp", {"'2024-01-01 12:00:00'", "'2024-01-01 12:00:00.000'"}},
      {pg ? "" : "k DATE PRIMARY KEY", "java.sql.Date", {"'2024-01-01'", "'2024-01-01 00:00:00'"}},
      {pg ? "" : "k TIME PRIMARY KEY", "Time", {"'12:00:00.5'", "'12:00:00.500'"}},
  };
  const StagedTemplates templates(StagedTemplates::Java);
  for (const Case& c : cases) {
    if (c.key.empty()) continue;  // no such case on this database
    SCOPED_TRACE(c.key + " as " + c.javaType);
    std::vector<std::string> rows;
    for (std::size_t k = 0; k < c.keys.size(); ++k) rows.push_back(c.keys[k] + ", 'n" + std::to_string(k + 1) + "'");
    makeTable("keyed", c.key + ", note VARCHAR(10)", rows);
    const std::string select = "SELECT k, note FROM keyed ORDER BY note";
    const std::string before = query(select);
    const Mapped mapped = mapTable();
    ASSERT_NE(attributeOf(mapped, "k"), nullptr);
    if (attributeOf(mapped, "k")->getType() != c.javaType) { ASSERT_TRUE(attributeOf(mapped, "k")->setType(c.javaType)); }
    const bool failedBefore = HasFailure();  // in an earlier case
    const std::string run = buildJava(mapped, "      for (X o : new XManager(ds).selectAll()) {\n"
                                              "        o.setNote(\"x\");\n"
                                              "        System.out.println(\"updated: \" + o.updateAll());\n      }\n");
    ASSERT_EQ(HasFailure(), failedBefore);
    CommandResult ran = runCommand(run);
    EXPECT_NE(ran.status, 0) << ran.output;
    const std::string refusal =
        c.refusal.empty() ? std::string("The value of column k cannot be read as ") + c.javaType + "." : c.refusal;
    EXPECT_NE(ran.output.find("SQLException: " + refusal), std::string::npos)
        << ran.output;
    EXPECT_EQ(linesAfter(ran.output, "updated: "), std::vector<std::string>{}) << ran.output;
    EXPECT_EQ(query(select), before);
  }
}

// Attributes of primitive types on NOT NULL columns: the generated classes
// compile without a warning, read the values each type holds and write them
// back unchanged, and fail naming the column on a value it cannot hold.
TEST_F(NumberValues, JavaPrimitiveAttributesReadWholeOrFail) {
  const StagedTemplates templates(StagedTemplates::Java);
  makeTable("prims",
            "id INTEGER PRIMARY KEY, note VARCHAR(10), v VARCHAR(10) NOT NULL, b SMALLINT NOT NULL, "
            "f NUMERIC(10,2) NOT NULL, t INTEGER NOT NULL",
            {"1, 'n', '42', -128, 24.90, 1", "2, 'n', 'x1', 0, 0, 0", "3, 'n', '0', 128, 0, 0",
             "4, 'n', '0', 0, 12345678.91, 0", "5, 'n', '0', 0, 0, 7"});
  const std::string select = "SELECT id, note, v, b, f, t FROM prims ORDER BY id";
  const std::string before = query(select);
  const Mapped mapped = mapTable();
  const std::vector<std::pair<const char*, const char*>> types = {{"v", "int"}, {"b", "byte"}, {"f", "float"}, {"t", "boolean"}};
  for (const auto& [column, type] : types) {
    ASSERT_NE(attributeOf(mapped, column), nullptr) << column;
    ASSERT_TRUE(attributeOf(mapped, column)->setType(type)) << column << " as " << type;
  }
  const std::string run = buildJava(
      mapped, "      for (int id = 1; id <= 5; ++id) {\n        X o = new X(ds);\n        o.setId(id);\n        try {\n"
              "          o.retrieve();\n          o.setNote(\"x\");\n          System.out.println(id + \": \" + o.updateAll());\n"
              "        } catch (java.sql.SQLException e) {\n          System.out.println(id + \": \" + e.getMessage());\n"
              "        }\n      }\n");
  ASSERT_FALSE(HasFailure());
  CommandResult ran = runCommand(run);
  ASSERT_EQ(ran.status, 0) << ran.output;
  EXPECT_EQ(ran.output, "1: 1\n2: The value of column v cannot be read as int.\n3: " + beyondJava("b", "128", "byte") +
                        "\n4: The value of column f cannot be read as float.\n5: The value of column t cannot be read as "
                        "boolean.\n");
  std::string expected = before;
  expected.replace(expected.find("|n|"), 3, "|x|");
  EXPECT_EQ(query(select), expected);
}

// A float read from a NUMERIC(9,2) column and written back by an updateAll
// of the note keeps the digits it holds: 24.90 stays 24.90, where SQLite's
// drivers would widen the float to 24.8999996185303.
TEST_F(NumberValues, FloatsAreWrittenWithTheDigitsTheyHold) {
  for (const auto language : {StagedTemplates::Cpp, StagedTemplates::Java}) {
    const bool cpp = language == StagedTemplates::Cpp;
    SCOPED_TRACE(cpp ? "C++" : "Java");
    const StagedTemplates templates(language);
    makeTable("prices", "id INTEGER PRIMARY KEY, note VARCHAR(10), price NUMERIC(9,2)",
              {"1, 'a', 24.90", "2, 'b', 0.10", "3, 'c', -3.30", "4, 'd', 1234567.50", "5, 'e', NULL"});
    const std::string select = "SELECT id, price FROM prices ORDER BY id";
    const std::string before = query(select);
    const Mapped mapped = mapTable();
    ASSERT_NE(attributeOf(mapped, "price"), nullptr);
    ASSERT_TRUE(attributeOf(mapped, "price")->setType(cpp ? "float" : "Float"));
    CommandResult ran;
    if (cpp) {
      buildCpp(mapped, "    Items items;\n    items.selectAll(ds);\n"
                       "    for (unsigned long i = 1; i <= items.numberOfItems(); ++i) {\n"
                       "      Item o = items.item(i);\n      o.setNote(\"x\");\n"
                       "      if (o.updateAll(ds) != 1) std::cout << \"not updated\\n\";\n    }\n");
      ASSERT_FALSE(HasFailure());
      ran = runCpp("update");
    } else {
      const std::string run = buildJava(mapped, "      for (X o : new XManager(ds).selectAll()) {\n"
                                                "        o.setNote(\"x\");\n"
                                                "        if (o.updateAll() != 1) System.out.println(\"not updated\");\n      }\n");
      ASSERT_FALSE(HasFailure());
      ran = runCommand(run);
    }
    ASSERT_EQ(ran.status, 0) << ran.output;
    EXPECT_EQ(ran.output, "");
    EXPECT_EQ(query(select), before) << "updateAll of the note changed a price";
    EXPECT_EQ(query("SELECT note FROM prices ORDER BY id"), "x\nx\nx\nx\nx\n");
  }
}

// The Java datastore connects in auto-commit mode, as JDBC does: a commit
// there has nothing left to do and succeeds, a rollback has nothing it
// could undo and fails. Out of auto-commit mode both do what they say.
TEST_F(NumberValues, JavaCommitSucceedsInAutoCommitMode) {
  const StagedTemplates templates(StagedTemplates::Java);
  makeTable("notes", "id INTEGER PRIMARY KEY, note VARCHAR(10)", {"1, 'a'"});
  const Mapped mapped = mapTable();
  const std::string run = buildJava(
      mapped,
      "      ds.commit();\n      System.out.println(\"committed\");\n"
      "      X o = new X(ds);\n      o.setId(2);\n      o.setNote(\"auto\");\n      o.add();\n"
      "      try {\n        ds.rollback();\n        System.out.println(\"rolled back\");\n"
      "      } catch (java.sql.SQLException e) {\n        System.out.println(\"nothing to roll back\");\n      }\n"
      "      ds.setAutoCommit(false);\n      o.setId(3);\n      o.setNote(\"undone\");\n      o.add();\n      ds.rollback();\n"
      "      o.setId(4);\n      o.setNote(\"kept\");\n      o.add();\n      ds.commit();\n      ds.commit();\n"
      "      System.out.println(\"done\");\n");
  ASSERT_FALSE(HasFailure());
  CommandResult ran = runCommand(run);
  EXPECT_EQ(ran.status, 0) << ran.output;
  EXPECT_EQ(ran.output, "committed\nnothing to roll back\ndone\n");
  EXPECT_EQ(query("SELECT id, note FROM notes ORDER BY id"), "1|a\n2|auto\n4|kept\n");
}

// Whole-number columns read into each C++ type offered for them: a value
// within the type is read and an updateAll writes it back as it was (a
// negative char among them, which the drivers would take as unsigned); a
// value beyond it (SQLite keeps 64-bit integers in any integer column:
// 5000000000, an epoch in milliseconds) fails naming the column, the value
// and the type that holds it, instead of wrapping. A NUMERIC(38,10) column
// read as text keeps all its digits, where a double would round them.
TEST_F(NumberValues, CppWholeNumbersAreReadWholeOrRefused) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  const bool pg = database() == SampleDatabase::Pg;
  using List = std::vector<std::string>;
  expectHeldOrRefused(
      "whole",
      {{"c", pg ? "SMALLINT" : "TINYINT", "char", {"-128", "127", "-1"}, pg ? List{"128", "-129"} : List{"128", "300"},
        "", "", true},
       {"uc", "SMALLINT", "unsigned char", {"0", "255"}, {"-128", "256"}, "", "", true},
       {"s", "SMALLINT", "short", {"-32768", "32767"}, pg ? List{} : List{"40000"}, "", "", true},
       {"us", "SMALLINT", "unsigned short", {"0", "32767"}, pg ? List{"-32768"} : List{"-32768", "65536"}, "", "", true},
       {"l", "INTEGER", "long", {"-2147483648", "2147483647"},
        pg ? List{} : List{"2147483648", "5000000000", "9223372036854775807", "-9223372036854775808"}, "", "", true},
       {"i", "INTEGER", "int", {"-2147483648", "2147483647"}, pg ? List{} : List{"-2147483649"}, "", "", true},
       {"ul", "INTEGER", "unsigned long", {"0", "2147483647"}, {"-1"}, "", "", true},
       {"ush", "INTEGER", "unsigned short", {"0", "65535"}, {"-2147483648", "2147483647"}, "", "", true},
       {"b", "BIGINT", "long", {"-2147483648", "2147483647"}, {"5000000000"}, "", "", true},
       {"t", "NUMERIC(38,10)", "IString", {"1234567890123456789", "-9223372036854775807"}, {}}});
}

// A BIGINT key read as a float reaches its own row by updateAll and del:
// the float goes out as the whole number it holds, where the double of its
// shortest text (9.007199e15) would reach no row.
TEST_F(NumberValues, CppFloatKeysReachTheirOwnRows) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  makeTable("float_keys", "id BIGINT PRIMARY KEY, note VARCHAR(10)",
            {"9007199254740992, 'a'", "16777216, 'b'", "-1, 'c'"});
  const Mapped mapped = mapTable();
  ASSERT_NE(attributeOf(mapped, "id"), nullptr);
  ASSERT_TRUE(attributeOf(mapped, "id")->setType("float"));
  buildCpp(mapped, "    Items items;\n    items.selectAll(ds);\n"
                   "    for (unsigned long i = 1; i <= items.numberOfItems(); ++i) {\n"
                   "      Item o = items.item(i);\n      o.setNote(\"x\");\n"
                   "      std::cout << (step == \"update\" ? o.updateAll(ds) : o.del(ds)) << \"\\n\";\n    }\n");
  ASSERT_FALSE(HasFailure());
  CommandResult updated = runCpp("update");
  EXPECT_EQ(updated.output, "1\n1\n1\n");
  EXPECT_EQ(query("SELECT id, note FROM float_keys ORDER BY id"), "-1|x\n16777216|x\n9007199254740992|x\n");
  CommandResult deleted = runCpp("delete");
  EXPECT_EQ(deleted.output, "1\n1\n1\n");
  EXPECT_EQ(query("SELECT COUNT(*) FROM float_keys"), "0\n");
}

// A decimal reads as the number the database keeps: SQLite keeps a
// decimal column's numbers beyond 64 bits as doubles, and a whole one
// (2^64, -2^63 - 2^40, 10^20) reads as the whole number it is, not as the
// digits of its shortest text (18446744073709552000 is another number);
// a fraction as its shortest digits (0.1). Each is written back as the
// very value it was.
TEST_F(NumberValues, JavaReadsWholeDecimalsAsTheNumbersKept) {
  const bool pg = database() == SampleDatabase::Pg;
  const StagedTemplates templates(StagedTemplates::Java);
  const std::vector<std::pair<std::string, std::string>> values = {
      {"18446744073709551616", "18446744073709551616"},
      {"'18446744073709551616'", "18446744073709551616"},
      {"-9223373136366403584", "-9223373136366403584"},
      {"100000000000000000000", "100000000000000000000"},
      {"9223372036854775807", "9223372036854775807"},
      {"0.1", "0.1"},
      {"12.5", "12.5"},
  };
  std::vector<std::string> rows, read;
  for (std::size_t k = 0; k < values.size(); ++k) {
    rows.push_back(std::to_string(k + 1) + ", 'n', " + values[k].first);
    read.push_back(values[k].second);
  }
  makeTable("wide", "id INTEGER PRIMARY KEY, note VARCHAR(10), d DECIMAL(30,2)", rows);
  const std::string select = pg ? "SELECT id, d FROM wide ORDER BY id" : "SELECT id, quote(d) FROM wide ORDER BY id";
  const std::string before = query(select);

  const Mapped mapped = mapTable();
  ASSERT_NE(attributeOf(mapped, "d"), nullptr);
  ASSERT_EQ(attributeOf(mapped, "d")->getType(), "BigDecimal");
  const std::string run = buildJava(mapped, "      for (X o : new XManager(ds).selectAll()) {\n"
                                            "        System.out.println(\"read: \" + o.getD().stripTrailingZeros()"
                                            ".toPlainString());\n"
                                            "        o.setNote(\"x\");\n"
                                            "        if (o.updateAll() != 1) System.out.println(\"not updated\");\n      }\n");
  ASSERT_FALSE(HasFailure());
  CommandResult ran = runCommand(run);
  ASSERT_EQ(ran.status, 0) << ran.output;
  EXPECT_EQ(linesAfter(ran.output, "read: "), read) << ran.output;
  EXPECT_EQ(query(select), before) << "updateAll of the note changed a number";
}

#ifndef KIV_NUMBERS_PG
// SQLite's INTEGER PRIMARY KEY is the 64-bit row id, while a long
// attribute holds 32 bits: a key beyond them reaches no row, neither when
// it is read (selectAll fails naming the column, before anything is
// written) nor when it is set (the key fails to go out, where cut to its
// low bits it would update or delete row 1).
TEST_F(NumberValues, CppKeysBeyondTheirTypeReachNoOtherRow) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  makeTable("keys", "id INTEGER PRIMARY KEY, note VARCHAR(10)", {"1, 'a'", "4294967297, 'b'", "2147483648, 'c'"});
  const std::string select = "SELECT id, note FROM keys ORDER BY id";
  const std::string before = query(select);
  const Mapped mapped = mapTable();
  ASSERT_NE(attributeOf(mapped, "id"), nullptr);
  EXPECT_EQ(attributeOf(mapped, "id")->getType(), "long");
  buildCpp(mapped,
           "    if (step == \"all\") {\n      Items items;\n      items.selectAll(ds);\n"
           "      for (unsigned long i = 1; i <= items.numberOfItems(); ++i) {\n"
           "        Item o = items.item(i);\n        o.setNote(\"x\");\n        o.updateAll(ds);\n      }\n"
           "    } else {\n      Item o;\n      o.setId(std::stol(argv[3]));\n      o.setNote(\"x\");\n"
           "      const long n = step == \"update\" ? o.updateAll(ds) : o.del(ds);\n"
           "      std::cout << step << \": \" << n << \"\\n\";\n    }\n");
  ASSERT_FALSE(HasFailure());

  CommandResult all = runCpp("all");
  EXPECT_EQ(all.status, 1) << all.output;
  EXPECT_EQ(all.output, "error: " + beyondCpp("id", "2147483648", "long") + "\n");
  for (const char* step : {"update", "delete"})
    for (const char* key : {"4294967297", "2147483648", "-4294967295"}) {
      CommandResult refused = runCommand("cd '" + (dir_ / "src").string() + "' && ./check " + step + " " + kDsn + " " + key);
      EXPECT_EQ(refused.status, 1) << step << " " << key << "\n" << refused.output;
      EXPECT_EQ(refused.output, std::string("error: The value ") + key +
                                    " of id cannot be written as long: the runtime holds it in 32 bits.\n")
          << step << " " << key;
    }
  EXPECT_EQ(query(select), before);
}

// SQLite keeps a value of any storage class in any column: a whole number
// beyond 64 bits given to an integer column is kept as a double, bytes in
// a text or integer column stay bytes, and a text may hold a NUL. Each is
// read whole and written back as it was where the attribute's type holds
// it; bytes, which a text attribute would write back as the text of their
// literal (X'00FF7F80'), fail naming the column, and so does a time
// stamp's text read as a date, which would be written back as the date.
TEST_F(NumberValues, CppValuesOfAnotherStorageClassAreHeldOrRefused) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  const std::vector<std::string> beyond64 = {"18446744073709551615", "12345678901234567890", "-5"};
  expectHeldOrRefused(
      "storage_classes",
      {{"bd", "BIGINT", "IBinaryCodedDecimal", beyond64, {}},
       {"ud", "INTEGER UNSIGNED", "double", beyond64, {}},
       {"us", "BIGINT UNSIGNED", "IString", beyond64, {}},
       {"bc", "BIGINT", "char*", beyond64, {}},
       {"t", "TEXT", "IString", {"'X''414243'''", "'plain'", "CAST(X'410042' AS TEXT)"}, {"X'00FF7F80'", "X'414243'"}},
       {"lt", "LONGTEXT", "char*", {"'a'"}, {"X'00'"}},
       {"i", "INTEGER", "IString", {"42"}, {"X'2A'"}},
       {"vn", "VARCHAR(10)", "long", {"'7'"}, {"CAST(X'310032' AS TEXT)"}},
       {"r", "REAL", "double", {"9e999", "-9e999", "1.5"}, {}},
       {"td", "TIMESTAMP", "IDate", {"'2024-02-29'"}, {"'0001-01-01 00:00:00'", "'2024-02-29 00:00:00'"}}});
}

// What a type holds of SQLite's doubles, infinities and texts: a double
// read as text is the text that reads back as it, an infinity no text (also
// in DECIMAL(9,2), which the driver describes as a text column); a
// float holds a double that converts to it and back (3.4028234663852886e38
// of a REAL, 2^64 of a BIGINT), or whose shortest text it writes (0.1); a
// double holds -9223372036854775808 and the texts "-0" and "Inf" of a text
// column, and there a number beyond 64 bits in the form SQLite writes it
// ("1.84467440737096e+19", "1.0e+20"; so does a float, and a decimal, which
// refuses the digits of such a number there, as it would write them back in
// that form); a char* holds no text with a NUL inside.
TEST_F(NumberValues, CppInfinitiesWideDoublesAndNulsAreHeldOrRefused) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  expectHeldOrRefused(
      "doubles",
      {{"ri", "REAL", "IString", {"1.5", "18446744073709551615"}, {"9e999", "-9e999"}},
       {"di", "DECIMAL(9,2)", "char*", {"24.9", "12345678901234567890"}, {"9e999", "-9e999"}},
       {"dd", "DECIMAL(9,2)", "IBinaryCodedDecimal", {"24.9", "18446744073709551615", "100000000000000000000"}, {}},
       {"dn", "DECIMAL(9,2)", "double", {"24.9", "9e999", "-9e999"}, {}},
       {"tn", "TEXT", "char*", {"'abc'", "''"}, {"CAST(X'410042' AS TEXT)"}, "char*"},
       {"rf", "REAL", "float", {"3.4028234663852886e38", "9007199254740992", "0.1"}, {"16777217", "0.1000000000000001"}},
       {"bf", "BIGINT", "float", {"-9223372036854775808", "18446744073709551615"}, {"9223372036854775807"}},
       {"nd", "INTEGER", "double", {"-9223372036854775808", "12345678901234567890"}, {"9223372036854775807"}},
       {"tx", "TEXT", "double",
        {"'-0'", "9e999", "-9e999", "'1.5'", "18446744073709551615", "'1234567890123450'", "100000000000000000000"},
        {"'inf'", "'-0.0'", "'18446744073709600000'", "'1e+20'"}},
       {"tf", "VARCHAR(30)", "float", {"18446744073709551615", "'0.1'"}, {"'1.8446744e+19'"}},
       {"tb", "TEXT", "IBinaryCodedDecimal",
        {"18446744073709551615", "-12345678901234567890", "100000000000000000000", "'18446744073709551615'",
         "'12.50'", "'9223372036854775807'"},
        {"'18446744073709600000'", "'1e+20'", "'1.84467440737096E+19'", "'1.0e20'"}},
       {"cb", "CHAR(10)", "IBinaryCodedDecimal", {"12345678901234567890"}, {"'12345678901234600000'"}}});
}

// A REAL that SQLite keeps in a DECIMAL(9,2) column, which the driver
// describes as text: a float holds a number beyond 64 bits that it is
// exactly (2^64, -2^63 - 2^40) and goes back as that very double, not as
// the 15 digits SQLite writes of it in a text column (which would be kept
// as 1.84467440737096e19); a REAL the float is not (1.84467440737096e19,
// 1e20) fails naming the column. In a TEXT column the same float goes
// back as those 15 digits, and the digits of its double fail to read.
TEST_F(NumberValues, CppFloatsBeyond64BitsGoBackAsTheirDoubles) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  expectHeldOrRefused(
      "wide_floats",
      {{"df", "DECIMAL(9,2)", "float", {"18446744073709551615", "-9223373136366403584", "1.5"},
        {"1.84467440737096e19", "1e20", "12345678901234567890"}},
       {"tf", "TEXT", "float", {"18446744073709551615", "'1.00000002004088e+20'"}, {"'18446744073709552000'"}},
       {"dd", "DECIMAL(9,2)", "double", {"18446744073709551615", "1e20"}, {}}});
}

// A decimal copied to a SQLite text column holds the text SQLite keeps
// there for a number beyond 64 bits that 15 digits write
// ("1.84467440737096e+19", "1.0e+20"), as its original does, and any other
// number as its digits: a copy made with add is the row it was made from.
TEST_F(NumberValues, CppDecimalsAreCopiedToTextColumnsAsSqliteWritesThem) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  makeTable("decimal_texts", "id INTEGER PRIMARY KEY, note VARCHAR(10), t TEXT, v VARCHAR(30)",
            {"1, 'n', 18446744073709551615, -12345678901234567890", "2, 'n', 100000000000000000000, '12.50'",
             "3, 'n', '18446744073709551615', '9223372036854775808'"});
  const Mapped mapped = mapTable();
  for (const char* column : {"t", "v"}) {
    ASSERT_NE(attributeOf(mapped, column), nullptr) << column;
    ASSERT_TRUE(attributeOf(mapped, column)->setType("IBinaryCodedDecimal")) << column;
  }
  buildCpp(mapped, "    for (long id = 1; id <= 3; ++id) {\n      Item o;\n      o.setId(id);\n"
                   "      if (!o.retrieve(ds)) std::cout << \"no row\\n\";\n      o.setNote(\"x\");\n"
                   "      std::cout << o.updateAll(ds);\n      o.setId(id + 10);\n      o.add(ds);\n    }\n"
                   "    std::cout << \"\\n\";\n");
  ASSERT_FALSE(HasFailure());
  const std::string select = "SELECT quote(t), quote(v) FROM decimal_texts WHERE id ";
  const std::string before = query(select + "< 10 ORDER BY id");
  ASSERT_EQ(before, "'1.84467440737096e+19'|'-1.23456789012346e+19'\n'1.0e+20'|'12.50'\n"
                    "'18446744073709551615'|'9223372036854775808'\n");
  CommandResult ran = runCommand("cd '" + (dir_ / "src").string() + "' && ./check copy " + kDsn);
  EXPECT_EQ(ran.status, 0) << ran.output;
  EXPECT_EQ(ran.output, "111\n");
  EXPECT_EQ(query(select + "< 10 ORDER BY id"), before);
  EXPECT_EQ(query(select + "> 10 ORDER BY id"), before);
}

// Keys at the ends of a 64-bit column read as a double or a float reach
// their own rows: -9223372036854775808 goes out as its digits, which
// SQLite keeps as that integer (sent as a double it would stay a REAL and
// meet no row).
TEST_F(NumberValues, CppWholeNumberKeysAtTheEndsReachTheirOwnRows) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  for (const char* type : {"double", "float"}) {
    SCOPED_TRACE(type);
    makeTable("end_keys", "id BIGINT PRIMARY KEY, note VARCHAR(10)",
              {"-9223372036854775808, 'a'", "18446744073709551615, 'b'", "-1, 'c'"});
    const Mapped mapped = mapTable();
    ASSERT_NE(attributeOf(mapped, "id"), nullptr);
    ASSERT_TRUE(attributeOf(mapped, "id")->setType(type));
    buildCpp(mapped, "    Items items;\n    items.selectAll(ds);\n"
                     "    for (unsigned long i = 1; i <= items.numberOfItems(); ++i) {\n"
                     "      Item o = items.item(i);\n      o.setNote(\"x\");\n"
                     "      std::cout << (step == \"update\" ? o.updateAll(ds) : o.del(ds)) << \"\\n\";\n    }\n");
    ASSERT_FALSE(HasFailure());
    CommandResult updated = runCpp("update");
    EXPECT_EQ(updated.output, "1\n1\n1\n");
    EXPECT_EQ(query("SELECT quote(id), note FROM end_keys ORDER BY id"),
              "-9223372036854775808|x\n-1|x\n1.84467440737095516156e+19|x\n");
    CommandResult deleted = runCpp("delete");
    EXPECT_EQ(deleted.output, "1\n1\n1\n");
    EXPECT_EQ(query("SELECT COUNT(*) FROM end_keys"), "0\n");
  }
}

// SQLite keeps no NaN: it would store NULL. A NaN added by either language
// fails naming its column, a double's and a float's alike, and no row is
// written; an infinity is kept.
TEST_F(NumberValues, NaNIsRefusedNamingTheColumnInBothLanguages) {
  for (const bool java : {false, true}) {
    SCOPED_TRACE(java ? "Java" : "C++");
    const StagedTemplates templates(java ? StagedTemplates::Java : StagedTemplates::Cpp);
    makeTable("nans", "id INTEGER PRIMARY KEY, note VARCHAR(10), d DOUBLE, r REAL", {});
    const Mapped mapped = mapTable();
    ASSERT_NE(attributeOf(mapped, "d"), nullptr);
    ASSERT_NE(attributeOf(mapped, "r"), nullptr);
    for (const auto& [column, type] : {std::pair{"d", java ? "Double" : "double"}, {"r", java ? "Float" : "float"}})
      if (attributeOf(mapped, column)->getType() != type) { ASSERT_TRUE(attributeOf(mapped, column)->setType(type)) << column; }
    CommandResult ran;
    if (java) {
      ran = runCommand(buildJava(
          mapped, "      for (int id = 1; id <= 3; ++id) {\n        X o = new X(ds);\n        o.setId(id);\n"
                  "        if (id == 1) o.setD(Double.NaN);\n        if (id == 2) o.setR(Float.NaN);\n"
                  "        if (id == 3) o.setD(Double.POSITIVE_INFINITY);\n"
                  "        try {\n          o.add();\n          System.out.println(\"added\");\n"
                  "        } catch (java.sql.SQLException e) {\n          System.out.println(e.getMessage());\n        }\n"
                  "      }\n"));
    } else {
      buildCpp(mapped, "    for (long id = 1; id <= 3; ++id) {\n      Item o;\n      o.setId(id);\n"
                       "      if (id == 1) o.setD(std::nan(\"\"));\n      if (id == 2) o.setR(std::nanf(\"\"));\n"
                       "      if (id == 3) o.setD(HUGE_VAL);\n"
                       "      try {\n        o.add(ds);\n        std::cout << \"added\\n\";\n"
                       "      } catch (const IException& e) {\n        std::cout << e.text() << \"\\n\";\n      }\n    }\n");
      ran = runCpp("add");
    }
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(ran.status, 0) << ran.output;
    const std::vector<std::string> said = lines(ran.output);
    ASSERT_EQ(said.size(), 3u) << ran.output;
    EXPECT_NE(said[0].find("NaN of " + std::string(java ? "column " : "") + "d "), std::string::npos) << said[0];
    EXPECT_NE(said[1].find("NaN of " + std::string(java ? "column " : "") + "r "), std::string::npos) << said[1];
    EXPECT_EQ(said[2], "added");
    EXPECT_EQ(query("SELECT id, quote(d), quote(r) FROM nans ORDER BY id"), "3|Inf|NULL\n");
  }
}
// SQLite's text of a double, as its ieee754() writes it: the significand
// and the power of two, as the shell shows a value bit for bit.
std::string sqliteBits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  std::int64_t exponent = static_cast<std::int64_t>((bits >> 52) & 0x7FF);
  std::int64_t significand = static_cast<std::int64_t>(bits & ((std::uint64_t{1} << 52) - 1));
  if (exponent == 0 && significand == 0) return "ieee754(0,0)";
  if (exponent == 0) {
    significand <<= 1;
  } else {
    significand |= std::int64_t{1} << 52;
  }
  while (exponent < 1075 && significand > 0 && (significand & 1) == 0) {
    significand >>= 1;
    ++exponent;
  }
  return "ieee754(" + std::to_string(negative ? -significand : significand) + "," + std::to_string(exponent - 1075) + ")";
}

// Doubles whose text of at most 15 (or 16) digits SQLite's own conversion
// lands a step off the double nearest it, and floats whose shortest
// digits it lands a step off the double those digits are: each is written
// by add and by a user method to a REAL, DOUBLE, FLOAT and NUMERIC column
// (a Double attribute, and a String one holding the double's text; a
// Float one on a REAL column), then read by selectAll and written back by
// updateAll. The sqlite3 shell reads every value bit for bit as the
// double nearest the text (the float's digits), before and after the
// updateAll, and the reads and writes back all succeed.
TEST_F(NumberValues, JavaDoublesAndFloatsReachSqliteBitForBit) {
  const StagedTemplates templates(StagedTemplates::Java);
  const std::vector<std::string> doubles = {"9.88966910595464e+297", "-1.69589658865074e-180",
                                            "1.27265210664653e-308", "2.30126065347523e-295",
                                            "5.427959040174139e-308", "1.674044930774422e+60"};
  const std::vector<std::string> floats = {"2.9294388651436105E-12", "6.1446184e-31", "1.2277058e-13"};
  const std::vector<std::string> doubleColumns = {"dr", "dd", "df", "dn", "sr", "sd", "sf", "sn"};
  makeTable("exact", "id INTEGER PRIMARY KEY, note VARCHAR(10), dr REAL, dd DOUBLE, df FLOAT, dn NUMERIC, "
                     "sr REAL, sd DOUBLE, sf FLOAT, sn NUMERIC, fr REAL", {});
  const Mapped mapped = mapTable();
  for (const std::string& column : doubleColumns) {
    attrInfo* attribute = attributeOf(mapped, column);
    ASSERT_NE(attribute, nullptr) << column;
    const char* type = column[0] == 'd' ? "Double" : "String";
    if (attribute->getType() != type) { ASSERT_TRUE(attribute->setType(type)) << column; }
  }
  ASSERT_NE(attributeOf(mapped, "fr"), nullptr);
  if (attributeOf(mapped, "fr")->getType() != "Float") { ASSERT_TRUE(attributeOf(mapped, "fr")->setType("Float")); }
  // putAll sets every value column of the row of its id, its markers
  // made from the columns as the method notebook makes them.
  ClassInfo* cls = GlobClass::instance()->getClsDict().begin()->second;
  std::string sets;
  for (const std::string& column : doubleColumns) sets += column + " = ?, ";
  auto* update = new SqlStatementInfo("putAll", ("UPDATE exact SET " + sets + "fr = ?").c_str(), "WHERE id = ?");
  auto* method = new UserDefinedMethod("putAll", update, cls);
  std::vector<std::string> markers = doubleColumns;
  markers.push_back("fr");
  markers.push_back("id");
  for (const std::string& column : markers) {
    const colInfo* c = attributeOf(mapped, column)->getColumn();
    auto* marker = new SqlParamInfo(column.c_str(), c->getColumnType(), c->getLengthOrPrecision(), c->getScale(), "Y");
    update->addParameter(marker);
    method->addParameter(new OOParamInfo(column.c_str(), marker, method, attributeOf(mapped, column)->getType(),
                                         dirInput, styleAttribute));
  }
  ASSERT_TRUE(method->isValid());
  cls->addUDM(method);

  // Row 2k-1 is added with value k, row 2k added empty and given it by
  // putAll; the float rows follow the double rows.
  std::vector<std::pair<std::string, std::string>> rows;  // a value, and the Java statements that set it
  for (const std::string& value : doubles) {
    std::string set;
    for (const std::string& column : doubleColumns)
      set += "o.set" + capitalised(column) + "(" + (column[0] == 'd' ? value : "\"" + value + "\"") + "); ";
    rows.emplace_back(value, set);
  }
  for (const std::string& value : floats) rows.emplace_back(value, "o.setFr((float) " + value + "); ");
  std::string calls;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::string added = std::to_string(2 * k + 1), put = std::to_string(2 * k + 2);
    calls += "      try {\n        X o = new X(ds);\n        o.setId(" + added + ");\n        " + rows[k].second +
             "\n        o.add();\n        o = new X(ds);\n        o.setId(" + put + ");\n        o.add();\n        " +
             rows[k].second + "\n        o.putAll();\n      } catch (java.sql.SQLException e) {\n"
             "        System.out.println(\"" + rows[k].first + ": \" + e.getMessage());\n      }\n";
  }
  const std::string run = buildJava(mapped, calls);
  ASSERT_FALSE(HasFailure());
  CommandResult written = runCommand(run);
  EXPECT_EQ(written.status, 0) << written.output;
  EXPECT_EQ(written.output, "");

  // Each value bit for bit where it is a double, else as quote() writes it.
  std::string select = "SELECT id";
  for (const std::string& column : markers)
    if (column != "id") select += ", iif(typeof(" + column + ") = 'real', ieee754(" + column + "), quote(" + column + "))";
  select += " FROM exact ORDER BY id";
  std::string expected;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    std::string line;
    if (k < doubles.size()) {
      const std::string bits = sqliteBits(std::strtod(doubles[k].c_str(), nullptr));
      for (std::size_t c = 0; c < doubleColumns.size(); ++c) line += "|" + bits;
      line += "|NULL";
    } else {
      // The float's shortest digits, as the double nearest them.
      const float single = std::strtof(rows[k].first.c_str(), nullptr);
      std::string digits;
      for (int precision = 1; precision <= 9; ++precision) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(single));
        if (std::strtof(text, nullptr) == single) {
          digits = text;
          break;
        }
      }
      for (std::size_t c = 0; c < doubleColumns.size(); ++c) line += "|NULL";
      line += "|" + sqliteBits(std::strtod(digits.c_str(), nullptr));
    }
    expected += std::to_string(2 * k + 1) + line + "\n" + std::to_string(2 * k + 2) + line + "\n";
  }
  EXPECT_EQ(query(select), expected);

  // Every row reads and writes back as it was.
  CommandResult rewritten = runCommand(buildJava(
      mapped, "      for (X o : new XManager(ds).selectAll()) {\n        o.setNote(\"x\");\n"
              "        System.out.println(o.getId() + \" \" + o.updateAll());\n      }\n"));
  EXPECT_EQ(rewritten.status, 0) << rewritten.output;
  std::string updated;
  for (std::size_t id = 1; id <= 2 * rows.size(); ++id) updated += std::to_string(id) + " 1\n";
  EXPECT_EQ(rewritten.output, updated);
  EXPECT_EQ(query(select), expected);
}
#endif

#ifdef KIV_NUMBERS_PG
// NUMERIC without a scale holds more digits than psqlODBC describes (28),
// and NUMERIC(3,5) (a scale above the precision) holds texts longer than
// its precision: each value is read whole and written back as it was, as
// text and as a packed decimal; one beyond the packed decimal's 31 digits
// fails naming the column.
TEST_F(NumberValues, CppDecimalsLongerThanDescribedAreReadWhole) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  expectHeldOrRefused(
      "long_decimals",
      {{"n", "NUMERIC", "IString",
        {"123456789012345678901234567890123456789", "-0.000000000000000000000000000000000000001"}, {}},
       {"b", "NUMERIC", "IBinaryCodedDecimal", {"1234567890123456789012345", "-0.5"},
        {"123456789012345678901234567890123456789"}},
       {"f", "NUMERIC(3,5)", "IBinaryCodedDecimal", {"0.00123", "-0.00999"}, {}},
       {"g", "NUMERIC(3,5)", "IString", {"-0.00123", "0.00999"}, {}}});
}

// PostgreSQL rounds a number to its column's places (1.005 to 1.01 in
// NUMERIC(9,2), 123.456 to 123.46 in money), and a key so written would
// meet no row: the classes of both languages refuse such a number naming
// its column and write nothing, whatever type holds it (a decimal, a
// double, and a text, which holds a NUMERIC wider than a packed decimal's
// 31 digits), and write the numbers that fit as they are (money in plain
// digits, which is all it reads).
TEST_F(NumberValues, NumbersFinerThanTheirColumnAreRefusedInBothLanguages) {
  for (const bool java : {false, true}) {
    SCOPED_TRACE(java ? "Java" : "C++");
    const StagedTemplates templates(java ? StagedTemplates::Java : StagedTemplates::Cpp);
    makeTable("places", "id INTEGER PRIMARY KEY, note VARCHAR(10), d NUMERIC(9,2), m MONEY, w NUMERIC(38,10), t MONEY",
              {});
    const Mapped mapped = mapTable();
    for (const auto& [column, type] : {std::pair{"d", java ? "BigDecimal" : "IBinaryCodedDecimal"},
                                       {"m", java ? "Double" : "double"},
                                       {"w", java ? "String" : "IString"},
                                       {"t", java ? "String" : "IString"}}) {
      ASSERT_NE(attributeOf(mapped, column), nullptr) << column;
      if (attributeOf(mapped, column)->getType() != type) { ASSERT_TRUE(attributeOf(mapped, column)->setType(type)) << column; }
    }
    // Each row sets one number (d as a decimal, m as a double, w and t as
    // texts, t's in money's own written form too) and is added; a refused
    // one names its column.
    struct Row {
      const char* column;
      const char* value;
      bool refused;
    };
    const std::vector<Row> rows = {{"d", "1.005", true},
                                   {"m", "123.456", true},
                                   {"m", "1e-10", true},
                                   {"w", "0.00000000001", true},
                                   {"w", "0.1234567890123456789012345678901", true},
                                   {"w", "1e-11", true},
                                   {"d", "1.50", false},
                                   {"m", "1e16", false},
                                   {"m", "0.1", false},
                                   {"w", "1234567890123456789012345678.0123456789", false},
                                   {"w", "1e-10", false},
                                   {"t", "$1,234.567", true},
                                   {"t", "-$0.005", true},
                                   {"t", "$1,234.50", false}};
    const auto set = [&](const Row& row) {
      const std::string column = row.column, value = row.value;
      if (column == "d")
        return (java ? "o.setD(new java.math.BigDecimal(\"" : "o.setD(IBinaryCodedDecimal(\"") + value + "\"));";
      if (column == "m") return "o.setM(" + value + ");";
      const std::string setter = column == "w" ? "o.setW(" : "o.setT(";
      return setter + (java ? "\"" : "IString(\"") + value + (java ? "\");" : "\"));");
    };
    std::string sets;
    for (std::size_t i = 0; i < rows.size(); ++i)
      sets += "        if (id == " + std::to_string(i + 1) + ") " + set(rows[i]) + "\n";
    CommandResult ran;
    const std::string count = std::to_string(rows.size());
    if (java) {
      ran = runCommand(buildJava(
          mapped, "      for (int id = 1; id <= " + count + "; ++id) {\n        X o = new X(ds);\n"
                  "        o.setId(id);\n" + sets +
                  "        try {\n          o.add();\n          System.out.println(\"added\");\n"
                  "        } catch (java.sql.SQLException e) {\n"
                  "          System.out.println(e.getMessage());\n        }\n      }\n"));
    } else {
      buildCpp(mapped, "    for (long id = 1; id <= " + count + "; ++id) {\n      Item o;\n      o.setId(id);\n" + sets +
                           "      try {\n        o.add(ds);\n        std::cout << \"added\\n\";\n"
                           "      } catch (const IException& e) {\n        std::cout << e.text() << \"\\n\";\n      }\n    }\n");
      ran = runCpp("add");
    }
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(ran.status, 0) << ran.output;
    const std::vector<std::string> said = lines(ran.output);
    ASSERT_EQ(said.size(), rows.size()) << ran.output;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(std::string(rows[i].column) + " " + rows[i].value);
      const std::string column = rows[i].column;
      if (rows[i].refused)
        EXPECT_NE(said[i].find(java ? "of column " + column + " cannot be written: the column keeps"
                                    : "of " + column + " cannot be written: " + column + " keeps"),
                  std::string::npos)
            << said[i];
      else
        EXPECT_EQ(said[i], "added");
    }
    EXPECT_EQ(query("SELECT id, note, d, m::numeric, w, t::numeric FROM places ORDER BY id"),
              "7||1.50|||\n8|||10000000000000000.00||\n9|||0.10||\n10||||1234567890123456789012345678.0123456789|\n"
              "11||||0.0000000001|\n14|||||1234.50\n");
  }
}

// A key finer than its column's places would meet no row, or another
// row than the one the program names: a NUMERIC(38,10) key held as text
// is refused naming its column, and the text of the row's own key, with
// trailing zeros or an exponent, meets it.
TEST_F(NumberValues, KeysFinerThanTheirColumnAreRefusedInBothLanguages) {
  for (const bool java : {false, true}) {
    SCOPED_TRACE(java ? "Java" : "C++");
    const StagedTemplates templates(java ? StagedTemplates::Java : StagedTemplates::Cpp);
    makeTable("keyed", "w NUMERIC(38,10) PRIMARY KEY, note VARCHAR(10)", {"0.5, 'a'"});
    const Mapped mapped = mapTable();
    ASSERT_NE(attributeOf(mapped, "w"), nullptr);
    const char* type = java ? "String" : "IString";
    if (attributeOf(mapped, "w")->getType() != type) { ASSERT_TRUE(attributeOf(mapped, "w")->setType(type)); }
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"0.50000000001", "refused"}, {"5e-11", "refused"}, {"0.5000000000", "a"}, {"5e-1", "a"}, {"0.25", "no row"}};
    std::string sets;
    for (std::size_t i = 0; i < keys.size(); ++i)
      sets += "        if (k == " + std::to_string(i + 1) + ") o.setW(" + (java ? "\"" : "IString(\"") + keys[i].first +
              (java ? "\");\n" : "\"));\n");
    CommandResult ran;
    const std::string count = std::to_string(keys.size());
    if (java) {
      ran = runCommand(buildJava(mapped, "      for (int k = 1; k <= " + count + "; ++k) {\n        X o = new X(ds);\n" +
                                             sets +
                                             "        try {\n          System.out.println(o.retrieve() ? o.getNote() : \"no row\");\n"
                                             "        } catch (java.sql.SQLException e) {\n"
                                             "          System.out.println(e.getMessage());\n        }\n      }\n"));
    } else {
      buildCpp(mapped, "    for (long k = 1; k <= " + count + "; ++k) {\n      Item o;\n" + sets +
                           "      try {\n        std::cout << (o.retrieve(ds) ? o.note().str() : std::string(\"no row\")) << \"\\n\";\n"
                           "      } catch (const IException& e) {\n        std::cout << e.text() << \"\\n\";\n      }\n    }\n");
      ran = runCpp("add");
    }
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(ran.status, 0) << ran.output;
    const std::vector<std::string> said = lines(ran.output);
    ASSERT_EQ(said.size(), keys.size()) << ran.output;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      SCOPED_TRACE(keys[i].first);
      if (keys[i].second == "refused")
        EXPECT_NE(said[i].find(java ? "of column w cannot be written: the column keeps 10"
                                    : "of w cannot be written: w keeps 10"),
                  std::string::npos)
            << said[i];
      else
        EXPECT_EQ(said[i], keys[i].second);
    }
  }
}

// A value its column refuses without naming it (a text too long for its
// VARCHAR(3), bytes that are no UTF-8, more whole digits than NUMERIC(5,2)
// holds) fails naming the column, in both languages, from add and from
// updateAll; a row that fits is written.
TEST_F(NumberValues, ValuesTheirColumnRefusesAreNamedInBothLanguages) {
  for (const bool java : {false, true}) {
    SCOPED_TRACE(java ? "Java" : "C++");
    const StagedTemplates templates(java ? StagedTemplates::Java : StagedTemplates::Cpp);
    makeTable("refusals", "id INTEGER PRIMARY KEY, note VARCHAR(10), v VARCHAR(3), n NUMERIC(5,2)", {});
    const Mapped mapped = mapTable();
    for (const auto& [column, type] : {std::pair{"v", java ? "String" : "IString"},
                                       {"n", java ? "BigDecimal" : "IBinaryCodedDecimal"}}) {
      ASSERT_NE(attributeOf(mapped, column), nullptr) << column;
      if (attributeOf(mapped, column)->getType() != type) { ASSERT_TRUE(attributeOf(mapped, column)->setType(type)) << column; }
    }
    // Rows 1 to 3 are refused by add, row 4 is added and then refused by
    // updateAll. A Java text is always UTF-16: its NUL is what the server
    // takes for no UTF-8.
    const std::string bad = java ? "a\\u0000b" : "a\\xff";
    const std::string v[] = {"abcd", "abc", bad, "abc", "abcdef"};
    const std::string n[] = {"1.5", "1234.5", "1.5", "999.99", "1.5"};
    std::string sets;
    for (int i = 0; i < 5; ++i)
      sets += "        if (step == " + std::to_string(i + 1) + ") { o.setV(" + (java ? "" : "IString(") + "\"" + v[i] +
              "\"" + (java ? "" : ")") + "); o.setN(" + (java ? "new java.math.BigDecimal(\"" : "IBinaryCodedDecimal(\"") +
              n[i] + "\")); }\n";
    CommandResult ran;
    if (java) {
      ran = runCommand(buildJava(mapped, "      for (int step = 1; step <= 5; ++step) {\n        X o = new X(ds);\n"
                                         "        o.setId(step == 5 ? 4 : step);\n" + sets +
                                         "        try {\n          if (step == 5) o.updateAll(); else o.add();\n"
                                         "          System.out.println(\"written\");\n"
                                         "        } catch (java.sql.SQLException e) {\n"
                                         "          System.out.println(e.getMessage().split(\"\\n\")[0]);\n        }\n"
                                         "      }\n"));
    } else {
      buildCpp(mapped, "    for (long step = 1; step <= 5; ++step) {\n      Item o;\n      o.setId(step == 5 ? 4 : step);\n" +
                           std::string(sets) +
                           "      try {\n        if (step == 5) o.updateAll(ds); else o.add(ds);\n"
                           "        std::cout << \"written\\n\";\n"
                           "      } catch (const IException& e) {\n"
                           "        std::cout << std::string(e.text()).substr(0, std::string(e.text()).find('\\n')) << \"\\n\";\n"
                           "      }\n    }\n");
      ran = runCpp("add");
    }
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(ran.status, 0) << ran.output;
    const std::vector<std::string> said = lines(ran.output);
    ASSERT_EQ(said.size(), 5u) << ran.output;
    const std::string refused = java ? "The database refused the value of column " : "The database refused the value of parameter ";
    EXPECT_EQ(said[0].rfind(refused + "v: ", 0), 0u) << said[0];
    EXPECT_EQ(said[1].rfind(refused + "n: ", 0), 0u) << said[1];
    EXPECT_EQ(said[2].rfind(refused + "v: ", 0), 0u) << said[2];
    EXPECT_EQ(said[3], "written");
    EXPECT_EQ(said[4].rfind(refused + "v: ", 0), 0u) << said[4];
    EXPECT_EQ(query("SELECT id, v, n FROM refusals ORDER BY id"), "4|abc|999.99\n");
  }
}

// Money holds the cents of a 64-bit integer and no NaN or infinity: the
// Java classes name the money column of a value beyond its range (the
// server says only "bigint out of range") and of a NaN or an infinity
// (which the server says is a double for money), and write nothing; the
// ends of the range are written as they are.
TEST_F(NumberValues, JavaMoneyItCannotHoldIsNamed) {
  if (database() != SampleDatabase::Pg) GTEST_SKIP() << "money is PostgreSQL's";
  const StagedTemplates templates(StagedTemplates::Java);
  makeTable("cash", "id INTEGER PRIMARY KEY, note VARCHAR(10), m MONEY, b MONEY", {});
  const Mapped mapped = mapTable();
  for (const auto& [column, type] : {std::pair{"m", "Double"}, {"b", "BigDecimal"}}) {
    ASSERT_NE(attributeOf(mapped, column), nullptr) << column;
    if (attributeOf(mapped, column)->getType() != type) { ASSERT_TRUE(attributeOf(mapped, column)->setType(type)) << column; }
  }
  // Each row sets one number: m as a double, b as a decimal's text.
  std::vector<std::pair<const char*, std::string>> rows;
  for (const char* b : {"92233720368547758.08", "-92233720368547758.09"})
    rows.emplace_back("b", "o.setB(new java.math.BigDecimal(\"" + std::string(b) + "\"));");
  for (const char* m : {"1e20", "Double.NaN", "Double.NEGATIVE_INFINITY"})
    rows.emplace_back("m", "o.setM(" + std::string(m) + ");");
  for (const char* b : {"92233720368547758.07", "-92233720368547758.08"})
    rows.emplace_back("b", "o.setB(new java.math.BigDecimal(\"" + std::string(b) + "\"));");
  rows.emplace_back("m", "o.setM(1e16);");
  expectJavaAddsNamingRefusals(mapped, rows, 5);
  EXPECT_EQ(query("SELECT id, m::numeric, b::numeric FROM cash ORDER BY id"),
            "6||92233720368547758.07\n7||-92233720368547758.08\n8|10000000000000000.00|\n");
}

// A bit string of another length than its bit(n) column, or longer than
// its bit varying(n) one, is refused by the server without a word of the
// column (22026), and so is a text that is no xml content for an xml
// column (2200N, a line of the document told): the Java classes name the
// column, and write nothing.
TEST_F(NumberValues, JavaBitStringsAndXmlTheServerRefusesAreNamed) {
  if (database() != SampleDatabase::Pg) GTEST_SKIP() << "bit strings and xml are PostgreSQL's";
  const StagedTemplates templates(StagedTemplates::Java);
  makeTable("bits", "id INTEGER PRIMARY KEY, note VARCHAR(10), b BIT(4), v BIT VARYING(4), doc XML, page XML", {});
  const Mapped mapped = mapTable();
  for (const char* column : {"b", "v", "doc", "page"}) {
    ASSERT_NE(attributeOf(mapped, column), nullptr) << column;
    if (attributeOf(mapped, column)->getType() != "String") { ASSERT_TRUE(attributeOf(mapped, column)->setType("String")) << column; }
  }
  std::vector<std::pair<const char*, std::string>> rows;
  for (const auto& [column, value] : {std::pair{"b", "101"}, {"b", "10101"}, {"v", "10101"}, {"doc", "<a"},
                                      {"page", "AT&T"}, {"b", "1010"}, {"v", "1"}, {"doc", "<a/>"}})
    rows.emplace_back(column, std::string("o.set") + capitalised(column) + "(\"" + value + "\");");
  expectJavaAddsNamingRefusals(mapped, rows, 5);
  EXPECT_EQ(query("SELECT id, b, v, doc, page FROM bits ORDER BY id"), "6|1010|||\n7||1||\n8|||<a/>|\n");
}

// PostgreSQL writes money in the form of its monetary locale ("$1,234.56"),
// which no decimal reads: a packed decimal reads the plain number the
// server makes of it, to the ends of the type, and writes it back as it was.
TEST_F(NumberValues, CppMoneyReadsAsADecimal) {
  if (database() != SampleDatabase::Pg) GTEST_SKIP() << "money is PostgreSQL's";
  const StagedTemplates templates(StagedTemplates::Cpp);
  expectHeldOrRefused("money_decimals",
                      {{"m", "MONEY", "IBinaryCodedDecimal",
                        {"12.34", "-92233720368547758.08", "92233720368547758.07", "0", "-0.01"}, {}},
                       {"s", "MONEY", "IString", {"12.34", "-1234567.89"}, {}}});
}

// PostgreSQL's dates reach the year 5874897 and its time stamps 294276,
// beyond what the driver and the runtime's dates and times carry: such a
// value fails naming the column, read by a date or time-stamp attribute
// and in zones on either side of UTC, while the other rows read and write
// back as before. (A text holds them: see the next test.)
TEST_F(NumberValues, CppDatesBeyondWhatTheRuntimeCarriesAreRefused) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  for (const char* zone : {"America/New_York", "Australia/Lord_Howe"}) {
    SCOPED_TRACE(zone);
    expectHeldOrRefused(
        "range_ends",
        {{"d", "DATE", "IDate", {"'2024-02-29'", "'9999-12-31'"}, {"'300000-01-01'", "'5874897-12-31'"}},
         {"ts", "TIMESTAMP", "ITimeStamp", {"'2024-02-29 12:00:00'", "'9999-12-30 23:59:59.5'"},
          {"'294276-12-31 23:59:59.999999'", "'10000-01-01 00:00:00'"}},
         {"td", "TIMESTAMP", "IDate", {"'2024-02-29 00:00:00'"}, {"'294276-12-31 00:00:00'"}, "ITimeStamp"},
         {"tz", "TIMESTAMPTZ", "ITimeStamp", {"'2024-01-05 18:45:30+00'"},
          {"'294276-12-31 23:59:59.999999+00'", "'294276-12-30 12:00:00+00'", "'4713-01-01 12:00:00+00 BC'"}}},
        zone);
  }
}

// A text holds whatever date, time or time stamp PostgreSQL writes, also
// those no date or time type carries (infinity, dates before the common
// era, years beyond 9999, the end of a day) and a local time the clocks
// pass twice: each is read as the server's text and written back as it
// was, in zones on either side of UTC. A time stamp holds
// 9999-12-31 23:59:59, which the driver also hands over for infinity.
TEST_F(NumberValues, CppTextsHoldEveryDateAndTimeTheServerWrites) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  for (const char* zone : {"America/New_York", "Australia/Lord_Howe"}) {
    SCOPED_TRACE(zone);
    expectHeldOrRefused(
        "server_texts",
        {{"d", "DATE", "IString", {"'2024-02-29'", "'4713-01-01 BC'", "'5874897-12-31'", "'infinity'", "'-infinity'"}, {}},
         {"t", "TIME", "char*", {"'10:11:12.5'", "'24:00:00'"}, {}},
         {"ts", "TIMESTAMP", "IString",
          {"'2024-01-01 12:00:00.123456'", "'294276-12-31 23:59:59.999999'", "'4713-01-01 00:00:00 BC'",
           "'9999-12-31 23:59:59'", "'-infinity'"},
          {}},
         {"tz", "TIMESTAMPTZ", "char*",
          {"'2024-01-05 18:45:30+00'", "'2024-11-03 05:30:00+00'", "'2024-11-03 06:30:00+00'",
           "'2024-04-06 15:00:00+00'", "'infinity'"},
          {}},
         {"ti", "TIMESTAMP", "ITimeStamp", {"'2024-02-29 10:11:12'", "'9999-12-31 23:59:59'"}, {"'infinity'"}}},
        zone);
  }
}

// Values equal to others but written otherwise: a floating-point zero with
// a sign is held by a double and refused by a whole number; a NUMERIC
// without a scale keeps the one it was given, which a packed decimal
// holds and a double or float cannot; a BIGINT read as a float is written
// back as the whole number it holds; money read as a whole number holds
// whole amounts only.
TEST_F(NumberValues, CppSignsAndScalesAreHeldOrRefused) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  expectHeldOrRefused("forms", {{"dd", "DOUBLE PRECISION", "double", {"'-0'", "1"}, {}},
                                {"dl", "DOUBLE PRECISION", "long", {"1", "-2"}, {"'-0'"}},
                                {"rs", "REAL", "short", {"1"}, {"'-0'"}},
                                {"nb", "NUMERIC", "IBinaryCodedDecimal", {"1.10", "-0.500", "7"}, {}},
                                {"nd", "NUMERIC", "double", {"1.1", "7"}, {"1.10"}},
                                {"nf", "NUMERIC", "float", {"1.5"}, {"1.50"}},
                                {"bf", "BIGINT", "float", {"9007199254740992", "16777216"}, {"9007199254740993"}},
                                {"ml", "MONEY", "long", {"12", "-3"}, {"12.34", "92233720368547758.07::numeric"}},
                                {"mf", "MONEY", "double", {"12.5", "-0.01"}, {"-92233720368547758.08::numeric"}}});
}

// A floating-point attribute holds every number that converts to its type
// and back to the same number: the smallest BIGINT (-2^63) as a double and
// a float, 2^53 of a DOUBLE PRECISION column as a float (whose shortest
// text, 9.007199e+15, is another number: a whole float goes back as the
// whole number it is), NUMERIC's NaN, the text -0 of a character column,
// and the values the server writes in exponent form (1.2345679e+08 for the
// real 123456792, 9.223372036854776e+18 for 2^63). Each is read and written
// back as it was; a number that does not convert back fails naming the
// column, as do a NUMERIC's digits of another number than the float's. A
// NUMERIC's whole number beyond 64 bits is a double's where it is the
// double's shortest text (1e300 as its 301 digits), and no other: a digit
// more, or the shorter digits of a double whose shortest is its exact value.
TEST_F(NumberValues, CppFloatingPointHoldsWhatConvertsBack) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  expectHeldOrRefused(
      "converts_back",
      {{"bd", "BIGINT", "double", {"-9223372036854775808", "9007199254740992"}, {"9223372036854775807"}},
       {"bf", "BIGINT", "float", {"-9223372036854775808"}, {"9223372036854775807"}},
       {"df", "DOUBLE PRECISION", "float", {"9007199254740992", "0.1", "2147483648"}, {"0.1000000000000001", "1.5e15"}},
       {"nd", "NUMERIC(38,10)", "double", {"'NaN'", "0.5"}, {}},
       {"nw", "NUMERIC", "double", {"1e300", "-123456789012345683968"}, {"1e300 + 1", "-123456789012345680000"}},
       {"nf", "NUMERIC(38,10)", "float", {"'NaN'"}, {}},
       {"vd", "VARCHAR(10)", "double", {"'-0'", "'1.5'"}, {"'-0.0'"}},
       {"vf", "VARCHAR(10)", "float", {"'-0'"}, {"'-0.00'"}},
       {"rf", "REAL", "float", {"123456792", "16777218", "3.4028235e38", "1e-45"}, {}},
       {"dx", "DOUBLE PRECISION", "double",
        {"9223372036854775808", "18446744073709551616", "9223372036854775807", "1e19", "1.7976931348623157e308"}, {}},
       {"nx", "NUMERIC", "float", {"1.5"}, {"123456790"}}});
}

// On PostgreSQL a double or float in a character column is the server's
// text of it ("1.8446744073709552e+19", "1e+20", "100000000000000",
// "0.0001", "Infinity", "NaN"; a whole float as the number it is,
// 16777216): such a text is read and written back as it was; other
// spellings of the number (SQLite's "18446744073709552000", "1.0e+20" and
// "Inf") fail naming the column, as they would be written back as the
// server's.
// A number set by the program goes to such a column as that text too.
TEST_F(NumberValues, CppFloatingPointInCharacterColumnsIsTheServersText) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  expectHeldOrRefused(
      "server_floats",
      {{"vd", "VARCHAR(30)", "double",
        {"'1.8446744073709552e+19'", "'1e+20'", "'-1.5e+300'", "'100000000000000'", "'1e+15'", "'0.0001'", "'1e-05'",
         "'Infinity'", "'-Infinity'", "'NaN'", "'-0'", "'1.84467440737096e+19'"},
        {"'18446744073709552000'", "'1.0e+20'", "'1e+14'", "'1e-04'", "'Inf'", "'infinity'"}},
       {"tf", "TEXT", "float", {"'16777216'", "'0.1'", "'1.0000000200408773e+20'", "'1234567.5'", "'-Infinity'"},
        {"'1.6777216e+07'", "'1e+20'", "'0.10000000149011612'", "'1.2345675e+06'"}}});

  query("DROP TABLE server_floats");
  makeTable("set_floats", "id INTEGER PRIMARY KEY, note VARCHAR(10), vd VARCHAR(30), tf TEXT", {});
  const Mapped mapped = mapTable();
  ASSERT_TRUE(attributeOf(mapped, "vd")->setType("double"));
  ASSERT_TRUE(attributeOf(mapped, "tf")->setType("float"));
  buildCpp(mapped, "    const double doubles[] = {18446744073709551616.0, 1e20, 1e14, 1e-5, -0.0, HUGE_VAL};\n"
                   "    const float floats[] = {16777216.0f, 0.1f, 1e20f, 1234567.5f, -0.0f, -HUGE_VALF};\n"
                   "    for (int i = 0; i < 6; ++i) {\n      Item o;\n      o.setId(i + 1);\n"
                   "      o.setVd(doubles[i]);\n      o.setTf(floats[i]);\n      o.add(ds);\n    }\n");
  ASSERT_FALSE(HasFailure());
  CommandResult ran = runCpp("add");
  ASSERT_EQ(ran.status, 0) << ran.output;
  EXPECT_EQ(query("SELECT vd, tf, vd = vd::float8::text FROM set_floats ORDER BY id"),
            "1.8446744073709552e+19|16777216|t\n1e+20|0.1|t\n100000000000000|1.0000000200408773e+20|t\n"
            "1e-05|1234567.5|t\n-0|-0|t\nInfinity|-Infinity|t\n");
}

// PostgreSQL writes and reads money in the form of the session's monetary
// locale, here a German one set for the database ("-1.234,56 €", where
// "1.234" is a thousand): money read as a decimal, a text, a double or a
// whole number is written back as the amount it was, to the ends of the
// type, and a copy made with add holds the same amount.
TEST_F(NumberValues, CppMoneyKeepsItsAmountUnderAGermanMonetaryLocale) {
  if (database() != SampleDatabase::Pg) GTEST_SKIP() << "money is PostgreSQL's";
  const StagedTemplates templates(StagedTemplates::Cpp);
  const std::string definition = "id INTEGER PRIMARY KEY, note VARCHAR(10), d MONEY, s MONEY, f MONEY, l MONEY";
  const std::vector<std::string> rows = {
      "1, 'n', 0.01::numeric, 0.01::numeric, 0.01::numeric, 1",
      "2, 'n', 1234.56::numeric, -1234.56::numeric, 1234.5::numeric, -1234",
      "3, 'n', -92233720368547758.08::numeric, 92233720368547758.07::numeric, 0, 2147483647",
      "4, 'n', 92233720368547758.07::numeric, -92233720368547758.08::numeric, 0, 0"};
  // The classes are mapped from a table of the same shape on the shared
  // server, and run on the German one through a data source of their own.
  makeTable("wallet", definition, {});
  const GermanLocaleServer german;
  ASSERT_FALSE(german.value("KIV_PG_PORT").empty());
  kiv::testing::CommandResult made = german.psql(
      "ALTER DATABASE " + german.value("KIV_PG_DB") + " SET lc_monetary = 'de_DE.UTF-8'; CREATE TABLE wallet (" +
      definition + ")");
  ASSERT_EQ(made.status, 0) << made.output;
  for (const std::string& row : rows) ASSERT_EQ(german.psql("INSERT INTO wallet VALUES (" + row + ")").status, 0) << row;
  source_->world().addPgSource("kiv_money_de", "",
                               {{"Servername", german.value("KIV_PG_HOST")}, {"Port", german.value("KIV_PG_PORT")},
                                {"Database", german.value("KIV_PG_DB")}, {"Username", german.value("KIV_PG_USER")},
                                {"Password", german.value("KIV_PG_PASSWORD")}});
  const std::string select = "SELECT id, note, d, s, f, l FROM wallet ORDER BY id";
  const kiv::testing::CommandResult before = german.psql(select);
  ASSERT_EQ(before.status, 0) << before.output;
  ASSERT_NE(before.output.find("1.234,56"), std::string::npos) << "not in the German form:\n" << before.output;

  const Mapped mapped = mapTable();
  for (const auto& [column, type] : {std::pair<const char*, const char*>{"d", "IBinaryCodedDecimal"},
                                     {"s", "IString"}, {"f", "double"}, {"l", "long"}}) {
    ASSERT_NE(attributeOf(mapped, column), nullptr) << column;
    if (attributeOf(mapped, column)->getType() != type) {
      ASSERT_TRUE(attributeOf(mapped, column)->setType(type)) << column << " " << type;
    }
  }
  buildCpp(mapped, "    for (long id = 1; id <= 4; ++id) {\n      Item o;\n      o.setId(id);\n"
                   "      if (!o.retrieve(ds)) std::cout << \"no row\\n\";\n      o.setNote(\"x\");\n"
                   "      std::cout << o.updateAll(ds);\n      o.setId(id + 10);\n      o.add(ds);\n    }\n"
                   "    std::cout << \"\\n\";\n");
  ASSERT_FALSE(HasFailure());
  CommandResult ran = runCommand("cd '" + (dir_ / "src").string() + "' && ./check money kiv_money_de");
  EXPECT_EQ(ran.status, 0) << ran.output;
  EXPECT_EQ(ran.output, "1111\n");
  // Each row changed its note only, and its copy holds the same amounts.
  std::string expected, copies;
  for (const std::string& line : lines(before.output)) {
    const std::string amounts = line.substr(line.find('|', line.find('|') + 1));
    expected += line.substr(0, line.find('|')) + "|x" + amounts + "\n";
    copies += "1" + line.substr(0, line.find('|')) + "|x" + amounts + "\n";
  }
  const kiv::testing::CommandResult after = german.psql(select);
  EXPECT_EQ(after.output, expected + copies);
}

// Values that PostgreSQL keeps and that the C++ types cannot hold: the
// time 24:00:00 (the end of a day) and the time stamps infinity and
// -infinity, which psqlODBC hands over as stand-ins (hour 24,
// 9999-12-31 23:59:59, year -9999). Each fails naming the column instead
// of reading as another value that an updateAll would write back.
TEST_F(NumberValues, CppDateTimeStandInsAreRefused) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  expectHeldOrRefused("stand_ins", {{"tm", "TIME", "ITime", {"'00:00:00'", "'23:59:59'"}, {"'24:00:00'"}, "", "24:00:00"},
                                    {"ts", "TIMESTAMP", "ITimeStamp", {"'1900-01-01 00:00:00'", "'9999-12-30 23:59:59'"},
                                     {"'infinity'", "'-infinity'"}}});
}

// A time stamp with time zone is read and written as the program's local
// wall-clock time, as the Java classes and psql in the program's zone
// show it: under New York time, 18:45:30 UTC reads as 13:45:30 and a
// 13:45:30 written goes in as 18:45:30 UTC; an updateAll of the note
// keeps the instant.
TEST_F(NumberValues, CppTimeStampsWithTimeZoneAreLocalTime) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  makeTable("zoned", "id INTEGER PRIMARY KEY, note VARCHAR(10), at TIMESTAMPTZ",
            {"1, 'a', '2024-01-05 18:45:30+00'", "2, 'b', '2024-07-01 12:00:00+00'"});
  const Mapped mapped = mapTable();
  ASSERT_NE(attributeOf(mapped, "at"), nullptr);
  ASSERT_EQ(attributeOf(mapped, "at")->getType(), "ITimeStamp");
  buildCpp(mapped,
           "    for (long id : {1L, 2L}) {\n      Item o;\n      o.setId(id);\n      o.retrieve(ds);\n"
           "      const ITime t = o.at();\n"
           "      std::cout << \"read: \" << t.hours() << \":\" << t.minutes() << \":\" << t.asSeconds() % 60 << \"\\n\";\n"
           "      o.setNote(\"x\");\n      o.updateAll(ds);\n    }\n"
           "    Item added;\n    added.setId(3);\n    added.setNote(\"c\");\n"
           "    added.setAt(ITimeStamp(IDate(1, 5, 2024), ITime(13, 45, 30)));\n    added.add(ds);\n");
  ASSERT_FALSE(HasFailure());
  CommandResult ran =
      runCommand("cd '" + (dir_ / "src").string() + "' && TZ=America/New_York ./check zoned " + kDsn);
  ASSERT_EQ(ran.status, 0) << ran.output;
  EXPECT_EQ(ran.output, "read: 13:45:30\nread: 8:0:0\n");
  EXPECT_EQ(query("SELECT id, note, at AT TIME ZONE 'UTC' FROM zoned ORDER BY id"),
            "1|x|2024-01-05 18:45:30\n2|x|2024-07-01 12:00:00\n3|c|2024-01-05 18:45:30\n");
}

// psqlODBC reports REAL as REAL and DOUBLE PRECISION as FLOAT: both map to
// Java's floating-point types, which hold NaN and the infinities, and an
// updateAll of another column writes them back as they were.
TEST_F(NumberValues, JavaReadsRealAndDoubleAsFloatingPoint) {
  const StagedTemplates templates(StagedTemplates::Java);
  makeTable("reals", "id INTEGER PRIMARY KEY, note VARCHAR(10), r REAL, d DOUBLE PRECISION",
            {"1, 'a', 'NaN', 'NaN'", "2, 'b', 'Infinity', '-Infinity'", "3, 'c', 3.4028235e38, 1e308",
             "4, 'd', 1.17549435e-38, 5e-324", "5, 'e', NULL, 3.141592653589793"});
  const std::string select = "SELECT id, r, d FROM reals ORDER BY id";
  const std::string before = query(select);

  const Mapped mapped = mapTable();
  ASSERT_NE(attributeOf(mapped, "r"), nullptr);
  EXPECT_EQ(attributeOf(mapped, "r")->getType(), "Float");
  EXPECT_EQ(attributeOf(mapped, "d")->getType(), "Double");
  const std::string run = buildJava(mapped, "      for (X o : new XManager(ds).selectAll()) {\n"
                                            "        System.out.println(\"read: \" + o.getR() + \"|\" + o.getD());\n"
                                            "        o.setNote(\"x\");\n"
                                            "        if (o.updateAll() != 1) System.out.println(\"not updated\");\n      }\n");
  ASSERT_FALSE(HasFailure());

  CommandResult ran = runCommand(run);
  ASSERT_EQ(ran.status, 0) << ran.output;
  EXPECT_EQ(linesAfter(ran.output, "read: "),
            (std::vector<std::string>{"NaN|NaN", "Infinity|-Infinity", "3.4028235E38|1.0E308", "1.17549435E-38|4.9E-324",
                                      "null|3.141592653589793"}))
      << ran.output;
  EXPECT_EQ(query(select), before) << "updateAll of the note changed a number";
  EXPECT_EQ(query("SELECT note FROM reals ORDER BY id"), "x\nx\nx\nx\nx\n");
}

// PostgreSQL keeps microseconds and rounds a finer fraction, so the last
// nanosecond of 9999 would be written as the first instant of 10000, and
// read back as another value: the Java classes refuse such a time stamp
// naming its column, as the C++ classes do, and write microseconds as they
// are.
TEST_F(NumberValues, JavaRefusesAFractionThePgColumnWouldRound) {
  const StagedTemplates templates(StagedTemplates::Java);
  makeTable("fractions", "id INTEGER PRIMARY KEY, note VARCHAR(10), s TIMESTAMP", {});
  const Mapped mapped = mapTable();
  ASSERT_NE(attributeOf(mapped, "s"), nullptr);
  ASSERT_EQ(attributeOf(mapped, "s")->getType(), "Timestamp");
  const std::string run = buildJava(
      mapped, "      String[] stamps = {\"9999-12-31T23:59:59.999999999\", \"2024-01-02T10:00:00.123456\"};\n"
              "      for (int id = 1; id <= 2; ++id) {\n        X o = new X(ds);\n        o.setId(id);\n"
              "        o.setS(java.sql.Timestamp.valueOf(java.time.LocalDateTime.parse(stamps[id - 1])));\n"
              "        try {\n          System.out.println(\"added: \" + o.add());\n"
              "        } catch (java.sql.SQLException e) {\n          System.out.println(e.getMessage());\n        }\n"
              "      }\n");
  ASSERT_FALSE(HasFailure());
  CommandResult ran = runCommand(run);
  ASSERT_EQ(ran.status, 0) << ran.output;
  const std::vector<std::string> said = lines(ran.output);
  ASSERT_EQ(said.size(), 2u) << ran.output;
  EXPECT_NE(said[0].find("of column s cannot be written"), std::string::npos) << said[0];
  EXPECT_EQ(said[1], "added: 1");
  EXPECT_EQ(query("SELECT id, s FROM fractions ORDER BY id"), "2|2024-01-02 10:00:00.123456\n");
}

// String attributes on columns that are not text: json and inet (which
// the mapping takes for text), numeric, date, timestamp, and an integer
// key. The Java classes add, retrieve, update and delete such rows, and
// psql shows the values as written.
TEST_F(NumberValues, JavaTextReachesColumnsOfOtherTypes) {
  const StagedTemplates templates(StagedTemplates::Java);
  makeTable("hosts",
            "ip INET, code INTEGER, note VARCHAR(10), doc JSON, amount NUMERIC(9,2), day DATE, seen TIMESTAMP, "
            "PRIMARY KEY (ip, code)",
            {"'10.0.0.1', 1, 'a', '{\"k\": [1, 2]}', 1200.50, '2024-02-29', '2024-01-05 09:30:00'",
             "'::1', 2, 'b', 'null', NULL, NULL, NULL"});
  const Mapped mapped = mapTable();
  for (const char* column : {"ip", "code", "doc", "amount", "day", "seen"}) {
    attrInfo* attribute = attributeOf(mapped, column);
    ASSERT_NE(attribute, nullptr) << column;
    if (attribute->getType() != "String") {
      ASSERT_TRUE(attribute->setType("String")) << column;
    }
  }
  const std::string run = buildJava(
      mapped,
      "      X o = new X(ds);\n      o.setIp(\"10.0.0.1\");\n      o.setCode(\"1\");\n"
      "      if (!o.retrieve()) System.out.println(\"no row\");\n"
      "      System.out.println(\"read: \" + o.getDoc() + \"|\" + o.getAmount() + \"|\" + o.getDay() + \"|\" + o.getSeen());\n"
      "      o.setNote(\"x\");\n      System.out.println(\"updated: \" + o.updateAll());\n"
      "      X gone = new X(ds);\n      gone.setIp(\"::1\");\n      gone.setCode(\"2\");\n"
      "      System.out.println(\"deleted: \" + gone.delete());\n"
      "      X added = new X(ds);\n      added.setIp(\"192.168.0.0/24\");\n      added.setCode(\"3\");\n"
      "      added.setNote(\"new\");\n      added.setDoc(\"{\\\"a\\\": 1}\");\n      added.setAmount(\"-0.5\");\n"
      "      added.setDay(\"2000-01-01\");\n      System.out.println(\"added: \" + added.add());\n");
  ASSERT_FALSE(HasFailure());
  CommandResult ran = runCommand(run);
  EXPECT_EQ(ran.status, 0) << ran.output;
  EXPECT_EQ(ran.output,
            "read: {\"k\": [1, 2]}|1200.50|2024-02-29|2024-01-05 09:30:00\nupdated: 1\ndeleted: 1\nadded: 1\n");
  EXPECT_EQ(query("SELECT ip, code, note, doc, amount, day, seen FROM hosts ORDER BY code"),
            "10.0.0.1|1|x|{\"k\": [1, 2]}|1200.50|2024-02-29|2024-01-05 09:30:00\n"
            "192.168.0.0/24|3|new|{\"a\": 1}|-0.50|2000-01-01|\n");
}

// The markers of a user method and a predefined query hold the rules of the
// columns they stand for: a NUMERIC(5,2) marker refuses a number finer than
// its two places, and a money marker (made from a money column, as the
// method notebook makes it) money's two places, naming the parameter; a
// value at scale is written as given, a money text in plain digits or in
// money's own form. A money marker takes a double in a comparison too.
// Each row of the table is one call of a user method on its own row; the
// query then finds a row by its money. Both languages run the same table,
// but for the rows C++ has no road for (a money text with an exponent).
TEST_F(NumberValues, UserMethodsAndQueriesHoldTheirMarkersPlacesInBothLanguages) {
  struct Case {
    char target;  // 'v' NUMERIC(5,2), 'm' money
    char form;    // 'b' decimal, 'd' double, 's' text
    const char* value;
    const char* stored;  // nullptr where refused
    bool cpp;
  };
  const std::vector<Case> cases = {
      {'v', 'b', "0.999", nullptr, true},          {'v', 'b', "1.25", "1.25", true},
      {'v', 'd', "0.999", nullptr, true},          {'v', 'd', "2.5", "2.50", true},
      {'v', 's', "0.999", nullptr, true},          {'v', 's', "3.5", "3.50", true},
      {'m', 'b', "0.005", nullptr, true},          {'m', 'b', "12.34", "12.34", true},
      {'m', 'd', "0.005", nullptr, true},          {'m', 'd', "1e16", "10000000000000000.00", true},
      {'m', 's', "$1,234.567", nullptr, true},     {'m', 's', "1e16", "10000000000000000.00", false},
      {'m', 's', "$1,234.50", "1234.50", true}};
  for (const bool java : {false, true}) {
    SCOPED_TRACE(java ? "Java" : "C++");
    const StagedTemplates templates(java ? StagedTemplates::Java : StagedTemplates::Cpp);
    std::vector<std::string> rows;
    for (std::size_t k = 1; k <= cases.size(); ++k) rows.push_back(std::to_string(k) + ", 'n', NULL, NULL");
    makeTable("usersql", "id INTEGER PRIMARY KEY, note VARCHAR(10), v NUMERIC(5,2), m MONEY", rows);
    const Mapped mapped = mapTable();
    ClassInfo* cls = GlobClass::instance()->getClsDict().begin()->second;
    const colInfo* money = attributeOf(mapped, "m")->getColumn();
    auto marker = [&](char target) {
      if (target == 'v') return new SqlParamInfo("v", columnType(SQL_NUMERIC, cls->getDbInfo()->getDbType(), false), 5, 2, "Y");
      return new SqlParamInfo("m", money->getColumnType(), money->getLengthOrPrecision(), money->getScale(), "Y");
    };
    const char* types[] = {java ? "BigDecimal" : "IBinaryCodedDecimal", java ? "Double" : "double",
                           java ? "String" : "IString"};
    for (const char target : {'v', 'm'})
      for (int f = 0; f < 3; ++f) {
        const std::string name = std::string("put") + static_cast<char>(target - 'a' + 'A') + "bds"[f];
        auto* update = new SqlStatementInfo(name.c_str(), (std::string("UPDATE usersql SET ") + target + " = ?").c_str(),
                                            "WHERE id = ?");
        auto* method = new UserDefinedMethod(name.c_str(), update, cls);
        SqlParamInfo* value = marker(target);
        auto* key = new SqlParamInfo("id", columnType(SQL_INTEGER, cls->getDbInfo()->getDbType(), false), 10, 0, "N");
        update->addParameter(value);
        update->addParameter(key);
        method->addParameter(new OOParamInfo(std::string(1, target).c_str(), value, method, types[f], dirInput, styleArgument));
        method->addParameter(new OOParamInfo("id", key, method, "", dirInput, styleAttribute));
        ASSERT_TRUE(method->isValid()) << name;
        cls->addUDM(method);
      }
    auto* select = new SqlStatementInfo("byM", "SELECT id, note, v, m FROM usersql", "WHERE m = ?");
    SqlParamInfo* amount = marker('m');
    select->addParameter(amount);
    auto* byM = new PreDefinedQuery("byM", select, cls);
    byM->addParameter(new OOParamInfo("m", amount, byM, types[1], dirInput, styleArgument));
    ASSERT_TRUE(byM->isValid());
    cls->addPDQ(byM);

    // The value of a case as an expression of the language.
    auto literal = [&](const Case& c) {
      const std::string v = c.value;
      if (c.form == 'b') return (java ? "new java.math.BigDecimal(\"" : "IBinaryCodedDecimal(\"") + v + "\")";
      if (c.form == 'd') return v;
      return (java ? "\"" : "IString(\"") + v + (java ? "\"" : "\")");
    };
    std::string calls;
    std::size_t count = 0;
    for (std::size_t k = 1; k <= cases.size(); ++k) {
      const Case& c = cases[k - 1];
      if (!java && !c.cpp) continue;
      ++count;
      const std::string method = std::string("put") + static_cast<char>(c.target - 'a' + 'A') + c.form;
      calls += java ? "      try {\n        X o = new X(ds);\n        o.setId(" + std::to_string(k) + ");\n"
                      "        System.out.println(\"" + std::to_string(k) + " \" + o." + method + "(" + literal(c) + "));\n"
                      "      } catch (java.sql.SQLException e) {\n"
                      "        System.out.println(\"" + std::to_string(k) + " \" + e.getMessage().split(\"\\n\")[0]);\n      }\n"
                    : "    try {\n      Item o;\n      o.setId(" + std::to_string(k) + ");\n"
                      "      std::cout << \"" + std::to_string(k) + " \" << o." + method + "(ds, " + literal(c) + ") << \"\\n\";\n"
                      "      ds.commit();\n    } catch (const IException& e) {\n      ds.rollback();\n"
                      "      std::cout << \"" + std::to_string(k) + " \" << std::string(e.text()).substr(0, std::string(e.text()).find('\\n')) << \"\\n\";\n    }\n";
    }
    // The query finds row 8 by its money, and refuses a finer amount.
    for (const char* amountValue : {"12.34", "0.005"})
      calls += java ? std::string("      try {\n        System.out.println(\"q \" + new XManager(ds).byM(") + amountValue +
                          ").size());\n      } catch (java.sql.SQLException e) {\n"
                          "        System.out.println(\"q \" + e.getMessage().split(\"\\n\")[0]);\n      }\n"
                    : std::string("    try {\n      Items items;\n      std::cout << \"q \" << items.ByM(ds, ") + amountValue +
                          ") << \"\\n\";\n    } catch (const IException& e) {\n"
                          "      std::cout << \"q \" << std::string(e.text()).substr(0, std::string(e.text()).find('\\n')) << \"\\n\";\n    }\n";
    CommandResult ran;
    if (java) {
      ran = runCommand(buildJava(mapped, calls));
    } else {
      buildCpp(mapped, calls);
      ran = runCpp("user");
    }
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(ran.status, 0) << ran.output;
    std::map<std::string, std::string> said;
    for (const std::string& line : lines(ran.output)) {
      const std::size_t space = line.find(' ');
      if (space != std::string::npos) said[line.substr(0, space)] = line.substr(space + 1);
    }
    std::string expected;
    for (std::size_t k = 1; k <= cases.size(); ++k) {
      const Case& c = cases[k - 1];
      const std::string key = std::to_string(k), target(1, c.target);
      SCOPED_TRACE(target + " " + c.form + " " + c.value);
      if (!java && !c.cpp) {
        expected += key + "||\n";
        continue;
      }
      if (c.stored == nullptr) {
        EXPECT_NE(said[key].find("cannot be written"), std::string::npos) << said[key];
        EXPECT_NE(said[key].find(java ? "of parameter " + target + " " : " " + target + " "), std::string::npos) << said[key];
        expected += key + "||\n";
      } else {
        EXPECT_EQ(said[key], "1");
        expected += key + (c.target == 'v' ? "|" + std::string(c.stored) + "|" : "||" + std::string(c.stored)) + "\n";
      }
    }
    EXPECT_EQ(query("SELECT id, v, m::numeric FROM usersql ORDER BY id"), expected);
    const std::vector<std::string> queried = linesAfter(ran.output, "q ");
    ASSERT_EQ(queried.size(), 2u) << ran.output;
    EXPECT_EQ(queried[0], "1");
    EXPECT_NE(queried[1].find("cannot be written"), std::string::npos) << queried[1];
  }
}

// String markers of a user method and a predefined query for columns that
// take no text typed as such (an enum, bit(4), xml, an integer array) take
// every value the column takes, as add does, and refuse one that is none
// of its type naming the parameter, leaving the row as it was. Text
// markers whose type only text around them tells (? IS NULL, concat) go
// as text still.
TEST_F(NumberValues, JavaTextMarkersReachColumnsThatTakeNoText) {
  const StagedTemplates templates(StagedTemplates::Java);
  query("DROP TABLE IF EXISTS kinds; DROP TYPE IF EXISTS kmood; CREATE TYPE kmood AS ENUM ('sad', 'ok');");
  makeTable("kinds", "id INTEGER PRIMARY KEY, note VARCHAR(10), m kmood, b BIT(4), doc XML, a INTEGER[]",
            {"1, 'n', 'sad', NULL, NULL, NULL", "2, 'n', NULL, NULL, NULL, NULL"});
  const Mapped mapped = mapTable();
  const std::vector<std::string> columns = {"m", "b", "doc", "a"};
  for (const std::string& column : columns) {
    ASSERT_NE(attributeOf(mapped, column), nullptr) << column;
    if (attributeOf(mapped, column)->getType() != "String") {
      ASSERT_TRUE(attributeOf(mapped, column)->setType("String")) << column;
    }
  }
  ClassInfo* cls = GlobClass::instance()->getClsDict().begin()->second;
  auto marker = [&](const std::string& column) {
    const colInfo* c = attributeOf(mapped, column)->getColumn();
    return new SqlParamInfo(column.c_str(), c->getColumnType(), c->getLengthOrPrecision(), c->getScale(), "Y");
  };
  // put<C>(value) sets column c of the row of the object's id.
  for (const std::string& column : columns) {
    const std::string name = "put" + capitalised(column);
    auto* update = new SqlStatementInfo(name.c_str(), ("UPDATE kinds SET " + column + " = ?").c_str(), "WHERE id = ?");
    auto* method = new UserDefinedMethod(name.c_str(), update, cls);
    SqlParamInfo* value = marker(column);
    SqlParamInfo* key = marker("id");
    update->addParameter(value);
    update->addParameter(key);
    method->addParameter(new OOParamInfo(column.c_str(), value, method, "String", dirInput, styleArgument));
    method->addParameter(new OOParamInfo("id", key, method, "", dirInput, styleAttribute));
    ASSERT_TRUE(method->isValid()) << name;
    cls->addUDM(method);
  }
  // Queries: by a column (xml has no equality), by a mood or none, by the note's text joined.
  auto addQuery = [&](const std::string& name, const std::string& where,
                      const std::vector<std::pair<std::string, std::string>>& parameters) {
    auto* select = new SqlStatementInfo(name.c_str(), cls->getFixedPdqPart(), where.c_str());
    auto* pdq = new PreDefinedQuery(name.c_str(), select, cls);
    for (const auto& [parameter, column] : parameters) {
      SqlParamInfo* value = marker(column);
      value->setName(parameter.c_str());
      select->addParameter(value);
      pdq->addParameter(new OOParamInfo(parameter.c_str(), value, pdq, "String", dirInput, styleArgument));
    }
    ASSERT_TRUE(pdq->isValid()) << name;
    cls->addPDQ(pdq);
  };
  for (const std::string column : {"m", "b", "a"}) addQuery("by" + capitalised(column), "WHERE " + column + " = ?", {{column, column}});
  addQuery("anyOrM", "WHERE ? IS NULL OR m = ?", {{"any", "m"}, {"m", "m"}});
  addQuery("noteWith", "WHERE concat(note, ?) = ?", {{"tail", "note"}, {"whole", "note"}});
  ASSERT_FALSE(HasFailure());

  const std::vector<std::pair<std::string, std::string>> cases = {
      {"o.putM(\"ok\")", "1"},         {"o.putM(\"bad\")", "refused m"},
      {"o.putB(\"0101\")", "1"},       {"o.putB(\"101\")", "refused b"},
      {"o.putDoc(\"<a/>\")", "1"},     {"o.putDoc(\"<a\")", "refused doc"},
      {"o.putA(\"{1,2}\")", "1"},      {"o.putA(\"{1,\")", "refused a"},
      {"q.byM(\"ok\").size()", "1"},   {"q.byM(\"bad\").size()", "refused m"},
      {"q.byB(\"0101\").size()", "1"}, {"q.byB(\"2\").size()", "refused b"},
      {"q.byA(\"{1,2}\").size()", "1"}, {"q.anyOrM(null, null).size()", "2"},
      {"q.anyOrM(\"\", \"ok\").size()", "1"}, {"q.noteWith(\"x\", \"nx\").size()", "2"}};
  std::string calls = "      XManager q = new XManager(ds);\n";
  for (std::size_t k = 0; k < cases.size(); ++k)
    calls += "      try {\n        X o = new X(ds);\n        o.setId(1);\n        System.out.println(\"" +
             std::to_string(k) + " \" + " + cases[k].first + ");\n      } catch (java.sql.SQLException e) {\n"
             "        System.out.println(\"" + std::to_string(k) + " \" + e.getMessage().split(\"\\n\")[0]);\n      }\n";
  CommandResult ran = runCommand(buildJava(mapped, calls));
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(ran.status, 0) << ran.output;
  const std::vector<std::string> said = lines(ran.output);
  ASSERT_EQ(said.size(), cases.size()) << ran.output;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].first);
    const std::string got = said[k].substr(said[k].find(' ') + 1), expected = cases[k].second;
    if (expected.rfind("refused ", 0) == 0) {
      EXPECT_EQ(got.rfind("The database refused the value of parameter " + expected.substr(8) + ": ", 0), 0u) << got;
    } else {
      EXPECT_EQ(got, expected);
    }
  }
  EXPECT_EQ(query("SELECT id, m, b, doc, a FROM kinds ORDER BY id"), "1|ok|0101|<a/>|{1,2}\n2||||\n");
}

// A money key held as a double reaches its own row: retrieve, updateAll
// and delete compare it with the column as money (the server has no
// operator for money and a decimal number), and a key finer than money's
// two places is refused naming its column.
TEST_F(NumberValues, JavaMoneyKeysReachTheirRows) {
  const StagedTemplates templates(StagedTemplates::Java);
  makeTable("cashkeys", "m MONEY PRIMARY KEY, note VARCHAR(10)", {"1.5, 'a'", "12.34, 'b'", "7, 'c'"});
  const Mapped mapped = mapTable();
  ASSERT_NE(attributeOf(mapped, "m"), nullptr);
  if (attributeOf(mapped, "m")->getType() != "Double") { ASSERT_TRUE(attributeOf(mapped, "m")->setType("Double")); }
  CommandResult ran = runCommand(buildJava(
      mapped, "      for (double key : new double[] {12.34, 0.005, 99}) {\n        X o = new X(ds);\n        o.setM(key);\n"
              "        try {\n          System.out.println(o.retrieve() ? o.getNote() : \"no row\");\n"
              "        } catch (java.sql.SQLException e) {\n          System.out.println(e.getMessage());\n        }\n      }\n"
              "      X o = new X(ds);\n      o.setM(12.34);\n      o.setNote(\"x\");\n"
              "      System.out.println(\"updated: \" + o.updateAll());\n"
              "      X gone = new X(ds);\n      gone.setM(1.5);\n      System.out.println(\"deleted: \" + gone.delete());\n"));
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(ran.status, 0) << ran.output;
  const std::vector<std::string> said = lines(ran.output);
  ASSERT_EQ(said.size(), 5u) << ran.output;
  EXPECT_EQ(said[0], "b");
  EXPECT_NE(said[1].find("of column m cannot be written"), std::string::npos) << said[1];
  EXPECT_EQ(said[2], "no row");
  EXPECT_EQ(said[3], "updated: 1");
  EXPECT_EQ(said[4], "deleted: 1");
  EXPECT_EQ(query("SELECT m::numeric, note FROM cashkeys ORDER BY m"), "7.00|c\n12.34|x\n");
}
#endif

// A number goes to its column as the very number the program holds, by
// add and by a user method alike, and reads back as itself: on SQLite a
// text of a double goes to a REAL or NUMERIC column as that double, where
// SQLite's own reading of the text lands a step off at the ends of the
// doubles (9.88966910595464e+297 as 9.889669105954639e+297), however many
// digits it has (-1.1291327020899217e-296), and so does a double to a
// NUMERIC(38,10) column there, which the driver describes as a decimal; a
// float goes to a real column and reads back from it, though the server
// writes other shortest digits for it than the program (963340032 as
// 9.6334003e+08). Every row is then read by selectAll and retrieve and
// written back unchanged by updateAll; the shell shows the bits written.
// A double goes to a NUMERIC column (x) too, which PostgreSQL keeps as the
// decimal of its shortest text: for a large one a whole number of hundreds
// of digits, for a tiny one hundreds of places, both read back as the
// double itself.
TEST_F(NumberValues, CppNumbersAreWrittenAndReadBackAsThemselves) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  const bool pg = database() == SampleDatabase::Pg;
  makeTable("own", std::string("id INTEGER PRIMARY KEY, note VARCHAR(10), r ") + (pg ? "DOUBLE PRECISION" : "REAL") +
                       ", n NUMERIC, f REAL, d " + (pg ? "DOUBLE PRECISION" : "NUMERIC(38,10)") +
                       ", x NUMERIC",
            {});
  const Mapped mapped = mapTable();
  for (const auto& [column, type] : {std::pair{"r", "IString"}, {"n", "IString"}, {"f", "float"}, {"d", "double"},
                                     {"x", "double"}}) {
    ASSERT_NE(attributeOf(mapped, column), nullptr) << column;
    if (attributeOf(mapped, column)->getType() != type) {
      ASSERT_TRUE(attributeOf(mapped, column)->setType(type)) << column;
    }
  }
  // put(r, n, f, d, x) sets the five columns of the row of the object's id.
  ClassInfo* cls = GlobClass::instance()->getClsDict().begin()->second;
  auto* update = new SqlStatementInfo("put", "UPDATE own SET r = ?, n = ?, f = ?, d = ?, x = ?", "WHERE id = ?");
  auto* put = new UserDefinedMethod("put", update, cls);
  for (const char* column : {"r", "n", "f", "d", "x", "id"}) {
    const colInfo* c = attributeOf(mapped, column)->getColumn();
    auto* marker = new SqlParamInfo(column, c->getColumnType(), c->getLengthOrPrecision(), c->getScale(), "Y");
    update->addParameter(marker);
    const bool key = std::string(column) == "id";
    put->addParameter(new OOParamInfo(column, marker, put, key ? "" : attributeOf(mapped, column)->getType().c_str(),
                                      dirInput, key ? styleAttribute : styleArgument));
  }
  ASSERT_TRUE(put->isValid());
  cls->addUDM(put);

  struct Case {
    const char* text;    // given to r and n as IString, to d and x as a double
    const char* single;  // a float literal, given to f
  };
  const std::vector<Case> cases = {
      {"9.88966910595464e+297", "963340032.0f"},
      {"-1.69589658865074e-180", "static_cast<float>(2.9294388651436105E-12)"},
      {"1.27265210664653e-308", "0.1f"},
      {"-1.1291327020899217e-296", "-3.4028235e38f"},
      {"5e-324", "1e-45f"},
      {"1e+300", "1.0f"},
      {"1.2345678901234568e+20", "1.2345679e+20f"},
  };
  // Step "w<k>" writes case k to row k + 1 by add and to row k + 101 by
  // the user method; "r<k>" retrieves both rows and writes each back with
  // another note; "all" reads every row with selectAll and writes it back.
  std::string calls;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    const std::string add = std::to_string(k + 1), put = std::to_string(k + 101), text = c.text;
    calls += "    if (step == \"w" + std::to_string(k) + "\") {\n      Item o;\n      o.setId(" + add +
             ");\n      o.setR(IString(\"" + text + "\"));\n      o.setN(IString(\"" + text + "\"));\n      o.setF(" +
             c.single + ");\n      o.setD(" + text + ");\n      o.setX(" + text + ");\n      o.add(ds);\n      o.setId(" +
             put +
             ");\n      o.setRNull();\n      o.setNNull();\n      o.setFNull();\n      o.setDNull();\n      o.setXNull();\n"
             "      o.add(ds);\n      o.put(ds, IString(\"" + text + "\"), IString(\"" + text + "\"), " + c.single +
             ", " + text + ", " + text + ");\n    }\n"
             "    if (step == \"r" + std::to_string(k) + "\") {\n      for (long id : {" + add + ", " + put +
             "}) {\n        Item o;\n        o.setId(id);\n        if (!o.retrieve(ds)) std::cout << \"no row\\n\";\n"
             "        o.setNote(\"r\");\n        if (o.updateAll(ds) != 1) std::cout << \"not updated\\n\";\n      }\n    }\n";
  }
  calls += "    if (step == \"all\") {\n      Items items;\n      items.selectAll(ds);\n"
           "      for (unsigned long i = 1; i <= items.numberOfItems(); ++i) {\n"
           "        Item o = items.item(i);\n        o.setNote(\"a\");\n"
           "        if (o.updateAll(ds) != 1) std::cout << \"not updated\\n\";\n      }\n    }\n";
  buildCpp(mapped, calls);
  ASSERT_FALSE(HasFailure());

  // The bits of each value as the shell shows them: on SQLite a double's
  // 8 bytes (a float's double, that of its shortest text where it has a
  // fraction), on PostgreSQL a double's, a numeric's text and a real's 4
  // bytes.
  auto select = [pg](std::size_t k) {
    const std::string rows = " FROM own WHERE id IN (" + std::to_string(k + 1) + ", " + std::to_string(k + 101) + ")";
    return (pg ? "SELECT note, upper(encode(float8send(r), 'hex')), n::text, upper(encode(float4send(f), 'hex')), "
                 "upper(encode(float8send(d), 'hex')), x::text"
               : "SELECT note, hex(ieee754_to_blob(r)), hex(ieee754_to_blob(n)), hex(ieee754_to_blob(f)), "
                 "hex(ieee754_to_blob(d)), hex(ieee754_to_blob(x))") +
           rows + " ORDER BY id";
  };
  auto bits = [](auto number) {
    char hex[24];
    if constexpr (sizeof number == 8)
      std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(number)));
    else
      std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(std::bit_cast<std::uint32_t>(number)));
    return std::string(hex);
  };
  const std::vector<float> singles = {963340032.0f, static_cast<float>(2.9294388651436105E-12), 0.1f, -3.4028235e38f,
                                      1e-45f, 1.0f, 1.2345679e+20f};
  ASSERT_EQ(singles.size(), cases.size());
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(std::string(cases[k].text) + " " + cases[k].single);
    const std::string text = cases[k].text;
    double number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    // A numeric of PostgreSQL keeps the digits themselves.
    std::string numeric = pg ? query("SELECT CAST('" + text + "' AS numeric)::text") : bits(number) + "\n";
    numeric.pop_back();
    // The double goes to a NUMERIC column as its shortest text.
    char shortest[32];
    const std::string own(shortest, std::to_chars(shortest, shortest + sizeof shortest, number).ptr);
    std::string decimal = pg ? query("SELECT CAST('" + own + "' AS numeric)::text") : bits(number) + "\n";
    decimal.pop_back();
    const float single = singles[k];
    double written = single;
    if (single != std::trunc(single)) {
      char digits[32];
      std::from_chars(digits, std::to_chars(digits, digits + sizeof digits, single).ptr, written);
    }
    const std::string values =
        "|" + bits(number) + "|" + numeric + "|" + (pg ? bits(single) : bits(written)) + "|" + bits(number) + "|" + decimal + "\n";
    const CommandResult wrote = runCpp("w" + std::to_string(k));
    EXPECT_EQ(wrote.status, 0) << wrote.output;
    EXPECT_EQ(query(select(k)), values + values);
    const CommandResult read = runCpp("r" + std::to_string(k));
    EXPECT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output, "");
    EXPECT_EQ(query(select(k)), "r" + values + "r" + values);
  }
  const CommandResult all = runCpp("all");
  EXPECT_EQ(all.status, 0) << all.output;
  EXPECT_EQ(all.output, "");
  EXPECT_EQ(query("SELECT count(*) FROM own WHERE note = 'a'"), std::to_string(2 * cases.size()) + "\n");
}

// Values the database would store, or compare, as others than the Java
// program holds: each is refused before its statement runs, naming the
// column or the marker's parameter, and leaves the rows as they were, on
// every road (add, a key of retrieve and delete, a user method, a
// predefined query). A text that is no well-formed UTF-16 (a lone
// surrogate), which both drivers write as "?"; on SQLite a number, held by
// a decimal, a text or a whole-number type, that its column's affinity
// turns into a double that reads back as another number (a whole one
// beyond the 64-bit range in a BIGINT UNSIGNED or INTEGER column,
// 12345678901234567890.5 in a NUMERIC one, one beyond 2^53 in a REAL or
// DOUBLE one); on PostgreSQL a time stamp at a marker finer than its
// microseconds. The values next to them that the database keeps are
// written as given: a whole number beyond 2^53 stays that integer in a
// NUMERIC column, and a double's text that SQLite's own conversion would
// land a step off (-1.1291327020899217e-296) the double it is.
TEST_F(NumberValues, JavaRefusesValuesTheDatabaseWouldChange) {
  const bool pg = database() == SampleDatabase::Pg;
  const StagedTemplates templates(StagedTemplates::Java);
  makeTable("vals",
            std::string("u ") + (pg ? "NUMERIC(20)" : "BIGINT UNSIGNED") +
                " PRIMARY KEY, note VARCHAR(10), n NUMERIC, s TIMESTAMP, i INTEGER, m NUMERIC, r REAL, l " +
                (pg ? "DOUBLE PRECISION" : "DOUBLE"),
            {"1, 'k', NULL, '2024-01-02 00:00:00.123457', 1, 1, 0.5, 2", "18446744073709551615, 'a', NULL, NULL, 1, 1, 0.5, 2"});
  const std::string kept = "SELECT u, note, n, s, i, m, r, l FROM vals WHERE note IN ('a', 'k') ORDER BY note";
  const std::string before = query(kept);

  const Mapped mapped = mapTable();
  for (const auto& [column, type] : {std::pair{"u", "BigDecimal"}, {"n", "BigDecimal"}, {"i", "String"},
                                     {"m", "String"}, {"r", "String"}, {"l", "Long"}}) {
    ASSERT_NE(attributeOf(mapped, column), nullptr) << column;
    if (attributeOf(mapped, column)->getType() != type) {
      ASSERT_TRUE(attributeOf(mapped, column)->setType(type)) << column;
    }
  }
  ASSERT_EQ(attributeOf(mapped, "s")->getType(), "Timestamp");
  // Markers made from the columns they stand for, as the method notebook
  // makes them: put<C>(value) sets column c of the row of key u.
  ClassInfo* cls = GlobClass::instance()->getClsDict().begin()->second;
  auto marker = [&](const char* column) {
    const colInfo* c = attributeOf(mapped, column)->getColumn();
    return new SqlParamInfo(column, c->getColumnType(), c->getLengthOrPrecision(), c->getScale(), "Y");
  };
  for (const auto& [column, type] : {std::pair{"n", "BigDecimal"}, {"note", ""}, {"s", ""}, {"l", "Long"},
                                     {"r", "String"}}) {
    const std::string name = std::string("put") + static_cast<char>(column[0] - 'a' + 'A') + (column + 1);
    auto* update = new SqlStatementInfo(name.c_str(), (std::string("UPDATE vals SET ") + column + " = ?").c_str(),
                                        "WHERE u = ?");
    auto* method = new UserDefinedMethod(name.c_str(), update, cls);
    SqlParamInfo* value = marker(column);
    SqlParamInfo* key = marker("u");
    update->addParameter(value);
    update->addParameter(key);
    method->addParameter(new OOParamInfo(column, value, method, type, dirInput, styleArgument));
    method->addParameter(new OOParamInfo("u", key, method, "", dirInput, styleAttribute));
    ASSERT_TRUE(method->isValid()) << name;
    cls->addUDM(method);
  }
  auto* select = new SqlStatementInfo("atS", cls->getFixedPdqPart(), "WHERE s = ?");
  SqlParamInfo* stamp = marker("s");
  select->addParameter(stamp);
  auto* atS = new PreDefinedQuery("atS", select, cls);
  atS->addParameter(new OOParamInfo("s", stamp, atS, "", dirInput, styleArgument));
  ASSERT_TRUE(atS->isValid());
  cls->addPDQ(atS);

  struct Case {
    char on;           // 's' SQLite, 'p' PostgreSQL, 'b' both
    const char* code;  // Java, with o an object of the class on the datastore
    const char* said;  // what it prints, or "refused <kind> <name>"
  };
  const std::vector<Case> cases = {
      {'b', "o.setU(new java.math.BigDecimal(\"4\")); o.setNote(\"a\\uD800b\"); o.add()", "refused column note"},
      {'b', "o.setU(java.math.BigDecimal.ONE); o.putNote(\"a\\uDC00\")", "refused parameter note"},
      {'s', "o.setU(new java.math.BigDecimal(\"9223372036854775809\")); o.add()", "refused column u"},
      {'s', "o.setU(new java.math.BigDecimal(\"18446744073709551615\")); o.add()", "refused column u"},
      {'s', "o.setU(new java.math.BigDecimal(\"18446744073709551000\")); o.retrieve()", "refused column u"},
      {'s', "o.setU(new java.math.BigDecimal(\"18446744073709551000\")); o.delete()", "refused column u"},
      {'s', "o.setU(new java.math.BigDecimal(\"5\")); o.setN(new java.math.BigDecimal(\"12345678901234567890.5\")); o.add()",
       "refused column n"},
      {'s', "o.setU(new java.math.BigDecimal(\"6\")); o.setN(new java.math.BigDecimal(\"9999999999999999999999999999.9999999999\")); o.add()",
       "refused column n"},
      {'s', "o.setU(java.math.BigDecimal.ONE); o.putN(new java.math.BigDecimal(\"12345678901234567890.5\"))", "refused parameter n"},
      {'p', "o.setU(java.math.BigDecimal.ONE); o.putS(java.sql.Timestamp.valueOf(\"2024-01-02 00:00:00.1234565\"))",
       "refused parameter s"},
      {'p', "new XManager(ds).atS(java.sql.Timestamp.valueOf(\"2024-01-02 00:00:00.1234565\")).size()", "refused parameter s"},
      {'p', "new XManager(ds).atS(java.sql.Timestamp.valueOf(\"2024-01-02 00:00:00.123457\")).size()", "1"},
      {'s', "o.setU(new java.math.BigDecimal(\"7\")); o.setI(\"18446744073709551615\"); o.add()", "refused column i"},
      {'s', "o.setU(new java.math.BigDecimal(\"7\")); o.setM(\"12345678901234567890.5\"); o.add()", "refused column m"},
      {'s', "o.setU(new java.math.BigDecimal(\"7\")); o.setR(\"9007199254740993\"); o.add()", "refused column r"},
      {'s', "o.setU(new java.math.BigDecimal(\"7\")); o.setL(9007199254740993L); o.add()", "refused column l"},
      {'s', "o.setU(new java.math.BigDecimal(\"8\")); o.setR(\"-1.1291327020899217e-296\"); o.add()", "1"},
      {'s', "o.setU(java.math.BigDecimal.ONE); o.retrieve(); o.setL(-9007199254740993L); o.updateAll()", "refused column l"},
      {'s', "o.setU(java.math.BigDecimal.ONE); o.putL(9007199254740993L)", "refused parameter l"},
      {'s', "o.setU(java.math.BigDecimal.ONE); o.putR(\"18446744073709551615\")", "refused parameter r"},
      {'b',
       "o.setU(new java.math.BigDecimal(\"9223372036854775807\")); o.setNote(\"\\uD83D\\uDE00\"); o.setN(new java.math.BigDecimal(\"0.1\"));"
       " o.setM(\"9007199254740993\"); o.add()",
       "1"},
  };
  std::string calls;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    if (cases[k].on != 'b' && cases[k].on != (pg ? 'p' : 's')) continue;
    // The statements of the case, then the expression whose value it prints.
    const std::string code = cases[k].code;
    const std::size_t last = code.rfind("; ");
    const std::string setup = last == std::string::npos ? "" : code.substr(0, last + 1) + "\n";
    calls += "      try {\n        X o = new X(ds);\n        " + setup + "        Object got = " +
             code.substr(last == std::string::npos ? 0 : last + 2) +
             ";\n        System.out.println(\"" + std::to_string(k) + " \" + got);\n"
             "      } catch (java.sql.SQLException e) {\n"
             "        System.out.println(\"" + std::to_string(k) + " \" + e.getMessage());\n      }\n";
  }
  const std::string run = buildJava(mapped, calls);
  ASSERT_FALSE(HasFailure());
  CommandResult ran = runCommand(run);
  ASSERT_EQ(ran.status, 0) << ran.output;
  std::map<std::string, std::string> said;
  for (const std::string& line : lines(ran.output)) said[line.substr(0, line.find(' '))] = line.substr(line.find(' ') + 1);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    if (c.on != 'b' && c.on != (pg ? 'p' : 's')) continue;
    SCOPED_TRACE(c.code);
    const std::string got = said[std::to_string(k)], expected = c.said;
    if (expected.rfind("refused ", 0) != 0) {
      EXPECT_EQ(got, expected);
      continue;
    }
    const std::string named = expected.substr(8);  // "<kind> <name>"
    EXPECT_NE(got.find("of " + named + " cannot be "), std::string::npos) << got;
  }
  EXPECT_EQ(query(kept), before);
  EXPECT_EQ(query(std::string("SELECT note, n, ") + (pg ? "" : "typeof(m), ") + "m FROM vals WHERE u = 9223372036854775807"),
            std::string("\xF0\x9F\x98\x80|0.1|") + (pg ? "" : "integer|") + "9007199254740993\n");
  if (!pg) {
    EXPECT_EQ(query("SELECT ieee754(r) FROM vals WHERE u = 8"), "ieee754(-2078550125461083,-1034)\n");
  }
  EXPECT_EQ(query("SELECT count(*) FROM vals"), pg ? "3\n" : "4\n");
}

// Values a column would keep as another value, refused naming the column
// before anything is written, whichever statement carries them: on SQLite
// a number given as text that the column's affinity would make a double of
// another value (beyond 64 bits in an integer column, more than 15 digits
// in a NUMERIC one, beyond 2^53 in a REAL one), as a key too, where it
// would meet the row of another key; in both databases a text that
// is no UTF-8 and a time of 24:00:00 (an ITime of -86400 seconds holds
// it), which no time reads back; on PostgreSQL a json value the server
// cannot read. Each case runs as a program step of its own; the table is
// unchanged but for the one row a control step adds, whose whole number
// beyond 2^53 a NUMERIC column keeps as that integer, and which an update
// writes back.
TEST_F(NumberValues, CppValuesTheColumnWouldChangeAreRefusedNamingIt) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  const bool sqlite = database() == SampleDatabase::Sqlite;
  // On SQLite the second row's key was kept as the double 2^64.
  makeTable("kept", std::string(sqlite ? "k BIGINT UNSIGNED PRIMARY KEY" : "k NUMERIC(20) PRIMARY KEY") +
                        ", note VARCHAR(10), n NUMERIC(38,10), t TIME, r REAL, m NUMERIC" + (sqlite ? "" : ", j JSON"),
            {std::string("1, 'a', 1.5, '12:00:00', 0.5, 1") + (sqlite ? "" : ", '{}'"),
             std::string("18446744073709551615, 'b', 2.5, '13:00:00', 0.5, 1") + (sqlite ? "" : ", '[]'")});
  const std::string select = std::string("SELECT k, note, n, t, r, m") + (sqlite ? "" : ", j") + " FROM kept ORDER BY k";
  const std::string before = query(select);
  const Mapped mapped = mapTable();
  for (const auto& [column, type] : {std::pair{"k", "IString"}, {"n", "IString"}, {"t", "ITime"}, {"j", "IString"},
                                     {"r", "IString"}, {"m", "IString"}}) {
    if (!sqlite || std::string(column) != "j") {
      ASSERT_NE(attributeOf(mapped, column), nullptr) << column;
      if (attributeOf(mapped, column)->getType() != type) { ASSERT_TRUE(attributeOf(mapped, column)->setType(type)) << column; }
    }
  }
  struct Case {
    const char* step;
    const char* code;    // run on o, an Item whose key is k
    const char* k;
    bool sqliteOnly;
    const char* column;  // the column the refusal names; nullptr where it is written
  };
  const std::vector<Case> cases = {
      {"add-beyond-64", "o.setNote(\"x\"); o.add(ds);", "9223372036854775809", true, "k"},
      {"add-2^64-1", "o.setNote(\"x\"); o.add(ds);", "18446744073709551615", true, "k"},
      {"retrieve-key", "o.retrieve(ds);", "18446744073709551000", true, "k"},
      {"delete-key", "o.del(ds);", "18446744073709551000", true, "k"},
      {"add-fraction", "o.setN(\"12345678901234567890.5\"); o.add(ds);", "3", true, "n"},
      {"add-wide", "o.setN(\"9999999999999999999999999999.9999999999\"); o.add(ds);", "3", true, "n"},
      {"update-24h", "o.retrieve(ds); o.setT(ITime(-86400)); o.updateAll(ds);", "1", false, "t"},
      {"add-json", "o.setJ(\"{x\"); o.add(ds);", "3", false, "j"},
      {"add-stray-byte", "o.setNote(IString(\"a\\xff\" \"b\")); o.add(ds);", "3", false, "note"},
      {"add-surrogate", "o.setNote(IString(\"\\xed\\xa0\\x80\")); o.add(ds);", "3", false, "note"},
      {"update-overlong", "o.retrieve(ds); o.setNote(IString(\"\\xc0\\xaf\")); o.updateAll(ds);", "1", false, "note"},
      {"add-real-2^53+1", "o.setR(\"9007199254740993\"); o.add(ds);", "3", true, "r"},
      {"add-kept", "o.setN(\"0.1\"); o.setT(ITime(23, 59, 59)); o.setM(\"9007199254740993\"); o.add(ds);", "4", false,
       nullptr},
      {"update-kept", "o.retrieve(ds); o.setNote(\"y\"); o.updateAll(ds);", "4", false, nullptr},
  };
  std::string steps;
  for (const Case& c : cases)
    if (sqlite ? std::string(c.step) != "add-json" : !c.sqliteOnly)
      steps += std::string("    if (step == \"") + c.step + "\") {\n      Item o;\n      o.setK(\"" + c.k + "\");\n      " +
               c.code + "\n    }\n";
  buildCpp(mapped, steps);
  ASSERT_FALSE(HasFailure());
  for (const Case& c : cases) {
    if (sqlite ? std::string(c.step) == "add-json" : c.sqliteOnly) continue;
    SCOPED_TRACE(c.step);
    CommandResult ran = runCpp(c.step);
    if (c.column == nullptr) {
      EXPECT_EQ(ran.status, 0) << ran.output;
      continue;
    }
    EXPECT_EQ(ran.status, 1) << ran.output;
    const std::string column = c.column;
    const bool named = ran.output.find(" of " + column + " cannot be written") != std::string::npos ||
                       ran.output.find("of parameter " + column + ":") != std::string::npos;
    EXPECT_TRUE(named) << ran.output;
  }
  std::vector<std::string> expected = lines(before);
  std::vector<std::string> after = lines(query(select));
  ASSERT_EQ(after.size(), expected.size() + 1) << query(select);
  after.erase(std::remove_if(after.begin(), after.end(), [](const std::string& row) { return row.rfind("4|", 0) == 0; }),
              after.end());
  EXPECT_EQ(after, expected);
  EXPECT_EQ(query(std::string("SELECT note, ") + (sqlite ? "typeof(m), " : "") + "m FROM kept WHERE k = 4"),
            sqlite ? "y|integer|9007199254740993\n" : "y|9007199254740993\n");
}

}  // namespace
