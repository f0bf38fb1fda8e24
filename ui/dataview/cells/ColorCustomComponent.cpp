// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour cell: a rounded swatch of the cell's colour (a half-transparent colour split over
   black and white along a diagonal, a fill as its gradient), read again at every paint. A
   click opens the colour popup on a hidden colour well that this cell owns; the well is a box
   of a patcher of the cell's own, so a table inside a document never saves it or records it
   for undo. A small
   registered object, "colorcomponentproxy", hears the well and the popup and keeps what must
   outlive a popup: when it last hid (a second click that closed it does not reopen it) and
   whether a well transaction is open (one begin and one end change around all its colours).
   Colour drags leave the cell and colour drops land on it. Main thread. */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/colors/themecolour.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "patcher/document/drag/jdrag.h"
#include "ui/colors/colorpopup.h"
#include "ui/colors/colorwell.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/TableHeaderCaption.h"
#include "ui/dataview/cells/othercells.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jdrag.h"
#include "zol_patcher.h"
#include "zol_post.h"
#include "zol_sysmem.h"

// A registered object that stands between the cell and the well, the popup and the click screen,
// which report to it rather than to the cell. It must begin with its t_object, because proxyRecord
// casts the object pointer straight to this type. The cell makes it in its constructor and frees
// it in its destructor.
struct ColorCustomComponent::Proxy {
    t_object ob;
    // Set to null by the cell's destructor before the proxy is freed, so both handlers test it
    // first.
    ColorCustomComponent *cell;  // not owned
    int64_t hidAt;               // ms, wall clock: when the popup last hid
    // 1 between the well's begin and end messages. While it is set, changeColour leaves the begin
    // and end change to those messages.
    char inTransaction;
    // 1 once the popup has said "free", and 0 again at the next opening. While it is 1, a click in
    // the screen closes nothing.
    char popupFreed;
};

