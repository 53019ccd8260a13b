// Mapping-file speed on a real mapping: classes made through the model's
// class creation (mapCreate) from tables of 12 columns with a two-column
// primary key and a unique index, so each class has its attributes and its
// default methods from the shipped templates. Prints, in one run, first
// for Java classes and then for C++ ones:
//   - the cost of creating a class among the last 500 of the session
//     beside the first 500 (flat when creation does not grow with the
//     session): each run times a whole block of 500, per class, and the
//     session is made five times over, so that the machine's hiccups,
//     which can take a hundred times one class's cost, fall in one run;
//   - saves as a user meets them: a fresh process that loads the file and
//     saves it twice (the program started again with --fresh-save), from
//     its start to its exit, beside a plain program (benchfloor) that
//     reads the file and writes it twice the same way; the first save
//     after Open: fresh processes that load the file, time their first
//     save and the median of three more (the program started again with
//     --open-saves), the first beside the repeated; the peak memory of a
//     fresh process that loads the file and saves it once (--open-save)
//     beside one that only loads it;
//   - saving again in this process (warm), beside the same bytes written
//     through the same file calls as a save makes (writeAsSaved);
//   - loading it as a user first meets it: fresh processes timed from
//     their start to their exit, the console generator (zoracmd, asked for
//     a class the file does not hold, so that it loads and ends) and this
//     program started again with --fresh-load, each beside a plain program
//     that reads the same bytes through, a block at a time;
//   - loading it again into the emptied session of this process (warm),
//     beside the same bytes read through the same file calls as a load
//     makes (readAsLoaded); emptying the session is not timed.
//
// Each figure shows the median of its runs with their spread: seven fresh
// processes of each side, started in turn, or five runs of each side
// within this process, taking turns.
//
// Run by hand: build/bench/mappingfile_bench [classes]   (default 1000;
// 8000 classes make a file of about 40 MB). For profiling, the program
// also saves a mapping alone (--save classes file), loads a file once
// (--fresh-load file) or twice with the session closed between
// (--load-again file), loads a file and saves it twice (--fresh-save file
// copy) or once (--open-save file copy), in the language KIVLANG names
// (Java unless it names CPP).
#include "benchclock.hpp"
#include "benchlanguage.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/globclass.hpp"
#include "trellis/replacedfile.hpp"
#include "core/services/codamodel.hpp"
#include "trellis/iheap.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kColumns = 12;
constexpr int kBlock = 500;
constexpr int kRounds = 5;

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

// The save's floor: the bytes written to target through the file calls a
// save makes: the target's links followed, its folder looked through for
// temporary files of ended saves, a locked temporary file made beside it
// and written a block at a time, flushed to the disk, renamed over the
// target, and the folder flushed.
bool writeAsSaved(const fs::path& target, const std::string& bytes) {
  const replacedFile::Target followed = replacedFile::follow(target.string());
  const std::string prefix = fs::path(replacedFile::temporaryPrefix(followed.path, ".~")).filename().string();
  for (const auto& entry : fs::directory_iterator(target.parent_path()))
    if (entry.path().filename().string().starts_with(prefix)) std::printf("a temporary file was left\n");
  std::string temporary;
  const int fd = replacedFile::createTemporary(followed, ".~", temporary);
  if (fd < 0) return false;
  constexpr std::size_t block = 8192;  // the save's own block
  bool written = true;
  for (std::size_t at = 0; written && at < bytes.size(); at += block)
    written = replacedFile::writeAll(fd, std::string_view(bytes).substr(at, block));
  written = written && replacedFile::writeAndSync(fd, {}, true);
  if (written) fs::rename(temporary, followed.path);
  ::close(fd);
  if (!written) fs::remove(temporary);
  const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return written;
}

