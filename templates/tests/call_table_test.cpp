// One table of every conversion a stored-procedure call makes on
// PostgreSQL: for each argument type of a routine and each attribute type
// the mapping offers for it (read from the model, so a newly offered type is
// covered at once), values of that type come back from a routine as its
// return value, as an output and as an input-output argument, and each one
// read goes back in to a routine that answers with the server's own text of
// what it was sent. Outcomes are computed: where the offered type can hold
// the value (an oracle parses the value into the type's domain and lets the
// server store each bind the class could make of it), that text must be,
// byte for byte, the text the server gives for the value itself, and a
// refusal fails the check; where it cannot, the call of the direction must
// fail naming its output or parameter (and, for a C++ output, leave it as it
// was).
//
// The routines of a type i: kr<i>(k) returns value k, ko<i>(k, OUT pout)
// gives it as an output, kio<i>(INOUT pio, OUT seen) gives its argument
// back with the text it saw, and ki<i>(pin) returns the text of what it
// was sent; the procedures kpo<i>(k, OUT pout) and kpio<i>(INOUT pio, OUT
// seen) do as ko<i> and kio<i> do, called as procedures are. Every call
// is registered from the catalog and mapped as the call notebook maps it,
// on the manager of a class of its own per type; both languages run over
// the same routines. The test fails on every check that does not hold,
// naming it; each program prints its counts.
#include "conversion_oracle.hpp"
#include "tableprograms.hpp"
#include "templatetest.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "trellis/isequence.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kiv::testing::CommandResult;
using kiv::testing::runCommand;
using kiv::testing::SampleDatabase;

constexpr const char* kDsn = "kiv_call_table";

// An argument type and its values, as SQL literals cast to the type.
struct TypeCase {
  std::string type;
  std::vector<std::string> values;
};

// Json the server keeps as written (json) or normalises (jsonb): spaces,
// key order and duplicate keys; numbers beyond a double's precision and
// range; quotes, escapes and non-ASCII inside strings; scalars that read
// as a number, a truth value or a date.
const std::vector<std::string> kJsonValues = {
    R"('{"a": "b\"c", "u": "\u00e9\ud83d\ude00", "e": "é"}')", R"('  [1, 2.50 , {"k" : null} ]  ')",
    "'123456789012345678901234567890.123456789'", "'1e400'", R"('{"b": 1, "a": 2, "b": 3}')", "'null'", R"('""')",
    R"('"\\x41 ''q''"')", "'12'", "'-0.5'", "'true'", R"('"2024-02-29"')"};

