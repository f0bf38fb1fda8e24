// SPDX-License-Identifier: GPL-3.0-or-later
/* The project tree's rows. Every message goes to the project object; null stands for none,
   and a non-null answer is the project's yes. */
#include "ui/widgets/lists/projecttree.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/colors/themecolour.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "patcher/document/drag/jdrag.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/menus/menuenum_internal.h"
#include "zol_attr.h"
#include "zol_charset.h"
#include "zol_filekind.h"
#include "zol_fontinfo.h"
#include "zol_jfont.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {
namespace projecttree_local {

// Height of a tree row before rounding, shared by the whole process: a change applies to the rows
// of every project tree, not to one view.
double rowHeight = 24.0;

juce::Colour theme(const char *name)
{
    return jcolor_themecolour(name, juce::Colour());
}

// Message arguments travel as pointers, so an integer is first brought to pointer width and then
// reinterpreted. Counts, screen coordinates and menu indices passed by value go through here.
void *arg(t_atom_long v)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(v));
}

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// Without a project the mode reads as 0, the mode in which item rows are set further in and can
// show a triangle.
t_atom_long view_mode(t_object *project)
{
    return project ? object_attr_getlong(project, sym("viewmode")) : 0;
}

// An interface font name ("Lato Heavy Italic") in the family and style the toolkit draws it in.
juce::Font ui_font(t_symbol *name, float height)
{
    // Both results start as null so that a missing answer can be told: without a family the full
    // name is used as the family, and without a style, or with an empty one, "Regular" is.
    t_symbol *family = nullptr, *style = nullptr;
    jfont_resolvefamily(name, &family, &style);
    const juce::String shape = style && style->s_name[0] ? style->s_name : "Regular";
    return juce::Font(juce::String::fromUTF8(family ? family->s_name : name->s_name), shape, height);
}

// The item's row fill: the selection (dimmed while the tree lacks the keyboard focus), else
// stripes by row.
juce::Colour item_background(juce::TreeViewItem &item)
{
    if (item.isSelected()) {
        const juce::Colour c = theme("inspector_selectedrow");
        juce::TreeView *tree = item.getOwnerView();
        // Passing true counts focus held by a child of the tree as the tree's own. Without focus
        // the alpha drops to 0x7F, about half, so whatever lies beneath shows through the
        // selection.
        return tree && tree->hasKeyboardFocus(true) ? c : c.withAlpha((juce::uint8)0x7F);
    }
    return theme(item.getRowNumberInTree() % 2 ? "refbar_stripe2" : "inspector_background");
}

// Draws through a temporary context laid over the JUCE one, with its origin moved to x, y. A null
// surface or a context that cannot be made draws nothing. The surface stays the caller's to
// release.
void draw_surface(juce::Graphics &g, t_jsurface *surface, float x, float y, int w, int h)
{
    if (!surface) return;
    const juce::AffineTransform at = juce::AffineTransform::translation(x, y);
    if (t_jgraphics *jg = jgraphics_create_for_graphics(g, &at, w, h)) {
        jgraphics_set_source_surface(jg, surface, 0, 0);
        jgraphics_paint(jg);
        jgraphics_destroy(jg);
    }
}

juce::Path triangle(float x1, float y1, float x2, float y2, float x3, float y3)
{
    juce::Path p;
    p.addTriangle(x1, y1, x2, y2, x3, y3);
    return p;
}

// The click turned into a screen point through the patcher view: the item's place in the
// tree less the scroll, plus the click.
juce::Point<int> click_on_screen(juce::TreeViewItem &item, ProjectViewComponent &component,
                                 const juce::MouseEvent &e)
{
    // The tree fills the component from its top left corner (see resized), so a position in the
    // tree is also one in the component. For a row at y 48 clicked 10 pixels down, the point's y
    // is 58.
    const juce::Point<int> at = item.getItemPosition(true).getPosition() + e.getPosition();
    // Preset to the unconverted point, which is what the menu gets if the conversion writes
    // nothing.
    int32_t sx = at.x, sy = at.y;
    patcherview_canvas_to_screen(component.getPatcherView(), at.x, at.y, &sx, &sy);
    return {sx, sy};
}

