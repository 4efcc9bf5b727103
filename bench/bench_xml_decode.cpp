// Decoding a message of about 1 MB through the message classes, against a bare SAX2 parse of the same
// bytes with a handler that does nothing: the cost of filling the message on top of the parser.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/StoragePolicyCopyEntity.h"
#include "xml/XJMessage.h"
#include "xml/XercesReader.h"

XJ_MESSAGE_NAMESPACE(XJBench, 98)

#define XJBENCH_ENTRY_FIELDS(F)                                 \
    F(1, xj::Int64, entryId)                                    \
    F(2, xj::Text, description)                                 \
    F(3, xj::Bool, active)                                      \
    F(4, xj::Object<TwEntities::StoragePolicyCopyEntity>, copy) \
    F(5, xj::Object<TwEntities::StoragePolicyCopyEntity>, sourceCopy)

#define XJBENCH_CATALOGUE_FIELDS(F)                                 \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::List<XJBench::Entry>, entries)

namespace XJBench {
XJ_MESSAGE(Entry, 1, 0, XJBENCH_ENTRY_FIELDS)
XJ_MESSAGE(Catalogue, 2, 0, XJBENCH_CATALOGUE_FIELDS)
}  // namespace XJBench


namespace {

const std::string& document() {
    static const std::string text = [] {
        XJBench::Catalogue catalogue;
        catalogue.header.edit().user.edit().userId.set(1);
        catalogue.header.edit().locale.edit().localeId.set(0);
        // Each of the 4000 entries adds a description and one or two copy objects, which together
        // make the document of about 1 MB that both benchmarks read.
        for (int i = 0; size_t(i) < 4000; ++i) {
            XJBench::Entry& entry = catalogue.entries.add();
            entry.entryId.set(100000 + i);
            // The non-ASCII bytes and the `&` and `<` characters in each description make the
            // serializer escape text, and the decoder unescape it.
            entry.description.set("Copy of policy " + std::to_string(i % 97) +
                                  " \xE2\x80\x93 Z\xC3\xBCrich & <site>");
            // One entry in three is inactive. For example, at i = 6 the entry is inactive, gets a
            // source copy, and has policy id 1 named "SP_1".
            entry.active.set(i % 3 != 0);
            TwEntities::StoragePolicyCopyEntity& copy = entry.copy.edit();
            copy.copyId.set(i);
            copy.copyName.set("Primary");
            copy.storagePolicyId.set(i / 4);
            copy.storagePolicyName.set("SP_" + std::to_string(i / 4));
            // Only even entries carry the second copy object, so half of the entries have two
            // nested copies.
            if (i % 2 == 0) entry.sourceCopy.set(copy);
        }
        std::string xml;
        // An empty or partial document would make both timings meaningless, so a failed
        // serialization stops the program.
        if (catalogue.serialize(xml, true) != 0) std::abort();
        return xml;
    }();
    return text;
}

void BM_DecodeIntoMessage(benchmark::State& state) {
    const std::string& xml = document();
    for (auto _ : state) {
        XJBench::Catalogue catalogue;
        if (catalogue.unserialize(xml) != 0) state.SkipWithError("decode failed");
        // Keeps the decoded catalogue observable, so the decode is not optimised away.
        benchmark::DoNotOptimize(catalogue);
    }
    // Bytes per iteration give a throughput figure that can be compared directly with the raw
    // parse.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

void BM_RawSax2Parse(benchmark::State& state) {
    const std::string& xml = document();
    XJMessageBase::Initialize();
    // The default handler ignores every event and also serves as the error handler, so only the
    // parser's own work is timed.
    xercesc::DefaultHandler ignore;
    for (auto _ : state) {
        auto reader = xj::createMessageReader();
        reader->setContentHandler(&ignore);
        reader->setErrorHandler(&ignore);
        // The input wraps the cached string's bytes, and the static string outlives each parse.
        xercesc::MemBufInputSource input(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "bench");
        reader->parse(input);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
    state.counters["bytes"] = static_cast<double>(xml.size());
}

}  // namespace

BENCHMARK(BM_RawSax2Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeIntoMessage)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
