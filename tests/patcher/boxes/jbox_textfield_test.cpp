// SPDX-License-Identifier: GPL-3.0-or-later
/* A box's text field is made on the first ask for it: a box made where no view shows it has
   none, and the field made later holds the text and settings the box gave it all along. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/boxes/box_fixture.h"
#include "zol_binbuf.h"
#include "zol_json.h"
#include "zol_patcheraccess.h"

namespace {
namespace jbox_textfield_test {

namespace {

using namespace box_fixture;

struct Case {
    const char *name;
    const char *zolclass;
    const char *typed;   // the box's "text"
    const char *shown;   // what its field holds
    bool object_box;     // an object box's field: edited once unlocked, margins of 4
};

// Text kept beside a box without atoms, and text written from a box's atoms, which can differ
// from what was typed.
const Case cases[] = {
    {"object box", "newobj", "zptest 1 2", "zptest 1 2", true},
    {"object box whose atoms differ from its text", "newobj", "zptest  1.50   $1 ",
     "zptest 1.5 $1", true},
    {"message-like box with atoms", "zblazyatoms", "set 1 , 2 ; r 3", "set 1, 2;\r\nr 3", false},
    {"comment-like box without atoms", "zblazytext", "  a comment,  as typed ",
     "  a comment,  as typed ", false},
    {"comment-like box without text", "zblazytext", "", "", false},
};

std::string field_text(t_object *field)
{
    char *text = nullptr;
    t_ptr_size size = 0;
    object_method(field, gensym("gettextptr"), &text, &size);
    return text ? std::string(text, size) : std::string();
}

std::string written_text(t_object *patcher)
{
    t_dictionary *d = dictionary_new();
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_appendtodictionary(patcher, d));
    t_jsonwriter *writer = jsonwriter_new();
    t_handle text = nullptr;  // the writer's own
    object_method(writer, gensym("writedictionary"), d);
    object_method(writer, gensym("getoutput"), &text);
    std::string out = text && *text ? *text : "";
    object_free(writer);
    object_free(d);
    return out;
}

class LazyTextField : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
        box_class("zblazytext", ZOL_JBOX_TEXTFIELD, ZOL_JBOX_TEXTFIELD);
        box_class("zblazyatoms", ZOL_JBOX_TEXTFIELD, ZOL_JBOX_TEXTFIELD | ZOL_JBOX_BINBUF);
        p = patcher();
    }
    t_object *make(const Case &c, double y)
    {
        return make_box(p, c.typed, 10.0, y, nullptr, c.zolclass);
    }
    t_object *p = nullptr;
};

TEST_F(LazyTextField, ABoxHasNoFieldUntilAskedAndThenShowsItsText)
{
    double y = 10.0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *box = make(c, y += 30.0);
        ASSERT_NE(nullptr, box);
        auto *b = reinterpret_cast<t_jbox *>(box);
        EXPECT_EQ(nullptr, b->b_textfield);
        t_object *field = jbox_get_textfield(box);
        ASSERT_NE(nullptr, field);
        EXPECT_EQ(field, b->b_textfield);
        EXPECT_EQ(field, jbox_get_textfield(box));  // made once
        EXPECT_EQ(c.shown, field_text(field));
        EXPECT_EQ(1, object_attr_getlong(field, gensym("ready")));
        EXPECT_EQ(c.object_box ? 1 : 0, object_attr_getlong(field, gensym("editwhenunlocked")));
        EXPECT_EQ(c.object_box ? 1 : 0, object_attr_getlong(field, gensym("autofixwidth")));
        double margins[4] = {-1, -1, -1, -1};
        object_attr_getdouble_array(field, gensym("textmargins"), 4, margins);
        const double margin = c.object_box ? 4.0 : 0.0;
        for (double m : margins) EXPECT_EQ(margin, m);
    }
}

TEST_F(LazyTextField, AFieldMadeLaterShowsChangesMadeBeforeIt)
{
    box_class("zblazyjustified", ZOL_JBOX_TEXTFIELD | ZOL_JBOX_TEXTJUSTIFICATIONATTR,
              ZOL_JBOX_TEXTFIELD | ZOL_JBOX_BINBUF);
    t_dictionary *d = box_dictionary("zblazyjustified");
    dictionary_appendstring(d, gensym("text"), "one two");
    dictionary_appendlong(d, gensym("textjustification"), 2);
    put_numbers(d, "patching_rect", {10, 10, 50, 20});
    t_object *box = &make_ui(p, d)->box.b_ob;
    ASSERT_NE(nullptr, box);
    auto *b = reinterpret_cast<t_jbox *>(box);
    t_atom words[2];
    atom_setsym(&words[0], gensym("three"));
    atom_setlong(&words[1], 4);
    ASSERT_EQ(ZOL_ERR_NONE, atombuf_replace(&b->b_binbuf, nullptr, 2, words));
    jbox_updatetextfield(b);
    EXPECT_EQ(nullptr, b->b_textfield);
    t_object *field = jbox_get_textfield(box);
    ASSERT_NE(nullptr, field);
    EXPECT_EQ("three 4", field_text(field));
    EXPECT_EQ(2, object_attr_getlong(field, gensym("justification")) & 7);
    // A colour of its own needs the field: it is made for it, and keeps it.
    t_object *coloured = make_box(p, "x", 10.0, 40.0, nullptr, "zblazytext");
    const double red[4] = {1.0, 0.0, 0.0, 1.0};
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setdouble_array(coloured, gensym("textcolor"), 4, red));
    t_object *own = reinterpret_cast<t_jbox *>(coloured)->b_textfield;
    ASSERT_NE(nullptr, own);
    double got[4] = {};
    object_attr_getdouble_array(own, gensym("textcolor"), 4, got);
    EXPECT_EQ(1.0, got[0]);
    EXPECT_EQ(0.0, got[1]);
    EXPECT_EQ("x", field_text(own));
}

TEST_F(LazyTextField, SavingWritesTheSameWhetherOrNotFieldsWereAsked)
{
    double y = 10.0;
    for (const Case &c : cases) make(c, y += 30.0);
    const std::string unasked = written_text(p);
    t_object *other = patcher();
    std::swap(p, other);
    y = 10.0;
    for (const Case &c : cases) ASSERT_NE(nullptr, jbox_get_textfield(make(c, y += 30.0)));
    const std::string asked = written_text(p);
    std::swap(p, other);
    EXPECT_EQ(asked, unasked);
    for (const Case &c : cases) {
        if (*c.typed) {
            EXPECT_NE(std::string::npos, unasked.find(c.zolclass));
        }
    }
    // Saved a second time, nothing moves.
    EXPECT_EQ(unasked, written_text(p));
}

}  // namespace

}  // namespace jbox_textfield_test
}  // namespace
