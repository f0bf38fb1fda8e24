// SPDX-License-Identifier: GPL-3.0-or-later
/* The panel's boxes and their places. The title, field, details and switcher boxes are made
   once; the result box (a list or a grid, as the owner's "results_classname" says) and the tab
   list are made anew on each switch between list and grid, after the panel binds
   "__patcherbrowser__" to itself so the new boxes find it as their controller. Every place is
   set through the box's "patching_rect". Main thread. */
#include <cstdio>
#include <string>
#include <utility>

#include "browser/results/panel/patcherbrowser_internal.h"
#include "graphics/colors/themecolour.h"
#include "zol_attr.h"
#include "zol_fontinfo.h"
#include "zol_jbox.h"
#include "zol_jcolor.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"

namespace {
namespace patcherbrowser_layout_local {

// Boxes that were never made are skipped, so the layout can place the switcher, details and
// separator without asking whether this panel has them.
void place(t_object *box, double x, double y, double width, double height)
{
    if (!box) return;
    t_rect r{x, y, width, height};
    object_attr_set_rect(box, gensym("patching_rect"), &r);
}

// Messages such as "set" and "int" are meant for the object inside a box. When the box reports
// none, the box itself takes them; null stays null.
t_object *inner(t_object *box)
{
    t_object *o = box ? jbox_get_object(box) : nullptr;
    return o ? o : box;
}

t_object *made(t_patcherbrowser *x, const std::string &text)
{
    if (!x->patcher) return nullptr;
    // The text goes in as an argument, not as the format, so a percent sign in a font or class
    // name is kept as it is.
    return newobject_strformat(x->patcher, "%s", text.c_str());
}

std::string quoted_font()
{
    t_symbol *face = fontname_default();
    // Quoted so that a face with spaces, such as Courier New, remains one value in the attribute
    // text.
    return std::string("\"") + (face ? face->s_name : "Arial") + "\"";
}

t_symbol *result_classname(t_patcherbrowser *x)
{
    t_symbol *name = patcherbrowser_ownersym(x, "results_classname");
    // The empty name means the owner offers no choice of view, and a list is used. Creation and
    // layout both ask here, so they agree on which kind of box is shown.
    return *name->s_name ? name : gensym("results");
}

void set_textcolor(t_object *label, const char *theme_name)
{
    if (!label) return;
    double rgba[4] = {0, 0, 0, 1};
    jcolor_getcolor(gensym(theme_name), rgba, nullptr);
    object_attr_setdouble_array(inner(label), gensym("textcolor"), 4, rgba);
}

}  // namespace patcherbrowser_layout_local
}  // namespace

void patcherbrowser_makefixedboxes(t_patcherbrowser *x) noexcept
{
    using namespace patcherbrowser_layout_local;
    if (!x->patcher) return;
    // Building strings can throw, and an exception leaving a noexcept function ends the process.
    // On failure the boxes made so far remain.
    try {
        const std::string font = quoted_font();
        x->title = made(x, "@zolclass comment @fontsize 13 @fontname " + font +
                               " @patching_rect 5 3 70 20");
        x->field = made(x, "@zolclass patcherbrowserfield @patching_rect 94 3 100 22");
        // Attaching makes the panel a receiver of the field object's notifications; it is the
        // inner object that is attached, not its box.
        if (x->field) object_attach_byptr(x, inner(x->field));
        // The details show formatted text; the separator is an empty one, as a comment box
        // keeps its height to its font.
        if (class_findbyname(gensym("box"), gensym("markup"))) {
            // Without the markup class both stay unmade, and r_itemselected then returns before
            // asking the owner for details.
            x->details = made(x, "@zolclass markup @fontsize 11 @patching_rect 5 300 100 60");
            x->separator = made(x, "@zolclass markup @patching_rect 5 299 100 1");
        }
        // The switch, for an owner that can show a grid.
        if (*patcherbrowser_ownersym(x, "results_classname")->s_name) {
            x->gridlabel = made(x, "@zolclass comment @fontsize 11 @patching_rect 22 31 98 24");
            x->listlabel = made(x, "@zolclass comment @fontsize 11 @patching_rect 142 31 98 24");
            for (auto [label, text] : {std::pair{x->gridlabel, "Grid"}, std::pair{x->listlabel, "List"}}) {
                t_atom a;
                atom_setsym(&a, gensym(text));
                if (label) object_method_typed(inner(label), gensym("set"), 1, &a, nullptr);
            }
            x->gridindicator = made(x, "@zolclass toggle @patching_rect 7 36 12 12");
            x->listindicator = made(x, "@zolclass toggle @patching_rect 127 36 12 12");
            // Two comments without text split the switcher row in halves, 0 to 120 and 120 to 240,
            // each covering one indicator and its label.
            x->gridclick = made(x, "@zolclass comment @patching_rect 0 31 120 24");
            x->listclick = made(x, "@zolclass comment @patching_rect 120 31 120 24");
            // The switcher row runs from 31 to 55, so the layout starts the lists at 55 instead of
            // 31.
            x->tallheader = 1;
        }
    } catch (...) {
    }
}

