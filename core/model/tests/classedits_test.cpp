// Tests of the edits of a class's output names: file and library names of
// C++ classes and Java packages, refused where they meet another class's.
#include "modelfixture.hpp"

#include "core/model/classedits.hpp"
#include "core/model/outputnames.hpp"

namespace {

using ClassEditsTest = ModelTest;

// A C++ class's files and library: another class's file name (or one of
// its part files' names) and another class's library are refused, naming
// that class.
TEST_F(ClassEditsTest, FileAndLibraryNamesOfAnotherCppClassAreRefused) {
  GlobClass& classes = *GlobClass::instance();
  tableInfo* t = table("T");
  ClassInfo* orders = classes.createClass("Orders", t, langCpp, apiODBC);
  ClassInfo* products = classes.createClass("Products", t, langCpp, apiODBC);
  classes.createClass("Customers", t, langCpp, apiODBC);
  ASSERT_EQ(orders->getDllName(), "Orders");
  const struct {
    const char* name;
    const char* user;  // null: accepted
  } files[] = {{"Orders", "Orders"},           {"orders", "Orders"}, {"OrdersManager", "Orders"},
               {"Customers", "Customers"},     {"Goods", nullptr},   {"OrdersX", nullptr}},
    libraries[] = {{"Orders", "Orders"}, {"CUSTOMER", "Customers"}, {"Goods", nullptr}, {"Customers", nullptr}};
  for (const auto& c : files) {
    SCOPED_TRACE(c.name);
    if (c.user) {
      EXPECT_KIV_MESSAGE(classEdits::setFilename(products, c.name), 510, c.user);
      EXPECT_EQ(products->getFilename(), "Products");
    } else {
      classEdits::setFilename(products, c.name);
      EXPECT_EQ(products->getFilename(), c.name);
      classEdits::setFilename(products, "Products");
    }
  }
  for (const auto& c : libraries) {
    SCOPED_TRACE(c.name);
    if (c.user) {
      EXPECT_KIV_MESSAGE(classEdits::setDllName(products, c.name), 510, c.user);
      EXPECT_EQ(products->getDllName(), "Products");
    } else {
      classEdits::setDllName(products, c.name);
      EXPECT_EQ(products->getDllName(), c.name);
      classEdits::setDllName(products, "Products");
    }
  }
  // Without a DLL name (a mapping file may hold none) the file name names
  // the library.
  orders->setDllName("");
  classEdits::setFilename(orders, "Sales");
  EXPECT_KIV_MESSAGE(classEdits::setDllName(products, "Sales"), 510, "Orders");
}

// A Java template set with a "Part" snippet writes each class a part
// class, "<name>Part.java". An edit refuses a package that would put a
// part class onto another class's file, whether the edited class moves
// its part class there or its own file under another's part class.
TEST_F(ClassEditsTest, JavaPartClassesKeepOtherClassesFilesFree) {
  tableInfo* t = table("T");
  ClassInfo* emp = javaClass("Emp", t);
  ClassInfo* empPart = javaClass("EmpPart", t);
  const struct {
    ClassInfo* moved;
    ClassInfo* other;
  } cases[] = {{emp, empPart}, {empPart, emp}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moved->getName());
    c.moved->setPackageName("staff");
    c.other->setPackageName("shop");
    EXPECT_KIV_MESSAGE(classEdits::setPackageName(c.moved, "shop"), 630, shownInMessage("shop/EmpPart.java"),
                       KivMessages::instance()->loadString(647, c.other->getName()));
    EXPECT_EQ(c.moved->getPackageName(), "staff");
    classEdits::setPackageName(c.moved, "sales");
    EXPECT_EQ(c.moved->getPackageName(), "sales");
  }
}

