// idaptr.hpp - counted handles through which attribute descriptions and
// values are shared.
//
// Copying an attribute, a data object or a row copies handles, never the
// described or held object: copies see the same value, and the last handle
// deletes it. A value's count is a plain integer, like everything else in
// the value layer: one thread at a time. A description's count is atomic
// (SharedAcrossThreads): descriptions never change, and attributes made
// alike on any thread share one (idadescr.hpp).
//
// IDADescriptionPointer (idadescr.hpp) and IDADataPointer (idavalue.hpp) are
// this template over their object, defined beside the class they hold so
// that the object is complete wherever a handle may delete it.
#pragma once

#include "decimal/runtimeapi.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

// Each thread's spare blocks for the objects made in one block with their
// record (idablockpool.cpp). A generated class's add makes a handful of
// values and descriptions for every row and drops them all with the row:
// more than the C library keeps at hand for each size, so most of those
// blocks went back to the heap proper and came out of it again on the next
// row. Blocks come in steps of 16 bytes up to 256; each thread keeps a few
// dozen of each step that it gave back, for the next it takes.

// A block of at least size bytes, aligned as ::operator new aligns.
KIV_RUNTIME_API void* idaTakeBlock(std::size_t size);
// Gives back a block taken with the same size, its object destroyed.
KIV_RUNTIME_API void idaGiveBlock(void* block, std::size_t size) noexcept;

template <class T, bool SharedAcrossThreads = false>
class KIV_RUNTIME_API IDACountedHandle {
public:
  IDACountedHandle() = default;
  // Takes ownership of a new object: a record with use count 1.
  explicit IDACountedHandle(T* object) : rec_(object ? new Record{object, 1, false} : nullptr) {}
  IDACountedHandle(const IDACountedHandle& other) : rec_(other.rec_) {
    if (rec_) addUse();
  }
  ~IDACountedHandle() { release(); }

  IDACountedHandle& operator=(const IDACountedHandle& other) {
    if (this != &other) {
      // Share first, then release the old record through the temporary:
      // safe even when this handle held the last reference to an object
      // that owns `other`.
      IDACountedHandle shared(other);
      Record* old = rec_;
      rec_ = shared.rec_;
      shared.rec_ = old;
    }
    return *this;
  }

  // Makes a U (T or a class derived from it) and its record in one block,
  // in place of whatever the handle held: for the many small values that
  // fetched rows are made of.
  // The block comes from the thread's spares (idaTakeBlock).
  template <class U, class... Args>
  void emplace(Args&&... args) {
    static_assert(sizeof(Joint<U>) <= UINT16_MAX, "the record keeps its block's size in 16 bits");
    void* block = idaTakeBlock(sizeof(Joint<U>));
    auto* joint = static_cast<Joint<U>*>(block);
    U* object;
    try {
      object = ::new (static_cast<void*>(joint->storage)) U(std::forward<Args>(args)...);
    } catch (...) {
      idaGiveBlock(block, sizeof(Joint<U>));
      throw;
    }
    ::new (static_cast<void*>(&joint->record)) Record{object, 1, true, static_cast<std::uint16_t>(sizeof(Joint<U>))};
    release();
    rec_ = &joint->record;
  }

  // Unchecked access: attributes always hold both handles.
  T* operator->() const { return rec_->object; }
  T& operator*() const { return *rec_->object; }
  // Checked access: null for an empty handle.
  T* get() const { return rec_ ? rec_->object : nullptr; }

  bool isEmpty() const { return rec_ == nullptr; }
  // Exchanges the objects held, without touching either count.
  void swap(IDACountedHandle& other) noexcept { std::swap(rec_, other.rec_); }
  std::int32_t useCount() const {
    if (!rec_) return 0;
    if constexpr (SharedAcrossThreads) return sharedCount().load(std::memory_order_relaxed);
    else return rec_->useCount;
  }
  bool sharesWith(const IDACountedHandle& other) const { return rec_ == other.rec_; }

private:
  struct Record {
    T* object;
    std::int32_t useCount;
    bool joint = false;  // made by emplace: the object lives in the record's block
    std::uint16_t blockSize = 0;  // the joint block's size
  };
  template <class U>
  struct Joint {
    Record record;
    alignas(U) unsigned char storage[sizeof(U)];
  };

  std::atomic_ref<std::int32_t> sharedCount() const { return std::atomic_ref<std::int32_t>(rec_->useCount); }
  void addUse() {
    if constexpr (SharedAcrossThreads) sharedCount().fetch_add(1, std::memory_order_relaxed);
    else ++rec_->useCount;
  }
  // True when this was the last use. The last one sees every other
  // handle's use of the object before it deletes it.
  bool dropUse() {
    if constexpr (SharedAcrossThreads)
      return sharedCount().fetch_sub(1, std::memory_order_acq_rel) == 1;
    else return --rec_->useCount == 0;
  }

  void release() {
    if (rec_ && dropUse()) destroy(rec_);
    rec_ = nullptr;
  }
  // Deletes the object and its record after the last use. Never inlined:
  // where the optimiser saw the delete beside another handle's later use
  // of the same record, it could not follow the count that rules such a
  // use out, and warned of a use after free (-Wuse-after-free) in every
  // program that copies handles.
  [[gnu::noinline]] static void destroy(Record* record) {
    if (record->joint) {
      // T's destructor is virtual wherever a derived object is emplaced.
      record->object->~T();
      idaGiveBlock(static_cast<void*>(record), record->blockSize);
    } else {
      delete record->object;
      delete record;
    }
  }

  Record* rec_ = nullptr;
};
