// SPDX-License-Identifier: GPL-3.0-or-later
/* A selection described as a snippet: its name, the type its patcher's class namespace asks
   for, the classes and families of its boxes, a description of its span and a picture of it.
   What the caller set already (name, tags, description) stays. Main thread. */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "browser/search/snippetlibrary_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"
#include "zol_jsurface.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// A surface as PNG in Base64 text, the surface destroyed; empty for none.
std::string snippetinfo_base64(t_jsurface *s)
{
    std::string text;
    // No surface, as when an export yields nothing, gives empty text, and snippet_getinfo takes
    // empty text as the cue for the fixed picture.
    if (!s) return text;
    char *b64 = nullptr;
    int32_t length = 0;
    jgraphics_write_image_surface_to_base64(s, &b64, &length);
    // The text is copied before its buffer is released. A null buffer leaves the text empty, and
    // the surface is destroyed either way.
    if (b64) {
        text = b64;
        sysmem_freeptr(b64);
    }
    jgraphics_surface_destroy(s);
    return text;
}

// The fixed picture: a plain 256 by 256 PNG, made once.
const std::string &snippetinfo_defaultpicture()
{
    static std::string text;
    // Empty text stands for "not made yet", so a failed attempt is repeated at the next call
    // instead of being kept.
    if (text.empty()) text = snippetinfo_base64(jgraphics_image_surface_create(0, 256, 256));
    return text;
}

// Tests only that the key exists: an entry holding empty text still counts as set, so an empty
// name or description from the caller is kept.
bool snippetinfo_has(t_dictionary *d, const char *key)
{
    return dictionary_hasentry(d, gensym(key)) != 0;
}

// Stricter than snippetinfo_has: the entry must hold text that is not empty, stored either as a
// string or as a symbol. Empty tags therefore count as unset and are worked out anew.
bool snippetinfo_hasvalue(t_dictionary *d, const char *key)
{
    const char *text = nullptr;
    t_symbol *s = nullptr;
    if (dictionary_getstring(d, gensym(key), &text) == 0 && text && text[0]) return true;
    return dictionary_getsym(d, gensym(key), &s) == 0 && s && s->s_name[0];
}

bool snippetinfo_starts(const char *name, const char *start)
{
    return std::strncmp(name, start, std::strlen(start)) == 0;
}

}  // namespace

