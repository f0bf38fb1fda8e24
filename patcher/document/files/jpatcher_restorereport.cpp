// SPDX-License-Identifier: GPL-3.0-or-later
/* The restore's report of what it skipped: one tally per document, open while its content
   stage runs, and the reason of the first element skipped, found again here by reading the
   element (the box and cord code only answer that nothing was made). Main thread. */
#include "patcher/document/files/jpatcher_restorereport.h"

#include <string>
#include <utility>
#include <vector>

#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/cords/jpatchline_record.h"
#include "zol_dictionary.h"
#include "zol_post.h"

namespace {

struct Tally {
    int64_t boxes = 0;
    int64_t cords = 0;
    std::string first;  // the reason of the first element skipped
};

// The documents being restored, innermost last; main thread.
std::vector<Tally> tallies;

bool empty(t_symbol *s)
{
    return !s || !*s->s_name;
}

void note(int64_t Tally::*count, const std::string &reason)
{
    if (tallies.empty()) return;
    Tally &tally = tallies.back();
    ++(tally.*count);
    if (tally.first.empty()) tally.first = reason;
}

std::string numbered(const char *what, t_atom_long index)
{
    return std::string(what) + " " + std::to_string(index + 1);
}

t_dictionary *dictionary_under(t_object *wrapper, const char *key)
{
    t_object *inner = nullptr;
    if (!wrapper ||
        dictionary_getdictionary(reinterpret_cast<t_dictionary *>(wrapper), gensym(key),
                                 &inner) != ZOL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(inner);
}

// Why one end of a cord names nothing it can join; "" when the end looks sound.
std::string end_fault(t_jpatcher *x, t_dictionary *entry, const char *key, bool outlet)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(entry, gensym(key), &count, &atoms) != ZOL_ERR_NONE || !atoms ||
        count < 2 || atom_gettype(&atoms[0]) != atomtype_sym ||
        atom_gettype(&atoms[1]) != atomtype_long)
        return std::string("a malformed ") + key;
    t_object *box = jpatchline_resolvebox(x, &atoms[0]);
    if (!box) return std::string("a missing box \"") + atom_getsym(&atoms[0])->s_name + "\"";
    const t_atom_long number = atom_getlong(&atoms[1]);
    const char *let = outlet ? "outlet" : "inlet";
    if (number < 0) return std::string(let) + " " + std::to_string(number);
    auto *b = reinterpret_cast<t_jbox *>(box);
    if (b->b_placeholder) return "";
    const int32_t lets = outlet ? jbox_countoutlets(b) : jbox_countinlets(b);
    if (number >= lets)
        return std::string(let) + " " + std::to_string(number) + " of a box with " +
               std::to_string(lets);
    return "";
}

}  // namespace

bool jpatcher_restorereport_begin(t_jpatcher *x) noexcept
{
    if (!tallies.empty() && empty(x->filename)) return false;
    try {
        tallies.emplace_back();
        return true;
    } catch (...) {
        return false;
    }
}

void jpatcher_restorereport_end(t_jpatcher *x) noexcept
{
    if (tallies.empty()) return;
    const Tally tally = std::move(tallies.back());
    tallies.pop_back();
    if (!tally.boxes && !tally.cords) return;
    const char *file = !empty(x->filename) ? x->filename->s_name
                       : !empty(x->name)   ? x->name->s_name
                                           : "patcher";
    object_warn(&x->ob, "%s: skipped %lld %s and %lld %s (first: %s)", file,
                static_cast<long long>(tally.boxes), tally.boxes == 1 ? "box" : "boxes",
                static_cast<long long>(tally.cords), tally.cords == 1 ? "cord" : "cords",
                tally.first.c_str());
}

void jpatcher_restorereport_notlist(const char *key) noexcept
{
    try {
        const bool boxes = std::string(key) == "boxes";
        note(boxes ? &Tally::boxes : &Tally::cords, std::string("\"") + key + "\" holds no list");
    } catch (...) {
    }
}

void jpatcher_restorereport_box(t_atom_long index, t_object *wrapper) noexcept
{
    if (tallies.empty()) return;
    try {
        std::string reason = numbered("box", index);
        t_dictionary *box = dictionary_under(wrapper, "box");
        t_symbol *zolclass = nullptr;
        if (!wrapper) reason += " is no dictionary";
        else if (!box) reason += " holds no \"box\" dictionary";
        else if (dictionary_getsym(box, gensym("zolclass"), &zolclass) != ZOL_ERR_NONE ||
                 empty(zolclass))
            reason += " names no class";
        else reason += " made nothing";
        note(&Tally::boxes, reason);
    } catch (...) {
    }
}

void jpatcher_restorereport_cord(t_jpatcher *x, t_atom_long index, t_object *wrapper,
                                 t_dictionary *entry) noexcept
{
    if (tallies.empty()) return;
    try {
        std::string reason = numbered("cord", index);
        if (!wrapper) {
            reason += " is no dictionary";
        } else if (!entry) {
            reason += " holds no \"patchline\" dictionary";
        } else {
            std::string fault = end_fault(x, entry, "source", true);
            if (fault.empty()) fault = end_fault(x, entry, "destination", false);
            reason += fault.empty() ? " repeats a cord or joins nothing" : " has " + fault;
        }
        note(&Tally::cords, reason);
    } catch (...) {
    }
}
