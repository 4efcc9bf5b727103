// The operating systems the platform knows clients by (table simOperatingSystem): a client's
// simOperatingSystemId names one of them, whose OS id the console shows.
#pragma once

#include <string>

class EvEvent;

class TWSimOS {
  public:
    virtual ~TWSimOS() = default;
    int getOSId() const { return m_osId; }
    const std::string& getName() const { return m_name; }

  protected:
    int m_osId = 0;
    std::string m_name;
};

class TWSimSystemOS : public TWSimOS {
  public:
    // The logger takes the lookup's failures; the option and the focus (the platform instance) are the
    // platform's and change nothing here.
    TWSimSystemOS(EvEvent& log, int option, std::string focus);

    // 1 when the operating system of that simulated id is known, its OS id and name then set; else 0.
    int lookupSystemOS(int simOperatingSystemId);

  private:
    EvEvent& m_log;
};
