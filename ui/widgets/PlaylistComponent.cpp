// SPDX-License-Identifier: GPL-3.0-or-later
/* The drag list's tree of client-painted items. Each item's row is a component of its own that
   paints through the client's "paintitem" with the view's graphics context and hands every
   mouse event to the list, which tells the client with the point inside the item. Main
   thread. */
#include "ui/widgets/PlaylistComponent.h"

#include <cmath>

#include "graphics/colors/themecolour.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"
#include "zol_patcherview.h"

namespace {

// The row of one item: painted by the client, its mouse events told to the client; a press the
// client wants as a click selects the row and clicks it, a drag the client allows drags it.
class PlaylistItemComponent : public juce::Component, public juce::TooltipClient {
public:
    // The row holds a reference and does not own the item, so the item must outlive it.
    explicit PlaylistItemComponent(PlaylistItem &item) : item(item) {}

    void paint(juce::Graphics &g) override
    {
        t_object *client = item.getClient(), *view = item.getView();
        // Called straight through the client's method, as the drawing needs no dispatch.
        typedef void *(*paint_method)(t_object *, t_object *, t_ptr_int, t_ptr_int, t_ptr_int,
                                      t_ptr_int);
        // The cast is unchecked: the client's method must take exactly these six arguments.
        // Without a client or such a method no context is made and the row stays undrawn.
        auto paintitem =
            client ? reinterpret_cast<paint_method>(zgetfn(client, gensym("paintitem"))) : nullptr;
        t_jgraphics *context = paintitem ? jgraphics_create_for_graphics(g, nullptr, getWidth(),
                                                                         getHeight())
                                         : nullptr;
        if (context) {
            // The view carries the context only while the client paints. It is taken back before
            // the context is destroyed, so the view is not left with a dangling pointer.
            if (view) patcherview_set_jgraphics(view, context);
            juce::Graphics::ScopedSaveState kept(g);
            g.reduceClipRegion(getLocalBounds());
            paintitem(client, view, item.getIndex(), item.getIndexInParent(), getWidth(),
                      getHeight());
        }
        if (view && context) patcherview_set_jgraphics(view, nullptr);
        if (context) jgraphics_destroy(context);
        // Noted even when nothing was drawn, as sendItemMessage passes this width to the client.
        item.paintedAt(getWidth());
    }
    void mouseDown(const juce::MouseEvent &e) override
    {
        dragged = false;
        send("itemmousedown", e);
        // The client hears of the press first. An answer of 0, which is also what a missing client
        // gives, leaves the selection alone and sends no click.
        if (!item.getList().sendItemMessage(gensym("wantsmouseclick"), item, e, true)) return;
        item.setSelected(true, true);
        item.itemClicked(e);
    }
    void mouseUp(const juce::MouseEvent &e) override { send("itemmouseup", e); }
    void mouseMove(const juce::MouseEvent &e) override { send("itemmousemove", e); }
    void mouseEnter(const juce::MouseEvent &e) override { send("itemmouseenter", e); }
    void mouseExit(const juce::MouseEvent &e) override { send("itemmouseexit", e); }
    void mouseDoubleClick(const juce::MouseEvent &e) override { item.itemDoubleClicked(e); }
    void mouseDrag(const juce::MouseEvent &e) override
    {
        // Drag events repeat while the pointer moves. Once a drag was allowed the rest are ignored
        // until the next press, but after a refusal the client is asked again at the next move.
        if (dragged || !e.mouseWasDraggedSinceMouseDown()) return;
        if (!item.getList().sendItemMessage(gensym("wantsmousedrag"), item, e, true)) return;
        dragged = true;
        // Sent without the offset, so the client gets the point in the whole list, not in the row.
        item.getList().sendItemMessage(gensym("itemdragged"), item, e, false);
        startDrag(e);
    }
    juce::String getTooltip() override { return item.getTooltip(); }

private:
    void send(const char *selector, const juce::MouseEvent &e)
    {
        item.getList().sendItemMessage(gensym(selector), item, e, true);
    }
    // The row's picture follows the pointer; nothing starts without a description.
    void startDrag(const juce::MouseEvent &e)
    {
        auto *container = juce::DragAndDropContainer::findParentDragContainerFor(this);
        if (!container || container->isDragAndDropActive()) return;
        const juce::var description = item.getDragSourceDescription();
        if (description.isVoid() || description.toString().isEmpty()) return;
        juce::Image picture = createComponentSnapshot(getLocalBounds());
        picture.multiplyAllAlphas(0.6f);
        // Keeps the picture where it was grabbed: a press at (30, 5) in the row puts its corner at
        // (-30, -5) from the pointer.
        const juce::Point<int> offset = -e.getMouseDownPosition();
        container->startDragging(description, this, juce::ScaledImage(picture), true, &offset,
                                 &e.source);
    }

