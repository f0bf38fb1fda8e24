// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's transforms: the dictionary of the box that replaces its holder, for an
   abstraction instance (a file of its own) and for an embedded sub-patcher, texts and names
   with quotes and blanks kept whole, no box answered when the contents could not all be
   written, and the enabling test of the one that embeds an abstraction. */
#include <gtest/gtest.h>

#include <string>

#include "kernel/sched/sysmem_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/patcher_fixture.h"
#include "zol_atomarray.h"
#include "zol_sysmem.h"

namespace {
namespace jpatcher_transforms_test {

using namespace patcher_fixture;

namespace {

class PatcherTransforms : public PatcherTest {
protected:
    // The sub-patcher inside a "zpsub a b" box of a new patcher.
    t_object *inner_patcher()
    {
        t_object *box = make_box(patcher(), "zpsub a b");
        return box ? jbox_get_object(box) : nullptr;
    }
};

std::string text_of(t_dictionary *d, const char *key)
{
    const char *text = nullptr;
    if (dictionary_getstring(d, gensym(key), &text) == ZOL_ERR_NONE && text) return text;
    t_symbol *s = nullptr;
    if (dictionary_getsym(d, gensym(key), &s) == ZOL_ERR_NONE && s) return s->s_name;
    return "";
}

std::string text_of_box(t_object *box)
{
    t_object *field = jbox_textfield(reinterpret_cast<t_jbox *>(box));
    char *text = nullptr;
    t_ptr_size size = 0;
    if (field) object_method(field, gensym("gettextptr"), &text, &size);
    return text ? text : "";
}

Dict run(t_object *p, const char *name)
{
    t_dictionary *out = nullptr;
    object_method(p, gensym(name), gensym(name), &out);
    return Dict(out);
}

TEST_F(PatcherTransforms, EmbeddedSubpatcherBecomesAnEmbeddedBpatcher)
{
    t_object *sub = inner_patcher();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(object_method(sub, gensym("transfprm_subpatcher_enable"), nullptr), nullptr);
    Dict d = run(sub, "transform_tobpatcher");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text_of(d.get(), "zolclass"), "bpatcher");
    t_atom_long embed = 0;
    EXPECT_EQ(dictionary_getlong(d.get(), gensym("embed"), &embed), ZOL_ERR_NONE);
    EXPECT_EQ(embed, 1);
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(dictionary_getatoms(d.get(), gensym("args"), &ac, &av), ZOL_ERR_NONE);
    ASSERT_EQ(ac, 2);
    EXPECT_EQ(atom_getsym(&av[0]), gensym("a"));
    EXPECT_EQ(atom_getsym(&av[1]), gensym("b"));
    t_dictionary *contents = inner(d.get(), "patcher");
    ASSERT_NE(contents, nullptr);
    EXPECT_TRUE(dictionary_hasentry(contents, gensym("boxes")));
}

TEST_F(PatcherTransforms, AbstractionStaysAFileReferenceOrBecomesASubpatcher)
{
    t_object *sub = inner_patcher();
    ASSERT_NE(sub, nullptr);
    object_attr_setsym(sub, gensym("filename"), gensym("thing.zolpat"));
    object_method(sub, gensym("setname"), gensym("thing"));
    char on = 0;
    EXPECT_NE(object_method(sub, gensym("transfprm_subpatcher_enable"), &on), nullptr);
    EXPECT_EQ(on, 1);
    Dict b = run(sub, "transform_tobpatcher");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(text_of(b.get(), "name"), "thing");
    EXPECT_FALSE(dictionary_hasentry(b.get(), gensym("embed")));
    EXPECT_EQ(inner(b.get(), "patcher"), nullptr);
    // The box's arguments go on to the file's new box.
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(dictionary_getatoms(b.get(), gensym("args"), &ac, &av), ZOL_ERR_NONE);
    ASSERT_EQ(ac, 2);
    EXPECT_EQ(atom_getsym(&av[0]), gensym("a"));
    EXPECT_EQ(atom_getsym(&av[1]), gensym("b"));
    Dict s = run(sub, "transform_tosubpatcher");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text_of(s.get(), "zolclass"), "newobj");
    EXPECT_EQ(text_of(s.get(), "text"), "patcher zpsub a b");
    EXPECT_NE(inner(s.get(), "patcher"), nullptr);
}

// The box text and the file name reach the new box as they were, whatever they hold.
TEST_F(PatcherTransforms, TextsAndNamesArriveWhole)
{
    struct Case {
        const char *label, *boxtext, *name;
    };
    const Case cases[] = {
        {"plain", "zpsub a b", "thing"},
        {"quoted argument", "zpsub \"x y\" z", "my thing"},
        {"quote and backslash in the name", "zpsub a", "th\"ing\\x"},
        {"separators", "zpsub \"a, b\" \"c; d\"", "one, two; three"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *box = make_box(patcher(), c.boxtext);
        t_object *sub = box ? jbox_get_object(box) : nullptr;
        ASSERT_NE(sub, nullptr);
        const std::string held = text_of_box(box);
        Dict s = run(sub, "transform_tosubpatcher");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(text_of(s.get(), "text"), "patcher " + held);
        object_attr_setsym(sub, gensym("filename"), gensym("thing.zolpat"));
        object_method(sub, gensym("setname"), gensym(c.name));
        Dict b = run(sub, "transform_tobpatcher");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(text_of(b.get(), "zolclass"), "bpatcher");
        EXPECT_EQ(text_of(b.get(), "name"), c.name);
    }
}

// The number of box entries of a written patcher.
t_atom_long boxes_written(t_dictionary *d)
{
    t_dictionary *contents = d ? inner(d, "patcher") : nullptr;
    t_object *boxes = nullptr;
    if (!contents || dictionary_getatomarray(contents, gensym("boxes"), &boxes) != ZOL_ERR_NONE)
        return -1;
    return atomarray_getsize(reinterpret_cast<t_atomarray *>(boxes));
}

// Memory runs out at every step in turn: a transform either answers the whole box or none.
TEST_F(PatcherTransforms, AContentsWriteThatFailsAnswersNoBox)
{
    t_object *sub = inner_patcher();
    ASSERT_NE(sub, nullptr);
    for (const char *name : {"transform_tobpatcher", "transform_tosubpatcher"}) {
        SCOPED_TRACE(name);
        if (std::string(name) == "transform_tosubpatcher")
            object_attr_setsym(sub, gensym("filename"), gensym("thing.zolpat"));
        Dict whole = run(sub, name);
        ASSERT_NE(whole, nullptr);
        const t_atom_long all = boxes_written(whole.get());
        ASSERT_EQ(all, 2);
        // Past the last allocation of a transform every run is whole: the walk ends there.
        for (int32_t passed = 0, whole_runs = 0; passed < 4000 && whole_runs < 200; ++passed) {
            t_dictionary *out = nullptr;
            sysmem_refuseallocations(passed, 1);
            auto answered = reinterpret_cast<t_ptr_int>(
                object_method(sub, gensym(name), gensym(name), &out));
            sysmem_refuseallocations(0, 0);
            Dict d(out);
            if (answered) {
                ASSERT_NE(d, nullptr) << passed;
                EXPECT_EQ(all, boxes_written(d.get())) << passed;
                ++whole_runs;
            } else {
                EXPECT_EQ(d, nullptr) << passed;
                whole_runs = 0;
            }
        }
    }
}

// The box that holds a sub-patcher has no transform of its own: applying one asks the
// patcher inside, and the controller replaces the box with its answer as one step.
TEST_F(PatcherTransforms, TheBoxHoldingTheSubpatcherTakesThePatchersTransform)
{
    t_object *p = patcher();
    t_object *box = make_box(p, "zpsub a b");
    ASSERT_NE(box, nullptr);
    t_dictionary *out = nullptr;
    ASSERT_EQ(object_transform_apply(box, gensym("transform_tobpatcher"), &out), ZOL_ERR_NONE);
    Dict wrapping(out);
    int32_t n = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(dictionary_getatoms(out, gensym("boxes"), &n, &av), ZOL_ERR_NONE);
    ASSERT_EQ(n, 1);
    t_dictionary *made = inner(static_cast<t_dictionary *>(atom_getobj(av)), "box");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(text_of(made, "zolclass"), "bpatcher");
    auto *controller = static_cast<t_object *>(object_attr_getobj(p, gensym("controller")));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(jpatchercontroller_transform(controller, box, gensym("transform_tobpatcher")),
              ZOL_ERR_NONE);
    ASSERT_EQ(boxes_of(p).size(), 1u);
    EXPECT_EQ(object_classname(boxes_of(p).at(0)), gensym("bpatcher"));
}

}  // namespace

}  // namespace jpatcher_transforms_test
}  // namespace
