// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot list's model, list, rename label and component. Every answer is asked of the
   box's referenced object when the list wants it, so a snapshot added, renamed or removed
   elsewhere shows on the next update. The referenced object may go away while listed: it is
   asked only while the live-object registry still knows it. Renames and moves reach it inside
   an event context naming it, so the undo record of the edit finds the object it changed. */
#include "ui/windows/toolwindows/snapshotlistview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/colors/themecolour.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "kernel/object/objects/liveobject_check.h"
#include "patcher/document/drag/jdrag.h"
#include "ui/windows/menus/menuenum_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_fontinfo.h"
#include "zol_jgraphics.h"
#include "zol_jsvg.h"

namespace {
namespace snapshotlistmodel_local {

constexpr int32_t renameKind = 2;       // the edit kind of the snapshot renames and moves
constexpr int32_t renameVariant = 772;  // their variant within it
constexpr int iconStrip = 42;           // x where the embed circle starts
constexpr int embedStrip = 54;          // x where the name starts

struct Fallback {
    const char *name;
    juce::uint32 argb;
};
// What the list paints with under an interface file that does not name its colours.
constexpr Fallback fallbacks[] = {
    {"inspector_background", 0xFFF7F7F7u},        {"inspector_selectedrow", 0xFF9EC2EDu},
    {"inspector_header_background", 0xFFDBDBDBu}, {"inspector_headerline", 0xFFB3B3B3u},
    {"refbar_stripe2", 0xFFEBEBEBu},              {"zolwindow_posttext", 0xFF1A1A1Au},
    {"toolbar_disabled_inactive", 0xFF999999u},   {"toolbar_enabled_modified", 0xFFD9731Au},
};

// The table supplies only the fallback; the theme's own colour wins when it has one. A name
// missing from the table falls back to JUCE's default colour, transparent black, so a newly used
// name needs its own row here to stay visible.
juce::Colour theme(const char *name)
{
    juce::Colour otherwise;
    for (const Fallback &f : fallbacks)
        if (std::strcmp(f.name, name) == 0) otherwise = juce::Colour(f.argb);
    return jcolor_themecolour(name, otherwise);
}

// JUCE keeps channels as 0 to 255 and the drawing calls take 0 to 1: red 0x9E (158) becomes about
// 0.62.
t_jrgba rgba_of(juce::Colour c)
{
    return {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()};
}

// Sends a message without arguments and reads the pointer-sized result as an integer. A null
// object, a missing method and a real answer of zero all come back as 0.
t_atom_long ask(t_object *o, const char *message)
{
    if (!o || !zgetfn(o, gensym(message))) return 0;
    return static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(object_method(o, gensym(message))));
}

// As ask, with one index. The index is widened to pointer size before the cast, because the
// untyped call passes its arguments as pointers.
t_atom_long ask_at(t_object *o, const char *message, int index)
{
    if (!o || !zgetfn(o, gensym(message))) return 0;
    return static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(
        object_method(o, gensym(message), reinterpret_cast<void *>(static_cast<t_ptr_int>(index)))));
}

// Does nothing for a null owner or an unknown message, which lets the key and double-click
// handlers call it without testing the owner first.
void tell(t_object *owner, const char *message)
{
    if (owner && zgetfn(owner, gensym(message))) object_method(owner, gensym(message));
}

// Sends ref a message inside the edit context that names it.
void send_in_context(t_object *ref, const char *message, int32_t ac, t_atom *av)
{
    // Without a context the message is still sent, just not inside one. Set and end are both
    // guarded by the same test so that they stay paired.
    t_eventcontext *context = eventcontext_new(renameKind, renameVariant, 0, ref);
    if (context) eventcontext_set(context);
    object_method_typed(ref, gensym(message), ac, av, nullptr);
    if (context) eventcontext_end();  // back to the context the record was made under
}

