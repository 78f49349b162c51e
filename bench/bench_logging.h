// The runs that the benchmarks compare: our log statements into a FileSink, the spdlog peer, and
// the bare seek-and-write floor, all writing the same kind of line to a real file.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "g3log/logworker.hpp"
#include "statement_text.h"

namespace bench {

constexpr int kMillion = 1000000;

inline constexpr const wchar_t* kStatementText = kStatementTextWide.data();
// The same as a string, for the peers, which convert it whole.
const std::wstring& statementText();

// One statement as the tool writes them: level 2, wide text and a number.
void ourStatement(int i);

// A scratch folder, removed with its content when the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Logging as the tool starts it: a worker, a FileSink for folder/fileName, the active logger.
class OurLogging {
 public:
  OurLogging(const std::filesystem::path& folder, const std::wstring& fileName);
  OurLogging(const OurLogging&) = delete;
  OurLogging& operator=(const OurLogging&) = delete;
  ~OurLogging();
  // Destroys the worker: every line is in the file and the file is closed.
  void finish();

 private:
  std::unique_ptr<g3::LogWorker> worker_;
};

// The line our sink writes for ourStatement(i) made on this thread.
std::string ourLine(int i);

// The floor: count times one seek to the end and one write of the line, on this thread.
void seekAndWrite(const std::filesystem::path& file, const std::string& line, int count);

// Lines in a file (line feeds), to check that a run wrote everything.
std::int64_t countLines(const std::filesystem::path& file);
// Of those, the lines whose first character is first.
std::int64_t countLinesStartingWith(const std::filesystem::path& file, char first);

double secondsSince(std::chrono::steady_clock::time_point start);

}  // namespace bench
