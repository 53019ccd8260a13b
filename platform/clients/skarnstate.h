/*
 * Where the Skarn stand-ins keep the state of the database manager.
 *
 * "SKARNAPP" writes the state when it starts or stops the manager and
 * "SKARNCLI" reads it before each connect, so a stopped manager refuses
 * connections the way a real one does. The file holds one word, "started" or
 * "stopped". A missing file means the manager is running: a fresh test world
 * needs no set-up to connect.
 */
#ifndef KIV_CLIENTS_SKARNSTATE_H
#define KIV_CLIENTS_SKARNSTATE_H

#include "trellis/filegate.hpp"

#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

namespace skarnstate {

// The native code a Skarn client reports when the manager is not running.
inline constexpr int notRunning = -1032;
// The code a start returns when the manager is already running.
inline constexpr int alreadyRunning = -1026;

// KIV_SKARN_STATE names the file; otherwise one per user in the temporary
// folder.
inline std::string path() {
  if (const char* p = std::getenv("KIV_SKARN_STATE"); p && *p)
    return p;
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = (tmp && *tmp) ? tmp : "/tmp";
  return dir + "/kiv-skarn-" + std::to_string(getuid()) + ".state";
}

inline bool running() {
  std::string text;
  fileGate::readFile(path(), text);
  std::istringstream in(std::move(text));
  std::string word;
  if (!(in >> word))
    return true;
  return word != "stopped";
}

inline bool setRunning(bool on) {
  // Replaced whole, never written through a link another user put in the
  // shared temporary folder.
  return fileGate::replaceFile(path(), on ? "started\n" : "stopped\n", ".tmp-") == 0;
}

} // namespace skarnstate

#endif
