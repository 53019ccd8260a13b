// infoitem.hpp - the base of every named object of a mapping.
//
// InfoItem is a name that observers can watch. InfoCheckNameItem adds the
// generation language and a display name for objects whose name becomes an
// identifier in generated code (classes, attributes, methods, parameters):
// such a name must be an identifier of the language and none of its
// keywords, nor a name that generated code could not declare: a macro that
// it sees through its headers, or a type that it names where a member
// could stand as well (in C++ the runtime's types inside a class, in Java
// a type before a dot). The same check is offered statically for code
// that only has a name and a language.
//
// Both bases assign the name through InfoItem::setName directly, never
// through the virtual setName, so a derived override is never re-entered
// from below; setDisplayName is always called virtually.
#ifndef CORE_MODEL_INFOITEM_HPP
#define CORE_MODEL_INFOITEM_HPP

#include "core/model/kivtypes.hpp"
#include "trellis/inotifier.hpp"
#include "trellis/istring.hpp"

class InfoItem : public IStandardNotifier {
public:
  static const INotificationId nameChangedId;

  InfoItem();
  explicit InfoItem(const IString& name);
  ~InfoItem() override;

  // Assigns and notifies nameChangedId, even when the name is unchanged.
  virtual void setName(const IString& name);
  const IString& getName() const { return name_; }

private:
  IString name_;
};

class InfoCheckNameItem : public InfoItem {
public:
  static const INotificationId displayNameChangedId;

  // While one lives on a thread, names on that thread are taken as a
  // mapping file holds them, unchecked: a name the windows refuse still
  // loads, and generation refuses its class, naming the name
  // (generatedNames::classFault). Scopes nest.
  class AsStored {
  public:
    AsStored();
    ~AsStored();
    AsStored(const AsStored&) = delete;
    AsStored& operator=(const AsStored&) = delete;
    static bool active();
  };

  // An item without a name: name and display name empty.
  explicit InfoCheckNameItem(genLanguage language);
  // A name that is no identifier of the language throws (message 506) and
  // builds nothing.
  InfoCheckNameItem(const IString& name, genLanguage language);
  // Copies language, name and display name as they are, without checking:
  // working copies start from whatever the original holds.
  explicit InfoCheckNameItem(InfoCheckNameItem* source);
  ~InfoCheckNameItem() override;

  // Checks the name first: a rejected name throws and changes nothing. An
  // empty display name follows the new name.
  void setName(const IString& name) override;
  virtual void setDisplayName(const IString& displayName);
  // Empties name and display name without a check; the GUI builds new
  // objects under a placeholder name and then clears it.
  void clearName();

  const IString& getDisplayName() const { return displayName_; }
  genLanguage getGenLanguage() const { return language_; }
  // "C++", "Java", or "NONE" for any other language.
  IString getGenLanguageAsString() const;

  bool isValidName(const IString& name) const { return isValidName(name, language_); }
  // A name is valid for a language other than C++ and Java whatever it is.
  static bool isValidName(const IString& name, genLanguage language);
  // A class name must also leave every type that generated code uses by its
  // simple name visible: neither it nor a name it generates may be one.
  static bool isValidClassName(const IString& name, genLanguage language);
  static bool isValidCppName(const IString& name);
  static bool isValidJavaName(const IString& name);
  // Why a name is no valid name of the language, or of a class of it (a
  // text that follows the name in message 506); empty when it is valid.
  static IString invalidNameReason(const IString& name, genLanguage language);
  static IString invalidClassNameReason(const IString& name, genLanguage language);

protected:
  // The same without the check where the caller vouches for the name, as
  // for the name of another item of the language that checked it already.
  InfoCheckNameItem(const IString& name, genLanguage language, bool checked);
  // For classes whose language can change after construction.
  void setGenLanguage(genLanguage language) { language_ = language; }
  // A class switched to the other language takes what it holds along.
  friend class ClassInfo;

private:
  [[noreturn]] void refuseInvalidName(const IString& name) const;

  genLanguage language_;
  IString displayName_;
};

#endif
