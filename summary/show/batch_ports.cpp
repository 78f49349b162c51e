/*
 * Reads the ports file in two steps: recordsOf splits the text into fields, then portsTable checks
 * the records and builds the map. A record carries the line it starts on because a quoted field
 * may span several, and the error messages name that line. The first bad row ends the reading with
 * an exception, so no partial table is returned.
 */
#include "show/batch_ports.h"

#include <charconv>
#include <optional>
#include <vector>

namespace DiagnosticSummary {
namespace {

struct Record {
  std::vector<std::string> fields;
  std::size_t line = 0;  // where it starts, from 1
};

// RFC 4180's records: fields between the separator, a quoted field may hold it, line ends and
// doubled quotes. CRLF and LF both end a record; blank lines are skipped.
std::vector<Record> recordsOf(std::string_view text, char separator) {
  std::vector<Record> records;
  Record record;
  std::string field;
  std::size_t line = 1;
  bool quoted = false;
  bool any = false;  // the record has a character or a separator
  record.line = line;
  const auto endRecord = [&] {
    // A line of just "" sets any and gives a record of one empty field; a blank line gives none. A
    // kept record thus has at least one field, which portsTable's fields.front() relies on.
    if (any) {
      record.fields.push_back(std::move(field));
      records.push_back(std::move(record));
    }
    record = {};
    field.clear();
    any = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') ++line;
        field += c;
      }
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == separator) {
      record.fields.push_back(std::move(field));
      field.clear();
      any = true;
    } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      if (c == '\r') ++i;
      endRecord();
      // Set after endRecord, which has reset the record and its line to 0.
      record.line = ++line;
    } else {
      field += c;
      any = true;
    }
  }
  if (quoted)
    throw PortsTableInvalid("line " + std::to_string(record.line) + ": a quote is not closed");
  // The last record may lack a line end; after one, any is false and nothing is added.
  endRecord();
  return records;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<int> portOf(const std::string& cell, const Record& record, const char* column) {
  const std::string text = trimmed(cell);
  if (text.empty()) return std::nullopt;
  int port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // from_chars takes a minus sign and stops at the first character that is no digit: -1 needs the
  // range check, and 50x1 is caught by end, left at the x.
  if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
    throw PortsTableInvalid("line " + std::to_string(record.line) + ": " + column + " '" + text +
                            "' is no port (0 to 65535)");
  return port;
}

}  // namespace

std::map<std::string, AskedPorts, std::less<>> portsTable(std::string_view csv) {
  if (csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
  const std::string_view firstLine = csv.substr(0, csv.find('\n'));
  const char separator =
      firstLine.find(',') == std::string_view::npos && firstLine.find(';') != std::string_view::npos
          ? ';'
          : ',';
  std::vector<Record> records = recordsOf(csv, separator);
  std::map<std::string, AskedPorts, std::less<>> table;
  for (std::size_t r = 0; r < records.size(); ++r) {
    const Record& record = records[r];
    if (r == 0 && trimmed(record.fields.front()) == "ticket") continue;  // the header
    if (record.fields.size() != 3)
      throw PortsTableInvalid("line " + std::to_string(record.line) + ": " +
                              std::to_string(record.fields.size()) +
                              " fields, not 3 (ticket,sub_port,req_port)");
    const std::string ticket = trimmed(record.fields[0]);
    if (ticket.empty())
      throw PortsTableInvalid("line " + std::to_string(record.line) + ": no ticket named");
    // Braces evaluate from left to right, so with both ports wrong the message names sub_port.
    const AskedPorts ports{portOf(record.fields[1], record, "sub_port"),
                           portOf(record.fields[2], record, "req_port")};
    // emplace keeps the entry already there and returns false, so a repeated name is refused
    // instead of one row silently winning.
    if (!table.emplace(ticket, ports).second)
      throw PortsTableInvalid("line " + std::to_string(record.line) + ": the ticket " + ticket +
                              " is named twice");
  }
  return table;
}

}  // namespace DiagnosticSummary
