// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour table read through small theme files: how an entry's numbers become a colour,
   look-ups by name, the notification each definition sends, attributes bound to colours (and
   no notice reaching an object once it is freed), what a theme file applies and what it
   refuses, and the export of the table with its written file. */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "graphics/colors/colorregistry_internal.h"
#include "graphics/colors/defaultstyle_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_jcolor.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {
namespace colorregistry_test {

using Rgba = std::array<double, 4>;

// Hears the registry's notifications.
struct Client {
    t_object ob;
    std::vector<t_symbol *> *heard;
};

void *client_notify(Client *x, t_symbol *, t_symbol *message, void *, void *data) noexcept
{
    if (x->heard && message == gensym("color_modified"))
        x->heard->push_back(static_cast<t_symbol *>(data));
    return nullptr;
}

t_class *client_class()
{
    static t_class *c =
        test_class_new("tst_colour_registry_client", sizeof(Client), [](t_class *k) {
            class_addmethod(k, as_method(client_notify), "notify", ZOL_ARG_CANT, 0);
        });
    return c;
}

// An object with two colour attributes whose setters count their calls.
struct Painted {
    t_object ob;
    double bgcolor[4];
    double bordercolor[4];
    int32_t bg_sets;
    int32_t border_sets;
};

int32_t sets_total = 0;  // every set of every Painted, freed ones included

void store(double *into, int32_t ac, const t_atom *av)
{
    for (int32_t i = 0; i < 4 && i < ac; ++i) into[i] = atom_getfloat(av + i);
    ++sets_total;
}

t_zol_err set_bg(Painted *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    store(x->bgcolor, ac, av);
    ++x->bg_sets;
    return ZOL_ERR_NONE;
}

t_zol_err set_border(Painted *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    store(x->bordercolor, ac, av);
    ++x->border_sets;
    return ZOL_ERR_NONE;
}

t_class *painted_class()
{
    static t_class *c = test_class_new("tst_colour_painted", sizeof(Painted), [](t_class *k) {
        class_addattr(k, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr,
                                               as_method(set_bg), 0,
                                               offsetof(Painted, bgcolor)));
        class_addattr(k, attr_offset_array_new("bordercolor", gensym("float64"), 4, 0, nullptr,
                                               as_method(set_border), 0,
                                               offsetof(Painted, bordercolor)));
    });
    return c;
}

Rgba rgba_of(const double *values)
{
    return {values[0], values[1], values[2], values[3]};
}

Rgba on_of(const char *name)
{
    Rgba got{-1, -1, -1, -1};
    jcolor_getcolor(gensym(name), got.data(), nullptr);
    return got;
}

void expect_near(const Rgba &want, const Rgba &got)
{
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(want[i], got[i], 1e-5) << "component " << i;
}

class ColourTable : public testing::Test {
protected:
    void SetUp() override
    {
        jcolor_reset();
        themes = path_folderid(folder.path().c_str(), 0);
        ASSERT_NE(0, themes);
        client = static_cast<Client *>(object_alloc(client_class()));
        ASSERT_NE(nullptr, client);
        client->heard = &heard;
        ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(client, jcolor_registry()));
    }
    void TearDown() override
    {
        object_detach_byptr(client, jcolor_registry());
        object_free(client);
        jcolor_reset();
        style_makedefaults();
    }
    t_zol_err read_theme(const std::string &text, const char *name = "t.zoltheme")
    {
        folder.addFile(name, text);
        return jcolor_theme_read(name, themes);
    }
    // A theme of the entries alone.
    t_zol_err read_entries(const std::string &entries)
    {
        return read_theme("{ \"colors\" : [ " + entries + " ] }");
    }
    Painted *painted()
    {
        auto *x = static_cast<Painted *>(object_alloc(painted_class()));
        for (int i = 0; i < 4; ++i) x->bgcolor[i] = x->bordercolor[i] = -1.0;
        return x;
    }
    TempFolder folder;
    int16_t themes = 0;
    Client *client = nullptr;
    std::vector<t_symbol *> heard;
};

