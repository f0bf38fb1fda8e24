// SPDX-License-Identifier: GPL-3.0-or-later
/* The components a canvas shows for its patcher's boxes: each knows its canvas and the box it
   shows, and covers the box's rectangle grown by a 7-unit frame margin on every side, where
   selection outlines, lets and highlights are drawn. */
#pragma once

#include <memory>
#include <vector>

#include "platform/internal_api.h"
#include "zol_hashtab.h"
#include "zol_jgraphics.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"
#include "ui/widgets/ZolTooltipWindow.h"
#include "ui/widgets/dragrecipient.h"

class PatcherComponent;
class TextfieldComponent;
class BoxComponentMouseListener;
class MyComponentMovementWatcher;
struct jpopupmenu;
struct BoxComponentServices;

class ZOL_INTERNAL BoxComponent : public SelectableComponent,
                                  public juce::TooltipClient,
                                  public TooltipQueries,
                                  public DragRecipient {
public:
    // A drop target for its box, in its canvas's view (BoxComponent_drop.cpp).
    t_object *getRecipientObject() override;
    t_object *getRecipientView() override;
    juce::Point<int> recipientPoint(t_object *drag, juce::Point<int> p) override;
    BoxComponent(PatcherComponent *canvas, t_object *box) : BoxComponent(canvas, box, false) {}
    ~BoxComponent() override;
    t_object *getObject() const override { return box; }
    t_symbol *getKind() const override;
    PatcherComponent *getCanvas() const { return canvas; }
    // Places the component at its box's rectangle in the view's mode, grown by the margin.
    void updateBounds();
    juce::Rectangle<int> targetBounds() const;
    // The box's own rule (the margin in whole pixels), so a zoom change places it as it does.
    juce::Rectangle<int> getTargetBounds() const override { return targetBounds(); }
    // The canvas's lock, which every box follows.
    bool isViewLocked() const;
    // Fixed at construction, so the constructor's own steps already know it.
    bool holdsView() const { return viewHolder; }
    // The inlet or outlet shown highlighted (a selected cord's ends); -1 for none.
    void setHighlightedLet(bool outlet, long index);
    long getHighlightedLet(bool outlet) const { return outlet ? highlightedOutlet : highlightedInlet; }
    // The mouse over the box in an unlocked view.
    void setHovered(bool on) { hovered = on; }
    bool isHovered() const { return hovered; }
    // Input is offered to the canvas first; the box acts only on what the canvas gives it
    // (BoxComponent_mouse.cpp).
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;
    bool keyPressed(const juce::KeyPress &key) override;
    void mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &w) override;
    // Held keys: "keyup" for every key no longer down, newest first (BoxComponent_keys.cpp).
    bool keyStateChanged(bool isKeyDown) override;
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    // Its own focus: "focuslost" for a loss while the object was told of the focus (which it
    // stays), "focusgained" for a gain by this very component in an autolocking view.
    void focusNotify(bool lost) override;
    // Sends a pointer message to the box's object (BoxComponent_dispatch.cpp): a multitouch
    // class gets the "mt_" form with the pointer record; any other class gets (view, point,
    // modifiers), one pointer source at a time. The method's answer; 0 when nothing was sent.
    t_ptr_int sendMouseMessage(const juce::MouseEvent &e, t_symbol *selector);
    // The event's point in box coordinates of the view's mode.
    t_pt convertMouseEvent(const juce::MouseEvent &e) const;
    // The object the box's pointer and key messages go to: its held object, else the box.
    t_object *messageTarget() const;
    bool isMultitouch() const;
    // The component that receives the press and its drag and release in place of the box.
    juce::Component *getForwardTarget() const { return forwardTarget.getComponent(); }
    bool hasFocusGiven() const { return focusGiven; }
    // The box's menus (BoxComponent_menus.cpp): the context menu beside the box and the inlet
    // menu above it, from the interface menus "modifymenu" and "boxinletmenu".
    void showContextMenu(PatcherComponent *canvas);
    // The context menu built and not yet shown: it ends in-box editing and selects the box
    // alone; null when there is no menu to show.
    struct BuiltMenu;
    struct BuiltMenuFree {
        void operator()(BuiltMenu *built) const;
    };
    using BuiltMenuPtr = std::unique_ptr<BuiltMenu, BuiltMenuFree>;
    BuiltMenuPtr buildContextMenu(PatcherComponent *canvas);
    // Sends the item of a built context menu with the id chosen to its command's target.
    void chooseFromContextMenu(const BuiltMenu &built, int32_t chosen);
    static jpopupmenu *popupOf(const BuiltMenu &built);
    // Its submenus in the order they were made, each with its own header colour.
    static const std::vector<jpopupmenu *> &submenusOf(const BuiltMenu &built);
    void showInletMenu(PatcherComponent *canvas);
    // The inlet menu built and not yet shown; null without its definition or in a patcher of
    // other than box classes.
    BuiltMenuPtr buildInletMenu(PatcherComponent *canvas);
    void chooseFromInletMenu(const BuiltMenu &built, int32_t chosen);
    // The selector of the last event the box took for its object; null when none.
    t_symbol *lastTakenEvent() const { return takenEvent; }
    // Whether the box offers its inspector button at a point; every point of it does.
    bool offersInspectorButton() const { return true; }
    void setInspectorButtonShown(bool shown) { inspectorButtonShown = shown; }
    bool hasInspectorButton() const { return inspectorButtonShown; }
    // The screen-rect watcher, made only for an object that asks for it; null otherwise.
    MyComponentMovementWatcher *getMovementWatcher() const { return movementWatcher.get(); }

    // In-box text editing (BoxComponent_textfield.cpp). The text field component exists for a
    // box with a text field.
    TextfieldComponent *getTextfieldComponent() const { return textfieldComponent.get(); }
    // press: the mouse press that began the edit, or null; a press puts the caret where it
    // fell unless the text field selects all. Keys open the edit through keyToEditor. False
    // when the text cannot be edited now.
    bool beginEditingText(const juce::MouseEvent *press = nullptr);
    void endEditingText();
    bool isEditingText() const;
    // The typed text, given to the box while editing; the box may grow, and a clue showing
    // this box shows the new state.
    void setText(const juce::String &text);
    // Hides and deletes the open editor; the box is not handed its text.
    void dismissEditor();
    // Whether a double click goes to the object.
    bool wantsDoubleClick() const;
    // A key the editor took, handed on to the completion list.
    void handOverTyping(const juce::KeyPress &key);
    void resized() override;
    // Buffers the component to an image when the box asks for it, up to zoom 4.
    void applyImageBuffer();
    // A box being edited in this component cannot be selected.
    bool isSelectable() const override;
    // Whether the box shows selected in the view: its component there is selected, and the view
    // is neither locked nor the format palette's target for the box.
    static int32_t isShownSelected(t_object *box, t_object *view);

    // What the view offers a box's object (boxcomponent_services.cpp): one contained native
    // component, drawn zoomed with the view or at pixel size; one progress bar bound to a
    // value; named drawing layers. A contained component still held when the box component
    // goes is deleted with it: its object handed it over and keeps only a safe pointer.
    juce::Component *getContainedComponent() const;
    juce::Component *getProgressBar() const;

    // Geometry and painting (BoxComponent.cpp, BoxComponent_paint*.cpp, BoxComponent_layers.cpp).
    // The box's rectangle in the view's mode, grown by the margin (patcher units).
    juce::Rectangle<double> getCanvasBounds() const override;
    static constexpr double getMarginSize() { return 7.0; }
    // The margin in component pixels: 7 units at the view's zoom, rounded.
    int marginPixels() const;
    // Only points on a part of the box hit it.
    bool hitTest(int x, int y) override;
    void paintZoomed(juce::Graphics &g, const juce::AffineTransform &m) override;
    void paintDecorations(juce::Graphics &g, const juce::AffineTransform &m) override;
    // The two passes, in a context whose origin is the box's corner; the view lends it to the
    // box's painting meanwhile.
    virtual void paintContent(t_jgraphics *g);
    virtual void paintOverContent(t_jgraphics *g);
    // Border, presentation frame, inlets and outlets.
    virtual void paintFrame(t_jgraphics *g, float cornersize, float thickness,
                            const double *bordercolor);
    // A fill over the box while its alpha is not 0 (the canvas's load display).
    void setOverlayColour(juce::Colour c);
    juce::Colour getOverlayColour() const { return overlayColour; }
    // Lets drawn as full circles (the canvas's hover tracking).
    void setInletsExpanded(bool on);
    // This view's named drawing layers of the box ("boxlayer" objects), made on first use when
    // asked; invalidate and remove answer 0, or -1 without such a layer (or table).
    t_object *getLayer(t_symbol *name, bool make);
    long invalidateLayer(t_symbol *name);
    void invalidateAllLayers();
    long removeLayer(t_symbol *name);
    // "#framelayer" and "#bglayer", then a repaint.
    void invalidateLayers();

    // Editing, lock and life cycle (BoxComponent_lifecycle.cpp, BoxComponent_editing.cpp,
    // BoxComponent_contained.cpp).
    // The view was locked or unlocked: the keyboard-focus wish, the layers, the object, the
    // contained component's clicks and an open edit follow the canvas's mode.
    void lockChanged();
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
    // Opens the editor when none is open and hands it the key.
    void keyToEditor(const juce::KeyPress &key);
    bool hasTextSelection() const;
    // The open editor's clipboard copy, cut and paste, and a Delete key press.
    void copyText();
    void cutText();
    void pasteText();
    void deleteText();
    void updateEditFlags();
    // In an unlocked view, the shown completion list computes its completions again.
    void refreshCompletions();
    // Sends "mousedownonchar" (index, then extra) to the box, then refreshes a shown
    // completion list.
    void mouseDownOnChar(long index, long extra);
    // Tooltip and clue (BoxComponent_hints.cpp). The tooltip is the box's hint, or, for a box
    // of class "hint", the one of what lies under the pointer; its delay comes from the box's
    // "gethintdelay"; it shows centred under the component.
    juce::String getTooltip() override;
    int getTooltipDelay() override;
    juce::Rectangle<int> placeTooltip(juce::Rectangle<int> tip,
                                      juce::Rectangle<int> area) override;
    // Shows the box's annotation in the clue window; the clue shows this box until clearClue.
    void updateClue();
    void clearClue();
    bool isCluePending() const { return cluePending; }
    // Whether any pointer is down on the box.
    bool hasPointerDown() const;
    // Repaints inside the margin, inset further by inset box units.
    void repaintInside(double inset);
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