const std::vector<TypeCase> kTypes = {
    {"smallint", {"0", "-32768", "32767"}},
    {"integer", {"-2147483648", "2147483647", "65536"}},
    {"bigint", {"9223372036854775807", "-9223372036854775808", "9007199254740993"}},
    {"real", {"0.1", "3.4028235e38", "'-0'", "'NaN'", "16777217"}},
    {"double precision", {"0.1", "1.7976931348623157e308", "'-0'", "'NaN'", "5e-324", "9007199254740993"}},
    {"numeric", {"123456789012345678901234567890.123", "-0.001", "'NaN'"}},
    {"money", {"12.34", "1234.56", "90071992547409.93", "92233720368547758.07", "-92233720368547758.08"}},
    {"boolean", {"true", "false"}},
    {"date",
     {"'2024-02-29'", "'1582-10-10'", "'4713-01-01 BC'", "'10000-01-01'", "'5874897-12-31'", "'infinity'", "'-infinity'"}},
    {"timestamp",
     {"'2024-02-29 10:11:12.123456'", "'infinity'", "'294276-12-31 23:59:59.999999'", "'4713-01-01 00:00:00 BC'",
      "'1582-10-10 12:00:00'"}},
    {"timestamptz",
     {"'2024-11-03 05:30:00+00'", "'2024-11-03 06:30:00+00'", "'-infinity'", "'2024-03-10 07:00:00+00'",
      "'1582-10-10 12:00:00+00'"}},
    {"time", {"'10:11:12.5'", "'23:59:59.999999'", "'24:00:00'"}},
    {"timetz", {"'10:11:12+02'", "'23:59:59.5-11'"}},
    {"interval", {"'1 day 02:03:04'", "'-1 year'"}},
    {"text", {"'abc'", "''", "'ab€😀 '", "'1e+20'", "'-1.5e+300'", "'\\x41 \\101 a\\\\b '''"}},
    // Bytes that read as escapes where a text road would take them for one.
    {"bytea", {"'\\x00ff'", "''", "'\\x5c783431'", "'\\x5c313031'", "'\\x615c5c62'"}},
    // The server keeps no length, precision or scale of a routine's argument
    // or output: texts longer than the length and digits beyond the scale
    // pass both ways, and a value cast to the declared type stands for one
    // read from a column of it (padded, rounded).
    {"character(10)",
     {"'abc'", "CAST('abc' AS character(10))", "'abcdefghij'", "'abcdefghijklmn'", "''", "'  a b   '",
      R"('é€😀''"\')", "'12'", "'2024-02-29'", "'10:11:12.5'"}},
    {"character varying(10)",
     {"'abc'", "'abc   '", "'abcdefghijklmn'", "''", R"('é€😀''"\')", "' 12 '", "'-7'", "'2024-02-29 10:11:12'"}},
    {"numeric(9,2)",
     {"1.23456", "12345678901.2345", "CAST(1234567.891 AS numeric(9,2))", "-0.01", "1.50", "'NaN'",
      "CAST(0 AS numeric(9,2))"}},
    // The one-byte type: the first byte of a character of UTF-8 alone is no
    // text, and the server writes a byte above 127 as an octal escape.
    {R"("char")", {"'a'", "''", "' '", "''''", R"('\')", R"(E'\\351')", "'é'", "'7'"}},
    {"json", kJsonValues},
    {"jsonb", kJsonValues},
};

// Checks known to fail, each with why; "*" stands for anything, and a
// pattern ending in "*" for any text it begins. A check that matches is
// counted apart and does not fail the test.
struct KnownFailure {
  const char* language;
  const char* type;
  const char* direction;
  const char* offered;
  const char* value;
  const char* why;
};

// A fault found and not yet mended goes here, e.g.
// {"C++", "date", "out", "*", "'4713-01-01 BC'", "why it fails"}.
const std::vector<KnownFailure> kKnownFailures = {};

bool matches(const char* pattern, const std::string& text) {
  const std::string p = pattern;
  return p == "*" || text == p || (p.size() > 1 && p.back() == '*' && text.rfind(p.substr(0, p.size() - 1), 0) == 0);
}

// ------------------------------------------------------------- the oracle
//
// Whether an attribute type can hold a value, computed as the column table
// computes it (conversion_oracle.hpp): the value is parsed into the type's
// domain and each bind the class could make of it is stored by the server
// in a value of the routine's type; the type holds the value when one of
// them gives the server's text back.
const Oracle kOracle(SampleDatabase::Pg);

// The directions a value comes back in; each goes back in through ki.
const char* const kDirections[] = {"return", "out", "inout", "proc-out", "proc-inout"};

bool isInout(const std::string& direction) { return direction == "inout" || direction == "proc-inout"; }

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// Whether the message names the parameter as a word of its own.
bool namesParameter(const std::string& message, const std::string& name) {
  for (std::size_t at = message.find(name); at != std::string::npos; at = message.find(name, at + 1)) {
    const std::size_t end = at + name.size();
    auto word = [&](std::size_t i) { return std::isalnum(static_cast<unsigned char>(message[i])) || message[i] == '_'; };
    if ((at == 0 || !word(at - 1)) && (end == message.size() || !word(end))) return true;
  }
  return false;
}

// The array of a type's values as the type a routine's argument carries,
// its k-th picked by "[k]".
std::string valuesArray(const TypeCase& c, const std::string& carried) {
  std::string array = "ARRAY[";
  for (std::size_t v = 0; v < c.values.size(); ++v)
    array += (v ? ", " : "") + std::string("CAST(") + c.values[v] + " AS " + carried + ")";
  return array + "]";
}

// The server's text of a value, by its type's own output: a cast to text
// would drop the blanks that pad a character(n) value.
std::string textOf(const std::string& value) {
  return "CASE WHEN " + value + " IS NULL THEN 'NULL' ELSE format('%s', " + value + ") END";
}

class CallTable : public ModelSessionTest {
protected:
  CallTable() : ModelSessionTest("kiv-call-table-") {}

  static void SetUpTestSuite() { source_ = new OwnDataSource(SampleDatabase::Pg, kDsn); }
  static void TearDownTestSuite() {
    delete source_;
    source_ = nullptr;
  }
  void SetUp() override {
    KIV_REQUIRE_PG();
    ModelSessionTest::SetUp();
  }

  static std::string shell(const std::string& sql) {
    CommandResult done = source_->pg().psql("SET client_min_messages = warning;\nSET TimeZone = 'America/New_York';\n" + sql);
    EXPECT_EQ(done.status, 0) << sql.substr(0, 2000) << "\n" << done.output;
    return done.output;
  }

  // The routines and a table per type; the server's text of every value.
  // The values are made of the type the server gives a routine's argument
  // declared of the type, which it asks its catalog for.
  void makeRoutines() {
    std::string sql, expect;
    for (std::size_t i = 0; i < kTypes.size(); ++i) {
      const std::string n = std::to_string(i), t = kTypes[i].type;
      sql += "DROP TABLE IF EXISTS kc" + n + ";\nCREATE TABLE kc" + n + " (id INTEGER PRIMARY KEY, probe " + t + ");\n";
      sql += "CREATE OR REPLACE FUNCTION ki" + n + "(pin " + t + ") RETURNS text LANGUAGE sql AS $$ SELECT " +
             textOf("pin") + " $$;\n";
    }
    shell(sql);
    carried_.assign(kTypes.size(), "");
    for (const std::string& line : lines(shell("SELECT substr(proname, 3) || '|' || quote_ident(typname) FROM pg_proc p "
                                               "JOIN pg_type t ON t.oid = p.proargtypes[0] WHERE proname ~ '^ki[0-9]+$';\n"))) {
      const std::size_t bar = line.find('|');
      if (bar != std::string::npos && std::stoul(line.substr(0, bar)) < kTypes.size())
        carried_[std::stoul(line.substr(0, bar))] = line.substr(bar + 1);
    }
    sql.clear();
    for (std::size_t i = 0; i < kTypes.size(); ++i) {
      const TypeCase& c = kTypes[i];
      ASSERT_FALSE(carried_[i].empty()) << c.type;
      const std::string n = std::to_string(i), t = c.type, array = valuesArray(c, carried_[i]);
      sql += "CREATE OR REPLACE FUNCTION kr" + n + "(k integer) RETURNS " + t + " LANGUAGE sql AS $$ SELECT (" + array +
             ")[k] $$;\n";
      sql += "CREATE OR REPLACE FUNCTION ko" + n + "(k integer, OUT pout " + t + ") LANGUAGE sql AS $$ SELECT (" +
             array + ")[k] $$;\n";
      sql += "CREATE OR REPLACE FUNCTION kio" + n + "(INOUT pio " + t + ", OUT seen text) LANGUAGE sql AS $$ SELECT pio, " +
             textOf("pio") + " $$;\n";
      sql += "CREATE OR REPLACE PROCEDURE kpo" + n + "(k integer, OUT pout " + t +
             ") LANGUAGE plpgsql AS $$ BEGIN pout := (" + array + ")[k]; END $$;\n";
      sql += "CREATE OR REPLACE PROCEDURE kpio" + n + "(INOUT pio " + t +
             ", OUT seen text) LANGUAGE plpgsql AS $$ BEGIN seen := " + textOf("pio") + "; END $$;\n";
      // The oracle reads a money value and a truth value as numbers, and a
      // zoned time stamp as the local time of the program's zone.
      const std::string value = "(" + array + ")[k]";
      const std::string number = t == "money" ? value + "::numeric" : t == "boolean" ? value + "::integer" : value;
      const std::string local = t == "timestamptz" ? value + "::timestamp" : value;
      expect += "SELECT " + n + ", k, " + textOf(value) + ", CAST(" + number +
                " AS text), CAST(" + local + " AS text) FROM generate_series(1, " + std::to_string(c.values.size()) +
                ") AS k;\n";
    }
    shell(sql);
    for (const std::string& line : lines(shell(expect))) {
      std::vector<std::string> cells;
      std::size_t at = 0;
      for (std::size_t end; (end = line.find('|', at)) != std::string::npos; at = end + 1)
        cells.push_back(line.substr(at, end - at));
      cells.push_back(line.substr(at));
      if (cells.size() != 5) continue;
      expected_[cells[0] + " " + cells[1]] = cells[2];
      Stored& s = stored_[cells[0] + " " + cells[1]];
      s.null = false;
      s.text = cells[2];
      s.number = cells[3];
      s.local = cells[4];
    }
  }

  // Which checks must be exact: whether each offered type holds each value,
  // as the server finds by storing every bind the class could make of it in
  // a value of the routine's type.
  void computeHolds(bool java) {
    std::string sql = "BEGIN;\n";
    std::map<std::string, std::string> checkOf;  // bind number -> "i o k"
    std::size_t sequence = 0;
    for (std::size_t i = 0; i < kTypes.size(); ++i) {
      const std::string table = "o" + std::to_string(i);
      sql += "CREATE TEMP TABLE " + table + " (id integer, c " + carried_[i] + ");\n";
      for (std::size_t o = 0; o < offered_[i].size(); ++o)
        for (std::size_t v = 0; v < kTypes[i].values.size(); ++v) {
          const std::string key = std::to_string(i) + " " + std::to_string(o) + " " + std::to_string(v + 1);
          holds_[key] = false;
          const Stored& s = stored_[std::to_string(i) + " " + std::to_string(v + 1)];
          for (const std::string& literal : kOracle.binds(domainOf(offered_[i][o], java), kTypes[i].type, s, java)) {
            const std::string id = std::to_string(++sequence);
            checkOf[id] = key;
            sql += "DO $kiv$BEGIN INSERT INTO " + table + " VALUES (" + id + ", " + literal +
                   "); EXCEPTION WHEN others THEN NULL; END$kiv$;\n";
          }
        }
      sql += "SELECT id || '|' || " + textOf("c") + " FROM " + table + ";\n";
    }
    sql += "COMMIT;\n";
    for (const std::string& line : lines(shell(sql))) {
      const std::size_t bar = line.find('|');
      if (bar == std::string::npos || !checkOf.count(line.substr(0, bar))) continue;
      const std::string& key = checkOf[line.substr(0, bar)];
      const std::size_t last = key.rfind(' ');
      if (line.substr(bar + 1) == expected_[key.substr(0, key.find(' ')) + " " + key.substr(last + 1)]) holds_[key] = true;
    }
  }

  static ClassInfo* classOf(std::size_t i) {
    return GlobClass::instance()->findClass(("Kc" + std::to_string(i)).c_str(), false);
  }

  // Maps the tables, reads the attribute types offered for each argument
  // type (those of the table's column of that type), and registers the
  // calls of each offered type on the class of the type.
  void mapCalls(const std::string& packageName) {
    clearModel();
    KivCreateClass creator;
    QualNameSeq tables = odbcTables(creator, kDsn);
    creator.createPO(tables);
    offered_.assign(kTypes.size(), {});
    for (std::size_t i = 0; i < kTypes.size(); ++i) {
      ClassInfo* cls = classOf(i);
      ASSERT_NE(cls, nullptr) << kTypes[i].type;
      cls->setPackageName(packageName.c_str());
      cls->setFilename(("kc" + std::to_string(i)).c_str());
      for (attrInfo* a : cls->getAttributes()) {
        if (a->getColumn()->getName().str() != "probe") continue;
        ISequence<IString> list;
        a->typeList(list, true);
        for (std::size_t k = 1; k <= list.numberOfElements(); ++k) offered_[i].push_back(list.elementAtPosition(k).str());
      }
      ASSERT_FALSE(offered_[i].empty()) << kTypes[i].type;
      const std::string n = std::to_string(i);
      for (std::size_t o = 0; o < offered_[i].size(); ++o) {
        const std::string type = offered_[i][o], m = std::to_string(o);
        addCall(cls, "kr" + n, "Ret" + m, {{"pret", type}, {"k", ""}});
        addCall(cls, "ko" + n, "Out" + m, {{"k", ""}, {"pout", type}});
        addCall(cls, "kio" + n, "Io" + m, {{"pio", type}, {"seen", ""}});
        addCall(cls, "ki" + n, "In" + m, {{"pret", ""}, {"pin", type}});
        addCall(cls, "kpo" + n, "PrOut" + m, {{"k", ""}, {"pout", type}});
        addCall(cls, "kpio" + n, "PrIo" + m, {{"pio", type}, {"seen", ""}});
      }
    }
  }

  // A call on the manager of the routine, registered from the catalog:
  // each parameter in catalog order mapped as an argument of the name, of
  // the type given or else of its default type.
  static void addCall(ClassInfo* cls, const std::string& routine, const std::string& method,
                      const std::vector<std::pair<std::string, std::string>>& params) {
    DbInfo* db = cls->getDbInfo();
    if (db->getSP(routine.c_str()) == nullptr) codaModel::instance()->addSpFromDb(routine.c_str(), db);
    StoredProcedureInfo* sp = db->getSP(routine.c_str());
    ASSERT_NE(sp, nullptr) << routine;
    ASSERT_EQ(sp->getParameterList().size(), params.size()) << routine;
    auto* call = new StoredProcedureCall(method.c_str(), cls, sp, false);
    for (std::size_t i = 0; i < params.size(); ++i) {
      SqlParamInfo* param = sp->getParameterList()[i];
      auto* mapped = new OOParamInfo(params[i].first.c_str(), param, call, IString(), param->getDirection(), styleArgument);
      if (!params[i].second.empty()) mapped->setType(params[i].second.c_str());
      call->addParameter(mapped);
    }
    ASSERT_TRUE(call->isValid()) << routine << " " << method;
    cls->addSPCManager(call);
  }

  // The C++ program: for every type, offered type and value, the three
  // chains, each printing "DIRECTION I O K ok TEXT", "... ok SEEN|TEXT"
  // (inout), "... error TEXT" (the call of the direction failed, or for a
  // C++ output, "changed" where it failed with its output set) or
  // "... in-error TEXT" (the call of ki failed).
  void buildCpp() {
    std::ostringstream out;
    for (std::size_t i = 0; i < kTypes.size(); ++i) out << "#include \"kc" << i << ".hpp\"\n";
    out << R"(#include "ida/idaexcpt.hpp"
#include <iostream>
#include <optional>
#include <string>
#include <type_traits>

static std::string oneLine(std::string text) {
  for (char& c : text) if (c == '\n') c = ' ';
  return text;
}
template <class M, class A, class B> std::remove_reference_t<A> firstOf(long (M::*)(IDatastoreBaseCLI&, A, B));
template <class M, class A, class B> std::remove_reference_t<B> secondOf(long (M::*)(IDatastoreBaseCLI&, A, B));

// Sends the value through the call of ki; prints the line of the chain.
template <class Manager, class Value>
static void sendBack(IDatastoreBaseCLI& ds, Manager& manager, long (Manager::*in)(IDatastoreBaseCLI&, std::optional<IString>&, Value),
                     const std::string& line, const std::optional<std::remove_cvref_t<Value>>& value, const std::string& seen) {
  if (!value) {
    std::cout << line << " ok " << seen << "NULL\n";
    return;
  }
  try {
    std::optional<IString> text;
    (manager.*in)(ds, text, *value);
    ds.commit();
    std::cout << line << " ok " << seen << (text ? text->str() : std::string("NULL")) << "\n";
  } catch (const IException& e) {
    ds.rollback();
    std::cout << line << " in-error " << oneLine(e.text()) << "\n";
  }
}

#define KIV_CHAINS(CLS, O, COUNT)                                                                      \
  static void run_##CLS##_##O(IDatastoreBaseCLI& ds, int i) {                                          \
    CLS##Manager manager;                                                                              \
    for (int k = 1; k <= COUNT; ++k) {                                                                 \
      const std::string at = " " + std::to_string(i) + " " #O " " + std::to_string(k);                 \
      decltype(firstOf(&CLS##Manager::Ret##O)) returned;                                               \
      bool read = false;                                                                               \
      try {                                                                                            \
        manager.Ret##O(ds, returned, k);                                                               \
        ds.commit();                                                                                   \
        read = true;                                                                                   \
      } catch (const IException& e) {                                                                  \
        ds.rollback();                                                                                 \
        std::cout << "return" << at << (returned ? " changed " : " error ") << oneLine(e.text()) << "\n"; \
      }                                                                                                \
      if (read) sendBack(ds, manager, &CLS##Manager::In##O, "return" + at, returned, "");              \
      decltype(secondOf(&CLS##Manager::Out##O)) output;                                                \
      read = false;                                                                                    \
      try {                                                                                            \
        manager.Out##O(ds, k, output);                                                                 \
        ds.commit();                                                                                   \
        read = true;                                                                                   \
      } catch (const IException& e) {                                                                  \
        ds.rollback();                                                                                 \
        std::cout << "out" << at << (output ? " changed " : " error ") << oneLine(e.text()) << "\n";   \
      }                                                                                                \
      if (read) sendBack(ds, manager, &CLS##Manager::In##O, "out" + at, output, "");                   \
      decltype(secondOf(&CLS##Manager::PrOut##O)) procOutput;                                          \
      read = false;                                                                                    \
      try {                                                                                            \
        manager.PrOut##O(ds, k, procOutput);                                                           \
        ds.commit();                                                                                   \
        read = true;                                                                                   \
      } catch (const IException& e) {                                                                  \
        ds.rollback();                                                                                 \
        std::cout << "proc-out" << at << (procOutput ? " changed " : " error ") << oneLine(e.text()) << "\n";\
      }                                                                                                \
      if (read) sendBack(ds, manager, &CLS##Manager::In##O, "proc-out" + at, procOutput, "");          \
      if (!returned) continue;                                                                         \
      decltype(firstOf(&CLS##Manager::Io##O)) both = *returned;                                        \
      std::optional<IString> seen;                                                                     \
      read = false;                                                                                    \
      try {                                                                                            \
        manager.Io##O(ds, both, seen);                                                                 \
        ds.commit();                                                                                   \
        read = true;                                                                                   \
      } catch (const IException& e) {                                                                  \
        ds.rollback();                                                                                 \
        std::cout << "inout" << at << " error " << oneLine(e.text()) << "\n";                          \
      }                                                                                                \
      if (read) sendBack(ds, manager, &CLS##Manager::In##O, "inout" + at, both,                        \
                         (seen ? seen->str() : std::string("NULL")) + "|");                            \
      decltype(firstOf(&CLS##Manager::PrIo##O)) procBoth = *returned;                                  \
      std::optional<IString> procSeen;                                                                 \
      read = false;                                                                                    \
      try {                                                                                            \
        manager.PrIo##O(ds, procBoth, procSeen);                                                       \
        ds.commit();                                                                                   \
        read = true;                                                                                   \
      } catch (const IException& e) {                                                                  \
        ds.rollback();                                                                                 \
        std::cout << "proc-inout" << at << " error " << oneLine(e.text()) << "\n";                     \
      }                                                                                                \
      if (read) sendBack(ds, manager, &CLS##Manager::In##O, "proc-inout" + at, procBoth,               \
                         (procSeen ? procSeen->str() : std::string("NULL")) + "|");                    \
    }                                                                                                  \
  }

)";
    std::string calls;
    for (std::size_t i = 0; i < kTypes.size(); ++i)
      for (std::size_t o = 0; o < offered_[i].size(); ++o) {
        out << "KIV_CHAINS(Kc" << i << ", " << o << ", " << kTypes[i].values.size() << ")\n";
        calls += "  run_Kc" + std::to_string(i) + "_" + std::to_string(o) + "(ds, " + std::to_string(i) + ");\n";
      }
    out << "\nint main(int, char** argv) {\n  Kc0Datastore ds(argv[1]);\n  ds.connect(argv[1], \"\", \"\");\n"
        << calls << "  ds.disconnect();\n  return 0;\n}\n";
    std::filesystem::create_directories(dir_ / "cpp");
    std::ofstream(dir_ / "cpp/main.cpp") << out.str();
    CommandResult generated = saveAndGenerate(dir_ / "calls.kiv", dir_ / "cpp");
    ASSERT_EQ(generated.status, 0) << generated.output;
    CommandResult compiled = compileCheckProgram(dir_ / "cpp");
    ASSERT_EQ(compiled.status, 0) << compiled.output.substr(0, 20000);
  }
  std::string runCpp() {
    CommandResult ran = runCommand("cd '" + (dir_ / "cpp").string() + "' && TZ=America/New_York ./check " + kDsn);
    EXPECT_EQ(ran.status, 0) << ran.output.substr(0, 5000);
    return ran.output;
  }

  // The Java program, in the steps of the C++ one.
  void buildJava() {
    auto server = *kiv::testing::pgServer();
    const std::string url = "jdbc:postgresql://" + server.host + ":" + std::to_string(server.port) + "/" +
                            source_->pg().name();
    credentials_ = " '" + server.user + "' '" + server.password + "'";
    for (std::size_t i = 0; i < kTypes.size(); ++i) {
      classOf(i)->setDriverName("org.postgresql.Driver");
      classOf(i)->setUrl(url.c_str());
    }
    std::ostringstream out;
    out << "package calls;\n\npublic class CallTableCheck {\n"
        << "  static String oneLine(Exception e) { return String.valueOf(e.getMessage()).replace('\\n', ' '); }\n";
    std::string calls;
    for (std::size_t i = 0; i < kTypes.size(); ++i) {
      const std::string cls = "Kc" + std::to_string(i);
      out << "  static void run_" << cls << "(String user, String password) throws Exception {\n"
          << "    try (" << cls << "Datastore ds = new " << cls << "Datastore()) {\n      ds.connect(user, password);\n"
          << "      " << cls << "Manager manager = new " << cls << "Manager(ds);\n"
          << "      for (int k = 1; k <= " << kTypes[i].values.size() << "; ++k) {\n";
      for (std::size_t o = 0; o < offered_[i].size(); ++o) {
        const std::string m = std::to_string(o), at = " " + std::to_string(i) + " " + m + " \" + k";
        auto sendBack = [&](const std::string& direction, const std::string& value, const std::string& seen) {
          out << "          if (" << value << " == null) {\n"
              << "            System.out.println(\"" << direction << at << " + \" ok \" + " << seen << " + \"NULL\");\n"
              << "          } else {\n            try {\n"
              << "              System.out.println(\"" << direction << at << " + \" ok \" + " << seen
              << " + manager.in" << m << "(" << value << ").getPret());\n"
              << "            } catch (Exception e) {\n"
              << "              System.out.println(\"" << direction << at << " + \" in-error \" + oneLine(e));\n"
              << "            }\n          }\n";
        };
        out << "        {\n          boolean read = false;\n"
            << "          var r = (" << cls << "Manager." << cls << "FromRet" << m << "Map) null;\n"
            << "          try {\n            r = manager.ret" << m << "(k);\n            read = true;\n"
            << "          } catch (Exception e) {\n"
            << "            System.out.println(\"return" << at << " + \" error \" + oneLine(e));\n          }\n"
            << "          if (read) {\n";
        sendBack("return", "r.getPret()", "\"\"");
        out << "          }\n          read = false;\n"
            << "          var q = (" << cls << "Manager." << cls << "FromOut" << m << "Map) null;\n"
            << "          try {\n            q = manager.out" << m << "(k);\n            read = true;\n"
            << "          } catch (Exception e) {\n"
            << "            System.out.println(\"out" << at << " + \" error \" + oneLine(e));\n          }\n"
            << "          if (read) {\n";
        sendBack("out", "q.getPout()", "\"\"");
        out << "          }\n          if (r != null && r.getPret() != null) {\n"
            << "            var b = (" << cls << "Manager." << cls << "FromIo" << m << "Map) null;\n"
            << "            try {\n              b = manager.io" << m << "(r.getPret());\n"
            << "            } catch (Exception e) {\n"
            << "              System.out.println(\"inout" << at << " + \" error \" + oneLine(e));\n            }\n"
            << "            if (b != null) {\n";
        sendBack("inout", "b.getPio()", "String.valueOf(b.getSeen()) + \"|\"");
        out << "            }\n          }\n";
        out << "          read = false;\n"
            << "          var p = (" << cls << "Manager." << cls << "FromPrOut" << m << "Map) null;\n"
            << "          try {\n            p = manager.prOut" << m << "(k);\n            read = true;\n"
            << "          } catch (Exception e) {\n"
            << "            System.out.println(\"proc-out" << at << " + \" error \" + oneLine(e));\n          }\n"
            << "          if (read) {\n";
        sendBack("proc-out", "p.getPout()", "\"\"");
        out << "          }\n          if (r != null && r.getPret() != null) {\n"
            << "            var c = (" << cls << "Manager." << cls << "FromPrIo" << m << "Map) null;\n"
            << "            try {\n              c = manager.prIo" << m << "(r.getPret());\n"
            << "            } catch (Exception e) {\n"
            << "              System.out.println(\"proc-inout" << at << " + \" error \" + oneLine(e));\n            }\n"
            << "            if (c != null) {\n";
        sendBack("proc-inout", "c.getPio()", "String.valueOf(c.getSeen()) + \"|\"");
        out << "            }\n          }\n        }\n";
      }
      out << "      }\n    }\n  }\n";
      calls += "    run_" + cls + "(args[0], args[1]);\n";
    }
    out << "  public static void main(String[] args) throws Exception {\n" << calls << "  }\n}\n";
    const std::string text = out.str();
    std::filesystem::create_directories(dir_ / "java/calls");
    CommandResult generated = saveAndGenerate(dir_ / "calls.kiv", dir_ / "java");
    ASSERT_EQ(generated.status, 0) << generated.output;
    std::ofstream(dir_ / "java/calls/CallTableCheck.java") << text;
    CommandResult compiled = compileJava(dir_ / "java");
    ASSERT_EQ(compiled.status, 0) << compiled.output.substr(0, 20000);
  }
  std::string runJava() {
    CommandResult ran = runCommand("cd '" + (dir_ / "java").string() + "' && TZ=America/New_York '" + env("KIV_JAVA") +
                                   "' " + kQuickJvm + " -cp 'classes:" + env("KIV_PG_JDBC_JAR") + "' calls.CallTableCheck" +
                                   credentials_);
    EXPECT_EQ(ran.status, 0) << ran.output.substr(0, 5000);
    return ran.output;
  }

  // Judges every chain the program reported; fails the test on each check
  // that does not hold and prints the counts.
  void judge(const std::string& language, const std::string& output) {
    std::map<std::string, std::string> reports;  // "direction i o k" -> "ok ..." / "error ..."
    for (const std::string& line : lines(output)) {
      std::istringstream in(line);
      std::string direction, i, o, k, rest;
      in >> direction >> i >> o >> k;
      std::getline(in, rest);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      if (std::find(std::begin(kDirections), std::end(kDirections), direction) != std::end(kDirections))
        reports[direction + " " + i + " " + o + " " + k] = rest;
    }
    std::size_t checks = 0, mustBeExact = 0, mustRefuse = 0, known = 0, failing = 0;
    for (std::size_t i = 0; i < kTypes.size(); ++i)
      for (std::size_t o = 0; o < offered_[i].size(); ++o)
        for (std::size_t v = 0; v < kTypes[i].values.size(); ++v) {
          const std::string key = std::to_string(i) + " " + std::to_string(o) + " " + std::to_string(v + 1);
          const std::string& text = expected_[std::to_string(i) + " " + std::to_string(v + 1)];
          const bool holds = holds_[key];
          for (const std::string direction : kDirections) {
            const auto report = reports.find(direction + " " + key);
            // An input-output check runs only with a value read to send.
            if (report == reports.end() && isInout(direction)) continue;
            ++checks;
            ++(holds ? mustBeExact : mustRefuse);
            const std::string parameter = direction == std::string("return") ? "pret"
                                          : isInout(direction)               ? "pio"
                                                                             : "pout";
            const std::string said = report == reports.end() ? "" : report->second;
            std::string why;
            if (report == reports.end()) {
              why = "no report";
            } else if (holds) {
              // The type holds the value: it comes back, byte for byte.
              const std::string want = (isInout(direction) ? text + "|" : "") + text;
              if (said != "ok " + want) why = "a value the type holds came back as: " + said + " (the server gives " + want + ")";
            } else if (said.rfind("error ", 0) != 0 || !namesParameter(said, parameter)) {
              // It does not: the call of the direction fails naming its
              // output or parameter, and leaves a C++ output as it was.
              why = "a value the type cannot hold was not refused naming " + parameter + ": " + said;
            } else if (said.find(" input") != std::string::npos ||
                       (offered_[i][o].rfind("I", 0) == 0 && offered_[i][o] != "IString" &&
                        said.find("as IString") != std::string::npos)) {
              // The refusal names the output as one, and the attribute's own
              // type rather than another.
              why = "the refusal calls the output an input or names another type: " + said;
            }
            if (why.empty()) continue;
            bool isKnown = false;
            for (const KnownFailure& k : kKnownFailures)
              isKnown = isKnown || (matches(k.language, language) && matches(k.type, kTypes[i].type) &&
                                    matches(k.direction, direction) && matches(k.offered, offered_[i][o]) &&
                                    matches(k.value, kTypes[i].values[v]));
            if (isKnown) {
              ++known;
              std::cout << "known: " << name(language, i, o, v, direction) << ": " << why << "\n";
            } else {
              ++failing;
              std::cout << "FAILS " << name(language, i, o, v, direction) << ": " << why << "\n";
              ADD_FAILURE() << name(language, i, o, v, direction) << ": " << why;
            }
          }
        }
    std::size_t pairs = 0;
    for (const auto& types : offered_) pairs += types.size();
    std::cout << language << " calls on PostgreSQL: " << pairs << " (argument type, offered type) pairs, " << checks
              << " checks, " << mustBeExact << " must be exact, " << mustRefuse << " must refuse, " << known
              << " known to fail, " << failing << " failing\n";
  }

  std::string name(const std::string& language, std::size_t i, std::size_t o, std::size_t v,
                   const std::string& direction) const {
    return language + " " + kTypes[i].type + " " + direction + " as " + offered_[i][o] + " " + kTypes[i].values[v];
  }

  static OwnDataSource* source_;
  std::map<std::string, std::string> expected_;  // "i k" -> the server's text
  std::map<std::string, Stored> stored_;         // "i k" -> the value as the oracle reads it
  std::map<std::string, bool> holds_;            // "i o k" -> whether the offered type holds the value
  std::vector<std::vector<std::string>> offered_;
  std::vector<std::string> carried_;  // the type the server gives each argument type of a routine
  std::string credentials_;
};

OwnDataSource* CallTable::source_ = nullptr;

TEST_F(CallTable, Cpp) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  makeRoutines();
  ASSERT_FALSE(HasFailure());
  mapCalls("calls");
  ASSERT_FALSE(HasFailure());
  computeHolds(false);
  buildCpp();
  ASSERT_FALSE(HasFailure());
  judge("C++", runCpp());
}

TEST_F(CallTable, Java) {
  const StagedTemplates templates(StagedTemplates::Java);
  makeRoutines();
  ASSERT_FALSE(HasFailure());
  mapCalls("calls");
  ASSERT_FALSE(HasFailure());
  computeHolds(true);
  buildJava();
  ASSERT_FALSE(HasFailure());
  judge("Java", runJava());
}

// ------------------------------------------------ inputs finer than places
//
// A call's input for a parameter with places after the point, given finer
// than them, is refused naming the parameter and the value before the
// routine runs: the server would round it (123.456 to 123.46 for money)
// and the routine would run with another value. Money keeps two places; a
// numeric parameter keeps what its mapping declares (the server keeps no
// scale of a routine's parameter, so one the mapping leaves undeclared
// takes every digit, and the server runs it with every digit). Each value
// goes as a double, a decimal and a text on the function, function
// input-output, procedure and procedure input-output roads; every routine
// notes each run in a table, so a refusal shows the routine did not run and
// a value at scale that it ran once with the value as given, in plain
// digits (a double of 1e+16 is no money text).
struct PlacesType {
  const char* type;
  int declaredScale;  // the scale the mapping declares, -1 for the catalog's
  int places;         // the places kept, -1 for every one
};
const PlacesType kPlacesTypes[] = {{"money", -1, 2}, {"numeric(9,2)", 2, 2}, {"numeric", -1, -1}};

struct PlacesInput {
  const char* forms;  // 'd' double, 'b' decimal, 's' text
  const char* value;  // as a double's literal and a text
  const char* plain;  // its plain digits, as a decimal's text
  int places;
};
const PlacesInput kPlacesInputs[] = {
    {"dbs", "123.456", "123.456", 3},
    {"dbs", "1e-10", "0.0000000001", 10},
    {"dbs", "-0.005", "-0.005", 3},
    {"dbs", "123.45", "123.45", 2},
    {"dbs", "0.01", "0.01", 2},
    {"dbs", " 12.5 ", "12.5", 1},
    {"d", "1e16", "10000000000000000", 0},
};

struct PlacesForm {
  char form;
  const char* cpp;
  const char* java;
};
const PlacesForm kPlacesForms[] = {{'d', "double", "Double"}, {'b', "IBinaryCodedDecimal", "BigDecimal"},
                                   {'s', "IString", "String"}};
const char* const kPlacesRoads[] = {"function", "function-inout", "procedure", "procedure-inout"};

// The value of a form as a C++ or Java expression.
std::string placesLiteral(const PlacesInput& input, char form, bool java) {
  if (form == 'd') return std::string(java ? "Double.valueOf(" : "double(") + input.value + ")";
  if (form == 'b') return std::string(java ? "new java.math.BigDecimal(\"" : "IBinaryCodedDecimal(\"") + input.plain + "\")";
  return std::string(java ? "\"" : "IString(\"") + input.value + (java ? "\"" : "\")");
}

// The server's text of an input at scale as the routine sees it as a
// number: money's two places, a numeric's digits as sent.
std::string placesSeen(const PlacesType& type, const PlacesInput& input) {
  std::string plain = input.plain;
  if (std::string(type.type) == "money") {
    const std::size_t point = plain.find('.');
    const std::size_t have = point == std::string::npos ? 0 : plain.size() - point - 1;
    if (point == std::string::npos) plain += ".";
    plain.append(2 - std::min<std::size_t>(have, 2), '0');
    if (have > 2) plain.erase(point + 3);
  }
  return plain;
}

class CallPlaces : public CallTable {
protected:
  void run(bool java) {
    shell("DROP TABLE IF EXISTS kp, kpruns;\nCREATE TABLE kp (id INTEGER PRIMARY KEY, m money);\n"
          "CREATE TABLE kpruns (k integer);\n");
    std::string sql;
    for (std::size_t t = 0; t < std::size(kPlacesTypes); ++t) {
      const std::string n = std::to_string(t), type = kPlacesTypes[t].type;
      const std::string note = "INSERT INTO kpruns VALUES (k); ";
      sql += "CREATE OR REPLACE FUNCTION kpf" + n + "(k integer, amount " + type +
             ") RETURNS text LANGUAGE plpgsql AS $$ BEGIN " + note + "RETURN CAST(amount AS numeric)::text; END $$;\n";
      sql += "CREATE OR REPLACE FUNCTION kpfio" + n + "(k integer, INOUT amount " + type +
             ", OUT seen text) LANGUAGE plpgsql AS $$ BEGIN " + note + "seen := CAST(amount AS numeric)::text; END $$;\n";
      sql += "CREATE OR REPLACE PROCEDURE kpp" + n + "(k integer, amount " + type +
             ", OUT seen text) LANGUAGE plpgsql AS $$ BEGIN " + note + "seen := CAST(amount AS numeric)::text; END $$;\n";
      sql += "CREATE OR REPLACE PROCEDURE kppio" + n + "(k integer, INOUT amount " + type +
             ", OUT seen text) LANGUAGE plpgsql AS $$ BEGIN " + note + "seen := CAST(amount AS numeric)::text; END $$;\n";
    }
    shell(sql);

    clearModel();
    KivCreateClass creator;
    QualNameSeq all = odbcTables(creator, kDsn), tables;
    for (std::size_t k = 1; k <= all.numberOfElements(); ++k)
      if (all.elementAtPosition(k).getName() == "kp") tables.addAsLast(all.elementAtPosition(k));
    ASSERT_EQ(tables.numberOfElements(), 1u);
    creator.createPO(tables);
    ClassInfo* cls = GlobClass::instance()->findClass("Kp", false);
    ASSERT_NE(cls, nullptr);
    cls->setPackageName("calls");
    cls->setFilename("kp");
    for (std::size_t t = 0; t < std::size(kPlacesTypes); ++t) {
      const std::string n = std::to_string(t);
      for (const char* routine : {"kpf", "kpfio", "kpp", "kppio"}) {
        const std::string name = routine + n;
        if (cls->getDbInfo()->getSP(name.c_str()) == nullptr) codaModel::instance()->addSpFromDb(name.c_str(), cls->getDbInfo());
        StoredProcedureInfo* sp = cls->getDbInfo()->getSP(name.c_str());
        ASSERT_NE(sp, nullptr) << name;
        // The scale a user declares for the parameter in the mapping.
        for (SqlParamInfo* param : sp->getParameterList())
          if (param->getName() == "amount" && kPlacesTypes[t].declaredScale >= 0) {
            param->setPrecision(9);
            param->setScale(kPlacesTypes[t].declaredScale);
          }
      }
      for (const PlacesForm& form : kPlacesForms) {
        const std::string type = java ? form.java : form.cpp, m = n + form.form;
        addCall(cls, "kpf" + n, "F" + m, {{"pret", ""}, {"k", ""}, {"amount", type}});
        addCall(cls, "kpfio" + n, "Fio" + m, {{"k", ""}, {"amount", type}, {"seen", ""}});
        addCall(cls, "kpp" + n, "P" + m, {{"k", ""}, {"amount", type}, {"seen", ""}});
        addCall(cls, "kppio" + n, "Pio" + m, {{"k", ""}, {"amount", type}, {"seen", ""}});
      }
    }
    if (HasFailure()) return;

    // Every case, numbered: what must come of it ("" for a refusal).
    struct Expect {
      std::string name, seen, value, plain;
    };
    std::vector<Expect> expects;
    std::ostringstream calls;
    for (std::size_t t = 0; t < std::size(kPlacesTypes); ++t)
      for (const PlacesForm& form : kPlacesForms)
        for (const PlacesInput& input : kPlacesInputs) {
          if (!std::strchr(input.forms, form.form)) continue;
          const PlacesType& type = kPlacesTypes[t];
          const bool refused = type.places >= 0 && input.places > type.places;
          const std::string m = std::to_string(t) + form.form, value = placesLiteral(input, form.form, java);
          const std::string cppType = form.cpp;
          for (const char* road : kPlacesRoads) {
            const std::size_t k = expects.size() + 1;
            expects.push_back({std::string(road) + " " + type.type + " " + (java ? form.java : form.cpp) + " '" +
                                   input.value + "'",
                               refused ? "" : placesSeen(type, input), input.value, input.plain});
            const std::string K = std::to_string(k), r = road;
            if (java) {
              const std::string method = r == "function" ? "f" : r == "function-inout" ? "fio" : r == "procedure" ? "p" : "pio";
              const std::string getter = r == "function" ? "getPret" : "getSeen";
              calls << "    try {\n      System.out.println(\"" << K << " ok \" + manager." << method << m << "(" << K
                    << ", " << value << ")." << getter << "());\n    } catch (Exception e) {\n"
                    << "      System.out.println(\"" << K << " error \" + oneLine(e));\n    }\n";
            } else {
              calls << "  try {\n    std::optional<IString> seen;\n";
              if (r == "function") {
                calls << "    manager.F" << m << "(ds, seen, " << K << ", " << value << ");\n";
              } else if (r == "procedure") {
                calls << "    manager.P" << m << "(ds, " << K << ", " << value << ", seen);\n";
              } else {
                calls << "    std::optional<" << cppType << "> both = " << value << ";\n    manager."
                      << (r == "function-inout" ? "Fio" : "Pio") << m << "(ds, " << K << ", both, seen);\n";
              }
              calls << "    ds.commit();\n    std::cout << \"" << K
                    << " ok \" << (seen ? seen->str() : std::string(\"NULL\")) << \"\\n\";\n"
                    << "  } catch (const IException& e) {\n    ds.rollback();\n    std::cout << \"" << K
                    << " error \" << oneLine(e.text()) << \"\\n\";\n  }\n";
            }
          }
        }

    std::string output;
    if (java) {
      auto server = *kiv::testing::pgServer();
      cls->setDriverName("org.postgresql.Driver");
      cls->setUrl(("jdbc:postgresql://" + server.host + ":" + std::to_string(server.port) + "/" + source_->pg().name()).c_str());
      std::filesystem::create_directories(dir_ / "java/calls");
      CommandResult generated = saveAndGenerate(dir_ / "places.kiv", dir_ / "java");
      ASSERT_EQ(generated.status, 0) << generated.output;
      std::ofstream(dir_ / "java/calls/PlacesCheck.java")
          << "package calls;\n\npublic class PlacesCheck {\n"
          << "  static String oneLine(Exception e) { return String.valueOf(e.getMessage()).replace('\\n', ' '); }\n"
          << "  public static void main(String[] args) throws Exception {\n"
          << "    try (KpDatastore ds = new KpDatastore()) {\n    ds.connect(args[0], args[1]);\n"
          << "    KpManager manager = new KpManager(ds);\n"
          << calls.str() << "    }\n  }\n}\n";
      CommandResult compiled = compileJava(dir_ / "java");
      ASSERT_EQ(compiled.status, 0) << compiled.output.substr(0, 20000);
      CommandResult ran = runCommand("cd '" + (dir_ / "java").string() + "' && '" + env("KIV_JAVA") + "' " + kQuickJvm +
                                     " -cp 'classes:" + env("KIV_PG_JDBC_JAR") + "' calls.PlacesCheck '" + server.user +
                                     "' '" + server.password + "'");
      EXPECT_EQ(ran.status, 0) << ran.output.substr(0, 5000);
      output = ran.output;
    } else {
      std::filesystem::create_directories(dir_ / "cpp");
      std::ofstream(dir_ / "cpp/main.cpp")
          << "#include \"kp.hpp\"\n#include \"ida/idaexcpt.hpp\"\n#include <iostream>\n#include <optional>\n"
          << "#include <string>\n\nstatic std::string oneLine(std::string text) {\n"
          << "  for (char& c : text) if (c == '\\n') c = ' ';\n  return text;\n}\n\n"
          << "int main(int, char** argv) {\n  KpDatastore ds(argv[1]);\n  ds.connect(argv[1], \"\", \"\");\n"
          << "  KpManager manager;\n" << calls.str() << "  ds.disconnect();\n  return 0;\n}\n";
      CommandResult generated = saveAndGenerate(dir_ / "places.kiv", dir_ / "cpp");
      ASSERT_EQ(generated.status, 0) << generated.output;
      CommandResult compiled = compileCheckProgram(dir_ / "cpp");
      ASSERT_EQ(compiled.status, 0) << compiled.output.substr(0, 20000);
      CommandResult ran = runCommand("cd '" + (dir_ / "cpp").string() + "' && ./check " + kDsn);
      EXPECT_EQ(ran.status, 0) << ran.output.substr(0, 5000);
      output = ran.output;
    }

    std::map<std::size_t, std::string> said;
    for (const std::string& line : lines(output)) {
      const std::size_t space = line.find(' ');
      if (space != std::string::npos && space > 0 &&
          line.find_first_not_of("0123456789") == space)
        said[std::stoul(line.substr(0, space))] = line.substr(space + 1);
    }
    std::map<std::size_t, int> runs;
    for (const std::string& line : lines(shell("SELECT k || '|' || count(*) FROM kpruns GROUP BY k;\n"))) {
      const std::size_t bar = line.find('|');
      if (bar != std::string::npos && bar > 0 && line.find_first_not_of("0123456789") == bar)
        runs[std::stoul(line.substr(0, bar))] = std::stoi(line.substr(bar + 1));
    }
    std::size_t refusals = 0;
    for (std::size_t k = 1; k <= expects.size(); ++k) {
      const Expect& e = expects[k - 1];
      const std::string& got = said[k];
      if (e.seen.empty()) {
        ++refusals;
        // Refused before the routine ran, naming the parameter and the
        // value (as given or in its plain digits), for the places.
        EXPECT_EQ(runs[k], 0) << e.name << ": the routine ran";
        EXPECT_TRUE(got.rfind("error ", 0) == 0 && namesParameter(got, "amount") &&
                    (got.find(e.plain) != std::string::npos ||
                     got.find(std::string(e.value).substr(std::string(e.value).find_first_not_of(' '))) != std::string::npos) &&
                    got.find("digits after the decimal point") != std::string::npos)
            << e.name << ": " << got;
      } else {
        EXPECT_EQ(got, "ok " + e.seen) << e.name;
        EXPECT_EQ(runs[k], 1) << e.name << ": runs of the routine";
      }
    }
    std::cout << (java ? "Java" : "C++") << ": " << expects.size() << " call inputs, " << refusals << " refused\n";
    shell("DROP TABLE IF EXISTS kp, kpruns;\n");
  }
};

TEST_F(CallPlaces, InputsFinerThanTheirParameterAreRefusedInCpp) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  run(false);
}

TEST_F(CallPlaces, InputsFinerThanTheirParameterAreRefusedInJava) {
  const StagedTemplates templates(StagedTemplates::Java);
  run(true);
}

// ------------------------------------------- Java calls name their routine
//
// A Java call reaches the routine of the parameter types its mapping holds
// whatever the Java type of its argument: each routine below takes a
// numeric (or money) and notes its run, and after the classes were
// generated each gets an overload of text, which an argument sent as
// untyped text would reach. Every argument type (BigDecimal, Double,
// Integer, Long, String, null) goes on each road: a function's return
// value, a procedure without outputs, a function's input-output argument,
// a money parameter, a call returning rows, and a call on an object. Each
// call runs its numeric routine once and the text one never; once the
// numeric routine is dropped the call is refused naming it and runs none.
//
// A call that returns rows reads its columns by their names: routines
// re-made after generation with their columns swapped read right; one
// giving a column more, one lacking a column, and one whose column holds
// a number its attribute cannot are refused naming the routine and the
// column. An object call whose second output fails to read leaves the
// object as it was.
struct CastRoad {
  const char* routine;  // the routine's name
  const char* param;    // its argument's type
  const char* made;     // the routine before generation, its body's head
};

class CallCasts : public CallTable {
protected:
  // The call of a routine of the catalog with each parameter mapped as the
  // pair gives it: an attribute of that name where the type is "@", else
  // an argument of the type given (or its default type).
  static void addMapped(ClassInfo* cls, const std::string& routine, const std::string& method, bool object,
                        const std::vector<std::pair<std::string, std::string>>& params) {
    DbInfo* db = cls->getDbInfo();
    if (db->getSP(routine.c_str()) == nullptr) codaModel::instance()->addSpFromDb(routine.c_str(), db);
    StoredProcedureInfo* sp = db->getSP(routine.c_str());
    ASSERT_NE(sp, nullptr) << routine;
    ASSERT_EQ(sp->getParameterList().size(), params.size()) << routine;
    auto* call = new StoredProcedureCall(method.c_str(), cls, sp, object);
    for (std::size_t i = 0; i < params.size(); ++i) {
      SqlParamInfo* param = sp->getParameterList()[i];
      const bool attribute = params[i].second == "@";
      auto* mapped = new OOParamInfo(params[i].first.c_str(), param, call, IString(), param->getDirection(),
                                     attribute ? styleAttribute : styleArgument);
      if (!attribute && !params[i].second.empty()) mapped->setType(params[i].second.c_str());
      call->addParameter(mapped);
    }
    ASSERT_TRUE(call->isValid()) << routine << " " << method;
    if (object) cls->addSPCPO(call); else cls->addSPCManager(call);
  }
};

TEST_F(CallCasts, JavaCallsReachTheRoutineOfTheirMappingAndReadRowsByName) {
  const StagedTemplates templates(StagedTemplates::Java);
  const std::string note = "INSERT INTO kcruns VALUES (k, '";
  shell("DROP TABLE IF EXISTS kcast, kcruns;\nCREATE TABLE kcast (id INTEGER PRIMARY KEY, note text);\n"
        "CREATE TABLE kcruns (k integer, via text);\n"
        "DO $$ DECLARE r regprocedure; BEGIN FOR r IN SELECT oid::regprocedure FROM pg_proc"
        " WHERE proname ~ '^kc(f|m|p|io|r[0-9]?|obj)$' LOOP EXECUTE 'DROP ROUTINE ' || r; END LOOP; END $$;\n");
  // Each routine answers with what it saw and which of its overloads ran.
  auto routines = [&](const std::string& type) {
    const std::string seen = "'" + type + ":' || coalesce(CAST(x AS numeric)::text, 'NULL')";
    return "CREATE OR REPLACE FUNCTION kcf(k integer, x " + type + ") RETURNS text LANGUAGE plpgsql AS $$ BEGIN " +
           note + type + "'); RETURN " + seen + "; END $$;\n" +
           "CREATE OR REPLACE FUNCTION kcm(k integer, x " + (type == "numeric" ? "money" : type) +
           ") RETURNS text LANGUAGE plpgsql AS $$ BEGIN " + note + type + "'); RETURN " + seen + "; END $$;\n" +
           "CREATE OR REPLACE PROCEDURE kcp(k integer, x " + type + ") LANGUAGE plpgsql AS $$ BEGIN " + note +
           type + "'); END $$;\n" +
           "CREATE OR REPLACE FUNCTION kcio(k integer, INOUT x " + type + ", OUT seen text) LANGUAGE plpgsql AS $$ BEGIN " +
           note + type + "'); seen := " + seen + "; END $$;\n" +
           "CREATE OR REPLACE FUNCTION kcr(k integer, x " + type + ") RETURNS TABLE(id integer, note text) "
           "LANGUAGE plpgsql AS $$ BEGIN " + note + type + "'); RETURN QUERY SELECT k, " + seen + "; END $$;\n";
  };
  shell(routines("numeric") +
        "CREATE FUNCTION kcr1() RETURNS TABLE(id integer, note text) LANGUAGE sql AS $$ SELECT 1, 'one' $$;\n"
        "CREATE FUNCTION kcr2() RETURNS TABLE(id integer, note text) LANGUAGE sql AS $$ SELECT 2, 'two' $$;\n"
        "CREATE FUNCTION kcr3() RETURNS TABLE(id integer, note text) LANGUAGE sql AS $$ SELECT 3, 'three' $$;\n"
        "CREATE FUNCTION kcr4() RETURNS TABLE(id integer, note text) LANGUAGE sql AS $$ SELECT 4, 'four' $$;\n"
        "CREATE FUNCTION kcobj(OUT note text, OUT id integer) LANGUAGE sql AS $$ SELECT 'changed', 5 $$;\n");

  clearModel();
  KivCreateClass creator;
  QualNameSeq all = odbcTables(creator, kDsn), tables;
  for (std::size_t k = 1; k <= all.numberOfElements(); ++k)
    if (all.elementAtPosition(k).getName() == "kcast") tables.addAsLast(all.elementAtPosition(k));
  ASSERT_EQ(tables.numberOfElements(), 1u);
  creator.createPO(tables);
  ClassInfo* cls = GlobClass::instance()->findClass("Kcast", false);
  ASSERT_NE(cls, nullptr);
  cls->setPackageName("calls");
  cls->setFilename("kcast");

  // The argument types, each with its value as a Java expression and the
  // text the numeric routine sees of it (money's two places).
  struct Form {
    const char* tag;
    const char* type;
    const char* value;
    const char* seen;
    const char* money;
  };
  const Form forms[] = {{"B", "BigDecimal", "new java.math.BigDecimal(\"1.25\")", "1.25", "1.25"},
                        {"D", "Double", "Double.valueOf(2.5)", "2.5", "2.50"},
                        {"I", "Integer", "Integer.valueOf(3)", "3", "3.00"},
                        {"L", "Long", "Long.valueOf(4)", "4", "4.00"},
                        {"S", "String", "\"1e16\"", "10000000000000000", "10000000000000000.00"},
                        {"N", "Double", "(Double) null", "NULL", "NULL"}};
  const char* const roads[] = {"kcf", "kcm", "kcp", "kcio", "kcr"};
  for (const Form& f : forms)
    for (const std::string road : roads) {
      const std::string m = std::string(road == "kcf" ? "F" : road == "kcm" ? "M" : road == "kcp" ? "P" : road == "kcio" ? "Io" : "R") + f.tag;
      if (road == "kcf" || road == "kcm") addMapped(cls, road, m, false, {{"pret", ""}, {"k", ""}, {"x", f.type}});
      if (road == "kcp") addMapped(cls, road, m, false, {{"k", ""}, {"x", f.type}});
      if (road == "kcio") addMapped(cls, road, m, false, {{"k", ""}, {"x", f.type}, {"seen", ""}});
      if (road == "kcr") addMapped(cls, road, m, false, {{"k", ""}, {"x", f.type}, {"id", "@"}, {"note", "@"}});
    }
  addMapped(cls, "kcf", "ObjD", true, {{"note", "@"}, {"k", ""}, {"x", "Double"}});
  for (const char* r : {"kcr1", "kcr2", "kcr3", "kcr4"}) addMapped(cls, r, std::string("Rows") + (r + 3), false, {{"id", "@"}, {"note", "@"}});
  addMapped(cls, "kcobj", "Half", true, {{"note", "@"}, {"id", "@"}});
  if (HasFailure()) return;

  // Every case, numbered: its name, what it prints, and the overload that
  // must have run ("" for none).
  struct Expect {
    std::string name, said, via;
  };
  std::vector<Expect> expects;
  std::ostringstream calls;
  auto call = [&](const std::string& name, const std::string& expression, const std::string& said, const std::string& via) {
    const std::string k = std::to_string(expects.size() + 1);
    expects.push_back({name, said, via});
    calls << "    try {\n      System.out.println(\"" << k << " \" + " << expression << ");\n    } catch (Exception e) {\n"
          << "      System.out.println(\"" << k << " error \" + oneLine(e));\n    }\n";
  };
  for (const Form& f : forms)
    for (const std::string road : roads) {
      const std::string k = std::to_string(expects.size() + 1), tag = f.tag;
      const std::string seen = std::string(road == "kcm" ? f.money : f.seen);
      if (road == "kcf") call("function " + tag, "manager.fF" + tag + "(" + k + ", " + f.value + ").getPret()", "numeric:" + seen, "numeric");
      if (road == "kcm") call("money " + tag, "manager.fM" + tag + "(" + k + ", " + f.value + ").getPret()", "numeric:" + seen, "numeric");
      if (road == "kcp") call("procedure " + tag, "(manager.pP" + tag + "(" + k + ", " + f.value + ") != null ? \"ran\" : \"\")", "ran", "numeric");
      if (road == "kcio") call("inout " + tag, "manager.fIo" + tag + "(" + k + ", " + f.value + ").getSeen()", "numeric:" + std::string(f.seen), "numeric");
      if (road == "kcr") call("rows " + tag, "rowText(manager.fR" + tag + "(" + k + ", " + f.value + ").getRows())", k + " numeric:" + std::string(f.seen), "numeric");
    }
  {
    const std::string k = std::to_string(expects.size() + 1);
    call("object call", "objectCall(ds, " + k + ")", "numeric:2.5", "numeric");
  }
  call("rows swapped", "rowText(manager.rows1().getRows())", "1 one", "");
  call("rows with a column more", "rowText(manager.rows2().getRows())", "error kcr2 extra", "");
  call("rows lacking a column", "rowText(manager.rows3().getRows())", "error kcr3 note", "");
  call("rows beyond the attribute", "rowText(manager.rows4().getRows())", "error id", "");
  call("object call failing halfway", "halfCall(ds)", "kept", "");
  const std::size_t dropped = expects.size() + 1;
  call("numeric routine dropped", "manager.fFD(" + std::to_string(dropped) + ", Double.valueOf(2.5)).getPret()", "error kcf", "");

  // The Java method names: a method's first letter is lower-cased.
  std::string program = calls.str();
  auto lower = [&](const std::string& from, const std::string& to) {
    for (std::size_t at = program.find(from); at != std::string::npos; at = program.find(from, at + to.size()))
      program.replace(at, from.size(), to);
  };
  lower("manager.fF", "manager.f");
  lower("manager.fM", "manager.m");
  lower("manager.pP", "manager.p");
  lower("manager.fIo", "manager.io");
  lower("manager.fR", "manager.r");

  auto server = *kiv::testing::pgServer();
  cls->setDriverName("org.postgresql.Driver");
  cls->setUrl(("jdbc:postgresql://" + server.host + ":" + std::to_string(server.port) + "/" + source_->pg().name()).c_str());
  std::filesystem::create_directories(dir_ / "java/calls");
  CommandResult generated = saveAndGenerate(dir_ / "casts.kiv", dir_ / "java");
  ASSERT_EQ(generated.status, 0) << generated.output;
  std::ofstream(dir_ / "java/calls/CastsCheck.java")
      << "package calls;\n\npublic class CastsCheck {\n"
      << "  static String oneLine(Exception e) { return String.valueOf(e.getMessage()).replace('\\n', ' '); }\n"
      << "  static String rowText(java.util.List<Kcast> rows) {\n    StringBuilder text = new StringBuilder();\n"
      << "    for (Kcast row : rows) text.append(text.length() == 0 ? \"\" : \";\").append(row.getId()).append(' ')"
         ".append(row.getNote());\n    return text.toString();\n  }\n"
      << "  static String objectCall(KcastDatastore ds, int k) throws Exception {\n"
      << "    Kcast o = new Kcast(ds);\n    o.ObjD(k, 2.5);\n    return o.getNote();\n  }\n"
      << "  static String halfCall(KcastDatastore ds) {\n    Kcast o = new Kcast(ds);\n    o.setId(7);\n"
      << "    o.setNote(\"kept\");\n    try {\n      o.Half();\n      return \"ran: \" + o.getNote();\n"
      << "    } catch (java.sql.SQLException e) {\n      return o.getNote() + (o.getId() == 7 ? \"\" : \" id changed\");\n"
      << "    }\n  }\n"
      << "  public static void main(String[] args) throws Exception {\n"
      << "    try (KcastDatastore ds = new KcastDatastore()) {\n    ds.connect(args[0], args[1]);\n"
      << "    KcastManager manager = new KcastManager(ds);\n"
      << program << "    }\n  }\n}\n";
  CommandResult compiled = compileJava(dir_ / "java");
  ASSERT_EQ(compiled.status, 0) << compiled.output.substr(0, 20000);

  // After generation: an overload of text beside every routine, the rows'
  // routines made anew, the object call's second output beyond an int.
  shell(routines("text") +
        "DROP FUNCTION kcr1, kcr2, kcr3, kcr4, kcobj;\n"
        "CREATE FUNCTION kcr1() RETURNS TABLE(note text, id integer) LANGUAGE sql AS $$ SELECT 'one', 1 $$;\n"
        "CREATE FUNCTION kcr2() RETURNS TABLE(id integer, note text, extra text) LANGUAGE sql AS $$ SELECT 2, 'two', 'x' $$;\n"
        "CREATE FUNCTION kcr3() RETURNS TABLE(id integer) LANGUAGE sql AS $$ SELECT 3 $$;\n"
        "CREATE FUNCTION kcr4() RETURNS TABLE(id bigint, note text) LANGUAGE sql AS $$ SELECT 1099511627776, 'four' $$;\n"
        "CREATE FUNCTION kcobj(OUT note text, OUT id bigint) LANGUAGE sql AS $$ SELECT 'changed', 1099511627776 $$;\n");
  // The last call runs once the numeric function is gone: the program
  // drops it when it reaches the call (a statement of its own).
  const std::string dropAt = std::to_string(dropped);
  std::string source;
  {
    std::ifstream in(dir_ / "java/calls/CastsCheck.java");
    source.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string before = "      System.out.println(\"" + dropAt + " \"";
  const std::size_t at = source.find(before);
  ASSERT_NE(at, std::string::npos);
  source.insert(source.rfind("    try {", at),
                "    try (java.sql.Statement drop = ds.getConnection().createStatement()) {\n"
                "      drop.execute(\"DROP FUNCTION kcf(integer, numeric)\");\n    }\n");
  std::ofstream(dir_ / "java/calls/CastsCheck.java") << source;
  compiled = compileJava(dir_ / "java");
  ASSERT_EQ(compiled.status, 0) << compiled.output.substr(0, 20000);
  CommandResult ran = runCommand("cd '" + (dir_ / "java").string() + "' && '" + env("KIV_JAVA") + "' " + kQuickJvm +
                                 " -cp 'classes:" + env("KIV_PG_JDBC_JAR") + "' calls.CastsCheck '" + server.user +
                                 "' '" + server.password + "'");
  EXPECT_EQ(ran.status, 0) << ran.output.substr(0, 5000);

  std::map<std::size_t, std::string> said;
  for (const std::string& line : lines(ran.output)) {
    const std::size_t space = line.find(' ');
    if (space != std::string::npos && space > 0 && line.find_first_not_of("0123456789") == space)
      said[std::stoul(line.substr(0, space))] = line.substr(space + 1);
  }
  std::map<std::size_t, std::vector<std::string>> runs;
  for (const std::string& line : lines(shell("SELECT k || '|' || via FROM kcruns ORDER BY k;\n"))) {
    const std::size_t bar = line.find('|');
    if (bar != std::string::npos && bar > 0 && line.find_first_not_of("0123456789") == bar)
      runs[std::stoul(line.substr(0, bar))].push_back(line.substr(bar + 1));
  }
  for (std::size_t k = 1; k <= expects.size(); ++k) {
    const Expect& e = expects[k - 1];
    const std::string& got = said[k];
    if (e.said.rfind("error", 0) == 0) {
      // Refused, naming each word the expectation lists after "error".
      EXPECT_EQ(got.rfind("error ", 0), 0u) << e.name << ": " << got;
      std::istringstream words(e.said.substr(5));
      for (std::string word; words >> word;) EXPECT_TRUE(namesParameter(got, word)) << e.name << " names " << word << ": " << got;
    } else {
      EXPECT_EQ(got, e.said) << e.name;
    }
    const std::vector<std::string> expected = e.via.empty() ? std::vector<std::string>{} : std::vector<std::string>{e.via};
    EXPECT_EQ(runs[k], expected) << e.name << ": the overloads that ran";
  }
  std::cout << "Java: " << expects.size() << " calls\n";
  shell("DROP TABLE IF EXISTS kcast, kcruns;\n");
}

// A Java call of a routine whose argument's server type the driver
// reports alike with others (time stamps with and without a zone, every
// character type, json, inet, an enum, domains, bytea, money) sends each
// input as that very type: after generation every routine gets an
// overload of another type, and each call, of a value and of a null, on
// each road (a function's result, its rows, a procedure with an output
// and without one, an in-out argument, a call on an object) runs the
// routine of its mapping once and no other. A domain over numeric(9,2)
// refuses an input finer than its places, naming it, and runs nothing.
TEST_F(CallCasts, JavaInputsGoAsTheirArgumentsServerType) {
  const StagedTemplates templates(StagedTemplates::Java);
  shell("DROP TABLE IF EXISTS kcast, kcruns;\nCREATE TABLE kcast (id INTEGER PRIMARY KEY, note text);\n"
        "CREATE TABLE kcruns (k integer, via text);\n"
        "DO $$ DECLARE r regprocedure; BEGIN FOR r IN SELECT oid::regprocedure FROM pg_proc"
        " WHERE proname ~ '^kx(f|r|p|n|io)[0-9]+$' LOOP EXECUTE 'DROP ROUTINE ' || r; END LOOP; END $$;\n"
        "DROP DOMAIN IF EXISTS kx_int, kx_num;\nDROP TYPE IF EXISTS kx_color;\n"
        "CREATE DOMAIN kx_int AS integer;\nCREATE DOMAIN kx_num AS numeric(9,2);\n"
        "CREATE TYPE kx_color AS ENUM ('red', 'green');\n");
  // The argument types: the routine's, the overload's made later, the
  // Java type mapped, a value of it, and the tag its routine notes runs by.
  struct Arg {
    const char* tag;
    const char* type;
    const char* other;
    const char* java;
    const char* value;
  };
  const Arg args[] = {
      {"timestamp", "timestamp", "timestamptz", "Timestamp", "java.sql.Timestamp.valueOf(\"2020-03-15 10:30:00\")"},
      {"timestamptz", "timestamptz", "timestamp", "Timestamp", "java.sql.Timestamp.valueOf(\"2020-03-15 10:30:00\")"},
      {"date", "date", "timestamptz", "String", "\"2020-03-15\""},
      {"varchar", "varchar", "text", "String", "\"a\""},
      {"char", "char(3)", "text", "String", "\"abc\""},
      {"text", "text", "varchar", "String", "\"a\""},
      {"kx_int", "kx_int", "integer", "String", "\"5\""},
      {"kx_num", "kx_num", "numeric", "String", "\"1.25\""},
      {"json", "json", "text", "String", "\"{\\\"a\\\": 1}\""},
      {"jsonb", "jsonb", "text", "String", "\"{\\\"a\\\": 1}\""},
      {"inet", "inet", "text", "String", "\"10.0.0.1\""},
      {"kx_color", "kx_color", "text", "String", "\"red\""},
      {"bytea", "bytea", "text", "byte[]", "new byte[] {1, 2}"},
      {"bytea", "bytea", "text", "String", "\"\\\\x0102\""},
      {"money", "money", "numeric", "Double", "Double.valueOf(2.5)"},
      {"money", "money", "numeric", "BigDecimal", "new java.math.BigDecimal(\"2.50\")"},
      {"money", "money", "numeric", "String", "\"2.50\""},
  };
  const std::string note = "INSERT INTO kcruns VALUES (k, '";
  auto routines = [&](bool overloads) {
    std::string sql;
    for (std::size_t i = 0; i < std::size(args); ++i) {
      const std::string n = std::to_string(i), t = overloads ? args[i].other : args[i].type;
      const std::string tag = overloads ? "other" : args[i].tag;
      const std::string run = note + tag + "'); ";
      sql += "CREATE FUNCTION kxf" + n + "(k integer, x " + t + ") RETURNS text LANGUAGE plpgsql AS $$ BEGIN " + run +
             "RETURN '" + tag + "'; END $$;\n";
      sql += "CREATE FUNCTION kxr" + n + "(k integer, x " + t +
             ") RETURNS TABLE(id integer, note text) LANGUAGE plpgsql AS $$ BEGIN " + run + "RETURN QUERY SELECT k, '" +
             tag + "'::text; END $$;\n";
      sql += "CREATE PROCEDURE kxp" + n + "(k integer, x " + t + ", OUT seen text) LANGUAGE plpgsql AS $$ BEGIN " + run +
             "seen := '" + tag + "'; END $$;\n";
      sql += "CREATE PROCEDURE kxn" + n + "(k integer, x " + t + ") LANGUAGE plpgsql AS $$ BEGIN " + run + "END $$;\n";
      sql += "CREATE FUNCTION kxio" + n + "(k integer, INOUT x " + t + ", OUT seen text) LANGUAGE plpgsql AS $$ BEGIN " +
             run + "seen := '" + tag + "'; END $$;\n";
    }
    return sql;
  };
  shell(routines(false));

  clearModel();
  KivCreateClass creator;
  QualNameSeq all = odbcTables(creator, kDsn), tables;
  for (std::size_t k = 1; k <= all.numberOfElements(); ++k)
    if (all.elementAtPosition(k).getName() == "kcast") tables.addAsLast(all.elementAtPosition(k));
  ASSERT_EQ(tables.numberOfElements(), 1u);
  creator.createPO(tables);
  ClassInfo* cls = GlobClass::instance()->findClass("Kcast", false);
  ASSERT_NE(cls, nullptr);
  cls->setPackageName("calls");
  cls->setFilename("kcast");
  for (std::size_t i = 0; i < std::size(args); ++i) {
    const std::string n = std::to_string(i), java = args[i].java;
    addMapped(cls, "kxf" + n, "mf" + n, false, {{"pret", ""}, {"k", ""}, {"x", java}});
    addMapped(cls, "kxr" + n, "mr" + n, false, {{"k", ""}, {"x", java}, {"id", "@"}, {"note", "@"}});
    addMapped(cls, "kxp" + n, "mp" + n, false, {{"k", ""}, {"x", java}, {"seen", ""}});
    addMapped(cls, "kxn" + n, "mn" + n, false, {{"k", ""}, {"x", java}});
    addMapped(cls, "kxio" + n, "mio" + n, false, {{"k", ""}, {"x", java}, {"seen", ""}});
    addMapped(cls, "kxf" + n, "Mo" + n, true, {{"note", "@"}, {"k", ""}, {"x", java}});
  }
  if (HasFailure()) return;

  // Every call, numbered by the k it passes: its name, what it prints, and
  // the routine that must have noted its run ("" for none).
  struct Expect {
    std::string name, said, via;
  };
  std::vector<Expect> expects;
  std::ostringstream calls;
  auto call = [&](const std::string& name, const std::string& expression, const std::string& said, const std::string& via) {
    const std::string k = std::to_string(expects.size() + 1);
    expects.push_back({name, said, via});
    calls << "    try {\n      System.out.println(\"" << k << " \" + " << expression << ");\n    } catch (Exception e) {\n"
          << "      System.out.println(\"" << k << " error \" + oneLine(e));\n    }\n";
  };
  for (std::size_t i = 0; i < std::size(args); ++i) {
    const Arg& a = args[i];
    const std::string n = std::to_string(i), java = a.java, tag = a.tag;
    const std::string held = java == "Timestamp" ? "java.sql.Timestamp" : java == "BigDecimal" ? "java.math.BigDecimal" : java;
    for (const std::string& value : {std::string(a.value), "(" + held + ") null"}) {
      const std::string what = tag + " as " + java + (value.find(") null") != std::string::npos ? " null" : "");
      auto k = [&] { return std::to_string(expects.size() + 1); };
      call("function " + what, "manager.mf" + n + "(" + k() + ", " + value + ").getPret()", tag, tag);
      call("rows " + what, "rowText(manager.mr" + n + "(" + k() + ", " + value + ").getRows())", k() + " " + tag, tag);
      call("procedure " + what, "manager.mp" + n + "(" + k() + ", " + value + ").getSeen()", tag, tag);
      call("no output " + what, "(manager.mn" + n + "(" + k() + ", " + value + ") != null ? \"ran\" : \"\")", "ran", tag);
      // Bytes that come back out to a String are refused naming the
      // output, once the routine ran.
      const bool unreadable = tag == "bytea" && java == "String" && value == a.value;
      call("inout " + what, "manager.mio" + n + "(" + k() + ", " + value + ").getSeen()", unreadable ? "error x" : tag, tag);
      call("object " + what, "objectCall" + n + "(ds, " + k() + ", " + value + ")", tag, tag);
    }
  }
  call("domain's places", "manager.mf7(" + std::to_string(expects.size() + 1) + ", \"0.999\").getPret()", "error x", "");

  std::ostringstream objects;
  for (std::size_t i = 0; i < std::size(args); ++i) {
    const std::string n = std::to_string(i), java = args[i].java;
    const std::string held = java == "Timestamp" ? "java.sql.Timestamp" : java == "BigDecimal" ? "java.math.BigDecimal" : java;
    objects << "  static String objectCall" << n << "(KcastDatastore ds, int k, " << held << " x) throws Exception {\n"
            << "    Kcast o = new Kcast(ds);\n    o.Mo" << n << "(k, x);\n    return o.getNote();\n  }\n";
  }
  auto server = *kiv::testing::pgServer();
  cls->setDriverName("org.postgresql.Driver");
  cls->setUrl(("jdbc:postgresql://" + server.host + ":" + std::to_string(server.port) + "/" + source_->pg().name()).c_str());
  std::filesystem::create_directories(dir_ / "java/calls");
  CommandResult generated = saveAndGenerate(dir_ / "types.kiv", dir_ / "java");
  ASSERT_EQ(generated.status, 0) << generated.output;
  std::ofstream(dir_ / "java/calls/TypesCheck.java")
      << "package calls;\n\npublic class TypesCheck {\n"
      << "  static String oneLine(Exception e) { return String.valueOf(e.getMessage()).replace('\\n', ' '); }\n"
      << "  static String rowText(java.util.List<Kcast> rows) {\n    StringBuilder text = new StringBuilder();\n"
      << "    for (Kcast row : rows) text.append(text.length() == 0 ? \"\" : \";\").append(row.getId()).append(' ')"
         ".append(row.getNote());\n    return text.toString();\n  }\n"
      << objects.str()
      << "  public static void main(String[] args) throws Exception {\n"
      << "    try (KcastDatastore ds = new KcastDatastore()) {\n    ds.connect(args[0], args[1]);\n"
      << "    KcastManager manager = new KcastManager(ds);\n"
      << calls.str() << "    }\n  }\n}\n";
  CommandResult compiled = compileJava(dir_ / "java");
  ASSERT_EQ(compiled.status, 0) << compiled.output.substr(0, 20000);

  shell(routines(true));
  CommandResult ran = runCommand("cd '" + (dir_ / "java").string() + "' && '" + env("KIV_JAVA") + "' " + kQuickJvm +
                                 " -cp 'classes:" + env("KIV_PG_JDBC_JAR") + "' calls.TypesCheck '" + server.user +
                                 "' '" + server.password + "'");
  EXPECT_EQ(ran.status, 0) << ran.output.substr(0, 5000);

  std::map<std::size_t, std::string> said;
  for (const std::string& line : lines(ran.output)) {
    const std::size_t space = line.find(' ');
    if (space != std::string::npos && space > 0 && line.find_first_not_of("0123456789") == space)
      said[std::stoul(line.substr(0, space))] = line.substr(space + 1);
  }
  std::map<std::size_t, std::vector<std::string>> runs;
  for (const std::string& line : lines(shell("SELECT k || '|' || via FROM kcruns ORDER BY k;\n"))) {
    const std::size_t bar = line.find('|');
    if (bar != std::string::npos && bar > 0 && line.find_first_not_of("0123456789") == bar)
      runs[std::stoul(line.substr(0, bar))].push_back(line.substr(bar + 1));
  }
  for (std::size_t k = 1; k <= expects.size(); ++k) {
    const Expect& e = expects[k - 1];
    const std::string& got = said[k];
    if (e.said.rfind("error", 0) == 0) {
      EXPECT_EQ(got.rfind("error ", 0), 0u) << e.name << ": " << got;
      std::istringstream words(e.said.substr(5));
      for (std::string word; words >> word;) EXPECT_TRUE(namesParameter(got, word)) << e.name << " names " << word << ": " << got;
    } else {
      EXPECT_EQ(got, e.said) << e.name;
    }
    const std::vector<std::string> expected = e.via.empty() ? std::vector<std::string>{} : std::vector<std::string>{e.via};
    EXPECT_EQ(runs[k], expected) << e.name << ": the routines that ran";
  }
  std::cout << "Java: " << expects.size() << " calls\n";
  shell("DROP TABLE IF EXISTS kcast, kcruns;\nDO $$ DECLARE r regprocedure; BEGIN FOR r IN SELECT oid::regprocedure"
        " FROM pg_proc WHERE proname ~ '^kx(f|r|p|n|io)[0-9]+$' LOOP EXECUTE 'DROP ROUTINE ' || r; END LOOP; END $$;\n"
        "DROP DOMAIN IF EXISTS kx_int, kx_num;\nDROP TYPE IF EXISTS kx_color;\n");
}

// The same for C++ calls: each input held by a C++ type the mapping gives
// it, as a value on every road, as NULL where it is an in-out one, and
// unset where it is an attribute of the object that was never set, with
// the driver preparing on the server and writing the values into the
// text, on a connection that called each routine before the overloads
// came and on fresh ones, with and without auto-commit.
TEST_F(CallCasts, CppInputsGoAsTheirArgumentsServerType) {
  const StagedTemplates templates(StagedTemplates::Cpp);
  struct Arg {
    const char* tag;
    const char* type;
    const char* other;
    const char* cpp;    // the C++ type mapped ("" its default)
    const char* value;  // a value of it, as a C++ expression
  };
  const Arg args[] = {
      {"timestamp", "timestamp", "timestamptz", "ITimeStamp", "ITimeStamp(IDate(3, 15, 2020), ITime(10, 30, 0))"},
      {"timestamptz", "timestamptz", "timestamp", "ITimeStamp", "ITimeStamp(IDate(3, 15, 2020), ITime(10, 30, 0))"},
      {"date", "date", "timestamptz", "IString", "IString(\"2020-03-15\")"},
      {"date", "date", "text", "IDate", "IDate(3, 15, 2020)"},
      {"varchar", "varchar", "text", "IString", "IString(\"a\")"},
      {"char", "char(3)", "text", "IString", "IString(\"abc\")"},
      {"text", "text", "varchar", "IString", "IString(\"a\")"},
      {"kx_int", "kx_int", "integer", "IString", "IString(\"5\")"},
      {"kx_num", "kx_num", "numeric", "IString", "IString(\"1.25\")"},
      {"json", "json", "text", "IString", "IString(\"{\\\"a\\\": 1}\")"},
      {"jsonb", "jsonb", "text", "IString", "IString(\"{\\\"a\\\": 1}\")"},
      {"inet", "inet", "text", "IString", "IString(\"10.0.0.1\")"},
      {"kx_color", "kx_color", "text", "IString", "IString(\"red\")"},
      {"bytea", "bytea", "text", "", "IString(\"ab\")"},
      {"money", "money", "numeric", "double", "2.5"},
      {"money", "money", "numeric", "IBinaryCodedDecimal", "IBinaryCodedDecimal(\"2.50\")"},
      {"money", "money", "numeric", "IString", "IString(\"2.50\")"},
  };
  // The object's table holds a column of each argument type, which the
  // object call of that type maps its input to and never sets.
  std::string columns;
  for (std::size_t i = 0; i < std::size(args); ++i) columns += ", c" + std::to_string(i) + " " + args[i].type;
  shell("DROP TABLE IF EXISTS kcast, kcruns;\n"
        "DO $$ DECLARE r regprocedure; BEGIN FOR r IN SELECT oid::regprocedure FROM pg_proc"
        " WHERE proname ~ '^kx(f|r|p|n|io|u)[0-9]+$' LOOP EXECUTE 'DROP ROUTINE ' || r; END LOOP; END $$;\n"
        "DROP DOMAIN IF EXISTS kx_int, kx_num;\nDROP TYPE IF EXISTS kx_color;\n"
        "CREATE DOMAIN kx_int AS integer;\nCREATE DOMAIN kx_num AS numeric(9,2);\n"
        "CREATE TYPE kx_color AS ENUM ('red', 'green');\n"
        "CREATE TABLE kcast (id INTEGER PRIMARY KEY, note text" + columns + ");\n"
        "CREATE TABLE kcruns (k integer, via text);\n");
  const std::string note = "INSERT INTO kcruns VALUES (k, '";
  auto routines = [&](bool overloads) {
    std::string sql;
    for (std::size_t i = 0; i < std::size(args); ++i) {
      const std::string n = std::to_string(i), t = overloads ? args[i].other : args[i].type;
      const std::string tag = overloads ? "other" : args[i].tag;
      const std::string run = note + tag + "'); ";
      sql += "CREATE FUNCTION kxf" + n + "(k integer, x " + t + ") RETURNS text LANGUAGE plpgsql AS $$ BEGIN " + run +
             "RETURN '" + tag + "'; END $$;\n";
      sql += "CREATE FUNCTION kxr" + n + "(k integer, x " + t +
             ") RETURNS TABLE(id integer, note text) LANGUAGE plpgsql AS $$ BEGIN " + run + "RETURN QUERY SELECT k, '" +
             tag + "'::text; END $$;\n";
      sql += "CREATE PROCEDURE kxp" + n + "(k integer, x " + t + ", OUT seen text) LANGUAGE plpgsql AS $$ BEGIN " + run +
             "seen := '" + tag + "'; END $$;\n";
      sql += "CREATE PROCEDURE kxn" + n + "(k integer, x " + t + ") LANGUAGE plpgsql AS $$ BEGIN " + run + "END $$;\n";
      sql += "CREATE PROCEDURE kxio" + n + "(k integer, INOUT x " + t + ", OUT seen text) LANGUAGE plpgsql AS $$ BEGIN " +
             run + "seen := '" + tag + "'; END $$;\n";
      sql += "CREATE PROCEDURE kxu" + n + "(k integer, INOUT x " + t +
             ", OUT seen text, OUT d date) LANGUAGE plpgsql AS $$ BEGIN " + run + "seen := '" + tag +
             "'; d := DATE '0044-03-15 BC'; END $$;\n";
    }
    return sql;
  };
  shell(routines(false));

  clearModel();
  KivCreateClass creator;
  QualNameSeq all = odbcTables(creator, kDsn), tables;
  for (std::size_t k = 1; k <= all.numberOfElements(); ++k)
    if (all.elementAtPosition(k).getName() == "kcast") tables.addAsLast(all.elementAtPosition(k));
  ASSERT_EQ(tables.numberOfElements(), 1u);
  creator.createPO(tables);
  ClassInfo* cls = GlobClass::instance()->findClass("Kcast", false);
  ASSERT_NE(cls, nullptr);
  cls->setFilename("kcast");
  for (std::size_t i = 0; i < std::size(args); ++i) {
    const std::string n = std::to_string(i), cpp = args[i].cpp;
    addMapped(cls, "kxf" + n, "Mf" + n, false, {{"pret", ""}, {"k", ""}, {"x", cpp}});
    addMapped(cls, "kxr" + n, "Mr" + n, false, {{"k", ""}, {"x", cpp}, {"id", "@"}, {"note", "@"}});
    addMapped(cls, "kxp" + n, "Mp" + n, false, {{"k", ""}, {"x", cpp}, {"seen", ""}});
    addMapped(cls, "kxn" + n, "Mn" + n, false, {{"k", ""}, {"x", cpp}});
    addMapped(cls, "kxio" + n, "Mio" + n, false, {{"k", ""}, {"x", cpp}, {"seen", ""}});
    addMapped(cls, "kxu" + n, "Mu" + n, false, {{"k", ""}, {"x", cpp}, {"seen", ""}, {"d", "IString"}});
    addMapped(cls, "kxf" + n, "Mo" + n, true, {{"note", "@"}, {"k", ""}, {"x", cpp}});
    addMapped(cls, "kxf" + n, "Ma" + n, true, {{"note", "@"}, {"k", ""}, {"c" + n, "@"}});
  }
  if (HasFailure()) return;

  // Every call of one pass, numbered from its pass's first: its name, what
  // it prints, and the routine that must have noted its run.
  struct Expect {
    std::string name, said, via;
  };
  std::vector<Expect> expects;
  std::ostringstream calls;
  auto call = [&](const std::string& name, const std::string& statements, const std::string& said) {
    expects.push_back({name, said, ""});
    calls << "  {\n    const long k = first + " << expects.size() << ";\n    try {\n" << statements
          << "      ds.commit();\n    } catch (const IException& e) {\n      ds.rollback();\n"
          << "      std::cout << k << \" error \" << oneLine(e.text()) << \"\\n\";\n    }\n  }\n";
  };
  auto print = [](const std::string& what) { return "      std::cout << k << \" \" << " + what + " << \"\\n\";\n"; };
  for (std::size_t i = 0; i < std::size(args); ++i) {
    const Arg& a = args[i];
    const std::string n = std::to_string(i), tag = a.tag;
    const std::string held = std::string(a.cpp).empty() ? "IString" : a.cpp;
    const std::string what = tag + " as " + held;
    const std::string x = "      const " + held + " x = " + a.value + ";\n";
    call("function " + what,
         x + "      std::optional<IString> r;\n      manager.Mf" + n + "(ds, r, k, x);\n" + print("(r ? r->str() : \"NULL\")"), tag);
    expects.back().via = tag;
    call("rows " + what,
         x + "      manager.Mr" + n + "(ds, k, x);\n" +
             print("(manager.numberOfItems() == 1 ? manager.item(1).note().str() : \"rows\")"),
         tag);
    expects.back().via = tag;
    call("procedure " + what,
         x + "      std::optional<IString> seen;\n      manager.Mp" + n + "(ds, k, x, seen);\n" +
             print("(seen ? seen->str() : \"NULL\")"),
         tag);
    expects.back().via = tag;
    call("no output " + what, x + "      manager.Mn" + n + "(ds, k, x);\n" + print("\"ran\""), "ran");
    expects.back().via = tag;
    for (const bool null : {false, true}) {
      const std::string held_x = null ? "      std::optional<" + held + "> x;\n"
                                      : "      std::optional<" + held + "> x = " + std::string(a.value) + ";\n";
      call("inout " + what + (null ? " NULL" : ""),
           held_x + "      std::optional<IString> seen;\n      manager.Mio" + n + "(ds, k, x, seen);\n" +
               print("(seen ? seen->str() : \"NULL\")"),
           tag);
      expects.back().via = tag;
      call("inout in the block " + what + (null ? " NULL" : ""),
           held_x + "      std::optional<IString> seen, d;\n      manager.Mu" + n + "(ds, k, x, seen, d);\n" +
               print("(seen ? seen->str() : \"NULL\")"),
           tag);
      expects.back().via = tag;
    }
    call("object " + what,
         x + "      Kcast o;\n      o.Mo" + n + "(ds, k, x);\n" + print("o.note().str()"), tag);
    expects.back().via = tag;
    call("object unset " + what, "      Kcast o;\n      o.Ma" + n + "(ds, k);\n" + print("o.note().str()"), tag);
    expects.back().via = tag;
  }
  // A domain over numeric(9,2) refuses a finer input naming it, and runs
  // nothing.
  call("domain's places",
       "      std::optional<IString> r;\n      manager.Mf8(ds, r, k, IString(\"0.999\"));\n" + print("\"ran\""), "");
  const std::size_t each = expects.size();

  // The program calls everything on an early connection, makes the
  // overloads (the file it is given), calls everything again on that
  // connection, then on fresh ones of each data source, each with and
  // without auto-commit; each pass numbers its calls on from the last's.
  const std::string inlined = std::string(kDsn) + "_inlined";
  source_->pg().addSource(source_->world(), inlined, {{"UseServerSidePrepare", "0"}});
  std::filesystem::create_directories(dir_ / "cpp");
  std::ofstream(dir_ / "cpp/overloads.sql") << routines(true);
  std::ofstream(dir_ / "cpp/main.cpp")
      << "#include \"kcast.hpp\"\n#include \"ida/idaexcpt.hpp\"\n#include <fstream>\n#include <iostream>\n"
         "#include <iterator>\n#include <optional>\n#include <string>\n\n"
         "static std::string oneLine(std::string text) {\n  for (char& c : text) if (c == '\\n') c = ' ';\n"
         "  return text;\n}\n\n"
         "static void calls(IDatastoreBaseCLI& ds, long first) {\n  KcastManager manager;\n"
      << calls.str() << "}\n\n"
      << "int main(int argc, char** argv) {\n  (void)argc;\n  long first = 0;\n"
         "  KcastDatastore early(argv[1]);\n  early.connect(argv[1], \"\", \"\");\n"
         "  calls(early, first);\n  first += " << each << ";\n"
         "  {\n    std::ifstream in(argv[3]);\n"
         "    const std::string sql((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());\n"
         "    KcastDatastore admin(argv[1]);\n    admin.connect(argv[1], \"\", \"\");\n"
         "    admin.executeSQL(sql.c_str());\n    admin.disconnect();\n  }\n"
         "  calls(early, first);\n  first += " << each << ";\n"
         "  for (int at = 1; at <= 2; ++at)\n    for (const bool autoCommit : {true, false}) {\n"
         "      KcastDatastore ds(argv[at]);\n      ds.enableAutoCommit(autoCommit);\n"
         "      ds.connect(argv[at], \"\", \"\");\n      calls(ds, first);\n      first += " << each << ";\n"
         "      ds.disconnect();\n    }\n  early.disconnect();\n  return 0;\n}\n";
  CommandResult generated = saveAndGenerate(dir_ / "types.kiv", dir_ / "cpp");
  ASSERT_EQ(generated.status, 0) << generated.output;
  CommandResult compiled = compileCheckProgram(dir_ / "cpp");
  ASSERT_EQ(compiled.status, 0) << compiled.output.substr(0, 20000);
  CommandResult ran = runCommand("cd '" + (dir_ / "cpp").string() + "' && ./check " + kDsn + " " + inlined +
                                 " overloads.sql");
  EXPECT_EQ(ran.status, 0) << ran.output.substr(0, 5000);

  std::map<std::size_t, std::string> said;
  for (const std::string& line : lines(ran.output)) {
    const std::size_t space = line.find(' ');
    if (space != std::string::npos && space > 0 && line.find_first_not_of("0123456789") == space)
      said[std::stoul(line.substr(0, space))] = line.substr(space + 1);
  }
  std::map<std::size_t, std::vector<std::string>> runs;
  for (const std::string& line : lines(shell("SELECT k || '|' || via FROM kcruns ORDER BY k;\n"))) {
    const std::size_t bar = line.find('|');
    if (bar != std::string::npos && bar > 0 && line.find_first_not_of("0123456789") == bar)
      runs[std::stoul(line.substr(0, bar))].push_back(line.substr(bar + 1));
  }
  const char* const passes[] = {"before the overloads", "after them, on the same connection",
                                "on a fresh connection", "on a fresh connection in a transaction",
                                "on a fresh connection writing values into the text",
                                "on a fresh connection writing values into the text, in a transaction"};
  for (std::size_t pass = 0; pass < std::size(passes); ++pass)
    for (std::size_t at = 1; at <= each; ++at) {
      const std::size_t k = pass * each + at;
      const Expect& e = expects[at - 1];
      if (e.said.empty()) {
        // Refused before it ran, naming the argument.
        EXPECT_TRUE(said[k].rfind("error ", 0) == 0 && namesParameter(said[k], "x"))
            << e.name << " " << passes[pass] << ": " << said[k];
      } else {
        EXPECT_EQ(said[k], e.said) << e.name << " " << passes[pass];
      }
      const std::vector<std::string> ran = e.via.empty() ? std::vector<std::string>{} : std::vector<std::string>{e.via};
      EXPECT_EQ(runs[k], ran) << e.name << " " << passes[pass] << ": the routines that ran";
    }
  std::cout << "C++: " << each * std::size(passes) << " calls\n";
  shell("DROP TABLE IF EXISTS kcast, kcruns;\nDO $$ DECLARE r regprocedure; BEGIN FOR r IN SELECT oid::regprocedure"
        " FROM pg_proc WHERE proname ~ '^kx(f|r|p|n|io|u)[0-9]+$' LOOP EXECUTE 'DROP ROUTINE ' || r; END LOOP; END $$;\n"
        "DROP DOMAIN IF EXISTS kx_int, kx_num;\nDROP TYPE IF EXISTS kx_color;\n");
}

}  // namespace
