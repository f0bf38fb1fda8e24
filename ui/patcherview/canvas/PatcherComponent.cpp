// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/overlays/InspectorButtonComponent.h"
#include "ui/patcherview/overlays/BoxScalingComponent.h"
#include "ui/patcherview/overlays/BoxSizingComponent.h"
#include "ui/patcherview/overlays/PaintedHandles.h"
#include "ui/patcherview/cord/CordPatcherComponentListener.h"
#include "ui/patcherview/box/SizingPatcherComponentListener.h"
#include "ui/patcherview/overlays/AssistancePatcherComponentListener.h"
#include "ui/patcherview/box/BoxIOComponentListener.h"
#include "ui/patcherview/overlays/PaletteTargetComponent.h"
#include "ui/patcherview/overlays/TingeComponent.h"
#include "ui/patcherview/overlays/DragoverFeedbackBadgeComponent.h"
#include "ui/patcherview/box/ViewHolderBoxComponent.h"

#include <algorithm>

#include "graphics/colors/themecolour.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/freeze_screen_colour.h"
#include "ui/patcherview/canvas/newbox_step.h"
#include "ui/patcherview/cord/probe.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/patcherview/canvas/PatcherLookAndFeel.h"
#include "ui/patcherview/canvas/PatcherViewport.h"
#include "ui/patcherview/canvas/VisibleCanvasPicture.h"
#include "zol_attr.h"
#include "patcher/boxes/views/jbox_views.h"
#include "zol_jbox.h"
#include "zol_parametercolors.h"
#include "zol_patcher.h"
#include "zol_prefs.h"
#include "ui/patcherview/view/patcherview_newobject.h"

namespace {

long box_snap_margin = 2;
juce::Colour selection_background;

t_zol_err snapmargin_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setlong(*av, box_snap_margin);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err snapmargin_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac >= 1 && av) box_snap_margin = std::max<long>(0, static_cast<long>(atom_getlong(av)));
    return ZOL_ERR_NONE;
}

// What the first canvas of the process sets up for all of them.
void first_canvas_setup()
{
    static bool done = false;
    if (done) return;
    done = true;
    selection_background = jcolor_themecolour("box_selection_background", juce::Colour());
    preferences_define("patcher_boxsnapmargin", "long", "Box Snap Margin", nullptr, "Patching", 0,
                       as_method(snapmargin_get), as_method(snapmargin_set), 0);
}

void run_canvas_size(PatcherComponent *canvas) noexcept
{
    canvas->updateCanvasSize();
}

}  // namespace

juce::Colour freeze_screen_colour()
{
    double rgba[4] = {0, 0, 0, 1};
    object_parameter_color_get(nullptr, gensym("freeze_color"), rgba);
    return juce::Colour::fromFloatRGBA(float(rgba[0]), float(rgba[1]), float(rgba[2]), 1.0f)
        .withAlpha(juce::uint8(100));
}

