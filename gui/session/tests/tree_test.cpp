// The mapping tree: built from the model's notifications, from the GUI
// thread and from a worker; batch mode; deletions and reset; the icons of
// classes and attributes; the pop-up menu of each kind of node.
#include "sessionfixture.hpp"

#include "framework/schemares.hpp"
#include "resources/guiids.hpp"
#include "session/actkivload.hpp"
#include "session/kivaction.hpp"
#include "session/kivnode.hpp"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// Checks that the mapping tree follows the model: tests create, rename, delete, save or load
// mappings through the model and its dictionaries, and the notifications this sends are expected
// to have changed the nodes. Nodes are then looked up by the model object they stand for, and
// their text, icon, order and expansion are compared. The model is installed before the view
// opens, and both share the global class, table and database stores, which have to be emptied
// between sessions. Pop-up menus are turned into a line of command numbers so that a whole menu
// compares as one string.
std::string menuOf(SessionCnr* tree, KivNode* node) {
  IPopUpMenu* menu = tree->buildPopUpMenu(node);
  std::string text;
  const auto& actions = tree->view()->nodeActions();
  // Counts the items only, because the view's actions have no entry for a separator. For "11213 |
  // 11212" the menu has three entries, and the two numbers come from actions 0 and 1. A menu with
  // more items than actions throws in at().
  std::size_t next = 0;
  for (QAction* a : menu->actions()) {
    if (!text.empty()) text += " ";
    if (a->isSeparator())
      text += "|";
    else
      text += std::to_string(actions.at(next++)->commandId());
  }
  // The caller owns the menu that buildPopUpMenu returns.
  delete menu;
  return text;
}

// The tree is fetched from the current view on every call, since a test may delete the view and
// open another. The node count includes the root, so an empty session counts 1.
class Tree : public SessionTest {
protected:
  SessionCnr* tree() { return SessionView::getView()->tree(); }
  std::size_t nodeCount() { return tree()->objects().size(); }
};

TEST_F(Tree, GrowsWithTheMappingAndShrinksWithDeletionsAndReset) {
  codaModel* model = useModel(Host::none);
  openView();
  KivNode* root = tree()->root();
  EXPECT_EQ(nodeCount(), 1u);
  EXPECT_EQ(root->iconText(), SchemaRes::instance()->loadString(kTextUnnamed));

  // Mapping a table adds its nodes one by one: table, class, attributes.
  tableInfo* orders = table("ORDERS");
  ClassInfo* cls = model->mapCreate(orders, langJava, apiJDBCODBC, "");
  ColumnSetNode* tableNode = tree()->findColumnSetNode(orders);
  ASSERT_NE(tableNode, nullptr);
  EXPECT_EQ(tableNode->iconText(), IString("APP.ORDERS"));
  EXPECT_EQ(tableNode->iconId(), SessionCnr::tableIcon);
  ClassNode* classNode = tree()->findClassNode(cls);
  ASSERT_NE(classNode, nullptr);
  EXPECT_EQ(tree()->parentOf(classNode), tableNode);
  // One attribute for each of the two columns, ID and NAME, that table() makes.
  ASSERT_EQ(cls->getAttributes().size(), 2u);
  EXPECT_EQ(tree()->childrenOf(classNode).size(), 2u);
  EXPECT_TRUE(tree()->itemOf(tableNode)->isExpanded());

  // The same table told twice keeps one node.
  model->notifyObservers(INotificationEvent(codaModel::mapCreateTableId, *model, IEventData(orders)));
  EXPECT_EQ(tree()->childrenOf(root).size(), 1u);

  // A table of the same name in another schema is told apart by it.
  auto* older = new tableInfo(QualName(dbODBC, "SALES", "OLD", "ORDERS"), "", false);
  ColumnSetDictionary::instance()->createTable(older);
  older->addColumn(new colInfo("ID", columnType(short(4), dbODBC, false), "N", 10, 0, "", 0));
  model->mapCreate(older, langJava, apiJDBCODBC, "");
  ASSERT_NE(tree()->findColumnSetNode(older), nullptr);
  EXPECT_EQ(tree()->findColumnSetNode(older)->iconText(), IString("OLD.ORDERS"));
  kivtest::saveShot(SessionView::getView(), "session-tree-two-schemas");
  // Deletes the table itself while its class is still mapped; the table's node must leave the root
  // all the same.
  ColumnSetDictionary::instance()->deleteTableOrView(older->getQualNameObject().getFullyQualifiedName());
  EXPECT_EQ(tree()->childrenOf(root).size(), 1u);

  // A rename shows at once.
  GlobClass::instance()->rename(cls->getName(), "Purchase");
  EXPECT_EQ(classNode->iconText(), IString("Purchase"));

  // Deleting the class takes its node and its attributes' nodes.
  attrInfo* first = cls->getAttributes().front();
  GlobClass::instance()->deleteClass(IString("Purchase"));
  EXPECT_EQ(tree()->findClassNode(cls), nullptr);
  EXPECT_EQ(tree()->findAttributeNode(first), nullptr);
  // The root and the table node of APP.ORDERS remain: a table keeps its node when its last class
  // goes.
  EXPECT_EQ(nodeCount(), 2u);

  // A reset leaves the same root alone.
  model->mapCreate(table("ITEMS"), langJava, apiJDBCODBC, "");
  model->reset();
  EXPECT_EQ(nodeCount(), 1u);
  // Comparing the pointers shows that the root was kept, not replaced by an equal one.
  EXPECT_EQ(tree()->root(), root);
}

