// SPDX-License-Identifier: GPL-3.0-or-later
/* Style sheets and styled attributes: where a style is found from, what a style gives an
   object of a class, how two styles compare, the dictionary form both ways, importing a library
   style and keeping a loaded one, and one table of where a styled value comes from along the
   chain (own value, style, parents, patcher, default style) with the local flag it leaves. */
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "support/owned_object.h"
#include "support/patcher_new.h"
#include "support/queue_fixture.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_sched.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace style_sheet_test {
namespace {

using Owned = owned_object::Owned<>;
using Dict = owned_object::Owned<t_dictionary>;

// A styled object of its own class: "bgcolor" and "fontsize" styled, "shade" mapped to the
// fill key "bgfillcolor", and "bordercolor" that only a style could give.
struct Thing {
    t_object ob;
    // Four doubles for red, green, blue and alpha; the length must match the 4 given when the
    // attribute is added, or the class would read past the field.
    double bgcolor[4];
    double shade[4];
    double border[4];
    double fontsize;
};

t_class *thing_class()
{
    // Built on the first call and kept for the whole run, so every thing shares one class and
    // "zsthing" is registered once.
    static t_class *c = [] {
        t_class *made = class_new("zsthing", nullptr, nullptr, sizeof(Thing), nullptr, 0);
        class_addattr(made, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr,
                                                  nullptr, 0, offsetof(Thing, bgcolor)));
        class_addattr(made, attr_offset_array_new("shade", gensym("float64"), 4, 0, nullptr,
                                                  nullptr, 0, offsetof(Thing, shade)));
        class_addattr(made, attr_offset_array_new("border", gensym("float64"), 4, 0, nullptr,
                                                  nullptr, 0, offsetof(Thing, border)));
        class_addattr(made, attr_offset_new("fontsize", gensym("float64"), 0, nullptr, nullptr,
                                            offsetof(Thing, fontsize)));
        class_attr_setstyle(made, "bgcolor");
        class_attr_setstyle(made, "fontsize");
        // A thing asks a style for "bgfillcolor" to fill its "shade". That key holds a fill
        // dictionary, not four numbers, so reading "shade" has to pick the colour out of it.
        class_attr_stylemap(made, "shade", "bgfillcolor");
        // The default style has no "bordercolor", which makes "border" the attribute that ends up
        // without a value.
        class_attr_stylemap(made, "border", "bordercolor");
        class_attr_style_alias(made, "bgcolor", "oldbg", 1);
        // Limits the alias "oldbg", made in the line above, to the time an older document loads;
        // otherwise a value set through it does not reach "bgcolor".
        class_attr_addattr_parse(made, "oldbg", "setlegacyonly", gensym("long"), 0, "1");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A thing in patcher (or in none), with its inheritance table.
Owned thing_in(t_object *patcher)
{
    Owned x(static_cast<t_object *>(object_alloc(thing_class())));
    object_style_attachtable(x.get());
    // "#P" is how the thing finds its patcher, and through it the patcher's styles and values.
    // Without it the chain has nothing to follow, and an attribute neither set nor styled has no
    // value.
    if (patcher) object_obex_store(x.get(), gensym("#P"), patcher);
    // The obex must not free the patcher: chuck it before the thing goes.
    return x;
}

// Ends a thing that was given a patcher, whose owner is the test and not the thing. The entry must
// go first, then the thing. A thing made with no patcher can simply go out of scope.
void let_go(Owned &x)
{
    object_obex_chuck(x.get(), gensym("#P"));
    x.reset();
}

// Reads an attribute as doubles. The getter allocates the atoms when it is handed a null array, so
// they are freed here. The answer {-1} stands for "no value" and cannot be mistaken for a colour,
// which has four numbers.
std::vector<double> numbers(t_object *x, const char *name)
{
    int32_t n = 0;
    t_atom *av = nullptr;
    std::vector<double> out;
    if (object_attr_getvalueof(x, gensym(name), &n, &av) != ZOL_ERR_NONE) return {-1};
    for (int32_t i = 0; i < n; ++i) out.push_back(atom_getfloat(av + i));
    sysmem_freeptr(av);
    return out;
}

// Sets an opaque colour: alpha is fixed at 1, so the arguments 0.5, 0.25, 0 read back as {0.5,
// 0.25, 0, 1}.
void set_colour(t_object *x, const char *name, double r, double g, double b)
{
    t_atom av[4];
    atom_setfloat(av, r);
    atom_setfloat(av + 1, g);
    atom_setfloat(av + 2, b);
    atom_setfloat(av + 3, 1);
    object_attr_setvalueof(x, gensym(name), 4, av);
}

// Goes through the attribute's setter, so the local marks and the notifications follow as for any
// other client. An empty name takes the style off.
void set_style(t_object *x, const char *name)
{
    t_atom a;
    atom_setsym(&a, gensym(name));
    object_attr_setvalueof(x, gensym("style"), 1, &a);
}

// A library style name with bgcolor r g b (and a parent).
t_object *library_style(const char *name, double r, const char *parent = "")
{
    // Values and parent are set before the style enters the library table. The caller gets the
    // table's own object back, and later changes to it, such as a new parent, count at once.
    t_object *s = style_new(gensym(name));
    set_colour(s, "bgcolor", r, 0, 0);
    object_attr_setsym(s, gensym("parentstyle"), gensym(parent));
    EXPECT_EQ(ZOL_ERR_NONE, style_addtotable(nullptr, gensym(name), s));
    return s;
}

class StyleSheet : public ::testing::Test {
protected:
    // Runs after the test body has returned, so the things and patchers held there are already
    // gone when the tables are emptied.
    void TearDown() override { style_cleartables(); }
};

TEST_F(StyleSheet, FindingAStyleDependsOnWhereItIsAskedFrom)
{
    library_style("red", 1);
    Owned p(patcher_new_empty());
    Owned box = thing_in(p.get());
    // A null object asks the library; a box asks its patcher, which knows nothing of a library
    // style until it is imported.
    EXPECT_NE(nullptr, style_find(nullptr, gensym("red")));
    EXPECT_EQ(nullptr, style_find(box.get(), gensym("red")));  // not imported yet
    // "global" is understood as a parent's name, but it is no entry of the library table.
    EXPECT_EQ(nullptr, style_find(nullptr, gensym("global")));
    t_symbol *name = gensym("red");
    // name goes both ways: in, the library style wanted; out, the name under which the patcher now
    // has it.
    ASSERT_EQ(ZOL_ERR_NONE, style_importlibrary(box.get(), &name));
    EXPECT_EQ(gensym("red"), name);
    t_object *local = style_find(box.get(), gensym("red"));
    ASSERT_NE(nullptr, local);
    EXPECT_NE(style_find(nullptr, gensym("red")), local);
    EXPECT_EQ(1, style_equal(local, style_find(nullptr, gensym("red"))));
    // The same import again keeps the equal local one.
    ASSERT_EQ(ZOL_ERR_NONE, style_importlibrary(box.get(), &name));
    EXPECT_EQ(gensym("red"), name);
    // A differing visible one gives a copy under a unique name.
    set_colour(local, "bgcolor", 0, 1, 0);
    ASSERT_EQ(ZOL_ERR_NONE, style_importlibrary(box.get(), &name));
    EXPECT_EQ(gensym("red-1"), name);
    // "red" and "red-1" are both taken by now. Asking for a free name adds no style, as the count
    // of 2 below confirms.
    EXPECT_EQ(gensym("red-2"), style_uniquename(p.get(), gensym("red")));
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, style_listnames(box.get(), &count, &names));
    ASSERT_EQ(2, count);
    EXPECT_EQ(gensym("red"), names[0]);
    EXPECT_EQ(gensym("red-1"), names[1]);
    // The list of names is the caller's to free; the symbols in it are not.
    sysmem_freeptr(names);
    let_go(box);
}

TEST_F(StyleSheet, AParentOfGlobalGivesTheDefaultStylesValue)
{
    t_object *s = library_style("zsparented", 1, "global");
    // The style sets no font itself, so "Arial" can only come from its parent, the default style.
    t_symbol *font = object_attr_getsym(s, gensym("fontname"));
    EXPECT_EQ(gensym("Arial"), font);
    // Cycles give no value and end: a -> a, a -> b -> a.
    t_object *a = library_style("zscyclea", 1, "zscyclea");
    t_object *b = library_style("zscycleb", 1, "zscyclea");
    // Closes the loop zscyclea to zscycleb and back before anything is read. Neither style has a
    // "fontsize", so the search goes round once and must stop. "bgcolor" is set on zscycleb itself
    // and is found before the parents matter.
    object_attr_setsym(a, gensym("parentstyle"), gensym("zscycleb"));
    EXPECT_EQ((std::vector<double>{-1}), numbers(a, "fontsize"));
    EXPECT_EQ((std::vector<double>{-1}), numbers(b, "fontsize"));
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), numbers(b, "bgcolor"));
}

