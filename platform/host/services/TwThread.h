#pragma once

class TwThread {
  public:
    // The kernel's id of the calling thread: unique among the live threads of the machine.
    static unsigned getCurrentThreadID();
};
