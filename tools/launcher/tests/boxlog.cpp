// A box service for programs run by e2e tests, preloaded with LD_PRELOAD:
// every box is appended to the file $KIV_BOX_LOG as one line
// "<number>\t<title>\t<text>" and answered without a person (OK, or Cancel
// for a question), so that a program under test never waits on a modal box.
// A question whose number $KIV_BOX_YES lists (numbers separated by commas)
// is answered Yes.
#include "trellis-gui/imsgbox.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class LoggingBoxService : public IBoxService {
public:
  IMessageBox::Response messageBox(const IBoxRequest& request) override {
    log(request);
    bool question = request.style.has(IMessageBox::yesNoButton) || request.style.has(IMessageBox::yesNoCancelButton) ||
                    request.style.has(IMessageBox::okCancelButton);
    if (question && answersYes(request.number)) return IMessageBox::yes;
    return question ? IMessageBox::cancel : IMessageBox::ok;
  }
  IString fileDialog(const IBoxRequest& request) override {
    log(request);
    return IString();
  }
  void showWindow(const IBoxRequest& request) override { log(request); }

private:
  static bool answersYes(unsigned long number) {
    const char* list = std::getenv("KIV_BOX_YES");
    std::string numbers = "," + std::string(list ? list : "") + ",";
    return numbers.find("," + std::to_string(number) + ",") != std::string::npos;
  }
  static void log(const IBoxRequest& request) {
    const char* path = std::getenv("KIV_BOX_LOG");
    if (!path) return;
    if (std::FILE* out = std::fopen(path, "a")) {
      std::fprintf(out, "%lu\t%s\t%s\n", request.number, request.title.c_str(), request.text.c_str());
      std::fclose(out);
    }
  }
};

__attribute__((constructor)) void installLoggingBoxes() { IBoxService::install(new LoggingBoxService); }

}  // namespace
