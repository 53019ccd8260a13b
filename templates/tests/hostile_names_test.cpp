// Tables and columns whose names a hostile party chose (quote characters,
// semicolons, comment markers, spaces, non-ASCII letters, 200-character
// names, carriage returns, white space and backslashes at the ends of
// names, trigraphs, keywords and names of types and
// macros that generated code uses, bytes of a single-byte character set,
// a 300-character table name, a column named like its table, members
// named like the locals of toString and equals, columns whose C++ members
// would take each other's names, bidirectional controls, tables whose names
// begin or end with a blank), mapped through the ODBC
// plug-in and the class-creation interface, and classes and attributes
// renamed as the session window renames them, to names of the types and
// macros that generated code sees and to each other's names; a query and a
// user method whose arguments are named like what their generated methods
// declare; generated as Java and as C++ by zoracmd, compiled, and run:
// each default method, run on one row, changes that row and nothing else
// in the database, and so do the query and the user method. The same body
// runs on SQLite and on PostgreSQL, in a program for each (programDatabase),
// so that each program carries its database's label.
#include "templatetest.hpp"

#include "core/codegen/codegenerator.hpp"
#include "core/codegen/defaultmethods.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/modelsession.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivcreateclass.hpp"
#include "kiv/testing/command.h"
#include "kiv/testing/command_session.h"
#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"
#include "kiv/testing/program_database.h"
#include "kiv/testing/scoped_env.h"
#include "trellis/iexception.hpp"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Whether text is message 506 refusing the name as a name of that language,
// with a reason after it.
bool refusesName(const std::string& text, const IString& language, const std::string& name) {
  const IString whole = KivMessages::instance()->loadString(KIV_MSG_INVALID_NAME, language,
                                                            shownInMessage(name.c_str()), "");
  const std::string prefix = whole.subString(1, whole.length() - 1).str();
  return text.rfind(prefix, 0) == 0 && text.size() > prefix.size() + 1;
}

using kiv::testing::CommandResult;
using kiv::testing::OdbcWorld;
using kiv::testing::PgDatabase;
using kiv::testing::runCommand;
using kiv::testing::SampleDatabase;

std::string repeat(const std::string& text, int times) {
  std::string result;
  while (times-- > 0) result += text;
  return result;
}

// A table: its name, its integer key column, and its text columns.
struct HostileTable {
  std::string name;
  std::string key;
  std::vector<std::string> columns;
};

// The key columns are those that broke the statements of generated delete
// methods: one ends the statement and drops the table "t", the other makes
// the condition true for every row. "t" is there to be dropped.
const std::vector<HostileTable> kTables = {
    {"t", "id", {"note"}},
    {"order\"s; DROP TABLE t; --",
     "id\" = 0; DROP TABLE t; --",
     {"semi;colon", "dash -- comment", "block /* c */ end", "with space", "it's \"quoted\"", "back\\slash\\u0022"}},
    {"straße",
     "k\" IS NOT NULL OR \"k",
     {"größe", "ÅÄÖ åäö", repeat("é", 32), "long_" + repeat("x", 195), repeat("ü", 200)}},
    {"/* all */ -- of; them \"", "k'ey", {"x*/y", "\\", "%QUAL%"}},
    // Longer than a file name may be: its class and files get cut names.
    {"t_" + repeat("long", 75), "id", {"v"}},
};

// Tables whose Java classes would be named like types of java.lang
// ("class" gives Class, which hides java.lang.Class from Class.forName in
// every datastore of the package) or, once a generated suffix is added,
// like an imported type (SimpleBeanInfo).
const std::vector<HostileTable> kTypeNameTables = {
    {"class", "id", {"note"}},     {"string", "id", {"note"}},    {"object", "id", {"note"}},
    {"system", "id", {"note"}},    {"exception", "id", {"note"}}, {"simple", "id", {"note"}},
};

// Members named by C++'s alternative tokens, newer keywords and library
// macros, and by Java's newer keywords; a key column "java" would take the
// place of the package in the data identifier's java.util.Arrays.
const std::vector<HostileTable> kKeywordTables = {
    {"keywords",
     "java",
     {"and", "or", "not_eq", "constexpr", "co_await", "requires", "enum", "assert", "_", "errno"}},
};

// A carriage return inside a name, beside the name without it: each method
// must read and write its own column.
const std::vector<HostileTable> kCarriageReturnTables = {
    {"c\rr", "id", {"c\rd", "cd"}},
};

// White space and backslashes at the ends of names, beside a name without
// them: each survives the saved mapping, and each method reads and writes
// its own column (SQLite reads a quoted name that no column has as a text).
const std::vector<HostileTable> kBlankEndTables = {
    {"t3", "id", {"note ", " lead", "plain", "vt\v", "ff\f", "bs\\ ", "bs\\"}},
};

// Tables whose names begin or end with a blank, beside one named without
// them: each is listed, mapped, saved and read back under its own name, and
// its class reaches its own rows.
const std::vector<HostileTable> kBlankEdgedTables = {
    {" edged", "id", {"note"}},
    {"edged ", "id", {"note"}},
    {" edged ", "id", {"note"}},
    {"edged", "id", {"note"}},
};

// Trigraphs inside the names that C++ string literals hold.
const std::vector<HostileTable> kTrigraphTables = {
    {"tri?\?/graph", "id", {"a?\?/b", "?\?=x", "x?\?\?=y"}},
};

// A table whose class and attributes the tests rename after mapping.
const std::vector<HostileTable> kRenamedTables = {
    {"renamed", "id", {"a", "b"}},
};

