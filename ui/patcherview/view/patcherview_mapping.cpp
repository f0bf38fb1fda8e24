// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher view's parameter-mapping messages: entering and leaving mapping mode for MIDI
   or keys, and the box that has the learning focus while mapping; plus the messages the class
   answers with nothing (callers probe them, no work belongs to them here). The learning focus
   is the canvas's chosen mapping box, so a background press that lets the choice go also
   clears it. Main thread. */
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_attr.h"

namespace {

bool mapping(PatcherView *x)
{
    return x->canvas && x->ismappingenabled != 0;
}

// The mapping byte: 1 for MIDI, 2 for keys, 0 off.
void *view_mappingenabled(PatcherView *x, t_ptr_int flag, t_symbol *mode, void *) noexcept
{
    char byte = 0;
    if (flag && mode == gensym("midi")) byte = 1;
    else if (flag && mode == gensym("key")) byte = 2;
    if (byte == x->ismappingenabled) return nullptr;
    x->ismappingenabled = byte;
    if (x->canvas) {
        if (!byte) x->canvas->setLearningFocusBox(nullptr);
        x->canvas->applyViewMode(false);
    }
    object_attr_touch(&x->ob, gensym("ismappingenabled"));
    patcherview_commandupdate(x);
    return nullptr;
}

void *view_getlearningfocusbox(PatcherView *x) noexcept
{
    if (!mapping(x)) return nullptr;
    BoxComponent *c = x->canvas->getMappingBox();
    return c ? c->getObject() : nullptr;
}

void *view_setlearningfocusbox(PatcherView *x, t_object *box) noexcept
{
    if (!mapping(x)) return reinterpret_cast<void *>(t_ptr_int(-1));
    BoxComponent *c = box ? x->canvas->findBoxComponent(box) : nullptr;
    if (box && !c) return reinterpret_cast<void *>(t_ptr_int(-1));
    x->canvas->setLearningFocusBox(c);
    return nullptr;
}

void *view_repaintlearningfocusbox(PatcherView *x) noexcept
{
    if (x->canvas)
        if (BoxComponent *c = x->canvas->getMappingBox()) c->repaint();
    return nullptr;
}

void *view_nothing(PatcherView *) noexcept
{
    return nullptr;
}

}  // namespace

void patcherview_addmappingmessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_mappingenabled), "mappingenabled");
    class_addcodemethod(c, as_method(view_getlearningfocusbox), "getlearningfocusbox");
    class_addcodemethod(c, as_method(view_setlearningfocusbox), "setlearningfocusbox");
    class_addcodemethod(c, as_method(view_repaintlearningfocusbox), "repaintlearningfocusbox");
    for (const char *name :
         {"listtransforms", "listboxtransform", "listgeneralhelp", "listprototypes",
          "saveboxprototype", "listboxprototype", "applyboxprototype", "boxcontextitems",
          "listboxcontextitems", "toolbarclick", "atbclick"})
        class_addcodemethod(c, as_method(view_nothing), name);
}
