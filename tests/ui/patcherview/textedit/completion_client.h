// SPDX-License-Identifier: GPL-3.0-or-later
/* A completion client for the popup tests, answering every message the popup sends the way an
   object box would, from small fixed tables: names to complete, names found through their
   tags, and the arguments and attributes of the class "metro". Blocks it hands out come from
   the block allocator, as the popup frees them. Main thread. */
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/context/jgraphics_toolkit.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/textedit/AutoCompletionComponent.h"
#include "zol_object.h"
#include "zol_sysmem.h"

namespace completion_client {

struct Client {
    t_object ob;
};

// The names offered, in the order the client answers them.
inline const std::vector<std::string> &names()
{
    static const std::vector<std::string> list = {"metronome", "metroscope", "meter",
                                                  "midiin",    "mtof",       "line"};
    return list;
}

// Names found through a tag holding the typed word.
struct Tagged {
    const char *name, *tags;
};
inline const std::vector<Tagged> &tagged()
{
    static const std::vector<Tagged> list = {{"metronome", "clock tempo"}, {"line", "ramp glide"}};
    return list;
}

inline bool begins(std::string_view text, std::string_view word)
{
    return text.substr(0, word.size()) == word;
}

inline void hand_out(const std::vector<t_symbol *> &found, t_atom_long *count, t_symbol ***out,
                     t_symbol ***kinds)
{
    if (found.empty()) return;
    const t_ptr_size bytes = t_ptr_size(found.size() * sizeof(t_symbol *));
    *out = reinterpret_cast<t_symbol **>(sysmem_newptr(bytes));
    *kinds = reinterpret_cast<t_symbol **>(sysmem_newptr(bytes));
    for (size_t i = 0; i < found.size(); ++i) {
        (*out)[i] = found[i];
        (*kinds)[i] = gensym("object");
    }
    *count = t_atom_long(found.size());
}

inline void *client_query(Client *, const char *word, t_ptr_int kind, t_atom_long *count,
                          t_symbol ***out, t_symbol ***kinds, t_hashtab **) noexcept
{
    std::vector<t_symbol *> found;
    const std::string_view w(word ? word : "");
    if (kind == 0) {
        for (const std::string &n : names())
            if (begins(n, w)) found.push_back(gensym(n.c_str()));
    } else {
        for (const Tagged &t : tagged())
            if (!w.empty() && std::string_view(t.tags).find(w) != std::string_view::npos)
                found.push_back(gensym(t.name));
    }
    hand_out(found, count, out, kinds);
    return nullptr;
}

// 0 in the first word, 2 once a word starts with "@", else 1; the token runs from the first
// word to the end.
inline void *client_tokenmode(Client *, const char *text, t_ptr_int caret, const char **token) noexcept
{
    const std::string_view t(text ? text : "");
    size_t first = 0;
    while (first < t.size() && t[first] == ' ') ++first;
    *token = text ? text + first : nullptr;
    const size_t gap = t.find(' ', first);
    if (gap == std::string_view::npos || caret < t_ptr_int(gap)) return nullptr;
    for (size_t at = gap; at + 1 < t.size(); ++at)
        if (t[at] == ' ' && t[at + 1] == '@') return reinterpret_cast<void *>(t_ptr_int(2));
    return reinterpret_cast<void *>(t_ptr_int(1));
}

inline void *client_replacename(Client *, const char *name, const char *text, void *, char **out,
                                t_atom_long *, t_atom_long *end) noexcept
{
    const std::string t(text ? text : "");
    const size_t gap = t.find(' ');
    const std::string fresh = std::string(name) + (gap == std::string::npos ? "" : t.substr(gap));
    *out = sysmem_newptr(t_ptr_size(fresh.size() + 1));
    std::memcpy(*out, fresh.c_str(), fresh.size() + 1);
    *end = t_atom_long(std::strlen(name));
    return nullptr;
}

template <typename T>
T *block_of(size_t n)
{
    return reinterpret_cast<T *>(sysmem_newptrclear(t_ptr_size(n * sizeof(T))));
}

inline void *client_argumentinfo(Client *, t_symbol *name, t_atom_long *count, ArgumentInfo **out) noexcept
{
    if (name != gensym("metro")) return nullptr;
    *out = block_of<ArgumentInfo>(1);
    (*out)[0] = {gensym("interval"), nullptr, "float", nullptr, "The time between bangs", 1};
    *count = 1;
    return nullptr;
}

inline void *client_attributeinfo(Client *, t_symbol *name, t_atom_long *count, AttributeInfo **out) noexcept
{
    if (name != gensym("metro")) return nullptr;
    *out = block_of<AttributeInfo>(4);
    (*out)[0] = {gensym("active"), "long", "Switches the bangs on", "Active", 0, 1, nullptr};
    (*out)[1] = {gensym("actions"), "float", "Three steps", "TEXT_HERE", 0, 3, nullptr};
    (*out)[2] = {gensym("interval"), "float", "The time", "Interval", 0, 1, nullptr};
    (*out)[3] = {gensym("quantize"), "symbol", "Snap", nullptr, 0, 1, "enum"};
    *count = 4;
    return nullptr;
}

// Descriptions are texts of symbols, so they stay put for as long as the popup shows them.
inline void *client_description(Client *, t_symbol *name, t_symbol *, const char **text) noexcept
{
    if (name) *text = gensym(("About " + std::string(name->s_name)).c_str())->s_name;
    return nullptr;
}

// The colour of the icon "metronome" shows.
inline juce::Colour icon_colour()
{
    return juce::Colour(0xff10c020u);
}

inline void *client_nametext(Client *, t_symbol *name, t_symbol *, char **text, t_jsurface **icon) noexcept
{
    if (name != gensym("metronome")) return nullptr;
    *text = sysmem_newptr(8);
    std::memcpy(*text, "a clock", 8);
    juce::Image picture(juce::Image::ARGB, 12, 12, true);
    picture.clear(picture.getBounds(), icon_colour());
    *icon = jsurface_create_for_image(picture);
    return nullptr;
}

inline t_class *client_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zcompletionclient", nullptr, nullptr, sizeof(Client), nullptr, 0);
        class_addcodemethod(made, as_method(client_query), "autocompletion_query");
        class_addcodemethod(made, as_method(client_tokenmode), "tokenmode");
        class_addcodemethod(made, as_method(client_replacename), "replacenametext");
        class_addcodemethod(made, as_method(client_argumentinfo), "getargumentinfo");
        class_addcodemethod(made, as_method(client_attributeinfo), "getattributeinfo");
        class_addcodemethod(made, as_method(client_description), "getdescription");
        class_addcodemethod(made, as_method(client_nametext), "getnametextandicon");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

}  // namespace completion_client