TEST_F(StyleSheet, WhatAStyleGivesAnObjectOfAClass)
{
    Owned single(style_new(gensym("zsone")));
    t_atom blue[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(blue + i, i == 2 || i == 3 ? 1 : 0);
    style_setvalue(single.get(), gensym("bgcolor"), gensym("zsother"), 4, blue);
    // Marks the key as one the style really sets. style_setvalue alone stores a value, and a style
    // answers only for marked keys.
    object_attr_markinherited(single.get(), gensym("bgcolor"), 1);
    Owned multi(style_new(gensym("zsmulti")));
    Dict form(dictionary_new());
    dictionary_appendlong(form.get(), gensym("multi"), 1);
    Dict entry(dictionary_new());
    dictionary_appendatoms(entry.get(), gensym("bgcolor"), 4, blue);
    // A multi-class form has one dictionary per class name, here just "zsother". release hands the
    // entry over to the outer dictionary, which must be its only owner from then on.
    dictionary_appenddictionary(form.get(), gensym("zsother"),
                                reinterpret_cast<t_object *>(entry.release()));
    Owned multi_read(style_fromdictionary(form.get()));
    Owned thing = thing_in(nullptr);
    struct Case {
        const char *name;
        t_object *style;
        t_zol_err err;
    };
    // The single-class style was filled in for "zsother" and still serves a "zsthing", because it
    // makes no difference between classes. The multi-class one answers only for classes it has an
    // entry for.
    const Case cases[] = {{"single-class", single.get(), ZOL_ERR_NONE},
                          {"multi-class, other class", multi_read.get(), ZOL_ERR_GENERIC}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int32_t n = 0;
        t_atom *av = nullptr;
        EXPECT_EQ(c.err, style_getvalue(c.style, gensym("bgcolor"), gensym("bgcolor"),
                                        gensym("zsthing"), &n, &av, thing.get()));
        if (c.err == ZOL_ERR_NONE) {
            EXPECT_EQ(4, n);
        }
        sysmem_freeptr(av);
    }
    int32_t n = 0;
    t_atom *av = nullptr;
    // The same style asked for the class it does hold, which shows that the refusal above came
    // from the class and not from a failed read of the form.
    EXPECT_EQ(ZOL_ERR_NONE, style_getvalue(multi_read.get(), gensym("bgcolor"), nullptr,
                                           gensym("zsother"), &n, &av, nullptr));
    sysmem_freeptr(av);
    // An unflagged key is ignored.
    style_setvalue(multi.get(), gensym("fontsize"), nullptr, 1, blue);
    n = 0;
    av = nullptr;
    EXPECT_EQ(ZOL_ERR_GENERIC, style_getvalue(multi.get(), gensym("fontsize"), nullptr,
                                              nullptr, &n, &av, nullptr));
}

TEST_F(StyleSheet, AFillGivesAColourAttributeItsColour)
{
    t_object *s = style_new(gensym("zsfill"));
    Dict fill(dictionary_new());
    t_atom rgba[4];
    // Alpha is 0.5 too, unlike the 1 that set_colour writes, so the four equal numbers read back
    // must come from this fill.
    for (int i = 0; i < 4; ++i) atom_setfloat(rgba + i, 0.5);
    dictionary_appendsym(fill.get(), gensym("type"), gensym("color"));
    dictionary_appendatoms(fill.get(), gensym("color"), 4, rgba);
    t_atom a;
    atom_setobj(&a, fill.get());
    style_setvalue(s, gensym("bgfillcolor"), nullptr, 1, &a);
    object_attr_markinherited(s, gensym("bgfillcolor"), 1);
    style_addtotable(nullptr, gensym("zsfill"), s);
    Owned thing = thing_in(nullptr);
    set_style(thing.get(), "zsfill");
    // The path is "shade", mapped to "bgfillcolor", then the fill of type "color", then its
    // "color" entry.
    EXPECT_EQ((std::vector<double>{0.5, 0.5, 0.5, 0.5}), numbers(thing.get(), "shade"));
    // The style's own fill attribute answers the whole dictionary.
    int32_t n = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(s, gensym("bgfillcolor"), &n, &av));
    ASSERT_EQ(1, n);
    EXPECT_EQ(atomtype_obj, atom_gettype(av));
    sysmem_freeptr(av);
}