// A column named like its table gives a member named like its class,
// which C++ takes for a constructor, and one named datastore a second field
// of that name in Java; "renamed" is renamed so after mapping.
const std::vector<HostileTable> kSelfNamedTables = {
    {"_same", "id", {"_same", "note", "datastore"}},
    {"renamed", "id", {"a", "b"}},
};

// A table whose class gets a predefined query and a user method whose host
// variables are named like what the generated methods declare.
const std::vector<HostileTable> kMethodTables = {
    {"params", "id", {"note"}},
};

// Members named like the locals of the generated toString (text) and of
// the data identifier's equals (other).
const std::vector<HostileTable> kLocalNameTables = {
    {"texts", "other", {"text"}},
};

// A column named like a function-like macro of the C library, beside the
// table whose class and members are renamed to the library's names.
const std::vector<HostileTable> kCLibraryTables = {
    {"clib", "id", {"pthread_cleanup_push", "note"}},
    {"renamed", "id", {"a", "b"}},
};

// Columns whose attributes' C++ members would take each other's names: the
// value member of id is id_, the accessor of a column id_ too; the NULL
// flag of k is kNull_, and the attributes of kNull_ and kNull declare
// knull_ both.
const std::vector<HostileTable> kMemberClashTables = {
    {"twins", "id", {"id_", "note"}},
    {"nulls", "k", {"kNull_", "kNull"}},
};

// Bidirectional controls (an override, an isolate pair, a mark) in the
// names of a table and its columns: each reaches generated code as an
// escape, never as the character, which compilers warn about and editors
// show with the text around it reordered.
const std::vector<HostileTable> kBidiTables = {
    {"bidi\u202Etxt.exe", "id", {"na\u202Eme", "\u2067isolated\u2069", "mark\u200F", "note"}},
};

// The sets above share one database; each test works on one of them.
const std::vector<HostileTable>* const kSharedSets[] = {
    &kTables,        &kTypeNameTables,  &kKeywordTables, &kCarriageReturnTables, &kTrigraphTables,
    &kRenamedTables, &kSelfNamedTables, &kMethodTables,  &kLocalNameTables,      &kCLibraryTables,
    &kBlankEndTables, &kMemberClashTables, &kBidiTables, &kBlankEdgedTables};

// Renames of a table's class (no column) or of the attribute of one of its
// columns: each refused name is refused with the message for a name that
// is no identifier of the language and changes nothing; then the accepted
// name is taken, and the generated code must compile and run with it.
struct Rename {
  std::string table;
  std::string column;
  std::vector<std::string> refused;
  std::string accepted;
};

// Java: a field or parameter named like a type that generated code writes
// before a dot takes that type's place there (Types.INTEGER for the
// integer key, Objects.deepEquals in the data identifier). Type names that
// generated code only writes where a type must stand are no such place.
const std::vector<Rename> kJavaRenames = {
    {"renamed", "id", {"Types", "Objects"}, "Integer"},
    {"renamed", "a", {"Types"}, "String"},
    {"renamed", "b", {}, "Connection"},
};

// C++: macros of the ODBC headers, which generated code includes through
// the runtime's, would be replaced in every declaration; the headers'
// types and functions are declared at global scope, where a class of that
// name cannot be declared again, but a member may hide them. HANDLE and
// TRUE are not declared by these headers. A member named like a runtime
// type that the class's code writes would take that type's place.
const std::vector<Rename> kCppRenames = {
    {"renamed", "", {"DWORD", "SQLHANDLE", "SQLConnect", "BOOL", "SQL_NTS"}, "HANDLE"},
    {"renamed", "id", {"SQL_SUCCEEDED", "ODBCVER"}, "SQLINTEGER"},
    {"renamed", "a", {"FAR", "SQLColumns_NULLABLE"}, "DWORD"},
    {"renamed", "b", {"CALLBACK", "IString", "IDAAttribute"}, "TRUE"},
};

// A member may not take the name of a member that generated classes
// declare of their own, nor of a class generated beside its class, and a
// Java class not that of a type generated code names. In C++
// a class may not take the name of one of its members, nor a member the
// name of its class or of a member's accessor; a Java field may share its
// class's name where the class binds no stream, as here.
const std::vector<Rename> kJavaSelfNameRenames = {
    {"renamed", "", {"NumberFormatException"}, "Twin"},
    {"renamed", "b", {"TwinDatastore", "serialVersionUID", "ADD_SQL", "dataId"}, "Twin"},
};
const std::vector<Rename> kCppSelfNameRenames = {
    {"renamed", "", {"a", "id", "setA", "isBNull", "attributeId"}, "Twin"},
    {"renamed", "b", {"Twin", "asString", "readColumns", "dataId"}, "twin"},
};

// C++: a class may not take the name of a type, structure tag or namespace
// that the C library declares at global scope, and no name may be one of
// its macros (error numbers, limits, integer constants, locale categories,
// thread initialisers, system call numbers). A member may hide a type, and
// a name merely shaped like an error number is left alone.
const std::vector<Rename> kCppCLibraryRenames = {
    {"renamed", "", {"FILE", "size_t", "tm", "std", "SkarnAPI", "INT_MAX", "time", "select"}, "size"},
    {"renamed", "a", {"INT_MAX", "EINVAL", "UINT64_C", "LC_ALL", "PTHREAD_ONCE_INIT", "WEOF", "SYS_read"}, "size_t"},
    {"renamed", "b", {"pthread_cleanup_pop", "PATH_MAX"}, "EMAIL"},
};

