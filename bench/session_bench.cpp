// Session window speed on real mappings, of Java classes and then of C++
// ones: for each size, a mapping of that many classes (made through the
// model's class creation from tables of 12 columns, default methods
// included, and saved) is opened in the session
// window as the user's Open does: loaded on the model's worker while the
// window's tree takes each table and class as it is read. Beside it, the
// floor: the same load on the model's worker with no window open, so that
// both allocate on the same thread; and the load on the worker beside the
// same load on the calling thread. These are warm figures: the process has
// made and loaded mappings before; each is the median of five runs, with
// their spread, the three kinds taking turns, each timed until its load
// has ended (and the window's tree holds every class). As a user first
// meets it, the same open in fresh processes timed from start to exit (the
// program started again with --fresh-open FILE, which opens the window and
// ends once its tree is whole), the median of seven, beside fresh processes
// of the load alone (--fresh-load FILE) and of a plain program that reads
// the same bytes (benchfloor), each taking turns with it. Last, for each
// language, the warm open's time per class at the largest size beside the
// smallest, each beyond the time of opening an empty mapping, the three
// opened again in turn, five times each: near 1 when opening grows in step
// with the classes.
//
// Runs on the offscreen platform. Run by hand:
//     build/bench/session_bench [classes ...]   (default 500 1000 2500 5000)
#include "benchclock.hpp"
#include "benchlanguage.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/services/codamodel.hpp"
#include "trellis/iheap.hpp"
#include "framework/kivsettings.hpp"
#include "session/sessioncnr.hpp"
#include "session/sessionview.hpp"
#include "trellis-gui/iapplication.hpp"

#include <QCoreApplication>
#include <QEventLoop>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kColumns = 12;

void makeMapping(int classes) {
  codaModel* model = codaModel::instance();
  model->reset();
  model->setBatchUpdate(true);
  for (int t = 0; t < classes; ++t) {
    IString name = "TABLE" + IString(t);
    auto* table = new tableInfo(QualName(name, "OWNER", "STORES", dbODBC, "", "", "", false),
                                "Table number " + IString(t), false);
    ColumnSetDictionary::instance()->createTable(table);
    ISequence<IString> key;
    for (int c = 0; c < kColumns; ++c) {
      IString column = "COL" + IString(c);
      short code = c % 3 == 0 ? 4 : (c % 3 == 1 ? 12 : 3);  // INTEGER, VARCHAR, DECIMAL
      table->addColumn(new colInfo(column, columnType(code, dbODBC), c < 2 ? "N" : "Y", 20, code == 3 ? 2 : 0,
                                   IString(), 0));
      if (c < 2) key.addAsLast(column);
    }
    table->setPrimaryKey(key);
    model->mapCreate(table, bench::spokenLanguage().language, bench::spokenLanguage().api,
                     "Class of table " + IString(t));
  }
  model->setBatchUpdate(false);
}

void processEvents() { IApplication::processEvents(); }

// Waits in the event loop, as the user's GUI thread does, rather than
// spinning: a spinning loop would take a core from the worker.
void waitForEvents() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

// The GUI application on the offscreen platform, kept to the end of the
// process, as Qt's own statics outlive it.
void startApplication() {
  static int qtArgc = 1;
  static char name[] = "session_bench";
  static char* qtArgv[] = {name, nullptr};
  new IApplication(qtArgc, qtArgv);
  KivSettings::instance()->setStartup(false);
}

fs::path mappingFile(const fs::path& dir, int classes) {
  return dir / ("mapping" + std::to_string(classes) + ".kiv");
}

// The file opened in the session window, timed until the load has ended
// and the tree holds every class; then the window is closed and the
// session emptied, untimed. Says so when the session or the tree holds
// less than the file.
bench::Times openInWindow(const fs::path& file, int classes) {
  bench::Stopwatch watch;
  SessionView::open(nullptr, IString(file.c_str()));
  while (modelIsBusy()) waitForEvents();
  processEvents();
  const bench::Times spent = watch.elapsed();
  if (static_cast<int>(GlobClass::instance()->numElements()) != classes)
    std::printf("the open gave %zu classes, not %d\n", GlobClass::instance()->numElements(), classes);
  SessionView* view = SessionView::getView();
  std::size_t nodes = view ? view->tree()->objectCount() : 0;
  std::size_t wanted = 1 + static_cast<std::size_t>(classes) * (2 + kColumns);
  if (nodes != wanted) std::printf("the tree holds %zu nodes, not %zu\n", nodes, wanted);
  delete view;
  processEvents();
  codaModel::instance()->reset();
  return spent;
}