TEST_F(StyleSheet, TheDefaultStyleHoldsTheTableValues)
{
    t_object *global = style_default();
    EXPECT_EQ(gensym("Arial"), object_attr_getsym(global, gensym("fontname")));
    int32_t n = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, style_getvalue(global, gensym("bgfillcolor"), nullptr, nullptr,
                                           &n, &av, nullptr));
    ASSERT_EQ(1, n);
    auto *fill = static_cast<t_dictionary *>(atom_getobj(av));
    // Frees only the array of atoms. The dictionary the atom pointed to belongs to the default
    // style and is read below.
    sysmem_freeptr(av);
    double angle = 0, proportion = 0;
    dictionary_getfloat(fill, gensym("angle"), &angle);
    dictionary_getfloat(fill, gensym("proportion"), &proportion);
    EXPECT_EQ(270.0, angle);
    EXPECT_EQ(0.39, proportion);
    struct Case {
        const char *key;
        int bytes[3];
    };
    const Case cases[] = {{"color1", {96, 98, 102}}, {"color2", {74, 79, 77}},
                          {"color", {74, 79, 77}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        int32_t count = 0;
        t_atom *rgba = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(fill, gensym(c.key), &count, &rgba));
        ASSERT_EQ(4, count);
        // Colours are kept as fractions of 255, for example 96 / 255, so the product is rounded
        // before it is compared with the whole byte.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(c.bytes[i], std::lround(atom_getfloat(rgba + i) * 255));
    }
}

