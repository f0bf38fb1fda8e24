// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas of one patcher view: a viewport over a content component, which holds a fixed
   65536-pixel layer host with six drawing layers; one component per box and per cord, two
   selection sets, the canvas listeners and the view transform. Main thread. */
#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/canvas/BoxRectIndex.h"
#include "ui/patcherview/canvas/EditTransaction.h"
#include "ui/patcherview/canvas/PatcherLayerComponent.h"
#include "ui/patcherview/canvas/PatcherComponentListener.h"
#include "ui/patcherview/canvas/PatcherViewport.h"
#include "ui/patcherview/canvas/SelectedComponentSet.h"
#include "ui/patcherview/canvas/PatcherViewTransform.h"
#include "ui/patcherview/canvas/ViewMode.h"
#include "ui/widgets/dragrecipient.h"
#include "zol_geometry.h"
#include "zol_object.h"
#include "zol_sched.h"

class PatcherContentComponent;
class CordHandleComponent;
class BoxScalingComponent;
class BoxSizingComponent;
class PaintedHandles;
class TingeComponent;
class DragoverFeedbackBadgeComponent;
class PaletteTargetComponent;
struct SelectionSummary;

class ZOL_INTERNAL PatcherComponent : public juce::Component, public DragRecipient {
public:
    enum HoverKind { hoverNone = 0, hoverBox = 1, hoverInlet = 2, hoverOutlet = 3,
                     hoverCord = 5, hoverLockedCord = 6, hoverFrame = 7 };
    static constexpr int hostSize = 65536;

    PatcherComponent(t_object *patcher, t_object *view);
    ~PatcherComponent() override;

