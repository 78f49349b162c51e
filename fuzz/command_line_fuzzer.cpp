// Any argument vector ends the run with 0, 1 or -1. The help text is printed exactly on 1; the
// port probes and the diagnostics run happen exactly on 0, the sub port before the req port.
//
// The input is the arguments after the program name, separated by NUL bytes. The two steps that
// would reach the network and the file system are replaced at link time by the recorders below;
// everything else (logging start-up, the command line, the run's order) is the tool's own code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "diagnostic_app.h"
#include "diagnostics_run.h"
#include "port_probe.h"
#include "tavrin/log_startup.h"

namespace {

struct Step {
  enum Kind { Probe, Diagnostics } kind;
  int port;
  bool operator==(const Step& other) const { return kind == other.kind && port == other.port; }
};

// What the run asked the substituted steps to do, for the current input.
std::vector<Step> steps;

void require(bool condition) {
  if (!condition) std::abort();
}

std::string helpText() {
  std::ostringstream text;
  text << DiagnosticApp::makeOptionsDescription() << "\n";
  return text.str();
}

std::filesystem::path dataHome;

void removeDataHome() {
  std::error_code ignored;
  std::filesystem::remove_all(dataHome, ignored);
}

}  // namespace

namespace DiagnosticApp {

int rawTCPDiagnosticZMQCall(int port) {
  steps.push_back({Step::Probe, port});
  return 0;
}

void runOfflineSyncProcessDiagnostics() { steps.push_back({Step::Diagnostics, 0}); }

}  // namespace DiagnosticApp

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Logging start-up looks for its folder here: a scratch folder without a log folder, so no
  // input writes anything.
  char pattern[] = "/tmp/command_line_fuzzer.XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  dataHome = pattern;
  setenv("XDG_DATA_HOME", pattern, 1);
  std::atexit(removeDataHome);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments = {"DiagnosticApp"};
  if (size != 0) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
      arguments.push_back(bytes.substr(start, end - start));
    arguments.push_back(bytes.substr(start));
  }
  std::vector<const char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(arguments.size());

  // What the run should do with this command line, from the parser on its own.
  std::optional<boost::program_options::variables_map> parsed;
  try {
    parsed =
        DiagnosticApp::parseCommandLine(argc, argv.data(), DiagnosticApp::makeOptionsDescription());
  } catch (...) {
  }

  steps.clear();
  std::ostringstream printed;
  std::streambuf* const standardOutput = std::cout.rdbuf(printed.rdbuf());
  auto worker = g3::LogWorker::createLogWorker();
  const int code = DiagnosticApp::runDiagnosticApp(argc, argv.data(), worker.get());
  worker.reset();
  std::cout.rdbuf(standardOutput);

  require(code == 0 || code == 1 || code == -1);
  if (!parsed) {
    require(code == -1);
  } else if (parsed->count("help") != 0) {
    require(code == 1);
  } else {
    require(code == 0);
  }
  static const std::string help = helpText();
  require(printed.str() == (code == 1 ? help : std::string()));

  std::vector<Step> expected;
  if (code == 0) {
    if (parsed->count("zmq_sub_port") != 0)
      expected.push_back({Step::Probe, (*parsed)["zmq_sub_port"].as<int>()});
    if (parsed->count("zmq_req_port") != 0)
      expected.push_back({Step::Probe, (*parsed)["zmq_req_port"].as<int>()});
    expected.push_back({Step::Diagnostics, 0});
  }
  require(steps == expected);
  return 0;
}