TEST_F(StyleSheet, EqualityRoundsColoursAndComparesFills)
{
    // Builds an unowned style with a red of strength r and a fill. The second argument is written
    // as the fill's "angle", which is enough to make two fills differ.
    auto colour_style = [](double r, double fillcolour) {
        t_object *s = style_new(gensym("zseq"));
        set_colour(s, "bgcolor", r, 0, 0);
        Dict fill(dictionary_new());
        dictionary_appendfloat(fill.get(), gensym("angle"), fillcolour);
        t_atom a;
        atom_setobj(&a, fill.get());
        style_setvalue(s, gensym("bgfillcolor"), nullptr, 1, &a);
        object_attr_markinherited(s, gensym("bgfillcolor"), 1);
        return Owned(s);
    };
    struct Case {
        const char *name;
        double r1, f1, r2, f2;
        int32_t equal;
    };
    // A colour counts in steps of 1/255. 0.5 and 0.5001 lie about 0.03 of a step apart and stay
    // equal; 0.5 and 0.52 lie about five steps apart and do not. Fills are compared by what they
    // contain, so 90 against 270 makes the styles differ.
    const Case cases[] = {
        {"same", 0.5, 90, 0.5, 90, 1},
        {"same 8 bits", 0.5, 90, 0.5001, 90, 1},
        {"other 8 bits", 0.5, 90, 0.52, 90, 0},
        {"other fill", 0.5, 90, 0.5, 270, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Owned a = colour_style(c.r1, c.f1), b = colour_style(c.r2, c.f2);
        EXPECT_EQ(c.equal, style_equal(a.get(), b.get()));
    }
}

TEST_F(StyleSheet, TheDictionaryFormGoesBothWays)
{
    Owned s(style_new(gensym("zsform")));
    set_colour(s.get(), "bgcolor", 1, 0, 0);
    object_attr_setsym(s.get(), gensym("parentstyle"), gensym("global"));
    Dict d(dictionary_new());
    object_method(s.get(), gensym("appendtodictionary"), d.get());
    int32_t count = 0;
    t_symbol **keys = nullptr;
    // The order of the keys is part of the form, so they are fetched in the order written, not in
    // that of the hash table.
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getkeys_ordered(d.get(), &count, &keys));
    ASSERT_EQ(4, count);
    EXPECT_EQ(gensym("default"), keys[0]);
    EXPECT_EQ(gensym("parentstyle"), keys[1]);
    EXPECT_EQ(gensym("name"), keys[2]);
    EXPECT_EQ(gensym("multi"), keys[3]);
    dictionary_freekeys(d.get(), count, keys);
    Owned back(style_fromdictionary(d.get()));
    EXPECT_EQ(1, style_equal(s.get(), back.get()));
    EXPECT_EQ(gensym("global"), object_attr_getsym(back.get(), gensym("parentstyle")));
    // Without a symbol "name": a fresh name each time.
    dictionary_deleteentry(d.get(), gensym("name"));
    // A number under "name" counts as no name. Both styles are read from the same dictionary, so
    // different names show that each read makes up a new one.
    dictionary_appendlong(d.get(), gensym("name"), 3);
    Owned one(style_fromdictionary(d.get())), two(style_fromdictionary(d.get()));
    Dict w1(dictionary_new()), w2(dictionary_new());
    object_method(one.get(), gensym("appendtodictionary"), w1.get());
    object_method(two.get(), gensym("appendtodictionary"), w2.get());
    t_symbol *n1 = nullptr, *n2 = nullptr;
    dictionary_getsym(w1.get(), gensym("name"), &n1);
    dictionary_getsym(w2.get(), gensym("name"), &n2);
    // Checked first because a single missing name would also pass the comparison for being
    // different.
    ASSERT_TRUE(n1 && n2);
    EXPECT_NE(n1, n2);
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), numbers(one.get(), "bgcolor"));
}

