// Creating a copy end to end through the create-copy handler, on a storage policy that has 1 copy and on
// one that has 20: the cost of one creation should not grow with the copies a policy has already (the
// goal: at 20 within 1.2 times the cost at 1). Each creation is removed again, untimed, so every
// iteration meets the same policy.
#include <benchmark/benchmark.h>

#include "CopyBenchWorld.h"

namespace {

void BM_CreateCopy(benchmark::State& state) { copybench::createCopies(state); }
BENCHMARK(BM_CreateCopy)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return copybench::runBenchmarks(argc, argv); }
