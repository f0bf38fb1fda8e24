// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/canvas/PatcherViewport.h"

#include <algorithm>
#include <cmath>

#include "graphics/desktop/ui_clock.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/zoomsteps.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_object.h"
#include "zol_prefs.h"

namespace {

// The small bias sends exact halves upward whatever their sign.
int nearest(double v)
{
    return static_cast<int>(std::floor(v + 1.5e-8 + 0.5));
}

juce::Colour patcher_colour(t_object *patcher, const char *name)
{
    double c[4] = {0, 0, 0, 1};
    if (patcher) object_attr_getdouble_array(patcher, gensym(name), 4, c);
    return juce::Colour::fromFloatRGBA(float(c[0]), float(c[1]), float(c[2]), float(c[3]));
}

}  // namespace

PatcherViewport::PatcherViewport(PatcherComponent *c) : juce::Viewport(juce::String()), canvas(c)
{
    setWantsKeyboardFocus(false);
    setRepaintsOnMouseActivity(true);
    overlay = std::make_unique<ParameterMappingOverlay>(c);
    addChildComponent(overlay.get());  // hidden until mapping mode shows it
}

PatcherViewport::~PatcherViewport()
{
    setViewedComponent(nullptr, false);
    overlay.reset();
    stopTimer();
}

void PatcherViewport::stop()
{
    stopTimer();
    endTime = 0;
}

void PatcherViewport::scrollTo(int x, int y, int durationMs)
{
    stop();
    if (durationMs <= 0) {
        setViewPosition(x, y);
        return;
    }
    // 0 means idle, so an end that lands on 0 moves by one.
    endTime = ui_clock::now() + static_cast<uint32_t>(durationMs);
    if (endTime == 0) endTime = 1;
    targetX = x;
    targetY = y;
    startTimer(tickMilliseconds);
}

void PatcherViewport::setPosition(int x, int y)
{
    if (!isAnimating()) {
        setViewPosition(x, y);
        return;
    }
    targetX = x;
    targetY = y;
}

int PatcherViewport::positionX() const
{
    return isAnimating() ? targetX : getViewPositionX();
}

int PatcherViewport::positionY() const
{
    return isAnimating() ? targetY : getViewPositionY();
}

void PatcherViewport::clampToContent()
{
    if (!clampOnResize || !getViewedComponent()) return;
    const int limitX = std::max(0, getViewedComponent()->getWidth() - getMaximumVisibleWidth());
    const int limitY = std::max(0, getViewedComponent()->getHeight() - getMaximumVisibleHeight());
    const int x = positionX(), y = positionY();
    const int cx = std::clamp(x, 0, limitX), cy = std::clamp(y, 0, limitY);
    if (cx == x && cy == y) return;
    setPosition(cx, cy);
}

void PatcherViewport::timerCallback()
{
    const int32_t left = static_cast<int32_t>(endTime - ui_clock::now());
    const double steps = static_cast<double>(left / tickMilliseconds);
    if (steps < 1) {
        setViewPosition(targetX, targetY);
        stop();
        return;
    }
    const int dx = nearest((targetX - getViewPositionX()) / steps);
    const int dy = nearest((targetY - getViewPositionY()) / steps);
    if (dx != 0 || dy != 0) {
        setViewPosition(getViewPositionX() + dx, getViewPositionY() + dy);
        return;
    }
    setViewPosition(targetX, targetY);
    stop();
}

double PatcherViewport::wheelZoom(double zoom, float delta)
{
    // The preference is the percentage a wheel distance of 1 changes the zoom by.
    double sensitivity = 75.0;  // its default, for a program without preferences
    t_atom value;
    t_atom *atoms = &value;
    int32_t count = 1;
    if (preferences_getatoms("wheelzoomfactor", &count, &atoms) == ZOL_ERR_NONE && count > 0)
        sensitivity = atom_getfloat(&value);
    if (!std::isfinite(sensitivity) || sensitivity < 0) sensitivity = 0;
    sensitivity /= 100.0;
    const double step = 1.0 + std::fabs(delta) * sensitivity;
    return zoomsteps::within(delta > 0 ? zoom * step : zoom / step);
}

void PatcherViewport::mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel)
{
    // Ctrl with the wheel zooms the canvas; otherwise the toolkit viewport scrolls (sideways
    // for a sideways wheel) when it can, and the parent has the wheel when it cannot.
    if (e.mods.isCtrlDown() && wheel.deltaY != 0.0f && canvas) {
        const double zoom = canvas->transform()->getZoom();
        const double to = wheelZoom(zoom, wheel.isReversed ? -wheel.deltaY : wheel.deltaY);
        if (t_object *view = canvas->getView())
            object_attr_setfloat(view, gensym("zoomfactor"), to);
        else
            canvas->setZoom(to);
        return;
    }
    juce::Viewport::mouseWheelMove(e, wheel);
}

void PatcherViewport::paint(juce::Graphics &g)
{
    t_object *patcher = canvas ? canvas->getPatcher() : nullptr;
    const bool locked = canvas && canvas->mode().locked;
    g.setColour(patcher_colour(patcher, locked ? "locked_bgcolor" : "editing_bgcolor"));
    // Beside and below what the content covers: the scroll bars' room, and the strip a
    // content shorter or narrower than the view leaves (zoomed out, with a scroll bar's room
    // taken off the content), which nothing else paints.
    int w = getMaximumVisibleWidth(), h = getMaximumVisibleHeight();
    if (const juce::Component *content = getViewedComponent()) {
        w = juce::jlimit(0, w, content->getRight());
        h = juce::jlimit(0, h, content->getBottom());
    }
    if (getWidth() > w) g.fillRect(w, 0, getWidth() - w, getHeight());
    if (getHeight() > h) g.fillRect(0, h, w, getHeight() - h);
}

bool PatcherViewport::keyPressed(const juce::KeyPress &key)
{
    t_object *settings = gensym("zol")->s_thing;
    if (!settings || !object_attr_getlong(settings, gensym("arrowkeysscrollpatcher"))) return false;
    return juce::Viewport::keyPressed(key);
}

void PatcherViewport::visibleAreaChanged(const juce::Rectangle<int> &)
{
    overlay->setBounds(0, 0, getWidth(), getHeight());
    if (canvas && canvas->getView()) {
        t_object *view = canvas->getView();
        if (zgetfn(view, gensym("visiblecanvasrectnotify")))
            object_method(view, gensym("visiblecanvasrectnotify"));
    }
    // The content moved under the view and keeps its pixels; only the drop highlight, drawn
    // around the visible area, moves with the view.
    if (getViewedComponent() && canvas && canvas->showsDropHighlight())
        getViewedComponent()->repaint();
}

void PatcherViewport::resized()
{
    juce::Viewport::resized();
    overlay->setBounds(0, 0, getWidth(), getHeight());
    clampToContent();
}
