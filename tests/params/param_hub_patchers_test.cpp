// SPDX-License-Identifier: GPL-3.0-or-later
/* The hub in real patchers: hubs made for sub-patchers before they joined their holder are
   dropped at "loadbang_start" when the holder's hub was made during a load, else from the
   queue; the patcher finds a parameter by long name in its hub's name table; a patcher about
   to go leaves placeholders of its parameters; the mapping switch reaches every object; the
   top patcher gets its mapping store; the host device adds its items to a parameter's box
   menu. */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "params/fake_owner.h"
#include "tests/params/value_owner.h"
#include "params/host_doubles.h"
#include "params/param_hub_internal.h"
#include "params/param_object_internal.h"
#include "params/mapping/parameter_map_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/parameters/jpatcher_parameter_lookup.h"
#include "patcher/document/patcher_fixture.h"
#include "patcher/document/uitext/uitext.h"
#include "support/console_capture.h"
#include "support/patcher_new.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/owned_object.h"
#include "support/queue_fixture.h"
#include "zol_eventcontext.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {
namespace param_hub_patchers_test {

using namespace patcher_fixture;
using owned_object::Owned;

class HubPatchers : public PatcherTest {
protected:
    // A top patcher with one sub-patcher that carries a hub of its own.
    void make(bool during_load)
    {
        top = patcher();
        t_object *box = make_box(top, "zpsub");
        ASSERT_NE(nullptr, box);
        sub = jbox_get_object(box);
        ASSERT_TRUE(jpatcher_is(sub));
        ASSERT_EQ(top, jpatcher_get_hubholder(sub));
        Owned<fake_owner::Owner> any{fake_owner::owner_new()};
        ASSERT_NE(nullptr, param_hub_get(&any->ob, 1));  // the hub class exists
        if (during_load) eventcontext_begin(ZOL_EVENT_LOADING, 0, 0, top);
        auto *own = static_cast<t_object *>(object_new(gensym("nobox"), gensym("param_hub"), sub));
        ASSERT_NE(nullptr, own);
        object_obex_store(sub, gensym("_parameter_hub"), own);
        ASSERT_NE(nullptr, param_hub_get(top, 1));
        if (during_load) eventcontext_end();
    }
    bool sub_has_hub()
    {
        t_object *hub = nullptr;
        return object_obex_lookup(sub, gensym("_parameter_hub"), &hub) == ZOL_ERR_NONE && hub;
    }
    t_object *top = nullptr;
    t_object *sub = nullptr;
};

TEST_F(HubPatchers, AHubMadeDuringALoadDropsTheSubHubsAtLoadbangStart)
{
    make(true);
    queue_fixture::drain();
    EXPECT_TRUE(sub_has_hub());  // the load is not over yet
    object_notify(top, gensym("loadbang_start"), nullptr);
    EXPECT_FALSE(sub_has_hub());
}

TEST_F(HubPatchers, AHubMadeOutsideALoadDropsThemFromTheQueue)
{
    make(false);
    EXPECT_TRUE(sub_has_hub());
    queue_fixture::drain();
    EXPECT_FALSE(sub_has_hub());
}

TEST_F(HubPatchers, ThePatcherFindsAParameterInItsHubsNameTable)
{
    t_object *p = patcher();
    Owned<fake_owner::Owner> owner{fake_owner::owner_new()};
    object_obex_storeflags(&owner->ob, gensym("#P"), p, ZOL_OBJ_FLAG_REF);
    Owned<t_param_object> record{param_object_new(&owner->ob)};
    ASSERT_NE(nullptr, record);
    record->parameter_longname = gensym("cutoff");
    ASSERT_EQ(ZOL_ERR_NONE, param_object_loadfn(record.get()));
    EXPECT_EQ(&record->ob, jpatcher_parameter_byname(p, gensym("cutoff")));
    EXPECT_EQ(nullptr, jpatcher_parameter_byname(p, gensym("resonance")));
    record.reset();
    EXPECT_EQ(nullptr, jpatcher_parameter_byname(p, gensym("cutoff")));
}

// A box object with a value and a mapping learn switch, as a box in parameter mode has.
struct ParamBox {
    t_object ob;
    double value;
    char learning;
};

t_class *param_box_class();

void *param_box_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<ParamBox *>(object_alloc(param_box_class()));
    if (x && ac >= 1 && av) x->value = atom_getfloat(av);
    return x;
}

t_zol_err param_box_getvalueof(ParamBox *x, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setfloat(*av, x->value);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err param_box_valueof(ParamBox *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return param_box_getvalueof(x, ac, av);
}

t_zol_err param_box_setvalue(ParamBox *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac >= 1 && av) x->value = atom_getfloat(av);
    return ZOL_ERR_NONE;
}

t_class *param_box_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpparambox", as_method(param_box_new), nullptr,
                                  sizeof(ParamBox), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(param_box_getvalueof), "getvalueof", ZOL_ARG_CANT, 0);
        class_addattr(made, attr_offset_new("learning", gensym("char"), 0, nullptr, nullptr,
                                            offsetof(ParamBox, learning)));
        class_addattr(made, attr_offset_new("valueof", gensym("atom"), 0,
                                            as_method(param_box_valueof),
                                            as_method(param_box_setvalue), 0));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class HubBoxes : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        param_box_class();
        param_object_initclass();
    }
    // A box of patcher whose object holds a registered record of that name; the object owns
    // the record, as a box in parameter mode does.
    t_object *param_box(t_object *patcher, const char *name, double value)
    {
        t_object *box = make_box(patcher, "zpparambox " + std::to_string(value));
        if (!box) return nullptr;
        t_object *object = jbox_get_object(box);
        t_param_object *p = param_object_new(object);
        if (!p) return nullptr;
        p->parameter_longname = gensym(name);
        object_obex_store(object, gensym("_parameter"), &p->ob);
        param_object_loadfn(p);
        return object;
    }
    static t_param_object *record_of(t_object *object)
    {
        t_object *p = nullptr;
        object_obex_lookup(object, gensym("_parameter"), &p);
        return reinterpret_cast<t_param_object *>(p);
    }
    static bool named(t_object *hub, const char *name)
    {
        t_object *value = nullptr;
        t_hashtab *names = param_hub_nametable(hub);
        return names && hashtab_lookup(names, gensym(name), &value) == ZOL_ERR_NONE && value;
    }
    // A box in a new top patcher whose hub restored what fill saved for the box's path.
    t_object *saved_box(const std::string &text,
                        const std::function<void(t_dictionary *, t_symbol *)> &fill)
    {
        t_object *top = patcher();
        t_object *box = make_box(top, text);
        if (!box) return nullptr;
        t_object *hub = param_hub_get(top, 1);
        if (!hub) return nullptr;
        t_dictionary *saved = dictionary_new();
        fill(saved, jbox_get_boxpath(box));
        object_method(hub, gensym("restorefromdictionary"), saved);
        object_free(saved);
        return box;
    }
    // The saved names of a parameter, and its value when value is set.
    static void save_names(t_dictionary *saved, t_symbol *path, const char *longname,
                           const char *shortname, t_atom_long order, const double *value)
    {
        t_atom entry[4];
        atom_setsym(entry, gensym(longname));
        atom_setsym(entry + 1, gensym(shortname));
        atom_setlong(entry + 2, order);
        t_atom_long n = 3;
        if (value) {
            t_atom v;
            atom_setfloat(&v, *value);
            atom_setobj(entry + n++, atomarray_new(1, &v));
        }
        t_atomarray *names = atomarray_new(n, entry);
        atomarray_flags(names, ZOL_ATOMARRAY_OWNS_OBJECTS);
        dictionary_appendatomarray(saved, path, reinterpret_cast<t_object *>(names));
    }
};

