// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector window's assembly from attribute lines, its layout, and the inspector state
   dictionary with the section and scroll operations it uses. Main thread. */
#include "ui/inspector/windows/inspectorwindow.h"

#include <cstdio>
#include <string>

#include "kernel/object/objects/liveobject_check.h"
#include "ui/windows/frames/windowpatcher.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_fontinfo.h"
#include "zol_jcolor.h"
#include "zol_jdataview.h"
#include "zol_patcher.h"
#include "zol_post.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {
namespace inspectorwindow_local {

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// Lets the tab bar code skip a box whose class is not registered instead of asking the patcher to
// make it.
bool box_class_exists(const char *name)
{
    return class_findbyname(sym("box"), sym(name)) != nullptr;
}

// The rect is x, y, width, height. Both results are 0 when there is no window, because the array
// starts zeroed.
void window_size(t_object *window, double *width, double *height)
{
    double r[4] = {0, 0, 0, 0};
    if (window) object_attr_getdouble_array(window, sym("rect"), 4, r);
    *width = r[2];
    *height = r[3];
}

// Null and freed boxes are skipped, so inspector_layout can pass a tab bar or line that was never
// made.
void set_rect(t_object *box, double x, double y, double w, double h)
{
    if (!box || !liveobject_check(box)) return;
    const double r[4] = {x, y, w, h};
    object_attr_setdouble_array(box, sym("patching_rect"), 4, const_cast<double *>(r));
}

// Builds the value of the tab box's "@tabs" attribute, in the order of the controller's view index
// 0 to 3. If the names are Basic, "My Box", Recent and All, the list is Basic "My Box" Recent All.
std::string tab_list(t_object *owner)
{
    t_symbol *common = nullptr;
    if (owner) object_method(owner, sym("getcommontabname"), &common);
    // No owner, or an owner that gives no name, leaves the second tab with an empty name.
    if (!common) common = sym("");
    t_symbol *names[4] = {inspector_viewname(nullptr, 0), common, inspector_viewname(nullptr, 2),
                          inspector_viewname(nullptr, 3)};
    std::string list;
    for (t_symbol *name : names) {
        if (!list.empty()) list += ' ';
        // An empty name is written as a pair of quotes so that it still takes its place; otherwise
        // the tabs after it would move down one and no longer match their view index.
        list += name->s_name[0] ? mayquote(name->s_name) : "\"\"";
    }
    return list;
}

// Answers null past the last section, which is what ends the open-ended loops that save and
// restore sections. The lower bound is not tested, so n must not be negative.
t_jdataview_section *nth_section(t_object *dv, int32_t n)
{
    return dv && n < jdataview_numsections(dv) ? jdataview_getnthsection(dv, n) : nullptr;
}

// The section states of the current view, made empty when missing (make), else null.
t_dictionary *view_sections(t_inspector *x, bool make)
{
    // The states are filed by view name, so without a name there is nothing to look under.
    if (!x->viewname) return nullptr;
    if (!x->sectionstates) {
        if (!make) return nullptr;
        x->sectionstates = dictionary_new();
        if (!x->sectionstates) return nullptr;
    }
    t_object *found = nullptr;
    // The dictionary answered here, like the one made below, stays inside x->sectionstates;
    // callers must not free it.
    if (dictionary_getdictionary(x->sectionstates, x->viewname, &found) == ZOL_ERR_NONE && found)
        return reinterpret_cast<t_dictionary *>(found);
    if (!make) return nullptr;
    t_dictionary *made = dictionary_new();
    if (made) dictionary_appenddictionary(x->sectionstates, x->viewname, reinterpret_cast<t_object *>(made));
    return made;
}

// Display state is taken and applied for exactly one inspected object; none or several give no
// state.
bool single_with_view(t_inspector *x)
{
    return x && objectlist_getcount(x->rowstate.inspectees) == 1 && x->rowstate.dataview;
}

// Makes one entry per named column with its visibility and width. Null when there are no columns,
// and the caller owns the result.
t_dictionary *column_widths(t_object *dv)
{
    const int32_t n = jdataview_getnumcolumns(dv);
    if (n <= 0) return nullptr;
    t_dictionary *widths = dictionary_new();
    for (int32_t i = 0; widths && i < n; ++i) {
        t_jcolumn *c = jdataview_getnthcolumn(dv, i);
        if (!c || !jcolumn_getname(c)) continue;
        t_dictionary *entry = dictionary_new();
        if (!entry) continue;
        dictionary_appendlong(entry, sym("visible"), jcolumn_getvisible(c) ? 1 : 0);
        dictionary_appendlong(entry, sym("width"), jcolumn_getwidth(c));
        dictionary_appenddictionary(widths, jcolumn_getname(c), reinterpret_cast<t_object *>(entry));
    }
    return widths;
}

// Matches columns by name, so a saved column the view lacks is skipped and a column without an
// entry stays as it is.
void apply_widths(t_object *dv, t_dictionary *widths)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(widths, &count, &keys) != ZOL_ERR_NONE) return;
    // Goes from the last key to the first: with three keys the order is 2, 1, 0.
    for (int32_t i = count - 1; i >= 0; --i) {
        t_jcolumn *c = jdataview_getnamedcolumn(dv, keys[i]);
        t_object *entry = nullptr;
        if (!c || dictionary_getdictionary(widths, keys[i], &entry) != ZOL_ERR_NONE || !entry)
            continue;
        auto *d = reinterpret_cast<t_dictionary *>(entry);
        // Both values start at 0, so an entry without "visible" hides its column.
        t_atom_long visible = 0, width = 0;
        dictionary_getlong(d, sym("visible"), &visible);
        dictionary_getlong(d, sym("width"), &width);
        jcolumn_setwidth(c, static_cast<int32_t>(width));
        jcolumn_setvisible(c, visible ? 1 : 0);
    }
    dictionary_freekeys(widths, count, keys);
}

}  // namespace inspectorwindow_local
}  // namespace