TEST_F(Tree, BatchStartsDoNotNestAndOneStopRebuilds) {
  codaModel* model = useModel(Host::none);
  openView();
  tableInfo* orders = table("ORDERS");
  model->mapCreate(orders, langJava, apiJDBCODBC, "");
  model->notifyObservers(codaModel::batchUpdateStartId);
  // A second start without a stop between: if starts were counted, the single stop below would
  // leave the tree in batch mode.
  model->notifyObservers(codaModel::batchUpdateStartId);
  ClassInfo* second = model->mapCreate(table("ITEMS"), langJava, apiJDBCODBC, "");
  ClassInfo* first = orders->getAllClasses().front();
  GlobClass::instance()->deleteClass(first);
  // The tree leaves creations and deletions to the batch's end; only the
  // class's own node hears of its attributes going.
  EXPECT_NE(tree()->findClassNode(first), nullptr);
  EXPECT_EQ(tree()->findColumnSetNode(second->getColumnSet()), nullptr);

  model->notifyObservers(codaModel::batchUpdateStopId);
  EXPECT_FALSE(tree()->isBatchUpdateMode());
  // The node pointers after the rebuild. An equal list after the second stop means that no node
  // was made anew.
  std::vector<IContainerObject*> rebuilt = tree()->objects();
  ASSERT_NE(tree()->findClassNode(second), nullptr);
  EXPECT_EQ(tree()->findClassNode(first), nullptr);
  EXPECT_EQ(tree()->childrenOf(tree()->root()).size(), 2u);
  // A rebuild expands the tables, even one whose class has gone, and leaves the classes collapsed.
  EXPECT_TRUE(tree()->itemOf(tree()->findColumnSetNode(orders))->isExpanded());
  EXPECT_FALSE(tree()->itemOf(tree()->findClassNode(second))->isExpanded());

  model->notifyObservers(codaModel::batchUpdateStopId);  // a second stop: nothing
  EXPECT_EQ(tree()->objects(), rebuilt);
}

TEST_F(Tree, TablesMappedOnAWorkerArriveOnTheGuiThreadInOrder) {
  codaModel* model = useModel(Host::none);
  openView();
  std::vector<tableInfo*> tables;
  // The tables are made here on the GUI thread; the worker does nothing but map them.
  for (const char* name : {"A1", "A2", "A3", "A4", "A5"}) tables.push_back(table(name));
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (tableInfo* t : tables) model->mapCreate(t, langJava, apiJDBCODBC, "");
    done = true;
  });
  while (!done) kivtest::processEvents();
  // Joined only once the worker is done, because joining earlier would block the thread that has
  // to handle the events its notifications bring.
  worker.join();
  std::vector<IContainerObject*> shown = tree()->childrenOf(tree()->root());
  ASSERT_EQ(shown.size(), tables.size());
  for (std::size_t i = 0; i < tables.size(); ++i) {
    auto* node = dynamic_cast<ColumnSetNode*>(shown[i]);
    ASSERT_NE(node, nullptr);
    // Position i must hold table i, so an arrival out of turn fails even if every table is there.
    EXPECT_EQ(node->columnSet(), tables[i]);
    EXPECT_EQ(tree()->childrenOf(node).size(), 1u);
  }
}

