// generationpipeline.cpp - the writer thread of a generation run and the
// order in which a run reports its classes.
#include "core/codegen/generationpipeline.hpp"

#include "core/codegen/generationrefusal.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/codadebug.hpp"
#include "trellis/ithread.hpp"

#include <exception>
#include <utility>

GenerationPipeline::GenerationPipeline(Step announce, Step written)
    : announce_(std::move(announce)), written_(std::move(written)) {
  writer_ = std::make_unique<IThread>([this] { writeLoop(); });
}

GenerationPipeline::~GenerationPipeline() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    quit_ = true;
  }
  changed_.notify_all();
  writer_->waitForThread();
}

// The writer sleeps while it has nothing to write, and wakes the caller
// only when the caller sleeps: each side pays for a wake-up only when the
// other ran out of work.
void GenerationPipeline::writeLoop() {
  std::unique_lock<std::mutex> hold(lock_);
  while (true) {
    while (done_ == queued_ && !quit_) {
      writerWaits_ = true;
      changed_.wait(hold);
      writerWaits_ = false;
    }
    if (quit_) return;
    Slot& slot = slots_[done_ % depth];
    bool skip = failed_;
    hold.unlock();
    std::size_t outcome = skip ? 0 : codeGenerator::writeFiles(slot.outputs);
    hold.lock();
    slot.outcome = outcome;
    if (outcome != codeGenerator::writtenAll) failed_ = true;
    ++done_;
    if (callerWants_ != 0 && done_ >= callerWants_) changed_.notify_all();
  }
}

void GenerationPipeline::report(std::size_t target) {
  std::unique_lock<std::mutex> hold(lock_);
  while (true) {
    while (reported_ < done_) {
      Slot& slot = slots_[reported_ % depth];
      ++reported_;
      hold.unlock();
      announce_(slot.cls);
      codeGenerator::throwIfFailed(slot.outputs, slot.outcome);
      written_(slot.cls);
      hold.lock();
    }
    if (reported_ >= target) return;
    callerWants_ = target;
    changed_.wait(hold, [this, target] { return done_ >= target; });
    callerWants_ = 0;
  }
}

void GenerationPipeline::generate(ClassInfo* cls, codeGenerator::fileTypes kind) {
  codeGenerator* generator = codeGenerator::instance(cls->getGenLanguage());
  if (generator == nullptr) codaDebug::assertFailed("pGen != 0", __LINE__, __FILE__);
  // With every slot taken, wait for half of them to come free: one wake-up
  // then serves several classes.
  report(queued_ - reported_ == depth ? reported_ + depth / 2 : reported_);

  Slot& slot = slots_[queued_ % depth];
  try {
    GenerationTurn turn(generator, cls);
    generator->resolve(cls);
    generator->makeFiles(kind, slot.outputs);
  } catch (...) {
    // The classes before this one are written first, as a plain loop
    // would have written them; a failure among them is the one reported.
    std::exception_ptr makeError = std::current_exception();
    report(queued_);
    announce_(cls);
    std::rethrow_exception(makeError);
  }
  slot.cls = cls;

  bool wake;
  {
    std::lock_guard<std::mutex> hold(lock_);
    ++queued_;
    wake = writerWaits_;
  }
  if (wake) changed_.notify_all();
}

void GenerationPipeline::refuse(ClassInfo* cls, const IString& why) {
  report(queued_);
  announce_(cls);
  throwLocated(generationRefusal::Refused(why, 0));
}

void GenerationPipeline::finish() { report(queued_); }
