// Requests beyond the bounds of a request (README, "Bounds of requests and of the log"), through their
// handlers: a create-storage-policy request whose name is 50 MB, and a reassociation listing 1.5 million
// subclients (43 MB). Each should be refused in well under a second, before the text is logged, copied or
// parsed whole; measure in a Release build. Memory: run the same request through the host program under
// /usr/bin/time -v (README).
#include <benchmark/benchmark.h>

#include <string>

#include "BenchFolder.h"
#include "core/EvArchMgrXML.h"

namespace {

std::string hugeName() {
    return "<CreateStoragePolicyReq storagePolicyName=\"" + std::string(50u << 20, 'n') +
           "\" primaryCopyName=\"Primary\"><header><user userId=\"1\"/></header>"
           "<primaryCopy><library libraryId=\"1\"/><zorozUdede clientId=\"101\"/></primaryCopy>"
           "<zonera zoneraId=\"2\"/></CreateStoragePolicyReq>";
}

std::string manySubclients() {
    std::string text =
        "<ReassociateStoragePolicyReq forceFull=\"0\"><header><user userId=\"1\"/></header>"
        "<oldPolicy storagePolicyId=\"1\"/><newPolicy storagePolicyId=\"2\"/>";
    for (int i = 1; i <= 1500000; ++i) text += "<subclients subclientId=\"" + std::to_string(i) + "\"/>";
    return text + "</ReassociateStoragePolicyReq>";
}

template <bool (EvArchMgrXML::*Handler)(std::string&)>
void refuse(benchmark::State& state, const std::string& request) {
    const BenchFolder log;  // holds the service log
    for (auto _ : state) {
        std::string xml = request;
        EvArchMgrXML handler(0, nullptr);
        if ((handler.*Handler)(xml)) {
            state.SkipWithError("the request was not refused");
            break;
        }
    }
    state.counters["MB"] = static_cast<double>(request.size()) / (1 << 20);
}

void BM_RefuseFiftyMegabyteName(benchmark::State& state) {
    refuse<&EvArchMgrXML::onMsgCreateArchiveGroup>(state, hugeName());
}

void BM_RefuseOneAndAHalfMillionSubclients(benchmark::State& state) {
    refuse<&EvArchMgrXML::onMsgReassociateArchiveGroup>(state, manySubclients());
}

}  // namespace

BENCHMARK(BM_RefuseFiftyMegabyteName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseOneAndAHalfMillionSubclients)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
