// SPDX-License-Identifier: GPL-3.0-or-later
/* The ReWire channel between two processes: a forked driver and a device library exchange
   their messages, mappings and sample buffers; the token keeps a second driver out; queues,
   rings and the peer's counts keep within their capacity; the watchdog ends a silent link;
   objects are private to the user, named with slashes for backslashes, made afresh over ones
   left by a peer that died, and refused when another user owns them. */
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "modules/drv_rewire/rewire_pair.h"

namespace rewire_channel_test {

using namespace rewire;
using rewire_pair::fork_peer;
using rewire_pair::join_peer;
using rewire_pair::Pipe;
using rewire_pair::unique_name;

// Each test starts here. clear() puts the new channel in its starting state before any open, and
// the unique_ptr frees the memory only; links, mappings and buffers must still be let go by hand.
std::unique_ptr<rewire_channel> make_channel()
{
    auto ch = std::make_unique<rewire_channel>();
    clear(ch.get());
    return ch;
}

// Reads from index 0 until read() refuses an index. Reading does not consume anything, so callers
// compare the list and then call clear_received, or the same messages would show up again after
// the next wait.
std::vector<int32_t> received(rewire_channel *ch)
{
    std::vector<int32_t> v;
    int32_t value = 0;
    for (int32_t i = 0; read(ch, i, &value); ++i) v.push_back(value);
    return v;
}

// Linux shows shared memory objects as files in /dev/shm, which lets a test look at an object's
// mode and owner with stat.
std::string shm_path(const std::string &prefix, int32_t index)
{
    char name[256];
    EXPECT_TRUE(object_name(prefix.c_str(), index, name, sizeof name));
    return std::string("/dev/shm/") + name;
}

// The driver's half of the exchange, in the child: each failed check is its own exit code.
int driver_child(const std::string &name, const Pipe &ready)
{
    auto ch = make_channel();
    // This can succeed only because the parent opened the device side before it forked.
    if (!open(ch.get(), name.c_str(), driver_side)) return 10;
    if (!create_driver_mappings(ch.get())) return 11;
    driver_description *d = driver_desc(ch.get());
    // The description is filled in before msg_driver_mappings is posted, since the device library
    // reads it once it has that message.
    d->vectorsize = 64;
    d->numoutputs = 2;
    d->outputused[0] = d->outputused[5] = 1;
    if (!post(ch.get(), msg_driver_mappings)) return 12;
    // Told only after the open and the first post, so a parent that hears it finds the link up and
    // one message already queued.
    ready.tell();
    // The message was posted before this process existed; the parent's first signal ends the wait.
    if (!wait(ch.get()) || received(ch.get()) != std::vector<int32_t> {msg_device_mappings})
        return 13;
    clear_received(ch.get());
    if (!open_device_mappings(ch.get()) || host_desc(ch.get())->rate != 48000.0) return 14;
    // Two flags are set, 0 and 5, so two channels get buffers although the higher index is 5.
    if (!create_sample_buffers(ch.get()) || ch->outputs.used != 2) return 15;
    // post only queues a message and signal wakes the peer. No signal followed the first post, so
    // the parent gets both messages in one wake.
    post(ch.get(), msg_buffers_ready);
    signal(ch.get());
    if (!wait(ch.get()) || received(ch.get()) != std::vector<int32_t> {msg_run_vector}) return 16;
    clear_received(ch.get());
    // The samples are written before the signal that hands them over. The parent checks channel 0
    // at 10, which is 10 * 0.5 = 5.0, and channel 5 at 63, which is -63.
    for (int32_t k = 0; k < 64; ++k) {
        ch->outputs.channels[0][k] = k * 0.5;
        ch->outputs.channels[5][k] = -k;
    }
    post(ch.get(), msg_vector_ready);
    signal(ch.get());
    // A bare signal with no message is the cue to let the buffers go. The list is empty only
    // because msg_run_vector was cleared above.
    if (!wait(ch.get()) || received(ch.get()) != std::vector<int32_t> {}) return 17;
    release_sample_buffers(ch.get());
    post(ch.get(), msg_buffers_gone);
    signal(ch.get());
    // The device library closes: its close wakes this wait with the link down.
    if (wait(ch.get())) return 18;
    unmap_device_mappings(ch.get());
    unmap_driver_mappings(ch.get());
    return close(ch.get()) ? 0 : 19;
}

// The parent plays the device library. From the fork on, the two sides take strict turns: each
// queues its messages, signals, then waits, so the steps here and in driver_child must be changed
// together.
TEST(RewireChannel, AForkedPairExchangesItsMessagesAndBuffers)
{
    std::string name = unique_name("pair");
    auto ch = make_channel();
    ASSERT_TRUE(open(ch.get(), name.c_str(), device_side));
    // link is 1 when this side is open alone, 2 with a peer and 0 when down.
    EXPECT_EQ(ch->link.load(), 1);
    EXPECT_FALSE(connected(ch.get()));
    ASSERT_TRUE(create_device_mappings(ch.get()));
    // The rate goes into the shared mapping before the fork, and the child checks it after opening
    // that mapping.
    host_desc(ch.get())->rate = 48000.0;
    ASSERT_TRUE(post(ch.get(), msg_device_mappings));
    Pipe ready;
    pid_t child = fork_peer([&] { return driver_child(name, ready); });
    ASSERT_GT(child, 0);
    ASSERT_EQ(ready.hear(), 1) << "the driver did not connect";
    EXPECT_TRUE(connected(ch.get()));
    EXPECT_EQ(ch->link.load(), 2);
    rewire_pair::WaitGuard guard(ch.get());

    // Releases the child from its first wait; it then makes the sample buffers and signals back.
    signal(ch.get());
    ASSERT_TRUE(wait(ch.get()));
    EXPECT_EQ(received(ch.get()), (std::vector<int32_t> {msg_driver_mappings, msg_buffers_ready}));
    clear_received(ch.get());
    // The driver's mappings have to be opened before the vector size can be read and the buffers
    // made, because both come from its description.
    ASSERT_TRUE(open_driver_mappings(ch.get()));
    EXPECT_EQ(vector_size(ch.get()), 64);
    ASSERT_TRUE(create_sample_buffers(ch.get()));
    // The stage is 3 while the sample buffers exist and falls back to 2 when they are released.
    EXPECT_EQ(ch->stage, 3);
    EXPECT_EQ(ch->outputs.used, 2);
    // Channels keep their own index, so an unused one stays null while channel 5 takes the second
    // place in the buffer.
    EXPECT_EQ(ch->outputs.channels[1], nullptr);
    ASSERT_NE(ch->outputs.channels[5], nullptr);
    // The second used channel starts B bytes after the first.
    EXPECT_EQ(reinterpret_cast<char *>(ch->outputs.channels[5]) -
                  reinterpret_cast<char *>(ch->outputs.channels[0]),
              static_cast<ptrdiff_t>(channel_bytes(64)));

    post(ch.get(), msg_run_vector);
    signal(ch.get());
    ASSERT_TRUE(wait(ch.get()));
    EXPECT_EQ(received(ch.get()), std::vector<int32_t> {msg_vector_ready});
    clear_received(ch.get());
    EXPECT_EQ(ch->outputs.channels[0][10], 5.0);
    EXPECT_EQ(ch->outputs.channels[5][63], -63.0);

    // Nothing is posted before this signal; the child expects an empty queue here.
    signal(ch.get());
    ASSERT_TRUE(wait(ch.get()));
    EXPECT_EQ(received(ch.get()), std::vector<int32_t> {msg_buffers_gone});
    release_sample_buffers(ch.get());
    EXPECT_EQ(ch->stage, 2);
    unmap_driver_mappings(ch.get());
    unmap_device_mappings(ch.get());
    // Must come before join_peer: the child sits in its last wait and exits only once this close
    // takes the link down.
    EXPECT_TRUE(close(ch.get()));
    // A failed check in the child shows up here as its exit code, 10 to 19.
    EXPECT_EQ(join_peer(child), 0);
    EXPECT_FALSE(guard.fired());
}

TEST(RewireChannel, ASecondDriverCannotTakeTheToken)
{
    std::string name = unique_name("token");
    // All three ends live in one process and meet by name alone, so no fork is needed to test the
    // token.
    auto device = make_channel(), first = make_channel(), second = make_channel();
    EXPECT_FALSE(open(first.get(), name.c_str(), driver_side)) << "no device library yet";
    ASSERT_TRUE(open(device.get(), name.c_str(), device_side));
    ASSERT_TRUE(open(first.get(), name.c_str(), driver_side));
    EXPECT_TRUE(first->token_held);
    EXPECT_TRUE(connected(device.get()));
    EXPECT_FALSE(open(second.get(), name.c_str(), driver_side));
    // A refused open leaves the channel down, and the same object can be opened again later, as
    // happens below.
    EXPECT_EQ(second->link.load(), 0);
    // The failed one took nothing from the first.
    EXPECT_TRUE(connected(first.get()));
    // A driver that closes gives the token back for the next.
    EXPECT_TRUE(close(first.get()));
    // The device library stays open with its objects in place, so the next driver can connect
    // without a new device open.
    EXPECT_FALSE(connected(device.get()));
    ASSERT_TRUE(open(second.get(), name.c_str(), driver_side));
    EXPECT_TRUE(connected(device.get()));
    EXPECT_TRUE(close(second.get()));
    EXPECT_TRUE(close(device.get()));
}

TEST(RewireChannel, TheTwoHundredFiftySixthPostFailsAndReadsStayWithinTheCount)
{
    std::string name = unique_name("queue");
    auto device = make_channel(), driver = make_channel();
    ASSERT_TRUE(open(device.get(), name.c_str(), device_side));
    ASSERT_TRUE(open(driver.get(), name.c_str(), driver_side));
    // Fills the queue with 1000 to 1254. That is 255 messages, one less than its 256 words,
    // because the last word holds the count.
    for (int32_t i = 0; i < 255; ++i) ASSERT_TRUE(post(device.get(), 1000 + i)) << i;
    EXPECT_FALSE(post(device.get(), 7));
    EXPECT_EQ(received_count(driver.get()), 255);
    int32_t value = 0;
    // Valid indexes run from 0 to count - 1: 254 gives 1000 + 254 = 1254, while 255 and -1 are
    // refused.
    EXPECT_TRUE(read(driver.get(), 254, &value));
    EXPECT_EQ(value, 1254);
    EXPECT_FALSE(read(driver.get(), 255, &value));
    EXPECT_FALSE(read(driver.get(), -1, &value));
    clear_received(driver.get());
    EXPECT_EQ(received_count(driver.get()), 0);
    EXPECT_TRUE(post(device.get(), 3));
    // A count the peer wrote past the room reads as the room, never beyond the queue.
    auto *q = static_cast<int32_t *>(device->maps[obj_c5].shmem.view);
    for (int32_t bad : {9999, -4}) {
        // Word 255 is the count. 9999 reads as 255 and -4 as 0, yet post refuses both, so a
        // negative count is not taken for an empty queue.
        q[255] = bad;
        EXPECT_EQ(received_count(driver.get()), bad < 0 ? 0 : 255);
        EXPECT_FALSE(post(device.get(), 1)) << bad;
    }
    EXPECT_TRUE(close(driver.get()));
    EXPECT_TRUE(close(device.get()));
}

// Entries are appended as pending and become readable at ring_publish, which also retires the
// batch published before. Both kinds use up room, so a full ring takes new entries only after
// another publish.
TEST(RewireChannel, TheRingPublishesAndWrapsPastItsCapacity)
{
    auto r = std::make_unique<rewire_ring>();
    std::memset(r.get(), 0, sizeof *r);
    r->capacity = ring_capacity;
    // Each event carries a serial number, so a lost, repeated or misplaced entry shows up as a
    // wrong value.
    auto event = [](int32_t v) {
        rewire_event e {};
        e.type = ev_tempo;
        event_set_int(e, 4, v);
        return e;
    };
    // next is the serial to write and expected the serial to read; next moves on only when an
    // append succeeds.
    int32_t next = 0;
    for (int32_t i = 0; i < ring_capacity; ++i) ASSERT_TRUE(ring_append(r.get(), event(next++)));
    EXPECT_FALSE(ring_append(r.get(), event(-1))) << "a full ring drops the event";
    ring_publish(r.get());
    ASSERT_EQ(ring_published(r.get()), ring_capacity);
    EXPECT_EQ(event_int(ring_published_at(r.get(), 2047), 4), 2047);
    EXPECT_FALSE(ring_append(r.get(), event(-1))) << "published entries are still unread";
    // The first batch used serials 0 to 2047, so the next one read must be 2048.
    int32_t expected = ring_capacity;
    // Rounds of different sizes: every published entry comes out in order across the wrap.
    for (int32_t round : {1500, 1000, 2048, 7, 2047}) {
        // Nothing is pending at this point, so this publish only retires the previous batch and
        // leaves the whole ring free for the round.
        ring_publish(r.get());  // the reader took the last ones
        int32_t taken = 0;
        for (int32_t i = 0; i < round; ++i)
            if (ring_append(r.get(), event(next))) ++next, ++taken;
        EXPECT_EQ(taken, round) << round;
        ring_publish(r.get());
        // The count is checked before reading, because the loop below indexes up to taken - 1.
        ASSERT_EQ(ring_published(r.get()), taken);
        for (int32_t i = 0; i < taken; ++i)
            ASSERT_EQ(event_int(ring_published_at(r.get(), i), 4), expected + i) << round << " " << i;
        expected += taken;
        EXPECT_GE(r->start, 0);
        EXPECT_LT(r->start, ring_capacity);
    }
    // Published and pending together never pass the capacity.
    EXPECT_EQ(r->published, 2047);
    // 2047 published plus this one makes 2048, so the next append has to fail.
    EXPECT_TRUE(ring_append(r.get(), event(next++)));
    EXPECT_FALSE(ring_append(r.get(), event(next)));
    // Retires the 2047 entries and publishes the single pending one. With 10 more pending, the
    // room left is 2048 - 1 - 10 = 2037.
    ring_publish(r.get());
    for (int32_t i = 0; i < 10; ++i) ring_append(r.get(), event(next++));
    EXPECT_EQ(r->pending, 10);
    int32_t room = ring_capacity - r->published - r->pending;
    int32_t fitted = 0;
    while (ring_append(r.get(), event(0))) ++fitted;
    EXPECT_EQ(fitted, room);
}

// The ring's fields can be written by the other process, so the counts are limited again at each
// use instead of being taken as stored.
TEST(RewireChannel, ThePeersRingCountsAreCheckedAgainstTheCapacity)
{
    auto r = std::make_unique<rewire_ring>();
    std::memset(r.get(), 0, sizeof *r);
    r->capacity = ring_capacity;
    std::vector<rewire_event> events(3000);
    // Of 3000 events, the 2048 that fit are kept, and the ring starts again at slot 0.
    ring_rewrite(r.get(), events.data(), 3000);
    EXPECT_EQ(r->published, ring_capacity);
    EXPECT_EQ(r->start, 0);
    // The result is the published count held between 0 and the smaller of the stored capacity and
    // 2048. So 500 with capacity 100 gives 100, and 9999 with capacity 9999 gives 2048.
    struct Case {
        int32_t capacity, published, want;
    } cases[] = {{2048, 5000, 2048}, {2048, -3, 0}, {9999, 9999, 2048},
                 {100, 500, 100},    {-1, 10, 0},   {2048, 12, 12}};
    for (const Case &c : cases) {
        r->capacity = c.capacity;
        r->published = c.published;
        EXPECT_EQ(ring_rewritten(r.get()), c.want) << c.capacity << " " << c.published;
    }
    r->published = 1 << 30;
    r->start = -77;
    EXPECT_EQ(ring_published(r.get()), ring_capacity);
    (void)ring_published_at(r.get(), ring_capacity - 1);  // within the entries for any start
}

TEST(RewireChannel, AVectorSizeFromThePeerBeyondTheBuffersIsRefused)
{
    std::string name = unique_name("sizes");
    auto device = make_channel(), driver = make_channel();
    ASSERT_TRUE(open(device.get(), name.c_str(), device_side));
    ASSERT_TRUE(open(driver.get(), name.c_str(), driver_side));
    ASSERT_TRUE(create_driver_mappings(driver.get()));
    ASSERT_TRUE(open_driver_mappings(device.get()));
    driver_description *d = driver_desc(driver.get());
    d->outputused[0] = 1;
    // The accepted range is 1 to max_vector; the values sit just outside both ends and far beyond
    // them.
    for (int32_t bad : {0, -5, max_vector + 1, 1 << 30}) {
        d->vectorsize = bad;
        EXPECT_FALSE(create_sample_buffers(driver.get())) << bad;
        // Set again so that each try has a used channel, whatever the refused one did to the
        // flags.
        d->outputused[0] = 1;
    }
    // The driver makes buffers for 512; a peer that then says 8192 finds them too small.
    d->vectorsize = 512;
    ASSERT_TRUE(create_sample_buffers(driver.get()));
    d->vectorsize = 8192;
    // The size of the existing buffers decides, not the description alone: 8192 is a size the peer
    // may state, but the buffers were made for 512.
    EXPECT_FALSE(create_sample_buffers(device.get()));
    EXPECT_EQ(device->outputs.channels[0], nullptr);
    d->vectorsize = 512;
    // The refused attempt left the device channel usable, so the right size works without
    // reopening.
    ASSERT_TRUE(create_sample_buffers(device.get()));
    // Every used-flag is 0 again once the driver lets its buffers go.
    release_sample_buffers(device.get());
    release_sample_buffers(driver.get());
    // d points into the driver's mapping, so this check has to come before the unmapping below.
    EXPECT_EQ(d->outputused[0], 0);
    unmap_driver_mappings(device.get());
    unmap_driver_mappings(driver.get());
    EXPECT_TRUE(close(driver.get()));
    EXPECT_TRUE(close(device.get()));
}

// The watchdog takes the current time as an argument, so the test passes made-up times and never
// sleeps through the silence limit.
TEST(RewireChannel, PeerSilenceDropsTheLinkAndWakesTheWaiter)
{
    std::string name = unique_name("silence");
    auto device = make_channel(), driver = make_channel();
    ASSERT_TRUE(open(device.get(), name.c_str(), device_side));
    ASSERT_TRUE(open(driver.get(), name.c_str(), driver_side));
    // -1 means the wait has not returned yet; 0 and 1 are its two results.
    std::atomic<int32_t> result {-1};
    Pipe waiting;
    std::thread waiter([&] {
        waiting.tell();
        result.store(wait(driver.get()) ? 1 : 0);
        waiting.tell(2);
    });
    // The waiter tells just before it calls wait, so this alone does not show that the wait has
    // begun. The loop on last_activity below does.
    ASSERT_EQ(waiting.hear(), 1);
    rewire_pair::WaitGuard guard(driver.get());
    // The wait records its start; a watchdog pass at exactly the limit leaves the link.
    uint32_t since = 0;
    while ((since = driver->last_activity.load()) == 0) std::this_thread::yield();
    watchdog(driver.get(), since + silence_ms);
    EXPECT_EQ(driver->link.load(), 2);
    // The limit itself is still allowed; one millisecond more drops the link from 2 to 0.
    watchdog(driver.get(), since + silence_ms + 1);
    EXPECT_EQ(driver->link.load(), 0);
    EXPECT_EQ(waiting.hear(), 2);
    waiter.join();
    EXPECT_EQ(result.load(), 0) << "the woken wait reports the link down";
    EXPECT_FALSE(connected(driver.get()));
    EXPECT_FALSE(guard.fired());
    // Closing still succeeds after the watchdog has taken the link down.
    EXPECT_TRUE(close(driver.get()));
    EXPECT_TRUE(close(device.get()));
}

TEST(RewireChannel, ObjectNamesArePrivateAndCarrySlashesForBackslashes)
{
    std::string base = unique_name("names");
    std::string device_name = base + "\\Sub\\Dir";
    auto device = make_channel();
    ASSERT_TRUE(open(device.get(), device_name.c_str(), device_side));
    // The backslashes are already replaced in the name kept by the channel.
    EXPECT_EQ(std::string(device->name), base + "/Sub/Dir");
    char name[256];
    ASSERT_TRUE(object_name(device->name, obj_c4, name, sizeof name));
    // The user id keeps the objects of different users apart. Each slash is written as %2F, since
    // an object name cannot contain one, and the index adds the ending, here c4.
    EXPECT_EQ(std::string(name), "rewire-" + std::to_string(geteuid()) + "-" + base +
                                     "%2FSub%2FDirc4");
    // All six exist with no driver present: the device side makes them in its open.
    for (int32_t index : {obj_c1, obj_c2, obj_c3, obj_c4, obj_c5, obj_c6}) {
        struct stat info {};
        ASSERT_EQ(stat(shm_path(device->name, index).c_str(), &info), 0) << index;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << index;
        EXPECT_EQ(info.st_uid, geteuid());
    }
    // "%" is escaped too, so "a/b" and "a%2Fb" name different objects.
    char other[256];
    // If "%" were left alone, both names would come out as a%2Fb and two channels would share one
    // object.
    ASSERT_TRUE(object_name("a%2Fb", obj_c1, other, sizeof other));
    ASSERT_TRUE(object_name("a/b", obj_c1, name, sizeof name));
    EXPECT_STRNE(name, other);
    std::string huge(300, 'x');
    // A name that does not fit the buffer is reported as a failure.
    EXPECT_FALSE(object_name(huge.c_str(), obj_mc6, name, 64));
    EXPECT_TRUE(close(device.get()));
    struct stat gone {};
    EXPECT_NE(stat(shm_path(device_name, obj_c4).c_str(), &gone), 0) << "the creator removes them";
}

TEST(RewireChannel, ObjectsLeftByAPeerThatDiedAreMadeAgain)
{
    std::string name = unique_name("stale");
    char object[256];
    ASSERT_TRUE(object_name(name.c_str(), obj_c1, object, sizeof object));
    // A token semaphore with a count of three, and a queue mapping, left behind.
    t_os_sem stale {};
    ASSERT_EQ(os_sem_create(object, 3, &stale), 0);
    // The created flag decides whether a close removes the object. With it false, the close only
    // lets go and the name stays behind, as after a crash.
    stale.shmem.created = false;  // this "peer" dies without removing it
    os_sem_close(object, &stale);
    char queue[256];
    ASSERT_TRUE(object_name(name.c_str(), obj_c5, queue, sizeof queue));
    t_os_shmem left {};
    ASSERT_EQ(os_shmem_open(queue, 1024, false, &left), 0);
    // The last of the 256 words is the message count, so the old queue claims 200 messages.
    static_cast<int32_t *>(left.view)[255] = 200;
    left.created = false;
    os_shmem_close(queue, &left);

    auto device = make_channel(), first = make_channel(), second = make_channel();
    ASSERT_TRUE(open(device.get(), name.c_str(), device_side));
    EXPECT_TRUE(open(first.get(), name.c_str(), driver_side));
    // If the old count of three had survived, a second driver would find a token free.
    EXPECT_FALSE(open(second.get(), name.c_str(), driver_side)) << "one token, not four";
    // A reused mapping would report the 200 messages left above.
    EXPECT_EQ(received_count(first.get()), 0) << "a fresh queue";
    EXPECT_TRUE(close(first.get()));
    EXPECT_TRUE(close(device.get()));
}

TEST(RewireChannel, ObjectsOfAnotherUserAreRefused)
{
    // Giving a file to another user with chown needs root, so other users skip this test.
    if (geteuid() != 0) GTEST_SKIP() << "needs a user who may give an object away";
    std::string name = unique_name("foreign");
    char object[256];
    ASSERT_TRUE(object_name(name.c_str(), obj_c4, object, sizeof object));
    t_os_shmem made {};
    ASSERT_EQ(os_shmem_open(object, 8, false, &made), 0);
    std::string path = std::string("/dev/shm/") + object;
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    t_os_shmem opened {};
    // Refused both when opening what exists (size 0) and when asking for a size.
    EXPECT_EQ(os_shmem_open(object, 0, false, &opened), EACCES);
    EXPECT_EQ(os_shmem_open(object, 8, false, &opened), EACCES);
    t_os_sem sem {};
    // The object was not made as a semaphore, yet the error is EACCES, so it is the owner that
    // gets reported.
    EXPECT_EQ(os_sem_open(object, &sem), EACCES);
    EXPECT_EQ(os_shmem_close(object, &made), 0);
}

// The second argument of os_sem_post is the maximum count, here 2, and a post that would pass it
// fails with EOVERFLOW.
TEST(RewireChannel, SemaphoresStopAtTheirMaximumAndTimeOut)
{
    std::string name = unique_name("sem");
    char object[256];
    ASSERT_TRUE(object_name(name.c_str(), obj_c2, object, sizeof object));
    t_os_sem made {}, opened {};
    ASSERT_EQ(os_sem_create(object, 0, &made), 0);
    ASSERT_EQ(os_sem_open(object, &opened), 0);
    // The count is 0, so trywait fails at once with EAGAIN while the timed wait gives up after its
    // time with ETIMEDOUT.
    EXPECT_EQ(os_sem_trywait(&opened), EAGAIN);
    EXPECT_EQ(os_sem_timedwait(&opened, 1), ETIMEDOUT);
    EXPECT_EQ(os_sem_post(&made, 2), 0);
    EXPECT_EQ(os_sem_post(&made, 2), 0);
    EXPECT_EQ(os_sem_post(&made, 2), EOVERFLOW);
    EXPECT_EQ(os_sem_wait(&opened), 0);
    EXPECT_EQ(os_sem_timedwait(&opened, 1000), 0);
    // Two waits used up the two posts; a count left here would mean that the refused third post
    // had been added.
    EXPECT_EQ(os_sem_trywait(&opened), EAGAIN);
    EXPECT_EQ(os_sem_close(object, &opened), 0);
    // The creator's close removes the name, so the open below finds nothing.
    EXPECT_EQ(os_sem_close(object, &made), 0);
    t_os_sem none {};
    EXPECT_NE(os_sem_open(object, &none), 0);
    // An empty name or one with a slash is refused as invalid, unlike a well-formed name that
    // merely does not exist.
    EXPECT_EQ(os_sem_open("", &none), EINVAL);
    EXPECT_EQ(os_sem_open("a/b", &none), EINVAL);
}

}  // namespace rewire_channel_test
