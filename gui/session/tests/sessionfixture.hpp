// Scaffolding of the session-window tests: a session root of the wanted
// host (none, the Java IDE host, the C++ IDE host), the variant, settings
// in a scratch profile, scripted boxes, and small model objects.
#pragma once

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/services/codamodel.hpp"
#include "framework/kivsettings.hpp"
#include "kiv/testing/command.h"
#include "framework/viewlist.hpp"
#include "session/actkivload.hpp"
#include "session/sessioncnr.hpp"
#include "session/sessionview.hpp"
#include "session/tablewright.hpp"
#include "testing/gui_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

enum class Host { none, java, cpp };

// A session root that answers the host tests as an IDE host's would.
class HostModel : public codaModel {
public:
  explicit HostModel(Host host) : host_(host) {}
  bool isNoxModel() const override { return host_ == Host::java; }
  bool isKstModel() const override { return host_ == Host::cpp; }

private:
  Host host_;
};

class SessionTest : public ::testing::Test {
protected:
  void SetUp() override {
    kivtest::guiApplication();
    // The settings folder of every test in this program, removed when it ends.
    static kiv::testing::ScopedScratchDir config("kivsession");
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    source_ = std::getenv("KIV_SOURCE_DIR");
    // Each variant's template set, as the build stages it.
    std::string stage = std::getenv("KIV_STAGE_DIR");
    ::setenv("ZORASNIP", (stage + "/share/kiv/java").c_str(), 1);
    ::setenv("KIVSNIP", (stage + "/share/kiv/cpp").c_str(), 1);
    variant(true);
    // A stand-alone session greets with the start-up window; the tests of
    // that window switch it on themselves.
    KivSettings::instance()->setStartup(false);
  }
  void TearDown() override {
    Tablewright::finished();
    delete SessionView::getView();
    kivtest::processEvents();
    GlobClass::instance()->reset();
    ColumnSetDictionary::instance()->reset();
    GlobDb::instance()->reset();
    delete codaModel::pCodaModel;
    ::unsetenv("KIVLANG");
    ::unsetenv("ZORASNIP");
    ::unsetenv("KIVSNIP");
  }

  static void variant(bool java) { ::setenv("KIVLANG", java ? "JAVA" : "CPP", 1); }
  // Installs the session root before anything asks for it.
  static codaModel* useModel(Host host) {
    delete codaModel::pCodaModel;
    codaModel::pCodaModel = new HostModel(host);
    return codaModel::instance();
  }
  static SessionView* openView(const IString& file = IString()) {
    SessionView::open(nullptr, file);
    return SessionView::getView();
  }
  // Handles events until the model's background action has been reported.
  static void waitForBackground() {
    for (int i = 0; i < 2000 && modelIsBusy(); ++i) {
      kivtest::processEvents();
      usleep(5000);
    }
    kivtest::processEvents();
  }

  // A table of the session in a database of that kind, with an ID key
  // column and a NAME column.
  static tableInfo* table(const char* name, dbType kind = dbODBC) {
    auto* t = new tableInfo(QualName(kind, "SALES", "APP", name), "", false);
    ColumnSetDictionary::instance()->createTable(t);
    // Native SQL codes as a catalog reports them: INTEGER and VARCHAR.
    t->addColumn(new colInfo("ID", columnType(short(4), kind, false), "N", 10, 0, "", 0));
    t->addColumn(new colInfo("NAME", columnType(short(12), kind, false), "Y", 30, 0, "", 0));
    ISequence<IString> key;
    key.addAsLast("ID");
    t->setPrimaryKey(key);
    return t;
  }

  kivtest::ScriptedBoxService boxes;
  std::string source_;
};
