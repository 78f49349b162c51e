/*
 * Lays out the console table, header and rows alike, through line, so that both get the same
 * column widths. tableLayout is called once with the names of the whole batch; columnsFor then
 * derives the widths from that layout alone, which lets rows be printed one by one and still line
 * up. Widths are counted in characters, not bytes.
 */
#include <algorithm>

#include "show/batch_report.h"
#include "show/summary_report.h"

namespace DiagnosticSummary {
namespace {

constexpr std::size_t kDateWidth = 10;     // "2026-12-17"
constexpr std::size_t kVerdictWidth = 10;  // "not probed"
constexpr std::size_t kFindingsWidth = 30;
constexpr std::size_t kHeadlineLeast = 12;  // narrower, and the headline is left out
constexpr std::size_t kTicketLeast = 8;
constexpr std::size_t kFindingsLeast = 12;
constexpr std::size_t kGap = 2;

// Columns of a terminal: one per character (code point) of UTF-8.
std::size_t columnsOf(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
  }));
}

// The text in exactly width columns: padded, or cut with "..." at a character's start.
std::string fitted(std::string_view text, std::size_t width) {
  std::string out;
  if (columnsOf(text) <= width) {
    out = text;
    out.append(width - columnsOf(text), ' ');
    return out;
  }
  // A width of 3 or less has no room for the dots, so the text is cut without them.
  const std::size_t keep = width > 3 ? width - 3 : width;
  std::size_t columns = 0;
  std::size_t at = 0;
  for (; at < text.size(); ++at) {
    // Stops at the first byte of the character after the last one kept, so a character of several
    // bytes is not split. With width 10, "not a folder" keeps 7 and becomes "not a f...".
    if ((static_cast<unsigned char>(text[at]) & 0xC0U) != 0x80U && columns++ == keep) break;
  }
  out = text.substr(0, at);
  if (width > 3) out += "...";
  return out;
}

struct Columns {
  std::size_t ticket;
  std::size_t findings;
  std::size_t headline;  // 0: not shown
};

Columns columnsFor(const TableLayout& layout) {
  // 38 columns, the gap before the findings included. With the least ticket (8) and findings (12)
  // that makes the 58 below which a line does not shrink.
  const std::size_t fixed = kGap + kDateWidth + kGap + kVerdictWidth + kGap + kVerdictWidth + kGap;
  const std::size_t available = layout.width > fixed ? layout.width - fixed : 0;
  Columns columns{layout.ticketWidth, kFindingsWidth, 0};
  // The headline needs a gap of its own. At width 120 with a ticket column of 14, 82 columns are
  // available and the headline gets 82 - 14 - 30 - 2 = 36.
  if (available >= columns.ticket + columns.findings + kGap + kHeadlineLeast) {
    columns.headline = available - columns.ticket - columns.findings - kGap;
    return columns;
  }
  // Without the headline the findings give way first, then the ticket, each down to its least.
  if (columns.ticket + columns.findings > available)
    columns.findings =
        std::max(kFindingsLeast, available > columns.ticket ? available - columns.ticket : 0);
  // Reached with the findings already at their least: at width 60 and a ticket column of 24, 22
  // columns are available, the findings take 12 and the ticket 10.
  if (columns.ticket + columns.findings > available)
    columns.ticket =
        std::max(kTicketLeast, available > columns.findings ? available - columns.findings : 0);
  return columns;
}

std::string line(const Columns& columns, const std::string& ticket, const std::string& date,
                 const std::string& sub, const std::string& req, const std::string& findings,
                 const std::string& headline) {
  const std::string gap(kGap, ' ');
  std::string out = fitted(ticket, columns.ticket) + gap + fitted(date, kDateWidth) + gap +
                    fitted(sub, kVerdictWidth) + gap + fitted(req, kVerdictWidth) + gap;
  if (columns.headline == 0) {
    out += fitted(findings, columns.findings);
  } else {
    out += fitted(findings, columns.findings) + gap + fitted(headline, columns.headline);
  }
  // Drops the last column's padding, so a line may end short of its width.
  out.erase(out.find_last_not_of(' ') + 1);
  return out + "\n";
}

std::string joined(const std::vector<std::string>& parts, const char* between) {
  std::string out;
  for (const auto& part : parts) out += (out.empty() ? "" : between) + part;
  return out;
}

}  // namespace

TableLayout tableLayout(std::size_t width, const std::vector<std::string>& names) {
  TableLayout layout;
  layout.width = width;
  std::size_t longest = std::string_view("TICKET").size();
  // Measured as tableRow prints it: escaping control characters makes a name longer.
  for (const auto& name : names) longest = std::max(longest, columnsOf(shown(name)));
  // layout.ticketWidth still holds its default here, which serves as the upper bound.
  layout.ticketWidth = std::min(longest, layout.ticketWidth);
  return layout;
}

std::string tableHeader(const TableLayout& layout) {
  return line(columnsFor(layout), "TICKET", "NEWEST RUN", "SUB PORT", "REQ PORT", "FINDINGS",
              "HEADLINE");
}

std::string tableRow(const TicketResult& ticket, const TableLayout& layout) {
  const Columns columns = columnsFor(layout);
  const std::string name = shown(ticket.name);
  if (ticket.unreadable)
    return line(columns, name, "-", "-", "-", "unreadable", shown(*ticket.unreadable));
  // A ticket that could be read must have at least one set, the one with the newest run in front.
  const SetRow row = setRow(ticket.sets.front(), ticket.ports);
  // Every set's findings, the newest set's first: a ticket's row hides none.
  std::vector<std::string> codes = row.codes;
  // Starts at 1, as the front set's codes are already in.
  for (std::size_t i = 1; i < ticket.sets.size(); ++i) {
    for (const auto& code : setRow(ticket.sets[i], ticket.ports).codes) {
      if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    }
  }
  std::string headline = shown(row.headline);
  // Put before the text, so that the count of sets survives when fitted cuts the headline.
  if (ticket.sets.size() > 1)
    headline = std::to_string(ticket.sets.size()) + " sets, the newest: " + headline;
  const auto verdict = [](const PortCell& cell) {
    return cell.verdict.empty() ? "-" : cell.verdict;
  };
  return line(columns, name, row.newestStart.empty() ? "-" : row.newestStart.substr(0, kDateWidth),
              verdict(row.sub), verdict(row.req), codes.empty() ? "none" : joined(codes, ","),
              headline);
}

}  // namespace DiagnosticSummary
