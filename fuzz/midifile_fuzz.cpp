// SPDX-License-Identifier: GPL-3.0-or-later
/* Fuzzes the MIDI file reader of jmidifile: the input is a file on disk, read into an event
   list that already holds one event. A failed read must leave that event alone; a read that
   succeeds must give events in time order, and what is then written (a write may refuse
   times too far out to count in ticks) must read back. */
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/fuzz_scratch.h"
#include "fuzz/support/fuzz_start.h"
#include "patcher/objects/midi/jmidifile_internal.h"
#include "zol_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_kernel();
    const FuzzScratch &scratch = fuzz_scratch_write(data, size, ".mid");
    t_object *x = jmidifile_new();
    if (!x) std::abort();
    t_jmidifile_byte bytes[3] = {{7.0, 0x90}, {7.0, 0x3C}, {7.0, 0x40}};
    for (const t_jmidifile_byte &b : bytes) jmidifile_addbyte(x, &b);

    t_jmidifile_event e;
    if (jmidifile_read(x, scratch.fullname().c_str(), 0) != 0) {
        if (jmidifile_getnumevents(x) != 1 || jmidifile_getevent(x, 0, &e) != 0 ||
            e.time != 7.0 || e.size != 3 || e.data[1] != 0x3C)
            std::abort();
        object_free(x);
        return 0;
    }
    const int32_t count = jmidifile_getnumevents(x);
    double last = -1e300;
    for (int32_t i = 0; i < count; ++i) {
        if (jmidifile_getevent(x, i, &e) != 0 || e.time < last || e.size < 0) std::abort();
        if (e.size > 0 && e.data[0] == 0xFF) std::abort();  // no meta events in the list
        last = e.time;
    }
    const std::string written = scratch.folder + "/written.mid";
    for (int32_t multitrack = 0; multitrack <= 1; ++multitrack) {
        if (jmidifile_write(x, written.c_str(), 0, multitrack) != 0) continue;
        t_object *y = jmidifile_new();
        if (!y || jmidifile_read(y, written.c_str(), 0) != 0) std::abort();
        object_free(y);
    }
    object_free(x);
    return 0;
}
