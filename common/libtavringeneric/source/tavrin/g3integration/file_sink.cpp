#include "tavrin/g3integration/file_sink.h"

#include "tavrin/g3integration/log_line_format.h"
#include "tavrin/log.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {

FileSink::FileSink(const GuardedPath& folder, const std::wstring& fileName, int maxLevel)
    : maxLevel_(maxLevel), file_(guardedChild(folder, fileName)) {}

FileSink::~FileSink() = default;

void FileSink::receiveLogMessage(g3::LogMessageMover message) {
  if (!shouldLog(message.get())) return;
  const std::string line = formatLogMessage(message.get());
  file_.append(line);
}

bool FileSink::shouldLog(const g3::LogMessage& message) const {
  // With a maximum of 3, INFO passes and DEBUG does not.
  return fromG3Level(message._level) <= maxLevel_;
}

std::string FileSink::formatLogMessage(const g3::LogMessage& message) const {
  return formatLogLine(message);
}

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
