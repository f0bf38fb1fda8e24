// SPDX-License-Identifier: GPL-3.0-or-later
/* The dictionary viewer's rows, built from a private copy of the dictionary: entries in
   insertion order, plain values as leaves, dictionaries and arrays holding objects as
   branches, every other object class left out with a warning. The tree's own indent is 0:
   each row draws its own indent of 24 pixels a level, its background from the left edge and
   its own disclosure triangle, so the toolkit's colours never show. Main thread. */
#include "ui/dataview/dictview/DictionaryViewComponent.h"

#include <cmath>
#include <string>

#include "ui/dataview/dictview/dictview.h"
#include "zol_attr.h"
#include "zol_dictobj.h"
#include "zol_fontinfo.h"
#include "zol_jgraphics.h"
#include "zol_jfont.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {
namespace dictview_rows {

constexpr int indent_step = 24;  // pixels a level
constexpr float font_height = 13.0f;

// The array starts as opaque black, which is the colour a null box gets. A NaN or infinite
// component is set to 0 before conversion, so a non-finite alpha gives a fully transparent colour.
juce::Colour box_colour(t_object *box, const char *name)
{
    double rgba[4] = {0, 0, 0, 1};
    if (box) object_attr_getdouble_array(box, gensym(name), 4, rgba);
    for (double &v : rgba)
        if (!std::isfinite(v)) v = 0;
    return juce::Colour(jrgba_to_pixel(rgba[0], rgba[1], rgba[2], rgba[3]));
}

// The interface's default font in the family and style the toolkit draws it in.
juce::Font regular_font()
{
    t_symbol *family = nullptr, *style = nullptr;
    jfont_resolvefamily(fontname_default(), &family, &style);
    // A null or empty style name falls back to "Regular", and a null family becomes an empty
    // family name, so a failed lookup still builds a font.
    const juce::String regular = style && *style->s_name ? style->s_name : "Regular";
    return juce::Font(juce::String::fromUTF8(family ? family->s_name : ""), regular, font_height);
}

// 24 pixels for each ancestor below the hidden root.
int indent_of(const juce::TreeViewItem &item)
{
    // Counts ancestors up to and including the hidden root. A top-level entry has depth 1 and
    // indent 0, its child depth 2 and indent 24. The clamp keeps the root itself, at depth 0, from
    // giving -24. An item not yet added to a parent also gives 0.
    int depth = 0;
    for (auto *p = item.getParentItem(); p; p = p->getParentItem()) ++depth;
    return indent_step * juce::jmax(0, depth - 1);
}

void paint_background(juce::Graphics &g, t_object *box, const juce::TreeViewItem &item,
                      int indent, int width, int height)
{
    // The graphics start at the item's own x (0 here), and the whole row is the item's.
    g.setColour(box_colour(box, item.getRowNumberInTree() % 2 ? "bgcolor" : "stripecolor"));
    g.fillRect(0, 0, width + indent + indent, height);
}

juce::String atom_text(const t_atom &a)
{
    char buffer[512] = "";
    char *text = buffer;
    t_atom_long size = sizeof buffer;
    atom_gettext_precision(1, &a, &size, &text, 0, -1);
    // The last byte is forced to zero so that fromUTF8 finds an end even when the text fills the
    // buffer; at most 511 bytes are shown.
    buffer[511] = '\0';
    return juce::String::fromUTF8(buffer);
}

// Declared ahead because arrays and dictionaries can hold each other, so the two builders call
// each other.
void add_dictionary(juce::TreeViewItem &parent, t_object *box, t_dictionary *d, int depth);

// Stands in for a whole nested branch: one leaf under the same key, with nothing below it, so the
// recursion ends here.
void add_too_deep(juce::TreeViewItem &parent, t_object *box, const juce::String &key)
{
    t_atom ellipsis;
    atom_setsym(&ellipsis, gensym("\xE2\x80\xA6"));
    parent.addSubItem(new LeafItem(box, key, ellipsis));
}

void add_array(juce::TreeViewItem &parent, t_object *box, t_atomarray *array,
               const juce::String &name, int depth);

// Symbols are unique for each name, so comparing pointers compares names. A null object is of no
// class and gives false, which sends it on to the callers' last branch.
bool is_class(t_object *o, const char *name)
{
    return o && object_classname(o) == gensym(name);
}

// An array without objects, an empty one included, becomes a single leaf with its values on one
// line. An array holding at least one object becomes a branch with a row for each element. The
// atoms stay the array's; nothing here frees them.
void add_array(juce::TreeViewItem &parent, t_object *box, t_atomarray *array,
               const juce::String &name, int depth)
{
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(array, &count, &atoms);
    bool holdsObjects = false;
    for (t_atom_long i = 0; i < count; ++i)
        if (atom_gettype(&atoms[i]) == atomtype_obj) holdsObjects = true;
    if (!holdsObjects) {
        t_atom whole;
        // This atom only lends the array to the constructor, which makes the leaf's own copy.
        atom_setobj(&whole, array);
        parent.addSubItem(new LeafItem(box, name, whole));
        return;
    }
    // Checked after the flat case, so a plain array is still shown in full at the limit; only one
    // that would open another level is cut.
    if (depth >= dictview_max_depth) {
        add_too_deep(parent, box, name);
        return;
    }
    auto *branch = new BranchItem(box, name, int(count));
    parent.addSubItem(branch);
    for (t_atom_long i = 0; i < count; ++i) {
        const t_atom &a = atoms[i];
        // Elements are labelled from 1: atoms[0] gets the key "1".
        const juce::String position(int64_t(i + 1));
        switch (atom_gettype(&a)) {
        case atomtype_long:
        case atomtype_float:
        case atomtype_sym:
            branch->addSubItem(new LeafItem(box, position, a));
            break;
        case atomtype_obj: {
            auto *o = static_cast<t_object *>(atom_getobj(&a));
            t_atom shown;
            if (!o) {
                atom_setsym(&shown, gensym("<empty>"));
            } else if (is_class(o, "dictionary")) {
                // The array's branch is one level and this dictionary's branch another, hence
                // depth + 2 for its entries. An array at depth 62 still opens its dictionaries,
                // while one at 63 shows each of them as the ellipsis leaf, since 63 + 1 reaches
                // 64.
                if (depth + 1 >= dictview_max_depth) {
                    add_too_deep(*branch, box, position);
                } else {
                    auto *inner = new BranchItem(box, position, 0);
                    branch->addSubItem(inner);
                    add_dictionary(*inner, box, reinterpret_cast<t_dictionary *>(o), depth + 2);
                }
                break;
            } else if (is_class(o, "atomarray")) {
                add_array(*branch, box, reinterpret_cast<t_atomarray *>(o), position, depth + 1);
                break;
            } else if (is_class(o, "string")) {
                const char *text = string_getptr(reinterpret_cast<t_string *>(o));
                // A string element is cut to its first 255 bytes before it becomes a symbol.
                atom_setsym(&shown, gensym(std::string(text ? text : "").substr(0, 255).c_str()));
            } else {
                // Inside an array an object of another class keeps its row, shown as its class
                // name in angle brackets; as a direct dictionary entry it gets a warning and no
                // row.
                atom_setsym(&shown, gensym((std::string("<") + object_classname(o)->s_name + ">").c_str()));
            }
            branch->addSubItem(new LeafItem(box, position, shown));
            break;
        }
        default:
            // Other atom types get no row but still use up their position and count in the
            // branch's label, so the numbers shown can have gaps.
            break;
        }
    }
}

void add_dictionary(juce::TreeViewItem &parent, t_object *box, t_dictionary *d, int depth)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) return;
    for (int32_t i = 0; i < count; ++i) {
        t_atom value;
        // A key whose value cannot be read is skipped; the rest are still shown.
        if (dictionary_getatom(d, keys[i], &value) != ZOL_ERR_NONE) continue;
        const juce::String key = juce::String::fromUTF8(keys[i]->s_name);
        if (atom_gettype(&value) == atomtype_obj) {
            auto *o = static_cast<t_object *>(atom_getobj(&value));
            if (is_class(o, "string")) {  // shown as plain text, as a symbol
                const char *text = string_getptr(reinterpret_cast<t_string *>(o));
                // Replacing the object by a symbol here, before the switch, lets the string take
                // the plain leaf case below.
                atom_setsym(&value, gensym(text ? text : ""));
            }
        }
        switch (atom_gettype(&value)) {
        case atomtype_long:
        case atomtype_float:
        case atomtype_sym:
            parent.addSubItem(new LeafItem(box, key, value));
            break;
        case atomtype_obj: {
            auto *o = static_cast<t_object *>(atom_getobj(&value));
            if (is_class(o, "dictionary")) {
                // The root's entries are at depth 0 and each nested dictionary adds 1, so a
                // dictionary found among entries at depth 63 becomes the ellipsis leaf.
                if (depth + 1 >= dictview_max_depth) {
                    add_too_deep(parent, box, key);
                    break;
                }
                auto *branch = new BranchItem(box, key, 0);
                parent.addSubItem(branch);
                add_dictionary(*branch, box, reinterpret_cast<t_dictionary *>(o), depth + 1);
            } else if (is_class(o, "atomarray")) {
                // The depth is passed on unchanged because add_array counts its own branch.
                add_array(parent, box, reinterpret_cast<t_atomarray *>(o), key, depth);
            } else {
                object_warn(nullptr, "unknown dictionary element type %s",
                            o ? object_classname(o)->s_name : "(null)");
            }
            break;
        }
        default:
            break;
        }
    }
    dictionary_freekeys(d, count, keys);
}

}  // namespace dictview_rows
}  // namespace

