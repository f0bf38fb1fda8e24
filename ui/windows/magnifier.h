// SPDX-License-Identifier: GPL-3.0-or-later
/* The magnifier: one floating view of a patcher shown over another view of it. The "magnifier"
   object holds the two views and hears both; the component lets go of them and copies the
   view settings they must share from one to the other. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

class ZOL_INTERNAL PatcherMagnifierComponent : public juce::Component {
public:
    explicit PatcherMagnifierComponent(t_object *magnifier);
    ~PatcherMagnifierComponent() override;

    /* Ends the magnification: both views are forgotten, the floating one freed. */
    void release();
    /* Copies attribute name from the view that changed to the other, when both exist and name
       is one the two share; a copy does not come back. */
    void mirror(t_object *changed, t_symbol *name);
    static bool isMirrored(t_symbol *name);

private:
    t_object *owner;
    bool mirroring = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PatcherMagnifierComponent)
};

/* Registers the "magnifier" class ("nobox") and the quit task that frees the shared one. */
ZOL_INTERNAL void magnifier_initclass(void) noexcept;
/* The process's one magnifier, made on first use. */
ZOL_INTERNAL t_object *magnifier_shared(void) noexcept;
ZOL_INTERNAL PatcherMagnifierComponent *magnifier_component(t_object *x) noexcept;
