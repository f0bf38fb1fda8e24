// SPDX-License-Identifier: GPL-3.0-or-later
/* The image category owner: image files of the file database, with the collections that hold
   images as filter tabs (two lists from two base scans: without and with the built-in content)
   and a check box that includes the built-in content. Shown in the image grid or the name
   list. Main thread. */
#include <memory>
#include <string>
#include <vector>

#include "browser/search/owners/categoryowner_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_fileformat.h"
#include "zol_translation.h"

namespace {

// The working data behind each answer. The owner methods hand out pointers into this state (sql,
// display and details texts, metadata), so such a text holds only until the next call that
// rewrites the same member. im_basequery and im_query both write sql, so the text of one is gone
// once the other runs.
struct ImState : categoryowner_answers {
    std::vector<t_symbol *> collections[2];  // base query 0 (no built-in content), 1 (all)
};

typedef struct image_categoryowner {
    // Has to stay the first member: im_new returns its address as the object, and
    // image_categoryowner_option casts that address back to the whole struct.
    t_object ob;
    t_categoryowner_header head;
    t_symbol *results_classname;
    // im_finalize sets scan.done, after which im_basequery offers no more statements. The
    // collection and close handlers pass this record on together with im_reset.
    t_categoryowner_scan scan;
    // Read at three points that have to agree: im_shown picks the tab list with it, im_query adds
    // or leaves out the exclusion clause, and im_optionlayout draws the check box from it.
    char builtin;
    t_categoryowner_option option;
    ImState *state; /* owned */
} t_image_categoryowner;

// Stays null until registration has succeeded, so image_categoryowner_option answers null for any
// object before that.
t_class *im_class = nullptr;

// Key under which im_close saves the chosen results class and from which im_new reads it back, so
// the choice of grid or list carries over to the next owner.
const char *const im_viewkey = "image_categoryowner_resultsclass";
const char *const im_preference = "imagesbrowser_factorycontent";

// The tabs follow the list that matches the check box.
std::vector<t_symbol *> &im_shown(t_image_categoryowner *x)
{
    return x->state->collections[x->builtin ? 1 : 0];
}

// Takes a void pointer because it is passed as a callback to the shared scan helpers. It empties
// both lists, not just the shown one, since a change of collections affects the scan with and the
// scan without built-in content alike.
void im_reset(void *owner)
{
    auto *x = static_cast<t_image_categoryowner *>(owner);
    for (auto &list : x->state->collections) list.clear();
}

void *im_basequery(t_image_categoryowner *x, t_atom_long n, const char **sql,
                   t_ownervalues *values) noexcept
{
    // Only base queries 0 and 1 exist. For any other number, or once the scan is done, *sql is
    // left untouched.
    if (!sql || n < 0 || n > 1 || x->scan.done) return nullptr;
    try {
        // The two scans differ only in the exclusion clause, which goes inside the outer
        // parenthesis: query 0 has it, query 1 does not. An image that ships with the program
        // therefore adds its collections to list 1 alone, and a collection holding nothing else
        // gets a tab only while the check box is on.
        x->state->sql = std::string("SELECT DISTINCT _filename FROM _things WHERE (_filename IS "
                                    "NOT NULL AND (_status IS '') AND _kind IN ('imagefile', "
                                    "'vectorimagefile') AND _kind NOT IN ('folder', "
                                    "'application') ") +
                        (n == 0 ? categoryowner_builtinexclusion() : "") + ")";
        *sql = x->state->sql.c_str();
        // The base statements have no placeholders, so values left from another statement must not
        // stay bound to them.
        if (values) values->clear();
    } catch (...) {
    }
    return nullptr;
}

void *im_baseresult(t_image_categoryowner *x, t_atom_long n, void *, void *, char **row) noexcept
{
    // The query number doubles as the list index, so a row of query 1 feeds collections[1]. A row
    // without a file name adds nothing.
    if (row && row[0] && (n == 0 || n == 1))
        categoryowner_collectionsof(gensym(row[0]), x->state->collections[n]);
    return nullptr;
}

void *im_finalize(t_image_categoryowner *x) noexcept
{
    x->scan.done = 1;
    // Both lists are sorted now because the check box can switch between them later without a new
    // scan. The tab order is also the index order that im_oucdictionary relies on.
    for (auto &list : x->state->collections) categoryowner_sortbytes(list);
    return nullptr;
}

void *im_query(t_image_categoryowner *x, t_symbol *text, t_dictionary *, const char **sql,
               t_ownervalues *values) noexcept
{
    if (!sql) return nullptr;
    ImState &s = *x->state;
    try {
        s.values.clear();
        // The column order is a contract with im_filter, which reads the file name from row[0] and
        // the path from row[1].
        s.sql = "SELECT DISTINCT _filename, _path FROM _things WHERE (_filename IS NOT NULL AND "
                "(_status IS '') AND _kind NOT IN ('folder', 'application')) AND (_kind IN "
                "('imagefile', 'vectorimagefile')) ";
        // Extends the statement and the value list together, so that placeholders and values stay
        // in step. A null search text counts as an empty one.
        categoryowner_searchclause(s.sql, s.values, "_filename", text ? text->s_name : "",
                                   false);
        // The exclusion comes as text only and adds no value. It has to precede ORDER BY, since a
        // condition after that would not be valid SQL.
        if (!x->builtin) s.sql += categoryowner_builtinexclusion();
        s.sql += " ORDER BY _filename";
        *sql = s.sql.c_str();
        if (values) *values = s.values;
    } catch (...) {
    }
    return nullptr;
}

// Without an installed image loader only the suffixes the format table marks as images load.
bool im_loadable(const char *filename)
{
    // The symbol's s_thing is set when something is bound to that name, here the loader. With it,
    // each suffix passes and the format table isn't asked.
    return gensym("qtimage_image_surface_create_from_qtfile")->s_thing ||
           (fileformat_suffixflags(filename) & ZOL_FILEFORMAT_IMAGE) != 0;
}

void *im_filter(t_image_categoryowner *x, t_atom_long, t_atom_long fields, char **row,
                t_dictionary *extra, const char **display, char *skip, t_dictionary **metadata,
                t_symbol **kind) noexcept
{
    ImState &s = *x->state;
    t_symbol *category = categoryowner_extracategory(extra);
    // The collection test happens here, row by row, because im_query doesn't put the chosen
    // category into its statement. With no category in extra, as im_filter then gets a null
    // symbol, the membership test is left out and each loadable image passes.
    if (!row || !row[0] || fields < 2 || !im_loadable(row[0]) ||
        (category && !categoryowner_ismember(gensym(row[0]), category))) {
        if (skip) *skip = 1;
        return nullptr;
    }
    try {
        s.display = categoryowner_basename(row[0]);
        if (display) *display = s.display.c_str();
        if (kind) *kind = gensym("imagefile");
        // The dictionary belongs to the state and is renewed for each accepted row. It may still
        // be null afterwards, hence the test before the path is added.
        categoryowner_freshmetadata(s.metadata);
        if (s.metadata)
            dictionary_appendsym(s.metadata, gensym("path"), gensym(row[1] ? row[1] : ""));
        if (metadata) *metadata = s.metadata;
    } catch (...) {
        // If building the texts throws, the row is dropped rather than listed with a half-filled
        // answer.
        if (skip) *skip = 1;
    }
    return nullptr;
}

void *im_filtertab(t_image_categoryowner *x, t_dictionary **d) noexcept
{
    // Builds the tabs from the list for the current check box state, so a tab number is meaningful
    // only against that same list.
    if (d) *d = categoryowner_categorytabs(im_shown(x), CATEGORYOWNER_TABS_MAX, false, &x->ob);
    return nullptr;
}

void *im_oucdictionary(t_image_categoryowner *x, t_atom_long tab, t_atom_long,
                       t_dictionary **d) noexcept
{
    // Resolves the tab number through im_shown again, as im_filtertab did. The resulting
    // dictionary comes back to im_filter as extra, where its category is compared with each file.
    if (d) *d = categoryowner_categoryextra(im_shown(x), tab);
    return nullptr;
}

void *im_makedetails(t_image_categoryowner *x, t_dictionary *result, const char **text,
                     char *flag) noexcept
{
    if (flag) *flag = 0;
    try {
        categoryowner_imagedetails(x->state->details, result);
        if (text) *text = x->state->details.c_str();
    } catch (...) {
    }
    return nullptr;
}

void *im_optionlayout(t_image_categoryowner *x, t_object *client, t_object *patcher, void *,
                      t_rect *rect) noexcept
{
    categoryowner_optionlayout(&x->option, &x->ob, client, patcher, rect, {3, 4, 24, 20},
                               {22, 4, 115, 20}, "Include Built-in Content", x->builtin);
    return nullptr;
}

void *im_notify(t_image_categoryowner *x, t_symbol *s, t_symbol *msg, void *sender,
                void *data) noexcept
{
    // Collection messages are tried first and end the call. The lists may then be out of date, so
    // the helper gets the scan and im_reset to start over.
    if (collections_categoryowner_notify(&x->ob, s, msg, sender, data)) {
        categoryowner_collectionchanged(&x->scan, im_reset, x);
        return nullptr;
    }
    // The helper receives the address of builtin and the preference key, so it can update the flag
    // that the next query and tab request read.
    categoryowner_optionchanged(&x->option, msg, sender, im_preference, &x->builtin, true);
    return nullptr;
}

void *im_viewcontrol(t_image_categoryowner *, t_symbol **first, t_symbol **second) noexcept
{
    if (first) *first = gensym_tr("View by Image");
    if (second) *second = gensym_tr("View by Name");
    return nullptr;
}

void *im_close(t_image_categoryowner *x) noexcept
{
    // Closing comes before freeing and passes im_reset, which works on the state; the state itself
    // is deleted only in im_free.
    categoryowner_closed(&x->scan, im_reset, x);
    categoryowner_saveviewchoice(im_viewkey, x->results_classname);
    categoryowner_optionfree(&x->option, &x->ob);
    return nullptr;
}

void im_free(t_image_categoryowner *x) noexcept
{
    categoryowner_optionfree(&x->option, &x->ob);
    // The unique_ptr deletes the state at the end of this function, after x->state has been set to
    // null.
    std::unique_ptr<ImState> gone(x->state);
    x->state = nullptr;
}

t_object *im_new(t_symbol *, t_symbol *) noexcept
{
    // Allocates the object together with its ImState, which im_free deletes. The remaining fields
    // are filled in below before the object is returned.
    auto *x = categoryowner_alloc<t_image_categoryowner, ImState>(im_class);
    if (!x) return nullptr;
    categoryowner_headerinit(&x->head, 60, "Images", "image files", "kind:image factory:true", "",
                             "imagefile", 0);
    x->results_classname = categoryowner_viewchoice(im_viewkey);
    x->scan = {};
    x->builtin = categoryowner_factoryflag(im_preference);
    x->option = {};
    categoryowner_attachcollections(&x->ob);
    return &x->ob;
}

}  // namespace

