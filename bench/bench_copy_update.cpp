// Updating a copy end to end through the update-copy handler, on a storage policy that has 1 copy and on
// one that has 20 (the goal: at 20 within 1.2 times the cost at 1), beside the creation of the same copy
// (the goal: an update within 3 times a creation). Each update changes the copy's retention, so every
// iteration stores, audits and alerts a real change.
#include <benchmark/benchmark.h>

#include "CopyBenchWorld.h"

namespace {

std::string updateRequest(int policy, int days) {
    return "<UpdateStoragePolicyCopyReq><header><user userId=\"1\"/></header><copyInfo><copy "
           "storagePolicyId=\"" +
           std::to_string(policy) + "\" copyId=\"" +
           std::to_string(copybench::BenchWorld::copyId(policy, 1)) + "\"/><retentionRules retentionDays=\"" +
           std::to_string(days) + "\" retentionCycles=\"3\"/></copyInfo></UpdateStoragePolicyCopyReq>";
}

void BM_UpdateCopy(benchmark::State& state) {
    copybench::world();
    const int policy = state.range(0) == 1 ? 2 : 3;
    const std::string requests[] = {updateRequest(policy, 60), updateRequest(policy, 61)};
    int turn = 0;
    for (auto _ : state) {
        std::string xml = requests[turn ^= 1];
        EvArchMgrXML handler(0, nullptr);
        if (!handler.onMsgUpdateArchiveGroupCopy(xml)) {
            state.SkipWithError(("the copy was not updated: " + xml).c_str());
            break;
        }
    }
    state.counters["copiesInPolicy"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_UpdateCopy)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_CreateCopy(benchmark::State& state) { copybench::createCopies(state); }
BENCHMARK(BM_CreateCopy)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return copybench::runBenchmarks(argc, argv); }
