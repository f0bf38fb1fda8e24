// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI registry's packet ring: the queue through which drivers hand incoming bytes to the
   scheduler. A driver's thread writes a 24-byte header and the packet's bytes under the global
   critical region (the global scheduler's tick lock), growing the ring rather than dropping a
   packet; the scheduler tick, which holds that region already, takes one packet at a time. One
   byte of the ring always stays free, so read equal to write means empty. The indices are also
   read without the region by the system timer, to learn whether input waits. The ring grows on
   the driver's thread, so it stops at 16 MB: a packet that does not fit then, or when memory
   is short, is dropped and counted, and the registry posts the count from the main thread. The
   registry object itself (ports, drivers, settings) lives above the kernel and sets the
   instance this file answers. */
#include <atomic>
#include <cstring>

#include "kernel/object/console/post_internal.h"
#include "kernel/object/registry/registry_internal.h"
#include "kernel/sched/critical_internal.h"
#include "kernel/sched/sysmidi_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "zol_clock.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t first_size = 8192;
constexpr int32_t largest_size = 1 << 24;
constexpr int32_t sysmidi_header_size = sizeof(t_sysmidi_packetheader);
static_assert(sysmidi_header_size == 24, "drivers write 24-byte packet headers");
constexpr int32_t inplace_size = sizeof(t_sysmidi_packet::inplace);

struct Ring {
    std::atomic<int32_t> size{0};   // bytes; 0 until the first packet. Release on growth
    std::atomic<int32_t> read{0};   // release by the reader, acquire by the timer's peek
    std::atomic<int32_t> write{0};  // release by the writer
    unsigned char *data = nullptr;  // under the global region
};

Ring ring;
std::atomic<t_object *> instance{nullptr};   // release by the registry, acquire by drivers
std::atomic<t_qelem *> drop_notice{nullptr};  // set before the registry is published
std::atomic<int32_t> dropped{0};              // a counter: relaxed is enough

void drop()
{
    dropped.fetch_add(1, std::memory_order_relaxed);
    if (t_qelem *notice = drop_notice.load(std::memory_order_acquire)) qelem_set(notice);
}

// A fresh ring of the first size (or none); the region is held.
void reset_ring(bool make)
{
    if (ring.data) sysmem_freeptr(ring.data);
    ring.data = make ? reinterpret_cast<unsigned char *>(sysmem_newptrclear(first_size)) : nullptr;
    ring.read.store(0, std::memory_order_relaxed);
    ring.write.store(0, std::memory_order_relaxed);
    ring.size.store(ring.data ? first_size : 0, std::memory_order_release);
}

int32_t used_bytes(int32_t read, int32_t write, int32_t size)
{
    int32_t used = write - read;
    return used < 0 ? used + size : used;
}

// Copies into the ring at the write index, wrapping at its end; the region is held.
void put(const void *from, int32_t count)
{
    int32_t size = ring.size.load(std::memory_order_relaxed);
    int32_t at = ring.write.load(std::memory_order_relaxed);
    int32_t first = count < size - at ? count : size - at;
    std::memcpy(ring.data + at, from, static_cast<size_t>(first));
    std::memcpy(ring.data, static_cast<const unsigned char *>(from) + first,
                static_cast<size_t>(count - first));
    ring.write.exchange((at + count) % size, std::memory_order_acq_rel);
}

// Copies out of the ring at the read index (at most what is queued); to null skips the bytes.
int32_t take(void *to, int32_t count)
{
    int32_t size = ring.size.load(std::memory_order_relaxed);
    int32_t at = ring.read.load(std::memory_order_relaxed);
    int32_t queued = used_bytes(at, ring.write.load(std::memory_order_acquire), size);
    if (count > queued) count = queued;
    int32_t first = count < size - at ? count : size - at;
    if (to) {
        std::memcpy(to, ring.data + at, static_cast<size_t>(first));
        std::memcpy(static_cast<unsigned char *>(to) + first, ring.data,
                    static_cast<size_t>(count - first));
    }
    ring.read.exchange((at + count) % size, std::memory_order_acq_rel);
    return count;
}

// Makes room for needed more bytes; false when the ring cannot grow that far.
bool make_room(int32_t needed)
{
    int32_t size = ring.size.load(std::memory_order_relaxed);
    int32_t read = ring.read.load(std::memory_order_relaxed);
    int32_t used = size ? used_bytes(read, ring.write.load(std::memory_order_relaxed), size) : 0;
    int32_t grown = size ? size : first_size;
    while (grown - used - 1 < needed) {
        if (grown >= largest_size) return false;
        grown *= 2;
    }
    if (grown == size) return true;
    auto *data = reinterpret_cast<unsigned char *>(sysmem_newptrclear(grown));
    if (!data) return false;
    if (ring.data) {
        int32_t first = used < size - read ? used : size - read;
        std::memcpy(data, ring.data + read, static_cast<size_t>(first));
        std::memcpy(data + first, ring.data, static_cast<size_t>(used - first));
        sysmem_freeptr(ring.data);
    }
    ring.data = data;
    ring.read.store(0, std::memory_order_relaxed);
    ring.write.store(used, std::memory_order_relaxed);
    ring.size.store(grown, std::memory_order_release);
    return true;
}

bool has_driver(t_sysmidi_port *port)
{
    return port && port->driver && !object_isnogood(port->driver);
}

}  // namespace

