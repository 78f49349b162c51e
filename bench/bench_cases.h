// The benchmarks, registered by main in the order they run.
#pragma once

namespace bench {

// The caller's cost, throughput against spdlog and the floor, the format and the conversion.
void registerLoggingBenchmarks();

// The folder listing in a process whose heap has not grown yet: registered first.
void registerColdFolderListing();

// The folder listing with malloc keeping freed memory; changes malloc's settings for the rest of
// the process: registered last.
void registerWarmFolderListing();

}  // namespace bench
