// SPDX-License-Identifier: GPL-3.0-or-later
/* What an inspector shows: one view at a time (basic, common, recent, all or one category),
   its rows grouped in one section per category in category-name order, narrowed by the filter
   text; the basic fallback; the category menu of the all tab; the store of recently changed
   attributes and its preferences file; the last view per class; and the section icons drawn
   from SVG files. The icons are kept while any inspector lives and let go with the last, so
   no image outlives the toolkit. Main thread. */
#include "ui/inspector/inspector.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/inspector/attrqueries.h"
#include "ui/inspector/inspectorstate.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_jpopupmenu.h"
#include "zol_jsvg.h"
#include "zol_path.h"
#include "zol_patcheraccess.h"
#include "zol_systime.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Fills an inspector's data view for one chosen view and keeps the recent attributes, last views
// and icons that go with it. inspector_selectview and inspector_selectcategory both end in
// show_view, which clears the old sections, sorts the rows, decides row by row what is shown, then
// makes the sections and hands each its rows. The entries in x->categories carry the shown mark
// and the section pointer between those steps, so the steps can't change places. Recent lists and
// last views sit in inspector_shared(), common to the inspectors, while the menu path only opens
// and closes sections already made.
constexpr const char *recent_file = "inspector_recent.zolpref";
// Size of each buffer in the filter match, closing zero included, so at most 511 bytes of a text
// take part.
constexpr size_t text_room = 512;
constexpr uint32_t menu_pause_ms = 1000;

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// A view is known by the pointer of its symbol, so code compares with these fields and doesn't
// build the names again. The all name has a suffix after the translated word; the plain
// translation of "All" would not match it.
struct ViewNames {
    t_symbol *basic = symbol_tr(sym("Basic"));
    t_symbol *layout = symbol_tr(sym("Layout"));
    t_symbol *recent = symbol_tr(sym("Recent"));
    t_symbol *all = sym((std::string(symbol_tr(sym("All"))->s_name) + " \xE2\x96\xBE").c_str());
    t_symbol *common = symbol_tr(sym("Common"));
    t_symbol *color = symbol_tr(sym("Color"));
    t_symbol *uncategorized = symbol_tr(sym("Uncategorized"));
    t_symbol *empty = sym("");
};

const ViewNames &views()
{
    // Built at the first call and kept. inspector_initsymbols makes that call inside a try block,
    // because building the all name can throw and several noexcept functions call views() with no
    // try of their own.
    static const ViewNames made;
    return made;
}

/* Rows and categories */

std::vector<t_attreditor *> rows_unordered(t_inspector *x)
{
    std::vector<t_attreditor *> rows;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    if (!x->rowstate.rows || hashtab_getkeys(x->rowstate.rows, &count, &keys) != ZOL_ERR_NONE)
        return rows;
    rows.reserve(static_cast<size_t>(count));
    // A key with no row behind it is passed over, so the result may be shorter than count but
    // holds no null.
    for (t_atom_long i = 0; i < count; ++i)
        if (t_attreditor *row = inspector_findrow(x, keys[i])) rows.push_back(row);
    sysmem_freeptr(keys);
    return rows;
}

// Both users depend on this order: inspector_markbasic takes the first rows it meets, and
// show_view hands rows to the sections in this sequence.
std::vector<t_attreditor *> rows_in_order(t_inspector *x)
{
    std::vector<t_attreditor *> rows = rows_unordered(x);
    // The rows' own order, stable for rows that compare equal.
    std::stable_sort(rows.begin(), rows.end(), [](t_attreditor *a, t_attreditor *b) {
        return attreditor_compare(a, b) < 0;
    });
    return rows;
}

