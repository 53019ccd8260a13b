// classinfo.hpp - a mapped class: what the code generator turns into source
// files for one table, view or query.
//
// A class holds its generation settings (language, data-access interface,
// file and library names, Java package, JDBC driver and URL, flags for the
// generated code), the attributes that map the columns of its column set,
// and the attribute type table that its language and interface call for.
// Every setter compares first: an equal value changes nothing. A change
// marks the class dirty, and a class that becomes dirty is no longer
// generated.
//
// The class owns its methods in five lists: predefined queries, stored-
// procedure calls on the manager class and on the persistent object, the
// developer's user-defined methods and the generated default methods. A
// method name is unique across all five. The class is valid while every
// method is.
#ifndef CORE_MODEL_CLASSINFO_HPP
#define CORE_MODEL_CLASSINFO_HPP

#include "core/model/infoitem.hpp"
#include "core/model/kivtypes.hpp"
#include "core/model/methodobject.hpp"
#include "core/model/ownedptrs.hpp"
#include "core/model/qualname.hpp"
#include "trellis/isequence.hpp"

#include <functional>
#include <set>
#include <vector>

class AttributeTypes;
class DbInfo;
class PreDefinedQuery;
class StoredProcedureCall;
class UserDefinedMethod;
class attrInfo;
class colInfo;
class columnSetInfo;

class ClassInfo : public InfoCheckNameItem {
public:
  static const INotificationId createAttributeId;         // event data: the attribute
  static const INotificationId deleteAttributePendingId;  // event data: the attribute
  static const INotificationId generateId;
  static const INotificationId ValidChangedId;
  static const INotificationId pdqAddedId;
  static const INotificationId pdqDeletedId;
  static const INotificationId pdqModifiedId;
  static const INotificationId spcManagerAddedId;
  static const INotificationId spcManagerDeletedId;
  static const INotificationId spcManagerModifiedId;
  static const INotificationId spcPOAddedId;
  static const INotificationId spcPODeletedId;
  static const INotificationId spcPOModifiedId;
  static const INotificationId udmAddedId;
  static const INotificationId udmDeletedId;
  static const INotificationId udmModifiedId;

  // The JDBC drivers the system knows from the start.
  static const char* const skarnAppDriver;
  static const char* const skarnNetDriver;
  static const char* const odbcBridgeDriver;

  // Registers with the column set. A name that is no identifier of the
  // language, or that takes the name of a type the generated code uses,
  // throws (message 506) and builds nothing.
  ClassInfo(const IString& name, columnSetInfo* columnSet, genLanguage language, genDataAPI api);
  // Deletes the methods and the attributes and leaves the column set.
  ~ClassInfo() override;

  // Checks the name (message 506), also against the members that its
  // generated classes would declare (isGeneratedMemberName); the class
  // dictionary's key is not touched, renames go through GlobClass::rename.
  void setName(const IString& name) override;
  // Whether code generated for this class under that name would declare a
  // member of the same name in one of the classes it makes, where the member
  // then hides the class or is taken for its constructor: in C++ the
  // members that every object and manager class declares (asString,
  // readColumns, item, select ...), those of each attribute (id_ beside an
  // attribute id) and the class's methods; in Java an attribute named like
  // one of the classes generated beside it (attrInfo::clashesWithClass).
  bool isGeneratedMemberName(const IString& name) const;
  // The members that every generated class declares, which a name must
  // leave free even before the class has attributes or methods.
  static bool isFixedMemberName(const IString& name, genLanguage language);
  // A new display name makes the class dirty.
  void setDisplayName(const IString& displayName) override;

