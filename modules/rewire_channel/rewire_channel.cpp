// SPDX-License-Identifier: GPL-3.0-or-later
/* The channel's objects and its exchange. The two sides run strictly in turn, so the queues,
   rings and buffers are plain memory; only the connection numbers, which the watchdog and the
   peer read at any time, are read and written atomically. */
#include "rewire_channel/rewire_channel.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace rewire {

namespace {

// Two processes meet through named semaphores and shared memory that the device side creates and
// the driver opens. "c1" is a token that admits one driver, "c2" and "c3" hand the turn over, "c4"
// holds one connection number per side, and "c5" and "c6" carry messages. The link stands while
// both numbers are equal and not 0. On top of it come a description and an event ring from each
// side, then the sample buffers, whose layout both sides work out from the driver's description.
// These suffixes are indexed by object number, so their order must match it.
const char *const suffixes[obj_count] = {"c1", "c2", "c3", "c4",  "c5",  "c6",
                                         "mc1", "mc2", "mc3", "mc4", "mc5", "mc6"};

// The last entry holds the count, so a queue carries one message fewer than it has entries.
constexpr size_t queue_bytes = queue_entries * sizeof(int32_t);

// Number 0 belongs to the device side and number 1 to the driver; null until "c4" is mapped.
uint32_t *numbers(rewire_channel *ch)
{
    mapping_slot &m = ch->maps[obj_c4];
    return m.open ? static_cast<uint32_t *>(m.shmem.view) : nullptr;
}

uint32_t load(const uint32_t *p)
{
    return __atomic_load_n(p, __ATOMIC_ACQUIRE);
}

void store(uint32_t *p, uint32_t v)
{
    __atomic_store_n(p, v, __ATOMIC_RELEASE);
}

int32_t *queue_of(const rewire_channel *ch, bool sending)
{
    // The device library sends on "c5", the driver on "c6".
    bool five = (ch->side == device_side) == sending;
    const mapping_slot &m = ch->maps[five ? obj_c5 : obj_c6];
    return m.open ? static_cast<int32_t *>(m.shmem.view) : nullptr;
}

// A queue's count as the peer left it, within the room of 255 messages.
int32_t checked_count(const int32_t *q)
{
    int32_t n = __atomic_load_n(&q[queue_entries - 1], __ATOMIC_ACQUIRE);
    return n < 0 ? 0 : n > queue_entries - 1 ? queue_entries - 1 : n;
}

semaphore_slot &sem(rewire_channel *ch, int32_t index)
{
    return ch->sems[index];
}

bool create_sem(rewire_channel *ch, int32_t index)
{
    char name[256];
    if (!object_name(ch->name, index, name, sizeof name)) return false;
    semaphore_slot &s = sem(ch, index);
    // Starts at 0, so the first wait blocks until the peer posts.
    s.open = os_sem_create(name, 0, &s.sem) == 0;
    return s.open;
}

bool open_sem(rewire_channel *ch, int32_t index)
{
    char name[256];
    if (!object_name(ch->name, index, name, sizeof name)) return false;
    semaphore_slot &s = sem(ch, index);
    s.open = os_sem_open(name, &s.sem) == 0;
    return s.open;
}

// One that isn't open counts as closed, which lets close run after an open that stopped halfway.
bool close_sem(rewire_channel *ch, int32_t index)
{
    semaphore_slot &s = sem(ch, index);
    if (!s.open) return true;
    char name[256];
    object_name(ch->name, index, name, sizeof name);
    bool ok = os_sem_close(name, &s.sem) == 0;
    s.open = false;
    return ok;
}

bool release(rewire_channel *ch, int32_t index)
{
    semaphore_slot &s = sem(ch, index);
    return s.open && os_sem_post(&s.sem, semaphore_maximum) == 0;
}

// Empties the slot even if closing fails. Pointers into the view are dead afterwards, so their
// holders must drop them.
bool unmap(rewire_channel *ch, int32_t index)
{
    mapping_slot &m = ch->maps[index];
    if (!m.open) return true;
    char name[256];
    object_name(ch->name, index, name, sizeof name);
    bool ok = os_shmem_close(name, &m.shmem) == 0;
    m = mapping_slot {};
    return ok;
}

// A new object of its size: one left by a peer that died is removed and made again.
bool create_map(rewire_channel *ch, int32_t index, size_t size)
{
    char name[256];
    if (!object_name(ch->name, index, name, sizeof name) || size == 0) return false;
    unmap(ch, index);  // a view still held goes first, so none is ever lost
    t_os_shmem shmem {};
    if (os_shmem_create(name, size, &shmem) != 0) return false;
    // Zeros matter here: they mean no link, an empty queue and no channels in use.
    std::memset(shmem.view, 0, size);
    ch->maps[index] = mapping_slot {shmem, size, false, true};
    return true;
}

// An existing object, mapped whole; false when it is smaller than least.
bool open_map(rewire_channel *ch, int32_t index, bool readonly, size_t least)
{
    char name[256];
    if (!object_name(ch->name, index, name, sizeof name)) return false;
    unmap(ch, index);
    mapping_slot &m = ch->maps[index];
    t_os_shmem shmem {};
    if (os_shmem_open(name, 0, readonly, &shmem) != 0) return false;
    // The peer made the object, and callers read the view as a struct of this size, so a smaller
    // one must be refused.
    if (shmem.mapped < least) {
        os_shmem_close(name, &shmem);
        return false;
    }
    m = mapping_slot {shmem, shmem.mapped, readonly, true};
    return true;
}

void init_ring(rewire_channel *ch, int32_t index)
{
    auto *r = static_cast<rewire_ring *>(ch->maps[index].shmem.view);
    r->start = r->published = r->pending = 0;
    r->capacity = ring_capacity;
}

int32_t count_used(const int32_t *flags)
{
    int32_t n = 0;
    for (int32_t i = 0; i < max_channels; ++i) n += flags[i] != 0;
    return n;
}

// Only channels in use have room, packed one after another: flags 1, 0, 1 with 512 bytes a channel
// put channel 0 at 0, channel 2 at 512, and leave channel 1 null.
void point_set(sample_set &set, const int32_t *flags, char *base, size_t bytes)
{
    int32_t k = 0;
    for (int32_t i = 0; i < max_channels; ++i) {
        set.channels[i] = flags[i] && base ? reinterpret_cast<double *>(base + k * bytes) : nullptr;
        if (flags[i]) ++k;
    }
}

}  // namespace

