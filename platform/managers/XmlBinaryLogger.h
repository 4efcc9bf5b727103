// Keeps the binary form of the XML messages a manager handles, for diagnosis.
#pragma once

class XmlBinaryLogger {
  public:
    XmlBinaryLogger() { initialize(); }
    ~XmlBinaryLogger() = default;

    // 0 once ready; nothing is kept until a message is handed in.
    int initialize();

  private:
    long long m_handle = 0;
};
