// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/box/BoxComponent.h"

#include "graphics/desktop/drawable_range.h"
#include "patcher/boxes/jbox_hittest.h"
#include "ui/patcherview/box/BoxComponentMouseListener.h"
#include "ui/patcherview/box/BoxComponentServices.h"
#include "ui/patcherview/box/BoxPicture.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/box/MyComponentMovementWatcher.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_usergesture.h"
#include "zol_attr.h"

#include <cmath>

// Ties one canvas component to one patcher box: it places the component, decides whether painting
// goes through a buffered picture, and answers hit and selection queries. Geometry starts from the
// box's rectangle attribute in patcher units, which the canvas maps to pixels. Setting those
// bounds leads, on a size change, to the resize step, which decides on buffering again, drops
// stale layers and lays out the children. The constructor joins the view only once its helper
// objects exist, and the destructor leaves the view before any of them go.
BoxComponent::BoxComponent(PatcherComponent *c, t_object *b, bool holder)
    : SelectableComponent(c->transform()), canvas(c), box(b), viewHolder(holder)
{
    auto *record = jbox_is(b) ? reinterpret_cast<t_jbox *>(b) : nullptr;
    if (record && record->b_opaque) setOpaque(true);
    if (!getCachedComponentImage()) applyImageBuffer();
    boxMouseListener = std::make_unique<BoxComponentMouseListener>(this);
    getProperties().set("BoxComponent", true);
    t_object *object = b ? jbox_get_object(b) : nullptr;
    if (MyComponentMovementWatcher::wanted(object ? object : b))
        movementWatcher = std::make_unique<MyComponentMovementWatcher>(this);
    if (b && jbox_get_textfield(b)) {
        textfieldComponent = std::make_unique<TextfieldComponent>(this);
        addAndMakeVisible(textfieldComponent.get());
    }
    joinView();
}

BoxComponent::~BoxComponent()
{
    // Runs first, while the text field, watcher and layers still exist for its steps to use.
    leaveView();
    // A press the box took ends with it.
    if (gestureBegun) usergesture_end();
    if (layers) object_free(layers);  // the table owns its layers
    layers = nullptr;
}

t_symbol *BoxComponent::getKind() const
{
    return gensym("box");
}

void BoxComponent::updateBounds()
{
    // A changed size makes JUCE call resized(), so buffering, layers and the text field follow
    // from here.
    setBounds(targetBounds());
}

