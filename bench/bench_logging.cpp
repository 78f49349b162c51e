/*
 * Holds what the benchmark runs share: the timed statement, the scratch folders, the worker's
 * start and end, the bare write loop and the line counts. ourStatement reaches a file only while
 * an OurLogging is alive. A run declares its ScratchFolder before its OurLogging, so the worker
 * goes before the folder is removed. Lines are counted after finish(), since until then some may
 * still be queued.
 */
#include "bench_logging.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "tavrin/g3integration/log_line_format.h"
#include "tavrin/log.h"
#include "tavrin/log_startup.h"
#include "tavrin/text_conversion.h"

namespace bench {

const std::wstring& statementText() {
  static const std::wstring text = kStatementText;
  return text;
}

void ourStatement(int i) {
  TavrinDesk::Log::LogStatement().begin(TavrinDesk::Log::LogLevel::Warning) << kStatementText << i;
}

ScratchFolder::ScratchFolder() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  // create_directory returns false for a directory that already exists, so a number already taken
  // leads to another draw.
  do {
    path_ = base / ("tavrin-bench-" + std::to_string(random()));
  } while (!std::filesystem::create_directory(path_));
}

ScratchFolder::~ScratchFolder() {
  // With an error_code remove_all reports failure instead of throwing, which in a destructor would
  // end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

OurLogging::OurLogging(const std::filesystem::path& folder, const std::wstring& fileName)
    : worker_(g3::LogWorker::createLogWorker()) {
  TavrinDesk::Log::startLogging(folder.wstring(), fileName, worker_.get());
}

OurLogging::~OurLogging() { finish(); }

void OurLogging::finish() {
  if (!worker_) return;
  worker_.reset();
}

std::string ourLine(int i) {
  std::wostringstream text;
  text << kStatementText << i;
  g3::LogMessage message("bench", 1, "ourLine", WARNING);
  message.write() = TavrinDesk::wideToUtf8(text.str());
  return TavrinDesk::Log::g3integration::formatLogLine(message);
}

void seekAndWrite(const std::filesystem::path& file, const std::string& line, int count) {
  const int fd = open(file.c_str(), O_RDWR | O_CREAT, 0644);
  if (fd < 0) throw std::runtime_error("cannot open " + file.string());
  for (int i = 0; i < count; ++i) {
    lseek(fd, 0, SEEK_END);
    // A failed write returns -1, so this one comparison catches it as well as a short write.
    if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      close(fd);
      throw std::runtime_error("short write");
    }
  }
  close(fd);
}

std::int64_t countLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::int64_t lines = 0;
  char buffer[1 << 16];
  // The last, partly filled read fails but still delivers bytes: 70,000 bytes come as 65,536, then
  // 4,464 that only gcount() reveals.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) lines += buffer[i] == '\n';
  }
  return lines;
}

std::int64_t countLinesStartingWith(const std::filesystem::path& file, char first) {
  std::ifstream in(file, std::ios::binary);
  std::int64_t lines = 0;
  std::string line;
  while (std::getline(in, line)) lines += !line.empty() && line.front() == first;
  return lines;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