// Renames of the user method's first argument to names that its generated
// method or the query's declare beside their arguments, then to one they
// leave alone. Java keeps a call's parameter indexes in "at" and the
// capitalised names of the others ("atDatastore1").
struct ArgumentRenames {
  std::vector<std::string> refused;
  std::string accepted;
};
const ArgumentRenames kJavaArgumentRenames = {
    {"st", "rs", "c", "result", "datastore", "sqlSuffix", "Params", "atDatastore1"}, "text"};
const ArgumentRenames kCppArgumentRenames = {
    {"datastore", "parameters", "value", "position", "statement", "row", "column", "text", "sqlSuffix"}, "rs"};

// Names in a single-byte character set (Latin-1): bytes that are no UTF-8.
// They live in a database of that character set of their own.
const std::vector<HostileTable> kLatin1Tables = {
    {"caf\xE9", "cl\xE9", {"na\xEFve", "\xFC" "ber", "plain"}},
};

// The bidirectional controls in UTF-8: the Arabic letter mark, the
// left-to-right and right-to-left marks, the embeddings, overrides and
// their pop, and the isolates and their pop.
const char* const kBidiControls[] = {"\u061C", "\u200E", "\u200F", "\u202A", "\u202B", "\u202C",
                                     "\u202D", "\u202E", "\u2066", "\u2067", "\u2068", "\u2069"};

// Three rows in every table, keys 1 to 3.
constexpr int kRows = 3;

// A name as an SQL identifier: in double quotes, a double quote doubled.
std::string sqlName(const std::string& name) {
  std::string text = "\"";
  for (char c : name) text += c == '"' ? std::string("\"\"") : std::string(1, c);
  return text + "\"";
}

// Row r of a table in its starting state: the key, then "r<r>c<column>".
std::vector<std::string> startRow(const HostileTable& table, int r) {
  std::vector<std::string> row{std::to_string(r)};
  for (std::size_t c = 1; c <= table.columns.size(); ++c) row.push_back("r" + std::to_string(r) + "c" + std::to_string(c));
  return row;
}

// A little ODBC client of the test's own, which makes the tables and reads
// them back without going through the system under test.
class Odbc {
public:
  explicit Odbc(const std::string& connection) {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, (SQLCHAR*)connection.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                    SQL_DRIVER_NOPROMPT);
    connected_ = SQL_SUCCEEDED(rc);
    EXPECT_TRUE(connected_) << connection << ": " << diagnostics(SQL_HANDLE_DBC, dbc_);
  }
  ~Odbc() {
    if (connected_) SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }
  Odbc(const Odbc&) = delete;
  Odbc& operator=(const Odbc&) = delete;

  void exec(const std::string& sql) {
    SQLHSTMT stmt = statement();
    SQLRETURN rc = SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS);
    EXPECT_TRUE(SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) << sql << ": " << diagnostics(SQL_HANDLE_STMT, stmt);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  }
  // Every row of the query, each value as text, NULL as "<null>".
  std::vector<std::vector<std::string>> rows(const std::string& sql) {
    std::vector<std::vector<std::string>> result;
    SQLHSTMT stmt = statement();
    SQLRETURN rc = SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS);
    EXPECT_TRUE(SQL_SUCCEEDED(rc)) << sql << ": " << diagnostics(SQL_HANDLE_STMT, stmt);
    SQLSMALLINT columns = 0;
    if (SQL_SUCCEEDED(rc)) SQLNumResultCols(stmt, &columns);
    while (SQL_SUCCEEDED(rc) && SQL_SUCCEEDED(SQLFetch(stmt))) {
      std::vector<std::string> row;
      for (SQLSMALLINT c = 1; c <= columns; ++c) {
        char value[256];
        SQLLEN length = 0;
        SQLGetData(stmt, c, SQL_C_CHAR, value, sizeof value, &length);
        row.push_back(length == SQL_NULL_DATA ? "<null>" : std::string(value));
      }
      result.push_back(row);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return result;
  }

private:
  SQLHSTMT statement() {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt);
    return stmt;
  }
  static std::string diagnostics(SQLSMALLINT kind, SQLHANDLE handle) {
    std::string text;
    SQLCHAR state[6], message[1024];
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT i = 1; SQL_SUCCEEDED(SQLGetDiagRec(kind, handle, i, state, &native, message, sizeof message, &length)); ++i)
      text += std::string((char*)state) + " " + (char*)message + "\n";
    return text;
  }

  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
};