// The view is only looked up, not made, and still belongs to the window. A freed window answers
// null.
t_object *inspector_firstview(t_object *window) noexcept
{
    if (!window || !liveobject_check(window)) return nullptr;
    return static_cast<t_object *>(object_attr_getobj(window, gensym("firstview")));
}

t_object *inspector_makewindow(t_object *owner, const double *rect, t_symbol *toolbarid) noexcept
{
    using namespace inspectorwindow_local;
    char text[1024];
    std::string toolbar = mayquote(toolbarid && toolbarid->s_name[0] ? toolbarid->s_name : "\"\"");
    // The name in "@defaultfocusbox insp" has to match the varname given at the end of
    // inspector_makeinspectorbox.
    std::snprintf(text, sizeof text,
                  "@defrect %.6f %.6f %.6f %.6f @presentation 0 @noedit 1 "
                  "@toolbarid %s inspector @defaultfocusbox insp",
                  rect[0], rect[1], rect[2], rect[3], toolbar.c_str());
    t_object *patcher = windowpatcher_new(text, sym(str_tr("inspector")));
    if (!patcher) return nullptr;
    jcolor_linkcolor(patcher, sym("inspector_background"), sym("locked_bgcolor"));
    object_method_parse(patcher, sym("window"), "nomenu", nullptr);
    object_method_parse(patcher, sym("window"), "exec", nullptr);
    // Registers the window and attaches the owner to it, so the owner is notified of what happens
    // to the window, its freeing included.
    if (owner) object_attach_byptr_register(owner, patcher, sym("nobox"));
    return patcher;
}

