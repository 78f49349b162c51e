// The ports support asked each ticket's customer to probe, from a CSV file: a row
// "ticket,sub_port,req_port" per ticket (RFC 4180; a header row of those names, a byte-order mark
// and ";" between fields, as a spreadsheet in some languages saves it, are taken too). An empty
// cell is a port not asked for.
//
// Failures: text that is no such table throws PortsTableInvalid, naming the line.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "decide/asked_ports.h"

namespace DiagnosticSummary {

struct PortsTableInvalid : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// By the ticket's name; each ticket once.
std::map<std::string, AskedPorts, std::less<>> portsTable(std::string_view csv);

}  // namespace DiagnosticSummary