  // --- column set, database and JDBC connection
  columnSetInfo* getColumnSet() const { return columnSet_; }
  bool isVO() const;
  const IString& getVOStatement() const;
  DbInfo* getDbInfo() const;
  dbType getDatabaseType() const;
  const IString& getQuoteChar() const;
  // The class's own URL and driver when set explicitly, else the column
  // set's.
  const IString& getUrl() const;
  const IString& getDriverName() const;
  bool isUrlExplicit() const { return urlExplicit_; }
  bool isDriverNameExplicit() const { return driverNameExplicit_; }
  void setUrl(const IString& url);
  // Also derives the URL for the drivers the system knows.
  void setDriverName(const IString& driverName);
  // The URL that a known driver implies for this class's database; empty
  // for any other driver, and for a direct driver (jdbcaccess.hpp) that
  // does not reach the class's data source.
  IString getUrlFromDriverName(const IString& driverName) const;
  // Known driver names: the drivers that reach a database directly first,
  // then the others in name order.
  struct DriverNameOrder {
    bool operator()(const IString& a, const IString& b) const;
  };
  using DriverNames = std::set<IString, DriverNameOrder>;
  static const DriverNames& getDriverNames();
  static void resetDriverNames();
  static bool hasChangedOriginalName();
  static void setChangedOriginalName(bool changed);

  // --- SQL types the class's data-access interface offers, in name order
  void getSqlTypes(ISequence<IString>& names) const;

  // --- attributes
  const std::vector<attrInfo*>& getAttributes() const { return attributes_; }
  // Takes the attribute.
  void addAttribute(attrInfo* attribute);
  // Deletes the attribute of exactly that name: 0, or -1 when there is none.
  long delAttribute(const IString& name);
  // With exact false, the first characters compare upper-cased and the rest
  // as it is, so "name" finds "Name" but not "NAME".
  attrInfo* findAttribute(const IString& name, bool exact) const;
  void getUnmappedColumns(ISequence<colInfo*>& columns) const;
  bool hasDataId() const;
  bool hasAllDataIds() const;
  bool isLastDataId() const;
  bool isLastMapping() const { return attributes_.size() == 1; }
  // False when a data identifier has a long character or graphic type,
  // which databases do not accept in a key.
  bool checkDataId() const;
  bool isValid() const { return valid_; }

  const AttributeTypes* getAttributeTypes() const { return attributeTypes_; }
  void setAttributeTypes(const AttributeTypes* table);

  // --- dirty and generated
  // The generated flag is saved with the class: a class whose only change
  // since it was last clean is that flag is clean again once the flag is
  // back to its clean value (generated again, as it was when saved).
  bool isDirty() const { return dirty_; }
  void setDirty(bool dirty);
  bool isGenerated() const { return generated_; }
  void setGenerated(bool generated);

