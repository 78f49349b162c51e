#include "command_line.h"

#include "diagnosticlog/log_texts.h"

namespace po = boost::program_options;

namespace DiagnosticApp {
namespace {

// A port is a 16-bit number: a value outside 0..65535 is rejected like any other invalid one,
// rather than wrapped by the probe into another port.
void rejectPortOutOfRange(int port) {
  if (port < 0 || port > 65535)
    throw po::validation_error(po::validation_error::invalid_option_value);
}

}  // namespace

po::options_description makeOptionsDescription() {
  po::options_description description("Allowed options");
  description.add_options()                                                         //
      (LogTexts::kHelpOption, "produce help message")                               //
      (LogTexts::kSubPortOption, po::value<int>()->notifier(rejectPortOutOfRange),  //
       " test ZMQ sub connection")                                                  //
      (LogTexts::kReqPortOption, po::value<int>()->notifier(rejectPortOutOfRange),  //
       " test ZMQ req connection");
  return description;
}

po::variables_map parseCommandLine(int argc, const char* const argv[],
                                   const po::options_description& description) {
  po::variables_map options;
  po::store(po::parse_command_line(argc, argv, description, 0), options, false);
  po::notify(options);
  return options;
}

}  // namespace DiagnosticApp
