// SPDX-License-Identifier: GPL-3.0-or-later
/* The background colour of a patcher shown inside its box: the box's view settings pick the
   patcher's locked colour, the box's own "bgcolor" or none. */
#include <gtest/gtest.h>

#include "patcher/document/jpatcher_boxpath_internal.h"
#include "patcher/document/given_attribute.h"
#include "patcher/document/patcher_fixture.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {
namespace jpatcher_boxbackground_test {

using patcher_fixture::make_box;
using patcher_fixture::PatcherTest;

// The first three differ from one another, so the result tells which colour was chosen.
constexpr t_jrgba locked = {0.2, 0.3, 0.4, 1.0};
constexpr t_jrgba overriding = {0.9, 0.1, 0.1, 0.5};
constexpr t_jrgba none = {0.0, 0.0, 0.0, 0.0};
// No real colour has components of -1, so a result that was not written stands out.
constexpr t_jrgba untouched = {-1.0, -1.0, -1.0, -1.0};

void give_long(t_object *box, const char *name, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    given_attribute::give(box, name, {a});
    // Reading the value back makes a case fail here, with the attribute's name at hand, if the box
    // did not take it.
    EXPECT_EQ(value, object_attr_getlong(box, gensym(name)));
}

void expect_colour(const t_jrgba &want, const t_jrgba &got)
{
    EXPECT_DOUBLE_EQ(want.red, got.red);
    EXPECT_DOUBLE_EQ(want.green, got.green);
    EXPECT_DOUBLE_EQ(want.blue, got.blue);
    EXPECT_DOUBLE_EQ(want.alpha, got.alpha);
}

class BoxBackground : public PatcherTest {
protected:
    // A sub-patcher in its box, the box given the view settings of the case (-1: none).
    t_object *inner(t_atom_long visibility, t_atom_long mode)
    {
        // Both colours are set for every case, so the outcome depends on the two view settings
        // alone. A setting of -1 is left ungiven, which is not the same as giving 0.
        t_object *top = patcher();
        t_object *box = make_box(top, "zpsub a");
        t_object *shown = box ? jpatcher_boxsubpatcher(box) : nullptr;
        // Null reports that the box or its patcher could not be made; the test asserts on it
        // before going on.
        if (!shown) return nullptr;
        // The setter takes a pointer to a colour that is not const, so the constants are copied
        // first.
        t_jrgba own = locked, given = overriding;
        object_attr_setcolor(shown, gensym("locked_bgcolor"), &own);
        object_attr_setcolor(box, gensym("bgcolor"), &given);
        if (visibility >= 0) give_long(box, "viewvisibility", visibility);
        if (mode >= 0) give_long(box, "bgmode", mode);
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
    // The mode counts only while the view is visible: with visibility 0, mode 2 still gives the
    // patcher's colour. When visible, 0 gives the empty colour, 2 the box's own, and 1, 7 or no
    // mode the patcher's locked colour.
    const Case cases[] = {
        {"patcher colour", 1, 1, locked},
        {"the box's colour overrides", 1, 2, overriding},
        {"transparent", 1, 0, none},
        {"a mode without a meaning keeps the patcher's", 1, 7, locked},
        {"the view hidden", 0, 2, locked},
        {"no view settings", -1, -1, locked},
        {"shown without a mode", 1, -1, locked},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *shown = inner(c.visibility, c.mode);
        ASSERT_NE(nullptr, shown);
        // Set afresh for each case, so a colour left from the case before cannot pass for a
        // result.
        t_jrgba got = untouched;
        EXPECT_EQ(ZOL_ERR_NONE, jpatcher_get_bpatcher_bgcolor(shown, &got));
        expect_colour(c.want, got);
    }
}

TEST_F(BoxBackground, ATopPatcherGivesItsOwnColourAndNullsFail)
{
    // This patcher sits in no box, so there are no view settings to consult and its locked colour
    // is the answer.
    t_object *top = patcher();
    t_jrgba own = locked;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setcolor(top, gensym("locked_bgcolor"), &own));
    t_jrgba got = untouched;
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_get_bpatcher_bgcolor(top, &got));
    expect_colour(locked, got);

    // Reset after the successful call, so that the check below shows a failed call leaves the
    // caller's colour alone.
    got = untouched;
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatcher_get_bpatcher_bgcolor(nullptr, &got));
    expect_colour(untouched, got);
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatcher_get_bpatcher_bgcolor(top, nullptr));
}

}  // namespace jpatcher_boxbackground_test
}  // namespace