// A package named like a class of the mapping as it is now, or a class
// named like another class's package, clashes in javac.
TEST_F(ClassEditsTest, JavaPackagesThatClashWithAClassAreRefused) {
  tableInfo* t = table("T");
  ClassInfo* orders = javaClass("Orders", t);
  ClassInfo* customers = javaClass("Customers", t);
  orders->setPackageName("orders");
  customers->setPackageName("orders");
  // Each refusal names the package and the class it meets.
  const struct {
    ClassInfo* cls;
    const char* package;
    const char* clashesWith;  // null when the package is taken
  } cases[] = {
      {orders, "orders.Orders", "Orders"},        // its own files stay in orders
      {orders, "ORDERS.orders", "Orders"},        // case is ignored
      {orders, "orders.Customers", "Customers"},  // another class's name
      {orders, "orders.sales", nullptr},
      {customers, "Customers", nullptr},
      {customers, "orders.sales.Orders", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.package);
    const IString before = c.cls->getPackageName();
    if (c.clashesWith) {
      EXPECT_KIV_MESSAGE(classEdits::setPackageName(c.cls, c.package), 558, c.package, c.clashesWith);
      EXPECT_EQ(c.cls->getPackageName(), before);
    } else {
      classEdits::setPackageName(c.cls, c.package);
      EXPECT_EQ(c.cls->getPackageName(), c.package);
      c.cls->setPackageName(before);
    }
  }
  // A package folder that differs from another class's in case alone is
  // that folder where case is ignored.
  EXPECT_KIV_MESSAGE(classEdits::setPackageName(orders, "Orders"), 630, "Orders",
                     KivMessages::instance()->loadString(789, "Customers"));
  EXPECT_EQ(orders->getPackageName(), "orders");
  // Orders moved into orders.sales: no class may take that package's name,
  // by a package or by a rename.
  classEdits::setPackageName(orders, "orders.sales");
  EXPECT_KIV_MESSAGE(GlobClass::instance()->rename("Customers", "Sales"), 559, "orders.Sales", "Orders");
  EXPECT_EQ(GlobClass::instance()->findClass("Customers", false), customers);
  ClassInfo* sales = javaClass("Sales", t);
  EXPECT_KIV_MESSAGE(classEdits::setPackageName(sales, "orders"), 559, "orders.Sales", "Orders");
  classEdits::setPackageName(sales, "orders.reports");
  EXPECT_EQ(sales->getPackageName(), "orders.reports");
}

// A package exists as soon as a package inside it does: javac refuses
// "orders.Orders.sub" beside the class orders.Orders as it refuses
// "orders.Orders". So a package inside a class's full name is refused, and
// so is a class whose new full name is the start of another's package, by
// a package change or by a rename; a package that only begins with the
// same letters is another package.
TEST_F(ClassEditsTest, PackagesInsideAClassesFullNameAreRefused) {
  tableInfo* t = table("T");
  ClassInfo* orders = javaClass("Orders", t);
  ClassInfo* lines = javaClass("Lines", t);
  orders->setPackageName("orders");
  lines->setPackageName("orders");
  const struct {
    const char* package;
    const char* clashesWith;  // null when the package is taken
  } cases[] = {
      {"orders.Orders.sub", "Orders"},
      {"ORDERS.orders.a.b", "Orders"},
      {"orders.OrdersX", nullptr},
      {"orders.Orders2.sub", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.package);
    if (c.clashesWith) {
      EXPECT_KIV_MESSAGE(classEdits::setPackageName(lines, c.package), 558, c.package, c.clashesWith);
      EXPECT_EQ(lines->getPackageName(), "orders");
    } else {
      classEdits::setPackageName(lines, c.package);
      EXPECT_EQ(lines->getPackageName(), c.package);
      lines->setPackageName("orders");
    }
  }
  // The other way: Lines in orders.Sales.q, so no class may be named
  // orders.Sales.
  classEdits::setPackageName(lines, "orders.Sales.q");
  EXPECT_KIV_MESSAGE(GlobClass::instance()->rename("Orders", "Sales"), 559, "orders.Sales", "Lines");
  EXPECT_EQ(GlobClass::instance()->findClass("Orders", false), orders);
  ClassInfo* sales = javaClass("Sales", t);
  EXPECT_KIV_MESSAGE(classEdits::setPackageName(sales, "orders"), 559, "orders.Sales", "Lines");
  classEdits::setPackageName(sales, "orders.Sales.q.r");
  EXPECT_EQ(sales->getPackageName(), "orders.Sales.q.r");
}