TEST_F(HubBoxes, APatcherAboutToGoLeavesPlaceholdersTheNextGatherFrees)
{
    t_object *top = patcher();
    t_object *a = param_box(top, "a", 3);
    t_object *sub = jbox_get_object(make_box(top, "zpsub"));
    ASSERT_TRUE(jpatcher_is(sub));
    t_object *b = param_box(sub, "b", 7);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    t_object *hub = param_hub_get(top, 0);
    ASSERT_NE(nullptr, hub);
    object_method(hub, gensym("gather"), nullptr);
    object_method(hub, gensym("swap"));
    t_param_object *pa = record_of(a), *pb = record_of(b);
    object_method(sub, gensym("preparetofree"));
    EXPECT_EQ(pa, record_of(a));  // only the patcher that goes, and what is below it
    EXPECT_EQ(nullptr, record_of(b));
    EXPECT_EQ(nullptr, pb->owner);
    EXPECT_EQ(2, pb->parameter_bogus);
    ASSERT_EQ(1, pb->saved_value_count);
    EXPECT_EQ(7.0, atom_getfloat(pb->saved_value));
    ASSERT_NE(nullptr, pb->saved_boxpath);
    EXPECT_STRNE("", pb->saved_boxpath->s_name);
    EXPECT_TRUE(named(hub, "b"));  // until the next gather
    object_method(top, gensym("preparetofree"));
    EXPECT_EQ(2, pa->parameter_bogus);
    EXPECT_EQ(3.0, atom_getfloat(pa->saved_value));
    object_method(hub, gensym("gather"), nullptr);
    object_method(hub, gensym("swap"));
    EXPECT_FALSE(named(hub, "a"));
    EXPECT_FALSE(named(hub, "b"));
    t_atom_long count = -1;
    object_method(hub, gensym("getparamcount"), &count);
    EXPECT_EQ(0, count);
}

// The names, order and settings saved for a box reach the record made for it later, once;
// with "inherited_shortname" the record derives its short name from the long name.
TEST_F(HubBoxes, SavedValuesForABoxPathReachTheRecordMadeForItLater)
{
    for (const bool inherited : {false, true}) {
        SCOPED_TRACE(inherited);
        const auto fill = [inherited](t_dictionary *saved, t_symbol *path) {
            save_names(saved, path, "cutoff", "cut", 3, nullptr);
            t_dictionary *settings = dictionary_new();
            dictionary_appendlong(settings, gensym("parameter_steps"), 9);
            dictionary_appendlong(settings, gensym("parameter_order"), 77);  // names' order wins
            t_dictionary *all = dictionary_new();
            dictionary_appenddictionary(all, path, reinterpret_cast<t_object *>(settings));
            dictionary_appenddictionary(saved, gensym("parameter_overrides"),
                                        reinterpret_cast<t_object *>(all));
            if (inherited) dictionary_appendlong(saved, gensym("inherited_shortname"), 1);
        };
        t_object *box = saved_box("zpparambox 1", fill);
        ASSERT_NE(nullptr, box);
        t_symbol *path = jbox_get_boxpath(box);
        t_object *hub = param_hub_get(jbox_get_patcher(box), 0);
        t_object *object = jbox_get_object(box);
        t_param_object *p = param_object_new(object);
        ASSERT_NE(nullptr, p);
        object_obex_store(object, gensym("_parameter"), &p->ob);
        EXPECT_EQ(ZOL_ERR_NONE, param_object_loadfn(p));
        EXPECT_TRUE(p->registered);
        EXPECT_EQ(gensym("cutoff"), p->parameter_longname);
        EXPECT_EQ(gensym(inherited ? "cutoff" : "cut"), p->parameter_shortname);
        EXPECT_EQ(3, p->parameter_order);
        EXPECT_EQ(9, p->parameter_steps);
        ASSERT_NE(nullptr, p->overrides);
        EXPECT_TRUE(dictionary_hasentry(p->overrides, gensym("parameter_steps")));
        EXPECT_TRUE(named(hub, "cutoff"));
        // Taken once: outside a load and without a placeholder the path has no answer.
        t_dictionary *out = nullptr;
        EXPECT_EQ(nullptr, object_method(hub, gensym("getcachedvalsforboxpath"), path, &out));
        EXPECT_EQ(nullptr, out);
        // Saving still writes what was restored.
        EXPECT_EQ(1, reinterpret_cast<t_ptr_int>(object_method(hub, gensym("hasparameters"))));
        object_free(p);
    }
}

// A placeholder answers for the box path it stood for only while a patcher loads: its names,
// order and kept value, and its overrides.
TEST_F(HubBoxes, APlaceholderAnswersForItsBoxPathDuringALoad)
{
    t_object *top = patcher();
    t_object *sub = jbox_get_object(make_box(top, "zpsub"));
    ASSERT_TRUE(jpatcher_is(sub));
    t_object *b = param_box(sub, "b", 7);
    ASSERT_NE(nullptr, b);
    t_param_object *pb = record_of(b);
    pb->parameter_shortname = gensym("bee");
    pb->parameter_order = 4;
    pb->overrides = dictionary_new();
    dictionary_appendlong(pb->overrides, gensym("parameter_steps"), 5);
    t_object *hub = param_hub_get(top, 0);
    object_method(hub, gensym("gather"), nullptr);
    object_method(hub, gensym("swap"));
    object_method(sub, gensym("preparetofree"));
    ASSERT_EQ(2, pb->parameter_bogus);
    t_symbol *path = pb->saved_boxpath;
    ASSERT_NE(nullptr, path);
    t_dictionary *out = nullptr;
    EXPECT_EQ(nullptr, object_method(hub, gensym("getcachedvalsforboxpath"), path, &out));
    eventcontext_begin(ZOL_EVENT_LOADING, 0, 0, top);
    auto *answer = static_cast<t_atomarray *>(
        object_method(hub, gensym("getcachedvalsforboxpath"), path, &out));
    EXPECT_EQ(nullptr, object_method(hub, gensym("getcachedvalsforboxpath"), gensym("nowhere"),
                                     nullptr));
    eventcontext_end();
    ASSERT_NE(nullptr, answer);
    t_atom_long n = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(answer, &n, &av);
    ASSERT_EQ(4, n);
    EXPECT_EQ(gensym("b"), atom_getsym(av));
    EXPECT_EQ(gensym("bee"), atom_getsym(av + 1));
    EXPECT_EQ(4, atom_getlong(av + 2));
    auto *value = reinterpret_cast<t_atomarray *>(atom_getobj(av + 3));
    ASSERT_NE(nullptr, value);
    t_atom_long vn = 0;
    t_atom *vv = nullptr;
    atomarray_getatoms(value, &vn, &vv);
    ASSERT_EQ(1, vn);
    EXPECT_EQ(7.0, atom_getfloat(vv));
    ASSERT_NE(nullptr, out);
    t_atom_long steps = 0;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(out, gensym("parameter_steps"), &steps));
    EXPECT_EQ(5, steps);
    object_free(out);
    object_free(answer);  // with the value it holds
    // Inside the controller's "Paste Replace" step too, by the step's own name in any language.
    t_object *controller = jpatcher_get_controller(top);
    ASSERT_NE(nullptr, controller);
    object_method(controller, gensym("begintransaction"), "pastereplace");
    answer = static_cast<t_atomarray *>(
        object_method(hub, gensym("getcachedvalsforboxpath"), path, nullptr));
    object_method(controller, gensym("canceltransaction"), nullptr);
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(4, atomarray_getsize(answer));
    object_free(answer);
    object_method(controller, gensym("begintransaction"), "Paste");
    EXPECT_EQ(nullptr, object_method(hub, gensym("getcachedvalsforboxpath"), path, nullptr));
    object_method(controller, gensym("canceltransaction"), nullptr);
}