  // --- generation settings
  genDataAPI getGenDataAPI() const { return api_; }
  // A language or interface that cannot go with the other is refused
  // (message 644) and leaves the class as it was. A class of one language
  // switched to the other takes what it holds along, as a mapping file of
  // it reads back: every item's language, the attributes' types from the
  // new table (the same type where it has it), the default methods made
  // anew. It is refused, changing nothing, in a run of the other variant,
  // which has not the new language's templates and leaves such a class out
  // of the mappings it reads (message 665), and when a name of the class
  // is none of the new language or its generated code (message 660).
  void setGenLanguage(genLanguage language);
  void setGenDataAPI(genDataAPI api);
  const IString& getPackageName() const { return packageName_; }
  // Every dot-separated part must be an identifier (message 506).
  void setPackageName(const IString& packageName);
  const IString& getPackagePath() const { return packagePath_; }
  void setPackagePath(const IString& path) { setPlain(packagePath_, path); }
  IString getFullPackageName() const;
  const IString& getFilename() const { return filename_; }
  // A base name for the generated files, no longer than the file system
  // allows (message 511) and without any directory part (message 512).
  void setFilename(const IString& filename);
  const QualName& getUQualName() const { return uQualName_; }
  void setUQualName(const QualName& qualName);
  void setUQualName(const IString& dottedName);
  void setQualifier(const IString& qualifier);
  bool isReadOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly);
  bool isGenUpdateDataId() const { return genUpdateDataId_; }
  void setGenUpdateDataId(bool generate) { genUpdateDataId_ = generate; }

  const IString& getDllName() const { return dllName_; }
  // The library the class's build fragment makes: the DLL name, or the file
  // name when that is empty.
  const IString& getLibraryName() const { return dllName_.isEmpty() ? filename_ : dllName_; }
  // The DLL name names the library in the generated build files, so it
  // holds identifier characters only ("$" too, which a Java class name may
  // carry): anything else throws message 506, and an empty name is allowed.
  void setDllName(const IString& v);
  static bool isValidDllName(const IString& name);
  const IString& getGenCompOpts() const { return compOpts_; }
  void setGenCompOpts(const IString& v) { setPlain(compOpts_, v); }
  const IString& getGenPath() const { return genPath_; }
  void setGenPath(const IString& v) { setPlain(genPath_, v); }
  const IString& getUDatasource() const { return uDatasource_; }
  void setUDatasource(const IString& v) { setPlain(uDatasource_, v); }
  const IString& getClassComment() const { return classComment_; }
  // Kept as a saved mapping file gives it back (storedtext.hpp).
  void setClassComment(const IString& v);
  bool isUseDllName() const { return useDllName_; }
  void setUseDllName(bool v) { setPlain(useDllName_, v); }
  bool isGenMakefile() const { return genMakefile_; }
  void setGenMakefile(bool v) { setPlain(genMakefile_, v); }
  bool isGenDefFile() const { return genDefFile_; }
  void setGenDefFile(bool v) { setPlain(genDefFile_, v); }
  bool isNotificationEnabled() const { return notificationEnabled_; }
  void setNotificationEnabled(bool v) { setPlain(notificationEnabled_, v); }
  bool isApplet() const { return applet_; }
  void setApplet(bool v) { setPlain(applet_, v); }
  long getNumberOfCursors() const { return numberOfCursors_; }
  void setNumberOfCursors(long v) { setPlain(numberOfCursors_, v); }

  // --- methods
  // Adding takes the method; a name that any method of the class has is
  // refused (503 for a query, 501 for a call, 502 for a user-defined or
  // default method) and the method stays the caller's. A user-defined
  // method with the special flag goes to the default methods.
  void addPDQ(PreDefinedQuery* query);
  void addSPCManager(StoredProcedureCall* call);
  void addSPCPO(StoredProcedureCall* call);
  void addUDM(UserDefinedMethod* method);
  // Deleting destroys the method, which must be in its list; a method kept
  // by its class (MethodObject::isKeptByClass) is refused (message 599).
  void deletePDQ(PreDefinedQuery* query);
  void deleteSPCManager(StoredProcedureCall* call);
  void deleteSPCPO(StoredProcedureCall* call);
  void deleteUDM(UserDefinedMethod* method);
  // Destroys a default method that the class's attributes no longer call
  // for; only the rule that decides which default methods exist does this.
  // A method not in the list of default methods is refused (an assertion):
  // a developer's method of the same name is not the rule's to remove.
  void removeDefaultMethod(UserDefinedMethod* method);
  // Announce a committed change of a listed method.
  void pdqModified(PreDefinedQuery* query);
  void spcModified(StoredProcedureCall* call);
  void udmModified(UserDefinedMethod* method);

  PreDefinedQuery* getPDQ(const IString& name) const;
  StoredProcedureCall* getMgrSP(const IString& name) const;
  StoredProcedureCall* getSP(const IString& name) const;
  // The developer's methods first, then the default methods.
  UserDefinedMethod* getUDM(const IString& name) const;
  bool isMethodNameInUse(const IString& name) const;
  bool isMethodListValid(const MethodList& list) const;
  // Recomputes the valid flag from the methods and announces a change.
  void checkValidity();

  const MethodList& getPDQList() const { return pdqs_; }
  const MethodList& getSPCManagerList() const { return managerCalls_; }
  const MethodList& getSPCPOList() const { return objectCalls_; }
  const MethodList& getUDMList() const { return udms_; }
  const MethodList& getPredefinedUDMList() const { return predefinedUdms_; }

  // --- default methods
  // The predefined update methods (insert, delete, retrieve, update) follow
  // the attributes, the data identifiers and the read-only flag. Regenerating
  // decides which of them exist and keeps the dirty flag as it was;
  // resyncing only refreshes their statements.
  void regenerateDefaults(bool force);
  void resyncDefaults(bool force);
  // After an attribute or its data-identifier flag changed, given whether
  // the class had data identifiers, and only those, before: regenerates
  // when that changed and then rebuilds every statement, else resyncs
  // (every method when force is set, else only the invalid ones).
  void defaultsFollowAttributes(bool hadDataId, bool hadAllDataIds, bool force);
  void addDefaultMethods();
  // The statement clause that every query of the class starts with: a
  // query class's own statement followed by a blank, else the select list
  // that the class's templates build, with each CR LF made a blank. The
  // queries of a table class take it again whenever an attribute is added
  // or deleted, as a reload would make it.
  IString getFixedPdqPart();
  bool areDefaultsEnabled() const { return defaultsEnabled_; }

  // Builds and refreshes the predefined update methods. The method layer
  // provides the real one; the default builds nothing.
  class DefaultMethodBuilder {
  public:
    virtual ~DefaultMethodBuilder();
    virtual void addDefaultMethods(ClassInfo& cls);
    virtual void resync(ClassInfo& cls, bool force);
    // The statement clause of the class's queries, as built from the
    // class; the default is empty.
    virtual IString fixedQueryPart(ClassInfo& cls);
    // Runs work, which builds the class's statements: the default methods
    // and the fixed part of its queries. The real builder lets them share
    // what they are built from; the default just runs it.
    virtual void buildingStatements(const ClassInfo& cls, const std::function<void()>& work);
  };
  // Installs a builder (not owned); null brings the empty one back.
  static void setDefaultMethodBuilder(DefaultMethodBuilder* builder);