// Asks a menu (count, symbol atoms the project made) and opens it; the index chosen or -1.
int32_t ask_menu(ProjectViewComponent &component, juce::Point<int> screen, t_atom_long count,
                 t_atom *texts)
{
    std::vector<t_symbol *> names;
    for (t_atom_long i = 0; texts && i < count; ++i) names.push_back(atom_getsym(texts + i));
    // Ownership of the atoms passes to this function, so callers must not free them after the
    // call. The symbols collected above outlive the array because gensym's table holds them, not
    // the atoms.
    sysmem_freeptr(texts);
    // No entries gives the same -1 as a menu closed without a choice, so callers need only test
    // for an index of 0 or more.
    if (names.empty()) return -1;
    return component.chooseFromMenu((int32_t)names.size(), names.data(), screen.x, screen.y);
}

// Resets the process-wide drag and, when the project describes the row, gives it the drag
// source box: the description text of the drag, else empty.
juce::String drag_description(ProjectViewComponent &component, t_object *project,
                              t_symbol *category, t_symbol *name, bool header)
{
    t_object *drag = jdrag_get();
    if (!drag) return {};
    // The reset comes before the checks that can refuse the row, so a refused row also clears what
    // the previous drag left behind. An empty description tells the JUCE tree not to start a drag.
    jdrag_reset(drag);
    t_object *source = component.getDragSource();
    if (!source || !project || (header && !category)) return {};
    t_symbol *dragname = nullptr, *role = nullptr;
    if (!object_method(project, sym("getdragdescription"), category, name, &dragname, &role))
        return {};
    // The source box is one object reused by each drag of this component, so role and name are
    // both written every time, with an empty symbol where the project gave none; otherwise the
    // last row's values would remain.
    object_attr_setsym(source, sym("dragrole"), role ? role : sym(""));
    object_method(source, sym("setname"), dragname ? dragname : sym(""));
    if (header)
        jdrag_addprojectitem(drag, source);
    else
        jdrag_additem(drag, source, JDRAG_ITEM_KEPT);
    // The drag travels as text that encodes its pointer; drag_of turns it back on the receiving
    // side.
    return juce::String(jdrag_pointerstring(drag));
}

t_object *drag_of(const juce::DragAndDropTarget::SourceDetails &source)
{
    return jdrag_frompointerstring(source.description.toString().toRawUTF8());
}

// "dropfiles" with the names as atoms; a yes rebuilds the tree.
void drop_files(ProjectViewComponent &component, t_object *project, t_symbol *category,
                t_symbol *name, const juce::StringArray &files)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (stringarray_toatoms(files, &count, &atoms) != ZOL_ERR_NONE) return;
    // An empty file list still reaches the project, with count 0 and null atoms. A failed
    // conversion returned earlier, so the project never hears of that drop.
    const bool yes = project && object_method(project, sym("dropfiles"), category, name, arg(count), atoms);
    sysmem_freeptr(atoms);
    // The rebuild comes last, when the atoms are already freed and no argument is needed any more
    // but the component, which outlives its rows.
    if (yes) projectview_rebuild(&component);
}

}  // namespace projecttree_local
}  // namespace

namespace ptl = projecttree_local;

double projectview_rowheight() noexcept
{
    return ptl::rowHeight;
}

void projectview_setrowheight(double height) noexcept
{
    // NaN and the infinities are ignored and the previous height stays, since getItemHeight
    // converts the value to int, which is undefined for them.
    if (std::isfinite(height)) ptl::rowHeight = height;
}

