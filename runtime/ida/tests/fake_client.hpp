// The scriptable fake client library, seen from a runtime test: it is bound
// as the "SKARNCLI" client (the runtime then loads it by that name), and the
// test reaches its control functions through the same loaded copy.
#pragma once

#include "ida/idasql.hpp"

#include "kiv/testing/scoped_env.h"

#include <dlfcn.h>
#include <sql.h>

#include <stdexcept>
#include <string>

class FakeClient {
  // Control functions are looked up in the loaded fake by name.
  template <class F, class... A> auto call(const char* name, A... args) {
    auto* fn = reinterpret_cast<F*>(dlsym(handle_, name));
    if (!fn)
      throw std::runtime_error(std::string("fakecli lacks ") + name);
    return fn(args...);
  }

public:
  // fakecli.so lacks the locator and file-binding calls; fakecli_lob.so
  // (KIV_TEST_FAKECLI_LOB) has them.
  explicit FakeClient(const char* file = KIV_TEST_FAKECLI) : binding_("KIV_LIB_SKARNCLI", file) {
    handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
      throw std::runtime_error(dlerror());
    // A table made earlier in this process may be bound to another library;
    // a fresh one binds the fake, as in a new process.
    IDASQLEnvironment::pSkarnFunctions.store(nullptr);
    call<void()>("fakecli_reset");
  }
  ~FakeClient() {
    IDASQLEnvironment::pSkarnFunctions.store(nullptr);
    dlclose(handle_);
  }
  FakeClient(const FakeClient&) = delete;
  FakeClient& operator=(const FakeClient&) = delete;

  void setReturn(const char* function, SQLRETURN rc) {
    call<void(const char*, SQLRETURN)>("fakecli_set_return", function, rc);
  }
  void queueReturn(const char* function, SQLRETURN rc) {
    call<void(const char*, SQLRETURN)>("fakecli_queue_return", function, rc);
  }
  void setDiagnostic(const char* state, SQLINTEGER native, const char* text) {
    call<void(const char*, SQLINTEGER, const char*)>("fakecli_set_diagnostic", state, native,
                                                     text);
  }
  void setAnswer(const char* function, SQLLEN number, const char* text = nullptr) {
    call<void(const char*, SQLLEN, const char*)>("fakecli_set_answer", function, number, text);
  }
  int calls(const char* function = nullptr) {
    return call<int(const char*)>("fakecli_calls", function);
  }
  std::string lastText(const char* function) {
    return call<const char*(const char*)>("fakecli_last_text", function);
  }
  long lastOption(const char* function) {
    return call<long(const char*)>("fakecli_last_option", function);
  }
  SQLLEN lastNumber(const char* function) {
    return call<SQLLEN(const char*)>("fakecli_last_number", function);
  }

private:
  kiv::testing::ScopedEnv binding_;
  void* handle_;
};