// Offsets count from the start of the event, its type included, and are not checked against its
// size.
int32_t event_int(const rewire_event &e, int32_t offset)
{
    return record_field<int32_t>(&e, offset);
}

int16_t event_short(const rewire_event &e, int32_t offset)
{
    return record_field<int16_t>(&e, offset);
}

unsigned char event_byte(const rewire_event &e, int32_t offset)
{
    return static_cast<unsigned char>(reinterpret_cast<const char *>(&e)[offset]);
}

void event_set_int(rewire_event &e, int32_t offset, int32_t value)
{
    record_setfield(&e, offset, value);
}

void event_set_short(rewire_event &e, int32_t offset, int16_t value)
{
    record_setfield(&e, offset, value);
}

void event_set_byte(rewire_event &e, int32_t offset, unsigned char value)
{
    reinterpret_cast<char *>(&e)[offset] = static_cast<char>(value);
}

const char *object_suffix(int32_t index)
{
    return index >= 0 && index < obj_count ? suffixes[index] : "";
}

// Milliseconds in 32 bits, which wrap after about 49.7 days; compare two of them by their
// difference.
uint32_t tick_count()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    auto ms = static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000 +
                                    static_cast<uint64_t>(now.tv_nsec) / 1000000);
    // 0 means no link in the connection numbers, so it is stepped over.
    return ms ? ms : 1;
}

