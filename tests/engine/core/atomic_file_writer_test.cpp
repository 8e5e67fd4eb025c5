/*
 * Tests a writer that takes bytes now and puts them on disk later, through a gate that can hold a
 * write in flight. At most one handed-over write waits behind the one in flight, and a newer one
 * replaces it and answers for it. Until an outcome is settled, read_file returns the newest bytes
 * handed over, while file_text shows what is really on disk; many checks rest on that difference.
 * Callbacks record their outcomes in the fixture, and tests call wait() or settle() before they
 * compare them.
 */
#include "engine/core/atomic_file_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/faulty_file_layer.h"
#include "engine/core/file_layer.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "gated_file_layer.h"
#include "temp_folder.h"

namespace engine {
namespace {

using testing::exists;
using testing::file_text;
using testing::put_file;

constexpr size_t kCap = 1 << 20;

// The gate wraps the faulty layer, so a write can first be held and then fail. The callback given
// to the writer counts losses, while the one given with each hand-over records the fate of those
// bytes.
class AtomicFileWriterTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    const std::string target = folder / "save.cfg";
    FaultyFileLayer faulty{file_layer()};
    testing::GatedFileLayer gated{faulty};
    ScopedFileLayer scope{gated};
    LogCapture log;
    std::vector<std::string> settled;  // "<bytes>:ok" or "<bytes>:failed", in the order they were told
    int losses = 0;
    // Last, so it stops before the layers and the record above go.
    std::unique_ptr<AtomicFileWriter> writer = std::make_unique<AtomicFileWriter>(
        target, ".pending", [this](const WriteOutcome& outcome) {
            EXPECT_FALSE(outcome.ok());
            ++losses;
        });