TEST_F(HubBoxes, PlaceholdersNeverGatheredGoWithTheHub)
{
    t_object *top = patcher();
    ASSERT_NE(nullptr, param_box(top, "a", 1));
    t_object *hub = param_hub_get(top, 0);
    EXPECT_EQ(nullptr, object_method(hub, gensym("bogusify"), nullptr));
    object_method(top, gensym("preparetofree"));
    EXPECT_TRUE(named(hub, "a"));
}  // the patcher frees its hub, which frees the placeholder: the leak check sees it

TEST_F(HubBoxes, EnableMappingSwitchesLearningOfEveryObjectBelowTheHolder)
{
    t_object *top = patcher();
    t_object *a = param_box(top, "a", 0);
    t_object *sub = jbox_get_object(make_box(top, "zpsub"));
    t_object *b = param_box(sub, "b", 0);
    ASSERT_NE(nullptr, b);
    t_object *hub = param_hub_get(top, 0);
    object_method(hub, gensym("enablemapping"), reinterpret_cast<void *>(1));
    EXPECT_EQ(1, reinterpret_cast<ParamBox *>(a)->learning);
    EXPECT_EQ(1, reinterpret_cast<ParamBox *>(b)->learning);
    object_method(hub, gensym("enablemapping"), nullptr);
    EXPECT_EQ(0, reinterpret_cast<ParamBox *>(a)->learning);
    EXPECT_EQ(0, reinterpret_cast<ParamBox *>(b)->learning);
}

TEST_F(HubBoxes, AHubGivesItsTopPatcherAMappingStoreOnce)
{
    t_object *top = patcher();
    EXPECT_EQ(nullptr, parameter_map_get(top, 0));
    ASSERT_NE(nullptr, param_hub_get(top, 1));
    t_object *store = parameter_map_get(top, 0);
    ASSERT_NE(nullptr, store);
    EXPECT_EQ(gensym("_parameter_map"), object_classname(store));
    t_object *sub = jbox_get_object(make_box(top, "zpsub"));
    parameter_map_ensure(sub);
    EXPECT_EQ(store, parameter_map_get(sub, 0));  // the top patcher's
    EXPECT_EQ(nullptr, parameter_map_get(nullptr, 1));
}