protected:
    // viewHolder: the component shows a view the box holds (ViewHolderBoxComponent).
    BoxComponent(PatcherComponent *canvas, t_object *box, bool viewHolder);

private:
    // The steps of starting an edit; key: the key that opened it (typed unless Return).
    bool startEditing(const juce::KeyPress *key);
    // Editing, lock and life cycle
    // Construction's last steps and destruction's steps for the object and the view.
    void joinView();
    void leaveView();
    void applyContainedClicks();
    bool containedInterceptsClicks = true, containedAllowsChildClicks = true;
    // Where the keyboard focus was when an edit began; it goes back there when the edit ends.
    juce::Component::SafePointer<juce::Component> focusBeforeEditing;
    bool cluePending = false;
    // Pointer input to the object. Sources by identity: the mouse, a pen and the first touch
    // all have index 0.
    std::vector<juce::MouseInputSource> pointerSources;
    bool gestureBegun = false;
    juce::Point<float> dragOrigin;
    juce::Point<float> pressScreenPosition;
    juce::Component::SafePointer<juce::Component> forwardTarget;
    bool focusGiven = false;
    // The message focusNotify sent for the change the child focus step then sees: not twice.
    t_symbol *focusNotified = nullptr;
    t_ptr_int callMouseMethod(t_symbol *selector, t_pt point, long modifiers);
    void endUnlockedInteraction();
    void gainFocusStep();
    // Who answers the tooltip queries now: nobody, the box, or the client under the pointer.
    juce::Component *tooltipOwner();

    std::unique_ptr<BoxComponentServices> services;
    std::unique_ptr<TextfieldComponent> textfieldComponent;
    void took(const char *event);
    t_symbol *takenEvent = nullptr;
    bool inspectorButtonShown = false;
    PatcherComponent *canvas;
    t_object *box;
    const bool viewHolder;
    bool hovered = false;
    long highlightedOutlet = -1, highlightedInlet = -1;
    std::unique_ptr<BoxComponentMouseListener> boxMouseListener;
    std::unique_ptr<MyComponentMovementWatcher> movementWatcher;

    // Geometry and painting.
    void paintPass(juce::Graphics &g, const juce::AffineTransform &m, bool over);
    void callPaintMethod(t_jgraphics *g, t_symbol *selector);
    void paintSelection(t_jgraphics *g, double width, double height, double cornersize);
    void paintLets(t_jgraphics *g, bool outlets, bool draw, bool expanded);
    t_hashtab *layers = nullptr;
    // The toolkit graphics and transform of the pass under way (component pixels).
    juce::Graphics *passGraphics = nullptr;
    juce::AffineTransform passTransform;
    juce::Colour overlayColour;
    bool inletsExpanded = false;
    struct SelectionPathKey {
        double stroke = -1, corner = -1, width = -1, height = -1;
        bool operator==(const SelectionPathKey &) const = default;
    } selectionKey;
    juce::Path selectionPath;
    struct FrameKey {
        float corner = -1, thickness = -1;
        double colour[4] = {-1, -1, -1, -1};
        long lets = -1;
    } frameKey;
    struct BackgroundKey {
        float corner = -1, thickness = -1;
        double colour[4] = {-1, -1, -1, -1};
    } backgroundKey;
};

