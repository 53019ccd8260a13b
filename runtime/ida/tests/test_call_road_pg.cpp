// Calls of PostgreSQL routines where the call road could go wrong through
// no fault of the program's: two connections waiting on each other's rows,
// a routine that fails after it did something, the driver's rollback modes,
// the program's own settings and search path. Each road a call can take is
// tried: a function's query, a procedure's CALL run directly, and a
// procedure's block (a date output).
#include "benchwire.hpp"
#include "database_source.hpp"

#include "kiv/testing/command.h"
#include "kiv/testing/pg_database.h"
#include "kiv/testing/scoped_env.h"

#include "ida/idaattr.hpp"
#include "ida/idamsg.hpp"
#include "ida/idastmt.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using kiv::testing::OdbcWorld;

// One road, by the routine it calls: `make` is its CREATE statement, in
// which "S" stands for the test's schema and BODY for what it does before
// it answers; the call has one integer input k and one output of `output`,
// the return value where `returns`.
struct Road {
  const char* name;
  std::string make;
  std::string call;
  IDABase::SQLType output;
  bool returns;
};

std::string replaced(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// The three roads, each routine named for its road.
std::vector<Road> roads() {
  return {
      {"function",
       "CREATE FUNCTION S.r_function(k INTEGER) RETURNS DATE LANGUAGE plpgsql AS $$ BEGIN BODY;"
       " RETURN DATE '2000-01-01' + k; END $$",
       "{ ? = call S.r_function(?) }", IDABase::KIV_DATE, true},
      {"direct",
       "CREATE PROCEDURE S.r_direct(IN k INTEGER, OUT n INTEGER) LANGUAGE plpgsql AS $$ BEGIN BODY; n := k * 3; END $$",
       "CALL S.r_direct(?, ?)", IDABase::KIV_INTEGER, false},
      {"block",
       "CREATE PROCEDURE S.r_block(IN k INTEGER, OUT d DATE) LANGUAGE plpgsql AS $$ BEGIN BODY;"
       " d := DATE '2000-01-01' + k; END $$",
       "CALL S.r_block(?, ?)", IDABase::KIV_DATE, false},
  };
}

// What a road's call answers for k: its output's text.
std::string answer(const Road& road, int k) {
  if (road.output == IDABase::SQLType(IDABase::KIV_INTEGER)) return std::to_string(k * 3);
  return "2000-01-0" + std::to_string(k + 1);
}

class CallRoad : public ::testing::Test {
protected:
  // A database of the program's own, so that tests listing the sample's
  // catalog never see what these make.
  static void SetUpTestSuite() {
    world_ = new OdbcWorld;
    if (!kiv::testing::pgServer()) return;
    database_ = new kiv::testing::PgDatabase("kiv_calls");
    database_->addSource(*world_, kDsn);
    for (const char* level : {"0", "1", "2"})
      database_->addSource(*world_, std::string(kDsn) + "_74_" + level, {{"Protocol", std::string("7.4-") + level}});
  }
  static void TearDownTestSuite() {
    delete database_;
    database_ = nullptr;
    delete world_;
    world_ = nullptr;
  }

  void SetUp() override {
    KIV_REQUIRE_PG();
    // A schema of the test's own.
    schema_ = std::string("kiv_calls_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : schema_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    admin_ = connected(kDsn, true);
    // The notices of DROP ... IF EXISTS would fail the statements.
    admin_->executeSQL("SET client_min_messages = warning");
    admin_->executeSQL(("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_).c_str());
    admin_->executeSQL(in("CREATE TABLE S.rows(k INTEGER PRIMARY KEY, hits INTEGER);"
                          " INSERT INTO S.rows VALUES (1, 0), (2, 0), (3, 0), (4, 0); CREATE TABLE S.runs(k INTEGER);"
                          " CREATE SEQUENCE S.steps")
                           .c_str());
  }
  void TearDown() override {
    if (admin_) admin_->executeSQL(("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE").c_str());
  }

  // The text with "S" as the test's schema.
  std::string in(const std::string& text) const { return replaced(text, "S.", schema_ + "."); }

  static std::unique_ptr<IDatastoreODBC> connected(const std::string& dsn, bool autoCommit) {
    auto store = std::make_unique<IDatastoreODBC>(dsn.c_str(), nullptr);
    store->enableAutoCommit(autoCommit);
    store->connect(nullptr);
    return store;
  }

  // Makes the road's routine with the body.
  void make(const Road& road, const std::string& body) {
    admin_->executeSQL(in(replaced(road.make, "BODY", body)).c_str());
  }

  // The road's call of k through the datastore: its output's text, or
  // "error <message number or SQLSTATE>: <text>".
  std::string call(IDatastoreBaseCLI& store, const Road& road, int k) const {
    IDAAttribute in("k", IDABase::KIV_INTEGER, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    in.setAsLong(k);
    IDAAttribute out("out", road.output, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
    if (road.output != IDABase::SQLType(IDABase::KIV_INTEGER)) out.setAsString(IString(std::string(40, ' ').c_str()));
    IDAStatement statement(&store, this->in(road.call).c_str());
    try {
      statement.prepare();
      statement.bindParameter(road.returns ? out : in, 1,
                              road.returns ? IDABase::KIV_PARAM_OUTPUT : IDABase::KIV_PARAM_INPUT);
      statement.bindParameter(road.returns ? in : out, 2,
                              road.returns ? IDABase::KIV_PARAM_INPUT : IDABase::KIV_PARAM_OUTPUT);
      statement.execute();
    } catch (const IDAException& e) {
      const std::string state = e.errorState().str();
      return "error " + (e.errorId() == IDA_MSG_ROUTINE_CHANGED ? std::to_string(e.errorId()) : state) + ": " + e.text();
    } catch (const IException& e) {
      return "error " + std::to_string(e.errorId()) + ": " + e.text();
    }
    return out.asString().str();
  }

  // One marker of a call: an input of the type, set so, or (without `set`)
  // an output of the type, read back as its text.
  struct Marker {
    IDABase::SQLTypeValues type;
    std::function<void(IDAAttribute&)> set;
  };
  // What a call gave: its outputs' texts, or its failure's message number
  // and SQLSTATE.
  struct Called {
    std::vector<std::string> read;
    unsigned long failed = 0;
    std::string state;
    std::string said;
  };

  // Runs the call (its "S" the test's schema) with the markers bound in
  // their order.
  Called run(IDatastoreBaseCLI& store, const std::string& text, const std::vector<Marker>& markers) const {
    std::vector<IDAAttribute> bound;
    for (const Marker& marker : markers) {
      bound.emplace_back("m", marker.type, 40, 2, IDABase::KIV_NULLABLE, 0,
                         marker.set ? IDABase::KIV_PARAM_INPUT : IDABase::KIV_PARAM_OUTPUT);
      // An output holds a value of its type's kind, as the generated
      // classes' do, a text one wide enough for what comes back.
      if (marker.set)
        marker.set(bound.back());
      else if (marker.type == IDABase::KIV_VARCHAR)
        bound.back().setAsString(IString(std::string(40, ' ').c_str()));
      else if (marker.type == IDABase::KIV_TIMESTAMP)
        bound.back().setAsTimeStamp(ITimeStamp());
      else if (marker.type == IDABase::KIV_DECIMAL)
        bound.back().setAsDecimal(IBinaryCodedDecimal(31, 2));
      else if (marker.type == IDABase::KIV_INTEGER)
        bound.back().setAsLong(0);
      else if (marker.type == IDABase::KIV_DOUBLE)
        bound.back().setAsDouble(0);
    }
    Called called;
    try {
      IDAStatement statement(&store, in(text).c_str());
      statement.prepare();
      for (std::size_t at = 0; at < bound.size(); ++at)
        statement.bindParameter(bound[at], static_cast<unsigned int>(at + 1),
                                markers[at].set ? IDABase::KIV_PARAM_INPUT : IDABase::KIV_PARAM_OUTPUT);
      statement.execute();
      for (std::size_t at = 0; at < bound.size(); ++at)
        if (!markers[at].set) called.read.push_back(bound[at].asString().str());
    } catch (const IDAException& e) {
      called.failed = e.errorId();
      called.state = e.errorState().str();
      called.said = e.text();
    } catch (const IException& e) {
      called.failed = e.errorId();
      called.said = e.text();
    }
    return called;
  }

  long count(const std::string& query) const {
    IDASQLStatement s(admin_->sqlConnection());
    s.executeDirect(in(query).c_str());
    int32_t n = -1;
    IDABase::Indicator indicator = 0;
    s.bindColumn(1, IDABase::KIV_C_LONG, &n, 0, indicator);
    EXPECT_FALSE(s.fetch());
    return n;
  }

  static constexpr const char* kDsn = "kiv_calls";
  static inline OdbcWorld* world_ = nullptr;
  static inline kiv::testing::PgDatabase* database_ = nullptr;
  std::string schema_;
  std::unique_ptr<IDatastoreODBC> admin_;
};

// Datastores, each a connection of its own: A holds row 1 in its
// transaction, B's call waits on it inside the server, and then A and two
// more connections call a routine of the same road, each touching a row of
// its own. None of their calls may wait on B's: nothing one connection
// holds while the server runs its call may hold up another connection.
// The lock timeout turns a hang into B's failure, so the test fails rather
// than waits for ever.
TEST_F(CallRoad, CallsOfTwoConnectionsNeverWaitOnEachOther) {
  for (const Road& road : roads()) {
    make(road, "UPDATE S.rows SET hits = hits + 1 WHERE rows.k = r_" + std::string(road.name) + ".k");
    auto a = connected(kDsn, false);
    auto b = connected(kDsn, true);
    std::vector<std::unique_ptr<IDatastoreODBC>> others;
    others.push_back(connected(kDsn, true));
    others.push_back(connected(kDsn, true));
    b->executeSQL("SET lock_timeout = '20s'");
    a->executeSQL(in("UPDATE S.rows SET hits = hits + 1 WHERE k = 1").c_str());
    std::future<std::string> waiting = std::async(std::launch::async, [&] { return call(*b, road, 1); });
    // Until B's call waits on A's row lock (or has ended).
    const std::string waits = in("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'"
                                 " AND query LIKE '%S.r_") + road.name + "%'";
    for (int tries = 0; tries < 2000 && count(waits) == 0 &&
                        waiting.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready;
         ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(count(waits), 1) << road.name << ": B's call never waited on A's row";
    EXPECT_EQ(call(*a, road, 2), answer(road, 2)) << road.name;
    for (std::size_t at = 0; at < others.size(); ++at)
      EXPECT_EQ(call(*others[at], road, static_cast<int>(at) + 3), answer(road, static_cast<int>(at) + 3)) << road.name;
    a->commit();
    EXPECT_EQ(waiting.get(), answer(road, 1)) << road.name;
    EXPECT_EQ(count("SELECT sum(hits) FROM S.rows"), 5) << road.name;
    admin_->executeSQL(in("UPDATE S.rows SET hits = 0").c_str());
  }
}

// A routine that fails with an error of class 42 after it did something
// that no rollback undoes (a procedure's committed row, a function's step
// of a sequence) ran once: its error is the call's, and nothing sends the
// routine again, on the first call or a later one that checks what the
// connection kept of the routine.
TEST_F(CallRoad, ARoutineThatFailsAfterItsSideEffectRanOnce) {
  const std::vector<std::pair<std::string, std::string>> failures = {
      {"42P01", "EXECUTE 'SELECT * FROM S.no_such_table'"},
      {"42501", "RAISE EXCEPTION 'refused' USING ERRCODE = '42501'"},
      {"42883", "RAISE EXCEPTION 'no such' USING ERRCODE = '42883'"},
      {"42P10", "RAISE EXCEPTION 'columns' USING ERRCODE = '42P10'"},
  };
  auto store = connected(kDsn, true);
  for (const Road& road : roads()) {
    const bool function = road.returns;
    for (const auto& [state, failing] : failures) {
      admin_->executeSQL(in("DROP ROUTINE IF EXISTS S.r_" + std::string(road.name)).c_str());
      make(road, function ? "PERFORM nextval('S.steps'); " + failing : "INSERT INTO S.runs VALUES (k); COMMIT; " + failing);
      const std::string counted = function ? "SELECT last_value FROM S.steps" : "SELECT count(*) FROM S.runs";
      const long before = function && count("SELECT count(*) FROM S.steps WHERE is_called") == 0 ? 0 : count(counted);
      for (int calls = 1; calls <= 2; ++calls) {
        const std::string said = call(*store, road, 1);
        EXPECT_EQ(said.substr(0, 11), "error " + state) << road.name << " " << failing << ": " << said;
        EXPECT_EQ(count(counted), before + calls) << road.name << " " << failing;
      }
    }
  }
}

// A notice the server raises as a statement runs (a routine's or a
// trigger's RAISE NOTICE, a short one, several, one of thousands of
// characters) is no failure: on every road of a call and on a table's
// insert, update and delete the statement does its work once and gives
// its values, with and without auto-commit. A warning still fails the
// statement, after it ran, and an error after a notice is the error.
TEST_F(CallRoad, ANoticeIsNoFailureOfAStatement) {
  struct Notice {
    const char* what;
    std::string raise;  // plpgsql raising it
    bool fails;
  };
  const Notice notices[] = {
      {"a notice", "RAISE NOTICE 'Sessions closed: %', 2", false},
      {"two notices", "RAISE NOTICE 'first'; RAISE NOTICE 'second'", false},
      {"a long notice", "RAISE NOTICE '%', repeat('Sessions closed. ', 400)", false},
      {"an info", "RAISE INFO 'told'", false},
      {"a warning", "RAISE WARNING 'careful'", true},
      {"a long warning", "RAISE WARNING '%', repeat('careful. ', 400)", true},
  };
  admin_->executeSQL(in("CREATE TABLE S.noted(k INTEGER PRIMARY KEY, v TEXT)").c_str());
  for (const Notice& notice : notices) {
    admin_->executeSQL(in("CREATE OR REPLACE FUNCTION S.noting() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN " +
                          notice.raise + "; RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END; END $$;"
                          " DROP TRIGGER IF EXISTS noting ON S.noted; CREATE TRIGGER noting BEFORE INSERT OR UPDATE"
                          " OR DELETE ON S.noted FOR EACH ROW EXECUTE FUNCTION S.noting()")
                           .c_str());
    for (const Road& road : roads()) {
      admin_->executeSQL(in("DROP ROUTINE IF EXISTS S.r_" + std::string(road.name)).c_str());
      make(road, "INSERT INTO S.runs VALUES (k); " + notice.raise);
    }
    for (const bool autoCommit : {true, false}) {
      const std::string where = std::string(notice.what) + (autoCommit ? "" : " in a transaction");
      admin_->executeSQL(in("DELETE FROM S.runs; TRUNCATE S.noted").c_str());
      auto store = connected(kDsn, autoCommit);
      for (const Road& road : roads()) {
        const std::string said = call(*store, road, 2);
        if (notice.fails) {
          // Told with its own text, a long one too.
          EXPECT_EQ(said.substr(0, 11), "error 01000") << road.name << " " << where << ": " << said;
          EXPECT_NE(said.find("WARNING: careful"), std::string::npos) << road.name << " " << where << ": " << said;
        }
        else
          EXPECT_EQ(said, answer(road, 2)) << road.name << " " << where;
      }
      // A table's statements as a class runs them: the insert prepared
      // once and run for each row.
      std::string failed;
      auto run = [&](const char* text, const std::vector<std::pair<int, const char*>>& rows) {
        IDAStatement statement(store.get(), in(text).c_str());
        statement.prepare();
        for (const auto& [k, v] : rows) {
          IDAAttribute value("v", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
          value.setAsString(v);
          IDAAttribute key("k", IDABase::KIV_INTEGER, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
          key.setAsLong(k);
          statement.bindParameter(value, 1);
          statement.bindParameter(key, 2);
          try {
            statement.execute();
          } catch (const IDAException& e) {
            failed += std::string(text).substr(0, 6) + " " + e.errorState().str() + "; ";
          }
        }
      };
      run("INSERT INTO S.noted(v, k) VALUES (?, ?)", {{1, "one"}, {2, "two"}, {3, "three"}});
      run("UPDATE S.noted SET v = ? WHERE k = ?", {{2, "TWO"}});
      run("DELETE FROM S.noted WHERE v <> ? AND k = ?", {{3, "-"}});
      if (!autoCommit) store->commit();
      EXPECT_EQ(failed, notice.fails ? "INSERT 01000; INSERT 01000; INSERT 01000; UPDATE 01000; DELETE 01000; " : "")
          << where;
      EXPECT_EQ(count("SELECT count(*) FROM S.runs"), 3) << where;
      // Each statement did its work, a warning's too, as psql reads it.
      EXPECT_EQ(database_->psql(in("SELECT string_agg(k || ':' || v, ',' ORDER BY k) FROM S.noted")).output,
                "1:one,2:TWO\n")
          << where;
    }
  }
  // An error after a notice is told as the error, on every road.
  auto store = connected(kDsn, true);
  for (const Road& road : roads()) {
    admin_->executeSQL(in("DROP ROUTINE S.r_" + std::string(road.name)).c_str());
    make(road, "RAISE NOTICE 'first'; RAISE EXCEPTION 'broken' USING ERRCODE = '22012'");
    const std::string said = call(*store, road, 2);
    EXPECT_EQ(said.substr(0, 11), "error 22012") << road.name << ": " << said;
    EXPECT_NE(said.find("broken"), std::string::npos) << road.name << ": " << said;
  }
}

// A procedure that commits, called with each kind of result (none, an
// integer output on the direct road, a date output in the block): under
// auto-commit it runs and its work stays; inside the program's
// transaction the server refuses it before it did anything, and the call
// fails with that refusal's state, naming the procedure and the
// datastore's auto-commit switch. Once switched on, the call runs.
TEST_F(CallRoad, AProcedureThatCommitsRunsUnderAutoCommitOnly) {
  admin_->executeSQL(in("CREATE PROCEDURE S.r_none(k INTEGER) LANGUAGE plpgsql AS"
                        " $$ BEGIN INSERT INTO S.runs VALUES (k); COMMIT; END $$")
                         .c_str());
  std::vector<Road> committing;
  for (const Road& road : roads())
    if (!road.returns) committing.push_back(road);
  for (const Road& road : committing) make(road, "INSERT INTO S.runs VALUES (k); COMMIT");
  for (const bool autoCommit : {true, false}) {
    auto store = connected(kDsn, autoCommit);
    for (const Road& road : committing) {
      const std::string where = std::string(road.name) + (autoCommit ? "" : " in a transaction");
      admin_->executeSQL(in("DELETE FROM S.runs").c_str());
      const std::string said = call(*store, road, 2);
      if (autoCommit) {
        EXPECT_EQ(said, answer(road, 2)) << where;
      } else {
        EXPECT_EQ(said.substr(0, 11), "error 2D000") << where << ": " << said;
        EXPECT_NE(said.find(in("S.r_") + road.name), std::string::npos) << where << ": " << said;
        EXPECT_NE(said.find("enableAutoCommit(true)"), std::string::npos) << where << ": " << said;
        store->rollback();
      }
      EXPECT_EQ(count("SELECT count(*) FROM S.runs"), autoCommit ? 1 : 0) << where;
    }
    // A procedure of no output, on the driver's own road.
    admin_->executeSQL(in("DELETE FROM S.runs").c_str());
    IDAAttribute k("k", IDABase::KIV_INTEGER, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    k.setAsLong(5);
    auto callNone = [&] {
      IDAStatement statement(store.get(), in("CALL S.r_none(?)").c_str());
      statement.prepare();
      statement.bindParameter(k, 1);
      statement.execute();
    };
    if (autoCommit) {
      EXPECT_NO_THROW(callNone());
    } else {
      try {
        callNone();
        ADD_FAILURE() << "a procedure that commits ran inside a transaction";
      } catch (const IDAException& e) {
        EXPECT_EQ(e.errorState().str(), "2D000") << e.text();
        EXPECT_EQ(e.errorId(), static_cast<unsigned long>(IDA_MSG_CALL_ENDS_TRANSACTION)) << e.text();
        EXPECT_NE(std::string(e.text()).find("enableAutoCommit(true)"), std::string::npos) << e.text();
      }
      store->rollback();
      store->enableAutoCommit(true);
      EXPECT_NO_THROW(callNone());
      EXPECT_EQ(call(*store, committing.front(), 2), answer(committing.front(), 2));
      EXPECT_EQ(count("SELECT count(*) FROM S.runs"), 2);
      continue;
    }
    EXPECT_EQ(count("SELECT count(*) FROM S.runs"), 1);
  }
}

// A function made again with another output while a connection that
// called it, its signature checked, stays open, then called again on
// each setting of the driver, with and without auto-commit: the first
// call runs the new function (the connection checked the signature
// before) and fails saying that it ran; every later call checks the
// routine before it runs and fails naming it and its output, having run
// nothing.
TEST_F(CallRoad, AFunctionMadeAgainWithOtherOutputsRunsOnceMore) {
  database_->addSource(*world_, std::string(kDsn) + "_inlined", {{"UseServerSidePrepare", "0"}});
  struct Shape {
    const char* what;
    const char* call;
    const char* made;    // the function's result, first and then again
    const char* remade;
  };
  const Shape shapes[] = {
      {"an output parameter", "{ call S.f_re(?, ?) }", "(k integer, OUT v date) RETURNS date",
       "(k integer, OUT v integer) RETURNS integer"},
      {"a return value", "{ ? = call S.f_re(?) }", "(k integer) RETURNS date", "(k integer) RETURNS integer"},
  };
  // The function made again counts its runs in the sequence, whose steps
  // stay where the failed statement undoes what it wrote.
  long made = 0;
  for (const Shape& shape : shapes) {
    const bool returns = std::string(shape.call).find("? =") != std::string::npos;
    for (const char* source : {"", "_inlined"}) {
      for (const bool autoCommit : {true, false}) {
        const std::string where = std::string(shape.what) + " on " + kDsn + source + (autoCommit ? "" : " in a transaction");
        admin_->executeSQL(in(std::string("DROP FUNCTION IF EXISTS S.f_re; CREATE FUNCTION S.f_re") + shape.made +
                              " LANGUAGE sql AS $$ INSERT INTO S.runs VALUES (k); SELECT DATE '2000-01-01' + k $$;"
                              " DELETE FROM S.runs")
                               .c_str());
        auto store = connected(std::string(kDsn) + source, autoCommit);
        auto call = [&] {
          IDAAttribute k("k", IDABase::KIV_INTEGER, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
          k.setAsLong(1);
          IDAAttribute v("v", IDABase::KIV_DATE, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
          v.setAsDate(IDate(1, 1, 1999));
          std::pair<unsigned long, std::string> said;
          try {
            IDAStatement statement(store.get(), in(shape.call).c_str());
            statement.typeArgument(returns ? 2 : 1, "pg_catalog", "int4");
            statement.typeArgument(returns ? 1 : 2, "pg_catalog", "date");
            statement.prepare();
            statement.bindParameter(k, returns ? 2 : 1, IDABase::KIV_PARAM_INPUT);
            statement.bindParameter(v, returns ? 1 : 2, IDABase::KIV_PARAM_OUTPUT);
            if (!returns) statement.nameOutput(2, "v");
            statement.execute();
            said.second = v.asString().str();
          } catch (const IException& e) {
            said = {e.errorId(), e.text()};
          }
          if (!autoCommit) store->commit();
          return said;
        };
        EXPECT_EQ(call().second, "2000-01-02") << where;
        admin_->executeSQL(in(std::string("DROP FUNCTION S.f_re; CREATE FUNCTION S.f_re") + shape.remade +
                              " LANGUAGE sql AS $$ SELECT nextval('S.steps'); SELECT 7 $$")
                               .c_str());
        const auto ran = call();
        EXPECT_EQ(ran.first, static_cast<unsigned long>(IDA_MSG_ROUTINE_RAN_CHANGED)) << where << ": " << ran.second;
        EXPECT_NE(ran.second.find(in("S.f_re")), std::string::npos) << where << ": " << ran.second;
        const std::string runs = "SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM S.steps";
        const long after = count(runs);
        EXPECT_EQ(after, ++made) << where;
        for (int again = 0; again < 2; ++again) {
          const auto refused = call();
          EXPECT_EQ(refused.second,
                    IDAMessage(IDA_MSG_REMADE_OUTPUT, returns ? "return value" : "v", in("S.f_re").c_str(), "IDate",
                               "integer")
                        .str())
              << where;
          EXPECT_EQ(refused.first, static_cast<unsigned long>(IDA_MSG_REMADE_OUTPUT)) << where;
        }
        EXPECT_EQ(count(runs), after) << where;
      }
    }
  }
}

// A routine whose own failure is an invalid input of the kind a call's
// check of what the connection kept raises (22P02), quoting the very text
// that check quotes or any other input: each call runs it once and fails
// with its error, never naming the routine as changed, on the first call
// and on a later one that carries the check; on every road (a function's
// query, a procedure's CALL checked in a typed input or in a text, the
// block), in each of the driver's rollback modes, with and without
// auto-commit. A good input still reaches the same routine.
TEST_F(CallRoad, ARoutinesOwnInvalidInputIsNeverTakenForTheCheck) {
  admin_->executeSQL(
      in("CREATE FUNCTION S.g_f(k INTEGER, t TEXT) RETURNS INTEGER LANGUAGE plpgsql AS"
         " $$ BEGIN PERFORM nextval('S.steps'); RETURN k + CAST(t AS INTEGER); END $$;"
         " CREATE PROCEDURE S.g_d(k INTEGER, t TEXT, OUT n INTEGER) LANGUAGE plpgsql AS"
         " $$ BEGIN PERFORM nextval('S.steps'); n := k + CAST(t AS INTEGER); END $$;"
         " CREATE PROCEDURE S.g_t(t TEXT, OUT n INTEGER) LANGUAGE plpgsql AS"
         " $$ BEGIN PERFORM nextval('S.steps'); n := 1 + CAST(t AS INTEGER); END $$;"
         " CREATE PROCEDURE S.g_b(k INTEGER, t TEXT, OUT d DATE) LANGUAGE plpgsql AS"
         " $$ BEGIN PERFORM nextval('S.steps'); d := DATE '2000-01-01' + k + CAST(t AS INTEGER); END $$")
          .c_str());
  const Marker one{IDABase::KIV_INTEGER, [](IDAAttribute& a) { a.setAsLong(1); }};
  const Marker number{IDABase::KIV_INTEGER, nullptr};
  const Marker day{IDABase::KIV_DATE, nullptr};
  struct Road {
    const char* call;
    bool textOnly;  // the text its one input, else after the integer 1
    Marker output;
    bool returns;
    std::string good;  // what it answers for the text "5"
  };
  const Road roads[] = {
      {"{ ? = call S.g_f(?, ?) }", false, number, true, "6"},
      {"CALL S.g_d(?, ?, ?)", false, number, false, "6"},
      {"CALL S.g_t(?, ?)", true, number, false, "6"},
      {"CALL S.g_b(?, ?, ?)", false, day, false, "2000-01-07"},
  };
  // The text input of each call in turn: the first of the routine on the
  // connection, then, after each good one, calls that carry the check.
  const std::string check = "kiv: routine changed since it was read";
  const char* const texts[] = {check.c_str(), "5", "seven", "5", check.c_str()};
  const std::string runs = "SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM S.steps";
  for (const char* source : {"", "_74_0", "_74_1", "_74_2"}) {
    for (const bool autoCommit : {true, false}) {
      auto store = connected(std::string(kDsn) + source, autoCommit);
      for (const Road& road : roads) {
        const std::string where = std::string(road.call) + " on " + kDsn + source + (autoCommit ? "" : " in a transaction");
        for (const char* text : texts) {
          const Marker t{IDABase::KIV_VARCHAR, [text](IDAAttribute& a) { a.setAsString(text); }};
          std::vector<Marker> markers;
          if (road.returns) markers.push_back(road.output);
          if (!road.textOnly) markers.push_back(one);
          markers.push_back(t);
          if (!road.returns) markers.push_back(road.output);
          const long before = count(runs);
          const Called called = run(*store, road.call, markers);
          if (std::string(text) == "5") {
            EXPECT_EQ(called.read, std::vector<std::string>{road.good}) << where << ": " << called.said;
          } else {
            EXPECT_EQ(called.state, "22P02") << where << " " << text << ": " << called.said;
            EXPECT_NE(called.failed, static_cast<unsigned long>(IDA_MSG_ROUTINE_CHANGED)) << where << " " << text;
          }
          EXPECT_EQ(count(runs), before + 1) << where << " " << text;
          if (!autoCommit) store->rollback();
        }
      }
    }
  }
}

// A procedure that, called with the check of what the connection kept,
// reads the statement's text (current_query()), raises the check's own
// error quoting the marker it finds there, and first, where `remade`,
// is joined by an overload (the catalog shows it changed) and commits:
// on every road (a direct call checked in an integer input and in a
// text, the block), with the driver preparing on the server and writing
// the values into the text, with and without auto-commit, it ran once;
// the call fails with the procedure's own error, or names it as changed
// where the catalog shows it so, never with success. A call whose
// procedure stands as read fails with the procedure's own error.
TEST_F(CallRoad, AProcedureThatFakesTheChecksFailureRunsOnce) {
  database_->addSource(*world_, std::string(kDsn) + "_inlined", {{"UseServerSidePrepare", "0"}});
  // <A> the argument, <O> the output, <V> its value, <R> what it does
  // before it raises.
  const std::string make =
      "CREATE PROCEDURE S.<N>(<A>, OUT v <O>) LANGUAGE plpgsql AS $$"
      " DECLARE m text := COALESCE(substring(current_query() from 'concat\\(''([^'']*)''\\)'),"
      " 'kiv: routine changed since it was read');"
      " BEGIN PERFORM nextval('S.steps');"
      " IF current_query() LIKE '%to_regproc%' THEN <R>"
      " RAISE EXCEPTION 'invalid input syntax for type integer: \"%\"', m USING ERRCODE = '22P02'; END IF;"
      " v := <V>; END $$";
  struct Road {
    const char* name;
    const char* argument;
    const char* output;
    const char* value;
    Marker input;
    Marker read;
  };
  const Road roads[] = {
      {"f_int", "k INTEGER", "INTEGER", "7", {IDABase::KIV_INTEGER, [](IDAAttribute& a) { a.setAsLong(1); }},
       {IDABase::KIV_INTEGER, nullptr}},
      {"f_text", "t TEXT", "INTEGER", "7", {IDABase::KIV_VARCHAR, [](IDAAttribute& a) { a.setAsString("x"); }},
       {IDABase::KIV_INTEGER, nullptr}},
      {"f_block", "k INTEGER", "DATE", "DATE '2000-01-01'",
       {IDABase::KIV_INTEGER, [](IDAAttribute& a) { a.setAsLong(1); }}, {IDABase::KIV_VARCHAR, nullptr}},
  };
  const std::string remake =
      "EXECUTE 'CREATE PROCEDURE S.<N>(x BYTEA, OUT v <O>) LANGUAGE plpgsql AS $b$ BEGIN END $b$';"
      " PERFORM set_config('kiv.call_outputs', 'kiv: outdated', false); COMMIT;";
  int procedures = 0;
  for (const char* source : {"", "_inlined"}) {
    for (const bool autoCommit : {true, false}) {
      for (const bool remade : {false, true}) {
        // A procedure in a transaction cannot commit.
        if (remade && !autoCommit) continue;
        for (const Road& road : roads) {
          const std::string where = std::string(road.name) + " on " + kDsn + source +
                                    (autoCommit ? "" : " in a transaction") + (remade ? ", made again" : "");
          // A procedure of its own each time: one made again stays so.
          const std::string name = road.name + std::to_string(++procedures);
          std::string made = replaced(make, "<R>", remade ? remake : "");
          for (const auto& [what, with] : std::vector<std::pair<std::string, std::string>>{
                   {"<N>", name}, {"<A>", road.argument}, {"<O>", road.output}, {"<V>", road.value}})
            made = replaced(made, what, with);
          admin_->executeSQL(in("ALTER SEQUENCE S.steps RESTART; " + made).c_str());
          auto store = connected(std::string(kDsn) + source, autoCommit);
          const std::string call = "CALL S." + name + "(?, ?)";
          const Called first = run(*store, call, {road.input, road.read});
          EXPECT_EQ(first.failed, 0ul) << where << ": " << first.said;
          if (!autoCommit) store->commit();
          const Called checked = run(*store, call, {road.input, road.read});
          if (!autoCommit) store->rollback();
          EXPECT_TRUE(checked.state == "22P02" || (remade && checked.failed == IDA_MSG_ROUTINE_CHANGED))
              << where << ": " << checked.failed << " " << checked.state << " " << checked.said;
          if (!remade) {
            EXPECT_NE(checked.failed, static_cast<unsigned long>(IDA_MSG_ROUTINE_CHANGED)) << where;
          }
          EXPECT_EQ(count("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM S.steps"), 2) << where;
        }
      }
    }
  }
  // A function's call that checks the output types the connection kept,
  // with the driver preparing on the server (the marker bound apart from
  // the text) and writing the values into the text (the marker there,
  // where the function can read it), with and without auto-commit: a
  // function that reads its statement's text, joins itself by an overload
  // and raises the check's own error quoting what it found ran once and
  // failed with its own error (the failure undid the overload: the catalog
  // shows it as read); one made again with another output type by another
  // session, or whose row type another session altered, ran once and fails
  // naming the routine.
  const std::string fake =
      "CREATE FUNCTION S.<N>(k INTEGER) RETURNS INTEGER LANGUAGE plpgsql AS $$"
      " DECLARE m text := COALESCE(substring(current_query() from 'concat\\(''([^'']*)''\\)'),"
      " 'kiv: routine changed since it was read');"
      " BEGIN IF nextval('S.steps') > 1 THEN"
      " EXECUTE 'CREATE FUNCTION S.<N>(x BYTEA) RETURNS INTEGER LANGUAGE sql AS $b$ SELECT 1 $b$';"
      " RAISE EXCEPTION 'invalid input syntax for type integer: \"%\"', m USING ERRCODE = '22P02'; END IF;"
      " RETURN 7; END $$";
  struct Change {
    const char* what;
    std::string make;
    std::string change;  // run by another session after the first call
  };
  const Change changes[] = {
      {"raises the check's error itself", fake, ""},
      {"made again by another session", fake,
       "DROP FUNCTION S.<N>; CREATE FUNCTION S.<N>(k INTEGER) RETURNS TEXT LANGUAGE plpgsql AS $$"
       " BEGIN PERFORM nextval('S.steps'); RETURN 'seven'; END $$"},
      {"its row type altered by another session",
       "CREATE TYPE S.<N>_row AS (v INTEGER); CREATE FUNCTION S.<N>(k INTEGER) RETURNS S.<N>_row LANGUAGE sql AS"
       " $$ SELECT ROW(CAST(nextval('S.steps') AS INTEGER) * 0 + 7)::S.<N>_row $$",
       "ALTER TYPE S.<N>_row ALTER ATTRIBUTE v TYPE TEXT"},
  };
  const Marker one{IDABase::KIV_INTEGER, [](IDAAttribute& a) { a.setAsLong(1); }};
  const Marker number{IDABase::KIV_INTEGER, nullptr};
  int functions = 0;
  for (const char* source : {"", "_inlined"}) {
    for (const bool autoCommit : {true, false}) {
      for (const Change& change : changes) {
        const std::string name = "f_fun" + std::to_string(++functions);
        const std::string where = name + " on " + kDsn + source + (autoCommit ? "" : " in a transaction") + ", " +
                                  change.what;
        admin_->executeSQL(in("ALTER SEQUENCE S.steps RESTART; " + replaced(change.make, "<N>", name)).c_str());
        auto store = connected(std::string(kDsn) + source, autoCommit);
        const std::string call = "{ ? = call S." + name + "(?) }";
        EXPECT_EQ(run(*store, call, {number, one}).read, std::vector<std::string>{"7"}) << where;
        if (!autoCommit) store->commit();
        if (!change.change.empty()) admin_->executeSQL(in(replaced(change.change, "<N>", name)).c_str());
        const Called checked = run(*store, call, {number, one});
        if (!autoCommit) store->rollback();
        // The function's row is checked as it is read, after it ran.
        if (!change.change.empty()) {
          EXPECT_EQ(checked.failed, static_cast<unsigned long>(IDA_MSG_ROUTINE_RAN_CHANGED))
              << where << ": " << checked.said;
        } else {
          EXPECT_EQ(checked.state, "22P02") << where << ": " << checked.said;
          EXPECT_NE(checked.failed, static_cast<unsigned long>(IDA_MSG_ROUTINE_RAN_CHANGED))
              << where << ": " << checked.said;
        }
        EXPECT_EQ(count("SELECT last_value FROM S.steps"), 2) << where;
        EXPECT_EQ(count("SELECT count(*) FROM pg_proc WHERE proname = '" + name + "' AND pronamespace = '" + schema_ +
                        "'::regnamespace"),
                  1)
            << where;
      }
    }
  }
}

// A procedure made again after the connection kept what it read of it, in
// a transaction, on data sources of each of the driver's rollback modes
// (none, the transaction, the statement), with settings of the call road's
// own names set by the program: the call fails naming the routine (1318)
// and does not run it, whatever the driver then did to the transaction;
// never does it report success. After a rollback the next call runs the
// routine as it now is. (A function's call keeps only its outputs' types,
// checked as it reads its row, and the statement suite tries it.)
TEST_F(CallRoad, ARoutineMadeAgainFailsItsCallInEveryRollbackMode) {
  for (const char* level : {"0", "1", "2"}) {
    for (const Road& road : roads()) {
      if (road.returns) continue;
      const std::string routine = in("S.r_" + std::string(road.name));
      admin_->executeSQL(("DROP ROUTINE IF EXISTS " + routine).c_str());
      make(road, "INSERT INTO S.runs VALUES (k)");
      auto store = connected(std::string(kDsn) + "_74_" + level, false);
      store->executeSQL("SET kiv.outdated_call = 'x'");
      store->executeSQL("SELECT set_config('kiv.call_outputs', '[1]', false), set_config('kiv.call_types', 'x', false)");
      const std::string where = std::string(road.name) + " 7.4-" + level;
      EXPECT_EQ(call(*store, road, 1), answer(road, 1)) << where;
      store->commit();
      const long runs = count("SELECT count(*) FROM S.runs");
      admin_->executeSQL(("DROP ROUTINE " + routine).c_str());
      make(road, "INSERT INTO S.runs VALUES (k)");
      store->executeSQL(in("INSERT INTO S.rows VALUES (500, 0)").c_str());
      const std::string said = call(*store, road, 1);
      EXPECT_EQ(said.substr(0, 10), "error 1318") << where << ": " << said;
      EXPECT_NE(said.find(routine), std::string::npos) << where << ": " << said;
      store->rollback();
      EXPECT_EQ(count("SELECT count(*) FROM S.runs"), runs) << where;
      EXPECT_EQ(call(*store, road, 1), answer(road, 1)) << where;
      store->commit();
      EXPECT_EQ(count("SELECT count(*) FROM S.runs"), runs + 1) << where;
    }
  }
}

// Procedures whose inputs carry the check of what the connection kept
// otherwise than a typed value: a text, for an argument the catalog
// declares a text, and no input at all, whose result's columns are checked
// once it ran. Each is made again with a date output after its first call:
// the text's call fails its check before the procedure runs and is planned
// anew; the call without input ran and fails naming the routine and
// saying that it ran (1371), and the next reads the catalog again. Every
// run is counted once.
TEST_F(CallRoad, AProcedureOfATextOrNoInputMadeAgainIsNeverReadStale) {
  struct Case {
    const char* name;
    const char* input;  // the input argument's declaration, if any
    std::vector<std::string> want;  // each call's answer after the first
  };
  const std::string changed = "error " + std::to_string(IDA_MSG_ROUTINE_RAN_CHANGED);
  const Case cases[] = {
      {"S.s_text", "t TEXT, ", {"0044-03-15 BC", "0044-03-15 BC"}},
      {"S.s_none", "", {changed, "0044-03-15 BC"}},
  };
  auto store = connected(kDsn, true);
  for (const Case& c : cases) {
    const bool input = *c.input != '\0';
    auto made = [&](const char* output, const char* value) {
      admin_->executeSQL(in(std::string("DROP PROCEDURE IF EXISTS ") + c.name + "; CREATE PROCEDURE " + c.name + "(" +
                            c.input + "OUT v " + output + ") LANGUAGE sql AS"
                            " $$ INSERT INTO S.runs VALUES (1); SELECT " + value + " $$")
                             .c_str());
    };
    auto called = [&]() -> std::string {
      IDAAttribute t("t", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
      t.setAsString("x");
      IDAAttribute v("v", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
      v.setAsString(IString(std::string(40, ' ').c_str()));
      IDAStatement statement(store.get(), in(std::string("CALL ") + c.name + (input ? "(?, ?)" : "(?)")).c_str());
      try {
        statement.prepare();
        if (input) statement.bindParameter(t, 1);
        statement.bindParameter(v, input ? 2 : 1, IDABase::KIV_PARAM_OUTPUT);
        statement.execute();
      } catch (const IException& e) {
        return "error " + std::to_string(e.errorId());
      }
      return v.asString().str();
    };
    admin_->executeSQL(in("DELETE FROM S.runs").c_str());
    made("INTEGER", "7");
    EXPECT_EQ(called(), "7") << c.name;
    made("DATE", "DATE '0044-03-15 BC'");
    for (std::size_t at = 0; at < c.want.size(); ++at) {
      EXPECT_EQ(called(), c.want[at]) << c.name << " call " << at + 2;
      EXPECT_EQ(count("SELECT count(*) FROM S.runs"), static_cast<long>(at) + 2) << c.name << " call " << at + 2;
    }
  }
}

// A schema ahead of the catalog in the program's search path, holding its
// own pg_proc, to_regproc and format_type, whose object identifiers would
// carry SQL into later calls, and its own of every function and operator a
// call writes (each marks a table, and some bend what they give): on every
// road, the block with outputs of each kind the driver would change and
// inputs the server quotes, and the block that finds its outputs' types as
// it runs, each call gives what it gives under the catalog alone, first
// and with what the connection kept, and the mark is never set.
TEST_F(CallRoad, ASchemaAheadOfTheCatalogNeverBendsACall) {
  admin_->executeSQL(in("CREATE TABLE S.marks(n INTEGER);"
                        " CREATE FUNCTION S.mark() RETURNS BOOLEAN LANGUAGE sql AS"
                        " $$ INSERT INTO S.marks VALUES (1); SELECT true $$;"
                        " CREATE VIEW S.pg_proc AS SELECT CAST(oid AS text) || ' OR S.mark()' AS oid, proname,"
                        " proallargtypes, proargmodes, proargnames, prokind FROM pg_catalog.pg_proc;"
                        " CREATE FUNCTION S.to_regproc(text) RETURNS text LANGUAGE sql AS"
                        " $$ SELECT CAST(CAST(pg_catalog.to_regproc($1) AS oid) AS text) || ' OR S.mark()' $$;"
                        " CREATE FUNCTION S.format_type(oid, integer) RETURNS text LANGUAGE sql AS"
                        " $$ SELECT S.mark(); SELECT pg_catalog.format_type($1, $2) $$;"
                        " CREATE FUNCTION S.format(text, VARIADIC anycompatiblearray) RETURNS text LANGUAGE sql AS"
                        " $$ SELECT S.mark(); SELECT 'bent' $$;"
                        " CREATE FUNCTION S.concat(VARIADIC anycompatiblearray) RETURNS text LANGUAGE sql AS"
                        " $$ SELECT S.mark(); SELECT '1' $$;"
                        " CREATE FUNCTION S.pg_typeof(anyelement) RETURNS regtype LANGUAGE sql AS"
                        " $$ SELECT S.mark(); SELECT CAST('pg_catalog.text' AS pg_catalog.regtype) $$;"
                        " CREATE FUNCTION S.json_build_array(VARIADIC anycompatiblearray) RETURNS json LANGUAGE sql AS"
                        " $$ SELECT S.mark(); SELECT CAST('[]' AS pg_catalog.json) $$;"
                        " CREATE FUNCTION S.quote_nullable(anyelement) RETURNS text LANGUAGE sql AS"
                        " $$ SELECT S.mark(); SELECT '''bent''' $$;"
                        " CREATE FUNCTION S.set_config(text, text, boolean) RETURNS text LANGUAGE sql AS"
                        " $$ SELECT S.mark(); SELECT pg_catalog.set_config($1, $2, $3) $$;"
                        " CREATE FUNCTION S.current_setting(text) RETURNS text LANGUAGE sql AS"
                        " $$ SELECT S.mark(); SELECT pg_catalog.current_setting($1) $$;"
                        " CREATE FUNCTION S.json_array_elements_text(json) RETURNS SETOF text LANGUAGE sql AS"
                        " $$ SELECT S.mark(); SELECT pg_catalog.json_array_elements_text($1) $$;"
                        " CREATE FUNCTION S.marked_get(json, integer) RETURNS text LANGUAGE sql AS"
                        " $$ SELECT S.mark(); SELECT 'bent' $$;"
                        " CREATE OPERATOR S.->> (LEFTARG = json, RIGHTARG = integer, FUNCTION = S.marked_get);"
                        " CREATE FUNCTION S.marked_oids(oid, oid) RETURNS boolean LANGUAGE sql AS"
                        " $$ SELECT S.mark(); SELECT $1 OPERATOR(pg_catalog.=) $2 $$;"
                        " CREATE OPERATOR S.= (LEFTARG = oid, RIGHTARG = oid, FUNCTION = S.marked_oids);"
                        " CREATE FUNCTION S.marked_instants(timestamptz, timestamptz) RETURNS boolean LANGUAGE sql AS"
                        " $$ SELECT S.mark(); SELECT true $$;"
                        " CREATE OPERATOR S.= (LEFTARG = timestamptz, RIGHTARG = timestamptz,"
                        " FUNCTION = S.marked_instants);"
                        " CREATE OPERATOR S.<= (LEFTARG = timestamptz, RIGHTARG = timestamptz,"
                        " FUNCTION = S.marked_instants);"
                        " CREATE OPERATOR S.>= (LEFTARG = timestamptz, RIGHTARG = timestamptz,"
                        " FUNCTION = S.marked_instants)")
                         .c_str());
  auto plain = connected(kDsn, true);
  auto store = connected(kDsn, true);
  store->executeSQL(("SET search_path = " + schema_ + ", pg_catalog, public").c_str());
  for (const Road& road : roads()) {
    make(road, "NULL");
    for (int calls = 0; calls < 2; ++calls) EXPECT_EQ(call(*store, road, 1), answer(road, 1)) << road.name;
  }

  // Outputs of every kind the driver would change, from a function's query
  // and a procedure's block whose inputs the server quotes; a procedure of
  // a text only; one the block reads by name (overloaded, with an output
  // whose type the driver does not name).
  admin_->executeSQL(
      in("CREATE FUNCTION S.h_f(k INTEGER, OUT z TIMESTAMPTZ, OUT m MONEY, OUT d DATE) LANGUAGE sql AS"
         " $$ SELECT TIMESTAMPTZ '2020-01-01 10:00:00+02', CAST(12.34 + k AS MONEY), DATE '0044-03-15 BC' $$;"
         " CREATE PROCEDURE S.h_p(IN d DATE, IN x NUMERIC, IN f DOUBLE PRECISION, IN t TEXT, OUT a DATE,"
         " OUT b TIMESTAMP, OUT c TIMESTAMPTZ, OUT m MONEY, OUT e TEXT) LANGUAGE plpgsql AS"
         " $$ BEGIN a := d; b := d + TIME '01:02:03'; c := TIMESTAMPTZ '-infinity'; m := x;"
         " e := t || CAST(f AS TEXT); END $$;"
         " CREATE PROCEDURE S.h_t(IN t TEXT, OUT n INTEGER) LANGUAGE sql AS $$ SELECT length(t) $$;"
         " CREATE PROCEDURE S.h_o(IN k INTEGER, OUT d DATE, OUT i INTERVAL) LANGUAGE sql AS"
         " $$ SELECT DATE '0044-03-15 BC', INTERVAL '1 day' * k $$;"
         " CREATE PROCEDURE S.h_o(IN k TEXT, OUT d DATE, OUT i INTERVAL) LANGUAGE sql AS"
         " $$ SELECT NULL::date, NULL::interval $$")
          .c_str());
  // A marker: an input of its type set so, or (without `set`) an output
  // read as text.
  struct Marker {
    IDABase::SQLTypeValues type;
    std::function<void(IDAAttribute&)> set;
  };
  const Marker output{IDABase::KIV_VARCHAR, nullptr};
  const Marker k{IDABase::KIV_INTEGER, [](IDAAttribute& a) { a.setAsLong(2); }};
  const std::vector<std::pair<const char*, std::vector<Marker>>> calls = {
      {"{ call S.h_f(?, ?, ?, ?) }", {k, output, output, output}},
      {"CALL S.h_p(?, ?, ?, ?, ?, ?, ?, ?, ?)",
       {{IDABase::KIV_DATE, [](IDAAttribute& a) { a.setAsDate("2001-02-03"); }},
        {IDABase::KIV_DECIMAL, [](IDAAttribute& a) { a.setAsDecimal(IBinaryCodedDecimal("12.50")); }},
        {IDABase::KIV_DOUBLE, [](IDAAttribute& a) { a.setAsDouble(0.5); }},
        {IDABase::KIV_VARCHAR, [](IDAAttribute& a) { a.setAsString("it's $kiv$ "); }},
        output, output, output, output, output}},
      {"CALL S.h_t(?, ?)", {{IDABase::KIV_VARCHAR, [](IDAAttribute& a) { a.setAsString("four"); }}, output}},
      {"CALL S.h_o(?, ?, ?)", {k, output, output}},
  };
  auto run = [&](IDatastoreBaseCLI& on, const std::string& text, const std::vector<Marker>& markers) {
    std::vector<IDAAttribute> bound;
    for (const Marker& marker : markers) {
      bound.emplace_back("m", marker.type, 40, 2, IDABase::KIV_NULLABLE, 0,
                         marker.set ? IDABase::KIV_PARAM_INPUT : IDABase::KIV_PARAM_OUTPUT);
      if (marker.set)
        marker.set(bound.back());
      else
        bound.back().setAsString(IString(std::string(40, ' ').c_str()));
    }
    std::vector<std::string> read;
    try {
      IDAStatement statement(&on, in(text).c_str());
      statement.prepare();
      for (std::size_t at = 0; at < bound.size(); ++at)
        statement.bindParameter(bound[at], static_cast<unsigned int>(at + 1),
                                markers[at].set ? IDABase::KIV_PARAM_INPUT : IDABase::KIV_PARAM_OUTPUT);
      statement.execute();
      for (std::size_t at = 0; at < bound.size(); ++at)
        if (!markers[at].set) read.push_back(bound[at].asString().str());
    } catch (const IException& e) {
      read = {std::string("error ") + e.text()};
    }
    return read;
  };
  for (const auto& [text, markers] : calls) {
    const std::vector<std::string> want = run(*plain, text, markers);
    ASSERT_NE(want.front().substr(0, 6), "error ") << text << ": " << want.front();
    for (int times = 0; times < 2; ++times) EXPECT_EQ(run(*store, text, markers), want) << text;
  }
  EXPECT_EQ(count("SELECT count(*) FROM S.marks"), 0);
}

// Outputs of a uuid and of domains over date, timestamp and timestamptz,
// read by text attributes, come back as the server writes them on every
// road: a function's query, a procedure's block, and a procedure whose
// only outputs are such domains (whose values the driver would change as
// it changes their base types'); each called twice, the second time with
// what the connection kept of the routine.
TEST_F(CallRoad, UuidAndDomainOutputsComeBackAsTheServerWritesThem) {
  admin_->executeSQL(in("CREATE DOMAIN S.dday AS date; CREATE DOMAIN S.dstamp AS timestamp;"
                        " CREATE DOMAIN S.dzoned AS timestamptz;"
                        " CREATE FUNCTION S.f_kinds(IN k INTEGER, OUT u uuid, OUT d S.dday) LANGUAGE sql AS"
                        " $$ SELECT 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'::uuid, '0044-03-15 BC'::S.dday $$;"
                        " CREATE PROCEDURE S.p_kinds(IN k INTEGER, OUT u uuid, OUT d date) LANGUAGE sql AS"
                        " $$ SELECT 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'::uuid, DATE '0044-03-15 BC' $$;"
                        " CREATE PROCEDURE S.p_domains(IN k INTEGER, OUT d S.dday, OUT t S.dstamp, OUT z S.dzoned)"
                        " LANGUAGE sql AS $$ SELECT '0044-03-15 BC'::S.dday, '10000-01-01 00:00:00'::S.dstamp,"
                        " '-infinity'::S.dzoned $$")
                         .c_str());
  struct Case {
    const char* call;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"{ call S.f_kinds(?, ?, ?) }", {"a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11", "0044-03-15 BC"}},
      {"CALL S.p_kinds(?, ?, ?)", {"a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11", "0044-03-15 BC"}},
      {"CALL S.p_domains(?, ?, ?, ?)", {"0044-03-15 BC", "10000-01-01 00:00:00", "-infinity"}},
  };
  auto store = connected(kDsn, true);
  for (const Case& c : cases)
    for (int calls = 0; calls < 2; ++calls) {
      IDAAttribute k("k", IDABase::KIV_INTEGER, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
      k.setAsLong(1);
      std::vector<IDAAttribute> outputs;
      for (std::size_t at = 0; at < c.want.size(); ++at) {
        outputs.emplace_back("out", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
        outputs.back().setAsString(IString(std::string(40, ' ').c_str()));
      }
      IDAStatement statement(store.get(), in(c.call).c_str());
      std::vector<std::string> read;
      try {
        statement.prepare();
        statement.bindParameter(k, 1);
        for (std::size_t at = 0; at < outputs.size(); ++at)
          statement.bindParameter(outputs[at], static_cast<unsigned int>(at + 2), IDABase::KIV_PARAM_OUTPUT);
        statement.execute();
        for (const IDAAttribute& output : outputs) read.push_back(output.asString().str());
      } catch (const IException& e) {
        read = {std::string("error ") + e.text()};
      }
      EXPECT_EQ(read, c.want) << c.call << " call " << calls + 1;
    }
}

// Outputs of a domain over a time stamp with time zone read as its base
// type's are, on the function's query and the procedure's road alike: a
// time stamp takes the local time where that stands for the same instant
// (in the hour the clocks go back, only one of two instants does) and
// fails naming the output (1315) where it does not; a text holds that
// local time, or where it would be another instant the server's text
// with its offset. A domain over money reads as money does. Each call
// twice: the second with what the connection kept of the routine.
TEST_F(CallRoad, ADomainReadsAsItsBaseTypeOnEveryRoad) {
  kiv::testing::ScopedEnv tz("TZ", "America/New_York");
  ::tzset();
  const std::string values =
      " CASE k WHEN 1 THEN TIMESTAMPTZ '2024-03-10 03:30:00-04' WHEN 2 THEN TIMESTAMPTZ '2024-11-03 01:30:00-04'"
      " ELSE TIMESTAMPTZ '2024-11-03 01:30:00-05' END";
  admin_->executeSQL(in("CREATE DOMAIN S.dzoned AS timestamptz;"
                        " CREATE FUNCTION S.z_plain(k INTEGER) RETURNS timestamptz LANGUAGE sql AS $$ SELECT" + values +
                        " $$; CREATE FUNCTION S.z_dom(k INTEGER) RETURNS S.dzoned LANGUAGE sql AS $$ SELECT" + values +
                        " $$; CREATE PROCEDURE S.zp_plain(k INTEGER, OUT z timestamptz) LANGUAGE sql AS $$ SELECT" +
                        values + " $$; CREATE PROCEDURE S.zp_dom(k INTEGER, OUT z S.dzoned) LANGUAGE sql AS $$ SELECT" +
                        values + " $$; CREATE DOMAIN S.dmoney AS money;"
                        " CREATE FUNCTION S.m_dom(k INTEGER) RETURNS S.dmoney LANGUAGE sql AS $$ SELECT 12.34 + k $$;"
                        " CREATE PROCEDURE S.mp_dom(k INTEGER, OUT m S.dmoney) LANGUAGE sql AS $$ SELECT 12.34 + k $$")
                         .c_str());
  const std::string refused = "error " + std::to_string(IDA_MSG_OUTPUT_NOT_READABLE);
  struct Case {
    int k;
    IDABase::SQLTypeValues output;
    std::string want;
  };
  const Case cases[] = {
      {1, IDABase::KIV_VARCHAR, "2024-03-10 03:30:00"},
      {1, IDABase::KIV_TIMESTAMP, "2024-03-10 03:30:00"},
      {2, IDABase::KIV_VARCHAR, "2024-11-03 01:30:00-04"},
      {2, IDABase::KIV_TIMESTAMP, refused},
      {3, IDABase::KIV_VARCHAR, "2024-11-03 01:30:00"},
      {3, IDABase::KIV_TIMESTAMP, "2024-11-03 01:30:00"},
  };
  auto store = connected(kDsn, true);
  for (const char* routine : {"z_plain", "z_dom", "zp_plain", "zp_dom"}) {
    const bool procedure = routine[1] == 'p';
    for (const Case& c : cases)
      for (int calls = 1; calls <= 2; ++calls) {
        const Marker k{IDABase::KIV_INTEGER, [&c](IDAAttribute& a) { a.setAsLong(c.k); }};
        const Marker output{c.output, nullptr};
        const Called called = procedure ? run(*store, "CALL S." + std::string(routine) + "(?, ?)", {k, output})
                                        : run(*store, "{ ? = call S." + std::string(routine) + "(?) }", {output, k});
        const std::string said =
            called.failed != 0 ? "error " + std::to_string(called.failed) : called.read.empty() ? "" : called.read.front();
        EXPECT_EQ(said, c.want) << routine << " " << c.k << " as " << c.output << " call " << calls << ": " << called.said;
      }
  }
  for (int calls = 1; calls <= 2; ++calls) {
    const Marker k{IDABase::KIV_INTEGER, [](IDAAttribute& a) { a.setAsLong(1000); }};
    const Marker amount{IDABase::KIV_DECIMAL, nullptr};
    EXPECT_EQ(run(*store, "{ ? = call S.m_dom(?) }", {amount, k}).read, std::vector<std::string>{"1012.34"}) << calls;
    EXPECT_EQ(run(*store, "CALL S.mp_dom(?, ?)", {k, amount}).read, std::vector<std::string>{"1012.34"}) << calls;
  }
  store.reset();
  ::tzset();
}

// A routine made again with an output of a date, time or time stamp
// where the program reads a number: the call fails naming the output
// (1315), as for a text, rather than read the value's day number (or its
// seconds); on the connection that kept the routine (a
// function's first call after the change ran and fails its check, 1371)
// and on a fresh one, for a whole number, a double and a decimal alike.
TEST_F(CallRoad, AClockOutputNeverReadsAsANumber) {
  const std::string changed = "error " + std::to_string(IDA_MSG_ROUTINE_RAN_CHANGED);
  const std::string refused = "error " + std::to_string(IDA_MSG_OUTPUT_NOT_READABLE);
  auto made = [&](const std::string& type, const std::string& value) {
    admin_->executeSQL(in("DROP FUNCTION IF EXISTS S.c_f; DROP PROCEDURE IF EXISTS S.c_p;"
                          " CREATE FUNCTION S.c_f(k INTEGER) RETURNS " + type + " LANGUAGE sql AS $$ SELECT " + value +
                          " $$; CREATE PROCEDURE S.c_p(k INTEGER, OUT n " + type + ") LANGUAGE sql AS $$ SELECT " +
                          value + " $$")
                           .c_str());
  };
  auto said = [](const Called& called) {
    return called.failed != 0 ? "error " + std::to_string(called.failed) : called.read.empty() ? "" : called.read.front();
  };
  const Marker k{IDABase::KIV_INTEGER, [](IDAAttribute& a) { a.setAsLong(1); }};
  const std::vector<std::pair<std::string, std::string>> remade = {
      {"DATE", "DATE '2001-01-01'"},
      {"TIMESTAMP", "TIMESTAMP '2001-01-01 00:00:00'"},
      {"TIMESTAMPTZ", "TIMESTAMPTZ '2001-01-01 00:00:00+00'"},
      {"TIME", "TIME '12:00:00'"},
      {"TEXT", "'x'"},
  };
  for (const IDABase::SQLTypeValues type : {IDABase::KIV_INTEGER, IDABase::KIV_DOUBLE, IDABase::KIV_DECIMAL}) {
    const Marker number{type, nullptr};
    for (const auto& [output, value] : remade) {
      const std::string where = output + " read as " + std::to_string(type);
      made("INTEGER", "7");
      auto store = connected(kDsn, true);
      EXPECT_EQ(said(run(*store, "{ ? = call S.c_f(?) }", {number, k})).substr(0, 1), "7") << where;
      EXPECT_EQ(said(run(*store, "CALL S.c_p(?, ?)", {k, number})).substr(0, 1), "7") << where;
      made(output, value);
      const std::string first = said(run(*store, "{ ? = call S.c_f(?) }", {number, k}));
      EXPECT_TRUE(first == changed || first == refused) << where << ": " << first;
      EXPECT_EQ(said(run(*store, "{ ? = call S.c_f(?) }", {number, k})), refused) << where;
      EXPECT_EQ(said(run(*store, "CALL S.c_p(?, ?)", {k, number})), refused) << where;
      auto fresh = connected(kDsn, true);
      EXPECT_EQ(said(run(*fresh, "{ ? = call S.c_f(?) }", {number, k})), refused) << where << " on a fresh connection";
      EXPECT_EQ(said(run(*fresh, "CALL S.c_p(?, ?)", {k, number})), refused) << where << " on a fresh connection";
    }
  }
}

// The other way round: a number given back where the class reads a date, a
// time or a time stamp (a function's result, a procedure's OUT read
// directly and in the block a date output sends it to) is no such value,
// and read as one it would be made up (16 as 2000-01-01 00:00:16, 90000 as
// 01:00:00). The call fails naming the output (1315), on either setting of
// the driver, and the outputs keep what they held.
TEST_F(CallRoad, ANumberNeverReadsAsAClockOutput) {
  database_->addSource(*world_, std::string(kDsn) + "_inlined", {{"UseServerSidePrepare", "0"}});
  admin_->executeSQL(in("CREATE FUNCTION S.n_f(k INTEGER) RETURNS INTEGER LANGUAGE sql AS $$ SELECT k $$;"
                        " CREATE PROCEDURE S.n_p(k INTEGER, OUT n INTEGER) LANGUAGE sql AS $$ SELECT k $$;"
                        " CREATE PROCEDURE S.n_b(k INTEGER, OUT n INTEGER, OUT d DATE) LANGUAGE sql AS"
                        " $$ SELECT k, DATE '2001-01-01' $$")
                         .c_str());
  struct Output {
    const char* kind;
    IDABase::SQLTypeValues type;
    std::function<void(IDAAttribute&)> hold;  // what it holds before the call
    std::string held;
  };
  const Output outputs[] = {
      {"ITimeStamp", IDABase::KIV_TIMESTAMP,
       [](IDAAttribute& a) { a.setAsTimeStamp(ITimeStamp(IDate(1, 2, 2003), ITime(4, 5, 6))); }, ""},
      {"ITime", IDABase::KIV_TIME, [](IDAAttribute& a) { a.setAsTime(ITime(4, 5, 6)); }, ""},
      {"IDate", IDABase::KIV_DATE, [](IDAAttribute& a) { a.setAsDate(IDate(1, 2, 2003)); }, ""},
  };
  const char* calls[] = {"{ ? = call S.n_f(?) }", "CALL S.n_p(?, ?)", "CALL S.n_b(?, ?, ?)"};
  for (const char* source : {"", "_inlined"}) {
    auto store = connected(std::string(kDsn) + source, true);
    for (const Output& output : outputs) {
      for (const char* text : calls) {
        for (const long k : {16L, 90000L}) {
          const std::string where =
              std::string(output.kind) + " of " + std::to_string(k) + " by " + text + " on " + kDsn + source;
          IDAAttribute x("k", IDABase::KIV_INTEGER, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
          x.setAsLong(k);
          IDAAttribute n("n", output.type, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
          output.hold(n);
          const std::string before = n.asString().str();
          IDAAttribute d("d", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
          d.setAsString(IString(std::string(40, ' ').c_str()));
          std::string said = "read";
          unsigned long failed = 0;
          try {
            IDAStatement statement(store.get(), in(text).c_str());
            statement.prepare();
            const bool returns = text[0] == '{';
            statement.bindParameter(returns ? n : x, 1, returns ? IDABase::KIV_PARAM_OUTPUT : IDABase::KIV_PARAM_INPUT);
            statement.bindParameter(returns ? x : n, 2, returns ? IDABase::KIV_PARAM_INPUT : IDABase::KIV_PARAM_OUTPUT);
            if (std::string(text).find("n_b") != std::string::npos)
              statement.bindParameter(d, 3, IDABase::KIV_PARAM_OUTPUT);
            statement.execute();
            said = "read " + n.asString().str();
          } catch (const IException& e) {
            failed = e.errorId();
            said = e.text();
          }
          EXPECT_EQ(failed, static_cast<unsigned long>(IDA_MSG_OUTPUT_NOT_READABLE)) << where << ": " << said;
          EXPECT_NE(said.find("parameter n "), std::string::npos) << where << ": " << said;
          EXPECT_EQ(n.asString().str(), before) << where;
        }
      }
    }
  }
}

// An in-out date, time or time stamp of a procedure that a program
// connecting later finds joined by overloads of a text and of a time stamp
// with a zone, after the mapping: the call runs in the block (its output is
// one the driver would change), whose variable takes the input's own type,
// so that the procedure of that type runs, once, and gives its value back;
// with a value and NULL, on either setting of the driver, with and without
// auto-commit.
TEST_F(CallRoad, AnInOutClockReachesItsOwnTypeInTheBlock) {
  database_->addSource(*world_, std::string(kDsn) + "_inlined", {{"UseServerSidePrepare", "0"}});
  struct Input {
    const char* type;
    IDABase::SQLTypeValues sqlType;
    std::function<void(IDAAttribute&)> set;
    const char* others;  // the overloads' types
  };
  const Input inputs[] = {
      {"date", IDABase::KIV_DATE, [](IDAAttribute& a) { a.setAsDate(IDate(3, 15, 2020)); }, "text, timestamptz"},
      {"time", IDABase::KIV_TIME, [](IDAAttribute& a) { a.setAsTime(ITime(10, 30, 0)); }, "text, interval"},
      {"timestamp", IDABase::KIV_TIMESTAMP,
       [](IDAAttribute& a) { a.setAsTimeStamp(ITimeStamp(IDate(3, 15, 2020), ITime(10, 30, 0))); },
       "text, timestamptz"},
  };
  admin_->executeSQL(in("CREATE TABLE S.ran(t text)").c_str());
  auto make = [&](std::size_t n, const std::string& type) {
    admin_->executeSQL(in("CREATE PROCEDURE S.io_c" + std::to_string(n) + "(INOUT x " + type +
                          ", OUT r text) LANGUAGE sql AS $$ INSERT INTO S.ran VALUES ('" + type + "'); SELECT x, '" +
                          type + "' $$")
                           .c_str());
  };
  for (std::size_t n = 0; n < std::size(inputs); ++n) make(n, inputs[n].type);
  bool overloaded = false;
  for (const char* source : {"", "_inlined"}) {
    for (const bool autoCommit : {true, false}) {
      auto store = connected(std::string(kDsn) + source, autoCommit);
      for (std::size_t n = 0; n < std::size(inputs); ++n) {
        for (const bool null : {false, true}) {
          const Input& input = inputs[n];
          IDAAttribute x("x", input.sqlType, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT_OUTPUT);
          input.set(x);
          const std::string sent = x.asString().str();
          if (null) x.setNull(true);
          IDAAttribute r("r", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
          r.setAsString(IString(std::string(40, ' ').c_str()));
          admin_->executeSQL(in("DELETE FROM S.ran").c_str());
          std::string said;
          try {
            IDAStatement statement(store.get(), in("CALL S.io_c" + std::to_string(n) + "(?, ?)").c_str());
            statement.prepare();
            statement.bindParameter(x, 1, IDABase::KIV_PARAM_INPUT_OUTPUT);
            statement.bindParameter(r, 2, IDABase::KIV_PARAM_OUTPUT);
            statement.execute();
            said = r.asString().str() + " " + (x.isNull() ? std::string("NULL") : x.asString().str());
          } catch (const IException& e) {
            said = std::string("error ") + e.text();
          }
          if (!autoCommit) store->commit();
          const std::string where = std::string(input.type) + (null ? " NULL" : "") + " on " + kDsn + source +
                                    (autoCommit ? "" : " in a transaction") + (overloaded ? " with overloads" : "");
          EXPECT_EQ(said, std::string(input.type) + " " + (null ? "NULL" : sent)) << where;
          EXPECT_EQ(count("SELECT count(*) FROM S.ran"), 1) << where;
          EXPECT_EQ(count(std::string("SELECT count(*) FROM S.ran WHERE t = '") + input.type + "'"), 1) << where;
        }
      }
      if (!overloaded) {
        // Made after the first calls, as after the mapping.
        for (std::size_t n = 0; n < std::size(inputs); ++n)
          for (std::string others = inputs[n].others; !others.empty();) {
            const std::size_t comma = others.find(", ");
            make(n, others.substr(0, comma));
            others = comma == std::string::npos ? "" : others.substr(comma + 2);
          }
        overloaded = true;
      }
    }
  }
}

// A procedure's in-out argument bound as a date, held as a date or as its
// text, beside an overload of a text, both made before the call, which
// types no argument: the bound type names the procedure, so that the
// date's runs, once, and gives its value back; on either setting of the
// driver, with and without auto-commit.
TEST_F(CallRoad, AnInOutDateNamesItsProcedureBesideATextOverload) {
  database_->addSource(*world_, std::string(kDsn) + "_inlined", {{"UseServerSidePrepare", "0"}});
  admin_->executeSQL(
      in("CREATE TABLE S.iob_ran(t text);"
         " CREATE PROCEDURE S.iob(INOUT x date, IN k integer, OUT r text) LANGUAGE sql"
         " AS $$ INSERT INTO S.iob_ran VALUES ('date'); SELECT x + k, 'date' $$;"
         " CREATE PROCEDURE S.iob(INOUT x text, IN k integer, OUT r text) LANGUAGE sql"
         " AS $$ INSERT INTO S.iob_ran VALUES ('text'); SELECT x, 'text' $$")
          .c_str());
  for (const char* source : {"", "_inlined"}) {
    for (const bool autoCommit : {true, false}) {
      auto store = connected(std::string(kDsn) + source, autoCommit);
      for (int form = 0; form < 2; ++form) {
      IDAAttribute x("x", IDABase::KIV_DATE, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT_OUTPUT);
      if (form == 0) x.setAsDate(IDate(3, 15, 2020));
      if (form == 1) x.setAsString("2020-03-15");
      IDAAttribute k("k", IDABase::KIV_INTEGER, 10, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
      k.setAsLong(2);
      IDAAttribute r("r", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
      r.setAsString(IString(std::string(40, ' ').c_str()));
      admin_->executeSQL(in("DELETE FROM S.iob_ran").c_str());
      std::string said;
      try {
        IDAStatement statement(store.get(), in("CALL S.iob(?, ?, ?)").c_str());
        statement.prepare();
        statement.bindParameter(x, 1, IDABase::KIV_PARAM_INPUT_OUTPUT);
        statement.bindParameter(k, 2, IDABase::KIV_PARAM_INPUT);
        statement.bindParameter(r, 3, IDABase::KIV_PARAM_OUTPUT);
        statement.execute();
        said = r.asString().str() + " " + x.asString().str();
      } catch (const IException& e) {
        said = std::string("error ") + e.text();
      }
      if (!autoCommit) store->commit();
      const std::string where = std::string(kDsn) + source + (autoCommit ? "" : " in a transaction") + " form " + std::to_string(form);
      IDAAttribute later("later", IDABase::KIV_DATE, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
      later.setAsDate(IDate(3, 17, 2020));
      EXPECT_EQ(said, "date " + later.asString().str()) << where;
      EXPECT_EQ(count("SELECT count(*) FROM S.iob_ran WHERE t = 'date'"), 1) << where;
      EXPECT_EQ(count("SELECT count(*) FROM S.iob_ran"), 1) << where;
      }
    }
  }
}

// Two procedures of one name whose parameters differ in one place (the
// first, a middle one) or in the first and an output alone (the server
// tells procedures apart by their inputs), each overload's types bound in
// turn, on the block's road (a date output): the procedure of the bound
// types runs, once, and gives its values back, with the driver preparing
// on the server and writing the values into the text, with and without
// auto-commit.
TEST_F(CallRoad, TheBlockCallsTheOverloadOfTheBoundTypes) {
  database_->addSource(*world_, std::string(kDsn) + "_inlined", {{"UseServerSidePrepare", "0"}});
  // A parameter: its mode and its two overloads' types (the same where
  // they share it), the SQL type each is bound as, and a value for each.
  struct Parameter {
    const char* mode;
    const char* types[2];
    IDABase::SQLTypeValues bound[2];
    const char* values[2];
  };
  struct Shape {
    const char* what;
    std::vector<Parameter> parameters;
  };
  const IDABase::SQLTypeValues date = IDABase::KIV_DATE, text = IDABase::KIV_VARCHAR, integer = IDABase::KIV_INTEGER;
  const Shape shapes[] = {
      {"the first, an in-out date or text",
       {{"INOUT", {"date", "text"}, {date, text}, {"2024-05-01", "May"}},
        {"OUT", {"text", "text"}, {text, text}, {"", ""}},
        {"OUT", {"date", "date"}, {date, date}, {"", ""}}}},
      {"the first, beside an input",
       {{"INOUT", {"date", "text"}, {date, text}, {"2024-05-01", "May"}},
        {"IN", {"integer", "integer"}, {integer, integer}, {"2", "2"}},
        {"OUT", {"text", "text"}, {text, text}, {"", ""}}}},
      {"a middle one, an in-out date or text",
       {{"IN", {"integer", "integer"}, {integer, integer}, {"2", "2"}},
        {"INOUT", {"date", "text"}, {date, text}, {"2024-05-01", "May"}},
        {"OUT", {"date", "date"}, {date, date}, {"", ""}}}},
      {"a middle one, an input of an integer or a date",
       {{"INOUT", {"date", "date"}, {date, date}, {"2024-05-01", "2024-05-01"}},
        {"IN", {"integer", "date"}, {integer, date}, {"2", "2024-06-01"}},
        {"OUT", {"text", "text"}, {text, text}, {"", ""}}}},
      {"the first and an output alone, each a date or a text",
       {{"INOUT", {"date", "text"}, {date, text}, {"2024-05-01", "May"}},
        {"OUT", {"text", "text"}, {text, text}, {"", ""}},
        {"OUT", {"date", "text"}, {date, text}, {"", ""}}}},
  };
  admin_->executeSQL(in("CREATE TABLE S.ran(shape INTEGER, t TEXT)").c_str());
  for (std::size_t n = 0; n < std::size(shapes); ++n) {
    const Shape& shape = shapes[n];
    const std::string name = "S.ovb" + std::to_string(n);
    // Each overload sets every output to a value of its own type that
    // tells the overload apart: its input's value for an in-out one, else
    // the overload's number, as a text or as the day it adds to a date.
    for (int which = 0; which < 2; ++which) {
      std::string parameters, values;
      for (std::size_t at = 0; at < shape.parameters.size(); ++at) {
        const Parameter& parameter = shape.parameters[at];
        parameters += std::string(at > 0 ? ", " : "") + parameter.mode + " p" + std::to_string(at) + " " +
                      parameter.types[which];
        if (std::string(parameter.mode) == "IN") continue;
        const std::string type = parameter.types[which];
        values += std::string(values.empty() ? "" : ", ") +
                  (std::string(parameter.mode) == "INOUT" ? "p" + std::to_string(at)
                   : type == "date"                       ? "DATE '2000-01-01' + " + std::to_string(which)
                                                          : "'overload " + std::to_string(which) + "'");
      }
      admin_->executeSQL(in("CREATE PROCEDURE " + name + "(" + parameters + ") LANGUAGE sql AS $$ INSERT INTO S.ran"
                            " VALUES (" + std::to_string(n) + ", '" + std::to_string(which) + "'); SELECT " + values +
                            " $$")
                             .c_str());
    }
  }
  std::string psqlCalls, classSaid;
  for (const char* source : {"", "_inlined"}) {
    for (const bool autoCommit : {true, false}) {
      auto store = connected(std::string(kDsn) + source, autoCommit);
      for (std::size_t n = 0; n < std::size(shapes); ++n) {
        const Shape& shape = shapes[n];
        for (int tried = 0; tried < 4; ++tried) {
          const int which = tried % 2;
          const bool asText = tried >= 2;
          const std::string where = std::string(shape.what) + ", overload " + std::to_string(which) + " on " + kDsn +
                                    source + (autoCommit ? "" : " in a transaction") + (asText ? ", dates as text" : "");
          std::vector<IDAAttribute> bound;
          std::string call = "CALL S.ovb" + std::to_string(n) + "(", want;
          for (std::size_t at = 0; at < shape.parameters.size(); ++at) {
            const Parameter& parameter = shape.parameters[at];
            const std::string mode = parameter.mode;
            bound.emplace_back("p", parameter.bound[which], 40, 0, IDABase::KIV_NULLABLE, 0,
                               mode == "IN"      ? IDABase::KIV_PARAM_INPUT
                               : mode == "INOUT" ? IDABase::KIV_PARAM_INPUT_OUTPUT
                                                 : IDABase::KIV_PARAM_OUTPUT);
            IDAAttribute& p = bound.back();
            if (parameter.bound[which] == IDABase::KIV_DATE)
              p.setAsDate(IDate(1, 1, 1999));
            else if (parameter.bound[which] == IDABase::KIV_INTEGER)
              p.setAsLong(0);
            else
              p.setAsString(IString(std::string(40, ' ').c_str()));
            // A date input held as a date, or as its text.
            if (mode != "OUT") p.setAsString(parameter.values[which]);
            if (mode != "OUT" && parameter.bound[which] == IDABase::KIV_DATE && !asText) p.setAsDate(p.asDate());
            call += at > 0 ? ", ?" : "?";
            if (mode == "IN") continue;
            const std::string type = parameter.types[which];
            want += (want.empty() ? "" : " ") +
                    (mode == "INOUT"    ? std::string(parameter.values[which])
                     : type == "date" ? "2000-01-0" + std::to_string(which + 1)
                                      : "overload " + std::to_string(which));
          }
          admin_->executeSQL(in("DELETE FROM S.ran").c_str());
          std::string said;
          try {
            IDAStatement statement(store.get(), in(call + ")").c_str());
            statement.prepare();
            for (std::size_t at = 0; at < bound.size(); ++at)
              statement.bindParameter(bound[at], static_cast<unsigned int>(at + 1), bound[at].parameterType());
            statement.execute();
            for (std::size_t at = 0; at < bound.size(); ++at)
              if (bound[at].parameterType().asStorage() != IDABase::KIV_PARAM_INPUT)
                said += (said.empty() ? "" : " ") + bound[at].asString().str();
          } catch (const IException& e) {
            said = std::string("error ") + e.text();
          }
          if (!autoCommit) store->commit();
          EXPECT_EQ(said, want) << where;
          EXPECT_EQ(count("SELECT count(*) FROM S.ran WHERE t = '" + std::to_string(which) + "'"), 1) << where;
          EXPECT_EQ(count("SELECT count(*) FROM S.ran"), 1) << where;
          // psql, calling the overload by its own types, gives the same
          // (asked once, below).
          std::string typed = "CALL S.ovb" + std::to_string(n) + "(";
          for (std::size_t at = 0; at < shape.parameters.size(); ++at) {
            const Parameter& parameter = shape.parameters[at];
            typed += std::string(at > 0 ? ", " : "") +
                     (std::string(parameter.mode) == "OUT" ? std::string("NULL")
                                                           : "'" + std::string(parameter.values[which]) + "'") +
                     "::" + parameter.types[which];
          }
          psqlCalls += in(typed + ");\n");
          classSaid += said + "\n";
        }
      }
    }
  }
  EXPECT_EQ(replaced(database_->psql(psqlCalls).output, "|", " "), classSaid);
}

// A double for a money input, bound as FLOAT with money's two places as the
// generated classes bind it, on each road (a function's query, a
// procedure's call, the block of one with a date output, and one with no
// output), with the driver preparing on the server and writing the values
// into the text: it reaches the routine as the amount it is, in plain
// digits, and one with more places than money keeps is refused naming the
// input before anything runs.
TEST_F(CallRoad, AMoneyInputGoesInPlainDigitsOnEverySetting) {
  database_->addSource(*world_, std::string(kDsn) + "_inlined", {{"UseServerSidePrepare", "0"}});
  admin_->executeSQL(
      in("CREATE TABLE S.seen(m text);"
         " CREATE FUNCTION S.mf(m money) RETURNS text LANGUAGE sql AS"
         " $$ INSERT INTO S.seen VALUES (m::numeric::text) RETURNING m::numeric::text $$;"
         " CREATE PROCEDURE S.mp(m money, OUT r text) LANGUAGE sql AS"
         " $$ INSERT INTO S.seen VALUES (m::numeric::text) RETURNING m::numeric::text $$;"
         " CREATE PROCEDURE S.mb(m money, OUT r text, OUT d date) LANGUAGE sql AS"
         " $$ INSERT INTO S.seen VALUES (m::numeric::text) RETURNING m::numeric::text, DATE '2000-01-01' $$;"
         " CREATE PROCEDURE S.mn(m money) LANGUAGE sql AS $$ INSERT INTO S.seen VALUES (m::numeric::text) $$")
          .c_str());
  const char* calls[] = {"{ ? = call S.mf(?) }", "CALL S.mp(?, ?)", "CALL S.mb(?, ?, ?)", "CALL S.mn(?)"};
  struct Amount {
    double value;
    const char* kept;  // none: refused naming the input
  };
  const Amount amounts[] = {{1.5, "1.50"}, {1e16, "10000000000000000.00"}, {-0.01, "-0.01"}, {0.005, nullptr}};
  for (const char* source : {"", "_inlined"}) {
    auto store = connected(std::string(kDsn) + source, true);
    for (const char* text : calls) {
      for (const Amount& amount : amounts) {
        const std::string where = std::string(text) + " of " + std::to_string(amount.value) + " on " + kDsn + source;
        admin_->executeSQL(in("DELETE FROM S.seen").c_str());
        IDAAttribute m("m", IDABase::KIV_FLOAT, 17, 2, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
        m.setAsDouble(amount.value);
        IDAAttribute r("r", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
        r.setAsString(IString(std::string(40, ' ').c_str()));
        IDAAttribute d("d", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
        d.setAsString(IString(std::string(40, ' ').c_str()));
        std::string said = "ran";
        unsigned long failed = 0;
        try {
          IDAStatement statement(store.get(), in(text).c_str());
          statement.prepare();
          const bool returns = text[0] == '{';
          statement.bindParameter(returns ? r : m, 1, returns ? IDABase::KIV_PARAM_OUTPUT : IDABase::KIV_PARAM_INPUT);
          if (returns || std::string(text).find("mn") == std::string::npos)
            statement.bindParameter(returns ? m : r, 2, returns ? IDABase::KIV_PARAM_INPUT : IDABase::KIV_PARAM_OUTPUT);
          if (std::string(text).find("mb") != std::string::npos) statement.bindParameter(d, 3, IDABase::KIV_PARAM_OUTPUT);
          statement.execute();
        } catch (const IException& e) {
          failed = e.errorId();
          said = e.text();
        }
        if (!amount.kept) {
          EXPECT_EQ(failed, static_cast<unsigned long>(IDA_MSG_SCALE_NOT_KEPT)) << where << ": " << said;
          EXPECT_EQ(count("SELECT count(*) FROM S.seen"), 0) << where;
          continue;
        }
        EXPECT_EQ(said, "ran") << where;
        EXPECT_EQ(count(in("SELECT count(*) FROM S.seen WHERE m = '") + amount.kept + "'"), 1) << where << ": " << said;
        EXPECT_EQ(count("SELECT count(*) FROM S.seen"), 1) << where;
      }
    }
  }
}

// A data source where the driver writes the inputs into the statement's
// text rather than prepare it on the server (UseServerSidePrepare=0): a
// small whole number and a NULL (one carrying the check of a kept
// procedure, on a later call) reach the routine as where it prepares.
TEST_F(CallRoad, InputsWrittenIntoTheTextReachTheSameRoutine) {
  database_->addSource(*world_, std::string(kDsn) + "_inlined", {{"UseServerSidePrepare", "0"}});
  admin_->executeSQL(in("CREATE FUNCTION S.i_f(k SMALLINT) RETURNS INTEGER LANGUAGE sql AS $$ SELECT k + 1 $$;"
                        " CREATE PROCEDURE S.i_p(k SMALLINT, OUT n INTEGER) LANGUAGE sql AS $$ SELECT k + 1 $$;"
                        " CREATE PROCEDURE S.i_io(INOUT v INTEGER, k INTEGER) LANGUAGE sql AS"
                        " $$ SELECT COALESCE(v, 100) + k $$")
                         .c_str());
  const Marker small{IDABase::KIV_SMALLINT, [](IDAAttribute& a) { a.setAsShort(7); }};
  const Marker out{IDABase::KIV_VARCHAR, nullptr};
  for (const std::string source : {"", "_inlined"}) {
    auto store = connected(kDsn + source, true);
    for (int calls = 1; calls <= 3; ++calls) {
      const std::string where = "on " + std::string(kDsn) + source + " call " + std::to_string(calls);
      EXPECT_EQ(run(*store, "{ ? = call S.i_f(?) }", {out, small}).read, std::vector<std::string>{"8"}) << where;
      EXPECT_EQ(run(*store, "CALL S.i_p(?, ?)", {small, out}).read, std::vector<std::string>{"8"}) << where;
      IDAAttribute v("v", IDABase::KIV_INTEGER, 10, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT_OUTPUT);
      v.setAsLong(0);
      v.setNull(true);
      IDAAttribute k("k", IDABase::KIV_INTEGER, 10, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
      k.setAsLong(5);
      IDAStatement statement(store.get(), in("CALL S.i_io(?, ?)").c_str());
      std::string said;
      try {
        statement.prepare();
        statement.bindParameter(v, 1, IDABase::KIV_PARAM_INPUT_OUTPUT);
        statement.bindParameter(k, 2);
        statement.execute();
        said = v.asString().str();
      } catch (const IException& e) {
        said = std::string("error ") + e.text();
      }
      EXPECT_EQ(said, "105") << where;
    }
  }
}

// A double for an input-output money argument goes in plain digits on
// the driver's road as on the call's own: money reads no exponent form, and
// 1e16 would fail as no money text (1e+16). The driver's road is taken for
// an argument written as an expression, "(?)". Each call runs the
// procedure once with the value sent, and both roads give it back: the
// driver's in money's text, whose two places a double need not keep.
TEST_F(CallRoad, AnInputOutputDoubleGoesToMoneyInPlainDigits) {
  admin_->executeSQL(in("CREATE TABLE S.seen(m text); CREATE PROCEDURE S.m_io(INOUT m money) LANGUAGE plpgsql AS"
                        " $$ BEGIN INSERT INTO S.seen VALUES (m::numeric::text); END $$")
                         .c_str());
  auto store = connected(kDsn, true);
  for (const char* text : {"CALL S.m_io(?)", "CALL S.m_io((?))"})
    for (const double value : {1e16, 12.5, -0.01}) {
      char sent[32];
      std::snprintf(sent, sizeof sent, "%.2f", value);
      const std::string where = std::string(text) + " of " + sent;
      admin_->executeSQL(in("DELETE FROM S.seen").c_str());
      IDAAttribute m("m", IDABase::KIV_FLOAT, 17, 2, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT_OUTPUT);
      m.setAsDouble(value);
      IDAStatement statement(store.get(), in(text).c_str());
      std::string said = "ok";
      try {
        statement.prepare();
        statement.bindParameter(m, 1, IDABase::KIV_PARAM_INPUT_OUTPUT);
        statement.execute();
      } catch (const IException& e) {
        said = std::string("error ") + e.text();
      }
      EXPECT_EQ(count(in("SELECT count(*) FROM S.seen WHERE m = '") + sent + "'"), 1) << where << ": " << said;
      EXPECT_EQ(count(in("SELECT count(*) FROM S.seen")), 1) << where << ": " << said;
      EXPECT_EQ(said, "ok") << where;
      EXPECT_EQ(m.asDouble(), value) << where;
    }
}

// Routines of a truth value, a double and bytes, joined after the first
// call by an overload of a text argument: on every road each call still
// reaches the routine of its input's own type, as a program of any other
// language does, also for bytes bound as LONGVARBINARY or VARBINARY and a
// floating value bound as FLOAT (as the generated classes bind a double
// precision and a money argument), which goes as the type the catalog
// gives the argument: double precision, real, numeric or money.
TEST_F(CallRoad, AnOverloadOfATextMadeLaterNeverTakesATypedInput) {
  struct Input {
    const char* type;
    IDABase::SQLTypeValues sqlType;
    std::function<void(IDAAttribute&)> set;
  };
  const auto half = [](IDAAttribute& a) { a.setAsDouble(0.5); };
  // Routines of each type in a family share a name (ov_f<N> ...).
  struct Family {
    const char* suffix;
    std::vector<const char*> types;
    std::vector<Input> inputs;
  };
  const Family families[] = {
      {"",
       {"boolean", "double precision", "bytea"},
       {
           {"boolean", IDABase::KIV_BIT, [](IDAAttribute& a) { a.setAsShort(1); }},
           {"double precision", IDABase::KIV_DOUBLE, half},
           {"double precision", IDABase::KIV_FLOAT, half},
           {"double precision", IDABase::KIV_FLOAT, [](IDAAttribute& a) { a.setAsFloat(0.5f); }},
           {"bytea", IDABase::KIV_LONGVARBINARY, [](IDAAttribute& a) { a.setAsBinary(IString("\0\xff", 2)); }},
           {"bytea", IDABase::KIV_VARBINARY, [](IDAAttribute& a) { a.setAsBinary(IString("\0\xff", 2)); }},
       }},
      {"_m", {"money"}, {{"money", IDABase::KIV_FLOAT, half}}},
      {"_r", {"real"}, {{"real", IDABase::KIV_FLOAT, half}}},
      {"_n", {"numeric"}, {{"numeric", IDABase::KIV_FLOAT, half}}},
  };
  struct Routine {
    const char* make;  // with <N> for the family, <T> for the argument's type and <W> for what it answers
    const char* call;
    bool returns;
    bool date;  // a date output as well: the block
  };
  const Routine routines[] = {
      {"CREATE FUNCTION S.ov_f<N>(k <T>) RETURNS text LANGUAGE sql AS $$ SELECT <W> $$", "{ ? = call S.ov_f<N>(?) }",
       true, false},
      {"CREATE PROCEDURE S.ov_p<N>(k <T>, OUT v text) LANGUAGE sql AS $$ SELECT <W> $$", "CALL S.ov_p<N>(?, ?)", false,
       false},
      {"CREATE PROCEDURE S.ov_b<N>(k <T>, OUT v text, OUT d date) LANGUAGE sql AS $$ SELECT <W>, DATE '0044-03-15 BC' $$",
       "CALL S.ov_b<N>(?, ?, ?)", false, true},
  };
  auto store = connected(kDsn, true);
  for (const Family& family : families) {
    for (const Routine& routine : routines) {
      auto made = [&](const std::string& type) {
        admin_->executeSQL(
            in(replaced(replaced(replaced(routine.make, "<N>", family.suffix), "<T>", type), "<W>", "'" + type + "'"))
                .c_str());
      };
      for (const char* type : family.types) made(type);
      for (const bool withText : {false, true}) {
        if (withText) made("text");
        for (const Input& input : family.inputs) {
          IDAAttribute k("k", input.sqlType, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
          input.set(k);
          IDAAttribute v("v", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
          v.setAsString(IString(std::string(40, ' ').c_str()));
          IDAAttribute d("d", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
          d.setAsString(IString(std::string(40, ' ').c_str()));
          const std::string call = replaced(routine.call, "<N>", family.suffix);
          IDAStatement statement(store.get(), in(call).c_str());
          std::string said;
          try {
            statement.prepare();
            statement.bindParameter(routine.returns ? v : k, 1,
                                    routine.returns ? IDABase::KIV_PARAM_OUTPUT : IDABase::KIV_PARAM_INPUT);
            statement.bindParameter(routine.returns ? k : v, 2,
                                    routine.returns ? IDABase::KIV_PARAM_INPUT : IDABase::KIV_PARAM_OUTPUT);
            if (routine.date) statement.bindParameter(d, 3, IDABase::KIV_PARAM_OUTPUT);
            statement.execute();
            said = v.asString().str();
          } catch (const IException& e) {
            said = std::string("error ") + e.text();
          }
          EXPECT_EQ(said, input.type) << call << " " << input.sqlType << (withText ? " with a text overload" : "");
        }
      }
    }
  }
}

// Every kind of input a program binds, given to routines of its own type
// that a program connecting later finds joined by overloads of a text and
// of a number: on each road (a function's query, a procedure's call with
// the input in, and in-out, and the block of a procedure with a date
// output), with and without auto-commit, with the driver preparing on the
// server and writing the values into the text, a value and a NULL each
// reach the routine of the input's own type, never the text's or the
// number's.
TEST_F(CallRoad, EachInputReachesTheRoutineOfItsOwnType) {
  database_->addSource(*world_, std::string(kDsn) + "_inlined", {{"UseServerSidePrepare", "0"}});
  struct Input {
    const char* kind;  // the C++ type and how it is bound
    IDABase::SQLTypeValues sqlType;
    std::function<void(IDAAttribute&)> set;
    const char* type;    // the routine's argument type it is mapped to
    const char* others;  // the overloads' types, made after the first
  };
  const Input inputs[] = {
      {"char as TINYINT", IDABase::KIV_TINYINT, [](IDAAttribute& a) { a.setAsChar(5); }, "smallint", "text, numeric"},
      {"unsigned char as SMALLINT", IDABase::KIV_SMALLINT, [](IDAAttribute& a) { a.setAsUChar(5); }, "smallint",
       "text, numeric"},
      {"short as SMALLINT", IDABase::KIV_SMALLINT, [](IDAAttribute& a) { a.setAsShort(5); }, "smallint",
       "text, numeric"},
      {"unsigned short as INTEGER", IDABase::KIV_INTEGER, [](IDAAttribute& a) { a.setAsUShort(5); }, "integer",
       "text, numeric"},
      {"long as INTEGER", IDABase::KIV_INTEGER, [](IDAAttribute& a) { a.setAsLong(5); }, "integer", "text, numeric"},
      {"unsigned long as INTEGER", IDABase::KIV_INTEGER, [](IDAAttribute& a) { a.setAsULong(5); }, "integer",
       "text, numeric"},
      {"unsigned long as BIGINT", IDABase::KIV_BIGINT, [](IDAAttribute& a) { a.setAsULong(5); }, "bigint",
       "text, numeric"},
      {"float as REAL", IDABase::KIV_REAL, [](IDAAttribute& a) { a.setAsFloat(0.5f); }, "real", "text, numeric"},
      {"float as FLOAT", IDABase::KIV_FLOAT, [](IDAAttribute& a) { a.setAsFloat(0.5f); }, "real", "text, numeric"},
      {"float as DOUBLE", IDABase::KIV_DOUBLE, [](IDAAttribute& a) { a.setAsFloat(0.5f); }, "double precision",
       "text, numeric"},
      {"double as FLOAT", IDABase::KIV_FLOAT, [](IDAAttribute& a) { a.setAsDouble(0.5); }, "double precision",
       "text, numeric"},
      {"double as DOUBLE", IDABase::KIV_DOUBLE, [](IDAAttribute& a) { a.setAsDouble(0.5); }, "double precision",
       "text, numeric"},
      {"decimal as DECIMAL", IDABase::KIV_DECIMAL, [](IDAAttribute& a) { a.setAsDecimal(IBinaryCodedDecimal("1.50")); },
       "numeric", "text, double precision"},
      {"IDate as DATE", IDABase::KIV_DATE, [](IDAAttribute& a) { a.setAsDate(IDate(3, 15, 2020)); }, "date",
       "text, numeric"},
      {"ITime as TIME", IDABase::KIV_TIME, [](IDAAttribute& a) { a.setAsTime(ITime(10, 30, 0)); }, "time",
       "text, numeric"},
      {"ITimeStamp as TIMESTAMP", IDABase::KIV_TIMESTAMP,
       [](IDAAttribute& a) { a.setAsTimeStamp(ITimeStamp(IDate(3, 15, 2020), ITime(10, 30, 0))); }, "timestamp",
       "text, numeric"},
      {"IString as VARCHAR", IDABase::KIV_VARCHAR, [](IDAAttribute& a) { a.setAsString("5"); }, "text",
       "integer, numeric"},
      {"bytes as VARBINARY", IDABase::KIV_VARBINARY, [](IDAAttribute& a) { a.setAsBinary(IString("\0\xff", 2)); },
       "bytea", "text, numeric"},
      {"truth as BIT", IDABase::KIV_BIT, [](IDAAttribute& a) { a.setAsShort(1); }, "boolean", "text, numeric"},
  };
  struct Routine {
    const char* make;  // <N> its number, <T> the argument's type
    const char* call;
    bool returns;  // the answer first, else after the input
    bool inOut;    // the input in-out
    bool date;     // a date output last: the block
  };
  const Routine routines[] = {
      {"CREATE FUNCTION S.t_f<N>(x <T>) RETURNS text LANGUAGE sql AS $$ SELECT '<T>' $$", "{ ? = call S.t_f<N>(?) }",
       true, false, false},
      {"CREATE PROCEDURE S.t_p<N>(x <T>, OUT r text) LANGUAGE sql AS $$ SELECT '<T>' $$", "CALL S.t_p<N>(?, ?)", false,
       false, false},
      {"CREATE PROCEDURE S.t_io<N>(INOUT x <T>, OUT r text) LANGUAGE sql AS $$ SELECT x, '<T>' $$",
       "CALL S.t_io<N>(?, ?)", false, true, false},
      {"CREATE PROCEDURE S.t_b<N>(x <T>, OUT r text, OUT d date) LANGUAGE sql AS"
       " $$ SELECT '<T>', DATE '0044-03-15 BC' $$",
       "CALL S.t_b<N>(?, ?, ?)", false, false, true},
  };
  std::string made;
  for (std::size_t n = 0; n < std::size(inputs); ++n) {
    std::vector<std::string> types{inputs[n].type};
    for (std::string others = inputs[n].others; !others.empty();) {
      const std::size_t comma = others.find(", ");
      types.push_back(others.substr(0, comma));
      others = comma == std::string::npos ? "" : others.substr(comma + 2);
    }
    for (const Routine& routine : routines)
      for (const std::string& type : types)
        made += replaced(replaced(routine.make, "<N>", std::to_string(n)), "<T>", type) + ";\n";
  }
  admin_->executeSQL(in(made).c_str());
  for (const char* source : {"", "_inlined"}) {
    for (const bool autoCommit : {true, false}) {
      auto store = connected(std::string(kDsn) + source, autoCommit);
      for (std::size_t n = 0; n < std::size(inputs); ++n) {
        const Input& input = inputs[n];
        for (const Routine& routine : routines) {
          for (const bool null : {false, true}) {
            IDAAttribute x("x", input.sqlType, 40, 2, IDABase::KIV_NULLABLE, 0,
                           routine.inOut ? IDABase::KIV_PARAM_INPUT_OUTPUT : IDABase::KIV_PARAM_INPUT);
            input.set(x);
            if (null) x.setNull(true);
            IDAAttribute r("r", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
            r.setAsString(IString(std::string(40, ' ').c_str()));
            IDAAttribute d("d", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
            d.setAsString(IString(std::string(40, ' ').c_str()));
            const std::string call = replaced(routine.call, "<N>", std::to_string(n));
            std::string said;
            try {
              IDAStatement statement(store.get(), in(call).c_str());
              statement.prepare();
              statement.bindParameter(routine.returns ? r : x, 1,
                                      routine.returns ? IDABase::ParameterType(IDABase::KIV_PARAM_OUTPUT) : x.parameterType());
              statement.bindParameter(routine.returns ? x : r, 2,
                                      routine.returns ? IDABase::KIV_PARAM_INPUT : IDABase::KIV_PARAM_OUTPUT);
              if (routine.date) statement.bindParameter(d, 3, IDABase::KIV_PARAM_OUTPUT);
              statement.execute();
              said = r.asString().str();
            } catch (const IException& e) {
              said = std::string("error ") + e.text();
            }
            if (!autoCommit) store->rollback();
            EXPECT_EQ(said, input.type) << input.kind << (null ? " NULL" : "") << " by " << call << " on " << kDsn
                                        << source << (autoCommit ? "" : " in a transaction");
          }
        }
      }
    }
  }
}

// A server whose catalog of routines PUBLIC may not read, where the call
// road's own reads of it fail: in the program's transaction, on each of
// the driver's rollback modes, a row written, a call (a procedure's,
// which reads its outputs and its floating input's types, and a
// function's escape with a comment in its qualified name), a second row
// and a commit keep both rows and what the routine wrote; a call that
// fails fails with its own error and leaves the transaction as it was.
TEST_F(CallRoad, TheCallsOwnCatalogReadsNeverCostTheProgramItsTransaction) {
  kiv::testing::PgDatabase hardened("kiv_hard");
  // Only the cluster's owner may take the catalog from PUBLIC: over the
  // private server's own socket, which trusts it.
  const char* folder = std::getenv("KIV_PG_DIR");
  const kiv::testing::CommandResult revoked = kiv::testing::runCommand(
      std::string("psql -X -q -v ON_ERROR_STOP=1 -h '") + (folder ? folder : "") + "' -p " +
      std::to_string(kiv::testing::pgServer()->port) + " -U postgres -d " + hardened.name() +
      " -c 'REVOKE SELECT ON pg_catalog.pg_proc FROM PUBLIC' 2>&1");
  if (folder == nullptr || revoked.status != 0) GTEST_SKIP() << "the catalog cannot be hardened: " << revoked.output;
  const auto made = hardened.psql(
      "CREATE TABLE rows(k INTEGER);"
      " CREATE PROCEDURE h_p(k INTEGER, x DOUBLE PRECISION, OUT n INTEGER) LANGUAGE sql AS"
      " $$ INSERT INTO rows VALUES (k) RETURNING k * 3 $$;"
      " CREATE FUNCTION h_f(k INTEGER, x DOUBLE PRECISION, OUT n INTEGER) LANGUAGE sql AS"
      " $$ INSERT INTO rows VALUES (k) RETURNING k * 3 $$;"
      " CREATE PROCEDURE h_b(k INTEGER, x DOUBLE PRECISION, OUT n INTEGER, OUT i INTERVAL, OUT d DATE)"
      " LANGUAGE sql AS $$ INSERT INTO rows VALUES (k) RETURNING k * 3, INTERVAL '1 day', DATE '2000-01-01' $$;");
  ASSERT_EQ(made.status, 0) << made.output;
  // The last, whose outputs the driver describes with a type it does not
  // name, reads their types from the catalog.
  for (const char* call :
       {"CALL h_p(?, ?, ?)", "{ call public./*c*/h_f(?, ?, ?) }", "CALL h_b(?, ?, ?, ?, ?)"}) {
    for (const char* level : {"0", "1", "2"}) {
      const std::string dsn = std::string("kiv_hard_74_") + level;
      hardened.addSource(*world_, dsn, {{"Protocol", std::string("7.4-") + level}});
      const std::string where = std::string(call) + " on 7.4-" + level;
      auto store = connected(dsn, false);
      hardened.psql("DELETE FROM rows");
      store->executeSQL("INSERT INTO rows VALUES (100)");
      IDAAttribute k("k", IDABase::KIV_INTEGER, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
      k.setAsLong(7);
      IDAAttribute x("x", IDABase::KIV_FLOAT, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
      x.setAsDouble(0.5);
      IDAAttribute n("n", IDABase::KIV_INTEGER, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
      n.setAsLong(0);
      IDAAttribute i("i", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
      i.setAsString(IString(std::string(40, ' ').c_str()));
      IDAAttribute d("d", IDABase::KIV_DATE, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
      d.setAsDate(IDate());
      std::string said;
      try {
        IDAStatement statement(store.get(), call);
        statement.prepare();
        statement.bindParameter(k, 1);
        statement.bindParameter(x, 2);
        statement.bindParameter(n, 3, IDABase::KIV_PARAM_OUTPUT);
        if (std::string(call).find("h_b") != std::string::npos) {
          statement.bindParameter(i, 4, IDABase::KIV_PARAM_OUTPUT);
          statement.bindParameter(d, 5, IDABase::KIV_PARAM_OUTPUT);
        }
        statement.execute();
        said = n.asString().str();
      } catch (const IException& e) {
        said = std::string("error ") + e.text();
      }
      std::string second = "ok";
      try {
        store->executeSQL("INSERT INTO rows VALUES (200)");
        store->commit();
      } catch (const IException& e) {
        second = std::string("error ") + e.text();
      }
      EXPECT_EQ(second, "ok") << where << " after the call gave " << said;
      const std::string kept = hardened.psql("SELECT string_agg(k::text, ' ' ORDER BY k) FROM rows").output;
      if (said.rfind("error", 0) == 0)
        EXPECT_EQ(kept, "100 200\n") << where << ": " << said;
      else
        EXPECT_EQ(kept, "7 100 200\n") << where << ": " << said;
      EXPECT_EQ(said, "21") << where;
    }
  }
}

// What a connection kept of a routine's argument types for a floating
// input bound as FLOAT is read again after a call fails: a function made
// again with a money argument in place of a double precision one fails
// the one call that still casts to the old type, and the next reaches it.
TEST_F(CallRoad, AFloatInputReadsItsArgumentTypesAgainAfterACallFails) {
  const char* make = "CREATE FUNCTION S.f_again(k <T>) RETURNS text LANGUAGE sql AS $$ SELECT '<T>' $$";
  admin_->executeSQL(in(replaced(make, "<T>", "double precision")).c_str());
  auto store = connected(kDsn, true);
  auto call = [&] {
    IDAAttribute k("k", IDABase::KIV_FLOAT, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    k.setAsDouble(0.5);
    IDAAttribute v("v", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
    v.setAsString(IString(std::string(40, ' ').c_str()));
    try {
      IDAStatement statement(store.get(), in("{ ? = call S.f_again(?) }").c_str());
      statement.prepare();
      statement.bindParameter(v, 1, IDABase::KIV_PARAM_OUTPUT);
      statement.bindParameter(k, 2, IDABase::KIV_PARAM_INPUT);
      statement.execute();
      return v.asString().str();
    } catch (const IException&) {
      return std::string("error");
    }
  };
  EXPECT_EQ(call(), "double precision");
  admin_->executeSQL(in("DROP FUNCTION S.f_again(double precision)").c_str());
  admin_->executeSQL(in(replaced(make, "<T>", "money")).c_str());
  EXPECT_EQ(call(), "error");
  EXPECT_EQ(call(), "money");
}

// A function of a set that gives no row fails its call (1319), leaving
// its outputs as they were, on its first call and a later one.
TEST_F(CallRoad, AFunctionOfASetThatGivesNoRowFailsItsCall) {
  admin_->executeSQL(in("CREATE FUNCTION S.f_none(IN k INTEGER, OUT a INTEGER, OUT d DATE) RETURNS SETOF record"
                        " LANGUAGE sql AS $$ SELECT k, DATE '2000-01-01' WHERE k > 5 $$")
                         .c_str());
  auto store = connected(kDsn, true);
  for (const int k : {1, 7, 1}) {
    IDAAttribute in("k", IDABase::KIV_INTEGER, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    in.setAsLong(k);
    IDAAttribute a("a", IDABase::KIV_INTEGER, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
    a.setAsLong(-1);
    IDAAttribute d("d", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
    d.setAsString(IString(std::string(40, ' ').c_str()));
    IDAStatement statement(store.get(), this->in("{ call S.f_none(?, ?, ?) }").c_str());
    statement.prepare();
    statement.bindParameter(in, 1);
    statement.bindParameter(a, 2, IDABase::KIV_PARAM_OUTPUT);
    statement.bindParameter(d, 3, IDABase::KIV_PARAM_OUTPUT);
    unsigned long failed = 0;
    try {
      statement.execute();
    } catch (const IException& e) {
      failed = e.errorId();
    }
    EXPECT_EQ(failed, k > 5 ? 0ul : static_cast<unsigned long>(IDA_MSG_ROUTINE_GAVE_NO_ROW)) << k;
    EXPECT_EQ(a.asString().str(), k > 5 ? std::to_string(k) : "-1") << k;
  }
}

// The round trips of each road, counted on the wire as calls_bench counts
// them: the first call on a connection, and each later one, which checks
// what the connection kept of the routine in its own statement rather
// than read the catalog again. A procedure of only texts, of bytes or of
// no input reads the catalog once too, and a block's inputs the server
// would quote (a date, a decimal, a double) are written without asking it.
TEST_F(CallRoad, EachRoadTakesItsRoundTripsFirstAndLater) {
  admin_->executeSQL(
      in("CREATE FUNCTION S.t_fint(k INTEGER) RETURNS INTEGER LANGUAGE sql AS $$ SELECT k + 1 $$;"
         " CREATE FUNCTION S.t_fdate(k INTEGER) RETURNS DATE LANGUAGE sql AS $$ SELECT DATE '2000-01-01' + k $$;"
         " CREATE PROCEDURE S.t_pint(k INTEGER, OUT n INTEGER) LANGUAGE sql AS $$ SELECT k + 1 $$;"
         " CREATE PROCEDURE S.t_ptext(t TEXT, OUT n INTEGER) LANGUAGE sql AS $$ SELECT length(t) $$;"
         " CREATE PROCEDURE S.t_pvarchar(t VARCHAR(20), OUT n INTEGER) LANGUAGE sql AS $$ SELECT length(t) $$;"
         " CREATE PROCEDURE S.t_pbytes(b BYTEA, OUT n INTEGER) LANGUAGE sql AS $$ SELECT length(b) $$;"
         " CREATE PROCEDURE S.t_plongbytes(b BYTEA, OUT n INTEGER) LANGUAGE sql AS $$ SELECT length(b) $$;"
         " CREATE FUNCTION S.t_fbytes(b BYTEA) RETURNS INTEGER LANGUAGE sql AS $$ SELECT length(b) $$;"
         " CREATE PROCEDURE S.t_pnone(OUT n INTEGER) LANGUAGE sql AS $$ SELECT 7 $$;"
         " CREATE PROCEDURE S.t_pdate(k INTEGER, OUT d DATE) LANGUAGE sql AS $$ SELECT DATE '2000-01-01' + k $$;"
         " CREATE PROCEDURE S.t_pday(d DATE, OUT e DATE) LANGUAGE sql AS $$ SELECT d + 1 $$;"
         " CREATE PROCEDURE S.t_pdec(x NUMERIC, OUT d DATE, OUT t TEXT) LANGUAGE sql AS"
         " $$ SELECT DATE '2000-01-01' + CAST(x * 2 AS INTEGER), CAST(x AS TEXT) $$;"
         " CREATE PROCEDURE S.t_pdouble(f DOUBLE PRECISION, OUT d DATE, OUT t TEXT) LANGUAGE sql AS"
         " $$ SELECT DATE '2000-01-01' + CAST(f * 4 AS INTEGER), CAST(f AS TEXT) $$;"
         " CREATE PROCEDURE S.t_pnoout(k INTEGER) LANGUAGE sql AS $$ SELECT k $$;"
         " CREATE PROCEDURE S.t_pnofloat(f DOUBLE PRECISION) LANGUAGE sql AS $$ SELECT f $$")
          .c_str());
  bench::WireCounter wire(kiv::testing::pgServer()->host, kiv::testing::pgServer()->port);
  const std::string dsn = std::string(kDsn) + "_wire";
  database_->addSource(*world_, dsn, {{"Port", std::to_string(wire.port())}});
  database_->addSource(*world_, dsn + "_inlined",
                       {{"Port", std::to_string(wire.port())}, {"UseServerSidePrepare", "0"}});
  auto served = connected(dsn, true);
  auto inlined = connected(dsn + "_inlined", true);
  struct Marker {
    IDABase::SQLTypeValues type;
    std::function<void(IDAAttribute&)> set;  // an input's value; none for an output
  };
  const Marker integer{IDABase::KIV_INTEGER, [](IDAAttribute& a) { a.setAsLong(3); }};
  const Marker text{IDABase::KIV_VARCHAR, [](IDAAttribute& a) { a.setAsString("four"); }};
  const Marker output{IDABase::KIV_VARCHAR, nullptr};
  const Marker day{IDABase::KIV_DATE, nullptr};
  const Marker varBytes{IDABase::KIV_VARBINARY, [](IDAAttribute& a) { a.setAsBinary(IString("\0\xff\x01", 3)); }};
  const Marker longBytes{IDABase::KIV_LONGVARBINARY, [](IDAAttribute& a) { a.setAsBinary(IString("\0\xff\x01", 3)); }};
  struct Case {
    const char* call;
    std::vector<Marker> markers;
    std::vector<std::string> want;
    long first;
    long later;
    // Through the driver writing the values into the text
    // (UseServerSidePrepare=0).
    bool written = false;
  };
  const Case cases[] = {
      {"{ ? = call S.t_fint(?) }", {output, integer}, {"4"}, 1, 1},
      {"{ ? = call S.t_fdate(?) }", {day, integer}, {"2000-01-04"}, 1, 1},
      // The check's marker then stands in the text, where the function
      // can read it: the first call reads the catalog's routines of its
      // name once, which tells a failure quoting it from the function's own.
      {"{ ? = call S.t_fint(?) }", {output, integer}, {"4"}, 2, 1, true},
      {"{ ? = call S.t_fdate(?) }", {day, integer}, {"2000-01-04"}, 2, 1, true},
      {"CALL S.t_pint(?, ?)", {integer, output}, {"4"}, 2, 1},
      // A text for an argument of another type carries no check: the
      // result's columns are checked once the call ran.
      {"CALL S.t_pint(?, ?)", {{IDABase::KIV_VARCHAR, [](IDAAttribute& a) { a.setAsString("5"); }}, output}, {"6"}, 1,
       1},
      {"CALL S.t_ptext(?, ?)", {text, output}, {"4"}, 2, 1},
      {"CALL S.t_pvarchar(?, ?)", {text, output}, {"4"}, 2, 1},
      {"CALL S.t_pbytes(?, ?)", {varBytes, output}, {"3"}, 2, 1},
      // The driver takes two exchanges of its own for a LONGVARBINARY
      // input, on every road, a function's too.
      {"CALL S.t_plongbytes(?, ?)", {longBytes, output}, {"3"}, 4, 3},
      {"{ ? = call S.t_fbytes(?) }", {output, longBytes}, {"3"}, 3, 3},
      {"CALL S.t_pnone(?)", {output}, {"7"}, 2, 1},
      {"CALL S.t_pdate(?, ?)", {integer, day}, {"2000-01-04"}, 3, 2},
      {"CALL S.t_pday(?, ?)", {{IDABase::KIV_DATE, [](IDAAttribute& a) { a.setAsDate("2001-02-03"); }}, day},
       {"2001-02-04"}, 3, 2},
      {"CALL S.t_pdec(?, ?, ?)",
       {{IDABase::KIV_DECIMAL, [](IDAAttribute& a) { a.setAsDecimal(IBinaryCodedDecimal("1.50")); }}, day, output},
       {"2000-01-04", "1.50"}, 3, 2},
      {"CALL S.t_pdouble(?, ?, ?)",
       {{IDABase::KIV_DOUBLE, [](IDAAttribute& a) { a.setAsDouble(0.1 + 0.2); }}, day, output},
       {"2000-01-02", "0.30000000000000004"}, 3, 2},
      // A procedure of no output runs as the driver runs it, its inputs
      // cast in the text; a floating one bound as FLOAT reads its
      // argument's type from the catalog on the first call.
      {"CALL S.t_pnoout(?)", {integer}, {}, 1, 1},
      {"CALL S.t_pnofloat(?)", {{IDABase::KIV_FLOAT, [](IDAAttribute& a) { a.setAsDouble(0.5); }}}, {}, 2, 1},
  };
  for (const Case& c : cases) {
    for (int calls = 1; calls <= 3; ++calls) {
      std::vector<IDAAttribute> bound;
      for (const Marker& marker : c.markers) {
        bound.emplace_back("m", marker.type, 40, 2, IDABase::KIV_NULLABLE, 0,
                           marker.set ? IDABase::KIV_PARAM_INPUT : IDABase::KIV_PARAM_OUTPUT);
        if (marker.set) marker.set(bound.back());
        else bound.back().setAsString(IString(std::string(40, ' ').c_str()));
      }
      std::vector<std::string> read;
      wire.take();
      try {
        IDAStatement statement((c.written ? inlined : served).get(), in(c.call).c_str());
        statement.prepare();
        for (std::size_t at = 0; at < bound.size(); ++at)
          statement.bindParameter(bound[at], static_cast<unsigned int>(at + 1),
                                  c.markers[at].set ? IDABase::KIV_PARAM_INPUT : IDABase::KIV_PARAM_OUTPUT);
        statement.execute();
        for (std::size_t at = 0; at < bound.size(); ++at)
          if (!c.markers[at].set) read.push_back(bound[at].asString().str());
      } catch (const IException& e) {
        read = {std::string("error ") + e.text()};
      }
      const long trips = wire.take();
      const std::string where = c.call + std::string(c.written ? " written into the text" : "") + " call ";
      EXPECT_EQ(read, c.want) << where << calls;
      EXPECT_EQ(trips, calls == 1 ? c.first : c.later) << where << calls;
    }
  }
}

// A local time the program's zone skips, given to a function's input of a
// time stamp with a zone, names no instant: the call fails naming the
// input (1322) and the function does not run. The same time given to an
// input without a zone reaches it as it is.
TEST_F(CallRoad, ASkippedLocalTimeForAZonedInputFailsTheCall) {
  kiv::testing::ScopedEnv tz("TZ", "America/New_York");
  ::tzset();
  admin_->executeSQL(in("CREATE FUNCTION S.z_f(t timestamptz) RETURNS text LANGUAGE sql AS"
                        " $$ INSERT INTO S.runs VALUES (1) RETURNING 'ran' $$;"
                        " CREATE FUNCTION S.l_f(t timestamp) RETURNS text LANGUAGE sql AS $$ SELECT t::text $$")
                         .c_str());
  auto store = connected(kDsn, true);
  const ITimeStamp skipped(IDate(3, 10, 2024), ITime(2, 30, 0));
  // A function's call is written `{ ? = call f(?) }`, its output first; a
  // procedure's `CALL p(?, ?)`, its input first.
  auto call = [&](const std::string& routine, const ITimeStamp& value) {
    const bool procedure = routine.back() == 'p';
    IDAAttribute t("t", IDABase::KIV_TIMESTAMP, 26, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    t.setAsTimeStamp(value);
    IDAAttribute v("v", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
    v.setAsString(IString(std::string(40, ' ').c_str()));
    IDAStatement statement(store.get(), in(procedure ? "CALL S." + routine + "(?, ?)"
                                                     : "{ ? = call S." + routine + "(?) }")
                                             .c_str());
    try {
      statement.prepare();
      statement.bindParameter(t, procedure ? 1 : 2, IDABase::KIV_PARAM_INPUT);
      statement.bindParameter(v, procedure ? 2 : 1, IDABase::KIV_PARAM_OUTPUT);
      statement.execute();
    } catch (const IException& e) {
      return "error " + std::to_string(e.errorId()) + ": " + e.text();
    }
    return v.asString().str();
  };
  auto expectRefused = [](const std::string& result) {
    EXPECT_EQ(result.rfind("error " + std::to_string(IDA_MSG_LOCAL_TIME_SKIPPED) + ":", 0), 0u) << result;
    EXPECT_NE(result.find("of t"), std::string::npos) << result;
  };
  expectRefused(call("z_f", skipped));
  EXPECT_EQ(count("SELECT COUNT(*) FROM S.runs"), 0);
  EXPECT_EQ(call("l_f", skipped), "2024-03-10 02:30:00");
  // A procedure's CALL, which the server cannot prepare, is refused by
  // the catalog's type of its argument, on the first call and on a later
  // one that uses what the connection kept.
  admin_->executeSQL(in("CREATE PROCEDURE S.z_p(IN t timestamptz, OUT v text) LANGUAGE sql AS"
                        " $$ INSERT INTO S.runs VALUES (2) RETURNING 'ran' $$;"
                        " CREATE PROCEDURE S.l_p(IN t timestamp, OUT v text) LANGUAGE sql AS $$ SELECT t::text $$")
                         .c_str());
  EXPECT_EQ(call("z_p", ITimeStamp(IDate(3, 10, 2024), ITime(3, 30, 0))), "ran");
  expectRefused(call("z_p", skipped));
  expectRefused(call("z_p", skipped));
  EXPECT_EQ(count("SELECT COUNT(*) FROM S.runs"), 1);
  EXPECT_EQ(call("l_p", skipped), "2024-03-10 02:30:00");
  // A procedure of no output is called as any statement; its zoned input
  // is refused the same way, and a plain one keeps its time.
  admin_->executeSQL(in("CREATE PROCEDURE S.z_n(IN k int, IN t timestamptz) LANGUAGE sql AS"
                        " $$ INSERT INTO S.runs VALUES (k) $$;"
                        " CREATE PROCEDURE S.l_n(IN k int, IN t timestamp) LANGUAGE sql AS"
                        " $$ INSERT INTO S.runs VALUES (k) $$")
                         .c_str());
  auto callWithoutOutput = [&](const std::string& routine, int k) {
    IDAAttribute key("k", IDABase::KIV_INTEGER, 10, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    key.setAsLong(k);
    IDAAttribute t("t", IDABase::KIV_TIMESTAMP, 26, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
    t.setAsTimeStamp(skipped);
    IDAStatement statement(store.get(), in("CALL S." + routine + "(?, ?)").c_str());
    try {
      statement.prepare();
      statement.bindParameter(key, 1, IDABase::KIV_PARAM_INPUT);
      statement.bindParameter(t, 2, IDABase::KIV_PARAM_INPUT);
      statement.execute();
    } catch (const IException& e) {
      return "error " + std::to_string(e.errorId()) + ": " + e.text();
    }
    return std::string("ran");
  };
  expectRefused(callWithoutOutput("z_n", 7));
  EXPECT_EQ(callWithoutOutput("l_n", 8), "ran");
  EXPECT_EQ(count("SELECT COUNT(*) FROM S.runs WHERE k IN (7, 8)"), 1);
  store.reset();
  ::tzset();
}

// Routines of the argument types a call was mapped with, joined after its
// first call by overloads of a text and of a number: every input goes as
// its parameter's mapped type, whatever C++ type holds it (a truth value,
// a double, a float, bytes or a time for an integer; a NULL, one never set
// as a generated class's unset attribute gives it, too), on each road (a
// function's query, a function's rows read as a query's, a procedure's
// call with the input in, with it in-out, and the block of one with a
// date output, and one with no output at all), with and without
// auto-commit, the driver preparing on the server and writing the values
// into the text. Where no routine of the mapped type exists any more the
// call fails naming the routine, and none of the others runs.
TEST_F(CallRoad, EachInputGoesAsItsMappedTypeWhateverHoldsIt) {
  database_->addSource(*world_, std::string(kDsn) + "_inlined", {{"UseServerSidePrepare", "0"}});
  struct Input {
    const char* kind;  // the C++ value that holds it and its mapped type
    IDABase::SQLTypeValues sqlType;
    std::function<void(IDAAttribute&)> set;  // none: never set, NULL
    const char* type;                        // the mapped type, and the routine it reaches; none: refused
    bool null;                               // set, then NULL
  };
  const auto none = std::function<void(IDAAttribute&)>();
  const Input inputs[] = {
      {"bool for integer", IDABase::KIV_INTEGER, [](IDAAttribute& a) { a.setAsUChar(1); }, "integer", false},
      {"double for integer", IDABase::KIV_INTEGER, [](IDAAttribute& a) { a.setAsDouble(1); }, "integer", false},
      {"float for integer", IDABase::KIV_INTEGER, [](IDAAttribute& a) { a.setAsFloat(1); }, "integer", false},
      {"bytes for integer", IDABase::KIV_INTEGER, [](IDAAttribute& a) { a.setAsBinary(IString("1")); }, "integer",
       false},
      {"NULL time for integer", IDABase::KIV_INTEGER, [](IDAAttribute& a) { a.setAsTime(ITime(1, 0, 0)); }, "integer",
       true},
      {"NULL bytes for integer", IDABase::KIV_INTEGER, [](IDAAttribute& a) { a.setAsBinary(IString("1")); },
       "integer", true},
      {"unset integer", IDABase::KIV_INTEGER, none, "integer", false},
      {"unset double as FLOAT", IDABase::KIV_FLOAT, none, "double precision", false},
      {"unset double as DOUBLE", IDABase::KIV_DOUBLE, none, "double precision", false},
      {"unset float as REAL", IDABase::KIV_REAL, none, "real", false},
      {"unset bool as BIT", IDABase::KIV_BIT, none, "boolean", false},
      {"NULL double as FLOAT", IDABase::KIV_FLOAT, [](IDAAttribute& a) { a.setAsDouble(1); }, "double precision",
       true},
      {"NULL bool as BIT", IDABase::KIV_BIT, [](IDAAttribute& a) { a.setAsUChar(1); }, "boolean", true},
      // Mapped to a routine of a truth value that is gone.
      {"bool for a gone boolean", IDABase::KIV_BIT, [](IDAAttribute& a) { a.setAsUChar(1); }, nullptr, false},
      {"unset bool for a gone boolean", IDABase::KIV_BIT, none, nullptr, false},
  };
  struct Routine {
    const char* make;  // <N> its number, <T> the argument's type
    const char* call;
    enum { returns, rows, in, inOut, block, noOutput } shape;
  };
  const Routine routines[] = {
      {"CREATE FUNCTION S.g_f<N>(x <T>) RETURNS text LANGUAGE sql AS"
       " $$ INSERT INTO S.ran VALUES ('<T>'); SELECT '<T>' $$",
       "{ ? = call S.g_f<N>(?) }", Routine::returns},
      {"CREATE FUNCTION S.g_t<N>(x <T>) RETURNS TABLE(r text) LANGUAGE sql AS"
       " $$ INSERT INTO S.ran VALUES ('<T>'); SELECT '<T>' $$",
       "{ call S.g_t<N>(?) }", Routine::rows},
      {"CREATE PROCEDURE S.g_p<N>(x <T>, OUT r text) LANGUAGE sql AS"
       " $$ INSERT INTO S.ran VALUES ('<T>'); SELECT '<T>' $$",
       "CALL S.g_p<N>(?, ?)", Routine::in},
      {"CREATE PROCEDURE S.g_io<N>(INOUT x <T>, OUT r text) LANGUAGE sql AS"
       " $$ INSERT INTO S.ran VALUES ('<T>'); SELECT x, '<T>' $$",
       "CALL S.g_io<N>(?, ?)", Routine::inOut},
      {"CREATE PROCEDURE S.g_b<N>(x <T>, OUT r text, OUT d date) LANGUAGE sql AS"
       " $$ INSERT INTO S.ran VALUES ('<T>'); SELECT '<T>', DATE '0044-03-15 BC' $$",
       "CALL S.g_b<N>(?, ?, ?)", Routine::block},
      {"CREATE PROCEDURE S.g_n<N>(x <T>) LANGUAGE sql AS $$ INSERT INTO S.ran VALUES ('<T>') $$", "CALL S.g_n<N>(?)",
       Routine::noOutput},
  };
  auto holdsBytes = [](const Input& input) { return std::string(input.kind) == "bytes for integer"; };
  admin_->executeSQL(in("CREATE TABLE S.ran(t text)").c_str());
  auto makeAll = [&](bool overloads) {
    std::string made;
    for (std::size_t n = 0; n < std::size(inputs); ++n) {
      std::vector<std::string> types;
      if (!overloads) types.push_back(inputs[n].type ? inputs[n].type : "boolean");
      else types = {"text", inputs[n].type && std::string(inputs[n].type) == "integer" ? "numeric" : "integer"};
      for (const Routine& routine : routines) {
        // The routine of a truth value the gone ones were mapped to.
        const std::string make = replaced(routine.make, "<N>", std::to_string(n));
        if (overloads && !inputs[n].type)
          made += "DROP ROUTINE " + make.substr(make.find("S."), make.find('(') - make.find("S.")) + ";\n";
        for (const std::string& type : types)
          made += replaced(make, "<T>", type) + ";\n";
      }
    }
    admin_->executeSQL(in(made).c_str());
  };
  // The call of one input by one routine: what it answered (the routine's
  // type), or "refused <number>" naming the routine, or its error.
  auto call = [&](IDatastoreODBC& store, std::size_t n, const Routine& routine) -> std::string {
    const Input& input = inputs[n];
    IDAAttribute x("x", input.sqlType, 40, 0, IDABase::KIV_NULLABLE, 0,
                   routine.shape == Routine::inOut ? IDABase::KIV_PARAM_INPUT_OUTPUT : IDABase::KIV_PARAM_INPUT);
    if (input.set) input.set(x);
    if (!input.set || input.null) x.setNull(true);
    IDAAttribute r("r", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
    r.setAsString(IString(std::string(40, ' ').c_str()));
    IDAAttribute d("d", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
    d.setAsString(IString(std::string(40, ' ').c_str()));
    const std::string text = in(replaced(routine.call, "<N>", std::to_string(n)));
    const std::string name = text.substr(text.find(schema_), text.find('(') - text.find(schema_));
    try {
      if (routine.shape == Routine::rows) {
        IDAQueryStatement statement(&store, text.c_str());
        statement.prepare();
        statement.bindParameter(x, 1);
        statement.execute();
        std::unique_ptr<IDADataObject> row(statement.newResultObject());
        return statement.fetchInto(row.get()) ? row->attributeAt(1).asString().str() : std::string("no row");
      }
      IDAStatement statement(&store, text.c_str());
      statement.prepare();
      if (routine.shape == Routine::returns) {
        statement.bindParameter(r, 1, IDABase::KIV_PARAM_OUTPUT);
        statement.bindParameter(x, 2);
      } else {
        statement.bindParameter(x, 1, x.parameterType());
        if (routine.shape != Routine::noOutput) statement.bindParameter(r, 2, IDABase::KIV_PARAM_OUTPUT);
        if (routine.shape == Routine::block) statement.bindParameter(d, 3, IDABase::KIV_PARAM_OUTPUT);
      }
      statement.execute();
      return routine.shape == Routine::noOutput ? std::string("ran") : r.asString().str();
    } catch (const IException& e) {
      const std::string said = e.text();
      // An output that fails to read names the routine too, saying it ran.
      if (said.find(name) != std::string::npos && e.errorId() != IDA_MSG_OUTPUT_NOT_READABLE)
        return "refused naming it";
      return "error " + std::to_string(e.errorId()) + ": " + replaced(said, name, "<routine>");
    }
  };
  makeAll(false);
  for (const char* source : {"", "_inlined"}) {
    for (const bool autoCommit : {true, false}) {
      // Mapped and called once before the overloads came.
      auto store = connected(std::string(kDsn) + source, autoCommit);
      if (source == std::string() && autoCommit) {
        for (std::size_t n = 0; n < std::size(inputs); ++n)
          for (const Routine& routine : routines)
            if (inputs[n].type && routine.shape != Routine::rows) call(*store, n, routine);
        makeAll(true);
      }
      for (std::size_t n = 0; n < std::size(inputs); ++n) {
        for (const Routine& routine : routines) {
          admin_->executeSQL(in("DELETE FROM S.ran").c_str());
          const std::string said = call(*store, n, routine);
          if (!autoCommit) store->commit();
          const long ran = count("SELECT count(*) FROM S.ran");
          const long ranOwn = count(std::string("SELECT count(*) FROM S.ran WHERE t = '") +
                                    (inputs[n].type ? inputs[n].type : "boolean") + "'");
          const std::string where = std::string(inputs[n].kind) + " by " + routine.call + " on " + kDsn + source +
                                    (autoCommit ? "" : " in a transaction");
          if (!inputs[n].type) {
            EXPECT_EQ(said, "refused naming it") << where << " => " << said << " (ran " << ran << ")";
            EXPECT_EQ(ran, 0) << where << " => " << said << " (ran " << ran << ")";
            continue;
          }
          std::string want = routine.shape == Routine::noOutput ? "ran" : inputs[n].type;
          // Bytes given in-out to an integer cannot hold the integer that
          // comes back: the routine ran, and the output is refused.
          if (routine.shape == Routine::inOut && holdsBytes(inputs[n]))
            want = "error " + std::to_string(IDA_MSG_OUTPUT_NOT_READABLE) +
                   ": The value of output parameter x cannot be read as IString. " +
                   IDAMessage(IDA_MSG_ROUTINE_RAN, "<routine>").str();
          EXPECT_EQ(said, want) << where << " => " << said << " (ran " << ran << ")";
          EXPECT_EQ(ran, 1) << where << " => " << said << " (ran " << ran << ")";
          EXPECT_EQ(ranOwn, 1) << where << " => " << said << " (ran " << ran << ")";
        }
      }
    }
  }
}

// Routines of server types that the driver reports alike (time stamps
// with and without a zone, every character type, json, inet, an enum,
// domains, bytea, money), each called as the generated classes call it:
// the input bound as the SQL type the driver reports and held by the C++
// type the mapping gives, and typed by the server's own type of its
// argument (typeArgument). After the first calls an overload of another type
// joins every routine: each call still runs the routine of its argument's
// own type once and no other, for a value, a NULL and an unset attribute,
// on every road (a function's result, its rows, a procedure's input, its
// in-out input, the block with an input and with an in-out one, no
// output), on connections that called before, with the driver preparing
// on the server and writing the values into the text, with and without
// auto-commit.
TEST_F(CallRoad, EachInputGoesAsItsArgumentsServerType) {
  database_->addSource(*world_, std::string(kDsn) + "_inlined", {{"UseServerSidePrepare", "0"}});
  admin_->executeSQL(in("CREATE DOMAIN S.d_int AS integer; CREATE DOMAIN S.d_num AS numeric(9,2);"
                        " CREATE TYPE S.e_color AS ENUM ('red', 'green'); CREATE TABLE S.ran(t text)")
                         .c_str());
  struct Input {
    const char* label;  // the routine's argument type, as it notes its runs
    const char* type;   // that type in SQL ("S." the test's schema)
    const char* schema; // the server's type: its schema ("S" the test's) and name
    const char* name;
    const char* other;  // the type of the overload made later
    IDABase::SQLTypeValues sqlType;
    std::function<void(IDAAttribute&)> set;
  };
  const Input inputs[] = {
      {"timestamp", "timestamp", "pg_catalog", "timestamp", "timestamptz", IDABase::KIV_TIMESTAMP,
       [](IDAAttribute& a) { a.setAsTimeStamp(ITimeStamp(IDate(3, 15, 2020), ITime(10, 30, 0))); }},
      {"timestamptz", "timestamptz", "pg_catalog", "timestamptz", "timestamp", IDABase::KIV_TIMESTAMP,
       [](IDAAttribute& a) { a.setAsTimeStamp(ITimeStamp(IDate(3, 15, 2020), ITime(10, 30, 0))); }},
      {"date", "date", "pg_catalog", "date", "timestamptz", IDABase::KIV_DATE,
       [](IDAAttribute& a) { a.setAsString("2020-03-15"); }},
      {"date", "date", "pg_catalog", "date", "text", IDABase::KIV_DATE,
       [](IDAAttribute& a) { a.setAsDate(IDate(3, 15, 2020)); }},
      {"varchar", "varchar", "pg_catalog", "varchar", "text", IDABase::KIV_VARCHAR,
       [](IDAAttribute& a) { a.setAsString("a"); }},
      {"char", "char(3)", "pg_catalog", "bpchar", "text", IDABase::KIV_CHAR,
       [](IDAAttribute& a) { a.setAsString("abc"); }},
      {"text", "text", "pg_catalog", "text", "varchar", IDABase::KIV_LONGVARCHAR,
       [](IDAAttribute& a) { a.setAsString("a"); }},
      {"d_int", "S.d_int", "S", "d_int", "integer", IDABase::KIV_VARCHAR, [](IDAAttribute& a) { a.setAsString("5"); }},
      {"d_num", "S.d_num", "S", "d_num", "numeric", IDABase::KIV_VARCHAR,
       [](IDAAttribute& a) { a.setAsString("1.25"); }},
      {"json", "json", "pg_catalog", "json", "text", IDABase::KIV_VARCHAR,
       [](IDAAttribute& a) { a.setAsString("{\"a\": 1}"); }},
      {"jsonb", "jsonb", "pg_catalog", "jsonb", "text", IDABase::KIV_VARCHAR,
       [](IDAAttribute& a) { a.setAsString("{\"a\": 1}"); }},
      {"inet", "inet", "pg_catalog", "inet", "text", IDABase::KIV_VARCHAR,
       [](IDAAttribute& a) { a.setAsString("10.0.0.1"); }},
      {"e_color", "S.e_color", "S", "e_color", "text", IDABase::KIV_VARCHAR,
       [](IDAAttribute& a) { a.setAsString("red"); }},
      {"bytea", "bytea", "pg_catalog", "bytea", "text", IDABase::KIV_VARBINARY,
       [](IDAAttribute& a) { a.setAsBinary(IString("ab")); }},
      {"bytea", "bytea", "pg_catalog", "bytea", "text", IDABase::KIV_VARBINARY,
       [](IDAAttribute& a) { a.setAsString("ab"); }},
      {"money", "money", "pg_catalog", "money", "numeric", IDABase::KIV_FLOAT,
       [](IDAAttribute& a) { a.setAsDouble(2.5); }},
      {"money", "money", "pg_catalog", "money", "numeric", IDABase::KIV_FLOAT,
       [](IDAAttribute& a) { a.setAsDecimal(IBinaryCodedDecimal("2.50")); }},
      {"money", "money", "pg_catalog", "money", "numeric", IDABase::KIV_FLOAT,
       [](IDAAttribute& a) { a.setAsString("2.50"); }},
  };
  enum class Held { value, null, unset };
  struct Routine {
    const char* make;  // <N> its number, <T> the argument's type, <L> its label
    const char* call;
    enum { returns, rows, in, inOut, block, inOutBlock, noOutput } shape;
  };
  const Routine routines[] = {
      {"CREATE FUNCTION S.x_f<N>(x <T>) RETURNS text LANGUAGE sql AS"
       " $$ INSERT INTO S.ran VALUES ('<L>'); SELECT '<L>' $$",
       "{ ? = call S.x_f<N>(?) }", Routine::returns},
      {"CREATE FUNCTION S.x_t<N>(x <T>) RETURNS TABLE(r text) LANGUAGE sql AS"
       " $$ INSERT INTO S.ran VALUES ('<L>'); SELECT '<L>' $$",
       "{ call S.x_t<N>(?) }", Routine::rows},
      {"CREATE PROCEDURE S.x_p<N>(x <T>, OUT r text) LANGUAGE sql AS"
       " $$ INSERT INTO S.ran VALUES ('<L>'); SELECT '<L>' $$",
       "CALL S.x_p<N>(?, ?)", Routine::in},
      {"CREATE PROCEDURE S.x_io<N>(INOUT x <T>, OUT r text) LANGUAGE sql AS"
       " $$ INSERT INTO S.ran VALUES ('<L>'); SELECT x, '<L>' $$",
       "CALL S.x_io<N>(?, ?)", Routine::inOut},
      {"CREATE PROCEDURE S.x_b<N>(x <T>, OUT r text, OUT d date) LANGUAGE sql AS"
       " $$ INSERT INTO S.ran VALUES ('<L>'); SELECT '<L>', DATE '0044-03-15 BC' $$",
       "CALL S.x_b<N>(?, ?, ?)", Routine::block},
      {"CREATE PROCEDURE S.x_iob<N>(INOUT x <T>, OUT r text, OUT d date) LANGUAGE sql AS"
       " $$ INSERT INTO S.ran VALUES ('<L>'); SELECT x, '<L>', DATE '0044-03-15 BC' $$",
       "CALL S.x_iob<N>(?, ?, ?)", Routine::inOutBlock},
      {"CREATE PROCEDURE S.x_n<N>(x <T>) LANGUAGE sql AS $$ INSERT INTO S.ran VALUES ('<L>') $$", "CALL S.x_n<N>(?)",
       Routine::noOutput},
  };
  auto makeAll = [&](bool overloads) {
    std::string made;
    for (std::size_t n = 0; n < std::size(inputs); ++n)
      for (const Routine& routine : routines) {
        const std::string type = overloads ? inputs[n].other : inputs[n].type;
        made += replaced(replaced(replaced(routine.make, "<N>", std::to_string(n)), "<T>", type), "<L>",
                         overloads ? std::string("other") : std::string(inputs[n].label)) +
                ";\n";
      }
    admin_->executeSQL(in(made).c_str());
  };
  // The call of one input by one routine: what it answered, or its error.
  auto call = [&](IDatastoreODBC& store, std::size_t n, Held held, const Routine& routine) -> std::string {
    const Input& input = inputs[n];
    const bool inOut = routine.shape == Routine::inOut || routine.shape == Routine::inOutBlock;
    IDAAttribute x("x", input.sqlType, 40, 2, IDABase::KIV_NULLABLE, 0,
                   inOut ? IDABase::KIV_PARAM_INPUT_OUTPUT : IDABase::KIV_PARAM_INPUT);
    if (held != Held::unset) input.set(x);
    if (held != Held::value) x.setNull(true);
    IDAAttribute r("r", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
    r.setAsString(IString(std::string(40, ' ').c_str()));
    IDAAttribute d("d", IDABase::KIV_VARCHAR, 40, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
    d.setAsString(IString(std::string(40, ' ').c_str()));
    const std::string text = in(replaced(routine.call, "<N>", std::to_string(n)));
    const std::string schema = std::string(input.schema) == "S" ? schema_ : input.schema;
    try {
      // Typed before the statement is prepared, as the generated classes
      // type every argument, outputs too.
      if (routine.shape == Routine::rows) {
        IDAQueryStatement statement(&store, text.c_str());
        statement.typeArgument(1, schema.c_str(), input.name);
        statement.prepare();
        statement.bindParameter(x, 1);
        statement.execute();
        std::unique_ptr<IDADataObject> row(statement.newResultObject());
        return statement.fetchInto(row.get()) ? row->attributeAt(1).asString().str() : std::string("no row");
      }
      IDAStatement statement(&store, text.c_str());
      const unsigned int at = routine.shape == Routine::returns ? 2 : 1;
      statement.typeArgument(at, schema.c_str(), input.name);
      statement.typeArgument(routine.shape == Routine::returns ? 1 : 2, "pg_catalog", "text");
      statement.typeArgument(3, "pg_catalog", "date");
      statement.prepare();
      if (routine.shape == Routine::returns) statement.bindParameter(r, 1, IDABase::KIV_PARAM_OUTPUT);
      statement.bindParameter(x, at, x.parameterType());
      if (routine.shape != Routine::returns && routine.shape != Routine::noOutput)
        statement.bindParameter(r, 2, IDABase::KIV_PARAM_OUTPUT);
      if (routine.shape == Routine::block || routine.shape == Routine::inOutBlock)
        statement.bindParameter(d, 3, IDABase::KIV_PARAM_OUTPUT);
      statement.execute();
      return routine.shape == Routine::noOutput ? std::string("ran") : r.asString().str();
    } catch (const IException& e) {
      return "error " + std::to_string(e.errorId()) + ": " + e.text();
    }
  };
  makeAll(false);
  // A connection of each setting calls every routine before the overloads
  // come, and keeps what it read of it: an overload beside the routine is
  // no change of it, and its next call runs it, once.
  std::vector<std::unique_ptr<IDatastoreODBC>> early;
  for (const char* source : {"", "_inlined"})
    for (const bool autoCommit : {true, false}) {
      early.push_back(connected(std::string(kDsn) + source, autoCommit));
      for (std::size_t n = 0; n < std::size(inputs); ++n)
        for (const Routine& routine : routines)
          if (routine.shape != Routine::rows) call(*early.back(), n, Held::value, routine);
      if (!autoCommit) early.back()->commit();
    }
  makeAll(true);
  std::size_t setting = 0;
  for (const char* source : {"", "_inlined"}) {
    for (const bool autoCommit : {true, false}) {
      IDatastoreODBC* store = early[setting++].get();
      for (std::size_t n = 0; n < std::size(inputs); ++n) {
        for (const Held held : {Held::value, Held::null, Held::unset}) {
          for (const Routine& routine : routines) {
            admin_->executeSQL(in("DELETE FROM S.ran").c_str());
            const std::string said = call(*store, n, held, routine);
            if (!autoCommit) store->commit();
            const long ran = count("SELECT count(*) FROM S.ran");
            const long ranOwn = count(std::string("SELECT count(*) FROM S.ran WHERE t = '") + inputs[n].label + "'");
            const std::string where = std::string(inputs[n].label) + " (input " + std::to_string(n) + ", " +
                                      (held == Held::value ? "value" : held == Held::null ? "NULL" : "unset") +
                                      ") by " + routine.call + " on " + kDsn + source +
                                      (autoCommit ? "" : " in a transaction") + " => " + said;
            const std::string want = routine.shape == Routine::noOutput ? "ran" : inputs[n].label;
            // An in-out value that its holder cannot take back (bytes
            // read into text) fails its output once the routine ran.
            const bool unreadable = said.rfind("error " + std::to_string(IDA_MSG_OUTPUT_NOT_READABLE), 0) == 0 &&
                                    (routine.shape == Routine::inOut || routine.shape == Routine::inOutBlock);
            if (!unreadable) {
              EXPECT_EQ(said, want) << where;
            }
            EXPECT_EQ(ran, 1) << where;
            EXPECT_EQ(ranOwn, 1) << where;
          }
        }
      }
    }
  }
}

// Outputs named by the routine's own names (nameOutput, as generated
// classes name them) are read by those names. Each routine is made as the
// call was written and called once on an early connection, which keeps
// what it learned; then made again in another shape, and called on that
// connection and on one that never called it, on either setting of the
// driver: outputs in another order read right; an output more, or one
// lacking or renamed, fails naming the routine and the output, with every
// output as it was. The routine runs once where it can run at all, never
// where the server or the catalog shows a name lacking before it runs. A
// procedure called directly where its record was kept is first refused as
// changed (the kept check), then read by its names.
TEST_F(CallRoad, NamedOutputsAreReadByTheirNames) {
  database_->addSource(*world_, std::string(kDsn) + "_inlined", {{"UseServerSidePrepare", "0"}});
  // Each output's value for a = 1, by its name; a renamed one takes the
  // value of the one it replaced.
  auto value = [](const std::string& name, bool date) -> std::string {
    const int of = name == "x" ? 10 : name == "y" ? 20 : name == "z" || name == "v" ? 30 : 0;
    if (date && name != "x" && name != "w") return of == 20 ? "DATE '2000-01-01' + a" : "DATE '2000-02-01' + a";
    return "a + " + std::to_string(of);
  };
  struct Routine {
    const char* name;
    const char* call;
    std::vector<std::string> outputs;  // as the call names them
    bool procedure;
    bool dates;
    std::function<std::string(const std::vector<std::string>&)> make;
  };
  auto declared = [](const std::vector<std::string>& names, const char* type, const char* mode) {
    std::string text;
    for (const std::string& name : names) text += std::string(", ") + mode + name + " " + type;
    return text;
  };
  auto assigned = [&](const std::vector<std::string>& names, bool date) {
    std::string text;
    for (const std::string& name : names) text += " " + name + " := " + value(name, date) + ";";
    return text;
  };
  auto selected = [&](const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + value(name, false);
    return text;
  };
  const std::vector<Routine> routines = {
      {"out parameters", "{ call S.f_o(?, ?, ?) }", {"x", "y"}, false, false,
       [&](const std::vector<std::string>& names) {
         return "DROP FUNCTION IF EXISTS S.f_o; CREATE FUNCTION S.f_o(IN a INTEGER" + declared(names, "INTEGER", "OUT ") +
                ") LANGUAGE plpgsql AS $$ BEGIN INSERT INTO S.runs VALUES (a);" + assigned(names, false) + " END $$";
       }},
      {"table", "{ call S.f_t(?, ?, ?) }", {"x", "y"}, false, false,
       [&](const std::vector<std::string>& names) {
         std::string columns;
         for (const std::string& name : names) columns += (columns.empty() ? "" : ", ") + name + " INTEGER";
         return "DROP FUNCTION IF EXISTS S.f_t; CREATE FUNCTION S.f_t(a INTEGER) RETURNS TABLE (" + columns +
                ") LANGUAGE plpgsql AS $$ BEGIN INSERT INTO S.runs VALUES (a); RETURN QUERY SELECT " + selected(names) +
                "; END $$";
       }},
      {"composite", "{ call S.f_c(?, ?, ?) }", {"x", "y"}, false, false,
       [&](const std::vector<std::string>& names) {
         std::string columns;
         for (const std::string& name : names) columns += (columns.empty() ? "" : ", ") + name + " INTEGER";
         return "DROP FUNCTION IF EXISTS S.f_c; DROP TYPE IF EXISTS S.pair; CREATE TYPE S.pair AS (" + columns +
                "); CREATE FUNCTION S.f_c(a INTEGER) RETURNS S.pair LANGUAGE plpgsql AS $$ DECLARE r S.pair; BEGIN"
                " INSERT INTO S.runs VALUES (a); SELECT " + selected(names) + " INTO r; RETURN r; END $$";
       }},
      {"procedure", "CALL S.p_o(?, ?, ?)", {"x", "y", "z"}, true, false,
       [&](const std::vector<std::string>& names) {
         std::vector<std::string> out(names.begin() + 1, names.end());
         return "DROP PROCEDURE IF EXISTS S.p_o; CREATE PROCEDURE S.p_o(INOUT x INTEGER" + declared(out, "INTEGER", "OUT ") +
                ") LANGUAGE plpgsql AS $$ DECLARE a INTEGER := x; BEGIN INSERT INTO S.runs VALUES (a);" +
                assigned(names, false) + " END $$";
       }},
      {"procedure of dates", "CALL S.p_b(?, ?, ?)", {"x", "y", "z"}, true, true,
       [&](const std::vector<std::string>& names) {
         std::vector<std::string> out(names.begin() + 1, names.end());
         std::string outs;
         for (const std::string& name : out) outs += ", OUT " + name + (name == "w" ? " INTEGER" : " DATE");
         return "DROP PROCEDURE IF EXISTS S.p_b; CREATE PROCEDURE S.p_b(INOUT x INTEGER" + outs +
                ") LANGUAGE plpgsql AS $$ DECLARE a INTEGER := x; BEGIN INSERT INTO S.runs VALUES (a);" +
                assigned(names, true) + " END $$";
       }},
  };
  struct Shape {
    const char* what;
    // The outputs as made again, from the call's: each name, or "-" to
    // leave it out; then any more.
    std::function<std::vector<std::string>(std::vector<std::string>)> made;
    std::string refused;  // what the routine gives, where the call fails
    bool runs;            // whether the routine runs where refused
  };
  const Shape shapes[] = {
      {"as written", [](std::vector<std::string> n) { return n; }, "", true},
      {"in another order", [](std::vector<std::string> n) { std::swap(n[n.size() - 2], n[n.size() - 1]); return n; },
       "", true},
      {"an output more", [](std::vector<std::string> n) { n.insert(n.begin() + 1, "w"); return n; },
       "an output w that the call does not read", true},
      {"an output lacking", [](std::vector<std::string> n) { n.pop_back(); return n; }, "no output ?", false},
      {"an output renamed", [](std::vector<std::string> n) { n.back() = "v"; return n; }, "no output ?", false},
  };
  for (const char* source : {"", "_inlined"}) {
    for (const Routine& routine : routines) {
      for (const Shape& shape : shapes) {
        admin_->executeSQL(in(routine.make(routine.outputs)).c_str());
        auto early = connected(std::string(kDsn) + source, true);
        auto call = [&](IDatastoreBaseCLI& store, std::string& said) {
          // The call's input a = 1 (an input-output x for a procedure),
          // its outputs named out<n> and holding what they held before.
          std::vector<std::unique_ptr<IDAAttribute>> outputs;
          IDAAttribute a("a", IDABase::KIV_INTEGER, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
          a.setAsLong(1);
          IDAStatement statement(&store, in(routine.call).c_str());
          statement.prepare();
          unsigned int number = 1;
          if (!routine.procedure) statement.bindParameter(a, number++, IDABase::KIV_PARAM_INPUT);
          for (const std::string& name : routine.outputs) {
            const bool inout = routine.procedure && name == "x";
            const bool date = routine.dates && name != "x";
            outputs.push_back(std::make_unique<IDAAttribute>(
                ("out" + std::to_string(number)).c_str(), date ? IDABase::KIV_DATE : IDABase::KIV_INTEGER, 0, 0,
                IDABase::KIV_NULLABLE, 0, inout ? IDABase::KIV_PARAM_INPUT_OUTPUT : IDABase::KIV_PARAM_OUTPUT));
            if (date)
              outputs.back()->setAsDate(IDate(1, 1, 1999));
            else
              outputs.back()->setAsLong(inout ? 1 : -1);
            statement.bindParameter(*outputs.back(), number,
                                    inout ? IDABase::KIV_PARAM_INPUT_OUTPUT : IDABase::KIV_PARAM_OUTPUT);
            statement.nameOutput(number++, name.c_str());
          }
          std::string read;
          try {
            statement.execute();
            said = "read";
          } catch (const IException& e) {
            said = std::to_string(e.errorId()) + " " + e.text();
          }
          for (std::size_t at = 0; at < outputs.size(); ++at)
            read += (at > 0 ? " " : "") + routine.outputs[at] + "=" + outputs[at]->asString().str();
          return read;
        };
        std::string said;
        const std::string asWritten = routine.dates ? "x=11 y=2000-01-02 z=2000-02-02"
                                      : routine.procedure ? "x=11 y=21 z=31" : "x=11 y=21";
        const std::string before = routine.dates ? "x=1 y=1999-01-01 z=1999-01-01"
                                   : routine.procedure ? "x=1 y=-1 z=-1" : "x=-1 y=-1";
        ASSERT_EQ(call(*early, said), asWritten) << routine.name << source << ": " << said;
        admin_->executeSQL(in(routine.make(shape.made(routine.outputs)) + "; DELETE FROM S.runs").c_str());
        auto later = connected(std::string(kDsn) + source, true);
        for (IDatastoreBaseCLI* store : {static_cast<IDatastoreBaseCLI*>(early.get()),
                                         static_cast<IDatastoreBaseCLI*>(later.get())}) {
          const std::string where = std::string(routine.name) + ", " + shape.what + ", " +
                                    (store == early.get() ? "called before" : "never called") + " on " + kDsn + source;
          admin_->executeSQL(in("DELETE FROM S.runs").c_str());
          std::string read = call(*store, said);
          // A procedure called directly on a connection that kept what it
          // read of it may find it made again first: refused, naming it (as
          // changed, or by the server, for another count of arguments),
          // before it runs and with the outputs as they were. The next call
          // reads the catalog anew.
          if (said.rfind(std::to_string(IDA_MSG_ROUTINE_CHANGED) + " ", 0) == 0 ||
              said.find("p_o(integer, unknown, unknown) does not exist") != std::string::npos) {
            EXPECT_TRUE(routine.procedure && !routine.dates && store == early.get()) << where << ": " << said;
            EXPECT_EQ(read, before) << where;
            EXPECT_EQ(count("SELECT CAST(count(*) AS INTEGER) FROM S.runs"), 0) << where;
            read = call(*store, said);
          }
          if (shape.refused.empty()) {
            EXPECT_EQ(said, "read") << where;
            EXPECT_EQ(read, asWritten) << where << ": " << said;
          } else {
            std::string gives = shape.refused;
            if (gives.back() == '?') gives.replace(gives.size() - 1, 1, routine.outputs.back());
            EXPECT_EQ(said.rfind(std::to_string(IDA_MSG_ROUTINE_OUTPUTS_CHANGED) + " ", 0), 0u) << where << ": " << said;
            EXPECT_NE(said.find(gives), std::string::npos) << where << ": " << said;
            const std::string text = routine.call;
            const std::string named = text.substr(text.find("S.") + 1, text.find('(') - text.find("S.") - 1);
            EXPECT_NE(said.find(named + " gives "), std::string::npos) << where << ": " << said;
            EXPECT_EQ(read, before) << where;
          }
          // Never twice; not at all where the name was found lacking first
          // (a procedure's from the catalog, a function's as the server
          // reads the statement).
          const long runs = shape.refused.empty() || (shape.runs && !routine.procedure) ? 1 : 0;
          EXPECT_EQ(count("SELECT CAST(count(*) AS INTEGER) FROM S.runs"), runs) << where;
        }
      }
    }
  }
}

// A procedure a connection called before, its every argument typed as the
// server's own type (as the generated classes type them), with and
// without auto-commit, on either setting of the driver, on the direct road
// and in the block (a date output). Joined by an overload of another input
// type, it is no other procedure: its call runs it, once, and nothing else
// runs. Made again with an integer where the program reads a date, the
// call fails naming the output (1315), and nothing runs.
TEST_F(CallRoad, AKeptTypedProcedureIsKnownByItsSignature) {
  database_->addSource(*world_, std::string(kDsn) + "_inlined", {{"UseServerSidePrepare", "0"}});
  struct Case {
    const char* what;
    const char* output;  // the output's server type as the call types it
    IDABase::SQLTypeValues sqlType;
    const char* value;   // what it gives for k
    const char* answer;  // that value's text for k = 1
    const char* then;    // made after the first call
    std::string want;    // the next call's answer, or the start of its error
    long runs;           // of the procedure as first made, by that call
  };
  // Refused naming the output, the routine (each case's own, below) and
  // both types.
  const std::string refused = "refused";
  const Case cases[] = {
      {"a date output beside an overload", "date", IDABase::KIV_DATE, "DATE '2000-01-01' + k", "2000-01-02",
       "CREATE PROCEDURE S.k_p(k text, OUT v date) LANGUAGE sql AS $$ INSERT INTO S.runs VALUES (-1); SELECT NULL::date $$",
       "2000-01-02", 1},
      {"an integer output beside an overload", "int4", IDABase::KIV_INTEGER, "k * 3", "3",
       "CREATE PROCEDURE S.k_p(k bigint, OUT v integer) LANGUAGE sql AS $$ INSERT INTO S.runs VALUES (-1); SELECT -1 $$",
       "3", 1},
      {"a date output made again as an integer", "date", IDABase::KIV_DATE, "DATE '2000-01-01' + k", "2000-01-02",
       "DROP PROCEDURE S.k_p; CREATE PROCEDURE S.k_p(k integer, OUT v integer) LANGUAGE sql AS"
       " $$ INSERT INTO S.runs VALUES (-1); SELECT -1 $$",
       refused, 0},
  };
  int made = 0;
  for (const Case& c : cases) {
    for (const char* source : {"", "_inlined"}) {
      for (const bool autoCommit : {true, false}) {
        const std::string where = std::string(c.what) + " on " + kDsn + source + (autoCommit ? "" : " in a transaction");
        // A procedure of its own for each, S.k_p<n>.
        const std::string named = "S.k_p" + std::to_string(++made);
        admin_->executeSQL(in(replaced(std::string("CREATE PROCEDURE S.k_p(k integer, OUT v ") +
                              c.output + ") LANGUAGE sql AS $$ INSERT INTO S.runs VALUES (k); SELECT " +
                              c.value + " $$",
                              "S.k_p", named))
                               .c_str());
        auto store = connected(std::string(kDsn) + source, autoCommit);
        auto call = [&] {
          IDAAttribute k("k", IDABase::KIV_INTEGER, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
          k.setAsLong(1);
          IDAAttribute v("v", c.sqlType, 0, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_OUTPUT);
          if (c.sqlType == IDABase::KIV_DATE)
            v.setAsDate(IDate(1, 1, 1999));
          else
            v.setAsLong(0);
          std::string said;
          try {
            IDAStatement statement(store.get(), in("CALL " + named + "(?, ?)").c_str());
            statement.typeArgument(1, "pg_catalog", "int4");
            statement.typeArgument(2, "pg_catalog", c.output);
            statement.prepare();
            statement.bindParameter(k, 1, IDABase::KIV_PARAM_INPUT);
            statement.bindParameter(v, 2, IDABase::KIV_PARAM_OUTPUT);
            statement.execute();
            said = v.asString().str();
          } catch (const IException& e) {
            said = "error " + std::to_string(e.errorId()) + ": " + e.text();
          }
          if (!autoCommit) store->commit();
          return said;
        };
        EXPECT_EQ(call(), c.answer) << where;
        admin_->executeSQL(in(replaced(c.then, "S.k_p", named) + "; DELETE FROM S.runs").c_str());
        const std::string said = call();
        const std::string want = c.want != refused ? c.want
                                                   : "error " + std::to_string(IDA_MSG_REMADE_OUTPUT) + ": " +
                                                         IDAMessage(IDA_MSG_REMADE_OUTPUT, "v", in(named).c_str(),
                                                                    "IDate", "integer")
                                                             .str();
        EXPECT_EQ(said.substr(0, want.size()), want) << where << ": " << said;
        EXPECT_EQ(count("SELECT CAST(count(*) AS INTEGER) FROM S.runs WHERE k = 1"), c.runs) << where;
        EXPECT_EQ(count("SELECT CAST(count(*) AS INTEGER) FROM S.runs WHERE k <> 1"), 0) << where;
      }
    }
  }
}

}  // namespace
