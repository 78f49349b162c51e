// For the tests of the built tool: a program planted as netstat.exe, in the tool's current folder
// (which the tool must never run) or in place of the system's own (which it runs). If it runs, its
// marker shows up in the network-state files. Given -a, as netstat -a -o, it then never returns,
// as netstat can take minutes resolving names.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

int main(int argc, char* argv[]) {
  std::puts("PLANTED NETSTAT RAN");
  std::fflush(stdout);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-a") == 0) {
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
  }
  return 0;
}