void patcherbrowser_makeboxes(t_patcherbrowser *x) noexcept
{
    using namespace patcherbrowser_layout_local;
    if (!x->patcher) return;
    try {
        t_symbol *cls = result_classname(x);
        const juce::Colour bg = jcolor_themecolour("browser_background", juce::Colour(0xfff0f0f0u));
        // The symbol is shared by the whole process, so another panel may have bound it since. It
        // has to point to this panel before either box below is created.
        gensym("__patcherbrowser__")->s_thing = &x->ob;
        const std::string font = quoted_font();
        char text[1024];
        // Colour parts are written as fractions with two decimals: the fallback grey 0xf0 is 240 /
        // 255, written as 0.94. Text beyond the buffer is cut off, not written past its end.
        std::snprintf(text, sizeof text,
                      "@zolclass %s @controllername %s @kind %s @fontsize 11 @fontname %s "
                      "@patching_rect 10 10 10 10 @multiselect %ld "
                      "@bgcolor %.2f %.2f %.2f %.2f",
                      cls->s_name, "__patcherbrowser__", patcherbrowser_ownersym(x, "kind")->s_name,
                      font.c_str(), long(object_attr_getlong(x->owner, gensym("multiselect"))),
                      double(bg.getFloatRed()), double(bg.getFloatGreen()),
                      double(bg.getFloatBlue()), double(bg.getFloatAlpha()));
        x->resultbox = made(x, text);
        if (x->resultbox) {
            // The owner adjusts the box before the panel attaches, so these changes do not come
            // back to the panel as notifications. The box itself is attached here, and
            // patcherbrowser_switchview detaches the same pointer.
            if (patcherbrowser_ownerhas(x, "results_customize"))
                object_method(x->owner, gensym("results_customize"), x->resultbox);
            object_attach_byptr(x, x->resultbox);
        }
        // The tab list stands only beside a list, as a grid takes the full width. An owner with
        // "filtertab_layout" places tabs of its own, and tabbox then stays null.
        if (cls == gensym("results") && !patcherbrowser_ownerhas(x, "filtertab_layout")) {
            std::snprintf(text, sizeof text,
                          "@zolclass results @controllername %s @fontsize 11 @fontname %s "
                          "@patching_rect 10 10 10 10 @prefix filtertab",
                          "__patcherbrowser__", font.c_str());
            x->tabbox = made(x, text);
        }
    } catch (...) {
    }
}

