// The peer of another kind: glog's `LOG(WARNING) <<`, a stream statement whose caller formats its
// line and writes it itself, to a file of glog's own, one write a line (glog flushes every
// message above INFO at once). glog is set up once a process; each peer points its warnings at a
// file of its own.
#pragma once

#include <filesystem>

namespace bench {

class GlogPeer {
 public:
  // Warnings go to a file in folder whose name starts with "glog."; nothing else is written.
  explicit GlogPeer(const std::filesystem::path& folder);
  GlogPeer(const GlogPeer&) = delete;
  GlogPeer& operator=(const GlogPeer&) = delete;
  ~GlogPeer();

  // The same statement as ourStatement(i): the wide text converted by wideToUtf8, then the number.
  void statement(int i);
  // Flushes and closes glog's file; it can then be read.
  void finish();

  // glog's file in folder, once a statement has been made.
  static std::filesystem::path fileIn(const std::filesystem::path& folder);

 private:
  bool finished_ = false;
};

}  // namespace bench
