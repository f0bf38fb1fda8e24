// SPDX-License-Identifier: GPL-3.0-or-later
/* The object palette popup. Its window is an ordinary locked patcher made from box text: one
   "svgcolor" icon per class, "comment" boxes for the tab labels and the name line, "clickscreen"
   boxes over the tabs and "stage.line" separators. The palette attaches to each icon and hears
   its pointer: entering shows the class name and its key shortcut, releasing asks the target to
   insert the class in the middle of its view. Hiding the window schedules its teardown; the
   next "dblclick" builds a new one. At most six categories are shown. Main thread. */
#include "browser/palette/palettepopup.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/keydispatch.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_fontinfo.h"
#include "zol_jcolor.h"
#include "zol_jgraphics.h"
#include "zol_patcher.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_string.h"
#include "zol_strutil.h"
#include "zol_translation.h"
#include "zol_windows.h"

namespace {
namespace palette_popup {

// Builds the palette window from the description's categories, places its boxes on a computed grid
// and reacts to what they report. A first "dblclick" creates the patcher, the icons and the tabs,
// lays them out and then opens the view; later layouts happen when a tab is clicked. Icons,
// patcher and view are attached to the palette, so their messages all arrive in one notify method,
// which tells them apart by sender. The window's own "free" message is what clears the box
// pointers, so both teardown and destruction rely on that attachment.
constexpr int32_t max_categories = 6;
// Must equal the @fontsize in the label box text, because tab widths are measured with this size.
constexpr double tab_font_size = 11.6;

// The palette struct comes from object_alloc, which runs no C++ constructors, so the vectors live
// in an object of their own made with new.
struct Icons {
    std::vector<t_object *> boxes[max_categories];  /* in the window's patcher */
};

// Box pointers here are borrowed from the patcher and are valid just as long as it is;
// forget_window clears them together. The target and the description are not freed by the palette.
typedef struct palettepopup {
    t_object ob;
    t_object *patcher;       /* owned: the window's patcher, or null */
    t_object *view;          /* its first view */
    t_object *nameline;
    t_object *infoline;
    t_object *separator;
    t_object *underline;
    t_object *tablabels[max_categories];
    t_object *tabscreens[max_categories];
    // Left edge of each tab, kept with its width so that the underline can move on a tab click
    // without measuring the labels again.
    double tabx[max_categories];
    double tabw[max_categories];
    int32_t rows, columns, width, height;
    Icons *icons;            /* owned */
    t_object *target;
    t_object *description;   /* a dictionary */
    // Set to null once the window's patcher is freed. While it is null, hiding the view neither
    // updates the menu state nor schedules a teardown.
    t_symbol *command;
    // The categories shown, the index of the current one, and the icon count of the fullest one;
    // all are zero without a window.
    int32_t count, selected, largest;
    t_qelem *teardown;       /* owned */
    char warned;             /* more than six categories were told of once */
} t_palettepopup;

t_class *palette_class = nullptr;

// A null box is accepted because creating a box can fail, and callers pass their fields unchecked.
void set_rect(t_object *box, double x, double y, double w, double h)
{
    if (!box) return;
    double r[4] = {x, y, w, h};
    object_attr_setdouble_array(box, gensym("patching_rect"), 4, r);
}

void set_text(t_object *box, t_symbol *text)
{
    if (!box) return;
    // An empty line is no words at all: an empty symbol would show as a quoted empty text.
    t_atom a;
    atom_setsym(&a, text);
    const bool empty = !text || !text->s_name[0];
    object_method_typed(box, gensym("set"), empty ? 0 : 1, empty ? nullptr : &a, nullptr);
}

// A class name may arrive as a symbol or as a string object. Other atoms give null, which the
// caller skips.
t_symbol *name_of(const t_atom *a)
{
    if (atom_gettype(a) == atomtype_sym) return atom_getsym(a);
    if (atom_gettype(a) == atomtype_obj) {
        auto *o = static_cast<t_object *>(atom_getobj(a));
        if (o && object_classname(o) == gensym("string"))
            return gensym(string_getptr(reinterpret_cast<t_string *>(o)));
    }
    return nullptr;
}

// The category dictionaries of the description, at most six (one warning for more).
std::vector<t_dictionary *> categories_of(t_palettepopup *x)
{
    std::vector<t_dictionary *> out;
    auto *d = reinterpret_cast<t_dictionary *>(x->description);
    if (!d || object_classname(d) != gensym("dictionary")) return out;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (dictionary_getatoms(d, gensym("categories"), &ac, &av) != 0) return out;
    for (int32_t i = 0; i < ac; ++i) {
        // Entries that are not dictionaries are dropped, so a category's number is its position
        // among the valid ones, not its index in the atom array.
        if (atom_gettype(&av[i]) != atomtype_obj) continue;
        auto *c = static_cast<t_dictionary *>(atom_getobj(&av[i]));
        if (c && object_classname(c) == gensym("dictionary")) out.push_back(c);
    }
    if (out.size() > size_t(max_categories)) {
        // One build runs this function three times, once directly and once in each of two layouts,
        // so the flag keeps the warning from repeating.
        if (!x->warned)
            object_warn(&x->ob, "palette: only the first %d of %d categories are shown",
                        max_categories, int(out.size()));
        x->warned = 1;
        out.resize(size_t(max_categories));
    }
    return out;
}

// Sends the message named by list with eight floats: the RGBA to look for in the drawing, then the
// RGBA of the named colour that replaces it.
void remap(t_object *icon, const char *list, const double from[4], const char *colour)
{
    double to[4] = {0, 0, 0, 1};
    jcolor_getcolor(gensym(colour), to, nullptr);
    t_atom av[8];
    for (int i = 0; i < 4; ++i) atom_setfloat(&av[i], from[i]);
    for (int i = 0; i < 4; ++i) atom_setfloat(&av[4 + i], to[i]);
    object_method_typed(icon, gensym(list), 8, av, nullptr);
}

// Primary classes go in before secondary ones, and that order is their order in the grid. Boxes
// start outside the visible area at -100 and stay there until layout places them, so the icons of
// unselected categories remain out of sight.
void make_icons(t_palettepopup *x, int32_t category, t_dictionary *d)
{
    static const double white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
    for (const char *key : {"primary_classes", "secondary_classes"}) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (dictionary_getatoms(d, gensym(key), &ac, &av) != 0) continue;
        for (int32_t i = 0; i < ac; ++i) {
            t_symbol *name = name_of(&av[i]);
            if (!name || !name->s_name[0]) continue;
            // The dataname keeps the class name on the box; notify reads it back for the name line
            // and for the insertion.
            t_object *icon = newobject_strformat(
                x->patcher,
                "@zolclass svgcolor @patching_rect -100 -100 1 1 @filename %s.svg @dataname %s "
                "@dataindex %ld",
                name->s_name, name->s_name, static_cast<long>(category));
            // A box that could not be made is left out, so the lists hold no nulls and the grid
            // has no gap for it.
            if (!icon) continue;
            // Attaching is what brings the icon's mouse messages to palette_notify.
            object_attach_byptr_register(x, icon, gensym("nobox"));
            remap(icon, "remap_global", white, "formatpalette_background");
            remap(icon, "remap_off", black, "toolbar_enabled_off");
            remap(icon, "remap_mouseover", black, "toolbar_active_unique");
            x->icons->boxes[category].push_back(icon);
        }
    }
}

t_object *make_line(t_palettepopup *x, bool bold)
{
    const char *font = quotestring(fontname_default()->s_name);
    // The format is assembled first because the bold part is optional; its %s is filled with the
    // font name when the box is made.
    const std::string format = std::string("@zolclass comment @patching_rect -100 -100 1 1 "
                                           "@fontsize 11.6 @fontname %s ") +
                               (bold ? "@fontface bold " : "") + "@text \"\"";
    t_object *box = newobject_strformat(x->patcher, format.c_str(), font);
    if (box) jcolor_linkcolor(box, gensym("zolwindow_posttext"), gensym("textcolor"));
    return box;
}

// Computes the grid, then places the shown category's icons, the separator and the text lines
// below them. With tabs true it also measures and places the tab labels; with false it reuses
// their stored positions. The count, the selection, the largest figure and the icon lists must be
// set beforehand.
void layout(t_palettepopup *x, bool tabs)
{
    const int32_t n = x->count;
    const int32_t shown = n == 1 ? 0 : x->selected;
    const int32_t c = n > 0 ? int32_t(x->icons->boxes[shown].size()) : 0;
    const t_palettepopup_grid grid = palettepopup_computegrid(n, c, x->largest);
    x->rows = grid.rows;
    x->columns = grid.columns;
    x->width = grid.width;
    x->height = grid.height;
    // During build there is no view yet, so the size reaches the window through defrect instead.
    // Later the view is resized in place, keeping its position.
    if (x->view) {
        t_rect r{};
        object_attr_get_rect(x->view, gensym("rect"), &r);
        r.width = x->width;
        r.height = x->height;
        object_attr_set_rect(x->view, gensym("rect"), &r);
    }
    // The tab strip takes 33 pixels above the icons and exists from two categories up.
    const double top = n > 1 ? 33 : 0;
    if (n > 0 && x->columns > 0) {
        const std::vector<t_object *> &icons = x->icons->boxes[shown];
        for (size_t k = 0; k < icons.size(); ++k) {
            const double column = double(int32_t(k) % x->columns);
            const double row = double(int32_t(k) / x->columns);
            // Each cell is 32 wide with a 24 pixel icon. With 7 columns, icon 9 falls in column 2
            // of row 1, so at x 76 and y 44, plus the tab strip.
            set_rect(icons[k], column * 32 + 12, row * 32 + 12 + top, 24, 24);
        }
    }
    const double y0 = x->rows * 32 + 17 + top;
    set_rect(x->separator, 0, y0, x->width, x->height);
    set_rect(x->nameline, 8, y0, 100, 0);
    set_rect(x->infoline, 108, y0, x->width - 108, 0);
    if (tabs) {
        std::vector<double> widths(size_t(std::max(n, 0)));
        std::vector<t_symbol *> texts(widths.size());
        std::vector<t_dictionary *> categories = categories_of(x);
        double sum = 0;
        t_jfont *font = jfont_create(fontname_default()->s_name, 0, 1, tab_font_size);
        for (int32_t i = 0; i < n; ++i) {
            t_symbol *text = gensym("");
            // The description is read again here and may have changed since the icons were made; a
            // category no longer in it gets an empty label.
            if (size_t(i) < categories.size()) {
                t_atom a;
                if (dictionary_getatom(categories[size_t(i)], gensym("name"), &a) == 0 &&
                    atom_gettype(&a) == atomtype_sym)
                    text = symbol_tr(atom_getsym(&a));
            }
            double w = 0, h = 0;
            if (font) jfont_text_measure(font, text->s_name, &w, &h);
            widths[size_t(i)] = w;
            texts[size_t(i)] = text;
            sum += w + 6;
        }
        if (font) jfont_destroy(font);
        // Spreads the space left over between the tabs. With a width of 240 and labels of 40 and
        // 50, sum is 102 and gap is 125: the tabs start at 8 and 176, and the second ends at 229.
        const double gap = n >= 2 ? (x->width - 16 - sum) / (n - 1) + 3 : 0;
        // A single category has no tab strip, so its label goes down to the name line's row.
        const double tabtop = n >= 2 ? 5 : y0;
        double at = 8;
        for (int32_t i = 0; i < n; ++i) {
            const double w = widths[size_t(i)] + 3;
            if (n >= 2) set_rect(x->tabscreens[i], at, tabtop, w, 30);
            set_rect(x->tablabels[i], at, tabtop, w, 30);
            set_text(x->tablabels[i], texts[size_t(i)]);
            x->tabx[i] = at;
            x->tabw[i] = w;
            at += gap + w;
        }
    }
    if (n >= 2) set_rect(x->underline, x->tabx[x->selected] + 2, 25, x->tabw[x->selected], 3);
}

// Frees nothing: the boxes belong to the patcher, which is going away. The zero count also makes
// the tab and icon getters answer null.
void forget_window(t_palettepopup *x)
{
    x->patcher = nullptr;
    x->view = nullptr;
    x->nameline = x->infoline = x->separator = x->underline = nullptr;
    for (int i = 0; i < max_categories; ++i) {
        x->tablabels[i] = x->tabscreens[i] = nullptr;
        x->icons->boxes[i].clear();
    }
    x->count = x->selected = x->largest = 0;
}

// Works in a fixed order: patcher, text lines, icons, tabs, layout, and the view last. If the
// patcher can't be made it returns with no window, and the next "dblclick" tries again.
void build(t_palettepopup *x)
{
    t_symbol *title = symbol_tr(gensym("Palette"));
    const std::string quoted = mayquote(title ? title->s_name : "Palette");
    t_dictionary *d = dictionary_strformat(
        "@defrect %.6f %.6f %.6f %.6f @title %s @presentation 0 @toolbarvisible 0 @noedit 1",
        200.0, 200.0, 600.0, 400.0, quoted.c_str());
    if (!d) return;
    t_atom a;
    atom_setobj(&a, d);
    x->patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
    // The dictionary just carries the creation arguments, so it is released whether or not the
    // patcher was made.
    object_free(d);
    if (!x->patcher) return;
    object_attr_setlong(x->patcher, gensym("locked"), 1);
    object_attr_setlong(x->patcher, gensym("enablehscroll"), 0);
    object_attr_setlong(x->patcher, gensym("enablevscroll"), 0);
    // Lets the palette hear "free" when the window is destroyed from elsewhere; otherwise its box
    // pointers would outlive the boxes.
    object_attach_byptr_register(x, x->patcher, gensym("nobox"));
    jcolor_linkcolor(x->patcher, gensym("formatpalette_background"), gensym("locked_bgcolor"));
    x->nameline = make_line(x, true);
    x->infoline = make_line(x, false);
    x->separator = newobject_strformat(x->patcher, "@zolclass stage.line @patching_rect -100 -100 1 1");
    x->underline =
        newobject_strformat(x->patcher, "@zolclass stage.line @patching_rect -100 -100 1 1 @border 2");
    for (t_object *line : {x->separator, x->underline})
        if (line) jcolor_linkcolor(line, gensym("toolbar_disabled_active"), gensym("linecolor"));
    std::vector<t_dictionary *> categories = categories_of(x);
    x->count = int32_t(categories.size());
    x->selected = 0;
    x->largest = 0;
    for (int32_t i = 0; i < x->count; ++i) {
        make_icons(x, i, categories[size_t(i)]);
        // Must be final before the first layout, since with several categories it sets the number
        // of columns.
        x->largest = std::max(x->largest, int32_t(x->icons->boxes[i].size()));
    }
    double off[4] = {0, 0, 0, 1};
    jcolor_getcolor(gensym("toolbar_enabled_off"), off, nullptr);
    const char *font = quotestring(fontname_default()->s_name);
    for (int32_t i = 0; i < x->count; ++i) {
        // With one category there is nothing to switch to, so its click area stays null.
        if (x->count >= 2) {
            x->tabscreens[i] =
                newobject_strformat(x->patcher, "@zolclass clickscreen @patching_rect -100 -100 1 1");
            if (x->tabscreens[i]) object_attr_setobj(x->tabscreens[i], gensym("listener"), x);
        }
        x->tablabels[i] = newobject_strformat(
            x->patcher,
            "@zolclass comment @patching_rect -100 -100 1 1 @fontsize 11.6 @fontname %s "
            "@fontface bold @text \"\" @textcolor %.2f %.2f %.2f %.2f",
            font, off[0], off[1], off[2], off[3]);
    }
    layout(x, true);
    // The window size is known only after a layout has computed the grid, and it has to be in
    // place before "vis" opens the window.
    double defrect[4] = {0, 0, double(x->width), double(x->height)};
    object_attr_setdouble_array(x->patcher, gensym("defrect"), 4, defrect);
    layout(x, true);
    object_method(x->patcher, gensym("vis"));
    x->view = static_cast<t_object *>(object_attr_getobj(x->patcher, gensym("firstview")));
    if (x->view) object_attach_byptr_register(x, x->view, gensym("nobox"));
}

bool is_icon(t_palettepopup *x, t_object *box)
{
    for (const auto &list : x->icons->boxes)
        if (std::find(list.begin(), list.end(), box) != list.end()) return true;
    return false;
}

// An existing view is shown again, and with neither view nor patcher a window is built. A patcher
// without a view is left alone. Exceptions from strings and vectors stop here, because one leaving
// a noexcept function would end the process.
void *palette_dblclick(t_palettepopup *x) noexcept
{
    try {
        if (!x->view) {
            if (!x->patcher) build(x);
        } else {
            object_method(x->view, gensym("vis"));
        }
    } catch (...) {
    }
    return nullptr;
}

void *palette_clickscreen_mousedown(t_palettepopup *x, t_object *screen) noexcept
{
    for (int32_t i = 0; i < x->count; ++i) {
        // The null test keeps a missing sender from matching a slot whose click area was never
        // made.
        if (!screen || x->tabscreens[i] != screen) continue;
        if (i == x->selected) return nullptr;
        // Layout moves just the newly shown icons, so the old ones must be parked outside the view
        // before the selection changes.
        for (t_object *icon : x->icons->boxes[x->selected]) set_rect(icon, -100, -100, 10, 10);
        x->selected = i;
        layout(x, false);
        return nullptr;
    }
    return nullptr;
}

// The state is cleared first so that the target finds the new value when told to update.
void close_command(t_palettepopup *x)
{
    jmenu_command_setstate(x->command, 0);
    if (x->target) object_method(x->target, gensym("commandupdate"));
}

void *palette_notify(t_palettepopup *x, t_symbol *, t_symbol *msg, void *sender,
                     void *data) noexcept
{
    auto *from = static_cast<t_object *>(sender);
    if (from && is_icon(x, from)) {
        if (msg == gensym("mouseenter")) {
            // The one tab label shares the name line's place; it stays hidden until a rebuild.
            if (x->count == 1 && x->tablabels[0])
                object_attr_setlong(x->tablabels[0], gensym("hidden"), 1);
            t_symbol *name = object_attr_getsym(from, gensym("dataname"));
            if (!name || !name->s_name[0]) return nullptr;
            t_symbol *line = name;
            t_symbol *shortcut = keycommand_getshortcuttext(name);
            if (shortcut && shortcut->s_name[0]) {
                // Two blanks, then the shortcut between thin blanks (U+2009) in brackets.
                const std::string text = std::string(name->s_name) + "  (\u2009" +
                                         shortcut->s_name + "\u2009)";
                line = gensym(text.c_str());
            }
            set_text(x->nameline, line);
            set_text(x->infoline, gensym(""));
            // Puts the line back at the place layout gave it: with one row and tabs, y is 32 + 17
            // + 33 = 82.
            if (x->infoline) set_rect(x->infoline, 108, x->rows * 32 + 17 + (x->count > 1 ? 33 : 0),
                                      x->width - 108, 0);
        } else if (msg == gensym("mouseleave")) {
            set_text(x->nameline, gensym(""));
            set_text(x->infoline, gensym(""));
        } else if (msg == gensym("mouseup")) {
            t_symbol *name = object_attr_getsym(from, gensym("dataname"));
            t_atom a;
            atom_setsym(&a, name ? name : gensym(""));
            if (x->target)
                object_method(x->target, gensym("insertincenter"),
                              reinterpret_cast<void *>(t_ptr_int(1)), &a);
        }
        return nullptr;
    }
    if (from && from == x->patcher && msg == gensym("free")) {
        // Detaching needs the patcher pointer, which forget_window sets to null, so it comes
        // first.
        object_detach_byptr(x, x->patcher);
        forget_window(x);
        if (x->command) {
            close_command(x);
            x->command = nullptr;
        }
        return nullptr;
    }
    // The data is the changed attribute, asked for its name; a change to "visible" counts when the
    // view is now hidden.
    if (from && from == x->view && msg == gensym("attr_modified") && data) {
        auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
        if (name == gensym("visible") && object_attr_getlong(x->view, gensym("visible")) == 0 &&
            x->command) {
            close_command(x);
            // Deferred, because freeing the patcher here would destroy the view while it is still
            // sending this notification.
            qelem_set(x->teardown);
        }
    }
    return nullptr;
}

// Runs later from the queue element. If the window has gone by then, the null patcher makes this
// do nothing.
void *palette_teardown(t_palettepopup *x) noexcept
{
    if (x->patcher) object_free(x->patcher);  // tells "free", which forgets the window
    return nullptr;
}

void *palette_new() noexcept
{
    auto *x = static_cast<t_palettepopup *>(object_alloc(palette_class));
    if (!x) return nullptr;
    try {
        // Made before any window can exist, since is_icon and forget_window use it without a null
        // check.
        x->icons = new Icons;
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    x->teardown = qelem_new(x, as_method(palette_teardown));
    return x;
}

// The order matters. The queue element goes first so that no pending teardown can run on a dying
// palette. The patcher goes next, while the icon lists still exist, because its "free" message
// makes forget_window clear them. The lists go last.
void palette_free(t_palettepopup *x) noexcept
{
    if (x->teardown) qelem_free(x->teardown);
    x->teardown = nullptr;
    x->command = nullptr;  // a palette that goes tells no command
    if (x->patcher) object_free(x->patcher);
    std::unique_ptr<Icons> gone(x->icons);
    x->icons = nullptr;
}

// Checks the class, so the public getters answer null or zeros for a foreign object instead of
// reading it as a palette.
t_palettepopup *as_palette(t_object *o)
{
    return o && object_class(o) == palette_class ? reinterpret_cast<t_palettepopup *>(o) : nullptr;
}

}  // namespace palette_popup
}  // namespace