// Makes one symbol atom for each name, in order. On success the caller owns the array and frees it
// with sysmem_freeptr; an empty list succeeds with count 0 and a null array.
t_zol_err stringarray_toatoms(const juce::StringArray &names, int32_t *count, t_atom **atoms) noexcept
{
    if (!count || !atoms) return ZOL_ERR_INVALID_PTR;
    *count = 0;
    *atoms = nullptr;
    if (names.isEmpty()) return ZOL_ERR_NONE;
    const t_zol_err err = atom_alloc_array(names.size(), count, atoms, nullptr);
    if (err != ZOL_ERR_NONE) return err;
    for (int i = 0; i < names.size(); ++i) {
        const char *text = names[i].toRawUTF8();
        bool wide = false;
        // The cast matters where char is signed: there a byte such as 0xC3 is negative and would
        // fail the comparison. Pure ASCII names skip the conversion, having no other form.
        for (const char *c = text; *c; ++c) wide = wide || (unsigned char)*c >= 0x80;
        t_symbol *s = nullptr;
        if (wide) {
            // Through UTF-16 and back: the way back gives the composed (NFC) form.
            if (char16_t *units = charset_utf8tounicode(text, nullptr)) {
                if (char *composed = charset_unicodetoutf8(units, 0, nullptr)) {
                    // Symbols are compared by address, so two spellings of one name would be two
                    // different symbols. An "e" followed by U+0301 is interned here as the single
                    // character U+00E9.
                    s = gensym(composed);
                    sysmem_freeptr(composed);
                }
                sysmem_freeptr(units);
            }
        }
        // If either conversion fails, the name is used as it came, so each atom of the array still
        // gets a symbol.
        atom_setsym(*atoms + i, s ? s : gensym(text));
    }
    return ZOL_ERR_NONE;
}

void projectview_rebuild(ProjectViewComponent *component) noexcept
{
    if (component) component->rebuild();
}

// Rows place their own icon, text and triangle, so the tree adds no indent and each row starts at
// x 0. The root only holds the categories and stays hidden. With single selection, looking at
// selected item 0 is enough to find the selection.
ProjectViewTreeView::ProjectViewTreeView(t_object *view) : juce::TreeView(juce::String()), patcherview(view)
{
    setIndentSize(0);
    setDefaultOpenness(true);
    setRootItemVisible(false);
    setMultiSelectEnabled(false);
    setColour(juce::TreeView::dragAndDropIndicatorColourId, ptl::theme("inspector_selectedrow"));
}

void ProjectViewTreeView::mouseDown(const juce::MouseEvent &e)
{
    // A right press ends here and never reaches the base class, even when the menu is not found;
    // then nothing opens.
    if (e.mods.isRightButtonDown()) {
        if (t_jmenu *menu = jmenu_lookup(ptl::sym("addprojectitem")))
            object_method(patcherview, ptl::sym("popupmenu"), menu, ptl::arg(e.getScreenX()),
                          ptl::arg(e.getScreenY()));
        return;
    }
    juce::TreeView::mouseDown(e);
}

// Only the root is made here, with a null category and marked as the whole project. The tree does
// not own it: JUCE leaves a root item to its caller, here the unique pointer.
ProjectViewComponent::ProjectViewComponent(t_object *view, t_object *source, t_object *owner)
    : patcherview(view), dragsource(source), project(owner), tree(view), menuChooser(jmenu_proxy_popup)
{
    root = std::make_unique<ProjectCategoryHeaderItem>(*this, owner, nullptr, true);
    tree.setRootItem(root.get());
    addAndMakeVisible(tree);
}

ProjectViewComponent::~ProjectViewComponent()
{
    // The tree holds a plain pointer to the root, so it must let go before the members are
    // destroyed, in whatever order that happens.
    tree.setRootItem(nullptr);
}

void ProjectViewComponent::resized()
{
    tree.setBounds(getLocalBounds());
}

