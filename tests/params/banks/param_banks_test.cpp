// SPDX-License-Identifier: GPL-3.0-or-later
/* A device hub's parameter banks: the first banks from the automapping indices, adding with
   placeholders for the gaps, inserting and deleting with renumbering, edits in list and pair
   form, validation against the automatable parameters, the queries, the saved dictionary and
   "parameterbanks_state", the once-per-pass "bankschanged", and the refusals with their
   texts. */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "params/banks/param_bank.h"
#include "params/host_doubles.h"
#include "params/hub_fixture.h"
#include "support/class_standin.h"
#include "support/console_capture.h"
#include "support/queue_fixture.h"
#include "zol_dictionary.h"
#include "zol_sysmem.h"

namespace {
namespace param_banks_test {

using hub_fixture::as_int;
using hub_fixture::Holder;
using hub_fixture::Param;
using hub_fixture::word;
using owned_object::Owned;

// The other device class that has banks, counting the "bankschanged" it is told.
struct Device {
    t_object ob;
    int32_t changed;
};

void *device_bankschanged(Device *x) noexcept
{
    ++x->changed;
    return nullptr;
}

t_class *device_class()
{
    static t_class *c = [] {
        if (t_class *known = class_findbyname(gensym("nobox"), gensym("qdr_device"))) return known;
        t_class *k = class_new("qdr_device", nullptr, nullptr, sizeof(Device), nullptr, 0);
        class_addcodemethod(k, as_method(device_bankschanged), "bankschanged");
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

t_atom sym(const char *s)
{
    t_atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

t_atom num(t_atom_long v)
{
    t_atom a;
    atom_setlong(&a, v);
    return a;
}

// A hub holder with the host bridge and a device of the given class.
class DeviceHub : public queue_fixture::QueueTest {
protected:
    void SetUp() override
    {
        QueueTest::SetUp();
        plug->plugcontext = 1;
        object_obex_storeflags(h.holderObject(), gensym("##pluginterface##"), &plug->ob,
                               ZOL_OBJ_FLAG_REF);
        object_obex_storeflags(h.holderObject(), gensym("##plugdevice##"), &device->ob,
                               ZOL_OBJ_FLAG_REF);
    }
    void TearDown() override
    {
        h.clear();
        queue_fixture::drain();
        QueueTest::TearDown();
    }
    // Parameters with automapping indices, gathered; the hub's banks not yet asked for.
    void parameters(const std::vector<std::pair<const char *, int32_t>> &mapped,
                    int32_t type = PARAM_TYPE_FLOAT)
    {
        for (const auto &[name, mapping] : mapped) {
            t_param_object *p = h.add({name, 0, type});
            ASSERT_NE(nullptr, p);
            p->parameter_mapping_index = mapping;
        }
        h.gatherSwap();
    }
    t_object *hub() { return h.hub(); }
    t_ptr_int count() { return as_int(object_method(hub(), gensym("getbankcount"))); }
    std::string name(t_ptr_int index)
    {
        return static_cast<t_symbol *>(object_method(hub(), gensym("getbankname"), word(index)))
            ->s_name;
    }
    std::vector<std::string> slots(t_ptr_int index, t_ptr_int n = 8)
    {
        std::vector<t_atom> out(static_cast<size_t>(n));
        object_method(hub(), gensym("getbankparamnames"), word(index), word(n), out.data());
        std::vector<std::string> names;
        for (const t_atom &a : out) names.emplace_back(atom_getsym(&a)->s_name);
        return names;
    }
    t_ptr_int add(t_ptr_int index, const char *bankname, std::vector<t_atom> atoms = {},
                  const char *message = "newbank")
    {
        return as_int(object_method(hub(), gensym(message), nullptr, word(index),
                                    bankname ? gensym(bankname) : nullptr,
                                    word(static_cast<t_ptr_int>(atoms.size())), atoms.data()));
    }
    t_ptr_int edit(t_ptr_int index, const char *bankname, std::vector<t_atom> atoms)
    {
        return add(index, bankname, std::move(atoms), "editbank");
    }
    t_ptr_int remove(t_ptr_int index)
    {
        return as_int(object_method(hub(), gensym("deletebank"), nullptr, word(index)));
    }
    // Every bank's name in order.
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (t_ptr_int i = 0; i < count(); ++i) out.push_back(name(i));
        return out;
    }

    Holder h;
    Owned<host_doubles::Interface> plug{
        static_cast<host_doubles::Interface *>(object_alloc(host_doubles::interface_class()))};
    Owned<Device> device{static_cast<Device *>(object_alloc(device_class()))};
    ConsoleCapture console;
};

const std::vector<std::string> dashes(8, "-");

// A hub that serves no device of the two classes has no banks: every query answers as for a
// missing bank and nothing can be added.
TEST(ParamBanksNoDevice, EveryOperationAnswersAsForAMissingBank)
{
    for (bool other_device : {false, true}) {
        SCOPED_TRACE(other_device ? "a device of another class" : "no device");
        Holder h;
        Owned<host_doubles::Interface> plug{
            static_cast<host_doubles::Interface *>(object_alloc(host_doubles::interface_class()))};
        Owned<host_doubles::Host> other{
            static_cast<host_doubles::Host *>(object_alloc(host_doubles::other_host_class()))};
        plug->plugcontext = 1;
        if (other_device) {
            object_obex_storeflags(h.holderObject(), gensym("##pluginterface##"), &plug->ob,
                                   ZOL_OBJ_FLAG_REF);
            object_obex_storeflags(h.holderObject(), gensym("##plugdevice##"), &other->ob,
                                   ZOL_OBJ_FLAG_REF);
        }
        ASSERT_NE(nullptr, h.add({"osc"}));
        h.gatherSwap();
        t_object *hub = h.hub();
        EXPECT_EQ(0, as_int(object_method(hub, gensym("getbankcount"))));
        EXPECT_EQ(gensym(""), object_method(hub, gensym("getbankname"), word(0)));
        t_atom names[3];
        object_method(hub, gensym("getbankparamnames"), word(0), word(3), names);
        for (const t_atom &a : names) EXPECT_EQ(gensym("-"), atom_getsym(&a));
        t_atom_long indices[3] = {7, 7, 7};
        object_method(hub, gensym("getbankparameters"), word(0), word(3), indices);
        for (t_atom_long v : indices) EXPECT_EQ(-1, v);
        object_method(hub, gensym("showbankswindow"));
        t_atom one = sym("osc");
        EXPECT_EQ(-1, as_int(object_method(hub, gensym("newbank"), nullptr, word(-1), gensym("b"),
                                           word(1), &one)));
        EXPECT_EQ(0, as_int(object_method(hub, gensym("getbankcount"))));
        object_obex_storeflags(h.holderObject(), gensym("##pluginterface##"), nullptr,
                               ZOL_OBJ_FLAG_REF);
        object_obex_storeflags(h.holderObject(), gensym("##plugdevice##"), nullptr,
                               ZOL_OBJ_FLAG_REF);
        h.clear();
    }
}

// Bank k holds the parameters with automapping indices 8k + 1 to 8k + 8 in their slots; a
// device without automapping gets one empty bank 0.
TEST_F(DeviceHub, TheFirstBanksFollowTheAutomappingIndices)
{
    parameters({{"a", 1}, {"b", 2}, {"j", 10}, {"none", 0}});
    ASSERT_EQ(2, count());
    EXPECT_EQ((std::vector<std::string>{"a", "b", "-", "-", "-", "-", "-", "-"}), slots(0));
    EXPECT_EQ((std::vector<std::string>{"-", "j", "-", "-", "-", "-", "-", "-"}), slots(1));
    EXPECT_EQ((std::vector<std::string>{"", ""}), names());
    t_atom_long indices[8];
    object_method(hub(), gensym("getbankparameters"), word(1), word(8), indices);
    EXPECT_EQ(-1, indices[0]);
    EXPECT_LE(0, indices[1]);
    t_param_object *j = nullptr;
    object_method(hub(), gensym("getnamedparameter"), gensym("j"), &j);
    ASSERT_NE(nullptr, j);
    EXPECT_EQ(j->parameter_index, indices[1]);
}

TEST_F(DeviceHub, ADeviceWithoutAutomappingGetsOneEmptyBank)
{
    parameters({{"a", 0}});
    ASSERT_EQ(1, count());
    EXPECT_EQ(dashes, slots(0));
}

// Adding past the end fills the gap with placeholders; adding onto a placeholder replaces it
// without shifting; adding onto an ordinary bank inserts and renumbers the later ones.
TEST_F(DeviceHub, AddingFillsGapsWithPlaceholdersAndInsertsBeforeOrdinaryBanks)
{
    parameters({{"a", 1}});
    ASSERT_EQ(0, add(-1, "one"));  // appended: bank 1
    ASSERT_EQ(0, add(5, "five"));
    EXPECT_EQ((std::vector<std::string>{"", "one", "", "", "", "five"}), names());
    ASSERT_EQ(0, add(3, "three"));
    EXPECT_EQ((std::vector<std::string>{"", "one", "", "three", "", "five"}), names());
    ASSERT_EQ(0, add(1, "new one"));
    EXPECT_EQ((std::vector<std::string>{"", "new one", "one", "", "three", "", "five"}), names());
}

TEST_F(DeviceHub, InsertingAndDeletingRenumberTheLaterBanks)
{
    parameters({{"a", 1}});
    ASSERT_EQ(0, add(-1, "one"));
    ASSERT_EQ(0, add(-1, "two"));
    struct Case {
        const char *what;
        bool insert;
        std::vector<std::string> expected;
    } cases[] = {
        {"newbank 1 on 0, 1, 2", true, {"", "new", "one", "two"}},
        {"deletebank 1 on 0, 1, 2", false, {"", "two"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(0, c.insert ? add(1, "new") : remove(1));
        EXPECT_EQ(c.expected, names());
        // Back as it was for the next case.
        if (c.insert) EXPECT_EQ(0, remove(1));
        else EXPECT_EQ(0, add(1, "one"));
    }
}

// Pair form sets the named slots and "-" keeps the name; a bad pair stops the edit there, the
// pairs before it staying applied and the bank stored (validated again).
TEST_F(DeviceHub, EditsInPairFormStopAtTheFirstBadArgument)
{
    parameters({{"osc", 0}, {"filt", 0}, {"amp", 0}});
    ASSERT_EQ(0, edit(0, "lead", {sym("amp")}));
    ASSERT_EQ(1, count());
    struct Case {
        std::vector<t_atom> atoms;
        const char *error;  // "" when none
        std::vector<std::string> slots;
        t_ptr_int answer;
    } cases[] = {
        {{num(0), sym("osc"), num(7), sym("filt")}, "",
         {"osc", "-", "-", "-", "-", "-", "-", "filt"}, 0},
        {{num(3)},
         "edit bank: incorrect number of arguments, expected a multiple of 2 (index/name pairs)",
         {"osc", "-", "-", "-", "-", "-", "-", "filt"}, 0},
        {{num(1), sym("amp"), num(8), sym("osc")},
         "edit bank: bad argument, index must be between 0 and 7",
         {"osc", "amp", "-", "-", "-", "-", "-", "filt"}, 0},
        {{num(2), num(4)}, "edit bank: bad argument, expected symbol, got int",
         {"osc", "amp", "-", "-", "-", "-", "-", "filt"}, 0},
        {{atom_fromfloat(1.5), sym("osc")}, "edit bank: bad argument, expected int, got float",
         {"osc", "amp", "-", "-", "-", "-", "-", "filt"}, 0},
        {{num(2), sym("amp"), sym("osc"), sym("filt")},
         "edit bank: bad argument, expected int, got symbol",
         {"osc", "amp", "amp", "-", "-", "-", "-", "filt"}, 0},
        {{num(3), sym("osc"), num(4), atom_fromfloat(2.5)},
         "edit bank: bad argument, expected symbol, got float",
         {"osc", "amp", "amp", "osc", "-", "-", "-", "filt"}, 0},
    };
    for (Case &c : cases) {
        console.clear();
        EXPECT_EQ(c.answer, edit(0, "-", c.atoms));
        EXPECT_EQ(c.slots, slots(0));
        EXPECT_EQ("lead", name(0));
        if (*c.error) EXPECT_EQ(1u, console.count(c.error)) << console.joined();
        else EXPECT_EQ("", console.joined());
    }
    EXPECT_EQ(0, edit(0, "", {}));
    EXPECT_EQ("", name(0));
}

// List form replaces the slots from the first; the ninth name on is refused, never written.
TEST_F(DeviceHub, EditsInListFormReplaceSlotsFromTheFirstAndRefuseANinthName)
{
    parameters({{"a", 0}, {"b", 0}});
    ASSERT_EQ(0, edit(0, "named", {sym("b"), sym("a")}));
    EXPECT_EQ((std::vector<std::string>{"b", "a", "-", "-", "-", "-", "-", "-"}), slots(0));
    std::vector<t_atom> nine(9, sym("a"));
    EXPECT_EQ(0, edit(0, "-", nine));
    EXPECT_EQ(std::vector<std::string>(8, "a"), slots(0));
    EXPECT_EQ(1u, console.count("edit bank: too many parameter names, a bank holds 8"))
        << console.joined();
    EXPECT_EQ("named", name(0));
}

// A slot naming a parameter that is not automatable (Blob, or not "Automated and Stored") is
// posted as not found and stored as "-".
TEST_F(DeviceHub, SlotsNamingNoAutomatableParameterAreEmptied)
{
    parameters({{"ok", 0}});
    ASSERT_NE(nullptr, h.add({"blob", 0, PARAM_TYPE_BLOB}));
    ASSERT_NE(nullptr, h.add({"hidden", 0, PARAM_TYPE_FLOAT, 2}));
    h.gatherSwap();
    EXPECT_EQ(0, edit(0, "-", {sym("ok"), sym("blob"), sym("hidden"), sym("ghost")}));
    EXPECT_EQ((std::vector<std::string>{"ok", "-", "-", "-", "-", "-", "-", "-"}), slots(0));
    for (const char *missing : {"blob", "hidden", "ghost"})
        EXPECT_EQ(1u, console.count(std::string("parameter '") + missing + "' not found"))
            << console.joined();
}

// A parameter of the automation array whose type became Blob since the array was built: a
// bank naming it is told it cannot be automated and empties the slot, and a bank that already
// holds it answers -1 for that slot's index.
TEST_F(DeviceHub, AParameterTurnedBlobCannotBeBankedNorIndexed)
{
    parameters({{"keep", 1}, {"turns", 2}});
    t_param_object *turns = nullptr;
    object_method(hub(), gensym("getnamedparameter"), gensym("turns"), &turns);
    ASSERT_NE(nullptr, turns);
    ASSERT_EQ((std::vector<std::string>{"keep", "turns", "-", "-", "-", "-", "-", "-"}), slots(0));
    t_atom_long before[2] = {-1, -1};
    object_method(hub(), gensym("getbankparameters"), word(0), word(2), before);
    EXPECT_LE(0, before[1]);
    turns->parameter_type = PARAM_TYPE_BLOB;
    t_atom_long after[2] = {-1, -1};
    object_method(hub(), gensym("getbankparameters"), word(0), word(2), after);
    EXPECT_EQ(before[0], after[0]);
    EXPECT_EQ(-1, after[1]) << "a Blob slot has no index";
    console.clear();
    EXPECT_EQ(0, edit(0, "-", {sym("turns"), sym("keep")}));
    EXPECT_EQ((std::vector<std::string>{"-", "keep", "-", "-", "-", "-", "-", "-"}), slots(0));
    EXPECT_EQ(1u, console.count("parameter 'turns' cannot be automated (nor in a bank)"))
        << console.joined();
    EXPECT_EQ(0u, console.count("parameter 'turns' not found"));
    turns->parameter_type = PARAM_TYPE_FLOAT;
}

TEST_F(DeviceHub, ParamNamesPadWithDashesPastTheEighthSlot)
{
    std::vector<std::pair<const char *, int32_t>> eight{{"p1", 1}, {"p2", 2}, {"p3", 3},
                                                        {"p4", 4}, {"p5", 5}, {"p6", 6},
                                                        {"p7", 7}, {"p8", 8}};
    parameters(eight);
    EXPECT_EQ((std::vector<std::string>{"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "-", "-"}),
              slots(0, 10));
    EXPECT_EQ((std::vector<std::string>{"p1", "p2"}), slots(-4, 2));  // a negative index means 0
    EXPECT_EQ(dashes, slots(3));
    EXPECT_EQ("", name(9));
}

// The saved form: one dictionary per bank keyed by its index; written back through
// "parameterbanks_state" it gives the same list, and a patcher file carries it.
TEST_F(DeviceHub, TheBanksDictionaryRoundTripsThroughTheStateAndThePatcherFile)
{
    parameters({{"a", 1}, {"b", 2}});
    ASSERT_EQ(0, add(1, "second", {sym("b")}));
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE,
              object_attr_getvalueof(hub(), gensym("parameterbanks_state"), &ac, &av));
    ASSERT_EQ(1, ac);
    // The reader owns what it is given.
    Owned<t_dictionary> state{static_cast<t_dictionary *>(atom_getobj(av))};
    sysmem_freeptr(av);
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(2, dictionary_getentrycount(state.get()));
    for (const char *key : {"0", "1"}) {
        t_object *one = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(state.get(), gensym(key), &one)) << key;
        auto *d = reinterpret_cast<t_dictionary *>(one);
        t_atom_long index = -1;
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(d, gensym("index"), &index));
        EXPECT_EQ(std::stol(key), index);
        EXPECT_TRUE(dictionary_hasentry(d, gensym("name")));
        int32_t n = 0;
        t_atom *slots_av = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d, gensym("parameters"), &n, &slots_av));
        EXPECT_EQ(8, n);
    }
    ASSERT_EQ(0, edit(0, "changed", {sym("b")}));
    ASSERT_EQ(0, remove(1));
    t_atom in;
    atom_setobj(&in, state.get());
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(hub(), gensym("parameterbanks_state"), 1, &in));
    EXPECT_EQ((std::vector<std::string>{"", "second"}), names());
    EXPECT_EQ((std::vector<std::string>{"a", "b", "-", "-", "-", "-", "-", "-"}), slots(0));
    EXPECT_EQ((std::vector<std::string>{"b", "-", "-", "-", "-", "-", "-", "-"}), slots(1));

    Owned<t_dictionary> patcher{dictionary_new()};
    object_method(hub(), gensym("appendtodictionary"), patcher.get());
    t_object *parameters_d = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE,
              dictionary_getdictionary(patcher.get(), gensym("parameters"), &parameters_d));
    // Loaded into another device hub before its banks are first asked for.
    Holder other;
    Owned<Device> device2{static_cast<Device *>(object_alloc(device_class()))};
    object_obex_storeflags(other.holderObject(), gensym("##pluginterface##"), &plug->ob,
                           ZOL_OBJ_FLAG_REF);
    object_obex_storeflags(other.holderObject(), gensym("##plugdevice##"), &device2->ob,
                           ZOL_OBJ_FLAG_REF);
    ASSERT_NE(nullptr, other.add({"a"}));
    ASSERT_NE(nullptr, other.add({"b"}));
    other.gatherSwap();
    object_method(other.hub(), gensym("restorefromdictionary"), parameters_d);
    EXPECT_EQ(2, as_int(object_method(other.hub(), gensym("getbankcount"))));
    EXPECT_EQ(gensym("second"), object_method(other.hub(), gensym("getbankname"), word(1)));
    object_obex_storeflags(other.holderObject(), gensym("##plugdevice##"), nullptr,
                           ZOL_OBJ_FLAG_REF);
    other.clear();
}

// Hostile documents: entries that are no dictionary or lack a well-typed key are skipped, a
// negative index is refused with its message, and an index past 4096 too (every gap below it
// would get a placeholder).
TEST_F(DeviceHub, BadDictionaryEntriesAreSkippedOrRefused)
{
    parameters({{"a", 1}});
    Owned<t_dictionary> d{dictionary_new()};
    const auto bank = [](t_atom_long index, bool with_name, bool with_parameters) {
        t_dictionary *one = dictionary_new();
        dictionary_appendlong(one, gensym("index"), index);
        if (with_name) dictionary_appendsym(one, gensym("name"), gensym("kept"));
        t_atom slots[8];
        for (t_atom &a : slots) atom_setsym(&a, gensym("-"));
        if (with_parameters) dictionary_appendatoms(one, gensym("parameters"), 8, slots);
        return one;
    };
    dictionary_appendlong(d.get(), gensym("0"), 12);
    dictionary_appenddictionary(d.get(), gensym("1"), reinterpret_cast<t_object *>(bank(0, false, true)));
    dictionary_appenddictionary(d.get(), gensym("2"), reinterpret_cast<t_object *>(bank(0, true, false)));
    dictionary_appenddictionary(d.get(), gensym("3"), reinterpret_cast<t_object *>(bank(-3, true, true)));
    dictionary_appenddictionary(d.get(), gensym("4"), reinterpret_cast<t_object *>(bank(1000000, true, true)));
    dictionary_appenddictionary(d.get(), gensym("5"), reinterpret_cast<t_object *>(bank(1, true, true)));
    t_atom in;
    atom_setobj(&in, d.get());
    console.clear();
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(hub(), gensym("parameterbanks_state"), 1, &in));
    EXPECT_EQ((std::vector<std::string>{"", "kept"}), names());  // 0 a placeholder
    EXPECT_EQ(2u, console.count("bad index for parameter bank")) << console.joined();
    t_atom wrong;
    atom_setlong(&wrong, 3);
    EXPECT_NE(ZOL_ERR_NONE, object_attr_setvalueof(hub(), gensym("parameterbanks_state"), 1, &wrong));
    EXPECT_EQ(2, count());
}