TEST_F(ColourTable, EntriesFollowTheNumberRule)
{
    struct Case {
        const char *entry;
        const char *name;
        Rgba on;
        int32_t flags;       // as the record holds them
        Rgba off;            // read only for two-state colours
        const char *label;   // null: none
        const char *category;
    };
    const Case cases[] = {
        {R"({"id": "tst_ints", "oncolor": [255, 128, 0]})", "tst_ints", {1.0, 0.50196, 0.0, 1.0},
         1, {}, nullptr, nullptr},
        {R"({"id": "tst_floats", "oncolor": [0.5, 0.5, 0.5, 0.5]})", "tst_floats",
         {0.5, 0.5, 0.5, 0.5}, 1, {}, nullptr, nullptr},
        {R"({"id": "tst_two", "oncolor": [1, 1]})", "tst_two", {0, 0, 0, 1}, 1, {}, nullptr,
         nullptr},
        {R"({"id": "tst_none"})", "tst_none", {0, 0, 0, 1}, 1, {}, nullptr, nullptr},
        {R"({"id": "tst_six", "oncolor": [0.1, 0.2, 0.3, 0.4, 0.9, 0.9]})", "tst_six",
         {0.1, 0.2, 0.3, 0.4}, 1, {}, nullptr, nullptr},
        {R"({"id": "tst_mixed", "oncolor": [51, 0.25, 102, 0.5]})", "tst_mixed",
         {0.2, 0.25, 0.4, 0.5}, 1, {}, nullptr, nullptr},
        {R"({"id": "tst_flagless", "oncolor": [0.1, 0.2, 0.3], "flags": 6})", "tst_flagless",
         {0.1, 0.2, 0.3, 1}, 7, {}, nullptr, nullptr},
        {R"({"id": "tst_pair", "oncolor": [0.1, 0.2, 0.3], "offcolor": [0, 0, 255], "flags": 2})",
         "tst_pair", {0.1, 0.2, 0.3, 1}, 2, {0, 0, 1, 1}, nullptr, nullptr},
        {R"({"id": "tst_pair_single", "oncolor": [0.1, 0.2, 0.3], "offcolor": [0, 0, 255],
             "flags": 1})", "tst_pair_single", {0.1, 0.2, 0.3, 1}, 1, {}, nullptr, nullptr},
        {R"({"id": "tst_named", "oncolor": [0, 0, 0], "label": "Cancel", "category": "Toolbar"})",
         "tst_named", {0, 0, 0, 1}, 1, {}, "Cancel", "Toolbar"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        heard.clear();
        read_entries(c.entry);
        const t_jcolor *got = jcolor_lookup(gensym(c.name));
        ASSERT_NE(nullptr, got);
        expect_near(c.on, rgba_of(got->oncolor));
        EXPECT_EQ(c.flags, got->flags);
        EXPECT_EQ(c.flags & 1, got->single);
        if (!(c.flags & 1)) expect_near(c.off, rgba_of(got->offcolor));
        EXPECT_EQ(c.label ? gensym(c.label) : nullptr, got->label);
        EXPECT_EQ(c.category ? gensym(c.category) : nullptr, got->category);
        EXPECT_EQ(std::vector<t_symbol *>{gensym(c.name)}, heard);
    }
}