// Null stands for no table, no category or an unknown name alike, so callers test the result. The
// table's values are plain structs stored under the t_object pointer type, hence the cast.
t_inspector_category *category_entry(t_inspector *x, t_symbol *category)
{
    t_object *found = nullptr;
    if (!x->categories || !category ||
        hashtab_lookup(x->categories, category, &found) != ZOL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_inspector_category *>(found);
}

std::vector<t_symbol *> category_names_unordered(t_inspector *x)
{
    std::vector<t_symbol *> names;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    if (!x->categories || hashtab_getkeys(x->categories, &count, &keys) != ZOL_ERR_NONE)
        return names;
    names.assign(keys, keys + count);
    sysmem_freeptr(keys);
    return names;
}

// The categories by name, bytes compared unsigned.
std::vector<t_symbol *> category_names(t_inspector *x)
{
    std::vector<t_symbol *> names = category_names_unordered(x);
    // Capitals come before small letters: "Zoom" sorts ahead of "alpha". The sections and the
    // category menu both take their order from here.
    std::sort(names.begin(), names.end(),
              [](t_symbol *a, t_symbol *b) { return std::strcmp(a->s_name, b->s_name) < 0; });
    return names;
}

// A category naming an SVG file shows without its ".svg".
std::string shown_category_name(t_symbol *category)
{
    std::string name = category->s_name;
    if (name.find(".svg") != std::string::npos && name.size() >= 4) name.resize(name.size() - 4);
    return name;
}

bool is_svg_category(t_symbol *category)
{
    return std::strstr(category->s_name, ".svg") != nullptr;
}

/* Filters */

t_object *first_of(t_attreditor *row)
{
    return attreditor_firstmember(row);
}

int32_t basic_filter(t_inspector *, t_attreditor *row)
{
    return row->basic;
}

int32_t all_filter(t_inspector *, t_attreditor *row)
{
    t_object *first = first_of(row);
    // A row with no first member passes, since there is no object to ask whether the attribute is
    // hidden. category_filter decides the other way and drops such a row.
    return first && object_attr_isparameterhidden(first, row->name) ? 0 : 1;
}

int32_t recent_filter(t_inspector *, t_attreditor *row)
{
    // Refused here and not at the store: inspector_addrecent can still record this name, and
    // inspector_isrecent can still find it.
    if (row->name == sym("patching_rect")) return 0;
    t_object *first = first_of(row);
    return first && inspector_isrecent(row, first, row->name, row->boxattr) ? 1 : 0;
}

// Tested in this order: a hidden attribute never shows, the color view then goes by the
// attribute's style alone, and the remaining views accept a row by its category, by the all name,
// or by the class name of the row's objects.
int32_t category_filter(t_inspector *x, t_attreditor *row, t_symbol *category)
{
    t_object *first = first_of(row);
    if (!first || object_attr_isparameterhidden(first, row->name)) return 0;
    if (x->viewname == views().color) return inspector_colorfilter(first, row->name);
    return category == x->viewname || x->viewname == views().all ||
                   x->viewname == objectlist_classname(row->list)
               ? 1
               : 0;
}

t_inspector_filter common_filter_of(t_inspector *x)
{
    t_inspector_filter filter = nullptr;
    // The controller pointer may outlast its object, so it is checked for life before a message is
    // sent. The answer comes back through the address of filter, which stays null if nothing is
    // written there.
    if (x->controller && liveobject_check(x->controller))
        object_method(x->controller, sym("getcommontabfiltermethod"), &filter);
    return filter;
}

/* Sections */

void make_sections(t_inspector *x)
{
    for (t_symbol *category : category_names(x)) {
        t_inspector_category *entry = category_entry(x, category);
        // Needs the marks set by show_view. A category without a shown row gets no section, and
        // its null section pointer later makes fill_sections pass it by.
        if (!entry || !entry->hasshownrows) continue;
        t_jsurface *icon = nullptr;
        // The icon may stay null when the file can't be drawn; the section is made all the same.
        if (is_svg_category(category)) inspector_svgicon(category, &icon);
        entry->section = jdataview_newsection(x->rowstate.dataview,
                                              shown_category_name(category).c_str(), entry,
                                              icon, 1, 1);
    }
}

// categories holds each row's category, index for index.
void fill_sections(t_inspector *x, const std::vector<t_attreditor *> &rows,
                   const std::vector<t_symbol *> &categories)
{
    // Rows are gathered first so that each section gets its rows in a single call. The map has no
    // dependable order of its own, so the order vector remembers the sections as they are first
    // met.
    std::unordered_map<t_jdataview_section *, std::vector<t_rowref>> per_section;
    std::vector<t_jdataview_section *> order;
    for (size_t i = 0; i < rows.size(); ++i) {
        t_attreditor *row = rows[i];
        if (!row->shown) continue;
        t_inspector_category *entry = category_entry(x, categories[i]);
        if (!entry || !entry->section) continue;
        auto &list = per_section[entry->section];
        // An empty list means the section has just been met, so it enters order once only.
        if (list.empty()) order.push_back(entry->section);
        list.push_back(row);
    }
    for (t_jdataview_section *s : order) {
        auto &list = per_section[s];
        jdataview_addrowstosection(x->rowstate.dataview, s, static_cast<int32_t>(list.size()),
                                   list.data());
    }
}

// Must go with every clearing of the data view: the section pointers in the entries belong to the
// sections being cleared, and an old mark would bring back a section with no rows.
void clear_category_marks(t_inspector *x)
{
    for (t_symbol *category : category_names_unordered(x)) {
        if (t_inspector_category *entry = category_entry(x, category)) {
            entry->hasshownrows = 0;
            entry->section = nullptr;
        }
    }
}

t_symbol *controller_viewname(t_inspector *x, t_atom_long index)
{
    t_symbol *name = nullptr;
    if (x->controller && liveobject_check(x->controller))
        object_method(x->controller, sym("viewnameforindex"), index, &name);
    return name;
}

// The steps every view takes; category tells the name a category view shows by when the
// controller names none.
void show_view(t_inspector *x, t_atom_long index, t_symbol *category)
{
    if (!x->rowstate.dataview) return;
    t_symbol *name = inspector_viewname(x, index);
    // An empty name means the index has no fixed name or the controller gave none for the common
    // tab. The controller is then asked by index, and the category passed in is the last resort.
    if (name == views().empty) {
        name = controller_viewname(x, index);
        if (!name || name == views().empty) name = category ? category : views().empty;
    }
    x->viewname = name;
    x->viewindex = index;
    // Has to come before the loop below, which sets the marks that this call resets.
    inspector_clearrows(x);
    t_inspector_filter common = index == 1 ? common_filter_of(x) : nullptr;
    const std::vector<t_attreditor *> rows = rows_in_order(x);
    std::vector<t_symbol *> categories;
    categories.reserve(rows.size());
    for (t_attreditor *row : rows) {
        // Kept beside the row so that fill_sections needn't work it out again. A category is added
        // for every row, shown or not, or the two vectors would no longer match by index.
        t_symbol *row_category = attreditor_getcategory(row);
        categories.push_back(row_category);
        int32_t pass = 0;
        switch (index) {
        case 0: pass = basic_filter(x, row); break;
        case 1: {
            // A controller that gives no function leaves the tab unfiltered.
            t_object *first = first_of(row);
            pass = !common || (first && common(first, row->name)) ? 1 : 0;
            break;
        }
        case 2: pass = recent_filter(x, row); break;
        case 3: pass = all_filter(x, row); break;
        default: pass = category_filter(x, row, row_category); break;
        }
        // The view's own test and the filter text must both agree. The result is stored in the
        // row, where fill_sections reads it.
        row->shown = pass && attreditor_matchesfilter(row, x->filtertext) ? 1 : 0;
        if (row->shown) {
            if (t_inspector_category *entry = category_entry(x, row_category))
                entry->hasshownrows = 1;
        }
    }
    make_sections(x);
    fill_sections(x, rows, categories);
    jdataview_resort(x->rowstate.dataview);
    jdataview_scrolltotop(x->rowstate.dataview);
    // Only the four fixed tabs are remembered here. A category view is recorded by
    // inspector_selectcategory, which knows the name asked for.
    if (index >= 0 && index <= 3) objectlist_setlasttab(x->rowstate.inspectees, name);
}

/* Text matching */

void upper_ascii(char *text)
{
    // Letters outside ASCII are left as they are, so they match only in the same case.
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

void copy_text(char (&to)[text_room], const char *from)
{
    // strncpy writes no closing zero when the source fills the space, so the last byte is set by
    // hand. A null source gives an empty text.
    std::strncpy(to, from ? from : "", text_room - 1);
    to[text_room - 1] = 0;
}

/* Recent attributes */

t_fifo *class_recent(t_symbol *classname, bool make)
{
    t_inspector_shared *state = inspector_shared();
    t_object *found = nullptr;
    if (classname && state->recent_byclass &&
        hashtab_lookup(state->recent_byclass, classname, &found) == ZOL_ERR_NONE && found)
        return reinterpret_cast<t_fifo *>(found);
    // With make false a class that has no list yet stays without one, so merely asking whether
    // something is recent adds nothing to the table or the file.
    return make ? inspector_recent_forclass(classname) : nullptr;
}

// Only symbols: whatever else a file holds is left out.
std::vector<t_atom> symbols_of(t_dictionary *d, t_symbol *key)
{
    std::vector<t_atom> out;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (dictionary_getatoms(d, key, &ac, &av) != ZOL_ERR_NONE || !av) return out;
    for (int32_t i = 0; i < ac; ++i)
        if (atom_gettype(&av[i]) == atomtype_sym) out.push_back(av[i]);
    return out;
}

void read_recent(int16_t path)
{
    t_dictionary *d = nullptr;
    if (dictionary_read(recent_file, path, &d) != ZOL_ERR_NONE || !d) return;
    t_inspector_shared *state = inspector_shared();
    t_symbol *boxkey = sym("jboxattr");
    int32_t count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &count, &keys);
    for (int32_t i = 0; keys && i < count; ++i) {
        std::vector<t_atom> names = symbols_of(d, keys[i]);
        if (keys[i] == boxkey) {
            // These names go into the shared list that already exists, whereas each class below
            // gets a new list that replaces the old one.
            if (state->recent_boxattrs && !names.empty())
                fifo_addatoms(state->recent_boxattrs, static_cast<int32_t>(names.size()),
                              names.data(), 2);
            continue;
        }
        // The new list is made before the old one is freed, so when it can't be made the class
        // keeps what it had.
        t_fifo *made = fifo_new(ZOL_INSPECTOR_RECENT_CLASS);
        if (!made) continue;
        if (!names.empty())
            fifo_addatoms(made, static_cast<int32_t>(names.size()), names.data(), 0);
        // The table doesn't free its lists, so the replaced one is freed here, and the store
        // straight after overwrites the pointer to it.
        if (t_fifo *old = class_recent(keys[i], false)) object_free(old);
        hashtab_store(state->recent_byclass, keys[i], reinterpret_cast<t_object *>(made));
    }
    dictionary_freekeys(d, count, keys);
    object_free(d);
}

void put_fifo(t_dictionary *d, t_symbol *key, t_fifo *list)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    // An empty list writes no key, so the file names only classes that have something to remember.
    if (!list || fifo_getatoms(list, &ac, &av) != ZOL_ERR_NONE || ac <= 0 || !av) {
        sysmem_freeptr(av);
        return;
    }
    dictionary_appendatoms(d, key, ac, av);
    sysmem_freeptr(av);
}