TEST_F(StyleSheet, ALoadedDefinitionThatDiffersBecomesLocalValues)
{
    Owned p(patcher_new_empty());
    t_object *kept = style_new(gensym("zskeep"));
    set_colour(kept, "bgcolor", 1, 0, 0);
    ASSERT_EQ(ZOL_ERR_NONE, style_addtotable(p.get(), gensym("zskeep"), kept));
    // Has the name of the style the patcher already holds but other colours, as when a loaded
    // document brings its own idea of "zskeep".
    Owned other(style_new(gensym("zskeep")));
    set_colour(other.get(), "bgcolor", 0, 0, 1);
    // A thing has no "gradientcolor", so applying the definition to it must pass over a key the
    // object cannot take.
    set_colour(other.get(), "gradientcolor", 0, 0, 1);
    Dict d(dictionary_new());
    object_method(other.get(), gensym("appendtodictionary"), d.get());
    int32_t conflict = 0;
    // A conflict is no error: the call succeeds, the patcher's first style stays, and only the
    // flag tells the caller that the loaded definition was not taken.
    ASSERT_EQ(ZOL_ERR_NONE, style_keepdefinition(p.get(), d.get(), &conflict));
    EXPECT_EQ(1, conflict);
    EXPECT_EQ(kept, style_find(p.get(), gensym("zskeep")));
    Owned box = thing_in(p.get());
    set_style(box.get(), "zskeep");
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), numbers(box.get(), "bgcolor"));
    // Writes the loaded blue onto the box as its own values, so it looks as its document meant
    // although its style is the patcher's red one. "fontsize" is not in the definition and stays
    // inherited.
    ASSERT_EQ(ZOL_ERR_NONE, style_applyaslocal(p.get(), box.get(), gensym("zskeep"), d.get()));
    EXPECT_EQ((std::vector<double>{0, 0, 1, 1}), numbers(box.get(), "bgcolor"));
    EXPECT_EQ(1, object_attr_islocal(box.get(), gensym("bgcolor")));
    EXPECT_EQ(0, object_attr_islocal(box.get(), gensym("fontsize")));
    // An equal definition keeps quietly.
    Dict same(dictionary_new());
    object_method(kept, gensym("appendtodictionary"), same.get());
    ASSERT_EQ(ZOL_ERR_NONE, style_keepdefinition(p.get(), same.get(), &conflict));
    // conflict was still 1 from the first call, so 0 here proves that it is written each time.
    EXPECT_EQ(0, conflict);
    let_go(box);
}

