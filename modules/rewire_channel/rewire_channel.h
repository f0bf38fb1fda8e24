// SPDX-License-Identifier: GPL-3.0-or-later
/* The channel between the ReWire driver (in the runtime) and the ReWire device library (in the
   host's process): three semaphores and nine shared mappings under one name prefix, the
   message queues, the event rings and the sample buffers, each side in its own role; and the
   configuration file both sides read. One static library, linked into both sides; it imports
   nothing from the runtime. Objects are private to the user: names carry the user id, mode
   0600, objects of another user are refused. Every count the peer writes is checked against
   its capacity before it is used. */
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/sem_os.h"
#include "platform/shmem_os.h"

namespace rewire {

constexpr int32_t device_side = 0;
constexpr int32_t driver_side = 1;

constexpr int32_t ring_capacity = 2048;
constexpr int32_t queue_entries = 256;  // 255 messages and their count
constexpr int32_t max_channels = 256;
constexpr int32_t max_ports = 256;
constexpr uint32_t silence_ms = 4000;   // the watchdog's limit
constexpr unsigned semaphore_maximum = 32768;
constexpr int32_t max_vector = 8192;

// Messages, device library to driver.
constexpr int32_t msg_device_mappings = 0;
constexpr int32_t msg_run_vector = 3;
constexpr int32_t msg_host_events = 6;
constexpr int32_t msg_host_description = 7;
constexpr int32_t msg_rate_changed = 9;
// Driver to device library.
constexpr int32_t msg_driver_mappings = 1;
constexpr int32_t msg_buffers_ready = 2;
constexpr int32_t msg_vector_ready = 4;
constexpr int32_t msg_buffers_gone = 8;

// Event types of the rings.
enum : int32_t {
    ev_midi = 0,
    ev_reposition = 1,
    ev_signature = 2,
    ev_tempo = 3,
    ev_loop = 4,
    ev_play = 5,
    ev_stop = 6,
    ev_passed = 7,
    ev_ports_changed = 8,
};

#pragma pack(push, 1)
struct rewire_event {
    int32_t type;
    unsigned char body[20];  // fields by type, at byte 4 of the event onwards
};
static_assert(sizeof(rewire_event) == 24);

struct rewire_ring {
    int32_t start;
    int32_t published;
    int32_t pending;
    int32_t capacity;
    rewire_event entries[ring_capacity];
};
static_assert(sizeof(rewire_ring) == 49168);

struct port_record {
    int32_t active;
    char name[32];
};

struct driver_description {  // "mc1"
    int32_t vectorsize;
    int32_t numinputs;
    int32_t numoutputs;
    int32_t inputused[max_channels];
    int32_t outputused[max_channels];
    port_record ports[max_ports];
};
static_assert(sizeof(driver_description) == 11276);

struct hostsync_record {
    double samples;          // position in samples
    char reserved1[8];
    char reserved2[8];
    double position;         // quarter notes
    int32_t numerator;
    int32_t denominator;
    int32_t beat;
    int32_t bar;
    double fraction;
    double samples_per_quarter;
    int32_t playing;
    int32_t loop_on;
    double loop_start;
    double loop_end;
    int32_t mask;
    char reserved3[4];
};
static_assert(sizeof(hostsync_record) == 96);

struct host_description {  // "mc2"
    double rate;
    char reserved[8];
    hostsync_record sync;
};
static_assert(sizeof(host_description) == 112);
#pragma pack(pop)

// A value at a byte offset of a record laid out by the peer or the host: copied, since the
// offset need not suit the type's alignment.
template <class T>
T record_field(const void *record, int32_t offset)
{
    T value {};
    std::memcpy(&value, static_cast<const char *>(record) + offset, sizeof value);
    return value;
}

template <class T>
void record_setfield(void *record, int32_t offset, T value)
{
    std::memcpy(static_cast<char *>(record) + offset, &value, sizeof value);
}

// Fields of an event at their byte offsets.
int32_t event_int(const rewire_event &e, int32_t offset);
int16_t event_short(const rewire_event &e, int32_t offset);
unsigned char event_byte(const rewire_event &e, int32_t offset);
void event_set_int(rewire_event &e, int32_t offset, int32_t value);
void event_set_short(rewire_event &e, int32_t offset, int16_t value);
void event_set_byte(rewire_event &e, int32_t offset, unsigned char value);

// The objects: semaphores then mappings.
enum object_index : int32_t {
    obj_c1, obj_c2, obj_c3,
    obj_c4, obj_c5, obj_c6, obj_mc1, obj_mc2, obj_mc3, obj_mc4, obj_mc5, obj_mc6,
    obj_count
};
const char *object_suffix(int32_t index);

struct semaphore_slot {
    t_os_sem sem;
    bool open;
};

struct mapping_slot {
    t_os_shmem shmem;
    size_t size;  // the size asked for, or what the opener mapped
    bool readonly;
    bool open;
};

struct sample_set {
    int32_t frames;  // inputs: frames written; outputs: frames left
    int32_t used;
    double *channels[max_channels];
};

struct rewire_channel {
    int32_t side;
    char name[256];  // the prefix, with slashes for backslashes
    std::atomic<int32_t> link;  // 0 closed, 1 opened and waiting for a driver, 2 connected
    std::atomic<uint32_t> last_activity;
    bool token_held;
    semaphore_slot sems[3];
    mapping_slot maps[obj_count];  // indexed by object_index; the first three unused
    int32_t stage;  // 0 closed, 1 starting, 2 mappings ready, 3 sample buffers ready
    sample_set inputs;
    sample_set outputs;
    int32_t buffer_frames;  // samples each channel buffer holds, fixed when they are made
};

// The system's tick count in milliseconds (never 0).
uint32_t tick_count();

// The name of an object in the system: user id, the prefix with "/" escaped, the suffix. False
// when it does not fit.
bool object_name(const char *prefix, int32_t index, char *out, size_t size);
// The prefix from a device name: backslashes become slashes, at most 255 bytes.
void prefix_of(const char *device, char *out, size_t size);

void clear(rewire_channel *ch);
bool open(rewire_channel *ch, const char *name, int32_t side);
// True when every step succeeded.
bool close(rewire_channel *ch);
bool connected(rewire_channel *ch);
// False when the link is down after the wait (or was before it).
bool wait(rewire_channel *ch);
void signal(rewire_channel *ch);
void watchdog(rewire_channel *ch, uint32_t now, uint32_t limit = silence_ms);
// The link goes down at once and this side's own wait wakes (a side that is shutting down).
void drop(rewire_channel *ch);

bool post(rewire_channel *ch, int32_t value);
int32_t received_count(const rewire_channel *ch);
bool read(const rewire_channel *ch, int32_t i, int32_t *value);
void clear_received(rewire_channel *ch);

// The mappings of each side: the driver's ("mc1", "mc6"), the device library's ("mc2", "mc5").
bool create_driver_mappings(rewire_channel *ch);
bool open_driver_mappings(rewire_channel *ch);
bool create_device_mappings(rewire_channel *ch);
bool open_device_mappings(rewire_channel *ch);
void unmap_driver_mappings(rewire_channel *ch);
void unmap_device_mappings(rewire_channel *ch);
bool mapped(const rewire_channel *ch, int32_t index);

driver_description *driver_desc(rewire_channel *ch);  // null when not mapped
host_description *host_desc(rewire_channel *ch);
rewire_ring *ring(rewire_channel *ch, int32_t index);  // obj_mc5 or obj_mc6

bool create_sample_buffers(rewire_channel *ch);
void release_sample_buffers(rewire_channel *ch);
// Lets go of all this side holds: the sample buffers, both sides' mappings and the objects;
// the stage goes back to 0.
void close_all(rewire_channel *ch);
// The byte count B of one channel for a vector size.
size_t channel_bytes(int32_t vectorsize);
// The vector size of "mc1", limited to what the sample buffers can hold; 0 when unmapped.
int32_t vector_size(rewire_channel *ch);

// Rings. The driver appends and publishes "mc6"; false when the ring is full or unmapped.
bool ring_append(rewire_ring *r, const rewire_event &e);
void ring_publish(rewire_ring *r);
// The reader's view of the published entries: a checked count and each entry in order.
int32_t ring_published(const rewire_ring *r);
const rewire_event &ring_published_at(const rewire_ring *r, int32_t i);
// The device library's ring "mc5": rewritten whole for each exchange.
void ring_rewrite(rewire_ring *r, const rewire_event *events, int32_t count);
// The driver's reading of "mc5": entries 0 to the checked count − 1.
int32_t ring_rewritten(const rewire_ring *r);

// The configuration: name and channel count, as the file sets them.
struct rewire_config {
    char name[256];
    int32_t channels;
};
constexpr const char *config_file_name = "vek_rewire.config";
// What both sides take before the file is read: the name "Zol" and 16 channels.
void config_defaults(rewire_config *config);
// Applies the text to config: settings it does not give keep their values.
void config_parse(const char *text, size_t length, rewire_config *config);
// Reads the file (at most 2047 bytes); false when it cannot be read.
bool config_read(const char *path, rewire_config *config);
// Writes it when no file exists; false when one exists or the write failed.
bool config_write_new(const char *path, const rewire_config &config);
// The tokens of a text, for the tests: each in out (at most room), their number.
int32_t config_tokens(const char *text, size_t length, char (*out)[256], int32_t room);

// The ReWire system's host-side glue: open (1 open, 6 already open, 9 the library failed to
// load, 100 not installed, 101 too old) and close. What is installed comes from the
// environment: ZOL_REWIRE_SYSTEM "missing", "absent" or "old"; unset, it is installed.
int32_t system_open();
void system_close();

// The folder of the library that holds address, with a trailing slash; false when unknown.
bool own_folder(const void *address, char *out, size_t size);

}  // namespace rewire
