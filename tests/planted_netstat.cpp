// For the tests of the built tool: a program planted as netstat.exe in the tool's current folder.
// If it ever runs, its marker shows up in the network-state files.
#include <cstdio>

int main() {
  std::puts("PLANTED NETSTAT RAN");
  return 0;
}
