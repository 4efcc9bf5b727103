// The export switch of the create request: an existing copy is written out as its create request, under
// the export folder, for a user who may see its policy; nothing is created.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "CopyWorld.h"
#include "PlatformSettingRows.h"
#include "TempFolder.h"
#include "messages/App/CreateStoragePolicyCopyResp.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreate = "onMsgCreateArchiveGroupCopy";

class CopyExportTest : public CopyWorldTest {
  protected:
    CopyExportTest() {
        exports = folder.path() / "exports";
        fs::create_directories(exports);
        putPlatformSetting("Base", "dDuplicateXmlExportDir", exports.string());
        // The export describes the copy's deduplication store: copy 2 writes to store 1.
        execSql("UPDATE archGroupCopy SET SIDBStoreId = 1 WHERE id = 2");
    }

    // An export request of user 1 for copy 2 of policy 2 into the folder "offsite".
    static App::CreateStoragePolicyCopyReq exportRequest() {
        App::CreateStoragePolicyCopyReq request = createRequest("Ignored");
        request.exportCopy.set(1);
        request.exportPath.set("offsite");
        App::StoragePolicyCopyInfo& copy = request.copyInfo.edit();
        copy.copy.edit().copyId.set(2);
        copy.sourceCopy.edit().storagePolicyName.set("Daily backups");
        return request;
    }

    // Every file under the temporary folder, the export folder included.
    std::vector<std::string> files() const {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.path()))
            if (entry.is_regular_file()) found.push_back(fs::relative(entry.path(), folder.path()).string());
        return found;
    }

    TempFolder folder;
    fs::path exports;
};

TEST_F(CopyExportTest, ExistingCopyIsWrittenOutAndNothingIsCreated) {
    const std::string before = databaseRows();
    std::string xml;
    ASSERT_TRUE(send(kCreate, exportRequest(), xml)) << xml;
    App::CreateStoragePolicyCopyResp response;
    ASSERT_EQ(response.unserialize(xml), 0);
    EXPECT_EQ(response.newCopy.get().copyName.get(), "New Copy Name");
    EXPECT_EQ(response.newCopy.get().storagePolicyName.get(), "Daily backups");
    EXPECT_EQ(files(),
              (std::vector<std::string>{"exports/offsite/CreateCopy_[Daily backups][Offsite]_Prop.xml"}));
    EXPECT_EQ(databaseRows(), before);
}

struct ExportRefusalCase {
    const char* name;
    std::function<void(App::CreateStoragePolicyCopyReq&)> change;
    const char* answer;
};

class ExportRefusalTest : public CopyExportTest, public ::testing::WithParamInterface<ExportRefusalCase> {};

TEST_P(ExportRefusalTest, WritesNothing) {
    App::CreateStoragePolicyCopyReq request = exportRequest();
    GetParam().change(request);
    std::string xml;
    EXPECT_FALSE(send(kCreate, request, xml));
    EXPECT_EQ(genericAnswer(xml), GetParam().answer);
    EXPECT_TRUE(files().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportRefusalTest,
    ::testing::Values(
        // The ids are tested before anything else, the user's rights included.
        ExportRefusalCase{"NoCopy",
                          [](auto& r) {
                              r.header.edit().user.edit().userId.set(3);
                              r.copyInfo.edit().copy.edit().copyId.set(0);
                          },
                          "4|0x230004d6"},
        ExportRefusalCase{"NoTarget", [](auto& r) { r.exportPath.clear(); }, "1|0x23000c83"},
        ExportRefusalCase{"TargetOutsideTheExportFolder",
                          [](auto& r) { r.exportPath.set("../../escaped.xml"); }, "1|0x23000c82"},
        ExportRefusalCase{"AbsoluteTargetElsewhere", [](auto& r) { r.exportPath.set("/tmp/escaped.xml"); },
                          "1|0x23000c82"},
        ExportRefusalCase{"UserWhoMayNotSeeThePolicy",
                          [](auto& r) { r.header.edit().user.edit().userId.set(3); }, "1|0x23000c82"}),
    [](const ::testing::TestParamInfo<ExportRefusalCase>& info) { return info.param.name; });

}  // namespace
