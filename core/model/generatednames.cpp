// generatednames.cpp - the names that generated code declares and the
// characters that generated outputs carry, for each language.
#include "core/model/generatednames.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/cmaketargets.hpp"
#include "core/model/defaultmethodnames.hpp"
#include "core/model/generatedsuffixes.hpp"
#include "core/model/harvestednames.hpp"
#include "core/model/infoitem.hpp"
#include "core/model/kivfailure.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "trellis/iexception.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace generatedNames {

namespace {

// Why-texts of the refusals.
constexpr unsigned long kWhyBodyName = 632;        // a generated body declares a variable of that name
constexpr unsigned long kWhyCharacter = 635;       // generated files cannot carry the character %1
constexpr unsigned long kWhyPlatformPackage = 636; // a module of the Java platform holds the package
constexpr unsigned long kWhyMethodMember = 637;    // the method %1 has a name the attribute would declare
constexpr unsigned long kWhyNoName = 639;          // it is no %1 name
constexpr unsigned long kWhyFirstLetter = 640;     // the manager writes the method %1 under the same name
constexpr unsigned long kWhyLibrary = 641;         // a library name takes letters, digits, _ . + - only
constexpr unsigned long kWhyMethodKeepsName = 652; // the method %1 could not keep its name: %2
constexpr unsigned long kWhyClassFileName = 656;  // javac would write the class file %1, longer than a file name
constexpr unsigned long kWhyOutsideFolder = 657;  // the outputs would go outside the generation folder
constexpr unsigned long kWhyStreamType = 695;    // the class binds its streams through %1.DAIOStream
constexpr unsigned long kWhyDefaultMethod = 693;  // the class's default method %1 needs the name
constexpr unsigned long kWhyGeneratedLocal = 667;  // the generated method declares a parameter or a variable of that name
constexpr unsigned long kWhyCapitalLetter = 680;   // the C++ manager writes the method %1 under the same name
constexpr unsigned long kWhyWrittenAs = 683;       // the manager writes the method as %1: %2
constexpr unsigned long kWhyCMakeTarget = 681;     // CMake keeps the name for a target of its own
constexpr unsigned long kWhyOnlyDots = 682;        // a library name of dots alone
constexpr unsigned long kWhyFirstCharacter = 684;  // a file name cannot start with %1
constexpr unsigned long kWhyMakeKeyword = 685;     // Make reads the name as a keyword of its own
constexpr unsigned long kWhyUnnamedParameter = 699; // the C++ manager declares the parameter %1 of the method %2, which has no name
constexpr unsigned long kWhyUnnamedArgument = 788;  // the method %2 takes the parameter %1 as an argument, which has no name
constexpr unsigned long kWhyHidesGeneratedClass = 787; // the attribute %1 would take the name of the generated class %2

IString why(unsigned long number, const IString& arg = IString(), const IString& arg2 = IString()) {
  return KivMessages::instance()->loadString(number, arg, arg2);
}

bool listed(std::span<const std::string_view> names, const IString& name) {
  return std::find(names.begin(), names.end(), name.view()) != names.end();
}

IString capitalised(const IString& name) {
  return name.isEmpty() ? name : name.subString(1, 1).upperCase() + name.subString(2);
}

IString lowerFirst(const IString& name) {
  return name.isEmpty() ? name : name.subString(1, 1).lowerCase() + name.subString(2);
}

// The locals and parameters of the generated C++ bodies (ardb.cpp,
// aesqlv2.sqx) that stand in scope where the body writes the class's name
// or one of its generated classes' names: a class so named would be hidden
// by the variable there.
constexpr std::string_view kCppBodyNames[] = {"datastore", "parameters", "value",       "position", "statement",
                                              "row",       "column",     "text",        "item",     "key",
                                              "first",     "type",       "kivReturned", "sqlSuffix", "isNull",
                                              "host",      "indicator",  "state"};

// The names that the generated methods of each language declare or read
// beside their arguments. Java: the statement, the parameter and column
// counters, the result set, a call's result, the rows it reads and the
// value of each column, whether it returned rows, a returned output and
// the value of each output, the manager's datastore field, and the
// failure a call's outputs were read with. C++: the
// datastore argument, the bound values and the block locals that hold each
// one, the statement, its row and column, and a query's text. Both leave
// out an argument called sqlSuffix, which a query adds of its own.
constexpr std::string_view kJavaMethodNames[] = {"st",  "p",       "rs",      "c",        "result",
                                                 "row", "value",   "hasRows", "returned", "outputValue",
                                                 "datastore", "sqlSuffix", "columns", "unread"};
constexpr std::string_view kCppMethodNames[] = {"datastore", "parameters", "value", "position",    "statement",
                                                "row",       "column",     "text",  "kivReturned", "sqlSuffix"};

// The members of the C++ manager that its methods' bodies call by their
// simple names, which an argument so named would hide: a query fills
// items_, returns select(...) and counts them with numberOfItems(), and a
// call on the manager fills items_ and counts them.
constexpr std::string_view kCppQueryCalls[] = {"select", "items_", "numberOfItems"};
constexpr std::string_view kCppManagerCallCalls[] = {"items_", "numberOfItems"};

// The simple names of the types that generated Java code refers to without
// their package that its files import; java.lang's are read from the JDK at
// build time (harvestednames.hpp). A class
// of the package so named would take the type's place in every file of the
// package (java.lang and imports on demand give way to the package's own
// types), or meet the import in its own file.
constexpr std::string_view kJavaTypeNames[] = {
    "ArrayList", "BeanDescriptor", "BigDecimal", "BorderLayout", "CallableStatement", "Connection",
    "DateTimeFormatter", "DateTimeParseException", "DefaultTableModel", "DriverManager", "GridLayout",
    "IntrospectionException", "JFrame", "JLabel", "JPanel", "JScrollPane", "JTable", "JTextField", "List",
    "LocalDate", "LocalDateTime", "LocalTime", "Objects", "PreparedStatement", "PropertyDescriptor",
    "ResultSet", "SQLException", "SimpleBeanInfo", "Statement", "SwingUtilities", "Time", "Timestamp",
    "Types"};

// Members of the C++ object class besides those of the attributes and
// the methods, and of the manager classes (ManagerTemplate, ManagerBase,
// Manager).
constexpr std::string_view kCppObjectMembers[] = {"readColumns", "asString", "dataId"};
constexpr std::string_view kCppManagerMembers[] = {"items", "numberOfItems", "item", "clear", "items_", "select",
                                                   "selectAll"};

// Java: what every class inherits from Object and cannot declare again
// under another return type, or at all (the final ones); then the object
// class's and the manager's own members.
constexpr std::string_view kJavaObjectMethods[] = {"toString", "hashCode", "equals", "getClass", "notify",
                                                   "notifyAll", "wait", "clone", "finalize"};
constexpr std::string_view kJavaObjectMembers[] = {"getDatastore", "setDatastore", "connection", "getDataId",
                                                   "setDataId", "fromRow"};
constexpr std::string_view kJavaManagerMembers[] = {"getDatastore", "rows", "select", "selectAll"};

// The packages that the modules of the Java platform export, besides
// "java" and those inside it. Incubator modules are left out: javac
// reads them only when asked to, so a class may take their packages.
constexpr std::string_view kPlatformPackages[] = {
    "com.sun.jarsigner", "com.sun.java.accessibility.util", "com.sun.jdi", "com.sun.jdi.connect",
    "com.sun.jdi.connect.spi", "com.sun.jdi.event", "com.sun.jdi.request", "com.sun.management",
    "com.sun.net.httpserver", "com.sun.net.httpserver.spi", "com.sun.nio.file", "com.sun.nio.sctp",
    "com.sun.security.auth", "com.sun.security.auth.callback", "com.sun.security.auth.login",
    "com.sun.security.auth.module", "com.sun.security.jgss", "com.sun.source.doctree", "com.sun.source.tree",
    "com.sun.source.util", "com.sun.tools.attach", "com.sun.tools.attach.spi", "com.sun.tools.javac",
    "com.sun.tools.jconsole", "javax.accessibility", "javax.annotation.processing", "javax.crypto",
    "javax.crypto.interfaces", "javax.crypto.spec", "javax.imageio", "javax.imageio.event",
    "javax.imageio.metadata", "javax.imageio.plugins.bmp", "javax.imageio.plugins.jpeg",
    "javax.imageio.plugins.tiff", "javax.imageio.spi", "javax.imageio.stream", "javax.lang.model",
    "javax.lang.model.element", "javax.lang.model.type", "javax.lang.model.util", "javax.management",
    "javax.management.loading", "javax.management.modelmbean", "javax.management.monitor",
    "javax.management.openmbean", "javax.management.relation", "javax.management.remote",
    "javax.management.remote.rmi", "javax.management.timer", "javax.naming", "javax.naming.directory",
    "javax.naming.event", "javax.naming.ldap", "javax.naming.ldap.spi", "javax.naming.spi", "javax.net",
    "javax.net.ssl", "javax.print", "javax.print.attribute", "javax.print.attribute.standard",
    "javax.print.event", "javax.rmi.ssl", "javax.script", "javax.security.auth",
    "javax.security.auth.callback", "javax.security.auth.kerberos", "javax.security.auth.login",
    "javax.security.auth.spi", "javax.security.auth.x500", "javax.security.cert", "javax.security.sasl",
    "javax.smartcardio", "javax.sound.midi", "javax.sound.midi.spi", "javax.sound.sampled",
    "javax.sound.sampled.spi", "javax.sql", "javax.sql.rowset", "javax.sql.rowset.serial",
    "javax.sql.rowset.spi", "javax.swing", "javax.swing.border", "javax.swing.colorchooser",
    "javax.swing.event", "javax.swing.filechooser", "javax.swing.plaf", "javax.swing.plaf.basic",
    "javax.swing.plaf.metal", "javax.swing.plaf.multi", "javax.swing.plaf.nimbus", "javax.swing.plaf.synth",
    "javax.swing.table", "javax.swing.text", "javax.swing.text.html", "javax.swing.text.html.parser",
    "javax.swing.text.rtf", "javax.swing.tree", "javax.swing.undo", "javax.tools", "javax.transaction.xa",
    "javax.xml", "javax.xml.catalog", "javax.xml.crypto", "javax.xml.crypto.dom", "javax.xml.crypto.dsig",
    "javax.xml.crypto.dsig.dom", "javax.xml.crypto.dsig.keyinfo", "javax.xml.crypto.dsig.spec",
    "javax.xml.datatype", "javax.xml.namespace", "javax.xml.parsers", "javax.xml.stream",
    "javax.xml.stream.events", "javax.xml.stream.util", "javax.xml.transform", "javax.xml.transform.dom",
    "javax.xml.transform.sax", "javax.xml.transform.stax", "javax.xml.transform.stream",
    "javax.xml.validation", "javax.xml.xpath", "jdk.dynalink", "jdk.dynalink.beans", "jdk.dynalink.linker",
    "jdk.dynalink.linker.support", "jdk.dynalink.support", "jdk.javadoc.doclet", "jdk.jfr", "jdk.jfr.consumer", "jdk.jshell", "jdk.jshell.execution",
    "jdk.jshell.spi", "jdk.jshell.tool", "jdk.management.jfr", "jdk.net", "jdk.nio", "jdk.nio.mapmode",
    "jdk.security.jarsigner", "jdk.swing.interop", "netscape.javascript", "org.ietf.jgss", "org.w3c.dom",
    "org.w3c.dom.bootstrap", "org.w3c.dom.css", "org.w3c.dom.events", "org.w3c.dom.html", "org.w3c.dom.ls",
    "org.w3c.dom.ranges", "org.w3c.dom.stylesheets", "org.w3c.dom.traversal", "org.w3c.dom.views",
    "org.w3c.dom.xpath", "org.xml.sax", "org.xml.sax.ext", "org.xml.sax.helpers", "sun.misc", "sun.reflect",
};

bool onManager(MethodObject::MethodType type) {
  return type == MethodObject::preDefinedQuery || type == MethodObject::managerCall;
}

// The members that an attribute gives the object class: C++ its accessors
// and data members, Java its getter and setter.
std::vector<IString> attributeMembers(const IString& name, genLanguage language) {
  if (language == langCpp) {
    const CppAttributeMembers members = cppAttributeMembers(name);
    std::vector<IString> all(members.data.begin(), members.data.end());
    all.insert(all.end(), members.functions.begin(), members.functions.end());
    return all;
  }
  if (language == langJava) return {"get" + capitalised(name), "set" + capitalised(name)};
  return {};
}

// What no attribute may be named, besides the object class's members.
constexpr std::string_view kJavaReservedAttributes[] = {"datastore",  "serialVersionUID", "ADD_SQL", "RETRIEVE_SQL",
                                                        "UPDATE_SQL", "DELETE_SQL",       "dataId",  "DataId",
                                                        "Datastore",  "Class"};

// The classes generated for a class of that name other than the class
// itself.
std::vector<IString> generatedClasses(const IString& className, genLanguage language) {
  std::vector<IString> names;
  if (language == langCpp)
    for (std::size_t i = 0; i < generatedSuffixes::cppLong; ++i) names.push_back(className + generatedSuffixes::cpp[i]);
  if (language == langJava)
    for (const char* suffix : generatedSuffixes::java) names.push_back(className + suffix);
  return names;
}

template <class F> void forEachMethod(const ClassInfo& cls, F&& f) {
  for (const MethodList* list : {&cls.getPDQList(), &cls.getSPCManagerList(), &cls.getSPCPOList(), &cls.getUDMList(),
                                 &cls.getPredefinedUDMList()})
    for (const MethodObject* method : *list) f(method);
}

// The build makes files and folders of a library's name with more around
// it (lib<name>.so and its versioned links, CMakeFiles/<name>.dir, the
// import library and debug files elsewhere), and a file name holds 255
// bytes: a name of up to 200 characters leaves room for all of them.
constexpr std::size_t kLongestLibraryName = 200;

bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

IString shownCharacter(char c) { return IString(std::string(1, c)); }

// A character as "U+202E", for one that shows nothing of itself.
IString codePointText(char32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return IString(text);
}

// javac writes a file for each class, and a file name holds 255 bytes.
constexpr std::size_t kFileNameBytes = 255;

IString classFile(const IString& className) { return className + ".class"; }

// The longest class file of a Java class without calls on the manager:
// that of its generated class of the longest suffix.
IString longestClassFile(const IString& name) {
  std::string_view longest;
  for (std::string_view suffix : generatedSuffixes::java)
    if (suffix.size() > longest.size()) longest = suffix;
  return classFile(name + IString(longest));
}

}  // namespace

