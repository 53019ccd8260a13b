// Code generator speed on a real mapping: classes made through the model's
// class creation (mapCreate, default methods included) from tables of 12
// columns with a two-column primary key, generated with the shipped Java
// and C++ template sets, through the pipeline the model's generate-all
// uses (it writes made classes' files on a second thread; the cpu figure
// counts both threads). For each language it prints, in one run:
//   - warm (after a first generation in the process, not counted, which
//     reads and parses the templates): generating every class into an
//     empty folder, beside two floors that write the same files: each
//     whole before it has its name, as the generator writes its outputs
//     (benchwrite.hpp), and plainly (open, write);
//   - warm, generating again over the outputs (nothing changed), beside a
//     floor that regenerates safely without the generator: it compares
//     each output with the file on disk and replaces, through a temporary
//     file renamed over it, only those that differ (none);
//   - the files and bytes written;
//   - the console generator (zoracmd) over the saved mapping as a user
//     runs it: fresh processes timed from start to exit, the median of
//     seven, taking turns with a plain program (benchfloor) that reads the
//     mapping and does the same work: into empty folders, it writes the
//     files zoracmd writes, each whole before it has its name; over
//     unchanged outputs, it compares each file and replaces none; and,
//     into empty folders, taking turns with cp -r of the same files;
//   - the peak memory of zoracmd generating beside zoracmd only loading
//     the mapping.
// A warm figure is the median of five runs, with their spread, taking
// turns with its floors' runs. A user's first generation, templates parsed
// and all, is what the console generator's fresh processes show.
//
// Run by hand: build/bench/codegen_bench [classes] [folder]
// (default 1000 classes, in a scratch folder under the current directory:
// /tmp may be a memory file system, which hides what renames cost).
//
// build/bench/codegen_bench --wide COLUMNS... maps one C++ class over a
// table of each number of columns (mapCreate, default methods included)
// and generates it, after a small class generated first for the templates,
// and prints the time of each per column. Its functions mapWide and
// generateWide stand apart for an instruction count. --wide-session maps
// outside a batch update, as the session window's Create class does:
//   valgrind --tool=callgrind --toggle-collect=mapWide --toggle-collect=generateWide
//   (then callgrind_annotate --inclusive=yes).
#include "benchclock.hpp"
#include "benchmapping.hpp"
#include "benchwrite.hpp"

#include "core/codegen/codegenerator.hpp"
#include "core/codegen/generationpipeline.hpp"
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Files = std::vector<std::pair<fs::path, std::string>>;

void generateAll(const fs::path& into) {
  fs::create_directories(into);
  fs::path saved = fs::current_path();
  fs::current_path(into);
  GenerationPipeline pipeline([](ClassInfo*) {}, [](ClassInfo*) {});
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict())
    pipeline.generate(cls, codeGenerator::noPartFiles);
  pipeline.finish();
  fs::current_path(saved);
}

Files filesUnder(const fs::path& dir) {
  Files files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    files.emplace_back(entry.path().lexically_relative(dir), text.str());
  }
  // In name order: two folders list the same files in orders of their own.
  std::sort(files.begin(), files.end());
  return files;
}

// The folders of the files, made before the floor is timed.
void makeFolders(const Files& files, const fs::path& into) {
  for (const auto& file : files) fs::create_directories((into / file.first).parent_path());
}

// The floor: the same files written without the generator, each whole
// before it has its name (atomic) or plainly.
void writeAll(const Files& files, const fs::path& into, bool atomic) {
  for (const auto& [path, text] : files) {
    const fs::path target = into / path;
    if (atomic) {
      bench::writeWhole(target.string(), text);
      continue;
    }
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) continue;
    bench::writeOut(fd, text);
    ::close(fd);
  }
}

// True when the file holds exactly the text.
bool holds(const fs::path& path, const std::string& text, std::string& scratch) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  bool same = ::fstat(fd, &status) == 0 && static_cast<std::size_t>(status.st_size) == text.size();
  if (same) {
    scratch.resize(text.size());
    std::size_t done = 0;
    for (ssize_t got; done < text.size() && (got = ::read(fd, scratch.data() + done, text.size() - done)) > 0;)
      done += static_cast<std::size_t>(got);
    same = done == text.size() && scratch == text;
  }
  ::close(fd);
  return same;
}

// The regeneration floor: each file that differs from its text on disk is
// replaced through a temporary file renamed over it; the rest stay.
void replaceChanged(const Files& files, const fs::path& into) {
  std::string scratch;
  for (const auto& [path, text] : files) {
    fs::path target = into / path;
    if (holds(target, text, scratch)) continue;
    writeAll({{path, text}}, into, true);
  }
}

