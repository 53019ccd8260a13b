// idacallkept.cpp - the records one connection keeps of the routines it
// called (see idacallkept.hpp).
#include "ida/call/idacallkept.hpp"

#include <cstdint>
#include <random>

namespace ida::callkept {

namespace {

// 128 bits drawn from the system's source of randomness, in hex digits
// after words that say what failed (the server's refusal quotes them).
std::string drawnMarker() {
  static constexpr char digits[] = "0123456789abcdef";
  std::random_device source;
  std::string marker = "kiv: routine changed since it was read ";
  // Each draw gives eight digits, highest half-byte first with leading zeros kept, so 0x2a adds
  // "0000002a" and the random tail is 32 digits long whatever is drawn.
  for (int word = 0; word < 4; ++word) {
    const auto bits = static_cast<std::uint32_t>(source());
    for (int shift = 28; shift >= 0; shift -= 4) marker += digits[(bits >> shift) & 0x0f];
  }
  return marker;
}

}  // namespace

std::string drawMarker() {
  return drawnMarker();
}

// Set before any thread can share the object and const from then on, which is why checkMarker
// hands out a reference without taking lock_.
Records::Records() : marker_(drawnMarker()) {}

// The copy is made before the lock is released, so a keep or forget on another thread cannot pull
// the entry away from the caller.
std::optional<KnownProcedure> Records::knownProcedure(const std::string& name) const {
  std::lock_guard<std::mutex> hold(lock_);
  const auto entry = procedures_.find(name);
  if (entry == procedures_.end()) return std::nullopt;
  return entry->second;
}

// Replaces an older entry whole; a plain insert would leave the stale one standing.
void Records::keepProcedure(const std::string& name, const KnownProcedure& known) {
  std::lock_guard<std::mutex> hold(lock_);
  procedures_.insert_or_assign(name, known);
}

// Forgetting a name that has no entry does nothing, so two threads may both do it.
void Records::forgetProcedure(const std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  procedures_.erase(name);
}

std::optional<KnownFunction> Records::knownFunction(const std::string& call) const {
  std::lock_guard<std::mutex> hold(lock_);
  const auto entry = functions_.find(call);
  if (entry == functions_.end()) return std::nullopt;
  return entry->second;
}

void Records::keepFunction(const std::string& call, const KnownFunction& known) {
  std::lock_guard<std::mutex> hold(lock_);
  functions_.insert_or_assign(call, known);
}

void Records::forgetFunction(const std::string& call) {
  std::lock_guard<std::mutex> hold(lock_);
  functions_.erase(call);
}

// Nothing means no entry is kept, while an entry holding empty strings is an answer already known.
std::optional<FloatingTypes> Records::knownFloatingTypes(const std::string& routine) const {
  std::lock_guard<std::mutex> hold(lock_);
  const auto entry = floatingTypes_.find(routine);
  if (entry == floatingTypes_.end()) return std::nullopt;
  return entry->second;
}

void Records::keepFloatingTypes(const std::string& routine, const FloatingTypes& types) {
  std::lock_guard<std::mutex> hold(lock_);
  floatingTypes_.insert_or_assign(routine, types);
}

void Records::forgetFloatingTypes(const std::string& routine) {
  std::lock_guard<std::mutex> hold(lock_);
  floatingTypes_.erase(routine);
}

std::optional<bool> Records::catalogReadable() const {
  std::lock_guard<std::mutex> hold(lock_);
  return catalogReadable_;
}

void Records::keepCatalogReadable(bool readable) {
  std::lock_guard<std::mutex> hold(lock_);
  catalogReadable_ = readable;
}

// One hold covers all four, so no reader finds them half cleared. The mutex is not recursive:
// calling the other members from here would deadlock. marker_ stays as it was.
void Records::forgetAll() {
  std::lock_guard<std::mutex> hold(lock_);
  procedures_.clear();
  functions_.clear();
  floatingTypes_.clear();
  catalogReadable_.reset();
}

}  // namespace ida::callkept
