// SPDX-License-Identifier: GPL-3.0-or-later
/* Drags of content from outside the patcher: files from the desktop, colours and text. Each is
   keyed (a digest of the paths, the colour's hexadecimal text, the text itself), so the repeated
   events of one outside drag keep the one drag object and its items instead of rebuilding them.
   The item classes register at their first use. Main thread. */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/drag/jdrag.h"
#include "zol_attr.h"
#include "zol_compression.h"
#include "zol_filekind.h"
#include "zol_jgraphics.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"

namespace {

// The object header must stay the first field here and in the two structs below: items travel as
// &item->ob and are cast back to their struct. The symbols they hold are shared and are not freed
// with the item.
struct FileDrag {
    t_object ob;
    t_symbol *dragrole;
    // The full conformed path at first; filedrag_conformname may shorten it to a bare file name.
    t_symbol *name;
    t_symbol *key; /* the drag key it was made under */
};

struct ColorDrag {
    t_object ob;
    t_symbol *dragrole; /* always "color" */
    double color[4];    /* r, g, b, a in 0..1 */
    t_symbol *key;      /* the colour's text */
    // Not part of the key: dragging the same colour again under another label updates this field
    // in place.
    t_symbol *label;
};

struct UrlDrag {
    t_object ob;
    t_symbol *dragrole; /* "object" or "url" */
    t_symbol *url;      /* the whole text */
    t_symbol *name;     /* the class name of an "object:" text, else empty */
};

// Answers through the pointer, the form in which item names are asked for by message. An unset
// name becomes the empty symbol, so the asker does not get null from it.
template <class T>
void *getname(T *x, t_symbol **out) noexcept
{
    if (out) *out = x->name ? x->name : gensym("");
    return nullptr;
}

// A null name keeps the old one. filedrag_conformname reaches this by message.
void *filedrag_setname(FileDrag *x, t_symbol *name) noexcept
{
    if (name) x->name = name;
    return nullptr;
}

// Makes the role readable as an attribute without knowing the struct; the offset must be that of a
// t_symbol pointer field.
void add_role(t_class *c, size_t offset)
{
    class_addattr(c, attr_offset_new("dragrole", gensym("symbol"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offset)));
}

// The static runs its initializer at the first call alone, so the class is built and registered
// once. The name "filedrag" is also what filedrag_conformname compares before it casts, so the two
// must agree.
t_class *file_class()
{
    static t_class *c = [] {
        t_class *made = class_new("filedrag", nullptr, nullptr, sizeof(FileDrag), nullptr, 0, 0);
        add_role(made, offsetof(FileDrag, dragrole));
        class_addcodemethod(made, as_method(getname<FileDrag>), "getname");
        class_addcodemethod(made, as_method(filedrag_setname), "setname");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

t_class *color_class()
{
    static t_class *c = [] {
        t_class *made =
            class_new("colordrag", nullptr, nullptr, sizeof(ColorDrag), nullptr, 0, 0);
        add_role(made, offsetof(ColorDrag, dragrole));
        // The setter serves writes made through the attribute; jdrag_startcolordrag fills the
        // array directly and limits the values itself.
        class_addattr(made, attr_offset_array_new("color", gensym("float64"), 4, 0, nullptr,
                                                  as_method(jgraphics_attr_setrgba), 0,
                                                  offsetof(ColorDrag, color)));
        class_addattr(made, attr_offset_new("label", gensym("symbol"), 0, nullptr, nullptr,
                                            offsetof(ColorDrag, label)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

t_class *url_class()
{
    static t_class *c = [] {
        t_class *made = class_new("urldrag", nullptr, nullptr, sizeof(UrlDrag), nullptr, 0, 0);
        add_role(made, offsetof(UrlDrag, dragrole));
        class_addattr(made, attr_offset_new("url", gensym("symbol"), 0, nullptr, nullptr,
                                            offsetof(UrlDrag, url)));
        // The name is reached by this method and not as an attribute; the whole text is the "url"
        // attribute.
        class_addcodemethod(made, as_method(getname<UrlDrag>), "getname");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Applied both to the key's bytes and to the stored components, so the key describes the colour
// the item really holds.
double unit(double v)
{
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

}  // namespace

const char *jdrag_startcolordrag(t_symbol *label, double r, double g, double b,
                                 double a) noexcept
{
    t_object *drag = jdrag_get();
    if (!drag) return nullptr;
    auto byte = [](double v) { return unsigned(std::lround(unit(v) * 255.0)); };
    char key[16];
    // Alpha comes first, as in the text form: red 1, green 0.5, blue 0, alpha 1 gives "ffff8000",
    // with 127.5 rounded up to 128. Colours that round to the same four bytes count as one drag,
    // and the first one's exact values stay.
    std::snprintf(key, sizeof key, "%02x%02x%02x%02x", byte(a), byte(r), byte(g), byte(b));
    t_symbol *k = gensym(key);
    t_object *first = jdrag_getobject(drag, 0);
    // The class is tested as well as the key, because the cast below is valid for a colour item
    // alone. A drag left without its item also fails here and is built anew.
    if (jdrag_getkey(drag) == k && first && object_classname(first) == gensym("colordrag")) {
        reinterpret_cast<ColorDrag *>(first)->label = label ? label : gensym("");
        return jdrag_pointerstring(drag);
    }
    // The reset clears the key, so the new key has to be set after it.
    jdrag_reset(drag);
    jdrag_setkey(drag, k);
    auto *item = static_cast<ColorDrag *>(object_alloc(color_class()));
    if (item) {
        item->dragrole = gensym("color");
        item->color[0] = unit(r);
        item->color[1] = unit(g);
        item->color[2] = unit(b);
        item->color[3] = unit(a);
        item->key = k;
        item->label = label ? label : gensym("");
        // Hands the item to the drag, which frees it at the next reset.
        jdrag_additem(drag, &item->ob, JDRAG_ITEM_FREE);
    }
    return jdrag_pointerstring(drag);
}

const char *jdrag_starturldrag(const char *text) noexcept
{
    t_object *drag = jdrag_get();
    if (!drag || !text) return nullptr;
    t_object *first = jdrag_getobject(drag, 0);
    // Sameness is judged by the item's stored text, not by the drag's key. The reset below leaves
    // the key cleared, so a later file or colour drag cannot match it by mistake.
    if (first && object_classname(first) == gensym("urldrag")) {
        t_symbol *url = reinterpret_cast<UrlDrag *>(first)->url;
        if (url && std::strcmp(url->s_name, text) == 0) return jdrag_pointerstring(drag);
    }
    auto *item = static_cast<UrlDrag *>(object_alloc(url_class()));
    jdrag_reset(drag);
    if (item) {
        // "object:metro" gives the role "object" and the name "metro", with the whole text kept in
        // url; other text gets the role "url" and an empty name.
        const bool object = std::strncmp(text, "object:", 7) == 0;
        item->dragrole = gensym(object ? "object" : "url");
        item->name = gensym(object ? text + 7 : "");
        item->url = gensym(text);
        jdrag_additem(drag, &item->ob, JDRAG_ITEM_FREE);
    }
    return jdrag_pointerstring(drag);
}

const char *jdrag_fromtext(const char *text) noexcept
{
    if (!text) return nullptr;
    if (std::strncmp(text, "color:", 6) == 0) {
        const char *hex = text + 6;
        while (*hex == ' ') ++hex;
        // The mask keeps 32 bits where unsigned long is wider. "color: ffff8000" gives alpha 1,
        // red 1, green 128/255 and blue 0; six digits such as "ff8000" leave alpha 0, and text
        // without hexadecimal digits gives 0 throughout.
        unsigned long argb = std::strtoul(hex, nullptr, 16) & 0xffffffffUL;
        auto part = [&](int shift) { return double((argb >> shift) & 0xff) / 255.0; };
        return jdrag_startcolordrag(gensym(""), part(16), part(8), part(0), part(24));
    }
    return jdrag_starturldrag(text);
}

// Keys the drag by an MD5 digest of the paths in their order, so the same files listed in another
// order start a new drag. Null paths count as empty text.
t_object *jdrag_forfiles(const char *const *paths, int32_t count, int32_t *isnew) noexcept
{
    // Cleared first, so each failure below also tells the caller to add no items.
    if (isnew) *isnew = 0;
    try {
        std::string joined;
        for (int32_t i = 0; i < count && paths; ++i) joined += paths[i] ? paths[i] : "";
        char *hex = nullptr;
        if (memory_md5hex(joined.data(), t_ptr_size(joined.size()), &hex) != ZOL_ERR_NONE ||
            !hex)
            return nullptr;
        t_symbol *key = gensym(hex);
        sysmem_freeptr(hex);
        t_object *drag = jdrag_get();
        if (!drag) return nullptr;
        // The items of this drag are already in place; adding them again would double them.
        if (jdrag_getkey(drag) == key) return drag;
        jdrag_reset(drag);
        jdrag_setkey(drag, key);
        if (isnew) *isnew = 1;
        return drag;
    } catch (...) {
        return nullptr;
    }
}

// Conforms the path, finds the folder that holds it, asks for the file's kind to get the role, and
// appends the item. If the object cannot be allocated, the file is left out.
void jdrag_addfileitem(t_object *drag, const char *path) noexcept
{
    if (!drag || !path) return;
    // A path cut to fit would name another file, which the drop would then open or overwrite.
    const size_t length = std::strlen(path);
    // A length equal to the limit is refused too, as the terminator needs the last byte; the copy
    // of length + 1 bytes below relies on this.
    if (length >= ZOL_PATH_MAX) {
        error("drag: a dropped path of %llu bytes is longer than %d and is left out: %.64s...",
              static_cast<unsigned long long>(length), int(ZOL_PATH_MAX - 1), path);
        return;
    }
    char conformed[ZOL_PATH_MAX] = {};
    char given[ZOL_PATH_MAX] = {};
    // path_normalizename works in place, and the caller's path is const.
    std::memcpy(given, path, length + 1);
    path_normalizename(given);
    if (path_nameconform(given, conformed, 3, 3) != 0)
        strncpy_zero(conformed, given, ZOL_PATH_MAX);
    // The folder holding the item (a dropped folder is an item of its parent).
    int16_t folder = 0;
    char folder_name[ZOL_PATH_MAX] = {}, file[ZOL_PATH_MAX] = {};
    // If the split or the folder lookup fails, folder goes back to 0 and file holds the whole
    // conformed path, which sends it to the lookup below.
    if (path_splitnames(conformed, folder_name, file) != 0 || !file[0] ||
        path_frompathname(folder_name, &folder, nullptr) != 0) {
        folder = 0;
        strncpy_zero(file, conformed, ZOL_PATH_MAX);
    }
    if (folder <= 0) {
        // Outside the search path: the file of that name there, when there is one.
        char looked[ZOL_PATH_MAX] = {};
        // The lookup gets its own copy because it may rewrite the name; file changes just when
        // something was found.
        strncpy_zero(looked, file, ZOL_PATH_MAX);
        int16_t found = 0;
        t_fourcc type = 0;
        if (locatefile_extended(looked, &found, &type, nullptr, 0) == 0 && found > 0) {
            folder = found;
            strncpy_zero(file, looked, ZOL_PATH_MAX);
        }
    }
    // A kind is known by the name's format alone, wherever the file is.
    t_symbol *role = nullptr;
    filekind_getname(file, folder, &role);
    auto *item = static_cast<FileDrag *>(object_alloc(file_class()));
    if (!item) return;
    item->dragrole = role ? role : gensym("file");
    // The full path is kept, not the file part used for the role, so the item still points at the
    // file that was dragged.
    item->name = gensym(conformed);
    item->key = jdrag_getkey(drag);
    jdrag_additem(drag, &item->ob, JDRAG_ITEM_FREE);
}

// Leaves the name as it is for an item of another class, a path that cannot be split, or a folder
// without a positive path number.
void filedrag_conformname(t_object *item) noexcept
{
    if (!item || object_classname(item) != gensym("filedrag")) return;
    auto *x = reinterpret_cast<FileDrag *>(item);
    if (!x->name) return;
    char folder_name[ZOL_PATH_MAX] = {}, file[ZOL_PATH_MAX] = {};
    int16_t folder = 0;
    if (path_splitnames(x->name->s_name, folder_name, file) != 0 || !file[0] ||
        path_frompathname(folder_name, &folder, nullptr) != 0 || folder <= 0)
        return;
    char looked[ZOL_PATH_MAX] = {};
    strncpy_zero(looked, file, ZOL_PATH_MAX);
    int16_t found = 0;
    t_fourcc type = 0;
    // The folder has to match: when a file of the same name in another folder is found first, the
    // bare name would open that one, so the item keeps its full path.
    if (locatefile_extended(looked, &found, &type, nullptr, 0) == 0 && looked[0] &&
        found == folder)
        object_method(item, gensym("setname"), gensym(looked));
}