void write_recent(int16_t path)
{
    t_dictionary *d = dictionary_new();
    if (!d) return;
    t_inspector_shared *state = inspector_shared();
    put_fifo(d, sym("jboxattr"), state->recent_boxattrs);
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    if (state->recent_byclass &&
        hashtab_getkeys(state->recent_byclass, &count, &keys) == ZOL_ERR_NONE) {
        // Sorted so that equal contents give the same key order in the file, whatever order the
        // table returns.
        std::sort(keys, keys + count, [](t_symbol *a, t_symbol *b) {
            return std::strcmp(a->s_name, b->s_name) < 0;
        });
        for (t_atom_long i = 0; i < count; ++i) put_fifo(d, keys[i], class_recent(keys[i], false));
    }
    sysmem_freeptr(keys);
    dictionary_write(d, recent_file, path);
    object_free(d);
}

/* Icons */

struct IconCache {
    // The cache owns these images. Those who receive one through inspector_svgicon only borrow it
    // and must not destroy it.
    std::unordered_map<t_symbol *, t_jsurface *> images;
    long inspectors = 0;
};

IconCache &icons()
{
    static IconCache cache;
    return cache;
}

t_jsurface *render_svg(t_jsvg *drawing)
{
    double w = 0, h = 0;
    jsvg_get_size(drawing, &w, &h);
    // The size is cut to whole pixels below, so 24.7 becomes 24 and anything under 1 would become
    // an empty image.
    if (w < 1 || h < 1) return nullptr;
    t_jsurface *image =
        jgraphics_image_surface_create(0, static_cast<int32_t>(w), static_cast<int32_t>(h));
    if (!image) return nullptr;
    if (t_jgraphics *g = jgraphics_create(image)) {
        jsvg_render(drawing, g);
        jgraphics_destroy(g);
    }
    return image;
}

