// Opens a stand-in client library from the stage by file name and looks up
// its entry points with their published types.
#pragma once

#include <string>

class StandInLibrary {
public:
  explicit StandInLibrary(const std::string& file);
  ~StandInLibrary();
  StandInLibrary(const StandInLibrary&) = delete;
  StandInLibrary& operator=(const StandInLibrary&) = delete;

  bool has(const char* name) const { return raw(name) != nullptr; }
  template <class F> F* get(const char* name) const {
    return reinterpret_cast<F*>(raw(name));
  }

private:
  void* raw(const char* name) const;
  void* handle_;
};