// The header's include guard is made of the file name with every
// character that no identifier holds made "_": two file names that differ
// only there would share it, and a translation unit that includes both
// headers would see one of them. The second is refused, naming the first.
TEST_F(ClassEditsTest, FileNamesOfOneIncludeGuardAreRefused) {
  GlobClass& classes = *GlobClass::instance();
  tableInfo* t = table("T");
  ClassInfo* customers = classes.createClass("Customers", t, langCpp, apiODBC);
  ClassInfo* orders = classes.createClass("Orders", t, langCpp, apiODBC);
  classEdits::setFilename(customers, "Cust-1.x");
  EXPECT_EQ(outputNames::includeGuardName("Cust-1.x"), "CUST_1_X");
  EXPECT_EQ(outputNames::includeGuardName("orders_2"), "ORDERS_2");
  for (const char* name : {"cust_1_x", "Cust.1-x", "CUST_1.X"}) {
    SCOPED_TRACE(name);
    EXPECT_KIV_MESSAGE(classEdits::setFilename(orders, name), 510, "Customers");
    EXPECT_EQ(orders->getFilename(), "Orders");
  }
  classEdits::setFilename(orders, "Cust-1.xy");
  EXPECT_EQ(orders->getFilename(), "Cust-1.xy");
}

// A package is names between dots, and a file name is what the C++ header
// and every output file are named after: an empty part, a blank or a
// control character is refused, which generation or the compiler would
// refuse later.
TEST_F(ClassEditsTest, PackagesAndFileNamesThatNoFileCanTakeAreRefused) {
  tableInfo* t = table("T");
  ClassInfo* orders = javaClass("Orders", t);
  ClassInfo* ints = GlobClass::instance()->createClass("Ints", t, langCpp, apiODBC);
  const struct {
    const char* package;
    bool taken;
  } packages[] = {{"a..b", false}, {".a", false}, {"a.", false}, {"a. b", false}, {".", false},
                  {"x\ny", false}, {"a.b\r", false}, {" a.b ", false}, {"a.b", true}, {"", true}};
  for (const auto& c : packages) {
    SCOPED_TRACE(c.package);
    const IString before = orders->getPackageName();
    if (c.taken) {
      classEdits::setPackageName(orders, c.package);
      EXPECT_EQ(orders->getPackageName(), c.package);
      orders->setPackageName(before);
    } else {
      EXPECT_KIV_MESSAGE(classEdits::setPackageName(orders, c.package), 506, "Java", shownInMessage(c.package), why(669));
      EXPECT_EQ(orders->getPackageName(), before);
    }
  }
  const struct {
    const char* name;
    bool taken;
  } files[] = {{"my ints", false}, {"my\tints", false}, {"ints\n", false}, {"", false}, {"my_ints", true}};
  for (const auto& c : files) {
    SCOPED_TRACE(c.name);
    if (c.taken) {
      classEdits::setFilename(ints, c.name);
      EXPECT_EQ(ints->getFilename(), c.name);
    } else {
      EXPECT_KIV_MESSAGE(classEdits::setFilename(ints, c.name), 564);
      EXPECT_EQ(ints->getFilename(), "Ints");
    }
  }
}

}  // namespace

