// One table of every conversion a generated class makes: for each column
// type of the database and each attribute type the mapping offers for it
// (read from the model, so a newly offered type is covered at once), the
// database's own shell stores values at the edges of the column type, a
// generated class reads each row, writes it back with updateAll and copies
// it with add, and the shell then shows, byte for byte, the text it showed
// before, in the row and in its copy; or else the class failed naming the
// column and wrote nothing. Columns that can be keys get a table keyed by
// them, whose rows are updated and deleted through the class one by one:
// each reaches its own row only, or fails naming the key column.
//
// Both languages run over the same table; the database is chosen when this
// file is compiled, so that each program carries its database's label. The
// test fails on every check that does not hold, naming it; each program
// prints its counts (pairs, checks, holding, failing).
#include "templatetest.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/globclass.hpp"
#include "trellis/isequence.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kiv::testing::CommandResult;
using kiv::testing::runCommand;
using kiv::testing::SampleDatabase;

constexpr bool kPg = SampleDatabase::KIV_CONVERSION_DATABASE == SampleDatabase::Pg;
constexpr const char* kDsn = "kiv_conversions";
// Copies made by add take the row's id plus this.
constexpr long kCopy = 100000;

// A column type and the values at its edges, as SQL literals that the
// database's shell stores; `key` when a table is also keyed by it.
struct ColumnCase {
  std::string type;
  std::vector<std::string> values;
  bool key;
};

// Texts read as numbers, dates or times: each offered type meets them.
const std::vector<std::string> kTexts = {"'abc'", "''", "' 12 '", "'12'", "'-0'", "'1e3'", "'0x10'",
                                         "'2024-02-29'", "'10:11:12'", "'2024-02-29 10:11:12'", "'2024-1-1'",
                                         "'123456789012345678901'"};

