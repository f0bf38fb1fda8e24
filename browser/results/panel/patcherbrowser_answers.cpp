// SPDX-License-Identifier: GPL-3.0-or-later
/* The panel's answers to its two lists: the results list or grid asks under "results", the
   filter-tab list under "filtertab". Rows are the result dictionaries the model last told;
   texts handed out are the dictionaries' own symbols unless marked to be freed. Colours are
   the theme's, read at each call. Main thread. */
#include <cstdio>
#include <cstring>
#include <string>

#include "browser/results/panel/patcherbrowser_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/drag/jdrag.h"
#include "zol_attr.h"
#include "zol_jcolor.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {
namespace patcherbrowser_answers_local {

// The handlers receive their controller as an untyped pointer, and this cast checks nothing. It
// holds because patcherbrowser_addanswers puts them on the panel's class, so x is a panel record
// whenever one is called as a message.
t_patcherbrowser *panel(void *x)
{
    return static_cast<t_patcherbrowser *>(x);
}

// The theme colour into out; out is left as it is when the theme lacks the name.
void theme(const char *name, t_jrgba *out)
{
    double rgba[4] = {0, 0, 0, 0};
    // A null out is accepted, so handlers can pass their optional colour arguments straight
    // through. The value is written only after a successful lookup, never half filled.
    if (out && jcolor_getcolor(gensym(name), rgba, nullptr) == ZOL_ERR_NONE)
        *out = {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// Never returns null: a null dictionary, a missing key or a value that is not a symbol all give
// the empty symbol, so callers may read s_name at once. The present flag reports only that the key
// exists; a "kind" holding a number still sets it to true.
t_symbol *result_sym(t_dictionary *result, const char *key, bool *present = nullptr)
{
    t_symbol *s = nullptr;
    const bool has = result && dictionary_hasentry(result, gensym(key));
    if (present) *present = has;
    if (!has || dictionary_getsym(result, gensym(key), &s) != ZOL_ERR_NONE || !s)
        return gensym("");
    return s;
}

// Kind and file name of a row that can be dragged or inserted; false without a "kind".
bool drag_fields(t_patcherbrowser *x, t_ptr_int row, t_symbol **kind, t_symbol **filename)
{
    t_dictionary *result = patcherbrowser_result(x, row);
    bool hasKind = false, hasName = false;
    *kind = result_sym(result, "kind", &hasKind);
    if (!hasKind) return false;
    // A missing file name does not refuse the row. It is handed on as null rather than as the
    // empty symbol, so the two cases stay apart.
    t_symbol *name = result_sym(result, "filename", &hasName);
    *filename = hasName ? name : nullptr;
    return true;
}

void *r_count(void *x, int32_t *count) noexcept
{
    if (count) *count = int32_t(patcherbrowser_arraycount(panel(x)->results, "results"));
    return nullptr;
}

// Both texts belong to symbols, so mustFree is 0 and the caller must not free them. A row without
// a result still answers, with empty strings.
void *r_getitem(void *x, t_ptr_int row, t_ptr_int, char **text, char **filename, char **info,
                char *mustFree) noexcept
{
    t_patcherbrowser *p = panel(x);
    t_dictionary *result = patcherbrowser_result(p, row);
    if (mustFree) *mustFree = 0;
    if (text) *text = result_sym(result, "displayname")->s_name;
    if (filename) *filename = result_sym(result, "filename")->s_name;
    // Cleared before the owner is asked, so the caller reads null when there is no result or the
    // owner's class lacks the message.
    if (info) {
        *info = nullptr;
        if (result && patcherbrowser_ownerhas(p, "getresultinfo"))
            object_method(p->owner, gensym("getresultinfo"), row, result, info);
    }
    return nullptr;
}

void *r_itemcolors(void *, t_ptr_int row, t_ptr_int selected, t_jrgba *background, t_jrgba *frame,
                   t_jrgba *text) noexcept
{
    // Rows alternate by their lowest bit: row 0 is light, row 1 dark, row 2 light again.
    theme(row & 1 ? "patcherbrowser_results_darkrowbg" : "patcherbrowser_results_lightrowbg",
          background);
    if (frame) {
        // An unselected row gets a fully transparent frame instead of an untouched one, so a
        // colour left in the caller's variable is not drawn.
        if (selected) theme("patcherbrowser_results_selected", frame);
        else *frame = {0, 0, 0, 0};
    }
    theme("patcherbrowser_results_textcolor", text);
    return nullptr;
}

// Also registered as "results_displayinfo", so showing a row's details and selecting it take the
// same path. Without a details box there is nothing to do.
void *r_itemselected(void *x, t_ptr_int row) noexcept
{
    t_patcherbrowser *p = panel(x);
    if (!p->details) return nullptr;
    // A negative row stands for no row and empties the details. A row without a result, or an
    // owner without "makedetails", leaves the former text standing instead.
    if (row < 0) {
        object_attr_setsym(p->details, gensym("text"), gensym(""));
        return nullptr;
    }
    t_dictionary *result = patcherbrowser_result(p, row);
    if (!result || !patcherbrowser_ownerhas(p, "makedetails")) return nullptr;
    const char *text = nullptr;
    char mustFree = 0;
    object_method(p->owner, gensym("makedetails"), result, &text, &mustFree);
    // Emptied even when the owner returned no text, so the details of the row shown before do not
    // remain.
    object_attr_setsym(p->details, gensym("text"), gensym(""));
    if (text) object_method(p->details, gensym("prepend2"), text);
    // Freed only after the details box has had the text in the call above. The owner decides
    // through mustFree whether the block passes to the panel; the flag starts at 0, so an owner
    // that does not set it keeps its text.
    if (mustFree && text) sysmem_freeptr(const_cast<char *>(text));
    return nullptr;
}

// Inserts the row as if it had been dragged: the same dragger item that r_getdrag makes is put
// into the shared drag object, which is then sent to the target view's patcher.
void *r_itemdblclick(void *x, t_ptr_int row) noexcept
{
    t_patcherbrowser *p = panel(x);
    t_symbol *kind = nullptr, *filename = nullptr;
    if (!drag_fields(p, row, &kind, &filename) || !p->view || object_isnogood(p->view))
        return nullptr;
    t_object *target = patcherview_get_patcher(p->view);
    t_object *item = browserdragger_new(&p->ob, row, filename, kind);
    // The item may exist although the view has no patcher. Until jdrag_additem takes it over it
    // belongs to this function, so it is freed here on that path.
    if (!item || !target) {
        if (item) object_free(item);
        return nullptr;
    }
    t_object *drag = jdrag_get();
    // The drag object is shared, so it is reset before the item goes in. Resetting afterwards
    // would free the new item, and not resetting would insert what an earlier drag left there.
    jdrag_reset(drag);
    jdrag_additem(drag, item, JDRAG_ITEM_FREE);  // the drag frees it with its next reset
    object_method(target, gensym("insertdrag"), drag, p->view);
    return nullptr;
}

// Leaves out unwritten when the row has no "kind", so the caller should set it to null beforehand.
// The new item is handed over and not kept by the panel.
void *r_getdrag(void *x, t_ptr_int row, t_object **out) noexcept
{
    t_patcherbrowser *p = panel(x);
    t_symbol *kind = nullptr, *filename = nullptr;
    if (!out || !drag_fields(p, row, &kind, &filename)) return nullptr;
    *out = browserdragger_new(&p->ob, row, filename, kind);
    return nullptr;
}

void *r_previewcomponent(void *x, t_ptr_int, void **component) noexcept
{
    t_patcherbrowser *p = panel(x);
    // The owner gets the panel but not the row. If its class lacks the message, component stays as
    // the caller set it.
    if (patcherbrowser_ownerhas(p, "createpreviewcomponent"))
        object_method(p->owner, gensym("createpreviewcomponent"), &p->ob, component);
    return nullptr;
}

void *r_rowfilename(void *x, t_ptr_int row, const char **out) noexcept
{
    // The string belongs to a symbol and must not be freed; it is empty when the row or its
    // "filename" is missing.
    if (out) *out = result_sym(patcherbrowser_result(panel(x), row), "filename")->s_name;
    return nullptr;
}

void *r_addmetadata(void *x, t_ptr_int row, t_dictionary *d) noexcept
{
    t_dictionary *result = patcherbrowser_result(panel(x), row);
    t_object *metadata = nullptr;
    // Nothing is merged unless the row has a "metadata" dictionary. The last test skips the case
    // where the caller passed that very dictionary, which would otherwise be merged with itself.
    if (!result || !d ||
        dictionary_getdictionary(result, gensym("metadata"), &metadata) != ZOL_ERR_NONE ||
        !metadata || reinterpret_cast<t_dictionary *>(metadata) == d)
        return nullptr;
    dictionary_merge_to_existing(d, reinterpret_cast<t_dictionary *>(metadata));
    return nullptr;
}

// Passes the out arguments through to the owner. Without the owner's message neither count nor
// items is written, so their starting values are the caller's concern.
void *r_getcontextmenu(void *x, t_ptr_int row, int32_t *count, t_symbol ***items) noexcept
{
    t_patcherbrowser *p = panel(x);
    if (patcherbrowser_ownerhas(p, "getcontextmenu"))
        object_method(p->owner, gensym("getcontextmenu"), &p->ob, row, count, items);
    return nullptr;
}

// The counterpart of r_getcontextmenu: the choice made in that menu goes back to the owner, which
// alone knows what it means.
void *r_contextmenu(void *x, t_ptr_int row, t_ptr_int choice) noexcept
{
    t_patcherbrowser *p = panel(x);
    if (patcherbrowser_ownerhas(p, "contextmenu"))
        object_method(p->owner, gensym("contextmenu"), &p->ob, row, choice);
    return nullptr;
}

void *r_getrowheight(void *, int32_t *height) noexcept
{
    // Fixed for results, whereas the tab list takes its height from the owner.
    if (height) *height = 22;
    return nullptr;
}

// Tabs.

t_dictionary *tab_at(t_patcherbrowser *x, t_ptr_int row)
{
    t_atom_long n = 0;
    t_atom *av = patcherbrowser_arrayatoms(x->tabs, "tabs", &n);
    // The row must be within the array and its atom must hold a live dictionary. With three tabs,
    // rows -1 and 3 both give null, which result_sym and patcherbrowser_arrayatoms accept.
    if (!av || row < 0 || row >= n || atom_gettype(av + row) != atomtype_obj) return nullptr;
    auto *d = static_cast<t_object *>(atom_getobj(av + row));
    return d && !object_isnogood(d) && object_classname(d) == gensym("dictionary")
               ? reinterpret_cast<t_dictionary *>(d)
               : nullptr;
}

void *tab_count(void *x, int32_t *count) noexcept
{
    if (count) *count = int32_t(patcherbrowser_arraycount(panel(x)->tabs, "tabs"));
    return nullptr;
}

void *tab_getitem(void *x, t_ptr_int row, t_ptr_int selected, char **text, char **, char **,
                char *mustFree) noexcept
{
    t_patcherbrowser *p = panel(x);
    t_dictionary *tab = tab_at(p, row);
    t_symbol *label = result_sym(tab, "label");
    if (mustFree) *mustFree = 0;
    if (!text) return nullptr;
    *text = label->s_name;
    // The plain label is already in place, so each early return below leaves a valid answer with
    // mustFree at 0. Subcategory 0 adds nothing to the label.
    if (!selected || p->subcategory == 0) return nullptr;
    t_atom_long n = 0;
    t_atom *subs = patcherbrowser_arrayatoms(tab, "subcategories", &n);
    if (!subs || p->subcategory < 0 || p->subcategory >= n) return nullptr;
    t_symbol *sub = patcherbrowser_atomtext(subs + p->subcategory);
    // The 2 covers the space and the closing zero: "Drums" and "Kick" need 5 + 4 + 2 = 11 bytes
    // for "Drums Kick".
    const size_t size = std::strlen(label->s_name) + std::strlen(sub->s_name) + 2;
    auto *made = static_cast<char *>(sysmem_newptr(t_ptr_size(size)));
    if (!made) return nullptr;
    std::snprintf(made, size, "%s %s", label->s_name, sub->s_name);
    *text = made;
    // This text is a new block, not a symbol's, so here the caller has to free it.
    if (mustFree) *mustFree = 1;
    return nullptr;
}

void *tab_itemcolors(void *, t_ptr_int, t_ptr_int selected, t_jrgba *background, t_jrgba *frame,
                   t_jrgba *text) noexcept
{
    theme("browser_background", background);
    // Tabs have no frame in either state; the selected one differs by its text colour alone.
    if (frame) frame->alpha = 0;
    theme(selected ? "toolbar_active_unique" : "patcherbrowser_results_textcolor", text);
    return nullptr;
}

void *tab_itemselected(void *x, t_ptr_int row) noexcept
{
    t_patcherbrowser *p = panel(x);
    // A restore leaves its subcategory in pending before it selects the tab. It is used once and
    // cleared: with pending at 2 this selection takes subcategory 2, and the next ordinary click
    // takes 0.
    const t_atom_long sub = p->pending >= 0 ? p->pending : 0;
    p->pending = -1;
    patcherbrowser_choosetab(p, row, sub);
    return nullptr;
}

void *tab_submenucount(void *x, t_ptr_int row, int32_t *count) noexcept
{
    t_patcherbrowser *p = panel(x);
    if (!count) return nullptr;
    *count = 0;
    if (patcherbrowser_ownerhas(p, "submenucount"))
        object_method(p->owner, gensym("submenucount"), row, count);
    return nullptr;
}

void *tab_submenupopup(void *x, t_ptr_int row, t_rect *rect) noexcept
{
    patcherbrowser_submenupopup(panel(x), row, rect);
    return nullptr;
}

// Registered for "filtertab_itemdblclick", so a double click on a tab has an answer but no effect
// beyond the selection.
void *tab_nothing(void *, t_ptr_int) noexcept
{
    return nullptr;
}

void *tab_getrowheight(void *x, int32_t *height) noexcept
{
    t_patcherbrowser *p = panel(x);
    // Without a live owner the height stays as the caller set it.
    if (height && p->owner && !object_isnogood(p->owner))
        *height = int32_t(object_attr_getlong(p->owner, gensym("rowheight")));
    return nullptr;
}

}  // namespace patcherbrowser_answers_local
}  // namespace

void patcherbrowser_addanswers(t_class *c) noexcept
{
    using namespace patcherbrowser_answers_local;
    // Each name is a list's prefix, an underscore and the question. The tab box made in
    // patcherbrowser_makeboxes has the prefix "filtertab", so a renamed entry here no longer
    // matches what its list asks. The argument lists have to match too, as the method pointers
    // carry no types.
    const struct {
        method m;
        const char *name;
    } answers[] = {
        {as_method(r_count), "results_count"},
        {as_method(r_getitem), "results_getitem"},
        {as_method(r_itemcolors), "results_itemcolors"},
        {as_method(r_itemselected), "results_itemselected"},
        {as_method(r_itemselected), "results_displayinfo"},
        {as_method(r_itemdblclick), "results_itemdblclick"},
        {as_method(r_getdrag), "results_getdrag"},
        {as_method(r_previewcomponent), "results_previewcomponent"},
        {as_method(r_rowfilename), "results_rowfilename"},
        {as_method(r_addmetadata), "results_addmetadata"},
        {as_method(r_getcontextmenu), "results_getcontextmenu"},
        {as_method(r_contextmenu), "results_contextmenu"},
        {as_method(r_getrowheight), "results_getrowheight"},
        {as_method(tab_count), "filtertab_count"},
        {as_method(tab_getitem), "filtertab_getitem"},
        {as_method(tab_itemcolors), "filtertab_itemcolors"},
        {as_method(tab_itemselected), "filtertab_itemselected"},
        {as_method(tab_submenucount), "filtertab_itemsubmenucount"},
        {as_method(tab_submenupopup), "filtertab_itemsubmenupopup"},
        {as_method(tab_nothing), "filtertab_itemdblclick"},
        {as_method(tab_getrowheight), "filtertab_getrowheight"},
    };
    for (const auto &a : answers) class_addcodemethod(c, a.m, a.name);
}
