// SPDX-License-Identifier: GPL-3.0-or-later
/* The ALSA sequencer driver against a port of the test's own that sends back whatever reaches
   it: the driver lists the port both ways, and a note sent on the output port comes back on
   the input port through the packet ring. Machines without a sequencer skip it. */
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "kernel/sched/sysmidi_internal.h"
#include "patcher/objects/midi/sysmidi_ports_internal.h"
#include "patcher/objects/midi/sysmidi_registry_internal.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace mididrv_alsa_test {

namespace {

// A sequencer client with one duplex port that echoes every event to its subscribers.
class Echo {
public:
    Echo()
    {
        if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) return;
        snd_seq_set_client_name(seq, "zolecho");
        port = snd_seq_create_simple_port(
            seq, "echo",
            SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ | SND_SEQ_PORT_CAP_WRITE |
                SND_SEQ_PORT_CAP_SUBS_WRITE,
            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        snd_seq_nonblock(seq, 1);
        worker = std::thread([this] { run(); });
    }
    ~Echo()
    {
        stopping = true;
        if (worker.joinable()) worker.join();
        if (seq) snd_seq_close(seq);
    }
    bool ready() const { return seq && port >= 0; }

private:
    void run()
    {
        while (!stopping) {
            snd_seq_event_t *ev = nullptr;
            if (snd_seq_event_input(seq, &ev) < 0 || !ev) {
                std::this_thread::yield();  // non-blocking: nothing yet
                continue;
            }
            if (ev->type != SND_SEQ_EVENT_NOTEON) continue;
            snd_seq_event_t out = *ev;
            snd_seq_ev_set_source(&out, port);
            snd_seq_ev_set_subs(&out);
            snd_seq_ev_set_direct(&out);
            snd_seq_event_output_direct(seq, &out);
        }
    }
    snd_seq_t *seq = nullptr;
    int port = -1;
    std::atomic<bool> stopping{false};
    std::thread worker;
};

TEST(MididrvAlsa, ANoteComesBackThroughTheSequencer)
{
    if (!std::filesystem::exists("/dev/snd/seq")) GTEST_SKIP() << "no ALSA sequencer";
    Echo echo;
    ASSERT_TRUE(echo.ready());
    if (t_object *old = sysmidi_registry()) object_free(old);
    sysmidi_init();
    int16_t folder = 0;
    ASSERT_EQ(0, path_frompathname(ZOL_MIDIDRIVER_DIR, &folder, nullptr));
    sysmidi_loadfolder(folder);
    t_sysmidi_port *in = sysmidi_nametoport(gensym("zolecho echo"), 1);
    t_sysmidi_port *out = sysmidi_nametoport(gensym("zolecho echo"), 0);
    ASSERT_NE(nullptr, in);
    ASSERT_NE(nullptr, out);
    sysmidi_openports(nullptr);
    sysmidi_sendbytes(out, 3, 0x90, 60, 100);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);  // hang guard
    while (!sysmidi_hasinput() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    t_sysmidi_packetheader header;
    t_sysmidi_packet packet;
    ASSERT_EQ(0, sysmidi_readpacket(&header, &packet, sysmidi_getinstance()));
    EXPECT_EQ(in, header.port);
    ASSERT_EQ(3, header.length);
    EXPECT_EQ(0x90, packet.inplace[0]);
    EXPECT_EQ(60, packet.inplace[1]);
    EXPECT_EQ(100, packet.inplace[2]);
    object_free(sysmidi_registry());
    sysmidi_init();
}

}  // namespace

}  // namespace mididrv_alsa_test