#ifndef KIV_CONVERSION_PG
const std::vector<ColumnCase> kColumns = {
    {"INTEGER",
     {"0", "-1", "255", "-129", "65535", "2147483647", "2147483648", "-2147483649", "4294967295", "4294967297",
      "9223372036854775807", "-9223372036854775808", "''", "'-'", "'+'", "'.'", "'abc'"},
     true},
    {"SMALLINT", {"0", "-1", "32767", "-32768", "32768", "65535", "256", "''"}, false},
    {"TINYINT", {"0", "-128", "127", "255", "-1", "256"}, false},
    {"BIGINT", {"0", "9223372036854775807", "-9223372036854775808", "9007199254740993", "2147483648"}, true},
    {"INTEGER UNSIGNED", {"0", "2147483647", "2147483648", "3000000000", "4294967295", "4294967296", "-1"}, true},
    {"BOOLEAN", {"0", "1", "2", "-1", "'true'"}, false},
    {"REAL",
     {"0.5", "0.1", "3.4028234663852886e38", "9007199254740992", "1e-45", "'abc'", "'0x10'", "'12abc'", "'inf'"},
     false},
    {"DOUBLE",
     {"0.1", "0.1000000000000001", "1.0000000000000002", "1.7976931348623157e308", "5e-324", "12345678.9",
      "2147483647", "4294967297", "-1", "'abc'", "'inf'"},
     true},
    {"FLOAT", {"0.1", "1.0000000000000002", "'0x10'", "2147483648"}, false},
    {"NUMERIC(38,10)", {"0", "1234567890123456789", "0.1", "-2.5", "12345678.9"}, true},
    {"NUMERIC(39)", {"0", "9223372036854775807", "99999999999999999999"}, false},
    {"DECIMAL(9,2)", {"24.9", "1234567.5", "-0.01"}, false},
    {"VARCHAR(30)", kTexts, true},
    {"TEXT", kTexts, false},
    {"DATE",
     {"'2024-02-29'", "'2024-1-1'", "'2024-01-01'", "'2024-01-01 10:00:00'", "'2024-01-01T12:00:00'", "'0001-01-01'",
      "'9999-12-31'", "'abc'"},
     true},
    {"TIME", {"'10:11:12'", "'23:59:59'", "'10:11:12.5'", "'24:00:00'", "'1:2:3'", "'abc'"}, true},
    {"TIMESTAMP",
     {"'2024-02-29 10:11:12'", "'2024-02-29'", "'2024-01-01 12:00:00'", "'2024-01-01T12:00:00'",
      "'2024-01-01 12:00:00.000'", "'2024-01-01 12:00:00.123'", "'abc'"},
     true},
    {"BLOB", {"X'00ff'", "X''", "'abc'"}, false},
};
#else
const std::vector<ColumnCase> kColumns = {
    {"SMALLINT", {"0", "-32768", "32767", "-1", "255", "256", "-129"}, true},
    {"INTEGER", {"0", "-2147483648", "2147483647", "-1", "65535", "65536", "32768"}, true},
    {"BIGINT", {"0", "9223372036854775807", "-9223372036854775808", "4294967297", "2147483648", "9007199254740993"},
     true},
    {"BOOLEAN", {"true", "false"}, false},
    {"REAL", {"0", "0.1", "3.4028235e38", "1.17549435e-38", "'NaN'", "'Infinity'", "'-Infinity'", "16777217", "1e-45"},
     true},
    {"DOUBLE PRECISION",
     {"0.1", "0.1000000000000001", "1.7976931348623157e308", "5e-324", "'NaN'", "'-Infinity'", "9007199254740993",
      "2147483648"},
     true},
    {"NUMERIC(38,10)", {"0", "1234567890123456789012345678.1234567891", "-0.0000000001", "99999999.99", "'NaN'"},
     true},
    {"NUMERIC", {"123456789012345678901234567890123456789", "0.1", "-7"}, false},
    {"MONEY", {"12.34", "1234567890123456.78", "92233720368547758.07", "-92233720368547758.08"}, false},
    {"CHAR(10)", {"'abc'", "''", "'12'", "'2024-02-29'"}, true},
    {"VARCHAR(30)", kTexts, true},
    {"TEXT", kTexts, false},
    {"DATE", {"'2024-02-29'", "'4713-01-01 BC'", "'4713-01-01'", "'infinity'", "'-infinity'", "'0001-01-01'"}, true},
    {"TIME", {"'00:00:00'", "'23:59:59.999999'", "'24:00:00'", "'10:11:12.5'", "'10:11:12'"}, true},
    {"TIMESTAMP",
     {"'2024-02-29 10:11:12'", "'2024-01-01 12:00:00.123456'", "'infinity'", "'4713-01-01 00:00:00 BC'",
      "'2024-01-01 12:00:00'"},
     true},
    {"TIMESTAMPTZ",
     {"'2024-11-03 05:30:00+00'", "'2024-11-03 06:30:00+00'", "'2024-03-10 07:00:00+00'", "'infinity'"}, true},
    {"BYTEA", {"'\\x00ff'", "''"}, false},
};
#endif

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
std::string capitalised(std::string name) {
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}
// A column name made of an attribute type: "unsigned long" -> "unsigned_long".
std::string columnNameOf(const std::string& type) {
  std::string name;
  for (char c : lower(type)) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    else if (c == '*') name += "_p";
    else if (c == '[') name += "_arr";
    else if (c != ']' && !name.empty() && name.back() != '_') name += '_';
  }
  return "t_" + name;
}
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}
// Whether the message names the column as a word of its own.
bool namesColumn(const std::string& message, const std::string& column) {
  for (std::size_t at = message.find(column); at != std::string::npos; at = message.find(column, at + 1)) {
    const std::size_t end = at + column.size();
    auto word = [&](std::size_t i) { return std::isalnum(static_cast<unsigned char>(message[i])) || message[i] == '_'; };
    if ((at == 0 || !word(at - 1)) && (end == message.size() || !word(end))) return true;
  }
  return false;
}

