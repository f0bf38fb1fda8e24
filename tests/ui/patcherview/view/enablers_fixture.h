// SPDX-License-Identifier: GPL-3.0-or-later
/* What the view's enabler tests share: a real view (textfield_fixture), box objects that take
   the menu's clipboard commands in either way ("menuitem_enable" or the box-level messages),
   one that takes none, one with a reference page of its choice and one with a parameter mode;
   a toolkit event to ask inside; calling an enabler of the class table; and a test menu holding
   a command, whose item text and check mark tell what an enabler set. */
#pragma once

#include "tests/ui/patcherview/textedit/textfield_fixture.h"

#include <cstring>
#include <string>

#include "ui/patcherview/view/patcherview_enablers.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_eventcontext.h"
#include "zol_windows.h"

namespace enablers_fixture {

struct Probe {
    t_object ob;
    char parameter_enable;
    t_symbol *parameter_longname;
};

inline std::string &refpage()  // what "zprefpage" answers for its page
{
    static std::string page;
    return page;
}

inline void *probe_one(t_object *) noexcept
{
    return reinterpret_cast<void *>(t_ptr_int(1));
}

// Takes copy and paste from the menu, nothing else.
inline void *probe_menuitem_enable(t_object *, t_symbol *name) noexcept
{
    const bool on = name == gensym("bcopy") || name == gensym("bpaste");
    return reinterpret_cast<void *>(t_ptr_int(on ? 1 : 0));
}

inline void *probe_refpagename(t_object *, char *page) noexcept
{
    std::strcpy(page, refpage().c_str());
    return nullptr;
}

inline void *probe_nothing(t_object *) noexcept
{
    return nullptr;
}

template <int Which>
inline t_class *probe_class();

template <int Which>
inline void *probe_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<Probe *>(object_alloc(probe_class<Which>()));
    if (x) x->parameter_enable = 1;
    return x;
}

// 0 "zpmenuitem": "menuitem_enable"; 1 "zpbmethods": "bcopy" and "bclear"; both keep the focus
// in an unlocked view. 2 "zpquiet": neither. 3 "zprefpage": a reference page. 4 "zpmapprobe":
// "parameter_enable" and "parameter_longname".
template <int Which>
inline t_class *probe_class()
{
    static t_class *c = [] {
        static const char *const names[] = {"zpmenuitem", "zpbmethods", "zpquiet", "zprefpage",
                                            "zpmapprobe"};
        t_class *made = class_new(names[Which], as_method(probe_new<Which>), nullptr,
                                  sizeof(Probe), nullptr, ZOL_ARG_GIMME, 0);
        const char *continuous = "unlockedinteraction_continuousfocus";
        if (Which == 0) {
            class_addmethod(made, as_method(probe_one), continuous, ZOL_ARG_CANT, 0);
            class_addmethod(made, as_method(probe_menuitem_enable), "menuitem_enable",
                            ZOL_ARG_CANT, 0);
            class_addmethod(made, as_method(probe_nothing), "bcut", ZOL_ARG_CANT, 0);
        } else if (Which == 1) {
            class_addmethod(made, as_method(probe_one), continuous, ZOL_ARG_CANT, 0);
            class_addmethod(made, as_method(probe_nothing), "bcopy", ZOL_ARG_CANT, 0);
            class_addmethod(made, as_method(probe_nothing), "bclear", ZOL_ARG_CANT, 0);
        } else if (Which == 3) {
            class_addmethod(made, as_method(probe_refpagename), "refpagename", ZOL_ARG_CANT, 0);
        } else if (Which == 4) {
            class_addattr(made, attr_offset_new("parameter_enable", gensym("char"), 0, nullptr,
                                                nullptr, long(offsetof(Probe, parameter_enable))));
            class_addattr(made, attr_offset_new("parameter_longname", gensym("symbol"), 0,
                                                nullptr, nullptr,
                                                long(offsetof(Probe, parameter_longname))));
        }
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// One toolkit event: a user-interface event context, as the toolkit's dispatch opens.
struct ToolkitEvent {
    ToolkitEvent() { eventcontext_begin(ZOL_EVENT_UI, ZOL_EVENT_VARIANT_COMMAND, 0, nullptr); }
    ~ToolkitEvent() { eventcontext_end(); }
};

class EnablersTest : public textfield_fixture::TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        probe_class<0>();
        probe_class<1>();
        probe_class<2>();
        probe_class<3>();
        probe_class<4>();
        refpage().clear();
        pv = reinterpret_cast<PatcherView *>(view);
    }
    void TearDown() override
    {
        if (menu) jmenu_free(menu);
        TextfieldTest::TearDown();
    }
    // An object box of text at (x, y) with its component.
    t_object *objectBox(const char *text, double x, double y)
    {
        return boxOf("newobj", text, x, y);
    }
    t_atom_long ask(const char *command, t_object *on = nullptr)
    {
        return ask(gensym(command), on);
    }
    t_atom_long ask(t_symbol *command, t_object *on = nullptr)
    {
        method m = patcherview_commandenabler(command);
        if (!m) {
            ADD_FAILURE() << "no enabler for " << command->s_name;
            return -1;
        }
        using Enabler = void *(*)(t_object *, t_symbol *);
        return reinterpret_cast<t_ptr_int>(as_function<Enabler>(m)(on ? on : view, command));
    }
    void select(std::initializer_list<t_object *> boxes)
    {
        canvas->getSelectedBoxes().deselectAll();
        for (t_object *b : boxes) canvas->getSelectedBoxes().addToSelection(comp(b));
    }
    // A menu holding the command (made when the interface file did not make it), so that
    // what an enabler shows can be read back.
    void menuFor(const char *command)
    {
        if (!jcommand_lookup(gensym(command))) jcommand_make(gensym(command), 0);
        t_atom name;
        atom_setsym(&name, gensym(command));
        if (menu) jmenu_free(menu);
        menu = jmenu_new(gensym("zpenablersmenu"), gensym("Test"), 1, &name);
        ASSERT_NE(nullptr, menu);
    }
    std::string itemText() { return jmenu_item_gettext(menu, 1); }
    int32_t checkState(const char *command)
    {
        int32_t state = -1;
        jmenu_command_getstate(gensym(command), &state);
        return state;
    }
    // Gives c the keyboard focus; false when the display gives none.
    static bool focus(juce::Component *c)
    {
        c->setWantsKeyboardFocus(true);
        c->grabKeyboardFocus();
        for (int i = 0; i < 500 && !c->hasKeyboardFocus(true); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        return c->hasKeyboardFocus(true);
    }
    PatcherView *pv = nullptr;
    t_jmenu *menu = nullptr;
};

}  // namespace enablers_fixture
