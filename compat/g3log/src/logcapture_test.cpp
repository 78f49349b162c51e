#include "g3log/logcapture.hpp"

#include <gtest/gtest.h>

#include <iomanip>
#include <ios>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "g3log/g3log.hpp"
#include "g3log/logworker.hpp"

namespace {

struct Received {
  int level;
  std::string text;
  bool operator==(const Received&) const = default;
};

class KeepingSink {
 public:
  explicit KeepingSink(std::shared_ptr<std::vector<Received>> out) : out_(std::move(out)) {}
  void receive(g3::LogMessageMover message) {
    out_->push_back({message.get()._level.value, message.get().message()});
  }

 private:
  std::shared_ptr<std::vector<Received>> out_;
};

// The capture is the stand-in's interface for callers other than the library's statements, which
// hand over finished text: it keeps its own stream, reused by the thread's later captures, which
// must each start as a new stream whatever an earlier one did to it.
TEST(LogCapture, EachCaptureStartsWithANewStreamAndQueuesItsText) {
  auto received = std::make_shared<std::vector<Received>>();
  auto worker = g3::LogWorker::createLogWorker();
  worker->addSink(std::make_unique<KeepingSink>(received), &KeepingSink::receive);
  g3::initializeLogging(worker.get());
  const auto insert = [](std::ostream& out) {
    out << 255 << ' ' << 3.14159 << ' ' << true << ' ' << 1234567 << std::setw(5) << 7;
  };
  {
    LogCapture capture("", 0, "", WARNING);
    capture.stream() << std::hex << std::showbase << std::uppercase << std::setfill('*')
                     << std::left << std::setw(6) << 255 << std::setprecision(2) << std::boolalpha
                     << std::setw(10);
    capture.stream().exceptions(std::ios_base::badbit);
  }
  insert(LogCapture("", 0, "", INFO).stream());
  LogCapture("", 0, "", INFO).stream().setstate(std::ios_base::badbit);
  insert(LogCapture("", 0, "", DEBUG).stream());
  worker.reset();
  EXPECT_EQ(*received, (std::vector<Received>{{WARNING.value, "0XFF**"},
                                              {INFO.value, "255 3.14159 1 1234567    7"},
                                              {INFO.value, ""},
                                              {DEBUG.value, "255 3.14159 1 1234567    7"}}));
}

}  // namespace
