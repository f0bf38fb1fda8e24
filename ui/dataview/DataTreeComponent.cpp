// SPDX-License-Identifier: GPL-3.0-or-later
/* The tree view of hierarchical data and its items. Main thread. */
#include "ui/dataview/DataTreeComponent.h"

#include <algorithm>

#include "zol_fontinfo.h"
#include "zol_sysmem.h"

// Shows a tree in which an item stands for one of the program's objects, and leaves decisions
// about it to optional callbacks set on the tree. An item finds its tree through the view that
// owns it and passes on the tree's object and its own. An item outside a tree, or a callback that
// isn't set, falls back to a default or does nothing. The tree owns its root item, and with it the
// items below.
DataTreeComponent::~DataTreeComponent()
{
    juce::TreeViewItem *root = getRootItem();
    // The toolkit's view doesn't own its root, so the root is detached first and then deleted.
    setRootItem(nullptr);
    delete root;
}

void DataTreeComponent::setRoot(DataTreeItemComponent *root)
{
    juce::TreeViewItem *before = getRootItem();
    setRootItem(root);
    // The old root goes only after the view has let go of it. Setting the same root again must not
    // delete it.
    if (before != root) delete before;
}

DataTreeItemComponent::DataTreeItemComponent(t_object *o, t_symbol *n, void *d)
    : object(o), name(n ? n : gensym("")), data(d)
{
    setDrawsInLeftMargin(false);
    setDrawsInRightMargin(false);
    setLinesDrawnForSubItems(true);
    setOpenness(juce::TreeViewItem::Openness::opennessDefault);
}

DataTreeItemComponent::~DataTreeItemComponent()
{
    static t_symbol *const free_cb = gensym("free_cb");
    // Tells the object that its item is going, if it has such a method. Deleting a root deletes
    // its sub-items, so their objects hear it too.
    if (object && zgetfn(object, free_cb)) object_method(object, free_cb);
}

DataTreeComponent *DataTreeItemComponent::tree() const
{
    return dynamic_cast<DataTreeComponent *>(getOwnerView());
}

bool DataTreeItemComponent::mightContainSubItems()
{
    DataTreeComponent *t = tree();
    // The callback can answer yes before any sub-items exist, which lets them be added when the
    // item opens.
    if (!t || !t->hasChildren) return getNumSubItems() > 0;
    char flag = 0;
    t->hasChildren(t->getTreeObject(), object, &flag);
    return flag != 0;
}

void DataTreeItemComponent::itemOpennessChanged(bool isNowOpen)
{
    if (DataTreeComponent *t = tree(); t && t->opennessChanged)
        t->opennessChanged(t->getTreeObject(), object, isNowOpen ? 1 : 0);
}

void DataTreeItemComponent::itemClicked(const juce::MouseEvent &e)
{
    if (DataTreeComponent *t = tree(); t && t->itemClicked)
        t->itemClicked(t->getTreeObject(), object, e.x, e.y);
}

/* Only the callback acts: the toolkit would open or close the item. */
void DataTreeItemComponent::itemDoubleClicked(const juce::MouseEvent &e)
{
    if (DataTreeComponent *t = tree(); t && t->itemDoubleClicked)
        t->itemDoubleClicked(t->getTreeObject(), object, e.x, e.y);
}

void DataTreeItemComponent::itemSelectionChanged(bool isNowSelected)
{
    if (DataTreeComponent *t = tree(); t && t->selectionChanged)
        t->selectionChanged(t->getTreeObject(), object, isNowSelected ? 1 : 0);
}

void DataTreeItemComponent::paintItem(juce::Graphics &g, int, int)
{
    DataTreeComponent *t = tree();
    if (!t || t->customPaint) return;
    int w = getItemWidth();
    // A negative width means the item fills the view: 300 visible pixels and an item at x = 40
    // give 260.
    if (w < 0) w = t->getViewport()->getViewWidth() - getItemPosition(false).getX();
    w = std::max(0, w);
    double rgba[4] = {0, 0, 0, 1};
    if (t->itemColour) t->itemColour(t->getTreeObject(), object, rgba);
    int32_t style = 0, justification = juce::Justification::left;
    if (t->itemFont) t->itemFont(t->getTreeObject(), object, &style, &justification);
    char *text = nullptr;
    int32_t length = 0;
    if (t->itemText) t->itemText(t->getTreeObject(), object, &text, &length);
    const juce::String shown = juce::String::fromUTF8(text ? text : name->s_name);
    // The callback's buffer is released here, after fromUTF8 has copied it; the item's name serves
    // when there was no text.
    sysmem_freeptr(text);
    const juce::Rectangle<int> area(0, 0, w, 20);
    if (getRowNumberInTree() % 2 != 0) {
        g.setColour(juce::Colour(0xfff0fff0).withAlpha(static_cast<juce::uint8>(0x7f)));
        g.fillRect(area);
    }
    // Painted after the stripe of the odd rows, and half transparent, so a selected odd row shows
    // both.
    if (isSelected()) {
        g.setColour(juce::Colour(0xffb0e0e6).withAlpha(static_cast<juce::uint8>(0x7f)));
        g.fillRect(area);
    }
    t_symbol *family = fontname_default();
    g.setFont(juce::Font(juce::String::fromUTF8(family ? family->s_name : ""), 14.0f,
                         style & (juce::Font::bold | juce::Font::italic | juce::Font::underlined)));
    // Callback colours may lie outside 0 to 1; 1.5 is drawn as 1.
    auto channel = [](double c) { return static_cast<float>(std::clamp(c, 0.0, 1.0)); };
    g.setColour(juce::Colour::fromFloatRGBA(channel(rgba[0]), channel(rgba[1]),
                                            channel(rgba[2]), channel(rgba[3])));
    g.drawText(shown, area, juce::Justification(justification), true);
}