// Bad messages: the answers and texts for negative and missing indices.
TEST_F(DeviceHub, BadIndicesAnswerMinusOneWithTheirTexts)
{
    parameters({{"a", 1}});
    EXPECT_EQ(-1, edit(-1, "x", {}));
    EXPECT_EQ(-1, remove(-2));
    EXPECT_EQ(-1, add(0, nullptr));
    console.clear();
    EXPECT_EQ(-1, edit(9, "x", {}));
    EXPECT_EQ(1u, console.count("cannot edit missing bank 9")) << console.joined();
    EXPECT_EQ(0, remove(7));
    EXPECT_EQ(1u, console.count("cannot delete missing bank 7")) << console.joined();
    EXPECT_EQ(0, remove(0));
    EXPECT_EQ(0, count());
    EXPECT_EQ(0, remove(0));
    EXPECT_EQ(1u, console.count("cannot delete Best of Bank")) << console.joined();
    EXPECT_EQ(-1, add(5000, "far"));
    EXPECT_EQ(1u, console.count("bad index for parameter bank")) << console.joined();
    EXPECT_EQ(0, count());
}

// The device hears one "bankschanged" for all the changes of a pass, later, on the main thread.
TEST_F(DeviceHub, TheDeviceHearsOneBanksChangedPerPass)
{
    parameters({{"a", 1}});
    EXPECT_EQ(1, count());
    queue_fixture::drain();
    device->changed = 0;
    ASSERT_EQ(0, add(-1, "one"));
    ASSERT_EQ(0, edit(1, "two", {}));
    ASSERT_EQ(0, remove(1));
    EXPECT_EQ(0, device->changed);
    queue_fixture::drain();
    EXPECT_EQ(1, device->changed);
    EXPECT_EQ(0, remove(4));  // nothing deleted: nothing told
    queue_fixture::drain();
    EXPECT_EQ(1, device->changed);
}

}  // namespace param_banks_test
}  // namespace