// scale divides the row height to give the drawn size, so a larger scale means a smaller icon.
struct IconSpec {
    const char *file;
    double scale;
    const char *black;  // the colour the file's black becomes
    const char *white;  // the colour its white becomes
};
// getRowContent picks icons by position, so the order is fixed: 0 the current snapshot when valid,
// 1 the other rows, 2 the current one when not valid, then filled circles for even and odd rows,
// then hollow ones for even and odd. The white of each circle is the stripe colour of the rows it
// sits on, so its inside blends with the row.
constexpr IconSpec iconSpecs[7] = {
    {"cp_triangle_fill.svg", 2.25, "zolwindow_posttext", "zolwindow_posttext"},
    {"cp_triangle_fill.svg", 2.25, "toolbar_disabled_inactive", "toolbar_disabled_inactive"},
    {"cp_triangle_fill.svg", 2.25, "toolbar_enabled_modified", "toolbar_enabled_modified"},
    {"filledcircle.svg", 3.0, "zolwindow_posttext", "refbar_stripe2"},
    {"filledcircle.svg", 3.0, "zolwindow_posttext", "inspector_background"},
    {"circle.svg", 3.0, "zolwindow_posttext", "refbar_stripe2"},
    {"circle.svg", 3.0, "zolwindow_posttext", "inspector_background"},
};

// Renders one icon into a square transparent image. A file that does not load gives an invalid
// image, which getRowContent tests for with isValid.
juce::Image draw_icon(const IconSpec &spec, int side)
{
    t_jsvg *svg = nullptr;
    // The drawing comes from a cache and is not destroyed here; what is destroyed below is the
    // recoloured copy.
    jsvg_load_cached(gensym(spec.file), &svg);
    if (!svg) return {};
    t_jsvg_remap *remap = jsvg_remap_create(svg);
    t_jsvg *drawing = nullptr;
    const t_jrgba black = {0, 0, 0, 1}, white = {1, 1, 1, 1};
    const t_jrgba a = rgba_of(theme(spec.black)), b = rgba_of(theme(spec.white));
    if (remap) {
        // Recolouring yields a separate drawing. If no remap could be made, drawing stays null and
        // the file is painted in its own colours.
        jsvg_remap_addcolor(remap, &black, &a);
        jsvg_remap_addcolor(remap, &white, &b);
        jsvg_remap_perform(remap, &drawing);
    }
    juce::Image image(juce::Image::ARGB, side, side, true);
    t_jsurface *surface = jsurface_create_for_image(image);
    t_jgraphics *g = surface ? jgraphics_create(surface) : nullptr;
    if (g) {
        // The icon is centred across and sits 4 pixels above the centre. With side 18 and scale
        // 2.25, d is 8 and o is 9 - 4 = 5, so it is drawn at (5, 1), 8 pixels square.
        const int d = (int)(side / spec.scale), o = (int)(side * 0.5 - d * 0.5);
        jgraphics_set_source_jrgba(g, &a);
        jgraphics_draw_jsvg(g, drawing ? drawing : svg, {(double)o, (double)(o - 4), (double)d, (double)d},
                            0, 1.0);
        jgraphics_destroy(g);
    }
    jgraphics_surface_destroy(surface);
    jsvg_destroy(drawing);
    jsvg_remap_destroy(remap);
    return image;
}

}  // namespace snapshotlistmodel_local
}  // namespace

namespace slm = snapshotlistmodel_local;

// Both colours fall back to fully transparent, so a theme without them shows no label background
// and no selection highlight.
SnapshotLabel::SnapshotLabel(const juce::String &name, const juce::String &text, t_object *o)
    : juce::Label(name, text), owner(o)
{
    setColour(juce::Label::backgroundColourId, juce::Colour(jcolor_themecolour(
                                                   "inspector_texteditor_background", juce::Colour(0u))));
    setColour(juce::TextEditor::highlightColourId,
              jcolor_themecolour("inspector_selection", juce::Colour(0u)));
}

