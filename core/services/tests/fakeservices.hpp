// fakeservices.hpp - catalog and mapping as the model's actions see them, recorded instead of done. Modules are tags: the
// address of skarnModule or odbcModule.
#ifndef CORE_SERVICES_TESTS_FAKESERVICES_HPP
#define CORE_SERVICES_TESTS_FAKESERVICES_HPP

#include "core/model/codaenv.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/services/codamodel.hpp"
#include "core/model/modelservices.hpp"
#include "trellis/iexception.hpp"
#include "trellis/ithread.hpp"

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

// Aligned as any object is, as the tags are bound to references of a module
// type; a char's own placement would make that binding undefined.
alignas(std::max_align_t) inline char skarnTag;
alignas(std::max_align_t) inline char odbcTag;
inline RDBModule* const skarnModule = reinterpret_cast<RDBModule*>(&skarnTag);
inline RDBModule* const odbcModule = reinterpret_cast<RDBModule*>(&odbcTag);

class FakeServices : public ModelServices {
public:
  // One call: what was asked, on which thread, in which directory, and
  // whether the model was in a batch update then.
  struct Call {
    std::string what;
    IThreadId thread;
    std::string directory;
    bool batch;
  };

  RDBModule* createRDBModule(const IString& datastore) override {
    record("module " + datastore.str());
    return datastore == "ODBC" ? odbcModule : skarnModule;
  }
  dbType getDbType(RDBModule& module) override { return &module == odbcModule ? dbODBC : dbSkarn; }
  void connect(RDBModule&, const IString& database) override {
    record("connect " + database.str());
    if (connectFails) throw IException("The data source refused the connection.");
  }
  void getTableNames(RDBModule&, QualNameSeq& names, const IString& owner, const IString& name,
                     const IString& type) override {
    record("tables " + owner.str() + " " + name.str() + " " + type.str());
    names.addAsLast(QualName("ADMIN", "EMP"));
  }
  void getStoreProcs(RDBModule&, ISequence<IString>& names, const IString& owner) override {
    record(owner.isEmpty() ? std::string("procedures") : "procedures " + owner.str());
    names.addAsLast("PROC1");
  }
  bool getStoreProcParams(RDBModule&, const IString& procedure, SqlParamInfoPtrSeq& params) override {
    record("parameters " + procedure.str());
    params.addAsLast(new SqlParamInfo("P1"));
    return paramsReadable;
  }
  bool getStatementInfo(RDBModule&, const IString& statement, MngColInfoSeq&, SqlParamInfoPtrSeq&) override {
    record("describe " + statement.str());
    return true;
  }
  void startInitializeCatalog() override { record("initialize"); }
  void deinitializeCatalog() override { record("deinitialize"); }
  columnSetInfo* dbLoad(QualName& table, RDBModule&) override {
    record("load " + table.getName().str());
    return nullptr;
  }
  ClassInfo* mapCreate(columnSetInfo*, genLanguage, genDataAPI, const IString& comment) override {
    record("map " + comment.str());
    return nullptr;
  }

  std::vector<Call> calls() const {
    std::lock_guard<std::mutex> guard(lock_);
    return calls_;
  }
  std::vector<std::string> whats() const {
    std::vector<std::string> texts;
    for (const Call& c : calls()) texts.push_back(c.what);
    return texts;
  }

  bool paramsReadable = true;
  bool connectFails = false;

private:
  void record(const std::string& what) {
    codaModel* model = codaModel::pCodaModel;
    std::lock_guard<std::mutex> guard(lock_);
    calls_.push_back({what, IThread::currentId(), codaEnv::getCWD().str(), model && model->isBatchUpdate()});
  }
  mutable std::mutex lock_;
  std::vector<Call> calls_;
};

#endif
