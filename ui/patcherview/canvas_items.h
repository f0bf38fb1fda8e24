// SPDX-License-Identifier: GPL-3.0-or-later
/* The components a canvas shows for its patcher's boxes and cords, in their least form: each
   knows its canvas and the object it shows, and a box component sits at its box's rectangle. */
#pragma once

#include <memory>

#include "platform/internal_api.h"
#include "ui/patcherview/patchcord_component.h"
#include "ui/patcherview/zoomable.h"

class PatcherComponent;
class TextfieldComponent;
class BoxComponentMouseListener;
class MyComponentMovementWatcher;
struct BoxComponentServices;
struct BoxLayer;

class ZOL_INTERNAL BoxComponent : public SelectableComponent {
public:
    BoxComponent(PatcherComponent *canvas, t_object *box);
    ~BoxComponent() override;
    t_object *getObject() const override { return box; }
    t_symbol *getKind() const override;
    PatcherComponent *getCanvas() const { return canvas; }
    // Places the component at its box's rectangle in the view's mode.
    void updateBounds();
    juce::Rectangle<int> targetBounds() const;
    bool isViewLocked() const { return viewLocked; }
    virtual bool holdsView() const { return false; }
    // The inlet or outlet shown highlighted (a selected cord's ends); -1 for none.
    void setHighlightedLet(bool outlet, long index) { (outlet ? highlightedOutlet : highlightedInlet) = index; }
    long getHighlightedLet(bool outlet) const { return outlet ? highlightedOutlet : highlightedInlet; }
    // The mouse over the box in an unlocked view.
    void setHovered(bool on) { hovered = on; }
    bool isHovered() const { return hovered; }
    // The highlighted inlet or outlet, enlarged (boxiolistener_paint.cpp).
    void paintDecorations(juce::Graphics &g, const juce::AffineTransform &m) override;
    // Input is offered to the canvas first; the box acts only on what the canvas gives it
    // (boxmouse_component.cpp).
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;
    bool keyPressed(const juce::KeyPress &key) override;
    // The selector of the last event the box took for its object; null when none.
    t_symbol *lastTakenEvent() const { return takenEvent; }
    // Whether the box offers its inspector button at a point; every point of it does.
    bool offersInspectorButton() const { return true; }
    void setInspectorButtonShown(bool shown) { inspectorButtonShown = shown; }
    bool hasInspectorButton() const { return inspectorButtonShown; }
    // The screen-rect watcher, made only for an object that asks for it; null otherwise.
    MyComponentMovementWatcher *getMovementWatcher() const { return movementWatcher.get(); }

    // In-box text editing (textfieldcomponent_box.cpp). The text field component exists for a
    // box with a text field.
    TextfieldComponent *getTextfieldComponent() const { return textfieldComponent.get(); }
    // key: the key that began the edit, or null. False when the text cannot be edited now.
    bool beginEditingText(const juce::KeyPress *key);
    void endEditingText();
    bool isEditingText() const;
    // The typed text, given to the box while editing.
    void textChangedWhileEditing(const juce::String &text);
    // A key the editor took, handed on to the completion list.
    void handOverTyping(const juce::KeyPress &key);
    void resized() override;

    // What the view offers a box's object (boxcomponent_services.cpp): one contained native
    // component, drawn zoomed with the view or at pixel size; one progress bar bound to a
    // value; named drawing layers. A contained component still held when the box component
    // goes is deleted with it: its object handed it over and keeps only a safe pointer.
    juce::Component *getContainedComponent() const;
    juce::Component *getProgressBar() const;
    BoxLayer *getLayer(t_symbol *name, bool make);
    bool invalidateLayer(t_symbol *name);
    void invalidateLayers();
    bool removeLayer(t_symbol *name);

    // Editing, lock and life cycle (boxcomponent_lifecycle.cpp, boxcomponent_editing.cpp,
    // boxcomponent_contained.cpp).
    // The view was locked or unlocked: the keyboard-focus wish, the layers, the object, the
    // contained component's clicks and an open edit follow.
    void lockChanged(bool locked);
    // Whether the component wants keyboard focus in the view's lock state.
    void updateKeyboardFocusWish();
    // The view switched between patching and presentation.
    void presentationChanged();
    // A box that holds a view of its own edits no text in place.
    virtual bool suppressesInBoxEditing() const { return holdsView(); }
    bool canBeginEditing() const;
    // The open editor's whole text, caret at its end; its caret; a region by start and
    // length, a negative length reaching the end. Nothing without an open editor.
    void setEditorText(const juce::String &text);
    void setCaretPosition(int index);
    void setHighlightedTextRegion(int start, int length);
    // The box's "keyfilter" may rewrite the key or refuse it (false). True without one.
    bool filterKey(juce::KeyPress &key);
    // Whether the event lies in the band along the box's left edge that offers the inspector.
    bool isOverInspectorZone(const juce::MouseEvent &e) const;
    // withTransform: drawn through the canvas zoom. A null component takes the old one out.
    void setContainedComponent(juce::Component *c, bool withTransform);
    // The contained component is no longer the box component's to delete; it leaves it.
    void releaseContainedComponent();
    // Once per component; false when a bar is already shown or value is null.
    bool startProgress(double *value);
    void stopProgress();
    // Lays out the contained component and the progress bar.
    void moved() override;

private:
    // Editing, lock and life cycle
    // Construction's last steps and destruction's steps for the object and the view.
    void joinView();
    void leaveView();
    void applyContainedClicks();
    // The box's rectangle in the view's mode, in box units.
    juce::Rectangle<double> boxRectInView() const;
    bool containedInterceptsClicks = true, containedAllowsChildClicks = true;

    std::unique_ptr<BoxComponentServices> services;
    std::unique_ptr<TextfieldComponent> textfieldComponent;
    void took(const char *event);
    t_symbol *takenEvent = nullptr;
    bool inspectorButtonShown = false;
    PatcherComponent *canvas;
    t_object *box;
    bool viewLocked = false;
    bool hovered = false;
    long highlightedOutlet = -1, highlightedInlet = -1;
    std::unique_ptr<BoxComponentMouseListener> boxMouseListener;
    std::unique_ptr<MyComponentMovementWatcher> movementWatcher;
};

