#pragma once

#include <string>
#include <utility>

// The message library's text holder, in which handlers receive wrapped texts.
class bstring {
  public:
    bstring() = default;
    bstring(const char* text) : text_(text ? text : "") {}
    bstring(std::string text) : text_(std::move(text)) {}
    bstring(const bstring&) = default;
    bstring& operator=(const bstring&) = default;
    virtual ~bstring() = default;

    const char* c_str() const { return text_.c_str(); }
    bool empty() const { return text_.empty(); }

  private:
    std::string text_;
};
