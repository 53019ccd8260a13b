// Mapping-file speed on a real mapping: classes made through the model's
// class creation (mapCreate) from tables of 12 columns with a two-column
// primary key and a unique index, so each class has its attributes and its
// default methods from the shipped templates. Prints, in one run, first
// for Java classes and then for C++ ones:
//   - the cost of naming and creating each class, for the first and the
//     last 500 classes (flat when creation does not grow with the session);
//   - saving the session to a file beside writing the same bytes to a file
//     the same way (temporary file flushed to the disk and renamed over the
//     target, then the folder flushed), and the same without the flushes,
//     with the time the flushes took. Saves are timed as a user meets
//     them: a fresh process that loads the file and saves it twice (the
//     program started again with --fresh-save), from its start to its
//     exit, beside a plain program (benchfloor) that reads the file and
//     writes it twice the same way; the first save after Open, as a user
//     meets it: fresh processes that load the file, time their first save
//     and the median of three more (the program started again with
//     --open-saves), the medians of seven, the first beside the repeated;
//     the peak memory of a fresh process that loads the file and saves it
//     once (--open-save) beside one that only loads it; and, warm, the
//     first save of this process, which has just made the classes, and the
//     fastest of three more saves in this process;
//   - loading it as a user first meets it: fresh processes timed from
//     their start to their exit, the console generator (zoracmd, asked for
//     a class the file does not hold, so that it loads and ends) and this
//     program started again with --fresh-load, each beside a plain program
//     that reads the same bytes through, a block at a time;
//   - loading it again into the emptied session of this process, which has
//     made and loaded the classes before, beside reading the same bytes
//     through, and closing the loaded session, timed apart (warm).
//
// A fresh-process figure is the median of seven processes of each side,
// started in turn.
//
// Run by hand: build/bench/mappingfile_bench [classes]   (default 1000;
// 8000 classes make a file of about 40 MB). For profiling, the program
// also saves a mapping alone (--save classes file), loads a file once
// (--fresh-load file), loads a file and saves it twice (--fresh-save file
// copy) or once (--open-save file copy), in the language KIVLANG names
// (Java unless it names CPP).
#include "benchclock.hpp"
#include "benchlanguage.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/services/codamodel.hpp"
#include "trellis/iheap.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kColumns = 12;
constexpr int kBlock = 500;

tableInfo* makeTable(int t) {
  IString name = "TABLE" + IString(t);
  auto* table = new tableInfo(QualName(name, "OWNER", "STORES", dbODBC, "", "", "", false),
                              "Table number " + IString(t), false);
  ColumnSetDictionary::instance()->createTable(table);
  ISequence<IString> key;
  for (int c = 0; c < kColumns; ++c) {
    IString column = "COL" + IString(c);
    short code = c % 3 == 0 ? 4 : (c % 3 == 1 ? 12 : 3);  // INTEGER, VARCHAR, DECIMAL
    IString comment = c % 2 ? IString("What column ") + IString(c) + " holds" : IString();
    table->addColumn(new colInfo(column, columnType(code, dbODBC), c < 2 ? "N" : "Y", 20, code == 3 ? 2 : 0,
                                 comment, 0));
    if (c < 2) key.addAsLast(column);
  }
  table->setPrimaryKey(key);
  SecondaryIndex index("IX" + IString(t));
  index.addColumn(table->getColumns()[2]);
  table->getUniqueIndices().push_back(index);
  return table;
}

// The read floor: the file's bytes passed through one block, as a
// streaming reader takes them; gives how many there were.
std::size_t readThrough(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  static char block[65536];
  std::size_t total = 0;
  for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) total += static_cast<std::size_t>(got);
  ::close(fd);
  return total;
}

// The file's bytes, to write them again.
std::string readAll(const fs::path& path) {
  std::string text;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0) return text;
  text.resize(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  for (ssize_t got; done < text.size() && (got = ::read(fd, text.data() + done, text.size() - done)) > 0;)
    done += static_cast<std::size_t>(got);
  text.resize(done);
  ::close(fd);
  return text;
}

// The fresh process: loads the file into the session it has just made and
// prints the classes it holds.
int freshLoad(const char* file) {
  codaModel* model = codaModel::instance();
  model->kivLoad(file, false);
  std::printf("%zu\n", GlobClass::instance()->numElements());
  model->reset();
  return 0;
}

// The fresh process's saves: loads the file and saves the session twice
// under the other name; prints the bytes saved.
int freshSave(const char* file, const char* copy) {
  codaModel* model = codaModel::instance();
  model->kivLoad(file, false);
  model->kivSave(copy, false);
  model->kivSave(copy, false);
  std::printf("%zu\n", static_cast<std::size_t>(fs::file_size(copy)));
  model->reset();
  return 0;
}