t_object *inspector_makeinspectorbox(t_object *owner, t_object *window, int32_t count,
                                     t_atom *objects, t_jrgba *background, t_jrgba *stripe,
                                     double tabheight, t_atom_long boxtarget,
                                     t_atom_long attrvisible) noexcept
{
    using namespace inspectorwindow_local;
    // The box fills the window below the tabs. A window of 400 by 600 with a tab height of 24
    // gives the rect 0, 24, 400, 576.
    double w = 0, h = 0;
    window_size(window, &w, &h);
    std::string font = quotestring(fontname_default()->s_name);
    t_dictionary *d = dictionary_strformat(
        "@zolclass inspector @patching_rect %.6f %.6f %.6f %.6f @autosize 1 @fontname %s \t\t"
        "@fontsize 14. @rowheight 24. @frgba %.3f %.3f %.3f %.3f @brgba %.3f %.3f %.3f %.3f "
        "@boxtarget %ld @attrvisible %ld",
        0.0, tabheight, w, h - tabheight, font.c_str(), background->red, background->green,
        background->blue, background->alpha, stripe->red, stripe->green, stripe->blue,
        stripe->alpha, static_cast<long>(boxtarget), static_cast<long>(attrvisible));
    t_object *box = nullptr;
    if (d && window) {
        t_atom *ids = count > 0 ? reinterpret_cast<t_atom *>(sysmem_newptr(
                                      static_cast<t_ptr_size>(count) * sizeof(t_atom)))
                                : nullptr;
        for (int32_t i = 0; ids && i < count; ++i) {
            t_object *o = atom_gettype(&objects[i]) == atomtype_obj
                              ? static_cast<t_object *>(atom_getobj(&objects[i]))
                              : nullptr;
            // Each object travels through the dictionary as its pointer in integer form. An atom
            // that is not an object becomes 0 and keeps its place, so three atoms with a number in
            // the middle give p1, 0, p3 and a count of 3.
            atom_setlong(&ids[i], static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(o)));
        }
        // With no objects, or when the allocation failed, the entry is still written, with a count
        // of 0.
        dictionary_appendatoms(d, sym("inspectees"), ids ? count : 0, ids);
        sysmem_freeptr(ids);
        t_dictionary *outer = dictionary_new();
        if (outer) {
            dictionary_appenddictionary(outer, sym("box"), reinterpret_cast<t_object *>(d));
            // The outer dictionary has taken d over. Clearing d stops the cleanup below from
            // freeing it again.
            d = nullptr;
            box = newobject_fromdictionary(window, outer);
            // Frees the inner dictionary too; both are needed just until the box has been built.
            object_free(outer);
            // Without the class the patcher keeps a placeholder: no inspector for the owner.
            if (box && !inspector_check(box)) {
                object_free(box);
                box = nullptr;
            }
        }
    }
    if (d) object_free(d);
    // All the ways to fail end here: no dictionary, no window, no box or a box of another class.
    // Each gives one error message and null.
    if (!box) {
        object_error(owner, "could not make inspector");
        return nullptr;
    }
    if (owner) {
        object_attach_byptr_register(owner, box, sym("nobox"));
        // The back pointer from the box to its owner. It is set after the attach, so the owner is
        // already listening when the attribute changes.
        object_attr_setobj(box, sym("controller"), owner);
    }
    // The name by which the window's default focus box is found; renaming it here means changing
    // inspector_makewindow too.
    object_attr_setsym(box, sym("varname"), sym("insp"));
    return box;
}

t_object *inspector_makethemedbox(t_object *owner, t_object *window, int32_t count,
                                  t_atom *objects, double tabheight, t_atom_long boxtarget,
                                  t_atom_long attrvisible) noexcept
{
    using namespace inspectorwindow_local;
    // Opaque black stands in for either colour when the lookup leaves the array untouched.
    double c[4] = {0, 0, 0, 1}, s[4] = {0, 0, 0, 1};
    jcolor_getcolor(sym("inspector_background"), c, nullptr);
    jcolor_getcolor(sym("refbar_stripe2"), s, nullptr);
    t_jrgba background{c[0], c[1], c[2], c[3]}, stripe{s[0], s[1], s[2], s[3]};
    t_object *box = inspector_makeinspectorbox(owner, window, count, objects, &background, &stripe,
                                               tabheight, boxtarget, attrvisible);
    if (box) {
        // The numbers passed above fix the first colours; the links then tie the box to the named
        // colours, so it follows when those change.
        jcolor_linkcolor(box, sym("inspector_background"), sym("frgba"));
        jcolor_linkcolor(box, sym("refbar_stripe2"), sym("brgba"));
    }
    return box;
}

void inspector_setsearchtext(t_object *windowview, t_symbol *text) noexcept
{
    using namespace inspectorwindow_local;
    if (!windowview || !liveobject_check(windowview) || !text) return;
    t_object *item = nullptr;
    // The toolbar item comes back through the pointer and stays null when there is none.
    object_method(windowview, sym("gettoolbaritem"), sym("sidebarsearchbar"), &item);
    // The class is checked as well, since "setsearchtext" is meant for a search bar and the item
    // id alone does not prove the type.
    if (item && liveobject_check(item) && object_classname(item) == sym("toolbarsearchbar"))
        object_method(item, sym("setsearchtext"), text);
}

