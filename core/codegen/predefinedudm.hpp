// predefinedudm.hpp - the base of the default methods that the system
// derives from a class's attributes (insert, delete, retrieve, update).
//
// A default method is a user-defined method whose statement and parameters
// are rebuilt from its class rather than written by the developer; it is
// always special, which keeps it in the class's list of default methods.
// Each kind rebuilds itself in resync. The kinds, and the rule that picks
// which of them a class has, are in defaultmethods.hpp; the statements are
// built through the code generator. The model knows the methods by their
// names alone (core/model/defaultmethodnames.hpp).
#ifndef CORE_CODEGEN_PREDEFINEDUDM_HPP
#define CORE_CODEGEN_PREDEFINEDUDM_HPP

#include "core/model/defaultmethodnames.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/userdefinedmethod.hpp"

#include <memory>
#include <utility>
#include <vector>

class attrInfo;
class colInfo;
class codeGenerator;

// A default method whose making is deferred, as making it would leave it,
// without making it: its statement as getStatement gives it, its SQL
// parameters, and for each of them the argument of the method that carries
// an attribute, in order. For a save, which reads each class's default
// methods once: an outline costs a fraction of a making and leaves nothing
// behind.
struct DefaultMethodOutline {
  struct Argument {
    const attrInfo* attribute;
    OODirection direction;
    IString type;  // the type the made argument gives
  };
  IString statement;
  std::vector<std::unique_ptr<SqlParamInfo>> sqlParams;
  std::vector<Argument> arguments;
};

class PreDefinedUDM : public UserDefinedMethod {
public:
  // No statement until the kind builds one.
  PreDefinedUDM(const IString& name, ClassInfo* cls);

  ClassInfo* getClass() const { return class_; }

  // The SQL parameters are named param1, param2, ...; the four kinds are
  // named as defaultMethodNames says.
  static const char* const paramStem;

  // Creates, rebuilds or deletes the class's default methods so that it
  // has exactly those its attributes and read-only flag call for.
  static void resyncPredefs(ClassInfo* cls);
  // A new default method of that name for the class, not yet listed in it;
  // null for any other name. A deferred one holds no statement or
  // parameters until first read, when it is made from the class as it is
  // then, never from what a file said: a mapping file names its default
  // methods but their statements are always the class's own.
  static UserDefinedMethod* createUDM(const IString& name, ClassInfo* cls, bool deferred = false);
  // Makes every default method of the class whose making was deferred,
  // from one value tree; the code generator does so before it reads the
  // class, so that no method is made while its tree is in use.
  static void buildDeferred(const ClassInfo* cls);
  // While one lives, the class's default methods whose making was deferred
  // are made, as their first reader would make them; when it goes, those
  // it made are deferred again, their statements and parameters dropped.
  // For work that reads each class once and moves on, as generating every
  // class does (GenerationTurn), so that what it makes for one class is
  // not kept for the rest of the session; a save writes outlines instead
  // (outlineDeferred). Nothing read from those methods may be kept beyond
  // the scope, and nothing may change them within it.
  class MadeForNow {
  public:
    explicit MadeForNow(const ClassInfo* cls);
    ~MadeForNow();
    MadeForNow(const MadeForNow&) = delete;
    MadeForNow& operator=(const MadeForNow&) = delete;

  private:
    std::vector<PreDefinedUDM*> made_;
  };
  // The outlines of the class's default methods whose making is deferred,
  // each with its method, in the order of the class's list; the methods
  // stay deferred. Those made already are left out.
  static std::vector<std::pair<const PreDefinedUDM*, DefaultMethodOutline>> outlineDeferred(const ClassInfo* cls);
  // A new input parameter taking the column's type, size and nulls.
  static SqlParamInfo* createSqlParam(const IString& name, colInfo* column);

  // While one lives, the statements built for the class (its default
  // methods' and its queries' fixed part) come from one value tree of it,
  // built by the first of them, rather than from a tree each; building the
  // tree is most of the cost of a statement. For stretches in which nothing
  // that the statements read changes: one rebuild of the default methods, or
  // reading a class's methods from a mapping file. Scopes nest; the
  // innermost one for the class counts. The tree reads the class while it
  // is used, and is dropped with the scope that built it.
  class SharedTree {
  public:
    explicit SharedTree(const ClassInfo* cls);
    ~SharedTree();
    SharedTree(const SharedTree&) = delete;
    SharedTree& operator=(const SharedTree&) = delete;
    bool covers(const ClassInfo* cls) const { return cls_ == cls; }

  private:
    friend class PreDefinedUDM;
    const ClassInfo* cls_;
    SharedTree* outer_;
    codeGenerator* generator_ = nullptr;  // the generator that holds the tree
    unsigned long resolution_ = 0;        // and which of its resolves built it
  };
  // The code generator of the class's language resolved for the class,
  // through the innermost shared tree when one covers it; null when the
  // language has no generator.
  static codeGenerator* resolvedGenerator(const ClassInfo* cls);

  // Rebuilds the statement and parameters from the class, as the kind's
  // plan says.
  void resync() override;

protected:
  // What a kind makes of its class: the template snippet of its statement
  // and, in order, the attribute and direction of each parameter. A plan
  // reads the class and changes nothing.
  struct Plan {
    const char* snippet;
    bool classForm;  // the arguments belong to the class, not the method
    std::vector<std::pair<attrInfo*, OODirection>> parameters;
  };
  virtual Plan plan() const = 0;
  // Replaces the statement by the text of a template snippet for the class.
  void createSqlStatement(const IString& snippet);
  // The kinds' constructors: a rebuild now, or one deferred to the first
  // reader.
  void buildOrDefer(bool deferred);
  // Makes the method and the class's other deferred default methods, from
  // one value tree.
  void buildDeferred() override;

private:
  // A rebuild that keeps the valid flag the method was read with and
  // leaves the class clean.
  void rebuildAsRead();
  // Drops the statement and parameters and defers the making again; the
  // valid flag and the class stay as they are.
  void deferAgain();

  ClassInfo* class_;
};

#endif
