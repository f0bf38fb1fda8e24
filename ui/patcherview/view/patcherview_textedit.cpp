// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher view's messages that edit a box's text in place: opening a box's text (by id or
   reference dictionary), ending the edit, placing the caret, selecting a range and inserting
   text. While the debugger holds message processing at a breakpoint no editor opens: the box
   is only answered, so that nothing runs the edited text meanwhile. Main thread. */
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/patcherview/textedit/TextfieldTextEditor.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "zol_patcher.h"

namespace {

bool halted()
{
    return PatcherComponent::seams().debuggerHalted && PatcherComponent::seams().debuggerHalted();
}

t_object *box_of(PatcherView *x, const t_atom *a)
{
    if (!x->patcher || !a) return nullptr;
    if (atom_gettype(a) == atomtype_sym) return jpatcher_getboxfromid(x->patcher, atom_getsym(a));
    if (atom_gettype(a) == atomtype_obj)
        return jpatcher_reference_fromdictionary(x->patcher,
                                                 static_cast<t_object *>(atom_getobj(a)));
    return nullptr;
}

// The box component whose text is being edited in this view, or null.
BoxComponent *editing_box(PatcherView *x)
{
    BoxComponent *box = x->canvas ? x->canvas->getEditingBox() : nullptr;
    return box && box->isEditingText() ? box : nullptr;
}

// Both selections go; the box's text opens. True when the box component opened it.
bool open_text(PatcherView *x, BoxComponent *c)
{
    x->canvas->getSelectedBoxes().deselectAll();
    x->canvas->getSelectedCords().deselectAll();
    const bool opened = c->beginEditingText(nullptr);
    if (opened && x->canvas->getEditingBox() != c) x->canvas->setEditingBox(c);
    return opened;
}

t_zol_err view_begineditbox(PatcherView *x, t_symbol *, int32_t ac, t_atom *av,
                            t_atom *rv) noexcept
{
    if (rv) atom_setlong(rv, 0);
    t_object *box = ac > 0 ? box_of(x, av) : nullptr;
    if (!box) return ZOL_ERR_GENERIC;
    if (halted()) {
        if (rv) atom_setobj(rv, box);
        return ZOL_ERR_NONE;
    }
    BoxComponent *c = x->canvas ? x->canvas->findBoxComponent(box) : nullptr;
    if (!c) return ZOL_ERR_NONE;
    const bool opened = open_text(x, c);
    if (rv) atom_setlong(rv, opened ? 1 : 0);
    return ZOL_ERR_NONE;
}

void *view_endeditbox(PatcherView *x) noexcept
{
    if (!x->canvas || !x->canvas->getEditingBox()) return nullptr;
    t_object *box = x->canvas->getEditingBox()->getObject();
    juce::Component::SafePointer<juce::Component> alive(x->canvas);
    x->canvas->finishBoxEditing();
    return alive ? box : nullptr;
}

t_zol_err view_seteditboxcaretposition(PatcherView *x, t_symbol *, int32_t ac, t_atom *av,
                                       t_atom *) noexcept
{
    BoxComponent *box = editing_box(x);
    if (!box || ac < 1 || !av) return ZOL_ERR_GENERIC;
    box->setCaretPosition(int(atom_getlong(av)));
    return ZOL_ERR_NONE;
}

t_zol_err view_seteditboxhighlightedregion(PatcherView *x, t_symbol *, int32_t ac, t_atom *av,
                                           t_atom *) noexcept
{
    BoxComponent *box = editing_box(x);
    if (!box || ac < 2 || !av) return ZOL_ERR_GENERIC;
    // A start and a length; a negative length reaches the end of the text.
    box->setHighlightedTextRegion(int(atom_getlong(av)), int(atom_getlong(av + 1)));
    return ZOL_ERR_NONE;
}

void *view_insertboxtext(PatcherView *x, t_object *box, const char *text) noexcept
{
    BoxComponent *c = x->canvas && box ? x->canvas->findBoxComponent(box) : nullptr;
    if (!c || halted()) return reinterpret_cast<void *>(t_ptr_int(-1));
    if (!c->isEditingText() && !open_text(x, c)) return reinterpret_cast<void *>(t_ptr_int(-1));
    TextfieldComponent *field = c->getTextfieldComponent();
    TextfieldTextEditor *editor = field ? field->getEditor() : nullptr;
    if (editor && text) editor->insertTextAtCaret(juce::String::fromUTF8(text));
    return nullptr;
}

}  // namespace

void patcherview_addtexteditmessages(t_class *c) noexcept
{
    class_addmethod(c, as_method(view_begineditbox), "begineditbox", ZOL_ARG_GIMMEBACK, 0);
    class_addcodemethod(c, as_method(view_endeditbox), "endeditbox");
    class_addmethod(c, as_method(view_seteditboxcaretposition), "seteditboxcaretposition",
                    ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(view_seteditboxhighlightedregion),
                    "seteditboxhighlightedregion", ZOL_ARG_GIMMEBACK, 0);
    class_addcodemethod(c, as_method(view_insertboxtext), "insertboxtext");
}
