// SPDX-License-Identifier: GPL-3.0-or-later
/* The view holder: a patcher view's canvas shown in a resizable window of its own instead of a
   document window. The "jpatcherholder" object plays the window's part for the view; the
   component is the window, and carries the click screen that may show a count badge on a box.
   Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "platform/internal_api.h"
#include "zol_geometry.h"
#include "zol_object.h"

class BoxComponent;
class PrototypeButtonComponent;

/* Lies over a held canvas; shows at most one count badge and hears its clicks. */
class ZOL_INTERNAL PatcherClickScreen : public juce::Component {
public:
    PatcherClickScreen();
    ~PatcherClickScreen() override;
    /* A badge with count over box, replacing the last; none for a count of 0. */
    void showBadge(BoxComponent *box, t_atom_long count);
    PrototypeButtonComponent *getBadge() const { return badge.get(); }
    /* Removes the badge and forgets its box. */
    void reset();
    /* The badge of box was clicked: the badge goes. */
    virtual void specialClick(BoxComponent *box);

private:
    std::unique_ptr<PrototypeButtonComponent> badge;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PatcherClickScreen)
};

class ZOL_INTERNAL JPatcherHolderComponent : public juce::ResizableWindow {
public:
    /* view: the patcher view whose canvas is shown; second: handed on by the view; owner: asked
       for "holderoptions" when it answers it. Takes the view's "rect" as its content. */
    JPatcherHolderComponent(t_object *view, t_object *second, t_object *owner);
    ~JPatcherHolderComponent() override;

    void show();
    void hide();
    /* The bounds less the window's border. */
    t_rect getContentRect() const;
    /* Bounds whose content is rect. */
    void setBoundsFromRect(const t_rect &rect);
    PatcherClickScreen &getClickScreen() { return clickScreen; }
    t_atom_long getOptions() const { return options; }
    t_object *getSecond() const { return second; }
    int getDesktopWindowStyleFlags() const override;

private:
    t_object *view;
    t_object *second;
    t_atom_long options = 0;
    PatcherClickScreen clickScreen;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JPatcherHolderComponent)
};

/* Registers the "jpatcherholder" class ("nobox"). Once. */
ZOL_INTERNAL void jpatcherholder_initclass(void) noexcept;
/* The component of a "jpatcherholder" object, or null. */
ZOL_INTERNAL JPatcherHolderComponent *jpatcherholder_component(t_object *x) noexcept;