// What one database does to names: PostgreSQL keeps at most 63 bytes of
// an identifier, cut at a character's start; SQLite keeps any length.
std::string kept(const std::string& name, SampleDatabase database) {
  if (database != SampleDatabase::Pg || name.size() <= 63) return name;
  std::size_t end = 63;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

// The mapped class of a table, with what the check programs need of it.
struct Mapped {
  const HostileTable* table = nullptr;
  std::string className;
  std::string fileName;
  std::string key;                    // the key's attribute
  std::vector<std::string> attributes;  // the text columns' attributes, in column order
  bool methods = false;               // has the query byNote and the user method rewrite
};

// setX / getX of an attribute as both template sets name them.
std::string capitalised(std::string name) {
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

class HostileNames : public ::testing::Test {
protected:
  static constexpr const char* kDsn = "kiv_hostile";
  static constexpr const char* kLatin1Dsn = "kiv_hostile_latin1";

  // One world and one database for the program: the ODBC installer library
  // keeps the first configuration it reads. On PostgreSQL the tables live
  // in a database of their own, so that other tests listing the sample's
  // tables never see them.
  static void SetUpTestSuite() {
    world_ = new OdbcWorld;
    if (database() == SampleDatabase::Pg) {
      auto server = kiv::testing::pgServer();
      if (!server) return;
      pgDatabase_ = std::make_unique<PgDatabase>("kiv_hostile");
      pgLatin1Database_ = std::make_unique<PgDatabase>(
          "kiv_hostile_latin1", "ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0");
      pgDatabase_->addSource(*world_, kDsn);
      // The ANSI driver hands the catalog's Latin-1 bytes over unchanged.
      world_->addDataSource(kLatin1Dsn, OdbcWorld::kPgAnsiDriver,
                            {{"Servername", server->host},
                             {"Port", std::to_string(server->port)},
                             {"Database", pgLatin1Database_->name()},
                             {"Username", server->user},
                             {"Password", server->password},
                             {"BoolsAsChar", "0"},
                             {"ConnSettings", "SET client_encoding TO 'LATIN1'"}});
    } else {
      world_->addDataSource(kDsn, OdbcWorld::kSqliteDriver, {{"Database", (world_->dir() / "hostile.sqlite").string()}});
      world_->addDataSource(kLatin1Dsn, OdbcWorld::kSqliteDriver,
                            {{"Database", (world_->dir() / "latin1.sqlite").string()}});
    }
  }
  static void TearDownTestSuite() {
    pgDatabase_.reset();
    pgLatin1Database_.reset();
    delete world_;
    world_ = nullptr;
  }
  static SampleDatabase database() { return kiv::testing::programDatabase(); }

  void SetUp() override {
    if (database() == SampleDatabase::Pg) KIV_REQUIRE_PG();
    dir_ = kiv::testing::makeScratchDir("kiv-hostile-");
  }
  void TearDown() override {
    codaModel::instance()->reset();
    ClassInfo::setDefaultMethodBuilder(nullptr);
    ModelSession::install(nullptr);
    if (!std::getenv("KIV_KEEP")) std::filesystem::remove_all(dir_);
  }

  std::string connection() const { return "DSN=" + dsn_ + ";"; }

  // The following steps work on these tables.
  void use(const std::vector<HostileTable>& tables) { tables_ = &tables; }
  // After mapping, the following steps rename classes and attributes so.
  void rename(const std::vector<Rename>& renames) { renames_ = &renames; }
  // After mapping, the following steps give the class of "params" its
  // methods and rename the user method's first argument so.
  void addMethods(const ArgumentRenames& renames) { argumentRenames_ = &renames; }
  // The following steps work on the Latin-1 tables and their database.
  void useLatin1() {
    latin1_ = true;
    tables_ = &kLatin1Tables;
    dsn_ = kLatin1Dsn;
  }

  // Makes every table afresh with its starting rows, and the model of
  // what the database should hold.
  void resetTables() {
    Odbc db(connection());
    expected_.clear();
    // Only the test's own tables may be there when the catalog is read.
    if (!latin1_)
      for (const std::vector<HostileTable>* set : kSharedSets)
        for (const HostileTable& table : *set) db.exec("DROP TABLE IF EXISTS " + sqlName(table.name));
    for (const HostileTable& table : *tables_) {
      db.exec("DROP TABLE IF EXISTS " + sqlName(table.name));
      std::string create = "CREATE TABLE " + sqlName(table.name) + " (" + sqlName(table.key) + " INTEGER PRIMARY KEY";
      for (const std::string& column : table.columns) create += ", " + sqlName(column) + " VARCHAR(40)";
      db.exec(create + ")");
      for (int r = 1; r <= kRows; ++r) {
        std::vector<std::string> row = startRow(table, r);
        std::string insert = "INSERT INTO " + sqlName(table.name) + " VALUES (" + row[0];
        for (std::size_t c = 1; c < row.size(); ++c) insert += ", '" + row[c] + "'";
        db.exec(insert + ")");
        expected_[table.name].push_back(row);
      }
    }
  }
  // What the database holds: every table's rows in key order.
  std::map<std::string, std::vector<std::vector<std::string>>> contents() {
    Odbc db(connection());
    std::map<std::string, std::vector<std::vector<std::string>>> tables;
    for (const HostileTable& table : *tables_) {
      std::string select = "SELECT " + sqlName(table.key);
      for (const std::string& column : table.columns) select += ", " + sqlName(kept(column, database()));
      tables[table.name] = db.rows(select + " FROM " + sqlName(table.name) + " ORDER BY 1");
    }
    return tables;
  }

  // Maps every table through the ODBC plug-in for the language KIVLANG
  // names, checks that every column became an attribute, and describes the
  // classes in the order of the test's tables.
  std::vector<Mapped> mapTables() {
    codaModel::instance()->reset();
    KivCreateClass creator;
    QualNameSeq tables = odbcTables(creator, dsn_.c_str());
    EXPECT_EQ(tables.numberOfElements(), tables_->size());
    creator.createPO(tables);
    for (const Rename& r : *renames_) applyRename(r);
    if (argumentRenames_) addMethodsTo(classOf("params"));

    std::vector<Mapped> mapped;
    for (const HostileTable& table : *tables_) {
      Mapped m;
      m.table = &table;
      for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) {
        if (cls->getColumnSet()->getQualNameObject().getName().str() != kept(table.name, database())) continue;
        m.className = name.str();
        m.fileName = cls->getFilename().str();
        std::vector<std::string> columns;
        for (const attrInfo* attribute : cls->getAttributes()) {
          columns.push_back(attribute->getColumn()->getName().str());
          if (attribute->isDataId()) m.key = attribute->getName().str();
          else m.attributes.push_back(attribute->getName().str());
        }
        std::vector<std::string> wanted{table.key};
        for (const std::string& column : table.columns) wanted.push_back(kept(column, database()));
        EXPECT_EQ(columns, wanted) << "every column of " << table.name << " is an attribute";
        m.methods = !cls->getPDQList().isEmpty();
      }
      EXPECT_FALSE(m.className.empty()) << "no class for " << table.name;
      EXPECT_EQ(m.attributes.size(), table.columns.size()) << table.name;
      mapped.push_back(m);
    }
    return mapped;
  }

  static ClassInfo* classOf(const std::string& table) {
    for (const auto& [name, cls] : GlobClass::instance()->getClsDict())
      if (cls->getColumnSet()->getQualNameObject().getName().str() == table) return cls;
    return nullptr;
  }

  // Gives the class the query byNote(st, value) on its manager and the
  // user method rewrite(p, datastore) on its objects, each argument named
  // after its host variable the way the method windows name them, and
  // renames rewrite's first argument.
  void addMethodsTo(ClassInfo* cls) {
    ASSERT_NE(cls, nullptr);
    auto marker = [](const char* name, SQLSMALLINT type) {
      return new SqlParamInfo(name, columnType(type, dbODBC, false), type == SQL_VARCHAR ? 40 : 10, 0, "N");
    };
    auto* select = new SqlStatementInfo("byNote", "SELECT \"id\", \"note\" FROM \"params\"",
                                        "WHERE \"note\" = ? OR \"note\" = ? ORDER BY 1");
    auto* query = new PreDefinedQuery("byNote", select, cls);
    for (const char* host : {"st", "value"}) {
      SqlParamInfo* sql = marker(host, SQL_VARCHAR);
      select->addParameter(sql);
      query->addParameter(new OOParamInfo(query->uniqueOOName(host), sql, query, "", dirInput, styleArgument));
    }
    cls->addPDQ(query);
    auto* update = new SqlStatementInfo("rewrite", "UPDATE \"params\" SET \"note\" = ?", "WHERE \"id\" = ?");
    auto* method = new UserDefinedMethod("rewrite", update, cls);
    for (auto [host, type] : {std::pair{"p", SQL_VARCHAR}, std::pair{"datastore", SQL_INTEGER}}) {
      SqlParamInfo* sql = marker(host, static_cast<SQLSMALLINT>(type));
      update->addParameter(sql);
      method->addParameter(new OOParamInfo(method->uniqueOOName(host), sql, method, "", dirInput, styleArgument));
    }
    cls->addUDM(method);

    OOParamInfo* first = method->getParameters().front();
    for (const std::string& name : argumentRenames_->refused) {
      const std::string before = first->getName().str();
      try {
        first->setName(name.c_str());
        ADD_FAILURE() << name << " is taken";
      } catch (const IException& e) {
        EXPECT_TRUE(refusesName(e.text(), first->getGenLanguageAsString(), name)) << e.text();
      }
      EXPECT_EQ(first->getName().str(), before) << name;
    }
    EXPECT_NO_THROW(first->setName(argumentRenames_->accepted.c_str()));
    EXPECT_TRUE(query->isValid() && method->isValid());
  }

  // Renames as the session window does, through the class dictionary.
  void applyRename(const Rename& r) {
    ClassInfo* cls = classOf(r.table);
    ASSERT_NE(cls, nullptr) << "no class for " << r.table;
    InfoCheckNameItem* item = cls;
    for (attrInfo* attribute : cls->getAttributes())
      if (!r.column.empty() && attribute->getColumn()->getName().str() == r.column) item = attribute;
    ASSERT_TRUE(r.column.empty() || item != cls) << "no attribute for " << r.column;
    auto renameTo = [&](const std::string& name) {
      if (item == cls) GlobClass::instance()->rename(cls->getName(), name);
      else GlobClass::instance()->renameAttr(cls->getName(), item->getName(), name);
    };
    for (const std::string& name : r.refused) {
      const std::string before = item->getName().str();
      try {
        renameTo(name);
        ADD_FAILURE() << name << " is taken";
      } catch (const IException& e) {
        EXPECT_TRUE(refusesName(e.text(), item->getGenLanguageAsString(), name)) << e.text();
      }
      EXPECT_EQ(item->getName().str(), before) << name;
    }
    EXPECT_NO_THROW(renameTo(r.accepted));
    EXPECT_EQ(item->getName().str(), r.accepted);
  }

  // Saves the session and runs the staged zoracmd on it in src/. No
  // generated file holds a bidirectional control as the character itself.
  void generate() {
    std::filesystem::create_directories(dir_ / "src");
    CommandResult generated = saveAndGenerate(dir_ / "hostile.kiv", dir_ / "src");
    ASSERT_EQ(generated.status, 0) << generated.output;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_ / "src")) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (const char* control : kBidiControls)
        EXPECT_EQ(text.find(control), std::string::npos) << entry.path() << " holds a raw bidirectional control";
    }
  }

  // Runs each default method once on each table through the program
  // `run` (given the table's index and the step) and checks after each run
  // that the database holds exactly what the step should leave; then the
  // query and the user method where the class has them. With `withText`,
  // the program also prints the object it read as its text form.
  void runSteps(const std::vector<Mapped>& mapped, const std::function<CommandResult(std::size_t, const std::string&)>& run,
                bool withText = false) {
    for (std::size_t i = 0; i < mapped.size(); ++i) {
      const HostileTable& table = *mapped[i].table;
      auto& rows = expected_[table.name];
      SCOPED_TRACE(table.name);
      // add: a fourth row.
      CommandResult added = run(i, "add");
      EXPECT_EQ(added.status, 0) << added.output;
      std::vector<std::string> row{"4"};
      for (std::size_t c = 1; c <= table.columns.size(); ++c) row.push_back("n" + std::to_string(c));
      rows.push_back(row);
      EXPECT_EQ(contents(), expected_) << "after add";
      // retrieve and update: row 2 read, then every text column written.
      CommandResult updated = run(i, "update");
      EXPECT_EQ(updated.status, 0) << updated.output;
      std::string read = "read:";
      for (std::size_t c = 1; c < rows[1].size(); ++c) read += " " + rows[1][c];
      EXPECT_NE(updated.output.find(read + "\n"), std::string::npos) << read << "\n" << updated.output;
      if (withText) {
        std::string text = "text: " + mapped[i].className + "[" + mapped[i].key + "=2";
        for (std::size_t a = 0; a < mapped[i].attributes.size(); ++a)
          text += ", " + mapped[i].attributes[a] + "=" + rows[1][a + 1];
        EXPECT_NE(updated.output.find(text + "]\n"), std::string::npos) << text << "]\n" << updated.output;
      }
      for (std::size_t c = 1; c < rows[1].size(); ++c) rows[1][c] = "u" + std::to_string(c);
      EXPECT_EQ(contents(), expected_) << "after retrieve and update";
      // delete: row 3.
      CommandResult deleted = run(i, "delete");
      EXPECT_EQ(deleted.status, 0) << deleted.output;
      rows.erase(rows.begin() + 2);
      EXPECT_EQ(contents(), expected_) << "after delete";
      if (!mapped[i].methods) continue;
      // byNote finds row 2 by its new text; rewrite writes row 1.
      CommandResult methods = run(i, "methods");
      EXPECT_EQ(methods.status, 0) << methods.output;
      rows[0][1] = "m1";
      EXPECT_EQ(contents(), expected_) << "after the user method";
    }
  }

  void javaRoundTrip(bool run);
  void cppRoundTrip();

  static inline OdbcWorld* world_ = nullptr;
  static inline std::unique_ptr<PgDatabase> pgDatabase_;
  static inline std::unique_ptr<PgDatabase> pgLatin1Database_;
  bool latin1_ = false;
  const std::vector<HostileTable>* tables_ = &kTables;
  const std::vector<Rename>* renames_ = &kNoRenames;
  static inline const std::vector<Rename> kNoRenames;
  const ArgumentRenames* argumentRenames_ = nullptr;
  std::string dsn_ = kDsn;
  std::filesystem::path dir_;
  std::map<std::string, std::vector<std::vector<std::string>>> expected_;
};

