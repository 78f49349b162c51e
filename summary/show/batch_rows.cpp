/*
 * Condenses one set into the cells a row shows, taking the last of its runs as the newest. setRow
 * asks cellOf for the sub port, then the req port, and lists the remaining probes itself; the
 * placed flags they share keep a probe from showing twice. Both the CSV rows and the table rows
 * are built from its result.
 */
#include <algorithm>

#include "diagnosticlog/log_texts.h"
#include "show/batch_report.h"

namespace DiagnosticSummary {
namespace {

namespace Texts = DiagnosticApp::LogTexts;

PortCell cellOf(const Run& run, const char* option, const std::optional<int>& asked,
                const AskedPorts& ports, std::vector<bool>& placed) {
  // Takes the first unplaced probe of the option; a second one for the same option stays unplaced
  // and ends up in otherProbes.
  for (std::size_t i = 0; i < run.probes.size(); ++i) {
    const PortName name = nameOfProbe(run, i, ports);
    if (placed[i] || !name.option || std::string(name.option) != option) continue;
    placed[i] = true;
    return {name.port, verdictName(run.probes[i].verdict)};
  }
  if (asked) return {asked, "not probed"};
  return {};
}

std::string headlineOf(const FolderSummary& set, const Run* newest) {
  if (set.findings.empty()) {
    if (!newest) return "";
    return newest->probes.empty() ? "client found, no port probed"
                                  : "client found, every probed port greeted";
  }
  // Something seen in a later finding goes before the reply of an earlier one; the fixed text is
  // left for findings with neither.
  for (const auto& finding : set.findings) {
    if (!finding.seen.empty()) return textOf(finding.seen.front());
  }
  for (const auto& finding : set.findings) {
    if (std::string reply = replyOf(finding); !reply.empty()) return reply;
  }
  return "for support only: see the notes";
}

}  // namespace

SetRow setRow(const FolderSummary& set, const AskedPorts& ports) {
  SetRow row;
  const Run* newest = set.log.runs.empty() ? nullptr : &set.log.runs.back();
  if (newest) {
    row.newestStart = newest->utcStart;
    std::vector<bool> placed(newest->probes.size(), false);
    row.sub = cellOf(*newest, Texts::kSubPortOption, ports.sub, ports, placed);
    row.req = cellOf(*newest, Texts::kReqPortOption, ports.req, ports, placed);
    for (std::size_t i = 0; i < newest->probes.size(); ++i) {
      if (placed[i]) continue;
      const auto& probe = newest->probes[i];
      row.otherProbes.push_back((probe.port ? std::to_string(*probe.port) : "port not logged") +
                                " " + verdictName(probe.verdict));
    }
  }
  for (const auto& finding : set.findings) {
    if (std::find(row.codes.begin(), row.codes.end(), finding.code) == row.codes.end())
      row.codes.push_back(finding.code);
  }
  row.headline = headlineOf(set, newest);
  return row;
}

std::string countText(std::size_t count) {
  const std::string digits = std::to_string(count);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: in 12345 before the 3. The
    // test on i keeps 999 from becoming ,999.
    if (i != 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

}  // namespace DiagnosticSummary
