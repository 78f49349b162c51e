// The g3log sink that writes the lines of the log file.
// Failures: reports nothing; a file that cannot be opened, or a lost write, shows as missing lines.
#pragma once

#include <string>

#include "g3log/logmessage.hpp"
#include "tavrin/g3integration/log_file.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {

// Appends one line per message whose level is at most maxLevel to the file fileName in folder,
// reached through no link below folder's trusted one.
// The file is opened once, at construction; when that fails (a missing folder, say) every
// message is dropped. g3log calls receiveLogMessage on the sink's own thread, one message at a
// time.
class FileSink {
 public:
  FileSink(const GuardedPath& folder, const std::wstring& fileName, int maxLevel);
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  ~FileSink();

  void receiveLogMessage(g3::LogMessageMover message);

 private:
  bool shouldLog(const g3::LogMessage& message) const;
  std::string formatLogMessage(const g3::LogMessage& message) const;

  int maxLevel_;
  LogFile file_;
};

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
