// SPDX-License-Identifier: GPL-3.0-or-later
/* Box text with a fixed-width text field (6 by 10 per character at size 12): fitting a box to
   a number of lines, fixing its width to the text, and keeping a text box's proportions when
   its font changes. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/boxes/box_fixture.h"

namespace {

using namespace box_fixture;
using fixed_textfield::field_of;

class Text : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
        p = patcher();
        box_class("zbtext", ZOL_JBOX_TEXTFIELD | ZOL_JBOX_FIXWIDTH,
                  ZOL_JBOX_TEXTFIELD | ZOL_JBOX_DRAWFIRSTIN);
    }
    t_jbox *text_box(const std::string &text, double width, double height)
    {
        t_dictionary *d = box_dictionary("zbtext");
        put_numbers(d, "patching_rect", {10, 20, width, height});
        t_jbox *b = &make_ui(p, d)->box;
        object_method(b, gensym("settext"), text.c_str());
        return b;
    }
    std::vector<double> rect(t_jbox *b)
    {
        return {b->b_patching_rect[0], b->b_patching_rect[1], b->b_patching_rect[2],
                b->b_patching_rect[3]};
    }
    t_object *p = nullptr;
};

std::string words(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i) text += i ? " aaaa" : "aaaa";
    return text;
}

TEST_F(Text, RelineFitsTheLines)
{
    t_symbol *patching = gensym("patching_rect");
    struct Case {
        const char *name;
        std::string text;
        double width, height;
        t_atom_long lines;
        std::vector<double> want;
    };
    const Case cases[] = {
        // Two lines at 60; one line is 114 wide, below 1.2 x 60 + 100: taken, height kept.
        {"one line near the width", "aaaa bbbb cccc dddd", 60, 20, 0, {10, 20, 114, 20}},
        // 40 words in one line is 1194 wide, far beyond 1.2 x 100 + 100: left alone.
        {"one line far too wide", words(40), 100, 140, 0, {10, 20, 100, 140}},
        // Four lines at 30; widened 2 at a time until two lines: 54.
        {"two lines by widening", "aaaa bbbb cccc dddd", 30, 20, 2, {10, 20, 54, 20}},
        // Two lines at 60; narrowed 2 at a time until four: 52 holds one word, not two.
        {"four lines by narrowing", "aaaa bbbb cccc dddd", 60, 20, 4, {10, 20, 52, 40}},
        // Already the wanted count: only grows to the text.
        {"already one line", "aaaa", 20, 5, 1, {10, 20, 24, 10}},
        // Forty lines is over 30: grows to the text, never shrinks.
        {"over 30 lines grows", words(40), 24, 20, 1, {10, 20, 24, 400}},
        {"over 30 lines keeps a bigger box", words(40), 24, 500, 1, {10, 20, 24, 500}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_jbox *b = text_box(c.text, c.width, c.height);
        jbox_reline(b, patching, c.lines);
        EXPECT_EQ(c.want, rect(b));
    }
}

TEST_F(Text, RelineSearchStopsAt4800)
{
    // 600 words in 3000: six lines; one line would be 17994 wide.
    t_jbox *b = text_box(words(600), 3000, 60);
    jbox_reline(b, gensym("patching_rect"), 1);
    EXPECT_LE(field_of(b)->widest_asked, 4802.0);
    EXPECT_EQ(3000.0, b->b_patching_rect[2]);
}

TEST_F(Text, FixedWidthStaysBetweenTheLetsAnd600)
{
    struct Case {
        const char *name;
        std::string text;
        double want;
    };
    // One inlet: the lets need 7 + 2 x 6 = 19.
    const Case cases[] = {{"short text", "a", 19}, {"mid text", "aaaaaaaaaa", 60},
                          {"long text", words(100), 600}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_jbox *b = text_box(c.text, 50, 20);
        t_atom result;
        object_method_typed(b, gensym("bfixwidth"), 0, nullptr, &result);
        EXPECT_EQ(c.want, b->b_patching_rect[2]);
    }
}

TEST_F(Text, FontChangeKeepsLinesAndRatio)
{
    // Two lines of 54 in 60: ratio 0.9.
    t_jbox *b = text_box("aaaa bbbb cccc dddd", 60, 20);
    object_attr_setfloat(b, gensym("fontsize"), 24.0);
    t_atom_long lines = 0;
    double ratio = 0.0;
    object_method(b, gensym("measuretext"), gensym("patching_rect"), &lines, &ratio);
    EXPECT_EQ(2, lines);
    EXPECT_DOUBLE_EQ(0.9, ratio);
    EXPECT_EQ(120.0, b->b_patching_rect[2]);
}

TEST_F(Text, BoxTextReachesTheTextField)
{
    t_object *box = make_box(p, "zptest $1 2");
    t_jbox *b = reinterpret_cast<t_jbox *>(box);
    ASSERT_NE(nullptr, b->b_textfield);
    EXPECT_EQ("zptest $1 2", *field_of(b)->text);
}

}  // namespace
