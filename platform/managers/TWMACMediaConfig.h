// The ZorozUdede media configuration client: configures disk and cloud libraries on media agents, as the
// media agents' own configuration service does. A library is one MMLibrary row with its master pool and
// default spare group; each media agent that reaches it has a drive pool there, and each mount path a
// storage device that the media agent controls. A test may force the result of an operation
// ("TWMACMediaConfig::operation") through managers::forceResult.
#pragma once

#include <string>

class TWMACBase {
  public:
    virtual ~TWMACBase() = default;

    void SetLocale(long long localeId) { m_localeId = localeId; }
    long long getLocale() const { return m_localeId; }
    // The text of the last failure.
    void GetLastError(std::string& text) const { text = m_lastError; }

  protected:
    void setLastError(std::string text) { m_lastError = std::move(text); }

  private:
    long long m_localeId = 0;
    std::string m_lastError;
};

class TWMACMediaConfig : public TWMACBase {
  public:
    // 1 when the configuration service of the instance answers.
    int Initialize(const std::string& instanceName);

    // Configures the mount path on the media agent (named by its client name) into the library: a library
    // id below 1 creates the library under `libraryName` and gives back its id; an existing library is
    // extended. 1 when done, else 0 with the reason in GetLastError. The user name and password are those
    // of the mount path's share, kept with it, the password enciphered by the platform's password cipher
    // (without a password key a password is refused). Arguments that carry nothing for this client
    // (2, 3, 4, 10, 12, 14) are accepted as the service takes them.
    int AutoConfigLibrary(const std::string& mediaAgentName, std::string& outText, int& inOut3,
                          const std::string& text4, std::string& libraryName, int& libraryId,
                          const std::string& mountPath, const std::string& userName,
                          const std::string& password, bool flag, int storageType, int& inOut12,
                          const std::string& mountPathMode, const std::string& text14, int savedCredentialId,
                          int cloudValue);

    // Removes the library with its pools, mount paths, devices and the users' rights on it. 1 when done,
    // else 0.
    int DeconfigureLibrary(int libraryId);
};
