// For tests: a logging worker whose one sink keeps every message it receives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "g3log/g3log.hpp"
#include "g3log/logworker.hpp"

namespace TavrinDesk {
namespace testing {

class CollectingSink {
 public:
  explicit CollectingSink(std::shared_ptr<std::vector<g3::LogMessage>> out)
      : out_(std::move(out)) {}
  void receiveLogMessage(g3::LogMessageMover message) { out_->push_back(message.get()); }

 private:
  std::shared_ptr<std::vector<g3::LogMessage>> out_;
};

// Makes a worker with a collecting sink the active logger for its lifetime.
class LogCollector {
 public:
  LogCollector() : worker_(g3::LogWorker::createLogWorker()) {
    worker_->addSink(std::make_unique<CollectingSink>(messages_),
                     &CollectingSink::receiveLogMessage);
    g3::initializeLogging(worker_.get());
  }

  // Shuts logging down (so everything queued is delivered) and returns the messages.
  const std::vector<g3::LogMessage>& finish() {
    worker_.reset();
    return *messages_;
  }

  std::vector<std::string> finishTexts() {
    std::vector<std::string> texts;
    for (const auto& message : finish()) texts.push_back(message.message());
    return texts;
  }

 private:
  std::shared_ptr<std::vector<g3::LogMessage>> messages_ =
      std::make_shared<std::vector<g3::LogMessage>>();
  std::unique_ptr<g3::LogWorker> worker_;
};

}  // namespace testing
}  // namespace TavrinDesk
