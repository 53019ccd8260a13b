// Tests of the model's background actions: where each part runs, what it
// reports, how failures arrive and what they leave behind. A console pump
// plays the GUI thread that starts the actions.
#include "fakeservices.hpp"
#include "servicesfixture.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/services/kivio.hpp"
#include "core/services/modelactions.hpp"
#include "ida/idamsg.hpp"
#include "trellis/dispatch/iconsolepump.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Fixture in which the pump's thread stands in for the GUI thread. Tests start background actions
// inside pump->invoke, since a thread without a dispatcher is refused, and then wait on the
// recorder from the test's own thread. Each recorded notification carries the thread it arrived
// on, so a test can tell worker from GUI delivery.
class ModelActions : public ServicesTest {
protected:
  // The base class goes first, because the recorder is attached to its model. The pump must exist
  // before its thread id can be read into gui.
  void SetUp() override {
    ServicesTest::SetUp();
    ModelServices::install(&services);
    pump = std::make_unique<IConsolePump>();
    gui = pump->threadId();
    recorder.handleNotificationsFor(*model);
  }
  // The order matters: the model is deleted on the pump's thread while that thread still runs,
  // then the pump ends, and only then does the base class clean up.
  void TearDown() override {
    // The executor belongs to the pump's thread; it goes with the model.
    pump->invoke([] { delete codaModel::pCodaModel; });
    pump.reset();
    ServicesTest::TearDown();
  }

  // Runs start on the GUI thread and tells whether the action completed
  // before start returned, that is, in the foreground.
  bool completedAtOnce(const std::function<void()>& start, INotificationId completion) {
    // The count is read in the same callable as start. A background completion is delivered to
    // this very thread, which is still busy here, so it cannot be counted yet; reading after
    // invoke would race with it.
    bool atOnce = false;
    pump->invoke([&] {
      start();
      atOnce = recorder.count(completion) > 0;
    });
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. A
    // missing completion is therefore reported and the test carries on.
    EXPECT_TRUE(recorder.waitFor(completion));
    return atOnce;
  }

  // Builds the expected status text by putting arg in place of the first "%1" of the message.
  // status(716, "EMP") gives message 716 with EMP at that spot; a message without the marker comes
  // back unchanged, whatever arg holds.
  std::string status(unsigned long id, const std::string& arg = "") const {
    std::string text = message(id);
    if (std::size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, arg);
    return text;
  }

  // Installed by address in SetUp, so it has to live as long as the fixture and not just for one
  // call.
  FakeServices services;
  std::unique_ptr<IConsolePump> pump;
  IThreadId gui;
  ModelRecorder recorder;
};

TEST_F(ModelActions, BackgroundLoadReturnsAtOnceAndCompletesOnTheStartingThread) {
  write("a.kiv", "KIV103\nDB A\nCODE 0\n");
  // Starts at 0, so the 1 expected below can only be what kivLoad returned.
  unsigned char returned = 0;
  EXPECT_FALSE(completedAtOnce([&] { returned = model->kivLoad(IString(path("a.kiv")), true); },
                               codaModel::kivLoadId));
  EXPECT_EQ(returned, 1);

  // The first status comes from the worker and the completion from the GUI thread; together the
  // two show that the work left the starting thread and its result came back to it.
  Seen loading = recorder.first(codaModel::statusId);
  EXPECT_EQ(loading.status, status(713));
  EXPECT_NE(loading.thread, gui) << "the load ran on the starting thread";
  Seen done = recorder.first(codaModel::kivLoadId);
  EXPECT_EQ(done.thread, gui);
  EXPECT_EQ(done.number, KivIO::LoadOk);
  EXPECT_EQ(done.status, status(714));
  // The batch update must already be over when the completion is handled, so that observers find
  // the model in its normal state.
  EXPECT_FALSE(done.batch);
  EXPECT_EQ(databases(), std::vector<std::string>{"A"});
  EXPECT_EQ(recorder.count(IDAOnThread::iExceptionOccurredId), 0);
}