// Another thread defines and changes colours while this one reads them: every read sees one
// whole definition (its four channels written together), and new names never disturb the
// lookups of the others.
TEST_F(ColourTable, CallsFromAnotherThreadDoNotRaceTheReaders)
{
    t_symbol *shared = gensym("zt_threaded_colour");
    const double start[4] = {0, 0, 0, 1};
    ASSERT_NE(nullptr, jcolor_define(shared, start, start, 0, nullptr, nullptr));
    constexpr int rounds = 4000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 1; i <= rounds; ++i) {
            const double v = i / double(rounds);
            const double on[4] = {v, v, v, 1};
            const double off[4] = {v, v, v, v};
            jcolor_define(shared, on, off, 0, nullptr, nullptr);
            const double grey[4] = {v, v, v, 1};
            jcolor_setoncolor(shared, grey);
            if (i % 40 == 0) {
                const std::string name = "zt_threaded_" + std::to_string(i);
                jcolor_define(gensym(name.c_str()), on, nullptr, 0, nullptr, nullptr);
            }
        }
        done = true;
    });
    int torn = 0, missing = 0, reads = 0;
    while (!done || reads == 0) {
        double on[4] = {-1, -1, -1, -1}, off[4] = {-1, -1, -1, -1};
        if (jcolor_getcolor(shared, on, off) != ZOL_ERR_NONE) ++missing;
        if (on[0] != on[1] || on[1] != on[2] || off[0] != off[1] || off[1] != off[2]) ++torn;
        if (!jcolor_lookup(gensym("zt_threaded_colour"))) ++missing;
        ++reads;
    }
    writer.join();
    EXPECT_EQ(0, torn) << reads << " reads";
    EXPECT_EQ(0, missing);
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, jcolor_getnames(&count, &names));
    int added = 0;
    for (t_atom_long i = 0; i < count; ++i)
        added += std::string(names[i]->s_name).rfind("zt_threaded_", 0) == 0 &&
                 names[i] != shared;
    sysmem_freeptr(names);
    EXPECT_EQ(rounds / 40, added);
}

TEST_F(ColourTable, AnEntryWithoutAnIdIsSkipped)
{
    t_atom_long before = 0;
    t_symbol **names = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, jcolor_getnames(&before, &names));
    sysmem_freeptr(names);
    const char *const entries[] = {
        R"({"oncolor": [1, 0, 0]})",
        R"({"id": 5, "oncolor": [1, 0, 0]})",
        R"({"id": "", "oncolor": [1, 0, 0]})",
    };
    for (const char *entry : entries) {
        SCOPED_TRACE(entry);
        heard.clear();
        read_entries(entry);
        t_atom_long after = 0;
        names = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, jcolor_getnames(&after, &names));
        sysmem_freeptr(names);
        EXPECT_EQ(before, after);
        EXPECT_TRUE(heard.empty());
    }
}

TEST_F(ColourTable, GetColorWritesOnlyWhatItHas)
{
    read_entries(R"({"id": "tst_single", "oncolor": [0.1, 0.2, 0.3, 0.4]},
                    {"id": "tst_double", "oncolor": [0.1, 0.2, 0.3, 0.4],
                     "offcolor": [0.5, 0.6, 0.7, 0.8]})");
    const Rgba untouched{9, 9, 9, 9};
    struct Case {
        const char *name;
        bool ask_on, ask_off;
        t_zol_err result;
        Rgba on, off;
    };
    const Case cases[] = {
        {"tst_missing", true, true, ZOL_ERR_GENERIC, untouched, untouched},
        {"tst_single", true, true, ZOL_ERR_NONE, {0.1, 0.2, 0.3, 0.4}, untouched},
        {"tst_double", true, true, ZOL_ERR_NONE, {0.1, 0.2, 0.3, 0.4}, {0.5, 0.6, 0.7, 0.8}},
        {"tst_double", true, false, ZOL_ERR_NONE, {0.1, 0.2, 0.3, 0.4}, untouched},
        {"tst_double", false, true, ZOL_ERR_NONE, untouched, {0.5, 0.6, 0.7, 0.8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.ask_on ? " on" : "") + (c.ask_off ? " off" : ""));
        Rgba on = untouched;
        Rgba off = untouched;
        EXPECT_EQ(c.result, jcolor_getcolor(gensym(c.name), c.ask_on ? on.data() : nullptr,
                                            c.ask_off ? off.data() : nullptr));
        expect_near(c.on, on);
        expect_near(c.off, off);
    }
    EXPECT_EQ(nullptr, jcolor_lookup(gensym("tst_missing")));
    EXPECT_EQ(nullptr, jcolor_lookup(nullptr));
    // The table others reach by name holds the same records.
    auto *table = reinterpret_cast<t_hashtab *>(gensym("jcolor_id2color")->s_thing);
    ASSERT_NE(nullptr, table);
    t_object *held = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, hashtab_lookup(table, gensym("tst_double"), &held));
    EXPECT_EQ(gensym("jcolor"), object_classname(held));
}

