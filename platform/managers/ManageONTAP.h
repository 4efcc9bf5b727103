// The client of one ONTAP file server or vserver: names, connection type, login and the last error of its
// operations, and the volume, mirror and export operations of a connection (on the simulated clusters of
// peers/OntapClusters.h: the file server name is the cluster's).
#pragma once

#include <string>
#include <vector>

#include "managers/NetAppRecords.h"

enum montapConnectType : int {
    MONTAP_CONNECT_DEFAULT = 0,
    MONTAP_CONNECT_HTTPS = 1,
};

class ManageONTAP {
  public:
    ManageONTAP() = default;
    virtual ~ManageONTAP() { CloseConnection(); }
    ManageONTAP(const ManageONTAP&) = delete;
    ManageONTAP& operator=(const ManageONTAP&) = delete;

    int GetLastError() const { return m_lastErrorCode; }
    int GetLastError(std::string& text) const {
        text = m_lastErrorText;
        return m_lastErrorCode;
    }
    void SetConnectType(montapConnectType type) { m_connectType = type; }
    void SetPhysicalFiler(const std::string& name) { m_physicalFiler = name; }
    void SetVserver(const std::string& name) { m_vserver = name; }

    void SetFileServerName(const std::string& name) { m_fileServer = name; }
    void SetLogin(const std::string& user) { m_login = user; }
    // The connection keeps its own copy of the secret and wipes it when closed.
    void SetPassword(const std::string& secret, bool);
    // Forgets the login and wipes the secret.
    void CloseConnection();

    // Makes a name a valid volume name in place: letters, digits and "_", not starting with a digit.
    void NormalizeVolumeName(std::string& name, bool);
    // The volume of a path "/<vserver or file server>/<volume>"; false with the last error when the
    // listing fails. An unknown volume lists nothing.
    bool GetVolumeList(std::vector<VolumeInfo_t>& volumes, const std::string& volumePath,
                       const std::vector<std::string>& attributes);
    // Sets the volume's size in bytes; it must fit the aggregate's free space.
    bool VolumeExtend(const std::string& aggregate, const std::string& volume, unsigned long long sizeBytes);
    bool ModifyVolumeCMODE(const std::string& volume, const std::string& securityStyle,
                           const std::string& permissions);
    // Mounts the volume at "/<volume>" (or unmounts it).
    bool VolumeMountUnmountOp(const std::string& volume, bool mount);
    bool GetRootVolName(std::string& rootVolume);
    bool GetLSSnapMirrorList(std::vector<SVSMRelationshipInfo>& mirrors, const std::string&);
    bool LSSnapMirrorUpdate(const SVSMRelationshipInfo& mirror);
    bool CreateNfsExport(const std::string& path, const std::vector<NFSSecurityRuleInfo_t>& rules);
    bool DeleteNfsExport(const std::string& path);
    bool TakeVolOffline(const std::string& volumePath);
    // Destroys an offline volume.
    bool DestroyFlexVol(const std::string& volumePath);

    montapConnectType GetConnectType() const { return m_connectType; }
    const std::string& GetPhysicalFiler() const { return m_physicalFiler; }
    const std::string& GetVserver() const { return m_vserver; }

  protected:
    void setLastError(int code, std::string text) {
        m_lastErrorCode = code;
        m_lastErrorText = std::move(text);
    }

  private:
    std::string m_fileServer;
    std::string m_login;
    std::string m_password;
    std::string m_physicalFiler;
    std::string m_vserver;
    std::string m_lastErrorText;
    int m_lastErrorCode = 0;
    montapConnectType m_connectType = MONTAP_CONNECT_DEFAULT;
};