// Lays the label over the name part of its row, with a 2 pixel margin above, below and at the
// right. In a row at x 0 that is 250 wide and 20 high, an indent of 54 gives (54, 2, 194, 16). A
// row narrower than the indent gives width 0, not a negative one.
void SnapshotLabel::resized()
{
    if (juce::Component *parent = getParentComponent()) {
        const juce::Rectangle<int> want(parent->getX() + indent, 2,
                                        std::max(0, parent->getWidth() - indent - 2),
                                        std::max(0, parent->getHeight() - 4));
        // setBounds calls resized again when the size changes. The comparison ends that recursion:
        // the nested call finds the bounds already right and goes on to size the text editor.
        if (getBounds() != want) {
            setBounds(want);
            return;
        }
    }
    if (juce::TextEditor *editor = getCurrentTextEditor()) editor->setBounds(getLocalBounds());
}

// Runs when the list puts the label into a row and again when it is taken out. The bounds are
// settled before the editor opens, so that it opens at the right size.
void SnapshotLabel::parentHierarchyChanged()
{
    juce::Label::parentHierarchyChanged();
    if (!getParentComponent()) return;
    resized();
    if (isShowing()) showEditor();  // an editor takes the keyboard focus, which needs a window
}

void SnapshotLabel::editorAboutToBeHidden(juce::TextEditor *editor)
{
    // What was not committed by Return or focus loss is dropped, not taken.
    if (editor) editor->setText(getText(), false);
    juce::Label::editorAboutToBeHidden(editor);
    // -1 is the owner's value for "no row is being edited"; refreshComponentForRow then stops
    // offering the label. A label outside any row leaves the attribute alone.
    if (getParentComponent() && owner) object_attr_setlong(owner, gensym("rowtoedit"), -1);
}

// A JUCE timer repeats until stopped, so it is stopped first to act once for each start. It then
// ends the edit the same way the label does.
void IconTimer::timerCallback()
{
    stopTimer();
    if (t_object *owner = model.getOwner()) object_attr_setlong(owner, gensym("rowtoedit"), -1);
}

// The icons are drawn once here at the current row height and theme colours; a change of either
// shows only after buildIcons runs again.
SnapshotListBoxModel::SnapshotListBoxModel(t_object *o)
    : owner(o), label(new SnapshotLabel({}, {}, o)), iconTimer(*this), menuChooser(jmenu_proxy_popup)
{
    buildIcons();
}

// A label sitting in a row belongs to that row's component, which deletes it, so the model deletes
// only a label without a parent. Deleting it in both places would free it twice.
SnapshotListBoxModel::~SnapshotListBoxModel()
{
    iconTimer.stopTimer();
    if (label && !label->getParentComponent()) delete label.getComponent();
}

// The member turns null by itself when the component is deleted, so callers go through here and do
// not keep the pointer. A fresh label has no text, font or indent; refreshComponentForRow sets all
// three each time.
SnapshotLabel &SnapshotListBoxModel::theLabel()
{
    if (!label) label = new SnapshotLabel({}, {}, owner);  // its row was deleted with it
    return *label;
}

// The label holds its own copy of the owner pointer, so both must be cleared. Afterwards
// referenced() answers null, the list has no rows and tell does nothing.
void SnapshotListBoxModel::forgetOwner()
{
    owner = nullptr;
    if (label) label->forgetOwner();
}

// Fills icons by index from iconSpecs, so that table must have an entry for each slot.
void SnapshotListBoxModel::buildIcons()
{
    const int side = getRowHeight();
    for (size_t i = 0; i < icons.size(); ++i) icons[i] = slm::draw_icon(slm::iconSpecs[i], side);
}

// There is one section, whatever index is asked for. An interned symbol serves as its handle
// because the same text gives the same pointer every time.
void *SnapshotListBoxModel::getSection(int)
{
    return gensym("Snapshots");
}

// No owner, no reference and a reference no longer registered all answer null, so callers need one
// test. Fetch it anew for each use; a kept pointer would miss the registry check.
t_object *SnapshotListBoxModel::referenced() const
{
    JUCE_ASSERT_MESSAGE_THREAD  // the box and its referenced object change on the main thread only
    if (!owner) return nullptr;
    t_object *ref = static_cast<t_object *>(object_attr_getobj(owner, gensym("refobject")));
    return ref && liveobject_check(ref) ? ref : nullptr;
}