TEST_F(HubBoxes, TheHostDeviceAddsItsItemsToAnAutomatedParametersMenu)
{
    const t_jpatcher_paramhooks *hooks = jpatcher_getparamhooks();
    ASSERT_EQ(&param_object_contextmenu_items, hooks->contextmenu_items);
    ASSERT_EQ(&param_object_contextmenu_action, hooks->contextmenu_action);
    t_object *top = patcher();
    std::vector<std::string> heard;
    Owned<host_doubles::Device> device{
        static_cast<host_doubles::Device *>(object_alloc(host_doubles::device_class()))};
    device->heard = &heard;
    object_obex_storeflags(top, gensym("##plugdevice##"), &device->ob, ZOL_OBJ_FLAG_REF);
    struct Case {
        const char *name;
        char enable, invisible;
        int32_t items;
    };
    const Case cases[] = {{"automated", 1, 0, 2}, {"mode off", 0, 0, 0}, {"stored only", 1, 1, 0}};
    std::vector<Owned<fake_owner::Owner>> owners;
    std::vector<Owned<t_param_object>> records;
    for (const Case &c : cases) {
        owners.emplace_back(fake_owner::owner_new());
        t_object *owner = &owners.back()->ob;
        owners.back()->parameter_enable = c.enable;
        object_obex_storeflags(owner, gensym("#P"), top, ZOL_OBJ_FLAG_REF);
        records.emplace_back(param_object_new(owner));
        t_param_object *p = records.back().get();
        p->parameter_longname = gensym(c.name);
        p->parameter_invisible = c.invisible;
        object_obex_storeflags(owner, gensym("_parameter"), &p->ob, ZOL_OBJ_FLAG_REF);
        param_object_loadfn(p);
    }
    t_object *hub = param_hub_get(top, 0);
    object_method(hub, gensym("gather"), nullptr);
    object_method(hub, gensym("swap"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        heard.clear();
        t_symbol *labels[4] = {};
        t_symbol *shortcuts[4] = {};
        char ticks[4] = {};
        t_object *owner = &owners[i]->ob;
        const int32_t index = records[i]->parameter_index;
        EXPECT_EQ(cases[i].items, hooks->contextmenu_items(owner, 4, labels, shortcuts, ticks));
        hooks->contextmenu_action(owner, 1);
        if (cases[i].items == 0) {
            EXPECT_EQ(nullptr, labels[0]);
            EXPECT_TRUE(heard.empty());
            continue;
        }
        EXPECT_EQ(gensym(("Map " + std::to_string(index)).c_str()), labels[1]);
        EXPECT_EQ(1, ticks[1]);
        EXPECT_EQ((std::vector<std::string>{"contextmenu_items " + std::to_string(index),
                                            "contextmenu_action " + std::to_string(index) +
                                                " 1"}),
                  heard);
    }
    t_symbol *labels[1] = {};
    t_symbol *shortcuts[1] = {};
    char ticks[1] = {};
    EXPECT_EQ(1, hooks->contextmenu_items(&owners[0]->ob, 1, labels, shortcuts, ticks));
    EXPECT_NE(labels, device->menu_labels);  // too small for the device: it fills its own
    EXPECT_EQ(0, hooks->contextmenu_items(nullptr, 4, labels, shortcuts, ticks));
    {
        // A menu's full tables go to the device itself.
        std::vector<t_symbol *> all_labels(256), all_shortcuts(256);
        std::vector<char> all_ticks(256);
        EXPECT_EQ(2, hooks->contextmenu_items(&owners[0]->ob, 256, all_labels.data(),
                                              all_shortcuts.data(), all_ticks.data()));
        EXPECT_EQ(all_labels.data(), device->menu_labels);
        EXPECT_EQ(gensym(("Map " + std::to_string(records[0]->parameter_index)).c_str()),
                  all_labels[1]);
        EXPECT_EQ(1, all_ticks[1]);
    }
    records.clear();
    owners.clear();
    object_obex_storeflags(top, gensym("##plugdevice##"), nullptr, ZOL_OBJ_FLAG_REF);
}

// A parameter below a patcher loaded from a file (and not the hub's own) lies in an
// abstraction; one in the holder itself, or below plain sub-patchers, does not.
TEST_F(HubBoxes, ParametersBelowAFilePatcherLieInAnAbstraction)
{
    t_object *top = patcher();
    object_method(top, gensym("filename"), const_cast<char *>("top.zolpat"), nullptr, nullptr);
    t_object *plain = jbox_get_object(make_box(top, "zpsub"));
    t_object *loaded = jbox_get_object(make_box(top, "zpsub"));
    ASSERT_TRUE(jpatcher_is(plain));
    ASSERT_TRUE(jpatcher_is(loaded));
    object_method(loaded, gensym("filename"), const_cast<char *>("inner.zolpat"), nullptr, nullptr);
    t_object *deeper = jbox_get_object(make_box(loaded, "zpsub"));
    ASSERT_TRUE(jpatcher_is(deeper));
    const struct {
        const char *name;
        t_object *patcher;
        char want;
    } cases[] = {{"in the holder", top, 0}, {"below a plain one", plain, 0},
                 {"in a loaded one", loaded, 1}, {"below a loaded one", deeper, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *object = param_box(c.patcher, c.name, 1);
        ASSERT_NE(nullptr, object);
        t_param_object *p = record_of(object);
        EXPECT_TRUE(p->registered);
        EXPECT_EQ(c.want, p->in_abstraction);
    }
}

// A record's initial value reaches its box when it registers, if it is on and the patcher is
// not being loaded; during a load the saved value comes instead.
TEST_F(HubBoxes, TheInitialValueIsAppliedAtRegistrationOutsideALoad)
{
    struct Case {
        const char *label;
        char enable;
        bool loading;
        double want;
    };
    const Case cases[] = {{"fresh", 1, false, 5}, {"initial off", 0, false, 1},
                          {"loading", 1, true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *top = patcher();
        t_object *object = jbox_get_object(make_box(top, "zpparambox 1"));
        ASSERT_NE(nullptr, object);
        t_param_object *p = param_object_new(object);
        ASSERT_NE(nullptr, p);
        p->parameter_longname = gensym("start");
        p->parameter_mmax = p->parameter_lmax = 10;
        t_atom five;
        atom_setfloat(&five, 5);
        p->parameter_initial = atomarray_new(1, &five);
        p->parameter_initial_enable = c.enable;
        object_obex_store(object, gensym("_parameter"), &p->ob);
        if (c.loading) eventcontext_begin(ZOL_EVENT_LOADING, 0, 0, top);
        EXPECT_EQ(ZOL_ERR_NONE, param_object_loadfn(p));
        if (c.loading) eventcontext_end();
        EXPECT_TRUE(p->registered);
        EXPECT_EQ(c.want, reinterpret_cast<ParamBox *>(object)->value);
    }
}

// Any object finds its device host by its kind: a hub through its holder, a record through its
// owner's patcher, anything else through its own patcher; the host application's device
// classes are told apart from others, and from the runtime's own device.
TEST_F(HubBoxes, ObjectsOfEveryKindFindTheirDeviceHost)
{
    static t_class *const own_device = host_doubles::tilde_class();
    static t_class *const other_stage =
        host_doubles::made_class<host_doubles::Host>("qdr_device", host_doubles::add_host_methods);
    struct Case {
        const char *label;
        t_class *device;
        int32_t stage, own;
    };
    const Case cases[] = {{"the host application's", host_doubles::stage_class(), 1, 0},
                          {"the host application's other", other_stage, 1, 0},
                          {"another host's", host_doubles::other_host_class(), 0, 0},
                          {"the runtime's own", own_device, 0, 1},
                          {"none", nullptr, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *top = patcher();
        Owned<host_doubles::Host> host{
            c.device ? static_cast<host_doubles::Host *>(object_alloc(c.device)) : nullptr};
        if (host)
            object_obex_storeflags(top, gensym("##plugdevice##"), &host->ob, ZOL_OBJ_FLAG_REF);
        t_object *plain = jbox_get_object(make_box(top, "zpparambox 1"));  // no record
        t_object *owned = param_box(top, "p", 2);
        ASSERT_NE(nullptr, plain);
        ASSERT_NE(nullptr, owned);
        t_object *hub = param_hub_get(top, 0);
        ASSERT_NE(nullptr, hub);
        for (t_object *o : {plain, owned, &record_of(owned)->ob, hub}) {
            EXPECT_EQ(host ? &host->ob : nullptr, param_getplugdevice(o, nullptr));
            EXPECT_EQ(c.stage, object_parameter_is_in_Stage(o)) << object_classname(o)->s_name;
            EXPECT_EQ(c.own, object_parameter_is_in_zoltilde(o)) << object_classname(o)->s_name;
        }
        EXPECT_EQ(c.stage, c.device ? param_device_class_is_stage(c.device) : 0);
        object_obex_storeflags(top, gensym("##plugdevice##"), nullptr, ZOL_OBJ_FLAG_REF);
    }
    Owned<fake_owner::Owner> loose{fake_owner::owner_new()};  // in no patcher
    EXPECT_EQ(nullptr, param_getplugdevice(&loose->ob, nullptr));
    EXPECT_EQ(0, object_parameter_is_in_Stage(&loose->ob));
    EXPECT_EQ(0, object_parameter_is_in_Stage(nullptr));
    EXPECT_EQ(0, object_parameter_is_in_zoltilde(nullptr));
    EXPECT_EQ(0, param_device_class_is_stage(nullptr));
}

// A box class that shows its value: registered in "box", it becomes a parameter class.
struct ValueBox {
    t_object ob;
    double value;
};

t_class *value_box_class();

void *value_box_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(value_box_class());
}

t_class *value_box_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpvaluebox", as_method(value_box_new), nullptr,
                                  sizeof(ValueBox), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(value_owner::getvalueof<ValueBox>), "getvalueof",
                        ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(value_owner::setvalueof<ValueBox>), "setvalueof",
                        ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Switched into parameter mode, a box without a scripting name gets a unique one; with the
// names linked the long name follows it, and the parameter registers under it.
TEST_F(HubBoxes, ParameterModeNamesTheBoxAndLinksTheNames)
{
    value_box_class();
    t_object *top = patcher();
    t_object *box1 = make_box(top, "zpvaluebox");
    t_object *box2 = make_box(top, "zpvaluebox");
    ASSERT_NE(nullptr, box1);
    ASSERT_NE(nullptr, box2);
    t_object *a = jbox_get_object(box1);
    t_object *b = jbox_get_object(box2);
    object_attr_setlong(a, gensym("parameter_enable"), 1);
    object_attr_setlong(b, gensym("parameter_enable"), 1);
    t_symbol *name_a = jbox_get_varname(box1);
    t_symbol *name_b = jbox_get_varname(box2);
    ASSERT_NE(nullptr, name_a);
    ASSERT_NE(nullptr, name_b);
    EXPECT_EQ(0, std::string(name_a->s_name).rfind("zpvaluebox", 0));
    EXPECT_NE(name_a, name_b);
    t_object *valueof = object_attr_get(a, gensym("valueof"));
    ASSERT_NE(nullptr, valueof);
    EXPECT_EQ(name_a, object_attr_getsym(valueof, gensym("parameter_scriptname")));
    object_attr_setlong(valueof, gensym("parameter_linknames"), 1);
    t_param_object *p = record_of(a);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(name_a, p->parameter_longname);
    EXPECT_TRUE(p->registered);
    EXPECT_TRUE(named(param_hub_get(top, 0), name_a->s_name));
    // A new scripting name is the box's; the linked long name follows it.
    t_atom a_name;
    atom_setsym(&a_name, gensym("cutoff"));
    object_attr_setvalueof(valueof, gensym("parameter_scriptname"), 1, &a_name);
    EXPECT_EQ(gensym("cutoff"), jbox_get_varname(box1));
    EXPECT_EQ(gensym("cutoff"), p->parameter_longname);
    // The path of a box in the top patcher is its id.
    t_symbol *path = object_attr_getsym(valueof, gensym("parameter_path"));
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(jbox_get_id(box1), path);
    // Linked again without a scripting name, the box takes the long name as its name; with
    // both names empty the box stays unnamed.
    t_object *valueof_b = object_attr_get(b, gensym("valueof"));
    ASSERT_NE(nullptr, valueof_b);
    object_attr_setsym(box2, gensym("varname"), gensym(""));
    t_param_object *pb = record_of(b);
    pb->parameter_longname = gensym("resonance");
    object_attr_setlong(valueof_b, gensym("parameter_linknames"), 1);
    EXPECT_EQ(gensym("resonance"), jbox_get_varname(box2));
    EXPECT_EQ(gensym("resonance"), pb->parameter_longname);
    object_attr_setsym(box2, gensym("varname"), gensym(""));
    pb->parameter_longname = gensym("");
    object_attr_setlong(valueof_b, gensym("parameter_linknames"), 1);
    EXPECT_EQ(1, pb->parameter_linknames);
    EXPECT_EQ(gensym(""), jbox_get_varname(box2));
    EXPECT_EQ(gensym(""), pb->parameter_longname);
    // The records are their owners' to free, as a class in parameter mode frees them.
    object_free(record_of(a));
    object_free(record_of(b));
}

// A value box whose object writes its help name: the name an object box gets in parameter
// mode is built on that name.
struct HelpedBox {
    t_object ob;
    double value;
};

t_class *helped_box_class();

void *helped_box_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(helped_box_class());
}

void *helped_box_helpname(HelpedBox *, char *name) noexcept
{
    std::strcpy(name, "zphelp");
    return nullptr;
}

t_class *helped_box_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zphelpedbox", as_method(helped_box_new), nullptr,
                                  sizeof(HelpedBox), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(value_owner::getvalueof<HelpedBox>), "getvalueof",
                        ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(value_owner::setvalueof<HelpedBox>), "setvalueof",
                        ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(helped_box_helpname), "helpname", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

TEST_F(HubBoxes, TheUniqueNameOfAnObjectBoxComesFromItsHelpName)
{
    helped_box_class();
    t_object *top = patcher();
    t_object *box1 = make_box(top, "zphelpedbox");
    t_object *box2 = make_box(top, "zphelpedbox");
    ASSERT_NE(nullptr, box1);
    ASSERT_NE(nullptr, box2);
    object_attr_setlong(jbox_get_object(box1), gensym("parameter_enable"), 1);
    object_attr_setlong(jbox_get_object(box2), gensym("parameter_enable"), 1);
    t_symbol *one = jbox_get_varname(box1);
    t_symbol *two = jbox_get_varname(box2);
    ASSERT_NE(nullptr, one);
    ASSERT_NE(nullptr, two);
    EXPECT_EQ(0, std::string(one->s_name).rfind("zphelp", 0)) << one->s_name;
    EXPECT_NE(0, std::string(one->s_name).rfind("zphelpedbox", 0)) << one->s_name;
    EXPECT_NE(one, two);
    object_free(record_of(jbox_get_object(box1)));
    object_free(record_of(jbox_get_object(box2)));
}

// The owner removed inside an edit that puts something in its place leaves a stale record
// that keeps its own settings (3); any other removal one whose settings are taken over (2).
TEST_F(HubBoxes, TheEditRemovingTheOwnerDecidesTheStaleState)
{
    struct Case {
        const char *key;
        bool in_parent;
        int32_t want;
    };
    const Case cases[] = {{nullptr, false, 2},       {"replace", false, 3},
                          {"Encapsulate", false, 3}, {"De-encapsulate", true, 3},
                          {"De-encapsulate", false, 2}, {"Prototype", false, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key ? c.key : "none");
        t_object *top = patcher();
        t_object *sub = jbox_get_object(make_box(top, "zpsub"));
        ASSERT_TRUE(jpatcher_is(sub));
        t_object *object = param_box(sub, "gain", 1);
        ASSERT_NE(nullptr, object);
        t_param_object *p = record_of(object);
        t_object *edited = c.in_parent ? top : sub;
        t_object *controller = jpatcher_get_controller(edited);
        ASSERT_NE(nullptr, controller);
        if (c.key) {
            const char *text = nullptr;
            uitext_lookup(gensym("transactions"), gensym(c.key), &text);
            const std::string name = std::string("Edit ") + (text ? text : c.key);
            object_method(controller, gensym("begintransaction"), name.c_str());
        }
        param_object_bogusify(p);
        if (c.key) object_method(controller, gensym("canceltransaction"), nullptr);
        EXPECT_EQ(c.want, p->parameter_bogus);  // the object's table frees it
    }
}

// A value-showing box saves its parameter switch (its mapping switch only when off), and in
// parameter mode its settings as the saved attributes of "valueof".
TEST_F(HubBoxes, AValueBoxSavesItsParameterSwitchAndSettings)
{
    value_box_class();
    t_object *top = patcher();
    t_object *box = make_box(top, "zpvaluebox");
    ASSERT_NE(nullptr, box);
    t_object *object = jbox_get_object(box);
    {
        t_dictionary *d = dictionary_new();
        object_method(box, gensym("appendtodictionary"), d);
        t_dictionary *saved = inner(d, "saved_object_attributes");
        ASSERT_NE(nullptr, saved);
        t_atom_long enable = -1;
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(saved, gensym("parameter_enable"), &enable));
        EXPECT_EQ(0, enable);
        EXPECT_FALSE(dictionary_hasentry(saved, gensym("parameter_mappable")));
        EXPECT_EQ(nullptr, inner(d, "saved_attribute_attributes"));
        object_free(d);
    }
    object_parameter_init(object, 0);
    object_attr_setlong(object, gensym("parameter_enable"), 1);
    t_object *valueof = object_attr_get(object, gensym("valueof"));
    ASSERT_NE(nullptr, valueof);
    object_attr_setsym(valueof, gensym("parameter_longname"), gensym("drive"));
    object_attr_setlong(valueof, gensym("parameter_steps"), 9);
    t_dictionary *d = dictionary_new();
    object_method(box, gensym("appendtodictionary"), d);
    t_dictionary *settings = inner(inner(d, "saved_attribute_attributes"), "valueof");
    ASSERT_NE(nullptr, settings);
    t_symbol *longname = nullptr;
    dictionary_getsym(settings, gensym("parameter_longname"), &longname);
    EXPECT_EQ(gensym("drive"), longname);
    t_atom_long steps = 0;
    dictionary_getlong(settings, gensym("parameter_steps"), &steps);
    EXPECT_EQ(9, steps);
    EXPECT_FALSE(dictionary_hasentry(settings, gensym("parameter_exponent")));  // at default
    EXPECT_FALSE(dictionary_hasentry(d, gensym("valueof")));  // the value is not saved
    object_free(d);
    object_free(record_of(object));
}

// Loading is told per thread, and for a patcher only by a load of its own top patcher.
TEST_F(HubBoxes, LoadingIsToldForThePatchersBeingLoaded)
{
    t_object *top = patcher();
    t_object *sub = jbox_get_object(make_box(top, "zpsub"));
    t_object *other = patcher();
    EXPECT_FALSE(eventcontext_isloading());
    EXPECT_FALSE(jpatcher_isloading(top));
    eventcontext_begin(ZOL_EVENT_LOADING, 0, 0, top);
    EXPECT_TRUE(eventcontext_isloading());
    EXPECT_TRUE(jpatcher_isloading(top));
    EXPECT_TRUE(jpatcher_isloading(sub));
    EXPECT_FALSE(jpatcher_isloading(other));
    EXPECT_FALSE(jpatcher_isloading(nullptr));
    eventcontext_end();
    EXPECT_FALSE(eventcontext_isloading());
    EXPECT_FALSE(jpatcher_isloading(sub));
}

// A value saved with the names of a box's parameter is its value once the box in parameter
// mode registers.
TEST_F(HubBoxes, ACachedValueReachesTheBoxRegisteredLater)
{
    value_box_class();
    const double value = 64;
    t_object *box = saved_box("zpvaluebox", [&value](t_dictionary *saved, t_symbol *path) {
        save_names(saved, path, "level", "lvl", 2, &value);
    });
    ASSERT_NE(nullptr, box);
    t_object *object = jbox_get_object(box);
    object_attr_setlong(object, gensym("parameter_enable"), 1);
    t_param_object *p = record_of(object);
    ASSERT_NE(nullptr, p);
    object_notify(jbox_get_patcher(box), gensym("loadbang_parameter"), nullptr);  // as a load ends
    EXPECT_TRUE(p->registered);
    EXPECT_EQ(gensym("level"), p->parameter_longname);
    EXPECT_EQ(gensym("lvl"), p->parameter_shortname);
    EXPECT_EQ(2, p->parameter_order);
    EXPECT_EQ(64.0, reinterpret_cast<ValueBox *>(object)->value);  // a Blob: set as it is
    EXPECT_EQ(64.0, object_attr_getfloat(object, gensym("valueof")));
    object_free(p);
}

// The keys of a dictionary in their order.
std::vector<std::string> keys_of(t_dictionary *d)
{
    std::vector<std::string> keys;
    int32_t count = 0;
    t_symbol **all = nullptr;
    if (d && dictionary_getkeys_ordered(d, &count, &all) == ZOL_ERR_NONE && all) {
        for (int32_t i = 0; i < count; ++i) keys.emplace_back(all[i]->s_name);
        dictionary_freekeys(d, count, all);
    }
    return keys;
}

void free_records(t_object *patcher)
{
    for (t_object *box : boxes_of(patcher)) {
        t_object *object = jbox_get_object(box);
        t_object *record = nullptr;
        if (object && object_obex_lookup(object, gensym("_parameter"), &record) == ZOL_ERR_NONE &&
            record)
            object_free(record);
    }
}

// Saved and loaded again, a patcher keeps its parameters' long names, short names and orders
// by box path; its "parameters" entry lists them by path in text order, then the banks and
// the naming key.
TEST_F(HubBoxes, ThePatcherKeepsItsParametersNamesByBoxPath)
{
    value_box_class();
    struct Made {
        const char *id, *longname, *shortname;
        t_atom_long order;
    };
    const Made made[] = {{"obj-9", "gain", "gn", 2},
                         {"obj-10", "cutoff", "cut", 1},
                         {"obj-2", "drive", "drv", 3}};
    t_object *top = patcher();
    for (const Made &m : made) {
        t_object *box = make_box(top, "zpvaluebox", 0, 0, m.id);
        ASSERT_NE(nullptr, box);
        t_object *object = jbox_get_object(box);
        object_attr_setlong(object, gensym("parameter_enable"), 1);
        t_object *valueof = object_attr_get(object, gensym("valueof"));
        ASSERT_NE(nullptr, valueof);
        object_attr_setsym(valueof, gensym("parameter_longname"), gensym(m.longname));
        object_attr_setsym(valueof, gensym("parameter_shortname"), gensym(m.shortname));
        object_attr_setlong(valueof, gensym("parameter_order"), m.order);
        ASSERT_TRUE(record_of(object)->registered);
    }
    // A record's overrides are saved by its box path, their keys in text order.
    t_param_object *gain = nullptr;
    for (t_object *box : boxes_of(top))
        if (jbox_get_id(box) == gensym("obj-9")) gain = record_of(jbox_get_object(box));
    ASSERT_NE(nullptr, gain);
    ASSERT_EQ(nullptr, gain->overrides);
    gain->overrides = dictionary_new();
    dictionary_appendlong(gain->overrides, gensym("parameter_steps"), 5);
    dictionary_appendlong(gain->overrides, gensym("parameter_exponent"), 2);
    t_dictionary *d = dictionary_new();
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_appendtodictionary(top, d));
    t_dictionary *saved = inner(inner(d, "patcher"), "parameters");
    ASSERT_NE(nullptr, saved);
    EXPECT_EQ((std::vector<std::string>{"obj-10", "obj-2", "obj-9", "parameterbanks",
                                        "parameter_overrides", "inherited_shortname"}),
              keys_of(saved));
    EXPECT_EQ((std::vector<std::string>{"parameter_exponent", "parameter_steps"}),
              keys_of(inner(inner(saved, "parameter_overrides"), "obj-9")));
    int32_t n = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(saved, gensym("obj-10"), &n, &av));
    ASSERT_EQ(3, n);
    EXPECT_EQ(gensym("cutoff"), atom_getsym(av));
    EXPECT_EQ(gensym("cut"), atom_getsym(av + 1));
    EXPECT_EQ(1, atom_getlong(av + 2));
    EXPECT_TRUE(keys_of(inner(saved, "parameterbanks")).empty());
    t_object *again = keep(patcher_new_from(reinterpret_cast<t_object *>(d)));
    object_free(d);
    ASSERT_NE(nullptr, again);
    int found = 0;
    for (t_object *box : boxes_of(again)) {
        t_param_object *p = record_of(jbox_get_object(box));
        ASSERT_NE(nullptr, p);
        for (const Made &m : made)
            if (jbox_get_id(box) == gensym(m.id)) {
                SCOPED_TRACE(m.id);
                ++found;
                EXPECT_EQ(gensym(m.longname), p->parameter_longname);
                EXPECT_EQ(gensym(m.shortname), p->parameter_shortname);
                EXPECT_EQ(m.order, p->parameter_order);
            }
    }
    EXPECT_EQ(3, found);
    free_records(again);
    free_records(top);
}

