// SPDX-License-Identifier: GPL-3.0-or-later
/* Boxes from box text: what a user types into a new box, or a script or module supplies, as
   a box dictionary handed to the patcher's ordinary creation. A text that starts with
   "newobj" already is attribute arguments ("newobj @text foo"); any other text becomes the
   "text" of an object box, quoted whole with its own double quotes and backslashes escaped, so
   the box sees exactly what was typed. The work buffer has a fixed size: a longer text is cut, and the
   closing quote and the terminator always fit. Main thread. */
#include "patcher/document/boxes/jpatcher_boxtext_internal.h"

#include <cstring>

#include "kernel/object/objects/liveobject.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"

namespace {

constexpr size_t buffer_size = 4096;
constexpr size_t quoted_end = buffer_size - 2;  // room left for the closing quote and zero

// "@zolclass " and the text, cut to what the buffer holds.
void attribute_text(char *buffer, const char *text)
{
    static const char prefix[] = "@zolclass ";
    std::memcpy(buffer, prefix, sizeof prefix);
    size_t at = sizeof prefix - 1;
    while (*text && at < buffer_size - 1) buffer[at++] = *text++;
    buffer[at] = '\0';
}

// The object box's text as one quoted symbol. The reader takes a backslash inside quotes as an
// escape, so the text's own backslashes are escaped as well as its quotes: unescaped, one would
// vanish, and one at the end would eat the closing quote. An escaped pair goes in whole or not
// at all, for the same reason.
void quoted_text(char *buffer, const char *text)
{
    static const char prefix[] = "@zolclass newobj @text \"";
    std::memcpy(buffer, prefix, sizeof prefix);
    size_t at = sizeof prefix - 1;
    for (; *text && at < quoted_end; ++text) {
        if (*text == '"' || *text == '\\') {
            if (at + 2 > quoted_end) break;
            buffer[at++] = '\\';
        }
        buffer[at++] = *text;
    }
    buffer[at++] = '"';
    buffer[at] = '\0';
}

}  // namespace

void boxtext_tobuffer(const char *text, char *buffer) noexcept
{
    if (!text) text = "";
    if (std::strncmp(text, "newobj", 6) == 0) attribute_text(buffer, text);
    else quoted_text(buffer, text);
}

t_dictionary *boxdictionary_fromtext(const char *text) noexcept
{
    char buffer[buffer_size];
    boxtext_tobuffer(text, buffer);
    t_dictionary *d = dictionary_new();
    if (d) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (atom_setparse(&ac, &av, buffer) == ZOL_ERR_NONE && ac > 0)
            attr_args_dictionary(d, static_cast<int16_t>(ac > INT16_MAX ? INT16_MAX : ac), av);
        sysmem_freeptr(av);
    }
    return d;
}

t_object *newobject_fromboxtext(t_object *patcher, const char *text) noexcept
{
    if (!patcher || !liveobject_check(patcher)) return nullptr;
    t_dictionary *box = boxdictionary_fromtext(text);
    if (!box) return nullptr;
    t_dictionary *outer = dictionary_new();
    if (!outer) {
        object_free(box);
        return nullptr;
    }
    dictionary_appenddictionary(outer, gensym("box"), reinterpret_cast<t_object *>(box));
    t_object *made = newobject_fromdictionary(patcher, outer);
    object_free(outer);
    return made;
}
