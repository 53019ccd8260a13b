// parseonthreadaction.hpp - parsing a language's templates in the
// background, before the first generation needs them.
//
// The action runs on the code generator's own executor, not on the model's,
// so that the session stays free for the user's own work meanwhile. Making
// a generator takes the generator's lock, so a generation that arrives
// while the parse runs waits for it and then uses its result.
#ifndef CORE_CODEGEN_PARSEONTHREADACTION_HPP
#define CORE_CODEGEN_PARSEONTHREADACTION_HPP

#include "core/model/kivtypes.hpp"
#include "ida/idathrd.hpp"

// Reports to the model root it was started for.
class ParseOnThreadAction : public IDAOnThreadAction {
public:
  ParseOnThreadAction(IStandardNotifier* model, genLanguage language);
  ~ParseOnThreadAction() override;
  // Makes the generator of the language, unless it exists.
  void execute() override;
  void executeComplete() override;
  void executeCompleteException() override;

private:
  genLanguage language_;
};

#endif
