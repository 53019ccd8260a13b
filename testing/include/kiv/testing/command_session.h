// A program that a test keeps running between the requests it sends, for a
// check program whose start costs far more than each of its steps (a JVM):
// each request is one line on the program's standard input, each answer
// what the program writes up to a line of its own that ends the answer.
#pragma once

#include "kiv/testing/command.h"

#include <string>
#include <sys/types.h>

namespace kiv::testing {

class CommandSession {
public:
  // command runs through /bin/sh, started by the first request; every
  // answer ends with the line endLine.
  CommandSession(std::string command, std::string endLine);
  ~CommandSession();
  CommandSession(const CommandSession&) = delete;
  CommandSession& operator=(const CommandSession&) = delete;

  // Sends request and gives the answer: the program's output and errors up
  // to endLine (left out), with status 0. When the program ends before
  // that line, status is its exit status (-1 when it did not exit
  // normally), output all it wrote, and the next request starts it again,
  // as a program run for each request would be.
  CommandResult ask(const std::string& request);

private:
  void start();
  int finish();  // closes the program's input and waits for it to end

  std::string command_, endLine_;
  pid_t pid_ = -1;
  int socket_ = -1;   // the program's input, output and errors
  std::string read_;  // what was read past the last answer
};

}  // namespace kiv::testing
