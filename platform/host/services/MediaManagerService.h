// The media-management service's in-process requests (EvMediaMgr). Each request is kept as a row, so that
// tests and users see what was asked: parallel deduplication requests in MMParallelDedupRequests (with the
// access paths' user names and passwords masked), wake-ups of the entity-extraction service in
// EntityExtractionWakeups.
#pragma once

#include <cstdint>
#include <string>

namespace evmedia {

// Takes the XML of a parallel deduplication configuration request and leaves the XML of its response in the
// same text. A new copy's store (operations 1 and 13) is written with its sub-stores and access paths and
// becomes the copy's store; a store change (3) is written to the store; success is answered only then.
// Failure with a message: a text that is not such a request, another operation, or a store that could not
// be written (nothing is then left of it). A test's answer replaces all this. 0, or the database's code
// with `error` set (the text is then a failure response too).
int parallelDedupControl(std::uint32_t userId, std::string& xml, std::string& error);

// Test hook: the parallel deduplication requests that follow are answered with this error block (success
// flag and text) until the answer is cleared; the request is still kept.
void setParallelDedupAnswer(int outcome, const std::string& text);
void clearParallelDedupAnswer();
// Test hook: the text of the last parallel deduplication request, as it was received.
std::string lastParallelDedupRequest();

// Wakes the entity-extraction service of a client: 0, 100 when there is no such client, or the database's
// code with `error` set.
int wakeEntityExtraction(int clientId, std::uint32_t userId, std::string& error);

}  // namespace evmedia