// The line with which HostileCheck ends the answer to each request.
constexpr const char* kJavaStepEnd = "-- step done";

// A Java program over the generated classes: "HostileCheck [USER
// PASSWORD]" reads requests "TABLE STEP" a line, runs each step on the
// table of that index and ends its answer with kJavaStepEnd; a step that
// fails ends the program. One JVM serves a test's steps, as its start
// costs several times what a step does.
std::string javaCheck(const std::vector<Mapped>& mapped) {
  std::string text =
      "public class HostileCheck {\n"
      "  static void check(boolean ok, String what) {\n"
      "    if (!ok) { System.out.println(\"FAILED: \" + what); System.exit(1); }\n"
      "  }\n"
      "  public static void main(String[] args) throws Exception {\n"
      "    String user = args.length > 0 ? args[0] : null, password = args.length > 1 ? args[1] : null;\n"
      "    java.io.BufferedReader requests = new java.io.BufferedReader(new java.io.InputStreamReader(System.in));\n"
      "    for (String request; (request = requests.readLine()) != null;) {\n"
      "      String[] words = request.split(\" \");\n"
      "      run(Integer.parseInt(words[0]), words[1], user, password);\n"
      "      System.out.println(\"" + std::string(kJavaStepEnd) + "\");\n"
      "      System.out.flush();\n"
      "    }\n"
      "  }\n"
      "  static void run(int table, String step, String user, String password) throws Exception {\n"
      "    switch (table) {\n";
  for (std::size_t i = 0; i < mapped.size(); ++i) {
    const Mapped& m = mapped[i];
    const std::string c = "hostile." + m.className;
    text += "    case " + std::to_string(i) + ": try (" + c + "Datastore ds = new " + c + "Datastore()) {\n" +
            "      ds.connect(user, password);\n      " + c + " o = new " + c + "(ds);\n" +
            "      if (step.equals(\"add\")) {\n        o.set" + capitalised(m.key) + "(4);\n";
    for (std::size_t a = 0; a < m.attributes.size(); ++a)
      text += "        o.set" + capitalised(m.attributes[a]) + "(\"n" + std::to_string(a + 1) + "\");\n";
    text += "        check(o.add() == 1, \"add\");\n      } else if (step.equals(\"update\")) {\n        o.set" +
            capitalised(m.key) + "(2);\n        check(o.retrieve(), \"retrieve\");\n        System.out.println(\"read:\"";
    for (const std::string& a : m.attributes) text += " + \" \" + o.get" + capitalised(a) + "()";
    text += ");\n        System.out.println(\"text: \" + o);\n        " + c + " same = new " + c + "(ds);\n        same.set" +
            capitalised(m.key) + "(2);\n        check(same.getDataId().equals(o.getDataId()), \"equals\");\n";
    for (std::size_t a = 0; a < m.attributes.size(); ++a)
      text += "        o.set" + capitalised(m.attributes[a]) + "(\"u" + std::to_string(a + 1) + "\");\n";
    text += "        check(o.updateAll() == 1, \"updateAll\");\n";
    if (m.methods)
      text += "      } else if (step.equals(\"methods\")) {\n        check(new " + c +
              "Manager(ds).byNote(\"u1\", \"none\").size() == 1, \"byNote\");\n"
              "        check(o.rewrite(\"m1\", 1) == 1, \"rewrite\");\n";
    text += "      } else {\n        o.set" + capitalised(m.key) + "(3);\n        check(o.delete() == 1, \"delete\");\n"
            "      }\n    }\n    break;\n";
  }
  return text + "    }\n  }\n}\n";
}