// Where a styled value comes from, step by step on one thing in a patcher.
TEST_F(StyleSheet, ResolutionTable)
{
    library_style("zsblue", 0.25);
    Owned p(patcher_new_empty());
    t_symbol *name = gensym("zsblue");
    ASSERT_EQ(ZOL_ERR_NONE, style_importlibrary(p.get(), &name));
    Owned x = thing_in(p.get());
    // The "bgcolor" of the default style. A step with an empty value list expects this colour.
    const std::vector<double> fallback = {74 / 255.0, 79 / 255.0, 77 / 255.0, 1};
    struct Step {
        const char *name;
        // A plain function pointer, so the lambdas in the table may capture nothing and get the
        // thing as their argument.
        void (*act)(t_object *);
        const char *attribute;
        std::vector<double> value;
        int32_t local;
    };
    // The steps build on one another and cannot be reordered. Setting 0.25 while the style already
    // gives 0.25 leaves the value inherited; after green has made it local, the same 0.25 stays
    // local. Taking the style off keeps local values, while choosing a style makes them inherited
    // again.
    const Step steps[] = {
        {"nothing set: the default style", [](t_object *) {}, "bgcolor", {}, 0},
        {"a key nothing defines", [](t_object *) {}, "border", {-1}, 0},
        {"a style naming no style is kept",
         [](t_object *o) { set_style(o, "zsnowhere"); }, "bgcolor", {}, 0},
        {"the style", [](t_object *o) { set_style(o, "zsblue"); }, "bgcolor",
         {0.25, 0, 0, 1}, 0},
        {"the inherited value set: still inherited",
         [](t_object *o) { set_colour(o, "bgcolor", 0.25, 0, 0); }, "bgcolor",
         {0.25, 0, 0, 1}, 0},
        {"another value: local", [](t_object *o) { set_colour(o, "bgcolor", 0, 1, 0); },
         "bgcolor", {0, 1, 0, 1}, 1},
        {"the inherited one again: stays local",
         [](t_object *o) { set_colour(o, "bgcolor", 0.25, 0, 0); }, "bgcolor",
         {0.25, 0, 0, 1}, 1},
        {"no style: local values stay", [](t_object *o) { set_style(o, ""); }, "bgcolor",
         {0.25, 0, 0, 1}, 1},
        {"the style again: inherited", [](t_object *o) { set_style(o, "zsblue"); }, "bgcolor",
         {0.25, 0, 0, 1}, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.act(x.get());
        EXPECT_EQ(s.value.empty() ? fallback : s.value, numbers(x.get(), s.attribute));
        EXPECT_EQ(s.local, object_attr_islocal(x.get(), gensym(s.attribute)));
    }
    EXPECT_EQ(gensym("zsblue"), object_attr_getsym(x.get(), gensym("style")));
    let_go(x);
}

TEST_F(StyleSheet, ASetterOnAWorkerThreadActsLaterOnTheMainThread)
{
    Owned x = thing_in(nullptr);
    // get waits for the worker, so the setter has surely returned before the checks; what is still
    // missing then was put off, not late.
    std::async(std::launch::async, [&] { set_colour(x.get(), "bgcolor", 0, 1, 0); }).get();
    EXPECT_EQ(0, object_attr_islocal(x.get(), gensym("bgcolor")));
    EXPECT_EQ((std::vector<double>{-1}), numbers(x.get(), "bgcolor"));  // no patcher: no chain
    // Runs the waiting calls on this thread, the main one, and only now does the colour arrive and
    // become local.
    queue_fixture::drain();
    EXPECT_EQ(1, object_attr_islocal(x.get(), gensym("bgcolor")));
    EXPECT_EQ((std::vector<double>{0, 1, 0, 1}), numbers(x.get(), "bgcolor"));  // its own
    // A set deferred for a thing freed before the queue runs never reaches it.
    Owned gone = thing_in(nullptr);
    std::async(std::launch::async, [&] { set_colour(gone.get(), "bgcolor", 0, 1, 0); }).get();
    // The thing goes while its set is still queued, so the queued call has to find out that its
    // target no longer exists.
    gone.reset();
    queue_fixture::drain();  // the sanitizer build fails on a touch of the freed thing
}

TEST_F(StyleSheet, APatchersOwnValueComesBeforeTheDefaultStyle)
{
    library_style("zspatched", 0.75);
    Owned p(patcher_new_empty());
    t_symbol *name = gensym("zspatched");
    ASSERT_EQ(ZOL_ERR_NONE, style_importlibrary(p.get(), &name));
    Owned x = thing_in(p.get());
    const std::vector<double> fallback = {74 / 255.0, 79 / 255.0, 77 / 255.0, 1};
    // Importing a style only makes it available. Until the thing names it, the thing shows the
    // default style's colour.
    EXPECT_EQ(fallback, numbers(x.get(), "bgcolor"));
    // The patcher sets the colour as its own. Things inside without a style see it in place of the
    // default, though nothing was set on them.
    set_colour(p.get(), "bgcolor", 0.5, 0.5, 0.5);
    EXPECT_EQ(1, object_attr_islocal(p.get(), gensym("bgcolor")));
    EXPECT_EQ((std::vector<double>{0.5, 0.5, 0.5, 1}), numbers(x.get(), "bgcolor"));
    EXPECT_EQ((std::vector<double>{0.5, 0.5, 0.5, 1}), numbers(p.get(), "bgcolor"));
    set_style(x.get(), "zspatched");  // the box's own style comes first
    EXPECT_EQ((std::vector<double>{0.75, 0, 0, 1}), numbers(x.get(), "bgcolor"));
    let_go(x);
}

// A client that counts the attributes it is told were modified.
struct Listener {
    // The object header has to come first, because the t_object pointer from object_alloc is later
    // read as a Listener.
    t_object ob;
    t_atom_long modified;
};

void *listener_notify(Listener *x, t_symbol *, t_symbol *message, void *, void *) noexcept
{
    // Messages are symbols, so comparing pointers is enough. Other messages are let through
    // uncounted.
    if (message == gensym("attr_modified")) ++x->modified;
    return nullptr;
}

TEST_F(StyleSheet, ChoosingAStyleTellsEveryStyledAttribute)
{
    static t_class *listener = [] {
        t_class *made = class_new("zsstylelistener", nullptr, nullptr, sizeof(Listener), nullptr,
                                  0);
        class_addcodemethod(made, as_method(listener_notify), "notify");
        class_register(gensym("nobox"), made);
        return made;
    }();
    library_style("zstold", 0.5);
    Owned x = thing_in(nullptr);
    // The thing is registered before the client attaches to it, and the test undoes both in
    // reverse order at its end.
    ASSERT_NE(nullptr, object_register(gensym("nobox"), symbol_unique(), x.get()));
    Owned client(static_cast<t_object *>(object_alloc(listener)));
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(client.get(), x.get()));
    // Makes "bgcolor" local first, so that choosing the style has a local value to turn back into
    // an inherited one.
    set_colour(x.get(), "bgcolor", 0, 1, 0);
    auto *counts = reinterpret_cast<Listener *>(client.get());
    // Attaching and the colour set above may already have been counted; only what the choice of
    // style causes is wanted.
    counts->modified = 0;
    set_style(x.get(), "zstold");
    // bgcolor, border, fontsize, shade made inherited, then "style" itself.
    EXPECT_EQ(5, counts->modified);
    EXPECT_EQ(0, object_attr_islocal(x.get(), gensym("bgcolor")));
    // The chosen style's name is the thing's own value, even though everything it styles is now
    // inherited.
    EXPECT_EQ(1, object_attr_islocal(x.get(), gensym("style")));
    object_detach_byptr(client.get(), x.get());
    object_unregister(x.get());
}