void inspector_updatelookandfeel(t_object *tabbar) noexcept
{
    using namespace inspectorwindow_local;
    if (!tabbar || !liveobject_check(tabbar)) {
        // Without a live tab bar this does no more than post the warning of inspector_tabsend.
        inspector_tabsend(nullptr, "fontname", nullptr);
        return;
    }
    object_attr_setsym(tabbar, sym("fontname"), fontname_default());
}

// The line and the tab box are made independently. A null answer means no tabs, but *line may
// still hold a box that the caller has to look after.
t_object *inspector_maketabbar(t_object *owner, t_object *window, t_object *inspector,
                               t_object **line, double tabheight, const char *extra) noexcept
{
    using namespace inspectorwindow_local;
    double w = 0, h = 0;
    window_size(window, &w, &h);
    if (line) {
        *line = nullptr;
        if (window && box_class_exists("stage.line"))
            *line = newobject_strformat(window,
                                        "@zolclass stage.line @patching_rect 0. %.2f %.2f 2.",
                                        tabheight - 1, w);
        if (*line) jcolor_linkcolor(*line, sym("toolbar_disabled_active"), sym("linecolor"));
    }
    if (!window || !box_class_exists("tab")) return nullptr;
    // Tab names, font name and texts may hold spaces, so each is quoted before it goes into the
    // attribute line; unquoted, a second word would be read as a further value.
    const std::string tabs = tab_list(owner);
    const std::string font = quotestring(fontname_default()->s_name);
    const std::string name = mayquote(str_tr("View Selector"));
    const std::string hint = mayquote(str_tr("Use this tab to filter the attributes you are viewing"));
    t_object *tab = newobject_strformat(
        window,
        "@zolclass tab\t\t\t\t\t\t\t  @patching_rect 0. 0. %.6f %.6f\t\t\t\t\t\t\t  "
        "@fontsize 11.6\t\t\t\t\t\t\t  @fontname %s @fontface bold\t\t\t\t\t\t\t  "
        "@tabs %s @mode 1\t\t\t\t\t\t\t  @valign 1 @segmented 1\t\t\t\t\t\t\t  "
        "@colorselectedtext 1\t\t\t\t\t\t\t  @annotation_name %s\t\t\t\t\t\t\t  "
        "@annotation %s\t\t\t\t\t\t\t  %s",
        w, tabheight, font.c_str(), tabs.c_str(), name.c_str(), hint.c_str(),
        extra ? extra : "");
    if (!tab) return nullptr;
    jcolor_linkcolor(tab, sym("toolbar_enabled_off"), sym("tabcolor"));
    jcolor_linkcolor(tab, sym("inspector_tab"), sym("htabcolor"));
    // The inspector is handed over together with the callback, so it has to exist before the tab
    // bar is made.
    if (inspector)
        object_method(tab, sym("setdragcallback"),
                      reinterpret_cast<void *>(&inspector_categorymenu), inspector);
    return tab;
}

void inspector_layout(t_object *window, t_object *inspector, t_object *tabbar, t_object *line,
                      double tabheight) noexcept
{
    using namespace inspectorwindow_local;
    // Measures the view, not the window's own rect, so the boxes fit the area that is really
    // displayed.
    t_object *view = inspector_firstview(window);
    double r[4] = {0, 0, 0, 0};
    if (view) object_attr_getdouble_array(view, sym("rect"), 4, r);
    const double w = r[2], h = r[3];
    // In a view of 300 by 500 with a tab height of 24, the tabs take 0 to 24, the line sits at 23
    // and the inspector starts at 24 with a height of 476.
    set_rect(tabbar, 0, 0, w, tabheight);
    set_rect(line, 0, tabheight - 1, w, 2);
    set_rect(inspector, 0, tabheight, w, h - tabheight);
}