TEST_F(ColourTable, SetOnColorChangesAndTellsOnlyKnownColours)
{
    const Rgba red{1, 0, 0, 1};
    struct Case {
        const char *name;
        const double *value;
        t_zol_err result;
        Rgba want;
        bool tells;
    };
    const Case cases[] = {
        {"inspector_background", red.data(), ZOL_ERR_NONE, red, true},
        {"inspector_background", nullptr, ZOL_ERR_NONE, red, true},  // kept, still told
        {"tst_not_a_colour", red.data(), ZOL_ERR_GENERIC, {-1, -1, -1, -1}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        EXPECT_EQ(c.result, jcolor_setoncolor(gensym(c.name), c.value));
        expect_near(c.want, on_of(c.name));
        EXPECT_EQ(c.tells ? std::vector<t_symbol *>{gensym(c.name)} : std::vector<t_symbol *>{},
                  heard);
    }
}

TEST_F(ColourTable, LinkedAttributesFollowTheirColour)
{
    read_entries(R"({"id": "toolbar_background_active", "oncolor": [0.1, 0.1, 0.1]})");
    Painted *x = painted();
    ASSERT_EQ(ZOL_ERR_NONE, jcolor_linkcolor(&x->ob, gensym("toolbar_background_active"),
                                             gensym("bgcolor")));
    expect_near({0.1, 0.1, 0.1, 1}, rgba_of(x->bgcolor));  // at once
    EXPECT_EQ(1, x->bg_sets);

    read_theme(R"({"colors": [{"id": "toolbar_background_active", "oncolor": [0, 0, 255]}]})",
               "dark.zoltheme");
    expect_near({0, 0, 1, 1}, rgba_of(x->bgcolor));
    EXPECT_EQ(2, x->bg_sets);

    // A second attribute on the same colour: both follow, through the one listener.
    t_object *listener = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_lookup(x, gensym("##jcolorlistener##"), &listener));
    ASSERT_EQ(ZOL_ERR_NONE, jcolor_linkcolor(&x->ob, gensym("toolbar_background_active"),
                                             gensym("bordercolor")));
    ASSERT_EQ(ZOL_ERR_NONE, jcolor_linkcolor(&x->ob, gensym("refbar_stripe2"),
                                             gensym("bordercolor")));
    t_object *same = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_lookup(x, gensym("##jcolorlistener##"), &same));
    EXPECT_EQ(listener, same);
    const Rgba green{0, 1, 0, 1};
    jcolor_setoncolor(gensym("toolbar_background_active"), green.data());
    expect_near(green, rgba_of(x->bgcolor));
    expect_near(green, rgba_of(x->bordercolor));
    // Another colour reaches only what is bound to it.
    int32_t bg_before = x->bg_sets;
    const Rgba grey{0.5, 0.5, 0.5, 1};
    jcolor_setoncolor(gensym("refbar_stripe2"), grey.data());
    expect_near(grey, rgba_of(x->bordercolor));
    EXPECT_EQ(bg_before, x->bg_sets);
    object_free(x);
}

TEST_F(ColourTable, ABindingToAColourNotYetDefinedWaitsForIt)
{
    Painted *x = painted();
    ASSERT_EQ(ZOL_ERR_NONE, jcolor_linkcolor(&x->ob, gensym("tst_later"), gensym("bgcolor")));
    expect_near({-1, -1, -1, -1}, rgba_of(x->bgcolor));
    EXPECT_EQ(0, x->bg_sets);
    read_entries(R"({"id": "tst_later", "oncolor": [0.25, 0.5, 0.75, 1.0]})");
    expect_near({0.25, 0.5, 0.75, 1.0}, rgba_of(x->bgcolor));
    EXPECT_EQ(1, x->bg_sets);
    object_free(x);
}