/* The category menu */

struct MenuChoice {
    t_inspector *x;
    t_symbol *category;
};

// Runs later through defer_low. The choice travels as a symbol and not as an entry pointer, so the
// category is looked up afresh when it is opened.
void open_chosen(t_inspector *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac >= 1 && av) inspector_opencategory(x, atom_getsym(av));
}

t_rect tabbar_screen_rect(t_object *tabbar, t_atom_long offset)
{
    t_rect r = {0, 0, 0, 0};
    t_object *patcher = jbox_get_patcher(tabbar);
    t_object *view = patcher ? jpatcher_get_firstview(patcher) : nullptr;
    const bool presentation = view && patcherview_get_presentation(view);
    // Fills the four doubles of r in one go, starting at x, which relies on x, y, width and height
    // lying in that order. Which attribute is read depends on the mode of the patcher's first
    // view.
    object_attr_getdouble_array(tabbar, sym(presentation ? "presentation_rect" : "patching_rect"),
                                4, &r.x);
    if (view) {
        int32_t sx = 0, sy = 0;
        object_method(view, sym("canvastoscreen"), r.x, r.y, &sx, &sy);
        r.x = sx;
        r.y = sy;
    }
    // Moves the left edge but keeps the right one: x 100 and width 300 with offset 220 give x 320
    // and width 80.
    r.x += static_cast<double>(offset);
    r.width -= static_cast<double>(offset);
    return r;
}

}  // namespace

