// SPDX-License-Identifier: GPL-3.0-or-later
/* The preset box storing and recalling a patcher of three number boxes and a signal number
   box: which objects a store takes (outlet cords include or exclude), what a recall sends and
   outputs, slot numbers out of range, the slots saved in the patcher and loaded again by box
   id, objects freed or replaced after the store, recalls that reach back into the box, and
   groups whose class no longer matches. A recall sends in the patcher's box order, newest box
   first. */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/modules/preset/preset_fixture.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_dictionary.h"
#include "zol_path.h"
#include "zol_patcher.h"
#include "zol_preset.h"

namespace preset_test {

namespace {

using preset_fixture::PresetTest;
using Lines = std::vector<std::string>;

class PresetBox : public PresetTest {};

TEST_F(PresetBox, StoreAndRecallSlotNumbers)
{
    struct Case {
        const char *label;
        std::vector<std::string> messages;  // sent to the box after setting 1 2 3
        Lines heard;                        // after the numbers are changed and the recall
        const char *recall;
    };
    const Case cases[] = {
        {"store 0 on a fresh box stores slot 1 and makes it current", {"store 0"},
         {"3: int 3", "2: int 2", "1: int 1"}, "bang"},
        {"store 0 stores slot 1, which int 1 recalls", {"store 0"},
         {"3: int 3", "2: int 2", "1: int 1", "11: int 1"}, "1"},
        {"store 2049 is ignored", {"store 2049"}, {}, "2049"},
        {"store -1 is ignored", {"store -1"}, {}, "bang"},
        {"an int on an empty slot neither recalls nor outputs", {"store 2"}, {}, "3"},
        {"a float is truncated", {"store 2"}, {"3: int 3", "2: int 2", "1: int 1", "11: int 2"},
         "2.7"},
        {"the last slot", {"store 2048"},
         {"3: int 3", "2: int 2", "1: int 1", "11: int 2048"}, "2048"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        say(b, "clearall");
        setAll(1, 2, 3, 0.5);
        for (const std::string &m : c.messages) say(b, m);
        EXPECT_EQ(Lines{}, heard.take());  // storing outputs nothing
        setAll(7, 8, 9, 0.25);
        say(b, c.recall);
        EXPECT_EQ(c.heard, heard.take());
        EXPECT_DOUBLE_EQ(c.heard.empty() ? 0.25 : 0.5, signal());
    }
}

TEST_F(PresetBox, CordsChooseWhatIsStored)
{
    struct Case {
        const char *label;
        int include;  // number box on outlet 1, -1 none
        int exclude;  // number box on outlet 3, -1 none
        Lines heard;
        double signal;
    };
    const Case cases[] = {
        {"nothing connected: every interface box", -1, -1,
         {"3: int 3", "2: int 2", "1: int 1"}, 0.5},
        {"outlet 1 connected: only what it reaches", 0, -1, {"1: int 1"}, 0.25},
        {"outlet 3 connected: all but what it reaches", -1, 1, {"3: int 3", "1: int 1"}, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *preset = jbox_get_object(b);
        if (c.include >= 0) outlet_add(outlet_nth(preset, 0), jbox_get_object(numbers[c.include]));
        if (c.exclude >= 0) outlet_add(outlet_nth(preset, 2), jbox_get_object(numbers[c.exclude]));
        say(b, "clearall");
        setAll(1, 2, 3, 0.5);
        say(b, "store 1");
        setAll(7, 8, 9, 0.25);
        say(b, "int 1");
        Lines want = c.heard;
        want.push_back("11: int 1");
        EXPECT_EQ(want, heard.take());
        EXPECT_DOUBLE_EQ(c.signal, signal());
        if (c.include >= 0) outlet_rm(outlet_nth(preset, 0), jbox_get_object(numbers[c.include]));
        if (c.exclude >= 0) outlet_rm(outlet_nth(preset, 2), jbox_get_object(numbers[c.exclude]));
    }
}

TEST_F(PresetBox, ClearEmptiesSlots)
{
    struct Case {
        const char *label;
        const char *clear;
        Lines heard;  // recalling slots 1 and 2 after it (slot 2 current)
    };
    const Case cases[] = {
        {"clear 1", "clear 1", {"11: int 2"}},
        {"clear 0 is the current slot", "clear 0", {"11: int 1"}},
        {"clear -1 is all", "clear -1", {}},
        {"clearall", "clearall", {}},
        {"clear 2049 is ignored", "clear 2049", {"11: int 1", "11: int 2"}},
        {"clear -2 is ignored", "clear -2", {"11: int 1", "11: int 2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        say(b, "clearall");
        say(b, "store 1");
        say(b, "store 2");
        say(b, "2");
        heard.take();
        say(b, c.clear);
        say(b, "1");
        say(b, "2");
        Lines got;
        for (const std::string &line : heard.take())
            if (line.rfind("11:", 0) == 0) got.push_back(line);
        EXPECT_EQ(c.heard, got);
    }
}

TEST_F(PresetBox, AnObjectFreedAfterTheStoreIsSkipped)
{
    setAll(1, 2, 3, 0.5);
    say(b, "store 1");
    object_free(numbers[1]);
    numbers[1] = nullptr;
    // Another box made now may reuse the freed memory: it was not stored, so it hears nothing.
    t_object *other = boxAt(p, "number", 200, 200, 50, 22);
    ASSERT_NE(nullptr, other);
    heard.listen(other, 0, 9);
    setAll(7, 8, 9, 0.25);
    say(b, "1");
    EXPECT_EQ((Lines{"3: int 3", "1: int 1", "11: int 1"}), heard.take());
}

TEST_F(PresetBox, ARecallThatReachesBackIntoTheBoxIsIgnoredThere)
{
    // The first number's cord leads back into the box: what it sends during a recall would
    // recall, store or clear, and must do nothing while the box is busy; a number is still
    // output, though nothing is recalled for it.
    outlet_add(outlet_nth(jbox_get_object(numbers[0]), 0), jbox_get_object(b));
    setAll(2, 20, 30, 0.5);
    say(b, "store 1");
    setAll(1, 10, 10, 0.5);
    say(b, "store 2");
    setAll(5, 5, 5, 0.5);
    say(b, "1");  // the first number sends 2 into the box on the way
    EXPECT_EQ((Lines{"3: int 30", "2: int 20", "11: int 2", "1: int 2", "11: int 1"}),
              heard.take());
    // Store and clear coming back round are ignored: slot 2 keeps its numbers, slot 3 stays
    // empty.
    outlet_rm(outlet_nth(jbox_get_object(numbers[0]), 0), jbox_get_object(b));
    t_object *relay = boxAt(p, "message", 300, 20, 60, 22);
    ASSERT_NE(nullptr, relay);
    for (const char *what : {"store 3", "clear 2"}) {
        SCOPED_TRACE(what);
        say(relay, std::string("set ") + what);
        outlet_add(outlet_nth(jbox_get_object(numbers[0]), 0), jbox_get_object(relay));
        outlet_add(outlet_nth(jbox_get_object(relay), 0), jbox_get_object(b));
        setAll(5, 5, 5, 0.5);
        say(b, "1");
        heard.take();
        outlet_rm(outlet_nth(jbox_get_object(numbers[0]), 0), jbox_get_object(relay));
        outlet_rm(outlet_nth(jbox_get_object(relay), 0), jbox_get_object(b));
        setAll(5, 5, 5, 0.5);
        say(b, "2");
        EXPECT_EQ((Lines{"3: int 10", "2: int 10", "1: int 1", "11: int 2"}), heard.take());
        say(b, "3");
        EXPECT_EQ(Lines{}, heard.take());
    }
}

TEST_F(PresetBox, SavedSlotsComeBackByBoxId)
{
    setAll(4, 5, 6, 0.75);
    say(b, "store 3");
    t_dictionary *saved = dictionary_new();
    object_method(jbox_get_object(b), gensym("jsave"), saved);
    ASSERT_TRUE(dictionary_hasentry(saved, gensym("preset_data")));
    // A box with no stored slot saves none.
    t_object *empty = boxAt(p, "preset", 200, 20, 100, 40);
    t_dictionary *none = dictionary_new();
    object_method(jbox_get_object(empty), gensym("jsave"), none);
    EXPECT_FALSE(dictionary_hasentry(none, gensym("preset_data")));
    object_free(none);
    object_free(saved);

    const std::string file = fileNamed("reload.zolpat");
    int16_t path = 0;
    char name[ZOL_PATH_MAX] = "";
    ASSERT_EQ(0, path_frompotentialpathname(file.c_str(), &path, name));
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_saveto(p, nullptr, name, path));
    t_dictionary *d = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_read(name, path, &d));
    t_object *again = keep(patcher_new_from(reinterpret_cast<t_object *>(d)));
    object_free(d);
    ASSERT_NE(nullptr, again);
    // The same boxes in the reloaded patcher, found by their ids.
    t_object *copies[3] = {};
    for (int i = 0; i < 3; ++i) {
        copies[i] = jpatcher_getboxfromid(again, jbox_get_id(numbers[i]));
        ASSERT_NE(nullptr, copies[i]);
    }
    t_object *reloaded = jpatcher_getboxfromid(again, jbox_get_id(b));
    ASSERT_NE(nullptr, reloaded);
    message_fixture::Listener copyheard;
    copyheard.listen(copies[0], 0, 1);
    copyheard.listen(copies[2], 0, 3);
    object_free(copies[1]);  // deleted before the recall: skipped
    object_method(again, gensym("loadbang"));
    say(reloaded, "3");
    EXPECT_EQ((Lines{"3: int 6", "1: int 4"}), copyheard.take());
    EXPECT_EQ(Lines{}, heard.take());  // the originals hear nothing
}

TEST_F(PresetBox, GroupsWhoseClassDiffersAreSkipped)
{
    t_symbol *first = jbox_get_id(numbers[0]), *second = jbox_get_id(numbers[1]);
    const std::string text = std::string("{ \"preset_data\" : [ { \"number\" : 2, \"data\" : [ ") +
                             "5, \"" + first->s_name + "\", \"number\", \"int\", 42, " +
                             "5, \"" + second->s_name + "\", \"flonum\", \"int\", 43 ] } ] }";
    loadData(text);
    say(b, "2");
    EXPECT_EQ((Lines{"1: int 42", "11: int 2"}), heard.take());
}

TEST_F(PresetBox, SavedSlotsAboveTheLastAreSkippedWithAWarning)
{
    const std::string id = jbox_get_id(numbers[0])->s_name;
    const std::string text = "{ \"preset_data\" : [ { \"number\" : 5000, \"data\" : [ 5, \"" + id +
                             "\", \"number\", \"int\", 1 ] }, { \"number\" : 0, \"data\" : [ 5, \"" +
                             id + "\", \"number\", \"int\", 2 ] }, { \"number\" : 4 }, " +
                             "{ \"number\" : 6, \"data\" : [ 5, \"" + id +
                             "\", \"number\", \"int\", 3 ] } ] }";
    ConsoleCapture console;
    loadData(text);
    EXPECT_EQ(1u, console.count("slot 5000 out of range, skipped")) << console.joined();
    for (const char *slot : {"5000", "4", "1"}) say(b, slot);
    EXPECT_EQ(Lines{}, heard.take());
    say(b, "6");
    EXPECT_EQ((Lines{"1: int 3", "11: int 6"}), heard.take());
}

TEST_F(PresetBox, BadGroupCountsEndTheSavedSlot)
{
    const std::string id = jbox_get_id(numbers[0])->s_name;
    struct Case {
        const char *label;
        std::string data;
        const char *posted, *debug;
    };
    const Case cases[] = {
        {"a count given as a word", "\"five\", \"" + id + "\", \"number\", \"int\", 1",
         "five: bad number", nullptr},
        {"a group that would start at the last atom",
         "5, \"" + id + "\", \"number\", \"int\", 1, 3", nullptr, "overwrite detected\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        say(b, "clearall");
        const std::string text =
            "{ \"preset_data\" : [ { \"number\" : 1, \"data\" : [ " + c.data + " ] } ] }";
        loadData(text);
        ConsoleCapture console;
        t_dictionary *saved = dictionary_new();
        object_method(jbox_get_object(b), gensym("jsave"), saved);
        EXPECT_TRUE(dictionary_hasentry(saved, gensym("preset_data")));  // the slot is kept
        object_free(saved);
        if (c.posted) {
            EXPECT_LE(1u, console.count(c.posted)) << console.joined();
        }
        if (c.debug) {
            EXPECT_EQ(1u, console.debugCount(c.debug));
        }
    }
}

TEST_F(PresetBox, OldStyleArgumentsBecomeTheCreationDictionary)
{
    t_class *c = class_findbyname(gensym("box"), gensym("preset"));
    ASSERT_NE(nullptr, c);
    t_atom args[4];
    for (int i = 0; i < 4; ++i) atom_setlong(&args[i], 10 * (i + 1));
    int32_t owned = 0;
    t_dictionary *d = object_dictionary_fromnewargs(p, c, 4, args, 0, &owned);
    ASSERT_NE(nullptr, d);
    int32_t count = 0;
    t_atom *rect = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d, gensym("patching_rect"), &count, &rect));
    ASSERT_EQ(4, count);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(10 * (i + 1), atom_getlong(&rect[i])) << i;
    struct Want {
        const char *key;
        t_atom_long value;
    };
    for (const Want &w : {Want{"bubblesize", 8}, Want{"margin", 4}, Want{"spacing", 2}}) {
        t_atom_long got = -1;
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(d, gensym(w.key), &got)) << w.key;
        EXPECT_EQ(w.value, got) << w.key;
    }
    if (owned) object_free(d);
}

// An object outside the patcher's boxes, reached through outlet 1: it describes itself both
// through the slot bound while it stores and through the exported call.
struct Describer {
    t_object ob;
};

std::vector<std::string> &described()
{
    static std::vector<std::string> lines;
    return lines;
}

void *describer_preset(Describer *x) noexcept
{
    t_object *slot = gensym("_presetobj")->s_thing;
    if (!slot || !gensym("_preset")->s_thing) return nullptr;
    t_atom atoms[3];
    atom_setobj(&atoms[0], x);
    atom_setsym(&atoms[1], gensym("int"));
    atom_setlong(&atoms[2], 77);
    typedmess(slot, gensym("append"), 3, atoms);
    preset_store("ossl", x, object_classname(x), gensym("int"), static_cast<t_atom_long>(78));
    preset_set(&x->ob, 79);
    // A message of another shape, straight into the buffer: kept with the slot, never sent.
    t_atom odd[2];
    atom_setlong(&odd[0], 5);
    atom_setsym(&odd[1], gensym("six"));
    binbuf_insert(reinterpret_cast<t_binbuf *>(gensym("_preset")->s_thing), nullptr, 2, odd);
    return nullptr;
}

void *describer_int(Describer *, t_atom_long n) noexcept
{
    described().push_back("int " + std::to_string(n));
    return nullptr;
}

void *describer_set(Describer *, t_atom_long n) noexcept
{
    described().push_back("set " + std::to_string(n));
    return nullptr;
}

t_class *describer_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zol_test_describer", nullptr, nullptr, sizeof(Describer),
                                  nullptr, 0);
        class_addmethod(made, as_method(describer_preset), "preset", 0);
        class_addmethod(made, as_method(describer_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(made, as_method(describer_set), "set", ZOL_ARG_LONG, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(PresetBox, ObjectsDescribeThemselvesThroughTheBindingsAndTheCalls)
{
    auto *d = static_cast<t_object *>(object_alloc(describer_class()));
    ASSERT_NE(nullptr, d);
    outlet_add(outlet_nth(jbox_get_object(b), 0), d);
    described().clear();
    say(b, "store 1");
    EXPECT_EQ(nullptr, gensym("_presetobj")->s_thing);  // bound only while storing
    EXPECT_EQ(nullptr, gensym("_preset")->s_thing);
    preset_int(d, 5);  // nothing bound: nothing happens
    say(b, "1");
    EXPECT_EQ((Lines{"int 77", "int 78", "set 79"}), described());
    EXPECT_EQ(Lines{"1: 5 <invalid> zol_test_describer int 77 5 <invalid> zol_test_describer int "
                    "78 5 <invalid> zol_test_describer set 79 3 5 six"},
              savedSlots(b));
    outlet_rm(outlet_nth(jbox_get_object(b), 0), d);
    object_free(d);
}

// An object that stands in for another class: its "realclass" names it. Stored through outlet
// 1, it describes itself under the class it stands for and under one it does not.
struct StandIn {
    t_object ob;
    t_symbol *realclass;
};

void *standin_preset(StandIn *x) noexcept
{
    preset_store("ossl", x, gensym("zol_test_real"), gensym("int"), static_cast<t_atom_long>(1));
    preset_store("ossl", x, gensym("zol_test_other"), gensym("int"), static_cast<t_atom_long>(2));
    preset_store("ossl", x, object_classname(x), gensym("int"), static_cast<t_atom_long>(3));
    return nullptr;
}

void *standin_int(StandIn *, t_atom_long n) noexcept
{
    described().push_back("int " + std::to_string(n));
    return nullptr;
}

t_class *standin_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zol_test_standin", nullptr, nullptr, sizeof(StandIn), nullptr,
                                  0);
        class_addmethod(made, as_method(standin_preset), "preset", 0);
        class_addmethod(made, as_method(standin_int), "int", ZOL_ARG_LONG, 0);
        class_addattr(made, attr_offset_new("realclass", gensym("symbol"), 0, nullptr, nullptr,
                                            offsetof(StandIn, realclass)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(PresetBox, AGroupMatchesTheClassOrTheRealClass)
{
    auto *x = static_cast<StandIn *>(object_alloc(standin_class()));
    ASSERT_NE(nullptr, x);
    x->realclass = gensym("zol_test_real");
    outlet_add(outlet_nth(jbox_get_object(b), 0), x);
    say(b, "store 1");
    described().clear();
    say(b, "1");
    EXPECT_EQ((Lines{"int 1", "int 3"}), described());
    // No real class given: only its own class name matches.
    x->realclass = gensym("");
    described().clear();
    say(b, "1");
    EXPECT_EQ(Lines{"int 3"}, described());
    outlet_rm(outlet_nth(jbox_get_object(b), 0), x);
    object_free(x);
}

TEST_F(PresetBox, BangAndListRecallTheCurrentSlotSilently)
{
    for (const char *m : {"bang", "list", "list 3 4"}) {
        SCOPED_TRACE(m);
        say(b, "clearall");
        setAll(1, 2, 3, 0.5);
        say(b, "store 2");
        say(b, m);  // no current slot yet
        EXPECT_EQ(Lines{}, heard.take());
        say(b, "2");
        setAll(7, 8, 9, 0.25);
        say(b, m);
        EXPECT_EQ((Lines{"3: int 3", "2: int 2", "1: int 1"}), heard.take());
    }
}

}  // namespace

}  // namespace preset_test
