// Texts edited through the model's setters, as the windows edit them, and
// then saved and read back: the session holds after the edit what a reload
// of its saved file holds, and the file reads back byte for byte. A value
// that the file cannot keep at all is refused.
#include "mappingfile/kiventries.hpp"

#include "core/model/classedits.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "mappingfixture.hpp"

#include <functional>
#include <sstream>

namespace {

class EditedTexts : public MappingTest {
protected:
  // A table mapped by the class Ord, with the predefined query byCustomer.
  static void buildSession() {
    tableInfo* ord = table("ORD");
    colInfo* ordno = column(ord, "ORDNO");
    ClassInfo* cls = cppClass("Ord", ord);
    attribute(cls, ordno, "ordno")->setIsDataId(true);
    auto* where = new SqlStatementInfo("byCustomer", cls->getFixedPdqPart(), "ORDNO = ?");
    auto* marker = new SqlParamInfo("ORDNO", columnType(tINTEGER, dbSkarn), 4, 0, "N", "", dirInput);
    where->addParameter(marker);
    auto* query = new PreDefinedQuery("byCustomer", where, cls);
    query->addParameter(new OOParamInfo("order", marker, query, "", dirInput, styleArgument));
    cls->addPDQ(query);
  }
  static ClassInfo* ord() { return GlobClass::instance()->findClass("Ord", false); }
  static attrInfo* ordno() { return GlobClass::instance()->findAttr("Ord", "ordno"); }
  static PreDefinedQuery* byCustomer() { return static_cast<PreDefinedQuery*>(ord()->getPDQ("byCustomer")); }
};

struct Field {
  const char* name;
  std::function<void(const IString&)> set;
  std::function<IString()> get;
};

TEST_F(EditedTexts, AnEditHoldsWhatTheSavedFileReadsBack) {
  const Field classDisplayName{"class display name", [](const IString& v) { ord()->setDisplayName(v); },
                               [] { return ord()->getDisplayName(); }};
  const Field attributeDisplayName{"attribute display name", [](const IString& v) { ordno()->setDisplayName(v); },
                                   [] { return ordno()->getDisplayName(); }};
  const Field attributeComment{"attribute comment", [](const IString& v) { ordno()->setComment(v); },
                               [] { return ordno()->getComment(); }};
  const Field url{"URL", [](const IString& v) { ord()->setUrl(v); }, [] { return ord()->getUrl(); }};
  const Field classComment{"class comment", [](const IString& v) { ord()->setClassComment(v); },
                           [] { return ord()->getClassComment(); }};
  const Field methodComment{"method comment", [](const IString& v) { byCustomer()->setComment(v); },
                            [] { return byCustomer()->getComment(); }};
  const Field methodDisplayName{"method display name", [](const IString& v) { byCustomer()->setDisplayName(v); },
                                [] { return byCustomer()->getDisplayName(); }};
  const Field whereClause{"where clause", [](const IString& v) { byCustomer()->setWhereClause(v); },
                          [] { return byCustomer()->getWhereClause(); }};
  const struct {
    const Field& field;
    const char* typed;
    const char* kept;
  } cases[] = {
      {classDisplayName, " Orders", "Orders"},
      {classDisplayName, "Open orders \t", "Open orders"},
      {classDisplayName, "  ", ""},
      {classDisplayName, "x\r", "x"},
      {attributeDisplayName, " Order number ", "Order number"},
      {attributeComment, "   ", ""},
      {attributeComment, "x\r", "x"},
      {attributeComment, "one \r\ntwo", "one\ntwo"},
      // What the file keeps stays as it is.
      {attributeComment, "one\rtwo", "one\rtwo"},
      {attributeComment, "one\t\ntwo", "one\t\ntwo"},
      // A text ending in ":" keeps its blanks, not its carriage returns.
      {attributeComment, "sum \r\nof:", "sum \nof:"},
      {attributeComment, "  total:", "total:"},
      {url, " jdbc:skarn:STORES ", "jdbc:skarn:STORES"},
      {url, "jdbc:skarn:STORES\n", "jdbc:skarn:STORES"},
      {classComment, "x\r", "x"},
      {classComment, "one\r\ntwo", "one\ntwo"},
      {classComment, "one  \n  two", "one\n  two"},
      {methodComment, "x\r", "x"},
      {methodComment, "one\r\r\ntwo", "one\ntwo"},
      {methodDisplayName, " By customer ", "By customer"},
      {methodDisplayName, "By customer\t", "By customer"},
      {whereClause, " ORDNO = ? ", "ORDNO = ?"},
      {whereClause, "ORDNO = ?\r\nAND 1 = 1", "ORDNO = ?\nAND 1 = 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field.name) + " \"" + c.typed + "\"");
    clearModel();
    buildSession();
    c.field.set(c.typed);
    EXPECT_EQ(c.field.get(), c.kept);
    const std::string saved = save();
    clearModel();
    ASSERT_EQ(load(saved), 0);
    EXPECT_EQ(c.field.get(), c.kept);
    EXPECT_EQ(save(), saved);
  }
}

// The file drops white space at the ends of a package, and then the class
// would read back in another package: such a package is refused (the
// window adds the field and the value to the refusal it shows).
TEST_F(EditedTexts, APackageWithWhiteSpaceAtAnEndIsRefused) {
  buildSession();
  ord()->setPackageName("orders");
  KivMessages* messages = KivMessages::instance();
  for (const char* package : {" ", " a", "a ", "a.b\t", "\na"}) {
    SCOPED_TRACE(std::string("\"") + package + "\"");
    const IString refusal = messages->loadString(506, ord()->getGenLanguageAsString(), shownInMessage(package),
                                                 messages->loadString(KIV_MSG_WHY_PACKAGE_PART));
    try {
      classEdits::setPackageName(ord(), package);
      ADD_FAILURE() << "accepted";
    } catch (const IException& e) {
      EXPECT_EQ(IString(e.text()), refusal);
    }
    EXPECT_EQ(ord()->getPackageName(), "orders");
  }
  classEdits::setPackageName(ord(), "orders.sales");
  EXPECT_EQ(ord()->getPackageName(), "orders.sales");
}

}  // namespace