t_zol_err snippet_getinfo(t_object *patcher, t_object *view, t_dictionary *d, t_atom_long count,
                          t_atom *boxes) noexcept
{
    if (!patcher || !d) return -1;
    if (!view) view = jpatcher_get_firstview(patcher);
    try {
        std::vector<t_object *> list;
        // An explicit box list wins over the selection, and its atoms that are not objects are
        // dropped. A null list or a count of 0 falls back to the boxes selected in the view; with
        // no view either, the list stays empty.
        if (boxes && count > 0) {
            for (t_atom_long i = 0; i < count; ++i)
                if (atom_gettype(boxes + i) == atomtype_obj)
                    list.push_back(static_cast<t_object *>(atom_getobj(boxes + i)));
        } else if (view) {
            for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
                if (patcherview_isboxselected(view, b)) list.push_back(b);
        }
        if (!snippetinfo_has(d, "name")) {
            // The source is named after the top patcher, even when the boxes sit in a subpatcher:
            // its file name first, then its own name. A patcher without a file that is named
            // "bass" gives "Untitled Snippet (from bass)".
            t_object *top = jpatcher_get_toppatcher(patcher);
            t_symbol *file = top ? jpatcher_get_filename(top) : nullptr;
            t_symbol *name = top ? jpatcher_get_name(top) : nullptr;
            const char *from = file && file->s_name[0]   ? file->s_name
                               : name && name->s_name[0] ? name->s_name
                                                         : "untitled patcher";
            dictionary_appendstring(d, gensym("name"),
                                    (std::string("Untitled Snippet (from ") + from + ")").c_str());
        }
        t_symbol *ns = object_attr_getsym(patcher, gensym("classnamespace"));
        const char *space = ns ? ns->s_name : "box";
        bool qub = false, wexo = false;
        if (!std::strcmp(space, "dsp.qub")) {
            dictionary_appendstring(d, gensym("type"), "qubaudio");
            qub = true;
        } else if (!std::strcmp(space, "vyx.qub")) {
            dictionary_appendstring(d, gensym("type"), "qubvyxel");
            qub = true;
        } else if (!std::strcmp(space, "wexo")) {
            dictionary_appendstring(d, gensym("type"), "wexo");
            wexo = true;
        } else if (!std::strcmp(space, "box") || !space[0]) {
            // An ordinary patcher's snippet carries no type, so one left by the caller is removed;
            // a leftover "qubaudio" would make snippet_typefits refuse the snippet for ordinary
            // patchers.
            dictionary_deleteentry(d, gensym("type"));
        } else {
            // An unknown namespace is only reported. The other entries are still filled in, and a
            // type the caller set is left alone.
            object_error(patcher, "unknown class name space %s", space);
        }
        // The position in this table is the index into families below, and also the order in which
        // the tags are written, so the table, the array and the tag loop must change together.
        static const char *const family_order[] = {"midi",  "javascript", "java", "audio",
                                                   "video", "opengl",     "z4l",  "qub"};
        bool families[8] = {};
        std::vector<std::string> classes;
        for (t_object *box : list) {
            if (!box) continue;
            t_object *o = jbox_get_object(box);
            // A box without an object of its own is classified by the box itself.
            if (!o) o = box;
            t_symbol *cls = object_classname(o);
            if (!cls || !cls->s_name[0]) continue;
            const char *n = cls->s_name;
            // Having either port message is enough to count as midi, whatever the class is called;
            // otherwise "midi" may stand anywhere in the name.
            if (zgetfn(o, gensym("inportdeleted")) || zgetfn(o, gensym("outportdeleted")) ||
                std::strstr(n, "midi"))
                families[0] = true;
            if (snippetinfo_starts(n, "scriptobj")) families[1] = true;
            if (snippetinfo_starts(n, "zxj")) families[2] = true;
            if (std::strchr(n, '~')) families[3] = true;
            // "vyx.gl." names also start with "vyx.", so they are excluded here and count as
            // opengl alone, not as video too.
            if (snippetinfo_starts(n, "vyx.") && !snippetinfo_starts(n, "vyx.gl.")) families[4] = true;
            if (snippetinfo_starts(n, "vyx.gl.")) families[5] = true;
            if (snippetinfo_starts(n, "live.")) families[6] = true;
            if (object_attr_get(o, gensym("qub"))) families[7] = true;
            // Each class is listed once, in the order first met: boxes of "cycle~", "gain~" and
            // "cycle~" give "cycle~, gain~".
            if (std::find(classes.begin(), classes.end(), n) == classes.end()) classes.push_back(n);
        }
        std::string objects;
        for (const std::string &c : classes) objects += (objects.empty() ? "" : ", ") + c;
        dictionary_deleteentry(d, gensym("objects"));
        dictionary_appendstring(d, gensym("objects"), objects.c_str());
        if (!snippetinfo_hasvalue(d, "tags")) {
            std::vector<std::string> tags;
            // Tags follow the table, not the boxes: a "cycle~" before a "midiin" still gives
            // "midi, audio". An object that sets only families[7] in a "box" patcher gives "qub,
            // qubpatcher".
            for (int i = 0; i < 8; ++i)
                if (families[i]) tags.push_back(family_order[i]);
            // A Qub object outside the Qub patchers makes a Qub snippet of a plain patcher.
            if (qub || families[7])
                tags.push_back(!std::strcmp(space, "dsp.qub")   ? "qubaudio"
                               : !std::strcmp(space, "vyx.qub") ? "qubvyxel"
                                                                 : "qubpatcher");
            if (wexo) tags.push_back("wexo");
            std::string text;
            for (const std::string &t : tags) text += (text.empty() ? "" : ", ") + t;
            dictionary_deleteentry(d, gensym("tags"));
            dictionary_appendstring(d, gensym("tags"), text.c_str());
        }
        if (!snippetinfo_has(d, "description")) {
            // The patcher's own span: the boxes' rectangles and the cords among them.
            t_rect span{};
            // With no boxes the span stays zero and the text reads "0 x 0, containing 0 objects".
            if (!list.empty()) {
                std::vector<t_atom> spanned(list.size());
                for (size_t i = 0; i < list.size(); ++i) atom_setobj(&spanned[i], list[i]);
                // The count is cast to pointer size because object_method takes untyped arguments;
                // the result comes back through span.
                object_method(patcher, gensym("boxspan"), view,
                              reinterpret_cast<void *>(static_cast<t_ptr_int>(spanned.size())),
                              spanned.data(), &span);
            }
            char text[256];
            // The casts drop fractions, so a width of 120.9 reads 120. The number counts boxes,
            // not classes, so repeated classes add to it.
            std::snprintf(text, sizeof text, "%d x %d, containing %ld %s",
                          static_cast<int>(span.width), static_cast<int>(span.height),
                          static_cast<long>(list.size()), list.size() == 1 ? "object" : "objects");
            dictionary_appendstring(d, gensym("description"), text);
        }
        std::string picture;
        if (!list.empty() && view) {
            std::vector<t_atom> atoms(list.size());
            for (size_t i = 0; i < list.size(); ++i) atom_setobj(&atoms[i], list[i]);
            t_rect none{};
            picture = snippetinfo_base64(patcherview_getexportsurface(
                view, 0, static_cast<t_atom_long>(atoms.size()), atoms.data(), none, 0, 1));
        }
        // Reached with empty text when there are no boxes, no view or no exported surface. The
        // image entry is replaced in every case, even one the caller set.
        if (picture.empty()) picture = snippetinfo_defaultpicture();
        dictionary_deleteentry(d, gensym("image"));
        dictionary_appendstring(d, gensym("image"), picture.c_str());
    } catch (...) {
        // The function is noexcept, so an exception from the strings or vectors must end here. The
        // dictionary may by then be partly filled.
        return -1;
    }
    return 0;
}

void snippet_installmessages(void) noexcept
{
    // The method is added only if the class lacks it, so a repeated call changes nothing.
    if (t_class *c = class_findbyname(gensym("nobox"), gensym("jpatcher")))
        if (!class_getmethod_object(c, gensym("getsnippetinfo"))) {
            // Not typed by users, like the patcher's other code-only messages.
            t_atom one;
            atom_setlong(&one, 1);
            t_object *mark = attribute_new_atoms("undocumented", gensym("long"), 0, 1, &one);
            // The sticky attribute marks the methods added until it is cleared, so the clear below
            // must follow class_addmethod, or later methods would be marked too. Without a mark
            // the method is still added.
            if (mark) class_sticky(c, gensym("sticky_method"), gensym("undocumented"), mark);
            class_addmethod(c, as_method(snippet_getinfo), "getsnippetinfo", ZOL_ARG_CANT, 0);
            if (mark) class_sticky_clear(c, gensym("sticky_method"), gensym("undocumented"));
        }
}
