// The result of the platform's file operations: a code (negative is an error) and details shared by
// every copy of the result.
#pragma once

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <string>

struct COdErrorDetails {
    std::string text;
};

class COdError {
  public:
    COdError() = default;
    explicit COdError(int code, std::string text = std::string()) : m_code(code) {
        if (!text.empty()) m_details = boost::make_shared<COdErrorDetails>(COdErrorDetails{std::move(text)});
    }

    bool IsError() const { return m_code < 0; }
    int GetCode() const { return m_code; }
    // The details' text; an error without details still reads as one.
    std::string AsString() const {
        if (m_details) return m_details->text;
        return IsError() ? "Error " + std::to_string(m_code) : std::string();
    }

  private:
    int m_code = 0;
    boost::shared_ptr<COdErrorDetails> m_details;
};