TEST_F(ModelActions, SecondBackgroundActionWhileOneRunsIsRefusedWith1267) {
  write("a.kiv", "KIV103\nDB A\n");
  unsigned long refused = 0;
  // Both calls share one callable. The load's completion needs this thread, so it cannot be
  // handled between them, and the save meets an executor that is still busy.
  pump->invoke([&] {
    model->kivLoad(IString(path("a.kiv")), true);
    try {
      model->kivSave(IString(path("b.kiv")), true);
    } catch (const IDAException& e) {
      refused = e.errorId();
    }
  });
  EXPECT_EQ(refused, static_cast<unsigned long>(IDA_MSG_BUSY));
  ASSERT_TRUE(recorder.waitFor(codaModel::kivLoadId));
  // Handles whatever is still queued, so that the zero count below means no save completed, not
  // that its notification was late.
  pump->flush();
  EXPECT_EQ(recorder.count(codaModel::kivSaveId), 0);
  EXPECT_FALSE(std::filesystem::exists(path("b.kiv")));
}

TEST_F(ModelActions, FirstBackgroundUseOffAnEventThreadIsRefusedWith1290) {
  write("a.kiv", "KIV103\nDB A\n");
  // The test's own thread has no dispatcher.
  try {
    model->kivLoad(IString(path("a.kiv")), true);
    FAIL() << "a background load started without an event thread";
  } catch (const IDAException& e) {
    EXPECT_EQ(e.errorId(), static_cast<unsigned long>(IDA_MSG_NO_DISPATCHER));
  }
  // A refusal must leave no trace: no database loaded, no status sent, and an executor that is not
  // marked busy and so can take a later action.
  EXPECT_TRUE(databases().empty());
  EXPECT_EQ(recorder.count(codaModel::statusId), 0);
  EXPECT_FALSE(model->getExecutor()->isBusy());
}

TEST_F(ModelActions, FailedBackgroundLoadResetsTheSessionAndArrivesAsTheFailureNotification) {
  // The session gets a database and a name beforehand, so that finding both gone after the failure
  // proves a reset and not just an empty start.
  GlobDb::instance()->createDb(new DbInfo("OPEN", dbSkarn));
  model->setSessionName("open.kiv");
  write("junk.kiv", "no mapping file");
  EXPECT_FALSE(completedAtOnce([&] { model->kivLoad(IString(path("junk.kiv")), true); },
                               IDAOnThread::iExceptionOccurredId));

  EXPECT_TRUE(databases().empty());
  EXPECT_EQ(model->getSessionName(), IString());
  EXPECT_FALSE(model->isBatchUpdate());
  Seen stop = recorder.first(codaModel::batchUpdateStopId);
  // Checked first because the thread comparison that follows could also pass on an entry for a
  // notification that never came.
  ASSERT_NE(stop.id, nullptr);
  EXPECT_NE(stop.thread, gui);
  // The failed load closes with the same status, 706, that ends a successful mapping or
  // validation.
  EXPECT_EQ(recorder.statuses().back(), status(706));
  Seen failure = recorder.first(IDAOnThread::iExceptionOccurredId);
  EXPECT_EQ(failure.thread, gui);
  EXPECT_FALSE(failure.batch);
  EXPECT_EQ(recorder.count(codaModel::kivLoadId), 0);
}