// Without parameter records a patcher writes no "parameters"; with only records whose objects
// went it writes the entry with nothing but the banks and the naming key.
TEST_F(HubBoxes, OnlyRecordsWithObjectsWriteEntries)
{
    t_object *top = patcher();
    ASSERT_NE(nullptr, param_hub_get(top, 1));
    t_dictionary *d = dictionary_new();
    jpatcher_parameters_todictionary(top, d);
    EXPECT_FALSE(dictionary_hasentry(d, gensym("parameters")));
    t_object *sub = jbox_get_object(make_box(top, "zpsub"));
    ASSERT_TRUE(jpatcher_is(sub));
    ASSERT_NE(nullptr, param_box(sub, "b", 7));
    object_method(param_hub_get(top, 0), gensym("gather"), nullptr);
    object_method(param_hub_get(top, 0), gensym("swap"));
    object_method(sub, gensym("preparetofree"));
    jpatcher_parameters_todictionary(top, d);
    EXPECT_EQ((std::vector<std::string>{"parameterbanks", "inherited_shortname"}),
              keys_of(inner(d, "parameters")));
    object_free(d);
}

// A parameter whose box has no id is saved under the empty path, which survives the file's
// JSON text, so that the record of a box asking with that path gets its names back.
TEST_F(HubBoxes, ABoxWithoutIdIsSavedUnderTheEmptyPath)
{
    value_box_class();
    t_object *top = patcher();
    t_object *box = make_box(top, "zpvaluebox", 0, 0, "obj-4");
    ASSERT_NE(nullptr, box);
    t_object *object = jbox_get_object(box);
    object_attr_setlong(object, gensym("parameter_enable"), 1);
    t_object *valueof = object_attr_get(object, gensym("valueof"));
    ASSERT_NE(nullptr, valueof);
    object_attr_setsym(valueof, gensym("parameter_longname"), gensym("lonely"));
    object_attr_setlong(valueof, gensym("parameter_order"), 6);
    auto *held = reinterpret_cast<t_jbox *>(box);
    t_symbol *id = held->b_id;
    held->b_id = gensym("");
    ASSERT_EQ(gensym(""), object_attr_getsym(valueof, gensym("parameter_path")));
    t_dictionary *d = dictionary_new();
    object_method(param_hub_get(top, 0), gensym("appendtodictionary"), d);
    held->b_id = id;
    t_handle text = nullptr;
    ASSERT_EQ(nullptr, object_method(inner(d, "parameters"), gensym("serializeblob"), &text));
    object_free(d);
    ASSERT_NE(nullptr, text);
    t_dictionary *read = dictionary_fromjsontext(*text);
    sysmem_freehandle(text);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ((std::vector<std::string>{"", "parameterbanks", "inherited_shortname"}),
              keys_of(read));
    t_object *other = param_hub_get(patcher(), 1);
    ASSERT_NE(nullptr, other);
    object_method(other, gensym("restorefromdictionary"), read);
    object_free(read);
    auto *answer = static_cast<t_atomarray *>(
        object_method(other, gensym("getcachedvalsforboxpath"), gensym(""), nullptr));
    ASSERT_NE(nullptr, answer);
    t_atom_long n = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(answer, &n, &av);
    ASSERT_EQ(3, n);
    EXPECT_EQ(gensym("lonely"), atom_getsym(av));
    EXPECT_EQ(gensym(""), atom_getsym(av + 1));  // derived again from the long name
    EXPECT_EQ(6, atom_getlong(av + 2));
    object_free(answer);
    free_records(top);
}

