// SPDX-License-Identifier: GPL-3.0-or-later
/* Box and patcher inspection calls: class tests, what an object box's object understands, the
   sub-patchers of a patcher, and the walk over every window's patchers that reaches each
   patcher once. Windows and object boxes are stood in for by small test classes. */
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/console_capture.h"
#include "support/patcher_new.h"
#include "app/shell/window_standin.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_loader.h"
#include "zol_patcher.h"
#include "zol_post.h"

namespace {
namespace traversal_test {

// An object box whose "understands" answers the atom the test puts in place.
struct FakeBox {
    t_object ob;
    t_symbol *varname;
};
t_class *fake_box_class = nullptr;
t_atom understood;

void *fake_box_new() noexcept
{
    return object_alloc(fake_box_class);
}

t_zol_err fake_box_understands(FakeBox *, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (ac != 1 || atom_gettype(av) != atomtype_sym) return ZOL_ERR_GENERIC;
    *rv = understood;
    return ZOL_ERR_NONE;
}

t_object *make_fake_box()
{
    if (!fake_box_class) {
        fake_box_class = class_new("newobj", as_method(fake_box_new), nullptr, sizeof(FakeBox),
                                   nullptr, 0);
        class_addmethod(fake_box_class, as_method(fake_box_understands), "understands",
                        ZOL_ARG_GIMMEBACK, 0);
        class_addattr(fake_box_class,
                      attr_offset_new("varname", gensym("symbol"), 0, nullptr, nullptr,
                                      offsetof(FakeBox, varname)));
        class_register(gensym("zol_traversal_test"), fake_box_class);
    }
    return static_cast<t_object *>(object_new(gensym("zol_traversal_test"), gensym("newobj")));
}

TEST(Traversal, ClassTestsOfNullAndPatchers)
{
    EXPECT_EQ(0, isnewex(nullptr));
    EXPECT_EQ(0, isbpatcher(nullptr));
    EXPECT_EQ(0, ispatcher(nullptr));
    auto *patcher = patcher_new_empty();
    ASSERT_NE(nullptr, patcher);
    EXPECT_EQ(1, ispatcher(patcher));
    EXPECT_EQ(0, isbpatcher(patcher));
    EXPECT_EQ(0, isnewex(patcher));
    object_free(patcher);
}

TEST(Traversal, NewexKnowsReadsTheAnswer)
{
    t_object *box = make_fake_box();
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(1, isnewex(box));
    struct Case { int type; t_atom_long n; double f; const char *s; int16_t want; bool warns; };
    const Case cases[] = {
        {atomtype_long, 0, 0, nullptr, 0, false},  {atomtype_float, 0, 0.4, nullptr, 0, false},
        {atomtype_sym, 0, 0, "abc", 0, true},      {atomtype_long, 1, 0, nullptr, -1, false},
        {atomtype_long, -3, 0, nullptr, -1, false}, {atomtype_float, 0, 2.0, nullptr, -1, false},
        {atomtype_sym, 0, 0, "7", -1, false},      {atomtype_sym, 0, 0, "0", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        if (c.type == atomtype_long) atom_setlong(&understood, c.n);
        if (c.type == atomtype_float) atom_setfloat(&understood, c.f);
        if (c.type == atomtype_sym) atom_setsym(&understood, gensym(c.s));
        ConsoleCapture console;
        EXPECT_EQ(c.want, newex_knows(box, gensym("bang")));
        auto lines = console.lines();
        if (c.warns) {
            ASSERT_EQ(1u, lines.size());
            EXPECT_EQ("abc: bad number", lines[0].text);
            EXPECT_EQ(POST_KIND_WARNING, lines[0].kind);
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
    auto *patcher = patcher_new_empty();
    EXPECT_EQ(0, newex_knows(patcher, gensym("bang")));  // not an object box
    object_free(patcher);
    object_free(box);
}

TEST(Traversal, SubpatcherStepsTheIndex)
{
    auto *patcher = patcher_new_empty();
    ASSERT_NE(nullptr, patcher);
    int32_t index = 0;
    EXPECT_EQ(patcher, object_subpatcher(patcher, &index, nullptr));
    EXPECT_EQ(1, index);
    EXPECT_EQ(nullptr, object_subpatcher(patcher, &index, nullptr));
    EXPECT_EQ(2, index);
    t_object *box = make_fake_box();
    index = 0;
    EXPECT_EQ(nullptr, object_subpatcher(box, &index, nullptr));  // no such method
    EXPECT_EQ(0, index);
    object_free(box);
    object_free(patcher);
}

// Stand-in windows: "iterate" calls the step with each window's owner, last window first.
std::vector<t_object *> window_owners;
typedef int32_t (*t_window_step)(t_object *, void *);

void *windows_iterate(void *, method step, void *record) noexcept
{
    for (auto it = window_owners.rbegin(); it != window_owners.rend(); ++it) {
        if (as_function<t_window_step>(step)(*it, record) != 0) break;
    }
    return nullptr;
}

std::map<t_object *, int> visits;
int32_t count_visit(t_object *patcher, void *) noexcept
{
    ++visits[patcher];
    return 0;
}

TEST(Traversal, EachPatcherOfEveryWindowIsVisitedOnce)
{
    visits.clear();
    EXPECT_EQ(0, patcher_eachdo(count_visit, nullptr));  // no window class: nothing walked
    EXPECT_TRUE(visits.empty());

    t_class *windows = window_standin_class();
    ASSERT_NE(nullptr, windows);
    class_addmethod(windows, as_method(windows_iterate), "iterate", ZOL_ARG_CANT, 0);

    // A top patcher, a patcher held by one of its boxes (its window is skipped: it is reached
    // from the top), two windows on the top patcher and a patcher on its own.
    t_dictionary *inner = dictionary_new();
    ASSERT_NE(nullptr, inner);
    dictionary_appendlong(inner, gensym("unused"), 0);
    auto *top = patcher_new_from(reinterpret_cast<t_object *>(inner));
    ASSERT_NE(nullptr, top);
    t_object *holder = newobject_strformat(top, "@zolclass newobj @patching_rect 0 0 10 10");
    ASSERT_NE(nullptr, holder);
    auto *sub = patcher_new_from(reinterpret_cast<t_object *>(inner));
    ASSERT_NE(nullptr, sub);
    object_method(sub, gensym("imbed"), holder);
    EXPECT_EQ(top, jpatcher_get_parentpatcher(sub));
    auto *other = patcher_new_empty();

    window_owners = {top, top, sub, other};
    ConsoleCapture console;
    EXPECT_EQ(0, patcher_eachdo(count_visit, nullptr));
    EXPECT_EQ(1, visits[top]);
    EXPECT_EQ(1, visits[other]);
    EXPECT_EQ(0, visits[sub]);  // reached only through the boxes of its top patcher
    EXPECT_TRUE(console.lines().empty()) << console.joined();

    window_owners.clear();
    object_free(other);
    object_free(sub);
    object_free(top);
    object_free(inner);
}

TEST(Traversal, BoxNameNeedsABoxAndAPlace)
{
    t_symbol *name = nullptr;
    EXPECT_EQ(-1, patcher_boxname(nullptr, nullptr, &name));
    t_object *box = make_fake_box();
    EXPECT_EQ(-1, patcher_boxname(nullptr, box, nullptr));
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setsym(box, gensym("varname"), gensym("osc1")));
    EXPECT_EQ(0, patcher_boxname(nullptr, box, &name));
    EXPECT_EQ(gensym("osc1"), name);
    EXPECT_EQ(gensym("osc1"), jbox_get_varname(box));
    object_free(box);
    // Without a scripting name there is nothing to give.
    auto *patcher = patcher_new_empty();
    name = gensym("stale");
    EXPECT_EQ(0, patcher_boxname(nullptr, patcher, &name));
    EXPECT_EQ(nullptr, name);
    EXPECT_EQ(nullptr, jbox_get_varname(nullptr));
    object_free(patcher);
}

TEST(Traversal, AtomEqualSwapped)
{
    t_atom a, b;
    atom_setlong(&a, 3);
    atom_setlong(&b, 3);
    EXPECT_EQ(1, atom_equal_swapped(&a, &b));
    atom_setfloat(&b, 4.0);
    EXPECT_EQ(0, atom_equal_swapped(&a, &b));
}

}  // namespace traversal_test
}  // namespace