void run(const char* title, int classes, genLanguage language, genDataAPI api, const fs::path& scratch) {
  bench::mapOrderLines(classes, language, api);
  const fs::path generated = scratch / "generated";
  const fs::path atomic = scratch / "atomic";
  const fs::path plain = scratch / "plain";

  // The first generation in the process reads and parses the templates
  // and gives the files the floors write; it is not counted.
  for (const fs::path& dir : {generated, atomic, plain}) fs::remove_all(dir);
  generateAll(generated);
  const Files files = filesUnder(generated);

  // Empty folders: a mapping generated anew. Each run of the generator and
  // of both floors starts from an empty folder, emptied untimed.
  bench::Runs generating, intoAtomic, intoPlain;
  for (int run = 0; run < 5; ++run) {
    for (const fs::path& dir : {generated, atomic, plain}) fs::remove_all(dir);
    for (const fs::path& dir : {atomic, plain}) makeFolders(files, dir);
    bench::Stopwatch watch;
    generateAll(generated);
    generating.add(watch.elapsed());
    bench::Stopwatch writingWhole;
    writeAll(files, atomic, true);
    intoAtomic.add(writingWhole.elapsed());
    bench::Stopwatch writingPlainly;
    writeAll(files, plain, false);
    intoPlain.add(writingPlainly.elapsed());
  }
  std::size_t bytes = 0;
  for (const auto& file : files) bytes += file.second.size();
  std::printf("%s: %d classes, %zu files, %.1f MB\n", title, classes, files.size(), static_cast<double>(bytes) / 1e6);
  bench::report("  generate into an empty folder (warm) / atomic", generating, intoAtomic);
  bench::report("  generate into an empty folder (warm) / plain", generating, intoPlain);

  // Over the outputs on disk: generating again after a change elsewhere,
  // which finds every output as it would write it.
  bench::Runs again, againChanged;
  for (int run = 0; run < 5; ++run) {
    bench::Stopwatch watch;
    generateAll(generated);
    again.add(watch.elapsed());
    bench::Stopwatch replacing;
    replaceChanged(files, atomic);
    againChanged.add(replacing.elapsed());
  }
  bench::report("  again over the outputs (warm) / replace changed", again, againChanged);
  if (filesUnder(generated) != files) std::printf("  the second generation wrote other files\n");

  // As a user runs it: the console generator over the saved mapping, fresh
  // processes from start to exit, beside a plain program (benchfloor) that
  // reads the mapping through and writes the same files the same way. The
  // outputs name the mapping they come from, so the console generator's
  // own first run gives the files the floor writes.
  const fs::path mapping = scratch / "mapping.kiv";
  const fs::path reference = scratch / "reference";
  const fs::path command = scratch / "zoracmd";
  const fs::path floor = scratch / "floor";
  codaModel::instance()->kivSave(mapping.c_str(), false);
  const std::vector<std::string> zoracmd = {KIV_ZORACMD, "/Q", "/F", "/D" + command.string(), mapping.string()};
  auto emptyFolders = [&] {
    for (const fs::path& dir : {command, floor}) {
      fs::remove_all(dir);
      fs::create_directories(dir);
    }
  };
  emptyFolders();
  bench::Times once;
  if (!bench::timeProcess(zoracmd, once)) std::printf("  the console generator failed\n");
  fs::rename(command, reference);
  const Files made = filesUnder(reference);
  std::size_t madeBytes = 0;
  for (const auto& file : made) madeBytes += file.second.size();
  std::printf("  zoracmd: %zu files, %.1f MB\n", made.size(), static_cast<double>(madeBytes) / 1e6);

  // Into empty folders: each run of either side starts from one.
  const bench::Fresh intoEmpty =
      bench::freshProcesses(zoracmd, {KIV_BENCH_FLOOR, "tree", reference.string(), floor.string(), mapping.string()},
                            7, emptyFolders);
  bench::reportFresh("  zoracmd, into an empty folder / write the files", intoEmpty);
  // Each start empties both folders: the floor's run was the last.
  if (filesUnder(floor) != made) std::printf("  the floor wrote other files\n");
  // The same files copied by cp -r, which a user would take for the least
  // that writing them can cost (it promises no reader a whole file).
  const bench::Fresh copied =
      bench::freshProcesses(zoracmd, {"/bin/cp", "-rT", reference.string(), floor.string()}, 7, emptyFolders);
  bench::reportFresh("  zoracmd, into an empty folder / cp -r of its output", copied);

  // Over the outputs of the runs before, which hold what each would write
  // (the first, uncounted run of each fills its folder): the floor compares
  // each file and replaces only those that differ.
  const bench::Fresh overSame =
      bench::freshProcesses(zoracmd, {KIV_BENCH_FLOOR, "same", reference.string(), floor.string(), mapping.string()});
  bench::reportFresh("  zoracmd, over unchanged outputs / compare the files", overSame);
  if (filesUnder(command) != made) std::printf("  the run over the outputs wrote other files\n");

  // What generating costs in memory beyond loading the mapping.
  bench::reportPeak("  zoracmd, generate / load alone", zoracmd,
                    {KIV_ZORACMD, "/Q", "/MNoSuchClassInThisMapping", mapping.string()}, KIV_BENCH_FLOOR);
}