CppAttributeMembers cppAttributeMembers(const IString& name) {
  const IString capital = capitalised(name);
  return {{name + "_", name + "Null_"},
          {name, "is" + capital + "Null", "set" + capital + "Null", "set" + capital, "attribute" + capital}};
}

bool isFixedMemberName(const IString& name, genLanguage language) {
  return language == langCpp && (listed(kCppObjectMembers, name) || listed(kCppManagerMembers, name));
}

bool isReservedAttributeName(const IString& name, genLanguage language) {
  // The fields of the object class (the SQL texts and column lists of its
  // default methods ...) are read from its template at build time.
  if (language == langJava)
    return listed(kJavaReservedAttributes, name) || harvestedNames::contains(harvestedNames::javaObjectFields(), name.view());
  return language == langCpp && listed(kCppObjectMembers, name);
}

std::span<const std::string_view> cppBodyNames() { return kCppBodyNames; }
std::span<const std::string_view> javaMethodNames() { return kJavaMethodNames; }
std::span<const std::string_view> cppMethodNames() { return kCppMethodNames; }

std::span<const std::string_view> cppManagerMembersCalled(MethodObject::MethodType type) {
  if (type == MethodObject::preDefinedQuery) return kCppQueryCalls;
  if (type == MethodObject::managerCall) return kCppManagerCallCalls;
  return {};
}
std::span<const std::string_view> javaTypeNames() { return kJavaTypeNames; }

