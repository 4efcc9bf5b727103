// How the media-management tables tell kinds of libraries, mount paths and data paths apart.
#pragma once

namespace mmkinds {

constexpr int kDiskLibraryType = 3;      // MMLibrary.LibraryTypeId of disk libraries (cloud ones too)
constexpr int kCloudLibrarySubType = 2;  // MMLibrary.LibrarySubType of a cloud library
// MMLibrary.LibraryVendor of the libraries of the Lumora cloud storage service.
constexpr const char* kLumoraVendor = "Lumora";
// MMMountPath.Attribute bit of a mount path on distributed (scale-out) storage.
constexpr int kDistributedStorageAttribute = 0x400;
// MMDataPath.Flag bits.
constexpr int kPreferredDataPath = 0x1;
constexpr int kActiveDataPath = 0x2;
constexpr int kEnabledDataPath = 0x4;

}  // namespace mmkinds
