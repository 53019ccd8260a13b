// modelservices.cpp - the session root as the model root that the model's
// default services hand the table mapping and background failures to.
//
// The services' interface lies in core/model, below the catalog that
// implements it; the session root lies here, above the catalog, so it
// installs itself when the library loads instead of being called by name.
#include "core/model/modelservices.hpp"

#include "core/services/codamodel.hpp"

namespace {

class SessionRoot : public ModelServices::Root {
public:
  IStandardNotifier* notifier() override { return codaModel::instance(); }
  columnSetInfo* dbLoad(QualName& table, RDBModule& module) override {
    return codaModel::instance()->dbLoad(table, module);
  }
  ClassInfo* mapCreate(columnSetInfo* columnSet, genLanguage language, genDataAPI api,
                       const IString& classComment) override {
    return codaModel::instance()->mapCreate(columnSet, language, api, classComment);
  }
};

const bool sessionRootInstalled = [] {
  static SessionRoot root;
  ModelServices::installRoot(&root);
  return true;
}();

}  // namespace