void refuse(const IString& name, const IString& reason) {
  throwLocated(IException(KivMessages::instance()->loadString(kNameRefused, shownInMessage(name), reason), 0));
}

void refuseIf(const IString& name, const IString& reason) {
  if (!reason.isEmpty()) refuse(name, reason);
}

IString classNameFault(const IString& name, genLanguage language) {
  if (language != langCpp && language != langJava) return IString();
  if (!InfoCheckNameItem::isValidClassName(name, language))
    return why(kWhyNoName, language == langCpp ? "C++" : "Java");
  if (isFixedMemberName(name, language)) return why(kWhyMember, name);
  if (language == langCpp && (listed(kCppBodyNames, name) ||
                              harvestedNames::contains(harvestedNames::cppTemplateLocals(), name.view())))
    return why(kWhyBodyName);
  if (language == langJava) {
    const IString longest = longestClassFile(name);
    if (longest.length() > kFileNameBytes) return why(kWhyClassFileName, longest);
  }
  return IString();
}

IString classNameFault(const ClassInfo& cls, const IString& name) {
  const genLanguage language = cls.getGenLanguage();
  IString fault = classNameFault(name, language);
  if (!fault.isEmpty()) return fault;
  for (const attrInfo* attribute : cls.getAttributes()) {
    const IString met = attrInfo::classMet(attribute->getName(), name, language);
    if (met == name) return why(kWhyAttributeMember, attribute->getName());
    if (!met.isEmpty()) return why(kWhyHidesGeneratedClass, attribute->getName(), met);
    IString fault = streamTypeFault(cls, attribute->getName(), name);
    if (!fault.isEmpty()) return fault;
  }
  if (language == langCpp) {
    // The object class declares the methods on the object, the manager
    // the others; either names the class in its bodies.
    IString owner;
    forEachMethod(cls, [&](const MethodObject* m) {
      if (!owner.isEmpty()) return;
      const bool manager = onManager(m->getMethodType());
      if ((manager ? capitalised(m->getName()) : m->getName()) == name)
        owner = manager ? generatedSuffixes::managerOf(name) : name;
    });
    if (!owner.isEmpty()) return why(kWhyMember, owner);
  }
  // The bodies that write the class's name (C++: the manager's, which
  // declare each row read as one; Java: every method's, which binds
  // streams through the class and its values through its datastore class)
  // would find an argument of that name there.
  IString argument;
  forEachMethod(cls, [&](const MethodObject* m) {
    if (!argument.isEmpty() || m->isKeptByClass() || (language == langCpp && !onManager(m->getMethodType()))) return;
    for (const OOParamInfo* param : m->getParameters())
      if (param->getMappingStyle() == styleArgument &&
          (param->getName() == name || (language == langJava && param->getName() == name + "Datastore")))
        argument = m->getName();
  });
  if (!argument.isEmpty()) return why(kWhyMethodKeepsName, argument, why(kWhyGeneratedLocal));
  return IString();
}

