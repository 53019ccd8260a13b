// KivWfIO and its implementation.
#include "kivwfio.hpp"

#include "core/catalog/rdbmodule.hpp"
#include "core/codegen/codegenerator.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/services/codamodel.hpp"
#include "trellis/itrace.hpp"
#include "wfmodel.hpp"

// Lets a host run a mapping session: KivWfIO passes its operations on to a KivWfIOImp, which owns
// the WFModel and saves through the codaModel singleton. Notifications climb the other way, from
// the model to KivWfIOImp and on to KivWfIO, and each step re-sends them under its own id. Both
// classes subscribe while they are constructed and unsubscribe in their destructors.
const INotificationId KivWfIOImp::mapCreateClassId = "KivWfIOImp::mapCreateClassId";
const INotificationId KivWfIO::mapCreateClassId = "KivWfIO::mapCreateClassId";

// ---- KivWfIOImp

KivWfIOImp::KivWfIOImp() : KivWfIOImp(nullptr) {}

KivWfIOImp::KivWfIOImp(char* name) {
  // The default constructor delegates here with null, so this runs once for each object and pairs
  // with the deinitialize in the destructor.
  RDBManager::initialize();
  model_ = std::make_unique<WFModel>();
  summary_ = "test summary string from KIV";
  name_ = name ? IString(name) : IString();
  enableNotification();
  handleNotificationsFor(*model_);
}

KivWfIOImp::~KivWfIOImp() {
  RDBManager::deinitialize();
  // Members are destroyed only after this body, so the model still exists to be unsubscribed from.
  stopHandlingNotificationsFor(*model_);
}

int KivWfIOImp::getExitOnDone() { return model_->exitOnDone(); }

void KivWfIOImp::createMapping() {
  codaModel* root = codaModel::instance();
  ITrace::write("getNodeName= " + root->getNodeName());
  // The node name is empty under every session root; the mapping file the
  // session was set up with is its session name.
  IString file = root->getSessionName();
  ITrace::write("createMapping saves under " + file);
  root->kivSave(file, false);
}

void KivWfIOImp::getFiles(ISequence<IString>& files) {
  codaModel* root = codaModel::instance();
  IString file = root->getSessionName();
  ITrace::write("the genDirectroy is " + root->getGenDirectory());
  ITrace::write("the filename  is " + file);
  root->kivSave(file, false);
  // The caller's sequence is appended to, not cleared: the session name goes first, empty if the
  // constructor got null, and the generated files follow.
  files.addAsLast(name_);
  IBag<IString> parts;
  for (const auto& [className, cls] : GlobClass::instance()->getClsDict()) {
    codeGenerator* generator = codeGenerator::instance(cls->getGenLanguage());
    // A class whose language has no generator adds no file names.
    if (!generator) continue;
    // vbFileNames takes no class, so resolve has to hand the generator the class first.
    generator->resolve(cls);
    generator->vbFileNames(parts);
  }
  for (const IString& part : parts) {
    ITrace::write("vbFileNames are: " + part);
    files.addAsLast(part);
  }
}

IObserver& KivWfIOImp::dispatchNotificationEvent(const INotificationEvent& event) {
  ITrace::write(IString("[") + event.notificationId() + "]");
  // Both ids leave as mapCreateClassId, so observers cannot tell one class from the end of a
  // batch; other ids are only traced.
  if (event.notificationId() == codaModel::mapCreateClassId || event.notificationId() == codaModel::batchUpdateStopId)
    notifyObservers(mapCreateClassId);
  return *this;
}

// ---- KivWfIO

KivWfIO::KivWfIO() : imp_(std::make_unique<KivWfIOImp>()) {
  enableNotification();
  handleNotificationsFor(*imp_);
}

KivWfIO::KivWfIO(char* name) : imp_(std::make_unique<KivWfIOImp>(name)) {
  enableNotification();
  handleNotificationsFor(*imp_);
}

KivWfIO::~KivWfIO() { stopHandlingNotificationsFor(*imp_); }

IObserver& KivWfIO::dispatchNotificationEvent(const INotificationEvent& event) {
  if (event.notificationId() == KivWfIOImp::mapCreateClassId) notifyObservers(mapCreateClassId);
  return *this;
}

void KivWfIO::createMapping() { imp_->createMapping(); }
void KivWfIO::getFiles(ISequence<IString>& files) { imp_->getFiles(files); }
IString KivWfIO::getSummary() { return imp_->getSummary(); }
IString KivWfIO::getName() { return imp_->getName(); }
int KivWfIO::getExitOnDone() { return imp_->getExitOnDone(); }
void KivWfIO::deletePart(const IString& part) { imp_->deletePart(part); }