// A table of that many columns of everyday types, the first two its
// primary key, mapped to one class: in a batch update as the guide maps, or
// outside one as the session's Create class does.
__attribute__((noinline)) ClassInfo* mapWide(int columns, genLanguage language, genDataAPI api, bool batch) {
  codaModel* model = codaModel::instance();
  model->reset();
  model->setBatchUpdate(batch);
  const IString name = "WIDE" + IString(columns);
  auto* table = new tableInfo(QualName(name, "SALES", "STORES", dbODBC, "", "", "", false), "A wide table", false);
  ColumnSetDictionary::instance()->createTable(table);
  const short types[] = {4, 12, 3, 93, 12, 91};  // INTEGER VARCHAR DECIMAL TIMESTAMP VARCHAR DATE
  ISequence<IString> key;
  for (int c = 0; c < columns; ++c) {
    const IString column = "COLUMN" + IString(c);
    table->addColumn(new colInfo(column, columnType(types[c % 6], dbODBC), c < 2 ? "N" : "Y", 20, 2, "", 0));
    if (c < 2) key.addAsLast(column);
  }
  table->setPrimaryKey(key);
  ClassInfo* cls = model->mapCreate(table, language, api, "Wide");
  model->setBatchUpdate(false);
  return cls;
}

__attribute__((noinline)) void generateWide(ClassInfo* cls, const fs::path& into) {
  fs::create_directories(into);
  const fs::path saved = fs::current_path();
  fs::current_path(into);
  codeGenerator* generator = codeGenerator::instance(cls->getGenLanguage());
  generator->resolve(cls);
  generator->generateFiles(codeGenerator::noPartFiles);
  fs::current_path(saved);
}

int wide(int argc, char** argv, bool batch) {
  const fs::path scratch = fs::current_path() / ("kiv-codegen-wide-" + std::to_string(::getpid()));
  ::setenv("KIVLANG", "CPP", 1);
  // The templates read and parsed first, uncounted.
  generateWide(mapWide(3, langCpp, apiODBC, batch), scratch / "warm");
  for (int a = 2; a < argc; ++a) {
    const int columns = std::atoi(argv[a]);
    bench::Stopwatch mapping;
    ClassInfo* cls = mapWide(columns, langCpp, apiODBC, batch);
    const double mapped = mapping.elapsed().cpu;
    bench::Stopwatch generating;
    generateWide(cls, scratch / ("wide" + std::to_string(columns)));
    const double generated = generating.elapsed().cpu;
    std::printf("C++, one class of %d columns%s: mapCreate %.3f s (%.1f us a column), generation %.3f s (%.1f us a column)\n",
                columns, batch ? "" : " outside a batch", mapped, mapped * 1e6 / columns, generated, generated * 1e6 / columns);
  }
  codaModel::instance()->reset();
  fs::remove_all(scratch);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The heap as in kiv's programs, which the figures stand for.
  IHeap::useLargePages();
  ::setenv("ZORASNIP", KIV_SOURCE_DIR "/templates/java", 1);
  ::setenv("KIVSNIP", KIV_SOURCE_DIR "/templates/cpp", 1);
  if (argc > 1 && std::string(argv[1]) == "--wide") return wide(argc, argv, true);
  if (argc > 1 && std::string(argv[1]) == "--wide-session") return wide(argc, argv, false);
  int classes = argc > 1 ? std::atoi(argv[1]) : 1000;
  fs::path scratch = argc > 2 ? fs::path(argv[2]) : fs::current_path() / ("kiv-codegen-bench-" + std::to_string(::getpid()));
  scratch = fs::absolute(scratch);
  ::setenv("ZORASNIP", KIV_SOURCE_DIR "/templates/java", 1);
  ::setenv("KIVSNIP", KIV_SOURCE_DIR "/templates/cpp", 1);

  ::setenv("KIVLANG", "JAVA", 1);
  run("Java", classes, langJava, apiJDBCODBC, scratch / "java");
  ::setenv("KIVLANG", "CPP", 1);
  run("C++", classes, langCpp, apiODBC, scratch / "cpp");

  codaModel::instance()->reset();
  fs::remove_all(scratch);
  return 0;
}
