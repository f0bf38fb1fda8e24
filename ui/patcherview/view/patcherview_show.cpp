// SPDX-License-Identifier: GPL-3.0-or-later
/* Showing and hiding a patcher view. A shown view counts in its patcher's visible views, has
   its boxes told "patcherview_vis", its window shown and, brought to the front, the keyboard
   focus given to what the window or the patcher names; it hears the console while shown.
   Hiding undoes each step, keeps the view's rectangle and toolbar pins in the patcher for
   saving, and says "closebang". Without a window both still do everything that is not the
   window's. Main thread. */
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/objects/liveobject_check.h"
#include "patcher/boxes/views/jbox_views.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/console/zolwindow_internal.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/patcherview/textedit/TextfieldTextEditor.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/frames/PatcherTabbedComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_jbox.h"
#include "zol_linklist.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {

bool understands(t_object *o, const char *message)
{
    return o && zgetfn(o, gensym(message));
}

// Every box of the patcher, in box order, gets the message with the view.
void tell_boxes(PatcherView *x, t_symbol *message)
{
    if (!x->patcher) return;
    for (t_object *b : patcherview_boxes(x->patcher))
        if (liveobject_check(b) && zgetfn(b, message)) object_method(b, message, x);
}

void notify_visible(PatcherView *x)
{
    if (t_object *attr = object_attr_get(&x->ob, gensym("visible")))
        object_notify(&x->ob, gensym("attr_modified"), attr);
}

void workspace_changed(PatcherView *x)
{
    if (x->patcher) object_method(x->patcher, gensym("notifyzolworkspacechange"));
}

// What stands in the window for the view: its frame, else its canvas.
juce::Component *shown_component(PatcherView *x)
{
    if (x->patcherframe) return x->patcherframe;
    return x->canvas;
}

// The views of the other tabs show with this one; they are gathered first, since showing one
// may rebuild the tabs.
void show_other_tabs(PatcherView *x)
{
    auto *tabs = x->patcherframe ? dynamic_cast<PatcherTabbedComponent *>(
                                       x->patcherframe->getTabbedComponent())
                                 : nullptr;
    if (!tabs) return;
    std::vector<t_object *> others;
    for (int i = 0; i < tabs->getNumTabs(); ++i) {
        t_object *v = tabs->getPatcherViewAt(i);
        if (v && v != &x->ob) others.push_back(v);
    }
    for (t_object *v : others)
        if (liveobject_check(v) && understands(v, "vis")) object_method(v, gensym("vis"));
}

// The owner's icon, when it fills one, becomes the native window's.
void set_icon(PatcherView *x)
{
    if (!patcherview_ownerhas(x, gensym("geticon"))) return;
    juce::Image icon;
    object_method(x->owner, gensym("geticon"), &icon);
    juce::Component *shown = shown_component(x);
    juce::ComponentPeer *peer = shown ? shown->getPeer() : nullptr;
    if (peer && icon.isValid()) peer->setIcon(icon);
}

// The box the patcher names to have the focus, by scripting name, else by id: what its
// component holds, else the component itself.
juce::Component *default_focus_box(PatcherView *x)
{
    t_symbol *name =
        x->patcher ? object_attr_getsym(x->patcher, gensym("defaultfocusbox")) : nullptr;
    if (!name || !*name->s_name || !x->canvas) return nullptr;
    auto *box = static_cast<t_object *>(object_method(x->patcher, gensym("getnamedbox"), name));
    if (!box) box = jpatcher_getboxfromid(x->patcher, name);
    BoxComponent *component = box ? x->canvas->findBoxComponent(box) : nullptr;
    if (!component) return nullptr;
    if (juce::Component *held = component->getContainedComponent()) return held;
    return component;
}

// The text edit in progress takes the keys again.
void reopen_editing(PatcherComponent *canvas, BoxComponent *box)
{
    TextfieldComponent *field = box->getTextfieldComponent();
    juce::TextEditor *editor = field ? field->getEditor() : nullptr;
    if (!editor) canvas->editBoxText(box);
    else if (editor->isShowing()) editor->grabKeyboardFocus();
}

// False when the window takes no focus as it shows, which ends the showing.
bool give_focus(PatcherView *x, juce::Component *candidate)
{
    if (!candidate) {
        t_object *w = x->window;
        if (!understands(w, "focusonvis") || !object_method(w, gensym("focusonvis"))) return false;
        if (x->canvas) {
            BoxComponent *editing = x->canvas->getEditingBox();
            if (editing) reopen_editing(x->canvas, editing);
            else candidate = x->canvas;
        }
        if (juce::Component *box = default_focus_box(x)) candidate = box;
    }
    if (!candidate || !candidate->isShowing()) return true;
    // The canvas hands the focus to its content, where its keys are.
    if (candidate == x->canvas) x->canvas->grabFocus();
    else candidate->grabKeyboardFocus();
    return true;
}

