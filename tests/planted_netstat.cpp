// For the tests of the built tool: a program planted as netstat.exe, in the tool's current folder
// (which the tool must never run) or in place of the system's own (which it runs). If it runs, its
// marker shows up in the network-state files. Given -a, as netstat -a -o, it then never returns,
// as netstat can take minutes resolving names; given -r, as netstat -r, it first floods its output
// with 300 MiB, as a runaway netstat did.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

int main(int argc, char* argv[]) {
  std::puts("PLANTED NETSTAT RAN");
  std::fflush(stdout);
  bool hang = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-r") == 0) {
      const std::string line(1023, 'x');
      for (int n = 0; n < 300 * 1024; ++n) std::puts(line.c_str());
      std::fflush(stdout);
      hang = true;
    }
    if (std::strcmp(argv[i], "-a") == 0) hang = true;
  }
  if (!hang) return 0;
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