// Two kinds of miss: a missing bar or unreadable tabs give the empty symbol, while an index
// outside the list gives null. Callers must allow for both.
t_symbol *inspector_tabname(t_object *tabbar, t_atom_long index) noexcept
{
    if (!tabbar || !liveobject_check(tabbar)) return gensym("");
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(tabbar, gensym("tabs"), &ac, &av) != ZOL_ERR_NONE || !av) {
        sysmem_freeptr(av);
        return gensym("");
    }
    t_symbol *name = nullptr;
    if (index >= 0 && index < ac) name = atom_getsym(&av[index]);
    // The atoms are freed but the name stays valid, because symbols are interned and not owned by
    // the atoms.
    sysmem_freeptr(av);
    return name;
}

// A dead tab bar costs a warning and nothing else. A null argument sends the message with no
// atoms.
void inspector_tabsend(t_object *tabbar, const char *message, t_atom *argument) noexcept
{
    if (!tabbar || !liveobject_check(tabbar)) {
        object_warn(nullptr, "method %s called on invalid object", message);
        return;
    }
    object_method_typed(tabbar, gensym(message), argument ? 1 : 0, argument, nullptr);
}

/* State */

void inspector_savesections(t_inspector *x) noexcept
{
    using namespace inspectorwindow_local;
    // With no sections on display nothing is written, so an empty view does not overwrite the
    // states saved earlier under its name.
    if (!x || !x->viewname || !nth_section(x->rowstate.dataview, 0)) return;
    t_dictionary *states = view_sections(x, true);
    if (!states) return;
    for (int32_t i = 0;; ++i) {
        t_jdataview_section *s = nth_section(x->rowstate.dataview, i);
        if (!s) break;
        t_symbol *name = jdataview_section_getname(x->rowstate.dataview, s);
        if (!name) continue;
        const t_atom_long open = jdataview_section_isopen(x->rowstate.dataview, s) ? 1 : 0;
        // The old entry is removed first, so a section name has one entry with its newest state.
        // Should two sections share a name, the later one counts.
        if (dictionary_hasentry(states, name)) dictionary_deleteentry(states, name);
        dictionary_appendlong(states, name, open);
    }
}

void inspector_restoresections(t_inspector *x) noexcept
{
    using namespace inspectorwindow_local;
    // Looks up without making anything, so a view that was never saved leaves its sections as they
    // are and adds no empty entry.
    t_dictionary *states = x ? view_sections(x, false) : nullptr;
    if (!states) return;
    for (int32_t i = 0;; ++i) {
        t_jdataview_section *s = nth_section(x->rowstate.dataview, i);
        if (!s) break;
        t_symbol *name = jdataview_section_getname(x->rowstate.dataview, s);
        t_atom_long open = 0;
        // A section with no saved entry, such as one that is new since the save, keeps its present
        // open or closed state.
        if (name && dictionary_getlong(states, name, &open) == ZOL_ERR_NONE)
            jdataview_section_setopen(x->rowstate.dataview, s, open ? 1 : 0);
    }
}

int32_t inspector_getscroll(t_inspector *x) noexcept
{
    double low = 0, high = 0, start = 0, size = 0;
    if (!x || !x->rowstate.dataview ||
        jdataview_getvertscrollvalues(x->rowstate.dataview, &low, &high, &start, &size) !=
            ZOL_ERR_NONE)
        return 0;
    // The scroll position is cut to a whole number, so 37.8 is kept as 37. Every failure above
    // answers 0, the same as the top.
    return static_cast<int32_t>(start);
}

void inspector_setscroll(t_inspector *x, int32_t position) noexcept
{
    if (!x || !x->rowstate.dataview) return;
    double low = 0, high = 0, start = 0, size = 0;
    // Read just to learn the present size, which is written back unchanged so that the position
    // alone moves.
    if (jdataview_getvertscrollvalues(x->rowstate.dataview, &low, &high, &start, &size) !=
        ZOL_ERR_NONE)
        return;
    jdataview_setvertscrollvalues(x->rowstate.dataview, position, size);
}

