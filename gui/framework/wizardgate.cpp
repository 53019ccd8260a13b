// Loading the mapping wizard's library and taking its table of entries.
#include "framework/wizardgate.hpp"

#include "trellis/iexception.hpp"
#include "trellis/imodule.hpp"
#include "trellis/itrace.hpp"

namespace {

const IModuleIdentity gateModule = IModuleIdentity::containing(&gateModule);

[[noreturn]] void assertionFailed(const char* expression, const char* source) {
  IString text = IString("The following expression must be true, but evaluated to false: ") + expression;
  ITrace::write(text + " (" + source + ")");
  throw IAssertionFailure(text.c_str());
}

}  // namespace

const WizardGate& wizardGate(const char* source) {
  // The guide books and sessions outlive every call: the library stays.
  static IDynamicLinkLibrary* wfDll = nullptr;
  if (!wfDll) {
    try {
      wfDll = new IDynamicLinkLibrary(gateModule.siblingName("WF"), gateModule);
    } catch (IException& failure) {
      ITrace::write(IString("wizard library: ") + failure.text());
      assertionFailed("wfDll.isOpen()", source);
    }
  }
  using Entry = const WizardGate* (*)();
  const WizardGate* gate = nullptr;
  try {
    gate = wfDll->procAddressAs<Entry>("kivWizardGate")();
  } catch (IException&) {
  }
  if (!gate) assertionFailed("wfBuilder", source);
  return *gate;
}