void inspector_initsymbols(void) noexcept
{
    try {
        views();
    } catch (...) {
    }
}

// An empty symbol, not null, says that there is no name for this index. show_view compares with it
// to decide whether to look further.
t_symbol *inspector_viewname(t_inspector *x, t_atom_long index) noexcept
{
    const ViewNames &v = views();
    switch (index) {
    case 0: return v.basic;
    case 1: {
        t_symbol *name = nullptr;
        if (x && x->controller && liveobject_check(x->controller))
            object_method(x->controller, sym("getcommontabname"), &name);
        return name ? name : v.empty;
    }
    case 2: return v.recent;
    case 3: return v.all;
    default: return v.empty;
    }
}

void inspector_selectview(t_inspector *x, t_atom_long index) noexcept
{
    if (!x) return;
    try {
        // Anything outside 0 to 4 is treated as a category view, so -1 and 7 both become 4. No
        // category is given, so the name then rests with the controller.
        show_view(x, index < 0 || index > 4 ? 4 : index, nullptr);
    } catch (...) {
    }
}

void inspector_selectcategory(t_inspector *x, t_symbol *name) noexcept
{
    if (!x || !name) return;
    const ViewNames &v = views();
    // Names that match no fixed view count as a category. For those the name is handed on as a
    // fallback and recorded afterwards, since show_view records only indexes 0 to 3.
    const t_atom_long index = name == v.basic    ? 0
                              : name == v.common ? 1
                              : name == v.recent ? 2
                              : name == v.all    ? 3
                                                 : 4;
    try {
        show_view(x, index, index == 4 ? name : nullptr);
        if (index == 4) objectlist_setlasttab(x->rowstate.inspectees, name);
    } catch (...) {
    }
}

