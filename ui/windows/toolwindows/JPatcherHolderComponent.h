// SPDX-License-Identifier: GPL-3.0-or-later
/* The view holder: a patcher view's canvas shown in a rounded, always-on-top window of its own,
   modal while shown, under a click screen that turns the user's input into questions to an
   owner. It closes when the user clicks outside it or the keyboard focus leaves it. The
   "jpatcherholder" object plays the window's part for the view. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "platform/internal_api.h"
#include "ui/windows/toolwindows/PatcherClickScreen.h"
#include "zol_geometry.h"
#include "zol_object.h"

/* A resizable window filled with a rounded rectangle of its fill colour. */
class ZOL_INTERNAL RoundedResizableWindow : public juce::ResizableWindow {
public:
    using juce::ResizableWindow::ResizableWindow;
    void paint(juce::Graphics &g) override;
    /* The resize corner, when there is one, sits inside the rounded corner. */
    void resized() override;
    virtual juce::Colour fillColour() const = 0;
    juce::ResizableCornerComponent *getResizeCorner() const { return resizableCorner.get(); }
};

class ZOL_INTERNAL JPatcherHolderComponent : public RoundedResizableWindow {
public:
    /* view: the patcher view whose canvas is shown; target: told "showtarget" when the window
       closes; owner: configures the window and answers the click screen. */
    JPatcherHolderComponent(t_object *view, t_object *target, t_object *owner);
    ~JPatcherHolderComponent() override;

    void show();
    void hide();
    /* The bounds less the window's border. */
    t_rect getContentRect() const;
    /* Bounds whose content is rect; a constrainer keeps the new aspect ratio. */
    void setBoundsFromRect(const t_rect &rect);
    PatcherClickScreen *getClickScreen() const { return clickScreen.get(); }
    juce::ComponentBoundsConstrainer *getOwnConstrainer() const { return constrainer.get(); }
    t_object *getTarget() const { return target; }

    bool keyPressed(const juce::KeyPress &key) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void inputAttemptWhenModal() override;
    int getDesktopWindowStyleFlags() const override;
    juce::Colour fillColour() const override;

private:
    void askOwner();

    t_object *view;
    t_object *target;
    t_object *owner;
    std::unique_ptr<PatcherClickScreen> clickScreen;
    std::unique_ptr<juce::ComponentBoundsConstrainer> constrainer;
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JPatcherHolderComponent)
};

/* Registers the "jpatcherholder" class ("nobox"). Once. */
ZOL_INTERNAL void jpatcherholder_initclass(void) noexcept;
/* The component of a "jpatcherholder" object, or null. */
ZOL_INTERNAL JPatcherHolderComponent *jpatcherholder_component(t_object *x) noexcept;