// The saves of a user who opens the file and saves it: the first save
// after the load, then, unless once, the median of three more in the same
// process; prints the wall and CPU seconds of each.
int openSaves(const char* file, const char* copy, bool once) {
  codaModel* model = codaModel::instance();
  model->kivLoad(file, false);
  bench::Stopwatch watch;
  model->kivSave(copy, false);
  const bench::Times first = watch.elapsed();
  if (!once) {
    std::vector<bench::Times> agains;
    for (int run = 0; run < 3; ++run) {
      bench::Stopwatch saving;
      model->kivSave(copy, false);
      agains.push_back(saving.elapsed());
    }
    const bench::Times again = bench::median(agains);
    std::printf("%.6f %.6f %.6f %.6f\n", first.wall, first.cpu, again.wall, again.cpu);
  }
  model->reset();
  return 0;
}

// The saves after Open in fresh processes: the medians of the first save
// and of the repeated saves that each process timed itself.
void reportOpenSaves(const fs::path& file, const fs::path& copy, int runs = 7) {
  std::vector<bench::Times> firsts, agains;
  for (int run = 0; run < runs; ++run) {
    const std::string printed = bench::runFresh({bench::selfPath(), "--open-saves", file.string(), copy.string()});
    bench::Times first, again;
    if (std::sscanf(printed.c_str(), "%lf %lf %lf %lf", &first.wall, &first.cpu, &again.wall, &again.cpu) != 4) {
      std::printf("the fresh process failed to save\n");
      return;
    }
    firsts.push_back(first);
    agains.push_back(again);
  }
  char label[96];
  std::snprintf(label, sizeof label, "first save after Open / save again, fresh, median of %d", runs);
  bench::report(label, bench::median(firsts), bench::median(agains));
}

