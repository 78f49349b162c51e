#include "glog_peer.h"

#include <glog/logging.h>

#include <string>

#include "bench_logging.h"
#include "tavrin/text_conversion.h"

namespace bench {
namespace {

constexpr const char* kPrefix = "glog.";

// glog may be set up only once a process; no file until a peer names one.
void setUpGlogOnce() {
  static const bool done = [] {
    google::InitGoogleLogging("logging_bench");
    FLAGS_logtostderr = false;
    FLAGS_alsologtostderr = false;
    FLAGS_stderrthreshold = google::GLOG_FATAL;
    // glog writes a message to the files of its own and of every lower level: only one file.
    google::SetLogDestination(google::GLOG_INFO, "");
    google::SetLogDestination(google::GLOG_WARNING, "");
    google::SetLogDestination(google::GLOG_ERROR, "");
    google::SetLogDestination(google::GLOG_FATAL, "");
    google::SetLogSymlink(google::GLOG_WARNING, "");
    return true;
  }();
  static_cast<void>(done);
}

}  // namespace

GlogPeer::GlogPeer(const std::filesystem::path& folder) {
  setUpGlogOnce();
  google::SetLogDestination(google::GLOG_WARNING, (folder / kPrefix).c_str());
}

GlogPeer::~GlogPeer() { finish(); }

void GlogPeer::statement(int i) { LOG(WARNING) << TavrinDesk::wideToUtf8(statementText()) << i; }

void GlogPeer::finish() {
  if (finished_) return;
  finished_ = true;
  google::FlushLogFiles(google::GLOG_WARNING);
  google::SetLogDestination(google::GLOG_WARNING, "");  // closes the file
}

std::filesystem::path GlogPeer::fileIn(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(kPrefix, 0) == 0) return entry.path();
  }
  return {};
}

}  // namespace bench
