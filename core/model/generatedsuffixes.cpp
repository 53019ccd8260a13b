// generatedsuffixes.cpp - the endings that generated names add to a class name.
#include "core/model/generatedsuffixes.hpp"

#include "core/model/codaenv.hpp"

namespace generatedSuffixes {

// The header's java... constants index this list by position (13 is "DataIdForm", 16 is "Map"), so
// a moved or inserted entry changes the names built from them.
const std::array<const char*, count> java = {
    "BeanInfo", "Manager", "ManagerBeanInfo", "Datastore", "DatastoreBeanInfo", "Form",
    "AccessApp", "ResultForm", "ManagerForm", "DataId", "DataIdBeanInfo", "DataIdManager",
    "DataIdManagerBeanInfo", "DataIdForm", "DataIdResultForm", "Part", "Map", "DataIdMap"};

const std::array<const char*, count> cpp = {
    "Datastore", "Manager", "ManagerBase", "ManagerTemplate", "DataId", "DataIdManager",
    "DataIdManagerBase", "DataIdManagerTemplate", "Form",
    "D", "M", "B", "T", "I", "J", "K", "L", "F"};

// Must return the array itself, not a copy: upperSuffixes in globclass.cpp compares its address
// with java's to choose the list.
const std::array<const char*, count>& forVariant() { return codaEnv::isJava() ? java : cpp; }

// Reads the Java list for C++ too, which holds while both have "Manager" at index 1.
IString managerOf(const IString& name) { return name + java[javaManager]; }

IString callResultOf(const IString& name, const IString& call) { return name + "From" + call + java[javaMap]; }

IString callFormOf(const IString& name, const IString& call) {
  return name + java[javaDataIdForm] + call + java[javaMap];
}

}  // namespace generatedSuffixes
