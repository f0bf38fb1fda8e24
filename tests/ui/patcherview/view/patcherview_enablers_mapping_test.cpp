// SPDX-License-Identifier: GPL-3.0-or-later
/* The mapping commands' enablers: check marks from the mapping byte, the selection or the
   mapping context box that can be mapped (the commands' own test: parameter mode on or off),
   the changing text of "enableformapping", and a mapping to delete only where the top
   patcher's mapping store knows one. */
#include "enablers_fixture.h"

#include "params/mapping/parameter_map_internal.h"

namespace {
namespace patcherview_enablers_mapping_test {

using enablers_fixture::EnablersTest;
using enablers_fixture::ToolkitEvent;

class MappingEnablers : public EnablersTest {
protected:
    // The flag travels as a pointer-sized integer and the mode as a symbol. Tests call this before
    // asking an enabler, whose answer depends on both.
    void mappingMode(t_ptr_int flag, const char *mode)
    {
        object_method(view, gensym("mappingenabled"), reinterpret_cast<void *>(flag),
                      gensym(mode), nullptr);
    }
};

TEST_F(MappingEnablers, ModeCheckMarksFollowTheMappingByte)
{
    struct Case {
        t_ptr_int flag;
        const char *mode;
        int32_t midi, key;
    };
    // The last case pairs "key" with flag 0 and expects no check mark, so the mode name counts
    // only while mapping is on.
    const Case cases[] = {{1, "midi", 1, 0}, {1, "key", 0, 1}, {0, "key", 0, 0}};
    menuFor("midimap");
    // The menu is built for "midimap" alone, so the "keymap" command is made here if nothing has
    // registered it yet; its check state is then read from the command.
    if (!jcommand_lookup(gensym("keymap"))) jcommand_make(gensym("keymap"), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + std::to_string(c.flag));
        mappingMode(c.flag, c.mode);
        ToolkitEvent event;
        // Both commands stay enabled in all three cases, even with mapping off; only their check
        // marks change.
        EXPECT_EQ(1, ask("midimap"));
        EXPECT_EQ(1, ask("keymap"));
        EXPECT_EQ(c.midi, checkState("midimap"));
        EXPECT_EQ(c.key, checkState("keymap"));
        // The menu's first item must show the same mark as the command, so {1, "key"} leaves it
        // unchecked although "keymap" is checked.
        EXPECT_EQ(c.midi, jmenu_item_ischecked(menu, 1));
    }
}

TEST_F(MappingEnablers, OneMappableBoxEnablesTheSelectionCommands)
{
    t_object *mappable = objectBox("zpmapprobe", 20, 20);
    t_object *other = objectBox("zpmapprobe", 20, 60);
    t_object *plain = objectBox("zptest plain", 20, 100);
    struct Case {
        const char *name;
        std::vector<t_object *> boxes;
        char parameter;  // the mappable box's "parameter_enable"
        t_atom_long want;
    };
    // The rule is exactly one box that can be mapped. Two such boxes give 0, as does an empty
    // selection, while switching parameter mode off changes nothing.
    const Case cases[] = {
        {"one mappable box", {mappable}, 1, 1},
        {"one box whose parameter mode is off (kind 2), as the command takes", {mappable}, 0, 1},
        {"two mappable boxes", {mappable, other}, 1, 0},
        {"a box without a parameter", {plain}, 1, 0},
        {"nothing selected", {}, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Through the attribute: another test program's file may own the class of this name.
        object_attr_setlong(jbox_get_object(mappable), gensym("parameter_enable"), c.parameter);
        // The selection outlives a pass of the loop, so it is emptied first; without this, the
        // "nothing selected" case would still hold the box of the case before it.
        canvas->getSelectedBoxes().deselectAll();
        for (t_object *o : c.boxes) canvas->getSelectedBoxes().addToSelection(comp(o));
        ToolkitEvent event;
        // No mapping mode is set in this test, and both commands must give the same answer for the
        // same selection.
        EXPECT_EQ(c.want, ask("enablemidimapping"));
        EXPECT_EQ(c.want, ask("enablekeymapping"));
    }
}

TEST_F(MappingEnablers, EnableForMappingSaysWhatItWillDo)
{
    t_object *box = objectBox("zpmapprobe", 20, 20);
    t_object *plain = objectBox("zptest plain", 20, 60);
    menuFor("enableformapping");
    struct Case {
        const char *name;
        t_object *context;
        char parameter;
        const char *text;
        t_atom_long want;
    };
    // Text and enabled state are separate results: "Enable for Mapping" is expected with 1 for a
    // box that can be switched on, and with 0 for a plain box or none.
    const Case cases[] = {
        {"a parameter (kind 3)", box, 1, "Disable for Mapping", 1},
        {"a box whose parameter mode can be turned on (kind 2)", box, 0, "Enable for Mapping", 1},
        {"a box without a parameter mode", plain, 0, "Enable for Mapping", 0},
        {"no context box", nullptr, 0, "Enable for Mapping", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        object_attr_setlong(jbox_get_object(box), gensym("parameter_enable"), c.parameter);
        pv->mapping_ctx_box = c.context;
        // Three cases in a row expect the same text, so a marker is written first. If the enabler
        // left the text alone, "before" would remain and the comparison would fail.
        jmenu_command_settext(gensym("enableformapping"), "before");
        ToolkitEvent event;
        EXPECT_EQ(c.want, ask("enableformapping"));
        EXPECT_EQ(c.text, itemText());
    }
    // The field is a bare pointer to a box of this test, so it is cleared before teardown.
    pv->mapping_ctx_box = nullptr;
}

TEST_F(MappingEnablers, DeleteMappingWantsAMappingOfTheMode)
{
    t_object *box = objectBox("zpmapprobe", 20, 20);
    // The long name ties the box to a mapping: the entry added below names the parameter "level"
    // too.
    object_attr_setsym(jbox_get_object(box), gensym("parameter_longname"), gensym("level"));
    pv->mapping_ctx_box = box;
    mappingMode(1, "midi");
    {
        ToolkitEvent event;
        EXPECT_EQ(0, ask("deletemapping")) << "without a mapping store there is no mapping";
    }
    // The store knows one mapping: "midi" to the parameter "level".
    t_parameter_mapping level = {p, gensym("midi"), gensym("7.ctrl.0.chan.midi"),
                                 gensym("level"), 0, 1, 1, 0, 2, 1, 0, 0, 0, 0};
    // A copy goes into the store, because level is a local variable that ends with this test.
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_add(parameter_map_get(p, 1), parameter_map_copy(&level), 1));
    struct Case {
        const char *name;
        const char *mode;
        const char *longname;
        char parameter;
        t_atom_long want;
    };
    // The second and third cases each change one thing from the first, the mode or the long name,
    // and either is enough to give 0. The fourth shows that parameter mode may be off.
    const Case cases[] = {
        {"mapped in this mode", "midi", "level", 1, 1},
        {"another mode", "key", "level", 1, 0},
        {"another parameter", "midi", "pan", 1, 0},
        {"parameter mode off (kind 2), still mappable", "midi", "level", 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mappingMode(1, c.mode);
        // The store stays the same throughout; renaming the box to "pan" is what leaves it without
        // a matching mapping.
        object_attr_setsym(jbox_get_object(box), gensym("parameter_longname"), gensym(c.longname));
        object_attr_setlong(jbox_get_object(box), gensym("parameter_enable"), c.parameter);
        ToolkitEvent event;
        EXPECT_EQ(c.want, ask("deletemapping"));
    }
    // The last case left the mode at "midi" and the "level" mapping is still stored, so the 0
    // expected here comes from the box itself.
    pv->mapping_ctx_box = objectBox("zptest plain", 20, 60);
    {
        ToolkitEvent event;
        EXPECT_EQ(0, ask("deletemapping")) << "a box without a parameter mode cannot be mapped";
    }
    // Turns mapping off again and then drops the pointer to the box, so neither setting lasts into
    // teardown.
    mappingMode(0, "midi");
    pv->mapping_ctx_box = nullptr;
}

}  // namespace patcherview_enablers_mapping_test
}  // namespace
