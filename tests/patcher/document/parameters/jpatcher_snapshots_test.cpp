// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher captured and restored by snapshots, with a recording hub of its own: no hub, no
   payload and no "cansnapshot"; the payload's class, kind, name and the hub's values; a
   restore with and without values, children found by box path (a path that leads nowhere is
   passed over), the clients and boxes told, and "snapshotvalid" set once the queue has run. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/document/patcher_fixture.h"
#include "support/queue_fixture.h"

namespace {
namespace jpatcher_snapshots_test {

using namespace patcher_fixture;

// One log shared by the hub, the child boxes and the listener, so that a test can compare the
// order of calls across all of them. The fixture empties it around each test.
std::vector<std::string> heard;

// A parameter hub stand-in: values come from and go to one "gain" entry.
struct Hub {
    // The object header has to come first, since a pointer to the struct is also used as a pointer
    // to its t_object. The same holds for Child and Listener below.
    t_object ob;
    t_atom_long gain;
};

void *hub_hasparameters(Hub *) noexcept
{
    // Any non-null answer means yes; the value is not a real address and must not be dereferenced.
    return reinterpret_cast<void *>(1);
}
void *hub_getvaluedictionary(Hub *x, t_dictionary *d) noexcept
{
    heard.push_back("getvaluedictionary");
    dictionary_appendlong(d, gensym("gain"), x->gain);
    return nullptr;
}
void *hub_setvaluedictionary(Hub *x, t_dictionary *d) noexcept
{
    heard.push_back("setvaluedictionary");
    dictionary_getlong(d, gensym("gain"), &x->gain);
    return nullptr;
}

t_class *hub_class()
{
    // The static local registers the class on the first call only; later calls return the same
    // class. The child and listener classes are made the same way.
    static t_class *c = [] {
        t_class *made = class_new("tst_snaphub", nullptr, nullptr, sizeof(Hub), nullptr, 0);
        class_addcodemethod(made, as_method(hub_hasparameters), "hasparameters");
        class_addcodemethod(made, as_method(hub_getvaluedictionary), "getvaluedictionary");
        class_addcodemethod(made, as_method(hub_setvaluedictionary), "setvaluedictionary");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A box object that restores its own part and hears that the restore is over.
struct Child {
    t_object ob;
    t_symbol *name;
};

// Declared ahead because child_class() needs its address while its body needs child_class().
void *child_new(t_symbol *, int32_t ac, t_atom *av) noexcept;
void *child_applysnapshot(Child *x, t_dictionary *d) noexcept
{
    // A dictionary without "value" shows in the log as -1, a number none of the cases uses.
    t_atom_long value = -1;
    dictionary_getlong(d, gensym("value"), &value);
    heard.push_back(std::string(x->name->s_name) + " applysnapshot " + std::to_string(value));
    return nullptr;
}
void *child_restored(Child *x) noexcept
{
    heard.push_back(std::string(x->name->s_name) + " aftersnapshotrestore");
    return nullptr;
}

t_class *child_class()
{
    static t_class *c = [] {
        // The argument list reaches the constructor as raw atoms, which is the signature child_new
        // has.
        t_class *made = class_new("tst_snapchild", as_method(child_new), nullptr, sizeof(Child),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addcodemethod(made, as_method(child_applysnapshot), "applysnapshot");
        class_addcodemethod(made, as_method(child_restored), "aftersnapshotrestore");
        // Registered among the box classes, unlike the hub and the listener, so that make_box can
        // create it from its text.
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

void *child_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<Child *>(object_alloc(child_class()));
    // The first argument is the name used in the log: "tst_snapchild osc" records as "osc", and a
    // box without arguments as "?".
    if (x) x->name = ac > 0 ? atom_getsym(av) : gensym("?");
    return x;
}

// A client of the patcher.
struct Listener {
    t_object ob;
};
void *listener_notify(Listener *, t_symbol *, t_symbol *message, t_object *, void *) noexcept
{
    if (message == gensym("aftersnapshotrestore")) heard.push_back("client aftersnapshotrestore");
    // Recorded although no case expects it: an attribute change announced in the middle of a
    // restore would add a line and fail the comparison of the log.
    if (message == gensym("attr_modified")) heard.push_back("client attr_modified");
    return nullptr;
}
t_class *listener_class()
{
    static t_class *c = [] {
        t_class *made =
            class_new("tst_snaplistener", nullptr, nullptr, sizeof(Listener), nullptr, 0);
        class_addcodemethod(made, as_method(listener_notify), "notify");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class PatcherSnapshots : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // The class must be registered before a test makes a box from its name.
        child_class();
        heard.clear();
        p = patcher();
        object_method(p, gensym("setname"), gensym("synth"));
    }
    void TearDown() override
    {
        if (listener) {
            // Detached and freed while the patcher still exists, which the base TearDown may end.
            object_detach_byptr(listener, p);
            object_free(listener);
        }
        PatcherTest::TearDown();  // the hub goes with the patcher's table
        heard.clear();
    }
    Hub *give_hub(t_atom_long gain)
    {
        auto *hub = static_cast<Hub *>(object_alloc(hub_class()));
        hub->gain = gain;
        // Stored without the reference flag, so the patcher's table owns the hub. Tests may read
        // through the returned pointer but must not free it.
        object_obex_store(p, gensym("_parameter_hub"), &hub->ob);
        return hub;
    }
    void listen()
    {
        listener = static_cast<t_object *>(object_alloc(listener_class()));
        // From here on the patcher's notifications go into the log, so tests make their boxes
        // first to keep that work out of it.
        object_attach_byptr(listener, p);
    }
    t_object *p = nullptr;
    t_object *listener = nullptr;
};

TEST_F(PatcherSnapshots, WithoutAHubThereIsNothingToCapture)
{
    EXPECT_EQ(nullptr, object_method(p, gensym("cansnapshot")));
    t_symbol *classname = gensym("x"), *kind = gensym("x"), *name = gensym("x");
    // A deliberately non-null start, just an address that is never read through: finding null
    // afterwards proves that the method cleared it. The "x" symbols likewise show that the class
    // name is left alone when there is nothing to capture.
    t_dictionary *payload = reinterpret_cast<t_dictionary *>(&classname);
    object_method(p, gensym("createsnapshotpayload"), &classname, &kind, &name, &payload);
    EXPECT_EQ(nullptr, payload);
    EXPECT_EQ(gensym("x"), classname);
    EXPECT_EQ(gensym("synth"), object_method(p, gensym("snapshotname")));
}

TEST_F(PatcherSnapshots, ThePayloadHoldsTheHubsValues)
{
    give_hub(7);
    EXPECT_NE(nullptr, object_method(p, gensym("cansnapshot")));
    t_symbol *classname = nullptr, *kind = nullptr, *name = nullptr;
    t_dictionary *payload = nullptr;
    object_method(p, gensym("createsnapshotpayload"), &classname, &kind, &name, &payload);
    ASSERT_NE(nullptr, payload);
    // The payload belongs to the caller; wrapping it at once releases it even if a later assertion
    // leaves the test early.
    Dict owned(payload);
    EXPECT_EQ(gensym("patcher"), classname);
    EXPECT_EQ(gensym("Undefined"), kind);
    EXPECT_EQ(gensym("synth"), name);
    t_atom_long gain = 0;
    ASSERT_NE(nullptr, inner(payload, "valuedictionary"));
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(inner(payload, "valuedictionary"), gensym("gain"),
                                               &gain));
    EXPECT_EQ(7, gain);
    // The patcher's snapshot files come from a patcher of its name.
    t_symbol *searchname = gensym("?"), *origin = nullptr, *searchtype = nullptr, *subtype = gensym("?");
    object_method(p, gensym("getsearchdata"), &searchname, &origin, &searchtype, &subtype);
    EXPECT_EQ(nullptr, searchname);
    EXPECT_EQ(gensym("synth"), origin);
    EXPECT_EQ(gensym("patcher"), searchtype);
    EXPECT_EQ(nullptr, subtype);
}

TEST_F(PatcherSnapshots, ARestoreRunsChildrenClientsBoxesThenMarksItValid)
{
    Hub *hub = give_hub(0);
    // Box paths name boxes by id.
    t_object *osc = make_box(p, "tst_snapchild osc", 0, 0, "osc");
    t_object *env = make_box(p, "tst_snapchild env", 0, 40, "env");
    ASSERT_TRUE(osc && env);
    listen();
    struct Case {
        const char *label;
        const char *json;
        std::vector<std::string> want;
        t_atom_long gain;
    };
    // In the first row "a" reaches osc with 3, while "b" names no box and "c" has no path, so
    // neither leaves a line. The values come before the children, then the client, then the boxes,
    // with env told before osc although it was made later. The second row has no values, so the
    // hub isn't called and its gain is still the 5 set by the first; the rows depend on this
    // order.
    const Case cases[] = {
        {"values and a child",
         R"({"valuedictionary": {"gain": 5},
             "childsnapshots": {"a": {"boxpath": "osc", "value": 3},
                                "b": {"boxpath": "gone", "value": 4},
                                "c": {"value": 9}}})",
         {"setvaluedictionary", "osc applysnapshot 3", "client aftersnapshotrestore",
          "env aftersnapshotrestore", "osc aftersnapshotrestore"},
         5},
        {"no values: children and hooks still run",
         R"({"childsnapshots": {"a": {"boxpath": "osc", "value": 1}}})",
         {"osc applysnapshot 1", "client aftersnapshotrestore", "env aftersnapshotrestore",
          "osc aftersnapshotrestore"},
         5},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        heard.clear();
        Dict payload(dictionary_fromjsontext(k.json));
        ASSERT_NE(nullptr, payload);
        object_method(p, gensym("applysnapshotpayload"), payload.get());
        EXPECT_EQ(k.want, heard);
        EXPECT_EQ(k.gain, hub->gain);
    }
    // "snapshotvalid" waits for the queue.
    EXPECT_EQ(0, object_attr_getlong(p, gensym("snapshotvalid")));
    queue_fixture::drain();
    EXPECT_EQ(1, object_attr_getlong(p, gensym("snapshotvalid")));
}

TEST_F(PatcherSnapshots, ANullPayloadStillTellsClientsAndBoxes)
{
    ASSERT_NE(nullptr, make_box(p, "tst_snapchild solo", 0, 0));
    listen();
    // No hub is given here and no child state exists, so only the two closing notices may appear,
    // client first.
    object_method(p, gensym("applysnapshotpayload"), nullptr);
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ((std::vector<std::string>{"client aftersnapshotrestore", "solo aftersnapshotrestore"}),
              heard);
}

}  // namespace jpatcher_snapshots_test
}  // namespace