// With one category the icons wrap at up to 17 columns; with several they form a single row as
// wide as the fullest category, so the window keeps its size when tabs change. No icons in a
// single category gives 17 columns, no rows and a height of 49.
t_palettepopup_grid palettepopup_computegrid(int32_t n, int32_t c, int32_t largest) noexcept
{
    t_palettepopup_grid g{0, 0, 0, 0};
    if (n <= 1) {
        g.columns = 17;
        g.rows = c / 17;
        // A nearly full last row is evened out by narrowing the grid. For 30 icons the remainder
        // is 13, so columns become 17 - 4 / 2 = 15 and the icons fill two rows exactly.
        if (c % 17 > 11 && g.rows > 0) {
            g.columns = 17 - (17 - c % 17) / (g.rows + 1);
            g.rows = c / g.columns;
        }
        if (g.columns > 0 && c % g.columns != 0) ++g.rows;
        // A single row shrinks to its icons: 5 icons give 5 columns.
        if (g.rows == 1) g.columns = c;
    } else {
        g.columns = largest;
        g.rows = 1;
    }
    // At least 7 columns' width is kept for the text lines, so 5 icons still give 7 * 32 + 16 =
    // 240.
    g.width = std::max(g.columns, 7) * 32 + 16;
    // The 82 is 49 plus the 33 pixels of the tab strip; one row is 81 high without tabs and 114
    // with them.
    g.height = g.rows * 32 + (n > 1 ? 82 : 49);
    return g;
}