// Works down from the header and up from the bottom edge. For 480 by 360 with the tall header, a
// details height of 60 and no owner layout messages, T is 55 and L is 360 - 60 - 55 - 10 = 235.
// The list then ends at 290, the separator is at 299 and the details fill 300 to 360.
void patcherbrowser_layout(t_patcherbrowser *x, double W, double H) noexcept
{
    using namespace patcherbrowser_layout_local;
    const double D = x->owner ? double(object_attr_getlong(x->owner, gensym("detailsheight"))) : 0;
    double T = x->tallheader ? 55 : 31;
    if (patcherbrowser_ownerhas(x, "option_layout")) {
        t_rect option{0, x->tallheader ? 54.0 : 30.0, 240, 28};
        object_method(x->owner, gensym("option_layout"), &x->ob, x->patcher, x->window, &option);
        // The owner may move its strip, and only the y it leaves is read back. Unchanged, the
        // strip starts at 54 or 30, which puts the lists at 83 or 59.
        T = option.y + 29;
    }
    // Asked again on each layout, so a changed owner label shows after the next one.
    if (x->title) {
        t_atom label;
        atom_setsym(&label, patcherbrowser_ownersym(x, "label"));
        object_method_typed(inner(x->title), gensym("set"), 1, &label, nullptr);
    }
    place(x->title, 5, 3, 70, 20);
    // The field starts at 94 and keeps 3 free at the right: at width 480 it is 383 wide and ends
    // at 477.
    place(x->field, 94, 3, W - 97, 22);
    double L = H - D - T;
    if (D != 0) L -= 10;
    if (x->tabbox) {
        place(x->tabbox, 5, T, 115, L);
    } else if (patcherbrowser_ownerhas(x, "filtertab_layout")) {
        t_rect tabs{5, T, 115, L};
        object_method(x->owner, gensym("filtertab_layout"), &x->ob, x->patcher, x->window, &tabs);
    }
    // The list starts at 120, where the tabs' 5 + 115 end. A grid has no tabs beside it and starts
    // at the left edge.
    if (result_classname(x) == gensym("results")) place(x->resultbox, 120, T, W - 120, L);
    else place(x->resultbox, 0, T, W, L);
    if (D != 0) {
        place(x->details, 5, H - D, W - 10, D);
        place(x->separator, 5, H - D - 1, W - 10, 1);
    } else {
        // With no details height the boxes are kept but moved out of sight, so a later layout can
        // bring them back.
        place(x->details, -100, -100, 10, 10);
        place(x->separator, -100, -100, 1, 1);
    }
    place(x->gridlabel, 22, 31, 98, 24);
    place(x->listlabel, 142, 31, 98, 24);
    place(x->gridindicator, 7, 36, 12, 12);
    place(x->listindicator, 127, 36, 12, 12);
    place(x->gridclick, 0, 31, 120, 24);
    place(x->listclick, 120, 31, 120, 24);
}

void patcherbrowser_relayout(t_patcherbrowser *x) noexcept
{
    // Left, top, width, height. The starting values give a usable size while the panel has no
    // window.
    double r[4] = {0, 0, 480, 360};
    if (x->window) object_attr_getdouble_array(x->window, gensym("rect"), 4, r);
    patcherbrowser_layout(x, r[2], r[3]);
}

void patcherbrowser_paintswitcher(t_patcherbrowser *x, bool list) noexcept
{
    using namespace patcherbrowser_layout_local;
    // Exactly one indicator is on: for a list the grid toggle gets 0 and the list toggle 1.
    if (x->gridindicator) object_method(inner(x->gridindicator), gensym("int"), t_ptr_int(!list));
    if (x->listindicator) object_method(inner(x->listindicator), gensym("int"), t_ptr_int(list));
    set_textcolor(list ? x->listlabel : x->gridlabel, "toolbar_active_unique");
    set_textcolor(list ? x->gridlabel : x->listlabel, "zolwindow_posttext");
}

void patcherbrowser_switchview(t_patcherbrowser *x, bool list) noexcept
{
    if (x->owner && !object_isnogood(x->owner)) {
        // Must come before the boxes are made anew, since patcherbrowser_makeboxes and the layout
        // read this attribute to choose the class.
        object_attr_setsym(x->owner, gensym("results_classname"),
                           gensym(list ? "results" : "photogrid"));
        if (list && patcherbrowser_ownerhas(x, "close")) object_method(x->owner, gensym("close"));
    }
    patcherbrowser_paintswitcher(x, list);
    if (x->resultbox) {
        // The pointer and count are zeroed after the free because the attribute call allocates a
        // new block only when it is given none. The panel owns that block until the next switch.
        if (x->saved) sysmem_freeptr(x->saved);
        x->saved = nullptr;
        x->savedcount = 0;
        object_attr_getvalueof(x->resultbox, gensym("selected"), &x->savedcount, &x->saved);
        object_detach_byptr(x, x->resultbox);
        t_object *box = x->resultbox;
        // Cleared before the free, so code that runs while the box goes away finds null rather
        // than a dying box.
        x->resultbox = nullptr;
        object_free(box);
    }
    if (x->tabbox) {
        t_object *box = x->tabbox;
        x->tabbox = nullptr;
        object_free(box);
    }
    // The new boxes are created 10 by 10, so they need the layout to get their real places. The
    // query comes last, when there is a result box for its results.
    patcherbrowser_makeboxes(x);
    patcherbrowser_relayout(x);
    patcherbrowser_sendquery(x);
}