// The path of a parameter runs from the top patcher through the ids of the boxes that hold
// it; a holding box without an id ends it there, with an error.
TEST_F(HubBoxes, TheParameterPathRunsThroughTheHoldingBoxes)
{
    value_box_class();
    t_object *top = patcher();
    t_object *holder = make_box(top, "zpsub", 0, 0, "obj-3");
    ASSERT_NE(nullptr, holder);
    t_object *sub = jbox_get_object(holder);
    ASSERT_TRUE(jpatcher_is(sub));
    t_object *box = make_box(sub, "zpvaluebox", 0, 0, "obj-12");
    ASSERT_NE(nullptr, box);
    t_object *object = jbox_get_object(box);
    object_attr_setlong(object, gensym("parameter_enable"), 1);
    t_object *valueof = object_attr_get(object, gensym("valueof"));
    ASSERT_NE(nullptr, valueof);
    EXPECT_EQ(gensym("obj-3::obj-12"), object_attr_getsym(valueof, gensym("parameter_path")));
    object_attr_setsym(valueof, gensym("parameter_path"), gensym("elsewhere"));  // read only
    EXPECT_EQ(gensym("obj-3::obj-12"), object_attr_getsym(valueof, gensym("parameter_path")));
    ConsoleCapture capture;
    auto *held = reinterpret_cast<t_jbox *>(holder);  // the editor never leaves a box without id
    t_symbol *id = held->b_id;
    held->b_id = gensym("");
    EXPECT_EQ(gensym("obj-12"), object_attr_getsym(valueof, gensym("parameter_path")));
    EXPECT_EQ(1u, capture.count("error constructing path for parameter object"));
    held->b_id = id;
    // Ids long enough to pass the most a path holds give the path cut there.
    const std::string outer(1500, 'o'), own(1000, 'i');
    held->b_id = gensym(outer.c_str());
    auto *inner_box = reinterpret_cast<t_jbox *>(box);
    t_symbol *inner_id = inner_box->b_id;
    inner_box->b_id = gensym(own.c_str());
    t_symbol *cut = object_attr_getsym(valueof, gensym("parameter_path"));
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(2047u, std::strlen(cut->s_name));
    EXPECT_EQ(0, std::string(cut->s_name).rfind(outer + "::" + own.substr(0, 545), 0));
    held->b_id = id;
    inner_box->b_id = inner_id;
    free_records(sub);
}

