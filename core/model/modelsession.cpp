// modelsession.cpp - the installed session and the plain default.
#include "core/model/modelsession.hpp"

namespace {
// The lookup hands out the installed session or this constant fallback, so callers get a reference
// and need no null test.
const ModelSession plainSession;
const ModelSession* installed = nullptr;
}  // namespace

ModelSession::~ModelSession() = default;

bool ModelSession::isBatchUpdate() const { return false; }
bool ModelSession::isNoxModel() const { return false; }
bool ModelSession::isKstModel() const { return false; }
IString ModelSession::getSessionName() const { return IString(); }
IString ModelSession::getKstSessionName() const { return IString(); }
IString ModelSession::getSourceName() const { return getSessionName(); }
// The defaults chain through virtual calls, so a session that overrides only getSessionName gives
// that name for all three questions.
IString ModelSession::getMappingPath() const { return getSourceName(); }

const ModelSession& ModelSession::current() { return installed ? *installed : plainSession; }

void ModelSession::install(const ModelSession* session) { installed = session; }