// The same in C++: "check TABLE STEP DATASOURCE".
std::string cppCheck(const std::vector<Mapped>& mapped) {
  std::string text;
  for (const Mapped& m : mapped) text += "#include \"" + m.fileName + ".hpp\"\n";
  text +=
      "#include \"ida/idaexcpt.hpp\"\n#include <iostream>\n#include <string>\n\n"
      "static int failed(const char* what) { std::cout << \"FAILED: \" << what << \"\\n\"; return 1; }\n\n"
      "int main(int, char** argv) {\n"
      "  const std::string step = argv[2];\n  const char* dsn = argv[3];\n"
      "  try {\n    switch (std::stoi(argv[1])) {\n";
  for (std::size_t i = 0; i < mapped.size(); ++i) {
    const Mapped& m = mapped[i];
    text += "    case " + std::to_string(i) + ": {\n      " + m.className + "Datastore ds(dsn);\n" +
            "      ds.connect(dsn, \"\", \"\");\n      " + m.className + " o;\n" +
            "      if (step == \"add\") {\n        o.set" + capitalised(m.key) + "(4);\n";
    for (std::size_t a = 0; a < m.attributes.size(); ++a)
      text += "        o.set" + capitalised(m.attributes[a]) + "(\"n" + std::to_string(a + 1) + "\");\n";
    text += "        if (o.add(ds) != 1) return failed(\"add\");\n      } else if (step == \"update\") {\n        o.set" +
            capitalised(m.key) + "(2);\n        if (!o.retrieve(ds)) return failed(\"retrieve\");\n" +
            "        std::cout << \"read:\"";
    for (const std::string& a : m.attributes) text += " << \" \" << std::string(o." + a + "())";
    text += " << \"\\n\";\n";
    for (std::size_t a = 0; a < m.attributes.size(); ++a)
      text += "        o.set" + capitalised(m.attributes[a]) + "(\"u" + std::to_string(a + 1) + "\");\n";
    text += "        if (o.updateAll(ds) != 1) return failed(\"updateAll\");\n";
    if (m.methods)
      text += "      } else if (step == \"methods\") {\n        " + m.className + "Manager manager;\n" +
              "        if (manager.ByNote(ds, \"u1\", \"none\") != 1) return failed(\"ByNote\");\n"
              "        if (o.rewrite(ds, \"m1\", 1) != 1) return failed(\"rewrite\");\n";
    text += "      } else {\n        o.set" + capitalised(m.key) + "(3);\n        if (o.del(ds) != 1) return failed(\"del\");\n" +
            "      }\n      ds.commit();\n      ds.disconnect();\n      break;\n    }\n";
  }
  return text +
         "    }\n  } catch (const IException& e) {\n    std::cout << \"FAILED with an exception: \" << e.text() << \"\\n\";\n"
         "    return 1;\n  }\n  return 0;\n}\n";
}