private:
  template <class T> void setPlain(T& field, const T& value) {
    if (field == value) return;
    field = value;
    setDirty(true);
  }
  // The attribute-type table of a language and data-access interface; null
  // when the pair keeps the class's table (no language or no interface).
  const AttributeTypes* attributeTypesFor(genLanguage language, genDataAPI api) const;
  void setupAttributeTypes();
  void setupJavaInfo();
  void switchLanguage(genLanguage language, const AttributeTypes* table);
  void deleteMethod(MethodList& list, MethodObject* method, INotificationId deletedId);
  // Gives every query the class's fixed part as it is now.
  void setQueryFixedParts();
  // After an attribute was added or deleted: the queries of a table class
  // follow.
  void queriesFollowAttributes();

  columnSetInfo* columnSet_;
  IString filename_;
  bool generated_ = false;
  bool dirty_ = true;
  bool edited_ = true;             // changed otherwise than in the generated flag
  bool generatedWhenClean_ = false;
  bool genMakefile_ = true;
  bool genDefFile_ = false;
  IString dllName_;
  IString compOpts_;
  genDataAPI api_;
  bool useDllName_ = true;
  bool readOnly_ = false;
  bool applet_ = false;
  IString genPath_;
  bool notificationEnabled_ = true;
  long numberOfCursors_ = 1;
  IString uDatasource_;
  QualName uQualName_;
  IString classComment_;
  bool genUpdateDataId_ = true;
  bool valid_ = true;
  const AttributeTypes* attributeTypes_ = nullptr;
  OwnedPtrs<attrInfo> attributes_;
  IString url_;
  IString driverName_;
  bool urlExplicit_ = false;
  bool driverNameExplicit_ = false;
  IString packageName_;
  IString packagePath_;
  bool defaultsEnabled_ = true;
  MethodList pdqs_;
  MethodList managerCalls_;
  MethodList objectCalls_;
  MethodList udms_;
  MethodList predefinedUdms_;
};

#endif
