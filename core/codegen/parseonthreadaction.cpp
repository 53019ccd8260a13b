// parseonthreadaction.cpp - the background parse of a language's templates
// and the executor it runs on.
#include "core/codegen/parseonthreadaction.hpp"

#include "core/codegen/codegenerator.hpp"
#include "ida/idathrd.hpp"
#include "trellis/itrace.hpp"

namespace {

// The parse executor reports to the model it was made for. It is forgotten
// when it goes (the runtime deletes the executor that last ran a worker
// thread when the last window closes), and it is deleted as its model goes,
// so it is never used after either.
class ParseExecutor : public IObserver {
public:
  IDAOnThread* executorFor(IStandardNotifier* model) {
    if (executor_ != nullptr && model_ == model) return executor_;
    forget();
    model_ = model;
    executor_ = new IDAOnThread(model, true);
    handleNotificationsFor(*executor_);
    handleNotificationsFor(*model_);
    return executor_;
  }

  // Deletes the executor made for model, which waits for a parse still
  // running and drops its undelivered end. Otherwise that end would arrive
  // on the GUI thread after the model has gone and tell the dead model that
  // the executor is idle, and the worker could still be asking the model's
  // session while the model is being destroyed.
  void endFor(IStandardNotifier* model) {
    if (model_ != model || executor_ == nullptr) return;
    IDAOnThread* executor = executor_;
    forget();
    delete executor;
  }

  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    if (event.notificationId() != IStandardNotifier::deleteId) return *this;
    if (&event.notifier() == executor_) {
      executor_ = nullptr;
      forget();
    } else if (&event.notifier() == model_) {
      forget();
    }
    return *this;
  }

private:
  // Stops watching, without deleting.
  void forget() {
    if (executor_ != nullptr) stopHandlingNotificationsFor(*executor_);
    if (model_ != nullptr) stopHandlingNotificationsFor(*model_);
    executor_ = nullptr;
    model_ = nullptr;
  }

  IDAOnThread* executor_ = nullptr;
  IStandardNotifier* model_ = nullptr;
};

ParseExecutor parseExecutor;

}  // namespace

void codeGenerator::startParse(genLanguage language, IStandardNotifier* model) {
  ITraceScope scope("codeGenerator::startParse(genLanguage,codaModel*)", __LINE__);
  IDAOnThread* executor = parseExecutor.executorFor(model);
  if (executor->isBusy()) return;
  if ((language != langJava && language != langCpp) || exists(language)) return;
  IDAActionReference action(new ParseOnThreadAction(model, language));
  action.executeOn(executor);
}

void codeGenerator::endParse(IStandardNotifier* model) {
  ITraceScope scope("codeGenerator::endParse(codaModel*)", __LINE__);
  parseExecutor.endFor(model);
}

ParseOnThreadAction::ParseOnThreadAction(IStandardNotifier* model, genLanguage language)
    : IDAOnThreadAction(model), language_(language) {}

ParseOnThreadAction::~ParseOnThreadAction() = default;

void ParseOnThreadAction::execute() {
  ITraceScope scope("ParseOnThreadAction::execute()", __LINE__);
  codeGenerator::instance(language_);
}

void ParseOnThreadAction::executeComplete() {
  ITrace::write("ParseOnThreadAction: templates parsed");
}

void ParseOnThreadAction::executeCompleteException() {
  ITrace::write("ParseOnThreadAction: the templates could not be parsed");
}