namespace {

// A method's name in cls as it would be with the class named className.
IString methodNameFaultAs(const ClassInfo& cls, const IString& className, const IString& name,
                          MethodObject::MethodType type, const MethodObject* self) {
  const genLanguage language = cls.getGenLanguage();
  if (language != langCpp && language != langJava) return IString();
  const bool manager = onManager(type);
  const IString owner = manager ? generatedSuffixes::managerOf(className) : className;
  const IString folded = lowerFirst(name);
  // The managers write a method's first letter in the case of their
  // language, Java's in lower case, C++'s in upper case; the written name
  // must still be a name of the language: "Class" would become "class",
  // "iString" the runtime's IString and "nULL" the macro NULL.
  if (manager) {
    const IString written = language == langJava ? folded : capitalised(name);
    const IString reason = written == name ? IString() : InfoCheckNameItem::invalidNameReason(written, language);
    if (!reason.isEmpty()) return language == langJava ? reason : why(kWhyWrittenAs, written, reason);
  }
  // The generated class names, the first letter in either case.
  if (language == langCpp && (name == className || (manager && capitalised(name) == className)))
    return why(kWhyGeneratedClass, className);
  for (const IString& generated : generatedClasses(className, language))
    if (folded == lowerFirst(generated)) return why(kWhyGeneratedClass, generated);
  if (language == langJava && manager && folded == lowerFirst(className))
    return why(kWhyGeneratedClass, className);
  // The members the class declares of its own. The C++ manager's
  // (selectAll, item, clear ...) begin with a lower-case letter, which a
  // method written there never does.
  if (language == langCpp) {
    if (!manager && listed(kCppObjectMembers, name)) return why(kWhyMember, owner);
  } else {
    const IString declared = manager ? folded : name;
    const std::span<const std::string_view> members =
        manager ? std::span<const std::string_view>(kJavaManagerMembers) : std::span<const std::string_view>(kJavaObjectMembers);
    if (listed(kJavaObjectMethods, declared) || listed(members, declared)) return why(kWhyMember, owner);
  }
  if (!manager)
    for (const attrInfo* attribute : cls.getAttributes()) {
      const std::vector<IString> members = attributeMembers(attribute->getName(), language);
      if (std::find(members.begin(), members.end(), name) != members.end())
        return why(kWhyAttributeMember, attribute->getName());
    }
  // Either manager writes every method with its first letter in one case:
  // two names that differ there alone meet.
  if (manager) {
    IString met;
    forEachMethod(cls, [&](const MethodObject* m) {
      if (met.isEmpty() && m != self && onManager(m->getMethodType()) && m->getName() != name &&
          lowerFirst(m->getName()) == folded)
        met = m->getName();
    });
    if (!met.isEmpty()) return why(language == langJava ? kWhyFirstLetter : kWhyCapitalLetter, met);
  }
  return IString();
}

}  // namespace