// One row more than there are snapshots, the last being "New...": with 3 snapshots, rows 0 to 2
// are snapshots and row 3 is "New...". Without a referenced object there are no rows, not even
// that one. The clamp turns a negative count into 0 and keeps the sum well inside int.
int SnapshotListBoxModel::getNumRowsInSection(void *)
{
    t_object *ref = referenced();
    if (!ref) return 0;
    const t_atom_long n = slm::ask(ref, "getnumsnapshots");
    return (int)std::clamp<t_atom_long>(n, 0, 1 << 20) + 1;
}

// Asks for the count again on each call, so the answer moves as snapshots come and go. Without a
// referenced object it is false for any row.
bool SnapshotListBoxModel::isNewRow(int row)
{
    return referenced() && row == getNumRowsInSection(nullptr) - 1;
}

juce::Font SnapshotListBoxModel::getFont(void *, int)
{
    return juce::Font(juce::String::fromUTF8(fontname_default()->s_name), 13.0f, juce::Font::plain);
}

juce::Colour SnapshotListBoxModel::getSectionHeaderBackgroundColour(void *, bool)
{
    return slm::theme("inspector_background");
}

juce::Colour SnapshotListBoxModel::getSectionHeaderTextColour(void *, bool)
{
    return slm::theme("zolwindow_posttext");
}

juce::Colour SnapshotListBoxModel::getRowTextColour(void *, int, bool)
{
    return slm::theme("zolwindow_posttext");
}

// Even rows take refbar_stripe2 and odd ones inspector_background; the circle icons rely on this
// pairing. A selected row is painted at about half opacity (0x7f of 0xff) while the owner is not
// focused.
juce::Colour SnapshotListBoxModel::getRowBackgroundColour(void *, int row, bool selected)
{
    if (selected) {
        const juce::Colour c = slm::theme("inspector_selectedrow");
        const bool focused = owner && object_attr_getlong(owner, gensym("focused")) != 0;
        return focused ? c : c.withAlpha((juce::uint8)0x7f);
    }
    return slm::theme(row % 2 ? "inspector_background" : "refbar_stripe2");
}

// Outputs are cleared first so that each early return leaves a blank row. "New..." goes into text
// while a snapshot's name goes into detail. second may be null, and then no circle is chosen.
void SnapshotListBoxModel::getRowContent(void *, int row, juce::Image &icon, juce::Image *second,
                                         juce::String &text, juce::String &detail)
{
    icon = {};
    if (second) *second = {};
    text.clear();
    detail.clear();
    t_object *ref = referenced();
    if (!ref) return;
    if (isNewRow(row)) {
        text = "New...";
        return;
    }
    // A missing method, a null symbol and a symbol without text all end as an empty name.
    auto *name = reinterpret_cast<t_symbol *>(
        zgetfn(ref, gensym("getsnapshotname"))
            ? object_method(ref, gensym("getsnapshotname"),
                            reinterpret_cast<void *>(static_cast<t_ptr_int>(row)))
            : nullptr);
    detail = juce::String::fromUTF8(name && name->s_name ? name->s_name : "");
    // icons[0] doubles as the test for whether the triangle could be drawn. The current row takes
    // icons[0] when the snapshot is valid; when it is not, icons[2], or icons[0] again if that one
    // failed to draw.
    if (row != slm::ask(ref, "getcurrentsnapshot") || !icons[0].isValid()) icon = icons[1];
    else if (object_attr_getlong(ref, gensym("snapshotvalid")) != 0) icon = icons[0];
    else icon = icons[2].isValid() ? icons[2] : icons[0];
    // The circles are all or nothing: if one of the four failed to draw, no row shows a circle, so
    // that a row does not look different merely for want of an image.
    const bool circles = std::all_of(icons.begin() + 3, icons.end(),
                                     [](const juce::Image &i) { return i.isValid(); });
    if (!second || !circles) return;
    // Embedded row 2 takes icons[3] and embedded row 3 takes icons[4]; a row 5 that is not
    // embedded takes icons[6].
    const bool embedded = slm::ask_at(ref, "getembedsnapshot", row) != 0;
    *second = icons[(size_t)(embedded ? (row % 2 ? 4 : 3) : (row % 2 ? 6 : 5))];
}

