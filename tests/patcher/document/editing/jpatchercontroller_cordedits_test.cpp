// SPDX-License-Identifier: GPL-3.0-or-later
/* Patch cord edits through the edit controller: undo and redo of made and removed cords (their
   segments and colours, and messages flowing again), connecting twice, lining boxes up under
   their cords, and the refusals. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "patcher/document/controller_fixture.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/editing/jpatchercontroller_state.h"
#include "patcher/document/cords/jpatchline_internal.h"

namespace {
namespace jpatchercontroller_cordedits_test {

using namespace controller_fixture;

namespace {

// Makes and removes cords through the edit controller and checks the patcher's cord list, the
// cords' attributes and the messages they carry as undo and redo run. The controller gets cords as
// dictionaries, written by hand for new ones and taken from the patcher for existing ones, and the
// tests free them after the call. A cord that undo or redo brings back is a new object, so tests
// look it up again by its ends instead of keeping the old pointer. The remaining tests cover
// connecting twice, the positions of boxes after lining up, and refused arguments.
class CordEdits : public ControllerTest {
protected:
    size_t cord_count() { return static_cast<size_t>(linklist_getsize(jpatcher_cordlist(p))); }
    // {"patchline": ...} for a cord from box1's outlet to box2's inlet with midpoints and colour.
    static t_dictionary *cord_entry(const char *from, long outlet, const char *to, long inlet,
                                    std::vector<double> midpoints, std::vector<double> colour)
    {
        t_dictionary *line = dictionary_new();
        t_atom ends[2];
        atom_setsym(&ends[0], gensym(from));
        atom_setlong(&ends[1], outlet);
        dictionary_appendatoms(line, gensym("source"), 2, ends);
        atom_setsym(&ends[0], gensym(to));
        atom_setlong(&ends[1], inlet);
        dictionary_appendatoms(line, gensym("destination"), 2, ends);
        std::vector<t_atom> mids = float_atoms(midpoints), rgba = float_atoms(colour);
        // With no midpoints the key is left out altogether instead of being written as an empty
        // list; the colour below is treated the same way.
        if (!mids.empty())
            dictionary_appendatoms(line, gensym("midpoints"), static_cast<int32_t>(mids.size()),
                                   mids.data());
        if (!rgba.empty())
            dictionary_appendatoms(line, gensym("color"), static_cast<int32_t>(rgba.size()),
                                   rgba.data());
        // The caller receives the wrapper and frees that alone, as the line dictionary belongs to
        // it.
        t_dictionary *wrapper = dictionary_new();
        dictionary_appenddictionary(wrapper, gensym("patchline"),
                                    reinterpret_cast<t_object *>(line));
        return wrapper;
    }
    static std::vector<double> doubles_of(t_object *cord, const char *attribute)
    {
        // Zero and null ask the attribute call to allocate the atoms itself, which is why they are
        // freed here. An attribute with no values gives an empty vector.
        int32_t ac = 0;
        t_atom *av = nullptr;
        object_attr_getvalueof(cord, gensym(attribute), &ac, &av);
        std::vector<double> out;
        for (int32_t i = 0; i < ac; ++i) out.push_back(atom_getfloat(&av[i]));
        if (av) sysmem_freeptr(av);
        return out;
    }
};

TEST_F(CordEdits, UndoOfNewlinesRemovesItsCordsAndRedoRemakesSegmentsAndColours)
{
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, a, 1, c, 1));  // not part of the step
    // The first cord has two midpoints, 40, 30 and 40, 45, and the second has none, so redo is
    // checked for a segmented and a straight cord in one step.
    t_dictionary *one = cord_entry("obj-a", 0, "obj-b", 0, {40, 30, 40, 45}, {1, 0, 0, 1});
    t_dictionary *two = cord_entry("obj-b", 1, "obj-c", 0, {}, {0, 0, 1, 1});
    EXPECT_EQ(0, call("newlines", {obj_atom(one), obj_atom(two)}));
    object_free(one);
    object_free(two);
    // Two new cords plus the one made beforehand. Undo must go back to 1, not 0, since that
    // earlier cord is outside the step.
    EXPECT_EQ(3u, cord_count());
    EXPECT_EQ("insertlines", ask_text("topundoname"));
    ask("undo");
    EXPECT_EQ(1u, cord_count());
    EXPECT_NE(nullptr, jpatcher_findcord(p, a, 1, c, 1));
    ask("redo");
    EXPECT_EQ(3u, cord_count());
    t_object *first = jpatcher_findcord(p, a, 0, b, 0);
    t_object *second = jpatcher_findcord(p, b, 1, c, 0);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ((std::vector<double>{40, 30, 40, 45}), doubles_of(first, "midpoints"));
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), doubles_of(first, "patchlinecolor"));
    EXPECT_EQ((std::vector<double>{0, 0, 1, 1}), doubles_of(second, "patchlinecolor"));
}

TEST_F(CordEdits, CordsARedoRemakesAreSelectedUnlessALogIsRestored)
{
    watch();
    t_dictionary *one = cord_entry("obj-a", 0, "obj-b", 0, {}, {});
    EXPECT_EQ(0, call("newlines", {obj_atom(one)}));
    object_free(one);
    ask("undo");
    struct Case {
        bool restoring;
        size_t selected;
    };
    // The plain case comes again after the restoring one to show that selecting works once more
    // when the restoring state is switched off.
    for (const Case k : {Case{false, 1}, Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(k.restoring);
        view->clear();
        // Restoring is on for the redo alone and is cleared before the undo that ends the pass.
        if (k.restoring) undomanager_setrestoring(manager, 1, 0);
        ask("redo");
        if (k.restoring) undomanager_setrestoring(manager, 0, 0);
        t_object *made = jpatcher_findcord(p, a, 0, b, 0);
        ASSERT_NE(nullptr, made);
        size_t selected = 0;
        // Counts notes for this very cord, so other things the view was told during the redo do
        // not matter.
        for (const ViewNote &n : view->notes())
            if (n.selector == "selectline" && n.item == made) ++selected;
        EXPECT_EQ(k.selected, selected);
        // Takes the cord away again so that the next pass has something to redo.
        ask("undo");
    }
}

TEST_F(CordEdits, UndoOfRemovelinesRemakesBothAndMessagesFlowAgain)
{
    t_object *one = jpatcher_connectboxes(p, a, 0, b, 0);
    t_object *two = jpatcher_connectboxes(p, a, 0, c, 1);
    ASSERT_NE(nullptr, one);
    ASSERT_NE(nullptr, two);
    // The references must be taken while the cords still exist, because they are described from
    // the live objects.
    t_dictionary *r1 = jpatcher_reference_todictionary(p, one);
    t_dictionary *r2 = jpatcher_reference_todictionary(p, two);
    EXPECT_EQ(0, call("removelines", {obj_atom(r1), obj_atom(r2)}));
    object_free(r1);
    object_free(r2);
    EXPECT_EQ(0u, cord_count());
    EXPECT_EQ("removelines", ask_text("topundoname"));
    events().clear();
    // With both cords gone, an int sent from a's first outlet must reach nobody.
    outlet_int(object_of(a)->out[0], 7);
    EXPECT_TRUE(events().empty());
    ask("undo");
    EXPECT_EQ(2u, cord_count());
    events().clear();
    outlet_int(object_of(a)->out[0], 7);
    std::vector<std::string> heard = events();
    // Sorted because the test is about who hears the message, not in which order: b gets 7 in its
    // first inlet and c in its inlet 1.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ((std::vector<std::string>{"b int 7", "c in1 7"}), heard);
}

// The cords in the patcher's list order, which is the order a save writes them in.
std::vector<std::string> listed_cords(t_object *patcher)
{
    // Each cord becomes text such as obj-a:0>obj-b:0, so lists can be compared after boxes and
    // cords were remade as new objects. A missing box or id is shown as a question mark.
    std::vector<std::string> out;
    auto id = [](t_object *box) {
        t_symbol *s = box ? object_attr_getsym(box, gensym("id")) : nullptr;
        return std::string(s ? s->s_name : "?");
    };
    t_linklist *list = jpatcher_cordlist(patcher);
    for (t_atom_long i = 0; i < linklist_getsize(list); ++i) {
        auto *cord = static_cast<t_object *>(linklist_getindex(list, i));
        out.push_back(id(jpatchline_box1_of(cord)) + ":" +
                      std::to_string(object_attr_getlong(cord, gensym("outletnum"))) + ">" +
                      id(jpatchline_box2_of(cord)) + ":" +
                      std::to_string(object_attr_getlong(cord, gensym("inletnum"))));
    }
    return out;
}

TEST_F(CordEdits, UndoingARemovalPutsEveryCordBackInItsPlaceInTheList)
{
    struct Ends {
        t_object **from;
        long outlet;
        t_object **to;
        long inlet;
    };
    const Ends made[] = {{&a, 0, &b, 0}, {&a, 1, &c, 1}, {&b, 0, &c, 0}, {&b, 1, &c, 1},
                         {&a, 0, &c, 0}};
    for (const Ends &e : made) ASSERT_NE(nullptr, jpatcher_connectboxes(p, *e.from, e.outlet,
                                                                        *e.to, e.inlet));
    const std::vector<std::string> before = listed_cords(p);
    ASSERT_EQ(5u, before.size());
    struct Case {
        const char *name;
        std::vector<size_t> cords;  // places in the list of the cords removed
        const char *box;            // or the box removed with its cords
    };
    // The places refer to the five cords above, counted from 0. Removing box b takes places 0, 2
    // and 3 and leaves 1 and 4, so undo has to slot cords in between those that stayed; simply
    // appending them would change the order.
    const Case cases[] = {
        {"first and third", {0, 2}, nullptr}, {"the last", {4}, nullptr},
        {"the first", {0}, nullptr},          {"every one", {0, 1, 2, 3, 4}, nullptr},
        {"two side by side, given backwards", {3, 2}, nullptr}, {"box b", {}, "obj-b"},
        {"box c", {}, "obj-c"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        if (k.box) {
            ASSERT_EQ(0, call("removeobjects", {sym_atom(k.box)}));
        } else {
            std::vector<t_atom> refs;
            // All references are collected before anything is removed, so each place is still
            // counted in the full list.
            for (size_t at : k.cords)
                refs.push_back(obj_atom(jpatcher_reference_todictionary(
                    p, static_cast<t_object *>(
                           linklist_getindex(jpatcher_cordlist(p), static_cast<t_atom_long>(at))))));
            ASSERT_EQ(0, call("removelines", refs));
            for (t_atom &r : refs) object_free(atom_getobj(&r));
        }
        // Proves that something was removed; otherwise the comparison after undo would pass
        // without testing anything.
        ASSERT_NE(before, listed_cords(p));
        ask("undo");
        EXPECT_EQ(before, listed_cords(p));
        // A second round checks that the removal made by redo can also be undone with every cord
        // in its old place.
        ask("redo");
        ask("undo");
        EXPECT_EQ(before, listed_cords(p));
        // A removed box came back as a new one under its id.
        a = jpatcher_getboxfromid(p, gensym("obj-a"));
        b = jpatcher_getboxfromid(p, gensym("obj-b"));
        c = jpatcher_getboxfromid(p, gensym("obj-c"));
        // The chains of each box's cords follow the list too: a box finds every cord of its own.
        for (t_object *box : {a, b, c}) {
            t_atom one;
            atom_setobj(&one, box);
            t_atom_long n = 0;
            t_atom *touching = nullptr;
            jpatcher_cords_touching(p, 1, &one, &n, &touching);
            size_t expected = 0;
            for (t_atom_long i = 0; i < linklist_getsize(jpatcher_cordlist(p)); ++i) {
                auto *cord = static_cast<t_object *>(linklist_getindex(jpatcher_cordlist(p), i));
                // Adds 1 for a cord with either end at this box. The full list gives 3 for a, 3
                // for b and 4 for c. The ends are compared by pointer, so a, b and c must be the
                // boxes looked up again above.
                expected += jpatchline_box1_of(cord) == box || jpatchline_box2_of(cord) == box;
            }
            EXPECT_EQ(expected, static_cast<size_t>(n));
            if (touching) sysmem_freeptr(touching);
        }
    }
}

TEST_F(CordEdits, ConnectobjectsTwiceMakesOneCordAndOneStep)
{
    // The second call also reports success, but finds the same ends already connected and adds
    // neither a cord nor a step.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(0, jpatchercontroller_connectobjects(controller, a, 0, b, 1, nullptr));
    EXPECT_EQ(1u, cord_count());
    EXPECT_EQ(1, undos());
    EXPECT_EQ("insertobject", ask_text("topundoname"));
    ask("undo");
    EXPECT_EQ(0u, cord_count());
    ask("redo");
    EXPECT_NE(nullptr, jpatcher_findcord(p, a, 0, b, 1));
}

TEST_F(CordEdits, LineupPutsTheInletUnderTheOutlet)
{
    // Puts b 120 to the right of a, so the cord starts out slanted and there is a shift to make.
    double shifted[4] = {130, 50, 50, 20};
    object_attr_setdouble_array(b, gensym("patching_rect"), 4, shifted);
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, a, 0, b, 0));
    t_atom boxes[2];
    atom_setobj(&boxes[0], a);
    atom_setobj(&boxes[1], b);
    jpatchercontroller_lineupconnections(controller, 2, boxes);
    double out[4] = {0, 0, 0, 0}, in[4] = {0, 0, 0, 0};
    // The let rectangles are relative to their box, so a centre is the box's x plus the let's x
    // plus half its width. The last argument is 1 for an outlet and 0 for an inlet.
    jbox_getletrect(reinterpret_cast<t_jbox *>(a), 0, out, nullptr, 1);
    jbox_getletrect(reinterpret_cast<t_jbox *>(b), 0, in, nullptr, 0);
    EXPECT_DOUBLE_EQ(rect_of(a)[0] + out[0] + out[2] / 2, rect_of(b)[0] + in[0] + in[2] / 2);
    EXPECT_EQ(10, rect_of(a)[0]);  // the upper box stays
    EXPECT_EQ(1, undos());
    ask("undo");
    EXPECT_EQ(130, rect_of(b)[0]);
}

TEST_F(CordEdits, CompleteconnectionWithWrongKindsIsRefused)
{
    struct Case {
        const char *name;
        std::vector<t_atom> atoms;
    };
    t_dictionary *d = dictionary_new();
    // Each case breaks one demand on the arguments: there must be three of them, the cord may not
    // be a symbol, and the index may not be a float.
    const Case cases[] = {
        {"too few", {obj_atom(d), obj_atom(a)}},
        {"symbol cord", {sym_atom("x"), obj_atom(a), long_atom(0)}},
        {"float index", {obj_atom(d), obj_atom(a), float_atom(0.5)}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(-1, call("completeconnection", k.atoms));
        EXPECT_EQ(0, undos());
    }
    // The cases share d, so it can be freed only after the last of them has run.
    object_free(d);
}

}  // namespace

}  // namespace jpatchercontroller_cordedits_test
}  // namespace