// A load on the model's worker shows every table, class and attribute, in
// the order they were read, however many the worker queued without waiting.
TEST_F(Tree, AMappingLoadedInTheBackgroundShowsEveryNodeInFileOrder) {
  codaModel* model = useModel(Host::none);
  kiv::testing::ScopedScratchDir scratch("kivtree");
  const std::string file = (scratch.path() / "many.kiv").string();
  constexpr int tables = 300;
  // The mappings are made as one batch, before any view is open, so the tree tested below owes
  // nothing to these notifications.
  model->setBatchUpdate(true);
  for (int i = 0; i < tables; ++i) {
    char name[8];
    // Three padded digits make the order of names equal the order of creation: T002 comes before
    // T010, where T2 would come after T10. The longest name, T299, takes five bytes with its end
    // mark.
    std::snprintf(name, sizeof name, "T%03d", i);
    model->mapCreate(table(name), langJava, apiJDBCODBC, "");
  }
  model->setBatchUpdate(false);
  model->kivSave(IString(file), false);
  // Empties the model, so whatever the tree shows afterwards was read from the file.
  model->reset();

  openView(IString(file));
  waitForBackground();
  // The wait gives up after 2000 rounds of 5 ms, about ten seconds, so it has to be checked that
  // the load really ended.
  ASSERT_FALSE(modelIsBusy());
  std::vector<IContainerObject*> shown = tree()->childrenOf(tree()->root());
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(tables));
  for (int i = 0; i < tables; ++i) {
    auto* node = dynamic_cast<ColumnSetNode*>(shown[i]);
    ASSERT_NE(node, nullptr);
    char name[8];
    std::snprintf(name, sizeof name, "T%03d", i);
    EXPECT_EQ(node->iconText(), "APP." + IString(name));
    std::vector<ClassInfo*> classes = node->columnSet()->getAllClasses();
    ASSERT_EQ(classes.size(), 1u);
    ClassNode* classNode = tree()->findClassNode(classes.front());
    ASSERT_NE(classNode, nullptr);
    EXPECT_EQ(tree()->childrenOf(node), std::vector<IContainerObject*>{classNode});
    std::vector<IContainerObject*> attributes;
    // Collected in the order of the class's own attributes, so the comparison with the tree's
    // children checks order as well as presence.
    for (attrInfo* a : classes.front()->getAttributes()) attributes.push_back(tree()->findAttributeNode(a));
    EXPECT_EQ(attributes.size(), 2u);
    EXPECT_EQ(tree()->childrenOf(classNode), attributes);
  }
  // The root plus, for each table, its own node, one class and two attributes: 1 + 300 * 4 = 1201.
  // Any stray or doubled node breaks the sum.
  EXPECT_EQ(nodeCount(), 1u + tables * 4u);
}

// A file that lists its tables in another order than their names: the
// load shows them by name, each table expanded and each class collapsed.
// Later, a class mapped to a table the user collapsed goes under it
// without expanding it, and the selection stays.
TEST_F(Tree, ALoadShowsTablesByNameExpandedWhateverTheFileOrder) {
  codaModel* model = useModel(Host::none);
  kiv::testing::ScopedScratchDir scratch("kivtreename");
  const std::string file = (scratch.path() / "unsorted.kiv").string();
  constexpr int tables = 120;
  std::vector<std::string> names;
  model->setBatchUpdate(true);
  for (int i = 0; i < tables; ++i) {
    names.push_back("T" + std::to_string(i));  // T0, T1, ... T10: not the order of their names
    model->mapCreate(table(names.back().c_str()), langJava, apiJDBCODBC, "");
  }
  model->setBatchUpdate(false);
  model->kivSave(IString(file), false);
  model->reset();

  openView(IString(file));
  waitForBackground();
  ASSERT_FALSE(modelIsBusy());
  // Sorting as text gives T0, T1, T10, T100, T101 and so on, while the tables were made as T0, T1,
  // T2.
  std::sort(names.begin(), names.end());
  std::vector<IContainerObject*> shown = tree()->childrenOf(tree()->root());
  ASSERT_EQ(shown.size(), names.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i]->iconText(), IString(("APP." + names[i]).c_str()));
    EXPECT_TRUE(tree()->itemOf(shown[i])->isExpanded()) << names[i];
    std::vector<IContainerObject*> classes = tree()->childrenOf(shown[i]);
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_FALSE(tree()->itemOf(classes.front())->isExpanded()) << names[i];
    EXPECT_EQ(tree()->childrenOf(classes.front()).size(), 2u);
  }
  EXPECT_TRUE(tree()->itemOf(tree()->root())->isExpanded());

  // By the sorted names this is T1, and shown[2], selected below, is T10. Selecting a different
  // table lets the test see whether adding the class moves the selection.
  auto* collapsed = static_cast<ColumnSetNode*>(shown[1]);
  tree()->collapse(collapsed);
  tree()->setSelected(shown[2]);
  // Mapped outside a batch, so the new node is inserted into the standing tree and not made by a
  // rebuild.
  ClassInfo* second = model->mapCreate(collapsed->columnSet(), langJava, apiJDBCODBC, "Second");
  ClassNode* added = tree()->findClassNode(second);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(tree()->childrenOf(collapsed).back(), added);
  EXPECT_FALSE(tree()->itemOf(collapsed)->isExpanded());
  EXPECT_EQ(tree()->selectedObjects(), std::vector<IContainerObject*>{shown[2]});
}

