// servicesfixture.hpp - scaffolding of the model-root tests: a fresh model
// and empty dictionaries around each test, a scratch directory, the fake
// mapping-file library with its call log, and an observer that records
// notifications from any thread.
#ifndef CORE_SERVICES_TESTS_SERVICESFIXTURE_HPP
#define CORE_SERVICES_TESTS_SERVICESFIXTURE_HPP

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivmessages.hpp"
#include "core/codegen/codegenerator.hpp"
#include "core/services/codamodel.hpp"
#include "core/model/modelservices.hpp"
#include "ida/idaexcpt.hpp"
#include "ida/idathrd.hpp"
#include "trellis/ithread.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

// One notification as an observer saw it.
struct Seen {
  INotificationId id;
  IThreadId thread;
  unsigned long number;  // event data as a number
  std::string status;    // the model's status text at that moment
  unsigned long errorId; // of the exception of iExceptionOccurredId
  bool batch;            // the model's batch flag at that moment
  std::string text = ""; // of the exception of iExceptionOccurredId
};

class ModelRecorder : public IObserver {
public:
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    codaModel* model = codaModel::pCodaModel;
    Seen seen{event.notificationId(), IThread::currentId(), event.eventData().asUnsignedLong(),
              model ? model->getStatus().str() : std::string(), 0, model && model->isBatchUpdate()};
    if (seen.id == IDAOnThread::iExceptionOccurredId) {
      seen.errorId = event.eventData().asPointer<IDAException>()->errorId();
      seen.text = event.eventData().asPointer<IDAException>()->text();
    }
    std::lock_guard<std::mutex> guard(lock_);
    seen_.push_back(seen);
    changed_.notify_all();
    return *this;
  }
  // Waits until id has been seen; false after ten seconds.
  bool waitFor(INotificationId id) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::seconds(10), [&] { return find(id) != nullptr; });
  }
  std::vector<Seen> seen() const {
    std::lock_guard<std::mutex> guard(lock_);
    return seen_;
  }
  // The first sighting of id, copied; a default Seen with a null id when
  // there was none.
  Seen first(INotificationId id) const {
    std::lock_guard<std::mutex> guard(lock_);
    const Seen* s = find(id);
    return s ? *s : Seen{};
  }
  long count(INotificationId id) const {
    std::lock_guard<std::mutex> guard(lock_);
    long n = 0;
    for (const Seen& s : seen_) n += s.id == id;
    return n;
  }
  std::vector<std::string> statuses() const {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<std::string> texts;
    for (const Seen& s : seen_)
      if (s.id == codaModel::statusId) texts.push_back(s.status);
    return texts;
  }

private:
  const Seen* find(INotificationId id) const {
    for (const Seen& s : seen_)
      if (s.id == id) return &s;
    return nullptr;
  }
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Seen> seen_;
};

class ServicesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ::setenv("KIVLANG", "JAVA", 1);
    ::setenv("KIV_LIB_ZORAKV10", FAKEKV_PATH, 1);
    ::unsetenv("FAKEKV_SAVE");
    // The code generator's own test templates.
    std::string templates = std::string(std::getenv("KIV_SOURCE_DIR")) + "/core/codegen/tests/templates";
    ::setenv("ZORASNIP", templates.c_str(), 1);
    std::string pattern = (std::filesystem::temp_directory_path() / "kivservicesXXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    ::setenv("FAKEKV_LOG", (dir + "/calls.log").c_str(), 1);
    startDirectory = std::filesystem::current_path();
    clearDictionaries();
    model = codaModel::instance();
  }
  void TearDown() override {
    delete codaModel::pCodaModel;
    clearDictionaries();
    ModelServices::install(nullptr);
    std::filesystem::current_path(startDirectory);
    std::filesystem::remove_all(dir);
    ::unsetenv("FAKEKV_LOG");
    ::unsetenv("KIV_LIB_ZORAKV10");
    ::unsetenv("KIVLANG");
    ::unsetenv("ZORASNIP");
  }
  static void clearDictionaries() {
    GlobClass::instance()->reset();
    ColumnSetDictionary::instance()->reset();
    GlobDb::instance()->reset();
  }

  // A Java class over a table of one integer column ID, its data
  // identifier.
  static ClassInfo* makeClass(const IString& name, const IString& qualifier = "ADMIN") {
    auto* table = new tableInfo(QualName(dbSkarn, "SALES", qualifier, IString(name).upperCase()), "", false);
    ColumnSetDictionary::instance()->createTable(table);
    auto* id = new colInfo("ID", columnType(2, dbSkarn), "N", 10, 0, "", 0);
    table->addColumn(id);
    ClassInfo* cls = GlobClass::instance()->createClass(name, table, langJava, apiJDBCSkarn);
    auto* attribute = new attrInfo("id", cls, id);
    attribute->setIsDataId(true);
    cls->addAttribute(attribute);
    return cls;
  }
  // The output files of a class, part files included, as the code
  // generator names them.
  static std::vector<std::string> outputFiles(ClassInfo* cls);

  std::string path(const std::string& name) const { return dir + "/" + name; }
  void write(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The fake library's calls so far, one a line.
  std::string calls() const { return read("calls.log"); }
  static std::vector<std::string> databases() {
    std::vector<std::string> names;
    for (const auto& entry : GlobDb::instance()->getDbDict()) names.push_back(entry.first.str());
    return names;
  }
  static std::string message(unsigned long id) { return KivMessages::instance()->loadString(id).str(); }

  std::string dir;
  std::filesystem::path startDirectory;
  codaModel* model = nullptr;
};

inline std::vector<std::string> ServicesTest::outputFiles(ClassInfo* cls) {
  codeGenerator* generator = codeGenerator::instance(cls->getGenLanguage());
  generator->resolve(cls);
  ISequence<IString> names;
  generator->fileNames(names, true);
  std::vector<std::string> files;
  for (const IString& name : names) files.push_back(name.str());
  return files;
}

#endif
