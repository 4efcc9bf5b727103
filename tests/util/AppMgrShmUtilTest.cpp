/*
 * Tests AppMgrShmUtil, which passes an API request id through a shared memory segment keyed by a
 * file in the folder named by the dASTRELTEMPDIR platform setting. Before each test the fixture
 * points that setting at a fresh directory, and the tests check the captured log by method tag.
 * The tests show that a stored id is cut to its low 32 bits, is read only once, and is kept per
 * thread. They also show that a key file or segment that other users can reach is refused.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "PlatformSettingRows.h"
#include "ScopedTempDir.h"
#include "TestDb.h"
#include "UtilLogCapture.h"
#include "core/util/AppMgrCloudRequestId.h"
#include "core/util/AppMgrShmUtil.h"

namespace {

constexpr char kSetTag[] = "AppMgrShmUtil::setAPIRequest";
constexpr char kGetTag[] = "AppMgrShmUtil::getAPIRequest";
constexpr char kOpenFailure[] = "Failed to open shared memory [";

// Key files go to a fresh folder through the platform's temporary-directory setting.
class AppMgrShmUtilTest : public DbTest {
  protected:
    // Base-class members are built before SetUp runs, so DbTest's database exists and the setting
    // row can be written.
    void SetUp() override { putPlatformSetting("Base", "dASTRELTEMPDIR", m_dir.path()); }

    // Each call builds a fresh AppMgrShmUtil, so the value read cannot come from state kept in one
    // object.
    static uint32_t readOnce() { return AppMgrShmUtil().getAPIRequest(); }
    static bool set(uint64_t id) { return AppMgrShmUtil().setAPIRequest(id); }

    ScopedTempDir m_dir;
    UtilLogCapture m_log;
};

TEST_F(AppMgrShmUtilTest, IdIsReadOnceOnTheSettingThread) {
    ASSERT_TRUE(set(0x1234567890ULL));
    // Example: 0x1234567890 is stored and its low 32 bits, 0x34567890, are read back.
    EXPECT_EQ(readOnce(), 0x34567890u);
    EXPECT_FALSE(UtilLogCapture::has(kGetTag, kOpenFailure));

    // The first read consumes the id. The second read finds no segment, returns 0 and logs the
    // open failure.
    EXPECT_EQ(readOnce(), 0u);
    EXPECT_TRUE(UtilLogCapture::has(kGetTag, kOpenFailure));
}

TEST_F(AppMgrShmUtilTest, ReadWithoutSetGivesZero) {
    EXPECT_EQ(readOnce(), 0u);
    EXPECT_TRUE(UtilLogCapture::has(kGetTag, kOpenFailure));
}

TEST_F(AppMgrShmUtilTest, SecondSetReplacesAnUnreadId) {
    AppMgrShmUtil setter;
    ASSERT_TRUE(setter.setAPIRequest(5));
    ASSERT_TRUE(setter.setAPIRequest(7));
    // Only the last unread value survives, and one read consumes it.
    EXPECT_EQ(readOnce(), 7u);
    EXPECT_EQ(readOnce(), 0u);
}

TEST_F(AppMgrShmUtilTest, ThreadsNeverShareAnId) {
    ASSERT_TRUE(set(11));
    std::vector<uint32_t> seen(8, 99);
    std::vector<uint32_t> readBeforeSet(8, 99);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Each thread first reads 0, because the main thread's id 11 is not visible to it. It then
        // reads back its own 100 + i.
        threads.emplace_back([&, i] {
            readBeforeSet[i] = readOnce();
            if (set(100 + i)) seen[i] = readOnce();
        });
    }
    for (auto& thread : threads) thread.join();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(readBeforeSet[i], 0u) << "thread " << i;
        EXPECT_EQ(seen[i], 100 + i) << "thread " << i;
    }
    // The main thread's id survives the other threads' sets and reads.
    EXPECT_EQ(readOnce(), 11u);
}

TEST_F(AppMgrShmUtilTest, WrapperKeepsTheIdRead) {
    AppMgrShmWrapper wrapper;
    EXPECT_EQ(wrapper.getRequestId(), 0u);
    ASSERT_TRUE(set(42));
    // readAPIRequest returns the id and keeps it, so getRequestId gives 42 afterwards; before any
    // read it gives 0.
    EXPECT_EQ(wrapper.readAPIRequest(), 42u);
    EXPECT_EQ(wrapper.getRequestId(), 42u);
}

TEST_F(AppMgrShmUtilTest, KeyFileIsPrivateWhateverTheUmask) {
    // With umask 0 a new file would be open to everyone, yet the key file must still come out 0600
    // and owned by the effective user. The umask is restored before the assertion can return.
    const mode_t previous = umask(0);
    const bool stored = set(3);
    umask(previous);
    ASSERT_TRUE(stored);
    EXPECT_EQ(readOnce(), 3u);

    const std::string path = AppMgrShmUtil::keyFilePath();
    // The key file path must start with the setting's folder, the fixed name, the process id and
    // "_".
    EXPECT_EQ(
        path.rfind(m_dir.path() + "/APPMGR_CLOUD_COMM_SHARED_MEMORY_" + std::to_string(getpid()) + "_", 0),
        0u);
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_uid, geteuid());
}

TEST_F(AppMgrShmUtilTest, KeyFileThroughSymlinkIsRefused) {
    const std::string target = m_dir.file("target");
    { std::ofstream(target) << "untouched"; }
    chmod(target.c_str(), 0600);
    // A symlink where the key file goes must make set fail and leave the target's content
    // untouched.
    ASSERT_EQ(symlink(target.c_str(), AppMgrShmUtil::keyFilePath().c_str()), 0);

    EXPECT_FALSE(set(9));
    EXPECT_TRUE(UtilLogCapture::has(kSetTag, "Shared memory key file is not private to this user."));
    EXPECT_EQ(readOnce(), 0u);
    std::string content;
    std::getline(std::ifstream(target), content);
    EXPECT_EQ(content, "untouched");
}

TEST_F(AppMgrShmUtilTest, KeyFileOthersMayWriteIsRefused) {
    const std::string path = AppMgrShmUtil::keyFilePath();
    // O_EXCL makes the test create the file itself before widening its mode to 0666.
    const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    fchmod(fd, 0666);
    close(fd);

    EXPECT_FALSE(set(9));
    EXPECT_TRUE(UtilLogCapture::has(kSetTag, "Shared memory key file is not private to this user."));
}

// A segment under our key that others may read or write must neither carry the id nor count as set.
TEST_F(AppMgrShmUtilTest, ForeignSegmentIsNeitherWrittenNorRead) {
    const std::string path = AppMgrShmUtil::keyFilePath();
    const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_RDONLY, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    // Before set runs, a segment is created under the key ftok gives for the key file with project
    // id 0xFEFA, with mode 0666.
    const key_t key = ftok(path.c_str(), 0xFEFA);
    ASSERT_NE(key, -1);
    const int foreign = shmget(key, 4, IPC_CREAT | IPC_EXCL | 0666);
    ASSERT_GE(foreign, 0);

    EXPECT_FALSE(set(9));
    EXPECT_TRUE(UtilLogCapture::has(kSetTag, "Failed to open existing shared memory ["));
    EXPECT_EQ(readOnce(), 0u);
    EXPECT_TRUE(UtilLogCapture::has(kGetTag, kOpenFailure));

    // A System V segment outlives the process unless it is removed, so the test removes it.
    shmctl(foreign, IPC_RMID, nullptr);
}

TEST_F(AppMgrShmUtilTest, KeyFolderFallsBackToRunDirThenTmp) {
    // Without the setting, the folder comes from ARCHMGR_RUN_DIR, and without that from /tmp. The
    // variable's previous value is saved and put back at the end.
    removePlatformSetting("Base", "dASTRELTEMPDIR");
    const char* saved = std::getenv("ARCHMGR_RUN_DIR");
    const std::string previous = saved != nullptr ? saved : "";

    setenv("ARCHMGR_RUN_DIR", m_dir.path().c_str(), 1);
    EXPECT_EQ(AppMgrShmUtil::keyFilePath().rfind(m_dir.path() + "/", 0), 0u);
    ASSERT_TRUE(set(21));
    EXPECT_EQ(readOnce(), 21u);

    unsetenv("ARCHMGR_RUN_DIR");
    EXPECT_EQ(AppMgrShmUtil::keyFilePath().rfind("/tmp/APPMGR_CLOUD_COMM_SHARED_MEMORY_", 0), 0u);

    // If the variable was unset before the test, unsetenv above already left it that way.
    if (saved != nullptr) setenv("ARCHMGR_RUN_DIR", previous.c_str(), 1);
}

// setAppMgrCloudReqID reports success, yet getAppMgrCloudReqID still gives 0.
TEST(AppMgrCloudRequestIdTest, IdIsDropped) {
    EXPECT_TRUE(setAppMgrCloudReqID(5));
    EXPECT_EQ(getAppMgrCloudReqID(), 0u);
}

}  // namespace