namespace {
namespace param_banks_window_test {

using hub_fixture::as_int;
using hub_fixture::word;
using owned_object::Owned;
using param_banks_test::DeviceHub;

/* A stand-in of the banks window's controlling object, recording what the hub tells it; the
   hub makes it by class name on "showbankswindow". */
struct Window {
    t_object ob;
    t_object *hub;
    int32_t shown;
};

std::vector<std::string> &told()
{
    static std::vector<std::string> v;
    return v;
}

Window *&made()
{
    static Window *w = nullptr;
    return w;
}

void *window_new(t_symbol *, int32_t ac, t_atom *av) noexcept;
void window_free(Window *x) noexcept
{
    told().push_back("freed");
    if (made() == x) made() = nullptr;
    if (x->hub) object_detach_byptr(x, x->hub);
}

void *window_addsomerows(Window *, t_linklist *list) noexcept
{
    told().push_back("addsomerows " + std::to_string(linklist_getsize(list)));
    return nullptr;
}

void *window_clear(Window *) noexcept
{
    told().push_back("clear");
    return nullptr;
}

void *window_row(Window *, t_symbol *s, t_ptr_int index, t_param_bank *b) noexcept
{
    told().push_back(std::string(s->s_name) + " " + std::to_string(index) +
                     (b ? std::string(" ") + b->name->s_name : std::string()));
    return nullptr;
}

void *window_newbank(Window *x, t_ptr_int index, t_param_bank *b) noexcept
{
    return window_row(x, gensym("newbank"), index, b);
}
void *window_editbank(Window *x, t_ptr_int index, t_param_bank *b) noexcept
{
    return window_row(x, gensym("editbank"), index, b);
}
void *window_deletebank(Window *x, t_ptr_int index) noexcept
{
    return window_row(x, gensym("deletebank"), index, nullptr);
}
void *window_getpatcherview(Window *x) noexcept
{
    ++x->shown;
    return nullptr;
}

t_class *&window_class()
{
    static t_class *c = nullptr;
    return c;
}

// A new stand-in class, filed in place of the real window's for one test.
t_class *make_window_class()
{
    t_class *k = class_new("param_banks_window", as_method(window_new), as_method(window_free),
                           sizeof(Window), nullptr, ZOL_ARG_GIMME, 0);
    class_addcodemethod(k, as_method(window_addsomerows), "addsomerows");
    class_addcodemethod(k, as_method(window_clear), "clear");
    class_addcodemethod(k, as_method(window_newbank), "newbank");
    class_addcodemethod(k, as_method(window_editbank), "editbank");
    class_addcodemethod(k, as_method(window_deletebank), "deletebank");
    class_addcodemethod(k, as_method(window_getpatcherview), "getpatcherview");
    window_class() = k;
    return k;
}

void *window_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<Window *>(object_alloc(window_class()));
    if (!x) return nullptr;
    x->hub = ac >= 1 ? static_cast<t_object *>(atom_getobj(av)) : nullptr;
    if (x->hub) object_attach_byptr_register(x, x->hub, gensym("nobox"));
    made() = x;
    return x;
}

class BanksWindow : public DeviceHub {
protected:
    void SetUp() override
    {
        DeviceHub::SetUp();
        standin = std::make_unique<ClassStandIn>("nobox", make_window_class());
        told().clear();
        parameters({{"a", 1}, {"b", 2}});
        ASSERT_EQ(0, add(-1, "one"));
        queue_fixture::drain();
        object_method(hub(), gensym("showbankswindow"));
        ASSERT_NE(nullptr, made());
    }
    void TearDown() override
    {
        if (made()) object_free(&made()->ob);  // before its class goes
        DeviceHub::TearDown();
        standin.reset();
        told().clear();
    }
    std::unique_ptr<ClassStandIn> standin;
    t_ptr_int tx(const char *message, t_ptr_int index, const char *bankname = nullptr,
                 std::vector<t_atom> atoms = {})
    {
        if (std::string(message) == "parameterbanks_deletebank")
            return as_int(object_method(hub(), gensym(message), nullptr, word(index)));
        return add(index, bankname, std::move(atoms), message);
    }
};

// Opening shows every bank; a second "showbankswindow" brings the same window forward.
TEST_F(BanksWindow, OpeningShowsTheBanksAndASecondAskBringsItForward)
{
    EXPECT_EQ(std::vector<std::string>{"addsomerows 2"}, told());
    told().clear();
    Window *first = made();
    object_method(hub(), gensym("showbankswindow"));
    EXPECT_TRUE(told().empty()) << "no second window";
    EXPECT_EQ(first, made());
    EXPECT_EQ(1, first->shown);
}

// The undoable edits tell the window row by row; the plain messages refresh it all later; a
// deleted bank's row goes before its record is freed.
TEST_F(BanksWindow, UndoableEditsAreShownRowByRowAndPlainOnesLater)
{
    struct Case {
        const char *what;
        std::function<t_ptr_int()> run;
        std::vector<std::string> now, later;
    } cases[] = {
        {"transaction add", [&] { return tx("parameterbanks_newbank", 1, "new"); }, {"newbank 1 new"}, {}},
        {"transaction edit", [&] { return tx("parameterbanks_editbank", 1, "renamed"); }, {"editbank 1 renamed"}, {}},
        {"transaction delete", [&] { return tx("parameterbanks_deletebank", 1); }, {"deletebank 1"}, {}},
        {"transaction add past the end", [&] { return tx("parameterbanks_newbank", 4, "far"); }, {"addsomerows 5"}, {}},
        // Filling a placeholder shifts nothing: its row is replaced, not a row added.
        {"transaction add onto a placeholder", [&] { return tx("parameterbanks_newbank", 3, "filled"); }, {"editbank 3 filled"}, {}},
        {"transaction edit of a missing bank", [&] { return tx("parameterbanks_editbank", 9, "x") + 10; }, {}, {}},
        {"plain delete", [&] { return remove(4); }, {"deletebank 4"}, {"addsomerows 4"}},
        {"plain add", [&] { return add(-1, "end"); }, {}, {"addsomerows 5"}},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        told().clear();
        const t_ptr_int answer = c.run();
        EXPECT_TRUE(answer == 0 || answer == 9) << answer;
        EXPECT_EQ(c.now, told());
        told().clear();
        queue_fixture::drain();
        EXPECT_EQ(c.later, told());
    }
}

// A rebuild from a dictionary empties the window first.
TEST_F(BanksWindow, ARebuildClearsTheRowsFirst)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(hub(), gensym("parameterbanks_state"), &ac, &av));
    Owned<t_dictionary> state{static_cast<t_dictionary *>(atom_getobj(av))};
    sysmem_freeptr(av);
    told().clear();
    t_atom in;
    atom_setobj(&in, state.get());
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(hub(), gensym("parameterbanks_state"), 1, &in));
    EXPECT_EQ(std::vector<std::string>{"clear"}, told());
    queue_fixture::drain();
    EXPECT_EQ((std::vector<std::string>{"clear", "addsomerows 2"}), told());
}