bool object_name(const char *prefix, int32_t index, char *out, size_t size)
{
    if (!prefix || !out || size == 0 || index < 0 || index >= obj_count) return false;
    // The user id keeps the objects of different users apart. For user 1000, prefix "a/b" and
    // suffix "c1" the name is "rewire-1000-a%2Fbc1".
    int n = std::snprintf(out, size, "rewire-%u-", static_cast<unsigned>(geteuid()));
    if (n < 0 || static_cast<size_t>(n) >= size) return false;
    size_t at = static_cast<size_t>(n);
    // POSIX names hold no "/" past the leading one: escaped, and "%" with it so that two
    // prefixes never meet in one name.
    for (const char *p = prefix; *p; ++p) {
        const char *piece = *p == '/' ? "%2F" : *p == '%' ? "%25" : nullptr;
        size_t length = piece ? 3 : 1;
        // A name that doesn't fit is refused, not cut, because two cut names could become the
        // same.
        if (at + length >= size) return false;
        if (piece) std::memcpy(out + at, piece, 3);
        else out[at] = *p;
        at += length;
    }
    const char *suffix = suffixes[index];
    size_t length = std::strlen(suffix);
    if (at + length >= size) return false;
    std::memcpy(out + at, suffix, length + 1);
    return true;
}

// Turns backslashes into slashes and keeps at most 255 characters; a null name gives an empty
// prefix.
void prefix_of(const char *device, char *out, size_t size)
{
    if (!out || size == 0) return;
    size_t i = 0;
    for (; device && device[i] && i + 1 < size && i < 255; ++i)
        out[i] = device[i] == '\\' ? '/' : device[i];
    out[i] = 0;
}

// Forgets the slots without closing them, so it is meant for a channel that holds nothing open.
void clear(rewire_channel *ch)
{
    ch->side = 0;
    ch->name[0] = 0;
    ch->link.store(0);
    ch->last_activity.store(0);
    ch->token_held = false;
    for (semaphore_slot &s : ch->sems) s = semaphore_slot {};
    for (mapping_slot &m : ch->maps) m = mapping_slot {};
    ch->stage = 0;
    ch->inputs = sample_set {};
    ch->outputs = sample_set {};
    ch->buffer_frames = 0;
}

// The driver can only open what the device side has created, so it fails until that side is ready.
// On failure whatever was opened is closed again.
bool open(rewire_channel *ch, const char *name, int32_t side)
{
    clear(ch);
    ch->side = side;
    prefix_of(name, ch->name, sizeof ch->name);
    bool driver = side == driver_side;
    bool ok = driver ? open_sem(ch, obj_c1) : create_sem(ch, obj_c1);
    if (ok && driver) {
        // Takes the token without waiting: it is missing while another driver holds it or the
        // device side has not finished opening.
        ok = os_sem_trywait(&sem(ch, obj_c1).sem) == 0;
        ch->token_held = ok;
    }
    for (int32_t i = obj_c2; ok && i <= obj_c3; ++i)
        ok = driver ? open_sem(ch, i) : create_sem(ch, i);
    // Eight bytes are the two 32-bit connection numbers.
    if (ok) ok = driver ? open_map(ch, obj_c4, false, 8) : create_map(ch, obj_c4, 8);
    for (int32_t i = obj_c5; ok && i <= obj_c6; ++i)
        ok = driver ? open_map(ch, i, false, queue_bytes) : create_map(ch, i, queue_bytes);
    if (!ok) {
        close(ch);
        return false;
    }
    uint32_t *n = numbers(ch);
    // The silence the watchdog measures starts now, not at a wait of an earlier link.
    ch->last_activity.store(tick_count());
    if (driver) {
        // link is 0 when down, 1 when waiting for a peer and 2 when linked.
        ch->link.store(2);
        // Copying the device's number makes the two equal, which is what connected looks for.
        store(&n[1], load(&n[0]));
    } else {
        // The number has to be in place before the token is released, because a driver copies it
        // as soon as it gets in.
        store(&n[0], tick_count());
        release(ch, obj_c1);
        ch->link.store(1);
        ch->token_held = false;
    }
    return true;
}

bool close(rewire_channel *ch)
{
    bool ok = true;
    bool driver = ch->side == driver_side;
    if (sem(ch, obj_c1).open) {
        // Gives the token back so that another driver can connect.
        if (driver && ch->token_held) ok &= release(ch, obj_c1);
        // A driver that still holds it gives it back when it closes: not a failure here.
        if (!driver && !ch->token_held) os_sem_trywait(&sem(ch, obj_c1).sem);
    }
    ch->token_held = false;
    // Has to come before the peer is woken below, or the peer would still find the link up.
    if (uint32_t *n = numbers(ch)) store(&n[driver ? 1 : 0], 0);
    ch->link.store(0);
    ok &= close_sem(ch, obj_c1);
    // A peer blocked in its wait wakes and sees the link down.
    if (sem(ch, driver ? obj_c3 : obj_c2).open) release(ch, driver ? obj_c3 : obj_c2);
    ok &= close_sem(ch, obj_c2);
    ok &= close_sem(ch, obj_c3);
    if (int32_t *q = queue_of(ch, false)) q[queue_entries - 1] = 0;
    ok &= unmap(ch, obj_c5);
    ok &= unmap(ch, obj_c6);
    ok &= unmap(ch, obj_c4);
    return ok;
}