// The tree shows the mapping's tables and queries in one order, whatever
// order they were made in, so that a save and a load leave it as it was.
TEST_F(Tree, TablesAndQueriesKeepOneOrderThroughASaveAndALoad) {
  codaModel* model = useModel(Host::none);
  kiv::testing::ScopedScratchDir scratch("kivtreeorder");
  const IString file((scratch.path() / "order.kiv").string().c_str());
  SessionView* view = openView();
  tableInfo* orders = table("ORDERS");
  QualNameSeq from;
  from.addAsLast(orders->getQualNameObject());
  colInfoSeq columns;
  columns.addAsLast(new colInfo("ID", columnType(short(4), dbODBC, false), "N", 10, 0, "", 0));
  SqlParamInfoPtrSeq params;
  // The query is mapped first and ITEMS last, so the order of making differs from the order of
  // names.
  model->mapCreate(model->createVO("Byid", "SELECT ID FROM APP.ORDERS", from, columns, params), langJava,
                   apiJDBCODBC, "");
  model->mapCreate(orders, langJava, apiJDBCODBC, "");
  model->mapCreate(table("ITEMS"), langJava, apiJDBCODBC, "");
  // Gives the texts and not the nodes, because the reset and the load replace the nodes while the
  // texts can still be compared.
  auto shown = [&] {
    std::vector<IString> names;
    for (IContainerObject* node : tree()->childrenOf(tree()->root()))
      names.push_back(static_cast<KivNode*>(node)->iconText());
    return names;
  };
  const std::vector<IString> made = shown();
  // Makes sure all three arrived, as two equally incomplete lists would pass the last comparison.
  ASSERT_EQ(made.size(), 3u);

  model->kivSave(file, false);
  model->reset();
  // Loads into the view that is already open, through the load action, instead of opening the view
  // on the file.
  ActKivLoad(view, file).performAction();
  waitForBackground();
  EXPECT_EQ(shown(), made);
}

TEST_F(Tree, ClassAndAttributeIconsFollowStateAndLanguage) {
  codaModel* model = useModel(Host::none);
  openView();
  struct Case {
    genLanguage language;
    genDataAPI api;
    unsigned long fresh, generated;
  };
  const Case cases[] = {{langCpp, apiODBC, kIconCppClass, kIconCppClassGenerated},
                        {langJava, apiJDBCODBC, kIconJavaClass, kIconJavaClassGenerated}};
  int n = 0;
  for (const Case& c : cases) {
    variant(c.language == langJava);  // the variant whose templates the class needs
    // The counter gives each round a table of its own, T0 and then T1, as both stay in the same
    // session.
    ClassInfo* cls = model->mapCreate(table(("T" + std::to_string(n++)).c_str()), c.language, c.api, "");
    ClassNode* node = tree()->findClassNode(cls);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(ClassNode::getIconId(cls), c.fresh);
    EXPECT_EQ(node->iconId(), c.fresh);
    // Nothing tells the tree to refresh: the node must change its icon on the class's own
    // notification, and change it back below.
    cls->setGenerated(true);
    EXPECT_EQ(node->iconId(), c.generated);
    cls->setGenerated(false);
    EXPECT_EQ(node->iconId(), c.fresh);
  }
  ClassInfo* cls = GlobClass::instance()->getClsDict().begin()->second;
  // The last attribute comes from NAME, which is not in the primary key that table() sets, so it
  // starts with the plain icon.
  attrInfo* name = cls->getAttributes().back();
  AttributeNode* node = tree()->findAttributeNode(name);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->iconId(), AttributeNode::plainIcon);
  name->setIsDataId(true);
  EXPECT_EQ(node->iconId(), AttributeNode::dataIdIcon);
  name->setIsDataId(false);
  EXPECT_EQ(node->iconId(), AttributeNode::plainIcon);
}

// One combination and the menus expected for it, written the way menuOf writes them: command
// numbers in menu order, with a bar for each separator. The java flag picks the variant as well as
// the class's language and data interface.
struct PopUpCase {
  Host host;
  bool java;
  dbType database;
  std::string root, table, cls, attribute;
};

