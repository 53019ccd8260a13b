// IVBase: the virtual root class.
#include "trellis/ibase.hpp"

IVBase::~IVBase() = default;
IString IVBase::asString() const { return IString("IVBase"); }
IString IVBase::asDebugInfo() const { return asString(); }
