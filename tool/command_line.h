// The tool's command-line options.
//
// Failures: a command line that is not accepted throws (Boost.ProgramOptions' exceptions).
#pragma once

#include <boost/program_options.hpp>

namespace DiagnosticApp {

// help, zmq_sub_port and zmq_req_port (each a port, 0 to 65535), in the order the help text
// shows them.
boost::program_options::options_description makeOptionsDescription();

// Parses, stores and notifies; throws for any command line that is not accepted.
boost::program_options::variables_map parseCommandLine(
    int argc, const char* const argv[],
    const boost::program_options::options_description& description);

}  // namespace DiagnosticApp