void inspector_clearrows(t_inspector *x) noexcept
{
    if (!x || !x->rowstate.dataview) return;
    jdataview_clear(x->rowstate.dataview);  // the first section stays; the views are told
    clear_category_marks(x);
}

void inspector_makecategories(t_inspector *x) noexcept
{
    if (!x) return;
    if (!x->categories) {
        x->categories = hashtab_new(0);
        if (!x->categories) return;
        // The entries are bare memory and not objects, and the table has to be told so before any
        // is stored.
        hashtab_flags(x->categories, ZOL_OBJ_FLAG_MEMORY);
    }
    try {
        for (t_attreditor *row : rows_unordered(x)) {
            t_symbol *category = attreditor_getcategory(row);
            // Categories already present keep their entry, so calling this again only adds new
            // ones. A new entry starts zeroed: no shown rows, no section, no menu number.
            if (!category || category_entry(x, category)) continue;
            auto *entry = reinterpret_cast<t_inspector_category *>(
                sysmem_newptrclear(sizeof(t_inspector_category)));
            if (entry) hashtab_store(x->categories, category, reinterpret_cast<t_object *>(entry));
        }
    } catch (...) {
    }
}

// Fills up the basic view when fewer than three rows are marked. With none marked and seven rows
// of the object's own, the first five in row order are marked and the box attributes left alone.
// With only two of its own, both are marked and then the four named box attributes as well.
void inspector_markbasic(t_inspector *x) noexcept
{
    if (!x) return;
    try {
        const std::vector<t_attreditor *> rows = rows_in_order(x);
        // own counts the rows that aren't box attributes. Both counts are taken before any mark is
        // set, so the later tests see the state at entry.
        int32_t own = 0, basic = 0;
        for (t_attreditor *row : rows) {
            if (!row->boxattr) ++own;
            if (row->basic) ++basic;
        }
        if (basic >= 3) return;
        int32_t room = 5 - basic;
        for (t_attreditor *row : rows) {
            if (room <= 0) break;
            if (row->boxattr) continue;
            row->basic = 1;
            --room;
        }
        if (own >= 3) return;
        for (t_attreditor *row : rows) {
            if (!row->boxattr) continue;
            for (const char *name : {"hidden", "varname", "annotation", "color"})
                if (row->name == sym(name)) row->basic = 1;
        }
    } catch (...) {
    }
}

// The attribute's own category wins. Failing that, the class name serves, but only if the row's
// objects share one class; a mixed selection falls to the uncategorized name, and a row without
// objects to the empty one.
t_symbol *attreditor_getcategory(t_attreditor *row) noexcept
{
    const int32_t count = row ? objectlist_getcount(row->list) : 0;
    if (count == 0) return views().empty;
    t_object *attribute = attreditor_firstattribute(row);
    if (attribute && object_attr_get(attribute, sym("category"))) {
        t_symbol *category = object_attr_getsym(attribute, sym("category"));
        if (category && category != views().empty) return category;
    }
    t_object *first = attreditor_firstmember(row);
    if (first && (count == 1 || objectlist_sameclass(row->list)))
        return object_classname(first);
    return views().uncategorized;
}