// Goes through a replaceable function, at first jmenu_proxy_popup. With none set the answer is -1,
// which callers take as nothing chosen.
int32_t ProjectViewComponent::chooseFromMenu(int32_t count, t_symbol **names, int32_t x, int32_t y)
{
    return menuChooser ? menuChooser(count, names, patcherview, x, y) : -1;
}

ProjectItem::ProjectItem(ProjectViewComponent &c, t_object *p, t_symbol *cat, t_symbol *n)
    : component(c), project(p), category(cat), name(n)
{
}

// Tells the project which row is selected, so that it can find it again after the rows change. It
// must be sent before the row is deselected, because deselecting sends the project an empty
// selection.
void ProjectItem::regenerateCacheSelection()
{
    if (project) object_method(project, ptl::sym("regenerate_cacheselection"), category, name);
}

// Clears the selection before asking the project to delete, so that the project does not still
// hold the doomed item as selected when "deleteitem" arrives.
void ProjectItem::deleteItem()
{
    if (juce::TreeView *tree = getOwnerView()) {
        // Copied first: each deselection changes the selection being walked.
        std::vector<juce::TreeViewItem *> others;
        for (int i = 0; i < tree->getNumSelectedItems(); ++i)
            if (juce::TreeViewItem *item = tree->getSelectedItem(i); item != this) others.push_back(item);
        for (juce::TreeViewItem *item : others) item->setSelected(false, false, juce::sendNotification);
        // This row is deselected silently because the explicit itemSelectionChanged below reports
        // it. That call also covers a row that is in no tree or was not selected, so the project
        // hears of the empty selection either way.
        setSelected(false, false, juce::dontSendNotification);
        tree->repaint();
    }
    itemSelectionChanged(false);
    if (project) object_method(project, ptl::sym("deleteitem"), category, name);
}

// Negative, zero or positive in the manner of strcmp; a missing item or name counts as empty. With
// sort nonzero "a" against "b" gives -1, with sort 0 it gives 1. Case counts: "Z" comes before "a"
// when ascending.
int ProjectItem::compareNames(int8_t sort, ProjectItem *a, ProjectItem *b)
{
    const char *x = a && a->name ? a->name->s_name : "";
    const char *y = b && b->name ? b->name->s_name : "";
    // Byte order of UTF-8 is code-point order.
    const int c = std::strcmp(x, y);
    const int sign = c < 0 ? -1 : (c > 0 ? 1 : 0);
    return sort ? sign : -sign;
}

bool ProjectItem::mightContainSubItems()
{
    return getNumSubItems() > 0;
}

int ProjectItem::getItemHeight() const
{
    // Rounds to the nearest whole pixel, halves upward: 23.4 gives 23 and 24.5 gives 25. The tiny
    // addend lifts a height that arithmetic left just under a half, so 24.49999999 also gives 25.
    return (int)std::floor(ptl::rowHeight + 1.5e-8 + 0.5);
}

