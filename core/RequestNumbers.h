// Numbers of a request. The message text carries every integer as 64 bits; the handlers keep them in the
// widths of the database columns and of the manager's arguments, 32 bits for nearly all. Every number a
// handler takes from a request goes through this reader: a value outside its type's range, or outside the
// range its field allows, is invalid input, refused with kOutOfRange and never cut to fit.
//
//   if (!requestNumbersFit(*this, kTag, request)) { dumpResponse(xml, nullptr); return false; }
//   BoundedNumbers numbers;
//   const int streams = numbers.read(request.numberOfStreams, "numberOfStreams", 1);
//   if (!numbers.ok()) return numbers.refuse(*this, kTag);
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include "xml/XJFields.h"

class EvArchMgrXML;
class XJMessageBase;

// "The value [%s] of [%s] in the request is out of range.": the value, the field.
inline constexpr long long kRequestNumberOutOfRange = 0x23000c1f;

// User ids run from 1 to this, the largest that every handler keeps whole (in 32 signed bits); 0 is
// nobody. A user id beyond, in a request's header or a message's envelope, is refused, never cut into
// another user's.
inline constexpr std::int32_t kLargestUserId = std::numeric_limits<std::int32_t>::max();

// The value as a T when it lies within [lo, hi] (and so within T's range); nothing otherwise.
template <class T>
std::optional<T> boundedNumber(std::int64_t value, T lo = std::numeric_limits<T>::min(),
                               T hi = std::numeric_limits<T>::max()) {
    static_assert(std::numeric_limits<T>::is_integer && std::numeric_limits<T>::is_signed &&
                  sizeof(T) <= sizeof(std::int64_t));
    if (value < static_cast<std::int64_t>(lo) || value > static_cast<std::int64_t>(hi)) return std::nullopt;
    return static_cast<T>(value);
}

// Reads the numbers one handler takes from its request and keeps the first that is out of range.
class BoundedNumbers {
  public:
    // The field's value as a T within [lo, hi]; 0 (and the reader no longer ok) when it is outside.
    template <class T = int>
    T read(const xj::Int64& field, const char* name, T lo = std::numeric_limits<T>::min(),
           T hi = std::numeric_limits<T>::max()) {
        return value(field.get(), name, lo, hi);
    }
    // A number worked out from request numbers (in 64 bits), as a T within [lo, hi].
    template <class T = int>
    T value(std::int64_t number, const char* name, T lo = std::numeric_limits<T>::min(),
            T hi = std::numeric_limits<T>::max()) {
        if (std::optional<T> v = boundedNumber<T>(number, lo, hi)) return *v;
        if (m_ok) {
            m_ok = false;
            m_name = name;
            m_value = number;
        }
        return 0;
    }

    bool ok() const { return m_ok; }
    // The first value out of range, and its field.
    const std::string& name() const { return m_name; }
    std::int64_t badValue() const { return m_value; }

    // Sets the handler's error kRequestNumberOutOfRange naming the first value out of range, and logs it
    // under `tag`. Returns false, for `return numbers.refuse(...)`.
    bool refuse(EvArchMgrXML& handler, const char* tag) const;
    // The catalogue text of kRequestNumberOutOfRange naming the first value out of range, in a locale,
    // for the handlers that answer in their own form; logged under `tag` with `log`.
    template <class Log>
    std::string refusal(Log& log, const char* tag, long long locale) const {
        log.Error(tag, "The value [%s] of [%s] in the request is out of range.",
                  std::to_string(m_value).c_str(), m_name.c_str());
        return refusalText(locale);
    }
    std::string refusalText(long long locale) const;

  private:
    bool m_ok = true;
    std::string m_name;
    std::int64_t m_value = 0;
};

// Reads every integer of the request, nested messages and lists included, as a 32-bit signed number (the
// header's user id as one from 0 to kLargestUserId), except the fields named by their path in
// `wholeNumbers`; the reader keeps the first that does not fit.
BoundedNumbers readRequestNumbers(const XJMessageBase& request,
                                  const std::set<std::string>& wholeNumbers = {});

// Reads every integer of the request, nested messages and lists included, as a 32-bit signed number, the
// width the handlers keep them in. False, with the handler's error set as BoundedNumbers::refuse sets it
// (the field named by its path, "storagePolicy/storagePolicyId"), at the first that does not fit. Then,
// the ids whole, every copy the request names with a storage policy must be a copy of that policy
// (requestframe::namedCopiesBelong), and every data path it names one of the copy named around it: the
// rights are tested on the policy and copy named, and a copy or data path of another must not ride on them.
// False otherwise, with error 0x230006ed and the reason.
bool requestNumbersFit(EvArchMgrXML& handler, const char* tag, const XJMessageBase& request);
// The same, except for the fields named by their path in `wholeNumbers`: settings that are stored in 64
// bits (a size threshold), which every 64-bit value fits.
bool requestNumbersFit(EvArchMgrXML& handler, const char* tag, const XJMessageBase& request,
                       const std::set<std::string>& wholeNumbers);

class EvArchMgr;
class MessageInfo;

// The same rule for a binary request: the user of its envelope is one from 0 to kLargestUserId, and a
// record that carries one 32-bit number (an operation, an id, a flag word) and comes with 8 bytes holds a
// 64-bit number, which must fit 32 bits. Records of 64-bit numbers (job ids, size thresholds) are not
// among them. False, after the reply of `mgr` (reply 1024 holding only the error item
// kRequestNumberOutOfRange with its text, naming the user or the record) when one does not fit; the
// handler is not to be run then.
bool recordNumbersFit(EvArchMgr& mgr, MessageInfo* info, const char* tag);

// Whether the user of a message's envelope is one from 0 to kLargestUserId. False, after logging the
// refusal under `tag`, when it is not: the message is not to be handled.
bool envelopeUserFits(const MessageInfo* info, const char* tag);