TEST_F(ModelActions, CatalogWorkThroughAnOdbcModuleStaysOnTheCallingThread) {
  // Declared outside the cases because background actions fill these sequences after the starting
  // call has returned.
  ISequence<IString> procedures;
  QualNameSeq tables, names;
  tables.addAsLast(QualName("ADMIN", "EMP"));
  auto* odbcDb = new DbInfo("ODBCDB", dbODBC);
  auto* skarnDb = new DbInfo("SKARNDB", dbSkarn);
  GlobDb::instance()->createDb(odbcDb);
  GlobDb::instance()->createDb(skarnDb);
  struct Case {
    const char* what;
    std::function<void()> start;
    INotificationId completion;
    bool foreground;
  };
  // Each case names the notification that ends it and whether it must finish within the starting
  // call. With ODBC that holds even when createPOs is asked for the background; with Skarn the
  // last argument of createPOs decides.
  const Case cases[] = {
      {"tables, Skarn", [&] { model->getTableNames(names, skarnModule, "DB", "*", "*", "TABLE"); },
       codaModel::tableNamesAvailId, false},
      {"tables, ODBC", [&] { model->getTableNames(names, odbcModule, "DB", "*", "*", "TABLE"); },
       codaModel::tableNamesAvailId, true},
      {"procedures, Skarn", [&] { model->dbGetStoredProcNames(procedures, skarnDb); }, codaModel::spNamesAvailId,
       false},
      {"procedures, ODBC", [&] { model->dbGetStoredProcNames(procedures, odbcDb); }, codaModel::spNamesAvailId,
       true},
      {"map, ODBC, background asked", [&] { model->createPOs(tables, odbcModule, apiODBC, langCpp, "", true); },
       codaModel::mapCompleteId, true},
      {"map, Skarn, background asked", [&] { model->createPOs(tables, skarnModule, apiCLI, langCpp, "", true); },
       codaModel::mapCompleteId, false},
      {"map, Skarn, foreground asked", [&] { model->createPOs(tables, skarnModule, apiCLI, langCpp, "", false); },
       codaModel::mapCompleteId, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets a recorder of its own, so a completion seen in an earlier case cannot
    // satisfy the wait or the count of this one.
    recorder.stopHandlingNotificationsFor(*model);
    ModelRecorder fresh;
    fresh.handleNotificationsFor(*model);
    // Remembering the number of calls lets the check below prove that this case reached the
    // services, so that calls.back() belongs to it.
    std::size_t before = services.calls().size();
    bool atOnce = false;
    pump->invoke([&] {
      c.start();
      atOnce = fresh.count(c.completion) > 0;
    });
    ASSERT_TRUE(fresh.waitFor(c.completion));
    // Drains the queue while fresh still exists, so that nothing from this case spills into the
    // next.
    pump->flush();
    EXPECT_EQ(atOnce, c.foreground);
    std::vector<FakeServices::Call> calls = services.calls();
    ASSERT_GT(calls.size(), before);
    // The last service call must run on the GUI thread exactly when the case is a foreground one.
    // Completion timing alone would not show where the catalog work was done.
    EXPECT_EQ(calls.back().thread == gui, c.foreground) << calls.back().what;
  }
  EXPECT_EQ(names.numberOfElements(), 2u);
  EXPECT_EQ(procedures.numberOfElements(), 2u);
}

TEST_F(ModelActions, AFailedCatalogReadLeavesAStatusThatSaysSo) {
  auto* odbcDb = new DbInfo("ODBCDB", dbODBC);
  auto* skarnDb = new DbInfo("SKARNDB", dbSkarn);
  GlobDb::instance()->createDb(odbcDb);
  GlobDb::instance()->createDb(skarnDb);
  // Makes connecting fail for both modules, so the same failure is followed along the foreground
  // and the background path.
  services.connectFails = true;
  QualNameSeq names;
  ISequence<IString> procedures;
  struct Case {
    const char* what;
    std::function<void()> start;
    const char* database;
    bool foreground;
  };
  // The expected database name differs by action: the table lists are given "DB" as text, while
  // the procedure lists take the name from their DbInfo.
  const Case cases[] = {
      {"tables, ODBC", [&] { model->getTableNames(names, odbcModule, "DB", "*", "*", "TABLE"); }, "DB", true},
      {"tables, Skarn", [&] { model->getTableNames(names, skarnModule, "DB", "*", "*", "TABLE"); }, "DB", false},
      {"procedures, ODBC", [&] { model->dbGetStoredProcNames(procedures, odbcDb, "SALES"); }, "ODBCDB", true},
      {"procedures, Skarn", [&] { model->dbGetStoredProcNames(procedures, skarnDb); }, "SKARNDB", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.stopHandlingNotificationsFor(*model);
    ModelRecorder fresh;
    fresh.handleNotificationsFor(*model);
    bool thrown = false;
    pump->invoke([&] {
      // Caught inside the callable, on the thread that started the action. Only a foreground
      // action throws here; a background start returns normally and fails later.
      try {
        c.start();
      } catch (const IException&) {
        thrown = true;
      }
    });
    EXPECT_EQ(thrown, c.foreground);
    // A foreground failure is fully recorded once invoke returns. A background one has to be
    // waited for, or its statuses might not be there yet.
    if (!c.foreground) {
      ASSERT_TRUE(fresh.waitFor(IDAOnThread::iExceptionOccurredId));
    }
    pump->flush();
    std::vector<std::string> statuses = fresh.statuses();
    // Exactly two statuses are expected: 702 with the database name, then 703 as the last word.
    // For "procedures, ODBC" the first is message 702 with ODBCDB in place of "%1".
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses.front(), status(702, c.database));
    EXPECT_EQ(statuses.back(), status(703));
  }
}

TEST_F(ModelActions, TheOwnerFilterOfAProcedureListReachesTheCatalog) {
  auto* odbcDb = new DbInfo("ODBCDB", dbODBC);
  GlobDb::instance()->createDb(odbcDb);
  ISequence<IString> procedures;
  pump->invoke([&] { model->dbGetStoredProcNames(procedures, odbcDb, "SALES"); });
  pump->invoke([&] { model->dbGetStoredProcNames(procedures, odbcDb); });
  // No wait is needed, since ODBC work is done when invoke returns. The counts compare whole
  // strings, so "procedures SALES" is not counted as the unfiltered "procedures" as well.
  std::vector<std::string> whats = services.whats();
  EXPECT_EQ(std::count(whats.begin(), whats.end(), "procedures SALES"), 1);
  EXPECT_EQ(std::count(whats.begin(), whats.end(), "procedures"), 1);
}

TEST_F(ModelActions, ValidateQualifiesTheStatementAndReportsTheResult) {
  // The marker turns into the qualifier and a dot, so %QUAL%T becomes ADMIN.T. With an empty
  // qualifier the dot goes too, leaving T and not .T.
  EXPECT_EQ(ValidateOnThreadAction::qualify("SELECT * FROM %QUAL%T, %QUAL%U", "ADMIN"),
            IString("SELECT * FROM ADMIN.T, ADMIN.U"));
  EXPECT_EQ(ValidateOnThreadAction::qualify("SELECT * FROM %QUAL%T, %QUAL%U", ""), IString("SELECT * FROM T, U"));
  // A quoted name or a string literal keeps the marker as it stands.
  EXPECT_EQ(ValidateOnThreadAction::qualify("SELECT \"%QUAL%\", \"a\"\"%QUAL%\" FROM %QUAL%\"T\" WHERE B = '%QUAL%'", "S"),
            IString("SELECT \"%QUAL%\", \"a\"\"%QUAL%\" FROM S.\"T\" WHERE B = '%QUAL%'"));

  ClassInfo* cls = makeClass("Emp");
  MngColInfoSeq columns;
  SqlParamInfoPtrSeq params;
  EXPECT_FALSE(completedAtOnce([&] { model->validatePO(cls, "SELECT COUNT(*) FROM %QUAL%EMP", columns, params); },
                               codaModel::validatedId));
  // The recorded calls show the order of the work: module, connection, description. The statement
  // reaches the module already qualified, with ADMIN.EMP in place of %QUAL%EMP.
  EXPECT_EQ(services.whats(), (std::vector<std::string>{"module Skarn", "connect SALES",
                                                        "describe SELECT COUNT(*) FROM ADMIN.EMP"}));
  EXPECT_EQ(recorder.statuses(), (std::vector<std::string>{status(702, "SALES"), status(705), status(706)}));
  EXPECT_EQ(recorder.first(codaModel::validatedId).number, 1u);
}

TEST_F(ModelActions, ProcedureWhoseParametersCannotBeReadIsStillAdded) {
  services.paramsReadable = false;
  auto* db = new DbInfo("SALES", dbSkarn);
  GlobDb::instance()->createDb(db);
  EXPECT_FALSE(completedAtOnce([&] { model->addSpFromDb("PROC1", db); }, codaModel::spAddedId));
  StoredProcedureInfo* procedure = db->getSP("PROC1");
  // Fatal, because the lines below dereference the procedure.
  ASSERT_NE(procedure, nullptr);
  ASSERT_EQ(procedure->getParameterList().size(), 1u);
  EXPECT_EQ(procedure->getParameterList()[0]->getName(), IString("P1"));
  Seen added = recorder.first(codaModel::spAddedId);
  // Unreadable parameters are no failure of the action: the normal completion is sent, with 0 as
  // its number.
  EXPECT_EQ(added.number, 0u);
  EXPECT_EQ(added.thread, gui);
  EXPECT_EQ(recorder.statuses(), (std::vector<std::string>{status(702, "SALES"), status(708, "PROC1"), status(706)}));
}

TEST_F(ModelActions, MappingRunsAsOneBatchTableByTable) {
  QualNameSeq tables;
  tables.addAsLast(QualName("ADMIN", "EMP"));
  tables.addAsLast(QualName("ADMIN", "DEPT"));
  EXPECT_FALSE(completedAtOnce([&] { model->createPOs(tables, skarnModule, apiCLI, langCpp, "note", true); },
                               codaModel::mapCompleteId));
  // Each table is loaded and mapped before the next is loaded, so EMP is finished when DEPT
  // starts. The note passed to createPOs reaches both mappings.
  EXPECT_EQ(services.whats(), (std::vector<std::string>{"load EMP", "map note", "load DEPT", "map note"}));
  // The batch flag is on during every call, the ones between the two tables included, and off
  // again after completion.
  for (const FakeServices::Call& call : services.calls()) EXPECT_TRUE(call.batch) << call.what;
  EXPECT_FALSE(model->isBatchUpdate());
  EXPECT_EQ(recorder.statuses(),
            (std::vector<std::string>{status(716, "EMP"), status(716, "DEPT"), status(706)}));
}

TEST_F(ModelActions, GenerateWritesInTheGenerationDirectoryAndComesBack) {
  ClassInfo* cls = makeClass("Emp");
  std::filesystem::create_directory(path("out"));
  model->setGenDirectory(IString(path("out")));
  model->setGenToCWD(false);
  // The working directory belongs to the whole process, so a generation that left it changed would
  // redirect later relative paths.
  IString before = codaEnv::getCWD();

  EXPECT_FALSE(completedAtOnce([&] { model->generate(cls, true); }, codaModel::codeGeneratedId));
  // Every output file that is not a part file must exist in the generation directory, and no part
  // file may be there.
  for (const std::string& file : outputFiles(cls))
    EXPECT_EQ(std::filesystem::exists(path("out/" + file)), !codeGenerator::isPartFile(IString(file))) << file;
  EXPECT_EQ(codaEnv::getCWD(), before);
  EXPECT_TRUE(cls->isGenerated());
  EXPECT_EQ(recorder.statuses(), (std::vector<std::string>{status(700, "Emp"), status(701)}));
  EXPECT_EQ(recorder.first(codaModel::codeGeneratedId).thread, gui);
}

TEST_F(ModelActions, FailedGenerationRestoresTheDirectoryAndKeepsEarlierClassesGenerated) {
  // Refused before the failure (a mapping file may hold a name the
  // windows refuse): its refusal must not be lost under the failure.
  auto* table = new tableInfo(QualName(dbSkarn, "SALES", "ADMIN", "AARDVARK"), "", false);
  ColumnSetDictionary::instance()->createTable(table);
  // The name begins with a digit, which a Java identifier cannot. The class is created without
  // language and API, which are set afterwards.
  ClassInfo* refused = GlobClass::instance()->createClass("1Aardvark", table, langNone, apiNone);
  refused->setGenLanguage(langJava);
  refused->setGenDataAPI(apiJDBCSkarn);
  ClassInfo* first = makeClass("Alpha");
  ClassInfo* failing = makeClass("Beta");
  std::filesystem::create_directory(path("out"));
  model->setGenDirectory(IString(path("out")));
  model->setGenToCWD(false);
  // A directory where Beta's first file belongs cannot be written over.
  std::filesystem::create_directories(path("out/" + outputFiles(failing).front()));
  IString before = codaEnv::getCWD();

  // One class in the foreground: the failure reaches the caller.
  EXPECT_THROW(model->generate(failing, false), IException);
  // The directory must come back on the throwing path too, and the class must not count as
  // generated.
  EXPECT_EQ(codaEnv::getCWD(), before);
  EXPECT_FALSE(failing->isGenerated());

  // All classes in the background: the failure arrives as a notification.
  EXPECT_FALSE(completedAtOnce([&] { model->generateAll("", true); }, IDAOnThread::iExceptionOccurredId));
  EXPECT_EQ(codaEnv::getCWD(), before);
  // The single failure notification must also name the class refused earlier in the same run.
  EXPECT_THAT(recorder.first(IDAOnThread::iExceptionOccurredId).text, ::testing::HasSubstr("Class 1Aardvark was not generated"));
  EXPECT_FALSE(refused->isGenerated());
  EXPECT_TRUE(first->isGenerated());
  EXPECT_FALSE(failing->isGenerated());
  // The one completion is Alpha's. Neither attempt at Beta adds another, and the closing
  // notification for all classes is not sent.
  EXPECT_EQ(recorder.count(codaModel::codeGeneratedId), 1);
  EXPECT_EQ(recorder.count(codaModel::codeGeneratedAllId), 0);
}

TEST_F(ModelActions, PreInitializeStartsTheTemplatesAndPluginsOnlyOnAGuiThread) {
  // The C++ generator: no other test of this program makes it.
  ::setenv("KIVLANG", "CPP", 1);
  ::setenv("KIVSNIP", std::getenv("ZORASNIP"), 1);
  // Called first on the test's own thread, where it must do nothing. Once the GUI call below has
  // made the generator, this could no longer be checked.
  model->preInitialize();
  EXPECT_FALSE(codeGenerator::exists(langCpp));
  EXPECT_TRUE(services.calls().empty());

  pump->invoke([&] { model->preInitialize(); });
  EXPECT_EQ(services.whats(), std::vector<std::string>{"initialize"});
  // The generator appears in the background, so the test polls for it: at most 500 rounds of 10
  // ms, about five seconds, ending as soon as it exists.
  for (int i = 0; i < 500 && !codeGenerator::exists(langCpp); ++i) IThread::sleep(10);
  EXPECT_TRUE(codeGenerator::exists(langCpp));
  pump->flush();
  EXPECT_EQ(recorder.count(IDAOnThread::iExceptionOccurredId), 0);
  ::unsetenv("KIVSNIP");
}

TEST_F(ModelActions, ExecutorDeletedByTheRuntimeIsReplacedOnNextUse) {
  write("a.kiv", "KIV103\nDB A\n");
  // This first load is what brings an executor into being; flushing afterwards lets its events
  // finish before it is deleted.
  completedAtOnce([&] { model->kivLoad(IString(path("a.kiv")), true); }, codaModel::kivLoadId);
  pump->flush();
  // The last window closed: the runtime deletes the executor that last ran.
  pump->invoke([] { IDAOnThread::selfDestruct(); });

  recorder.stopHandlingNotificationsFor(*model);
  ModelRecorder again;
  again.handleNotificationsFor(*model);
  // The model must notice that its executor is gone and make another, or this save could not
  // complete.
  pump->invoke([&] { model->kivSave(IString(path("b.kiv")), true); });
  ASSERT_TRUE(again.waitFor(codaModel::kivSaveId));
  // The saved text equals the loaded one, so the session outlived the executor that had loaded it.
  EXPECT_EQ(read("b.kiv"), "KIV103\nDB A\n");
  // The model, deleted in TearDown, must not delete the executor twice.
}

}  // namespace
