// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's drop handlers for files: an object box that loads the file, a box whose
   attribute names it, a message box that reads it, one playlist box for all dropped files,
   and the patcher files, clippings and snippets inserted or embedded. The item's name is taken
   as a path (quoted when it holds white space) for box text, plain for attribute values. A
   name longer than the item buffer arrives cut; the sources text of a playlist is cut at its
   buffer's end. Main thread. */
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/drag/jdrag.h"
#include "patcher/document/drag/jpatcher_drop_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_path.h"
#include "zol_sndfile.h"
#include "zol_sysmem.h"

namespace {

// Each handler is called with the drag, one item's index and the view, and turns that item into a
// box or into pasted contents. Two tables cover the handlers that differ only in fixed text:
// object_boxes builds box text from a class and a path, named_boxes sets one attribute on a
// described box. A handler call carries no table position, so a template makes a separate function
// for each row. Most boxes described by a dictionary go through box_with, while insertions go
// through the patcher's controller or the snippet hook and answer null because they have no single
// box to give.
constexpr size_t item_size = 2048;

// The 1 asks for the path form, ready to be put into box text; plain passes 0 there and suits
// values stored whole in one symbol or atom.
std::string path_of(t_object *drag, t_ptr_int index)
{
    return jdrag_getitemstring(drag, index, 1, 0);
}

std::string plain(t_object *drag, t_ptr_int index)
{
    return jdrag_getitemstring(drag, index, 0, 0);
}

bool box_namespace(t_object *patcher)
{
    t_jpatcher *p = jpatcher_record(patcher);
    return p && p->classnamespace == gensym("box");
}

// An object box of a class text and the path.
struct ObjectBox {
    const char *handler, *text, *othertext; /* othertext: outside the "box" namespace */
};
// Each row's position becomes a template argument and its handler string the message name, so a
// new row needs no other registration. For drag_pass the class text "vyx.gl.pass @file" comes
// first and the dropped path follows as the attribute's value.
const ObjectBox object_boxes[] = {
    {"drag_zolforstage", "azod~", nullptr},
    {"drag_zolforstage_azod", "azod~", nullptr},
    {"drag_folder_folder", "folder", nullptr},
    {"drag_qubvyx", "vyx.qub @qub", "qub @qub"},
    {"drag_qubdsp", "qub~ @qub", "qub @qub"},
    {"drag_material", "vyx.gl.material @matfile", nullptr},
    {"drag_model", "vyx.gl.model @file", nullptr},
    {"drag_pass", "vyx.gl.pass @file", nullptr},
    {"drag_shader_slab", "vyx.gl.slab @file", nullptr},
    {"drag_shader_shader", "vyx.gl.shader @name new_shader @file", nullptr},
    {"drag_text_text", "text", nullptr},
    {"drag_javascript_scriptobj", "scriptobj", nullptr},
    {"drag_movie_qtmovie", "vyx.movie @moviefile", nullptr},
    {"drag_audioplugin_vst", "vst~", nullptr},
    {"drag_patcher_poly", "poly~", nullptr},
    {"drag_patcher_pfft", "pfft~", nullptr},
};

template <size_t I>
void *object_box(t_object *patcher, t_object *drag, t_ptr_int index, t_object *view,
                 t_symbol *) noexcept
{
    const ObjectBox &b = object_boxes[I];
    // othertext applies only when the row has one and the patcher is outside "box": drag_qubdsp
    // makes "qub~ @qub" in a "box" patcher and "qub @qub" elsewhere, while drag_pass gives the
    // same text everywhere.
    const char *text = b.othertext && !box_namespace(patcher) ? b.othertext : b.text;
    return jdrag_createnewobj(drag, view, text, path_of(drag, index).c_str(), index);
}

// The comma fold expands to one class_addcodemethod call per row, in table order.
template <size_t... I>
void add_object_boxes(t_class *c, std::index_sequence<I...>)
{
    (class_addcodemethod(c, as_method(object_box<I>), object_boxes[I].handler), ...);
}

// A box of fixed attributes with one more attribute set to the plain name.
struct NamedBox {
    const char *handler, *format, *key;
};
// The format gives the class and the fixed attributes, and the key names the one attribute that
// receives the item. A folder dropped as a umenu, for example, ends up as the value of prefix.
const NamedBox named_boxes[] = {
    {"drag_folder_umenu", "@zolclass umenu @autopopulate 1 @depth 1", "prefix"},
    {"drag_webpage_jweb", "@zolclass jweb", "url"},
    {"drag_javascript_scriptobjui", "@zolclass scriptobjui", "filename"},
    {"drag_movie_imovie", "@zolclass imovie", "name"},
    {"drag_image_embedded", "@zolclass stillimage @embed 1 @autofit 1 @forceaspect 1", "pic"},
    {"drag_image_stillimage", "@zolclass stillimage @autofit 1 @forceaspect 1", "pic"},
    {"drag_patcher_bpatcher", "@zolclass bpatcher @embed 1", "name"},
    {"drag_clipping_bpatcher", "@zolclass bpatcher @embed 1", "name"},
};

// Builds the dictionary that describes a box and creates the box from it. With text set the value
// is stored as a string, which the callers use for the "text" of a newobj box; otherwise it is
// stored as a symbol, as attribute values are. Answers null when the format gives no dictionary.
t_object *box_with(t_object *drag, t_object *view, t_ptr_int index, const char *format,
                   const char *key, const std::string &value, bool text = false)
{
    // Passing the format as an argument of "%s" keeps any percent sign in it from being read as a
    // directive.
    t_dictionary *d = dictionary_strformat("%s", format);
    if (!d) return nullptr;
    if (text) dictionary_appendstring(d, gensym(key), value.c_str());
    else dictionary_appendsym(d, gensym(key), gensym(value.c_str()));
    t_object *box = jdrag_createobject(drag, view, d, index);
    // The dictionary belongs to this function and is freed whether or not a box was made.
    object_free(d);
    return box;
}

template <size_t I>
void *named_box(t_object *, t_object *drag, t_ptr_int index, t_object *view, t_symbol *) noexcept
{
    const NamedBox &b = named_boxes[I];
    // The plain name is enough here: it becomes one symbol, so white space in it cannot split it.
    return box_with(drag, view, index, b.format, b.key, plain(drag, index));
}

template <size_t... I>
void add_named_boxes(t_class *c, std::index_sequence<I...>)
{
    (class_addcodemethod(c, as_method(named_box<I>), named_boxes[I].handler), ...);
}

void *drag_patcher_abstraction(t_object *, t_object *drag, t_ptr_int index, t_object *view,
                               t_symbol *) noexcept
{
    // The text holds no class name, only the path, so the file itself is what the new box names.
    return box_with(drag, view, index, "@zolclass newobj", "text", path_of(drag, index), true);
}

// The channel count of the sound file found by name, as text; empty when it cannot be read.
std::string channels_of(const std::string &name)
{
    char found[ZOL_PATH_MAX] = {};
    std::snprintf(found, sizeof found, "%s", name.c_str());
    int16_t folder = 0;
    t_fourcc type = 0;
    char file[ZOL_PATH_MAX] = {};
    // A name that looks like a path is split into folder and file; a bare name is searched for
    // instead. The search takes a writable buffer, which is why the name is copied first, and the
    // file name is read back from that buffer.
    if (jdrag_pathlike(found)) {
        if (path_frompathname(found, &folder, file) != 0) return "";
    } else {
        if (locatefile_extended(found, &folder, &type, nullptr, 0) != 0) return "";
        std::snprintf(file, sizeof file, "%s", found);
    }
    t_sndinfo info{};
    if (sndfile_info(file, folder, 0, &info) != 0) return "";
    // Only the channel count is wanted, but sndfile_info can also hand back these two blocks, and
    // they would leak if not freed here.
    if (info.instrument) sysmem_freeptr(info.instrument);
    if (info.markers) sysmem_freeptr(info.markers);
    return std::to_string(info.channels);
}

void *drag_audiofile_buffer(t_object *, t_object *drag, t_ptr_int index, t_object *view,
                            t_symbol *) noexcept
{
    const std::string path = path_of(drag, index);
    // The path appears twice, as the buffer's name and as its file: a stereo kick.wav gives
    // "buffer~ kick.wav kick.wav -1 2". When the count cannot be read it is empty and the text
    // simply ends after -1.
    const std::string text =
        "buffer~ " + path + " " + path + " -1 " + channels_of(plain(drag, index));
    return box_with(drag, view, index, "@zolclass newobj", "text", text, true);
}

void *drag_audiofile_sfplay(t_object *, t_object *drag, t_ptr_int index, t_object *view,
                            t_symbol *) noexcept
{
    const std::string arguments = "2 @audiofile " + path_of(drag, index);
    t_object *box = jdrag_createnewobj(drag, view, "sfplay~", arguments.c_str(), index);
    if (box) {
        t_object *o = jbox_get_object(box);
        // The message goes to the object inside the box, or to the box itself when it has none.
        // The method is looked up first, so an object without "open" is left alone. The name is
        // sent plain because it travels as a single atom.
        t_object *to = o ? o : box;
        t_atom name;
        atom_setsym(&name, gensym(plain(drag, index).c_str()));
        t_atom rv;
        if (zgetfn(to, gensym("open"))) object_method_typed(to, gensym("open"), 1, &name, &rv);
    }
    return box;
}

// "@sources" and every item's name, quoted where it holds a space, cut at the buffer's end.
std::string sources_text(t_object *drag, const char *prefix)
{
    const t_atom_long n = jdrag_itemcount(drag);
    // Room for the prefix, one item buffer per item and 256 more. Three items after "@sources"
    // give 8 + 6144 + 256 = 6408, so the text is cut to at most 6407 characters.
    const size_t limit = std::strlen(prefix) + item_size * size_t(n) + 256;
    std::string text = std::string(prefix) + " ";
    for (t_atom_long i = 0; i < n; ++i) {
        // Quotes the name already carries are removed first; otherwise a name with a space would
        // be quoted twice below.
        t_symbol *name = symbol_stripquotes(gensym(plain(drag, i).c_str()));
        std::string item = name->s_name;
        if (item.find_first_of("/\\") != std::string::npos) {
            char conformed[ZOL_PATH_MAX] = {};
            // A path that cannot be conformed is kept as it was, so the item is not lost from the
            // list.
            if (path_nameconform(item.c_str(), conformed, 0, 1) == 0) item = conformed;
        }
        if (item.find(' ') != std::string::npos) item = "\"" + item + "\"";
        text += item + " ";
    }
    if (text.size() >= limit) text.resize(limit - 1);
    return text;
}

// Kind picks the class and its prefix from two arrays in the same order, so it must be 0, 1 or 2.
// Kind 2 with a.wav and b.wav gives "playlist~ @autochan 1 @sources a.wav b.wav".
template <int Kind>
void *playlist(t_object *, t_object *drag, t_ptr_int index, t_object *view, t_symbol *) noexcept
{
    static const char *const classes[] = {"playlist", "vyx.playlist", "playlist~"};
    static const char *const prefixes[] = {"@sources", "@sources", "@autochan 1 @sources"};
    // The drop calls this for every item, but the text already lists them all, so the calls after
    // the first make nothing.
    if (index != 0) return nullptr;  // one box for the whole drag
    try {
        const std::string text = std::string(classes[Kind]) + " " + sources_text(drag, prefixes[Kind]);
        return box_with(drag, view, 0, "@zolclass newobj", "text", text, true);
    } catch (...) {
        return nullptr;
    }
}

void *drag_file_message(t_object *, t_object *drag, t_ptr_int index, t_object *view,
                        t_symbol *data) noexcept
{
    t_atom name;
    atom_setsym(&name, gensym(plain(drag, index).c_str()));
    // The row's data is the message name, such as "open" or "plug", and "read" stands in when
    // there is none. The file name is passed as one atom, so it needs no quotes.
    return jdrag_createmessage(drag, view, data ? data : gensym("read"), 1, &name, index);
}

t_object *controller_of(t_object *patcher)
{
    t_jpatcher *p = jpatcher_record(patcher);
    return p ? p->controller : nullptr;
}

void *drag_patcher_subpatcher(t_object *, t_object *drag, t_ptr_int index, t_object *view,
                              t_symbol *) noexcept
{
    // The box is made first as an empty "p" named after the path, then the file's contents are
    // pasted into the object it holds. If the paste fails the box is still answered.
    t_object *box = jdrag_createnewobj(drag, view, "p", path_of(drag, index).c_str(), index);
    if (box) {
        const std::string file = plain(drag, index);
        t_object *o = jbox_get_object(box);
        jpatchercontroller_pastefileintoobject(nullptr, o ? o : box, file.c_str());
    }
    return box;
}

// Snippets and patcher files arrive by the same messages and are told apart by the drag's role. A
// snippet goes to the insert hook, or nowhere when no hook is set; anything else is pasted through
// the controller, and a patcher without one inserts nothing.
void insert_item(t_object *patcher, t_object *drag, t_ptr_int index, t_object *view)
{
    const std::string text = plain(drag, index);
    if (jdrag_matchdragrole(drag, gensym("snippetfile"), 1)) {
        const t_jdrag_snippethooks *hooks = jdrag_getsnippethooks();
        if (hooks->insert) hooks->insert(drag, view, text.c_str());
        return;
    }
    t_object *controller = controller_of(patcher);
    if (!controller) return;
    double x = 0, y = 0;
    jdrag_getlocation(drag, view, &x, &y);
    // Each item lands 15 further right and down than the one before, so several files do not cover
    // one another: the third, index 2, is moved by 30.
    const double shift = 15.0 * double(index);
    jpatchercontroller_pastefile(controller, text.c_str(), x + shift, y + shift);
}

// The drop runs these once per item, so each inserts its own item only.
void *drag_insert(t_object *patcher, t_object *drag, t_ptr_int index, t_object *view,
                  t_symbol *) noexcept
{
    insert_item(patcher, drag, index, view);
    return nullptr;
}

// Whether the clipping file's first bpatcher box embeds its patcher.
bool holds_embedded_bpatcher(const std::string &name)
{
    char file[ZOL_PATH_MAX] = {};
    int16_t folder = 0;
    t_fourcc type = 0;
    if (jdrag_pathlike(name.c_str())) {
        if (path_frompathname(name.c_str(), &folder, file) != 0) return false;
    } else {
        std::snprintf(file, sizeof file, "%s", name.c_str());
        if (locatefile_extended(file, &folder, &type, nullptr, 0) != 0) return false;
    }
    t_dictionary *d = nullptr;
    if (dictionary_read(file, folder, &d) != ZOL_ERR_NONE || !d) return false;
    bool embedded = false;
    t_object *patcher = nullptr;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (dictionary_getdictionary(d, gensym("patcher"), &patcher) == ZOL_ERR_NONE && patcher &&
        dictionary_getatoms(reinterpret_cast<t_dictionary *>(patcher), gensym("boxes"), &ac,
                            &av) == ZOL_ERR_NONE) {
        for (int32_t i = 0; i < ac && av; ++i) {
            auto *entry = static_cast<t_object *>(atom_getobj(&av[i]));
            t_object *box = nullptr;
            // Entries that are not dictionaries or have no "box" inside are passed over rather
            // than ending the search.
            if (!entry || object_classname(entry) != gensym("dictionary") ||
                dictionary_getdictionary(reinterpret_cast<t_dictionary *>(entry),
                                         gensym("box"), &box) != ZOL_ERR_NONE ||
                !box)
                continue;
            t_symbol *zolclass = nullptr;
            dictionary_getsym(reinterpret_cast<t_dictionary *>(box), gensym("zolclass"),
                              &zolclass);
            if (zolclass != gensym("bpatcher")) continue;
            t_atom_long embed = 0;
            dictionary_getlong(reinterpret_cast<t_dictionary *>(box), gensym("embed"), &embed);
            embedded = embed != 0;
            // The first bpatcher settles the answer, even if a later one has a different embed
            // value.
            break;
        }
    }
    // patcher, the atoms and each box were obtained from this dictionary, so it is freed only
    // after the last of them has been read.
    object_free(d);
    return embedded;
}

// A clipping with an embedded bpatcher becomes one bpatcher box that names the file with extract
// on; any other is pasted like a patcher file and answers null.
void *drag_clipping_patcher(t_object *patcher, t_object *drag, t_ptr_int index,
                            t_object *view, t_symbol *) noexcept
{
    const std::string name = plain(drag, index);
    if (holds_embedded_bpatcher(name))
        return box_with(drag, view, index, "@zolclass bpatcher @extract 1", "name", name);
    insert_item(patcher, drag, index, view);
    return nullptr;
}

}  // namespace

void jpatcher_dropfilehandlers_addmethods(t_class *c) noexcept
{
    add_object_boxes(c, std::make_index_sequence<std::size(object_boxes)>());
    add_named_boxes(c, std::make_index_sequence<std::size(named_boxes)>());
    // The handler field's type makes the compiler check each signature before as_method erases it.
    // drag_insert appears under two names because insert_item tells snippets from patchers by
    // itself.
    const struct {
        const char *name;
        t_jpatcher_drophandler handler;
    } handlers[] = {
        {"drag_patcher_abstraction", drag_patcher_abstraction},
        {"drag_audiofile_buffer", drag_audiofile_buffer},
        {"drag_audiofile_sfplay", drag_audiofile_sfplay},
        {"drag_dict_playlist", playlist<0>},
        {"drag_movie_playlist", playlist<1>},
        {"drag_audiofile_sound", playlist<2>},
        {"drag_file_message", drag_file_message},
        {"drag_patcher_subpatcher", drag_patcher_subpatcher},
        {"drag_patcher_insert", drag_insert},
        {"drag_snippet", drag_insert},
        {"drag_clipping_patcher", drag_clipping_patcher},
    };
    for (const auto &h : handlers) class_addcodemethod(c, as_method(h.handler), h.name);
}
