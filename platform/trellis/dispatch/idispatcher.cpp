// IDispatcher: the per-thread binding that makes a thread "prepared for
// windowing".
#include "trellis/dispatch/idispatcher.hpp"

namespace {
thread_local IDispatcher* boundDispatcher = nullptr;
}

IDispatcher::~IDispatcher() = default;

IDispatcher* IDispatcher::forCurrentThread() { return boundDispatcher; }

void IDispatcher::bindCurrentThread(IDispatcher* dispatcher) { boundDispatcher = dispatcher; }
