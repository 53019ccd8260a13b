// The nodes of the session tree.
#include "session/kivnode.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivio.hpp"
#include "framework/schemares.hpp"
#include "resources/guiids.hpp"
#include "session/fileactions.hpp"
#include "session/generateactions.hpp"
#include "session/nodeactions.hpp"
#include "session/sessioncnr.hpp"
#include "session/sessionview.hpp"
#include "session/viewactions.hpp"
#include "trellis/itrace.hpp"

namespace {
// Nodes are made by the ten thousand: the line is only put together while
// the trace is on.
void trace(const char* what, const IString& text) {
  // Each caller passes its method name and the node's text, giving lines such as
  // "ClassNode::handleOpen=Customer" for a class of that name.
  if (ITrace::isEnabled()) ITrace::write(IString(what) + "=" + text);
}
}  // namespace

// ---- KivNode

KivNode::KivNode(const IString& text, unsigned long iconId, SessionCnr* tree)
    : IContainerObject(text, SchemaRes::instance()->loadIcon(iconId)), tree_(tree), iconId_(iconId) {}

// The observer part leaves the node's object when the node goes; an
// object deleted first (during a batch the tree waits for its end) has
// already let the node go.
KivNode::~KivNode() = default;

// The view is asked of the tree each time, so a node keeps no view pointer of its own and needs
// its tree for as long as it lives.
SessionView* KivNode::view() const { return tree_->view(); }

// The base appends nothing and leaves the list as it came; a node class with a menu overrides
// this.
void KivNode::setSelectedMenu(std::vector<std::unique_ptr<KivAction>>&) {}

// A node observes its object from its constructor on, before it is added to the tree. A change
// that comes that early only alters the node itself; the refresh is for a node the tree already
// holds.
void KivNode::showIcon(unsigned long iconId) {
  iconId_ = iconId;
  setIcon(SchemaRes::instance()->loadIcon(iconId));
  if (tree_->containsObject(this)) tree_->refresh(this);
}

// Sets the text on the node first, then redraws it under the same containment test as showIcon().
void KivNode::showText(const IString& text) {
  setIconText(text);
  if (tree_->containsObject(this)) tree_->refresh(this);
}

// The gate belongs to the view that shows the tree, so the nodes of one session window share one
// gate.
GuiThreadGate& KivNode::gate() { return view()->gate(); }

// The node class looks first, and true from its handle() ends the matter. Only what it leaves is
// tested for a rename, and a notifier that is not an InfoItem then changes nothing.
void KivNode::windowNotification(const INotificationEvent& event) {
  if (handle(event)) return;
  if (event.notificationId() == InfoItem::nameChangedId)
    if (auto* item = dynamic_cast<InfoItem*>(&event.notifier())) showText(item->getName());
}

// ---- KivFileNode

namespace {
// A missing front and an empty name both give the unnamed text, so the root of the tree has a
// label before the mapping file has a name.
IString fileNodeText(const KivIO* front) {
  IString name = front ? front->getName() : IString();
  return name.length() != 0 ? name : SchemaRes::instance()->loadString(kTextUnnamed);
}
}  // namespace

// The base is initialised before front_, so its text has to fetch the front from the model itself
// instead of reading the member. The front must exist by now, since the body observes it.
KivFileNode::KivFileNode(SessionCnr* tree)
    : KivNode(fileNodeText(codaModel::instance()->getKivIO()), icon, tree), front_(codaModel::instance()->getKivIO()) {
  trace("KivFileNode::KivFileNode", iconText());
  handleNotificationsFor(*front_);
}

KivFileNode::~KivFileNode() {
  trace("KivFileNode::~KivFileNode", iconText());
}

// The rename goes through fileNodeText() and not the base's plain getName(), so a name that
// becomes empty shows the unnamed text again. Returning true for every id keeps the base from
// handling the rename a second time.
bool KivFileNode::handle(const INotificationEvent& event) {
  if (event.notificationId() == InfoItem::nameChangedId) showText(fileNodeText(front_));
  return true;  // nothing else concerns the root
}

// The action is a temporary that runs and ends within the statement; the menu gets an object of
// its own for the same action.
void KivFileNode::handleOpen(IContainerControl*) {
  trace("KivFileNode::handleOpen", iconText());
  ActGuideClass(view()).performAction();
}

void KivFileNode::setSelectedMenu(std::vector<std::unique_ptr<KivAction>>& actions) {
  trace("KivFileNode::setSelectedMenu", iconText());
  actions.push_back(std::make_unique<ActGuideClass>(view()));
  actions.push_back(std::make_unique<ActFileSave>(view()));
  actions.push_back(std::make_unique<ActFileSaveAs>(view()));
  // Generate-all is left out for a Kst model. ActKstGenerate offers the same action under its own
  // texts.
  if (!codaModel::instance()->isKstModel()) actions.push_back(std::make_unique<ActGenerateAll>(view()));
}