// The legacy alias takes a value only while a document from before the modern interface loads.
TEST_F(StyleSheet, ALegacyAliasForwardsOnlyWhileAnOlderDocumentLoads)
{
    Owned x = thing_in(nullptr);
    // While a document loads, the symbol "#PD" points at its dictionary. The test puts its own
    // there to act as a loading document, and keeps the earlier pointer to set it back.
    t_symbol *loading = gensym("#PD");
    t_object *before = loading->s_thing;
    struct Case {
        const char *name;
        // bound tells whether a document is loading at all, the other two which entries it has;
        // modernui is used only together with has_modernui.
        bool bound, appversion, has_modernui;
        t_atom_long modernui;
        bool forwards;
    };
    // A document counts as older when it lacks "appversion", lacks "modernui" in it, or has 0
    // there. With modernui 1, or with nothing loading, the alias drops the value.
    const Case cases[] = {
        {"nothing loading", false, false, false, 0, false},
        {"no appversion", true, false, false, 0, true},
        {"no modernui", true, true, false, 0, true},
        {"modernui 0", true, true, true, 0, true},
        {"modernui 1", true, true, true, 1, false},
    };
    double shade = 0.1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dict document(dictionary_new());
        if (c.appversion) {
            t_dictionary *version = dictionary_new();
            if (c.has_modernui) dictionary_appendlong(version, gensym("modernui"), c.modernui);
            // The document takes over the version dictionary, which is why that one has no owner
            // of its own here.
            dictionary_appenddictionary(document.get(), gensym("appversion"),
                                        reinterpret_cast<t_object *>(version));
        }
        loading->s_thing = c.bound ? reinterpret_cast<t_object *>(document.get()) : nullptr;
        std::vector<double> was = numbers(x.get(), "bgcolor");
        // A new colour each round, from 0.2 up to about 0.6, so a value left by an earlier case
        // cannot pass for one just forwarded.
        shade += 0.1;
        set_colour(x.get(), "oldbg", shade, 0, 0);
        // Set back before the checks and before the document is freed at the end of the round, so
        // the symbol does not keep a dead pointer.
        loading->s_thing = before;
        if (c.forwards) {
            EXPECT_EQ((std::vector<double>{shade, 0, 0, 1}), numbers(x.get(), "bgcolor"));
        } else {
            EXPECT_EQ(was, numbers(x.get(), "bgcolor"));
        }
    }
}

