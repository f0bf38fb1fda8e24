// SPDX-License-Identifier: GPL-3.0-or-later
/* What the MIDI tests share: a fresh registry for each test with the loopback driver module
   loaded from a "mididrivers" folder of the test's own, packets delivered the way the
   scheduler's tick delivers them, and the driver's record of what it was asked to do. */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/sched/sched_midi_internal.h"
#include "patcher/objects/midi/sysmidi_ports_internal.h"
#include "patcher/objects/midi/sysmidi_registry_internal.h"
#include "support/message_fixture.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace midi_fixture {

using namespace message_fixture;

/* A folder of the test home holding copies of the named driver modules; its path id. */
inline int16_t drivers_folder(const std::string &name, const std::vector<std::string> &modules)
{
    namespace fs = std::filesystem;
    fs::path folder = fs::path(std::getenv("ZOL_HOME")) / name / "mididrivers";
    fs::create_directories(folder);
    for (const std::string &module : modules) {
        // Never over a copy already loaded: its code is mapped from that file.
        fs::copy_file(fs::path(ZOL_TEST_MODULE_DIR) / (module + ".zxt64"),
                      folder / (module + ".zxt64"), fs::copy_options::skip_existing);
    }
    int16_t path = 0;
    path_frompathname(folder.c_str(), &path, nullptr);
    return path;
}

/* A new registry object in place of the current one, with no drivers and no ports. */
inline void fresh_registry()
{
    if (t_object *old = sysmidi_registry()) object_free(old);
    sysmidi_init();
}

inline t_object *driver(int32_t index = 0)
{
    t_linklist *drivers = sysmidi_driverlist();
    return drivers ? static_cast<t_object *>(linklist_getindex(drivers, index)) : nullptr;
}

/* Takes every waiting packet off the ring and delivers it as the tick does. */
inline void deliver()
{
    t_sysmidi_packetheader header;
    t_sysmidi_packet packet;
    while (sysmidi_readpacket(&header, &packet, sysmidi_getinstance()) == 0) {
        unsigned char *bytes = packet.block ? packet.block : packet.inplace;
        sched_midipacket(header.port, bytes, header.time, header.length, nullptr, 1);
        if (packet.block) sysmem_freeptr(packet.block);
    }
}

/* The loopback's recorded calls since the last take, one per line. */
inline std::vector<std::string> take_log()
{
    char text[8192] = "";
    if (t_object *d = driver())
        object_method(d, gensym("takelog"), text, reinterpret_cast<void *>(sizeof text));
    std::vector<std::string> lines;
    std::string all = text;
    for (size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(all.substr(at, end - at));
    return lines;
}

/* Sends a message to the registry as a settings line or the receiver would. */
inline void registry_says(const char *text)
{
    send_text(sysmidi_registry(), text);
}

class MidiTest : public ObjectTableTest {
protected:
    void SetUp() override
    {
        ObjectTableTest::SetUp();
        fresh_registry();
        sysmidi_loadfolder(drivers_folder("loop", {"mididrv_loop"}));
        ASSERT_NE(nullptr, driver());
        take_log();
    }
    void TearDown() override
    {
        ObjectTableTest::TearDown();  // the objects go before the ports they hold
        fresh_registry();
    }
    /* Waits for the loopback's thread, then delivers what it queued. */
    static void loop_back()
    {
        object_method(driver(), gensym("flush"));
        deliver();
    }
};

}  // namespace midi_fixture