// Answers a new dictionary that the caller owns, or null unless exactly one object is shown in a
// live display. inspector_applystate reads the layout keys back.
t_dictionary *inspector_getstate(t_inspector *x) noexcept
{
    using namespace inspectorwindow_local;
    if (!single_with_view(x)) return nullptr;
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    t_object *dv = x->rowstate.dataview;
    dictionary_appendsym(d, sym("filtertext"), x->filtertext ? x->filtertext : sym(""));
    // Has to come before the clone below; otherwise sections opened or closed since the last save
    // would be missing from the state.
    inspector_savesections(x);
    // The state gets its own copy, covering all views saved so far, so later changes in the
    // inspector do not alter it. Before any save it is an empty dictionary.
    if (t_dictionary *copy = x->sectionstates ? dictionary_clone(x->sectionstates) : dictionary_new())
        dictionary_appenddictionary(d, sym("disclosurestate"), reinterpret_cast<t_object *>(copy));
    dictionary_appendlong(d, sym("scrollposition"), inspector_getscroll(x));
    dictionary_appendlong(d, sym("headervisible"), jdataview_getcolumnheaderheight(dv) != 0 ? 1 : 0);
    if (t_dictionary *widths = column_widths(dv))
        dictionary_appenddictionary(d, sym("columnwidths"), reinterpret_cast<t_object *>(widths));
    // The view answers the sorted column's id (0: none), not its place among the columns.
    const t_atom_long sorted = jdataview_getsortcolumn(dv);
    // Walks the columns to turn the id into a name. With column ids 5, 9, 7 and a sorted id of 9,
    // the match is at i = 1 and that column's name is stored. Unsorted, the loop does not run and
    // both sort keys stay out.
    for (int32_t i = 0; sorted > 0; ++i) {
        t_jcolumn *c = jdataview_getnthcolumn(dv, i);
        if (!c) break;
        if (jcolumn_getid(c) != sorted) continue;
        dictionary_appendsym(d, sym("sortcolumn"), jcolumn_getname(c));
        dictionary_appendlong(d, sym("sortdirection"), jcolumn_getsortdirection(c));
        break;
    }
    return d;
}

// A key that is missing from the state leaves that part of the display unchanged. The state stays
// the caller's.
void inspector_applystate(t_inspector *x, t_dictionary *state) noexcept
{
    using namespace inspectorwindow_local;
    if (!single_with_view(x) || !state) return;
    t_object *dv = x->rowstate.dataview;
    t_object *widths = nullptr;
    if (dictionary_getdictionary(state, sym("columnwidths"), &widths) == ZOL_ERR_NONE && widths)
        apply_widths(dv, reinterpret_cast<t_dictionary *>(widths));
    t_symbol *sortcolumn = nullptr;
    if (dictionary_getsym(state, sym("sortcolumn"), &sortcolumn) == ZOL_ERR_NONE && sortcolumn &&
        sortcolumn->s_name[0]) {
        // Without a saved direction the sort uses 0.
        t_atom_long direction = 0;
        dictionary_getlong(state, sym("sortdirection"), &direction);
        jdataview_sortcolumn(dv, sortcolumn, static_cast<int32_t>(direction));
    }
    t_atom_long header = 0;
    if (dictionary_getlong(state, sym("headervisible"), &header) == ZOL_ERR_NONE)
        inspector_setheadervisible(x, header ? 1 : 0);
    t_object *sections = nullptr;
    if (dictionary_getdictionary(state, sym("disclosurestate"), &sections) == ZOL_ERR_NONE &&
        sections) {
        // Cloned because x->sectionstates is owned by the inspector. The old states are freed only
        // once the clone exists, so a failed clone loses nothing.
        if (t_dictionary *copy = dictionary_clone(reinterpret_cast<t_dictionary *>(sections))) {
            if (x->sectionstates) object_free(x->sectionstates);
            x->sectionstates = copy;
            // Only the view on display is changed now; the states of the other views wait in the
            // new dictionary until those views are restored.
            if (x->viewname && dictionary_hasentry(copy, x->viewname)) inspector_restoresections(x);
        }
    }
    // The scroll comes last: the header and the opened or closed sections change how much there is
    // to scroll, so a position set earlier could end up on other rows.
    t_atom_long scroll = 0;
    if (dictionary_getlong(state, sym("scrollposition"), &scroll) == ZOL_ERR_NONE)
        inspector_setscroll(x, static_cast<int32_t>(scroll));
}
