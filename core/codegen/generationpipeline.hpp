// generationpipeline.hpp - generating many classes, writing the files of
// the classes already made while the next class is made.
//
// Making a class's files is processor work in the template engine; writing
// them is mostly work in the file system. A pipeline keeps a thread of its
// own that writes made classes' files while the caller's thread resolves
// and makes the next classes, so a run over many classes takes about the
// longer of the two instead of their sum. A few classes may wait to be
// written, so that neither thread has to wake the other for each class:
// on a busy machine a wake-up costs about as much as writing a class.
//
// The caller is told of the classes exactly as a plain loop of resolve and
// generateFiles would tell of them, only later: for each class in turn,
// announce(cls), then written(cls) once its files are on disk, or the
// error that stopped it. Both run on the caller's thread, during a later
// generate or finish. A class whose files cannot be written throws message
// 901; no class after it is written or told of, and the pipeline is then
// spent. A class that cannot be made (a template error) throws once every
// class before it has been written and told of.
#ifndef CORE_CODEGEN_GENERATIONPIPELINE_HPP
#define CORE_CODEGEN_GENERATIONPIPELINE_HPP

#include "core/codegen/codegenerator.hpp"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

class ClassInfo;
class IThread;

class GenerationPipeline {
public:
  using Step = std::function<void(ClassInfo*)>;

  GenerationPipeline(Step announce, Step written);
  // Lets the writer end the class it is writing and drops the classes that
  // still wait (a caller that stopped on an error).
  ~GenerationPipeline();
  GenerationPipeline(const GenerationPipeline&) = delete;
  GenerationPipeline& operator=(const GenerationPipeline&) = delete;

  // Resolves cls in the generator of its language, makes its files of kind
  // and hands them to the writer; tells of the classes done meanwhile.
  void generate(ClassInfo* cls, codeGenerator::fileTypes kind);
  // Tells of cls in its turn, as generate tells of a class that cannot be
  // made, and throws generationRefusal::Refused with why: nothing of cls
  // is made or written.
  [[noreturn]] void refuse(ClassInfo* cls, const IString& why);
  // Waits until every class handed over is written and reported.
  void finish();

private:
  // How many made classes may be on hand at once, being written or waiting.
  static constexpr std::size_t depth = 8;

  struct Slot {
    ClassOutputs outputs;
    ClassInfo* cls = nullptr;
    std::size_t outcome = codeGenerator::writtenAll;  // set by the writer
  };

  void writeLoop();
  // Reports the classes the writer has done, in order, until target
  // classes have been reported, waiting for the writer as needed.
  void report(std::size_t target);

  Step announce_;
  Step written_;
  Slot slots_[depth];
  // Counts of classes: handed to the writer, done by it, reported to the
  // caller. Class n lives in slots_[n % depth].
  std::size_t queued_ = 0;
  std::size_t done_ = 0;
  std::size_t reported_ = 0;

  std::mutex lock_;
  std::condition_variable changed_;
  bool writerWaits_ = false;
  std::size_t callerWants_ = 0;  // while the caller waits: the count of classes it waits for
  bool failed_ = false;  // a write failed: the writer writes nothing more
  bool quit_ = false;
  std::unique_ptr<IThread> writer_;
};

#endif
