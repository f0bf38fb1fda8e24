// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's own command handlers: the edit commands reach the canvas and do nothing while the
   view maps parameters; "transform_object" applies a transform of the process-wide table to
   each selected box, several boxes as one undo step; "showmappings" sent to a view of a window
   with tabs goes to the selected tab's view; "showsidebarsearch" opens and closes its drawer
   tab; the mapping commands switch learning and enable a box for mapping as an undoable
   change. */
#include "commands_fixture.h"

#include <memory>
#include <string>
#include <vector>

#include "params/param_hub_internal.h"
#include "support/mapping_learn.h"
#include "patcher/document/editing/transformtable.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/views/jpatcher_tabs.h"
#include "tests/ui/windows/frames/tab_records.h"
#include "ui/windows/frames/drawercontroller_internal.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/frames/PatcherTabbedComponent.h"
#include "zol_jbox.h"
#include "zol_string.h"
#include "zol_translation.h"

namespace {
namespace patcherview_commandhandlers_test {

using commands_fixture::boxes_of;
using commands_fixture::CommandsTest;
using recording_owner::Owner;

class CommandHandlers : public CommandsTest {
protected:
    void mapping(t_ptr_int on, const char *mode = "midi")
    {
        object_method(view, gensym("mappingenabled"), reinterpret_cast<void *>(on), gensym(mode),
                      nullptr);
    }
    std::string topUndo() const
    {
        auto *name = static_cast<const char *>(object_method(controller(), gensym("topundoname")));
        return name ? name : "";
    }
};

TEST_F(CommandHandlers, EditCommandsReachTheCanvasAndRestWhileMapping)
{
    struct Case {
        const char *command;
        int change;  // in the number of boxes
    };
    const Case cases[] = {{"clr", -1}, {"cut", -1}, {"dup", +1}};
    for (bool mappingOn : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.command) + (mappingOn ? " while mapping" : ""));
            t_object *b = box("one");
            mapping(mappingOn ? 1 : 0);
            select({b});  // after: entering mapping mode clears the selection
            const size_t before = boxCount();
            send(c.command);
            EXPECT_EQ(size_t(long(before) + (mappingOn ? 0 : c.change)), boxCount());
            mapping(0);
            select({});
        }
    }
}

class CommandTransform : public CommandHandlers {
protected:
    void SetUp() override
    {
        CommandHandlers::SetUp();
        if (IsSkipped()) return;
        // The object box's own transform: a box whose attributes did not change comes back as
        // a new box of the same text.
        transformtable_register(gensym("zpchanged"), gensym("transform_changedattrs"));
    }
    void TearDown() override
    {
        transformtable_unregister(gensym("zpchanged"));
        CommandHandlers::TearDown();
    }
    // Whether each box was replaced by a new one.
    static bool gone(const std::vector<t_object *> &now, t_object *b)
    {
        for (t_object *n : now)
            if (n == b) return false;
        return true;
    }
};

TEST_F(CommandTransform, EachSelectedBoxIsTransformedSeveralAsOneStep)
{
    t_object *a = box("a", 20, 20);
    t_object *b = box("b", 20, 80);
    select({a});
    send("transform_object", {sym_atom("zpchanged")});
    std::vector<t_object *> now = boxes_of(p);
    EXPECT_EQ(2u, now.size());
    EXPECT_TRUE(gone(now, a));
    EXPECT_FALSE(gone(now, b));
    EXPECT_EQ(std::string(gensym_tr("Transform")->s_name), topUndo());

    select(now);
    t_string *name = string_new("zpchanged");  // the name may come as a string object
    send("transform_object", {obj_atom(name)});
    object_free(name);
    std::vector<t_object *> after = boxes_of(p);
    EXPECT_EQ(2u, after.size());
    EXPECT_TRUE(gone(after, now[0]));
    EXPECT_TRUE(gone(after, now[1]));
    EXPECT_EQ(std::string(jpatchercontroller_commandlabel("transform_object")), topUndo());
    EXPECT_NE(std::string(gensym_tr("Transform")->s_name), topUndo());
}

