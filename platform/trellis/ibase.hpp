// Root types: IBoolean, IBase and IVBase, the virtual root class that
// notifiers and many model classes derive from.
#pragma once

#include "trellis/istring.hpp"

using IBoolean = bool;

class IBase {
public:
  using Boolean = bool;
};

class IVBase : public IBase {
public:
  virtual ~IVBase();
  // A short text for the object; the class's own name unless overridden.
  virtual IString asString() const;
  // A longer text for traces.
  virtual IString asDebugInfo() const;
};

// The system's handle of a window, passed through to interfaces that take an
// owner window. Null means no window.
class IWindowHandle {
public:
  IWindowHandle(void* handle = nullptr) : handle_(handle) {}
  void* asUnknown() const { return handle_; }
  bool isValid() const { return handle_ != nullptr; }
  friend bool operator==(const IWindowHandle&, const IWindowHandle&) = default;

private:
  void* handle_;
};
