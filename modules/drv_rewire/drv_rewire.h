// SPDX-License-Identifier: GPL-3.0-or-later
/* The ReWire driver's object and state, shared by its messages (drv_rewire.cpp) and its threads
   and host synchronisation (rewire_thread.cpp). */
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "rewire_channel/rewire_channel.h"
#include "zol_audio.h"
#include "zol_itm.h"
#include "zol_sysmidi.h"
#include "zol_systhread.h"

namespace drv_rewire {

constexpr int32_t driver_version = 20040504;

struct t_drv_rewire;

struct rewire_state {
    t_drv_rewire *driver;
    t_critical region;  // guards the ring "mc6"
    int32_t inputused[rewire::max_channels];
    int32_t outputused[rewire::max_channels];
    t_systhread audio;
    t_systhread watch;
    int32_t priority;
    double now;
    double base_time;
    double ms_per_sample;
    int32_t (*engine)(t_drv_rewire *x);
    std::atomic<int32_t> start_request;
    std::atomic<int32_t> stop_request;
    std::atomic<int32_t> quit_request;
    t_sysmidi_port *inports[rewire::max_ports];
    t_sysmidi_port *outports[rewire::max_ports];
    std::atomic<int32_t> ports_changed;
    // The main thread waits on requests and the threads on quit here, instead of fixed sleeps.
    std::mutex lock;
    std::condition_variable changed;
};

struct t_drv_rewire {
    t_drv_header h;
    rewire::rewire_channel ch;
    rewire_state *state;
    int32_t announced;
    double last_spq;
    int32_t last_playing;
    double last_position;
    t_itm_timesignature last_signature;
    int32_t version;
};

// Module-wide.
struct module_state {
    char folder[4096];  // with a trailing slash
    bool registered;
    rewire::rewire_config config;
    t_drv_rewire *current;
    rewire::hostsync_record sync;
    t_itm_clocksource *clock;
    double last_tempo;  // the clock's answer while the host's tempo is 0
};
module_state &module();

// The threads (rewire_thread.cpp).
bool open_driver_end(t_drv_rewire *x);
void end_driver_end(t_drv_rewire *x);
bool start_handshake(t_drv_rewire *x);
void stop_handshake(t_drv_rewire *x);
void init_clock_source();
void hostsync_initial(rewire::hostsync_record *r);
// Appends to "mc6" under the state's region; false when there is no ring or it is full.
bool append_event(t_drv_rewire *x, const rewire::rewire_event &e);
// Engine requests from any thread, run at low priority on the main thread.
void defer_reset(t_drv_rewire *x);
void defer_stop(t_drv_rewire *x);
void send_reset_now();

}  // namespace drv_rewire