// An object holding patchers of its own, each without a box, that knows each one's number.
struct HostObject {
    t_object ob;
    t_object *inner;
};

t_class *host_object_class();

void *host_object_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<HostObject *>(object_alloc(host_object_class()));
    if (!x) return nullptr;
    x->inner = patcher_new_empty();
    if (x->inner) object_method(x->inner, gensym("setassoc"), x);
    return x;
}

void host_object_free(HostObject *x) noexcept
{
    if (x->inner) object_free(x->inner);
}

// The third instance is the inner patcher; anything else has no number.
void *host_object_getindex(HostObject *x, t_object *patcher) noexcept
{
    return reinterpret_cast<void *>(t_ptr_int{patcher && patcher == x->inner ? 3 : 0});
}

void *host_object_parentpatcher(HostObject *x, t_object **parent) noexcept
{
    if (parent) object_obex_lookup(&x->ob, gensym("#P"), parent);
    return nullptr;
}

t_class *host_object_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zphostobject", as_method(host_object_new),
                                  as_method(host_object_free), sizeof(HostObject), nullptr,
                                  ZOL_ARG_GIMME, 0);
        class_addcodemethod(made, as_method(host_object_getindex), "getindex");
        class_addcodemethod(made, as_method(host_object_parentpatcher), "parentpatcher");
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Through an object that holds numbered patchers, the path gives the holding box's id with
// the patcher's number.
TEST_F(HubBoxes, ThePathThroughANumberedPatcherCarriesItsNumber)
{
    value_box_class();
    host_object_class();
    t_object *top = patcher();
    t_object *holder = make_box(top, "zphostobject", 0, 0, "obj-3");
    ASSERT_NE(nullptr, holder);
    auto *host = reinterpret_cast<HostObject *>(jbox_get_object(holder));
    ASSERT_NE(nullptr, host->inner);
    t_object *box = make_box(host->inner, "zpvaluebox", 0, 0, "obj-12");
    ASSERT_NE(nullptr, box);
    t_object *object = jbox_get_object(box);
    object_attr_setlong(object, gensym("parameter_enable"), 1);
    t_object *valueof = object_attr_get(object, gensym("valueof"));
    ASSERT_NE(nullptr, valueof);
    EXPECT_EQ(gensym("obj-3.3::obj-12"), object_attr_getsym(valueof, gensym("parameter_path")));
    EXPECT_EQ(gensym("obj-3.3::obj-12"), jbox_get_boxpath(box));  // as the box says it
    free_records(host->inner);
}

