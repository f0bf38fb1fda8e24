// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/prefs/eventprobing_internal.h"
#include "kernel/object/messages/inout_fixture.h"
#include "zol_sysmem.h"
#include "zol_trace.h"

namespace {
namespace outlet_probe_test {

namespace {

using inout::InOutTest;
using inout::Probe;

// A patch cord's listener: records every "setdata" it hears.
struct Heard {
    t_symbol *selector;
    // A copy owned by the entry, so it can be read after the send that passed the atoms has
    // returned.
    std::vector<t_atom> atoms;
};
// Shared by all listeners here and not tied to one test; SetUp empties it, so an entry found in a
// test comes from that test's own sends.
std::vector<Heard> heard;

struct Listener {
    t_object ob;
};

// Copies the range av to av + ac. With ac 0 the range is empty but an entry is still pushed, so a
// message without arguments counts as heard.
void *listener_setdata(Listener *, t_symbol *s, t_ptr_int ac, t_atom *av)
{
    heard.push_back({s, std::vector<t_atom>(av, av + ac)});
    return nullptr;
}

t_class *listener_class()
{
    // Several tests ask for this class, so it is looked up by name first; without the lookup the
    // second one would register the same name again.
    if (t_class *found = class_findbyname(gensym("nobox"), gensym("tst_probe_listener")))
        return found;
    t_class *c = class_new("tst_probe_listener", nullptr, nullptr, sizeof(Listener), nullptr, 0);
    class_addmethod(c, inout::as_method(listener_setdata), "setdata", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

// The value tells the position: longs(3) gives 100, 101, 102, so a shifted or reordered copy shows
// up in a comparison. longs(0) gives an empty vector.
std::vector<t_atom> longs(int n)
{
    std::vector<t_atom> atoms(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) atom_setlong(&atoms[static_cast<size_t>(i)], 100 + i);
    return atoms;
}

struct Kept {
    int32_t truncated;
    t_symbol *selector;
    std::vector<t_atom> atoms;
    t_atom_long serial;
};

// Reads the record into a block of its own making.
Kept read(t_outlet *out)
{
    // Zeroed first, so serial reads 0 and selector null when the call has nothing to fill in.
    Kept k{};
    int32_t ac = 0;
    // A null pointer with count 0 makes the getter hand back a block, which then belongs to this
    // function. The atoms are copied into the vector before that block is freed; if none came
    // back, the copied range is empty.
    t_atom *av = nullptr;
    k.truncated = outlet_eventprobe_get(out, &k.selector, &ac, &av, &k.serial);
    k.atoms.assign(av, av + ac);
    sysmem_freeptr(av);
    return k;
}

// One outlet with one cord, and probing switched on. The cord matters: an outlet without
// connections records nothing, so most tests here would read an empty record without the receiver.
class OutletProbe : public InOutTest {
protected:
    void SetUp() override
    {
        InOutTest::SetUp();
        heard.clear();
        prefs_seteventprobing(1);
        sender = probe("sender");
        out = outlet_new(sender, nullptr);
        receiver = probe("receiver");
        outlet_add(out, receiver);
    }
    void TearDown() override
    {
        // The switch takes no outlet, it holds for all of them; left on, it would carry over into
        // tests that run later.
        prefs_seteventprobing(0);
        InOutTest::TearDown();
    }
    Probe *sender = nullptr;
    Probe *receiver = nullptr;
    t_outlet *out = nullptr;
};

TEST_F(OutletProbe, KeepsTenAtomsAndMarksTheCut)
{
    struct Case { int sent; size_t kept; int32_t truncated; };
    // Long and short messages alternate on one outlet, so atoms or a cut mark left over from the
    // message before would show. After 11 sent, the 2 must read back as 2 with mark 0; of 12 sent,
    // 110 and 111 are dropped.
    const Case cases[] = {{11, 10, ZOL_TRACE_TRUNCATED}, {2, 2, 0}, {10, 10, 0},
                          {1, 1, 0},  {0, 0, 0},        {12, 10, ZOL_TRACE_TRUNCATED},
                          {1, 1, 0}};
    t_atom_long serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sent);
        std::vector<t_atom> atoms = longs(c.sent);
        outlet_anything(out, gensym("set"), static_cast<int16_t>(c.sent), atoms.data());
        Kept k = read(out);
        EXPECT_EQ(c.truncated, k.truncated);
        // All four outputs may be null: the call still answers with the mark. Asking again after
        // read() also shows that reading does not use up the record.
        EXPECT_EQ(c.truncated, outlet_eventprobe_get(out, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(gensym("set"), k.selector);
        ASSERT_EQ(c.kept, k.atoms.size());
        for (size_t i = 0; i < c.kept; ++i)
            EXPECT_EQ(100 + static_cast<t_atom_long>(i), atom_getlong(&k.atoms[i]));
        // The count rises by one for each send, the empty one and the cut ones included, so it
        // ends at 7.
        EXPECT_EQ(++serial, k.serial);
    }
}

TEST_F(OutletProbe, CallersArrayGetsWhatFits)
{
    std::vector<t_atom> atoms = longs(5);
    outlet_list(out, gensym("list"), 5, atoms.data());
    // A pointer that is not null means the caller's own memory, and the count going in is its
    // room. Of the five atoms sent, 100 to 102 fit; the pointer stays as it was, so there is
    // nothing to free.
    t_atom mine[3];
    t_atom *av = mine;
    int32_t ac = 3;
    t_symbol *selector = nullptr;
    // The mark speaks of the record, not of the caller's array: five atoms fit in the record's
    // ten, so it is 0 although two did not fit here.
    EXPECT_EQ(0, outlet_eventprobe_get(out, &selector, &ac, &av, nullptr));
    EXPECT_EQ(3, ac);
    EXPECT_EQ(mine, av);
    EXPECT_EQ(gensym("list"), selector);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(100 + i, atom_getlong(&mine[i]));
}

TEST_F(OutletProbe, SendsAreRecordedAsSent)
{
    // More than 32 bits can hold, so a record that narrowed the value on its way would fail the
    // comparison.
    outlet_int(out, 5000000000LL);
    Kept k = read(out);
    EXPECT_EQ(gensym("int"), k.selector);
    ASSERT_EQ(1u, k.atoms.size());
    EXPECT_EQ(5000000000LL, atom_getlong(&k.atoms[0]));
    outlet_float(out, 2.5);
    k = read(out);
    EXPECT_EQ(gensym("float"), k.selector);
    ASSERT_EQ(1u, k.atoms.size());
    EXPECT_EQ(2.5, atom_getfloat(&k.atoms[0]));
    outlet_bang(out);
    k = read(out);
    EXPECT_EQ(gensym("bang"), k.selector);
    EXPECT_TRUE(k.atoms.empty());
    // The int, the float and the bang share one count per outlet.
    EXPECT_EQ(3, k.serial);
}

TEST_F(OutletProbe, NothingIsKeptWhileOffOrWithoutConnections)
{
    prefs_seteventprobing(0);
    EXPECT_EQ(0, prefs_geteventprobing());
    outlet_int(out, 1);
    // Serial 0 means that nothing was recorded on this outlet yet. The int itself was delivered,
    // as the log at the end shows: probing affects the record, not the send.
    EXPECT_EQ(0, read(out).serial);
    prefs_seteventprobing(1);
    t_outlet *lone = outlet_new(sender, nullptr);
    outlet_int(lone, 1);
    EXPECT_EQ(0, read(lone).serial);
    EXPECT_EQ(nullptr, read(lone).selector);
    EXPECT_EQ((std::vector<std::string>{"receiver int 1 in 0 at 0"}), inout::probe_log);
}

TEST_F(OutletProbe, DisabledOutletKeepsNothing)
{
    auto *listener = static_cast<t_object *>(keep(object_alloc(listener_class())));
    // Attached before the outlet is disabled, so the empty heard list at the end proves that the
    // listener was not told either.
    ASSERT_EQ(ZOL_ERR_NONE, outlet_eventprobe_setlistener(out, listener));
    outlet_disable(out);
    std::vector<t_atom> atoms = longs(2);
    EXPECT_EQ(0, outlet_int(out, 1));
    EXPECT_EQ(0, outlet_list(out, gensym("list"), 2, atoms.data()));
    EXPECT_EQ(0, outlet_anything(out, gensym("set"), 2, atoms.data()));
    Kept k = read(out);
    EXPECT_EQ(0, k.serial);
    EXPECT_EQ(nullptr, k.selector);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(inout::probe_log.empty());
}

// Strict sends and grabs are not the outlet's own messages: the record keeps what it had.
TEST_F(OutletProbe, StrictSendsAndGrabsKeepNothing)
{
    // The hub leads to the receiver by way of the sender's outlet, which gives outlet_grab_through
    // an outlet to pass through.
    Probe *relayer = probe("relayer");
    t_outlet *hub = outlet_new(relayer, nullptr);
    ASSERT_EQ(0, outlet_add(hub, out));  // the hub feeds the sender's outlet
    EXPECT_EQ(1, outlet_anything_strict(out, gensym("bang")));
    EXPECT_EQ(1, outlet_grab(out, nullptr, gensym("bang"), 0, nullptr));
    EXPECT_EQ(1, outlet_grab_through(hub, nullptr, gensym("bang"), 0, nullptr));
    EXPECT_EQ((std::vector<std::string>{"receiver bang", "receiver bang", "receiver bang"}),
              inout::probe_log);
    EXPECT_EQ(0, read(out).serial);
    EXPECT_EQ(nullptr, read(out).selector);
    EXPECT_EQ(0, read(hub).serial);
    outlet_bang(out);  // an own message still is
    // The count starts at 1 here, so the three deliveries before it did not advance it.
    EXPECT_EQ(1, read(out).serial);
}

TEST_F(OutletProbe, ListenerHearsEachMessageAfterItIsKept)
{
    auto *listener = static_cast<t_object *>(keep(object_alloc(listener_class())));
    ASSERT_EQ(ZOL_ERR_NONE, outlet_eventprobe_setlistener(out, listener));
    std::vector<t_atom> atoms = longs(12);
    outlet_anything(out, gensym("set"), 12, atoms.data());
    outlet_int(out, 7);
    ASSERT_EQ(2u, heard.size());
    EXPECT_EQ(gensym("set"), heard[0].selector);
    EXPECT_EQ(10u, heard[0].atoms.size());  // what the record keeps
    EXPECT_EQ(gensym("int"), heard[1].selector);
    ASSERT_EQ(1u, heard[1].atoms.size());
    EXPECT_EQ(7, atom_getlong(&heard[1].atoms[0]));
    // A null listener detaches the old one; the int 8 that follows is sent but must not add a
    // third entry.
    ASSERT_EQ(ZOL_ERR_NONE, outlet_eventprobe_setlistener(out, nullptr));
    outlet_int(out, 8);
    EXPECT_EQ(2u, heard.size());
}

TEST_F(OutletProbe, ClearForgetsTheMessageButNotTheCount)
{
    std::vector<t_atom> atoms = longs(4);
    outlet_list(out, gensym("list"), 4, atoms.data());
    // Selector and atoms go, the serial stays 1, so a reader that compares serials can still tell
    // that a message was sent.
    outlet_eventprobe_clear(out);
    Kept k = read(out);
    EXPECT_EQ(nullptr, k.selector);
    EXPECT_TRUE(k.atoms.empty());
    EXPECT_EQ(1, k.serial);
}

TEST_F(OutletProbe, BadArgumentsAreRefused)
{
    // A live object of another class: a null check alone would let it through, so the calls have
    // to look at what kind of object they were given.
    Probe *not_an_outlet = probe("other");
    int32_t ac = 0;
    t_atom *av = nullptr;
    EXPECT_EQ(0, outlet_eventprobe_get(nullptr, nullptr, &ac, &av, nullptr));
    EXPECT_EQ(0, outlet_eventprobe_get(reinterpret_cast<t_outlet *>(not_an_outlet), nullptr,
                                       &ac, &av, nullptr));
    // A refused call leaves the pointer alone, so the caller has no block to free.
    EXPECT_EQ(nullptr, av);
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, outlet_eventprobe_setlistener(nullptr, nullptr));
    outlet_eventprobe_record(reinterpret_cast<t_outlet *>(not_an_outlet), gensym("x"), 0,
                             nullptr);
    outlet_eventprobe_record(out, gensym("x"), 3, nullptr);  // a count with no atoms: none kept
    Kept k = read(out);
    EXPECT_EQ(gensym("x"), k.selector);
    EXPECT_TRUE(k.atoms.empty());
}

}  // namespace

}  // namespace outlet_probe_test
}  // namespace
