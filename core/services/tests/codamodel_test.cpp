// Tests of the model root: a new session, generation settings, dirty
// state, reset of plain and host sessions, status texts and the test for
// existing output files.
#include "fakeservices.hpp"
#include "servicesfixture.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/services/kivio.hpp"

namespace {

// A host's model: keeps its session name over a reset and says which host
// it serves.
class HostModel : public codaModel {
public:
  // Together with the empty resetSessionName() this lets the reset test below tell a host session,
  // which keeps "s.kiv", from a plain one.
  bool isNoxModel() const override { return true; }
  void resetSessionName() override {}
};

}  // namespace

using ModelRoot = ServicesTest;

TEST_F(ModelRoot, NewSessionIsCleanUnnamedAndGeneratesIntoTheCurrentDirectory) {
  EXPECT_FALSE(model->isDirty());
  EXPECT_EQ(model->getSessionName(), IString());
  EXPECT_TRUE(model->isGenToCWD());
  EXPECT_EQ(model->getGenDirectory(), codaEnv::getCWD());
  EXPECT_EQ(model->getPackagePath(), IString());
  EXPECT_FALSE(model->isNoxModel());
  EXPECT_FALSE(model->isKstModel());
  EXPECT_EQ(&ModelSession::current(), model);

  // With generation into the current directory on, the target follows a later change of directory,
  // so it is now dir.
  std::filesystem::current_path(dir);
  EXPECT_EQ(model->getGenToDirectory(), IString(dir));
}

TEST_F(ModelRoot, GenerationDirectoryCountsOnceGenToCurrentDirectoryIsOff) {
  model->setGenDirectory(IString(dir));
  EXPECT_TRUE(model->isDirty());
  // Cleared in between, so that the next check shows setGenToCWD() marks the session dirty by
  // itself.
  model->resetDirty();
  model->setGenToCWD(false);
  EXPECT_TRUE(model->isDirty());
  EXPECT_EQ(model->getGenToDirectory(), IString(dir));
}

TEST_F(ModelRoot, OneDirtyClassMakesTheSessionDirty) {
  ClassInfo* cls = makeClass("Emp");
  // Cleared after the class is made, so the only dirt left to find further down is the flag set on
  // the class.
  model->resetDirty();
  EXPECT_FALSE(model->isDirty());
  cls->setDirty(true);
  EXPECT_TRUE(model->isDirty());
  // The reset goes down to the classes too; otherwise the class would make the session dirty again
  // at once.
  model->resetDirty();
  EXPECT_FALSE(cls->isDirty());
  EXPECT_FALSE(model->isDirty());
}

TEST_F(ModelRoot, ResetEmptiesTheSessionAndOnlyAPlainSessionLosesItsName) {
  FakeServices services;
  ModelServices::install(&services);
  for (bool host : {false, true}) {
    SCOPED_TRACE(host ? "host model" : "plain model");
    if (host) {
      delete model;
      // The fixture's pointer and the static one must both move to the new model, as the old one
      // is already deleted.
      model = codaModel::pCodaModel = new HostModel;
      EXPECT_TRUE(ModelSession::current().isNoxModel());
    }
    makeClass("Emp");
    model->setSessionName("s.kiv");
    model->setDirty(true);
    // Both start at values the checks refuse, so a pending notice that never arrives fails the
    // test.
    bool batchWhenPending = false;
    long classesWhenPending = -1;
    ModelRecorder recorder;
    struct Probe : IObserver {
      std::function<void()> onPending;
      IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
        if (event.notificationId() == codaModel::modelResetPendingId) onPending();
        return *this;
      }
    } probe;
    // Samples the session while reset() is still running: the batch flag is already set, but the
    // one class made above must still be there.
    probe.onPending = [&] {
      batchWhenPending = ModelSession::current().isBatchUpdate();
      classesWhenPending = GlobClass::instance()->numElements();
    };
    probe.handleNotificationsFor(*model);
    // Listening starts only after the setup, so the recorder holds nothing but the notices of
    // reset().
    recorder.handleNotificationsFor(*model);

    model->reset();

    EXPECT_TRUE(batchWhenPending);
    EXPECT_EQ(classesWhenPending, 1);
    EXPECT_EQ(GlobClass::instance()->numElements(), 0u);
    EXPECT_EQ(ColumnSetDictionary::instance()->getRdbDict().size(), 0u);
    EXPECT_EQ(GlobDb::instance()->numElements(), 0u);
    EXPECT_EQ(model->getSessionName(), host ? IString("s.kiv") : IString());
    EXPECT_FALSE(model->isDirty());
    EXPECT_FALSE(model->isBatchUpdate());
    // The batch flag goes up and down during the reset without either notice being sent.
    EXPECT_EQ(recorder.count(codaModel::batchUpdateStartId) + recorder.count(codaModel::batchUpdateStopId), 0);
  }
  // The fake serves both passes, so two entries in all, one for each pass.
  EXPECT_EQ(services.whats(), (std::vector<std::string>{"deinitialize", "deinitialize"}));
}

