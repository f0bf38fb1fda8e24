// SPDX-License-Identifier: GPL-3.0-or-later
/* A component that shows another component (its content) only inside an outline path, with
   the outline stroked 5 pixels wide in the interface colour "formatpalette_background". The
   content does not live inside the clipped component: it lives in a holder on the desktop
   whose peer is a stand-in of our own, telling the toolkit that the holder sits exactly where
   the clipped component is on screen. So the content's screen position follows the clipped
   component (its popup menus open under the outline), its repaints become the clipped
   component's, and the clipped component paints the holder into an image and fills the
   outline with it. Mouse events inside the outline are handed to the holder's peer, which
   routes them to the content under the pointer; a wheel the content leaves goes on to the
   clipped component's parent. Outside the outline the pointer reaches what lies below.

   The holder is on the desktop only while there is content, so an idle clipped component
   holds no peer and asks nothing of the toolkit when it goes. Handed events come from a
   pointer source of another kind than the one being handled (the pen for the mouse), since
   the toolkit keeps one state per source and the real event is still being handled. Main
   thread. */
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL ClippedToPathComponent : public juce::Component {
public:
    ClippedToPathComponent();
    ~ClippedToPathComponent() override;

    /* Copies the outline (local coordinates, non-zero winding) and repaints. */
    void setClipPath(const juce::Path &path);
    const juce::Path &getClipPath() const { return clipPath; }
    /* Takes the old content out of the holder and puts content (null: none) in, filling it.
       The content is not owned. */
    void setContentComponent(juce::Component *content);
    juce::Component *getContentComponent() const { return content.getComponent(); }
    /* The carrier of the content, on the desktop while there is content. */
    juce::Component &getHolder() const;
    /* The holder's stand-in peer, null while the holder is off the desktop. */
    juce::ComponentPeer *getHolderPeer() const;

    void paint(juce::Graphics &g) override;
    void resized() override;
    bool hitTest(int x, int y) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel) override;

    class PeerHolderComp;
    class ClippedToPathPeer;

private:
    void handOn(const juce::MouseEvent &e);

    std::unique_ptr<PeerHolderComp> holder;
    juce::Component::SafePointer<juce::Component> content;
    juce::Path clipPath;
    juce::Image picture;  // the holder as last painted, at least as large as the holder

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ClippedToPathComponent)
};