PatcherComponent::PatcherComponent(t_object *p, t_object *v) : patcher(p), view(v)
{
    first_canvas_setup();
    // A view made while locked or presenting: its boxes join in that mode.
    refreshMode();
    lockApplied = viewMode.locked;
    content = std::make_unique<PatcherContentComponent>(this);
    layerHost = std::make_unique<juce::Component>();
    for (int i = 0; i < 6; ++i) layers[i] = ownedLayers.add(new PatcherLayerComponent());
    disableScreen = std::make_unique<PatcherComponentDisableScreen>(
        this, jcolor_themecolour("patcher_disable_screen", juce::Colour(0xB3F5F5F5u)));
    freezeScreen = std::make_unique<PatcherComponentDisableScreen>(
        this, freeze_screen_colour());
    addChildComponent(disableScreen.get());
    addChildComponent(freezeScreen.get());
    cordLayer()->setLayerCaching(true);
    sizingHandles = std::make_unique<PaintedHandles>(*this);
    cordOverlayLayer()->setPainter(sizingHandles.get());
    content->setCachedComponentImage(new VisibleCanvasPicture(*content));
    layerHost->setInterceptsMouseClicks(false, true);
    boxLayer()->setInterceptsMouseClicks(false, true);
    backgroundBoxLayer()->setInterceptsMouseClicks(false, true);
    cordLayer()->setInterceptsMouseClicks(false, false);
    // The overlay layers span the canvas: only what they hold takes clicks, not the layer itself.
    for (auto *overlay : {decorationLayer(), cordOverlayLayer(), badgeLayer()})
        overlay->setInterceptsMouseClicks(false, true);

    viewTransform = std::make_unique<PatcherViewTransform>(layerHost.get());
    selectedBoxes.setCanvas(this);
    selectedCords.setCanvas(this);
    addListener(new AssistancePatcherComponentListener());
    addListener(new SizingPatcherComponentListener());
    addListener(new SignalProbePatcherComponentListener());
    addListener(new CordPatcherComponentListener());
    addListener(new BoxIOComponentListener());
    addListener(new EventProbePatcherComponentListener());

    content->addAndMakeVisible(layerHost.get());
    for (auto *layer : layers) layerHost->addAndMakeVisible(layer);
    viewport = std::make_unique<PatcherViewport>(this);
    addAndMakeVisible(viewport.get());
    viewport->setLookAndFeel(&PatcherLookAndFeel::get());
    viewport->setViewedComponent(content.get(), false);

    layerHost->setBounds(-hostSize / 2, -hostSize / 2, hostSize, hostSize);
    for (auto *layer : layers) layer->setBounds(0, 0, hostSize, hostSize);
    rebuildImageCaches();
    canvasSizeQelem = qelem_new(this, as_method(run_canvas_size));
}

PatcherComponent::~PatcherComponent()
{
    // Torn down in the middle of a gesture, its step is left open: the view that owns this
    // canvas is being freed, and the closing notice would reach it half-gone.
    if (mouseEdit.transaction) mouseEdit.transaction->abandon();
    newbox_step_forget(this);
    if (canvasSizeQelem) qelem_free(canvasSizeQelem);
    canvasSizeQelem = nullptr;
    inspectorButton.reset();
    scalingOverlay.reset();
    sizingHandles->clear();
    cordOverlayLayer()->setPainter(nullptr);
    paletteTarget.reset();
    deleteTinges();
    if (badgeLayer()) removeDragoverBadges();
    juce::Component::beginDragAutoRepeat(0);
    // An outer canvas forgets this one as its editing canvas.
    for (auto *outer = this; outer; outer = outer->findParentComponentOfClass<PatcherComponent>())
        if (outer->editingCanvas == this) outer->editingCanvas = nullptr;
    // Cords still drawn go with the canvas; released ones finish retracting on their own.
    for (const DragCord &d : std::vector<DragCord>(dragCords)) {
        removeCordComponent(d.cord);
        if (liveobject_check(d.cord)) object_free(d.cord);
    }
    dragCords.clear();
    // The view is being freed: emptying the selections tells it nothing.
    selectedCords.setCanvas(nullptr);
    selectedBoxes.setCanvas(nullptr);
    selectedCords.deselectAll();
    selectedBoxes.deselectAll();
    // Last made first: each leaves its layer from the end of the layer's child list, where no
    // other child has to move up after it (first made first, closing thousands of cords moves
    // the rest of the list up for each one).
    while (!cordComponents.empty()) {
        auto owned = std::move(cordTable[cordComponents.back()->getObject()]);
        cordComponents.pop_back();
    }
    while (!boxComponents.empty()) {
        auto owned = std::move(boxTable[boxComponents.back()->getObject()]);
        boxComponents.pop_back();
    }
    disableScreen.reset();
    freezeScreen.reset();
    viewport->setLookAndFeel(nullptr);
    viewport.reset();
    boxTable.clear();
    cordTable.clear();
    listeners.clear();
    ownedLayers.clear();
    layerHost.reset();
    content.reset();
    viewTransform.reset();
}

void PatcherComponent::addListener(PatcherComponentListener *listener)
{
    if (listener) listeners.emplace_back(listener);
}

juce::Point<double> PatcherComponent::mapToPatcher(juce::Point<int> pixel) const
{
    return viewTransform->mapToPatcher(pixel);
}

juce::Point<int> PatcherComponent::mapFromPatcher(juce::Point<double> point) const
{
    return viewTransform->mapFromPatcher(point);
}

