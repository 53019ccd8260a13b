// idaperthread.hpp - one object of a kind for each thread, made on first use
// and deleted as the thread ends.
//
// For the small caches that spare the runtime a heap block per row (the
// room of a data object, the shared attribute descriptions). The object is
// reached through a plain pointer, which is never destroyed itself: code
// that runs after the thread's own objects were destroyed (a static data
// object going at exit) finds none, and does without it, instead of
// reaching a destroyed one.
#pragma once

template <class T>
class IDAPerThread {
public:
  // The thread's object, made on first use; null once the thread's objects
  // are being destroyed.
  static T* get() {
    if (object_ == nullptr && !closed_) {
      // Using the release object registers its destructor for the thread.
      release_.arm();
      object_ = new T();
    }
    return object_;
  }

  // The thread's object if it has one, without making it.
  static T* find() { return object_; }

private:
  struct Release {
    void arm() {}
    ~Release() {
      T* object = object_;
      object_ = nullptr;
      closed_ = true;
      delete object;
    }
  };

  static thread_local T* object_;
  static thread_local bool closed_;
  static thread_local Release release_;
};

template <class T>
thread_local T* IDAPerThread<T>::object_ = nullptr;
template <class T>
thread_local bool IDAPerThread<T>::closed_ = false;
template <class T>
thread_local typename IDAPerThread<T>::Release IDAPerThread<T>::release_;