// Maps the test's tables to Java classes, generates them, compiles them
// with every lint as an error, and, when run is set, runs each default
// method through them.
void HostileNames::javaRoundTrip(bool run) {
  const StagedTemplates templates(StagedTemplates::Java);
  ModelSession::install(codaModel::instance());
  installDefaultMethods();
  resetTables();
  std::vector<Mapped> mapped = mapTables();
  ASSERT_FALSE(HasFailure());

  std::string url, jar = env("KIV_SQLITE_JDBC_JAR"), credentials;
  if (database() == SampleDatabase::Pg) {
    auto server = *kiv::testing::pgServer();
    url = "jdbc:postgresql://" + server.host + ":" + std::to_string(server.port) + "/" +
          (latin1_ ? pgLatin1Database_ : pgDatabase_)->name();
    jar = env("KIV_PG_JDBC_JAR");
    credentials = " '" + server.user + "' '" + server.password + "'";
  } else {
    url = "jdbc:sqlite:" + (world_->dir() / (latin1_ ? "latin1.sqlite" : "hostile.sqlite")).string();
  }
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) {
    cls->setPackageName("hostile");
    cls->setDriverName(database() == SampleDatabase::Pg ? "org.postgresql.Driver" : "org.sqlite.JDBC");
    cls->setUrl(url.c_str());
  }
  generate();
  ASSERT_FALSE(HasFailure());
  std::ofstream(dir_ / "HostileCheck.java") << javaCheck(mapped);
  CommandResult compiled =
      runCommand("cd '" + dir_.string() + "' && find src -name '*.java' > sources.txt && '" + env("KIV_JAVAC") +
                 "' -Xlint:all -Werror -encoding UTF-8 -d classes @sources.txt HostileCheck.java");
  ASSERT_EQ(compiled.status, 0) << compiled.output;
  if (!run) return;

  kiv::testing::CommandSession check("cd '" + dir_.string() + "' && '" + env("KIV_JAVA") +
                                         "' -Dfile.encoding=UTF-8 -cp 'classes:" + jar + "' HostileCheck" + credentials,
                                     kJavaStepEnd);
  runSteps(
      mapped,
      [&](std::size_t table, const std::string& step) { return check.ask(std::to_string(table) + " " + step); },
      true);
}

