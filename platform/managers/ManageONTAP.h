// The client of one ONTAP file server or vserver: names, connection type and the last error of its
// operations.
#pragma once

#include <string>

enum montapConnectType : int {
    MONTAP_CONNECT_DEFAULT = 0,
    MONTAP_CONNECT_HTTPS = 1,
};

class ManageONTAP {
  public:
    ManageONTAP() = default;
    virtual ~ManageONTAP() = default;

    int GetLastError() const { return m_lastErrorCode; }
    int GetLastError(std::string& text) const {
        text = m_lastErrorText;
        return m_lastErrorCode;
    }
    void SetConnectType(montapConnectType type) { m_connectType = type; }
    void SetPhysicalFiler(const std::string& name) { m_physicalFiler = name; }
    void SetVserver(const std::string& name) { m_vserver = name; }

    montapConnectType GetConnectType() const { return m_connectType; }
    const std::string& GetPhysicalFiler() const { return m_physicalFiler; }
    const std::string& GetVserver() const { return m_vserver; }

  protected:
    void setLastError(int code, std::string text) {
        m_lastErrorCode = code;
        m_lastErrorText = std::move(text);
    }

  private:
    std::string m_physicalFiler;
    std::string m_vserver;
    std::string m_lastErrorText;
    int m_lastErrorCode = 0;
    montapConnectType m_connectType = MONTAP_CONNECT_DEFAULT;
};
