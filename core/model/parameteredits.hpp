// parameteredits.hpp - the parameters a method working copy added and
// deleted, kept until a commit replays them on the edited method.
//
// The working copies of predefined queries, user-defined methods and
// stored-procedure calls all show their parameters in their own list while
// the editor works, and separately remember what the edited method must
// lose and gain. Entries are owned here; a commit hands them on or deletes
// them, and whatever is left goes with the working copy.
#ifndef CORE_MODEL_PARAMETEREDITS_HPP
#define CORE_MODEL_PARAMETEREDITS_HPP

#include "core/model/ownedptrs.hpp"
#include "trellis/istring.hpp"

#include <memory>
#include <utility>
#include <vector>

class MethodObject;
class OOParamInfo;

// Whether a parameter the working copy lists would write a change back to
// its method's parameter on commit.
bool hasParameterChanges(const MethodObject& copy);

class ParameterEdits {
public:
  ParameterEdits() = default;
  ~ParameterEdits();

  // Deletes every entry of both lists.
  void discard();

  // The bookkeeping of statement-based working copies (queries and
  // user-defined methods): the copy's list shows a copy of an added
  // parameter, the add list keeps the parameter itself.
  void addToStatementCopy(MethodObject& copy, OOParamInfo* param);
  bool delFromStatementCopy(MethodObject& copy, const IString& name);
  void delAllFromStatementCopy(MethodObject& copy);

  // Records an added parameter: entry is what a commit hands on, shown the
  // parameter of the working copy's list that the editor changes meanwhile.
  void recordAdded(std::unique_ptr<OOParamInfo> entry, OOParamInfo* shown);

  // Deletes the edited method's parameters of the deleted entries' names,
  // gives it copies of the added entries, then lets every parameter of the
  // working copy write itself back. True when an entry was processed.
  bool replay(MethodObject& edited, MethodObject& copy);
  // Hands the added entries themselves to the edited method.
  void handOver(MethodObject& edited, const MethodObject& copy);

  OwnedPtrs<OOParamInfo> added;
  OwnedPtrs<OOParamInfo> deleted;

private:
  ParameterEdits(const ParameterEdits&) = delete;
  ParameterEdits& operator=(const ParameterEdits&) = delete;

  // An added entry becomes a copy of the parameter the working copy still
  // shows for it, so that what the editor changed after adding (a name, a
  // style, a type) is what the edited method gets.
  void takeShownState(const MethodObject& copy);
  void forget(const OOParamInfo* entry);

  std::vector<std::pair<const OOParamInfo*, OOParamInfo*>> shown_;  // added entry, the copy's parameter
};

#endif