IString renamedClassFault(const ClassInfo& cls, const IString& name) {
  IString fault;
  forEachMethod(cls, [&](const MethodObject* m) {
    if (!fault.isEmpty()) return;
    const IString reason = methodNameFaultAs(cls, name, m->getName(), m->getMethodType(), m);
    if (!reason.isEmpty()) fault = why(kWhyMethodKeepsName, m->getName(), reason);
  });
  return fault;
}

IString methodNameFault(const ClassInfo& cls, const IString& name, MethodObject::MethodType type,
                        const MethodObject* self) {
  return methodNameFaultAs(cls, cls.getName(), name, type, self);
}

bool meetsDefaultMethod(const IString& name, genLanguage language) {
  const std::vector<IString> members = attributeMembers(name, language);
  for (const char* method : {defaultMethodNames::add, defaultMethodNames::retrieve, defaultMethodNames::update,
                             defaultMethodNames::deleteIn(language)})
    if (std::find(members.begin(), members.end(), method) != members.end()) return true;
  return false;
}

IString attributeNameFault(const ClassInfo& cls, const IString& name) {
  const std::vector<IString> members = attributeMembers(name, cls.getGenLanguage());
  IString met;
  forEachMethod(cls, [&](const MethodObject* m) {
    if (met.isEmpty() && !onManager(m->getMethodType()) &&
        std::find(members.begin(), members.end(), m->getName()) != members.end())
      met = m->getName();
  });
  return met.isEmpty() ? IString() : why(kWhyMethodMember, met);
}