namespace {
namespace colorcell {

t_class *proxy_class = nullptr;

t_symbol *sym(const char *s)
{
    return gensym(s);
}

// The argument is the cell itself, handed on as a plain pointer by object_new in the cell's
// constructor.
void *proxy_new(void *cell) noexcept
{
    auto *x = static_cast<ColorCustomComponent::Proxy *>(object_alloc(proxy_class));
    if (x) x->cell = static_cast<ColorCustomComponent *>(cell);
    return x;
}

void *proxy_notify(ColorCustomComponent::Proxy *x, t_symbol *, t_symbol *msg, t_object *sender,
                   void *data) noexcept
{
    if (x->cell) x->cell->wellNotified(msg, sender, data);
    return nullptr;
}

void *proxy_clickinscreen(ColorCustomComponent::Proxy *x) noexcept
{
    if (x->cell) x->cell->clickedInScreen();
    return nullptr;
}

// Called by every colour cell's constructor, but the class is made once. The pointer is kept only
// after a successful registration, so after a failure the next cell tries again.
void register_proxy()
{
    if (proxy_class) return;
    t_class *c = class_new("colorcomponentproxy", as_method(proxy_new), nullptr,
                           sizeof(ColorCustomComponent::Proxy), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addmethod(c, as_method(proxy_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(proxy_clickinscreen), "clickinscreen", ZOL_ARG_CANT, 0);
    if (class_register(sym("nobox"), c) == ZOL_ERR_NONE) proxy_class = c;
}

// The popup's hiding time is both stamped and compared with this clock. It is not the interface's
// clock used by the base for creation times, so the two must not be mixed.
int64_t now_ms()
{
    return juce::Time::currentTimeMillis();
}

/* A number, or a symbol parsed as one (else warned of, and 0). */
double channel_of(const t_atom &a)
{
    if (atom_gettype(&a) != atomtype_sym) return atom_getfloat(&a);
    const char *text = atom_getsym(&a)->s_name;
    char *end = nullptr;
    const double value = std::strtod(text, &end);
    // The whole symbol has to be a number: "0.5" gives 0.5, while "0.5x" stops at the x and a
    // symbol with no leading number consumes nothing, so both are warned of and give 0.
    if (end == text || *end) {
        object_warn(nullptr, "%s: bad number", text);
        return 0;
    }
    return value;
}

void set_floats(t_atom *av, double r, double g, double b, double a)
{
    atom_setfloat(&av[0], r);
    atom_setfloat(&av[1], g);
    atom_setfloat(&av[2], b);
    atom_setfloat(&av[3], a);
}

// One channel of a packed ARGB pixel as 0 to 1: alpha is at shift 24, red at 16, green at 8 and
// blue at 0. For 0xff336699, shift 16 gives 0x33, which is 51, and 51 / 255 is 0.2.
double channel(uint32_t packed, int shift)
{
    return double((packed >> shift) & 0xff) / 255.0;
}

}  // namespace colorcell
}  // namespace

ColorCustomComponent::ColorCustomComponent(DataViewComponent *view, int32_t options,
                                           t_symbol *argument)
    : DataTableComponent(view, options, argument)
{
    fill.color = {1.0, 1.0, 1.0, 1.0};
    // The well and popup classes are made ready here because openPopup later creates both by name.
    colorwell_initclass();
    colorpopup_initclass();
    colorcell::register_proxy();
    proxy = static_cast<t_object *>(
        object_new(colorcell::sym("nobox"), colorcell::sym("colorcomponentproxy"), this));
}

// The order matters. The popup closes while the proxy still knows the cell, so its last messages
// can end an open change and close the click screen. The well goes next, and the cell is cleared
// from the proxy before that is freed, so a message sent meanwhile finds no cell.
ColorCustomComponent::~ColorCustomComponent()
{
    closePopup();
    freeWell();
    if (Proxy *p = proxyRecord()) p->cell = nullptr;
    if (proxy) object_free(proxy);
}

// Null when the proxy could not be made, so callers test the result.
ColorCustomComponent::Proxy *ColorCustomComponent::proxyRecord() const
{
    return reinterpret_cast<Proxy *>(proxy);
}

int64_t ColorCustomComponent::popupHidAt() const
{
    return proxy ? proxyRecord()->hidAt : 0;
}

void ColorCustomComponent::setPopupHidAt(int64_t ms)
{
    if (proxy) proxyRecord()->hidAt = ms;
}

// The members are cleared before anything is freed, so code reached during the freeing sees no
// well. The proxy is detached first and does not hear the well go.
void ColorCustomComponent::freeWell()
{
    t_object *w = well, *patcher = wellPatcher;
    well = nullptr;
    wellPatcher = nullptr;
    if (w && proxy) object_detach_byptr(proxy, w);
    if (patcher) object_free(patcher);  // and the well with it
}

void ColorCustomComponent::mouseDown(const juce::MouseEvent &)
{
    DataViewComponent *v = getView();
    // A press acts only while the data view's menu is open. Otherwise the cell waits for mouseUp,
    // since the press may still turn into a drag.
    if (v && v->isMenuOpen()) inputAttemptWhenModal();
}

void ColorCustomComponent::mouseDrag(const juce::MouseEvent &e)
{
    // One drag for each press: dragStarted holds until mouseUp. A fill is not dragged, as the drag
    // description made below carries a single colour.
    if (dragStarted || isFill || !e.mouseWasDraggedSinceMouseDown()) return;
    juce::DragAndDropContainer *container =
        juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (!container) return;
    // At least 1, because an image needs a size even when the cell has no height.
    const int side = std::max(1, getHeight());
    juce::Image image(juce::Image::ARGB, side, side, true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colour(colour));
        g.setColour(juce::Colours::black);
        g.drawRect(0, 0, side, side, 1);
    }
    image.multiplyAllAlphas(0.9f);
    const char *description =
        jdrag_startcolordrag(getArgument(), colorcell::channel(colour, 16),
                             colorcell::channel(colour, 8), colorcell::channel(colour, 0),
                             colorcell::channel(colour, 24));
    dragStarted = true;
    // The image's offset from the mouse. A drag at x = 30 in the cell puts the image's left edge
    // 30 pixels left of the mouse, so it starts over the cell's own corner.
    const juce::Point<int> offset(-e.x, -e.y);
    container->startDragging(juce::String::fromUTF8(description ? description : ""), this,
                             juce::ScaledImage(image), true, &offset, &e.source);
}

void ColorCustomComponent::mouseUp(const juce::MouseEvent &e)
{
    dragStarted = false;
    // A release after a drag is not a click and opens nothing.
    if (e.mouseWasDraggedSinceMouseDown()) return;
    DataViewComponent *v = getView();
    if (v && v->isMenuOpen()) {
        inputAttemptWhenModal();
        return;
    }
    // The click goes out to the data view component, and this cell may be deleted before it
    // returns. The popup opens only if the cell is still there.
    juce::Component::SafePointer<ColorCustomComponent> alive(this);
    handleCellClick();
    if (alive) openPopup();
}

/* The swatch reads the value again each time, so it needs no notification from the client. */
bool ColorCustomComponent::readFromClient()
{
    DataViewComponent *v = getView();
    t_symbol *column = getColumnName();
    if (!v || !column) return false;
    t_atom av[DataViewComponent::cellValueCapacity];
    // Values past the fourth are ignored. Three are red, green and blue with an alpha of 1, four
    // include the alpha, and a single one is a fill's dictionary.
    const t_atom_long n = std::min<t_atom_long>(v->cellValues(column, getRowId(), av), 4);
    if (n > 2) {
        const double red = colorcell::channel_of(av[0]), green = atom_getfloat(&av[1]),
                     blue = atom_getfloat(&av[2]), alpha = n == 4 ? atom_getfloat(&av[3]) : 1.0;
        colour = jrgba_to_pixel(red, green, blue, alpha);
        isFill = false;
        return true;
    }
    if (n == 1) {
        object_fill_fromdictionary(dictionary_of(&av[0]), &fill);
        isFill = true;
        return true;
    }
    // With no value, or with two, the last colour or fill and isFill stay as they were, and the
    // caller learns that nothing was read.
    return false;
}

/* The open well follows the swatch: only on a refresh or an opening, never on a paint. */
void ColorCustomComponent::pushToWell()
{
    static t_symbol *const setSym = gensym("set");
    static t_symbol *const colorSym = gensym("color");
    if (!well) return;
    if (isFill) {
        object_method(well, setSym, &fill, t_ptr_int(1), t_ptr_int(0));
        return;
    }
    // The packed pixel is split again into the order the attribute takes: red, green, blue, alpha.
    t_atom rgba[4];
    colorcell::set_floats(rgba, colorcell::channel(colour, 16), colorcell::channel(colour, 8),
                          colorcell::channel(colour, 0), colorcell::channel(colour, 24));
    object_attr_setvalueof(well, colorSym, 4, rgba);
}

void ColorCustomComponent::updateFromClient()
{
    // The well is left alone when the client gave no usable value, but the cell is repainted
    // either way.
    if (readFromClient()) pushToWell();
    repaint();
}

void ColorCustomComponent::paint(juce::Graphics &g)
{
    readFromClient();
    // The swatch leaves 8 pixels of the width and 6 of the height free and is at most 100 wide: a
    // cell of 200 by 20 gets 100 by 14 with corners of 7, so its ends are half circles. The area
    // below is held at 0 or more for cells smaller than those margins.
    const float h = float(getHeight()), w = std::min(float(getWidth()) - 8.0f, 100.0f);
    const juce::Rectangle<float> area(4.0f, 3.0f, std::max(0.0f, w), std::max(0.0f, h - 6.0f));
    const float corner = (h - 6.0f) / 2.0f;
    const juce::Colour c(colour);
    if (isFill) {
        // Each branch only sets what g fills with. The shape itself is filled once, after the
        // branches.
        jfill_togradient(&fill, area.getX(), area.getY(), area.getWidth(), area.getHeight(), g);
    } else if (c.getAlpha() == 255) {
        g.setColour(c);
    } else {
        // The gradient runs between two points very close to the centre, so black turns to white
        // almost at once. The line between them is perpendicular to the diagonal: for 100 by 14 it
        // runs from (-0.14, -1) to (0.14, 1) about the centre, so the edge rises from bottom left
        // to top right, with black above it and white below.
        const float cx = 4.0f + w / 2.0f, cy = 3.0f + (h - 6.0f) / 2.0f;
        const float dx = 0.01f * (h - 6.0f), dy = 0.01f * w;
        g.setGradientFill(juce::ColourGradient(juce::Colours::black.overlaidWith(c), cx - dx,
                                               cy - dy, juce::Colours::white.overlaidWith(c),
                                               cx + dx, cy + dy, false));
    }
    g.fillRoundedRectangle(area, corner);
    // A colour hovering for a drop outranks an open popup when the outline is chosen, and both are
    // drawn thicker than the plain outline.
    if (dropHovering) {
        g.setColour(jcolor_themecolour("patcher_box_selection", juce::Colours::blue));
        g.drawRoundedRectangle(area, corner, 2.0f);
    } else if (popupShowing) {
        g.setColour(jcolor_themecolour("text_editingcolor", juce::Colours::orange));
        g.drawRoundedRectangle(area, corner, 2.0f);
    } else {
        g.setColour(jcolor_themecolour("zolwindow_posttext", juce::Colours::black));
        g.drawRoundedRectangle(area, corner, 1.0f);
    }
    DataTableComponent::paint(g);
}

// The keyboard goes through the same delay after a hiding as a click, and the key counts as taken
// even when no popup opens.
bool ColorCustomComponent::activate()
{
    openPopup();
    return true;
}

void ColorCustomComponent::openPopup()
{
    DataViewComponent *v = getView();
    Proxy *p = proxyRecord();
    // With the popup hidden at 1000 ms, a click at 1300 is refused and one at 1500 opens it. This
    // test must come before closePopup, which can stamp a new hiding time and would then block
    // this very opening.
    if (!v || !p || colorcell::now_ms() - p->hidAt < 500) return;
    // The well outlives its popup: hiding leaves it in place, and it is freed here at the next
    // opening or in the destructor. The popup was made on the well, so the popup goes first.
    closePopup();
    freeWell();
    // Its own patcher, outside every document: nothing saves it or records it for undo.
    t_dictionary *settings = dictionary_strformat("@noedit 1 @toolbarvisible 0");
    if (!settings) return;
    t_atom a;
    atom_setobj(&a, settings);
    wellPatcher = static_cast<t_object *>(
        object_new_typed(colorcell::sym("nobox"), colorcell::sym("jpatcher"), 1, &a));
    // The settings stay the caller's, so they are freed whether or not the patcher was made.
    object_free(settings);
    if (!wellPatcher) return;
    // Whether the well edits a fill or a plain colour is fixed when it is made, from what the cell
    // last read. A new well at each opening lets a cell change between the two.
    well = newobject_strformat(
        wellPatcher,
        "@zolclass colorwell @patching_rect -100 -100 10 10 @colorattrname %s @bgcolor 0 0 0 1 "
        "@preview default @captiontext %s @draggable 0 @dragrole color @isfillattr %ld "
        "@hidden 1",
        getArgument()->s_name, "", long(isFill ? 1 : 0));
    if (!well) {
        freeWell();
        return;
    }
    // From here on the well's colour changes and transactions reach wellNotified through the
    // proxy.
    object_attach_byptr(proxy, well);
    v->openClickScreen(proxy);
    const juce::Rectangle<int> screen = getScreenBounds();
    // The well takes the cell's colour before the popup is made on it.
    pushToWell();
    t_atom args[3];
    atom_setobj(&args[0], well);
    atom_setlong(&args[1], 0);
    atom_setlong(&args[2], isFill ? 8 : 0);
    popup = static_cast<t_object *>(
        object_new_typed(colorcell::sym("nobox"), colorcell::sym("colorpopup"), 3, args));
    if (popup) {
        // Attached before it is shown, so its hiding and freeing are heard from the start.
        object_attach_byptr_register(proxy, popup, colorcell::sym("nobox"));
        t_rect r{double(screen.getX()), double(screen.getY()), double(screen.getWidth()),
                 double(screen.getHeight())};
        t_object *patcherView = v->getPatcherView();
        object_method(popup, colorcell::sym("show"), patcherView, patcherView, &r);
    }
    // Cleared only now, because closing an earlier popup above sets it.
    p->popupFreed = 0;
    v->setPopupCell(this);
    changeOpen = false;
    popupShowing = true;
    repaint();
}

void ColorCustomComponent::closePopup()
{
    // The member is emptied before the popup is freed. The "free" message then arrives with popup
    // already null, and a nested call cannot free it a second time.
    if (t_object *open = popup) {
        popup = nullptr;
        object_free(open);  // it says "popuphiding", then "free", on its way
    }
    DataViewComponent *v = getView();
    if (!v) return;
    // Another cell may have registered its popup since, and its entry must stay.
    if (v->getPopupCell() == this) v->setPopupCell(nullptr);
    closeOwnClickScreen();
}

/* Only the screen that reports to this cell's proxy: another may hold the view meanwhile. */
void ColorCustomComponent::closeOwnClickScreen()
{
    DataViewComponent *v = getView();
    if (v && v->getClickScreen() && v->getClickScreen()->getTarget() == proxy)
        v->closeClickScreen();
}

void ColorCustomComponent::clickedInScreen()
{
    Proxy *p = proxyRecord();
    // After the popup has freed itself there is nothing left for the click to close.
    if (p && !p->popupFreed) closePopup();
}

// A colour drag arrives as a begin, its colours and an end: three colours give one
// cellBeginChange, three cellSetValue and one cellEndChange. A colour outside a transaction gets
// its own pair in changeColour. changeOpen records whether the view is owed an end.
void ColorCustomComponent::wellNotified(t_symbol *message, t_object *sender, void *data)
{
    static t_symbol *const colorchangeSym = gensym("colorchange");
    static t_symbol *const popuphidingSym = gensym("popuphiding");
    static t_symbol *const beginSym = gensym("colorwell_begintransaction");
    static t_symbol *const endSym = gensym("colorwell_endtransaction");
    static t_symbol *const freeSym = gensym("free");
    static t_symbol *const popupClassSym = gensym("colorpopup");
    Proxy *p = proxyRecord();
    DataViewComponent *v = getView();
    if (!p) return;
    if (message == colorchangeSym) {
        if (data) changeColour(*static_cast<const t_jfill *>(data), p->inTransaction != 0);
    } else if (message == popuphidingSym) {
        popupHidden();
    } else if (message == beginSym) {
        p->inTransaction = 1;
        // A second begin without an end between them does not begin another change.
        if (!changeOpen && v) v->cellBeginChange(getSection(), getRow(), getColumnId());
        changeOpen = true;
    } else if (message == endSym) {
        // If the popup hid first, popupHidden has already ended the change, and this late end only
        // resets the flags.
        if (changeOpen && v) v->cellEndChange(getSection(), getRow(), getColumnId());
        changeOpen = false;
        p->inTransaction = 0;
    } else if (message == freeSym && sender && object_classname(sender) == popupClassSym) {
        // A popup that goes by itself is forgotten here, so closePopup does not free it again.
        if (popup == sender) popup = nullptr;
        p->popupFreed = 1;
        // A popup freed while its clients are already gone says no "popuphiding" first.
        if (popupShowing) popupHidden();
    }
}

void ColorCustomComponent::popupHidden()
{
    DataViewComponent *v = getView();
    // A popup hidden in the middle of a transaction still gets its change ended, so the view is
    // not left with an open one.
    if (changeOpen && v) v->cellEndChange(getSection(), getRow(), getColumnId());
    changeOpen = false;
    popupShowing = false;
    repaint();
    if (Proxy *p = proxyRecord()) p->hidAt = colorcell::now_ms();
    closeOwnClickScreen();
}

void ColorCustomComponent::changeColour(const t_jfill &changed, bool inTransaction)
{
    DataViewComponent *v = getView();
    if (!v) return;
    // The calls to the view can lead to this cell being deleted or placed elsewhere. The cell's
    // address is copied first, so the value and the end go to the same cell as the begin, and
    // alive is tested before members are used again.
    juce::Component::SafePointer<ColorCustomComponent> alive(this);
    void *section = getSection();
    const int row = getRow(), columnId = getColumnId();
    if (!inTransaction && !changeOpen) {
        v->cellBeginChange(section, row, columnId);
        changeOpen = true;
    }
    if (isFill) {
        fill = changed;
        t_dictionary *d = dictionary_new();
        if (d) {
            // The fill goes out as one dictionary atom, the form readFromClient expects for a
            // single value. The dictionary belongs to this method and is freed after the call.
            object_fill_todictionary(&fill, d);
            t_atom a;
            atom_setobj(&a, d);
            v->cellSetValue(section, row, columnId, 1, &a);
            object_free(d);
        }
    } else {
        const t_jrgba &c = changed.color;
        t_atom rgba[4];
        colorcell::set_floats(rgba, c.red, c.green, c.blue, c.alpha);
        v->cellSetValue(section, row, columnId, 4, rgba);
    }
    if (!alive) return;
    if (!inTransaction && changeOpen) {
        v->cellEndChange(section, row, columnId);
        changeOpen = false;
    }
    // Painting reads the value back, so the swatch shows what the client now answers, which need
    // not be the colour just sent.
    repaint();
}

/* Drops */

bool ColorCustomComponent::isInterestedInDragSource(const SourceDetails &details)
{
    t_object *drag = jdrag_frompointerstring(details.description.toString().toRawUTF8());
    // A drag whose description names no drag object is of no interest.
    if (!drag) return false;
    jdrag_clearactions(drag);
    return jdrag_matchdragrole(drag, colorcell::sym("attribute"), 1) ||
           jdrag_matchdragrole(drag, colorcell::sym("color"), 1);
}

void ColorCustomComponent::itemDragEnter(const SourceDetails &)
{
    dropHovering = true;
    repaint();
}

void ColorCustomComponent::itemDragExit(const SourceDetails &)
{
    dropHovering = false;
    repaint();
}

void ColorCustomComponent::itemDropped(const SourceDetails &details)
{
    juce::Component::SafePointer<ColorCustomComponent> alive(this);
    t_object *drag = jdrag_frompointerstring(details.description.toString().toRawUTF8());
    DataViewComponent *v = getView();
    // Only a drag with the color role and without the attribute role sets the value. An attribute
    // drag can light the cell up but changes nothing here.
    if (drag && v && jdrag_matchdragrole(drag, colorcell::sym("color"), 1) &&
        !jdrag_matchdragrole(drag, colorcell::sym("attribute"), 1)) {
        t_object *item = jdrag_getobject(drag, 0);
        int32_t ac = 0;
        t_atom *av = nullptr;
        t_jrgba c{0, 0, 0, 1};
        if (item && object_attr_getvalueof(item, colorcell::sym("color"), &ac, &av) ==
                        ZOL_ERR_NONE) {
            atomstojrgba(ac, av, &c);
            // The attribute call allocated these atoms, and the colour has been copied out of them
            // by now.
            sysmem_freeptr(av);
            void *section = getSection();
            const int row = getRow(), columnId = getColumnId();
            // Beginning the change can remove the view as well as the cell, so both are watched
            // and tested before each later step.
            juce::Component::SafePointer<DataViewComponent> view(v);
            if (!changeOpen) {
                v->cellBeginChange(section, row, columnId);
                changeOpen = true;
            }
            t_atom rgba[4];
            colorcell::set_floats(rgba, c.red, c.green, c.blue, c.alpha);
            if (view && alive) v->cellSetValue(section, row, columnId, 4, rgba);
            if (view && alive && changeOpen) {
                v->cellEndChange(section, row, columnId);
                changeOpen = false;
            }
        }
    }
    if (!alive) return;
    // Cleared for a drop that was taken and for one that was not: JUCE sends no itemDragExit after
    // a drop, so the highlight would otherwise stay.
    dropHovering = false;
    repaint();
}