TEST_F(ColourTable, NoNoticeReachesAFreedObject)
{
    for (int objects = 1; objects <= 3; ++objects) {
        SCOPED_TRACE(objects);
        std::vector<Painted *> made;
        for (int i = 0; i < objects; ++i) {
            made.push_back(painted());
            jcolor_linkcolor(&made.back()->ob, gensym("refbar_stripe2"), gensym("bgcolor"));
        }
        for (Painted *x : made) object_free(x);
        int32_t before = sets_total;
        const Rgba blue{0, 0, 1, 1};
        EXPECT_EQ(ZOL_ERR_NONE, jcolor_setoncolor(gensym("refbar_stripe2"), blue.data()));
        EXPECT_EQ(before, sets_total);
    }
}

TEST_F(ColourTable, ReadingAppliesWhatItCanAndSaysWhetherItWasWhole)
{
    struct Case {
        const char *what;
        std::string text;
        bool whole;                       // answered 0
        std::vector<const char *> made;   // colours defined
    };
    const Case cases[] = {
        {"colors not an array", R"({"colors": {"id": "tst_r0", "oncolor": [1, 0, 0]},
                                   "styledefaults": {}})", true, {}},
        {"non-object elements", R"({"colors": [7, "tst_r0", [1], {"id": "tst_r1"}],
                                   "styledefaults": {}})", true, {"tst_r1"}},
        {"no styledefaults", R"({"colors": [{"id": "tst_r2"}]})", false, {"tst_r2"}},
        {"styledefaults not an object", R"({"colors": [{"id": "tst_r3"}], "styledefaults": 3})",
         false, {"tst_r3"}},
        {"nothing at all", R"({})", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        jcolor_reset();
        heard.clear();
        t_zol_err got = read_theme(c.text);
        EXPECT_EQ(c.whole, got == ZOL_ERR_NONE);
        std::vector<t_symbol *> want;
        for (const char *name : c.made) want.push_back(gensym(name));
        EXPECT_EQ(want, heard);
        EXPECT_EQ(nullptr, jcolor_lookup(gensym("tst_r0")));
    }
}

TEST_F(ColourTable, StyleDefaultsOfAThemeBecomeTheDefaultStyle)
{
    ASSERT_EQ(ZOL_ERR_NONE, read_theme(R"({"colors": [], "styledefaults": {"tst_fontsize": 17}})"));
    t_atom_long size = 0;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(style_getdefaults(), gensym("tst_fontsize"), &size));
    EXPECT_EQ(17, size);
}

TEST_F(ColourTable, ARefusedFileChangesNoColour)
{
    std::string deep = "{\"colors\": [{\"id\": \"inspector_background\", \"oncolor\": [1, 0, 0]}], "
                       "\"x\": " + std::string(600, '[') + std::string(600, ']') + "}";
    std::string whole = R"({"colors": [{"id": "inspector_background", "oncolor": [1, 0, 0]}]})";
    struct Case {
        const char *what;
        std::string text;
    };
    const Case cases[] = {
        {"not JSON", "colors: red"},
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"truncated after the colour", whole.substr(0, whole.size() - 1)},
        {"nested too deep", deep},
        {"an array at the top", "[{\"id\": \"inspector_background\"}]"},
        {"empty", ""},
    };
    const Rgba before = on_of("inspector_background");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        EXPECT_NE(ZOL_ERR_NONE, read_theme(c.text));
        expect_near(before, on_of("inspector_background"));
        EXPECT_TRUE(heard.empty());
    }
    heard.clear();
    EXPECT_NE(ZOL_ERR_NONE, jcolor_theme_read("tst_no_such_file.zoltheme", themes));
    EXPECT_TRUE(heard.empty());
}

TEST_F(ColourTable, AnOversizeFileIsRefusedUnread)
{
    folder.addFile("big.zoltheme", R"({"colors": [{"id": "inspector_background"}]})");
    std::error_code failed;
    std::filesystem::resize_file(folder.at("big.zoltheme"), (2ull << 30) + 1, failed);
    if (failed) GTEST_SKIP() << "the file system has no sparse files";
    const Rgba before = on_of("inspector_background");
    EXPECT_NE(ZOL_ERR_NONE, jcolor_theme_read("big.zoltheme", themes));
    expect_near(before, on_of("inspector_background"));
    EXPECT_TRUE(heard.empty());
}

