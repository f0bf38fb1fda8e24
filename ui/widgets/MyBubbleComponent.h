// SPDX-License-Identifier: GPL-3.0-or-later
/* A bubble: a component whose outline is a rounded body, optionally with an arrow towards a
   target point and a small circle around that point, with content painted inside the body by
   the bubbles made on it. layoutBubble builds the outlines for a body rectangle and a target
   point given in the parent's coordinates, then sizes and places the component so that they
   fit with the margin, and moves them into its own coordinates. showAt and showForRect choose
   the body's side from the room the display (or the parent) leaves. A bubble may be attached
   to a target component: it is placed next to it and placed again when the target moves, and
   let go of when the target goes or stops showing, when it also hides and leaves its parent.
   It appears and is dismissed with a fade of its own alpha on the interface clock (no stand-in
   window is left behind); with an auto-hide time it dismisses itself once the mouse has been
   off it that long. Deleting it is its owner's. Coordinates are the parent's, the screen's for
   a bubble on the desktop. Main thread. */
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL MyBubbleComponent : public juce::Component {
public:
    MyBubbleComponent();
    ~MyBubbleComponent() override;

    void paint(juce::Graphics &g) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;

    /* The content's size without the margins; nothing by default. */
    virtual void getContentSize(int &width, int &height) const;
    /* Paints the content, the origin at the body's top-left, clipped to it. */
    virtual void paintContent(juce::Graphics &g, int width, int height);
    virtual void paintContentExtras(juce::Graphics &g) { (void)g; }

    void setCornerSize(float size) { cornerSize = size; }
    void setArrow(bool arrow) { hasArrow = arrow; }
    void setMinimumWidth(int width) { minimumWidth = width; }
    /* Margins of 7 and no extra height, for bubbles packed close to what they name. */
    void setCompactMargins();
    /* A gradient from top to bottom and the outline's colour; turns the gradient on. */
    void setColours(juce::Colour top, juce::Colour bottom, juce::Colour outlineColour);
    /* -1: showAt puts the body left of the point; 1: right when it fits; 0: by the room. */
    void setPlacement(int where) { placement = juce::jlimit(-1, 1, where); }
    void setFadeTimes(int in, int out);
    /* The auto-hide time: 1.5 s off the mouse. */
    void setAutoHide() { autoHideTime = 1500; }

    /* Beside or around point p of target rectangle r, as the room allows; the position only. */
    virtual void showAt(juce::Point<int> p, juce::Rectangle<int> r);
    /* On the side of r with the most room, the arrow tip targetDistance from it. */
    void showForRect(juce::Rectangle<int> r);
    /* Lays the bubble out for the arrow's tip and the body: layoutBubble. */
    void setPosition(juce::Point<int> tip, juce::Rectangle<int> body);
    /* Again for the last rectangle given, as the content's size changed. */
    void resizeToText();
    juce::Rectangle<int> getTarget() const { return lastRect; }
    /* The user area of the display holding p (or nearest it); the parent's bounds inside one. */
    juce::Rectangle<int> displayAreaFor(juce::Point<int> p) const;

    void appear();
    void dismiss();
    bool isDismissed() const { return dismissed; }
    /* Fading in or out, or counting down to hiding itself. */
    bool isFading() const { return timer.isTimerRunning() && (fadingIn || dismissed); }
    /* Ends a fade at once: hidden after a dismissal, fully shown after an appearance. */
    void endFade();
    /* When an auto-hiding bubble dismisses itself, in the clock's time; 0: not counting. */
    juce::uint32 getDismissTime() const { return dismissAt; }

    /* Attaches the bubble to target (not owned), places it for the target's area and shows it:
       true then. False for the target it already has (nothing changes), for none (the old one
       is let go of), and when another application is in front or another window covers a
       corner of the target, when the bubble stays hidden. */
    bool setTarget(juce::Component *target);
    juce::Component *getTargetComponent() const { return targetComponent.getComponent(); }

    juce::Path outline;                /* body and arrow */
    juce::Rectangle<int> contentBounds;  /* the body; in the component's coordinates after layout */
    float cornerSize = 3.0f;
    int32_t marginX = 16, marginY = 16;  /* added to the content's size */
    int32_t targetDistance = 10;         /* from the target rectangle to the arrow's tip */
    float outlineMargin = 3.0f;          /* pixels around the outlines; negative shrinks */
    int32_t extraHeight = 0;             /* added below the content under an arrow */
    int32_t minimumWidth = 0;            /* of the body; 0: none */
    bool painted = true;                 /* false: paints nothing */
    int32_t placement = 0;
    bool hasArrow = false;
    juce::Colour topColour, bottomColour, outlineColour;
    bool useGradient = false;
    bool aboveBelow = false;             /* showAt centres the body above or below r */
    int fadeInTime = 0, fadeOutTime = 0;  /* ms */
    int autoHideTime = 0;                /* ms off the mouse before it dismisses itself; 0: never */
    bool mouseInside = false;

    juce::Path targetCircle;          /* around the target point */
    bool hasTargetCircle = false;
    float targetCircleRadius = 0.0f;  /* pixels; 0 draws no circle */
    juce::Colour targetCircleColour;  /* transparent: the outline's colour, stroked */

protected:
    /* Places the bubble for the attached target's area; showForRect by default. */
    virtual void placeNextTo(juce::Rectangle<int> targetArea) { showForRect(targetArea); }
    /* The attached target's area in the bubble's parent's (or the screen's) coordinates. */
    juce::Rectangle<int> targetArea() const;
    /* The body's size: the content's with the margins, at least the minimum width. */
    juce::Point<int> bodySize() const;

private:
    // Members rather than bases, so bubbles made on this one may be timers and component
    // listeners of their own.
    struct TargetWatch : juce::ComponentListener {
        explicit TargetWatch(MyBubbleComponent &bubble) : bubble(bubble) {}
        void componentMovedOrResized(juce::Component &, bool, bool) override;
        void componentVisibilityChanged(juce::Component &component) override;
        void componentParentHierarchyChanged(juce::Component &component) override;
        void componentBeingDeleted(juce::Component &component) override;
        MyBubbleComponent &bubble;
    };
    struct FadeTimer : juce::Timer {
        explicit FadeTimer(MyBubbleComponent &bubble) : bubble(bubble) {}
        void timerCallback() override { bubble.tick(); }
        MyBubbleComponent &bubble;
    };

    void tick();
    void letGoOfTarget();
    void startCountdown();
    bool targetUncovered(juce::Component &target, bool hadTarget) const;

    juce::Component::SafePointer<juce::Component> targetComponent;
    TargetWatch watch{*this};
    FadeTimer timer{*this};
    juce::Rectangle<int> lastRect;
    juce::uint32 dismissAt = 0;
    juce::uint32 fadeStart = 0;
    bool dismissed = false;
    bool fadingIn = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MyBubbleComponent)
};

/* Lays the bubble out for the body and the target point (targetX, targetY), both in the
   parent's coordinates: outlines, bounds and body, then one whole repaint. */
ZOL_INTERNAL void layoutBubble(MyBubbleComponent *bubble, int32_t targetX, int32_t targetY,
                               juce::Rectangle<int> body);
