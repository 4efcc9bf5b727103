// Console sessions of binary requests (table secBrowserSession).
#pragma once

class EvBrowserSession {
  public:
    EvBrowserSession() = default;
    ~EvBrowserSession() {}

    // True while the console session exists and is open.
    bool isBrowserSessionValid(unsigned long long sessionId);
};
