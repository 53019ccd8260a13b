// Tests of the mapping-file front: which reader a file goes to, saving
// without losing the previous file, import and export around the session's
// name and dirty state. The mapping-file library is the fake of fakekv/,
// which can fail where a test needs it to; one test binds the real library.
#include "servicesfixture.hpp"

#include "trellis/replacedfile.hpp"
#include "core/services/kivio.hpp"
#include "kiv/testing/command.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using MappingFileFront = ServicesTest;

TEST_F(MappingFileFront, PicksTheReaderByTheFirstSixBytes) {
  struct Case {
    const char* what;
    const char* content;  // null: no file at all
    const char* call;
    long batchStarts;
  };
  const Case cases[] = {
      {"version 3", "KIV103\nDB A\n", "kivLoad3\n", 0},
      {"old binary", "KIV1\x02 old", "kivLoad2 ", 1},
      {"five bytes", "KIV10", "kivLoad2 ", 1},
      {"empty", "", "kivLoad2 ", 1},
      {"missing", nullptr, "kivLoad2 ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path("calls.log"));
    std::filesystem::remove(path("in.kiv"));
    if (c.content) write("in.kiv", c.content);
    ModelRecorder recorder;
    recorder.handleNotificationsFor(*model);
    try {
      model->getKivIO()->kivLoad(IString(path("in.kiv")));
    } catch (const IException&) {
      // The fake converter refuses what is no old mapping file either.
    }
    EXPECT_EQ(calls().rfind(c.call, 0), 0u) << calls();
    EXPECT_EQ(recorder.count(codaModel::batchUpdateStartId), c.batchStarts);
    clearDictionaries();
  }
}

TEST_F(MappingFileFront, Version3FileNamesTheSessionAndPassesTheResultOn) {
  write("a.kiv", "KIV103\nDB A\nCODE 0\n");
  model->setDirty(true);
  EXPECT_EQ(model->getKivIO()->kivLoad(IString(path("a.kiv"))), KivIO::LoadOk);
  EXPECT_EQ(model->getSessionName(), IString(path("a.kiv")));
  EXPECT_EQ(databases(), std::vector<std::string>{"A"});
  EXPECT_FALSE(model->isDirty());

  // Classes of another language left out: the plain session loses its name.
  write("b.kiv", "KIV103\nCODE 3\n");
  EXPECT_EQ(model->getKivIO()->kivLoad(IString(path("b.kiv"))), KivIO::LoadUnsupportedLanguage);
  EXPECT_EQ(model->getSessionName(), IString());
}

TEST_F(MappingFileFront, OldFileIsConvertedInsideABatchAndLeavesThePlainSessionUnnamed) {
  write("old.kiv", "KIV1\x01 binary");
  ModelRecorder recorder;
  recorder.handleNotificationsFor(*model);
  EXPECT_EQ(model->getKivIO()->kivLoad(IString(path("old.kiv"))), KivIO::LoadConverted);
  EXPECT_EQ(calls(), "kivLoad2 " + path("old.kiv") + "\n");
  EXPECT_EQ(recorder.count(codaModel::batchUpdateStartId), 1);
  EXPECT_EQ(recorder.count(codaModel::batchUpdateStopId), 1);
  EXPECT_EQ(model->getSessionName(), IString());
  EXPECT_TRUE(model->isDirty());
}

TEST_F(MappingFileFront, SaveWritesTheSessionAndCleansIt) {
  GlobDb::instance()->createDb(new DbInfo("SALES", dbSkarn));
  model->setDirty(true);
  model->kivSave(IString(path("s.kiv")), false);
  EXPECT_EQ(read("s.kiv"), "KIV103\nDB SALES\n");
  EXPECT_EQ(model->getSessionName(), IString(path("s.kiv")));
  EXPECT_FALSE(model->isDirty());
  // Nothing but the saved file and the call log is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
}

// A Save as that fails, however far it got, leaves the session under its
// own name and changed, so that the next Save writes the session's own
// file. The message names the system's reason where there is one: the
// folder is missing or no folder, not the mapping damaged.
TEST_F(MappingFileFront, AFailedSaveAsNamesTheReasonAndKeepsTheSessionsName) {
  const IString own(path("own.kiv"));
  model->kivSave(own, false);
  write("plain", "a file, not a folder");
  struct Case {
    const char* target;
    const char* writer;  // FAKEKV_SAVE
    int reason;          // of message 340; 0 for the writer's own failure
  };
  for (const Case& c : {Case{"nowhere/s.kiv", "", ENOENT}, Case{"plain/s.kiv", "", ENOTDIR},
                        Case{"new.kiv", "throw", 0}}) {
    SCOPED_TRACE(c.target);
    ::setenv("FAKEKV_SAVE", c.writer, 1);
    GlobDb::instance()->createDb(new DbInfo(IString("CHANGE") + c.target, dbSkarn));
    model->setDirty(true);
    const IString target(path(c.target));
    try {
      model->kivSave(target, false);
      FAIL() << "saved";
    } catch (const IException& e) {
      if (c.reason != 0) {
        EXPECT_EQ(e.errorId(), 313u);
        EXPECT_EQ(std::string(e.text()), KivMessages::instance()->loadString(340, target, std::strerror(c.reason)).str());
      }
    }
    EXPECT_TRUE(model->isDirty());
    EXPECT_EQ(model->getSessionName(), own);
    EXPECT_FALSE(std::filesystem::exists(path("new.kiv")));
  }
  ::unsetenv("FAKEKV_SAVE");
  model->kivSave(model->getSessionName(), false);
  EXPECT_NE(read("own.kiv").find("DB CHANGEnew.kiv"), std::string::npos) << read("own.kiv");
}

TEST_F(MappingFileFront, FailedSaveLeavesThePreviousFileIntact) {
  const std::string previous = std::string("KIV103\nDB KEPT\n\0\xff tail", 20);
  struct Case {
    const char* mode;
    unsigned long errorId;
  };
  for (const Case& c : {Case{"badstream", 313}, Case{"throw", 0}}) {
    SCOPED_TRACE(c.mode);
    write("s.kiv", previous);
    ::setenv("FAKEKV_SAVE", c.mode, 1);
    model->setDirty(true);
    try {
      model->kivSave(IString(path("s.kiv")), false);
      FAIL() << "the save succeeded";
    } catch (const IException& e) {
      EXPECT_EQ(e.errorId(), c.errorId);
    }
    EXPECT_EQ(read("s.kiv"), previous);
    EXPECT_TRUE(model->isDirty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2)
        << "a temporary file was left behind";
  }
}

// A file that cannot take the whole text (here the process's file-size
// limit; a full disk fails the same write) fails the save with 313 while
// the text is being written, and leaves the previous file as it was with
// no temporary file beside it.
TEST_F(MappingFileFront, ASaveTheFileCannotTakeLeavesThePreviousFileIntact) {
  const std::string previous = "KIV103\nDB KEPT\n";
  write("s.kiv", previous);
  for (int i = 0; i < 500; ++i) GlobDb::instance()->createDb(new DbInfo("DATABASE" + IString(i), dbSkarn));
  model->setDirty(true);
  rlimit unlimited{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
  rlimit limit = unlimited;
  limit.rlim_cur = 1000;
  auto* handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  unsigned long errorId = 0;
  std::string text;
  try {
    model->kivSave(IString(path("s.kiv")), false);
  } catch (const IException& e) {
    errorId = e.errorId();
    text = e.text();
  }
  ::setrlimit(RLIMIT_FSIZE, &unlimited);
  std::signal(SIGXFSZ, handler);
  EXPECT_EQ(errorId, 313u);
  // The system's reason, not what the untouched file holds.
  EXPECT_EQ(text, KivMessages::instance()->loadString(340, IString(path("s.kiv")), std::strerror(EFBIG)).str());
  EXPECT_EQ(read("s.kiv"), previous);
  EXPECT_TRUE(model->isDirty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2)
      << "a temporary file was left behind";
}

// Two sessions on one mapping, the second through a link: once the first
// saved, the second's save (by the link or by the file's own name) is
// refused naming the file, which keeps the first one's text. A session
// that read the file again, or saved it last, saves; so does one whose
// file another program rewrote in place only after it read it anew.
TEST_F(MappingFileFront, ASaveOverAFileChangedOnTheDiskIsRefusedNamingIt) {
  namespace fs = std::filesystem;
  write("s.kiv", "KIV103\nDB A\n");
  fs::create_symlink("s.kiv", path("link.kiv"));
  KivIO* first = model->getKivIO();
  FileKivIO second{IString()};
  first->kivLoad(IString(path("s.kiv")));
  clearDictionaries();
  second.kivLoad(IString(path("link.kiv")));
  clearDictionaries();

  GlobDb::instance()->createDb(new DbInfo("FIRST", dbSkarn));
  first->kivSave(IString(path("s.kiv")));
  first->kivSave(IString(path("s.kiv")));
  clearDictionaries();
  GlobDb::instance()->createDb(new DbInfo("SECOND", dbSkarn));
  for (const char* name : {"link.kiv", "s.kiv"}) {
    SCOPED_TRACE(name);
    try {
      second.kivSave(IString(path(name)));
      ADD_FAILURE() << "saved over the other session's file";
    } catch (const IException& e) {
      EXPECT_EQ(e.errorId(), 744u);
      EXPECT_EQ(std::string(e.text()), KivMessages::instance()->loadString(744, IString(path(name))).str());
    }
    EXPECT_EQ(read("s.kiv"), "KIV103\nDB FIRST\n");
  }
  EXPECT_TRUE(fs::is_symlink(path("link.kiv")));

  // Read again, the file is the second session's to save.
  clearDictionaries();
  second.kivLoad(IString(path("link.kiv")));
  second.kivSave(IString(path("link.kiv")));
  EXPECT_EQ(read("s.kiv"), "KIV103\nDB FIRST\n");

  // Rewritten in place (the same file, another size) behind the first one.
  std::ofstream(path("s.kiv"), std::ios::binary | std::ios::trunc) << "KIV103\nDB EDITED\n";
  EXPECT_THROW(first->kivSave(IString(path("s.kiv"))), IException);
  EXPECT_EQ(read("s.kiv"), "KIV103\nDB EDITED\n");
  clearDictionaries();
}

// A session emptied for a new mapping (File > New) holds no file any
// more: once another session changed the old one, a save onto it (after
// the Save As question) is no save over a file this session read. A
// failed import, which puts the same session back, keeps the check.
TEST_F(MappingFileFront, ANewSessionForgetsTheFileTheOldOneRead) {
  write("a.kiv", "KIV103\nDB A\n");
  const IString file(path("a.kiv"));
  for (bool fresh : {false, true}) {
    SCOPED_TRACE(fresh ? "new session" : "failed import");
    model->reset();
    model->kivLoad(file, false);
    write("a.kiv", "KIV103\nDB OTHER SESSION\n");
    if (fresh) {
      model->startNewSession();
      EXPECT_EQ(model->getSessionName(), IString());
      GlobDb::instance()->createDb(new DbInfo("NEW", dbSkarn));
      model->getKivIO()->kivSave(file);
      EXPECT_EQ(read("a.kiv"), "KIV103\nDB NEW\n");
    } else {
      // Breaking off halfway, the import empties the session and reads
      // back the copy it took.
      write("bad.kiv", "KIV103\nDB B\nFAIL\n");
      EXPECT_THROW(model->kivImport(IString(path("bad.kiv")), false), IException);
      try {
        model->getKivIO()->kivSave(file);
        ADD_FAILURE() << "saved over the other session's file";
      } catch (const IException& e) {
        EXPECT_EQ(e.errorId(), 744u);
      }
      EXPECT_EQ(read("a.kiv"), "KIV103\nDB OTHER SESSION\n");
    }
  }
  clearDictionaries();
}

TEST_F(MappingFileFront, ExportKeepsTheSessionsNameAndDirtyState) {
  write("a.kiv", "KIV103\nDB A\n");
  model->kivLoad(IString(path("a.kiv")), false);
  for (bool dirty : {true, false}) {
    SCOPED_TRACE(dirty ? "dirty" : "clean");
    // Dirty through one element only, the way an edit leaves it.
    model->resetDirty();
    GlobDb::instance()->findDb("A")->setDirty(dirty);
    model->kivExport(IString(path("copy.kiv")), false);
    EXPECT_EQ(read("copy.kiv"), "KIV103\nDB A\n");
    EXPECT_EQ(model->isDirty(), dirty);
    EXPECT_EQ(model->getSessionName(), IString(path("a.kiv")));
  }
}

TEST_F(MappingFileFront, ImportAddsToTheSessionKeepsItsNameAndMarksItDirty) {
  write("a.kiv", "KIV103\nDB A\n");
  write("b.kiv", "KIV103\nDB B\n");
  model->kivLoad(IString(path("a.kiv")), false);
  EXPECT_EQ(model->kivImport(IString(path("b.kiv")), false), KivIO::LoadOk);
  EXPECT_EQ(databases(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(model->getSessionName(), IString(path("a.kiv")));
  EXPECT_TRUE(model->isDirty());
}

TEST_F(MappingFileFront, FailedImportLeavesTheSessionAsItWas) {
  write("a.kiv", "KIV103\nDB A\n");
  model->kivLoad(IString(path("a.kiv")), false);
  struct Case {
    const char* what;
    const char* content;
  };
  for (const Case& c : {Case{"not a mapping file", "hello"}, Case{"breaks off halfway", "KIV103\nDB B\nFAIL\n"}}) {
    SCOPED_TRACE(c.what);
    write("bad.kiv", c.content);
    EXPECT_THROW(model->kivImport(IString(path("bad.kiv")), false), IException);
    EXPECT_EQ(databases(), std::vector<std::string>{"A"});
    EXPECT_EQ(model->getSessionName(), IString(path("a.kiv")));
    EXPECT_FALSE(model->isDirty());
  }
}

TEST_F(MappingFileFront, RealLibraryFoundBesideTheCoreRoundTripsASession) {
  ::unsetenv("KIV_LIB_ZORAKV10");
  makeClass("Emp");
  model->kivSave(IString(path("s.kiv")), false);
  EXPECT_EQ(read("s.kiv").substr(0, 6), "KIV103");
  EXPECT_FALSE(model->isDirty());

  model->reset();
  EXPECT_EQ(model->kivLoad(IString(path("s.kiv")), false), KivIO::LoadOk);
  ClassInfo* cls = GlobClass::instance()->findClass("Emp", false);
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->getAttributes().size(), 1u);
  EXPECT_EQ(model->getSessionName(), IString(path("s.kiv")));
  EXPECT_FALSE(model->isDirty());
}

TEST_F(MappingFileFront, SaveThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
  namespace fs = std::filesystem;
  fs::create_directory(path("real"));
  write("real/s.kiv", "KIV103\nDB OLD\n");
  fs::create_symlink("real/s.kiv", path("s.kiv"));
  GlobDb::instance()->createDb(new DbInfo("NEW", dbSkarn));
  model->setDirty(true);
  model->kivSave(IString(path("s.kiv")), false);
  EXPECT_TRUE(fs::is_symlink(path("s.kiv")));
  EXPECT_EQ(fs::read_symlink(path("s.kiv")), fs::path("real/s.kiv"));
  EXPECT_EQ(read("real/s.kiv"), "KIV103\nDB NEW\n");
  // No temporary file beside the link or beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);  // log, link, folder
  EXPECT_EQ(std::distance(fs::directory_iterator(path("real")), fs::directory_iterator()), 1);
}

// A link that leads nowhere or into a loop is refused with message 313: the
// link stays, no file appears where it points, and the session stays dirty.
TEST_F(MappingFileFront, SaveThroughALinkThatLeadsNowhereOrLoopsRaises313) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it names
  };
  const Case cases[] = {
      {"leads nowhere", {{"s.kiv", "real/s.kiv"}}},
      {"names itself", {{"s.kiv", "s.kiv"}}},
      {"two links in a loop", {{"s.kiv", "t.kiv"}, {"t.kiv", "s.kiv"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [link, target] : c.links) fs::create_symlink(target, path(link));
    model->setDirty(true);
    try {
      model->kivSave(IString(path("s.kiv")), false);
      FAIL() << "saved";
    } catch (const IException& e) {
      EXPECT_EQ(e.errorId(), 313u);
      EXPECT_EQ(std::string(e.text()), KivMessages::instance()->loadString(313, IString(path("s.kiv"))).str());
    }
    EXPECT_TRUE(model->isDirty());
    EXPECT_EQ(fs::read_symlink(path("s.kiv")), fs::path(c.links.front().second));
    EXPECT_FALSE(fs::exists(path("real")));
    for (const auto& [link, target] : c.links) fs::remove(path(link));
    for (const auto& entry : fs::directory_iterator(dir))
      EXPECT_EQ(entry.path().filename(), "calls.log") << "left behind";
  }
}

// Save as onto a FIFO, a socket or a device node reached through a link
// refuses it naming the file (671), as generation refuses such an output:
// the thing and the link stay, the session stays dirty and keeps its own
// file's name, which Save then writes. As the superuser, who may replace
// any node, the device is one the test makes.
TEST_F(MappingFileFront, SaveRefusesAFifoASocketOrADeviceBehindALink) {
  namespace fs = std::filesystem;
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  std::string socketFolder = "/tmp/kiv-sockXXXXXX";
  ASSERT_NE(::mkdtemp(socketFolder.data()), nullptr);
  const fs::path socketPath = fs::path(socketFolder) / "sock";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const fs::path device = ::geteuid() == 0 ? fs::path(path("null")) : fs::path("/dev/null");
  if (::geteuid() == 0) {
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
  }
  GlobDb::instance()->createDb(new DbInfo("NEW", dbSkarn));
  const IString own(path("own.kiv"));
  model->kivSave(own, false);
  for (const fs::path& thing : {fs::path(path("pipe")), socketPath, device}) {
    SCOPED_TRACE(thing.string());
    fs::create_symlink(thing, path("s.kiv"));
    model->setDirty(true);
    try {
      model->kivSave(IString(path("s.kiv")), false);
      ADD_FAILURE() << "saved";
    } catch (const IException& e) {
      EXPECT_EQ(e.errorId(), 671u);
      EXPECT_EQ(std::string(e.text()), KivMessages::instance()->loadString(671, IString(path("s.kiv"))).str());
    }
    EXPECT_TRUE(model->isDirty());
    EXPECT_EQ(model->getSessionName(), own);
    EXPECT_EQ(model->getMappingPath(), own);
    EXPECT_TRUE(fs::is_symlink(path("s.kiv")));
    const fs::file_status status = fs::symlink_status(thing);
    EXPECT_TRUE(fs::is_fifo(status) || fs::is_socket(status) || fs::is_character_file(status));
    fs::remove(path("s.kiv"));
  }
  ::close(listener);
  fs::remove_all(socketFolder);
  // File > Save: the session's own file.
  clearDictionaries();
  GlobDb::instance()->createDb(new DbInfo("LATER", dbSkarn));
  model->kivSave(model->getSessionName(), false);
  EXPECT_EQ(read("own.kiv"), "KIV103\nDB LATER\n");
  EXPECT_FALSE(model->isDirty());
}

// A mapping file made read-only (0444) is not replaced, though the rename
// that saves needs only its folder and the tests run as a user who may
// write anything: the save fails naming the file, which keeps its text and
// mode, and the session stays dirty. Saving under another name works.
TEST_F(MappingFileFront, SaveLeavesAReadOnlyFileAndNamesItWhileSaveAsWorks) {
  namespace fs = std::filesystem;
  write("s.kiv", "KIV103\nDB OLD\n");
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(path("s.kiv"), readOnly);
  GlobDb::instance()->createDb(new DbInfo("NEW", dbSkarn));
  model->setDirty(true);
  try {
    model->kivSave(IString(path("s.kiv")), false);
    FAIL() << "saved over a read-only file";
  } catch (const IException& e) {
    EXPECT_EQ(e.errorId(), 412u);
    EXPECT_EQ(std::string(e.text()), KivMessages::instance()->loadString(412, IString(path("s.kiv"))).str());
  }
  EXPECT_EQ(read("s.kiv"), "KIV103\nDB OLD\n");
  EXPECT_EQ(fs::status(path("s.kiv")).permissions(), readOnly);
  EXPECT_TRUE(model->isDirty());

  model->kivSave(IString(path("t.kiv")), false);
  EXPECT_EQ(read("t.kiv"), "KIV103\nDB NEW\n");
  EXPECT_FALSE(model->isDirty());
}

// A save keeps the file's group, as it keeps its mode: a mapping shared
// through a project's group stays readable to that group after a member
// saved it. The superuser, who may give any group, saves here.
TEST_F(MappingFileFront, ASaveKeepsTheFilesGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file of a group the test's user is in may be made by root alone";
  write("s.kiv", "KIV103\nDB OLD\n");
  constexpr gid_t projectGroup = 4242;
  ASSERT_EQ(::chown(path("s.kiv").c_str(), static_cast<uid_t>(-1), projectGroup), 0);
  ASSERT_EQ(::chmod(path("s.kiv").c_str(), 0640), 0);
  model->kivLoad(IString(path("s.kiv")), false);
  GlobDb::instance()->createDb(new DbInfo("NEW", dbSkarn));
  model->kivSave(IString(path("s.kiv")), false);
  struct stat status {};
  ASSERT_EQ(::stat(path("s.kiv").c_str(), &status), 0);
  EXPECT_EQ(status.st_gid, projectGroup);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_NE(read("s.kiv").find("DB NEW"), std::string::npos);
  clearDictionaries();
}

// In a folder that is sticky and writable by all, a link that another user
// made is not saved through, as the kernel would not follow it: the save
// fails naming the file, and the file the link leads to keeps its text.
TEST_F(MappingFileFront, SaveDoesNotFollowALinkAnotherUserMadeInASharedFolder) {
  namespace fs = std::filesystem;
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user is made by root";
  fs::permissions(dir, fs::perms::all | fs::perms::sticky_bit);
  write("theirs.kiv", "their text");
  fs::create_symlink("theirs.kiv", path("s.kiv"));
  ASSERT_EQ(::lchown(path("s.kiv").c_str(), 4242, static_cast<gid_t>(-1)), 0);
  GlobDb::instance()->createDb(new DbInfo("NEW", dbSkarn));
  model->setDirty(true);
  try {
    model->kivSave(IString(path("s.kiv")), false);
    FAIL() << "saved through the link";
  } catch (const IException& e) {
    EXPECT_EQ(e.errorId(), 413u);
    EXPECT_EQ(std::string(e.text()), KivMessages::instance()->loadString(413, IString(path("s.kiv"))).str());
  }
  EXPECT_EQ(read("theirs.kiv"), "their text");
  EXPECT_TRUE(fs::is_symlink(path("s.kiv")));
  EXPECT_TRUE(model->isDirty());
}

// The temporary file of a save is a new file under a name nobody can
// foresee: a file or a link put at a name a save once used is never
// written through.
TEST_F(MappingFileFront, SaveNeverWritesThroughALinkAtATemporaryName) {
  namespace fs = std::filesystem;
  write("victim", "untouched");
  for (const std::string& name : {"s.kiv.~" + std::to_string(::getpid()), std::string("s.kiv.~")})
    fs::create_symlink("victim", path(name));
  GlobDb::instance()->createDb(new DbInfo("NEW", dbSkarn));
  model->setDirty(true);
  model->kivSave(IString(path("s.kiv")), false);
  EXPECT_EQ(read("s.kiv"), "KIV103\nDB NEW\n");
  EXPECT_EQ(read("victim"), "untouched");
}

TEST_F(MappingFileFront, SaveRemovesOnlyStaleTemporaryFilesOfTheSameMapping) {
  namespace fs = std::filesystem;
  const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  struct Case {
    const char* name;
    bool old;
    bool removed;
  };
  const Case cases[] = {
      {"s.kiv.~12345", true, true},     // a killed save of this mapping
      {"s.kiv.~0123456789abcdef", true, true},  // the same, by a random name
      {"s.kiv.~bad", true, false},              // a user's file
      {"s.kiv.~12346", false, false},   // a save running now elsewhere
      {"t.kiv.~12345", true, false},    // another mapping's
      {"s.kiv.~12x45", true, false},    // not a name a save makes
      {"s.kiv.~", true, false},
      {"s.kiv.bak", true, false},
  };
  // File times come from a coarse clock: a file written in the first few
  // milliseconds may look older than the process.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (const Case& c : cases) {
    write(c.name, "partial");
    if (c.old) fs::last_write_time(path(c.name), hourAgo);
  }
  model->setDirty(true);
  model->kivSave(IString(path("s.kiv")), false);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(path(c.name)), !c.removed) << c.name;
}

// A disk that fills up during a save: the message names the file and the
// system's reason, and what the disk held under that name, a previous file
// or none, stays as it was, with no temporary file beside it.
TEST_F(MappingFileFront, ASaveOntoAFullDiskSaysSoAndChangesNothing) {
  if (!kiv::testing::canMountPrivately()) GTEST_SKIP() << "no file system of the test's own can be mounted here";
  ::unsetenv("KIV_LIB_ZORAKV10");
  for (int i = 0; i < 20; ++i) makeClass("C" + IString(i));
  model->kivSave(IString(path("source.kiv")), false);
  write("previous.kiv", "KIV103\nDB KEPT\n");
  std::filesystem::create_directory(path("full"));
  for (const char* name : {"s.kiv", "new.kiv"}) {
    SCOPED_TRACE(name);
    kiv::testing::CommandResult r = kiv::testing::runOnFullFileSystem(
        path("full"), "cp '" + path("previous.kiv") + "' \"$KIV_FULL/s.kiv\"",
        std::string(SAVECHILD_PATH) + " '" + path("source.kiv") + "' \"$KIV_FULL/" + name + "\"; echo \"status $?\"; " +
            "cmp -s '" + path("previous.kiv") + "' \"$KIV_FULL/s.kiv\" && echo kept; ls -A \"$KIV_FULL\"");
    EXPECT_EQ(r.output, KivMessages::instance()->loadString(340, IString(path("full/") + name),
                                                             std::strerror(ENOSPC)).str() +
                            "\nstatus 1\nkept\n.filler\ns.kiv\n");
  }
}

// A save into a folder that may not be written (mode 0555): the message
// names the system's reason, not a damaged file, and the file there stays
// as it was.
TEST_F(MappingFileFront, ASaveIntoAReadOnlyFolderNamesTheReason) {
  ::unsetenv("KIV_LIB_ZORAKV10");
  makeClass("Alpha");
  model->kivSave(IString(path("source.kiv")), false);
  std::filesystem::create_directory(path("locked"));
  write("locked/s.kiv", "KIV103\nDB KEPT\n");
  std::filesystem::permissions(path("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  for (const char* name : {"s.kiv", "new.kiv"}) {
    SCOPED_TRACE(name);
    kiv::testing::CommandResult r = kiv::testing::runCommand(kiv::testing::keepingToPermissions(
        std::string(SAVECHILD_PATH) + " '" + path("source.kiv") + "' '" + path("locked/") + name + "'; echo \"status $?\"; ls -A '" +
        path("locked") + "'"));
    EXPECT_EQ(r.output, KivMessages::instance()->loadString(340, IString(path("locked/") + name),
                                                             std::strerror(EACCES)).str() +
                            "\nstatus 1\ns.kiv\n");
  }
  std::filesystem::permissions(path("locked"), std::filesystem::perms::owner_all);
  EXPECT_EQ(read("locked/s.kiv"), "KIV103\nDB KEPT\n");
}

// A save killed while it writes leaves its temporary file beside the
// mapping. The next run that opens or saves the mapping removes it, and
// only such files: not the temporary file of a save still running, which
// holds it locked, nor another file of a similar name.
TEST_F(MappingFileFront, ARunAfterAKilledSaveRemovesWhatItLeft) {
  namespace fs = std::filesystem;
  ::unsetenv("KIV_LIB_ZORAKV10");
  makeClass("Alpha");
  model->kivSave(IString(path("s.kiv")), false);
  const replacedFile::Target target = replacedFile::follow(path("s.kiv"));
  // A save that dies with its temporary file half written.
  auto killedSave = [&] {
    return kiv::testing::runKilledAfter([&] {
      std::string temporary;
      int fd = replacedFile::createTemporary(target, ".~", temporary);
      if (fd >= 0) replacedFile::writeAll(fd, "KIV103\nDB HALF");
      return temporary;
    });
  };
  std::string running;
  int runningFd = replacedFile::createTemporary(target, ".~", running);
  ASSERT_GE(runningFd, 0);
  write("s.kiv.~notes", "a user's own file");

  for (const bool byLoad : {true, false}) {
    SCOPED_TRACE(byLoad ? "a run that opens the mapping" : "a run that saves it");
    const std::string left = killedSave();
    ASSERT_TRUE(fs::exists(left)) << left;
    model->reset();
    if (byLoad) {
      model->kivLoad(IString(path("s.kiv")), false);
    } else {
      model->setDirty(true);
      model->kivSave(IString(path("s.kiv")), false);
    }
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(path("s.kiv.~notes")));
  }
  ::unlink(running.c_str());
  ::close(runningFd);
}

// Saves of a model of many classes, each in a process of its own, killed
// after a random time: the mapping file is always a whole file, and the
// temporary files of killed saves do not pile up. Every save writes the
// same model, so after each killed one the mapping must be byte for byte
// the file the model was saved to first; that one loads whole at the end.
TEST_F(MappingFileFront, SavesKilledAtRandomLeaveAtMostOneTemporaryFile) {
  namespace fs = std::filesystem;
  ::unsetenv("KIV_LIB_ZORAKV10");
  constexpr int classes = 400;
  for (int i = 0; i < classes; ++i) makeClass("C" + IString(i));
  model->kivSave(IString(path("source.kiv")), false);
  fs::copy_file(path("source.kiv"), path("s.kiv"));
  const std::string source = read("source.kiv");

  // Spawned rather than forked: the child execs at once, and copying the
  // test's address space for it would cost more than the save it runs.
  auto runChild = [&](std::chrono::microseconds killAfter) {
    const std::string from = path("source.kiv"), to = path("s.kiv");
    char* const argv[] = {const_cast<char*>(SAVECHILD_PATH), const_cast<char*>(from.c_str()),
                          const_cast<char*>(to.c_str()), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, SAVECHILD_PATH, nullptr, nullptr, argv, environ) != 0) return -1;
    if (killAfter.count() > 0) {
      std::this_thread::sleep_for(killAfter);
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  };
  auto started = std::chrono::steady_clock::now();
  int status = runChild(std::chrono::microseconds(0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  ASSERT_EQ(read("s.kiv"), source) << "a save of the loaded model writes the same file";

  std::srand(static_cast<unsigned>(::getpid()));
  for (int run = 0; run < 50; ++run) {
    SCOPED_TRACE(run);
    runChild(std::chrono::microseconds(1 + std::rand() % (whole.count() + 1)));
    int temporaries = 0;
    for (const auto& entry : fs::directory_iterator(dir))
      temporaries += entry.path().filename().string().rfind("s.kiv.~", 0) == 0;
    EXPECT_LE(temporaries, 1);
    ASSERT_TRUE(read("s.kiv") == source) << "the mapping is not the whole file";
  }
  model->reset();
  ASSERT_EQ(model->kivLoad(IString(path("s.kiv")), false), KivIO::LoadOk);
  EXPECT_EQ(GlobClass::instance()->getClsDict().size(), static_cast<std::size_t>(classes));
}

// Two sessions that read one mapping save it at the same instant, each in a
// process of its own: one save is written and the other is refused (744)
// naming the file, never both reported done with one change lost.
TEST_F(MappingFileFront, OfTwoSavesOfOneMappingAtOneInstantOneIsRefused) {
  write("s.kiv", "KIV103\nDB A\n");
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // Each child tells it has read the file (ready) and waits for go.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (const char* name : {"FIRST", "SECOND"}) {
      const pid_t child = ::fork();
      if (child == 0) {
        ::close(go[1]);
        ::close(ready[0]);
        int code = 3;
        try {
          FileKivIO front{IString()};
          front.kivLoad(IString(path("s.kiv")));
          clearDictionaries();
          GlobDb::instance()->createDb(new DbInfo(name, dbSkarn));
          if (::write(ready[1], "r", 1) != 1) ::_exit(4);
          char ignored;
          while (::read(go[0], &ignored, 1) < 0 && errno == EINTR) {
          }
          front.kivSave(IString(path("s.kiv")));
          code = 0;
        } catch (const IException& e) {
          code = e.errorId() == 744u ? 1 : 2;
        }
        ::_exit(code);
      }
      children.push_back(child);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char readyBoth[2];
    for (std::size_t got = 0; got < 2;) {
      const ssize_t n = ::read(ready[0], readyBoth + got, 2 - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(ready[0]);
    ::close(go[1]);  // both saves start
    std::vector<int> codes;
    for (const pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{0, 1})) << "0: saved, 1: refused with 744";
    const std::string text = read("s.kiv");
    EXPECT_TRUE(text == "KIV103\nDB FIRST\n" || text == "KIV103\nDB SECOND\n") << text;
  }
}

namespace {

// Waits for the child pid to end, for as long as limit at most, and kills
// it after that: the exit status, or -1 for a child that had to be killed
// or ended by a signal.
int exitCodeWithin(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    ::usleep(10000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Another user who may read the mapping keeps a lock on it (a shared one,
// as a reader takes): the owner's save does not wait for that user's
// program to end but is refused after a moment, naming the file and why,
// and the file keeps its text. Once the lock goes the same save works.
// The save runs in a child process, so that a save that hangs fails the
// test instead of stopping it.
TEST_F(MappingFileFront, ASaveRefusesAFileAnotherProgramKeepsLocked) {
  namespace fs = std::filesystem;
  const std::string before = "KIV103\nDB KEPT\n";
  write("s.kiv", before);
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(path("s.kiv"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::others_read);
  model->kivLoad(IString(path("s.kiv")), false);
  GlobDb::instance()->createDb(new DbInfo("CHANGED", dbSkarn));
  model->setDirty(true);

  // The holder is given the file open as descriptor 9 (the test's scratch
  // folder is private), locks it, says "locked" and keeps the lock until
  // its standard input ends. As the superuser the test runs it as another
  // user; otherwise another process of the same user holds the lock.
  int toHolder[2], fromHolder[2];
  ASSERT_EQ(::pipe(toHolder), 0);
  ASSERT_EQ(::pipe(fromHolder), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::dup2(toHolder[0], STDIN_FILENO);
    ::dup2(fromHolder[1], STDOUT_FILENO);
    ::close(toHolder[1]);
    ::close(fromHolder[0]);
    const int file = ::open(path("s.kiv").c_str(), O_RDONLY);
    if (file < 0 || ::dup2(file, 9) != 9) ::_exit(126);
    const char* hold = "flock -s 9 && echo locked && exec cat >/dev/null";
    if (::geteuid() == 0)
      ::execlp("runuser", "runuser", "-u", "daemon", "--", "sh", "-c", hold, static_cast<char*>(nullptr));
    else
      ::execlp("sh", "sh", "-c", hold, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(toHolder[0]);
  ::close(fromHolder[1]);
  char said[8] = {};
  ASSERT_EQ(::read(fromHolder[0], said, 7), 7) << "the lock was not taken";
  ASSERT_EQ(std::string(said), "locked\n");

  const pid_t saver = ::fork();
  if (saver == 0) {
    ::close(toHolder[1]);
    int code = 3;
    try {
      model->getKivIO()->kivSave(IString(path("s.kiv")));
      code = 0;
    } catch (const IException& e) {
      code = e.errorId() == 748u &&
                     std::string(e.text()) == KivMessages::instance()->loadString(748, IString(path("s.kiv"))).str()
                 ? 1
                 : 2;
    }
    ::_exit(code);
  }
  const int code = exitCodeWithin(saver, std::chrono::seconds(30));
  EXPECT_EQ(code, 1) << "0: saved, 1: refused with 748, 2: another failure, -1: hung";
  EXPECT_EQ(read("s.kiv"), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
      << "a temporary file was left behind";

  ::close(toHolder[1]);
  ::close(fromHolder[0]);
  int status = 0;
  ::waitpid(holder, &status, 0);
  model->kivSave(IString(path("s.kiv")), false);
  EXPECT_EQ(read("s.kiv"), "KIV103\nDB CHANGED\nDB KEPT\n");
}

// Two sessions Save as one new name at the same instant, each in a process
// of its own; both looked before either wrote (the writer makes them meet
// there). One is saved, the other is refused naming the file (749), and
// the file holds the text of the one that was saved.
TEST_F(MappingFileFront, OfTwoSavesAsOneNewNameAtOneInstantOneIsRefused) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const std::string name = "new" + std::to_string(round) + ".kiv";
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const std::vector<std::string> sessions = {"FIRST", "SECOND"};
    std::vector<pid_t> children;
    for (const std::string& session : sessions) {
      const pid_t child = ::fork();
      if (child == 0) {
        ::close(go[1]);
        ::close(ready[0]);
        ::setenv("FAKEKV_MEET", (std::to_string(ready[1]) + " " + std::to_string(go[0])).c_str(), 1);
        int code = 3;
        try {
          FileKivIO front{IString()};
          clearDictionaries();
          GlobDb::instance()->createDb(new DbInfo(IString(session), dbSkarn));
          front.kivSave(IString(path(name)));
          code = 0;
        } catch (const IException& e) {
          code = e.errorId() == 749u &&
                         std::string(e.text()) == KivMessages::instance()->loadString(749, IString(path(name))).str()
                     ? 1
                     : 2;
        }
        ::_exit(code);
      }
      children.push_back(child);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char both[2];
    for (std::size_t got = 0; got < 2;) {
      const ssize_t n = ::read(ready[0], both + got, 2 - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(ready[0]);
    ::close(go[1]);  // both writers go on
    std::vector<int> codes;
    for (const pid_t child : children) codes.push_back(exitCodeWithin(child, std::chrono::seconds(30)));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 1) << "0: saved, 1: refused with 749";
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 1), 1) << "0: saved, 1: refused with 749";
    const std::size_t saved = codes[0] == 0 ? 0 : 1;
    EXPECT_EQ(read(name), "KIV103\nDB " + sessions[saved] + "\n");
  }
  // Only the saved files and the call log are left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 21);
}

// A Save as to a name that was free when the user chose it: a file that
// another session saved there since is kept, and the save is refused
// naming the file (749) with the session still unsaved under its own name.
// The same name chosen over a file the user agreed to replace is replaced.
TEST_F(MappingFileFront, ASaveToANameChosenAsNewKeepsAFileThatAppearedSince) {
  const IString own(path("own.kiv"));
  model->kivSave(own, false);
  GlobDb::instance()->createDb(new DbInfo("MINE", dbSkarn));
  model->setDirty(true);
  const std::string theirs = "KIV103\nDB THEIRS\n";
  write("new.kiv", theirs);
  try {
    model->kivSaveToNewName(IString(path("new.kiv")));
    FAIL() << "saved over the file that appeared";
  } catch (const IException& e) {
    EXPECT_EQ(e.errorId(), 749u);
    EXPECT_EQ(std::string(e.text()), KivMessages::instance()->loadString(749, IString(path("new.kiv"))).str());
  }
  EXPECT_EQ(read("new.kiv"), theirs);
  EXPECT_EQ(model->getSessionName(), own);
  EXPECT_TRUE(model->isDirty());

  model->kivSave(IString(path("new.kiv")), false);
  EXPECT_EQ(read("new.kiv"), "KIV103\nDB MINE\n");
  // A later save of the same session is no save to a new name.
  model->setDirty(true);
  model->kivSave(model->getSessionName(), false);
  EXPECT_FALSE(model->isDirty());
}

namespace {

// Another process that holds a record lock (fcntl or lockf) over the whole
// of a file while the object lives.
class RecordLockHolder {
public:
  // shared: a read lock through a descriptor for reading (fcntl F_RDLCK);
  // otherwise lockf's exclusive lock through one for writing.
  RecordLockHolder(const std::string& file, bool shared) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(hold_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(hold_[1]);
      const int fd = ::open(file.c_str(), shared ? O_RDONLY : O_WRONLY);
      bool locked = false;
      if (fd >= 0 && shared) {
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        locked = ::fcntl(fd, F_SETLK, &lock) == 0;
      } else if (fd >= 0) {
        locked = ::lockf(fd, F_TLOCK, 0) == 0;
      }
      if (!locked) ::_exit(1);
      (void)!::write(ready[1], "L", 1);
      char c;
      while (::read(hold_[0], &c, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold_[0]);
    char c = 0;
    locked_ = ::read(ready[0], &c, 1) == 1 && c == 'L';
    ::close(ready[0]);
  }
  ~RecordLockHolder() { release(); }
  bool locked() const { return locked_; }
  void release() {
    if (pid_ <= 0) return;
    ::close(hold_[1]);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

private:
  pid_t pid_ = -1;
  int hold_[2] = {-1, -1};
  bool locked_ = false;
};

// A user other than the superuser to save as, where the test runs as the
// superuser, who may open any file: the owner of files the saver is to
// find unreadable.
struct Saver {
  uid_t uid = ::geteuid();
  gid_t gid = ::getegid();
  Saver() {
    if (::geteuid() != 0) return;
    const passwd* daemon = ::getpwnam("daemon");
    if (daemon) uid = daemon->pw_uid, gid = daemon->pw_gid;
  }
  // In the child that saves: becomes that user.
  bool become() const {
    if (::geteuid() != 0) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
  }
};

}  // namespace

// Another program's record lock on the mapping file, lockf's exclusive one
// or a shared fcntl lock, is waited for briefly and then refuses the save
// (748), the file unchanged, as a flock does; so it does on a mapping that
// may be written but not read (0200). A mapping that cannot be locked at
// all (no permission either way) is refused naming why (750), not replaced
// unlocked. Each save runs in a child process as a user other than the
// superuser, in the mapping's folder, so that a save that hangs fails the
// test and permissions hold.
TEST_F(MappingFileFront, ASaveHonoursRecordLocksAndRefusesAFileItCannotLock) {
  namespace fs = std::filesystem;
  const Saver saver;
  ASSERT_TRUE(::geteuid() != 0 || saver.uid != 0) << "no user to save as";
  ASSERT_EQ(::chown(dir.c_str(), saver.uid, saver.gid), 0);
  // The library and the messages are loaded before the saver gives up
  // the superuser's rights to the build tree.
  KivIO::getKivFileDLL();
  KivMessages::instance()->loadString(748);
  const std::string before = "KIV103\nDB KEPT\n";
  struct Case {
    const char* what;
    fs::perms mode;
    int lock;  // 0 none, 1 lockf (exclusive), 2 a shared fcntl lock
    unsigned long refusal;
  };
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
  unsigned long changes = 0;
  for (const Case& c : {Case{"lockf", rw, 1, 748}, Case{"shared fcntl lock", rw, 2, 748},
                        Case{"lockf on a file of mode 0200", fs::perms::owner_write, 1, 748},
                        Case{"no permission to open it", fs::perms::group_write, 0, 750}}) {
    SCOPED_TRACE(c.what);
    write("s.kiv", before);
    // Owned by the saver, except where it must find no permission: there
    // the superuser owns it, or, run as another user, the saver, whom 0020
    // leaves no permission either.
    if (::geteuid() == 0 && c.refusal != 750) {
      ASSERT_EQ(::chown(path("s.kiv").c_str(), saver.uid, saver.gid), 0);
    }
    fs::permissions(path("s.kiv"), c.mode);
    GlobDb::instance()->createDb(new DbInfo(IString("CHANGED") + IString(++changes), dbSkarn));
    std::unique_ptr<RecordLockHolder> holder;
    if (c.lock != 0) {
      holder = std::make_unique<RecordLockHolder>(path("s.kiv"), c.lock == 2);
      ASSERT_TRUE(holder->locked()) << "the lock was not taken";
    }
    const pid_t child = ::fork();
    if (child == 0) {
      int code = 3;
      if (::chdir(dir.c_str()) != 0 || !saver.become()) ::_exit(4);
      try {
        FileKivIO front{IString()};
        front.kivSave("s.kiv");
        code = 0;
      } catch (const IException& e) {
        code = e.errorId() == c.refusal ? 1 : 2;
      }
      ::_exit(code);
    }
    EXPECT_EQ(exitCodeWithin(child, std::chrono::seconds(30)), 1)
        << "0: saved, 1: refused with " << c.refusal << ", 2: another failure, -1: hung";
    fs::permissions(path("s.kiv"), rw);
    EXPECT_EQ(read("s.kiv"), before);
    for (const auto& entry : fs::directory_iterator(dir))
      EXPECT_FALSE(entry.path().filename().string().starts_with("s.kiv.~")) << "a temporary file was left behind";
    if (!holder) continue;
    // Once the lock goes the same save works.
    holder->release();
    fs::permissions(path("s.kiv"), c.mode);
    const pid_t again = ::fork();
    if (again == 0) {
      if (::chdir(dir.c_str()) != 0 || !saver.become()) ::_exit(4);
      try {
        FileKivIO front{IString()};
        front.kivSave("s.kiv");
        ::_exit(0);
      } catch (const IException&) {
        ::_exit(2);
      }
    }
    EXPECT_EQ(exitCodeWithin(again, std::chrono::seconds(30)), 0);
    fs::permissions(path("s.kiv"), rw);
    EXPECT_NE(read("s.kiv"), before);
  }
}
