/*
 * "SKARNAPP", the stand-in for the Skarn administration library: the start
 * and stop of the database manager.
 *
 * The manager's state lives in the state file that "SKARNCLI" reads before a
 * connect (skarnstate.h). Starting a running manager answers -1026 and
 * stopping a stopped one -1032, as the real calls do. Tests force other
 * answers through KIV_SKARNAPP_START_RC and KIV_SKARNAPP_STOP_RC; a forced
 * non-zero code leaves the state as it was.
 */
#include "skarnstate.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// The communication area the stop call fills: 136 bytes, the SQL code at
// byte 12 and the SQLSTATE (five characters, not terminated) at byte 131.
struct CommunicationArea {
  char id[8];
  int32_t size;
  int32_t code;
  int16_t messageLength;
  char message[70];
  char product[8];
  int32_t details[6];
  char warnings[11];
  char state[5];
};
static_assert(sizeof(CommunicationArea) == 136);
static_assert(offsetof(CommunicationArea, code) == 12);
static_assert(offsetof(CommunicationArea, state) == 131);

std::optional<int32_t> forced(const char* variable) {
  const char* text = std::getenv(variable);
  if (!text || !*text)
    return std::nullopt;
  return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

} // namespace

extern "C" {

// A forced code of 0 makes the call succeed whatever the state was.
int32_t sqlestar_api() {
  auto code = forced("KIV_SKARNAPP_START_RC");
  if (code && *code != 0)
    return *code;
  if (!code && skarnstate::running())
    return skarnstate::alreadyRunning;
  return skarnstate::setRunning(true) ? 0 : -1;
}

int32_t sqlestop_api(void* area) {
  auto code = forced("KIV_SKARNAPP_STOP_RC");
  int32_t result;
  if (code && *code != 0)
    result = *code;
  else if (!code && !skarnstate::running())
    result = skarnstate::notRunning;
  else
    result = skarnstate::setRunning(false) ? 0 : -1;

  if (area) {
    auto* ca = static_cast<CommunicationArea*>(area);
    std::memset(ca, 0, sizeof *ca);
    std::memcpy(ca->id, "SQLCA   ", 8);
    ca->size = sizeof *ca;
    ca->code = result;
    std::memcpy(ca->state, result == 0 ? "00000" : "58004", 5);
  }
  return result;
}

} // extern "C"