BranchItem::BranchItem(t_object *b, const juce::String &key, int count)
    : box(b), label(count ? key + " (" + juce::String(count) + ")" : key)
{
    // Lets the row paint from the tree's left edge, which the full-width background relies on.
    setDrawsInLeftMargin(true);
    setLinesDrawnForSubItems(false);
}

int BranchItem::getIndent() const
{
    return dictview_rows::indent_of(*this);
}

void BranchItem::paintItem(juce::Graphics &g, int width, int height)
{
    const int indent = getIndent();
    dictview_rows::paint_background(g, box, *this, indent, width, height);
    g.setColour(dictview_rows::box_colour(box, "textcolor"));
    g.setFont(dictview_rows::regular_font());
    // The text starts 30 pixels past the indent, clear of the triangle, which ends at 18.
    g.drawText(label, indent + 30, 0, width - indent - 30, height,
               juce::Justification::centredLeft, true);
}

void BranchItem::paintOpenCloseButton(juce::Graphics &g, const juce::Rectangle<float> &,
                                                juce::Colour, bool)
{
    // The area passed in is ignored; the triangle is placed by the row's own indent and centred on
    // half its height. It points down when open and right when closed.
    const float indent = float(getIndent()), h = float(getItemHeight()) * 0.5f;
    juce::Path triangle;
    if (isOpen())
        triangle.addTriangle(indent + 9, h - 4, indent + 13.5f, h + 4, indent + 18, h - 4);
    else
        triangle.addTriangle(indent + 10, h - 4.5f, indent + 17, h, indent + 10, h + 4.5f);
    g.setColour(dictview_rows::box_colour(box, "textcolor"));
    g.fillPath(triangle);
}

