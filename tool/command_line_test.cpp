/*
 * Passes command lines through the real option set and parser, then checks the typed values, the
 * port bounds and the refusals. The range check is a notifier, so it is covered only because
 * parsing also notifies.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace DiagnosticApp {
namespace {

boost::program_options::variables_map parse(std::vector<const char*> args) {
  // The parser skips the first argument as the program's name; without one here, the first option
  // would be lost.
  args.insert(args.begin(), "DiagnosticApp");
  return parseCommandLine(static_cast<int>(args.size()), args.data(), makeOptionsDescription());
}

TEST(CommandLine, AcceptsPortsInAnyOrder) {
  const auto options = parse({"--zmq_req_port", "6000", "--zmq_sub_port=5000"});
  EXPECT_EQ(options["zmq_sub_port"].as<int>(), 5000);
  EXPECT_EQ(options["zmq_req_port"].as<int>(), 6000);
  EXPECT_EQ(options.count("help"), 0u);
}

TEST(CommandLine, PortsFromZeroTo65535AreAccepted) {
  EXPECT_EQ(parse({"--zmq_sub_port", "0"})["zmq_sub_port"].as<int>(), 0);
  EXPECT_EQ(parse({"--zmq_req_port", "65535"})["zmq_req_port"].as<int>(), 65535);
  EXPECT_EQ(parse({})["zmq_sub_port"].empty(), true);
}

TEST(CommandLine, RejectedCommandLinesThrow) {
  // Ports must not wrap to 16 bits: 70001 would become 4465, and -65536 would become 0.
  const std::vector<std::vector<const char*>> rejected = {
      {"--verbose"},
      {"--zmq_sub_port", "abc"},
      {"--zmq_sub_port", "12x"},
      {"--zmq_sub_port", "99999999999"},
      {"--zmq_sub_port", "65536"},
      {"--zmq_req_port", "70001"},
      {"--zmq_sub_port", "-1"},
      {"--zmq_req_port=-65536"},
      {"--zmq_req_port"},
      {"--zmq_sub_port", "1", "--zmq_sub_port", "2"},
      {"--help", "--bogus"},
  };
  for (const auto& args : rejected) {
    EXPECT_ANY_THROW(parse(args)) << args.front();
  }
}

}  // namespace
}  // namespace DiagnosticApp