// The keys of d in their order.
std::vector<std::string> keys_of(t_dictionary *d)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    std::vector<std::string> got;
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) return got;
    for (int32_t i = 0; i < count; ++i) got.push_back(keys[i]->s_name);
    sysmem_freeptr(keys);
    return got;
}

// The entries of the export's "colors", each as its dictionary.
std::vector<t_dictionary *> entries_of(t_dictionary *theme)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    std::vector<t_dictionary *> got;
    if (dictionary_getatoms(theme, gensym("colors"), &count, &atoms) != ZOL_ERR_NONE) return got;
    for (int32_t i = 0; i < count; ++i)
        got.push_back(static_cast<t_dictionary *>(atom_getobj(atoms + i)));
    return got;
}

TEST_F(ColourTable, TheExportListsColoursByNameWithTheirKeysInOrder)
{
    jcolor_clear();
    read_entries(R"({"id": "tst_b_pair", "oncolor": [0, 0, 0], "offcolor": [1, 1, 1],
                     "category": "Toolbar"},
                    {"id": "tst_a_single", "oncolor": [0, 0, 0], "label": "Single"},
                    {"id": "tst_c_all", "oncolor": [0, 0, 0], "offcolor": [1, 1, 1],
                     "category": "Patcher", "label": "All"})");
    t_dictionary *theme = jcolor_theme_todictionary();
    ASSERT_NE(nullptr, theme);
    EXPECT_EQ((std::vector<std::string>{"colors", "styledefaults"}), keys_of(theme));
    struct Want {
        const char *id;
        std::vector<std::string> keys;
    };
    const Want wants[] = {
        {"tst_a_single", {"id", "oncolor", "label"}},
        {"tst_b_pair", {"id", "oncolor", "offcolor", "category"}},
        {"tst_c_all", {"id", "oncolor", "offcolor", "category", "label"}},
    };
    std::vector<t_dictionary *> entries = entries_of(theme);
    ASSERT_EQ(std::size(wants), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(wants[i].id);
        t_symbol *id = nullptr;
        dictionary_getsym(entries[i], gensym("id"), &id);
        EXPECT_EQ(gensym(wants[i].id), id);
        EXPECT_EQ(wants[i].keys, keys_of(entries[i]));
    }
    object_free(theme);
}

TEST_F(ColourTable, WhatIsWrittenReadsBackAndNoColoursWriteNothing)
{
    read_entries(R"({"id": "tst_saved", "oncolor": [0.25, 0.5, 0.75, 1.0],
                     "offcolor": [0.1, 0.2, 0.3, 0.4], "label": "Saved", "category": "Tests"})");
    ASSERT_EQ(ZOL_ERR_NONE, jcolor_theme_write("saved.zoltheme", themes));
    jcolor_reset();
    ASSERT_EQ(nullptr, jcolor_lookup(gensym("tst_saved")));
    ASSERT_EQ(ZOL_ERR_NONE, jcolor_theme_read("saved.zoltheme", themes));
    const t_jcolor *back = jcolor_lookup(gensym("tst_saved"));
    ASSERT_NE(nullptr, back);
    expect_near({0.25, 0.5, 0.75, 1.0}, rgba_of(back->oncolor));
    expect_near({0.1, 0.2, 0.3, 0.4}, rgba_of(back->offcolor));
    EXPECT_EQ(gensym("Saved"), back->label);
    EXPECT_EQ(gensym("Tests"), back->category);

    jcolor_clear();
    EXPECT_EQ(nullptr, jcolor_theme_todictionary());
    EXPECT_EQ(ZOL_ERR_GENERIC, jcolor_theme_write("empty.zoltheme", themes));
    EXPECT_FALSE(std::filesystem::exists(folder.at("empty.zoltheme")));
    size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(2u, files);  // t.zoltheme and saved.zoltheme, no temporary left
}

}  // namespace colorregistry_test
}  // namespace