IString fileStemFault(const IString& stem, bool namesLibrary) {
  const std::string_view text = stem.view();
  if (text.empty()) return why(KIV_MSG_WHY_EMPTY);
  // Outputs are written into the generation folder under the stem: a
  // folder part or a parent reference would put them elsewhere.
  if (text.find_first_of("/\\") != std::string_view::npos || text.find("..") != std::string_view::npos)
    return why(kWhyOutsideFolder);
  if (namesLibrary) {
    IString fault = libraryNameFault(stem);
    if (!fault.isEmpty()) return fault;
  }
  // "g++ *.cpp" takes a file that starts with "-" for an option and
  // leaves out one that starts with "." (a hidden file); the shell lines
  // of Make's rules expand a "~" first into a home folder, and Make reads
  // a "%" first as a pattern.
  if (text.front() == '-' || text.front() == '.' || text.front() == '~' || text.front() == '%')
    return why(kWhyFirstCharacter, shownCharacter(text.front()));
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      // A stem goes into "#include "stem.hpp"" and into the quoted paths
      // of the build fragment: a quote or a backslash would end or escape
      // them, a dollar sign starts a CMake variable and a semicolon splits
      // a CMake list. Ninja and Make read ":" and "|" in a rule's paths as
      // their own syntax, Make "[" and "]" as a pattern of file names, and
      // the Source page takes no blanks or control characters.
      if (std::string_view("\"\\$;:|[]").find(c) != std::string_view::npos || byte <= 0x20 || byte == 0x7F)
        return why(kWhyCharacter, c == ' ' ? codePointText(0x20) : shownInMessage(shownCharacter(c)));
      ++i;
      continue;
    }
    // Beyond ASCII: a character that shows nothing (a format character
    // such as a change of writing direction or a joiner), a blank or a
    // control character would make a file name that reads as another one,
    // and bytes that are no character cannot be shown at all.
    char32_t code = 0;
    const std::size_t length = decodeUtf8(text, i, code);
    if (length == 0) return why(kWhyCharacter, shownInMessage(shownCharacter(c)));
    if (showsNothing(code)) return why(kWhyCharacter, codePointText(code));
    i += length;
  }
  return IString();
}

IString libraryNameFault(const IString& name) {
  const std::string_view text = name.view();
  if (text.empty()) return why(KIV_MSG_WHY_EMPTY);
  for (char c : text)
    if (!isAsciiAlnum(c) && c != '_' && c != '-' && c != '.' && c != '+') return why(kWhyLibrary);
  if (text.find_first_not_of('.') == std::string_view::npos) return why(kWhyOnlyDots);
  // target_link_libraries reads a name that starts with "-" as a flag of
  // the linker ("-rf"), make takes one that starts with "." for a special
  // target of its own (".SUFFIXES"), and "+" starts no file name a linker
  // looks for: a name starts with a letter, a digit or "_".
  if (!isAsciiAlnum(text.front()) && text.front() != '_') return why(kWhyLibrary);
  if (text.size() > kLongestLibraryName) return why(KIV_MSG_WHY_TOO_LONG, IString(kLongestLibraryName));
  // Libraries meet ignoring case (outputnames.hpp), so a name CMake keeps
  // for itself is refused in any case as well.
  IString upper = name;
  upper.upperCase();
  const auto reserved = cmakeTargets::reserved();
  if (std::binary_search(reserved.begin(), reserved.end(), upper.view())) return why(kWhyCMakeTarget);
  // CMake's Makefile generator writes a rule for each target, a line that
  // starts with its name; Make reads these two words there as the start of
  // a variable's definition, whatever follows them.
  if (text == "define" || text == "undefine") return why(kWhyMakeKeyword);
  return IString();
}

IString packageFault(const IString& package) {
  IString stripped = package;
  stripped.strip(' ');
  const std::string_view text = stripped.view();
  const bool inJava = text == "java" || text.starts_with("java.");
  if (inJava || listed(kPlatformPackages, stripped)) return why(kWhyPlatformPackage);
  return IString();
}

IString packagePartFault(const IString& part) {
  // "java" is refused as a member name, where it would hide the package
  // java that generated bodies name; as a part of a package it hides
  // nothing. The package java itself is the platform's (packageFault).
  if (part == "java") return IString();
  return InfoCheckNameItem::invalidNameReason(part, langJava);
}