// With numbers 5000 and 0 the device side is open but no driver has come. Once link is 0, matching
// numbers don't help: the channel must be opened again.
bool connected(rewire_channel *ch)
{
    uint32_t *n = numbers(ch);
    if (ch->link.load() == 0 || !n) return false;
    uint32_t a = load(&n[0]), b = load(&n[1]);
    if (a == 0 || a != b) return false;
    // Raises the device side from 1 to 2 when a driver has come; the watchdog acts only on 2.
    ch->link.store(2);
    return true;
}

bool wait(rewire_channel *ch)
{
    // Written before blocking, since the watchdog measures the silence from here.
    ch->last_activity.store(tick_count());
    if (!connected(ch)) return false;
    // Has no time limit: the peer's signal or closing ends it, or watchdog or drop on this side.
    // Hence the second check of the link after waking.
    os_sem_wait(&sem(ch, ch->side == driver_side ? obj_c2 : obj_c3).sem);
    return connected(ch);
}

// Posts the semaphore the other side waits on: "c3" for the device library, "c2" for the driver.
void signal(rewire_channel *ch)
{
    if (connected(ch)) release(ch, ch->side == driver_side ? obj_c3 : obj_c2);
}

void watchdog(rewire_channel *ch, uint32_t now, uint32_t limit)
{
    if (ch->link.load() != 2) return;
    // Unsigned subtraction gives the right span across a wrap of the counter.
    if (now - ch->last_activity.load() <= limit) return;
    // Taken down before the post, so that the woken wait sees it. The post goes to this side's own
    // semaphore, not the peer's.
    ch->link.store(0);
    release(ch, ch->side == driver_side ? obj_c2 : obj_c3);
}

void drop(rewire_channel *ch)
{
    // The exchange lets only one of several callers post the wake-up.
    if (ch->link.exchange(0) == 0) return;
    release(ch, ch->side == driver_side ? obj_c2 : obj_c3);
}

bool post(rewire_channel *ch, int32_t value)
{
    int32_t *q = queue_of(ch, true);
    if (!q) return false;
    int32_t n = q[queue_entries - 1];
    // A full queue refuses the message, and so does a count out of range, which would index
    // outside the queue.
    if (n < 0 || n > queue_entries - 2) return false;
    q[n] = value;
    // The count follows the entry, with release order, so a reader that sees the new count also
    // sees the message.
    __atomic_store_n(&q[queue_entries - 1], n + 1, __ATOMIC_RELEASE);
    return true;
}

int32_t received_count(const rewire_channel *ch)
{
    const int32_t *q = queue_of(ch, false);
    return q ? checked_count(q) : 0;
}

// Checks the count on each call, so a reader can step i up from 0 until it gets false.
bool read(const rewire_channel *ch, int32_t i, int32_t *value)
{
    const int32_t *q = queue_of(ch, false);
    if (!q || i < 0 || i >= checked_count(q)) return false;
    if (value) *value = q[i];
    return true;
}

void clear_received(rewire_channel *ch)
{
    if (int32_t *q = queue_of(ch, false)) q[queue_entries - 1] = 0;
}

namespace {

// One side's two mappings, made (with the ring's header set) or opened read-only; both or none.
bool make_pair(rewire_channel *ch, int32_t description, size_t size, int32_t ring_index)
{
    if (!create_map(ch, description, size)) return false;
    if (!create_map(ch, ring_index, sizeof(rewire_ring))) {
        unmap(ch, description);
        return false;
    }
    // Only the creating side does this, as the other side's view is read-only.
    init_ring(ch, ring_index);
    return true;
}

bool open_pair(rewire_channel *ch, int32_t description, size_t size, int32_t ring_index)
{
    if (!open_map(ch, description, true, size)) return false;
    if (!open_map(ch, ring_index, true, sizeof(rewire_ring))) {
        unmap(ch, description);
        return false;
    }
    return true;
}

}  // namespace