juce::Point<int> PatcherComponent::mapToScreen(juce::Point<int> pixel) const
{
    return layerHost->localPointToGlobal(pixel);
}

juce::Point<int> PatcherComponent::mapFromScreen(juce::Point<int> screen) const
{
    return layerHost->getLocalPoint(nullptr, screen);
}

void PatcherComponent::addBoxComponent(t_object *box)
{
    if (!box || boxTable.count(box)) return;
    const bool holds = jbox_candisplayview(box) &&
                       object_attr_getlong(box, gensym("viewvisibility")) != 0;
    if (holds) jboxview_applysize(box);
    auto &owned = boxTable[box];
    if (holds)
        owned = std::make_unique<ViewHolderBoxComponent>(this, box);
    else
        owned = std::make_unique<BoxComponent>(this, box);
    BoxComponent *c = owned.get();
    boxComponents.push_back(c);
    boxGeometryChanged();
    applyCanHilite(c);
    addBoxToLayer(box);
    requestCanvasSize();
    applyModeToBox(c, 0);
    if (!c->isVisible()) selectedBoxes.deselect(c);
    // A box that shows a view of its own hears of this one.
    static t_symbol *const newview = gensym("newpatcherview"),
                           *const internalview = gensym("internalnewpatcherview"),
                           *const vis = gensym("patcherview_vis");
    if (zgetfn(box, newview))
        object_method(box, newview, view);
    else if (zgetfn(box, internalview))
        object_method(box, internalview, view);
    if (zgetfn(box, vis)) object_method(box, vis, view);
    requestCanvasSize();
}

void PatcherComponent::removeBoxComponent(t_object *box)
{
    auto found = boxTable.find(box);
    if (found == boxTable.end()) return;
    BoxComponent *c = found->second.get();
    juce::Component::SafePointer<BoxComponent> alive(c);
    auto &dragged = mouseEdit.draggedBoxes;
    dragged.erase(std::remove(dragged.begin(), dragged.end(), c), dragged.end());
    if (auto *button = dynamic_cast<InspectorButtonComponent *>(inspectorButton.get()))
        if (button->getBox() == c) deleteInspectorButton();
    if (pressedComponent == c) endPressOfRemovedBox(c);
    if (!alive || boxTable.find(box) == boxTable.end()) return;
    if (hoverComponent == c) setHoverPart(hoverNone, nullptr, 0);
    c->repaint();
    fadeOutRemoved(c);
    if (editingBox == c) setEditingBox(nullptr);
    selectedBoxes.deselect(c);
    removeSizingHandles(c);
    removeDragoverBadge(c);
    // Out of the table and the list before it goes, so that its own teardown no longer finds it.
    auto owned = std::move(boxTable[box]);
    boxTable.erase(box);
    boxComponents.erase(std::find(boxComponents.begin(), boxComponents.end(), c));
    boxGeometryChanged();
    owned.reset();
    requestCanvasSize();
}

void PatcherComponent::addCordComponent(t_object *cord)
{
    if (!cord || cordTable.count(cord)) return;
    auto &owned = cordTable[cord];
    owned = std::make_unique<CordComponent>(this, cord);
    CordComponent *c = owned.get();
    cordComponents.push_back(c);
    cordLayer()->addAndMakeVisible(c);
    applyCordHidden(c);
    // The ends now show a connected let.
    for (const char *end : {"box1", "box2"})
        if (BoxComponent *b = findBoxComponent(static_cast<t_object *>(
                object_attr_getobj(cord, gensym(end)))))
            b->invalidateLayers();
    requestCanvasSize();
}

void PatcherComponent::removeCordComponent(t_object *cord)
{
    dragCords.erase(std::remove_if(dragCords.begin(), dragCords.end(),
                                   [cord](const DragCord &d) { return d.cord == cord; }),
                    dragCords.end());
    auto found = cordTable.find(cord);
    if (found == cordTable.end()) {
        requestCanvasSize();
        return;
    }
    CordComponent *c = found->second.get();
    if (hoverComponent == c) setHoverPart(hoverNone, nullptr, 0);
    if (pressedComponent == c) releasePress();
    callListeners([this, c](PatcherComponentListener &l) { l.cordComponentRemoved(this, c); });
    fadeOutRemoved(c);
    selectedCords.deselect(c);
    auto owned = std::move(found->second);
    cordTable.erase(found);
    cordComponents.erase(std::find(cordComponents.begin(), cordComponents.end(), c));
    // The ends show their cords' lets: their frames are drawn afresh without this one.
    if (liveobject_check(cord))
        for (const char *end : {"box1", "box2"})
            if (BoxComponent *b = findBoxComponent(static_cast<t_object *>(
                    object_attr_getobj(cord, gensym(end)))))
                b->invalidateLayers();
    owned.reset();
    requestCanvasSize();
}