void ProjectItem::paintItem(juce::Graphics &g, int w, int h)
{
    JUCE_ASSERT_MESSAGE_THREAD  // the project changes its items on the main thread only
    char *given = nullptr;
    t_symbol *kind = nullptr;
    t_atom_long flags = 0;
    if (project) object_method(project, ptl::sym("getitemincategory"), category, name, &given, &kind, &flags);
    // An item the project has no text for is left wholly unpainted, without even a background.
    if (!given || !given[0]) return;
    char text[2048];
    // The text is copied because it belongs to the project, and cut to 2047 bytes. strncpy writes
    // no terminator when it fills the space, hence the next line.
    std::strncpy(text, given, sizeof text - 1);
    text[sizeof text - 1] = 0;

    t_jsurface *icon = kind ? filekind_nametoicon(kind) : nullptr;
    // A missing kind and a kind without an icon both fall back to the general file icon.
    if (!icon) icon = filekind_nametoicon(ptl::sym("file"));

    g.fillAll(ptl::item_background(*this));
    if (flags & 32) {
        g.setColour(juce::Colour(0xff8b0000u));
        g.drawRect(0, 0, w, h, 2);
    }
    const t_atom_long mode = ptl::view_mode(project);
    // Bit 2 fixes the row at the left position whatever the view mode. Icon and text move
    // together: 26 and 48 when fixed or in a nonzero mode, 36 and 58 in mode 0.
    const bool fixed = (flags & 2) != 0;
    ptl::draw_surface(g, icon, fixed || mode ? 26.0f : 36.0f, 4.0f, w, h);
    // Gives back the icon obtained above; it has to follow the drawing, since draw_surface only
    // borrows it.
    jgraphics_surface_destroy(icon);

    juce::Colour colour = ptl::theme("zolwindow_posttext");
    // Bit 16 wins over bit 8, so with flags 24 the row takes the warning colour, not the error
    // one.
    if (flags & 16)
        colour = ptl::theme("zolwindow_warningtext");
    else if (flags & 8)
        colour = ptl::theme("zolwindow_errortext");
    int x = 48;
    if (!fixed) {
        // Rows that are not fixed are dimmed to 70 percent, on top of whichever colour the flags
        // chose.
        colour = colour.withMultipliedAlpha(0.7f);
        x = mode ? 48 : 58;
    }
    g.setColour(colour);
    g.setFont(ptl::ui_font(fontname_forstyle(flags & 1 ? 1 : 0, flags & 4 ? 0 : 1), 13.0f));
    g.drawText(juce::String::fromUTF8(text), x, 0, w - x, h, juce::Justification::centredLeft, true);
}

void ProjectItem::paintOpenCloseButton(juce::Graphics &g, const juce::Rectangle<float> &area,
                                       juce::Colour, bool)
{
    // Only mode 0 leaves room for a triangle, and only rows with children need one.
    if (ptl::view_mode(project) || getNumSubItems() == 0) return;
    g.setColour(ptl::item_background(*this));
    g.fillRect(area);
    // The triangles are placed around the row's middle: at height 24, d is 12, and the open one
    // points down from y 10 to y 14. Their x positions, 10.5 to 16.5, lie inside the strip that
    // itemClicked takes as the toggle.
    const float d = area.getHeight() * 0.5f;
    g.setColour(juce::Colours::white);
    if (isOpen())
        g.strokePath(ptl::triangle(10.5f, d - 2, 13.5f, d + 2, 16.5f, d - 2), juce::PathStrokeType(1.0f));
    else
        g.strokePath(ptl::triangle(11.0f, d - 2.5f, 16.0f, d, 11.0f, d + 2.5f), juce::PathStrokeType(1.0f));
}

void ProjectItem::itemClicked(const juce::MouseEvent &e)
{
    // Repaints the whole tree, not this row alone, because the fill of the selected row also
    // depends on keyboard focus.
    if (juce::TreeView *tree = getOwnerView()) tree->repaint();
    if (!project) return;
    if (e.mods.isRightButtonDown()) {
        // The project writes through this pointer with no type check by the compiler, so the
        // variable's width must match what the message's handler writes. getItemAt uses an int32_t
        // for its own message.
        t_atom_long count = 0;
        t_atom *texts = nullptr;
        object_method(project, ptl::sym("getcontextualmenu"), category, name, &count, &texts);
        if (count <= 0) {
            // ask_menu frees the atoms on the other path; here it is not called, so they are freed
            // directly.
            sysmem_freeptr(texts);
            return;
        }
        const int32_t chosen = ptl::ask_menu(component, ptl::click_on_screen(*this, component, e), count, texts);
        if (chosen >= 0)
            object_method(project, ptl::sym("contextualmenuresult"), category, name, ptl::arg(chosen));
        return;
    }
    // With no indent the row itself handles the strip where the triangle is drawn. A click there
    // toggles the row and is still reported to the project below.
    if (e.x < 25) setOpen(!isOpen());
    object_method(project, ptl::sym("categoryitemclicked"), category, name);
}

