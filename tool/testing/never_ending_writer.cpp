// For the command runner's tests on Windows: prints "started", then runs until it is ended.
#include <chrono>
#include <cstdio>
#include <thread>

int main() {
  std::puts("started");
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
