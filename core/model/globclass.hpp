// globclass.hpp - every mapped class of the session by name.
//
// The dictionary creates, renames and deletes classes and owns them. It
// refuses a class name that would clash with another class, or with the
// classes and files that another class generates (its name followed by one
// of the generated suffixes), ignoring case, since generated files of both
// must be able to live in one directory. It also offers the attribute
// operations that front ends address by class and attribute name.
#ifndef CORE_MODEL_GLOBCLASS_HPP
#define CORE_MODEL_GLOBCLASS_HPP

#include "core/model/kivtypes.hpp"
#include "trellis/inotifier.hpp"

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

class ClassInfo;
class attrInfo;
class colInfo;
class columnSetInfo;

class GlobClass : public IStandardNotifier {
public:
  using Dictionary = std::map<IString, ClassInfo*>;

  // Sent before a class is deleted, with the class as event data.
  static const INotificationId deleteClassPendingId;

  static GlobClass* instance();

  const Dictionary& getClsDict() const { return dict_; }
  std::size_t numElements() const { return dict_.size(); }

  // Makes and keeps a new class; a name already in the dictionary is
  // refused (message 504).
  ClassInfo* createClass(const IString& name, columnSetInfo* columnSet, genLanguage language, genDataAPI api);
  bool deleteClass(const IString& name);
  void deleteClass(ClassInfo* cls);

  // With withSuffixes true, a name of a generated class or file (ignoring
  // case) finds the class that generates it; then the exact name is tried.
  ClassInfo* findClass(const IString& name, bool withSuffixes) const;
  // With clashes true: whether name equals a class name or a class name plus
  // a suffix (other than the class named exception), or name plus a suffix
  // equals a class name, all ignoring case. Otherwise: whether name is a key.
  bool containsClass(const IString& name, bool clashes, const IString& exception) const;
  bool renameValid(const IString& oldName, const IString& newName) const;
  // Refused with message 504 when the new name clashes (556 and 557 name
  // the class met), and with 559 when a Java class's new full name is
  // another class's package or the start of one.
  long rename(const IString& oldName, const IString& newName);

  attrInfo* findAttr(const IString& className, const IString& attrName) const;
  attrInfo* createAttr(const IString& className, const IString& attrName, colInfo* column);
  void createAttr(const IString& className, attrInfo* attribute);
  // Refused with message 505 when another attribute of the class has that
  // name (first letters compared upper-cased).
  long renameAttr(const IString& className, const IString& oldName, const IString& newName);
  // Refused with message 508 when the class has one attribute left.
  long deleteAttr(const IString& className, const IString& attrName);
  // One iteration over a class's attributes at a time, process-wide.
  attrInfo* getFirstAttr(const IString& className);
  attrInfo* getNextAttr();

  bool isDirty() const;
  void setDirty(bool dirty) { dirty_ = dirty; }
  void resetDirty();
  void reset();

  ~GlobClass() override;

private:
  GlobClass();
  // The class of that name; a name the mapping does not hold is refused
  // (message 643).
  ClassInfo* classNamed(const IString& name) const;
  void destroyAll();
  void insert(const IString& name, ClassInfo* cls);
  void erase(const IString& name);
  // Whether some key upper-cases to name, not counting keys that upper-case
  // to exempt.
  bool hasUpperKey(std::string_view name, std::string_view exempt) const;

  bool dirty_ = false;
  Dictionary dict_;  // owns the classes
  // The keys of dict_ by their upper-cased form, so that the clash rules
  // take a few lookups per name rather than a walk over every class.
  std::unordered_map<IString, std::set<IString>> upperKeys_;
  ClassInfo* iterationClass_ = nullptr;  // the class being iterated, if any
  std::size_t iterationNext_ = 0;
};

#endif
