// SPDX-License-Identifier: GPL-3.0-or-later
/* Making the scriptable drawing object: the four classes it registers, its surface and size
   from the arguments, owner-bound objects without a surface, the attributes' defaults and who
   may read them, "init", and the start-up step that registers the classes. */
#include "patcher/document/jpatcher_initclasses_internal.h"
#include "tests/graphics/mgraphics/mgraphics_fixture.h"

namespace {
namespace mgraphics_construction_test {

using namespace mgraphics_fixture;

using MgraphicsConstruction = MgraphicsTest;

// Creates drawing objects by name with different arguments and reads the result back through
// fields, attributes and messages. The first argument decides the form: with numbers or nothing
// the object gets its own surface and a context drawing into it, while with an object it is bound
// to that owner and has neither. SetUp registers the classes before each test, which is what lets
// make find them by name. No helpers beyond the shared fixture are needed, so the suite is an
// alias of it.
TEST_F(MgraphicsConstruction, RegistersTheFourClassesWithoutABox)
{
    for (const char *name : {"mgraphics", "mgraphics_pattern", "mgraphics_path", "mgraphics_svg"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(nullptr, class_findbyname(gensym("nobox"), gensym(name)));
        EXPECT_EQ(nullptr, class_findbyname(gensym("box"), gensym(name)));
    }
}

TEST_F(MgraphicsConstruction, StartUpRegistersThemSecondAmongThePatcherClasses)
{
    int32_t count = 0;
    const t_jpatcher_initstep *steps = jpatcher_initclasses_steps(&count);
    // Guards the access to steps[1]. Step numbers count from 1, so the second entry carries number
    // 2.
    ASSERT_GT(count, 1);
    EXPECT_EQ(2, steps[1].number);
    EXPECT_STREQ("scriptable drawing objects", steps[1].name);
}

TEST_F(MgraphicsConstruction, StandaloneSizeFromTheArguments)
{
    struct Case {
        std::vector<t_atom> atoms;
        int w, h;
    };
    // No argument gives 64 by 64, one number sets both sides, and a third is ignored. Sides below
    // 1 are raised to 1, so -5 and 0 give 1 by 1, and 2.9 is cut to 2 rather than rounded to 3.
    const Case cases[] = {
        {{}, 64, 64},
        {atom_list({-5, 0}), 1, 1},
        {atom_list({30}), 30, 30},
        {atom_list({20, 10}), 20, 10},
        {atom_list({20, 10, 99}), 20, 10},
        {atom_list({2.9, 3}), 2, 3},  // read as integers
        {atom_list({0}), 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(typed_text(c.atoms));
        t_mgraphics *x = make(c.atoms);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(nullptr, x->owner);
        ASSERT_NE(nullptr, x->surface);
        ASSERT_NE(nullptr, x->jgraphics);
        // The context has to target this very surface, or drawing would not show up in the pixels
        // the tests read.
        EXPECT_EQ(x->surface, jgraphics_get_target(x->jgraphics));
        EXPECT_EQ(c.w, jgraphics_image_surface_get_width(x->surface));
        EXPECT_EQ(c.h, jgraphics_image_surface_get_height(x->surface));
        t_atom_long size[2] = {0, 0};
        // The getter returns how many values it wrote, and the attribute has to agree with the
        // real surface dimensions.
        EXPECT_EQ(2, object_attr_getlong_array(x, gensym("size"), 2, size));
        EXPECT_EQ(c.w, size[0]);
        EXPECT_EQ(c.h, size[1]);
    }
}

TEST_F(MgraphicsConstruction, AnObjectFirstMakesItOwnerBoundWithNothingOfItsOwn)
{
    // Made before the objects bound to it and therefore freed after them, since TearDown goes
    // backwards.
    t_mgraphics *owner = make(atom_list({4}));
    // The second list adds 30 and 40 after the owner; they are not taken as a size, which stays 0
    // by 0.
    for (const std::vector<t_atom> &atoms :
         {std::vector<t_atom>{obj_atom(owner)}, {obj_atom(owner), long_atom(30), long_atom(40)}}) {
        SCOPED_TRACE(atoms.size());
        t_mgraphics *x = make(atoms);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(&owner->ob, x->owner);
        EXPECT_EQ(nullptr, x->surface);
        EXPECT_EQ(nullptr, x->jgraphics);
        EXPECT_EQ(0, x->size[0]);
        EXPECT_EQ(0, x->size[1]);
    }
}

TEST_F(MgraphicsConstruction, FlagsStartAsDocumentedAndInitTurnsSketchingIntoPainting)
{
    t_mgraphics *x = make();
    const std::pair<const char *, t_atom_long> fresh[] = {
        {"autosketch", 1}, {"autopaint", 0}, {"autofill", 0}, {"relative_coords", 0}};
    for (auto [name, value] : fresh) EXPECT_EQ(value, object_attr_getlong(x, gensym(name))) << name;
    // init swaps two flags: autosketch goes from 1 to 0 and autopaint from 0 to 1.
    send(x, "init");
    EXPECT_EQ(0, object_attr_getlong(x, gensym("autosketch")));
    EXPECT_EQ(1, object_attr_getlong(x, gensym("autopaint")));
    for (const char *name : {"autofill", "relative_coords"}) {
        object_attr_setlong(x, gensym(name), 1);
        EXPECT_EQ(1, object_attr_getlong(x, gensym(name))) << name;
    }
    // Reads the struct fields directly, to show that the attributes set by name are stored there.
    EXPECT_EQ(1, x->autofill);
    EXPECT_EQ(1, x->relative_coords);
}

TEST_F(MgraphicsConstruction, ContextAndViewAreForCodeOnly)
{
    t_mgraphics *x = make();
    for (const char *name : {"jgraphics", "view"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(0, object_attr_usercanget(x, gensym(name)));
        EXPECT_EQ(0, object_attr_usercanset(x, gensym(name)));
    }
    // The user flags do not stop code from reading the attribute: it still gives the live context
    // pointer.
    EXPECT_EQ(x->jgraphics, object_attr_getobj(x, gensym("jgraphics")));
    for (const char *name : {"autofill", "size", "textfieldvisible"})
        EXPECT_EQ(1, object_attr_usercanset(x, gensym(name))) << name;
}

TEST_F(MgraphicsConstruction, TheSurfaceItDrawsIntoIsWhatCodeIsHanded)
{
    t_mgraphics *x = make(atom_list({8}));
    EXPECT_EQ(static_cast<void *>(x->surface), object_method(x, gensym("get_surface_private")));
    // Bound to x but without a surface of its own, it answers null and does not pass on the
    // owner's surface.
    t_mgraphics *bound = make({obj_atom(x)});
    EXPECT_EQ(nullptr, object_method(bound, gensym("get_surface_private")));
}

}  // namespace mgraphics_construction_test
}  // namespace