    t_object *getPatcher() const { return patcher; }
    t_object *getView() const { return view; }
    void addListener(PatcherComponentListener *listener);
    template <typename F> void callListeners(F f)
    {
        for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) f(**it);
    }

    juce::Point<double> mapToPatcher(juce::Point<int> pixel) const;
    juce::Point<int> mapFromPatcher(juce::Point<double> point) const;
    juce::Point<int> mapToScreen(juce::Point<int> pixel) const;
    juce::Point<int> mapFromScreen(juce::Point<int> screen) const;

    void addBoxComponent(t_object *box);
    void removeBoxComponent(t_object *box);
    void addCordComponent(t_object *cord);
    void removeCordComponent(t_object *cord);
    BoxComponent *findBoxComponent(t_object *box) const;
    CordComponent *findCordComponent(t_object *cord) const;
    void rebuildImageCaches();
    // The patcher's notices about one box or cord, relayed by the view
    // (PatcherComponent_model_events.cpp).
    void boxNotify(t_object *box, t_symbol *kind);
    void cordNotify(t_object *cord, t_symbol *kind);
    int currentFadeTime() const;

    // Geometry: the content's size, zoom, scrolling and the view's mode. With spanKept the
    // boxes' span last measured is used again while nothing asked for a size update since and
    // the view shows the same mode (a resize, a mode applied again).
    void updateCanvasSize(bool spanKept = false);
    // Asks for one canvas-size update on the next queue pass.
    void requestCanvasSize();
    long canvasSizeUpdates() const { return sizeUpdates; }
    // A frozen canvas keeps its size while its view is being built.
    void freezeCanvasSize(bool frozen) { canvasSizeFrozen = frozen; }
    // Refuses a zoom that is not a positive finite number; false when nothing changed.
    bool setZoom(double zoom);
    void scrollRectToVisible(juce::Rectangle<double> rect, bool animate);
    void scrollToPoint(juce::Point<double> point, bool animate);
    void applyViewMode(bool animate);
    // The part of the patcher the viewport shows (its scroll target while it animates).
    juce::Rectangle<double> visiblePatcherArea() const;
    juce::Point<int> contentPixel(juce::Point<double> point) const;
    // The part of the content no ancestor clips, in patcher coordinates.
    juce::Rectangle<double> visibleCanvasRect() const;
    // The animation time of the last mode switch, in milliseconds.
    int lastModeAnimationTime() const { return modeAnimationTime; }
    void setInspectorButton(std::unique_ptr<juce::Component> button);
    juce::Component *getInspectorButton() const { return inspectorButton.get(); }
    void deleteInspectorButton();

    // Services for the view and the boxes.
    void addBoxToLayer(t_object *box);
    void setBoxSelection(long count, t_atom *atoms);
    void setCordSelection(long count, t_atom *atoms);
    void selectBoxes(long count, t_atom *atoms);
    void selectLines(long count, t_atom *atoms);
    long getSelectedBoxes(long *count, t_atom **atoms);
    long getSelectedCords(long *count, t_atom **atoms);
    long getHiddenBoxes(long *count, t_atom **atoms);
    long getHiddenCords(long *count, t_atom **atoms);
    void setHiddenBoxes(long count, t_atom *atoms);
    void setHiddenCords(long count, t_atom *atoms);
    // Where the hidden-flag lists take their atoms; null: the system's allocator.
    using AtomAllocator = void *(*)(t_ptr_size bytes);
    void setEditingBox(BoxComponent *box);
    BoxComponent *getEditingBox() const { return editingBox.getComponent(); }
    PatcherComponent *getEditingCanvas() const { return editingCanvas.getComponent(); }
    void grabFocus();
    PatcherComponent *topPatcherComponent();
    void setViewOffset(double x, double y);
    long selectionColour(double rgba[4]);
    void selectionChanged(SelectedComponentSet &set, t_symbol *kind);
    bool isLockedEdit() const;
    // Tints over an area: one not kept fades by itself; a kept one is returned and listed until
    // fadeTinge (a negative time deletes it at once). The palette drop mark: one, or none.
    TingeComponent *addTinge(juce::Rectangle<double> rect, bool scroll, bool animate, bool keep);
    void fadeTinge(TingeComponent *tinge, double time);
    const std::vector<TingeComponent *> &getTinges() const { return tinges; }
    // Deletes a tinge whose fade has ended.
    void dropTinge(TingeComponent *tinge);
    void showPaletteTarget(bool show, double x, double y);
    PaletteTargetComponent *getPaletteTarget() const { return paletteTarget.get(); }
    void setChildrenVisible(juce::Component *parent, bool visible);
    // Cord overlays: boxes being moved paint cords unselected; the handle under a drag and the
    // one under the pointer; handles stay hidden while a cord end is dragged.
    bool boxesAreMoving() const { return boxesMoving; }
    CordHandleComponent *getDraggedHandle() const;
    CordHandleComponent *getHoveredCordHandle() const;
    bool cordHandlesAreHidden() const { return cordHandlesHidden; }
    // A handle's press and release, and the pointer entering and leaving it; a release or leave
    // of another handle than the one recorded changes nothing.
    void cordHandlePressed(CordHandleComponent *handle);
    void cordHandleReleased(CordHandleComponent *handle);
    void cordHandleEntered(CordHandleComponent *handle);
    void cordHandleLeft(CordHandleComponent *handle);
    // In a locked view with "lockededit": a deleter button on the cord under the pointer.
    void showCordDeleter(const juce::MouseEvent &e);
    juce::Component *getCordDeleter() const { return cordDeleter.get(); }
    // The deleter goes when the pointer leaves it or a click ends on it.
    void dropCordDeleter() { cordDeleter.reset(); }

    void setHoverPart(int kind, juce::Component *component, int index);
    int getHoverKind() const { return hoverKind; }
    juce::Component *getHoverComponent() const { return hoverComponent.getComponent(); }
    int getHoverIndex() const { return hoverIndex; }
    BoxComponent *getHoverBox() const;
    CordComponent *getHoverCord() const;
    void setPressedComponent(juce::Component *c, juce::Point<int> at);
    juce::Component *getPressedComponent() const { return pressedComponent.getComponent(); }

    bool boxLayerVisible() const { return boxLayer()->isVisible(); }
    bool backgroundBoxLayerVisible() const { return backgroundBoxLayer()->isVisible(); }
    bool unlockedInteraction() const;
    // The view's mode, as last read from the view; every reader of the mode asks here.
    const ViewMode &mode() const { return viewMode; }
    // Reads the mode from the view again: the view calls it when a mode attribute changes,
    // and applyViewMode begins with it.
    void refreshMode();
    // Sets the view's "unlockedinteraction" for a box's press, and reads the mode again.
    void setUnlockedInteraction(bool on);

    // Lasso and drop highlight, drawn over the boxes by the content component.
    void setLasso(juce::Rectangle<int> hostArea);
    juce::Rectangle<int> getLasso() const { return lasso; }
    void setDropHighlight(bool on);
    bool showsDropHighlight() const { return dropHighlight; }
    juce::Colour selectionBackground() const;

    // The box whose component answers the tooltip queries at a point of the content: in a
    // locked view, the top-most box there with a hint, upper box layer first; else null.
    BoxComponent *tooltipBoxUnderMouse(juce::Point<int> contentPoint) const;
    void setViewEnabled(bool enabled);
    void setFrozen(bool frozen);

    // Not hit while a holder box takes Ctrl+Shift drag-scrolling: the press goes to the holder.
    bool hitTest(int x, int y) override;
    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void focusGained(FocusChangeType) override;
    // Keys (canvas_keys*.cpp). A key as the canvas reads it: the toolkit's code and modifier
    // flags, its text character, whether the system repeats it, the platform's code of it.
    struct KeyEvent {
        int keyCode = 0;
        int modifiers = 0;
        juce::juce_wchar textCharacter = 0;
        bool repeat = false;
        int nativeKeyCode = -1;
        juce::KeyPress press() const;
    };
    // A toolkit key press; repeated when the key is down already, reported and still held.
    static KeyEvent keyEventOf(const juce::KeyPress &key);
    // Every key that reaches the view; whether it was used.
    bool keyPressed(const KeyEvent &e);
    // Keys the canvas itself has the focus for; those from its content were asked already.
    bool keyPressed(const juce::KeyPress &key) override;
    // Reports the release of every held key the system no longer holds; always false.
    bool keyStateChanged(bool isKeyDown) override;
    // Whether a toolkit key code is held now; replaceable so that tests can hold keys.
    using KeyHeld = bool (*)(int keyCode);
    // What the patching keys of an unlocked view did: an answer now, or go on to the key
    // delegate and the report.
    enum class PatchingKey { unused, used, goOn };
    PatchingKey patchingKey(const KeyEvent &e, bool &used);
    bool selectNeighbourBox(int direction);
    bool walkCords(int direction);
    void nudgeSelection(int direction, bool shift);
    bool otherPatchingKey(const KeyEvent &e, bool ctrl, bool alt);
    bool runKeyCommand(const KeyEvent &e);
    // Starts the box's text edit with the key; false when the box does not edit now.
    bool startTextEditByKey(BoxComponent *box, const KeyEvent &e);
    bool mappingKey(const KeyEvent &e, int32_t character, int32_t modifiers, int32_t value);
    static bool passesWhileDrawing(const KeyEvent &e);
    void reportKeyDown(const KeyEvent &e, int32_t character, int32_t modifiers, int32_t value);
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseMove(const juce::MouseEvent &e) override;

    // Mouse editing on the background: presses, rubber band, hand scrolling, double-clicks.
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseMagnify(const juce::MouseEvent &, float) override {}
    void capturePress(const juce::MouseEvent &e, juce::Component *c);
    // Lets go of the tracked press; a pressed box or cord hears its release where it was pressed.
    void releasePress();
    bool pressTracked() const { return pressIsTracked; }
    void pushMouseTrail(juce::Point<int> hostPixel);
    void clearMouseTrail() { mouseEdit.mouseTrail.clear(); }
    void autoscroll(const juce::MouseEvent &e);
    void repaintRubberBand();
    void rubberBandSelect(bool withCords, juce::Rectangle<int> band, bool toggle);
    bool selectGroupOf(BoxComponent *box, std::vector<t_object *> *list);
    struct Snap {
        bool grid, object;
    };
    Snap snapModes();
    juce::Point<int> hostPixel(const juce::MouseEvent &e) const;
    // Where a double-click makes its box; replaceable so that tests can watch it.
    using NewObjectAt = t_object *(*)(t_object *view, double x, double y);
    void newObjectByDoubleClick(juce::Point<int> hostPixel);

    // Presses on cords: the cord under a pixel (a dragged handle's cord first, then selected
    // cords, then all), and what a press on it selects.
    CordComponent *hitCord(juce::Point<int> hostPixel, long *segment);
    void pressCord(const juce::MouseEvent &e, CordComponent *cord, long segment);
    // Drags of a pressed cord's inner segment and of a held cord handle.
    void dragCordSegment(const juce::MouseEvent &e);
    void beginReconnect(const juce::MouseEvent &e);

    // Cords being drawn from an outlet or an inlet to a target port (cord_connect*.cpp).
    struct DragCord {
        t_object *cord;
        long reconnectIndex;
    };
    t_object *beginCord(t_object *box, long index, bool fromOutlet);
    void updateDragCords(juce::Point<int> hostPixel);
    void chooseCordTarget(double x, double y);
    void completeCords(const juce::MouseEvent &e);
    void releaseCords(bool immediately);
    void addCordCorner(t_object *cord, juce::Point<int> hostPixel);
    bool trailDirection(juce::Point<double> *newest, juce::Point<double> *ahead) const;
    void deselectAllOfKind(int kind);
    bool drawingCords();
    const std::vector<DragCord> &getDragCords() const { return dragCords; }
    // Where the mouse is on screen when a cord begins; replaceable so that tests can place it.
    using ScreenMouse = juce::Point<int> (*)();
    // A dragged box over a cord (Shift): the cord it would be put into.
    void highlightInsertionCord();
    void clearInsertionCord();
    void insertBoxIntoCord();

    // Sizing boxes by a handle; dragged boxes.
    void beginSizing(const std::vector<t_object *> &boxes, int handle);
    // Sizes the selected boxes by the handle, unless the view maps parameters.
    void sizeSelection(int handle);
    void sizeStep(double dx, double dy);
    void endSizing();
    void finishBoxDrag();
    long draggedBoxesAsAtoms(long *count, t_atom **atoms);

    // Moving boxes by a drag or a nudge, one transaction from begin to end.
    void moveSelection(int mode);
    void beginMoveBoxes(long count, t_atom *atoms, const char *verb, int byte);
    void moveBoxesBy(double dx, double dy);
    void endMoveBoxes();
    // Lifting a box out of the cords it sits in, joining its sources to its destinations.
    bool canExtractBox(t_object *patcher, t_object *box);
    void extractBox(t_object *patcher, t_object *box);
    // Patcher points and screen pixels.
    juce::Point<int> canvasToScreenPoint(double x, double y) const;
    juce::Point<double> screenToCanvasPoint(int x, int y) const;
    // The frame that scales the box selection; the sizing handles of selected boxes.
    void toggleScalingOverlay();
    void deleteScalingOverlay();
    BoxScalingComponent *getScalingOverlay() const { return scalingOverlay.get(); }
    void addSizingHandle(BoxComponent *box, int behaviour, int position);
    void removeSizingHandles(BoxComponent *box);
    // A box moved, was sized or changed layers: the index of box rectangles is rebuilt.
    void boxGeometryChanged() { ++boxGeometryGeneration; }
    // The box's sizing handles as components (made for those the canvas paints).
    std::vector<BoxSizingComponent *> sizingHandlesOf(const BoxComponent *box);
    size_t sizingHandleCount(const BoxComponent *box) const;
    // What the handle layer paints of the selection's handles.
    const PaintedHandles &paintedHandles() const { return *sizingHandles; }
    // The grouped box last clicked alone, which alone of its group shows sizing handles.
    BoxComponent *getSinglyClickedGroupMember() const
    {
        return singlyClickedGroupMember.getComponent();
    }
    void updateDragoverFeedback(bool finished);
    void removeDragoverBadges();

    // The state of the press being edited, read by the box and cord editing too.
    struct MouseEdit {
        int pressSourceType = -1;
        juce::Point<int> lastMousePosition;
        std::vector<juce::Point<float>> mouseTrail;
        bool rubberBandActive = false;
        juce::Rectangle<int> rubberBand;
        bool scrollDragActive = false;
        juce::Point<int> scrollDragTotal;
        bool openRectRight = false, openRectBottom = false, openRectDevice = false;
        double openRectAtPress[4] = {};
        std::vector<BoxComponent *> draggedBoxes;
        bool sizing = false, movingBoxes = false;
        // The step of the gesture, held from the press until its release ends it; present
        // even when no controller could open one, so later steps of the gesture open none.
        std::optional<EditTransaction> transaction;
        t_object *groupEntryBox = nullptr;
        bool rightClickToggle = false, clickedInLockedView = false, altUsedByDuplicate = false;
        int pressKind = 0, lastPressKind = -1;
        juce::Time pressTime;
        juce::ModifierKeys pressModifiers;
        juce::Component::SafePointer<CordComponent> clickedCord;
        long clickedCordSegment = 0;
        bool clickedCordFirstStep = false, cordSelectedOnPress = false, reconnectingCords = false;
        // The box chosen for parameter mapping; a background press lets it go.
        juce::Component::SafePointer<BoxComponent> mappingBox;
        // The boxes marked selected when the band began (a Shift band turns them over).
        std::vector<juce::Component::SafePointer<BoxComponent>> bandStartSelected;
    };
    const MouseEdit &getMouseEdit() const { return mouseEdit; }
    int getSizingHandle() const { return sizingHandle; }

    // Mouse and key events on a box are offered here first: true, the box takes the event for
    // its object; false, the canvas edits (boxmouse*.cpp).
    bool boxMouseDown(const juce::MouseEvent &e, BoxComponent *box, int part, int index,
                      bool fromBox, bool claimed);
    bool boxMouseDrag(const juce::MouseEvent &e, BoxComponent *box);
    bool boxMouseUp(const juce::MouseEvent &e, BoxComponent *box);
    bool boxMouseMove(const juce::MouseEvent &e, BoxComponent *box);
    bool boxMouseEnter(BoxComponent *box);
    bool boxMouseExit(const juce::MouseEvent &e, BoxComponent *box);
    bool boxMouseDoubleClick(const juce::MouseEvent &e, BoxComponent *box);
    bool boxTakesKeys(const juce::KeyPress &key, BoxComponent *box);
    bool autoLocksBox(BoxComponent *box) const;
    bool sendKeyToBox(t_object *object, const juce::KeyPress &key, t_symbol *selector);
    void setFocusBox(BoxComponent *box);
    BoxComponent *getFocusBox() const { return focusBox.getComponent(); }
    void inspectorButtonClicked(BoxComponent *box);
    // Text editing of a box, in its least form: the edited box is recorded and repainted.
    void editBoxText(BoxComponent *box);
    // Ends the text edit; the box component that was edited, if it still exists.
    BoxComponent *finishBoxEditing();
    void duplicateCommand();
    // Edit commands of the view's menus and keys (canvas_commands*.cpp); each does nothing
    // with nothing selected, and those that change the patcher go through the controller.
    void deleteSelection();
    void clearCommand();
    void cutCommand();
    void copyCommand(bool compressed);
    void pasteCommand(bool atMouse);
    void referenceCommand();
    // Scrolls the selected boxes, grown by 20 on each side, into view; nothing while mapping.
    void revealSelection(bool animate);
    // Parameter mapping: on, the first mappable selected box becomes the mapping box and both
    // selections clear; off, the mapping box goes. Reveal sends the view "reveal" with the box.
    void setMappingMode(bool on);
    // Shows or hides the mapping overlay in the kind the view maps in ("key" for its key byte,
    // else "midi") and that kind's named parameter colour.
    void showMappingOverlay(bool on);
    void setMappingBox(BoxComponent *box, bool reveal);
    // The box the view's parameter learning follows, repainted as it changes; null lets it go.
    void setLearningFocusBox(BoxComponent *box);
    BoxComponent *getMappingBox() const { return mouseEdit.mappingBox.getComponent(); }
    // Whether a box can be mapped to a parameter; replaceable so that tests can choose.
    using MappableTest = bool (*)(t_object *patcher, t_object *box);
    bool boxCanBeMapped(t_object *box) const;
    bool mappingEnabled() const;
    juce::Rectangle<double> selectedBoxesBounds();
    // Components for boxes and cords the patcher has and the canvas does not show yet.
    void addNewBoxComponents();
    // The clipboard commands while a box's text is edited act on its editor; false when no
    // editor took the command (PatcherComponent_commands_text.cpp).
    enum class EditorCommand { cut, copy, paste, clear };
    bool editorCommand(EditorCommand command);
    bool openEditedClassReference();
    // Opens a class's reference page; replaceable so that tests can watch it.
    using ReferenceOpener = void (*)(const char *className);
    // Moves the caret of the box text being edited, selecting nothing.
    void setEditCaretPosition(int position);
    // The view's text edit of a box: nothing in a debugger halt; both selections clear, and a
    // text given is typed in.
    void editBoxText(BoxComponent *box, const char *text);
    // Counts of the selection by what the view's command states ask (SelectionSummary.cpp).
    SelectionSummary summariseSelection();
    // An image of the content: the whole of it, or the patcher area (zoomed to pixels at
    // scale 1); only the selection shows when asked, and nothing fades meanwhile without
    // animation (PatcherComponent_snapshot.cpp).
    juce::Image snapshot(juce::Rectangle<double> area, bool onlySelection, bool noAnimation);
    // Pops the named interface menu for a box ("modifymenu", "boxinletmenu"); replaceable so
    // that tests can watch it.
    using BoxMenu = void (*)(PatcherComponent *canvas, BoxComponent *box, t_symbol *menu);
    // Whether the message debugger holds execution at a breakpoint; replaceable for tests.
    using DebuggerHalted = bool (*)();
    // The replaceable hooks above, one table (PatcherComponent.cpp); each starts as the
    // product's own choice, tests swap members and put the whole table back.
    struct Seams {
        AtomAllocator atomAllocator;
        KeyHeld keyHeld;
        NewObjectAt newObjectAt;
        ScreenMouse screenMouse;
        MappableTest boxIsMappable;
        ReferenceOpener openReferencePage;
        BoxMenu popupBoxMenu;
        DebuggerHalted debuggerHalted;
    };
    static Seams &seams();
    struct BoxPress {
        int pressIndex = 0;
        bool editTextOnRelease = false, shiftSelectedOnPress = false, cordDragPending = false;
        bool boxTookPress = false;
    };

    PatcherViewTransform *transform() const { return viewTransform.get(); }
    PatcherContentComponent *getContent() const { return content.get(); }
    juce::Component *getLayerHost() const { return layerHost.get(); }
    PatcherViewport *getViewport() const { return viewport.get(); }
    PatcherLayerComponent *getLayer(int index) const { return layers[index]; }
    PatcherComponentDisableScreen *getDisableScreen() const { return disableScreen.get(); }
    PatcherComponentDisableScreen *getFreezeScreen() const { return freezeScreen.get(); }
    SelectedComponentSet &getSelectedBoxes() { return selectedBoxes; }
    SelectedComponentSet &getSelectedCords() { return selectedCords; }
    const std::vector<BoxComponent *> &getBoxComponents() const { return boxComponents; }
    // Whether the box shows in the view's mode: not hidden while locked, and in presentation
    // only when included in it.
    bool showsBox(t_object *box) const;
    const std::vector<CordComponent *> &getCordComponents() const { return cordComponents; }
    int listenerCount() const { return static_cast<int>(listeners.size()); }
    PatcherComponentListener *listenerAt(int index) const { return listeners.at(size_t(index)).get(); }

    // Layers from the bottom up.
    PatcherLayerComponent *backgroundBoxLayer() const { return layers[0]; }
    PatcherLayerComponent *boxLayer() const { return layers[1]; }
    PatcherLayerComponent *cordLayer() const { return layers[2]; }
    PatcherLayerComponent *decorationLayer() const { return layers[3]; }
    PatcherLayerComponent *cordOverlayLayer() const { return layers[4]; }
    PatcherLayerComponent *badgeLayer() const { return layers[5]; }

    // A drop target: items dragged over an unlocked view snap like boxes, under guides; the
    // patcher hears the drag at patcher points, with the view (PatcherComponent_drop.cpp).
    void adjustDropPosition(const SourceDetails &details, juce::Point<int> &position);
    void adjustDropPoint(t_object *drag, juce::Point<int> &position);
    juce::Point<int> recipientPoint(t_object *drag, juce::Point<int> p) override;
    void itemDragExit(const SourceDetails &details) override;
    void itemDropped(const SourceDetails &details) override;
    t_object *getRecipientObject() override;
    t_object *getRecipientView() override { return view; }
    void deleteAlignmentGuides();

