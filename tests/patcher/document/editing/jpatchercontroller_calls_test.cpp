// SPDX-License-Identifier: GPL-3.0-or-later
/* The edit controller's calls for code: each does what its message does, as one step that
   undo takes back, and refuses what the message refuses. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/document/controller_fixture.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "zol_sysmem.h"

namespace {
namespace jpatchercontroller_calls_test {

using namespace controller_fixture;

namespace {

// Calls the edit controller's functions directly and reads the results back from the patcher p,
// its boxes a, b and c, and the count and names of undo steps. A typical test makes an edit,
// checks its return code and the changed state, then asks for undo, and sometimes redo, to see the
// old or new state come back. Refusals are expected as ZOL_ERR_GENERIC. Edits that must stay
// separate steps have advance between them, and calls that only record a change run between a
// begin and an end of a transaction made by the test.
class ControllerCalls : public ControllerTest {
protected:
    // A box in no group makes the lookup fail and counts as 0, so 0 here means ungrouped. The
    // member array is allocated by the call and has to be freed even though only its count is
    // wanted.
    t_atom_long group_size(t_object *box)
    {
        t_atom_long n = 0;
        t_object **members = nullptr;
        if (jbox_getboxgroup(box, &n, &members) != ZOL_ERR_NONE) return 0;
        sysmem_freeptr(members);
        return n;
    }
};

TEST_F(ControllerCalls, NewObjectAndConnect)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("zolclass"), gensym("newobj"));
    dictionary_appendstring(d, gensym("text"), "zptest n");
    dictionary_appendsym(d, gensym("id"), gensym("obj-n"));
    t_dictionary *entry = dictionary_new();
    // The box description sits one level down, under "box". From here d belongs to entry, so entry
    // is the only one freed.
    dictionary_appenddictionary(entry, gensym("box"), reinterpret_cast<t_object *>(d));
    EXPECT_EQ(0, jpatchercontroller_newobject(controller, 0, entry));
    object_free(entry);
    // The id given in the dictionary is kept by the new box, which is how it is found again.
    t_object *made = jpatcher_getboxfromid(p, gensym("obj-n"));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(1, undos());
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_newobject(controller, 0, nullptr));

    t_object *cord = jpatchercontroller_connect(controller, a, 1, made, 0);
    ASSERT_NE(nullptr, cord);
    // The returned cord must be the very object the patcher lists between outlet 1 of a and inlet
    // 0 of the new box, not a stand-alone copy.
    EXPECT_EQ(cord, jpatcher_findcord(p, a, 1, made, 0));
    // One undo is enough to take away the box, although the connect came after it. No advance lies
    // between the two calls, and they go back together.
    ask("undo");
    EXPECT_EQ(nullptr, jpatcher_getboxfromid(p, gensym("obj-n")));
}

TEST_F(ControllerCalls, GroupCallsEditTheGroupsAsSteps)
{
    t_object *pair[] = {a, b};
    t_object *alone[] = {c};
    t_object *first_and_c[] = {a, c};
    // A group needs more than one box, so a count of 1 is refused.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_boxgroup_create(controller, 1, alone));
    EXPECT_EQ(0, jpatchercontroller_boxgroup_create(controller, 2, pair));
    EXPECT_EQ(2, group_size(a));
    // Without the time gap this edit could merge with the next, and the single undo at the end
    // would go back too far.
    advance(1000);
    // a is already grouped with b, so naming it with c brings c into that group: 2 members become
    // 3.
    EXPECT_EQ(0, jpatchercontroller_boxgroup_append(controller, 2, first_and_c));
    EXPECT_EQ(3, group_size(c));
    advance(1000);
    // Taking c out leaves a and b as a group of 2, while c is ungrouped and reads 0.
    EXPECT_EQ(0, jpatchercontroller_boxgroup_remove(controller, 1, alone));
    EXPECT_EQ(0, group_size(c));
    EXPECT_EQ(2, group_size(b));
    advance(1000);
    // The count of 1 passes just a, yet its whole group is dissolved: one member is enough to name
    // the group.
    EXPECT_EQ(0, jpatchercontroller_boxgroup_delete(controller, 1, pair));
    EXPECT_EQ(0, jpatcher_boxgroups_count(p));
    // Takes back the delete alone. The group returns with 2 members, not 3, because c had left it
    // in an earlier step.
    ask("undo");
    EXPECT_EQ(2, group_size(a));
}

TEST_F(ControllerCalls, MoveBoxesByShiftsEveryBoxGiven)
{
    t_object *pair[] = {a, b};
    // The offsets are added to x and y and the size is kept: a goes from 10, 10 to 15, 17 and b
    // from 10, 50 to 15, 57. c is not in the array and stays where it was.
    EXPECT_EQ(0, jpatchercontroller_moveboxes_by(controller, 2, pair, gensym("patching_rect"),
                                                 5, 7));
    EXPECT_EQ((std::vector<double>{15, 17, 50, 20}), rect_of(a));
    EXPECT_EQ((std::vector<double>{15, 57, 50, 20}), rect_of(b));
    EXPECT_EQ((std::vector<double>{10, 90, 50, 20}), rect_of(c));
    // A count of 0 is refused even with a usable array.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_moveboxes_by(controller, 0, pair,
                                                               gensym("patching_rect"), 5, 7));
}

TEST_F(ControllerCalls, BothRectanglesRecordedAreUndone)
{
    const std::vector<double> patching = rect_of(a);
    const std::vector<double> presentation = rect_of(a, "presentation_rect");
    jpatchercontroller_begintransaction_key(controller, "both");
    // The flag is 1 before the change and 0 after it. Both calls are needed, inside the same
    // transaction: the first gives undo its rectangles, the second gives redo the new ones.
    jpatchercontroller_recordboxrects_both(controller, 1, a);
    double moved[4] = {100, 100, 60, 30};
    object_attr_setdouble_array(a, gensym("patching_rect"), 4, moved);
    object_attr_setdouble_array(a, gensym("presentation_rect"), 4, moved);
    jpatchercontroller_recordboxrects_both(controller, 0, a);
    jpatchercontroller_endtransaction(controller);
    ask("undo");
    EXPECT_EQ(patching, rect_of(a));
    EXPECT_EQ(presentation, rect_of(a, "presentation_rect"));
    ask("redo");
    EXPECT_EQ((std::vector<double>{100, 100, 60, 30}), rect_of(a, "presentation_rect"));
}

TEST_F(ControllerCalls, ResizeRecordedIsUndoneAndRedoneWithItsFont)
{
    const double before[4] = {10, 10, 50, 20};
    const double font_before = object_attr_getfloat(a, gensym("fontsize"));
    ASSERT_GT(font_before, 0);
    // Refused while no transaction is open. The same arguments are accepted further down, once one
    // is open and the box has been resized.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_recordresize(controller, a,
                                                               gensym("patching_rect"), before,
                                                               font_before));
    jpatchercontroller_begintransaction_key(controller, "resize");
    double after[4] = {10, 10, 100, 40};
    object_attr_setdouble_array(a, gensym("patching_rect"), 4, after);
    object_attr_setfloat(a, gensym("fontsize"), font_before * 2);
    // Only the old rectangle and font size are passed in, so this has to come after the new ones
    // are set on the box and before the transaction ends.
    EXPECT_EQ(0, jpatchercontroller_recordresize(controller, a, gensym("patching_rect"), before,
                                                 font_before));
    jpatchercontroller_endtransaction(controller);
    // Read back from the box instead of reusing the after array, so redo is compared with the
    // rectangle the box really took.
    const std::vector<double> resized = rect_of(a);
    ask("undo");
    EXPECT_EQ((std::vector<double>{10, 10, 50, 20}), rect_of(a));
    EXPECT_EQ(font_before, object_attr_getfloat(a, gensym("fontsize")));
    ask("redo");
    EXPECT_EQ(resized, rect_of(a));
    EXPECT_EQ(font_before * 2, object_attr_getfloat(a, gensym("fontsize")));
}

TEST_F(ControllerCalls, AttributeCallsSetValuesAsSteps)
{
    t_atom grid[2];
    atom_setfloat(&grid[0], 20);
    atom_setfloat(&grid[1], 25);
    EXPECT_EQ(0, jpatchercontroller_setpatcherattr_values(controller, gensym("gridsize"), 2,
                                                          grid));
    double got[2] = {0, 0};
    object_attr_getdouble_array(p, gensym("gridsize"), 2, got);
    EXPECT_EQ(20, got[0]);
    EXPECT_EQ(25, got[1]);
    EXPECT_EQ(1, undos());
    advance(1000);

    // "patching" + "rect" names the box's patching rectangle.
    t_dictionary *d = dictionary_new();
    t_atom rect[4];
    // Gives 30, 31, 32, 33: a different number in each place, so swapped components would show.
    for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], 30.0 + i);
    dictionary_appendatoms(d, gensym("rect"), 4, rect);
    t_object *pair[] = {a, b};
    EXPECT_EQ(0, jpatchercontroller_dictionary_setattr(controller, gensym("patching"), d, 0, 2,
                                                       pair));
    object_free(d);
    EXPECT_EQ((std::vector<double>{30, 31, 32, 33}), rect_of(a));
    EXPECT_EQ((std::vector<double>{30, 31, 32, 33}), rect_of(b));

    t_object *cord = jpatcher_connectboxes(p, b, 0, c, 0);
    ASSERT_NE(nullptr, cord);
    // These fractions are exact in binary, so the comparison below holds even if the colour passes
    // through single precision.
    const double color[4] = {0.25, 0.5, 0.75, 1.0};
    EXPECT_EQ(0, jpatchercontroller_setpatchlinecolor(controller, cord, 0, color));
    double colour[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(cord, gensym("patchlinecolor"), 4, colour);
    EXPECT_EQ((std::vector<double>{0.25, 0.5, 0.75, 1.0}),
              (std::vector<double>{colour[0], colour[1], colour[2], colour[3]}));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_setpatchlinecolor(controller, cord, 0, nullptr));
}

TEST_F(ControllerCalls, TransactionsBeginUnlessReplayingAndTakeANewName)
{
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_renametransaction(controller, "none open"));
    // The result is a flag, not an error code: 0 says no transaction was begun, as with a null
    // controller, and 1 says one was begun and must be ended.
    EXPECT_EQ(0, jpatchercontroller_begintransaction_key_ifnotreplaying(nullptr, "nowhere"));
    EXPECT_EQ(1, jpatchercontroller_begintransaction_key_ifnotreplaying(controller, "first"));
    ASSERT_NE(nullptr, jpatchercontroller_getopenstep(controller));
    EXPECT_EQ(0, jpatchercontroller_renametransaction(controller, "second"));
    // The step needs an edit in it before it ends. Its undo name is then the one given by the
    // rename, not the one it began with.
    move(a, 40, 40, 0);
    jpatchercontroller_endtransaction(controller);
    EXPECT_EQ("second", ask_text("topundoname"));
}

TEST_F(ControllerCalls, ReplaceAndDependencyCallsRefuseWhatTheirMessagesRefuse)
{
    t_dictionary *d = dictionary_new();
    // An empty dictionary holds no box to put in place of a, so it is refused just like the null
    // one below.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_replacewithdictionary(controller, d, a, 0));
    object_free(d);
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_replacewithdictionary(controller, nullptr, a, 0));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_adddependency(controller));
    EXPECT_EQ(ZOL_ERR_GENERIC,
              jpatchercontroller_completeconnection_cord(controller, a, b, 0));  // no cord
    // None of the refused calls may leave an undo step behind.
    EXPECT_EQ(0, undos());

    t_dictionary *box = dictionary_new();
    dictionary_appendsym(box, gensym("zolclass"), gensym("newobj"));
    dictionary_appendstring(box, gensym("text"), "zptest swapped");
    t_dictionary *entry = dictionary_new();
    dictionary_appenddictionary(entry, gensym("box"), reinterpret_cast<t_object *>(box));
    t_dictionary *boxes = dictionary_new();
    t_atom e;
    // The replacement has the shape of a saved patcher: "boxes" holds an array of entries, each
    // with its "box". Freeing the outermost dictionary is enough for all three.
    atom_setobj(&e, entry);
    dictionary_appendatoms(boxes, gensym("boxes"), 1, &e);
    jpatchercontroller_begintransaction(controller, "swap");
    EXPECT_EQ(0, jpatchercontroller_replacewithdictionary(controller, boxes, a, 0));
    jpatchercontroller_endtransaction(controller);
    object_free(boxes);
    // The new description carries no id, yet the box is found under obj-a: the replacement takes
    // over the id of the box it replaces.
    EXPECT_STREQ("swapped", object_of(jpatcher_getboxfromid(p, gensym("obj-a")))->name->s_name);
}

}  // namespace

}  // namespace jpatchercontroller_calls_test
}  // namespace