// An empty text lets every row through. Otherwise the text may occur anywhere in the attribute's
// name or label, first as typed and then with ASCII case ignored: "Font" finds "fontname" on the
// second try.
int32_t attreditor_matchesfilter(t_attreditor *row, t_symbol *text) noexcept
{
    if (!text || text == views().empty || !text->s_name[0]) return 1;
    if (!row) return 0;
    t_object *first = attreditor_firstmember(row);
    // The label is asked of the first member only, so for several objects that one speaks for the
    // row.
    t_symbol *label = first ? object_attr_getlabel(first, row->name) : row->name;
    char want[text_room], name[text_room], shown[text_room];
    copy_text(want, text->s_name);
    copy_text(name, row->name->s_name);
    copy_text(shown, label ? label->s_name : "");
    if (std::strstr(name, want) || std::strstr(shown, want)) return 1;
    upper_ascii(want);
    upper_ascii(name);
    upper_ascii(shown);
    return std::strstr(name, want) || std::strstr(shown, want) ? 1 : 0;
}

int32_t inspector_colorfilter(t_object *object, t_symbol *name) noexcept
{
    return object && object_attr_getstyle(object, name) == sym("rgba") ? 1 : 0;
}

// Takes the box attributes except the four listed, which are refused although the object reports
// them as box attributes.
int32_t inspector_layoutfilter(t_object *object, t_symbol *name) noexcept
{
    if (!object || !object_attr_isjboxattr(object, name)) return 0;
    for (const char *left : {"ignoreclick", "varname", "hint", "annotation"})
        if (name == sym(left)) return 0;
    return 1;
}

void inspector_opencategory(t_inspector *x, t_symbol *category) noexcept
{
    t_inspector_category *chosen = x ? category_entry(x, category) : nullptr;
    if (!x || !x->rowstate.dataview) return;
    t_object *dv = x->rowstate.dataview;
    for (int32_t i = 0; i < jdataview_numsections(dv); ++i) {
        t_jdataview_section *s = jdataview_getnthsection(dv, i);
        // Every section is set, so opening one closes the others. With an unknown category, or one
        // that has no section in this view, all are closed and nothing scrolls.
        jdataview_section_setopen(dv, s, chosen && s == chosen->section ? 1 : 0);
    }
    if (chosen && chosen->section) jdataview_scrolltosection(dv, chosen->section);
}

void inspector_categorymenu(t_inspector *x, t_object *tabbar, t_symbol *tab,
                            t_atom_long offset) noexcept
{
    if (!x || tab != views().all) return;
    const uint32_t now = systime_ms();
    // The value 1 means that a menu is open and blocks a second one. Otherwise the time since the
    // last menu ended counts: ended at 5000, a request at 5800 is ignored and one at 6001 goes
    // through.
    if (x->menutime == 1 || now - x->menutime <= menu_pause_ms) return;
    x->menutime = 1;
    try {
        t_jpopupmenu *menu = jpopupmenu_create();
        std::vector<t_symbol *> names = category_names(x);
        int32_t item = 0;
        for (t_symbol *category : names) {
            t_inspector_category *entry = category_entry(x, category);
            if (!entry) continue;
            // Numbers start at 1, because 0 stands for no choice in the popup's result below. A
            // category without an entry uses up no number.
            entry->menuitem = ++item;
            t_jsurface *icon = nullptr;
            if (is_svg_category(category)) inspector_svgicon(category, &icon);
            if (menu)
                jpopupmenu_additem(menu, item, shown_category_name(category).c_str(), nullptr,
                                   0, 0, icon);
        }
        if (menu) {
            jpopupmenu_setstandardstyle(menu, 1, 0, 0);
            const int32_t chosen = tabbar ? jpopupmenu_popup_belowrect(
                                                menu, tabbar_screen_rect(tabbar, offset), 0)
                                          : 0;
            jpopupmenu_destroy(menu);
            for (t_symbol *category : names) {
                // Looked up again after the popup instead of keeping the pointer from the first
                // loop.
                t_inspector_category *entry = category_entry(x, category);
                if (chosen <= 0 || !entry || entry->menuitem != chosen) continue;
                t_atom a;
                atom_setsym(&a, category);
                defer_low(x, as_method(open_chosen), nullptr, 1, &a);
            }
        }
    } catch (...) {
    }
    // Reached after an exception too, which matters: leaving the 1 in place would block the menu
    // for good.
    x->menutime = systime_ms();
}

