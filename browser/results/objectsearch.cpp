// SPDX-License-Identifier: GPL-3.0-or-later
/* "objectsearch": the placeholder controller of a results list that follows a search field. It
   answers three rows made from the search text ("ash_", "elm_", "oak_" and the text) and
   refreshes its results box whenever the field sends a new text. An opener may list it in one
   process-wide table under a key; freeing it takes the key out. "webtest" is a box class with
   no behaviour of its own, registered with it. Main thread. */
#include "browser/results/results.h"

#include <cstdio>

#include "graphics/colors/themecolour.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_geometry.h"
#include "zol_hashtab.h"
#include "zol_jbox.h"
#include "zol_jcolor.h"

namespace {
namespace objectsearch_local {

typedef struct objectsearch {
    t_object ob;
    t_object *attached;  /* the search field it follows, or null */
    t_object *results;   /* the results box it refreshes; not owned */
    t_symbol *text;      /* the search text */
    t_symbol *key;       /* its key in the table, or null */
} t_objectsearch;

t_class *search_class = nullptr;
t_class *webtest_class = nullptr;
t_hashtab *search_table = nullptr;

t_objectsearch *as_search(t_object *x)
{
    return x && search_class && object_class(x) == search_class
               ? reinterpret_cast<t_objectsearch *>(x)
               : nullptr;
}

void *search_new(t_symbol *key) noexcept
{
    auto *x = static_cast<t_objectsearch *>(object_alloc(search_class));
    if (!x) return nullptr;
    x->text = gensym("");
    if (key && key->s_name[0] && search_table) {
        x->key = key;
        hashtab_store(search_table, key, &x->ob);
    }
    return x;
}

void search_free(t_objectsearch *x) noexcept
{
    if (x->attached) object_detach_byptr(x, x->attached);
    if (x->key && search_table) hashtab_chuckkey(search_table, x->key);
}

void *search_notify(t_objectsearch *x, t_symbol *, t_symbol *msg, void *sender,
                    void *data) noexcept
{
    if (msg == gensym("free") && sender && sender == x->attached) {
        object_detach_byptr(x, x->attached);
        x->attached = nullptr;
    } else if (msg == gensym("searchtext")) {
        x->text = data ? static_cast<t_symbol *>(data) : gensym("");
        if (x->results) object_method(x->results, gensym("refresh"));
    }
    return nullptr;
}

void *search_count(t_objectsearch *, int32_t *count) noexcept
{
    if (count) *count = 3;
    return nullptr;
}

void *search_rowheight(t_objectsearch *, int32_t *height) noexcept
{
    if (height) *height = 22;
    return nullptr;
}

void *search_getitem(t_objectsearch *x, t_ptr_int row, t_ptr_int, char **text, char **second,
                     char **third) noexcept
{
    // One buffer for every call: the list copies the text before it asks again.
    static char shared[512];
    static const char *const names[] = {"ash", "elm", "oak"};
    const char *name = row >= 0 && row < 3 ? names[row] : "yew";
    std::snprintf(shared, sizeof shared, "%s_%s", name, x->text ? x->text->s_name : "");
    static char empty[1] = {0};
    if (text) *text = shared;
    if (second) *second = empty;
    if (third) *third = empty;
    return nullptr;
}

t_jrgba rgba_of(juce::Colour c)
{
    return {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()};
}

void *search_itemcolors(t_objectsearch *, t_ptr_int row, t_ptr_int selected, t_jrgba *background,
                        t_jrgba *selection, t_jrgba *text) noexcept
{
    if (background)
        *background = rgba_of((row & 1) ? jcolor_themecolour("objectsearch_results_darkrowbg",
                                                             juce::Colour(0xffe4e4e4))
                                        : jcolor_themecolour("objectsearch_results_lightrowbg",
                                                             juce::Colour(0xfff2f2f2)));
    if (selection)
        *selection = selected ? rgba_of(jcolor_themecolour("patcher_box_selection",
                                                           juce::Colour(0xff4a90d9)))
                              : t_jrgba{0, 0, 0, 0};
    // Only a colour the table holds: otherwise the caller's stays as it was.
    double rgba[4] = {0, 0, 0, 0};
    if (text && jcolor_getcolor(gensym("objectsearch_results_textcolor"), rgba, nullptr) ==
                    ZOL_ERR_NONE)
        *text = {rgba[0], rgba[1], rgba[2], rgba[3]};
    return nullptr;
}

void *search_rowfilename(t_objectsearch *, t_ptr_int, const char **text) noexcept
{
    if (text) *text = "";
    return nullptr;
}

void *search_nullanswer(t_objectsearch *, t_ptr_int, void **out) noexcept
{
    if (out) *out = nullptr;
    return nullptr;
}

void *search_nothing(t_objectsearch *) noexcept
{
    return nullptr;
}

void *webtest_new() noexcept
{
    return webtest_class ? object_alloc(webtest_class) : nullptr;
}

void *webtest_notify(t_object *) noexcept
{
    return nullptr;
}

}  // namespace objectsearch_local
}  // namespace

void objectsearch_initclass(void) noexcept
{
    using namespace objectsearch_local;
    if (search_class) return;
    search_table = hashtab_new(0);
    t_class *c = class_new("objectsearch", as_method(search_new), as_method(search_free),
                           sizeof(t_objectsearch), nullptr, ZOL_ARG_DEFSYM, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(search_notify), "notify");
    class_addcodemethod(c, as_method(search_count), "results_count");
    class_addcodemethod(c, as_method(search_rowheight), "results_getrowheight");
    class_addcodemethod(c, as_method(search_getitem), "results_getitem");
    class_addcodemethod(c, as_method(search_itemcolors), "results_itemcolors");
    class_addcodemethod(c, as_method(search_rowfilename), "results_rowfilename");
    class_addcodemethod(c, as_method(search_nullanswer), "results_getdrag");
    class_addcodemethod(c, as_method(search_nullanswer), "results_previewcomponent");
    class_addcodemethod(c, as_method(search_nothing), "results_itemselected");
    class_addcodemethod(c, as_method(search_nothing), "results_itemdblclick");
    if (class_register(gensym("nobox"), c) != ZOL_ERR_NONE) return;
    search_class = c;

    t_class *w = class_new("webtest", as_method(webtest_new), nullptr, sizeof(t_jbox), nullptr, 0);
    if (!w) return;
    class_addcodemethod(w, as_method(webtest_notify), "notify");
    if (class_register(gensym("box"), w) == ZOL_ERR_NONE) webtest_class = w;
}

t_hashtab *objectsearch_table(void) noexcept
{
    return objectsearch_local::search_table;
}

t_object *objectsearch_new(t_symbol *key) noexcept
{
    objectsearch_initclass();
    return static_cast<t_object *>(objectsearch_local::search_new(key));
}

void objectsearch_setresults(t_object *search, t_object *box) noexcept
{
    if (objectsearch_local::t_objectsearch *x = objectsearch_local::as_search(search))
        x->results = box;
}

void objectsearch_attach(t_object *search, t_object *field) noexcept
{
    objectsearch_local::t_objectsearch *x = objectsearch_local::as_search(search);
    if (!x) return;
    if (x->attached) object_detach_byptr(x, x->attached);
    x->attached = field;
    if (field) object_attach_byptr(x, field);
}

t_symbol *objectsearch_text(t_object *search) noexcept
{
    objectsearch_local::t_objectsearch *x = objectsearch_local::as_search(search);
    return x ? x->text : nullptr;
}
