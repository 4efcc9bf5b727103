// One medium of the media-management database (MMMedia) with its sides (table MMMediaSide: a tape has
// two, other media one).
#pragma once

#include <string>
#include <vector>

#include "managers/TWMMbase.h"

struct MMMediaSideInfo_t {
    int sideNumber = 0;
    unsigned int statusFlags = 0;
};

class TWMMmedInfo : public TWMMbase {
  public:
    TWMMmedInfo(int mediaId, int option) : TWMMbase(option), m_mediaId(mediaId) {}
    explicit TWMMmedInfo(int option) : TWMMbase(option) {}

    void setMediaId(int mediaId);
    // Reads the medium's sides in side order: the first of getNumSides, or null when it has none or they
    // cannot be read (the failure's text in GetLastError).
    const MMMediaSideInfo_t* getSideInfo();
    int getNumSides() const { return static_cast<int>(m_sides.size()); }
    void deleteSideInfo() { m_sides.clear(); }
    // The medium's barcode; empty when it has none or it cannot be read.
    const char* getBarCode();

  private:
    int m_mediaId = 0;
    std::vector<MMMediaSideInfo_t> m_sides;
    std::string m_barcode;
};

// One volume of the media-management database (MMVolume).
class TWMMvolInfo : public TWMMbase {
  public:
    TWMMvolInfo(int volumeId, int option) : TWMMbase(option), m_volumeId(volumeId) {}

    void setVolumeId(int volumeId) { m_volumeId = volumeId; }
    // The medium holding the volume; 0 when it has none or it cannot be read.
    int getMediaID();

  private:
    int m_volumeId;
};
