// SPDX-License-Identifier: GPL-3.0-or-later
/* Which toolbar commands a view shows: the groups that hide commands for each kind of
   patcher, the allow-lists that show them again, "default_excluded" and the patcher's added
   and removed commands in layout mode, and an owner that answers first. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "patcher/document/views/jpatcher_kinds.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/patcher_fixture.h"
#include "recording_owner.h"
#include "support/test_class.h"
#include "toolbar_interface.h"
#include "zol_attr.h"

namespace {
namespace patcherview_toolbar_test {

// Builds a patcher of one kind at a time, opens a view on it and asks the view whether a toolbar
// command shows in a given mode. view_of sets the attributes or attaches the helper object that
// make the kind, and release undoes it, so a test can walk a table of cases. made_of supplies the
// helpers; a class it has to register itself needs no more room than the object header in Plain.
// The last test gives the view an owner and checks that the owner's answer wins.
struct Plain {
    t_object ob;
};

// One object per class name for the whole run: a class name is registered once, and one the
// runtime registers itself ("stageowner") is taken as it is.
t_object *made_of(const char *classname)
{
    if (t_class *known = class_getifloaded(gensym("nobox"), gensym(classname)))
        return static_cast<t_object *>(object_alloc(known));
    struct Kept {
        std::string name;
        t_class *c;
    };
    // The list is static because the classes have to last across tests. Names are kept as
    // std::string, so the search compares the text and not the callers' pointers.
    static std::vector<Kept> classes;
    for (const Kept &k : classes)
        if (k.name == classname) return static_cast<t_object *>(object_alloc(k.c));
    classes.push_back({classname, test_class_new(classname, sizeof(Plain))});
    return static_cast<t_object *>(object_alloc(classes.back().c));
}

enum class Kind { plain, readonly, edited, project, device, qub, qubother, wexo };

const char *name_of(Kind k)
{
    switch (k) {
    case Kind::plain: return "plain";
    case Kind::readonly: return "read-only abstraction";
    case Kind::edited: return "abstraction being edited";
    case Kind::project: return "project member";
    case Kind::device: return "inside a host device";
    case Kind::qub: return "code generator";
    case Kind::qubother: return "code generator of another namespace";
    case Kind::wexo: return "code export";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // that checks switches can still report a kind without a label.
    return "?";
}

class ToolbarVisibility : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        ASSERT_TRUE(toolbar_interface::load());
    }
    void TearDown() override
    {
        // The view and the patcher's links have to go before the base class frees the patcher.
        release();
        PatcherTest::TearDown();
    }
    // A patcher of the kind and a view of it without a window.
    t_object *view_of(Kind k)
    {
        // Makes view_of callable again and again in one test. On the first call the pointers are
        // still null and release does nothing.
        release();
        p = patcher();
        switch (k) {
        case Kind::plain: break;
        case Kind::readonly: object_attr_setlong(p, gensym("abstraction"), 1); break;
        // Differs from the read-only kind by the second attribute alone, which is enough to turn
        // "zpv_ro" from hidden to shown.
        case Kind::edited:
            object_attr_setlong(p, gensym("abstraction"), 1);
            object_attr_setlong(p, gensym("editedabstraction"), 1);
            break;
        case Kind::project:
            helper = made_of("zpv_project");
            object_attr_setobj(p, gensym("project"), helper);
            break;
        case Kind::device:
            helper = made_of("stageowner");
            // Stored as a reference, so the patcher does not own the helper and release has to
            // free it.
            object_obex_storeflags(p, gensym("##plugdevice##"), helper, ZOL_OBJ_FLAG_REF);
            break;
        case Kind::qub:
        case Kind::qubother:
            helper = made_of("qub.patcher");
            object_method(p, gensym("setassoc"), helper);
            // The two code generator kinds differ only in this namespace: "zpv_qub_ns" is shown
            // for the first and hidden for the second.
            object_attr_setsym(p, gensym("classnamespace"),
                               gensym(k == Kind::qub ? "zpv.qub" : "zpv.other"));
            break;
        case Kind::wexo:
            helper = made_of("wexopatcher");
            object_method(p, gensym("setassoc"), helper);
            break;
        }
        // Exactly one of the last two arguments is null: with an owner the symbol is left out,
        // without one the symbol is given.
        view = jpatcher_newview(p, owner ? &owner->ob : nullptr, owner ? nullptr : gensym(""));
        return view;
    }
    // The view, then what its patcher held by reference; the fixture frees the patcher.
    void release()
    {
        // The order matters: the view goes while its patcher still exists, then the patcher lets
        // go of the helper, and only then is the helper freed. All three links are cleared
        // whatever the kind was, so the patcher, which lives on until the fixture's TearDown,
        // never keeps a pointer to a freed helper. The owner is left alone; the test that made it
        // frees it.
        if (view) object_free(view);
        view = nullptr;
        if (p) {
            object_method(p, gensym("setassoc"), nullptr);
            object_attr_setobj(p, gensym("project"), nullptr);
            object_obex_storeflags(p, gensym("##plugdevice##"), nullptr, ZOL_OBJ_FLAG_REF);
        }
        p = nullptr;
        if (helper) object_free(helper);
        helper = nullptr;
    }
    bool visible(const char *command, t_ptr_int mode)
    {
        // The answer comes back as a pointer-sized word, so anything but null means shown. The
        // mode travels the same way, with 1 for laying out.
        return object_method(view, gensym("toolbarcommandvisible"), gensym(command),
                             reinterpret_cast<void *>(mode)) != nullptr;
    }

    // Built together with the fixture object, so the toolkit is up before SetUp runs and before
    // any view is made.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *p = nullptr;
    t_object *view = nullptr;
    t_object *helper = nullptr;
    // Null except in the owner test, which sets it before calling view_of and frees it after
    // release.
    recording_owner::Owner *owner = nullptr;
};

TEST_F(ToolbarVisibility, GroupsAllowListsAndThePatchersListsDecide)
{
    // The trace prints these as numbers, so "list 2" in a failure means the command was excluded.
    enum List { none, include, exclude };
    struct Case {
        Kind kind;
        const char *command;
        List list;  // what the patcher's window did with the command first
        t_ptr_int mode;
        bool shown;
    };
    // Following one command shows how the rules combine. For a plain patcher "zpv_opt" is shown in
    // mode 0, hidden in mode 1 and shown again in mode 1 once included; for a code generator it is
    // shown in mode 1 without any list.
    const Case cases[] = {
        // Every patcher.
        {Kind::plain, "zpv_plain", none, 0, true},
        {Kind::plain, "zpv_plain", none, 1, true},
        {Kind::plain, "zpv_plain", exclude, 1, false},
        {Kind::plain, "zpv_plain", exclude, 0, true},  // the lists count only when laying out
        {Kind::plain, "zpv_all", none, 0, false},
        {Kind::plain, "zpv_all", none, 1, false},
        {Kind::plain, "zpv_all", include, 1, true},
        {Kind::plain, "zpv_all", include, 0, false},
        {Kind::plain, "zpv_opt", none, 0, true},
        {Kind::plain, "zpv_opt", none, 1, false},
        {Kind::plain, "zpv_opt", include, 1, true},
        {Kind::plain, "zpv_ro", none, 0, true},
        {Kind::plain, "zpv_all_ro", none, 0, false},  // not read-only: its allow-list is not asked
        {Kind::plain, "zpv_qub", none, 0, true},
        {Kind::plain, "zpv_wexo", none, 0, true},
        // Read-only abstractions.
        {Kind::readonly, "zpv_ro", none, 0, false},
        {Kind::readonly, "zpv_ro", none, 1, false},
        {Kind::readonly, "zpv_ro", include, 1, true},
        {Kind::readonly, "zpv_all_ro", none, 0, true},
        {Kind::readonly, "zpv_all_ro", none, 1, true},
        {Kind::readonly, "zpv_all_ro", exclude, 1, false},
        {Kind::readonly, "zpv_all_proj", none, 0, false},
        {Kind::readonly, "zpv_opt", none, 1, false},
        {Kind::edited, "zpv_ro", none, 0, true},
        {Kind::edited, "zpv_all_ro", none, 0, false},
        // Project members and devices.
        {Kind::project, "zpv_all_proj", none, 0, true},
        {Kind::project, "zpv_all_live", none, 0, false},
        {Kind::project, "zpv_opt", none, 1, false},
        {Kind::device, "zpv_all_live", none, 0, true},
        {Kind::device, "zpv_all_live", exclude, 1, false},
        {Kind::device, "zpv_all_proj", none, 0, false},
        // Code generators: their namespace's allow-list; "default_excluded" does not apply.
        {Kind::qub, "zpv_qub", none, 0, false},
        {Kind::qub, "zpv_qub", include, 1, true},
        {Kind::qub, "zpv_qub_ns", none, 0, true},
        {Kind::qubother, "zpv_qub_ns", none, 0, false},  // no group of that namespace
        {Kind::qub, "zpv_opt", none, 1, true},
        {Kind::qub, "zpv_opt", exclude, 1, false},
        {Kind::qub, "zpv_wexo", none, 0, true},
        {Kind::qub, "zpv_all", none, 0, false},
        // Code export.
        {Kind::wexo, "zpv_wexo", none, 0, false},
        {Kind::wexo, "zpv_wexo_back", none, 0, true},
        {Kind::wexo, "zpv_wexo_back", none, 1, true},
        {Kind::wexo, "zpv_opt", none, 1, true},
        {Kind::wexo, "zpv_qub", none, 0, true},
        {Kind::wexo, "zpv_all", none, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(name_of(c.kind)) + " " + c.command + " list " +
                     std::to_string(c.list) + " mode " + std::to_string(c.mode));
        ASSERT_NE(nullptr, view_of(c.kind));
        // The lists are changed after the view was made, so the view has to take account of later
        // changes. Each case has a new patcher, so no list carries over to the next.
        if (c.list == include) object_method(p, gensym("includetoolbaritem"), gensym(c.command));
        if (c.list == exclude) object_method(p, gensym("excludetoolbaritem"), gensym(c.command));
        EXPECT_EQ(c.shown, visible(c.command, c.mode));
    }
}

TEST_F(ToolbarVisibility, TheKindsComeFromTheOwningObjectsClass)
{
    // This patcher is not the fixture's p, so release does not clear its links and the test has to
    // do it.
    t_object *q = patcher();
    EXPECT_EQ(0, jpatcher_is_qubpatcher(q));
    EXPECT_EQ(0, jpatcher_is_wexopatcher(q));
    t_object *other = made_of("zpv_project");
    object_method(q, gensym("setassoc"), other);
    // Having an owning object is not enough; its class has to be the right one.
    EXPECT_EQ(0, jpatcher_is_wexopatcher(q));
    object_method(q, gensym("setassoc"), nullptr);
    object_free(other);
    t_object *wexo = made_of("wexopatcher");
    object_method(q, gensym("setassoc"), wexo);
    EXPECT_EQ(1, jpatcher_is_wexopatcher(q));
    EXPECT_EQ(0, jpatcher_is_qubpatcher(q));
    // An owning object that is gone no longer counts.
    object_free(wexo);
    // The object was freed while the patcher still had it as its owning object, unlike the first
    // one, which was detached before. The answer has to be 0 all the same.
    EXPECT_EQ(0, jpatcher_is_wexopatcher(q));
    object_method(q, gensym("setassoc"), nullptr);
    EXPECT_EQ(0, jpatcher_is_qubpatcher(nullptr));
}

TEST_F(ToolbarVisibility, AnOwnerWithTheMethodAnswersFirst)
{
    struct Case {
        const char *name;
        bool hook;
        t_ptr_int answer;  // the owner's, when it has the hook
        const char *command;
        bool shown;
    };
    const Case cases[] = {
        {"owner hides a plain command", true, 0, "zpv_plain", false},
        {"owner shows a hidden command", true, 1, "zpv_all", true},
        {"owner without the method", false, 0, "zpv_all", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        release();
        // Names the methods the owner will have. The third case gets an unrelated one, so it is a
        // real owner that merely lacks the hook.
        owner = recording_owner::make(c.hook ? std::vector<std::string>{"toolbarcommandvisible"}
                                             : std::vector<std::string>{"getcomponent"});
        if (c.hook) owner->answer("toolbarcommandvisible", c.answer);
        ASSERT_NE(nullptr, view_of(Kind::plain));
        // Without an owner, mode 1 shows "zpv_plain" and hides "zpv_all". The first two cases
        // expect the reverse, so only the owner's answer can satisfy them.
        EXPECT_EQ(c.shown, visible(c.command, 1));
        if (c.hook) {
            // The owner is asked once per question and receives the command's symbol and the mode
            // unchanged.
            ASSERT_EQ(1, owner->count("toolbarcommandvisible"));
            const recording_owner::Call call = owner->callsOf("toolbarcommandvisible")[0];
            EXPECT_EQ(static_cast<void *>(gensym(c.command)), call.words[0]);
            EXPECT_EQ(1, recording_owner::word(call.words[1]));
        }
        // The view was made with this owner, so it goes first. Clearing the pointer afterwards
        // keeps the next view_of from passing on a freed object.
        release();
        object_free(owner);
        owner = nullptr;
    }
}

}  // namespace patcherview_toolbar_test
}  // namespace
