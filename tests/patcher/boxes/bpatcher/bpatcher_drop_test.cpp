// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher or help file dragged onto a bpatcher: the box offers "Set Patcher" for those roles
   alone, and dropping it shows the dragged file as one undoable step, whether the action is
   run directly or through a drop on the box. */
#include "patcher/boxes/bpatcher/bpatcher_fixture.h"
#include "patcher/document/editing/undo_internal.h"
#include "support/drag_items.h"
#include "support/recording_view.h"
#include "zol_jdrag.h"

namespace {
namespace bpatcher_drop_test {

using namespace bpatcher_fixture;

// Sends drag messages to a bpatcher box directly and reads back what it offers and what it shows
// afterwards. A test builds a drag item from a role and a file name, asks the box whether it
// accepts it, and in the drop case then delivers it with "dragdrop". The accepting message comes
// first because it is what puts an action on the drag. Teardown finishes the drag items before the
// fixture takes down its patchers.
class BpatcherDrop : public BpatcherTest {
protected:
    void TearDown() override
    {
        drag_items::finish();
        BpatcherTest::TearDown();
    }
};

TEST_F(BpatcherDrop, PatcherAndHelpFilesOfferSetPatcher)
{
    addFile("sub.zolpat", plain_file({"a"}));
    t_object *box = make("\"name\" : \"sub.zolpat\"");
    const std::pair<const char *, t_ptr_int> roles[] = {
        {"patcher", 1}, {"helpfile", 1}, {"audiofile", 0}, {"object", 0}};
    for (const auto &[role, accepted] : roles) {
        SCOPED_TRACE(role);
        t_object *drag = drag_items::start_named(role, {"other.zolpat"});
        // The untyped message call returns its yes or no in a pointer, so the result is cast back
        // to an integer before comparing.
        EXPECT_EQ(accepted, reinterpret_cast<t_ptr_int>(
                                object_method(box, gensym("acceptsdrag_unlocked"), drag)));
        if (accepted) {
            EXPECT_EQ(std::vector<std::string>{"drag_replace"}, drag_items::actions(drag));
            EXPECT_EQ(std::vector<std::string>{"Set Patcher"}, drag_items::descriptions(drag));
        } else {
            EXPECT_EQ(0, jdrag_actioncount(drag));
        }
    }
}

TEST_F(BpatcherDrop, DroppingAPatcherShowsItInOneStep)
{
    addFile("sub.zolpat", plain_file({"a"}));
    addFile("other.zolpat", plain_file({"b"}));
    t_object *box = make("\"name\" : \"sub.zolpat\"");
    RecordingView view(parent);
    t_object *drag = drag_items::start_named("patcher", {"other.zolpat"});
    // The drag is emptied of actions first, so the drop can run only what the acceptsdrag call
    // below puts on it.
    jdrag_clearactions(drag);
    ASSERT_EQ(1, reinterpret_cast<t_ptr_int>(
                     object_method(box, gensym("acceptsdrag"), drag, view.object())));
    object_method(box, gensym("dragdrop"), drag, view.object(), nullptr,
                  reinterpret_cast<void *>(30), reinterpret_cast<void *>(30));
    EXPECT_EQ(gensym("other.zolpat"), object_attr_getsym(box, gensym("name")));
    EXPECT_EQ(std::vector<std::string>{"zptest b"}, texts(shown(box)));
    t_object *manager = jpatchercontroller_getundomanager(jpatcher_record(parent)->controller);
    EXPECT_STREQ("dragpatcher", undomanager_topname(manager, 0));
    // A single undo has to bring back both the name and the contents; a drop recorded as two steps
    // could restore one without the other.
    object_method(jpatcher_record(parent)->controller, gensym("undo"));
    EXPECT_EQ(gensym("sub.zolpat"), object_attr_getsym(box, gensym("name")));
    EXPECT_EQ(std::vector<std::string>{"zptest a"}, texts(shown(box)));
}

}  // namespace bpatcher_drop_test
}  // namespace
