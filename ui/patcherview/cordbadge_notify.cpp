// SPDX-License-Identifier: GPL-3.0-or-later
/* The cord notices that concern badges, the travelling dot and the watchpoint bubble, which the
   canvas passes on to the cord component; the view hands every cord notice to the canvas. */
#include "ui/patcherview/canvas.h"
#include "ui/patcherview/cordbadge.h"
#include "ui/patcherview/patchcord_component.h"
#include "ui/patcherview/patcherview_object.h"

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
        if (auto *badge = dynamic_cast<PatchlineBadgeComponent *>(c->getBadge())) badge->recordMessage();
        c->updateWatchpointDisplay();
        canvas->callListeners([canvas, c](PatcherComponentListener &l) { l.cordWatchpointMessage(canvas, c); });
    }
}

void *patcherview_linenotify(PatcherView *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 2 || !av || atom_gettype(av) != atomtype_sym || atom_gettype(av + 1) != atomtype_obj)
        return nullptr;
    auto *cord = static_cast<t_object *>(atom_getobj(av + 1));
    if (x->canvas) x->canvas->cordNotify(cord, atom_getsym(av));
    return nullptr;
}
