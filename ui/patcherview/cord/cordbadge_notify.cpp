// SPDX-License-Identifier: GPL-3.0-or-later
/* The cord notices that concern badges, the travelling dot and the watchpoint bubble, which the
   canvas passes on to the cord component; the view hands the canvas its cord notices
   (patcherview_notify.cpp). */
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordBadgeComponent.h"
#include "ui/patcherview/cord/CordComponent.h"

void cordbadge_cordnotify(PatcherComponent *canvas, t_object *cord, t_symbol *kind)
{
    if (!canvas || !cord || !kind) return;
    CordComponent *c = canvas->findCordComponent(cord);
    if (!c) return;
    static t_symbol *const addwiretap = gensym("addwiretap"), *const removewiretap = gensym("removewiretap"),
                           *const disabled = gensym("disabled"), *const pulsate = gensym("pulsate"),
                           *const gotmessage = gensym("watchpoint_gotmessage");
    if (kind == addwiretap || kind == removewiretap || kind == disabled) {
        c->updateBadge();
    } else if (kind == pulsate) {
        c->updatePulsate();
    } else if (kind == gotmessage) {
        if (auto *badge = dynamic_cast<CordBadgeComponent *>(c->getBadge())) badge->recordMessage();
        c->updateWatchpointDisplay();
        canvas->callListeners([canvas, c](PatcherComponentListener &l) { l.cordWatchpointMessage(canvas, c); });
    }
}
