// KivWfIO: the session object that a host holds while it runs the mapping
// guide alone. It owns the WFModel the host's guide book works on, tells
// whether the user finished with Done, answers the summary and the name,
// saves the mapping, lists the files of the host's project, and passes
// the creation of classes on to its observers. KivWfIOImp does the work.
//
// The order of the virtual operations is part of the hosts' interface.
#pragma once

#include "trellis/inotifier.hpp"
#include "trellis/isequence.hpp"
#include "trellis/istring.hpp"
#include "wizardapi.hpp"

#include <memory>

class WFModel;

class KivWfIOImp : public IObserver, public IStandardNotifier {
public:
  static const INotificationId mapCreateClassId;

  KivWfIOImp();
  explicit KivWfIOImp(char* name);
  ~KivWfIOImp() override;

  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;
  virtual void createMapping();
  virtual void getFiles(ISequence<IString>& files);
  virtual void deletePart(const IString&) {}
  virtual IString getSummary() { return summary_; }
  virtual IString getName() { return name_; }
  virtual int getExitOnDone();

  WFModel* model() const { return model_.get(); }
  const IString& summary() const { return summary_; }
  const IString& name() const { return name_; }

private:
  std::unique_ptr<WFModel> model_;
  IString summary_;
  IString name_;
};

class KIV_WIZARD_API KivWfIO : public IObserver, public IStandardNotifier {
public:
  static const INotificationId mapCreateClassId;

  KivWfIO();
  explicit KivWfIO(char* name);
  ~KivWfIO() override;

  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;
  virtual void createMapping();
  virtual void getFiles(ISequence<IString>& files);
  virtual IString getSummary();
  virtual IString getName();
  virtual int getExitOnDone();
  virtual void deletePart(const IString& part);

  WFModel* model() const { return imp_->model(); }
  // The session's own texts, for the C entry points of both libraries:
  // they stay valid, and unchanged, while the session lives.
  const IString& summaryText() const { return imp_->summary(); }
  const IString& nameText() const { return imp_->name(); }

private:
  std::unique_ptr<KivWfIOImp> imp_;
};
