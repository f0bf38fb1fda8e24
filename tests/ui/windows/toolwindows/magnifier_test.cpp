// SPDX-License-Identifier: GPL-3.0-or-later
/* The magnifier's two views: hiding the magnified view, freeing either or freeing the
   magnifier ends the magnification, freeing the floating view once; a change of a shared
   setting of one view is copied to the other once, without coming back; other changes stay
   where they are. */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <map>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "support/test_class.h"
#include "ui/windows/toolwindows/PatcherMagnifierComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {
namespace magnifier_test {

// Runs the magnifier object on two small views of the test's own class instead of real patcher
// views. Each attribute set on a view passes through lens_set, which counts it and then stores it,
// and lens_free counts the views freed. The Magnifier fixture clears both counts, makes a
// magnifier and hands it a magnified and a floating view. The tests change, hide or free one of
// the three objects, then read the counts and the magnifier's two view attributes. The magnifier
// frees the floating view it holds, so the fixture keeps track of who still has to free what.
struct LensView {
    t_object ob;
    t_atom_long visible;
    t_atom_long locked;
    t_atom_long presentation;
    double zoomfactor;
};

// The key is the view's address in decimal with the attribute name straight after it. Addresses
// can be used again by later views, so the counts are cleared before they are relied on.
std::map<std::string, int> &sets()
{
    static std::map<std::string, int> counts;
    return counts;
}

// Returned by reference, so a test can set it back to 0 by assignment.
int &views_freed()
{
    static int n = 0;
    return n;
}

// Counts every set by view and attribute name, then stores it as the plain setter would.
t_zol_err lens_set(LensView *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    auto *name = static_cast<t_symbol *>(object_method(attribute, gensym("getname")));
    // A set without a value is refused before it is counted, so the counts hold accepted sets
    // alone.
    if (!name || ac < 1) return ZOL_ERR_GENERIC;
    ++sets()[std::to_string(reinterpret_cast<uintptr_t>(x)) + name->s_name];
    // Symbols of the same text are one object, so comparing pointers is enough.
    if (name == gensym("zoomfactor")) x->zoomfactor = atom_getfloat(av);
    else if (name == gensym("visible")) x->visible = atom_getlong(av);
    else if (name == gensym("locked")) x->locked = atom_getlong(av);
    else if (name == gensym("presentation")) x->presentation = atom_getlong(av);
    return ZOL_ERR_NONE;
}

// Undoes the registration made in make_view.
void lens_free(LensView *x) noexcept
{
    ++views_freed();
    object_unregister(x);
}

// Built on the first call and shared by both views, since a class is registered once for the
// process.
t_class *lens_class()
{
    static t_class *c = [] {
        t_class *k = class_new("tst_magnifier_view", nullptr, as_method(lens_free),
                               sizeof(LensView), nullptr, 0);
        // The first row alone spells out its type: the loop takes the element type from it and the
        // bare rows convert to it. Each row ties a name to its field's offset, with lens_set as
        // the setter and no getter of its own.
        for (auto [name, type, offset] :
             {std::tuple<const char *, const char *, size_t>{"visible", "atom_long",
                                                             offsetof(LensView, visible)},
              {"locked", "atom_long", offsetof(LensView, locked)},
              {"presentation", "atom_long", offsetof(LensView, presentation)},
              {"zoomfactor", "float64", offsetof(LensView, zoomfactor)}})
            class_addattr(k, attr_offset_new(name, gensym(type), 0, nullptr, as_method(lens_set),
                                             int32_t(offset)));
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

class Magnifier : public testing::Test {
protected:
    // As a member it is made before SetUp and destroyed after TearDown, so it spans the
    // magnifier's whole life.
    juce::ScopedJuceInitialiser_GUI toolkit;  // the window component lives on the message thread

    void SetUp() override
    {
        magnifier_initclass();
        // Both counts are static and would otherwise carry over from the test before.
        sets().clear();
        views_freed() = 0;
        magnifier = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("magnifier"), 0, nullptr));
        ASSERT_NE(nullptr, magnifier);
        magnified = make_view();
        floating = make_view();
        // From these two sets on, the magnifier follows both views.
        object_attr_setobj(magnifier, gensym("patcherview"), &magnified->ob);
        object_attr_setobj(magnifier, gensym("floatingpatcherview"), &floating->ob);
    }
    void TearDown() override
    {
        // The magnifier frees the floating view it still holds.
        const bool held = magnifier && floating && !floatingFreed &&
                          object_attr_getobj(magnifier, gensym("floatingpatcherview")) ==
                              &floating->ob;
        // The question above had to come first, because a freed magnifier cannot be asked what it
        // holds. If it held the floating view, that view goes with it here and must not be freed
        // again below.
        if (magnifier) object_free(magnifier);
        if (magnified) object_free(magnified);
        if (floating && !held && !floatingFreed) object_free(floating);
    }
    // Registered under a fresh unique name, so the two views cannot clash.
    static LensView *make_view()
    {
        auto *v = static_cast<LensView *>(object_alloc(lens_class()));
        object_register(gensym("nobox"), symbol_unique(), v);
        return v;
    }
    // Builds the same key as lens_set. A setting that was not touched gives 0, as the map adds a
    // missing entry with that value.
    int setsOf(LensView *v, const char *name)
    {
        return sets()[std::to_string(reinterpret_cast<uintptr_t>(v)) + name];
    }
    bool holding()
    {
        return object_attr_getobj(magnifier, gensym("patcherview")) == &magnified->ob &&
               object_attr_getobj(magnifier, gensym("floatingpatcherview")) == &floating->ob;
    }
    // Not the opposite of holding(): with just one of the two views let go, both are false.
    bool released()
    {
        return !object_attr_getobj(magnifier, gensym("patcherview")) &&
               !object_attr_getobj(magnifier, gensym("floatingpatcherview"));
    }

    t_object *magnifier = nullptr;
    LensView *magnified = nullptr;
    LensView *floating = nullptr;
    bool floatingFreed = false;
};

TEST_F(Magnifier, HidingTheMagnifiedViewEndsIt)
{
    object_attr_setlong(&floating->ob, gensym("visible"), 0);  // the lens's own: nothing
    EXPECT_TRUE(holding());
    EXPECT_EQ(0, views_freed());
    // The same change as on the floating view above, but on this view it ends the magnification.
    object_attr_setlong(&magnified->ob, gensym("visible"), 0);
    EXPECT_TRUE(released());
    EXPECT_EQ(1, views_freed());  // the floating view, once
    // Tells TearDown that this view is gone. The magnified view was only let go, not freed, so
    // TearDown still frees it.
    floatingFreed = true;
    floating = nullptr;
    object_attr_setlong(&magnified->ob, gensym("locked"), 1);  // no longer heard
    EXPECT_EQ(1, setsOf(magnified, "locked"));
}

TEST_F(Magnifier, FreeingEitherViewEndsIt)
{
    for (bool freeMagnified : {true, false}) {
        SCOPED_TRACE(freeMagnified);
        // The first round uses the views from SetUp and loses both, so the second round makes two
        // new ones.
        if (!magnified) magnified = make_view();
        if (!floating) floating = make_view();
        floatingFreed = false;
        views_freed() = 0;
        object_attr_setobj(magnifier, gensym("patcherview"), &magnified->ob);
        object_attr_setobj(magnifier, gensym("floatingpatcherview"), &floating->ob);
        ASSERT_TRUE(holding());
        if (freeMagnified) {
            object_free(magnified);
            magnified = nullptr;
            // One count comes from the free just made, the other from the magnifier freeing its
            // floating view in answer.
            EXPECT_EQ(2, views_freed());  // it, and the floating view the magnifier let go
            floating = nullptr;
        } else {
            object_free(floating);
            floating = nullptr;
            EXPECT_EQ(1, views_freed());  // not freed a second time
        }
        EXPECT_EQ(nullptr, object_attr_getobj(magnifier, gensym("patcherview")));
        EXPECT_EQ(nullptr, object_attr_getobj(magnifier, gensym("floatingpatcherview")));
    }
    // The magnified view of the second round is still alive and is left to TearDown.
    floatingFreed = true;
}

TEST_F(Magnifier, SharedSettingsAreCopiedOnceOthersStay)
{
    struct Case {
        const char *name;
        bool fromFloating;
        bool copied;
    };
    // "visible" is not in the table, because hiding the magnified view would end the magnification
    // midway.
    const Case cases[] = {
        {"locked", true, true},       {"presentation", true, true},
        {"locked", false, true},      {"zoomfactor", true, false},
        {"zoomfactor", false, false},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.fromFloating ? " from the lens" : " to the lens"));
        sets().clear();
        LensView *from = c.fromFloating ? floating : magnified;
        LensView *to = c.fromFloating ? magnified : floating;
        // The value grows with each round, from 2 up to 6, so a copy cannot be mistaken for a
        // value left by an earlier case. "locked" is 2 in both views after the first case and 4
        // after the third.
        object_attr_setlong(&from->ob, gensym(c.name), ++round + 1);
        // If the copy came back from the other view, this view would count a second set.
        EXPECT_EQ(1, setsOf(from, c.name));  // no echo back
        EXPECT_EQ(c.copied ? 1 : 0, setsOf(to, c.name));
        if (c.copied) { EXPECT_EQ(round + 1, object_attr_getlong(&to->ob, gensym(c.name))); }
    }
    EXPECT_TRUE(holding());
}

TEST_F(Magnifier, FreeingItFreesTheFloatingViewOnly)
{
    object_free(magnifier);
    magnifier = nullptr;
    // One view freed, the floating one; the magnified view belongs to the test and lives on.
    EXPECT_EQ(1, views_freed());
    floatingFreed = true;
    floating = nullptr;
    object_attr_setlong(&magnified->ob, gensym("locked"), 1);  // no longer heard
    EXPECT_EQ(1, setsOf(magnified, "locked"));
}

TEST(MagnifierShared, OneForTheProcess)
{
    // This test does not use the fixture, so it starts the toolkit itself.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *one = magnifier_shared();
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(one, magnifier_shared());
    EXPECT_NE(nullptr, magnifier_component(one));
    // Null is a valid argument and gives null back.
    EXPECT_EQ(nullptr, magnifier_component(nullptr));
}

}  // namespace magnifier_test
}  // namespace