// The driver writes "mc1" and "mc6" and the device library only reads them; for "mc2" and "mc5" it
// is the other way round.
bool create_driver_mappings(rewire_channel *ch)
{
    return make_pair(ch, obj_mc1, sizeof(driver_description), obj_mc6);
}

bool open_driver_mappings(rewire_channel *ch)
{
    return open_pair(ch, obj_mc1, sizeof(driver_description), obj_mc6);
}

bool create_device_mappings(rewire_channel *ch)
{
    return make_pair(ch, obj_mc2, sizeof(host_description), obj_mc5);
}

bool open_device_mappings(rewire_channel *ch)
{
    return open_pair(ch, obj_mc2, sizeof(host_description), obj_mc5);
}

void unmap_driver_mappings(rewire_channel *ch)
{
    unmap(ch, obj_mc1);
    unmap(ch, obj_mc6);
}

void unmap_device_mappings(rewire_channel *ch)
{
    unmap(ch, obj_mc2);
    unmap(ch, obj_mc5);
}

bool mapped(const rewire_channel *ch, int32_t index)
{
    return index >= 0 && index < obj_count && ch->maps[index].open;
}

// Null until mapped. The pointer dies with the mapping, so fetch it again rather than keep it.
driver_description *driver_desc(rewire_channel *ch)
{
    return mapped(ch, obj_mc1) ? static_cast<driver_description *>(ch->maps[obj_mc1].shmem.view)
                               : nullptr;
}

host_description *host_desc(rewire_channel *ch)
{
    return mapped(ch, obj_mc2) ? static_cast<host_description *>(ch->maps[obj_mc2].shmem.view)
                               : nullptr;
}

rewire_ring *ring(rewire_channel *ch, int32_t index)
{
    // Other objects are not rings, and must not be read as one.
    if (index != obj_mc5 && index != obj_mc6) return nullptr;
    return mapped(ch, index) ? static_cast<rewire_ring *>(ch->maps[index].shmem.view) : nullptr;
}

// Room for at least 16 frames: a vector of 8 takes 128 bytes, one of 64 takes 512.
size_t channel_bytes(int32_t vectorsize)
{
    return static_cast<size_t>(vectorsize > 16 ? vectorsize : 16) * sizeof(double);
}

// Limited on each reading, because the value lies in memory the driver can change.
int32_t vector_size(rewire_channel *ch)
{
    driver_description *d = driver_desc(ch);
    if (!d) return 0;
    int32_t vs = d->vectorsize;
    return vs < 0 ? 0 : vs > max_vector ? max_vector : vs;
}

// The driver creates the buffers and the device library opens them, so the driver has to go first.
// Both derive the layout from the same flags and vector size, which must stay unchanged while the
// buffers exist.
bool create_sample_buffers(rewire_channel *ch)
{
    driver_description *d = driver_desc(ch);
    if (!d) return false;
    // Read once, so that the value checked is the one that sizes the buffers.
    int32_t vs = d->vectorsize;
    if (vs < 1 || vs > max_vector) return false;  // the peer's value sizes the buffers
    size_t bytes = channel_bytes(vs);
    int32_t used_in = count_used(d->inputused), used_out = count_used(d->outputused);
    bool driver = ch->side == driver_side;
    bool ok = true;
    // Without channels in use there is no object at all, as create_map refuses a size of 0.
    if (used_in)
        ok = driver ? create_map(ch, obj_mc3, used_in * bytes)
                    : open_map(ch, obj_mc3, false, used_in * bytes);
    if (ok && used_out)
        ok = driver ? create_map(ch, obj_mc4, used_out * bytes)
                    : open_map(ch, obj_mc4, false, used_out * bytes);
    if (!ok) {
        release_sample_buffers(ch);
        return false;
    }
    ch->inputs.frames = ch->outputs.frames = 0;
    // Taken from the bytes, so it can exceed the vector: 16 for a vector of 8.
    ch->buffer_frames = static_cast<int32_t>(bytes / sizeof(double));
    ch->inputs.used = used_in;
    ch->outputs.used = used_out;
    point_set(ch->inputs, d->inputused,
              used_in ? static_cast<char *>(ch->maps[obj_mc3].shmem.view) : nullptr, bytes);
    point_set(ch->outputs, d->outputused,
              used_out ? static_cast<char *>(ch->maps[obj_mc4].shmem.view) : nullptr, bytes);
    ch->stage = 3;
    return true;
}

