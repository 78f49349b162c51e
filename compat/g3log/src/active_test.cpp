#include "g3log/active.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace g3 {
namespace internal {
namespace {

// The worker's delivery and its shutdown rest on this: messages and jobs are handled in the order
// sent, each message whole, also one larger than a block; destruction handles all of them.
TEST(Active, HandlesMessagesAndJobsInTheOrderSentThenStops) {
  std::vector<LogMessage> messages;  // touched on the Active's thread until it is destroyed
  std::vector<std::string> order;
  const std::string large(MessageBlock::kCapacity + 1000, 'x');
  const auto timestamp = high_resolution_time_point(std::chrono::nanoseconds(1234567890));
  std::thread::id other;
  std::thread([&other] { other = std::this_thread::get_id(); }).join();
  {
    Active active([&](const MessageSegment& segment) {
      MessageReader reader(segment);
      while (auto message = reader.next()) {
        order.push_back(message->message().substr(0, 5));
        messages.push_back(std::move(*message));
      }
    });
    active.sendMessage(timestamp, other, LEVELS(999, "semiFATAL"), "first");
    active.send([&order] { order.emplace_back("job"); });
    active.sendMessage(timestamp, other, INFO, large);
    active.sendMessage(timestamp, std::this_thread::get_id(), WARNING, "");
    active.sendMessage(timestamp, other, INFO, "last");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"first", "job", "xxxxx", "", "last"}));
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0]._timestamp, timestamp);
  EXPECT_EQ(messages[0]._call_thread_id, other);
  EXPECT_EQ(messages[0]._level, LEVELS(999, "semiFATAL"));
  EXPECT_EQ(messages[1].message(), large);
  EXPECT_EQ(messages[2]._call_thread_id, std::this_thread::get_id());
  EXPECT_EQ(messages[2]._level, WARNING);
  EXPECT_EQ(messages[2].message(), "");
}

}  // namespace
}  // namespace internal
}  // namespace g3