// A patcher's snapshot holds its hub's value dictionary, and applying it brings the values
// back through the hub.
TEST_F(HubBoxes, APatchersSnapshotCarriesItsHubsValues)
{
    value_box_class();
    t_object *top = patcher();
    t_object *box = make_box(top, "zpvaluebox", 0, 0, "obj-1");
    ASSERT_NE(nullptr, box);
    t_object *object = jbox_get_object(box);
    object_attr_setlong(object, gensym("parameter_enable"), 1);
    t_param_object *p = record_of(object);
    ASSERT_NE(nullptr, p);
    object_attr_setsym(object_attr_get(object, gensym("valueof")), gensym("parameter_longname"),
                       gensym("level"));
    ASSERT_TRUE(p->registered);
    t_object *hub = param_hub_get(top, 0);
    ASSERT_NE(nullptr, hub);
    object_method(hub, gensym("gather"), nullptr);
    object_method(hub, gensym("swap"));
    auto *shown = reinterpret_cast<ValueBox *>(object);
    shown->value = 30;
    t_symbol *classname = nullptr, *kind = nullptr, *name = nullptr;
    t_dictionary *payload = nullptr;
    object_method(top, gensym("createsnapshotpayload"), &classname, &kind, &name, &payload);
    ASSERT_NE(nullptr, payload);
    t_dictionary *blob = inner(inner(inner(payload, "valuedictionary"), "parameter_values"), "blob");
    ASSERT_NE(nullptr, blob);
    int32_t n = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(blob, p->parameter_longname, &n, &av));
    ASSERT_EQ(1, n);
    EXPECT_EQ(30.0, atom_getfloat(av));
    shown->value = 5;
    object_method(top, gensym("applysnapshotpayload"), payload);
    EXPECT_EQ(30.0, shown->value);
    object_free(payload);
    queue_fixture::drain();  // the patcher is marked valid from the queue
    object_free(p);
}

// A remote of the holder: its position comes as "index", kept as its "lastindex".
struct Remote {
    t_object ob;
    t_atom_long lastindex;
    std::vector<t_atom_long> *heard;
};

t_class *remote_class();

void *remote_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<Remote *>(object_alloc(remote_class()));
    if (x && ac >= 1 && av) x->lastindex = atom_getlong(av);
    return x;
}

void *remote_index(Remote *x, void *index) noexcept
{
    const auto v = static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(index));
    if (x->heard) x->heard->push_back(v);
    if (v >= 0) x->lastindex = v;
    return nullptr;
}

t_class *remote_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpremotebox", as_method(remote_new), nullptr, sizeof(Remote),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addcodemethod(made, as_method(remote_index), "index");
        class_addattr(made, attr_offset_new("lastindex", gensym("long"), 0, nullptr, nullptr,
                                            offsetof(Remote, lastindex)));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// The remotes' positions by box path, out and back: every remote hears -1 first, a path that
// resolves nowhere or a position that is no number is skipped, and the positions are dealt out
// again in the order of the restored ones.
TEST_F(HubBoxes, RemotesPositionsGoOutAndBackByBoxPath)
{
    remote_class();
    t_object *top = patcher();
    t_object *hub = param_hub_get(top, 1);
    ASSERT_NE(nullptr, hub);
    std::vector<t_atom_long> heard_a, heard_b;
    t_object *box_a = make_box(top, "zpremotebox 5", 0, 0, "obj-a");
    t_object *box_b = make_box(top, "zpremotebox 1", 0, 0, "obj-b");
    ASSERT_NE(nullptr, box_a);
    ASSERT_NE(nullptr, box_b);
    auto *a = reinterpret_cast<Remote *>(jbox_get_object(box_a));
    auto *b = reinterpret_cast<Remote *>(jbox_get_object(box_b));
    t_hashtab *remotes = hashtab_new(0);
    hashtab_flags(remotes, ZOL_OBJ_FLAG_REF);
    hashtab_store(remotes, gensym("a"), &a->ob);
    hashtab_store(remotes, gensym("b"), &b->ob);
    object_obex_store(top, gensym("_remote_hash"), reinterpret_cast<t_object *>(remotes));
    object_method(hub, gensym("gather"), nullptr);
    object_method(hub, gensym("swap"));
    EXPECT_EQ(1, a->lastindex);  // dealt out by their last positions
    EXPECT_EQ(0, b->lastindex);
    t_handle text = nullptr;
    ASSERT_EQ(nullptr, object_method(hub, gensym("saveremotestojson"), &text));
    ASSERT_NE(nullptr, text);
    t_dictionary *saved = dictionary_fromjsontext(*text);
    sysmem_freehandle(text);
    ASSERT_NE(nullptr, saved);
    EXPECT_EQ((std::vector<std::string>{"obj-b", "obj-a"}), keys_of(saved));
    object_free(saved);
    a->heard = &heard_a;
    b->heard = &heard_b;
    const char *back = R"({ "obj-a" : 4, "obj-b" : "first", "nowhere::obj-9" : 3 })";
    EXPECT_EQ(nullptr, object_method(hub, gensym("restoreremotesfromjson"), back));
    EXPECT_EQ((std::vector<t_atom_long>{-1, 4, 1}), heard_a);  // restored, then dealt out
    EXPECT_EQ((std::vector<t_atom_long>{-1, 0}), heard_b);
    EXPECT_EQ(reinterpret_cast<void *>(-1),
              object_method(hub, gensym("restoreremotesfromjson"), "[ 1 ]"));
    a->heard = b->heard = nullptr;
    object_obex_store(top, gensym("_remote_hash"), nullptr);
}

}  // namespace param_hub_patchers_test
}  // namespace