void inspector_addrecent(void *, t_object *object, t_symbol *name, int32_t boxattr) noexcept
{
    // Attributes that object_attr_isdisplayable refuses never enter the store.
    if (!object || !name || !object_attr_isdisplayable(object, name)) return;
    t_inspector_shared *state = inspector_shared();
    if (boxattr) {
        if (state->recent_boxattrs) fifo_touch(state->recent_boxattrs, name);
        return;
    }
    // The list for a class is made at its first recorded attribute. Box attributes go to one list
    // shared by all classes instead.
    if (t_fifo *list = class_recent(object_classname(object), true)) fifo_touch(list, name);
}

int32_t inspector_isrecent(t_attreditor *, t_object *object, t_symbol *name,
                           int32_t boxattr) noexcept
{
    if (!object || !name) return 0;
    if (boxattr) {
        t_fifo *list = inspector_shared()->recent_boxattrs;
        return list && fifo_contains(list, name) ? 1 : 0;
    }
    // Looks without making a list, unlike inspector_addrecent.
    t_fifo *list = class_recent(object_classname(object), false);
    return list && fifo_contains(list, name) ? 1 : 0;
}

void inspector_recenthook(int32_t kind, int16_t path) noexcept
{
    try {
        // 1 reads and 2 writes; other kinds are ignored.
        if (kind == 1) read_recent(path);
        else if (kind == 2) write_recent(path);
    } catch (...) {
    }
}

void objectlist_setlasttab(t_objectlist *x, t_symbol *viewname) noexcept
{
    if (!x || !viewname || objectlist_getcount(x) == 0) return;
    // Kept twice: by class, so that it can serve other objects of that class, and on the object
    // itself when it is the only one inspected. A mixed selection leaves no class record.
    if (objectlist_sameclass(x)) {
        if (t_symbol *classname = objectlist_classname(x))
            hashtab_store(inspector_shared()->lastview_byclass, classname,
                          reinterpret_cast<t_object *>(viewname));
    }
    t_object *first = objectlist_first(x);
    if (objectlist_getcount(x) != 1 || !first || !liveobject_check(first)) return;
    // The symbol is wrapped in an object because the store on the inspected object takes objects.
    if (t_symobj *kept = symobj_new(viewname))
        object_obex_storeflags(first, sym("inspector_tab"), &kept->ob, 0);
}

void inspector_svgicon(t_symbol *name, t_jsurface **image) noexcept
{
    // *image is written only when there is an image, so callers set it to null first.
    if (!name || !image) return;
    try {
        IconCache &cache = icons();
        auto found = cache.images.find(name);
        if (found != cache.images.end()) {
            if (found->second) *image = found->second;
            return;
        }
        char normal[ZOL_PATH_MAX];
        std::strncpy(normal, name->s_name, sizeof normal - 1);
        // strncpy leaves no closing zero on a name that fills the buffer, and path_normalizename
        // needs a finished string.
        normal[sizeof normal - 1] = 0;
        path_normalizename(normal);
        t_jsvg *drawing = nullptr;
        jsvg_load_cached(sym(normal), &drawing);
        t_jsurface *made = drawing ? render_svg(drawing) : nullptr;
        // A file not found is asked again next time: it may be installed later.
        if (made) cache.images[name] = made;
        if (made) *image = made;
    } catch (...) {
    }
}

// Pairs with inspector_icons_release, one call each per inspector; a missing release keeps the
// images for good.
void inspector_icons_retain(void) noexcept
{
    ++icons().inspectors;
}

void inspector_icons_release(void) noexcept
{
    IconCache &cache = icons();
    // With two inspectors, the first release leaves 1 and returns; the second reaches 0 and frees
    // the images. The count is set back to 0, so a surplus release can't leave it negative.
    if (--cache.inspectors > 0) return;
    cache.inspectors = 0;
    // The surfaces go before the map is cleared, since clearing only drops the pointers.
    for (auto &entry : cache.images) jgraphics_surface_destroy(entry.second);
    cache.images.clear();
}