// One table of the test: a value table (key "id", one column per offered
// type) or a key table (key "k" of the column type, "n" to find a row by,
// and a note).
struct Table {
  std::string name;
  std::size_t column;                   // index in kColumns
  bool key;                             // a key table
  std::vector<std::string> attrTypes;   // value table: per column; key table: the key's type
  std::vector<std::string> columns;     // value table: per column
};

// The outcome of one row that a program reported: "ok" or "error <text>".
using Reports = std::map<std::string, std::string>;  // "table id" -> report

class ConversionTable : public ModelSessionTest {
protected:
  ConversionTable() : ModelSessionTest("kiv-conversions-") {}

  static void SetUpTestSuite() { source_ = new OwnDataSource(SampleDatabase::KIV_CONVERSION_DATABASE, kDsn); }
  static void TearDownTestSuite() {
    delete source_;
    source_ = nullptr;
  }
  void SetUp() override {
    if (kPg) KIV_REQUIRE_PG();
    ModelSessionTest::SetUp();
  }

  // The database's shell run on a script: one line a row, values separated
  // by "|".
  std::string shell(const std::string& sql, bool mayFail = false) {
    CommandResult done;
    if (kPg) {
      done = source_->pg().psql("SET client_min_messages = warning;\n" + sql);
    } else {
      std::ofstream(dir_ / "script.sql") << sql;
      done = runCommand("sqlite3 -batch '" + source_->sqliteFile().string() + "' < '" + (dir_ / "script.sql").string() + "'");
    }
    if (!mayFail) {
      EXPECT_EQ(done.status, 0) << sql.substr(0, 2000) << "\n" << done.output;
    }
    return done.output;
  }
  // A column's value as the shell shows it exactly: quoted text, a number,
  // or NULL.
  static std::string exact(const std::string& column) {
    return kPg ? "coalesce(quote_nullable(" + column + "::text), 'NULL')" : "quote(" + column + ")";
  }

  // Maps every table of the data source for the language KIVLANG names.
  void mapAll() {
    clearModel();
    KivCreateClass creator;
    QualNameSeq tables = odbcTables(creator, kDsn);
    creator.createPO(tables);
  }
  static ClassInfo* classOf(const std::string& table) {
    return GlobClass::instance()->findClass(capitalised(table).c_str(), false);
  }
  static attrInfo* attributeOf(ClassInfo* cls, const std::string& column) {
    for (attrInfo* a : cls->getAttributes())
      if (a->getColumn()->getName().str() == column) return a;
    return nullptr;
  }