// The load's floor: the file read through the file calls a load makes:
// its links followed, its folder looked through for temporary files of
// ended saves, opened as a stream, its first bytes read for the format,
// and the whole read from the start; gives how many bytes there were.
std::size_t readAsLoaded(const fs::path& path) {
  const replacedFile::Target followed = replacedFile::follow(path.string());
  const std::string prefix = fs::path(replacedFile::temporaryPrefix(followed.path, ".~")).filename().string();
  for (const auto& entry : fs::directory_iterator(path.parent_path()))
    if (entry.path().filename().string().starts_with(prefix)) std::printf("a temporary file was left\n");
  std::ifstream in(path, std::ios::in | std::ios::binary);
  char head[4] = {};
  in.read(head, sizeof head);
  in.clear();
  in.seekg(0);
  std::string text;
  std::streambuf* buffer = in.rdbuf();
  const std::streamsize told = buffer->in_avail();
  if (told > 0) {
    text.resize(static_cast<std::size_t>(told));
    text.resize(static_cast<std::size_t>(buffer->sgetn(text.data(), told)));
  }
  static char chunk[1 << 16];
  for (std::streamsize got; (got = buffer->sgetn(chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<std::size_t>(got));
  return text.size();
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

// Loads the file, closes the session and loads the file again, as the
// warm figure does; prints the seconds of wall and CPU time of each load,
// for profiling the second beside --fresh-load.
int loadAgain(const char* file) {
  codaModel* model = codaModel::instance();
  bench::Stopwatch first;
  model->kivLoad(file, false);
  const bench::Times once = first.elapsed();
  model->reset();
  bench::Stopwatch second;
  model->kivLoad(file, false);
  const bench::Times again = second.elapsed();
  std::printf("%.6f %.6f %.6f %.6f\n", once.wall, once.cpu, again.wall, again.cpu);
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
  bench::Runs firsts, agains;
  for (int run = 0; run < runs; ++run) {
    const std::string printed = bench::runFresh({bench::selfPath(), "--open-saves", file.string(), copy.string()});
    bench::Times first, again;
    if (std::sscanf(printed.c_str(), "%lf %lf %lf %lf", &first.wall, &first.cpu, &again.wall, &again.cpu) != 4) {
      std::printf("the fresh process failed to save\n");
      return;
    }
    firsts.add(first);
    agains.add(again);
  }
  bench::report("first save after Open / save again, fresh", firsts, agains);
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

  // The session is made kRounds times over; each time, the first block of
  // classes and the last are timed, each as a whole, the tables of a block
  // made before it, untimed. The first class also parses the templates;
  // it is made alone, untimed. The last round's session stays for the
  // figures after.
  codaModel* model = codaModel::instance();
  const int block = std::min(kBlock, (classes - 1) / 2);
  bench::Runs first, last;
  for (int round = 0; round < kRounds; ++round) {
    model->reset();
    // As the mapping action does: batch mode while the classes are made.
    model->setBatchUpdate(true);
    int made = 0;
    // Makes the next count classes, gives their time per class.
    auto makeClasses = [&](int count) {
      std::vector<tableInfo*> tables;
      for (int t = made; t < made + count; ++t) tables.push_back(makeTable(t));
      bench::Stopwatch watch;
      for (int t = made; t < made + count; ++t)
        model->mapCreate(tables[static_cast<std::size_t>(t - made)], language.language, language.api,
                         "Class of table " + IString(t));
      bench::Times spent = watch.elapsed();
      made += count;
      return bench::Times{spent.wall / count, spent.cpu / count};
    };
    makeClasses(1);
    first.add(makeClasses(block));
    while (made < classes - block) makeClasses(std::min(block, classes - block - made));
    last.add(makeClasses(block));
    model->setBatchUpdate(false);
  }
  std::printf("%s: %d classes, %d columns each, default methods from the shipped templates\n", language.title,
              classes, kColumns);
  // Flat when creating a class does not grow with the session.
  char label[96];
  std::snprintf(label, sizeof label, "mapCreate of a class, last %d / first %d", block, block);
  bench::report(label, last, first);

  if (saveTo != nullptr) {
    model->kivSave(saveTo, false);
    model->reset();
    fs::remove_all(dir);
    return;
  }
  model->kivSave(saved.c_str(), false);
  const std::string bytes = readAll(saved);
  std::printf("mapping file: %.2f MB\n", static_cast<double>(bytes.size()) / 1e6);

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

  // Saving again in this process, beside the same bytes written to the
  // other file through the same file calls, taking turns.
  bench::Runs save, writeFloor;
  for (int run = 0; run < 5; ++run) {
    bench::Stopwatch saving;
    model->kivSave(saved.c_str(), false);
    save.add(saving.elapsed());
    bench::Stopwatch writing;
    if (!writeAsSaved(copy, bytes)) std::printf("the floor's write failed\n");
    writeFloor.add(writing.elapsed());
  }
  bench::report("save again (warm) / the same bytes, the same file calls", save, writeFloor);

  // The same file in fresh processes: nothing made or parsed before.
  printed = bench::runFresh({bench::selfPath(), "--fresh-load", saved.string()});
  if (std::atoi(printed.c_str()) != classes) std::printf("the fresh process loaded %s classes\n", printed.c_str());
  const std::vector<std::string> readFresh = {KIV_BENCH_FLOOR, "read", saved.string()};
  const bench::Fresh freshLoad = bench::freshProcesses({bench::selfPath(), "--fresh-load", saved.string()}, readFresh);
  const bench::Fresh freshCommand =
      bench::freshProcesses({KIV_ZORACMD, "/Q", "/MNoSuchClassInThisMapping", saved.string()}, readFresh);
  bench::reportFresh("load", freshLoad);
  bench::reportFresh("zoracmd, load", freshCommand);

  // A load fills an empty session, as opening a file does once the last
  // session is closed; closing the session (reset) comes before each load
  // and is not timed. Beside it, the same file read through the same file
  // calls, taking turns.
  bench::Runs load, readFloor;
  for (int run = 0; run < 5; ++run) {
    model->reset();
    bench::Stopwatch loading;
    model->kivLoad(saved.c_str(), false);
    load.add(loading.elapsed());
    if (static_cast<int>(GlobClass::instance()->numElements()) != classes)
      std::printf("load gave %zu classes, not %d\n", GlobClass::instance()->numElements(), classes);
    bench::Stopwatch reading;
    if (readAsLoaded(saved) != bytes.size()) std::printf("the floor's read was short\n");
    readFloor.add(reading.elapsed());
  }
  bench::report("load again (warm) / the same bytes, the same file calls", load, readFloor);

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
  if (argc == 3 && std::string(argv[1]) == "--load-again") return loadAgain(argv[2]);
  if (argc == 4 && std::string(argv[1]) == "--fresh-save") return freshSave(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "--open-saves") return openSaves(argv[2], argv[3], false);
  if (argc == 4 && std::string(argv[1]) == "--open-save") return openSaves(argv[2], argv[3], true);
  const bool saveOnly = argc == 4 && std::string(argv[1]) == "--save";
  int classes = argc > 1 ? std::atoi(argv[saveOnly ? 2 : 1]) : 1000;
  if (classes < 3) classes = 3;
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
