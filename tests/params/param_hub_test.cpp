// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter hub's registry: hub order, gathering and swapping, records that come and go
   between the two, duplicate names, the registry queries and what the hub does when its owner
   goes first. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/objects/liveobject_check.h"
#include "params/host_doubles.h"
#include "params/hub_fixture.h"
#include "support/console_capture.h"
#include "zol_atomarray.h"
#include "zol_hashtab.h"

namespace {
namespace param_hub_test {

using hub_fixture::as_int;
using hub_fixture::Holder;
using hub_fixture::Param;
using hub_fixture::word;
using owned_object::Owned;

// Asks the hub for its whole name list in one call and copies it into strings, so the result can
// be compared with a plain vector after the atomarray is gone. A null reply leaves n at 0 and
// gives an empty vector.
std::vector<std::string> api_names(t_object *hub)
{
    std::vector<std::string> out;
    Owned<t_atomarray> names{
        static_cast<t_atomarray *>(object_method(hub, gensym("api_getparamnames")))};
    t_atom_long n = 0;
    t_atom *av = nullptr;
    if (names) atomarray_getatoms(names.get(), &n, &av);
    for (t_atom_long i = 0; i < n; ++i) out.emplace_back(atom_getsym(&av[i])->s_name);
    return out;
}

// The count comes back through a pointer. It starts at -1, so a hub that never writes it can't be
// mistaken for one that reports 0.
t_atom_long param_count(t_object *hub)
{
    t_atom_long n = -1;
    object_method(hub, gensym("getparamcount"), &n);
    return n;
}

// A nonzero result and a text pointer left null both become "(none)", so a refused index can be
// compared like an ordinary name. No test here may use that text as a real parameter name.
std::string param_name(t_object *hub, t_atom_long index)
{
    const char *text = nullptr;
    if (object_method(hub, gensym("getparamname"), word(index), &text) || !text) return "(none)";
    return text;
}

// Registers a client with the hub and logs what it receives as pairs of message name and number.
// The client holds a bare pointer to messages, so messages must stay declared before client:
// members are destroyed in reverse order, and the log then outlives its writer. For the same
// reason the tests declare a Heard after their Holder, so it goes before the hub.
struct Heard {
    std::vector<std::pair<std::string, t_ptr_int>> messages;
    Owned<host_doubles::Client> client{
        static_cast<host_doubles::Client *>(object_alloc(host_doubles::client_class()))};
    explicit Heard(t_object *hub)
    {
        // Set before registering, so a message sent during the attach would already have a log to
        // go to.
        client->heard = &messages;
        object_attach_byptr_register(client.get(), hub, gensym("nobox"));
    }
    size_t count(const std::string &message) const
    {
        size_t n = 0;
        for (const auto &m : messages) n += m.first == message;
        return n;
    }
};

// params is in registration order, want in the expected hub order. want must not be empty, since
// its first name labels a failed comparison.
struct OrderCase {
    std::vector<Param> params;
    std::vector<std::string> want;
};

TEST(ParamHub, OrdersByOrderThenByNameByteByByte)
{
    // Order decides first, and name breaks ties. In the last case z has order 0 and leads, then a
    // and m share order 1 and fall back to their names. In the third, B (66) sorts before a (97)
    // because bytes are compared without regard to case.
    const OrderCase cases[] = {
        {{{"x", 2}, {"y", 1}}, {"y", "x"}},
        {{{"b"}, {"a"}}, {"a", "b"}},
        {{{"a"}, {"B"}}, {"B", "a"}},
        {{{"m", 1}, {"z", 0}, {"a", 1}}, {"z", "a", "m"}},
    };
    for (const OrderCase &c : cases) {
        Holder h;
        for (const Param &s : c.params) ASSERT_NE(nullptr, h.add(s));
        h.gatherSwap();
        EXPECT_EQ(c.want, api_names(h.hub())) << c.want.front();
        // The same order must show through both queries, the full list and the lookup by index.
        for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(c.want[i], param_name(h.hub(), i));
    }
}

// With no gather, a new record is placed by order alone. "same" ties with "early" at order 1 and
// lands in front of it, although by name it would come second. The name tie-break shown in the
// previous test therefore doesn't apply yet.
TEST(ParamHub, RegisteringKeepsOrderBeforeAnyGather)
{
    Holder h;
    h.add({"late", 2});
    h.add({"early", 1});
    h.add({"same", 1});  // before the first of its order, as a walk would put it
    EXPECT_EQ((std::vector<std::string>{"same", "early", "late"}), api_names(h.hub()));
    EXPECT_EQ(0, as_int(object_method(h.hub(), gensym("has_gathered"))));
}

// has_gathered reports a finished cycle, not the presence of parameters: gather alone leaves it at
// 0, and the swap turns it to 1 even though the hub is empty.
TEST(ParamHub, HasGatheredOnlyAfterTheFirstGatherAndSwap)
{
    Holder h;
    t_object *hub = h.hub();
    EXPECT_EQ(0, as_int(object_method(hub, gensym("has_gathered"))));
    EXPECT_EQ(0, as_int(object_method(hub, gensym("hasparameters"))));
    object_method(hub, gensym("gather"), word(0));
    EXPECT_EQ(0, as_int(object_method(hub, gensym("has_gathered"))));
    object_method(hub, gensym("swap"));
    EXPECT_EQ(1, as_int(object_method(hub, gensym("has_gathered"))));
    EXPECT_EQ(0, param_count(hub));
    EXPECT_EQ(0, as_int(object_method(hub, gensym("hasparameters"))));
}

// Indices are dense over the records that qualify. Of the five, a gets 0 and e gets 1, while b, c
// and d between them keep -1 and leave no gaps.
TEST(ParamHub, OnlyAutomatableRecordsGetAnIndex)
{
    Holder h;
    t_param_object *automated = h.add({"a"});
    t_param_object *stored = h.add({"b", 0, PARAM_TYPE_FLOAT, 1});
    t_param_object *blob = h.add({"c", 0, PARAM_TYPE_BLOB});
    t_param_object *hidden = h.add({"d", 0, PARAM_TYPE_INT, 2});
    t_param_object *second = h.add({"e", 0, PARAM_TYPE_ENUM});
    h.gatherSwap();
    EXPECT_EQ(0, automated->parameter_index);
    EXPECT_EQ(-1, stored->parameter_index);
    EXPECT_EQ(-1, blob->parameter_index);
    EXPECT_EQ(-1, hidden->parameter_index);
    EXPECT_EQ(1, second->parameter_index);
    // The two counts differ on purpose: getparamcount covers the indexed records, a and e, while
    // api_getparamcount gives 4 and so takes in records that have no index.
    EXPECT_EQ(2, param_count(h.hub()));
    EXPECT_EQ(4, as_int(object_method(h.hub(), gensym("api_getparamcount"))));
    EXPECT_EQ(1, as_int(object_method(h.hub(), gensym("hasparameters"))));
}

TEST(ParamHub, ARemovedRecordIsToldAtOnceAndKeepsItsSlotUntilTheSwap)
{
    Holder h;
    t_param_object *a = h.add({"a"});
    h.add({"b"});
    h.gatherSwap();
    Heard heard(h.hub());
    param_object_unkey(a);
    ASSERT_EQ(1u, heard.count("param_remove"));
    // The number sent with param_remove is the record's own address, which lets a client tell
    // which one went.
    EXPECT_EQ(as_int(a), heard.messages.back().second);
    // Clients have been told, but index 0 still answers "a" and the count is still 2. Indices stay
    // stable until a swap, which then moves b from 1 to 0 without announcing the removal a second
    // time.
    EXPECT_EQ("a", param_name(h.hub(), 0));
    EXPECT_EQ(2, param_count(h.hub()));
    h.gatherSwap();
    EXPECT_EQ(1, param_count(h.hub()));
    EXPECT_EQ("b", param_name(h.hub(), 0));
    EXPECT_EQ(1u, heard.count("param_remove"));
}

TEST(ParamHub, AFreedRecordIsSkippedByEveryReader)
{
    Holder h;
    t_param_object *a = h.add({"a"});
    h.add({"b"});
    h.gatherSwap();
    Heard heard(h.hub());
    h.free(a);
    EXPECT_EQ(1u, heard.count("param_remove"));
    // Unlike an unkeyed record, a freed one can't give its name any more. Its slot stays, so index
    // 0 is refused and b doesn't move up to it until the swap.
    EXPECT_EQ("(none)", param_name(h.hub(), 0));
    EXPECT_EQ((std::vector<std::string>{"b"}), api_names(h.hub()));
    // Ticks while the dead slot is still in the collection, so the periodic work has to step over
    // it too.
    object_method(h.hub(), gensym("tick"));
    h.gatherSwap();
    EXPECT_EQ("b", param_name(h.hub(), 0));
}

TEST(ParamHub, ARecordFreedBetweenGatherAndSwapIsDropped)
{
    Holder h;
    t_param_object *a = h.add({"a"});
    h.add({"b"});
    object_method(h.hub(), gensym("gather"), word(0));
    // The gathered set already contains a at this point. The swap must leave it out and close the
    // gap, giving b index 0.
    h.free(a);
    object_method(h.hub(), gensym("swap"));
    EXPECT_EQ(1, param_count(h.hub()));
    EXPECT_EQ("b", param_name(h.hub(), 0));
}

TEST(ParamHub, ARecordRegisteredBetweenGatherAndSwapWaitsForTheNextCycle)
{
    Holder h;
    h.add({"a"});
    object_method(h.hub(), gensym("gather"), word(0));
    t_param_object *late = h.add({"late"});
    // Registration puts the record in the current collection, so its name is known at once. The
    // swap then installs the set gathered earlier, which holds just a, and the name is unknown
    // again until the next full cycle.
    EXPECT_EQ(1, as_int(object_method(h.hub(), gensym("api_verify_paramname"), gensym("late"))));
    object_method(h.hub(), gensym("swap"));
    EXPECT_EQ(0, as_int(object_method(h.hub(), gensym("api_verify_paramname"), gensym("late"))));
    EXPECT_EQ(-1, late->parameter_index);
    h.gatherSwap();
    EXPECT_EQ(1, as_int(object_method(h.hub(), gensym("api_verify_paramname"), gensym("late"))));
    EXPECT_EQ(1, late->parameter_index);
}

TEST(ParamHub, ASecondLiveRecordOfANameReplacesTheFirstWithAnError)
{
    Holder h;
    t_param_object *first = h.add({"gain"});
    h.gatherSwap();
    t_param_object *second = h.add({"other"});
    ConsoleCapture console;
    t_hashtab *names = param_hub_nametable(h.hub());
    ASSERT_NE(nullptr, names);
    // Adding a second "gain" through the Holder would rename it, as the next test shows, so the
    // clash is made by hand: the record is relabelled and stored straight into the hub's name
    // table.
    second->parameter_longname = gensym("gain");
    hashtab_storeflags(names, gensym("gain"), &second->ob, ZOL_OBJ_FLAG_REF);
    EXPECT_EQ(
        1u, console.count("attempting to replace a non-bogus object in param_hub_add_parameter!"));
    t_param_object *named = nullptr;
    object_method(h.hub(), gensym("getnamedparameter"), gensym("gain"), &named);
    EXPECT_EQ(second, named);
    // The newcomer has index 0, the place "gain" had, with no further gather or swap.
    EXPECT_EQ(0, second->parameter_index);
    EXPECT_NE(nullptr, first);
    second->parameter_longname = gensym("other");  // its own key again, so it unregisters whole
    // Puts the first record back under its name, so the table matches both records again before h
    // is torn down. The error count was checked above, so anything logged here doesn't matter.
    hashtab_storeflags(names, gensym("gain"), &first->ob, ZOL_OBJ_FLAG_REF);
}

TEST(ParamHub, LoadingMakesTakenNamesUnique)
{
    // A taken name gets a number in brackets, counting from 1. A name that already ends in one has
    // it raised instead of gaining a second: f[2] becomes f[3], not f[2][1].
    const struct {
        std::vector<const char *> names;
        std::vector<std::string> want;
    } cases[] = {
        {{"gain", "gain"}, {"gain", "gain[1]"}},
        {{"gain", "gain", "gain"}, {"gain", "gain[1]", "gain[2]"}},
        {{"f[2]", "f[2]"}, {"f[2]", "f[3]"}},  // the bisection over a run from 1
        {{"", ""}, {}},
    };
    for (const auto &c : cases) {
        Holder h;
        std::vector<std::string> got;
        for (const char *name : c.names) got.push_back(h.add({name})->parameter_longname->s_name);
        // An empty want means the exact names aren't fixed; the first must have some text and the
        // two must differ.
        if (c.want.empty()) {
            EXPECT_FALSE(got[0].empty());
            EXPECT_NE(got[0], got[1]);
        } else {
            EXPECT_EQ(c.want, got);
        }
    }
}

TEST(ParamHub, QueriesWithoutACollectionOrWithBadInputRefuse)
{
    Holder h;
    t_object *hub = h.hub();
    // Starts at 7 so that the -1 below proves the query wrote its answer. named starts as a live
    // record for the same reason.
    t_atom_long index = 7;
    object_method(hub, gensym("getremoteindex"), gensym("nowhere"), &index);
    EXPECT_EQ(-1, index);
    EXPECT_EQ(-1, as_int(object_method(hub, gensym("getremoteindex"), gensym("x"), nullptr)));
    t_param_object *named = h.add({"a"});
    object_method(hub, gensym("getnamedparameter"), gensym("a"), &named);
    EXPECT_EQ(nullptr, named);  // no automation array yet
    EXPECT_EQ(-1, as_int(object_method(hub, gensym("getnamedparameter"), gensym("a"), nullptr)));
    // The last value has 32 zero low bits, so a range check done after narrowing to 32 bits would
    // take it for index 0.
    for (t_atom_long bad : {t_atom_long(-1), t_atom_long(1), t_atom_long(1) << 40})
        EXPECT_EQ("(none)", param_name(hub, bad));
    h.gatherSwap();
    object_method(hub, gensym("getremoteindex"), gensym("nowhere"), &index);
    EXPECT_EQ(-1, index);
    t_atom_long count = -1;
    object_method(hub, gensym("getremotecount"), &count);
    EXPECT_EQ(0, count);
    object_method(hub, gensym("getfilerefcount"), &count);
    EXPECT_EQ(0, count);
    const char *text = nullptr;
    object_method(hub, gensym("getfilerefname"), word(3), &text);
    EXPECT_STREQ("", text);
    t_param_info info{};
    EXPECT_EQ(-1, as_int(object_method(hub, gensym("api_getinfo"), gensym("unknown"), &info)));
    EXPECT_EQ(-1, as_int(object_method(hub, gensym("api_getinfo"), gensym("a"), nullptr)));
}

TEST(ParamHub, InformationOfAnEnumRunsFromZeroToItsLastItem)
{
    Holder h;
    t_param_object *p = h.add({"choice", 0, PARAM_TYPE_ENUM});
    t_atom items[3];
    for (int i = 0; i < 3; ++i)
        atom_setsym(&items[i], gensym(std::string(1, char('a' + i)).c_str()));
    object_attr_setvalueof(p, gensym("parameter_enum"), 3, items);
    ASSERT_EQ(3, p->enum_count);
    h.gatherSwap();
    // The range is that of the item positions: three items give 0 to 2. The object reported is the
    // record's owner, not the record, and the lookup by name returns the same owner.
    t_param_info info{};
    ASSERT_EQ(0, as_int(object_method(h.hub(), gensym("api_getinfo"), gensym("choice"), &info)));
    EXPECT_EQ(PARAM_TYPE_ENUM, info.type);
    EXPECT_EQ(0.0, info.min);
    EXPECT_EQ(2.0, info.max);
    EXPECT_EQ(p->owner, info.object);
    EXPECT_EQ(p->owner, object_method(h.hub(), gensym("api_box_fromparamname"), gensym("choice")));
}

TEST(ParamHub, FocusGoesToTheDevice)
{
    Holder h;
    std::vector<std::string> heard;
    Owned<host_doubles::Device> device{
        static_cast<host_doubles::Device *>(object_alloc(host_doubles::device_class()))};
    device->heard = &heard;
    Owned<host_doubles::Interface> plug{
        static_cast<host_doubles::Interface *>(object_alloc(host_doubles::interface_class()))};
    plug->plugcontext = 1;
    object_obex_storeflags(h.holderObject(), gensym("##pluginterface##"), &plug->ob,
                           ZOL_OBJ_FLAG_REF);
    object_obex_storeflags(h.holderObject(), gensym("##plugdevice##"), &device->ob,
                           ZOL_OBJ_FLAG_REF);
    t_param_object *a = h.add({"a"});
    t_param_object *stored = h.add({"b", 0, PARAM_TYPE_FLOAT, 1});
    h.gatherSwap();
    object_method(h.hub(), gensym("wantsfocus"), a);
    EXPECT_EQ(1, a->parameter_focus);
    // Focus is exclusive: a request for stored takes it from a, even though a record set up this
    // way has no index.
    object_method(h.hub(), gensym("wantsfocus"), stored);
    EXPECT_EQ(0, a->parameter_focus);
    object_method(h.hub(), gensym("unselectdevice"));
    EXPECT_EQ(0, stored->parameter_focus);
    // Three calls, two messages: one of them reaches the device with nothing.
    EXPECT_EQ((std::vector<std::string>{"focus 0", "deviceselected 0"}), heard);
    // A click on a box that does not take the focus itself clears it and selects the device.
    object_method(h.hub(), gensym("wantsfocus"), a);
    object_method(h.hub(), gensym("boxclicked"), stored->owner);
    EXPECT_EQ(0, a->parameter_focus);
    EXPECT_EQ((std::vector<std::string>{"focus 0", "deviceselected 0", "focus 0",
                                        "deviceselected 0"}),
              heard);
    // A null box is ignored, so the log stays at four entries.
    object_method(h.hub(), gensym("boxclicked"), nullptr);
    EXPECT_EQ(4u, heard.size());
    // device and plug are declared after h and are destroyed before it. Their entries are cleared
    // here so the holder object isn't left pointing at freed objects.
    h.clear();
    object_obex_storeflags(h.holderObject(), gensym("##pluginterface##"), nullptr,
                           ZOL_OBJ_FLAG_REF);
    object_obex_storeflags(h.holderObject(), gensym("##plugdevice##"), nullptr, ZOL_OBJ_FLAG_REF);
}

TEST(ParamHub, AnOwnerFreedFirstLeavesItsRecordsToTheirObjects)
{
    Holder h;
    t_param_object *a = h.add({"a"});
    t_param_object *b = h.add({"b"});
    h.gatherSwap();
    // Frees the owner while both records are alive. They must survive it, and a's hub pointer must
    // be null so that freeing the record later doesn't reach for a hub that is gone.
    h.holder.reset();
    EXPECT_TRUE(liveobject_check(a));
    EXPECT_TRUE(liveobject_check(b));
    EXPECT_EQ(nullptr, a->hub);
    h.clear();  // each record is freed once, by its own holder
}

}  // namespace param_hub_test
}  // namespace
