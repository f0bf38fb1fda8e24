// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/box/MyComponentMovementWatcher.h"

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "zol_jbox.h"

namespace {

namespace MyComponentMovementWatcher_local {
// Passes the toolkit's movement and visibility callbacks on to the object in the box, or to the
// box itself when it holds none. The callbacks all go through call(), which finds the receiver and
// its method afresh and does nothing when either is absent.
t_object *objectOf(t_object *box)
{
    t_object *o = box ? jbox_get_object(box) : nullptr;
    return o ? o : box;
}
}  // namespace MyComponentMovementWatcher_local

}  // namespace

MyComponentMovementWatcher::MyComponentMovementWatcher(BoxComponent *b)
    : juce::ComponentMovementWatcher(b), box(b)
{
}

bool MyComponentMovementWatcher::wanted(t_object *object)
{
    // The object is checked to be alive before its methods are looked up.
    if (!object || !liveobject_check(object)) return false;
    return zgetfn(object, gensym("boxscreenrectchanged")) || zgetfn(object, gensym("boxvisibilitychanged"));
}

void MyComponentMovementWatcher::componentMovedOrResized(bool, bool)
{
    call("boxscreenrectchanged", false);
}

void MyComponentMovementWatcher::componentPeerChanged()
{
    // A change of window can change the place on the screen even if the box keeps its bounds.
    call("boxscreenrectchanged", false);
}

void MyComponentMovementWatcher::componentVisibilityChanged()
{
    call("boxvisibilitychanged", true);
}

void MyComponentMovementWatcher::call(const char *selector, bool withShowing)
{
    t_object *object = MyComponentMovementWatcher_local::objectOf(box->getObject());
    if (!object) return;
    // Looked up each time: a damaged object makes the lookup report it and answer nothing.
    method m = zgetfn(object, gensym(selector));
    if (!m) return;
    t_object *view = box->getCanvas() ? box->getCanvas()->getView() : nullptr;
    // The cast has to match the method's arguments: the visibility method takes a fourth, 1 or 0.
    // isShowing() also counts hidden parents, which the box's own visible flag would miss.
    if (withShowing)
        as_function<void *(*)(t_object *, t_object *, t_object *, long)>(m)(object, box->getObject(), view,
                                                                          box->isShowing() ? 1 : 0);
    else
        as_function<void *(*)(t_object *, t_object *, t_object *)>(m)(object, box->getObject(), view);
}