    PlaylistItem &item;
    bool dragged = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlaylistItemComponent)
};

void read_colour(t_object *client, const char *name, double *rgba)
{
    // Without a client the array keeps the values it had. It must hold four doubles.
    if (client) object_attr_getdouble_array(client, gensym(name), 4, rgba);
}

juce::Colour colour_of(const double *rgba)
{
    return juce::Colour::fromFloatRGBA(float(rgba[0]), float(rgba[1]), float(rgba[2]),
                                       float(rgba[3]));
}

}  // namespace

// Translates the toolkit's raw flags into the bits the client is sent, where one flag may set two:
// shift with the left button gives 2 + 16 = 18, and ctrl with the right button gives 5 + 160 =
// 165.
t_atom_long playlist_modifiers(int flags) noexcept
{
    t_atom_long bits = 0;
    if (flags & juce::ModifierKeys::shiftModifier) bits |= 2;
    if (flags & juce::ModifierKeys::ctrlModifier) bits |= 1 | 4;
    if (flags & juce::ModifierKeys::altModifier) bits |= 8;
    if (flags & juce::ModifierKeys::leftButtonModifier) bits |= 16;
    if (flags & juce::ModifierKeys::middleButtonModifier) bits |= 64;
    if (flags & juce::ModifierKeys::rightButtonModifier) bits |= 32 | 128;
    if (flags & 0x80) bits |= 256;
    return bits;
}

PlaylistItem::PlaylistItem(PlaylistComponent &l, t_object *c, t_object *v, int i)
    : PlaylistTreeItem(l, c, v, i)
{
}

int PlaylistItem::getItemHeight() const
{
    return juce::roundToInt(getList().getItemHeight());
}

std::unique_ptr<juce::Component> PlaylistItem::createItemComponent()
{
    // The tree owns the row and may drop it and ask for another, so anything that must last
    // belongs in the item.
    return std::make_unique<PlaylistItemComponent>(*this);
}

PlaylistRootItem::PlaylistRootItem(PlaylistComponent &l, t_object *c, t_object *v)
    : PlaylistTreeItem(l, c, v, -1)
{
}

PlaylistComponent::PlaylistComponent(t_object *v, t_object *o, t_object *c)
    : view(v), owner(o), client(c)
{
    rootItem = std::make_unique<PlaylistRootItem>(*this, client, view);
    setUpTree();
    tree->setRootItem(rootItem.get());
    tree->setRootItemVisible(false);
    // The root itself is hidden, and its items show only while it is open.
    if (!rootItem->isOpen()) rootItem->setOpen(true);
    refresh();
}

PlaylistComponent::~PlaylistComponent()
{
    // The tree does not own its root, so it lets go of it first. The rows refer to the items, so
    // the tree is destroyed before them.
    if (tree) tree->setRootItem(nullptr);
    tree.reset();
    rootItem.reset();
}

void PlaylistComponent::setUpTree()
{
    // A repeated call keeps the existing tree with its settings and only shows it.
    if (tree) {
        tree->setVisible(true);
        return;
    }
    tree = std::make_unique<juce::TreeView>(juce::String());
    addAndMakeVisible(*tree);
    tree->setIndentSize(0);
    tree->setDefaultOpenness(true);
    tree->setMultiSelectEnabled(false);
    // Transparent, so the background and lines drawn by paint show through.
    tree->setColour(juce::TreeView::backgroundColourId, juce::Colours::transparentBlack);
    tree->setColour(juce::TreeView::dragAndDropIndicatorColourId,
                    jcolor_themecolour("inspector_selectedrow", juce::Colours::transparentBlack));
    tree->setWantsKeyboardFocus(false);
    tree->setBounds(getLocalBounds());
}

int PlaylistComponent::getNumItems() const
{
    return rootItem ? rootItem->getNumSubItems() : 0;
}