bool SnapshotListBoxModel::paintSectionHeader(void *section, juce::Graphics &g, int width,
                                              int height, bool)
{
    g.fillAll(slm::theme("inspector_header_background"));
    g.setColour(slm::theme("inspector_headerline"));
    g.fillRect(0, 0, width, 1);
    g.setFont(juce::Font(juce::String::fromUTF8(fontname_default()->s_name), 15.0f, juce::Font::bold));
    g.setColour(slm::theme("zolwindow_posttext"));
    // The title starts at x 26; a narrower header would give the text a zero or negative width, so
    // it is left out.
    if (width > 26)
        g.drawText(getSectionHeaderText(section), 26, 0, width - 26, height,
                   juce::Justification::centredLeft, true);
    return true;
}

// Paints the row's content, then the drop line during a drag. insertionindex and draggedrow are
// both -1 when nothing is dragged or the owner is gone, and the method then returns before the
// line.
bool SnapshotListBoxModel::paintRow(void *section, int row, juce::Graphics &g, int width,
                                    int height, bool selected)
{
    const t_atom_long k = owner ? object_attr_getlong(owner, gensym("insertionindex")) : -1;
    const t_atom_long j = owner ? object_attr_getlong(owner, gensym("draggedrow")) : -1;
    juce::Image icon, second;
    juce::String text, detail;
    getRowContent(section, row, icon, &second, text, detail);
    g.setColour(getRowBackgroundColour(section, row, selected));
    paint_listrow_text(g, width, height, getFont(section, row), &icon, &second, text, detail, false);
    if (k < 0) return true;
    g.setColour(juce::Colour(0xff4682b4u));
    // The line marks the gap above row k, and is not drawn on the dragged row's own top edge. A
    // drop after the last row has no row below to draw it, so "New..." draws it at its bottom:
    // with 3 snapshots, k = 1 marks the top of row 1 and k = 4 the bottom of row 3.
    if (row == k && k != j) g.drawLine(0.0f, 1.0f, (float)width, 1.0f, 2.0f);
    else if (isNewRow(row) && k == getNumRowsInSection(section))
        g.drawLine(0.0f, (float)height - 1.0f, (float)width, (float)height - 1.0f, 2.0f);
    return true;
}

// The x position decides the action: below 42 the snapshot is restored, 42 to 53 flips its
// embedding, and from 54 on the name is selected or its menu opened. The position is rounded
// first, so 41.6 counts as 42. Which button was pressed matters only in the name part.
void SnapshotListBoxModel::rowClicked(void *section, int row, const juce::MouseEvent &e)
{
    if (!owner) return;
    if (isNewRow(row)) {
        slm::tell(owner, "addsnapshot");
        return;
    }
    const int x = juce::roundToInt(e.position.x);
    t_object *ref = referenced();
    if (x < slm::iconStrip) {
        slm::tell(owner, "doubleclicked");
    } else if (x < slm::embedStrip) {
        if (!ref) return;
        // Reads the present state and sends its opposite, so each click flips it.
        const t_atom_long embedded = slm::ask_at(ref, "getembedsnapshot", row);
        if (zgetfn(ref, gensym("setembedsnapshot")))
            object_method(ref, gensym("setembedsnapshot"),
                          reinterpret_cast<void *>(static_cast<t_ptr_int>(row)),
                          reinterpret_cast<void *>(static_cast<t_ptr_int>(embedded ? 0 : 1)));
    } else if (!e.mods.isRightButtonDown()) {
        // Any rename under way is ended before the click makes its row the selected one.
        object_attr_setlong(owner, gensym("rowtoedit"), -1);
        rowSelected(section, row);
    } else {
        popupMenu(row, e);
    }
}