void release_sample_buffers(rewire_channel *ch)
{
    // The channel pointers go before the views they point into.
    ch->inputs = sample_set {};
    ch->outputs = sample_set {};
    ch->buffer_frames = 0;
    // Only the driver may clear the flags: the device library's view of the description is
    // read-only.
    if (ch->side == driver_side) {
        if (driver_description *d = driver_desc(ch)) {
            std::memset(d->inputused, 0, sizeof d->inputused);
            std::memset(d->outputused, 0, sizeof d->outputused);
        }
    }
    unmap(ch, obj_mc3);
    unmap(ch, obj_mc4);
    ch->stage = 2;
}

void close_all(rewire_channel *ch)
{
    // Comes first, as the driver clears its flags through the description unmapped next.
    if (ch->stage == 3) release_sample_buffers(ch);
    unmap_driver_mappings(ch);
    unmap_device_mappings(ch);
    close(ch);
    ch->stage = 0;
}

// The event goes in behind the published ones and stays pending, unseen by the reader until
// ring_publish. False when the ring is full.
bool ring_append(rewire_ring *r, const rewire_event &e)
{
    if (!r) return false;
    int32_t used = r->published + r->pending;
    if (used < 0 || used >= ring_capacity) return false;
    // The second modulo brings a negative start back into range: -3 becomes ring_capacity - 3.
    r->entries[((r->start + used) % ring_capacity + ring_capacity) % ring_capacity] = e;
    ++r->pending;
    return true;
}

// Drops the events published before and shows the pending ones: start 10, published 3 and pending
// 2 become 13, 2 and 0.
void ring_publish(rewire_ring *r)
{
    if (!r) return;
    r->start = ((r->start + r->published) % ring_capacity + ring_capacity) % ring_capacity;
    r->published = r->pending;
    r->pending = 0;
}

// Limited to the ring's size, because the peer writes the count.
int32_t ring_published(const rewire_ring *r)
{
    if (!r) return 0;
    int32_t n = r->published;
    return n < 0 ? 0 : n > ring_capacity ? ring_capacity : n;
}

// The index wraps into the array whatever start holds; keeping i below ring_published is up to the
// caller.
const rewire_event &ring_published_at(const rewire_ring *r, int32_t i)
{
    int32_t start = r->start;
    return r->entries[((start + i) % ring_capacity + ring_capacity) % ring_capacity];
}

// Replaces the contents from slot 0, without the append and publish steps, and cuts off what
// exceeds the ring.
void ring_rewrite(rewire_ring *r, const rewire_event *events, int32_t count)
{
    if (!r) return;
    int32_t n = count < 0 ? 0 : count > ring_capacity ? ring_capacity : count;
    r->start = 0;
    r->pending = 0;
    if (n) std::memcpy(r->entries, events, sizeof(rewire_event) * n);
    r->published = n;
}

int32_t ring_rewritten(const rewire_ring *r)
{
    if (!r) return 0;
    // The capacity field is the peer's as well, so it can lower the limit but not raise it.
    int32_t capacity = r->capacity < 0 ? 0 : r->capacity > ring_capacity ? ring_capacity
                                                                          : r->capacity;
    int32_t n = r->published;
    return n < 0 ? 0 : n > capacity ? capacity : n;
}

// dladdr names the file that holds the address: "/opt/x/lib.so" gives "/opt/x/", final slash
// included. False when the path has no slash or doesn't fit with its terminator.
bool own_folder(const void *address, char *out, size_t size)
{
    Dl_info info {};
    if (!out || size == 0 || !dladdr(address, &info) || !info.dli_fname) return false;
    const char *slash = std::strrchr(info.dli_fname, '/');
    if (!slash) return false;
    size_t length = static_cast<size_t>(slash - info.dli_fname) + 1;
    if (length >= size) return false;
    std::memcpy(out, info.dli_fname, length);
    out[length] = 0;
    return true;
}

}  // namespace rewire