// Edits that would make a class share its outputs with another class of the
// mapping: one file, one C++ class, one library target, or a Java package
// named like a class. Each is refused naming the name and the other class
// and leaves the class as it was; the same kinds of edit that meet nothing
// are taken. A switch of language meets a class of the language it
// switches to, but for its library, which it changes to a free one.
TEST_F(ClassEditsTest, EditsThatMeetAnotherClassesOutputsAreRefusedNamingIt) {
  struct Edit {
    const char* what;
    genLanguage language;       // of Customers, the class edited
    genLanguage otherLanguage;  // of Products, in the package orders
    std::function<void(ClassInfo* customers, ClassInfo* products)> prepare;
    std::function<void(ClassInfo* customers)> edit;
    const char* named;  // the name the refusal shows; null when the edit is taken
  };
  const auto toCpp = [](ClassInfo* c) {
    ::setenv("KIVLANG", "CPP", 1);
    c->setGenLanguage(langCpp);
  };
  const auto toJava = [](ClassInfo* c) {
    ::setenv("KIVLANG", "JAVA", 1);
    c->setGenLanguage(langJava);
  };
  const auto library = [](ClassInfo* cls, const char* name) {
    cls->setDllName(name);
    cls->setGenMakefile(true);
  };
  const Edit edits[] = {
      {"a switch to C++ onto another class's file stem", langJava, langCpp,
       [](ClassInfo*, ClassInfo* p) { classEdits::setFilename(p, "Customers"); }, toCpp, "Customers.vbf"},
      // A library that no Java output uses gives way to a free one.
      {"a switch to C++ onto another class's library", langJava, langCpp,
       [&](ClassInfo* c, ClassInfo* p) {
         library(p, "shop");
         library(c, "shop");
       },
       [&](ClassInfo* c) {
         toCpp(c);
         EXPECT_EQ(c->getDllName(), "shop1");
       },
       nullptr},
      {"a switch to Java into a package named like another class", langCpp, langJava,
       [](ClassInfo* c, ClassInfo*) { classEdits::setPackageName(c, "orders.Products"); }, toJava, "orders.Products"},
      {"a switch to C++ that meets nothing", langJava, langCpp, {}, toCpp, nullptr},
      {"a switch to Java that meets nothing", langCpp, langJava,
       [](ClassInfo* c, ClassInfo*) { classEdits::setPackageName(c, "orders.sales"); }, toJava, nullptr},
      // Stems and libraries that meet another C++ class's are refused
      // by the stricter check of those names, which names the class (510).
      {"a stem of another class's manager", langCpp, langCpp, {},
       [](ClassInfo* c) { classEdits::setFilename(c, "ProductsManager"); }, "Products"},
      {"a library of another class", langCpp, langCpp, [&](ClassInfo*, ClassInfo* p) { library(p, "shop"); },
       [](ClassInfo* c) { classEdits::setDllName(c, "shop"); }, "Products"},
      {"a package named like another class", langJava, langJava, {},
       [](ClassInfo* c) { classEdits::setPackageName(c, "orders.Products"); }, "orders.Products"},
      {"a rename to another class's generated class", langJava, langJava, {},
       [](ClassInfo* c) { GlobClass::instance()->rename(c->getName(), "ProductsManager"); }, "ProductsManager"},
      {"a stem that meets nothing", langCpp, langCpp, {}, [](ClassInfo* c) { classEdits::setFilename(c, "Goods"); },
       nullptr},
      {"a rename that meets nothing", langJava, langJava, {},
       [](ClassInfo* c) { GlobClass::instance()->rename(c->getName(), "Goods"); }, nullptr},
  };
  const auto state = [](const ClassInfo* c) {
    return c->getName() + " " + c->getFilename() + " " + c->getDllName() + " " + c->getPackageName() + " " +
           IString(int(c->getGenLanguage()));
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    clearModel();
    ::setenv("KIVLANG", e.language == langCpp ? "CPP" : "JAVA", 1);
    tableInfo* t = table("T", "SALES", dbODBC);
    ClassInfo* customers = GlobClass::instance()->createClass("Customers", t, e.language, apiODBC);
    ClassInfo* products = GlobClass::instance()->createClass("Products", t, e.otherLanguage, apiODBC);
    products->setPackageName("orders");
    customers->setPackageName("orders");
    if (e.prepare) e.prepare(customers, products);
    const IString before = state(customers);
    try {
      e.edit(customers);
      EXPECT_EQ(e.named, nullptr) << "taken";
    } catch (const IException& refusal) {
      ASSERT_NE(e.named, nullptr) << refusal.text();
      const std::string text = refusal.text();
      EXPECT_NE(text.find(shownInMessage(e.named).str()), std::string::npos) << text;
      EXPECT_NE(text.find("Products"), std::string::npos) << text;
      EXPECT_EQ(GlobClass::instance()->findClass("Customers", false), customers);
      EXPECT_EQ(state(customers), before);
    }
  }
}