// Needs a non-null owner, which rowClicked has checked. The first six entries send messages that
// carry no row; row itself serves only the embed entry's wording and the file lookup.
void SnapshotListBoxModel::popupMenu(int row, const juce::MouseEvent &e)
{
    t_object *ref = referenced();
    const bool embedded = ref && slm::ask_at(ref, "getembedsnapshot", row) != 0;
    t_symbol *names[7] = {gensym("Restore Snapshot"), gensym("Snapshot"), gensym("Add Snapshot"),
                          gensym(embedded ? "Unembed Snapshot" : "Embed Snapshot"),
                          gensym("Rename Snapshot"), gensym("Delete Snapshot"),
                          gensym("Show in Explorer")};
    // The panel is checked against the registry before it is asked for its view. Without a view,
    // the owner box is what the menu is opened for.
    t_object *panel = static_cast<t_object *>(object_attr_getobj(owner, gensym("owner")));
    t_object *view = panel && liveobject_check(panel) ? static_cast<t_object *>(object_attr_getobj(panel, gensym("patcherview")))
                                                      : nullptr;
    const juce::Point<int> screen = e.getScreenPosition();
    int32_t sx = screen.x, sy = screen.y;
    // The event's own screen position is the default; a view that can convert coordinates
    // overwrites both values from the position within the top-level component.
    if (view && zgetfn(view, gensym("canvastoscreen"))) {
        const juce::Point<float> at = e.getEventRelativeTo(e.eventComponent->getTopLevelComponent()).position;
        object_method(view, gensym("canvastoscreen"), (double)at.x, (double)at.y, &sx, &sy);
    }
    // The answer is an index into names, so names and messages must keep the same order: entry 3,
    // the embed entry, sends toggleembedsnapshot. -1 stands for no choice and matches neither test
    // below.
    const int32_t chosen = menuChooser ? menuChooser(7, names, view ? view : owner, sx, sy) : -1;
    static const char *const messages[6] = {"doubleclicked",          "snapshotselected",
                                            "addsnapshot",            "toggleembedsnapshot",
                                            "renameselectedsnapshot", "deleteselectedsnapshot"};
    if (chosen >= 0 && chosen < 6) {
        slm::tell(owner, messages[chosen]);
        return;
    }
    if (chosen != 6 || !ref || !zgetfn(ref, gensym("getfileinfo"))) return;
    t_symbol *name = nullptr;
    int16_t path = 0;
    // A result of 0 means that name and path were filled in; any other result, or a null name,
    // ends here with nothing shown.
    const t_ptr_int found = reinterpret_cast<t_ptr_int>(
        object_method(ref, gensym("getfileinfo"), reinterpret_cast<void *>(static_cast<t_ptr_int>(row)),
                      &name, &path));
    if (found != 0 || !name) return;
    // The workspace object is made for this one message and freed straight after.
    auto *workspace = static_cast<t_object *>(object_new(gensym("nobox"), gensym("workspace")));
    if (!workspace) return;
    t_atom args[2];
    atom_setlong(&args[0], path);
    atom_setsym(&args[1], name);
    object_method_typed(workspace, gensym("revealinfinder"), 2, args, nullptr);
    object_free(workspace);
}

// "New..." is skipped because rowClicked has already added a snapshot for the click.
void SnapshotListBoxModel::rowDoubleClicked(void *, int row, const juce::MouseEvent &)
{
    if (!isNewRow(row)) slm::tell(owner, "renameselectedsnapshot");
}

// Records the row on the owner and has the panel refresh its commands, which depend on the
// selection. "New..." is not recorded, so the previous value stays. syncSelection passes -1 for no
// snapshot, and that is recorded.
void SnapshotListBoxModel::rowSelected(void *, int row)
{
    if (!owner || isNewRow(row)) return;
    object_attr_setlong(owner, gensym("lastselectedrow"), row);
    t_object *panel = static_cast<t_object *>(object_attr_getobj(owner, gensym("owner")));
    if (panel && liveobject_check(panel)) slm::tell(panel, "refreshcommands");
}

void SnapshotListBoxModel::deleteKeyPressed(void *, int row)
{
    if (!isNewRow(row)) slm::tell(owner, "deleteselectedsnapshot");
}

// Return on a snapshot sends the same message as the menu's "Restore Snapshot"; on "New..." it
// adds one.
void SnapshotListBoxModel::returnKeyPressed(void *, int row)
{
    slm::tell(owner, isNewRow(row) ? "addsnapshot" : "doubleclicked");
}