void palettepopup_initclass(void) noexcept
{
    using namespace palette_popup;
    // A repeated call does nothing, so the class is registered once.
    if (palette_class) return;
    t_class *c = class_new("palettepopup", as_method(palette_new), as_method(palette_free),
                           sizeof(t_palettepopup), nullptr, 0, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(palette_dblclick), "dblclick");
    class_addcodemethod(c, as_method(palette_notify), "notify");
    class_addcodemethod(c, as_method(palette_clickscreen_mousedown), "clickscreen_mousedown");
    // These attributes have no accessors of their own: setting one writes straight into the struct
    // field at that offset.
    class_addattr(c, attr_offset_new("target", gensym("object"), 0, nullptr, nullptr,
                                     int32_t(offsetof(t_palettepopup, target))));
    class_addattr(c, attr_offset_new("description", gensym("object"), 0, nullptr, nullptr,
                                     int32_t(offsetof(t_palettepopup, description))));
    class_addattr(c, attr_offset_new("command", gensym("symbol"), 0, nullptr, nullptr,
                                     int32_t(offsetof(t_palettepopup, command))));
    class_register(gensym("box"), c);
    palette_class = c;
}

t_object *palettepopup_getpatcher(t_object *palette) noexcept
{
    auto *x = palette_popup::as_palette(palette);
    return x ? x->patcher : nullptr;
}

