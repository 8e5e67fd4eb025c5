// Crystal grants and purchases against the loopback servers: each grant credited once, acknowledged only after
// the save holding it was uploaded, and kept on the server while that cannot happen.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "Scripts/progress/meta_progress.h"
#include "save_loopback_fixture.h"
#include "engine/core/hashes.h"

namespace {

using cloud_testing::LoopbackTest;
using cloud_testing::Fault;

// Sixty-four characters is the length of a SHA-256 digest in hex. The save accepts ids of this
// length and refuses one that is a character short, as a later test shows.
std::string grant_id(char digit) { return std::string(64, digit); }

class CloudGrantsTest : public cloud_testing::LoopbackTest {
protected:
    // Counts requests that reached the server, so a test can tell an acknowledgement that was not
    // sent from a grant that is merely still open.
    int acks() const { return servers.requests("POST /grants/ack"); }
};

TEST_F(CloudGrantsTest, GrantsAreCreditedOnceAndAcknowledgedAfterTheUpload) {
    put_played_save(50);
    servers.add_grant(cloud().uid(), grant_id('1'), 100);
    servers.add_grant(cloud().uid(), grant_id('2'), 1000);
    int64_t announced = 0;
    // The amounts are added up, so the check holds whether the signal comes once per grant or once
    // for the whole run.
    cloud().crystals_delivered.connect(nullptr, [&](int64_t amount) { announced += amount; });

    // The result is what this call newly credited, 100 + 1000, and not the balance, which goes
    // from 50 to 1150.
    EXPECT_EQ(run(cloud().process_grants()), 1100);
    EXPECT_EQ(announced, 1100);
    EXPECT_EQ(meta_progress::get_crystals(), 1150);
    EXPECT_TRUE(servers.open_grants(cloud().uid()).empty());
    // The server's copy must equal the local save with both credits in it. Were a grant
    // acknowledged before that, losing the local save would lose the crystals for good.
    EXPECT_EQ(servers.cloud_save(cloud().uid())->data, save_bytes()) << "the credit went up before the ack";

    servers.add_grant(cloud().uid(), grant_id('1'), 100);  // issued again, as after a lost ack
    // The id decides, not the amount: the save remembers it and credits nothing, yet the grant is
    // still acknowledged, or it would be offered again on every run.
    EXPECT_EQ(run(cloud().process_grants()), 0);
    EXPECT_EQ(meta_progress::get_crystals(), 1150);
    EXPECT_TRUE(servers.open_grants(cloud().uid()).empty()) << "a grant credited before is acknowledged too";
}

TEST_F(CloudGrantsTest, NothingIsAcknowledgedWhileTheUploadFails) {
    put_played_save(50);
    servers.add_grant(cloud().uid(), grant_id('3'), 100);
    // The fault hits one upload only, so the second run below gets through without anything being
    // reset.
    servers.inject("PUT /save", Fault::ServerError);
    // The credit goes into the local save first and is reported even though the upload then fails.
    EXPECT_EQ(run(cloud().process_grants()), 100);
    EXPECT_EQ(acks(), 0);
    EXPECT_EQ(servers.open_grants(cloud().uid()).size(), 1u);

    EXPECT_EQ(run(cloud().process_grants()), 0) << "credited once";
    EXPECT_EQ(meta_progress::get_crystals(), 150);
    EXPECT_TRUE(servers.open_grants(cloud().uid()).empty());
}

TEST_F(CloudGrantsTest, AConflictHoldsTheAcknowledgementUntilItEnds) {
    put_played_save(50);
    ASSERT_TRUE(run(cloud().sync_now()));
    // After the first sync both sides change, the server through another upload and the local save
    // through new play. Neither can replace the other without loss, so the next sync stops in a
    // conflict.
    servers.upload_elsewhere(cloud().uid(), "[progress]\nversion=3\n");
    put_played_save(60);
    ASSERT_FALSE(run(cloud().sync_now()));
    ASSERT_TRUE(cloud().conflict());

    servers.add_grant(cloud().uid(), grant_id('4'), 100);
    // Counted beforehand because the syncs above also sent uploads; the number must not grow while
    // the conflict lasts.
    const int uploads = servers.requests("PUT /save");
    EXPECT_EQ(run(cloud().process_grants()), 100);
    EXPECT_EQ(acks(), 0);
    EXPECT_EQ(servers.requests("PUT /save"), uploads);
    EXPECT_EQ(servers.open_grants(cloud().uid()).size(), 1u);

    ASSERT_TRUE(run(cloud().keep_local_save()).ok);
    EXPECT_EQ(run(cloud().process_grants()), 0);
    // Keeping the local save keeps the credit made during the conflict: 60 + 100, with nothing
    // added by the second run.
    EXPECT_EQ(meta_progress::get_crystals(), 160);
    EXPECT_TRUE(servers.open_grants(cloud().uid()).empty());
}

TEST_F(CloudGrantsTest, AGrantTheSaveRefusesStaysOnTheServer) {
    put_played_save(50);
    // One character short of a valid id. The grant is neither credited nor acknowledged, since
    // acknowledging it would discard crystals the player never got.
    servers.add_grant(cloud().uid(), std::string(63, '5'), 100);
    EXPECT_EQ(run(cloud().process_grants()), 0);
    EXPECT_EQ(meta_progress::get_crystals(), 50);
    EXPECT_EQ(acks(), 0);
    EXPECT_EQ(servers.open_grants(cloud().uid()).size(), 1u);
}

TEST_F(CloudGrantsTest, AFloodOfGrantsIsTakenInRuns) {
    put_played_save(0);
    for (int i = 0; i < 60; ++i) {
        // Hashing the index gives 60 different ids of the accepted length, and at one crystal each
        // the sums below equal the number of grants.
        std::string id = engine::sha256_hex(std::to_string(i));
        servers.add_grant(cloud().uid(), std::move(id), 1);
    }
    // One call takes at most 50 grants and leaves the other 10 open, so a caller has to call again
    // to get the rest.
    EXPECT_EQ(run(cloud().process_grants()), 50);
    EXPECT_EQ(servers.open_grants(cloud().uid()).size(), 10u);
    EXPECT_EQ(run(cloud().process_grants()), 10);
    EXPECT_TRUE(servers.open_grants(cloud().uid()).empty());
    EXPECT_EQ(meta_progress::get_crystals(), 60);
}

TEST_F(CloudGrantsTest, APurchaseIsCreditedOnceTheStoreConfirmsIt) {
    put_played_save(50);
    servers.set_pending("token-a", true);
    const PurchaseResult pending = run(cloud().redeem_purchase("crystals_1000", "token-a"));
    EXPECT_TRUE(pending.ok);
    // A pending payment is a success without crystals, so ok alone does not mean that anything was
    // credited.
    EXPECT_TRUE(pending.pending);
    EXPECT_EQ(pending.message, "Payment pending. Crystals arrive when Google Play confirms it.");
    EXPECT_EQ(meta_progress::get_crystals(), 50);

    servers.set_pending("token-a", false);
    const PurchaseResult paid = run(cloud().redeem_purchase("crystals_1000", "token-a"));
    EXPECT_TRUE(paid.ok);
    EXPECT_EQ(paid.crystals, 1000);
    EXPECT_EQ(paid.message, "+1000 crystals. Thank you for your support!");
    EXPECT_EQ(meta_progress::get_crystals(), 1050);

    // Redeeming the same token a third time succeeds with 0 crystals and another message, so
    // repeating a call whose answer was lost does no harm.
    const PurchaseResult again = run(cloud().redeem_purchase("crystals_1000", "token-a"));
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.crystals, 0);
    EXPECT_EQ(again.message, "Purchase confirmed.");
    EXPECT_EQ(meta_progress::get_crystals(), 1050);
}

TEST_F(CloudGrantsTest, ARefusedRedemptionCreditsNothing) {
    put_played_save(50);
    servers.inject("POST /purchase", Fault::ServerError);
    const PurchaseResult refused = run(cloud().redeem_purchase("crystals_100", "token-b"));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "Server is busy.");
    // The refusal is given twice, in the result and as the service's last error.
    EXPECT_EQ(cloud().last_error(), "Server is busy.");
    EXPECT_EQ(meta_progress::get_crystals(), 50);
}

TEST_F(CloudGrantsTest, TheStoreAccountIdIsTheSaltedDigestOfTheUser) {
    const std::string id = cloud().obfuscated_account_id();
    // The salt comes before the uid; swapping them would give every user another id.
    EXPECT_EQ(id, engine::sha256_hex(servers.settings().account_salt + cloud().uid()));
    EXPECT_EQ(id.size(), 64u);
}

}  // namespace