// A cell edit reaches the hub as "bankschanged" with the edited copy from its window only:
// stored (validated) and shown again on the next pass.
TEST_F(BanksWindow, EditsFromTheWindowAreStoredAndShownAgain)
{
    t_param_bank edited{};
    edited.index = 1;
    edited.name = gensym("from window");
    for (t_symbol *&slot : edited.parameters) slot = gensym("-");
    edited.parameters[0] = gensym("b");
    edited.parameters[1] = gensym("ghost");
    object_method(hub(), gensym("notify"), gensym("nobox"), gensym("bankschanged"), &device->ob,
                  &edited);
    EXPECT_EQ("one", name(1)) << "a stranger's edit is not taken";
    told().clear();
    object_method(hub(), gensym("notify"), gensym("nobox"), gensym("bankschanged"), &made()->ob,
                  &edited);
    EXPECT_EQ("from window", name(1));
    EXPECT_EQ((std::vector<std::string>{"b", "-", "-", "-", "-", "-", "-", "-"}), slots(1));
    EXPECT_EQ(1u, console.count("parameter 'ghost' not found")) << console.joined();
    queue_fixture::drain();
    EXPECT_EQ(std::vector<std::string>{"addsomerows 2"}, told());
}

// Closing the window makes the hub forget it (the next ask makes a new one); freeing the hub
// closes it.
TEST_F(BanksWindow, TheWindowLivesNoLongerThanTheHub)
{
    object_free(&made()->ob);
    EXPECT_EQ(nullptr, made());
    told().clear();
    ASSERT_EQ(0, add(-1, "two"));
    queue_fixture::drain();
    EXPECT_TRUE(told().empty()) << "a closed window is told nothing";
    object_method(hub(), gensym("showbankswindow"));
    ASSERT_NE(nullptr, made());
    EXPECT_EQ(std::vector<std::string>{"addsomerows 3"}, told());
    told().clear();
    h.clear();
    h.holder.reset();  // the hub goes with its holder
    EXPECT_EQ(nullptr, made());
    EXPECT_EQ(std::vector<std::string>{"freed"}, told());
}

}  // namespace param_banks_window_test
}  // namespace
