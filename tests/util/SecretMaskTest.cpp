/*
 * Checks that maskedText and maskSecrets replace credentials with kMaskedSecret wherever they sit
 * in nested messages and leave other fields alone. maskedText works on a copy and returns its
 * text, so the message passed in keeps its password; maskSecrets changes the message in place.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/util/SecretMask.h"
#include "messages/App/Storage.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "messages/VUZez/ParallelDedupConfigReq.h"

namespace {

// A copy description whose deduplication store has two sub-stores, each with its path's credentials.
App::StoragePolicyCopyInfo copyWithCredentials() {
    App::StoragePolicyCopyInfo copy;
    copy.copy.edit().copyName.set("Primary");
    App::AppSIDBMAInfo& host = copy.dedupeStore.edit().zorozUdedes.add();
    host.zorozUdede.edit().clientName.set("ma1");
    for (const char* password : {"s3cret", ""}) {
        App::AccessPath& path = host.subStores.add().accessPath.edit();
        path.path.set("/ddb");
        path.userName.set("svcuser");
        path.password.set(password);
    }
    return copy;
}

TEST(SecretMask, CredentialsOfNestedMessagesAreMaskedInTheCopyOnly) {
    const App::StoragePolicyCopyInfo copy = copyWithCredentials();
    const std::string text = maskedText(copy);
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    EXPECT_EQ(text.find("svcuser"), std::string::npos) << text;
    // The masked value appears as five asterisks in the text, and the path beside it stays
    // readable.
    EXPECT_NE(text.find("path=\"/ddb\" userName=\"*****\" password=\"*****\""), std::string::npos) << text;
    // An empty password says nothing and stays empty; the user name beside it is still masked.
    EXPECT_NE(text.find("path=\"/ddb\" userName=\"*****\" password=\"\""), std::string::npos) << text;
    // What is not a credential stays, and the original is untouched.
    EXPECT_NE(text.find("copyName=\"Primary\""), std::string::npos) << text;
    EXPECT_NE(text.find("clientName=\"ma1\""), std::string::npos) << text;
    // Reading the original after maskedText shows it still holds the real password.
    EXPECT_EQ(copy.dedupeStore.get().zorozUdedes.get()[0].subStores.get()[0].accessPath.get().password.get(),
              "s3cret");
}

TEST(SecretMask, EveryClassWithAByteStringIsACredential) {
    VUZez::ParallelDedupConfigReq request;
    // The request's access path and the storage's credentials sit at different depths in unrelated
    // messages, and one call on each masks both.
    VUZez::IdxAccessPath& path = request.config.edit().zorozUdedes.add().subStores.add().accessPath.edit();
    path.userName.set("svcuser");
    path.password.set("s3cret");
    path.clientName.set("ma1");
    App::Storage storage;
    storage.credentials.edit().userName.set("cloudkey");
    storage.credentials.edit().password.set("cloudsecret");
    storage.mountPath.set("/mnt/lib");

    maskSecrets(request);
    maskSecrets(storage);
    EXPECT_EQ(path.userName.get(), kMaskedSecret);
    EXPECT_EQ(path.password.get(), kMaskedSecret);
    // clientName lives in the same access path as the masked fields, so masking works field by
    // field, not on the whole message.
    EXPECT_EQ(path.clientName.get(), "ma1");
    EXPECT_EQ(storage.credentials.get().userName.get(), kMaskedSecret);
    EXPECT_EQ(storage.credentials.get().password.get(), kMaskedSecret);
    EXPECT_EQ(storage.mountPath.get(), "/mnt/lib");
}

}  // namespace