TEST_F(ModelRoot, StatusIsAMessageTextAndIsAnnounced) {
  ModelRecorder recorder;
  recorder.handleNotificationsFor(*model);
  model->setStatus(716, "EMP");
  EXPECT_EQ(model->getStatus().str(), KivMessages::instance()->loadString(716, "EMP").str());
  model->setStatus(706);
  // The listener gets the finished text, with "EMP" already in place of "%1", in the order the
  // statuses were set.
  EXPECT_EQ(recorder.statuses(), (std::vector<std::string>{message(716).replace(message(716).find("%1"), 2, "EMP"),
                                                            message(706)}));
}

TEST_F(ModelRoot, FilesExistListsTheExistingOutputFilesAndKeepsTheCurrentDirectory) {
  ClassInfo* cls = makeClass("Emp");
  std::vector<std::string> files = outputFiles(cls);
  // With three files or more, files[1] and files.back() are different entries; with two they would
  // be the same one.
  ASSERT_GE(files.size(), 3u);
  model->setGenDirectory(IString(dir));
  model->setGenToCWD(false);
  IString before = codaEnv::getCWD();

  ISequence<IString> existing;
  existing.addAsLast("earlier");
  // With no output file on disk the answer is false and the caller's list keeps just its "earlier"
  // entry.
  EXPECT_FALSE(model->filesExist(existing, cls));
  EXPECT_EQ(existing.numberOfElements(), 1u);

  // The last file and one before it, so the list order shows.
  for (const std::string& file : {files[1], files.back()}) {
    // An output name may contain directories, which have to exist before the file can be written.
    std::filesystem::create_directories(std::filesystem::path(path(file)).parent_path());
    write(file, "");
  }
  EXPECT_TRUE(model->filesExist(existing, cls));
  std::vector<IString> names(existing.begin(), existing.end());
  // Found names are appended behind what the list held, in output order and as outputFiles()
  // spells them, without the directory.
  EXPECT_EQ(names, (std::vector<IString>{"earlier", IString(files[1]), IString(files.back())}));
  EXPECT_EQ(codaEnv::getCWD(), before);
}

TEST_F(ModelRoot, GeneratingAnUnknownClassByNameFailsBeforeAnyWork) {
  ModelRecorder recorder;
  recorder.handleNotificationsFor(*model);
  IString before = codaEnv::getCWD();
  try {
    model->generate("Nobody", IString(dir), false);
    FAIL() << "an unknown class was generated";
  } catch (const IException& e) {
    // The text carries the failed condition and its source file, so renaming pClass or moving the
    // check elsewhere breaks this test; the line number after the parenthesis is left open.
    EXPECT_NE(std::string(e.text()).find("pClass != nullptr codamodel.cpp("), std::string::npos) << e.text();
  }
  EXPECT_TRUE(recorder.seen().empty());
  EXPECT_EQ(codaEnv::getCWD(), before);
}