// Bit 0 left, 1 top, 2 right, 3 bottom: that toolbar exists and is not pinned.
t_atom_long unpinned_toolbars(PatcherFrameComponent *frame)
{
    static constexpr t_atom_long bit_of_edge[4] = {8, 2, 1, 4};  // edges: bottom, top, left, right
    t_atom_long word = 0;
    for (int edge = 0; edge < 4; ++edge) {
        PatcherToolbarComponent *toolbar = frame->getToolbar(edge);
        if (toolbar && !toolbar->isPinned()) word |= bit_of_edge[edge];
    }
    return word;
}

void keep_save_rect(PatcherView *x)
{
    t_rect saved = {0, 0, 0, 0};
    object_method(&x->ob, gensym("getsaverect"), &saved);
    t_atom av[4];
    atom_setfloat(av + 0, saved.x);
    atom_setfloat(av + 1, saved.y);
    atom_setfloat(av + 2, saved.width);
    atom_setfloat(av + 3, saved.height);
    object_attr_setvalueof(x->patcher, gensym("defrect"), 4, av);
}

// The window hides; a window other than a stage leaves its top-level component where it was.
void hide_window(PatcherView *x)
{
    t_object *w = x->window;
    if (!x->windowmade || !understands(w, "invis")) return;
    void *closing = patcherview_answer(x->closing);
    if (object_classname(w) == gensym("stagewind")) {
        object_method(w, gensym("invis"), closing);
        return;
    }
    juce::Component *shown = shown_component(x);
    juce::Component::SafePointer<juce::Component> top(shown ? shown->getTopLevelComponent()
                                                            : nullptr);
    const juce::Rectangle<int> before = top ? top->getScreenBounds() : juce::Rectangle<int>();
    object_method(w, gensym("invis"), closing);
    if (top && !top->getParentComponent() && top->getScreenBounds() != before)
        top->setBounds(before);
}

}  // namespace

void patcherview_show(PatcherView *x, bool front) noexcept
{
    if (!x->visible) {
        x->visible = 1;
        if (x->patcher) jpatcher_changevisviews(x->patcher, 1);
    }
    if (x->patcher)
        for (t_object *b : patcherview_boxes(x->patcher))
            if (liveobject_check(b)) jbox_completedeferred(b);
    t_object *w = x->window;
    juce::Component *candidate = nullptr;
    if (understands(w, "vis")) object_method(w, gensym("vis"), patcherview_answer(front ? 1 : 0));
    if (front && understands(w, "getdefaultfocuscomponent"))
        object_method(w, gensym("getdefaultfocuscomponent"), &candidate);
    show_other_tabs(x);
    set_icon(x);
    tell_boxes(x, gensym("patcherview_vis"));
    if (x->canvas) x->canvas->updateCanvasSize(true);
    if (w && front && !give_focus(x, candidate)) return;
    notify_visible(x);
    zolwindow_attachclient(&x->ob);
    workspace_changed(x);
    patcherview_commandupdate(x);
}

void patcherview_hide(PatcherView *x) noexcept
{
    if (!x->visible) return;
    if (x->patcher && object_attr_getlong(x->patcher, gensym("numwindowviews")) == 1)
        keep_save_rect(x);
    if (patcherview_ownerhas(x, gensym("patcherview_invis")))
        object_method(x->owner, gensym("patcherview_invis"), x);
    t_object *w = x->window;
    const bool stage = w && object_classname(w) == gensym("stagewind");
    if (!stage && !x->noclosebang && understands(x->patcher, "closebang"))
        object_method(x->patcher, gensym("closebang"));
    x->visible = 0;
    if (x->patcher) jpatcher_changevisviews(x->patcher, -1);
    hide_window(x);
    tell_boxes(x, gensym("patcherview_invis"));
    notify_visible(x);
    if (x->tempwindows) {
        linklist_chuck(reinterpret_cast<t_linklist *>(x->tempwindows));
        x->tempwindows = nullptr;
    }
    zolwindow_detachclient(&x->ob);
    if (x->patcherframe && x->patcher)
        object_attr_setlong(x->patcher, gensym("toolbars_unpinned_last_save"),
                            unpinned_toolbars(x->patcherframe));
    workspace_changed(x);
}

t_zol_err patcherview_visible_set(PatcherView *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return static_cast<t_zol_err>(-1);
    if (atom_getlong(av)) patcherview_show(x, true);
    else patcherview_hide(x);
    return ZOL_ERR_NONE;
}