void BranchItem::itemClicked(const juce::MouseEvent &e)
{
    const int indent = getIndent();
    // The clickable strip is a little wider than the triangle: at indent 24, x from 25 to 43
    // toggles the branch. Clicks on the label do nothing here.
    if (e.x > indent && e.x < indent + 20) setOpen(!isOpen());
}

// The initialiser first copies the atom as it is, so for an object it points at the caller's. The
// body must replace that pointer, with an own array or an empty symbol, because the destructor
// frees whatever object the atom holds.
LeafItem::LeafItem(t_object *b, const juce::String &key, const t_atom &v)
    : box(b), label(key), value(v)
{
    setDrawsInLeftMargin(true);
    if (atom_gettype(&v) == atomtype_obj) {
        auto *o = static_cast<t_object *>(atom_getobj(&v));
        if (o && object_classname(o) == gensym("atomarray")) {
            t_atom_long count = 0;
            t_atom *atoms = nullptr;
            atomarray_getatoms(reinterpret_cast<t_atomarray *>(o), &count, &atoms);
            atom_setobj(&value, atomarray_new(count, atoms));
        } else {
            atom_setsym(&value, gensym(""));  // only arrays are kept as objects
        }
    }
}

LeafItem::~LeafItem()
{
    if (atom_gettype(&value) == atomtype_obj)
        if (auto *o = static_cast<t_object *>(atom_getobj(&value))) object_free(o);
}