  // The attribute types offered for each column type, read from a table of
  // one column of each.
  std::vector<std::vector<std::string>> offeredTypes() {
    std::string definition;
    for (std::size_t i = 0; i < kColumns.size(); ++i)
      definition += (i ? ", " : "") + std::string("p") + std::to_string(i) + " " + kColumns[i].type;
    shell("DROP TABLE IF EXISTS probe;\nCREATE TABLE probe (" + definition + ");\n");
    mapAll();
    std::vector<std::vector<std::string>> offered;
    ClassInfo* probe = classOf("probe");
    EXPECT_NE(probe, nullptr);
    if (probe == nullptr) return offered;
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
      attrInfo* attribute = attributeOf(probe, "p" + std::to_string(i));
      ISequence<IString> list;
      attribute->typeList(list, attribute->getColumn()->isNullable());
      offered.emplace_back();
      for (std::size_t k = 1; k <= list.numberOfElements(); ++k) offered.back().push_back(list.elementAtPosition(k).str());
    }
    shell("DROP TABLE probe;\n");
    return offered;
  }

  // Makes the tables of the language (prefix "c" or "j"): their
  // definitions, then their rows.
  void makeTables(const std::string& prefix) {
    const auto offered = offeredTypes();
    ASSERT_EQ(offered.size(), kColumns.size());
    std::string sql, keyRows;
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
      const ColumnCase& c = kColumns[i];
      Table values{prefix + "v" + std::to_string(i), i, false, {}, {}};
      std::string definition = "id INTEGER PRIMARY KEY";
      for (const std::string& type : offered[i]) {
        values.attrTypes.push_back(type);
        values.columns.push_back(columnNameOf(type));
        definition += ", " + values.columns.back() + " " + c.type;
      }
      sql += "DROP TABLE IF EXISTS " + values.name + ";\nCREATE TABLE " + values.name + " (" + definition + ");\n";
      for (std::size_t t = 0; t < values.columns.size(); ++t)
        for (std::size_t v = 0; v < c.values.size(); ++v)
          sql += "INSERT INTO " + values.name + " (id, " + values.columns[t] + ") VALUES (" + std::to_string(idOf(t, v)) +
                 ", " + c.values[v] + ");\n";
      tables_.push_back(values);
      if (!c.key) continue;
      Table keys{prefix + "k" + std::to_string(i), i, true, {}, {}};
      sql += "DROP TABLE IF EXISTS " + keys.name + ";\nCREATE TABLE " + keys.name + " (k " + c.type +
             " NOT NULL PRIMARY KEY, n INTEGER NOT NULL, note VARCHAR(10));\n";
      // A value the key column cannot take (a text as SQLite's row id) is
      // left out, and so is its row's check.
      for (std::size_t v = 0; v < c.values.size(); ++v)
        keyRows += "INSERT INTO " + keys.name + " VALUES (" + c.values[v] + ", " + std::to_string(v + 1) + ", 'r" +
                   std::to_string(v + 1) + "');\n";
      tables_.push_back(keys);
    }
    shell(sql);
    // psql stops at the first error, so there each row goes on its own.
    if (kPg) {
      for (const std::string& row : lines(keyRows)) shell(row, true);
    } else {
      shell(keyRows, true);
    }
  }
  static long idOf(std::size_t column, std::size_t value) { return static_cast<long>(column * 100 + value + 1); }

  // Maps the tables and gives each value column its offered type.
  void mapTables(const std::string& packageName) {
    mapAll();
    for (Table& t : tables_) {
      ClassInfo* cls = classOf(t.name);
      ASSERT_NE(cls, nullptr) << t.name;
      cls->setPackageName(packageName.c_str());
      cls->setFilename(t.name.c_str());
      for (std::size_t k = 0; k < t.columns.size(); ++k) {
        attrInfo* attribute = attributeOf(cls, t.columns[k]);
        ASSERT_NE(attribute, nullptr) << t.name << "." << t.columns[k];
        if (attribute->getType().str() != t.attrTypes[k]) {
          ASSERT_TRUE(attribute->setType(t.attrTypes[k].c_str())) << t.name << "." << t.columns[k];
        }
      }
      // A key keeps the type a new attribute gets for its column.
      if (t.key) t.attrTypes = {attributeOf(cls, "k")->getType().str()};
    }
  }

  // The rows of every table as the shell shows them: "table id" (value
  // tables) or "table n" (key tables) -> the row's exact text.
  std::map<std::string, std::string> snapshot() {
    std::string sql;
    for (const Table& t : tables_) {
      std::string select = "SELECT '" + t.name + "', ";
      if (t.key) {
        select += "n, " + exact("k") + " || '|' || n || '|' || " + exact("note");
      } else {
        select += "id";
        for (const std::string& c : t.columns) select += " || '|' || " + exact(c);
      }
      sql += select + " FROM " + t.name + ";\n";
    }
    std::map<std::string, std::string> rows;
    for (const std::string& line : lines(shell(sql))) {
      const std::size_t first = line.find('|'), second = line.find('|', first + 1);
      if (first == std::string::npos || second == std::string::npos) continue;
      rows[line.substr(0, first) + " " + line.substr(first + 1, second - first - 1)] = line.substr(second + 1);
    }
    return rows;
  }

  // The check programs' reports: lines "table id ok" or "table id error text".
  static Reports reportsOf(const std::string& output) {
    Reports reports;
    for (const std::string& line : lines(output)) {
      std::istringstream in(line);
      std::string table, id, rest;
      in >> table >> id;
      std::getline(in, rest);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      if (!table.empty() && !id.empty()) reports[table + " " + id] = rest;
    }
    return reports;
  }

  // The C++ program over every table: step "values" reads, writes back and
  // copies each row of the value tables; "update" and "delete" go through
  // the key tables' rows one by one, found by n.
  void buildCpp() {
    std::ostringstream out;
    for (const Table& t : tables_) out << "#include \"" << t.name << ".hpp\"\n";
    out << "#include \"ida/idaexcpt.hpp\"\n#include <iostream>\n#include <stdexcept>\n#include <string>\n\n"
        << "static std::string oneLine(std::string text) {\n"
        << "  for (char& c : text) if (c == '\\n') c = ' ';\n  return text;\n}\n\n";
    std::string calls;
    for (const Table& t : tables_) {
      const std::string cls = capitalised(t.name);
      out << "static void run_" << t.name << "(const std::string& step, const char* dsn) {\n"
          << "  " << cls << "Datastore ds(dsn);\n  ds.connect(dsn, \"\", \"\");\n";
      if (!t.key) {
        out << "  for (long id : std::initializer_list<long>{";
        for (std::size_t k = 0; k < t.columns.size(); ++k)
          for (std::size_t v = 0; v < kColumns[t.column].values.size(); ++v) out << (k || v ? ", " : "") << idOf(k, v) << "L";
        out << "}) {\n    if (step != \"values\") break;\n    try {\n      " << cls << " o;\n      o.setId(id);\n"
            << "      if (!o.retrieve(ds)) {\n        ds.rollback();\n        std::cout << \"" << t.name << " \" << id << \" no row\\n\";\n        continue;\n      }\n"
            << "      const long updated = o.updateAll(ds);\n      o.setId(id + " << kCopy << "L);\n"
            << "      const long added = o.add(ds);\n      ds.commit();\n"
            << "      std::cout << \"" << t.name << " \" << id << (updated == 1 && added == 1 ? \" ok\" : \" counted\") << \"\\n\";\n"
            << "    } catch (const IException& e) {\n      ds.rollback();\n"
            << "      std::cout << \"" << t.name << " \" << id << \" error \" << oneLine(e.text()) << \"\\n\";\n    }\n  }\n";
      } else {
        out << "  for (long n = 1; n <= " << kColumns[t.column].values.size() << "; ++n) {\n"
            << "    if (step == \"values\") break;\n    try {\n"
            << "      " << cls << "Manager items;\n"
            << "      items.select(ds, \"SELECT k, n, note FROM " << t.name << " WHERE n = \" + std::to_string(n), IDADataObject());\n"
            << "      " << cls << " o = items.item(1);\n      o.setNote(\"r\" + std::to_string(n) + \"x\");\n"
            << "      const long count = step == \"update\" ? o.updateAll(ds) : o.del(ds);\n      ds.commit();\n"
            << "      std::cout << \"" << t.name << " \" << n << (count == 1 ? \" ok\" : \" counted\") << \"\\n\";\n"
            << "    } catch (const IException& e) {\n      ds.rollback();\n"
            << "      std::cout << \"" << t.name << " \" << n << \" error \" << oneLine(e.text()) << \"\\n\";\n"
            << "    } catch (const std::out_of_range&) {\n      ds.rollback();\n"
            << "      std::cout << \"" << t.name << " \" << n << \" lost\\n\";\n    }\n  }\n";
      }
      // A read that failed may leave the driver's transaction open; the
      // rows are all written by then.
      out << "  try {\n    ds.disconnect();\n  } catch (const IException&) {\n  }\n}\n\n";
      calls += "  run_" + t.name + "(step, argv[2]);\n";
    }
    out << "int main(int, char** argv) {\n  const std::string step = argv[1];\n" << calls << "  return 0;\n}\n";
    std::filesystem::create_directories(dir_ / "cpp");
    std::ofstream(dir_ / "cpp/main.cpp") << out.str();
    CommandResult generated = saveAndGenerate(dir_ / "conversions.kiv", dir_ / "cpp");
    ASSERT_EQ(generated.status, 0) << generated.output;
    CommandResult compiled = compileCpp(dir_ / "cpp", "*.cpp");
    ASSERT_EQ(compiled.status, 0) << compiled.output.substr(0, 20000);
  }
  std::string runCpp(const std::string& step) {
    CommandResult ran = runCommand("cd '" + (dir_ / "cpp").string() + "' && TZ=America/New_York ./check " + step + " " + kDsn);
    EXPECT_EQ(ran.status, 0) << ran.output.substr(0, 5000);
    return ran.output;
  }

  // The Java program, in the package of the classes, over every table, in
  // the steps of the C++ one.
  void buildJava() {
    std::string url = "jdbc:sqlite:" + source_->sqliteFile().string(), jar = env("KIV_SQLITE_JDBC_JAR");
    credentials_.clear();
    if (kPg) {
      auto server = *kiv::testing::pgServer();
      url = "jdbc:postgresql://" + server.host + ":" + std::to_string(server.port) + "/" + source_->pg().name();
      jar = env("KIV_PG_JDBC_JAR");
      credentials_ = " '" + server.user + "' '" + server.password + "'";
    }
    jar_ = jar;
    for (const Table& t : tables_) {
      ClassInfo* cls = classOf(t.name);
      cls->setDriverName(kPg ? "org.postgresql.Driver" : "org.sqlite.JDBC");
      cls->setUrl(url.c_str());
    }
    std::ostringstream out;
    out << "package conv;\n\nimport java.sql.PreparedStatement;\nimport java.sql.ResultSet;\n\n"
        << "public class ConversionCheck {\n"
        << "  static String oneLine(Exception e) { return String.valueOf(e.getMessage()).replace('\\n', ' '); }\n";
    std::string calls;
    for (const Table& t : tables_) {
      const std::string cls = capitalised(t.name);
      out << "  static void run_" << t.name << "(String step, String user, String password) throws Exception {\n"
          << "    try (" << cls << "Datastore ds = new " << cls << "Datastore()) {\n      ds.connect(user, password);\n";
      if (!t.key) {
        out << "      if (!step.equals(\"values\")) return;\n      for (int id : new int[] {";
        for (std::size_t k = 0; k < t.columns.size(); ++k)
          for (std::size_t v = 0; v < kColumns[t.column].values.size(); ++v) out << (k || v ? ", " : "") << idOf(k, v);
        out << "}) {\n        try {\n          " << cls << " o = new " << cls << "(ds);\n          o.setId(id);\n"
            << "          if (!o.retrieve()) { System.out.println(\"" << t.name << " \" + id + \" no row\"); continue; }\n"
            << "          int updated = o.updateAll();\n          o.setId(id + " << kCopy << ");\n          int added = o.add();\n"
            << "          System.out.println(\"" << t.name << " \" + id + (updated == 1 && added == 1 ? \" ok\" : \" counted\"));\n"
            << "        } catch (Exception e) {\n"
            << "          System.out.println(\"" << t.name << " \" + id + \" error \" + oneLine(e));\n        }\n      }\n";
      } else {
        out << "      for (int n = 1; n <= " << kColumns[t.column].values.size() << "; ++n) {\n"
            << "        if (step.equals(\"values\")) break;\n        try {\n"
            << "          " << cls << " o;\n"
            << "          try (PreparedStatement st = ds.getConnection().prepareStatement(\"SELECT k, n, note FROM "
            << t.name << " WHERE n = \" + n); ResultSet rs = st.executeQuery()) {\n"
            << "            rs.next();\n            o = " << cls << "Map.fromRow(rs, ds);\n          }\n"
            << "          o.setNote(\"r\" + n + \"x\");\n"
            << "          int count = step.equals(\"update\") ? o.updateAll() : o.delete();\n"
            << "          System.out.println(\"" << t.name << " \" + n + (count == 1 ? \" ok\" : \" counted\"));\n"
            << "        } catch (Exception e) {\n"
            << "          System.out.println(\"" << t.name << " \" + n + \" error \" + oneLine(e));\n        }\n      }\n";
      }
      out << "    }\n  }\n";
      calls += "    run_" + t.name + "(args[0], args.length > 1 ? args[1] : null, args.length > 2 ? args[2] : null);\n";
    }
    out << "  public static void main(String[] args) throws Exception {\n" << calls << "  }\n}\n";
    std::filesystem::create_directories(dir_ / "java");
    CommandResult generated = saveAndGenerate(dir_ / "conversions.kiv", dir_ / "java");
    ASSERT_EQ(generated.status, 0) << generated.output;
    std::filesystem::create_directories(dir_ / "java/conv");
    std::ofstream(dir_ / "java/conv/ConversionCheck.java") << out.str();
    CommandResult compiled = runCommand("cd '" + (dir_ / "java").string() + "' && find . -name '*.java' > sources.txt && '" +
                                        env("KIV_JAVAC") + "' -nowarn -encoding UTF-8 -d classes @sources.txt");
    ASSERT_EQ(compiled.status, 0) << compiled.output.substr(0, 20000);
  }
  std::string runJava(const std::string& step) {
    CommandResult ran = runCommand("cd '" + (dir_ / "java").string() + "' && TZ=America/New_York '" + env("KIV_JAVA") +
                                   "' -cp 'classes:" + jar_ + "' conv.ConversionCheck " + step + credentials_);
    EXPECT_EQ(ran.status, 0) << ran.output.substr(0, 5000);
    return ran.output;
  }

  // The name of a check: language, database, column type, attribute type,
  // value (and "key" for the key tables).
  std::string failure(const std::string& language, const Table& t, std::size_t attr, std::size_t value) const {
    return language + " " + (kPg ? "pg" : "sqlite") + " " + kColumns[t.column].type + " " + t.attrTypes[attr] + " " +
           (t.key ? "key " : "") + kColumns[t.column].values[value];
  }

  // Counts the checks and fails the test on each that does not hold.
  void verdict(const std::string& language, const std::vector<std::pair<std::string, std::string>>& failures,
               std::size_t checks, std::size_t refused) {
    std::size_t pairs = 0;
    for (const Table& t : tables_)
      if (!t.key) pairs += t.columns.size();
    for (const auto& [name, why] : failures)
      ADD_FAILURE() << name << ": " << why;
    std::cout << language << " on " << (kPg ? "PostgreSQL" : "SQLite") << ": " << pairs
              << " (column type, attribute type) pairs, " << checks << " checks, " << checks - failures.size()
              << " hold (" << refused << " of them by failing naming the column), " << failures.size()
              << " fail\n";
  }

  // Runs the language's program through the steps and judges every row.
  template <class Run> void runTable(const std::string& language, Run run) {
    std::vector<std::pair<std::string, std::string>> failures;
    std::size_t checks = 0, refused = 0;
    const auto before = snapshot();
    const Reports values = reportsOf(run("values"));
    const auto afterValues = snapshot();
    for (const Table& t : tables_) {
      if (t.key) continue;
      const auto& c = kColumns[t.column];
      for (std::size_t k = 0; k < t.columns.size(); ++k)
        for (std::size_t v = 0; v < c.values.size(); ++v) {
          ++checks;
          const std::string id = std::to_string(idOf(k, v)), row = t.name + " " + id;
          const std::string copy = t.name + " " + std::to_string(idOf(k, v) + kCopy);
          const auto report = values.find(row);
          const std::string was = before.count(row) ? before.at(row) : "(none)";
          const std::string now = afterValues.count(row) ? afterValues.at(row) : "(none)";
          std::string why;
          if (report == values.end()) {
            why = "no report";
          } else if (now != was) {
            why = "written back as " + now + " from " + was + " (" + report->second + ")";
          } else if (report->second == "ok") {
            const std::string copied = afterValues.count(copy) ? afterValues.at(copy) : "(none)";
            if (copied != was)
              why = "copied as " + copied + " from " + was;
          } else if (report->second.rfind("error ", 0) != 0 || !namesColumn(report->second, t.columns[k])) {
            why = "failed without naming " + t.columns[k] + ": " + report->second;
          } else {
            ++refused;
          }
          if (!why.empty()) failures.emplace_back(failure(language, t, k, v), why);
        }
    }
    // The key tables: each row reaches its own row only, or fails naming k.
    auto judgeKeys = [&](const std::string& step, const std::map<std::string, std::string>& was,
                         const std::map<std::string, std::string>& now, const Reports& reports) {
      for (const Table& t : tables_) {
        if (!t.key) continue;
        for (std::size_t v = 0; v < kColumns[t.column].values.size(); ++v) {
          const std::string n = std::to_string(v + 1), row = t.name + " " + n;
          if (!before.count(row)) continue;
          ++checks;
          const auto report = reports.find(row);
          const std::string old = was.count(row) ? was.at(row) : "(none)";
          std::string expected = old;
          if (report != reports.end() && report->second == "ok")
            expected = step == "update" ? old.substr(0, old.rfind('|') + 1) + "'r" + n + "x'" : "(none)";
          const std::string actual = now.count(row) ? now.at(row) : "(none)";
          std::string why;
          if (report == reports.end()) {
            why = "no report";
          } else if (report->second != "ok" &&
                     (report->second.rfind("error ", 0) != 0 || !namesColumn(report->second, "k"))) {
            why = step + " failed without naming k: " + report->second;
          }
          // Every row of the table must be as expected, whatever row the
          // step was run on; a row another step reached shows here.
          if (why.empty() && actual != expected) why = step + " left " + actual + " where " + expected + " was expected";
          if (why.empty() && report->second != "ok") ++refused;
          if (!why.empty()) failures.emplace_back(failure(language, t, 0, v) + " " + step, why);
        }
      }
    };
    const Reports updates = reportsOf(run("update"));
    const auto afterUpdates = snapshot();
    judgeKeys("update", afterValues, afterUpdates, updates);
    const Reports deletes = reportsOf(run("delete"));
    judgeKeys("delete", afterUpdates, snapshot(), deletes);
    verdict(language, failures, checks, refused);
  }

  static OwnDataSource* source_;
  std::vector<Table> tables_;
  std::string credentials_, jar_;
};

OwnDataSource* ConversionTable::source_ = nullptr;

TEST_F(ConversionTable, Cpp) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  makeTables("c");
  ASSERT_FALSE(HasFailure());
  mapTables("conv");
  ASSERT_FALSE(HasFailure());
  buildCpp();
  ASSERT_FALSE(HasFailure());
  runTable("C++", [this](const std::string& step) { return runCpp(step); });
}

TEST_F(ConversionTable, Java) {
  const StagedTemplates templates(StagedTemplates::Java);
  makeTables("j");
  ASSERT_FALSE(HasFailure());
  mapTables("conv");
  ASSERT_FALSE(HasFailure());
  buildJava();
  ASSERT_FALSE(HasFailure());
  runTable("Java", [this](const std::string& step) { return runJava(step); });
}

}  // namespace
