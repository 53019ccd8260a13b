// Tests of the class dictionary: name clashes with generated names in both
// variants, renames, attribute operations by name, the attribute iteration
// and reset.
#include "modelfixture.hpp"

#include "core/model/sqlstatementinfo.hpp"
#include "core/model/userdefinedmethod.hpp"

namespace {

using GlobClassTest = ModelTest;

TEST_F(GlobClassTest, JavaNamesClashWithGeneratedNames) {
  tableInfo* t = table("T");
  javaClass("Customer", t);
  javaClass("Order", t);
  GlobClass& classes = *GlobClass::instance();
  const struct { const char* name; bool clash; } cases[] = {
      {"CustomerManager", true},   // Customer plus "Manager"
      {"customer", true},          // case is ignored
      {"ORDERDATAIDFORM", true},
      {"Cust", false},
      {"Custom", false},
      {"Ord", false},
      {"CustomerManagerX", false},
  };
  for (const auto& c : cases) EXPECT_EQ(classes.containsClass(c.name, true, ""), c.clash) << c.name;
  EXPECT_FALSE(classes.containsClass("customer", false, ""));
  EXPECT_TRUE(classes.containsClass("Customer", false, ""));
  // The class being renamed does not clash with itself...
  EXPECT_FALSE(classes.containsClass("CUSTOMERFORM", true, "CUSTOMER"));

  // ...but a new name whose generated names hit a class does.
  javaClass("CustForm", t);
  EXPECT_TRUE(classes.containsClass("Cust", true, ""));

  EXPECT_TRUE(classes.renameValid("Customer", "CUSTOMER"));
  // Each refusal names the class met: one of the name, one that generates
  // the name, or one that the name would generate.
  EXPECT_KIV_MESSAGE(classes.rename("Order", "customer"), 504);
  EXPECT_KIV_MESSAGE(classes.rename("Order", "CustomerForm"), 556, "Customer", "CustomerForm");
  EXPECT_KIV_MESSAGE(classes.rename("Order", "customerdataidmanager"), 556, "Customer", "CustomerDataIdManager");
  EXPECT_KIV_MESSAGE(classes.rename("Order", "Cust"), 557, "CustForm");
  EXPECT_NE(classes.findClass("Order", false), nullptr);

  classes.rename("Customer", "Client");
  EXPECT_EQ(classes.findClass("Customer", false), nullptr);
  ASSERT_NE(classes.findClass("Client", false), nullptr);
  EXPECT_EQ(classes.findClass("Client", false)->getName(), "Client");
  EXPECT_KIV_MESSAGE(classes.rename("Client", "int"), 506, "Java", "int", why(664));
  EXPECT_NE(classes.findClass("Client", false), nullptr);

  // The old name given as the class's own name: the class is keyed once.
  ClassInfo* client = classes.findClass("Client", false);
  std::size_t count = classes.numElements();
  classes.rename(client->getName(), "Patron");
  EXPECT_EQ(classes.numElements(), count);
  EXPECT_EQ(classes.findClass("Client", false), nullptr);
  EXPECT_EQ(classes.findClass("Patron", false), client);
}

TEST_F(GlobClassTest, RenamingToOwnGeneratedBaseIsRefused) {
  javaClass("FooManager", table("T"));
  EXPECT_FALSE(GlobClass::instance()->renameValid("FooManager", "Foo"));
}

TEST_F(GlobClassTest, CppNamesClashWithShortSuffixes) {
  ::setenv("KIVLANG", "CPP", 1);
  GlobClass& classes = *GlobClass::instance();
  classes.createClass("Acct", table("T"), langCpp, apiODBC);
  EXPECT_TRUE(classes.containsClass("AcctD", true, ""));
  EXPECT_TRUE(classes.containsClass("AcctManagerTemplate", true, ""));
  EXPECT_FALSE(classes.containsClass("AcctManager2", true, ""));
  EXPECT_FALSE(classes.containsClass("AcctBeanInfo", true, ""));  // a Java suffix
  EXPECT_EQ(classes.findClass("acctf", true)->getName(), "Acct");
}

TEST_F(GlobClassTest, FindClassBySuffixOrExactName) {
  GlobClass& classes = *GlobClass::instance();
  ClassInfo* customer = javaClass("Customer", table("T"));
  EXPECT_EQ(classes.findClass("CustomerDataIdManager", true), customer);
  EXPECT_EQ(classes.findClass("customer", true), nullptr);
  EXPECT_EQ(classes.findClass("Customer", true), customer);
  EXPECT_EQ(classes.findClass("CustomerDataIdManager", false), nullptr);
}

// The clash rules follow every change of the dictionary: renames, deletes,
// and names that differ only in case.
TEST_F(GlobClassTest, ClashesFollowRenamesAndDeletes) {
  GlobClass& classes = *GlobClass::instance();
  tableInfo* t = table("T");
  javaClass("Order", t);
  // A key of its own, not checked for clashes, in a package of its own.
  classes.createClass("ORDER", t, langJava, apiJDBCSkarn)->setPackageName("upper");
  classes.rename("Order", "Invoice");
  EXPECT_TRUE(classes.containsClass("OrderForm", true, ""));  // ORDER is still there
  classes.deleteClass("ORDER");
  EXPECT_FALSE(classes.containsClass("OrderForm", true, ""));
  EXPECT_FALSE(classes.containsClass("Ord", true, ""));
  EXPECT_TRUE(classes.containsClass("invoicemanager", true, ""));
  EXPECT_FALSE(classes.containsClass("invoicemanager", true, "INVOICE"));

  // "XDataIdManager" is a name of both X and XDataId: the first class by
  // name generates it.
  ClassInfo* x = javaClass("X", t);
  ClassInfo* xDataId = classes.createClass("XDataId", t, langJava, apiJDBCSkarn);
  EXPECT_EQ(classes.findClass("XDATAIDMANAGER", true), x);
  classes.deleteClass(x);
  EXPECT_EQ(classes.findClass("XDATAIDMANAGER", true), xDataId);
}

TEST_F(GlobClassTest, CreatingATakenNameIsRefused) {
  GlobClass& classes = *GlobClass::instance();
  tableInfo* t = table("T");
  ClassInfo* first = javaClass("Customer", t);
  EXPECT_KIV_MESSAGE(javaClass("Customer", t), 504);
  EXPECT_EQ(classes.numElements(), 1u);
  EXPECT_EQ(t->getAllClasses(), std::vector<ClassInfo*>{first});
}

TEST_F(GlobClassTest, AttributeOperationsByName) {
  GlobClass& classes = *GlobClass::instance();
  tableInfo* t = table("T");
  colInfo* id = column(t, "ID");
  colInfo* name = column(t, "NAME");
  javaClass("Customer", t);

  attrInfo* a = classes.createAttr("Customer", "Id", id);
  EXPECT_EQ(classes.findAttr("Customer", "Id"), a);
  EXPECT_EQ(classes.findAttr("Nobody", "Id"), nullptr);
  // With one attribute left nothing can be deleted, named or not.
  EXPECT_KIV_MESSAGE(classes.deleteAttr("Customer", "Id"), 508);
  EXPECT_KIV_MESSAGE(classes.deleteAttr("Customer", "missing"), 508);

  attrInfo* n = classes.createAttr("Customer", "name", name);
  EXPECT_EQ(classes.deleteAttr("Customer", "missing"), -1);
  // "Id" is taken by another attribute, and "id" meets it in its
  // accessors: the refusal names the attribute it meets. A change of the
  // first letter's case of one's own name is taken.
  EXPECT_KIV_MESSAGE(classes.renameAttr("Customer", "name", "Id"), 505);
  EXPECT_KIV_MESSAGE(classes.renameAttr("Customer", "name", "id"), 630, "id", why(694, "Id"));
  EXPECT_EQ(classes.renameAttr("Customer", "name", "Name"), 0);
  EXPECT_EQ(n->getName(), "Name");
  EXPECT_KIV_MESSAGE(classes.renameAttr("Customer", "Name", "class"), 506, "Java", "class", why(664));
  // A field may share its class's name, which generated code writes where
  // only a type can stand; but not once the class binds a stream through
  // the type nested in it (Customer.DAIOStream), whichever is renamed.
  EXPECT_EQ(classes.renameAttr("Customer", "Name", "Customer"), 0);
  EXPECT_EQ(classes.renameAttr("Customer", "Customer", "Name"), 0);
  attrInfo* photo = classes.createAttr("Customer", "photo", column(t, "PHOTO", tBLOB));
  photo->setType("DAIOStream");
  ASSERT_EQ(photo->getType(), "DAIOStream");
  EXPECT_KIV_MESSAGE(classes.renameAttr("Customer", "Name", "Customer"), 506, "Java", "Customer",
                     why(695, "Customer"));
  EXPECT_KIV_MESSAGE(classes.rename("Customer", "Name"), 630, "Name", why(695, "Name"));
  EXPECT_KIV_MESSAGE(classes.renameAttr("Customer", "Name", "datastore"), 506, "Java", "datastore",
                     why(631, "Customer"));
  EXPECT_EQ(classes.deleteAttr("Customer", "photo"), 0);
  EXPECT_NE(classes.findClass("Customer", false), nullptr);
  // A stale name, of a class or an attribute the mapping no longer holds,
  // is refused naming it.
  EXPECT_KIV_MESSAGE(classes.renameAttr("Customer", "missing", "X"), 645, "Customer", "missing");
  EXPECT_KIV_MESSAGE(classes.createAttr("Nobody", "X", id), 643, "Nobody");
  EXPECT_KIV_MESSAGE(classes.deleteAttr("Nobody", "Name"), 643, "Nobody");
  EXPECT_KIV_MESSAGE(classes.rename("Nobody", "Somebody"), 643, "Nobody");
  EXPECT_EQ(classes.deleteAttr("Customer", "Name"), 0);
  EXPECT_EQ(name->getAttributes().size(), 0u);
}

// Names whose generated members would be declared twice, or would break
// a declaration the generated class needs, are refused; names beside them
// are not.
TEST_F(GlobClassTest, AttributeNamesThatBreakTheGeneratedClassAreRefused) {
  GlobClass& classes = *GlobClass::instance();
  tableInfo* t = table("PRODUCTS");
  ClassInfo* java = javaClass("Goods", t);
  attribute(java, column(t, "sku"));
  attribute(java, column(t, "name"));
  ClassInfo* cpp = classes.createClass("Products", t, langCpp, apiODBC);
  attribute(cpp, t->getColumns()[0]);
  attribute(cpp, t->getColumns()[1]);
  const struct {
    ClassInfo* cls;
    const char* name;
    bool refused;
  } cases[] = {
      {java, "Datastore", true},  {java, "Class", true},      {java, "Datastores", false},
      {java, "Classes", false},   {cpp, "skuNull", true},     {cpp, "isSkuNull", true},
      {cpp, "setSkuNull", true},  {cpp, "ProductsDataId", true}, {cpp, "ProductsManager", true},
      {cpp, "skuName", false},    {cpp, "isSku", false},      {cpp, "ProductsData", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const IString before = c.cls->getAttributes()[1]->getName();
    if (c.refused) {
      EXPECT_INVALID_NAME(classes.renameAttr(c.cls->getName(), before, c.name), c.cls == java ? "Java" : "C++",
                          c.name);
      EXPECT_EQ(c.cls->getAttributes()[1]->getName(), before);
    } else {
      EXPECT_EQ(classes.renameAttr(c.cls->getName(), before, c.name), 0);
      classes.renameAttr(c.cls->getName(), c.name, before);
    }
  }
  // A class renamed so that an attribute takes a generated class's name.
  classes.renameAttr("Products", "name", "ItemsDataId");
  EXPECT_KIV_MESSAGE(classes.rename("Products", "Items"), 630, "Items", KivMessages::instance()->loadString(787, "ItemsDataId", "ItemsDataId"));
}

// A C++ class may not take the name of a member that its generated classes
// declare: a function so named is taken for the constructor, a data member
// is refused, and in a manager the member hides the class its bodies name.
// Java compiles such names, so its classes keep them.
TEST_F(GlobClassTest, ClassNamesThatTheGeneratedClassesDeclareAsMembersAreRefused) {
  GlobClass& classes = *GlobClass::instance();
  tableInfo* t = table("PRODUCTS");
  ClassInfo* cpp = classes.createClass("Products", t, langCpp, apiODBC);
  attribute(cpp, column(t, "id"));
  auto* fetch = new UserDefinedMethod("fetchCheap", new SqlStatementInfo("fetchCheap", "SELECT 1", ""), cpp);
  cpp->addUDM(fetch);
  const struct {
    const char* name;
    bool refused;
  } cases[] = {
      {"asString", true},  {"readColumns", true}, {"dataId", true},    {"item", true},      {"items", true},
      {"items_", true},    {"numberOfItems", true}, {"clear", true},   {"select", true},    {"selectAll", true},
      {"id_", true},       {"idNull_", true},     {"setIdNull", true}, {"attributeId", true}, {"fetchCheap", true},
      {"Item", false},     {"AsString", false},   {"ids", false},     {"idNull", false},   {"fetch", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.refused) {
      EXPECT_INVALID_NAME(classes.rename("Products", c.name), "C++", c.name);
      EXPECT_EQ(classes.findClass("Products", false), cpp);
      EXPECT_EQ(cpp->getName(), "Products");
    } else {
      EXPECT_EQ(classes.rename("Products", c.name), 0);
      classes.rename(c.name, "Products");
    }
  }
  // A new class is refused the names every generated class declares.
  EXPECT_KIV_MESSAGE(classes.createClass("item", table("ITEM"), langCpp, apiODBC), 506, "C++", "item",
                     why(631, "item"));
  EXPECT_EQ(classes.findClass("item", false), nullptr);

  // A Java class declares none of the C++ members.
  ClassInfo* java = javaClass("Goods", t);
  attribute(java, t->getColumns()[0]);
  EXPECT_EQ(classes.rename("Goods", "item"), 0);
  EXPECT_EQ(classes.rename("item", "asString"), 0);
  // It may take an attribute's name too, where the class binds no stream.
  EXPECT_EQ(classes.rename("asString", "id"), 0);
}

TEST_F(GlobClassTest, OneAttributeIterationAtATime) {
  GlobClass& classes = *GlobClass::instance();
  tableInfo* t = table("T");
  ClassInfo* customer = javaClass("Customer", t);
  javaClass("Empty", t);
  attrInfo* a = attribute(customer, column(t, "A"));
  attrInfo* b = attribute(customer, column(t, "B"));

  EXPECT_EQ(classes.getNextAttr(), nullptr);
  EXPECT_EQ(classes.getFirstAttr("Customer"), a);
  EXPECT_EQ(classes.getNextAttr(), b);
  EXPECT_EQ(classes.getNextAttr(), nullptr);
  EXPECT_EQ(classes.getNextAttr(), nullptr);

  EXPECT_EQ(classes.getFirstAttr("Customer"), a);
  EXPECT_EQ(classes.getFirstAttr("Empty"), nullptr);  // ends the first one
  EXPECT_EQ(classes.getNextAttr(), nullptr);

  classes.getFirstAttr("Customer");
  classes.deleteClass("Customer");
  EXPECT_EQ(classes.getNextAttr(), nullptr);
}

TEST_F(GlobClassTest, DeletingAndResetting) {
  GlobClass& classes = *GlobClass::instance();
  tableInfo* t = table("T");
  ClassInfo* customer = javaClass("Customer", t);
  javaClass("Order", t);
  EXPECT_TRUE(classes.isDirty());  // through the new classes
  classes.resetDirty();
  EXPECT_FALSE(classes.isDirty());
  EXPECT_FALSE(customer->isDirty());

  Recorder recorder;
  recorder.handleNotificationsFor(classes);
  EXPECT_FALSE(classes.deleteClass("customer"));
  EXPECT_TRUE(classes.deleteClass("Customer"));
  EXPECT_EQ(recorder.ids, std::vector<INotificationId>{GlobClass::deleteClassPendingId});
  EXPECT_EQ(recorder.data, std::vector<void*>{customer});
  EXPECT_TRUE(classes.isDirty());
  EXPECT_EQ(t->getAllClasses().size(), 1u);

  classes.findClass("Order", false)->setDriverName("x.Driver");
  EXPECT_EQ(ClassInfo::getDriverNames().count("x.Driver"), 1u);
  classes.reset();
  EXPECT_EQ(classes.numElements(), 0u);
  EXPECT_TRUE(t->getAllClasses().empty());
  // The list was emptied; asking for it fills in the known drivers only.
  EXPECT_EQ(ClassInfo::getDriverNames().count("x.Driver"), 0u);
  EXPECT_EQ(recorder.ids.size(), 1u);
  EXPECT_FALSE(classes.isDirty());
}

}  // namespace
