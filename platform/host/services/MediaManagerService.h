// The media-management service's in-process requests (EvMediaMgr). Each request is kept as a row, so that
// tests and users see what was asked: parallel deduplication requests in MMParallelDedupRequests, wake-ups
// of the entity-extraction service in EntityExtractionWakeups.
#pragma once

#include <cstdint>
#include <string>

namespace evmedia {

// Takes the XML of a parallel deduplication configuration request and leaves the XML of its response in the
// same text: success, or failure with a message when the text is not such a request. 0, or the database's
// code with `error` set (the text is then a failure response too).
int parallelDedupControl(std::uint32_t userId, std::string& xml, std::string& error);

// Wakes the entity-extraction service of a client: 0, 100 when there is no such client, or the database's
// code with `error` set.
int wakeEntityExtraction(int clientId, std::uint32_t userId, std::string& error);

}  // namespace evmedia
