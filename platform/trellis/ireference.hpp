// Counted references.
//
// IRefCounted is the base of objects shared through IReference. A new object
// starts with one reference, which the first IReference made from its
// pointer takes over; copies add references and the last one to go deletes
// the object. IMngElemPointer is a counted owning pointer for any class (a
// thin wrapper of std::shared_ptr).
#pragma once

#include "trellis/ibase.hpp"

#include <atomic>
#include <memory>
#include <utility>

class IRefCounted : public IVBase {
public:
  IRefCounted() = default;
  IRefCounted(const IRefCounted&) : IVBase() {}            // a copy is a new object
  IRefCounted& operator=(const IRefCounted&) { return *this; }  // the count stays

  virtual void addRef() { count_.fetch_add(1, std::memory_order_relaxed); }
  virtual void removeRef() {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  unsigned long useCount() const { return count_.load(std::memory_order_acquire); }

protected:
  ~IRefCounted() override = default;

private:
  std::atomic<unsigned long> count_{1};
};

template <class T> class IReference {
public:
  IReference() = default;
  // Takes over the reference that the object was created with.
  explicit IReference(T* object) : p_(object) {}
  IReference(const IReference& other) : p_(other.p_) {
    if (p_) p_->addRef();
  }
  IReference(IReference&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  template <class U> IReference(const IReference<U>& other) : p_(other.get()) {
    if (p_) p_->addRef();
  }
  ~IReference() {
    if (p_) p_->removeRef();
  }
  IReference& operator=(IReference other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  // Takes over a new object's reference, releasing the current one.
  IReference& operator=(T* object) { return *this = IReference(object); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool valid() const { return p_ != nullptr; }

  friend bool operator==(const IReference& a, const IReference& b) { return a.p_ == b.p_; }

private:
  T* p_ = nullptr;
};

template <class T> class IMngElemPointer {
public:
  IMngElemPointer() = default;
  explicit IMngElemPointer(T* object) : p_(object) {}

  T* get() const { return p_.get(); }
  T* operator->() const { return p_.get(); }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  unsigned long useCount() const { return p_.use_count(); }

  friend bool operator==(const IMngElemPointer& a, const IMngElemPointer& b) { return a.p_ == b.p_; }

private:
  std::shared_ptr<T> p_;
};