t_object *sysmidi_getinstance(void) noexcept
{
    return instance.load(std::memory_order_acquire);
}

void sysmidi_setinstance(t_object *registry) noexcept
{
    CriticalScope region;
    reset_ring(registry != nullptr);
    instance.store(registry, std::memory_order_release);
}

void sysmidi_setdropnotice(t_qelem *notice) noexcept
{
    drop_notice.store(notice, std::memory_order_release);
}

int32_t sysmidi_takedropped(void) noexcept
{
    return dropped.exchange(0, std::memory_order_relaxed);
}

int32_t sysmidi_ringsize(void) noexcept
{
    return ring.size.load(std::memory_order_acquire);
}

int32_t sysmidi_hasinput(void) noexcept
{
    int32_t size = ring.size.load(std::memory_order_acquire);
    if (!size) return 0;
    int32_t read = ring.read.load(std::memory_order_acquire);
    int32_t write = ring.write.load(std::memory_order_acquire);
    return used_bytes(read, write, size) > 0 ? 1 : 0;
}

void sysmidi_enqbigpacket(t_sysmidi_port *port, const unsigned char *bytes, double time,
                          int32_t length, uint32_t flags) noexcept
{
    if (!port || !port->enabled || length < 0 || (length > 0 && !bytes)) return;
    if (!instance.load(std::memory_order_acquire)) return;
    if (length > largest_size - sysmidi_header_size) {
        drop();
        return;
    }
    t_sysmidi_packetheader header = {};
    header.port = port;
    header.flags = flags ? 0x80 : 0;
    header.length = length;
    header.time = time;
    {
        CriticalScope region;
        if (!make_room(sysmidi_header_size + length)) {  // at the limit, or no memory: the one loss
            drop();
            return;
        }
        put(&header, sysmidi_header_size);
        if (length > 0) put(bytes, length);
    }
    systimer_inputqueued();  // a sleeping timer takes it now, not at its deadline
}

namespace {

// What the reader tells while the kernel debug flag is on, said once the region is left.
enum class Said { nothing, bad_length, invalid, data };

int32_t read_locked(t_sysmidi_packetheader *header, t_sysmidi_packet *packet, void *registry,
                    Said *said)
{
    CriticalScope region;
    if (!registry || registry != instance.load(std::memory_order_relaxed) || !ring.data) {
        return -1;
    }
    if (ring.read.load(std::memory_order_relaxed) == ring.write.load(std::memory_order_relaxed)) {
        return -1;
    }
    std::memset(header, 0, sizeof(*header));
    std::memset(packet, 0, sizeof(*packet));
    take(header, sysmidi_header_size);
    if (header->flags & 0x80) header->time = clock_getftime(nullptr);
    if (header->length < 0) {  // never written so: the ring is not to be trusted past here
        *said = Said::bad_length;
        header->port = nullptr;
        ring.read.exchange(ring.write.load(std::memory_order_acquire), std::memory_order_acq_rel);
        return 0;
    }
    if (!has_driver(header->port)) {
        // Its bytes still go, or the next read would take them for a header.
        *said = Said::invalid;
        take(nullptr, header->length);
        header->port = nullptr;
        return 0;
    }
    unsigned char *to = packet->inplace;
    if (header->length > inplace_size) {
        packet->block = reinterpret_cast<unsigned char *>(sysmem_newptrclear(header->length));
        to = packet->block;
    }
    if (!to) {  // no memory for a long packet: dropped whole
        take(nullptr, header->length);
        header->port = nullptr;
        return 0;
    }
    header->length = take(to, header->length);
    *said = Said::data;
    auto *driver = reinterpret_cast<t_sysmidi_driverheader *>(header->port->driver);
    if (driver->received) driver->received(header->port->driver, header->port);
    return 0;
}

}  // namespace

int32_t sysmidi_readpacket(t_sysmidi_packetheader *header, t_sysmidi_packet *packet,
                           void *registry) noexcept
{
    if (!header || !packet) return -1;
    Said said = Said::nothing;
    int32_t result = read_locked(header, packet, registry, &said);
    if (said == Said::nothing || !registry_getdebug()) return result;
    if (said == Said::bad_length)
        post_warning_formatted("MIDI packet header contains bad length %ld",
                     static_cast<long>(header->length));
    else if (said == Said::invalid) post_warning_formatted("MIDI packet header invalid");
    else
        post("got data %ld bytes port %ld", static_cast<long>(header->length),
             static_cast<long>(reinterpret_cast<t_ptr_int>(header->port)));
    return result;
}
