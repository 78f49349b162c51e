// The notes a reading stage makes about what it could not read as the tool writes it. Notes of
// one kind are counted, not repeated: a hostile log can hold a bad line in every line.
//
// Failures: none but memory's.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace DiagnosticSummary {

class LogNotes {
 public:
  // How many notes of one kind are shown before the rest are only counted.
  static constexpr std::size_t kShownPerKind = 3;

  // A note of its own kind.
  void add(std::string text);
  // A note about one line of file, of a kind named by what.
  void addAt(std::string_view file, std::size_t lineNumber, const std::string& what);

  // The notes in the order they were made, each kind's count after its last shown note.
  std::vector<std::string> take();

 private:
  struct Kind {
    std::size_t count = 0;
    std::size_t lastShown = 0;  // index in notes_
    std::string file;
  };
  std::vector<std::string> notes_;
  std::map<std::string, Kind> kinds_;
};

}  // namespace DiagnosticSummary