// Gives the bare name, which can be empty while the node shows the unnamed text.
IString KivFileNode::getName() const { return front_->getName(); }

const void* KivFileNode::getObject() const { return front_; }

// ---- JavaPackageNode

JavaPackageNode::JavaPackageNode(SessionCnr* tree)
    : KivNode(codaModel::instance()->getKivIO()->getPackagePath(), icon, tree),
      front_(codaModel::instance()->getKivIO()),
      packagePath_(front_->getPackagePath()) {
  // The package node registers with no notifier, so its text and packagePath_ keep the path read
  // at construction. packagePath_ is read through front_, which therefore has to stay declared
  // before it.
  trace("JavaPackageNode::JavaPackageNode", iconText());
}

JavaPackageNode::~JavaPackageNode() { trace("JavaPackageNode::~JavaPackageNode", iconText()); }

void JavaPackageNode::handleOpen(IContainerControl*) {
  trace("JavaPackageNode::handleOpen", iconText());
  ActGuideClass(view()).performAction();
}

void JavaPackageNode::setSelectedMenu(std::vector<std::unique_ptr<KivAction>>& actions) {
  trace("JavaPackageNode::setSelectedMenu", iconText());
  actions.push_back(std::make_unique<ActGuideClass>(view()));
}

// This is the same pointer that KivFileNode returns, so the address alone does not tell the file
// node from the package node.
const void* JavaPackageNode::getObject() const { return front_; }

// ---- ColumnSetNode

// A table shows with its schema, as the guide listed it: two tables of one
// name in two schemas are two nodes the user must tell apart.
ColumnSetNode::ColumnSetNode(columnSetInfo* columnSet, unsigned long iconId, SessionCnr* tree)
    : KivNode(columnSet->getQualNameObject().getQualName(), iconId, tree), columnSet_(columnSet) {
  trace("ColumnSetNode::ColumnSetNode", iconText());
  handleNotificationsFor(*columnSet_);
}

ColumnSetNode::~ColumnSetNode() {
  trace("ColumnSetNode::~ColumnSetNode", iconText());
}

// The action picks the notebook by the kind of column set, so tables, views and queries share this
// one node class.
void ColumnSetNode::handleOpen(IContainerControl*) {
  trace("ColumnSetNode::handleOpen", iconText());
  ActColumnSetProperties(columnSet_, view()).performAction();
}

void ColumnSetNode::setSelectedMenu(std::vector<std::unique_ptr<KivAction>>& actions) {
  trace("ColumnSetNode::setSelectedMenu", iconText());
  DbInfo* db = columnSet_->getDbInfo();
  bool odbc = db && db->getDbType() == dbODBC;
  // The language and the database type decide the create actions: Java gets one, C++ on ODBC gets
  // one, and C++ on any other database gets two, CLI and ESQL. With the three fixed entries below,
  // the menu has four actions for Java and five for C++ without ODBC.
  if (codaEnv::isJava()) {
    actions.push_back(
        std::make_unique<ActCreateClass>(columnSet_, kCmdCreateClass, langJava, odbc ? apiODBC : apiJDBCODBC, view()));
  } else if (odbc) {
    actions.push_back(std::make_unique<ActCreateClass>(columnSet_, kCmdCreateClass, langCpp, apiODBC, view()));
  } else {
    // The two entries stand side by side in one menu, so each has its own command id, from which
    // ActCreateClass takes its texts.
    actions.push_back(std::make_unique<ActCreateClass>(columnSet_, kCmdCreateClassCli, langCpp, apiCLI, view()));
    actions.push_back(std::make_unique<ActCreateClass>(columnSet_, kCmdCreateClassEsql, langCpp, apiESQL, view()));
  }
  actions.push_back(std::make_unique<ActSpSummary>(db, view()));
  actions.push_back(std::make_unique<ActDeleteTable>(columnSet_, view()));
  actions.push_back(std::make_unique<ActColumnSetProperties>(columnSet_, view()));
}

// Differs from the node's text, which is the getQualName() form.
IString ColumnSetNode::getName() const { return columnSet_->getQualNameObject().getName(); }

// ---- ClassNode

ClassNode::ClassNode(ClassInfo* cls, unsigned long iconId, SessionCnr* tree)
    : KivNode(cls->getName(), iconId, tree), class_(cls) {
  trace("ClassNode::ClassNode", iconText());
  handleNotificationsFor(*class_);
}

ClassNode::~ClassNode() {
  trace("ClassNode::~ClassNode", iconText());
}

