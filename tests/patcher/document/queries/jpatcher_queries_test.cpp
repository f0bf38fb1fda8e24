// SPDX-License-Identifier: GPL-3.0-or-later
/* Small questions a view asks a patcher: the boxes reached downstream by cords (never
   upstream), the nearest boxes below a box, cords ordered by their left end, one step of the
   search for the cord under a point (what the cord is asked, its answer, a text that is no
   number), a patcher found by file name, the context menu of the box holding a patcher, and a
   box group made through the patcher's first view. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/groups/jboxgroup.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "support/recording_view.h"
#include "zol_sysmem.h"

namespace {
namespace jpatcher_queries_test {

using namespace patcher_fixture;

// Consumes the atom array a patcher method allocated: it copies count object pointers out, then
// frees the array with sysmem_freeptr, so the caller must not touch atoms afterwards. A count of 0
// or the callers' preset -1 gives an empty vector.
std::vector<t_object *> objects_of(t_atom_long count, t_atom *atoms)
{
    std::vector<t_object *> out;
    for (t_atom_long i = 0; i < count; ++i) out.push_back(static_cast<t_object *>(atom_getobj(&atoms[i])));
    if (atoms) sysmem_freeptr(atoms);
    return out;
}

// Same conversion for atoms that a std::vector owns, so nothing is freed here.
std::vector<t_object *> objects_of_array(const std::vector<t_atom> &atoms)
{
    std::vector<t_object *> out;
    for (const t_atom &a : atoms) out.push_back(static_cast<t_object *>(atom_getobj(&a)));
    return out;
}

// Draws a cord from outlet 0 of one box to inlet 0 of another. A failed ASSERT leaves this helper
// only; the calling test runs on with that cord missing.
void connect(t_object *p, t_object *from, t_object *to)
{
    ASSERT_EQ(ZOL_ERR_NONE,
              send_typed(p, "connect", {obj_atom(from), long_atom(0), obj_atom(to), long_atom(0)}));
}

class PatcherQueries : public PatcherTest {};

TEST_F(PatcherQueries, FindConnectedFollowsCordsDownstreamOnly)
{
    // up -> a -> b -> c, a -> d, and e -> b; loops back from c to a.
    t_object *p = patcher();
    // The boxes are made from e back to up because a patcher lists its newest box first, which
    // gives the order up, a, b, c, d, e.
    t_object *e = make_box(p, "zptest e", 0, 0);
    t_object *d = make_box(p, "zptest d", 0, 0);
    t_object *c = make_box(p, "zptest c", 0, 0);
    t_object *b = make_box(p, "zptest b", 0, 0);
    t_object *a = make_box(p, "zptest a", 0, 0);
    t_object *up = make_box(p, "zptest up", 0, 0);
    connect(p, up, a);
    connect(p, a, b);
    connect(p, b, c);
    connect(p, a, d);
    connect(p, e, b);
    connect(p, c, a);
    struct Case {
        const char *label;
        std::vector<t_object *> given;
        std::vector<t_object *> want;  // in the patcher's box order
    };
    const std::vector<t_object *> order = boxes_of(p);
    // Puts an expected set into the order the patcher lists its boxes, since EXPECT_EQ on vectors
    // compares position by position.
    auto in_order = [&](std::vector<t_object *> set) {
        std::vector<t_object *> out;
        for (t_object *box : order)
            for (t_object *s : set)
                if (s == box) out.push_back(box);
        return out;
    };
    // The given boxes belong to the answer, so d alone yields {d}. From b the cords lead to c,
    // then a, then back to b and on to d, so the search has to stop at boxes it has met already.
    // Cords only leave up and e, so these two appear only when they are given.
    const Case cases[] = {
        {"from b: c, then round to a and d; never up or e", {b}, in_order({a, b, c, d})},
        {"from d: nothing further", {d}, {d}},
        {"from e and up: all", {e, up}, in_order({up, a, b, c, d, e})},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        std::vector<t_atom> given = obj_atoms(k.given);
        // If the method left its outputs alone, -1 and null would turn into an empty vector, which
        // no case here expects.
        t_atom_long count = -1;
        t_atom *out = nullptr;
        object_method(p, gensym("findconnected"), reinterpret_cast<void *>(given.size()),
                      given.data(), &count, &out);
        EXPECT_EQ(k.want, objects_of(count, out));
    }
    // A reference dictionary stands for its box.
    Dict ref(jpatcher_reference_todictionary(p, d));
    ASSERT_NE(nullptr, ref);
    // The atom carries the dictionary, yet the answer must hold the box d itself. ref keeps
    // ownership and has to live through the call.
    t_atom byref = obj_atom(ref.get());
    t_atom_long count = -1;
    t_atom *out = nullptr;
    object_method(p, gensym("findconnected"), reinterpret_cast<void *>(1), &byref, &count, &out);
    EXPECT_EQ(std::vector<t_object *>{d}, objects_of(count, out));
}

// Sends "getneighbors" with its integers cast to pointer-sized arguments. The excluded array goes
// without a length, so each array built for it here closes with the same last entry.
std::vector<t_object *> neighbours(t_object *p, t_object *box, t_atom_long flags, t_atom_long n,
                                   t_symbol **excluded)
{
    t_atom_long count = -1;
    t_atom *out = nullptr;
    object_method(p, gensym("getneighbors"), box, reinterpret_cast<void *>(flags),
                  reinterpret_cast<void *>(n), excluded, &count, &out);
    return objects_of(count, out);
}

TEST_F(PatcherQueries, NeighboursAreTheNearestKeptInTheOrderFirstTaken)
{
    // The reference point is (25, 20): the middle of the bottom edge of a 50 x 20 box at 0, 0.
    t_object *p = patcher();
    // Creation runs from the farthest box to the nearest, so box order and distance agree: the
    // tops lie 10, 80, 280 and 380 below the reference height of 20. No kept box is ever replaced
    // in this test; the next one covers that.
    t_object *inletbox = make_box(p, "", 0, 400, nullptr, "inlet");  // an outlet, no inlet
    t_object *far = make_box(p, "zptest far", 0, 300);
    t_object *middle = make_box(p, "zptest middle", 0, 100);
    t_object *near = make_box(p, "zptest near", 0, 30);
    t_object *box = make_box(p, "zptest box", 0, 0);
    // A box that could not be made would put a null into the wanted lists, so the test stops here
    // instead.
    ASSERT_TRUE(inletbox && far && middle && near && box);
    t_symbol *none[] = {gensym("")};
    // The "zptest" boxes count as class "newobj", so excluding that name leaves the inlet box
    // alone, and it shows up only because that case also sets flag 1.
    t_symbol *no_newobj[] = {gensym("newobj"), gensym("")};
    // Box order is newest first: box, near, middle, far, inletbox.
    struct Case {
        const char *label;
        t_atom_long flags, n;
        t_symbol **excluded;
        std::vector<t_object *> want;
    };
    // n is an upper limit, not a demand: asking for 5 returns the three or four candidates there
    // are. The box asked about is never its own neighbour.
    const Case cases[] = {
        {"two of four: the farther ones are dropped", 0, 2, none,
         {near, middle}},
        {"one", 0, 1, none, {near}},
        {"boxes without inlets count with flag 1", 1, 5, none, {near, middle, far, inletbox}},
        {"the inlet box has no inlet", 0, 5, none, {near, middle, far}},
        {"an excluded class", 1, 5, no_newobj, {inletbox}},
        {"none asked", 0, 0, none, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        EXPECT_EQ(k.want, neighbours(p, box, k.flags, k.n, k.excluded));
    }
}

TEST_F(PatcherQueries, ANearerBoxReplacesTheFarthestKeptOneInItsPlace)
{
    t_object *p = patcher();
    // Made last to first, so the walk meets: box, far, middle, near.
    t_object *near = make_box(p, "zptest near", 0, 30);
    t_object *middle = make_box(p, "zptest middle", 0, 100);
    // No check reads far, since it is the box that must drop out. Had near been appended after the
    // removal instead of taking the freed slot, the answer would be {middle, near} and the ordered
    // comparison would fail.
    [[maybe_unused]] t_object *far = make_box(p, "zptest far", 0, 300);
    t_object *box = make_box(p, "zptest box", 0, 0);
    t_symbol *none[] = {gensym("")};
    // far and middle are taken first; near then replaces far, keeping far's slot.
    EXPECT_EQ((std::vector<t_object *>{near, middle}), neighbours(p, box, 0, 2, none));
}

// A cord stand-in: its end points, and its answer to "hittest".
struct HitCord {
    // Has to stay the first member, so that a HitCord pointer and a pointer to its object header
    // are the same address.
    t_object ob;
    double start[2];
    double end[2];
    t_atom answer;
    // Arguments of the last "hittest", kept so that a test can check what the cord was asked.
    double asked[4];
};

// Records up to four arguments as floats and hands the prepared answer back through rv; the return
// value reports success only. With fewer than four arguments the remaining entries of asked keep
// their old values.
t_zol_err hitcord_hittest(HitCord *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    for (int32_t i = 0; i < 4 && i < ac; ++i) x->asked[i] = atom_getfloat(&av[i]);
    if (rv) *rv = x->answer;
    return ZOL_ERR_NONE;
}

// The static local builds and registers the class on the first call and returns the same class
// afterwards, so any test may be the first to need it.
t_class *hitcord_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tst_hitcord", nullptr, nullptr, sizeof(HitCord), nullptr, 0);
        // GIMMEBACK goes with the trailing rv parameter of hitcord_hittest; the type given here
        // and that signature must change together.
        class_addmethod(made, as_method(hitcord_hittest), "hittest", ZOL_ARG_GIMMEBACK, 0);
        // The two end points are exposed as attributes of two doubles read straight from the
        // struct at their offsets, so type and length here must match the fields start and end.
        class_addattr(made, attr_offset_array_new("startpoint", gensym("float64"), 2, 0, nullptr,
                                                  nullptr, 0, offsetof(HitCord, start)));
        class_addattr(made, attr_offset_array_new("endpoint", gensym("float64"), 2, 0, nullptr,
                                                  nullptr, 0, offsetof(HitCord, end)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A cord comes from object_alloc and therefore has to go back through object_free, not delete.
struct CordFree {
    void operator()(HitCord *x) const { object_free(x); }
};
using OwnedCord = std::unique_ptr<HitCord, CordFree>;

// Sets only the x of each end, the one coordinate the sorting test needs; the y values stay as
// object_alloc left them.
OwnedCord new_cord(double sx, double ex, t_atom answer)
{
    OwnedCord x(static_cast<HitCord *>(object_alloc(hitcord_class())));
    x->start[0] = sx;
    x->end[0] = ex;
    x->answer = answer;
    return x;
}

TEST_F(PatcherQueries, CordsSortByTheSmallerXOfTheirEnds)
{
    OwnedCord a = new_cord(50, 10, long_atom(-1));   // left end 10
    OwnedCord b = new_cord(5, 300, long_atom(-1));   // 5
    OwnedCord c = new_cord(40, 200, long_atom(-1));  // 40
    std::vector<t_atom> cords = obj_atoms({&a->ob, &b->ob, &c->ob});
    // Sorts the atoms in place by the keys 10, 5 and 40, giving b, a, c. Only the smaller x fits
    // that result: ordering by start (50, 5, 40) would give b, c, a, and ordering by end (10, 300,
    // 200) would give a, c, b.
    jpatcher_sort_cords_by_x(static_cast<t_atom_long>(cords.size()), cords.data());
    EXPECT_EQ((std::vector<t_object *>{&b->ob, &a->ob, &c->ob}),
              objects_of_array(cords));
}

TEST_F(PatcherQueries, ACordUnderThePointEndsTheSearchWithItsPart)
{
    ConsoleCapture console;
    struct Case {
        const char *label;
        t_atom answer;
        int32_t ends;
        t_atom_long part;
        size_t posted;
    };
    // Any answer read as a number of 0 or more would be a part; -1 means the point is elsewhere,
    // so the search goes on with part and cord untouched. The text "3" is converted and hits,
    // while "seg" posts one error and counts as a miss.
    const Case cases[] = {
        {"segment 2", long_atom(2), 1, 2, 0},
        {"not here", long_atom(-1), 0, -5, 0},
        {"a float", float_atom(1.0), 1, 1, 0},
        {"a text number", sym_atom("3"), 1, 3, 0},
        {"a text that is no number", sym_atom("seg"), 0, -5, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        // Cleared for each case, so the message counted below belongs to this cord alone.
        console.clear();
        OwnedCord cord = new_cord(0, 0, k.answer);
        // The search starts at the point (30, 40). The part is preset to -5, which no cord
        // answers, so a miss is visible as an unchanged value.
        t_jpatcher_cordsearch search{30.0, 40.0, -5, nullptr};
        EXPECT_EQ(k.ends, jpatcher_cord_hittest(&search, &cord->ob));
        EXPECT_EQ(k.part, search.part);
        EXPECT_EQ(k.ends ? &cord->ob : nullptr, search.cord);
        // The cord is asked about a small square, not the bare point: 30 - 2 = 28 and 40 - 2 = 38
        // for the corner, with sides of 5.
        EXPECT_EQ((std::vector<double>{28, 38, 5, 5}),
                  std::vector<double>(cord->asked, cord->asked + 4));
        EXPECT_EQ(k.posted, console.count("seg: bad number"));
    }
}

TEST_F(PatcherQueries, APatcherIsMatchedByItsFileName)
{
    t_object *p = patcher();
    t_jpatcher_filenamesearch search{gensym("voice.zolpat"), nullptr};
    // Nothing has given this patcher the wanted file name yet, so it is no match and the search
    // would go on.
    EXPECT_EQ(0, jpatcher_match_filename(&search, p));
    jpatcher_record(p)->filename = gensym("voice.zolpat");
    EXPECT_EQ(1, jpatcher_match_filename(&search, p));
    EXPECT_EQ(p, search.found);
    // An object that is no patcher must be turned down, since it has no patcher record to compare.
    OwnedCord other = new_cord(0, 0, long_atom(0));
    search.found = nullptr;
    EXPECT_EQ(0, jpatcher_match_filename(&search, &other->ob));
}

std::vector<std::string> menu_of(t_object *patcher, t_atom_long *count)
{
    // Room for four labels. The loop stops at four as well, so a larger reported count cannot make
    // it read past the array.
    t_symbol *labels[4] = {};
    *count = 0;
    object_method(patcher, gensym("contextmenu"), count, labels);
    std::vector<std::string> out;
    for (t_atom_long i = 0; i < *count && i < 4; ++i) out.push_back(labels[i]->s_name);
    return out;
}

TEST_F(PatcherQueries, TheHoldingBoxMenuOffersTheOriginalOrTheContents)
{
    t_object *top = patcher();
    t_object *sub = jbox_get_object(make_box(top, "p inner", 0, 0));
    // The record of sub is written directly below, which only makes sense for a real patcher.
    ASSERT_TRUE(jpatcher_is(sub));
    t_atom_long count = 0;
    EXPECT_TRUE(menu_of(sub, &count).empty());  // a plain subpatcher offers nothing

    struct Case {
        const char *name;
        const char *want;
    };
    // Square brackets are stripped when they enclose the name on both sides, even twice as in
    // "[[voice]]"; the lone opening one of "[half" stays.
    const Case cases[] = {
        {"voice.zolpat", "Open Original \"voice.zolpat\""},
        {"[[voice]]", "Open Original \"voice\""},
        {"[half", "Open Original \"[half\""},
    };
    jpatcher_record(sub)->abstraction = 1;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        jpatcher_record(sub)->name = gensym(k.name);
        EXPECT_EQ(std::vector<std::string>{k.want}, menu_of(sub, &count));
        EXPECT_EQ(1, count);
    }
    // Opened for editing, it is no closed instance any more.
    jpatcher_record(sub)->editedabstraction = 1;
    EXPECT_TRUE(menu_of(sub, &count).empty());
    // Outside a box nothing is offered.
    EXPECT_TRUE(menu_of(top, &count).empty());

    jbox_initclasses();
    Dict d(dictionary_fromjsontext("{ \"zolclass\" : \"bpatcher\", \"embed\" : 1,"
                                   " \"patching_rect\" : [ 0, 0, 100, 100 ] }"));
    t_object *bp = newobject_fromdictionary(top, d.get());
    // jbox_get_object is asked only when the box was made; otherwise shown stays null for the
    // assertion below.
    t_object *shown = bp ? jbox_get_object(bp) : nullptr;
    ASSERT_TRUE(jpatcher_is(shown));
    jpatcher_record(shown)->name = gensym("panel");
    EXPECT_EQ((std::vector<std::string>{"New Patcher With Contents of panel", "New View of panel"}),
              menu_of(shown, &count));
    EXPECT_EQ(2, count);
}

TEST_F(PatcherQueries, ANewBoxGroupNeedsAViewAndTellsIt)
{
    t_object *p = patcher();
    t_object *a = make_box(p, "zptest a", 0, 0);
    t_object *b = make_box(p, "zptest b", 0, 40);
    std::vector<t_atom> both = obj_atoms({a, b});
    // No view is attached yet, so the message must leave the patcher without a group list. The
    // same atoms succeed once the view exists, which shows that the view made the difference.
    send_typed(p, "newboxgroup", both);
    EXPECT_EQ(nullptr, jpatcher_boxgrouplist(p));
    RecordingView view(p);
    send_typed(p, "newboxgroup", both);
    t_linklist *groups = jpatcher_boxgrouplist(p);
    ASSERT_NE(nullptr, groups);
    EXPECT_EQ(1, linklist_getsize(groups));
    std::vector<std::string> kinds = view.kinds("patchernotify");
    // Other notifications may be recorded too, so the test looks for "boxgroups" among them rather
    // than comparing the whole list.
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "boxgroups"), kinds.end());
}

// The rectangle comes from the attribute's default; a default of fewer than four numbers, or
// none, leaves the rectangle as it was.
TEST_F(PatcherQueries, DefaultRectComesFromTheAttributesDefault)
{
    t_object *box = make_box(patcher(), "zptest a");
    ASSERT_NE(box, nullptr);
    // The attribute's value is four zeros, yet the first case expects -1 throughout: the value
    // itself must not be taken for a default.
    ASSERT_EQ(ZOL_ERR_NONE,
              object_addattr_parse(box, "zpframe", gensym("float64"), 0, "0. 0. 0. 0."));
    struct Case {
        const char *name;
        const char *own;  // the box's own default of "zpframe", or null
        std::vector<double> want;
    };
    // All cases share one box, and a default set by one stays for the next. The case without a
    // default therefore has to come first, and the short default replaces the full one before it.
    const Case cases[] = {
        {"no default", nullptr, {-1, -1, -1, -1}},
        {"the object's own", "5. 6. 70. 80.", {5, 6, 70, 80}},
        {"too few numbers", "1. 2.", {-1, -1, -1, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.own)
            object_attr_addattr_parse(box, "zpframe", "default", gensym("atom"), 0, c.own);
        // Reset in each round, so numbers written by an earlier case cannot satisfy a later one.
        t_rect r = {-1, -1, -1, -1};
        jpatcher_getdefaultrect(box, gensym("zpframe"), &r);
        EXPECT_EQ(c.want, (std::vector<double>{r.x, r.y, r.width, r.height}));
    }
    t_rect untouched = {-1, -1, -1, -1};
    jpatcher_getdefaultrect(box, gensym("no_such_attribute"), &untouched);
    EXPECT_EQ(-1, untouched.x);
}

}  // namespace jpatcher_queries_test
}  // namespace
