/*
 * Cuts the line at its first ">", splits what stands before it into words, and trims and unquotes
 * what follows as the path.
 */
#include "redirected_command.h"

#include <sstream>

namespace DiagnosticApp {

RedirectedCommand parseRedirectedCommand(const std::string& line) {
  RedirectedCommand command;
  const auto redirection = line.find('>');
  std::istringstream head(line.substr(0, redirection));
  for (std::string word; head >> word;) command.words.push_back(word);
  if (redirection == std::string::npos) return command;

  std::string target = line.substr(redirection + 1);
  const auto first = target.find_first_not_of(" \t");
  target.erase(0, first == std::string::npos ? target.size() : first);
  const auto last = target.find_last_not_of(" \t");
  target.erase(last == std::string::npos ? 0 : last + 1);
  // The size test keeps a lone quote, which is both front and back, from being taken for a pair.
  if (target.size() >= 2 && target.front() == '"' && target.back() == '"')
    target = target.substr(1, target.size() - 2);
  command.outputPath = target;
  return command;
}

}  // namespace DiagnosticApp
