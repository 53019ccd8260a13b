// changednames.cpp - the list of names that mapping changed.
#include "core/model/changednames.hpp"

#include <mutex>
#include <utility>

namespace {
std::mutex lock;
std::vector<ChangedNames::Name> names;
}  // namespace

void ChangedNames::note(const Name& changed) {
  std::lock_guard<std::mutex> hold(lock);
  names.push_back(changed);
}

std::vector<ChangedNames::Name> ChangedNames::take() {
  std::lock_guard<std::mutex> hold(lock);
  return std::exchange(names, {});
}