t_object *palettepopup_getview(t_object *palette) noexcept
{
    auto *x = palette_popup::as_palette(palette);
    return x ? x->view : nullptr;
}

t_object *palettepopup_getbox(t_object *palette, t_symbol *role) noexcept
{
    auto *x = palette_popup::as_palette(palette);
    if (!x || !role) return nullptr;
    if (role == gensym("name")) return x->nameline;
    if (role == gensym("info")) return x->infoline;
    if (role == gensym("separator")) return x->separator;
    if (role == gensym("underline")) return x->underline;
    return nullptr;
}

t_object *palettepopup_gettab(t_object *palette, int32_t category) noexcept
{
    auto *x = palette_popup::as_palette(palette);
    return x && category >= 0 && category < x->count ? x->tablabels[category] : nullptr;
}

// The index counts primary classes first, then secondary ones, leaving out names that gave no box.
t_object *palettepopup_geticon(t_object *palette, int32_t category, int32_t index) noexcept
{
    auto *x = palette_popup::as_palette(palette);
    if (!x || category < 0 || category >= x->count || index < 0) return nullptr;
    const auto &list = x->icons->boxes[category];
    return size_t(index) < list.size() ? list[size_t(index)] : nullptr;
}

// The figures come from the last layout and remain after the window is gone.
t_palettepopup_grid palettepopup_getgrid(t_object *palette) noexcept
{
    auto *x = palette_popup::as_palette(palette);
    if (!x) return {0, 0, 0, 0};
    return {x->rows, x->columns, x->width, x->height};
}
