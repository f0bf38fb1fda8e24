// SPDX-License-Identifier: GPL-3.0-or-later
/* An object's view of the canvas's mouse: "addmouselistener" on a patcher view registers one
   of these on the canvas (its nested components included); each toolkit mouse event reaches
   the client's method of the same meaning with the view, the point in canvas units and the
   modifier bits. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

class PatcherComponent;

class ZOL_INTERNAL PatcherviewMouseListener : public juce::MouseListener {
public:
    PatcherviewMouseListener(t_object *view, t_object *client, PatcherComponent *canvas);
    ~PatcherviewMouseListener() override;
    t_object *getClient() const { return client; }

    void mouseMove(const juce::MouseEvent &e) override { forward("mousemove", e); }
    void mouseEnter(const juce::MouseEvent &e) override { forward("mouseenter", e); }
    void mouseExit(const juce::MouseEvent &e) override { forward("mouseleave", e); }
    void mouseDown(const juce::MouseEvent &e) override { forward("mousedown", e); }
    void mouseDrag(const juce::MouseEvent &e) override { forward("mousedrag", e); }
    void mouseUp(const juce::MouseEvent &e) override { forward("mouseup", e); }
    void mouseDoubleClick(const juce::MouseEvent &e) override { forward("mousedoubleclick", e); }
    void mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &w) override;

    // The bits the client receives for the toolkit's modifiers.
    static long modifierBits(const juce::ModifierKeys &m);

private:
    void forward(const char *selector, const juce::MouseEvent &e);
    juce::Point<double> canvasPoint(const juce::MouseEvent &e) const;
    t_object *view;
    t_object *client;
    juce::Component::SafePointer<PatcherComponent> canvas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PatcherviewMouseListener)
};

/* Frees a view's list of listeners ("addmouselistener") with every listener still in it. */
ZOL_INTERNAL void patcherview_freemouselisteners(t_object *list) ZOL_NOEXCEPT;
