// SPDX-License-Identifier: GPL-3.0-or-later
/* "reference": outside mapping, the canvas's reference command (each selected box's object
   hears "reference"). "reference_enable": the state and the menu text of a reference
   command. With one box selected the text names the box's reference page ("Open <page>
   Reference"); a box without a page gets "Reference for Selected Object". The page name comes
   from the box's object: its "refpagename" answer when its class has one (an empty answer: no
   page), else its class name. "help" (the F1 key's message): outside mapping, each selected
   box opens its help. "reveal" box: the box, with a margin, is scrolled into view at once.
   Main thread. */
#include <cstdio>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_translation.h"
#include "zol_windows.h"

namespace {

constexpr size_t page_room = 1024;
constexpr size_t text_room = 2048;

// The reference page of the box's object into page (empty when it has none).
void reference_name(t_object *box, char *page)
{
    t_object *o = jbox_get_object(box);
    if (!o) o = box;
    static t_symbol *const refpagename = gensym("refpagename");
    page[0] = '\0';
    if (zgetfn(o, refpagename)) {
        object_method(o, refpagename, page);
        page[page_room - 1] = '\0';
        return;
    }
    t_symbol *name = object_classname(o);
    if (name) std::snprintf(page, page_room, "%s", name->s_name);
}

void *view_reference_enable(PatcherView *x, t_symbol *command) noexcept
{
    const char *label = str_tr("Reference");
    if (!x->canvas) {
        jmenu_command_settext(command, label);
        return patcherview_answer(0);
    }
    const SelectionSummary &s = patcherview_selectionsummary(x);
    if (s.boxCount == 1) {
        SelectableComponent *only = x->canvas->getSelectedBoxes().getSelectedItem(0);
        t_symbol *space = x->patcher ? object_attr_getsym(x->patcher, gensym("classnamespace"))
                                     : nullptr;
        const bool boxspace = !space || space == gensym("") || space == gensym("box");
        if (only && (boxspace || command == gensym("reference"))) {
            char page[page_room];
            reference_name(only->getObject(), page);
            char text[text_room];
            if (page[0])
                strnformat_tr(text, sizeof text, "%s %s %s", str_tr("Open"), page, label);
            else
                strnformat_tr(text, sizeof text, "%s for Selected Object", label);
            jmenu_command_settext(command, text);
            return patcherview_answer(1);
        }
        jmenu_command_settext(command, label);
        return patcherview_answer(0);
    }
    if (!s.editingText) return patcherview_answer(1);
    jmenu_command_settext(command, label);
    return patcherview_answer(0);
}

// While mapping the message does nothing at all: the canvas's command would open the browser.
void *view_reference(PatcherView *x) noexcept
{
    if (x->canvas && !x->ismappingenabled) x->canvas->referenceCommand();
    return nullptr;
}

// Held as objects: opening a help patcher may change the selection.
void *view_help(PatcherView *x, t_symbol *, int32_t, t_atom *) noexcept
{
    if (!x->canvas || x->ismappingenabled) return nullptr;
    static t_symbol *const help = gensym("help");
    std::vector<t_object *> boxes;
    for (SelectableComponent *s : x->canvas->getSelectedBoxes().getItemArray())
        boxes.push_back(s->getObject());
    for (t_object *box : boxes)
        if (liveobject_check(box)) object_method(box, help);
    return nullptr;
}

constexpr double reveal_margin = 20.0;

void *view_reveal(PatcherView *x, t_object *box) noexcept
{
    if (!x->canvas || !box || !x->canvas->findBoxComponent(box)) return nullptr;
    t_rect r{};
    if (jbox_get_rect_for_view(box, &x->ob, &r) != ZOL_ERR_NONE) return nullptr;
    const juce::Rectangle<double> shown(r.x, r.y, r.width, r.height);
    x->canvas->scrollRectToVisible(shown.expanded(reveal_margin), false);
    return nullptr;
}

}  // namespace

void patcherview_addreferencemessages(t_class *c) noexcept
{
    class_addmethod(c, as_method(view_reference), "reference", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(view_reference_enable), "reference_enable", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(view_help), "help", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(view_reveal), "reveal", ZOL_ARG_CANT, 0);
}
