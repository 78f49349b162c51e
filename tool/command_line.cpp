#include "command_line.h"

#include "log_texts.h"

namespace po = boost::program_options;

namespace DiagnosticApp {

po::options_description makeOptionsDescription() {
  po::options_description description("Allowed options");
  description.add_options()                                                     //
      (LogTexts::kHelpOption, "produce help message")                           //
      (LogTexts::kSubPortOption, po::value<int>(), " test ZMQ sub connection")  //
      (LogTexts::kReqPortOption, po::value<int>(), " test ZMQ req connection");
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