namespace {

// The names of the default methods that cls calls for in language.
std::vector<const char*> defaultMethodsOf(const ClassInfo& cls, genLanguage language) {
  if (cls.isVO()) return {};
  bool notAllIds = false;
  for (const attrInfo* attribute : cls.getAttributes()) notAllIds = notAllIds || !attribute->isDataId();
  const bool ids = cls.hasDataId(), writes = !cls.isReadOnly();
  std::vector<const char*> names;
  if (ids) names.push_back(defaultMethodNames::retrieve);
  if (writes) names.push_back(defaultMethodNames::add);
  if (writes && ids) names.push_back(defaultMethodNames::deleteIn(language));
  if (writes && ids && notAllIds) names.push_back(defaultMethodNames::update);
  return names;
}

}  // namespace

Fault defaultMethodsFault(const ClassInfo& cls, genLanguage language) {
  // Java lets a method share its class's name; C++ takes it for a
  // constructor.
  if (language != langCpp) return {};
  for (const char* name : defaultMethodsOf(cls, language))
    if (cls.getName() == name) return {cls.getName(), why(kWhyMember, cls.getName())};
  return {};
}

AttributeMembers::AttributeMembers(const ClassInfo& cls) {
  for (const attrInfo* attribute : cls.getAttributes()) add(attribute);
}

void AttributeMembers::add(const attrInfo* attribute) {
  const IString& name = attribute->getName();
  const std::size_t position = count_++;
  if (name.isEmpty()) return;
  const CppAttributeMembers members = cppAttributeMembers(name);
  for (const IString& member : members.data) data_[member.str()].emplace_back(position, attribute);
  for (const IString& member : members.functions) functions_[member.str()].emplace_back(position, attribute);
  for (const IString& member : members.withoutArguments())
    withoutArguments_[member.str()].emplace_back(position, attribute);
  capitalised_[capitalised(name).str()].emplace_back(position, attribute);
}

const attrInfo* AttributeMembers::meeting(const IString& name, genLanguage language, const attrInfo* self,
                                          bool sameGetter) const {
  if (name.isEmpty()) return nullptr;
  std::pair<std::size_t, const attrInfo*> first{count_, nullptr};
  auto consider = [&](const Owners& owners, const IString& key) {
    const auto found = owners.find(key.str());
    if (found == owners.end()) return;
    for (const auto& owner : found->second)
      if (owner.second != self && owner.second->getName() != name && owner.first < first.first) first = owner;
  };
  if (language == langCpp) {
    // As clashesWithAttribute: a data member meets any member of that
    // name, functions without arguments meet each other.
    const CppAttributeMembers mine = cppAttributeMembers(name);
    for (const IString& member : mine.data) {
      consider(data_, member);
      consider(functions_, member);
    }
    for (const IString& member : mine.functions) consider(data_, member);
    for (const IString& member : mine.withoutArguments()) consider(withoutArguments_, member);
  }
  if (sameGetter) consider(capitalised_, capitalised(name));
  return first.second;
}

const attrInfo* AttributeMembers::namedAlike(const IString& name) const {
  const auto found = capitalised_.find(capitalised(name).str());
  return found == capitalised_.end() ? nullptr : found->second.front().second;
}

IString attributeFault(const ClassInfo& cls, const attrInfo& attribute) {
  return attributeFault(cls, attribute, AttributeMembers(cls));
}

IString attributeFault(const ClassInfo& cls, const attrInfo& attribute, const AttributeMembers& index) {
  const genLanguage language = cls.getGenLanguage();
  if (language != langCpp && language != langJava) return IString();
  const IString& name = attribute.getName();
  if (!InfoCheckNameItem::isValidName(name, language)) return why(kWhyNoName, language == langCpp ? "C++" : "Java");
  // An attribute that meets the class's own name is refused with the class
  // (classNameFault): the class's name is the one a file got wrong before.
  // One named like a generated class beside it is the attribute's fault.
  if (const IString met = attrInfo::classMet(name, cls.getName(), language); !met.isEmpty() && met != cls.getName())
    return why(kWhyGeneratedClass, met);
  if (attrInfo::isGeneratedMemberName(name, language)) return why(kWhyMember, cls.getName());
  // In Java two attributes whose first letters alone differ give one getter.
  if (const attrInfo* other = index.meeting(name, language, &attribute, language == langJava))
    return why(kWhyAttributeMember, other->getName());
  return attributeNameFault(cls, name);
}

IString streamTypeFault(const ClassInfo& cls, const IString& field, const IString& className) {
  if (cls.getGenLanguage() != langJava || field != className) return IString();
  constexpr std::string_view kStreamType = "DAIOStream";
  bool streams = false;
  for (const attrInfo* attribute : cls.getAttributes()) streams = streams || attribute->getType() == kStreamType;
  // A default method's parameters are its class's attributes.
  forEachMethod(cls, [&](const MethodObject* m) {
    if (m->isKeptByClass()) return;
    for (const OOParamInfo* param : m->getParameters()) streams = streams || param->getType() == kStreamType;
  });
  return streams ? why(kWhyStreamType, className) : IString();
}