t_categoryowner_option *image_categoryowner_option(t_object *x) noexcept
{
    // The class is compared before the cast, so an object of another class, or a null pointer,
    // gives null instead of a wrongly read struct.
    return x && im_class && object_class(x) == im_class
               ? &reinterpret_cast<t_image_categoryowner *>(x)->option
               : nullptr;
}

void image_categoryowner_initclass(void) noexcept
{
    // A second call does nothing once registration has succeeded. After a failure im_class is
    // still null, so a later call tries again.
    if (im_class) return;
    t_class *c = class_new("image_categoryowner", nullptr, as_method(im_free),
                           sizeof(t_image_categoryowner), nullptr, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(im_basequery), "basequery");
    class_addcodemethod(c, as_method(im_baseresult), "baseresult");
    class_addcodemethod(c, as_method(im_finalize), "finalize");
    class_addcodemethod(c, as_method(im_query), "query");
    class_addcodemethod(c, as_method(im_filter), "filter");
    class_addcodemethod(c, as_method(im_filtertab), "filtertab");
    class_addcodemethod(c, as_method(im_oucdictionary), "ouc_dictionary");
    class_addcodemethod(c, as_method(im_makedetails), "makedetails");
    class_addcodemethod(c, as_method(im_optionlayout), "option_layout");
    class_addcodemethod(c, as_method(im_notify), "notify");
    class_addcodemethod(c, as_method(im_viewcontrol), "viewcontrol");
    class_addcodemethod(c, as_method(im_close), "close");
    class_addcodemethod(c, as_method(categoryowner_nopreview), "createpreviewcomponent");
    const t_categoryowner_attribute fields[] = {
        {"results_classname", "symbol", offsetof(t_image_categoryowner, results_classname)},
    };
    // The attributes are given as byte offsets into the struct, so they follow the fields when the
    // layout changes.
    categoryowner_addheaderattributes(c, offsetof(t_image_categoryowner, head), fields,
                                      sizeof fields / sizeof fields[0]);
    // im_new allocates from im_class, which is set only after this call returns true.
    if (categoryowner_register(c, "browser_images", im_new)) im_class = c;
}
