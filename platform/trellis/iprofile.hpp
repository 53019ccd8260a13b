// IProfile: the per-user settings profile (what a registry key holds
// elsewhere), as an INI file.
//
// One file per product key, $XDG_CONFIG_HOME/kiv/<key>.ini ($XDG_CONFIG_HOME
// defaults to ~/.config). The key may be written as a registry path: a
// leading "HKEY_CURRENT_USER" and "Software" are dropped and the remaining
// parts, split at "\" or "/", are joined with "-":
//     HKEY_CURRENT_USER\Software\Acme\Tool\1.0  ->  Acme-Tool-1.0.ini
// Each application is a section ("[KIV1]"), each key a "name=value" line,
// in the order the keys were first written;
// a value's line ends, tabs and backslashes are written as \n, \t and \\.
//
// The file is read when the profile is opened and written whole after every
// change: to a temporary file in the same folder, flushed to disk, then
// renamed over the old one. A crash leaves the old or the new file, never a
// torn one.
#pragma once

#include "trellis/iexception.hpp"

#include <map>
#include <utility>
#include <vector>

class IProfile {
public:
  // Opens (does not create) the profile of a product key.
  explicit IProfile(const IString& productKey);
  ~IProfile();

  IProfile(const IProfile&) = delete;
  IProfile& operator=(const IProfile&) = delete;

  // The application that operations use when they are given none.
  IProfile& setDefaultApplicationName(const IString& application);
  const IString& defaultApplicationName() const { return defaultApplication_; }

  bool containsApplication(const IString& application) const;
  bool containsKeyName(const IString& key, const IString& application = IString()) const;
  // The value of a key; IAccessError naming key and application when it is
  // not there.
  IString elementWithKey(const IString& key, const IString& application = IString()) const;
  // The value read as a decimal number (IString::asInt).
  long integerWithKey(const IString& key, const IString& application = IString()) const;
  unsigned long numberOfKeys(const IString& application = IString()) const;
  unsigned long numberOfApplications() const { return sections_.size(); }

  // Each change is written to the file at once; a failed write raises
  // IAccessError and leaves the file as it was.
  IProfile& addOrReplaceElementWithKey(const IString& key, const IString& value,
                                       const IString& application = IString());
  IProfile& addOrReplaceElementWithKey(const IString& key, long value, const IString& application = IString());
  IProfile& removeElementWithKey(const IString& key, const IString& application = IString());
  IProfile& deleteApplication(const IString& application);

  const IString& fileName() const { return fileName_; }
  static IString fileNameFor(const IString& productKey);

private:
  // The keys of an application in the order they were first read or
  // added, so that the file keeps the order in which a program writes them.
  class Section {
  public:
    using Entry = std::pair<IString, IString>;
    std::size_t count(const IString& key) const { return find(key) == entries_.end() ? 0 : 1; }
    std::vector<Entry>::const_iterator find(const IString& key) const {
      for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->first == key) return it;
      return entries_.end();
    }
    IString& operator[](const IString& key) {
      for (auto& e : entries_)
        if (e.first == key) return e.second;
      entries_.emplace_back(key, IString());
      return entries_.back().second;
    }
    void erase(const IString& key) {
      for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->first == key) {
          entries_.erase(it);
          return;
        }
    }
    std::size_t size() const { return entries_.size(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

  private:
    std::vector<Entry> entries_;
  };
  const IString& app(const IString& application) const;
  void read();
  void write() const;

  IString fileName_;
  IString defaultApplication_;
  std::map<IString, Section> sections_;
};
