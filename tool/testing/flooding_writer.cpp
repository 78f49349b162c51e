// For the command runner's tests on Windows: writes 300 MiB, then runs until it is ended.
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

int main() {
  const std::vector<char> block(std::size_t{1} << 20, 'x');
  for (int i = 0; i < 300; ++i) std::fwrite(block.data(), 1, block.size(), stdout);
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
