// The g3log sink that writes the lines of the log file.
#pragma once

#include <string>

#include "g3log/logmessage.hpp"
#include "tavrin/g3integration/log_file.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {

// Appends one line per message whose level is at most maxLevel to joinPath(folder, fileName).
// The file is opened once, at construction; when that fails (a missing folder, say) every
// message is dropped and nothing is reported. g3log calls receiveLogMessage on the sink's own
// thread, one message at a time.
class FileSink {
 public:
  FileSink(const std::wstring& folder, const std::wstring& fileName, int maxLevel);
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  virtual ~FileSink();

  void receiveLogMessage(g3::LogMessageMover message);

  virtual bool shouldLog(const g3::LogMessage& message) const;
  virtual std::string formatLogMessage(const g3::LogMessage& message) const;

 private:
  std::wstring folder_;
  std::wstring fileName_;
  int maxLevel_;
  LogFile file_;
};

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