// The pressed component lets go where it was pressed, as if the mouse came up there.
void PatcherComponent::releasePress()
{
    juce::Component *c = pressedComponent.getComponent();
    pressedComponent = nullptr;
    pressIsTracked = false;
    pressSourceIndex = -1;
    // Drags stop repeating with the press that made the canvas scroll.
    juce::Component::beginDragAutoRepeat(0);
    if (!c || c == this) return;
    const juce::Point<float> at = c->getLocalPoint(layerHost.get(), pressPosition).toFloat();
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    c->mouseUp(juce::MouseEvent(source, at, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                c, c, now, at, now, 1, false));
}

void PatcherComponent::setPressedComponent(juce::Component *c, juce::Point<int> at)
{
    pressedComponent = c;
    pressPosition = at;
    pressIsTracked = c != nullptr;
}

BoxComponent *PatcherComponent::findBoxComponent(t_object *box) const
{
    auto found = boxTable.find(box);
    return found == boxTable.end() ? nullptr : found->second.get();
}

CordComponent *PatcherComponent::findCordComponent(t_object *cord) const
{
    auto found = cordTable.find(cord);
    return found == cordTable.end() ? nullptr : found->second.get();
}

void PatcherComponent::rebuildImageCaches()
{
    for (BoxComponent *c : boxComponents) {
        c->setCachedComponentImage(nullptr);
        c->applyImageBuffer();
    }
    if (viewport) viewport->setBufferedToImage(false);
}

void PatcherComponent::setHoverPart(int kind, juce::Component *component, int index)
{
    if (kind == hoverKind && component == hoverComponent && index == hoverIndex) return;
    const int old = hoverKind;
    auto tell = [this](void (PatcherComponentListener::*event)(PatcherComponent *)) {
        callListeners([this, event](PatcherComponentListener &l) { (l.*event)(this); });
    };
    switch (old) {
    case hoverBox: tell(&PatcherComponentListener::boxLeft); break;
    case hoverInlet: tell(&PatcherComponentListener::inletLeft); break;
    case hoverOutlet: tell(&PatcherComponentListener::outletLeft); break;
    case hoverCord: tell(&PatcherComponentListener::cordLeft); break;
    case hoverLockedCord: tell(&PatcherComponentListener::lockedCordLeft); break;
    default: break;
    }
    hoverKind = kind;
    hoverComponent = component;
    hoverIndex = index;
    switch (kind) {
    case hoverBox: tell(&PatcherComponentListener::boxEntered); break;
    case hoverInlet: tell(&PatcherComponentListener::inletEntered); break;
    case hoverOutlet: tell(&PatcherComponentListener::outletEntered); break;
    case hoverCord: tell(&PatcherComponentListener::cordEntered); break;
    case hoverLockedCord: tell(&PatcherComponentListener::lockedCordEntered); break;
    default: break;
    }
}

BoxComponent *PatcherComponent::getHoverBox() const
{
    return dynamic_cast<BoxComponent *>(hoverComponent.getComponent());
}

CordComponent *PatcherComponent::getHoverCord() const
{
    return dynamic_cast<CordComponent *>(hoverComponent.getComponent());
}

void PatcherComponent::refreshMode()
{
    viewMode = ViewMode::of(view);
}

void PatcherComponent::setUnlockedInteraction(bool on)
{
    // The view hears its own attribute and refreshes the mode; a view that does not is read here.
    if (view) object_attr_setlong(view, gensym("unlockedinteraction"), on ? 1 : 0);
    refreshMode();
}

bool PatcherComponent::unlockedInteraction() const
{
    return viewMode.unlockedInteraction;
}

