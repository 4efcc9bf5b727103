#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Predicate that picks the n-th occurrence of a delimiter among the characters it is shown, in order;
// with n = 0 it picks every character.
class NthDelimiter {
  public:
    NthDelimiter(int32_t n, char delimiter) : m_n(n), m_delimiter(delimiter) {}

    bool operator()(char c);

  private:
    int32_t m_count = 0;
    int32_t m_n;
    char m_delimiter;
};

// Splits a text at a delimiter; empty components are kept. Components of every call accumulate.
class StringParser {
  public:
    StringParser(std::string text, char delimiter) : m_text(std::move(text)), m_delimiter(delimiter) {}

    // Appends the components, padded with empty texts up to minimumCount when this call found fewer,
    // and returns all components found so far.
    const std::vector<std::string>& getComponents(int32_t minimumCount);

  private:
    std::string m_text;
    char m_delimiter;
    std::vector<std::string> m_components;
};