// Static, so the number can be worked out before a node exists. Java adds 1 and an invalid class
// adds 2 to the start of its block: valid C++ is +0, valid Java +1, invalid C++ +2, invalid Java
// +3. The generated and the plain icons must therefore each stay four consecutive numbers in that
// order.
unsigned long ClassNode::getIconId(const ClassInfo* cls) {
  genLanguage language = cls->getGenLanguage();
  // A language other than these two gets the plain C++ icon, whatever the generated flag and the
  // validity say.
  if (language != langCpp && language != langJava) {
    ITrace::write("Undefined Language");
    return kIconCppClass;
  }
  bool java = language == langJava;
  bool valid = cls->isValid();
  unsigned long icon = cls->isGenerated() ? kIconCppClassGenerated : kIconCppClass;  // C++, valid
  if (java) icon += 1;
  if (!valid) icon += 2;
  return icon;
}

bool ClassNode::handle(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  // Generation and validity both feed getIconId(), so the icon is worked out afresh from the class
  // and not from the event.
  if (id == ClassInfo::generateId || id == ClassInfo::ValidChangedId) {
    showIcon(getIconId(class_));
    return true;
  }
  if (id == ClassInfo::createAttributeId) {
    auto* attribute = event.eventData().asPointer<attrInfo>();
    KIV_ASSERT(attribute);
    ClassInfo* owner = attribute->getClassInfo();
    // The new node belongs to this method until addNode() takes it. If the tree has no node for
    // the owning class there is nowhere to hang it, and it is deleted.
    AttributeNode* node = tree()->createAttributeNode(attribute, owner);
    if (ClassNode* parent = tree()->findClassNode(owner))
      tree()->addNode(node, parent);
    else
      delete node;
    return true;
  }
  if (id == ClassInfo::deleteAttributePendingId) {
    auto* attribute = event.eventData().asPointer<attrInfo>();
    KIV_ASSERT(attribute);
    // The node is looked up by its attribute, and an attribute without a node in the tree needs no
    // work.
    if (AttributeNode* node = tree()->findAttributeNode(attribute)) tree()->removeNode(node);
    return true;
  }
  // False hands the rest to the base, which is how a class rename reaches showText().
  return false;
}

void ClassNode::handleOpen(IContainerControl*) {
  trace("ClassNode::handleOpen", iconText());
  ActClassProperties(class_, view()).performAction();
}

void ClassNode::setSelectedMenu(std::vector<std::unique_ptr<KivAction>>& actions) {
  trace("ClassNode::setSelectedMenu", iconText());
  // A Nox model gets no generate action; the other entries are the same for every model.
  if (!codaModel::instance()->isNoxModel()) actions.push_back(std::make_unique<ActGenerate>(class_, view()));
  actions.push_back(std::make_unique<ActIPOMeth>(class_, view()));
  actions.push_back(std::make_unique<ActIPOMgrMeth>(class_, view()));
  actions.push_back(std::make_unique<ActAttributeView>(class_, view()));
  actions.push_back(std::make_unique<ActDeleteClass>(class_, view()));
  actions.push_back(std::make_unique<ActClassProperties>(class_, view()));
}

IString ClassNode::getName() const { return class_->getName(); }

// ---- AttributeNode

AttributeNode::AttributeNode(attrInfo* attribute, ClassInfo* cls, unsigned long iconId, SessionCnr* tree)
    : KivNode(attribute->getName(), iconId, tree), attribute_(attribute), class_(cls) {
  trace("AttributeNode::AttributeNode", iconText());
  handleNotificationsFor(*attribute_);
}

AttributeNode::~AttributeNode() {
  trace("AttributeNode::~AttributeNode", iconText());
}

// Only the data id change is the node's own; false for the rest lets the base handle a rename.
bool AttributeNode::handle(const INotificationEvent& event) {
  if (event.notificationId() != attrInfo::dataIdChangedId) return false;
  // The icon follows the attribute's present state, so a repeated notification does no harm.
  showIcon(attribute_->isDataId() ? dataIdIcon : plainIcon);
  return true;
}

void AttributeNode::handleOpen(IContainerControl*) {
  trace("AttributeNode::handleOpen", iconText());
  ActAttrProperties(attribute_, class_, view()).performAction();
}

void AttributeNode::setSelectedMenu(std::vector<std::unique_ptr<KivAction>>& actions) {
  trace("AttributeNode::setSelectedMenu", iconText());
  // Both actions take the class as well as the attribute, because deleting has to check the
  // class's remaining data ids and its methods.
  actions.push_back(std::make_unique<ActAttrDelete>(attribute_, class_, view()));
  actions.push_back(std::make_unique<ActAttrProperties>(attribute_, class_, view()));
}

IString AttributeNode::getName() const { return attribute_->getName(); }
