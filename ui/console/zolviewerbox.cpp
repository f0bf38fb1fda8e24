// SPDX-License-Identifier: GPL-3.0-or-later
/* The console list box: its record, class, colours, filters, notifications and posts. The
   context menu, the hover highlight and showing a line's object are in zolviewerbox_menu.cpp.
   The box owns its row model; the view that shows it owns the list component, of which the box
   keeps a safe pointer only. A private console lives and dies with its box. Main thread. */
#include "ui/console/zolviewerbox_internal.h"

#include <cstddef>
#include <memory>

#include "graphics/colors/themecolour.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/console/EventViewerComponent.h"
#include "ui/console/ZolWindowEventViewerModel.h"
#include "ui/console/zolviewerbox_record.h"
#include "ui/console/zolwindowcontroller_internal.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_jbox.h"
#include "zol_jcolor.h"
#include "zol_jgraphics.h"
#include "zol_sysmem.h"

namespace {
namespace zolviewerbox_local {

// Ties a console's lines to the list that shows them: the console notifies the box,
// viewerbox_notify updates the row model, and the list component is refreshed from there. The list
// in turn calls the box by method name for row colours, double clicks and selection changes. The
// row model exists for the box's whole working life, while the component comes and goes with a
// view, so code here tests for each separately. Class registration must run before a box can be
// made or recognised, since the cast from a plain object goes through the registered class.
constexpr int32_t viewerbox_class_flags = 0x142000;
constexpr int32_t viewerbox_box_flags = 0x142;

// Null until zolviewerbox_initclass has finished, and zolviewerbox_check recognises no object as a
// box while it is null.
t_class *viewerbox_class = nullptr;

// The cast relies on the object header lying at the very start of the record, which is why
// &x->box.b_ob can be handed out and turned back here. Null or an object of another class gives
// null, so the public functions need only test the result.
t_zolviewerbox *as_box(t_object *x)
{
    return reinterpret_cast<t_zolviewerbox *>(zolviewerbox_check(x));
}

// Each colour attribute, where it lives, the theme colour it follows and its colour when the
// theme has none of that name (so errors, warnings and bugs stand out in any theme).
struct ColourAttribute {
    const char *name;
    // Byte offset from the start of t_zolviewerbox to a t_jrgba. It serves both the attribute and
    // the direct write in take_theme_colours, so the field there must have exactly that type.
    size_t offset;
    const char *theme;
    // Packed as alpha, red, green, blue: 0xff383838 is opaque, with each colour channel 0x38 = 56,
    // which becomes 56 / 255, about 0.22, in the record.
    juce::uint32 otherwise;
};

// Three loops walk this table: one registers the attributes, one sets the starting colours and one
// links them to the theme. A new colour therefore needs a field in the record and a row here, but
// also a place in the colour methods below if rows are to use it.
const ColourAttribute colour_attributes[] = {
    {"bgcolor", offsetof(t_zolviewerbox, bgcolor), "inspector_background", 0xff383838},
    {"stripe2", offsetof(t_zolviewerbox, stripe2), "refbar_stripe2", 0xff404040},
    {"errorbg1", offsetof(t_zolviewerbox, errorbg1), "zolwindow_errorbackground", 0xff5a2b2b},
    {"errorbg2", offsetof(t_zolviewerbox, errorbg2), "zolwindow_errorbackground2", 0xff633030},
    {"errortext", offsetof(t_zolviewerbox, errortext), "zolwindow_errortext", 0xffff8c8c},
    {"warntext", offsetof(t_zolviewerbox, warntext), "zolwindow_warningtext", 0xffffdb6e},
    {"warnbg1", offsetof(t_zolviewerbox, warnbg1), "zolwindow_warningbackground1", 0xff4d4422},
    {"warnbg2", offsetof(t_zolviewerbox, warnbg2), "zolwindow_warningbackground2", 0xff564c26},
    {"bugtext", offsetof(t_zolviewerbox, bugtext), "zolwindow_bugtext", 0xffffa64d},
    {"posttext", offsetof(t_zolviewerbox, posttext), "zolwindow_posttext", 0xffe6e6e6},
    {"postobject", offsetof(t_zolviewerbox, postobject), "zolwindow_postobject", 0xffa6a6a6},
    {"hilitetext", offsetof(t_zolviewerbox, hilitetext), "zolwindow_postobject_hilite",
     0xffffa500},
    {"selectionbg", offsetof(t_zolviewerbox, selectionbg), "zolwindow_selection_background",
     0xff3a5a80},
};

// The safe pointer turns null by itself when the component is deleted, so null here means that no
// list is there at the moment. A null x is accepted too, which lets callers pass the result of
// as_box straight in.
EventViewerComponent *component_of(t_zolviewerbox *x)
{
    return x && x->component ? x->component->getComponent() : nullptr;
}

// The row is a position in the row model, not in the console. A row without a line, or a box
// without a model, gives 0, which the colour methods treat as an ordinary post.
int kind_of(t_zolviewerbox *x, t_ptr_int row)
{
    const t_zolwindow_line *line = x->rowmodel ? x->rowmodel->getLine(int(row)) : nullptr;
    return line ? line->kind : 0;
}

// The kind picks a pair of colours and the row's lowest bit picks one of the pair, giving stripes.
// Row 3 of kind 1 is odd and gets errorbg2; row 4 of the same kind gets errorbg1. The answer
// travels through out, and the return value carries nothing.
void *viewerbox_background(t_zolviewerbox *x, t_ptr_int row, t_jrgba *out) noexcept
{
    if (!out) return nullptr;
    const bool odd = (row & 1) != 0;
    switch (kind_of(x, row)) {
    case 1: *out = odd ? x->errorbg2 : x->errorbg1; break;
    case 2:
    // Kind 3 shares the warning backgrounds and differs from kind 2 only in its text colour.
    case 3: *out = odd ? x->warnbg2 : x->warnbg1; break;
    default: *out = odd ? x->stripe2 : x->bgcolor; break;
    }
    return nullptr;
}

// Returns a reference into the box's record, so a changed colour attribute is seen at the next
// call; callers copy the value.
const t_jrgba &text_colour(t_zolviewerbox *x, int kind)
{
    switch (kind) {
    case 1: return x->errortext;
    case 2: return x->warntext;
    case 3: return x->bugtext;
    default: return x->posttext;
    }
}

void *viewerbox_textcolor(t_zolviewerbox *x, t_ptr_int row, t_jrgba *out) noexcept
{
    if (out) *out = text_colour(x, kind_of(x, row));
    return nullptr;
}

// Gives two colours for the name part of a row, either of which the caller may decline with null.
// Kinds 1 to 3 use the same colour as their text, while others use postobject rather than
// posttext, so the name stands apart from an ordinary post.
void *viewerbox_name_textcolor(t_zolviewerbox *x, t_ptr_int row, t_jrgba *kind,
                               t_jrgba *hilite) noexcept
{
    const int k = kind_of(x, row);
    if (kind) *kind = k >= 1 && k <= 3 ? text_colour(x, k) : x->postobject;
    if (hilite) *hilite = x->hilitetext;
    return nullptr;
}

// Copies the controller's choices into the row model, for a view that has just been made. Without
// a controller the model keeps the settings it has.
void apply_controller_states(t_zolviewerbox *x)
{
    if (!x->controller || !x->rowmodel) return;
    // As a kind filter, 1 keeps the errors and -1 stands for no choice of kind;
    // viewerbox_showonlyerrors uses the same pair.
    const int kind = zolwindowcontroller_onlyerrors(x->controller) ? 1 : -1;
    // Rebuilding goes over the rows again, so it is done only when the filter differs.
    if (x->rowmodel->getKindFilter() != kind) {
        x->rowmodel->setKindFilter(kind);
        x->rowmodel->rebuildRows();
    }
    x->rowmodel->setShowTime(object_attr_getlong(x->controller, gensym("showtimestamps")) != 0);
}

// Makes the list component for a view and hands it over. The colour states and the refresh come
// last, because they need the component to be reachable through the safe pointer.
void *viewerbox_newpatcherview(t_zolviewerbox *x, t_object *view) noexcept
{
    if (!view || !x->rowmodel || !x->component) return nullptr;
    // Asked before anything is made: once released, the component has no owner but the view, and a
    // view without this method could not take it.
    if (!zgetfn(view, gensym("setcontainedcomponent"))) return nullptr;
    try {
        auto made = std::make_unique<EventViewerComponent>(x->rowmodel);
        made->setVisible(true);
        *x->component = made.get();
        // release() gives up ownership in the same call that passes the component on. The safe
        // pointer is set before this, so the box can already find the component if the view calls
        // back while taking it.
        object_method(view, gensym("setcontainedcomponent"), x, made.release());
    } catch (...) {
        return nullptr;
    }
    apply_controller_states(x);
    zolviewerbox_refresh(&x->box.b_ob);
    return nullptr;
}

// Has the argument list that defer_low calls with; only the box is used.
void refresh_task(t_zolviewerbox *x, t_symbol *, int16_t, t_atom *) noexcept
{
    zolviewerbox_refresh(&x->box.b_ob);
}

// The refresh is queued instead of run inside the view's own call, so it happens after the current
// work is done. By then the component may be gone, which component_of answers with null.
void *viewerbox_patcherview_vis(t_zolviewerbox *x, t_object *) noexcept
{
    defer_low(x, as_method(refresh_task), nullptr, 0, nullptr);
    return nullptr;
}

void *viewerbox_freepatcherview(t_zolviewerbox *x, t_object *) noexcept
{
    if (x->component) *x->component = nullptr;  // the view deletes it
    return nullptr;
}

// A double click below the last row, or on a row that has since gone, finds no line and does
// nothing.
void *viewerbox_rowdoubleclicked(t_zolviewerbox *x, t_ptr_int row) noexcept
{
    if (t_zolwindow_line *line = zolviewerbox_lineat(&x->box.b_ob, int32_t(row)))
        zolwindow_showline(line);
    return nullptr;
}

// Only a box that was given a controller has commands to update; a box in a patcher has none
// unless zolviewerbox_setcontroller was called.
void *viewerbox_selectionchanged(t_zolviewerbox *x) noexcept
{
    if (x->controller) object_method(x->controller, gensym("refreshcommands"));
    return nullptr;
}

// Any nonzero value counts as on. Asking for the state already set returns before the rebuild.
void *viewerbox_showonlyerrors(t_zolviewerbox *x, t_ptr_int on) noexcept
{
    if (!x->rowmodel) return nullptr;
    const int kind = on ? 1 : -1;
    if (x->rowmodel->getKindFilter() == kind) return nullptr;
    x->rowmodel->setKindFilter(kind);
    x->rowmodel->rebuildRows();
    return nullptr;
}

// Clearing comes before adding, so one call can replace the filters: a name with clear set leaves
// that name alone, while a name with clear at 0 joins those already there.
void *viewerbox_classfilter(t_zolviewerbox *x, t_symbol *name, t_ptr_int clear) noexcept
{
    if (!x->rowmodel) return nullptr;
    if (clear) x->rowmodel->clearClassFilters();
    if (name && name != gensym("")) x->rowmodel->addClassFilter(name);
    return nullptr;
}

// The flags combine in a fixed order: clear acts first and needs no patcher, then single decides
// between the one-patcher choice and the set of patchers. With single and add both set the patcher
// becomes the only one chosen; with single set and add at 0 that choice is dropped.
void *viewerbox_patcherfilter(t_zolviewerbox *x, t_object *patcher, t_ptr_int add,
                              t_ptr_int single, t_ptr_int clear) noexcept
{
    ZolWindowEventViewerModel *model = x->rowmodel;
    if (!model) return nullptr;
    if (clear) model->clearPatcherFilters();
    if (!patcher) return nullptr;
    if (single)
        model->setSinglePatcher(add ? patcher : nullptr);
    else if (add)
        model->addPatcherFilter(patcher);
    else
        model->removePatcherFilter(patcher);
    return nullptr;
}

void *viewerbox_textfilter(t_zolviewerbox *x, const char *text) noexcept
{
    if (!x->rowmodel) return nullptr;
    // The row model rebuilds only when the text changed.
    x->rowmodel->zolwindowmodel_setfiltertext(juce::String::fromUTF8(text ? text : ""));
    return nullptr;
}

// Lets a caller test a line against the current filters without it being a row. The answer is 1 or
// 0 carried in the pointer-sized return value, not an address, so the caller must convert it back
// to an integer.
void *viewerbox_performfilter(t_zolviewerbox *x, const t_zolwindow_line *line) noexcept
{
    const bool passes = x->rowmodel && x->rowmodel->zolwindowmodel_passes(line);
    return reinterpret_cast<void *>(t_ptr_int(passes ? 1 : 0));
}

void *viewerbox_scrolltoend(t_zolviewerbox *x) noexcept
{
    if (EventViewerComponent *c = component_of(x)) c->eventviewer_scrolltoend();
    return nullptr;
}

// Stores the state and asks for a redraw of the box itself, not of the list's rows.
void *viewerbox_focus(t_zolviewerbox *x, char on)
{
    x->focused = on;
    jbox_redraw(&x->box);
    return nullptr;
}

void *viewerbox_focusgained(t_zolviewerbox *x) noexcept
{
    return viewerbox_focus(x, 1);
}

void *viewerbox_focuslost(t_zolviewerbox *x) noexcept
{
    return viewerbox_focus(x, 0);
}

// A line of the box's own console: the selector and the atoms' text as the line.
void post_text(t_zolviewerbox *x, t_symbol *selector, int32_t ac, t_atom *av)
{
    if (!x->console) return;
    std::string line = selector && selector->s_name[0] ? selector->s_name : "";
    if (ac > 0 && av) {
        char *text = nullptr;
        t_atom_long size = 0;
        // With text null and size 0 on entry, atom_gettext allocates the block itself, so it must
        // be released with sysmem_freeptr. As an example, the message foo with the atoms 1 and 2
        // becomes the line "foo 1 2".
        if (atom_gettext(ac, av, &size, &text, 0) == ZOL_ERR_NONE && text && text[0]) {
            try {
                if (!line.empty()) line += ' ';
                line += text;
            } catch (...) {
            }
        }
        // Outside the test of the result, so that a block is released even when the call reported
        // an error or gave empty text.
        if (text) sysmem_freeptr(text);
    }
    zolwindow_post(x->console, nullptr, 0, 7, line.c_str());
}

void *viewerbox_bang(t_zolviewerbox *x) noexcept
{
    post_text(x, gensym("bang"), 0, nullptr);
    return nullptr;
}

void *viewerbox_int(t_zolviewerbox *x, t_atom_long n) noexcept
{
    t_atom a;
    atom_setlong(&a, n);
    post_text(x, gensym(""), 1, &a);
    return nullptr;
}

void *viewerbox_float(t_zolviewerbox *x, double f) noexcept
{
    t_atom a;
    atom_setfloat(&a, f);
    post_text(x, gensym(""), 1, &a);
    return nullptr;
}

// The incoming selector is ignored here, whereas viewerbox_anything passes its own on, because
// there it is the first word of the message.
void *viewerbox_list(t_zolviewerbox *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    post_text(x, gensym(""), ac, av);
    return nullptr;
}

void *viewerbox_anything(t_zolviewerbox *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    post_text(x, s, ac, av);
    return nullptr;
}

// For attr_modified the notification's data is the attribute object, whose name has to be asked
// for. Null data gives null, which matches no attribute name.
t_symbol *attribute_name(void *attribute)
{
    return attribute ? static_cast<t_symbol *>(object_method(attribute, gensym("getname")))
                     : nullptr;
}

// Takes the cheaper path for added lines: new rows go on the end and the existing ones are kept.
// The model is brought up to date even when no component shows it, so a view opened later starts
// with the right rows.
void lines_added(t_zolviewerbox *x)
{
    x->rowmodel->appendNewLines();
    EventViewerComponent *c = component_of(x);
    if (!c) return;
    // The list must learn of the new rows before it scrolls, or it would stop at the old end.
    c->eventviewer_refresh();
    const bool follow =
        x->autoscroll || (x->controller && object_attr_getlong(x->controller, gensym("now")) != 0);
    if (follow) c->eventviewer_scrolltoend();
}

// Three sources arrive here: the console, the box itself and whatever else jbox_notify deals with.
// Console messages are taken only while there is a row model; viewerbox_free nulls the model
// first, so a late one falls through to jbox_notify.
void *viewerbox_notify(t_zolviewerbox *x, t_symbol *s, t_symbol *msg, void *sender,
                       void *data) noexcept
{
    const bool from_console = x->console && sender == &x->console->ob;
    if (from_console && x->rowmodel && msg == gensym("add")) {
        lines_added(x);
        return nullptr;
    }
    if (from_console && x->rowmodel && (msg == gensym("invalidate") || msg == gensym("clear"))) {
        // Layouts of lines that are gone are dropped before the rows are built anew, so that the
        // new rows do not start out with stale layouts.
        x->rowmodel->dropGoneLayouts();
        x->rowmodel->rebuildRows();
        EventViewerComponent *c = component_of(x);
        // The selection is kept as row numbers, which would point at other lines, or none, once
        // the console was cleared. An invalidate keeps the selection.
        if (c && msg == gensym("clear")) c->getList().deselectAllRows();
        if (c) c->eventviewer_refresh();
        return nullptr;
    }
    // Arrives because the box is attached to itself in viewerbox_new. Only the two font attributes
    // are handled and end here; other changes continue to jbox_notify.
    if (msg == gensym("attr_modified") && sender == x) {
        t_symbol *name = attribute_name(data);
        if (name == gensym("fontname") || name == gensym("fontsize")) {
            zolviewerbox_setfont(&x->box.b_ob, object_attr_getsym(x, gensym("fontname")),
                                 object_attr_getfloat(x, gensym("fontsize")));
            return nullptr;
        }
    }
    jbox_notify(&x->box, s, msg, sender, data);
    return nullptr;
}

// The theme's colours now, before the creation dictionary may set its own.
void take_theme_colours(t_zolviewerbox *x)
{
    for (const ColourAttribute &a : colour_attributes) {
        // The highlight is the one colour whose starting value comes from another theme name than
        // the one in the table; link_theme_colours still links it by the table's name.
        const bool hilite = a.offset == offsetof(t_zolviewerbox, hilitetext);
        const juce::Colour c =
            jcolor_themecolour(hilite ? "toolbar_enabled_on" : a.theme, juce::Colour(a.otherwise));
        auto *target = reinterpret_cast<t_jrgba *>(reinterpret_cast<char *>(x) + a.offset);
        *target = {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()};
    }
}

// Called after the creation dictionary has been read, whereas take_theme_colours is called before
// it. Both walk the same table.
void link_theme_colours(t_zolviewerbox *x)
{
    for (const ColourAttribute &a : colour_attributes)
        jcolor_linkcolor(&x->box.b_ob, gensym(a.theme), gensym(a.name));
}

// The order matters: theme colours, then the dictionary over them, then the choice of console,
// which depends on an attribute the dictionary may set. Attaching waits until console, component
// pointer and model all exist, so no notification meets a half-made box.
void *viewerbox_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = ac >= 1 ? object_dictionaryarg(ac, av) : nullptr;
    // A box is made from a dictionary only; without one, nothing is allocated.
    if (!d) return nullptr;
    auto *x = static_cast<t_zolviewerbox *>(object_alloc(viewerbox_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, viewerbox_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    take_theme_colours(x);
    attr_dictionary_process(x, d);
    link_theme_colours(x);
    // focused is an attribute too, so a value from the dictionary is overwritten here: a new box
    // does not start out focused.
    x->focused = 0;
    x->console = x->globalzolwindow ? zolwindow_singleton() : zolwindow_new();
    // globalzolwindow can be changed as an attribute later, so viewerbox_free goes by this record
    // of what was really done, and does not free the shared console or leave a private one behind.
    x->ownsconsole = x->globalzolwindow ? 0 : 1;
    // A private box posts what reaches it, so its first inlet is drawn for a cord to take.
    if (!x->globalzolwindow) x->box.b_drawfirstin = 1;
    try {
        // This allocates only the holder, which points at nothing until a view asks for its
        // component.
        x->component = new juce::Component::SafePointer<EventViewerComponent>();
        x->rowmodel = x->console ? new ZolWindowEventViewerModel(x->console, &x->box.b_ob)
                                 : nullptr;
    } catch (...) {
    }
    if (!x->console || !x->component || !x->rowmodel) {
        object_free(x);
        return nullptr;
    }
    // The shared console keeps its boxes as clients, while a private one is attached to directly;
    // viewerbox_free undoes each in its own way.
    if (x->globalzolwindow)
        zolwindow_attachclient(&x->box.b_ob);
    else
        object_attach_byptr(x, x->console);
    object_attach_byptr(x, x);  // hears its own font changes
    // The console may already hold lines, and the shared one usually does, so the rows are filled
    // once here instead of waiting for a notification.
    x->rowmodel->rebuildRows();
    jbox_ready(&x->box);
    return x;
}

// Takes things down in the reverse sense of their dependence: the row model was made from the
// console, so it goes before the console may be freed.
void viewerbox_free(t_zolviewerbox *x) noexcept
{
    delete x->rowmodel;
    x->rowmodel = nullptr;
    object_detach_byptr(x, x);
    jbox_free(&x->box);
    if (x->console) {
        if (x->ownsconsole) {
            // Detached before the console is freed, so that the box is not told of the end of its
            // own console while it is itself being freed.
            object_detach_byptr(x, x->console);
            object_free(x->console);
        } else {
            zolwindow_detachclient(&x->box.b_ob);
        }
    }
    x->console = nullptr;
    if (x->component) *x->component = nullptr;
    // Deletes the holder only; the component belongs to the view.
    delete x->component;
    x->component = nullptr;
}

// Registered as four float64 values, matching the red, green, blue and alpha fields that
// take_theme_colours fills in. The offset leads straight into the record, so drawing code reads
// the attribute's value as a plain field.
void add_colour(t_class *c, const ColourAttribute &a)
{
    class_addattr(c, attr_offset_array_new(a.name, gensym("float64"), 4, 0, nullptr,
                                           as_method(jgraphics_attr_setrgba), 0, a.offset));
    class_attr_addattr_parse(c, a.name, "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, a.name, "style", gensym("symbol"), 0, "rgba");
}

void add_char(t_class *c, const char *name, size_t offset)
{
    class_addattr(c, attr_offset_new(name, gensym("char"), 0, nullptr, nullptr, offset));
}

// as_method discards the argument types, so the compiler does not compare these functions with the
// places that call them by name. When a signature changes, each such caller must change with it.
// The last five are declared with argument types and lead to post_text.
void add_messages(t_class *c)
{
    class_addcodemethod(c, as_method(viewerbox_newpatcherview), "newpatcherview");
    class_addcodemethod(c, as_method(viewerbox_patcherview_vis), "patcherview_vis");
    class_addcodemethod(c, as_method(viewerbox_freepatcherview), "freepatcherview");
    class_addcodemethod(c, as_method(viewerbox_rowdoubleclicked), "rowdoubleclicked");
    class_addcodemethod(c, as_method(viewerbox_selectionchanged), "selectionchanged");
    class_addcodemethod(c, as_method(viewerbox_background), "background");
    class_addcodemethod(c, as_method(viewerbox_textcolor), "textcolor");
    class_addcodemethod(c, as_method(viewerbox_name_textcolor), "name_textcolor");
    class_addcodemethod(c, as_method(viewerbox_notify), "notify");
    class_addcodemethod(c, as_method(viewerbox_showonlyerrors), "showonlyerrors");
    class_addcodemethod(c, as_method(viewerbox_classfilter), "classfilter");
    class_addcodemethod(c, as_method(viewerbox_patcherfilter), "patcherfilter");
    class_addcodemethod(c, as_method(viewerbox_textfilter), "textfilter");
    class_addcodemethod(c, as_method(zolviewerbox_contextmenu), "contextmenu");
    class_addcodemethod(c, as_method(zolviewerbox_tinge), "tinge");
    class_addcodemethod(c, as_method(viewerbox_performfilter), "performfilter");
    class_addcodemethod(c, as_method(viewerbox_scrolltoend), "scrolltoend");
    class_addcodemethod(c, as_method(viewerbox_focusgained), "focusgained");
    class_addcodemethod(c, as_method(viewerbox_focuslost), "focuslost");
    class_addmethod(c, as_method(viewerbox_bang), "bang", ZOL_ARG_NOTHING, 0);
    class_addmethod(c, as_method(viewerbox_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(viewerbox_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(viewerbox_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(viewerbox_anything), "anything", ZOL_ARG_GIMME, 0);
}

// The defaults for patching_rect, fontname and fontsize go on attributes that are not added here,
// so jbox_initclass has to run first.
void add_attributes(t_class *c)
{
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    class_attr_addattr_parse(c, "fontname", "default", gensym("symbol"), 0, "Arial");
    class_attr_addattr_parse(c, "fontsize", "default", gensym("float64"), 0, "10.");
    add_char(c, "showcontextmenu", offsetof(t_zolviewerbox, showcontextmenu));
    add_char(c, "globalzolwindow", offsetof(t_zolviewerbox, globalzolwindow));
    for (const ColourAttribute &a : colour_attributes) add_colour(c, a);
    add_char(c, "focused", offsetof(t_zolviewerbox, focused));
    add_char(c, "autoscroll", offsetof(t_zolviewerbox, autoscroll));
}

}  // namespace zolviewerbox_local
}  // namespace

using namespace zolviewerbox_local;

void zolviewerbox_initclass() noexcept
{
    // A second call does nothing. The pointer is set only at the very end, so when class_new fails
    // a later call tries again.
    if (viewerbox_class) return;
    t_class *c = class_new("zolviewerbox", as_method(viewerbox_new), as_method(viewerbox_free),
                           sizeof(t_zolviewerbox), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, viewerbox_class_flags);
    add_messages(c);
    add_attributes(c);
    class_register(gensym("box"), c);
    viewerbox_class = c;
}

// Symbols are unique for their text, so comparing pointers is enough. The name is looked up once,
// at the first call, and then kept.
t_object *zolviewerbox_check(t_object *x) noexcept
{
    static t_symbol *const name = gensym("zolviewerbox");
    return x && viewerbox_class && object_classname(x) == name ? x : nullptr;
}

t_zolwindow *zolviewerbox_console(t_object *box) noexcept
{
    t_zolviewerbox *x = as_box(box);
    return x ? x->console : nullptr;
}

ZolWindowEventViewerModel *zolviewerbox_rowmodel(t_object *box) noexcept
{
    t_zolviewerbox *x = as_box(box);
    return x ? x->rowmodel : nullptr;
}

EventViewerComponent *zolviewerbox_component(t_object *box) noexcept
{
    return component_of(as_box(box));
}

// Stores the pointer and no more: the box does not attach to the controller, and its states reach
// the row model when the next view is made. Null takes the controller away.
void zolviewerbox_setcontroller(t_object *box, t_object *controller) noexcept
{
    if (t_zolviewerbox *x = as_box(box)) x->controller = controller;
}

t_object *zolviewerbox_tinged(t_object *box) noexcept
{
    t_zolviewerbox *x = as_box(box);
    return x ? x->tinged : nullptr;
}

// Adds to set without emptying it, in ascending row order. The entries are the model's own line
// pointers, not copies, so they are good only while the console keeps those lines.
void zolviewerbox_selectedlines(t_object *box, std::vector<t_zolwindow_line *> &set) noexcept
{
    t_zolviewerbox *x = as_box(box);
    EventViewerComponent *c = component_of(x);
    // A component can only come from a valid box, so the test of c also covers a null x.
    if (!c || !x->rowmodel) return;
    juce::SparseSet<int> ranges;
    c->eventviewer_selectedranges(ranges);
    try {
        // size() counts the selected rows, not the ranges, and the index runs across the ranges:
        // with rows 2 to 4 and 7 selected, size is 4 and ranges[3] is 7.
        for (int i = 0; i < ranges.size(); ++i)
            if (t_zolwindow_line *line = x->rowmodel->getLine(ranges[i])) set.push_back(line);
    } catch (...) {
    }
}

t_zolwindow_line *zolviewerbox_firstselectedline(t_object *box) noexcept
{
    t_zolviewerbox *x = as_box(box);
    EventViewerComponent *c = component_of(x);
    if (!c || !x->rowmodel) return nullptr;
    juce::SparseSet<int> ranges;
    c->eventviewer_selectedranges(ranges);
    return ranges.isEmpty() ? nullptr : x->rowmodel->getLine(ranges[0]);
}

// Counts selected rows without looking up their lines, so it needs no row model.
int32_t zolviewerbox_selectedcount(t_object *box) noexcept
{
    EventViewerComponent *c = component_of(as_box(box));
    if (!c) return 0;
    juce::SparseSet<int> ranges;
    c->eventviewer_selectedranges(ranges);
    return int32_t(ranges.size());
}

std::string zolviewerbox_selectedtext(t_object *box) noexcept
{
    std::vector<t_zolwindow_line *> set;
    zolviewerbox_selectedlines(box, set);
    if (set.empty()) return {};
    // A newly allocated block, copied into the string and then released with sysmem_freeptr, also
    // when the copy fails and the answer stays empty.
    char *text = zolwindow_linestext(set.data(), int32_t(set.size()));
    std::string out;
    try {
        if (text) out = text;
    } catch (...) {
    }
    if (text) sysmem_freeptr(text);
    return out;
}

// The lines are gathered as pointers first, because row numbers shift as soon as lines are
// removed.
void zolviewerbox_deleteselected(t_object *box) noexcept
{
    std::vector<t_zolwindow_line *> set;
    zolviewerbox_selectedlines(box, set);
    if (!set.empty()) zolwindow_deletelines(zolviewerbox_console(box), set.data(), int32_t(set.size()));
}

void zolviewerbox_selectall(t_object *box) noexcept
{
    if (EventViewerComponent *c = component_of(as_box(box))) c->eventviewer_selectall();
}

void zolviewerbox_showfirstselected(t_object *box) noexcept
{
    if (t_zolwindow_line *line = zolviewerbox_firstselectedline(box)) zolwindow_showline(line);
}

// Searches the model's rows, so lines held back by a filter are not found. Like
// zolviewerbox_selectedlines, it adds to set without emptying it.
void zolviewerbox_linesof(t_object *box, t_object *object,
                          std::vector<t_zolwindow_line *> &set) noexcept
{
    t_zolviewerbox *x = as_box(box);
    if (!x || !x->rowmodel || !object) return;
    try {
        for (t_zolwindow_line *line : x->rowmodel->getRows())
            if (zolwindow_knownobject(line->object, 0) == object) set.push_back(line);
    } catch (...) {
    }
}

// Reached through viewerbox_notify when either font attribute changes, with both current values,
// so the font is always built whole. The model keeps it even when no list is showing.
void zolviewerbox_setfont(t_object *box, t_symbol *name, double size) noexcept
{
    t_zolviewerbox *x = as_box(box);
    if (!x || !x->rowmodel) return;
    // Keeps the height within a positive range: a size of 0 becomes 0.1, and 10 stays 10.
    const float height = juce::jlimit(0.1f, 10000.0f, float(size));
    const juce::String family = name && name->s_name[0]
                                    ? juce::String::fromUTF8(name->s_name)
                                    : juce::Font::getDefaultSansSerifFontName();
    juce::Font font(family, "Regular", height);
    // The height given to the constructor is replaced here by the same number as points, so
    // fontsize 10 means 10 points.
    x->rowmodel->setFont(font.withPointHeight(height));
    if (EventViewerComponent *c = component_of(x)) {
        // Row height follows the font, so it is worked out before the list is refreshed and
        // painted.
        c->eventviewer_updaterowheight();
        c->eventviewer_refresh();
        c->repaint();
    }
}

void zolviewerbox_addobjectfilter(t_object *box, t_object *object) noexcept
{
    t_zolviewerbox *x = as_box(box);
    if (x && x->rowmodel && object) x->rowmodel->addObjectFilter(object);
}

void zolviewerbox_repaint(t_object *box) noexcept
{
    if (EventViewerComponent *c = component_of(as_box(box))) c->repaint();
}

// Changes the row model alone and works without a view; the component is not refreshed here.
void zolviewerbox_rebuild(t_object *box) noexcept
{
    t_zolviewerbox *x = as_box(box);
    if (x && x->rowmodel) x->rowmodel->rebuildRows();
}

void zolviewerbox_clearfilters(t_object *box) noexcept
{
    t_zolviewerbox *x = as_box(box);
    if (x && x->rowmodel) x->rowmodel->zolwindowmodel_clearfilters();
}

void zolviewerbox_setshowtime(t_object *box, bool on) noexcept
{
    t_zolviewerbox *x = as_box(box);
    if (x && x->rowmodel) x->rowmodel->setShowTime(on);
}

void zolviewerbox_refresh(t_object *box) noexcept
{
    if (EventViewerComponent *c = component_of(as_box(box))) c->eventviewer_refresh();
}

// The row counts the rows that are showing, after filtering, and the answer is the console's line
// itself, not a copy.
t_zolwindow_line *zolviewerbox_lineat(t_object *box, int32_t row) noexcept
{
    t_zolviewerbox *x = as_box(box);
    return x && x->rowmodel ? x->rowmodel->getLine(row) : nullptr;
}

// Points at the model's own vector, so its contents change with each rebuild or added line, and
// the pointer ends with the box. Do not hold iterators into it across either.
const std::vector<t_zolwindow_line *> *zolviewerbox_rows(t_object *box) noexcept
{
    t_zolviewerbox *x = as_box(box);
    return x && x->rowmodel ? &x->rowmodel->getRows() : nullptr;
}
