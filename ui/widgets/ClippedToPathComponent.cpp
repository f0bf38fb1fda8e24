// SPDX-License-Identifier: GPL-3.0-or-later
/* The outline-clipped component, its holder and the holder's stand-in peer. The peer answers
   the toolkit for a window that does not exist: its place is the clipped component's place on
   screen, its repaints are the clipped component's, and what only a real window can do
   (focus, the cursor's window, rendering engines, the native handle) goes to the native
   window the clipped component is shown in. */
#include "ui/widgets/ClippedToPathComponent.h"

#include "graphics/colors/themecolour.h"

namespace {

constexpr float outlineThickness = 5.0f;

// The native window comp is shown in: its own when it is on the desktop, else its parent's.
juce::ComponentPeer *native_peer(juce::Component &comp)
{
    return comp.getPeer();
}

// A source of another kind than the one being handled: the toolkit keeps one state per source.
juce::MouseInputSource::InputSourceType handed_type(juce::MouseInputSource::InputSourceType t)
{
    using Type = juce::MouseInputSource::InputSourceType;
    return t == Type::pen ? Type::touch : Type::pen;
}

}  // namespace

class ClippedToPathComponent::PeerHolderComp : public juce::Component {
public:
    explicit PeerHolderComp(ClippedToPathComponent &c) : clipped(c)
    {
        setOpaque(false);
        setWantsKeyboardFocus(false);
    }

    // A wheel the content left goes on to what lies behind the clipped component.
    void mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel) override
    {
        if (juce::Component *parent = clipped.getParentComponent())
            parent->mouseWheelMove(e.getEventRelativeTo(parent), wheel);
    }

protected:
    juce::ComponentPeer *createNewPeer(int styleFlags, void *) override;

private:
    ClippedToPathComponent &clipped;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PeerHolderComp)
};

class ClippedToPathComponent::ClippedToPathPeer : public juce::ComponentPeer {
public:
    ClippedToPathPeer(PeerHolderComp &holder, int styleFlags, ClippedToPathComponent &c)
        : juce::ComponentPeer(holder, styleFlags), clipped(c)
    {
    }