TEST_F(CommandTransform, AnUnknownNameOrMappingModeDoesNothing)
{
    t_object *a = box("a");
    const struct {
        const char *name;
        std::vector<t_atom> atoms;
        bool mapping;
    } cases[] = {
        {"an unknown name", {sym_atom("zpnosuch")}, false},
        {"no name", {}, false},
        {"a number", {long_atom(3)}, false},
        {"mapping", {sym_atom("zpchanged")}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mapping(c.mapping ? 1 : 0);
        select({a});
        send("transform_object", c.atoms);
        EXPECT_FALSE(gone(boxes_of(p), a));
        mapping(0);
    }
}

// A window whose patcher lists tabs: the view of the selected tab answers the drawer commands.
class CommandTabs : public CommandHandlers {
protected:
    void TearDown() override
    {
        for (t_object *v : views) object_attr_setobj(v, gensym("owner"), nullptr);
        for (auto it = views.rbegin(); it != views.rend(); ++it) object_free(*it);
        views.clear();
        for (t_object *r : records) {
            jpatcher_tab_remove(root, r);
            object_free(r);
        }
        records.clear();
        CommandHandlers::TearDown();
    }
    t_object *root = nullptr;
    std::vector<t_object *> records;
};

TEST_F(CommandTabs, ShowmappingsGoesToTheSelectedTabsView)
{
    jwind_initclass();  // tab views find the root view through the window they share
    root = patcher();
    for (const char *name : {"main", "one"}) {
        records.push_back(tab_records::new_record(name, name[0] == 'm' ? root : patcher()));
        tab_records::add_to(root, records.back());
    }
    t_object *rootView = viewOf({obj_atom(root)});
    ASSERT_NE(nullptr, rootView);
    PatcherFrameComponent *frame = reinterpret_cast<PatcherView *>(rootView)->patcherframe;
    auto *tabs = dynamic_cast<PatcherTabbedComponent *>(frame->getTabbedComponent());
    ASSERT_NE(nullptr, tabs);
    tabs->setCurrentTabIndex(1);
    t_object *tabView = frame->getCurrentPatcherView();
    ASSERT_NE(nullptr, tabView);
    ASSERT_NE(rootView, tabView);
    Owner *rootOwner = own(rootView, {}, {"showmappings", "zpplain"});
    Owner *tabOwner = own(tabView, {}, {"showmappings", "zpplain"});
    for (Owner *o : {rootOwner, tabOwner}) {
        o->result("showmappings", long_atom(1));
        o->result("zpplain", long_atom(1));
    }

    send(rootView, "showmappings");
    send(tabView, "showmappings");
    ASSERT_EQ(2, tabOwner->count("showmappings"));
    EXPECT_EQ(0, rootOwner->count("showmappings"));
    for (const auto &call : tabOwner->callsOf("showmappings")) EXPECT_EQ(tabView, call.activeview);

    send(rootView, "zpplain");  // a command without flags stays where it was sent
    EXPECT_EQ(1, rootOwner->count("zpplain"));
    EXPECT_EQ(0, tabOwner->count("zpplain"));

    tabs->setCurrentTabIndex(0);
    send(tabView, "showmappings");
    ASSERT_EQ(1, rootOwner->count("showmappings"));
    EXPECT_EQ(rootView, rootOwner->callsOf("showmappings")[0].activeview);
}

// A panel for the drawer: it hands out a component of its own.
class CommandDrawer : public CommandHandlers {
protected:
    void SetUp() override
    {
        CommandHandlers::SetUp();
        if (IsSkipped()) return;
        saved = *drawercontroller_makers();
        content = std::make_unique<juce::Component>();
        shown = content.get();
        drawercontroller_makers()->searchview = [] { return &panel()->ob; };
    }
    void TearDown() override
    {
        for (auto it = views.rbegin(); it != views.rend(); ++it) object_free(*it);
        views.clear();
        *drawercontroller_makers() = saved;
        if (made) object_free(&made->ob);
        made = nullptr;
        shown = nullptr;
        CommandHandlers::TearDown();
    }
    static Owner *panel()
    {
        if (!made) {
            made = recording_owner::make({"getcomponent", "close", "indrawer"});
            made->on("getcomponent", [](void *const *w) -> void * {
                *static_cast<juce::Component **>(w[0]) = shown;
                return shown;
            });
        }
        return made;
    }
    t_drawercontroller_makers saved{};
    static inline Owner *made = nullptr;
    static inline juce::Component *shown = nullptr;
    std::unique_ptr<juce::Component> content;  // outlives the views freed in TearDown
};

TEST_F(CommandDrawer, ShowsidebarsearchOpensThenClosesItsTab)
{
    PatcherFrameComponent *frame = x->patcherframe;
    ASSERT_FALSE(frame->isDrawerOpen());
    send("showsidebarsearch");
    EXPECT_TRUE(frame->isDrawerOpen());
    EXPECT_EQ(gensym_tr("Search"),
              object_attr_getsym(x->drawercontroller, gensym("activeviewname")));
    EXPECT_EQ(1, object_attr_getlong(view, gensym("patcherdraweropen")));
    send("showsidebarsearch");
    EXPECT_FALSE(frame->isDrawerOpen());
    EXPECT_EQ(0, object_attr_getlong(view, gensym("patcherdraweropen")));
    send("showsidebarsearch");
    EXPECT_TRUE(frame->isDrawerOpen());
}

// A box whose object can be a parameter: "parameter_enable" is its attribute.
struct MappableBox {
    t_jbox box;
    char parameter_enable;
};

t_class *mappable_class()
{
    static t_class *c = [] {
        t_class *made = class_new(
            "zpcmdmappable",
            as_method(+[](t_symbol *, int32_t ac, t_atom *av) noexcept -> void * {
                auto *x = static_cast<MappableBox *>(object_alloc(mappable_class()));
                if (x && jbox_new(&x->box, 0, ac, av) == ZOL_ERR_NONE) jbox_ready(&x->box);
                return x;
            }),
            as_method(+[](MappableBox *x) noexcept { jbox_free(&x->box); }), sizeof(MappableBox),
            nullptr, ZOL_ARG_GIMME, 0);
        jbox_initclass(made, 0);
        class_addattr(made, attr_offset_new("parameter_enable", gensym("char"), 0, nullptr,
                                            nullptr, long(offsetof(MappableBox, parameter_enable))));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class MappingCommands : public CommandHandlers {
protected:
    void SetUp() override
    {
        CommandHandlers::SetUp();
        if (IsSkipped()) return;
        mappable_class();
    }
    void TearDown() override
    {
        parameter_map_setlearn(p, gensym(""), 0);
        CommandHandlers::TearDown();
    }
    t_object *mappable(double top = 20)
    {
        return commands_fixture::make_box(p, "", 20, top, nullptr, "zpcmdmappable");
    }
    t_atom_long enabled(t_object *b) { return object_attr_getlong(b, gensym("parameter_enable")); }
};

TEST_F(MappingCommands, MidimapAndKeymapSwitchLearningFromTheMappingByte)
{
    const struct {
        const char *command;
        t_ptr_int byte;     // through "mappingenabled": 0 off, 1 midi, 2 key
        const char *learn;  // after the command; null off
    } cases[] = {
        {"midimap", 0, "midi"}, {"midimap", 1, nullptr}, {"midimap", 2, "midi"},
        {"keymap", 0, "key"},   {"keymap", 2, nullptr},  {"keymap", 1, "key"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.byte));
        // The opposite first, which the views hear; then the byte of the case.
        parameter_map_setlearn(p, gensym(c.learn ? "" : "midi"), 1);
        mapping(c.byte ? 1 : 0, c.byte == 2 ? "key" : "midi");
        send(c.command);
        EXPECT_EQ(c.learn ? gensym(c.learn) : nullptr, mapping_learntype(p));
        mapping(0);
    }
}

TEST_F(MappingCommands, EnablingTheSelectedBoxIsOneUndoableChange)
{
    t_object *b = mappable();
    ASSERT_NE(nullptr, b);
    select({b});
    send("enablekeymapping");
    EXPECT_EQ(1, enabled(b));
    EXPECT_EQ(gensym("key"), mapping_learntype(p));
    object_method(controller(), gensym("undo"));
    EXPECT_EQ(0, enabled(b));

    // Not exactly one box: nothing.
    t_object *other = mappable(80);
    select({b, other});
    send("enablemidimapping");
    EXPECT_EQ(0, enabled(b));
    EXPECT_EQ(0, enabled(other));
    // A box that cannot be mapped: nothing.
    t_object *plain = box("plain", 20, 140);
    parameter_map_setlearn(p, gensym(""), 0);
    select({plain});
    send("enablemidimapping");
    EXPECT_EQ(nullptr, mapping_learntype(p));
}

TEST_F(MappingCommands, EnableformappingTurnsTheContextBoxOnAndOff)
{
    t_object *b = mappable();
    x->mapping_ctx_box = b;
    send("enableformapping");
    EXPECT_EQ(1, enabled(b));
    EXPECT_EQ(gensym("midi"), mapping_learntype(p));
    send("enableformapping");
    EXPECT_EQ(0, enabled(b));
    x->mapping_ctx_box = box("plain", 20, 80);
    send("enableformapping");  // cannot be mapped: nothing, and nothing to crash on
    x->mapping_ctx_box = nullptr;
    send("enableformapping");
}

}  // namespace patcherview_commandhandlers_test
}  // namespace