void PlaylistComponent::refresh()
{
    if (!tree) return;
    // Deletes the old items, so no pointer to an item may be kept across a refresh.
    rootItem->clearSubItems();
    const t_ptr_int count =
        client ? reinterpret_cast<t_ptr_int>(object_method(client, gensym("getnumitems"))) : 0;
    // The root takes ownership of each item. They are added in the client's order, so repaintItem
    // can use the client's index as the position under the root.
    for (t_ptr_int i = 0; i < count; ++i)
        rootItem->addSubItem(new PlaylistItem(*this, client, view, int(i)));
    rootItem->treeHasChanged();
    repaint();
}

void PlaylistComponent::setItemHeight(double height)
{
    itemHeight = height;
    // Makes the tree ask each item for its height again.
    if (rootItem) rootItem->treeHasChanged();
    repaint();
}

void PlaylistComponent::repaintItem(int index)
{
    // An index out of range is ignored, since the root would answer it with null: with 3 items
    // only 0 to 2 pass.
    if (!rootItem || index < 0 || index >= getNumItems()) return;
    rootItem->getSubItem(index)->repaintItem();
}

void PlaylistComponent::setBackground(const double *rgba)
{
    for (int i = 0; i < 4; ++i) background[i] = rgba[i];
    repaint();
}

t_ptr_int PlaylistComponent::sendItemMessage(t_symbol *selector, const PlaylistTreeItem &item,
                                             const juce::MouseEvent &e, bool withOffset)
{
    if (!client) return 0;
    // Taken relative to the scrolled content, not the row, so the point counts from the top of the
    // list however far it is scrolled.
    juce::Component *content = tree ? tree->getViewport()->getViewedComponent() : nullptr;
    const juce::MouseEvent here = content ? e.getEventRelativeTo(content) : e;
    double point[2] = {here.position.x, here.position.y};
    // Turns the list's y into the item's own: with rows 20 high, y 47 on item 2 becomes 7.
    if (withOffset) point[1] -= item.getIndex() * itemHeight;
    t_atom_long width = t_atom_long(item.getPaintedWidth());
    t_atom_long modifiers = playlist_modifiers(e.mods.getRawFlags());
    // The index travels in a pointer-sized argument, while point, width and modifiers are
    // addresses of locals, valid only during this call.
    return reinterpret_cast<t_ptr_int>(
        object_method(client, selector, reinterpret_cast<void *>(t_ptr_int(item.getIndex())),
                      point, &width, &modifiers));
}

void PlaylistComponent::refreshLater()
{
    // refresh deletes the rows, so a caller inside a row's mouse handler needs it to run after
    // that handler returns. The safe pointer makes the call do nothing if the list is gone by
    // then.
    juce::Component::SafePointer<PlaylistComponent> self(this);
    juce::MessageManager::callAsync([self] {
        if (self) self->refresh();
    });
}

void PlaylistComponent::paint(juce::Graphics &g)
{
    // Read at each paint into the array setBackground also fills, so the client's colours are
    // picked up without a message.
    read_colour(client, "bgcolor", background);
    read_colour(client, "elementcolor", elementColour);
    g.fillAll(colour_of(background));
    if (itemHeight < 1.0) return;  // no line could end the loop
    g.setColour(colour_of(elementColour));
    const float bottom = float(g.getClipBounds().getBottom()), width = float(getWidth());
    // One line at the top of each row, down to the clip's bottom: height 20 and bottom 50 give
    // lines at 0, 20 and 40.
    for (double y = 0; y < bottom; y += itemHeight)
        g.fillRect(juce::Rectangle<float>(0.0f, float(y), width, 1.0f));
}

void PlaylistComponent::resized()
{
    if (tree) tree->setBounds(getLocalBounds());
}

DoubleHolderComponent::DoubleHolderComponent(std::unique_ptr<juce::Component> a,
                                             std::unique_ptr<juce::Component> b)
    : first(std::move(a)), second(std::move(b))
{
    // Either component may be null. Adding them does not make them visible, so which one shows is
    // decided elsewhere.
    if (first) addChildComponent(*first);
    if (second) addChildComponent(*second);
}

DoubleHolderComponent::~DoubleHolderComponent()
{
    second.reset();
    first.reset();
}

void DoubleHolderComponent::resized()
{
    // Both get the whole area, so whichever is shown fills the holder without a new layout.
    if (first) first->setBounds(getLocalBounds());
    if (second) second->setBounds(getLocalBounds());
}
