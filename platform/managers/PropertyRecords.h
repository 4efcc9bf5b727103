// Rows of the platform's property managers: content-indexing rules and their subclients, mining
// settings, and the applications a copy takes data from.
#pragma once

#include "managers/OwnedText.h"

// The content-indexing rules of a storage policy. Owns its three filter texts.
struct ArchContentIndexingRules_t {
    ArchContentIndexingRules_t() = default;
    ArchContentIndexingRules_t(const ArchContentIndexingRules_t& other) { *this = other; }
    ArchContentIndexingRules_t& operator=(const ArchContentIndexingRules_t& other) {
        if (this == &other) return *this;
        archGroupId = other.archGroupId;
        enabled = other.enabled;
        setting3 = other.setting3;
        flags = other.flags;
        cloudId = other.cloudId;
        startTime = other.startTime;
        copyId = other.copyId;
        setting8 = other.setting8;
        setting9 = other.setting9;
        setting10 = other.setting10;
        setting11 = other.setting11;
        reserved1 = other.reserved1;
        reserved2 = other.reserved2;
        setting12 = other.setting12;
        setting16 = other.setting16;
        setting17 = other.setting17;
        managers::copyOwnedText(secondFilter, other.secondFilter);
        managers::copyOwnedText(firstFilter, other.firstFilter);
        managers::copyOwnedText(thirdFilter, other.thirdFilter);
        reserved3 = other.reserved3;
        reserved4 = other.reserved4;
        setting21 = other.setting21;
        createdHere = other.createdHere;
        return *this;
    }
    ~ArchContentIndexingRules_t() {
        managers::freeOwnedText(secondFilter);
        managers::freeOwnedText(firstFilter);
        managers::freeOwnedText(thirdFilter);
    }

    int archGroupId = 0;
    int enabled = 0;
    int setting3 = 0;
    int flags = 0;
    int cloudId = 0;
    long long startTime = 0;
    int copyId = 0;
    int setting8 = 0;
    int setting9 = 0;  // -1 is a valid value
    int setting10 = 0;
    int setting11 = 0;
    long long reserved1 = 0;
    long long reserved2 = 0;
    int setting12 = 0;
    int setting16 = 0;
    int setting17 = 0;
    char* secondFilter = nullptr;
    char* firstFilter = nullptr;
    char* thirdFilter = nullptr;
    long long reserved3 = 0;
    long long reserved4 = 0;
    int setting21 = 0;
    int createdHere = 0;  // 1 when the create operation built the record
};

// The mining settings of a storage policy.
struct ArchGroupMiningProp_t {
    int archGroupId = 0;
    int enabled = 0;
    int type = 0;
    int flags = 0;
    long long startTime = 0;
    int deferredDays = 0;
    int numPeriod = 0;
    int dayNumber = 0;
    int calendarId = 0;
    long long reserved1 = 0;
    long long reserved2 = 0;
    long long reserved3 = 0;
    long long reserved4 = 0;
};

// An application a copy takes data from; 0 at a level stands for every entity at that level.
struct ArchCopyToApp_t {
    int copyId = 0;
    int clientId = 0;
    int appTypeId = 0;
    int instanceId = 0;
    int backupSetId = 0;
    int subclientId = 0;
    int clientGroupId = 0;
    int reserved1 = 0;
    int reserved2 = 0;
};

// A subclient whose jobs a storage policy content-indexes.
struct ArchContentIndexingApp_t {
    int entryValue = 0;
    int clientId = 0;
    int appTypeId = 0;
    int instanceId = 0;
    int backupSetId = 0;
    int subclientId = 0;
};

// An association stored from XML, with the names of its entities. Owns its six names.
struct ArchCopyToAppInsertXML_t {
    ArchCopyToAppInsertXML_t() = default;
    ArchCopyToAppInsertXML_t(const ArchCopyToAppInsertXML_t& other) { *this = other; }
    ArchCopyToAppInsertXML_t& operator=(const ArchCopyToAppInsertXML_t& other) {
        if (this == &other) return *this;
        wrapEntityText = other.wrapEntityText;
        entityLevel = other.entityLevel;
        operation = other.operation;
        for (char* ArchCopyToAppInsertXML_t::*name : ownedNames)
            managers::copyOwnedText(this->*name, other.*name);
        return *this;
    }
    ~ArchCopyToAppInsertXML_t() {
        for (char* ArchCopyToAppInsertXML_t::*name : ownedNames) managers::freeOwnedText(this->*name);
    }

    int wrapEntityText = 0;  // 1: wrap the entity text
    int entityLevel = 0;
    int operation = 0;  // 2 or 3
    char* name1 = nullptr;
    char* name2 = nullptr;
    char* name3 = nullptr;
    char* name4 = nullptr;
    char* name5 = nullptr;
    char* name6 = nullptr;

  private:
    static constexpr char* ArchCopyToAppInsertXML_t::*ownedNames[] = {
        &ArchCopyToAppInsertXML_t::name1, &ArchCopyToAppInsertXML_t::name2, &ArchCopyToAppInsertXML_t::name3,
        &ArchCopyToAppInsertXML_t::name4, &ArchCopyToAppInsertXML_t::name5, &ArchCopyToAppInsertXML_t::name6};
};