private:
    // What tests read and set past the methods (tests/support/patchercomponent_access.h).
    friend struct PatcherComponentTestAccess;
    // The horizontal guide, then the vertical one.
    std::unique_ptr<juce::Component> alignmentGuides[2];
    void dragRubberBand(juce::Point<int> at, const juce::ModifierKeys &mods);
    void scrollByHand(const juce::MouseEvent &e);
    bool hitOpenRectEdge(juce::Point<int> hostPixel);
    void dragOpenRectEdge(juce::Point<int> at);
    t_object *controller() const;
    void offsetCordsBetweenMovedBoxes(double dx, double dy);
    BoxComponent *continuousFocusBox() const;
    juce::Rectangle<double> visibleCanvasRectOfView() const;
    void applyCanHilite(BoxComponent *c);
    void applyIgnoreClick(BoxComponent *c);
    void applyCordHidden(CordComponent *c);
    void fadeOutRemoved(juce::Component *c);
    void endPressOfRemovedBox(BoxComponent *c);
    bool sendToFocusBox(const char *message);
    void showDragoverBadge(BoxComponent *on, t_object *target);
    void removeDragoverBadge(BoxComponent *on);
    // One component in the view's mode; a time above 0 animates it when it is on screen.
    void applyModeToBox(BoxComponent *c, int time);
    void applyModeToCord(CordComponent *c, int time);
    void scrollContentTo(juce::Point<int> position, bool animate);
    t_object *patcher;
    t_object *view;
    SelectedComponentSet selectedBoxes;
    SelectedComponentSet selectedCords;
    std::unique_ptr<PatcherContentComponent> content;
    std::unique_ptr<juce::Component> layerHost;
    juce::OwnedArray<PatcherLayerComponent> ownedLayers;
    PatcherLayerComponent *layers[6] = {};
    std::unique_ptr<PatcherComponentDisableScreen> disableScreen;
    std::unique_ptr<PatcherComponentDisableScreen> freezeScreen;
    std::unique_ptr<PatcherViewTransform> viewTransform;
    // The tables own the components; the lists are views of them in the order they were made.
    std::unordered_map<t_object *, std::unique_ptr<BoxComponent>> boxTable;
    std::unordered_map<t_object *, std::unique_ptr<CordComponent>> cordTable;
    std::vector<BoxComponent *> boxComponents;
    std::vector<CordComponent *> cordComponents;
    // The boxes' hit rectangles for the band; positions are those of boxComponents.
    BoxRectIndex boxRectIndex;
    uint64_t boxGeometryGeneration = 0;
    const BoxRectIndex &currentBoxRectIndex(int margin);
    std::vector<std::unique_ptr<PatcherComponentListener>> listeners;
    std::unique_ptr<PatcherViewport> viewport;
    t_qelem *canvasSizeQelem = nullptr;
    long sizeUpdates = 0;
    // The boxes' span last measured and the mode it was measured in (locked 1, presentation
    // 2); -1 when a size update was asked for since.
    t_rect boxSpan = {0, 0, 0, 0};
    int boxSpanMode = -1;
    int modeAnimationTime = 0;
    std::unique_ptr<juce::Component> inspectorButton;
    std::unique_ptr<juce::Component> cordDeleter;
    std::unique_ptr<BoxScalingComponent> scalingOverlay;
    std::vector<TingeComponent *> tinges;  // the kept ones, a view of ownedTinges
    std::vector<std::unique_ptr<TingeComponent>> ownedTinges;
    std::unique_ptr<PaletteTargetComponent> paletteTarget;
    void deleteTinges();
    // Painted in the handle layer, and the cords' end handles with them.
    std::unique_ptr<PaintedHandles> sizingHandles;
    std::unordered_map<const BoxComponent *, std::unique_ptr<DragoverFeedbackBadgeComponent>> dragoverBadges;
    std::vector<DragCord> dragCords;
    void pruneDragCords();
    void pressWhileDrawing(const juce::MouseEvent &e, juce::Point<int> at);
    bool completeOne(const DragCord &d, t_object *box, long port, bool direct);
    void addMissingCordComponents();
    juce::Component::SafePointer<BoxComponent> editingBox;
    juce::Component::SafePointer<PatcherComponent> editingCanvas;
    int hoverKind = hoverNone;
    juce::Component::SafePointer<juce::Component> hoverComponent;
    int hoverIndex = 0;
    juce::Component::SafePointer<juce::Component> pressedComponent;
    juce::Point<int> pressPosition;
    bool pressIsTracked = false;
    int sizingHandle = 9;
    int pressSourceIndex = -1;
    juce::Rectangle<int> lasso;
    bool dropHighlight = false;
    juce::Component::SafePointer<BoxComponent> focusBox;
    ViewMode viewMode;
    // The lock the boxes last heard of: a mode applied with another one tells them.
    bool lockApplied = false;
    bool pressBoxPart(const juce::MouseEvent &e, BoxComponent *box, int part, int index,
                      bool fromBox, CordComponent *cord, long segment);
    void selectByPlainPress(const juce::MouseEvent &e, BoxComponent *box, bool fromBox);
    void addToSelectionByShiftPress(BoxComponent *box);
    void pressBoxWhileDrawing(const juce::MouseEvent &e, BoxComponent *box, juce::Point<int> at);
    // Milliseconds a removed box or cord fades; a snapshot without animation sets 0.
    int fadeTime = 200;
    bool canvasSizeFrozen = false;
    juce::Rectangle<double> lastDuplicateRect;
    bool dragging = false;
    bool cordDrawingEnded = false;
    bool boxesMoving = false;
    juce::Component::SafePointer<CordHandleComponent> draggedHandle;
    juce::Component::SafePointer<CordHandleComponent> hoveredCordHandle;
    bool cordHandlesHidden = false;
    // Cords being drawn: from where, and how.
    bool dragFromOutlet = true;
    t_object *dragSourceBox = nullptr;
    long dragSourceIndex = -1;
    double portSpacing = 0;
    bool removeReconnectedCords = false;
    bool segmentedCordDrawing = false;
    bool continuedCordDrawing = false;
    juce::Component::SafePointer<CordComponent> insertionCord;
    long insertionSegment = -1;
    bool moveBegun = false;
    bool duplicatedInDrag = false;
    juce::Component::SafePointer<BoxComponent> singlyClickedGroupMember;
    MouseEdit mouseEdit;
    BoxPress boxPress;
};
