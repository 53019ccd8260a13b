// modelsession.cpp - the installed session and the plain default.
#include "core/model/modelsession.hpp"

namespace {
const ModelSession plainSession;
const ModelSession* installed = nullptr;
}  // namespace

ModelSession::~ModelSession() = default;

bool ModelSession::isBatchUpdate() const { return false; }
bool ModelSession::isNoxModel() const { return false; }

const ModelSession& ModelSession::current() { return installed ? *installed : plainSession; }

void ModelSession::install(const ModelSession* session) { installed = session; }