    // The callback runs after this call has returned, so it keeps its own copy of the bytes; a
    // captured reference could be dead by then.
    void hand_over(const std::string& bytes) {
        writer->hand_over(bytes, [this, bytes](const WriteOutcome& outcome) {
            settled.push_back(bytes + (outcome.ok() ? ":ok" : ":failed"));
        });
    }
    // Hands `first` over and holds its write at the gate, so that what follows waits behind it.
    void hand_over_held(const std::string& first) {
        // The gate must close before the hand-over, or the write could slip through and
        // wait_until_held() would have nothing to wait for.
        gated.close_gate();
        hand_over(first);
        // Only once "first" is held is it surely in flight. Before that, a second hand-over might
        // replace it instead of queueing behind it.
        gated.wait_until_held();
    }
    // Reads as the engine does, so it sees bytes still on their way. An error comes back as text
    // in angle brackets, which makes a failed comparison name its cause.
    std::string read_back() const {
        const ReadResult read = read_file(target, kCap);
        return read.ok() ? read.data : "<" + std::string(error_text(read.error)) + ">";
    }
};

// "first" is in flight and cannot be replaced. "second" waits, and "third" takes its place, so
// three hand-overs make two writes.
TEST_F(AtomicFileWriterTest, WritesLandInOrderAndAWaitingWriteIsReplacedByANewerOne) {
    put_file(target, "old");
    hand_over_held("first");
    hand_over("second");
    hand_over("third");
    gated.open_gate();
    writer->wait();

    EXPECT_EQ(gated.written(), (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(file_text(target), "third");
    // The replaced write was carried by the newer one, so it counts as written, and each is told once, in order.
    EXPECT_EQ(settled, (std::vector<std::string>{"first:ok", "second:ok", "third:ok"}));
    EXPECT_FALSE(exists(target + ".pending"));
}

TEST_F(AtomicFileWriterTest, ReadsSeeTheNewestBytesHandedOverWhileTheyAreOnTheirWay) {
    const std::string fresh = folder / "fresh.cfg";
    AtomicFileWriter fresh_writer(fresh, ".pending");
    put_file(target, "old");
    hand_over_held("first");
    hand_over("second");
    fresh_writer.hand_over("created");

    EXPECT_EQ(file_text(target), "old");
    EXPECT_EQ(read_back(), "second");
    EXPECT_TRUE(file_exists(fresh));
    EXPECT_EQ(read_file(fresh, kCap).data, "created");
    // The size cap applies to the bytes on their way: "second" has 6 and is refused, although
    // "old" on disk has just 3.
    EXPECT_EQ(read_file(target, 3).error, Error::FileTooLarge);
    // settle() tells only finished outcomes and does not block; with the gate shut there are none.
    writer->settle();
    EXPECT_TRUE(settled.empty());

    gated.open_gate();
    writer->wait();
    fresh_writer.wait();
    EXPECT_EQ(writer->unsettled_bytes(), std::nullopt);
    EXPECT_EQ(read_back(), "second");
    EXPECT_EQ(file_text(fresh), "created");
}

// A failed write is told as failed only if the newer write behind it fails too. In the first case
// "second" fails but "third" lands, so both count as ok and no loss is told. In the second case
// both fail, the disk keeps "first", and the two failures make one loss.
TEST_F(AtomicFileWriterTest, FailedWritesSettleAsFailedOnlyWhenNothingNewerCarriesThem) {
    struct Case {
        const char* name;
        FileStep step;
        int failing_writes;  // the first writes after "first" fail
        std::vector<std::string> disk_writes;
        std::vector<std::string> told;
        std::string on_disk;
        int losses;
    };
    const Case cases[] = {
        {"the write in flight fails, the newer one lands", FileStep::Write, 1, {"second", "third"},
         {"first:ok", "second:ok", "third:ok"}, "third", 0},
        {"both fail: both are lost together", FileStep::Write, 2, {"second", "third"},
         {"first:ok", "second:failed", "third:failed"}, "first", 1},
        {"a failed rename keeps the last good file", FileStep::Rename, 2, {"second", "third"},
         {"first:ok", "second:failed", "third:failed"}, "first", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old writer has to stop first. Otherwise two writers for one target would exist while
        // the new one is being built, and the old one might still write after the reset.
        writer.reset();
        settled.clear();
        losses = 0;
        faulty.clear();
        put_file(target, "old");
        writer = std::make_unique<AtomicFileWriter>(target, ".pending", [this](const WriteOutcome&) { ++losses; });
        hand_over("first");
        writer->wait();
        // Armed after "first" has landed, so match 1 is the write of "second" and match 2 that of
        // "third".
        faulty.fail_on(c.step, "save.cfg", 1);
        if (c.failing_writes > 1) faulty.fail_on(c.step, "save.cfg", 2);
        // The gate's record runs on through the rounds, so only what is added after this point is
        // compared.
        const std::vector<std::string> before = gated.written();

        hand_over_held("second");
        hand_over("third");
        gated.open_gate();
        writer->wait();
        writer->settle();  // a loss is told once

        const std::vector<std::string> after = gated.written();
        EXPECT_EQ(std::vector<std::string>(after.begin() + static_cast<long>(before.size()), after.end()),
                  c.disk_writes);
        EXPECT_EQ(settled, c.told);
        EXPECT_EQ(file_text(target), c.on_disk);
        // Once a loss is settled, reads go back to the last good file and no longer show the lost
        // bytes.
        EXPECT_EQ(read_back(), c.on_disk);
        EXPECT_EQ(losses, c.losses);
        EXPECT_FALSE(exists(target + ".pending"));
    }
}

TEST_F(AtomicFileWriterTest, AFailureNotYetToldIsCarriedByTheNextHandOver) {
    put_file(target, "old");
    faulty.fail_on(FileStep::Write, "save.cfg");
    hand_over("first");
    // The write has failed, but nobody has settled it: a commit made now builds on what reads see.
    while (gated.written().empty()) std::this_thread::yield();
    // Reads still give the failed bytes, because the failure is unsettled. The next hand-over
    // therefore builds on them, and "first" is told as ok when "second" lands.
    EXPECT_EQ(read_back(), "first");
    hand_over("second");
    writer->wait();

    EXPECT_EQ(settled, (std::vector<std::string>{"first:ok", "second:ok"}));
    EXPECT_EQ(file_text(target), "second");
    EXPECT_EQ(losses, 0);
}

TEST_F(AtomicFileWriterTest, StoppingWritesWhatIsStillWaiting) {
    put_file(target, "old");
    hand_over_held("first");
    hand_over("second");
    // Destroying the writer blocks until its writes are done, and "first" is held at the gate. It
    // needs a thread of its own, so that this one can open the gate.
    std::thread stopping([this] { writer.reset(); });
    gated.open_gate();
    stopping.join();

    EXPECT_EQ(gated.written(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(file_text(target), "second");
    EXPECT_EQ(read_back(), "second");
    // Stopping tells nobody: the callbacks' owners may be gone by then.
    EXPECT_TRUE(settled.empty());
}

}  // namespace
}  // namespace engine