TEST_F(StyleSheet, ALocalFillWithoutADictionaryHasNoValue)
{
    Owned x = thing_in(nullptr);
    int32_t n = 0;
    t_atom *av = nullptr;
    // "shade" was never set and the thing has no style, so there is no fill to hand out and the
    // call must report that.
    EXPECT_EQ(ZOL_ERR_GENERIC, inheritab_getfill(x.get(), gensym("shade"), &n, &av));
    class_attr_saveaccessor(thing_class(), "zsnosuchattribute", "get");  // nothing
    EXPECT_EQ(nullptr, class_attr_attr_get(thing_class(), gensym("zsnosuchattribute"),
                                           gensym("get")));
}

// A thing whose "bgfillcolor" is a fill attribute.
struct Filled {
    t_object ob;
    // The field holds four numbers, while the attribute is read as one atom with a dictionary: the
    // numbers are only the colour a client sets.
    double bgfillcolor[4];
};

t_class *filled_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zsfilled", nullptr, nullptr, sizeof(Filled), nullptr, 0);
        class_addattr(made, attr_offset_array_new("bgfillcolor", gensym("float64"), 4, 0, nullptr,
                                                  nullptr, 0, offsetof(Filled, bgfillcolor)));
        // This mark is what turns a colour set on the attribute into a fill.
        class_attr_addattr_parse(made, "bgfillcolor", "fill", gensym("long"), 0, "1");
        class_attr_setstyle(made, "bgfillcolor");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(StyleSheet, AColourOnAFillAttributeBecomesItsOwnFillUnlessAModernDocumentSetsIt)
{
    t_symbol *loading = gensym("#PD");
    t_object *before = loading->s_thing;
    struct Case {
        const char *name;
        bool bound;
        t_atom_long modernui;
        bool companion;
        bool kept;
    };
    // Only a modern document that also has "bgfillcolor_dictionary" leaves the plain colour
    // without a fill. If either of the two is missing, the colour becomes one.
    const Case cases[] = {
        {"nothing loading", false, 0, false, true},
        {"a modern document with the companion", true, 1, true, false},
        {"a modern document without it", true, 1, false, true},
        {"an older document with the companion", true, 0, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Owned x(static_cast<t_object *>(object_alloc(filled_class())));
        object_style_attachtable(x.get());
        Dict document(dictionary_new());
        t_dictionary *version = dictionary_new();
        dictionary_appendlong(version, gensym("modernui"), c.modernui);
        dictionary_appenddictionary(document.get(), gensym("appversion"),
                                    reinterpret_cast<t_object *>(version));
        // The key's presence is what is tested; its value of 1 is no dictionary.
        if (c.companion) dictionary_appendlong(document.get(), gensym("bgfillcolor_dictionary"), 1);
        // Starts before the colour is set, so it hears both the setter, which must stay silent,
        // and the later read.
        ConsoleCapture console;
        loading->s_thing = c.bound ? reinterpret_cast<t_object *>(document.get()) : nullptr;
        set_colour(x.get(), "bgfillcolor", 0.5, 0.25, 0);
        loading->s_thing = before;
        EXPECT_EQ("", console.joined());  // no complaint on the way
        // The attribute is local in every case, even with no fill made. That is why the read below
        // fails instead of falling back to an inherited fill.
        EXPECT_EQ(1, object_attr_islocal(x.get(), gensym("bgfillcolor")));
        int32_t n = 0;
        t_atom *av = nullptr;
        const t_zol_err err = object_attr_getvalueof(x.get(), gensym("bgfillcolor"), &n, &av);
        if (!c.kept) {
            EXPECT_EQ(ZOL_ERR_GENERIC, err);
            // One message for one failed read, and it comes from the read, since the console was
            // still empty after the set.
            EXPECT_EQ(1u, console.count("no fill dictionary"));
            sysmem_freeptr(av);
            continue;
        }
        ASSERT_EQ(ZOL_ERR_NONE, err);
        ASSERT_EQ(1, n);
        auto *fill = static_cast<t_dictionary *>(atom_getobj(av));
        // Only the atom array is freed; the fill stays with the thing and is examined below.
        sysmem_freeptr(av);
        t_symbol *type = nullptr;
        dictionary_getsym(fill, gensym("type"), &type);
        EXPECT_EQ(gensym("color"), type);
        int32_t count = 0;
        t_atom *rgba = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(fill, gensym("color"), &count, &rgba));
        ASSERT_EQ(4, count);
        // Green was set to 0.25, a value no other part of this colour has, so it also shows that
        // the order was kept.
        EXPECT_EQ(0.25, atom_getfloat(rgba + 1));
        double angle = 0;
        dictionary_getfloat(fill, gensym("angle"), &angle);
        EXPECT_EQ(270.0, angle);  // the rest of the default gradient stays
    }
}

}  // namespace
}  // namespace style_sheet_test
