// SPDX-License-Identifier: GPL-3.0-or-later
/* Questions asked of box sets: attribute tests, the nearest box to a point or in an arrow's
   direction, scaling, sorting, the connection filters, the cord-direction filter, the nearest
   let and set removal. Each row builds its own patcher and answers with a short text. */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "support/false_restrict.h"

namespace {
namespace jpatcher_boxqueries_test {

using namespace patcher_fixture;

namespace {

// Reads the first count entries of an atom set back as box pointers. The filters shrink a set in
// place and lower its count without resizing the vector, so the count must come from the call, not
// from atoms.size(). The index isn't checked: count may not exceed the vector's size, and zero
// gives an empty list.
std::vector<t_object *> boxes_in(const std::vector<t_atom> &atoms, t_atom_long count)
{
    std::vector<t_object *> out;
    for (t_atom_long i = 0; i < count; ++i)
        out.push_back(static_cast<t_object *>(atom_getobj(&atoms[static_cast<size_t>(i)])));
    return out;
}

// Gives the box's patching rectangle as four whole numbers, x, y, width and height, with single
// spaces between them. The cast cuts fractions off rather than rounding, so 19.9 would read as 19.
std::string rect_text(t_object *box)
{
    double r[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(box, gensym("patching_rect"), 4, r);
    std::string out;
    ZOL_FALSE_RESTRICT_BEGIN
    for (double v : r) out += (out.empty() ? "" : " ") + std::to_string(static_cast<int>(v));
    ZOL_FALSE_RESTRICT_END
    return out;
}

void scale(t_object *patcher, double factor)
{
    // The message takes the factor by address, so the double only has to live until the call
    // returns.
    object_method(patcher, gensym("scale"), &factor);
}

class BoxQueries : public PatcherTest {
protected:
    // Names the box: its id, or "-" for none.
    static std::string name(t_object *box)
    {
        // The dash lets a search that finds nothing appear in a row's expected text. A box that is
        // passed in needs an id, since the symbol is read without a check.
        return box ? id_of(box)->s_name : "-";
    }
    static std::string names(const std::vector<t_object *> &boxes)
    {
        // An empty list gives an empty string, which is why some expected texts end in " / " with
        // nothing after it.
        std::string out;
        ZOL_FALSE_RESTRICT_BEGIN
        for (t_object *box : boxes) out += (out.empty() ? "" : " ") + name(box);
        ZOL_FALSE_RESTRICT_END
        return out;
    }
};

// Each row is a closure that builds its own patcher and boxes and boils its answers down to one
// string, so a row can be added or moved without touching the others. The closures use the fixture
// through the captured this and run only in the loop at the end of this test.
TEST_F(BoxQueries, Table)
{
    struct Case {
        const char *name;
        std::function<std::string()> run;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"operator 1 with 5 matches 5, operator -1 does not",
         [&] {
             t_object *p = patcher();
             t_object *box = make_box(p, "zptest", 0, 0, "obj-1");
             object_attr_setfloat(box, gensym("fontsize"), 5.0);
             // The attribute holds a float and the query a long, so the row also shows that the
             // two types compare by value. At equality operator 1 answers 1 and operator -1
             // answers 0, which makes the second one strictly less.
             t_atom five = long_atom(5);
             t_jpatcher_attrquery notless{gensym("fontsize"), 1, 0, 1, &five};
             t_jpatcher_attrquery less{gensym("fontsize"), -1, 0, 1, &five};
             return std::to_string(jpatcher_queryattr(box, &notless)) + " " +
                    std::to_string(jpatcher_queryattr(box, &less));
         },
         "1 0"},
        {"an array attribute with operator -1 posts and matches nothing, or all negated",
         [&] {
             t_object *p = patcher();
             t_object *box = make_box(p, "zptest", 0, 0, "obj-1");
             // These are the box's own rectangle, 0 0 50 20, so the refusal can't be put down to a
             // wrong length or differing values.
             std::vector<t_atom> value{float_atom(0), float_atom(0), float_atom(50),
                                       float_atom(20)};
             // The capture has to exist before the two queries, as it counts what they post. Both
             // post, hence the 2 at the end of the answer; negating turns the plain 0 into 1 but
             // doesn't silence the message.
             ConsoleCapture console;
             t_jpatcher_attrquery q{gensym("patching_rect"), -1, 0, 4, value.data()};
             t_jpatcher_attrquery negated{gensym("patching_rect"), -1, 1, 4, value.data()};
             std::string out = std::to_string(jpatcher_queryattr(box, &q)) + " " +
                               std::to_string(jpatcher_queryattr(box, &negated));
             return out + " " +
                    std::to_string(console.count(
                        "jpatcher_queryattr: can't test array attr in this way"));
         },
         "0 1 2"},
        {"the nearest box under a point is the front-most of two",
         [&] {
             t_object *p = patcher();
             make_box(p, "zptest", 0, 0, "obj-1");
             make_box(p, "zptest", 20, 0, "obj-2");
             // The boxes cover x 0 to 50 and 20 to 70, so the point at 30, 10 lies in both. The
             // last entry of the box list is the front-most, and comparing with it frees the row
             // from knowing which of the two a new patcher puts in front.
             std::vector<t_object *> all = boxes_of(p);
             std::vector<t_atom> set = obj_atoms(all);
             t_object *found = jpatcher_findboxnearpoint(p, nullptr, 30, 10, 2, set.data());
             return std::string(found == all.back() ? "front" : "back");
         },
         "front"},
        {"with none under the point the nearest edge wins, ties to the earlier",
         [&] {
             t_object *p = patcher();
             t_object *left = make_box(p, "zptest", 0, 0, "obj-1");      // 0..50
             t_object *right = make_box(p, "zptest", 100, 0, "obj-2");   // 100..150
             t_object *far = make_box(p, "zptest", 300, 300, "obj-3");
             // At x 90 the right box is 10 away and the left one 40, so obj-2 wins. At x 75 both
             // are 25 away and the set's own order decides: right is listed before left here and
             // after it in the reversed set, which turns the last answer into obj-1.
             std::vector<t_atom> set = obj_atoms({far, right, left});
             std::string out = name(jpatcher_findboxnearpoint(p, nullptr, 90, 10, 3, set.data()));
             ZOL_FALSE_RESTRICT_BEGIN
             out += " " + name(jpatcher_findboxnearpoint(p, nullptr, 75, 10, 3, set.data()));
             ZOL_FALSE_RESTRICT_END
             std::vector<t_atom> reversed = obj_atoms({left, right});
             ZOL_FALSE_RESTRICT_BEGIN
             out += " " + name(jpatcher_findboxnearpoint(p, nullptr, 75, 10, 2, reversed.data()));
             ZOL_FALSE_RESTRICT_END
             return out;
         },
         "obj-2 obj-2 obj-1"},
        {"arrow right prefers the box straight right over a nearer diagonal one",
         [&] {
             t_object *p = patcher();
             // This box covers 0 to 50 across and 100 to 120 down. The straight box is 250 to its
             // right on the same height, the diagonal one only 10 to the right but 40 higher, so
             // plain distance would pick the wrong one. Direction 3 has no candidate in this
             // layout and gives the dash.
             t_object *from = make_box(p, "zptest", 0, 100, "obj-from");
             make_box(p, "zptest", 300, 100, "obj-straight");
             make_box(p, "zptest", 60, 40, "obj-diagonal");
             return name(jpatcher_findboxindirection(p, nullptr, from, 4)) + " " +
                    name(jpatcher_findboxindirection(p, nullptr, from, 3));
         },
         "obj-straight -"},
        {"scale 20 acts as 10",
         [&] {
             t_object *p = patcher();
             t_object *box = make_box(p, "zptest", 10, 10, "obj-1");
             // With the factor held at 10, the rectangle 10 10 50 20 becomes 100 100 500 200; an
             // unlimited 20 would give 200 200 1000 400.
             scale(p, 20);
             return rect_text(box);
         },
         "100 100 500 200"},
        {"scale 2 twice changes nothing the second time",
         [&] {
             t_object *p = patcher();
             t_object *box = make_box(p, "zptest", 10, 10, "obj-1");
             scale(p, 2);
             std::string once = rect_text(box);
             // Factors don't pile up: compounding would give 40 40 200 80 here.
             scale(p, 2);
             return once + " / " + rect_text(box);
         },
         "20 20 100 40 / 20 20 100 40"},
        {"sorting boxes with equal x keeps their order",
         [&] {
             t_object *p = patcher();
             // The y values 90, 10, 50 are out of order on purpose. A sort that broke ties by y
             // would answer obj-2 obj-3 obj-1, so only one that leaves equals alone passes.
             t_object *one = make_box(p, "zptest", 10, 90, "obj-1");
             t_object *two = make_box(p, "zptest", 10, 10, "obj-2");
             t_object *three = make_box(p, "zptest", 10, 50, "obj-3");
             t_object *left = make_box(p, "zptest", 0, 0, "obj-4");
             std::vector<t_atom> set = obj_atoms({one, two, three, left});
             jpatcher_sortboxes(p, 4, set.data(), JPATCHER_SORT_X);
             return names(boxes_in(set, 4));
         },
         "obj-4 obj-1 obj-2 obj-3"},
        {"connectable-let filters keep only what the connection rules allow",
         [&] {
             t_object *p = patcher();
             t_object *a = make_box(p, "zptest", 0, 0, "obj-a");
             t_object *b = make_box(p, "zptest", 0, 100, "obj-b");
             t_object *sub = make_box(p, "zpsub", 100, 0, "obj-sub");  // no lets at all
             std::vector<t_atom> set = obj_atoms({a, b, sub});
             t_atom_long count = 3;
             // Of the three only a is left: b is the reference box itself and sub has no lets to
             // connect.
             jpatcher_filterboxes_connectableinlet(&count, set.data(), b, 0);
             std::string out = names(boxes_in(set, count));
             // The first call has rewritten both the set and the count, so each is restored before
             // the second filter. An outlet the box doesn't have leaves nothing, not an error
             // text.
             set = obj_atoms({a, b, sub});
             count = 3;
             jpatcher_filterboxes_connectableoutlet(&count, set.data(), a, 5);  // no outlet 5
             return out + " / " + names(boxes_in(set, count));
         },
         "obj-a / "},
        {"the cord-direction filter keeps boxes on the reference side of both lines",
         [&] {
             t_object *p = patcher();
             t_object *k = make_box(p, "zptest", 0, 0, "obj-k");
             t_object *below = make_box(p, "zptest", 0, 100, "obj-below");
             t_object *above = make_box(p, "zptest", 0, -100, "obj-above");
             t_object *beside = make_box(p, "zptest", -600, 100, "obj-beside");
             // The reference point is 25, 200 and the lines are y = 50 and x = -500, so a box must
             // lie below the first and right of the second. Above fails the first line, beside the
             // second, and k, at the top, is on the wrong side of the first as well.
             t_jpatcher_corddirection ctx{nullptr, k, 0, 1, {25, 200},
                                          {-1000, 50, 1000, 50}, {-500, -1000, -500, 1000}};
             std::vector<t_atom> set = obj_atoms({below, above, beside, k});
             t_atom_long count = 4;
             jpatcher_filterboxes_corddirection(&count, set.data(), &ctx);
             std::string out = names(boxes_in(set, count));
             // A let centre on a line is not strictly on either side.
             double r[4];
             jbox_getletrect(jbox_record(below), 0, r, nullptr, 0);
             // The let rectangle is relative to its box, so the box's y of 100 is added. The
             // horizontal line then runs exactly through the let's centre, and the box is dropped.
             double centre = 100 + r[1] + r[3] / 2;
             t_jpatcher_corddirection online{nullptr, k, 0, 1, {25, 200},
                                             {-1000, centre, 1000, centre},
                                             {-500, -1000, -500, 1000}};
             set = obj_atoms({below});
             count = 1;
             jpatcher_filterboxes_corddirection(&count, set.data(), &online);
             return out + " / " + names(boxes_in(set, count));
         },
         "obj-below / "},
        {"the nearest let is the strictly nearest centre",
         [&] {
             t_object *p = patcher();
             t_object *a = make_box(p, "zptest", 0, 0, "obj-a");
             t_object *b = make_box(p, "zptest", 0, 0, "obj-b");  // on top of a
             double r[4];
             // The box sits at 0, 0, so its let rectangle can be used as patcher coordinates
             // without an offset.
             jbox_getletrect(jbox_record(a), 1, r, nullptr, 1);
             std::vector<t_atom> set = obj_atoms({a, b});
             int32_t let = -1;
             // The point is one to the right of the centre, so the search can't depend on an exact
             // hit. Both boxes have a let at the same distance; the later one isn't strictly
             // nearer, so a, first in the set, keeps the win.
             t_object *found = jpatcher_findletnearpoint(nullptr, r[0] + r[2] / 2 + 1,
                                                         r[1] + r[3] / 2, 2, set.data(), 1, 1,
                                                         &let);
             return name(found) + " " + std::to_string(let);
         },
         "obj-a 1"},
        {"removing an empty set changes nothing",
         [&] {
             t_object *p = patcher();
             t_object *a = make_box(p, "zptest", 0, 0, "obj-a");
             t_object *b = make_box(p, "zptest", 0, 50, "obj-b");
             std::vector<t_atom> set = obj_atoms({a, b});
             t_atom_long count = 2;
             // With a removal count of zero the list pointer may be null. The second call removes
             // one box and lowers the count to 1.
             jpatcher_removeboxes(p, &count, set.data(), 0, nullptr);
             std::string out = names(boxes_in(set, count));
             t_atom gone = obj_atom(a);
             jpatcher_removeboxes(p, &count, set.data(), 1, &gone);
             return out + " / " + names(boxes_in(set, count));
         },
         "obj-a obj-b / obj-b"},
    };
    // EXPECT_EQ lets the remaining rows run after a failure, and the trace names the row that
    // failed.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.want, k.run());
    }
}

TEST_F(BoxQueries, DrawingOrderIsFrontMostFirst)
{
    t_object *p = patcher();
    make_box(p, "zptest", 0, 0, "obj-1");
    make_box(p, "zptest", 0, 50, "obj-2");
    make_box(p, "zptest", 0, 90, "obj-3");
    std::vector<t_object *> all = boxes_of(p);
    // The set starts in neither the list's order nor its reverse, so leaving it alone can't pass.
    // The box list runs from back to front, which makes the wanted result all[2], all[1], all[0].
    std::vector<t_atom> set = obj_atoms({all[1], all[0], all[2]});
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_orderboxes_bydrawing(p, 3, set.data()));
    EXPECT_EQ((std::vector<t_object *>{all[2], all[1], all[0]}), boxes_in(set, 3));
}

}  // namespace

}  // namespace jpatcher_boxqueries_test
}  // namespace
