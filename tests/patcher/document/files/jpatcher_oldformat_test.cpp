// SPDX-License-Identifier: GPL-3.0-or-later
/* The older patcher text: a stream evaluated with the fill flag fills the given patcher, a
   second "#N vpatcher" makes a locked, hidden sub-patcher that takes the lines up to its
   "pop"; "fasten" midpoints, "lcolor" colours, "background", "noclick", "error" and "pop"
   with its show flag. */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "patcher/document/jpatcher_record.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "support/recording_view.h"
#include "zol_binbuf.h"
#include "zol_patcheraccess.h"

namespace {
namespace jpatcher_oldformat_test {

using namespace patcher_fixture;

namespace {

// Runs older patcher text into a patcher and checks the boxes, cords, colours and flags that
// result, or sends one such message directly to test it alone. Text is parsed into a binbuf and
// evaluated with the fill flag, so the first "#N vpatcher" stands for the given patcher and later
// ones nest until their "pop". The symbol "#P" refers to the patcher now open, and that shared
// state must be released by the end. Boxes are listed and numbered from the one made last, which
// many expected values depend on.
struct BinbufFree {
    void operator()(t_binbuf *b) const
    {
        if (b) object_free(b);
    }
};

std::unique_ptr<t_binbuf, BinbufFree> text_of(const std::string &text)
{
    std::unique_ptr<t_binbuf, BinbufFree> b(binbuf_new());
    // binbuf_text takes the address of a char pointer, so the text needs a writable copy and a
    // named pointer to it. The copy has no closing zero; the length passed marks its end.
    std::vector<char> copy(text.begin(), text.end());
    char *start = copy.data();
    binbuf_text(b.get(), &start, static_cast<t_atom_long>(copy.size()));
    return b;
}

class OldFormat : public PatcherTest {
protected:
    // Evaluates text into p with the fill flag.
    void evaluate(t_object *p, const std::string &text)
    {
        auto b = text_of(text);
        // A failed ASSERT inside this helper leaves the helper only; the test calling it goes on
        // to its own checks.
        ASSERT_EQ(ZOL_ERR_NONE,
                  jpatcher_evaluateoldformat(p, reinterpret_cast<t_object *>(b.get()), 1));
    }
    std::vector<double> midpoints(t_object *cord)
    {
        int32_t ac = 0;
        t_atom *av = nullptr;
        std::vector<double> out;
        // Reading fails to an empty vector, which can't equal a list of expected points.
        if (object_attr_getvalueof(cord, gensym("midpoints"), &ac, &av) != ZOL_ERR_NONE)
            return out;
        for (int32_t i = 0; i < ac; ++i) out.push_back(atom_getfloat(&av[i]));
        // av was null going in, so the call made the array and it is freed here, after its values
        // were copied out.
        sysmem_freeptr(av);
        return out;
    }
    std::vector<double> color(t_object *cord)
    {
        // -1 is no valid colour part, so a read that leaves the array alone shows up in the
        // comparison.
        double c[4] = {-1, -1, -1, -1};
        object_attr_getdouble_array(cord, gensym("patchlinecolor"), 4, c);
        return std::vector<double>(c, c + 4);
    }
    t_object *first_cord(t_object *p)
    {
        t_linklist *cords = jpatcher_cordlist(p);
        return cords && linklist_getsize(cords) > 0
                   ? static_cast<t_object *>(linklist_getindex(cords, 0))
                   : nullptr;
    }
};

TEST_F(OldFormat, FillsTheGivenPatcherAndNestsASecondVpatcher)
{
    t_object *p = patcher();
    t_jpatcher *x = jpatcher_record(p);
    // Marker values the text can't produce: its first line would give a left edge of 20 and a
    // width of 220 - 20 = 200.
    x->rect[0] = 7;
    x->rect[2] = 321;
    evaluate(p, "#N vpatcher 20 20 220 220;\n"
                "#P newex 10 10 50 196617 zptest top;\n"
                "#N vpatcher 10 59 610 459;\n"
                "#P newex 5 5 50 196617 zptest inner;\n"
                "#P pop;\n"
                "#P newex 10 40 50 196617 zptest last;\n");
    EXPECT_EQ(7, x->rect[0]);    // the given patcher's rectangle is kept
    EXPECT_EQ(321, x->rect[2]);
    std::vector<t_object *> boxes = boxes_of(p);
    ASSERT_EQ(2u, boxes.size());  // "inner" went into the sub-patcher
    std::vector<std::string> names;
    for (t_object *box : boxes) names.push_back(object_of(box)->name->s_name);
    // Newest first. "last" follows the "pop", so it landed in the outer patcher again beside
    // "top".
    EXPECT_EQ((std::vector<std::string>{"last", "top"}), names);
    // No binding may be left on this symbol after the text ends, or it would reach into the next
    // evaluation.
    EXPECT_EQ(nullptr, gensym("#PO")->s_thing);
}

TEST_F(OldFormat, VpatcherWithoutFillMakesALockedHiddenPatcher)
{
    // Called directly, without the fill flag's patcher, so a new one is made; keep() hands it to
    // the fixture to free.
    t_object *sub = keep(jpatcher_vpatcher(10, 59, 610, 459));
    ASSERT_NE(nullptr, sub);
    t_jpatcher *x = jpatcher_record(sub);
    // The arguments are corners and the record holds position and size: 610 - 10 = 600 wide, 459 -
    // 59 = 400 high.
    EXPECT_EQ((std::vector<double>{10, 59, 600, 400}), std::vector<double>(x->rect, x->rect + 4));
    EXPECT_EQ(sub, gensym("#P")->s_thing);  // open for the stream until its "pop"
    make_box(sub, "zptest a");
    object_method(sub, gensym("pop"));
    EXPECT_NE(sub, gensym("#P")->s_thing);
    EXPECT_EQ(1u, boxes_of(sub).size());
}

TEST_F(OldFormat, FastenMidpointsAndLcolor)
{
    t_object *p = patcher();
    // In "fasten", 1 is box a and 0 is box b, counted from the newest. Of the five numbers left,
    // 11 12 and 33 44 make two midpoints, and the odd 99 is dropped.
    evaluate(p, "#N vpatcher 0 0 100 100;\n"
                "#P newex 10 10 50 196617 zptest a;\n"
                "#P newex 10 40 50 196617 zptest b;\n"
                "#P lcolor 5;\n"  // before any fasten: nothing
                "#P fasten 1 0 0 0 11 12 33 44 99;\n");
    t_object *cord = first_cord(p);
    ASSERT_NE(nullptr, cord);
    EXPECT_EQ((std::vector<double>{11, 12, 33, 44}), midpoints(cord));
    struct Case {
        t_atom_long index;
        std::vector<double> want;
    };
    t_jpatcher *x = jpatcher_record(p);
    // Index 0 means the patcher's own default cord colour, so it gets a value found nowhere else
    // among the cases.
    x->default_plcolor = {0.1, 0.2, 0.3, 1.0};
    // 1, 7 and 16 take fixed colours, 0 takes the default set above, and 17, past the last of
    // these, gives white.
    const Case cases[] = {
        {17, {1, 1, 1, 1}},
        {0, {0.1, 0.2, 0.3, 1.0}},
        {1, {0.6667, 0.6667, 0.6667, 1.0}},
        {7, {0.1569, 0.8, 0.549, 1.0}},
        {16, {1.0, 0.5412, 0.8431, 1.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        object_method(p, gensym("lcolor"), reinterpret_cast<void *>(c.index));
        // Doubles are compared exactly, so a colour must come through without rounding. Each pass
        // recolours the same cord, the one fastened last.
        EXPECT_EQ(c.want, color(cord));
    }
}

// "connect" names the boxes by their place counted from the one made last, as "fasten" does,
// and makes its cord without a word on the console.
TEST_F(OldFormat, ConnectMakesItsCords)
{
    t_object *p = patcher();
    ConsoleCapture console;
    // With three boxes made, c is 0, b is 1 and a is 2. So "connect 2 0 1 0" joins a to b, and
    // "connect 1 0 0 0" joins b to c.
    evaluate(p, "#N vpatcher 0 0 100 100;\n"
                "#P newex 10 10 50 196617 zptest a;\n"
                "#P newex 10 40 50 196617 zptest b;\n"
                "#P newex 10 70 50 196617 zptest c;\n"
                "#P connect 2 0 1 0;\n"
                "#P connect 1 0 0 0;\n");
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    std::vector<std::string> cords;
    t_linklist *list = jpatcher_cordlist(p);
    ASSERT_NE(nullptr, list);
    for (t_atom_long i = 0; i < linklist_getsize(list); ++i) {
        auto *cord = static_cast<t_object *>(linklist_getindex(list, i));
        cords.push_back(std::string(object_of(jpatchline_get_box1(cord))->name->s_name) + ">" +
                        object_of(jpatchline_get_box2(cord))->name->s_name);
    }
    // Sorted so that the check does not depend on the order the patcher keeps its cords in.
    std::sort(cords.begin(), cords.end());
    EXPECT_EQ((std::vector<std::string>{"a>b", "b>c"}), cords);
}

TEST_F(OldFormat, LcolorBeforeFastenDoesNothing)
{
    t_object *p = patcher();
    t_object *a = make_box(p, "zptest a", 0, 0, "a");
    t_object *b = make_box(p, "zptest b", 0, 40, "b");
    // This cord comes from "connect" with the boxes themselves, not from "fasten", so "lcolor" has
    // no fastened cord to work on even though a cord exists.
    ASSERT_EQ(0, send_typed(p, "connect", {obj_atom(a), long_atom(0), obj_atom(b), long_atom(0)}));
    t_object *cord = first_cord(p);
    std::vector<double> before = color(cord);
    object_method(p, gensym("lcolor"), reinterpret_cast<void *>(5));
    EXPECT_EQ(before, color(cord));
}

TEST_F(OldFormat, BackgroundAndNoclickMarkTheBoxesMadeLast)
{
    t_object *p = patcher();
    evaluate(p, "#N vpatcher 0 0 100 100;\n"
                "#P newex 10 10 50 196617 zptest a;\n"
                "#P newex 10 40 50 196617 zptest b;\n"
                "#P background;\n"
                "#P noclick;\n");
    std::vector<t_object *> boxes = boxes_of(p);
    ASSERT_EQ(2u, boxes.size());
    // Newest first, so index 0 is b, the box both messages apply to; a at index 1 must stay
    // unmarked.
    t_object *made_last = boxes[0];
    EXPECT_EQ(gensym("b"), object_of(made_last)->name);
    EXPECT_EQ(1, object_attr_getlong(made_last, gensym("background")));
    EXPECT_EQ(1, object_attr_getlong(made_last, gensym("ignoreclick")));
    EXPECT_EQ(0, object_attr_getlong(boxes[1], gensym("background")));
    EXPECT_EQ(0, object_attr_getlong(boxes[1], gensym("ignoreclick")));
}

TEST_F(OldFormat, ErrorShowsItsTextAndNothingWithoutAtoms)
{
    t_object *p = patcher();
    ConsoleCapture console;
    typedmess(p, gensym("error"), 0, nullptr);
    // Without atoms there is no text to show, so no error is counted.
    EXPECT_EQ(0, jpatcher_obtrusive_error_count(p));
    t_atom atoms[3] = {sym_atom("bad"), long_atom(3), float_atom(2.5)};
    typedmess(p, gensym("error"), 3, atoms);
    EXPECT_EQ(1, jpatcher_obtrusive_error_count(p));
    // The atoms are joined with single spaces, the float printed as 2.5, and the text appears once
    // on the console.
    EXPECT_EQ(1u, console.count("bad 3 2.5"));
}

// At file level because count_vis is installed as a plain method and can carry no state of its
// own; each case sets it back to 0.
t_atom_long vis_calls = 0;
void *count_vis(t_object *) noexcept
{
    ++vis_calls;
    return nullptr;
}

TEST_F(OldFormat, PopShowsTheWindowUnlessSubPatchersAreHeldBack)
{
    struct Case {
        t_atom_long flag;
        bool dontshow;
        bool inhibit;
        t_atom_long shown;
    };
    // The window shows only with the flag at 1 and neither hold in force; each of the other cases
    // changes one thing and expects 0.
    const Case cases[] = {
        {1, false, false, 1}, {0, false, false, 0}, {1, true, false, 0}, {1, false, true, 0},
    };
    t_object *holder = patcher();
    for (const Case &c : cases) {
        // Packs the case into one number: 110 is flag 1 with dontshow, 101 is flag 1 with inhibit.
        SCOPED_TRACE(c.flag * 100 + c.dontshow * 10 + c.inhibit);
        t_object *sub = keep(jpatcher_vpatcher(0, 0, 10, 10));
        ASSERT_NE(nullptr, sub);
        // Added to this one patcher, so its "vis" is counted and no window has to open.
        object_addmethod(sub, as_method(count_vis), "vis", ZOL_ARG_NOTHING);
        // Sent to another patcher than the one that pops, so the setting must reach beyond its
        // receiver.
        object_method(holder, gensym("setdontshowsubpatcher"),
                      reinterpret_cast<void *>(c.dontshow ? 1 : 0));
        // Any object bound to this symbol holds windows back; holder is used just because it is at
        // hand.
        gensym("inhibit_subpatcher_vis")->s_thing = c.inhibit ? holder : nullptr;
        vis_calls = 0;
        object_method(sub, gensym("pop"), reinterpret_cast<void *>(c.flag));
        // Both holds are shared state and are cleared before the next case, which would otherwise
        // start with windows held back.
        gensym("inhibit_subpatcher_vis")->s_thing = nullptr;
        object_method(holder, gensym("setdontshowsubpatcher"), nullptr);
        EXPECT_EQ(c.shown, vis_calls);
        // Whether or not the window is shown, "pop" must end the patcher's time as the open one.
        EXPECT_NE(sub, gensym("#P")->s_thing);
    }
}

}  // namespace

}  // namespace jpatcher_oldformat_test
}  // namespace
