// SPDX-License-Identifier: GPL-3.0-or-later
/* The multimedia MIDI driver mididrv_mme in a registry of its own, on declared MIDI devices:
   port names from product and interface names, ports kept when devices go and come back, the
   assembly of bytes sent one at a time, long messages through the four headers, and input
   packets queued from the device's thread. */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/sched/sysmidi_internal.h"
#include "patcher/objects/midi/sysmidi_registry_internal.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "zol_path.h"
#include "zol_sysmem.h"
#include "zol_sysmidi.h"
#include "zol_winmm.h"

namespace mididrv_mme_test {

using namespace message_fixture;

// Fields are product name, interface name, 1 for input, and the failure to stage. The repeats
// matter: two "Foo" inputs on different interfaces become ports "Foo" and "Foo #2", while the two
// "Bar" inputs, without an interface name, fall together on one port. These six devices thus make
// five ports.
const t_winmm_midi_decl plugged[] = {
    {"Foo", "usb#1", 1, 0}, {"Foo", "usb#2", 1, 0}, {"Bar", nullptr, 1, 0},
    {"Bar", nullptr, 1, 0}, {"Foo", "usb#1", 0, 0}, {"Slow", "usb#3", 0, WINMM_FAIL_BUSY},
};

// ZOL_HOME must be set, since the result of getenv goes straight into a path. Returns the folder's
// path number, the form sysmidi_loadfolder takes.
int16_t drivers_folder()
{
    namespace fs = std::filesystem;
    fs::path folder = fs::path(std::getenv("ZOL_HOME")) / "mme" / "mididrivers";
    fs::create_directories(folder);
    // Once a process, over what an older build left; never over the copy loaded since.
    static const bool copied = [&] {
        // A failed copy throws, which leaves the static uninitialised, so the next call tries
        // again.
        fs::copy_file(fs::path(ZOL_WINMM_MIDIDRIVER_DIR) / "mididrv_mme.zxt64",
                      folder / "mididrv_mme.zxt64", fs::copy_options::overwrite_existing);
        return true;
    }();
    (void)copied;
    int16_t path = 0;
    path_frompathname(folder.c_str(), &path, nullptr);
    return path;
}

// Taking the log also empties it, so each call returns just the messages sent since the last one.
// Lines come back without their newline, and an empty log gives an empty vector.
std::vector<std::string> take_log()
{
    static char text[1 << 16];
    winmm_midi_take_log(text, sizeof text);
    std::vector<std::string> lines;
    std::string all = text;
    for (size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(all.substr(at, end - at));
    return lines;
}

class MidiMme : public ObjectTableTest {
protected:
    void SetUp() override
    {
        ObjectTableTest::SetUp();
        // The devices must be declared before the driver is loaded, because tests look up ports
        // straight after SetUp without announcing a device change.
        winmm_declare_midi(plugged, sizeof plugged / sizeof plugged[0]);
        fresh_registry();
        sysmidi_loadfolder(drivers_folder());
        ASSERT_NE(nullptr, driver());
        take_log();
    }
    void TearDown() override
    {
        ObjectTableTest::TearDown();
        fresh_registry();
        // Tests leave their ports open, so this count, read after the old registry is freed,
        // checks that freeing the driver closes its devices.
        EXPECT_EQ(0, winmm_midi_open_count());
    }
    static void fresh_registry()
    {
        if (t_object *old = sysmidi_registry()) object_free(old);
        sysmidi_init();
    }
    // Null when the registry has no driver list or an empty one, which is what the assertion in
    // SetUp catches when loading fails.
    static t_object *driver()
    {
        t_linklist *drivers = sysmidi_driverlist();
        return drivers ? static_cast<t_object *>(linklist_getindex(drivers, 0)) : nullptr;
    }
    static t_sysmidi_port *port(const char *name, int32_t input)
    {
        return sysmidi_nametoport(gensym(name), input);
    }
    static void open_ports() { object_method(driver(), gensym("openports")); }
    // Bytes one at a time, as the registry hands system-exclusive bytes over; a negative
    // value is its byte sent as a one-byte message.
    static void send_bytes(t_sysmidi_port *to, const std::vector<int32_t> &bytes)
    {
        // The driver object's record begins with this header, so the object pointer can be cast to
        // reach its send function. The length passed is 1 whatever the sign: -0xF8 goes out as
        // 0xF8.
        auto *h = reinterpret_cast<t_sysmidi_driverheader *>(driver());
        for (int32_t b : bytes) h->send(driver(), to, 1, b < 0 ? -b : b, 0, 0);
    }
    // The list replaces the whole earlier declaration, so a device left out of it counts as
    // unplugged once the driver gets the message.
    static void replug(const std::vector<t_winmm_midi_decl> &devices)
    {
        winmm_declare_midi(devices.data(), static_cast<int32_t>(devices.size()));
        object_method(driver(), gensym("devicechangedetected"));
    }
};

TEST_F(MidiMme, PortsAreNamedAfterProductsAndInterfaces)
{
    auto *h = reinterpret_cast<t_sysmidi_driverheader *>(driver());
    EXPECT_EQ(gensym("MME"), h->name);
    EXPECT_EQ(1, h->usable);
    struct Case {
        const char *name;
        int32_t input;
        bool exists;
    } cases[] = {
        {"Foo", 1, true}, {"Foo #2", 1, true}, {"Bar", 1, true}, {"Bar #2", 1, false},
        {"Foo", 0, true}, {"Slow", 0, true},   {"Foo #2", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_sysmidi_port *p = port(c.name, c.input);
        EXPECT_EQ(c.exists, p && p->driver == driver());
        if (p && c.exists) {
            EXPECT_EQ(1, p->enabled);
        }
    }
}

TEST_F(MidiMme, UnpluggedPortsStayAndComeBackAndNewOnesOpenAtOnce)
{
    open_ports();
    t_sysmidi_port *second = port("Foo #2", 1);
    t_sysmidi_port *bar = port("Bar", 1);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(5, winmm_midi_open_count());  // the two "Bar" devices share their port
    // "Foo #2" and "Bar" lose their devices: their ports stay in the registry but are marked, and
    // the open count falls from 5 to 3.
    replug({plugged[0], plugged[4], plugged[5]});
    EXPECT_EQ(1, second->marked);
    EXPECT_EQ(1, bar->marked);
    EXPECT_EQ(3, winmm_midi_open_count());
    const t_winmm_midi_decl baz = {"Baz", "usb#9", 1, 0};
    // The returning devices must get the very same port objects, since others may hold pointers to
    // them. Two reopened ports and "Baz" bring 3 up to 6, without another openports message.
    replug({plugged[0], plugged[1], plugged[2], baz, plugged[4], plugged[5]});
    EXPECT_EQ(second, port("Foo #2", 1));
    EXPECT_EQ(0, second->marked);
    EXPECT_EQ(bar, port("Bar", 1));
    EXPECT_EQ(0, bar->marked);
    ASSERT_NE(nullptr, port("Baz", 1));
    EXPECT_EQ(6, winmm_midi_open_count());
}

TEST_F(MidiMme, PortEnableOpensAndClosesOnlyOnAChange)
{
    open_ports();
    t_sysmidi_port *foo = port("Foo", 0);
    int32_t open = winmm_midi_open_count();
    // The argument is the state the port had before, and the new state is read from its enabled
    // field. Here both are 1, so nothing happens; below, 1 with enabled 0 closes the device, and 0
    // with enabled 1 opens it again.
    object_method(driver(), gensym("portenable"), foo, reinterpret_cast<void *>(1));
    EXPECT_EQ(open, winmm_midi_open_count());
    foo->enabled = 0;
    object_method(driver(), gensym("portenable"), foo, reinterpret_cast<void *>(1));
    EXPECT_EQ(open - 1, winmm_midi_open_count());
    foo->enabled = 1;
    object_method(driver(), gensym("portenable"), foo, reinterpret_cast<void *>(0));
    EXPECT_EQ(open, winmm_midi_open_count());
}

TEST_F(MidiMme, BytesAreAssembledIntoMessages)
{
    struct Case {
        const char *what;
        std::vector<int32_t> bytes;
        std::vector<std::string> sent;
    } cases[] = {
        {"note on, then running status", {0x90, 0x3C, 0x64, 0x3E, 0x00},
         {"Foo 90 3c 64", "Foo 3e 00"}},
        {"program change", {0xC5, 0x10}, {"Foo c5 10"}},
        {"system exclusive", {0xF0, 0x7E, 0x01, 0xF7}, {"Foo f0 7e 01 f7"}},
        {"system exclusive cut short", {0xF0, 0x7E, 0x01, 0x90, 0x3C, 0x64},
         {"Foo f0 7e 01 f7", "Foo 90 3c 64"}},
        {"tune request alone", {0xF6}, {"Foo f6"}},
        {"clock inside a system exclusive", {0xF0, 0x7E, -0xF8, 0x01, 0xF7},
         {"Foo f8", "Foo f0 7e 01 f7"}},
        {"song position", {0xF2, 0x01, 0x02}, {"Foo f2 01 02"}},
    };
    open_ports();
    t_sysmidi_port *foo = port("Foo", 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        send_bytes(foo, c.bytes);
        EXPECT_EQ(c.sent, take_log());
    }
    auto *h = reinterpret_cast<t_sysmidi_driverheader *>(driver());
    // A complete three-byte message can also be passed in a single call, and comes out unchanged.
    h->send(driver(), foo, 3, 0x80, 0x3C, 0x00);
    EXPECT_EQ(std::vector<std::string>{"Foo 80 3c 00"}, take_log());
}

// A long message past a header's 4,096 bytes goes in chunks of at most that.
TEST_F(MidiMme, LongMessagesGoInHeaderSizedChunks)
{
    open_ports();
    // With its start and end bytes the message is 5,002 bytes long, so it splits into 4,096 and
    // 906.
    std::vector<int32_t> bytes = {0xF0};
    bytes.insert(bytes.end(), 5000, 0x11);
    bytes.push_back(0xF7);
    send_bytes(port("Foo", 0), bytes);
    std::vector<std::string> sent = take_log();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(3 + 3 * 4096u, sent[0].size());  // "Foo", then " xx" a byte
    EXPECT_EQ(3 + 3 * (5002u - 4096u), sent[1].size());
    EXPECT_EQ(" f7", sent[1].substr(sent[1].size() - 3));
}

TEST_F(MidiMme, StrayBytesOverflowAndEmptyTheBuffer)
{
    open_ports();
    t_sysmidi_port *foo = port("Foo", 0);
    ConsoleCapture console;
    // Data bytes with no status before them complete no message and pile up. 8,192 still fit; the
    // next one overflows, is reported once and empties the buffer, so the note on that follows
    // goes out alone.
    send_bytes(foo, std::vector<int32_t>(8192, 0x01));
    EXPECT_EQ(0u, console.count("buffer overflow, invalid long MIDI buffer"));
    send_bytes(foo, {0x01});
    EXPECT_EQ(1u, console.count("buffer overflow, invalid long MIDI buffer")) << console.joined();
    send_bytes(foo, {0x90, 0x3C, 0x64});
    EXPECT_EQ(std::vector<std::string>{"Foo 90 3c 64"}, take_log());
}

TEST_F(MidiMme, LongMessagesAreDroppedWhenEveryHeaderStaysBusy)
{
    open_ports();
    t_sysmidi_port *slow = port("Slow", 0);
    ConsoleCapture console;
    // "Slow" is declared with WINMM_FAIL_BUSY, so its headers do not come free. Four messages use
    // up all four, and the fifth has none to go in.
    for (int32_t i = 0; i < 4; ++i) send_bytes(slow, {0xF0, 0x01, 0xF7});
    EXPECT_EQ(4u, take_log().size());
    send_bytes(slow, {0xF0, 0x02, 0xF7});
    EXPECT_EQ(0u, take_log().size());
    EXPECT_EQ(1u, console.count("mididrv_mme: Sysex output packet dropped.")) << console.joined();
}

TEST_F(MidiMme, InputArrivesAsPacketsOfTheirLength)
{
    open_ports();
    t_sysmidi_port *foo = port("Foo", 1);
    // The packet queue outlives a test's registry, so leftovers must be read out first or they
    // would be compared with this test's input. Whoever reads a packet owns its block and must
    // free it.
    while (true) {  // what an earlier test left
        t_sysmidi_packetheader header;
        t_sysmidi_packet packet;
        if (sysmidi_readpacket(&header, &packet, sysmidi_getinstance()) != 0) break;
        if (packet.block) sysmem_freeptr(packet.block);
    }
    const std::vector<std::vector<unsigned char>> inputs = {
        {0xD0, 0x40}, {0xF2, 0x01, 0x02}, {0xF8},
        {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, {0xF0, 0x01, 0xF7}, {0xF0, 0x02, 0xF7},
        {0xF0, 0x03, 0xF7}, {0xF0, 0x04, 0xF7}, {0xF0, 0x05, 0xF7},
    };
    for (const auto &bytes : inputs)
        winmm_midi_input(0, bytes.data(), static_cast<int32_t>(bytes.size()));
    // Input is queued from another thread, and the loop below ends at the first empty read, so
    // everything must have been delivered before it starts.
    winmm_midi_flush();
    std::vector<std::vector<unsigned char>> got;
    t_sysmidi_packetheader header;
    t_sysmidi_packet packet;
    while (sysmidi_readpacket(&header, &packet, sysmidi_getinstance()) == 0) {
        // The bytes lie in the block when there is one and inside the packet itself otherwise; the
        // length is in the header either way.
        unsigned char *bytes = packet.block ? packet.block : packet.inplace;
        EXPECT_EQ(foo, header.port);
        got.emplace_back(bytes, bytes + header.length);
        if (packet.block) sysmem_freeptr(packet.block);
    }
    // Six system-exclusive buffers through four headers: each is lent again.
    EXPECT_EQ(inputs, got);
}

TEST_F(MidiMme, UnreadableDevicesGetNoPortAndAreNamed)
{
    ConsoleCapture console;
    const t_winmm_midi_decl broken = {"Broken", nullptr, 1, WINMM_FAIL_CAPS};
    // "Broken" is the second input, hence device number 1 in the expected text. The capture must
    // already be running, as the error is posted during the replug.
    replug({plugged[0], broken});
    EXPECT_EQ(nullptr, port("Broken", 1));
    EXPECT_EQ(1u, console.count("mididrv_mme: error 1 from mididrv_mme_getpname(1)"))
        << console.joined();
}

TEST_F(MidiMme, FailuresToOpenAreSaidAndLeaveThePortClosed)
{
    struct Case {
        uint32_t failure;
        int32_t input;
        const char *text;
    } cases[] = {
        {WINMM_FAIL_OPEN, 1, "mididrv_mme: error 4 opening midi input device Foo"},
        {WINMM_FAIL_START, 1, "mididrv_mme: error 1 starting midi input device Foo"},
        {WINMM_FAIL_OPEN, 0, "mididrv_mme: error 4 opening output device Foo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_winmm_midi_decl failing = {"Foo", "usb#1", c.input, c.failure};
        replug({failing});
        // Capturing starts after the replug, so just the text posted by openports is counted.
        ConsoleCapture console;
        open_ports();
        EXPECT_EQ(1u, console.count(c.text)) << console.joined();
        // For WINMM_FAIL_START the device has already been opened when the step fails, so zero
        // here shows that it was closed again.
        EXPECT_EQ(0, winmm_midi_open_count());
    }
}

TEST_F(MidiMme, SetupDialogAsksTheShellAndReturns)
{
    t_winmm_record before;
    winmm_record(&before);
    object_method(driver(), gensym("setupdialog"));
    t_winmm_record after;
    winmm_record(&after);
    // The shell call count runs on across tests, so it is compared with the earlier reading and
    // not with 1.
    EXPECT_EQ(before.shell_calls + 1, after.shell_calls);
    EXPECT_STREQ("mmsys.cpl", after.shell_file);
}

}  // namespace mididrv_mme_test