TEST_F(Tree, EachNodesPopUpMenuPerHostVariantAndDatabase) {
  // Without a host, just the C++ variant on dbSkarn differs: its table menu has 11208 and 11209 in
  // place of 11207. The Java host cuts the root menu to 11201 and drops 11202 from the class menu;
  // the C++ host drops 11223 from the root menu.
  const PopUpCase cases[] = {
      {Host::none, true, dbODBC, "11201 | 11397 11398 | 11223", "11207 11215 | 11206 | 11204",
       "11202 11221 11222 11224 | 11205 | 11203", "11213 | 11212"},
      {Host::none, true, dbSkarn, "11201 | 11397 11398 | 11223", "11207 11215 | 11206 | 11204",
       "11202 11221 11222 11224 | 11205 | 11203", "11213 | 11212"},
      {Host::none, false, dbODBC, "11201 | 11397 11398 | 11223", "11207 11215 | 11206 | 11204",
       "11202 11221 11222 11224 | 11205 | 11203", "11213 | 11212"},
      {Host::none, false, dbSkarn, "11201 | 11397 11398 | 11223", "11208 11209 11215 | 11206 | 11204",
       "11202 11221 11222 11224 | 11205 | 11203", "11213 | 11212"},
      {Host::java, true, dbODBC, "11201", "11207 11215 | 11206 | 11204", "11221 11222 11224 | 11205 | 11203",
       "11213 | 11212"},
      {Host::cpp, false, dbODBC, "11201 | 11397 11398", "11207 11215 | 11206 | 11204",
       "11202 11221 11222 11224 | 11205 | 11203", "11213 | 11212"},
  };
  for (const PopUpCase& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.host)) + (c.java ? " Java " : " C++ ") + std::to_string(int(c.database)));
    // Set before the session opens and the class is mapped, so that the whole round runs in one
    // variant.
    variant(c.java);
    codaModel* model = useModel(c.host);
    openView();
    tableInfo* t = table("ORDERS", c.database);
    ClassInfo* cls = model->mapCreate(t, c.java ? langJava : langCpp, c.java ? apiJDBCODBC : apiODBC, "");
    EXPECT_EQ(menuOf(tree(), tree()->root()), c.root);
    EXPECT_EQ(menuOf(tree(), tree()->findColumnSetNode(t)), c.table);
    EXPECT_EQ(menuOf(tree(), tree()->findClassNode(cls)), c.cls);
    EXPECT_EQ(menuOf(tree(), tree()->findAttributeNode(cls->getAttributes().front())), c.attribute);
    EXPECT_EQ(dynamic_cast<JavaPackageNode*>(tree()->root()) != nullptr, c.host == Host::java);
    // The view goes first, so its nodes are gone before the classes and tables they stand for. The
    // stores are emptied because the next round makes the same ORDERS table again; the model
    // itself is deleted by the next useModel.
    delete SessionView::getView();
    GlobClass::instance()->reset();
    ColumnSetDictionary::instance()->reset();
    GlobDb::instance()->reset();
  }
}

// Shift+F10 opens the pop-up menu of the current node, as the Menu key
// does: the menu of the class node, with all its items.
TEST_F(Tree, ShiftF10OpensTheCurrentNodesPopUpMenu) {
  codaModel* model = useModel(Host::none);
  openView();
  ClassInfo* cls = model->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
  ClassNode* node = tree()->findClassNode(cls);
  ASSERT_NE(node, nullptr);
  tree()->setCurrentItem(tree()->itemOf(node));
  tree()->setFocus();
  // Built ahead of the key press, from a separate menu that menuOf deletes again.
  const std::string expected = menuOf(tree(), node);

  std::vector<QString> items;
  // The menu runs its own loop: it is read and closed from inside it.
  QTimer::singleShot(0, [&] {
    // If no menu came up nothing is recorded, and the count at the end fails instead of the test
    // hanging.
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* a : menu->actions()) items.push_back(a->isSeparator() ? "|" : a->text());
      // Closing the menu ends its loop, which lets the key press below return.
      menu->close();
    }
  });
  // Sent after the timer is set, since the call does not return while the menu is open.
  QTest::keyClick(tree(), Qt::Key_F10, Qt::ShiftModifier);
  kivtest::processEvents();
  // Entries are parted by single spaces, so there is one more entry than spaces. The class menu
  // "11202 11221 11222 11224 | 11205 | 11203" has 7 spaces and 8 entries, separators included, as
  // they are in the list read from the open menu.
  EXPECT_EQ(items.size(), std::size_t(std::count(expected.begin(), expected.end(), ' ') + 1)) << expected;
}

}  // namespace
