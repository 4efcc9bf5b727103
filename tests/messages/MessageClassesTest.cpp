/*
 * Checks that every message class of the policy and copy requests, and of the requests they lead
 * to, survives being written and read back. Each class is reached through its describe()
 * description, which both creates instances and lists the fields with their indexes; one test
 * instance runs per entry of kClasses. A FieldFiller sets fields in each of its two modes, the
 * message is written to text, read into a fresh instance, and written again, and the two texts and
 * the per-field set flags must match. A second test checks that field indexes and storage slots
 * map to each other in both directions for the fields the requests name by slot.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FieldFiller.h"
#include "messages/App/AccessPath.h"
#include "messages/App/AddDataPathReq.h"
#include "messages/App/AppSIDBMAInfo.h"
#include "messages/App/AppSubStoreInfo.h"
#include "messages/App/ArchGroupCopySubset.h"
#include "messages/App/ArchiveTask.h"
#include "messages/App/AuxCopyFallenBehind.h"
#include "messages/App/CloneStoragePolicyReq.h"
#include "messages/App/ControlHostReference.h"
#include "messages/App/CopyAppRegionMap.h"
#include "messages/App/CopyEncryption.h"
#include "messages/App/CopyMediaSettings.h"
#include "messages/App/CreateStoragePolicyCopyReq.h"
#include "messages/App/CreateStoragePolicyReq.h"
#include "messages/App/DataInterface.h"
#include "messages/App/DataPathOperationType.h"
#include "messages/App/DataPathProperties.h"
#include "messages/App/DataVerificationSettings.h"
#include "messages/App/DedupeFlags.h"
#include "messages/App/DedupeStoreDetails.h"
#include "messages/App/DedupeStoreSettings.h"
#include "messages/App/DeleteStoragePolicyReq.h"
#include "messages/App/ExtendedRetentionRule.h"
#include "messages/App/LumoraStorageInfo.h"
#include "messages/App/MediaRefreshFlags.h"
#include "messages/App/MediaRefreshRule.h"
#include "messages/App/MonthsAndDays.h"
#include "messages/App/NewDDBRules.h"
#include "messages/App/ReassociateStoragePolicyReq.h"
#include "messages/App/ResourcePools.h"
#include "messages/App/RetentionFlags.h"
#include "messages/App/RetentionRuleStart.h"
#include "messages/App/RetentionRules.h"
#include "messages/App/SIDBStoreFlags.h"
#include "messages/App/ScaleoutConfigRequest.h"
#include "messages/App/ScaleoutConfiguration.h"
#include "messages/App/ScaleoutStorageDiskOperationReq.h"
#include "messages/App/SelectiveCopyRules.h"
#include "messages/App/SparseCopyHeader.h"
#include "messages/App/Storage.h"
#include "messages/App/StoragePolicyCopyExtendedFlags.h"
#include "messages/App/StoragePolicyCopyFlags.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "messages/App/StoragePolicyFlags.h"
#include "messages/App/TimeOfDay.h"
#include "messages/App/TimeOfDayPair.h"
#include "messages/App/TwelveHourTime.h"
#include "messages/App/UpdateStoragePolicyCopyReq.h"
#include "messages/App/UpdateStoragePolicyReq.h"
#include "messages/Credentials/UserCredentials.h"
#include "messages/MediaManager/CheckForArchiveJobReq.h"
#include "messages/MediaManager/JobEntity.h"
#include "messages/TwEntities/ClientGroupEntity.h"
#include "messages/TwEntities/CredentialEntity.h"
#include "messages/TwEntities/DataPathEntity.h"
#include "messages/TwEntities/DistributedStorageEntity.h"
#include "messages/TwEntities/DrivePoolEntity.h"
#include "messages/TwEntities/GenericEntity.h"
#include "messages/TwEntities/LibraryEntity.h"
#include "messages/TwEntities/SpareGroupEntity.h"
#include "messages/TwEntities/SpareMediaGroupEntity.h"
#include "messages/TwEntities/StoragePolicyEntity.h"
#include "messages/TwEntities/StoragePoolEntity.h"
#include "messages/TwEntities/SubClientEntity.h"
#include "messages/TwEntities/TWDate.h"
#include "messages/TwEntities/TimeZoneEntity.h"
#include "messages/TwEntities/ZoneraEntity.h"
#include "messages/TwEntities/ZorozUdedeEntity.h"
#include "messages/VUZez/ConfigureStorageLibraryReq.h"
#include "messages/VUZez/IdName.h"
#include "messages/VUZez/IdxAccessPath.h"
#include "messages/VUZez/IdxSIDBStore.h"
#include "messages/VUZez/ListProvisionPolicyAndResourcePoolReq.h"
#include "messages/VUZez/ListProvisionPolicyAndResourcePoolResp.h"
#include "messages/VUZez/ParallelDedupConfig.h"
#include "messages/VUZez/ParallelDedupConfigReq.h"
#include "messages/VUZez/ParallelDedupConfigResp.h"
#include "messages/VUZez/ProvisionPolicyInfo.h"
#include "messages/VUZez/ResourcePoolInfo.h"
#include "messages/VUZez/ResourcePoolMemberInfo.h"
#include "messages/VUZez/SIDBMAInfo.h"
#include "messages/VUZez/StorageLibraryInfo.h"
#include "messages/VUZez/SubStoreInfo.h"
#include "messages/VUZez/UseGlobalAuxcopyPolicyReq.h"
#include "messages/VUZez/UseGlobalAuxcopyPolicyResp.h"
#include "messages/VUZez/UseGlobalDedupePolicyReq.h"
#include "messages/VUZez/UseGlobalDedupePolicyResp.h"
#include "messages/VUZez/UseGlobalPolicyReq.h"
#include "messages/VUZez/UseGlobalPolicyResp.h"
#include "messages/VUZez/VFilerInfo.h"

namespace {

// Every class of the policy and copy requests and of the requests they lead to.
const xj::ClassDesc* const kClasses[] = {
    &TwEntities::ZoneraEntity::describe(),
    &TwEntities::SubClientEntity::describe(),
    &TwEntities::LibraryEntity::describe(),
    &TwEntities::ZorozUdedeEntity::describe(),
    &TwEntities::StoragePolicyEntity::describe(),
    &TwEntities::DataPathEntity::describe(),
    &TwEntities::ClientGroupEntity::describe(),
    &TwEntities::DrivePoolEntity::describe(),
    &TwEntities::SpareGroupEntity::describe(),
    &TwEntities::SpareMediaGroupEntity::describe(),
    &TwEntities::TimeZoneEntity::describe(),
    &TwEntities::TWDate::describe(),
    &TwEntities::StoragePoolEntity::describe(),
    &TwEntities::CredentialEntity::describe(),
    &TwEntities::DistributedStorageEntity::describe(),
    &Credentials::UserCredentials::describe(),
    &MediaManager::JobEntity::describe(),
    &MediaManager::CheckForArchiveJobReq::describe(),
    &VUZez::IdName::describe(),
    &VUZez::UseGlobalDedupePolicyReq::describe(),
    &VUZez::UseGlobalDedupePolicyResp::describe(),
    &VUZez::UseGlobalAuxcopyPolicyReq::describe(),
    &VUZez::UseGlobalAuxcopyPolicyResp::describe(),
    &VUZez::UseGlobalPolicyReq::describe(),
    &VUZez::UseGlobalPolicyResp::describe(),
    &VUZez::ListProvisionPolicyAndResourcePoolReq::describe(),
    &VUZez::ProvisionPolicyInfo::describe(),
    &VUZez::ResourcePoolMemberInfo::describe(),
    &VUZez::ResourcePoolInfo::describe(),
    &VUZez::VFilerInfo::describe(),
    &VUZez::ListProvisionPolicyAndResourcePoolResp::describe(),
    &VUZez::IdxAccessPath::describe(),
    &VUZez::SubStoreInfo::describe(),
    &VUZez::SIDBMAInfo::describe(),
    &VUZez::ParallelDedupConfig::describe(),
    &VUZez::IdxSIDBStore::describe(),
    &VUZez::ParallelDedupConfigReq::describe(),
    &VUZez::ParallelDedupConfigResp::describe(),
    &VUZez::StorageLibraryInfo::describe(),
    &VUZez::ConfigureStorageLibraryReq::describe(),
    &App::AccessPath::describe(),
    &App::DataInterface::describe(),
    &App::CopyAppRegionMap::describe(),
    &App::DataPathOperationType::describe(),
    &App::MonthsAndDays::describe(),
    &App::TimeOfDay::describe(),
    &App::RetentionFlags::describe(),
    &App::StoragePolicyFlags::describe(),
    &App::StoragePolicyCopyFlags::describe(),
    &App::StoragePolicyCopyExtendedFlags::describe(),
    &App::DedupeFlags::describe(),
    &App::DataPathProperties::describe(),
    &App::ArchiveTask::describe(),
    &App::TwelveHourTime::describe(),
    &App::SparseCopyHeader::describe(),
    &App::MediaRefreshFlags::describe(),
    &App::MediaRefreshRule::describe(),
    &App::CopyMediaSettings::describe(),
    &App::ArchGroupCopySubset::describe(),
    &App::RetentionRuleStart::describe(),
    &App::TimeOfDayPair::describe(),
    &App::ExtendedRetentionRule::describe(),
    &App::RetentionRules::describe(),
    &App::SIDBStoreFlags::describe(),
    &App::DedupeStoreDetails::describe(),
    &App::AppSubStoreInfo::describe(),
    &App::AppSIDBMAInfo::describe(),
    &App::DedupeStoreSettings::describe(),
    &App::NewDDBRules::describe(),
    &App::ResourcePools::describe(),
    &App::SelectiveCopyRules::describe(),
    &App::DataVerificationSettings::describe(),
    &App::CopyEncryption::describe(),
    &App::AuxCopyFallenBehind::describe(),
    &App::StoragePolicyCopyInfo::describe(),
    &App::ControlHostReference::describe(),
    &App::ScaleoutConfiguration::describe(),
    &App::LumoraStorageInfo::describe(),
    &App::Storage::describe(),
    &App::ScaleoutConfigRequest::describe(),
    &App::ScaleoutStorageDiskOperationReq::describe(),
    &App::CreateStoragePolicyReq::describe(),
    &App::DeleteStoragePolicyReq::describe(),
    &App::CreateStoragePolicyCopyReq::describe(),
    &App::AddDataPathReq::describe(),
    &App::CloneStoragePolicyReq::describe(),
    &App::ReassociateStoragePolicyReq::describe(),
    &App::UpdateStoragePolicyReq::describe(),
    &App::UpdateStoragePolicyCopyReq::describe(),
    &TwEntities::GenericEntity::describe(),
};

// The parameter is a class description pointer; each entry of kClasses becomes one test instance.
class MessageClass : public ::testing::TestWithParam<const xj::ClassDesc*> {};

// Joins namespace and class name with an underscore, e.g. "App_AccessPath", so that classes with
// the same name in two namespaces still get distinct test names, which gtest requires.
std::string classNameOf(const ::testing::TestParamInfo<const xj::ClassDesc*>& info) {
    return std::string(info.param->namespaceName) + "_" + info.param->name;
}

// Whatever the filler sets, nested lists and objects included, reads back set and unchanged.
TEST_P(MessageClass, EveryFieldComesBack) {
    // All instances below are created from this description, so the same body serves every class.
    const xj::ClassDesc& desc = *GetParam();
    // Runs the filler in both of its modes, so the round trip is checked for both presence
    // patterns it produces.
    for (bool sparse : {false, true}) {
        // A fresh instance per mode, so the second round does not start from the first round's
        // values.
        std::unique_ptr<XJMessageBase> msg = desc.create();
        FieldFiller(sparse).fill(*msg);
        std::string text, err;
        // The written text is kept as the reference the read-back copy must reproduce.
        ASSERT_EQ(msg->serialize(text, false, &err), 0) << err;
        std::unique_ptr<XJMessageBase> back = desc.create();
        // On failure the text is printed with the error, to show what could not be read.
        ASSERT_EQ(back->unserialize(text, &err), 0) << err << "\n" << text;
        std::string again;
        // Writing the read-back message must give the same text byte for byte, so a member dropped
        // or altered while reading shows up as a difference.
        ASSERT_EQ(back->serialize(again), 0);
        EXPECT_EQ(again, text);
        // Set flags are compared field by field, using each index from the description, as well as
        // through the text.
        for (const xj::FieldDesc& field : desc)
            EXPECT_EQ(back->isSet(field.index), msg->isSet(field.index)) << field.name;
    }
}

// ValuesIn takes every pointer in kClasses.
INSTANTIATE_TEST_SUITE_P(PolicyAndCopy, MessageClass, ::testing::ValuesIn(kClasses), classNameOf);

// Handlers name some fields by storage slot: each pair below is a field whose index and slot the
// requests fix, so a text field missing before it, or a byte string counted as a text, shows here.
struct SlotCase {
    const xj::ClassDesc* desc;
    int index;
    int slot;
};

// Each case is checked both ways: slotOf maps the index to the slot, and fieldAtSlot maps the slot
// back to a field with the same index; e.g. AccessPath field 5 must sit in slot 8 and slot 8 must
// give field 5.
TEST(MessageSlots, FieldsSitInTheSlotsTheRequestsName) {
    const SlotCase cases[] = {
        {&App::StoragePolicyCopyInfo::describe(), 40, 49},
        {&App::UpdateStoragePolicyCopyReq::describe(), 3, 6},
        {&App::DedupeStoreSettings::describe(), 4, 4},
        {&App::DedupeStoreSettings::describe(), 6, 6},
        {&App::AppSIDBMAInfo::describe(), 4, 7},
        {&App::AppSubStoreInfo::describe(), 5, 5},
        {&App::AccessPath::describe(), 5, 8},
        {&App::AccessPath::describe(), 6, 12},
        {&App::AccessPath::describe(), 8, 14},
        {&App::AccessPath::describe(), 9, 15},
        {&App::AccessPath::describe(), 10, 19},
        {&App::DedupeStoreDetails::describe(), 4, 10},
        {&App::DedupeStoreDetails::describe(), 8, 20},
        {&App::DedupeStoreDetails::describe(), 11, 26},
        {&App::DedupeStoreDetails::describe(), 14, 32},
        {&App::DedupeStoreDetails::describe(), 16, 34},
        {&App::DedupeStoreDetails::describe(), 18, 36},
        {&App::DedupeStoreDetails::describe(), 22, 40},
        {&App::DedupeStoreDetails::describe(), 27, 45},
        {&App::DedupeStoreDetails::describe(), 32, 56},
        {&App::DedupeStoreDetails::describe(), 41, 65},
        {&App::DedupeStoreDetails::describe(), 42, 66},
        {&App::DedupeStoreDetails::describe(), 46, 70},
        {&VUZez::IdxSIDBStore::describe(), 3, 6},
        {&VUZez::IdxSIDBStore::describe(), 13, 28},
        {&VUZez::IdxSIDBStore::describe(), 28, 46},
        {&VUZez::IdxSIDBStore::describe(), 30, 51},
        {&VUZez::IdxSIDBStore::describe(), 35, 59},
        {&VUZez::IdxSIDBStore::describe(), 41, 65},
        {&VUZez::SIDBMAInfo::describe(), 3, 6},
        {&VUZez::SIDBMAInfo::describe(), 4, 7},
        {&VUZez::IdxAccessPath::describe(), 6, 12},
        {&VUZez::IdxAccessPath::describe(), 7, 16},
        {&VUZez::IdxAccessPath::describe(), 9, 18},
        {&VUZez::IdxAccessPath::describe(), 11, 23},
    };
    for (const SlotCase& c : cases) {
        EXPECT_EQ(c.desc->slotOf(c.index), c.slot) << c.desc->name << " field " << c.index;
        const xj::FieldDesc* field = c.desc->fieldAtSlot(c.slot);
        // ASSERT rather than EXPECT, because the next check dereferences the field.
        ASSERT_NE(field, nullptr) << c.desc->name << " slot " << c.slot;
        EXPECT_EQ(field->index, c.index) << c.desc->name << " slot " << c.slot;
    }
    // A slot inside a text field's four belongs to no field.
    EXPECT_EQ(App::StoragePolicyCopyInfo::describe().fieldAtSlot(35), nullptr);
}

}  // namespace