// The same in C++, compiled with every warning as an error, and run.
void HostileNames::cppRoundTrip() {
  const StagedTemplates templates(StagedTemplates::Cpp);
  ModelSession::install(codaModel::instance());
  installDefaultMethods();
  resetTables();
  std::vector<Mapped> mapped = mapTables();
  ASSERT_FALSE(HasFailure());
  generate();
  ASSERT_FALSE(HasFailure());
  std::ofstream(dir_ / "src/hostile_check.cpp") << cppCheck(mapped);
  CommandResult compiled = compileCppTogether(dir_ / "src", cppSourcesIn(dir_ / "src"));
  ASSERT_EQ(compiled.status, 0) << compiled.output;

  runSteps(mapped, [&](std::size_t table, const std::string& step) {
    return runCommand("cd '" + (dir_ / "src").string() + "' && ./check " + std::to_string(table) + " " + step + " " + dsn_);
  });
}

TEST_F(HostileNames, JavaClassesMapCompileAndTouchOnlyTheirRow) { javaRoundTrip(true); }

TEST_F(HostileNames, CppClassesMapCompileAndTouchOnlyTheirRow) { cppRoundTrip(); }

TEST_F(HostileNames, JavaClassesNamedLikeTypesOfGeneratedCode) {
  use(kTypeNameTables);
  javaRoundTrip(true);
}

TEST_F(HostileNames, CppClassesNamedLikeTypesOfJava) {
  use(kTypeNameTables);
  cppRoundTrip();
}

TEST_F(HostileNames, JavaMembersNamedByKeywords) {
  use(kKeywordTables);
  javaRoundTrip(true);
}

TEST_F(HostileNames, CppMembersNamedByKeywordsAndMacros) {
  use(kKeywordTables);
  cppRoundTrip();
}

TEST_F(HostileNames, JavaKeepsACarriageReturnInsideAName) {
  use(kCarriageReturnTables);
  javaRoundTrip(true);
}

TEST_F(HostileNames, CppKeepsACarriageReturnInsideAName) {
  use(kCarriageReturnTables);
  cppRoundTrip();
}

TEST_F(HostileNames, JavaKeepsWhiteSpaceAtTheEndsOfNames) {
  use(kBlankEndTables);
  javaRoundTrip(true);
}

TEST_F(HostileNames, CppKeepsWhiteSpaceAndBackslashesAtTheEndsOfNames) {
  use(kBlankEndTables);
  cppRoundTrip();
}

TEST_F(HostileNames, CppMembersOfColumnsNamedLikeAnothersMembers) {
  use(kMemberClashTables);
  cppRoundTrip();
}

TEST_F(HostileNames, JavaWritesBidirectionalControlsAsEscapes) {
  use(kBidiTables);
  javaRoundTrip(true);
}

TEST_F(HostileNames, CppWritesBidirectionalControlsAsEscapes) {
  use(kBidiTables);
  cppRoundTrip();
}

TEST_F(HostileNames, JavaMapsTablesWithBlanksAtTheEndsOfTheirNames) {
  use(kBlankEdgedTables);
  javaRoundTrip(true);
}

TEST_F(HostileNames, CppMapsTablesWithBlanksAtTheEndsOfTheirNames) {
  use(kBlankEdgedTables);
  cppRoundTrip();
}

TEST_F(HostileNames, JavaStringsWithTrigraphs) {
  use(kTrigraphTables);
  javaRoundTrip(true);
}

TEST_F(HostileNames, CppStringsWithTrigraphs) {
  use(kTrigraphTables);
  cppRoundTrip();
}

TEST_F(HostileNames, JavaMembersNamedLikeTypesOfGeneratedCode) {
  use(kRenamedTables);
  rename(kJavaRenames);
  javaRoundTrip(true);
}

TEST_F(HostileNames, CppNamesOfTheOdbcHeaders) {
  use(kRenamedTables);
  rename(kCppRenames);
  cppRoundTrip();
}

TEST_F(HostileNames, JavaMembersNamedLikeTheirClass) {
  use(kSelfNamedTables);
  rename(kJavaSelfNameRenames);
  javaRoundTrip(true);
}

TEST_F(HostileNames, CppMembersNamedLikeTheirClass) {
  use(kSelfNamedTables);
  rename(kCppSelfNameRenames);
  cppRoundTrip();
}

TEST_F(HostileNames, CppNamesOfTheCLibrary) {
  use(kCLibraryTables);
  rename(kCppCLibraryRenames);
  cppRoundTrip();
}

TEST_F(HostileNames, JavaArgumentsNamedLikeWhatGeneratedMethodsDeclare) {
  use(kMethodTables);
  addMethods(kJavaArgumentRenames);
  javaRoundTrip(true);
}

TEST_F(HostileNames, CppArgumentsNamedLikeWhatGeneratedMethodsDeclare) {
  use(kMethodTables);
  addMethods(kCppArgumentRenames);
  cppRoundTrip();
}

// toString and the data identifier's equals read the members, not their
// locals "text" and "other".
TEST_F(HostileNames, JavaMembersNamedLikeLocalsOfTextAndEquality) {
  use(kLocalNameTables);
  javaRoundTrip(true);
}

// Java source holds the Latin-1 names as the characters they stand for, so
// the package compiles, and JDBC hands them to PostgreSQL, which turns them
// back into its Latin-1 bytes. The SQLite JDBC driver sends every name in
// UTF-8, which no Java text can turn into these bytes, so on SQLite the
// classes are compiled but not run.
TEST_F(HostileNames, Latin1NamesGiveValidJavaThatReachesTheDatabase) {
  useLatin1();
  javaRoundTrip(database() == SampleDatabase::Pg);
}

// C++ keeps the bytes as the catalog gave them.
TEST_F(HostileNames, Latin1NamesStayBytesInCpp) {
  useLatin1();
  cppRoundTrip();
}

}  // namespace