juce::Rectangle<double> BoxComponent::getCanvasBounds() const
{
    // Both conditions must hold: in presentation mode, a box without the presentation attribute
    // still gets its patching rectangle.
    const bool presentation =
        canvas->mode().presentation && object_attr_getlong(box, gensym("presentation"));
    double r[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(box, gensym(presentation ? "presentation_rect" : "patching_rect"),
                                4, r);
    // A rectangle at 100, 50 sized 60 by 20 comes back at 93, 43 sized 74 by 34.
    return drawable_range::rectangle(r[0], r[1], r[2], r[3]).expanded(getMarginSize());
}

int BoxComponent::marginPixels() const
{
    const double zoom = viewTransform() ? viewTransform()->getZoom() : 1.0;
    // Rounds halves up: zoom 1.5 gives 10.5 and so 11 pixels, zoom 1.25 gives 8.75 and so 9.
    return int(std::floor(getMarginSize() * zoom + 0.5));
}

// The box's own rectangle is mapped as the view maps every point, so that its edges fall on the
// same pixels as cords and other boxes; the margin is added in whole pixels around it.
juce::Rectangle<int> BoxComponent::targetBounds() const
{
    // Takes off the margin getCanvasBounds() added, since mapping it with the corners could round
    // it differently on each side.
    const juce::Rectangle<double> r = getCanvasBounds().reduced(getMarginSize());
    const juce::Point<int> from = canvas->mapFromPatcher(r.getTopLeft());
    const juce::Point<int> to = canvas->mapFromPatcher(r.getBottomRight());
    return juce::Rectangle<int>(from, to).expanded(marginPixels());
}

void BoxComponent::applyImageBuffer()
{
    const double zoom = viewTransform() ? viewTransform()->getZoom() : 1.0;
    auto *record = jbox_is(box) ? reinterpret_cast<t_jbox *>(box) : nullptr;
    // Past zoom 4 the buffered picture would be too large to be worth keeping.
    const bool wanted = record && record->b_useimagebuffer && zoom <= 4.0 &&
                        drawable_range::picture_fits(getWidth(), getHeight());
    // A box painted through its picture stays inside its bounds: the layer paints it without
    // walking the boxes above it.
    setPaintingIsUnclipped(wanted);
    // Keeps an existing picture when the answer is unchanged; setting a new one, or null, makes
    // JUCE delete the old.
    if (wanted == (getCachedComponentImage() != nullptr)) return;
    if (wanted) setCachedComponentImage(new BoxPicture(*this));
    else setCachedComponentImage(nullptr);
}

bool BoxComponent::isSelectable() const
{
    return !isEditingText();
}

int32_t BoxComponent::isShownSelected(t_object *box, t_object *view)
{
    static t_symbol *const component = gensym("patchercomponent");
    static t_symbol *const paletteTarget = gensym("formatpalette_istarget");
    // Checks that the view answers the message before it is sent below; a view without it counts
    // as showing nothing selected.
    if (!box || !view || object_isnogood(view) || !zgetfn(view, component)) return 0;
    if (object_attr_getlong(view, gensym("locked"))) return 0;
    if (zgetfn(view, paletteTarget) && object_method(view, paletteTarget, box)) return 0;
    // The cast yields null for a component of another kind, and the answer is then 0.
    auto *canvas = dynamic_cast<PatcherComponent *>(
        static_cast<juce::Component *>(object_method(view, component)));
    BoxComponent *c = canvas ? canvas->findBoxComponent(box) : nullptr;
    return c && c->isSelected() ? 1 : 0;
}

void BoxComponent::resized()
{
    const double zoom = viewTransform() ? viewTransform()->getZoom() : 1.0;
    // The decision depends on width, height and zoom, so it is made again at each new size.
    applyImageBuffer();
    invalidateLayers();
    if (textfieldComponent) {
        const juce::Rectangle<double> area = textfieldComponent->canvasBounds();
        // Scales box units to component pixels: a field 50 units wide at zoom 2 becomes 100
        // pixels.
        textfieldComponent->setBounds((area * zoom).toNearestInt());
    }
    // JUCE calls moved() only when the position changes, so a pure size change needs this call to
    // lay out the contained component and progress bar.
    moved();
}

bool BoxComponent::hitTest(int x, int y)
{
    if (!juce::Component::hitTest(x, y) || !box) return false;
    juce::Component *host = canvas->getLayerHost();
    // The point goes through the layer host's space when there is one; otherwise adding the
    // component's position gives it in the parent's space.
    const juce::Point<int> pixel = host ? host->getLocalPoint(this, juce::Point<int>(x, y))
                                        : getPosition() + juce::Point<int>(x, y);
    const juce::Point<double> at = canvas->mapToPatcher(pixel);
    const int32_t alt = juce::ModifierKeys::getCurrentModifiers().isAltDown() ? 8 : 0;
    int32_t part = 0, n = 0;
    jbox_hittest_box(box, canvas->getView(), at.x, at.y, alt, &part, &n);
    // Part stays 0 when nothing is hit, so a click in an empty stretch of the margin falls through
    // to what lies beneath.
    return part != 0;
}

void BoxComponent::setHighlightedLet(bool outlet, long index)
{
    (outlet ? highlightedOutlet : highlightedInlet) = index;
    // Only the chosen side changes; the other keeps its index, so clearing both ends takes two
    // calls with -1.
    repaint();
}

void BoxComponent::setOverlayColour(juce::Colour c)
{
    if (c == overlayColour) return;
    overlayColour = c;
    repaint();
}

void BoxComponent::setInletsExpanded(bool on)
{
    if (inletsExpanded == on) return;
    inletsExpanded = on;
    repaint();
}