    // The cursor is shown in a native window: the one the clipped component is in.
    void *getNativeHandle() const override
    {
        juce::ComponentPeer *peer = native_peer(clipped);
        return peer && peer != this ? peer->getNativeHandle() : nullptr;
    }
    void setVisible(bool) override {}
    void setTitle(const juce::String &) override {}
    void setBounds(const juce::Rectangle<int> &, bool) override {}
    juce::Rectangle<int> getBounds() const override { return clipped.getScreenBounds(); }
    juce::Point<float> localToGlobal(juce::Point<float> p) override
    {
        return clipped.localPointToGlobal(p);
    }
    juce::Point<float> globalToLocal(juce::Point<float> p) override
    {
        return clipped.getLocalPoint(nullptr, p);
    }
    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;
    void setMinimised(bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen(bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon(const juce::Image &) override {}
    bool contains(juce::Point<int> local, bool) const override
    {
        return clipped.hitTest(local.x, local.y);
    }
    OptionalBorderSize getFrameSizeIfPresent() const override
    {
        return OptionalBorderSize(juce::BorderSize<int>());
    }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop(bool) override { return true; }
    void toFront(bool) override {}
    void toBehind(juce::ComponentPeer *) override {}
    bool isFocused() const override
    {
        juce::Component *focused = juce::Component::getCurrentlyFocusedComponent();
        return focused && (focused == &clipped || clipped.isParentOf(focused));
    }
    void grabFocus() override
    {
        if (juce::ComponentPeer *peer = native_peer(clipped); peer && peer != this)
            peer->grabFocus();
    }
    void textInputRequired(juce::Point<int>, juce::TextInputTarget &) override {}
    void repaint(const juce::Rectangle<int> &area) override { clipped.repaint(area); }
    void performAnyPendingRepaintsNow() override {}
    void setAlpha(float) override {}
    juce::StringArray getAvailableRenderingEngines() override
    {
        juce::ComponentPeer *peer = native_peer(clipped);
        return peer && peer != this ? peer->getAvailableRenderingEngines() : juce::StringArray();
    }
    double getPlatformScaleFactor() const noexcept override { return 1.0; }

private:
    ClippedToPathComponent &clipped;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ClippedToPathPeer)
};

juce::ComponentPeer *ClippedToPathComponent::PeerHolderComp::createNewPeer(int styleFlags, void *)
{
    return new ClippedToPathPeer(*this, styleFlags, clipped);  // owned by the holder
}

ClippedToPathComponent::ClippedToPathComponent()
    : holder(std::make_unique<PeerHolderComp>(*this))
{
    holder->setVisible(true);  // hidden, the content's repaints would stop at the holder
}

ClippedToPathComponent::~ClippedToPathComponent()
{
    // Idle, it asks nothing of the toolkit: the process may free it after the toolkit went.
    if (content || holder->isOnDesktop()) setContentComponent(nullptr);
    holder.reset();
}

juce::Component &ClippedToPathComponent::getHolder() const
{
    return *holder;
}

juce::ComponentPeer *ClippedToPathComponent::getHolderPeer() const
{
    return holder->isOnDesktop() ? holder->getPeer() : nullptr;
}

void ClippedToPathComponent::setClipPath(const juce::Path &path)
{
    if (&path != &clipPath) clipPath = path;
    repaint();
}

void ClippedToPathComponent::setContentComponent(juce::Component *newContent)
{
    if (juce::Component *old = content.getComponent();
        old && old != newContent && old->getParentComponent() == holder.get())
        holder->removeChildComponent(old);
    content = newContent;
    if (newContent) {
        holder->addAndMakeVisible(newContent);
        if (!holder->isOnDesktop()) holder->addToDesktop(0);
    } else {
        if (holder->isOnDesktop()) holder->removeFromDesktop();
        picture = juce::Image();
    }
    resized();
    repaint();
}

void ClippedToPathComponent::resized()
{
    holder->setSize(getWidth(), getHeight());
    if (juce::Component *c = content.getComponent()) c->setBounds(holder->getLocalBounds());
}

void ClippedToPathComponent::paint(juce::Graphics &g)
{
    if (holder->getWidth() <= 0 || holder->getHeight() <= 0) return;
    const juce::Rectangle<int> clip = g.getClipBounds();
    const int width = juce::jmax(holder->getWidth(), clip.getRight()),
              height = juce::jmax(holder->getHeight(), clip.getBottom());
    // Kept between paints: only the clip area is cleared and drawn each time.
    if (picture.getWidth() < width || picture.getHeight() < height)
        picture = juce::Image(juce::Image::ARGB, width, height, false);
    {
        picture.clear(clip);
        juce::Graphics drawn(picture);
        drawn.reduceClipRegion(clip);
        holder->paintEntireComponent(drawn, false);
    }
    g.setFillType(juce::FillType(picture, juce::AffineTransform()));
    g.fillPath(clipPath);
    g.setColour(jcolor_themecolour("formatpalette_background", juce::Colour()));
    g.strokePath(clipPath, juce::PathStrokeType(outlineThickness, juce::PathStrokeType::mitered,
                                                juce::PathStrokeType::butt));
}

bool ClippedToPathComponent::hitTest(int x, int y)
{
    return juce::Component::hitTest(x, y) &&
           clipPath.contains(juce::Point<float>(float(x), float(y)), 1.0f);
}

void ClippedToPathComponent::handOn(const juce::MouseEvent &e)
{
    juce::ComponentPeer *peer = getHolderPeer();
    if (!peer) return;
    const juce::MouseEvent here = e.getEventRelativeTo(this);
    const juce::PenDetails pen{e.rotation, e.tiltX, e.tiltY};
    peer->handleMouseEvent(handed_type(e.source.getType()), here.position, e.mods, e.pressure,
                           e.orientation, e.eventTime.toMilliseconds(), pen);
}

void ClippedToPathComponent::mouseMove(const juce::MouseEvent &e)
{
    handOn(e);
}

void ClippedToPathComponent::mouseEnter(const juce::MouseEvent &e)
{
    handOn(e);
}

void ClippedToPathComponent::mouseExit(const juce::MouseEvent &e)
{
    handOn(e);
}

void ClippedToPathComponent::mouseDown(const juce::MouseEvent &e)
{
    handOn(e);
}

void ClippedToPathComponent::mouseDrag(const juce::MouseEvent &e)
{
    handOn(e);
}

void ClippedToPathComponent::mouseUp(const juce::MouseEvent &e)
{
    // The release carries no button: the toolkit reads the change of buttons as the release.
    juce::ComponentPeer *peer = getHolderPeer();
    if (!peer) return;
    const juce::MouseEvent here = e.getEventRelativeTo(this);
    const juce::PenDetails pen{e.rotation, e.tiltX, e.tiltY};
    peer->handleMouseEvent(handed_type(e.source.getType()), here.position,
                           e.mods.withoutMouseButtons(), 0.0f, e.orientation,
                           e.eventTime.toMilliseconds(), pen);
}

void ClippedToPathComponent::mouseWheelMove(const juce::MouseEvent &e,
                                            const juce::MouseWheelDetails &wheel)
{
    juce::ComponentPeer *peer = getHolderPeer();
    if (!peer) {
        juce::Component::mouseWheelMove(e, wheel);
        return;
    }
    const juce::MouseEvent here = e.getEventRelativeTo(this);
    peer->handleMouseWheel(handed_type(e.source.getType()), here.position,
                           e.eventTime.toMilliseconds(), wheel);
}