// Plain values go through atom_text. An array's elements are turned to text one by one and joined
// by single spaces, so 1, 2 and 3 read "1 2 3" and an empty array gives an empty text.
juce::String LeafItem::getValueText() const
{
    if (atom_gettype(&value) != atomtype_obj) return dictview_rows::atom_text(value);
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(static_cast<t_atomarray *>(atom_getobj(&value)), &count, &atoms);
    juce::String text;
    for (t_atom_long i = 0; i < count; ++i) {
        if (i) text << " ";
        text << juce::String::fromUTF8(atom_string(&atoms[i]));
    }
    return text;
}

int LeafItem::getIndent() const
{
    return dictview_rows::indent_of(*this);
}

void LeafItem::paintItem(juce::Graphics &g, int rowWidth, int height)
{
    const int indent = getIndent();
    dictview_rows::paint_background(g, box, *this, indent, rowWidth, height);
    const juce::Font font = dictview_rows::regular_font();
    const juce::String key = getKeyText().substring(0, 511);
    g.setColour(dictview_rows::box_colour(box, "textcolor"));
    g.setFont(font);
    g.drawText(key, indent + 5, 0, rowWidth - indent - 5, height,
               juce::Justification::centredLeft, true);
    // Measured from the shortened key in the regular font, before the switch to bold, and rounded
    // up so the value never overlaps it. With indent 24 and a key 41.2 wide, the value starts at
    // 24 + 42 + 5 = 71.
    const int keyWidth = int(std::ceil(font.getStringWidthFloat(key)));
    // Bold only changes the style; the family is resolved once per row.
    g.setFont(font.withTypefaceStyle("Bold"));
    g.drawText(getValueText(), indent + keyWidth + 5, 0,
               juce::jmax(0, rowWidth - keyWidth - indent - 5), height,
               juce::Justification::centredLeft, true);
}

DictionaryViewComponent::DictionaryViewComponent(t_object *b) : box(b)
{
    root = std::make_unique<BranchItem>(box, "root", 0);
    tree = std::make_unique<juce::TreeView>(juce::String());
    tree->setIndentSize(0);
    tree->setDefaultOpenness(true);
    tree->setMultiSelectEnabled(false);
    tree->setRootItemVisible(false);
    // The root is never drawn, so the user could not open it; closed, it would hide all rows.
    root->setOpen(true);
    addAndMakeVisible(*tree);
    rebuild();
}

DictionaryViewComponent::~DictionaryViewComponent()
{
    // The tree view does not own its root item, so it must let go of it before the item is
    // destroyed.
    tree->setRootItem(nullptr);
    tree.reset();
    root.reset();
}

t_dictionary *DictionaryViewComponent::copyShown(t_object *box)
{
    // Looked up by name, not through the held pointer; the live dictionary's lock is held only
    // while it is copied.
    t_symbol *name = box ? dictview_getname(box) : nullptr;
    // The retain keeps the live dictionary in being while it is cloned and is matched by the
    // release below, whether or not the clone succeeds.
    t_dictionary *live = name ? dictobj_findregistered_retain(name) : nullptr;
    t_dictionary *copy = live ? dictionary_clone(live) : nullptr;
    if (live) dictobj_release(live);
    return copy;
}

void DictionaryViewComponent::rebuild()
{
    t_dictionary *copy = copyShown(box);
    rebuildFrom(copy);
    // The copy can go at once: the rows hold their own strings, atoms and arrays, and nothing in
    // it.
    if (copy) object_free(copy);
}

void DictionaryViewComponent::rebuildFrom(t_dictionary *d)
{
    // Taking the root out and giving it back lays the rows out at once, not on the toolkit's
    // next update, so what is asked or painted next sees them.
    tree->setRootItem(nullptr);
    // Deletes every old row, so pointers to rows do not outlive a rebuild. The root item itself
    // stays and keeps its open state; new branches open through the tree's default openness.
    root->clearSubItems();
    if (d) dictview_rows::add_dictionary(*root, box, d, 0);
    tree->setRootItem(root.get());
    // Counted even when there was no dictionary and the tree was left empty.
    ++rebuilds;
}

void DictionaryViewComponent::paint(juce::Graphics &g)
{
    // Shows wherever no row is drawn, such as below the last one; the rows paint over it.
    g.fillAll(dictview_rows::box_colour(box, "bgcolor"));
}

void DictionaryViewComponent::resized()
{
    tree->setBounds(getLocalBounds());
}