void ProjectItem::itemDoubleClicked(const juce::MouseEvent &)
{
    if (project) object_method(project, ptl::sym("categoryitemdoubleclicked"), category, name);
}

// Deselection uses the same message with a null category and name, which is how the project learns
// that nothing is selected.
void ProjectItem::itemSelectionChanged(bool selected)
{
    if (!project) return;
    if (selected)
        object_method(project, ptl::sym("categoryitemselected"), category, name);
    else
        object_method(project, ptl::sym("categoryitemselected"), nullptr, nullptr);
}

juce::String ProjectItem::getTooltip()
{
    JUCE_ASSERT_MESSAGE_THREAD
    t_symbol *path = nullptr;
    if (project) object_method(project, ptl::sym("getitempathname"), category, name, &path);
    // A path the project did not give becomes an empty string, for which JUCE shows no tooltip.
    return path ? juce::String::fromUTF8(path->s_name) : juce::String();
}

juce::var ProjectItem::getDragSourceDescription()
{
    return ptl::drag_description(component, project, category, name, false);
}

void ProjectItem::filesDropped(const juce::StringArray &files, int)
{
    ptl::drop_files(component, project, category, name, files);
}

void ProjectItem::itemDropped(const juce::DragAndDropTarget::SourceDetails &source, int)
{
    t_object *drag = ptl::drag_of(source);
    if (!drag || !project) return;
    ProjectItem *deselected = nullptr;
    if (juce::TreeView *tree = getOwnerView())
        if (auto *first = dynamic_cast<ProjectItem *>(tree->getSelectedItem(0))) {
            // The order matters: the project must note the selection before the deselection
            // reports an empty one. A selected category header fails the cast and is left as it
            // is.
            first->regenerateCacheSelection();
            first->setSelected(false, false, juce::sendNotification);
            deselected = first;
        }
    if (object_method(project, ptl::sym("item_dragdrop"), category, name, drag)) projectview_rebuild(&component);
    if (deselected) object_method(project, ptl::sym("regenerate_restoreselection"));
}

// Serves both as a category's header and, with whole set and a null category, as the hidden root
// that stands for the entire project.
ProjectCategoryHeaderItem::ProjectCategoryHeaderItem(ProjectViewComponent &c, t_object *p,
                                                     t_symbol *cat, bool w)
    : component(c), project(p), category(cat), whole(w)
{
}

// Asks the project afresh at each call, so the answer follows its current order. An index outside
// the list gives null: with three items, index 3, the place after the last row, names no item.
t_symbol *ProjectCategoryHeaderItem::getItemAt(int index)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (!project) return nullptr;
    t_symbol *found = nullptr;
    // Here zero means success, unlike the drop messages, where a nonzero answer is the yes.
    if (!object_method(project, ptl::sym("getitemsforcategory"), category, &count, &atoms)) {
        if (atoms && index >= 0 && index < count) found = atom_getsym(atoms + index);
    }
    sysmem_freeptr(atoms);
    return found;
}

void ProjectCategoryHeaderItem::paintItem(juce::Graphics &g, int w, int h)
{
    if (w == 0 || h == 0) return;
    g.fillAll(ptl::theme("inspector_header_background"));
    g.setColour(ptl::theme("inspector_headerline"));
    g.fillRect(0, 0, w, 1);
    // Without a category only the band and its line are drawn.
    if (!category || !project) return;
    t_symbol *text = nullptr;
    object_method(project, ptl::sym("getcategoryheadername"), category, &text);
    if (!text || !text->s_name[0]) return;
    g.setColour(ptl::theme("zolwindow_posttext"));
    g.setFont(juce::Font(juce::String::fromUTF8(fontname_default()->s_name), 15.0f, juce::Font::bold));
    g.drawText(juce::String::fromUTF8(text->s_name), 29, 0, w - 29, h - 1, juce::Justification::centredLeft, true);
}