// Places and removes the rename label, and also commits the rename. A row that already holds a
// component first has the label's text sent as the name of editRow, then gives the component up;
// only then is it decided whether this row is to show the label. Returning null leaves the row
// without a component.
juce::Component *SnapshotListBoxModel::refreshComponentForRow(void *section, int row, bool selected,
                                                              juce::Component *existing)
{
    t_object *ref = referenced();
    if (ref && isNewRow(row)) {
        if (existing == label.getComponent()) {
            if (juce::Component *parent = label->getParentComponent())
                parent->removeChildComponent(label.getComponent());
        } else {
            delete existing;
        }
        return nullptr;
    }
    if (existing) {
        // The name goes to editRow, not to row, because the list may by now be using this
        // component for another row. getText gives the label's committed text, not what is still
        // being typed in an open editor.
        if (editRow >= 0 && ref) {
            t_atom args[2];
            atom_setlong(&args[0], editRow);
            atom_setsym(&args[1], gensym(theLabel().getText().toRawUTF8()));
            slm::send_in_context(ref, "setsnapshotname", 2, args);
        }
        // The label is taken out of its row but not deleted, since the model uses it again for the
        // next rename.
        if (existing == label.getComponent()) {
            if (juce::Component *parent = label->getParentComponent())
                parent->removeChildComponent(label.getComponent());
        } else {
            delete existing;  // not ours: the list hands back only what it was given
        }
        // Without this reset, a later refresh would send the old text once more as a new name.
        editRow = -1;
    }
    const t_atom_long edit = owner ? object_attr_getlong(owner, gensym("rowtoedit")) : -1;
    // The label appears only in the row named by rowtoedit, and only while that row is selected.
    if (edit < 0 || edit != row || !selected) return nullptr;
    SnapshotLabel &editor = theLabel();
    editor.setFont(getFont(section, row));
    auto *name = reinterpret_cast<t_symbol *>(
        ref && zgetfn(ref, gensym("getsnapshotname"))
            ? object_method(ref, gensym("getsnapshotname"),
                            reinterpret_cast<void *>(static_cast<t_ptr_int>(row)))
            : nullptr);
    // The label starts from the name the object has now; no notification is sent, so filling it in
    // does not count as an edit.
    editor.setText(juce::String::fromUTF8(name && name->s_name ? name->s_name : ""),
                   juce::dontSendNotification);
    // Set before the list gives the label a parent, because parentHierarchyChanged lays it out
    // with this indent as soon as that happens.
    editor.setIndent(slm::embedStrip);
    editRow = row;
    return &editor;
}

// Notes the first selected row as the dragged one; mouseDrag and mouseUp act on that attribute,
// not on the drag object. The drag is reset before the owner is added, so it carries nothing from
// an earlier drag.
juce::String SnapshotListBoxModel::getDragDescription(void *, const juce::SparseSet<int> &rows)
{
    if (!owner) return {};
    object_attr_setlong(owner, gensym("draggedrow"), rows.isEmpty() ? -1 : rows[0]);
    t_object *drag = jdrag_get();
    if (!drag) return {};
    jdrag_reset(drag);
    jdrag_additem(drag, owner, JDRAG_ITEM_KEPT);
    return juce::String::fromUTF8(jdrag_pointerstring(drag));
}

// Stops the keyboard selection at the last snapshot: when the next row is "New...", the call
// returns and the selection stays put.
void SnapshotListBox::selectNextSelectableRow()
{
    const int next = getSelectedRow() + 1;
    const Place p = rowToItem(next);
    if (p.item && !p.header && snapshots->isNewRow(p.index)) return;
    HierarchicalListBox::selectNextSelectableRow();
}