// Every figure for the classes of the language the session speaks, in a
// folder of its own; with saveTo, only makes the classes and saves them
// there.
void run(int classes, const char* saveTo) {
  const bench::Language& language = bench::spokenLanguage();
  fs::path dir = fs::temp_directory_path() / ("kiv-mappingfile-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path saved = dir / "session.kiv";
  const fs::path copy = dir / "floor.kiv";

  codaModel* model = codaModel::instance();
  model->reset();
  // As the mapping action does: batch mode while the classes are made.
  model->setBatchUpdate(true);
  bench::Times first, last;
  for (int t = 0; t < classes; ++t) {
    tableInfo* table = makeTable(t);
    bench::Stopwatch watch;
    model->mapCreate(table, language.language, language.api, "Class of table " + IString(t));
    bench::Times spent = watch.elapsed();
    // The first class also parses the templates; it is left out.
    if (t > 0 && t <= kBlock) first += spent;
    if (t >= classes - kBlock) last += spent;
  }
  model->setBatchUpdate(false);
  std::printf("%s: %d classes, %d columns each, default methods from the shipped templates\n", language.title,
              classes, kColumns);
  std::printf("mapCreate per class: first %d %.3f ms (cpu %.3f), last %d %.3f ms (cpu %.3f), growth %.2f\n", kBlock,
              first.wall * 1e3 / kBlock, first.cpu * 1e3 / kBlock, kBlock, last.wall * 1e3 / kBlock,
              last.cpu * 1e3 / kBlock, last.cpu / first.cpu);

  if (saveTo != nullptr) {
    model->kivSave(saveTo, false);
    model->reset();
    fs::remove_all(dir);
    return;
  }
  bench::Stopwatch firstSaving;
  model->kivSave(saved.c_str(), false);
  const bench::Times firstSave = firstSaving.elapsed();
  const std::string bytes = readAll(saved);
  const double megabytes = static_cast<double>(bytes.size()) / 1e6;
  std::printf("mapping file: %.2f MB\n", megabytes);

  bench::Times save = bench::best(3, [&] { model->kivSave(saved.c_str(), false); });
  // The floor writes the bytes as a save does: a temporary file, flushed
  // to the disk, renamed over the target, and the folder flushed.
  bench::Times syncs;
  auto writeDurably = [&](bool sync) {
    fs::path temporary = copy;
    temporary += ".~" + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::printf("floor write failed\n");
    bench::Stopwatch watch;
    if (sync) ::fsync(fd);
    syncs += watch.elapsed();
    ::close(fd);
    fs::rename(temporary, copy);
    int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    bench::Stopwatch folderWatch;
    if (sync) ::fsync(folder);
    syncs += folderWatch.elapsed();
    ::close(folder);
  };
  bench::Times writeFloor = bench::best(3, [&] { writeDurably(true); });
  bench::Times writePlain = bench::best(3, [&] { writeDurably(false); });
  // The saves of a fresh process, into a file of their own; each writes
  // the default methods, which the load left to be made when first read,
  // from their classes' outlines.
  const fs::path freshCopy = dir / "fresh.kiv";
  std::string printed = bench::runFresh({bench::selfPath(), "--fresh-save", saved.string(), freshCopy.string()});
  if (std::strtoull(printed.c_str(), nullptr, 10) != bytes.size())
    std::printf("the fresh process saved %s bytes, not %zu\n", printed.c_str(), bytes.size());
  const bench::Fresh freshSave =
      bench::freshProcesses({bench::selfPath(), "--fresh-save", saved.string(), freshCopy.string()},
                            {KIV_BENCH_FLOOR, "save", saved.string(), copy.string(), "2"});
  bench::reportFresh("load + save twice", freshSave);
  // What a user meets most: Open, then Save. The first save is timed beside
  // the repeated ones of the same process, and its peak memory beside that
  // of the load alone.
  reportOpenSaves(saved, freshCopy);
  bench::reportPeak("load + save / load alone", {bench::selfPath(), "--open-save", saved.string(), freshCopy.string()},
                    {bench::selfPath(), "--fresh-load", saved.string()}, KIV_BENCH_FLOOR);
  bench::report("save, first in this process (warm)", firstSave, writeFloor);
  bench::report("save again (warm)", save, writeFloor);
  bench::report("save again (warm) / floor without fsync", save, writePlain);
  std::printf("  save %.1f MB/s (first in this process %.1f), floor %.1f MB/s (fsync of file and folder %.1f ms a "
              "write)\n",
              megabytes / save.wall, megabytes / firstSave.wall, megabytes / writeFloor.wall, syncs.wall * 1e3 / 3);

  // A load fills an empty session, as opening a file does once the last
  // session is closed; closing the session (reset) is timed on its own.
  bench::Times load, close;
  for (int run = 0; run < 3; ++run) {
    bench::Stopwatch closing;
    model->reset();
    bench::Times closed = closing.elapsed();
    bench::Stopwatch loading;
    model->kivLoad(saved.c_str(), false);
    bench::Times loaded = loading.elapsed();
    if (run == 0 || closed.wall < close.wall) close = closed;
    if (run == 0 || loaded.wall < load.wall) load = loaded;
  }
  if (static_cast<int>(GlobClass::instance()->numElements()) != classes)
    std::printf("load gave %zu classes, not %d\n", GlobClass::instance()->numElements(), classes);
  bench::Times readFloor = bench::best(3, [&] {
    if (readThrough(copy) != bytes.size()) std::printf("short read\n");
  });

  // The same file in fresh processes: nothing made or parsed before.
  printed = bench::runFresh({bench::selfPath(), "--fresh-load", saved.string()});
  if (std::atoi(printed.c_str()) != classes) std::printf("the fresh process loaded %s classes\n", printed.c_str());
  const std::vector<std::string> readFresh = {KIV_BENCH_FLOOR, "read", saved.string()};
  const bench::Fresh freshLoad = bench::freshProcesses({bench::selfPath(), "--fresh-load", saved.string()}, readFresh);
  const bench::Fresh freshCommand =
      bench::freshProcesses({KIV_ZORACMD, "/Q", "/MNoSuchClassInThisMapping", saved.string()}, readFresh);
  bench::reportFresh("load", freshLoad);
  bench::reportFresh("zoracmd, load", freshCommand);
  if (freshLoad.ran && freshCommand.ran)
    std::printf("  load %.1f MB/s, zoracmd %.1f MB/s, floor %.1f MB/s, from start to exit\n",
                megabytes / freshLoad.system.wall, megabytes / freshCommand.system.wall,
                megabytes / freshLoad.floor.wall);
  bench::report("load again (warm)", load, readFloor);
  std::printf("  load %.1f MB/s (%.1f MB/s of cpu), floor %.1f MB/s; closing the loaded session %.3f s (cpu %.3f)\n",
              megabytes / load.wall, megabytes / load.cpu, megabytes / readFloor.wall, close.wall, close.cpu);

  model->reset();
  fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  // The heap as in kiv's programs, which the figures stand for.
  IHeap::useLargePages();
  bench::useShippedTemplates();
  // The fresh processes speak the language they inherit.
  if (argc == 3 && std::string(argv[1]) == "--fresh-load") return freshLoad(argv[2]);
  if (argc == 4 && std::string(argv[1]) == "--fresh-save") return freshSave(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "--open-saves") return openSaves(argv[2], argv[3], false);
  if (argc == 4 && std::string(argv[1]) == "--open-save") return openSaves(argv[2], argv[3], true);
  const bool saveOnly = argc == 4 && std::string(argv[1]) == "--save";
  int classes = argc > 1 ? std::atoi(argv[saveOnly ? 2 : 1]) : 1000;
  if (classes < 2 * kBlock) classes = 2 * kBlock;
  if (saveOnly) {
    run(classes, argv[3]);
    return 0;
  }
  for (const bench::Language& language : bench::kLanguages) {
    bench::speak(language);
    run(classes, nullptr);
  }
  return 0;
}
