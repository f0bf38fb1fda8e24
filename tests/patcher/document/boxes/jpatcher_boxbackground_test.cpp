// SPDX-License-Identifier: GPL-3.0-or-later
/* The background colour of a patcher shown inside its box: the box's view settings pick the
   patcher's locked colour, the box's own "bgcolor" or none. */
#include <gtest/gtest.h>

#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {
namespace jpatcher_boxbackground_test {

using namespace patcher_fixture;

// Checks which colour jpatcher_get_bpatcher_bgcolor writes for a patcher, held in a bpatcher box
// or standing alone. inner() builds a box, gives its patcher and the box different colours,
// applies the view settings and returns the patcher to ask. The colours differ in all channels, so
// the result tells its source.
constexpr t_jrgba locked = {0.2, 0.3, 0.4, 1.0};
constexpr t_jrgba overriding = {0.9, 0.1, 0.1, 0.5};
// Every channel lies outside the range of the colours used here, so one the call did not write is
// easy to see.
constexpr t_jrgba untouched = {-1.0, -1.0, -1.0, -1.0};

void expect_colour(const t_jrgba &want, const t_jrgba &got)
{
    EXPECT_DOUBLE_EQ(want.red, got.red);
    EXPECT_DOUBLE_EQ(want.green, got.green);
    EXPECT_DOUBLE_EQ(want.blue, got.blue);
    EXPECT_DOUBLE_EQ(want.alpha, got.alpha);
}

class BoxBackground : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // The box classes must be set up before inner() can make a bpatcher from its dictionary.
        jbox_initclasses();
    }
    // The patcher an embedded bpatcher box shows, the box given the view settings of the case.
    t_object *inner(t_atom_long visibility, t_atom_long mode)
    {
        Dict d(dictionary_fromjsontext(
            "{ \"zolclass\" : \"bpatcher\", \"embed\" : 1,"
            " \"patching_rect\" : [ 0, 0, 100, 100 ] }"));
        t_object *box = newobject_fromdictionary(patcher(), d.get());
        t_object *shown = box ? jbox_get_object(box) : nullptr;
        // ASSERT macros need a function returning void, so a failure is passed on as null and the
        // caller asserts it.
        if (!shown) return nullptr;
        t_jrgba own = locked, given = overriding;
        object_attr_setcolor(shown, gensym("locked_bgcolor"), &own);
        object_attr_setcolor(box, gensym("bgcolor"), &given);
        object_attr_setlong(box, gensym("viewvisibility"), visibility);
        object_attr_setlong(box, gensym("bgmode"), mode);
        return shown;
    }
};

TEST_F(BoxBackground, TheBoxViewSettingsChooseTheColour)
{
    struct Case {
        const char *name;
        t_atom_long visibility, mode;
        t_jrgba want;
    };
    // Transparent means the patcher's own red, green and blue with alpha 0, not the box's colour
    // and not black.
    const t_jrgba clear = {locked.red, locked.green, locked.blue, 0.0};
    // The last case shows the order of the choice: mode 2 alone would give the box's colour, but a
    // hidden view gives the patcher's colour whatever the box offers.
    const Case cases[] = {
        {"patcher colour", 1, 1, locked},
        {"the box's colour overrides", 1, 2, overriding},
        {"transparent", 1, 0, clear},
        {"any other mode is transparent too", 1, 7, clear},
        {"the view hidden", 0, 2, locked},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *shown = inner(c.visibility, c.mode);
        ASSERT_NE(nullptr, shown);
        t_jrgba got = untouched;
        EXPECT_EQ(ZOL_ERR_NONE, jpatcher_get_bpatcher_bgcolor(shown, &got));
        expect_colour(c.want, got);
    }
}

TEST_F(BoxBackground, ATopPatcherGivesItsOwnColourAndNullsFail)
{
    t_object *top = patcher();
    t_jrgba own = locked;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setcolor(top, gensym("locked_bgcolor"), &own));
    t_jrgba got = untouched;
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_get_bpatcher_bgcolor(top, &got));
    expect_colour(locked, got);

    // The output still holds the locked colour from the call above, so it is reset to let the next
    // check prove that a null patcher writes nothing.
    got = untouched;
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatcher_get_bpatcher_bgcolor(nullptr, &got));
    expect_colour(untouched, got);
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatcher_get_bpatcher_bgcolor(top, nullptr));
}

}  // namespace jpatcher_boxbackground_test
}  // namespace
