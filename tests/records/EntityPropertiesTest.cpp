/*
 * Tests the entity-properties records at instance, backup-set and subclient level against the test
 * database. The defaults tests run each subclass through the EntityProperties base pointer, once
 * without a transaction and once with the caller's. Other tests check each level's parts and the
 * order in which a subclient helper is released and deleted. The file also round-trips the
 * Associations message through its text form and checks the application-id lookup, both on an
 * existing subclient and on a missing one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "TestDb.h"
#include "core/records/LibConfigBackupSetProp.h"
#include "core/records/LibConfigInstanceProp.h"
#include "core/records/LibConfigSubClientProp.h"
#include "core/records/SubClientWorkInfo.h"
#include "db/DBtable.h"
#include "managers/ApplicationId.h"
#include "messages/App/Associations.h"

namespace {

// One subclass case: a factory that receives the caller's transaction or nullptr, plus the
// getFirst, getSecond and getOption values expected right after construction.
struct PropertiesCase {
    const char* name;
    std::function<std::unique_ptr<EntityProperties>(DBtran*)> make;
    unsigned long long first;
    unsigned long long second;
    bool option;
};

}  // namespace

class EntityPropertiesDefaults : public DbTest, public ::testing::WithParamInterface<PropertiesCase> {};

// Given nullptr, the object opens and owns a transaction of its own. It also starts with status 0
// and an empty alert.
TEST_P(EntityPropertiesDefaults, WithoutATransactionTheWrapperSuppliesItsOwn) {
    std::unique_ptr<EntityProperties> props = GetParam().make(nullptr);
    EXPECT_EQ(props->getStatus(), 0);
    EXPECT_EQ(props->getFirst(), GetParam().first);
    EXPECT_EQ(props->getSecond(), GetParam().second);
    EXPECT_EQ(props->getOption(), GetParam().option);
    EXPECT_TRUE(props->isOwnTransaction());
    EXPECT_NE(props->getTransaction(), nullptr);
    EXPECT_EQ(props->getAlert().getAlertId(), 0);
    EXPECT_EQ(props->getAlert().getMsgString(), "");
}

// The caller's transaction is started by the constructor argument, and the row is inserted before
// the properties object exists. Once that object is destroyed, the transaction is still open and
// the commit keeps the row.
TEST_P(EntityPropertiesDefaults, CallersTransactionIsUsedAndLeftOpen) {
    DBtran tran(true);
    ASSERT_TRUE(tran.isStarted());
    execSql("INSERT INTO archGroup (id, name) VALUES (7, 'SP7')");
    {
        std::unique_ptr<EntityProperties> props = GetParam().make(&tran);
        EXPECT_EQ(props->getStatus(), 0);
        EXPECT_FALSE(props->isOwnTransaction());
        EXPECT_EQ(props->getTransaction(), &tran);
    }
    // Neither committed nor rolled back by the properties: the caller decides.
    EXPECT_TRUE(tran.isStarted());
    ASSERT_EQ(tran.commitTran(), 0);
    EXPECT_EQ(queryText("SELECT name FROM archGroup WHERE id = 7"), "SP7");
}

// Instance and backup set turn the option on for any non-zero argument, 5 or -1 here, and expect
// all bits set in getSecond. The subclient expects 0 for both numbers.
INSTANTIATE_TEST_SUITE_P(
    Subclasses, EntityPropertiesDefaults,
    ::testing::Values(
        PropertiesCase{"InstanceOff", [](DBtran* t) { return std::make_unique<LibConfigInstanceProp>(0, t); },
                       0, ~0ull, false},
        PropertiesCase{"InstanceOn", [](DBtran* t) { return std::make_unique<LibConfigInstanceProp>(5, t); },
                       0, ~0ull, true},
        PropertiesCase{"BackupSetOff",
                       [](DBtran* t) { return std::make_unique<LibConfigBackupSetProp>(0, t); }, 0, ~0ull,
                       false},
        PropertiesCase{"BackupSetOn",
                       [](DBtran* t) { return std::make_unique<LibConfigBackupSetProp>(-1, t); }, 0, ~0ull,
                       true},
        // The subclient level passes false to its base and then turns the option on.
        PropertiesCase{"SubClient", [](DBtran* t) { return std::make_unique<LibConfigSubClientProp>(t); }, 0,
                       0, true}),
    [](const ::testing::TestParamInfo<PropertiesCase>& info) { return std::string(info.param.name); });

class EntityPropertiesParts : public DbTest {};

// The backup-set associations list starts with one default-built entity, not empty. The alert id
// and the application ids start at zero.
TEST_F(EntityPropertiesParts, BackupSetAssociationsStartWithOneEmptyEntity) {
    LibConfigBackupSetProp props(0, nullptr);
    ASSERT_EQ(props.getAssociations().associations.get().size(), 1u);
    EXPECT_EQ(props.getAssociations().associations.get()[0], TwEntities::GenericEntity{});
    EXPECT_EQ(props.getBackupSetAlert().getAlertId(), 0);
    EXPECT_EQ(props.getApplication().getAppId(), 0u);
    EXPECT_EQ(props.getApplication().getZoneraId(), 0);
}

// Every work-info number starts at 0, the associations are unset, the text is empty and there is
// no helper.
TEST_F(EntityPropertiesParts, SubClientWorkInfoStartsEmpty) {
    LibConfigSubClientProp props(nullptr);
    const SubClientWorkInfo& info = props.getWorkInfo();
    for (long long v : info.values) EXPECT_EQ(v, 0);
    for (long long v : info.moreValues) EXPECT_EQ(v, 0);
    EXPECT_FALSE(info.associations.associations.isSet());
    EXPECT_EQ(info.text, "");
    EXPECT_FALSE(info.flag);
    EXPECT_FALSE(props.hasHelper());
}

namespace {

// Lives outside the helper, so the test can still read what happened after the helper is deleted.
struct HelperTrace {
    bool released = false;
    bool deletedAfterRelease = false;
    bool deleted = false;
};

class TracingHelper : public SubClientPropHelper {
  public:
    explicit TracingHelper(HelperTrace& trace) : m_trace(trace) {}
    // Records, at the moment of deletion, whether release had already run.
    ~TracingHelper() override {
        m_trace.deleted = true;
        m_trace.deletedAfterRelease = m_trace.released;
    }
    void release() override { m_trace.released = true; }

  private:
    HelperTrace& m_trace;
};

}  // namespace

// Leaving the block destroys the properties, which must call release on the helper and only then
// delete it. deletedAfterRelease proves that order.
TEST_F(EntityPropertiesParts, SubClientReleasesItsHelperBeforeDeletingIt) {
    HelperTrace trace;
    {
        LibConfigSubClientProp props(nullptr);
        props.setHelper(std::make_unique<TracingHelper>(trace));
        EXPECT_TRUE(props.hasHelper());
    }
    EXPECT_TRUE(trace.released);
    EXPECT_TRUE(trace.deleted);
    EXPECT_TRUE(trace.deletedAfterRelease);
}

// The message system is initialised before any message is built. The first entity fills several
// fields, while the second sets only subclientName. The text must start with the root element,
// list the attributes in a fixed order and escape & as &amp;, and unserialize must give back an
// equal message.
TEST(AssociationsMessage, TextFormRoundTrips) {
    ASSERT_EQ(XJMessageBase::Initialize(), 0);
    App::Associations sent;
    TwEntities::GenericEntity& entity = sent.associations.add();
    entity.entityType.set(6);
    entity.clientId.set(2);
    entity.clientName.set("client & co");
    entity.instanceId.set(3);
    entity.backupsetId.set(4);
    entity.appTypeId.set(62);
    sent.associations.add().subclientName.set("default");

    std::string text;
    ASSERT_EQ(sent.serialize(text), 0);
    EXPECT_EQ(text.rfind("<Associations>", 0), 0u) << text;
    EXPECT_NE(text.find("<associations entityType=\"6\" backupsetId=\"4\" instanceId=\"3\" appTypeId=\"62\" "
                        "clientId=\"2\" clientName=\"client &amp; co\"/>"),
              std::string::npos)
        << text;

    App::Associations received;
    std::string error;
    ASSERT_EQ(received.unserialize(text, &error), 0) << error;
    EXPECT_EQ(received, sent);
    EXPECT_EQ(App::Associations::kNamespace, 30);
    EXPECT_EQ(App::Associations::kClassNumber, 290);
    EXPECT_EQ(TwEntities::GenericEntity::kNamespace, 18);
    EXPECT_EQ(TwEntities::GenericEntity::kClassNumber, 46);
}

class ApplicationIdLookup : public DbTest {};

// The app type is 0 until the lookup, which reads 62 from the inserted row. The zonera id is the
// first constructor argument.
TEST_F(ApplicationIdLookup, ReadsTheAgentTypeOfAnExistingSubclient) {
    execSql(
        "INSERT INTO APP_Application (id, clientId, appTypeId, subclientName) VALUES (11, 2, 62, 'default')");
    ApplicationId app(1, 11);
    EXPECT_EQ(app.getAppType(), 0);
    ASSERT_EQ(app.getApplicationId(nullptr), 0) << app.getErrorString();
    EXPECT_EQ(app.getAppId(), 11u);
    EXPECT_EQ(app.getZoneraId(), 1);
    EXPECT_EQ(app.getAppType(), 62);
    EXPECT_EQ(app.getErrorString(), "");
}

// For a missing subclient the lookup returns 100 with a message that names the id, and the app
// type stays 0.
TEST_F(ApplicationIdLookup, MissingSubclientIsExplained) {
    ApplicationId app(1, 12);
    EXPECT_EQ(app.getApplicationId(nullptr), 100);
    EXPECT_EQ(app.getErrorString(), "Subclient [12] does not exist");
    EXPECT_EQ(app.getAppType(), 0);
}