// Only where the lasso was and where it is now are painted again (its frame included).
void PatcherComponent::setLasso(juce::Rectangle<int> hostArea)
{
    if (hostArea == lasso) return;
    for (const juce::Rectangle<int> area : {lasso, hostArea})
        if (!area.isEmpty()) content->repaint(content->getLocalArea(layerHost.get(), area).expanded(2));
    lasso = hostArea;
}

void PatcherComponent::setDropHighlight(bool on)
{
    dropHighlight = on;
    content->repaint();
}

juce::Colour PatcherComponent::selectionBackground() const
{
    return selection_background;
}

BoxComponent *PatcherComponent::tooltipBoxUnderMouse(juce::Point<int> contentPoint) const
{
    if (!mode().locked) return nullptr;
    // Asked by the tooltip window's timer whenever the mouse rests on the view: the point is
    // brought into each layer once, so a box is passed over on its bounds alone, not through
    // a walk of its parents for every one of thousands.
    for (PatcherLayerComponent *layer : {boxLayer(), backgroundBoxLayer()}) {
        const juce::Point<int> inLayer = layer->getLocalPoint(content.get(), contentPoint);
        const auto &children = layer->getChildren();
        for (int i = children.size(); --i >= 0;) {
            juce::Component *child = children[i];
            const bool under = child->isTransformed()
                                   ? child->getLocalBounds().contains(
                                         child->getLocalPoint(content.get(), contentPoint))
                                   : child->getBounds().contains(inLayer);
            if (!under) continue;
            auto *c = dynamic_cast<BoxComponent *>(child);
            if (!c) continue;
            t_symbol *hint = object_attr_getsym(c->getObject(), gensym("hint"));
            if (hint && *hint->s_name) return c;
        }
    }
    return nullptr;
}

void PatcherComponent::setViewEnabled(bool enabled)
{
    // Cords being drawn cannot be finished on a disabled view: they go at once.
    if (!enabled && drawingCords()) releaseCords(true);
    disableScreen->setVisible(!enabled);
    repaint();
}

void PatcherComponent::setFrozen(bool frozen)
{
    freezeScreen->setVisible(frozen);
}

bool PatcherComponent::hitTest(int x, int y)
{
    if (auto *holder = dynamic_cast<ViewHolderBoxComponent *>(getParentComponent()))
        if (mode().locked && holder->takesDragScroll()) return false;
    return juce::Component::hitTest(x, y);
}

void PatcherComponent::resized()
{
    if (viewport) viewport->setBounds(getLocalBounds());
    if (content && content->getWidth() == 0) content->setSize(getWidth(), getHeight());
    updateCanvasSize(true);
    if (view) object_method(view, gensym("resizenotify"));
}

// No longer showing: nothing is under the mouse, and the box images are made afresh.
void PatcherComponent::visibilityChanged()
{
    if (isShowing()) return;
    setHoverPart(hoverNone, nullptr, 0);
    rebuildImageCaches();
}

void PatcherComponent::parentHierarchyChanged()
{
    visibilityChanged();
}

void PatcherComponent::lookAndFeelChanged()
{
    if (view) object_method(view, gensym("updatelookandfeel"));
}

void PatcherComponent::focusGained(FocusChangeType)
{
    if (content) content->grabKeyboardFocus();
}

// The replaceable hooks and the product's own choice for each. The table is made on first use,
// so a startup installer may set a member before any canvas exists.
namespace {
namespace PatcherComponent_local {

bool toolkitKeyHeld(int keyCode)
{
    return juce::KeyPress::isKeyCurrentlyDown(keyCode);
}

juce::Point<int> desktopMouse()
{
    return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
}

t_object *newObjectAt(t_object *view, double x, double y)
{
    return patcherview_newobjectatpoint(view, x, y);
}

}  // namespace PatcherComponent_local
}  // namespace

PatcherComponent::Seams &PatcherComponent::seams()
{
    namespace local = PatcherComponent_local;
    // Null members: the system's allocator, a box mappable by its own parameter flag, no menu
    // until the interface installs one, never halted.
    static Seams table{nullptr, local::toolkitKeyHeld, local::newObjectAt, local::desktopMouse,
                       nullptr, classname_openrefpage, nullptr, nullptr};
    return table;
}