IString classFileFault(const ClassInfo& cls) {
  if (cls.getGenLanguage() != langJava) return IString();
  // The class files javac writes for the generated sources: each generated
  // class, the result of each call on the manager, nested in the manager,
  // and its form's twin beside the data-identifier form.
  const IString& name = cls.getName();
  IString longest = longestClassFile(name);
  for (const MethodObject* call : cls.getSPCManagerList())
    for (const IString& file :
         {classFile(generatedSuffixes::managerOf(name) + "$" + generatedSuffixes::callResultOf(name, call->getName())),
          classFile(generatedSuffixes::callFormOf(name, call->getName()))})
      if (file.length() > longest.length()) longest = file;
  return longest.length() > kFileNameBytes ? why(kWhyClassFileName, longest) : IString();
}

namespace {

// A method's own name, then its arguments' names, as a file may hold them.
Fault methodFault(const ClassInfo& cls, const MethodObject& method, genLanguage language) {
  const IString& name = method.getName();
  if (!InfoCheckNameItem::isValidName(name, language))
    return {name, why(kWhyNoName, language == langCpp ? "C++" : "Java"), true};
  IString reason = methodNameFault(cls, name, method.getMethodType(), &method);
  if (!reason.isEmpty()) return {name, reason, true};
  // A default method's parameters are its class's attributes, checked as
  // such; reading them would make a method the run may not need.
  if (method.isKeptByClass()) return {};
  // The C++ manager declares every parameter of a method but the result
  // columns under its name, whatever it maps: a return value or an output
  // left unmapped needs a name there as well.
  const bool allDeclared = language == langCpp && onManager(method.getMethodType());
  for (const OOParamInfo* param : method.getParameters()) {
    const bool declared = param->getMappingStyle() == styleArgument ||
                          (allDeclared && param->getDirection() != dirResultColumn);
    if (!declared) continue;
    const IString& argument = param->getName();
    if (argument.isEmpty()) {
      // The parameter at fault has no name of its own: the refusal names
      // it by its routine's or statement's name of it, as the Parameters
      // page lists it, and the method.
      const SqlParamInfo* sql = param->getSqlParam();
      const IString shown = sql ? sql->getName() : IString();
      const unsigned long number = param->getMappingStyle() == styleArgument ? kWhyUnnamedArgument : kWhyUnnamedParameter;
      return {shown.isEmpty() ? name : shown, why(number, shown, name), true};
    }
    if (!InfoCheckNameItem::isValidName(argument, language))
      return {argument, why(kWhyNoName, language == langCpp ? "C++" : "Java"), true};
    if (const IString reason = method.generatedNameFault(argument, param); !reason.isEmpty())
      return {argument, reason, true};
  }
  return {};
}

}  // namespace

Fault classFault(const ClassInfo& cls, genLanguage language) {
  if (language != cls.getGenLanguage()) return {};
  // A method first: a method named like the class makes the class's name
  // clash, and the method is the one to rename. The same holds for an
  // attribute.
  Fault found;
  forEachMethod(cls, [&](const MethodObject* m) {
    if (!found) found = methodFault(cls, *m, language);
  });
  if (found) return found;
  // A method of the developer's under the name of a default method that the
  // class calls for (a file may hold one, after a hand edit) leaves the
  // class without that default method.
  for (const char* name : defaultMethodsOf(cls, language))
    if (cls.getPredefinedUDMList().find(name) == nullptr && cls.isMethodNameInUse(name))
      return {name, why(kWhyDefaultMethod, name), true};
  const AttributeMembers members(cls);
  for (const attrInfo* attribute : cls.getAttributes()) {
    IString reason = attributeFault(cls, *attribute, members);
    if (!reason.isEmpty()) return {attribute->getName(), reason, true};
  }
  IString fault = classNameFault(cls, cls.getName());
  if (fault.isEmpty()) fault = classFileFault(cls);
  if (!fault.isEmpty()) return {cls.getName(), fault};
  if (language == langCpp) {
    const bool dllEmpty = cls.getDllName().isEmpty();
    fault = fileStemFault(cls.getFilename(), dllEmpty);
    if (!fault.isEmpty()) return {cls.getFilename(), fault};
    fault = dllEmpty ? IString() : libraryNameFault(cls.getDllName());
    if (!fault.isEmpty()) return {cls.getDllName(), fault};
  }
  if (language == langJava) {
    fault = packageFault(cls.getFullPackageName());
    if (!fault.isEmpty()) return {cls.getFullPackageName(), fault};
  }
  return {};
}

}  // namespace generatedNames