// A fresh process: the file opened in the session window, or loaded on the
// model's worker with no window; ends once the load is done.
int fresh(const char* file, bool window) {
  startApplication();
  if (window)
    SessionView::open(nullptr, IString(file));
  else
    codaModel::instance()->kivLoad(file, true);
  while (modelIsBusy()) waitForEvents();
  processEvents();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The heap as in kiv's programs, which the figures stand for.
  IHeap::useLargePages();
  if (argc == 3 && std::string(argv[1]) == "--fresh-open") return fresh(argv[2], true);
  if (argc == 3 && std::string(argv[1]) == "--fresh-load") return fresh(argv[2], false);
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {500, 1000, 2500, 5000};

  fs::path dir = fs::temp_directory_path() / ("kiv-session-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir / "config");
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  bench::useShippedTemplates();
  startApplication();

  // Java classes first, then C++ ones; the fresh processes inherit the
  // language.
  const int fewest = *std::min_element(sizes.begin(), sizes.end());
  const int most = *std::max_element(sizes.begin(), sizes.end());
  for (const bench::Language& language : bench::kLanguages) {
    for (int classes : sizes) {
      bench::speak(language);
      const fs::path file = mappingFile(dir, classes);
      makeMapping(classes);
      codaModel* model = codaModel::instance();
      model->kivSave(file.c_str(), false);
      model->reset();

      // Runs and floors take turns, so that a change in the machine's load
      // falls on all; each starts from an empty session, and emptying it
      // is not timed. Each load is checked to have read every class, so
      // that no figure stands for less work than its floor.
      auto loadedAll = [&](const char* what) {
        if (static_cast<int>(GlobClass::instance()->numElements()) != classes)
          std::printf("%s gave %zu classes, not %d\n", what, GlobClass::instance()->numElements(), classes);
      };
      bench::Runs shown, load, here;
      for (int run = 0; run < 5; ++run) {
        bench::Stopwatch onCaller;
        model->kivLoad(file.c_str(), false);
        here.add(onCaller.elapsed());
        loadedAll("the load on the calling thread");
        model->reset();

        bench::Stopwatch alone;
        model->kivLoad(file.c_str(), true);
        while (modelIsBusy()) waitForEvents();
        load.add(alone.elapsed());
        loadedAll("the load on the worker");
        model->reset();

        shown.add(openInWindow(file, classes));
      }
      const std::vector<std::string> open = {bench::selfPath(), "--fresh-open", file.string()};
      const bench::Fresh againstLoad = bench::freshProcesses(open, {bench::selfPath(), "--fresh-load", file.string()});
      const bench::Fresh againstRead = bench::freshProcesses(open, {KIV_BENCH_FLOOR, "read", file.string()});
      std::printf("%s, %d classes:\n", language.title, classes);
      bench::reportFresh("  open in the session window / load alone", againstLoad);
      bench::reportFresh("  open in the session window / plain read", againstRead);
      bench::report("  open in the session window (warm) / load alone", shown, load);
      bench::report("  load alone (warm) / load on the calling thread", load, here);
    }
    // The smallest and the largest mapping opened again in turn with an
    // empty one, so that a change in the machine's load falls on all three;
    // each run's time beyond the empty mapping's in the same turn, per
    // class. What every open costs whatever its size (the window, its
    // first showing) would otherwise weigh most on the smallest.
    if (fewest != most && fewest > 0) {
      bench::speak(language);
      const fs::path empty = mappingFile(dir, 0);
      makeMapping(0);
      codaModel::instance()->kivSave(empty.c_str(), false);
      codaModel::instance()->reset();
      bench::Runs smallest, largest;
      for (int run = 0; run < 5; ++run) {
        const bench::Times base = openInWindow(empty, 0);
        for (int classes : {fewest, most}) {
          const bench::Times spent = openInWindow(mappingFile(dir, classes), classes);
          (classes == fewest ? smallest : largest)
              .add({(spent.wall - base.wall) / classes, (spent.cpu - base.cpu) / classes});
        }
      }
      char label[96];
      std::snprintf(label, sizeof label, "%s, open (warm) per class beyond an empty one, %d / %d", language.title,
                    most, fewest);
      bench::report(label, largest, smallest);
    }
  }

  codaModel::instance()->reset();
  fs::remove_all(dir);
  return 0;
}