// Keeps "New..." from staying selected and reports the resulting row to the model. List rows count
// the header and Place::index does not, so rows are converted with rowToItem before they are
// compared. Moving up one row is enough, so the recursion ends after one step.
void SnapshotListBox::syncSelection()
{
    const int row = getSelectedRow();
    Place p = rowToItem(row);
    if (snapshots->referenced() && p.item && !p.header && snapshots->isNewRow(p.index)) {
        if (row > 0) {
            selectRow(row - 1);
            syncSelection();
            p = rowToItem(row - 1);
        } else {
            deselectAllRows();
            // Index -1 makes rowSelected record that no snapshot is selected.
            p = {p.item, -1, false};
        }
    }
    if (p.item) snapshots->rowSelected(p.item, p.header ? -1 : p.index);
}

snapshotlistviewComponent::snapshotlistviewComponent(t_object *o)
    : owner(o), model(std::make_unique<SnapshotListBoxModel>(o)),
      list(std::make_unique<SnapshotListBox>(juce::String(), model.get()))
{
    addAndMakeVisible(*list);
    list->setColour(juce::ListBox::backgroundColourId, juce::Colour(0u));
    // Listens to the children's mouse events too, since drags and releases happen on the rows.
    // Those events carry the child's coordinates, hence getEventRelativeTo(this) in the handlers.
    addMouseListener(this, true);
}

snapshotlistviewComponent::~snapshotlistviewComponent()
{
    removeMouseListener(this);
}

void snapshotlistviewComponent::forgetOwner()
{
    owner = nullptr;
    model->forgetOwner();
}

// The content is updated first, because syncSelection finds the "New..." row from the present
// count and needs the list to agree with it.
void snapshotlistviewComponent::refresh()
{
    list->updateContent();
    list->syncSelection();
    repaint();
}

void snapshotlistviewComponent::resized()
{
    list->setBounds(getLocalBounds());
}

// Turns a point in this component's coordinates into the snapshot index a drop goes before.
int snapshotlistviewComponent::dropIndexAt(juce::Point<int> at)
{
    int r = -1;
    if (at.x >= list->getX() && at.x < list->getRight()) {
        const int h = std::max(1, list->getRowHeight());
        const juce::Viewport *view = list->getViewport();
        // Adding half a row rounds to the nearest gap between rows. With rows 20 high, no offsets
        // and no scrolling, y 29 gives 39 / 20 = 1 and y 30 gives 40 / 20 = 2; scrolled down by
        // 40, y 29 gives 79 / 20 = 3.
        r = (at.y + view->getViewPositionY() + h / 2 - (list->getY() + view->getY())) / h;
        r = std::clamp(r, 0, (int)list->getRows().size());
    }
    const HierarchicalListBox::Place p = list->rowToItem(r);
    // A header answers -1: the drop then goes before the first snapshot.
    return p.item ? std::max(0, p.index) : 0;
}

// Follows the pointer only while a row is being dragged. The index is stored on the owner, where
// paintRow reads it, so the list must repaint to move the line.
void snapshotlistviewComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (!owner || object_attr_getlong(owner, gensym("draggedrow")) < 0) return;
    object_attr_setlong(owner, gensym("insertionindex"), dropIndexAt(e.getEventRelativeTo(this).getPosition()));
    list->repaint();
}

// Runs for plain clicks as well: with draggedrow at -1 nothing is moved, and only the clearing and
// the selection update take place.
void snapshotlistviewComponent::mouseUp(const juce::MouseEvent &e)
{
    if (!owner) return;
    const t_atom_long j = object_attr_getlong(owner, gensym("draggedrow"));
    t_object *ref = model->referenced();
    bool moved = false;
    if (j >= 0 && ref) {
        t_atom_long t = dropIndexAt(e.getEventRelativeTo(this).getPosition());
        if (t >= j) --t;  // the dragged snapshot leaves its place first
        t_atom args[2];
        atom_setlong(&args[0], j);
        atom_setlong(&args[1], t);
        slm::send_in_context(ref, "movesnapshot", 2, args);
        moved = true;
    }
    // Both go back to -1 before the list is updated, so the rows are painted again without a drop
    // line.
    object_attr_setlong(owner, gensym("draggedrow"), -1);
    object_attr_setlong(owner, gensym("insertionindex"), -1);
    if (moved) list->updateContent();
    list->syncSelection();
}