void ProjectCategoryHeaderItem::paintOpenCloseButton(juce::Graphics &g, const juce::Rectangle<float> &area,
                                                     juce::Colour, bool)
{
    // Covers the area with the header's own colour first, so that turning the triangle leaves no
    // trace of its former shape.
    g.setColour(ptl::theme("inspector_header_background"));
    g.fillRect(area);
    const float d = area.getHeight() * 0.5f;
    g.setColour(juce::Colours::white);
    if (isOpen())
        g.fillPath(ptl::triangle(9.0f, d - 4, 13.5f, d + 4, 18.0f, d - 4));
    else
        g.fillPath(ptl::triangle(10.0f, d - 4.5f, 17.0f, d, 10.0f, d + 4.5f));
}

void ProjectCategoryHeaderItem::itemClicked(const juce::MouseEvent &e)
{
    if (!project) return;
    if (e.mods.isRightButtonDown()) {
        // The root has no category and so no menu of its own.
        if (!category) return;
        t_atom_long count = 0;
        t_atom *texts = nullptr;
        object_method(project, ptl::sym("getheadercontextualmenu"), category, &count, &texts);
        if (count <= 0) {
            sysmem_freeptr(texts);
            return;
        }
        const int32_t chosen = ptl::ask_menu(component, ptl::click_on_screen(*this, component, e), count, texts);
        if (chosen >= 0) object_method(project, ptl::sym("headercontextualmenuresult"), category, ptl::arg(chosen));
        return;
    }
    if (e.x < 25) setOpen(!isOpen());
    // The null fills the place where an item's message would carry its name.
    if (category) object_method(project, ptl::sym("headeritemclicked"), category, nullptr);
}

void ProjectCategoryHeaderItem::itemSelectionChanged(bool selected)
{
    // Only selection is reported. Unlike an item row, a header sends nothing when it is
    // deselected.
    if (selected && project) object_method(project, ptl::sym("headeritemselected"), category, nullptr);
}

juce::var ProjectCategoryHeaderItem::getDragSourceDescription()
{
    // The category's first item goes along with the header's drag; for an empty category it is
    // null and the project decides whether that can be dragged.
    t_symbol *first = category ? getItemAt(0) : nullptr;
    return ptl::drag_description(component, project, category, first, true);
}

bool ProjectCategoryHeaderItem::isInterestedInFileDrag(const juce::StringArray &files)
{
    // The root takes files without asking, so a drop that no category claims can still reach the
    // project.
    if (whole) return true;
    if (!project) return false;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (stringarray_toatoms(files, &count, &atoms) != ZOL_ERR_NONE) return false;
    // No insert position is known while the files merely hover, so the category's first item
    // stands in for the place.
    const bool yes = object_method(project, ptl::sym("candropfiles"), category, getItemAt(0), ptl::arg(count), atoms);
    sysmem_freeptr(atoms);
    return yes;
}

void ProjectCategoryHeaderItem::filesDropped(const juce::StringArray &files, int insertIndex)
{
    if (whole)
        ptl::drop_files(component, project, nullptr, nullptr, files);
    else
        ptl::drop_files(component, project, category, getItemAt(insertIndex), files);
}

bool ProjectCategoryHeaderItem::isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails &source)
{
    // The root accepts files only; a drag of project items needs a category to land in.
    if (whole || !project) return false;
    t_object *drag = ptl::drag_of(source);
    return drag && object_method(project, ptl::sym("item_acceptsdrag"), category, getItemAt(0), drag);
}

void ProjectCategoryHeaderItem::itemDropped(const juce::DragAndDropTarget::SourceDetails &source, int insertIndex)
{
    if (whole || !project) return;
    t_object *drag = ptl::drag_of(source);
    if (!drag) return;
    if (object_method(project, ptl::sym("item_dragdrop"), category, getItemAt(insertIndex), drag))
        projectview_rebuild(&component);
}
