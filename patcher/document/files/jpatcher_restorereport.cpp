// SPDX-License-Identifier: GPL-3.0-or-later
/* The restore's report of what it skipped or changed: one tally per document, open while its
   content stage runs, and the reason of the first fault, found again here by reading the
   element (the box and cord code only answer that nothing was made). Beside the tallies, a
   run per patcher whose boxes are being made: the box being made, and the boxes made so far,
   so an id taken by one of them is told from one taken by a box that was there before (a
   paste into a patcher that has boxes). Main thread. */
#include "patcher/document/files/jpatcher_restorereport.h"

#include <string>
#include <unordered_set>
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
    int64_t faults = 0;  // boxes made other than the document says
    std::string first;   // the reason of the first element skipped or changed
};

// The documents being restored, innermost last; main thread.
std::vector<Tally> tallies;

struct BoxRun {
    explicit BoxRun(t_jpatcher *of) : patcher(of) {}
    t_jpatcher *patcher;
    t_atom_long index = -1;                // of the box being made
    std::vector<t_object *> made;          // the boxes made so far, in order
    std::unordered_set<t_object *> lookup; // made as a set, built at the first id taken
    std::unordered_set<t_symbol *> generated;  // ids this run made up for its boxes
    bool indexed = false;
};

// The patchers whose boxes are being made, innermost last; main thread.
std::vector<BoxRun> runs;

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

std::string counted(int64_t n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string box_being_made()
{
    return runs.empty() || runs.back().index < 0 ? std::string("a box")
                                                 : numbered("box", runs.back().index);
}

std::string quoted(t_symbol *s)
{
    return std::string("\"") + (s ? s->s_name : "") + "\"";
}

bool made_in(BoxRun &run, t_object *box)
{
    if (!run.indexed) {
        run.lookup.insert(run.made.begin(), run.made.end());
        run.indexed = true;
    }
    return run.lookup.count(box) != 0;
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

// A cord's end as the document gives it: its box and let number, when they are found.
struct End {
    t_object *box = nullptr;
    t_atom_long number = 0;
};

// Why one end of a cord names nothing it can join; "" when the end looks sound (then *end
// holds it).
std::string end_fault(t_jpatcher *x, t_dictionary *entry, const char *key, bool outlet,
                      End *end)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(entry, gensym(key), &count, &atoms) != ZOL_ERR_NONE || !atoms ||
        count < 2)
        return dictionary_hasentry(entry, gensym(key))
                   ? std::string("a ") + key + " that is no list of a box id and a number"
                   : std::string("no ") + key;
    if (atom_gettype(&atoms[0]) != atomtype_sym || atom_gettype(&atoms[1]) != atomtype_long)
        return std::string("a malformed ") + key;
    t_object *box = jpatchline_resolvebox(x, &atoms[0]);
    if (!box) return std::string("a missing box \"") + atom_getsym(&atoms[0])->s_name + "\"";
    const t_atom_long number = atom_getlong(&atoms[1]);
    const char *let = outlet ? "outlet" : "inlet";
    if (number < 0) return std::string(let) + " " + std::to_string(number);
    auto *b = reinterpret_cast<t_jbox *>(box);
    *end = {box, number};
    if (b->b_placeholder) return "";
    const int32_t lets = outlet ? jbox_countoutlets(b) : jbox_countinlets(b);
    if (number >= lets)
        return std::string(let) + " " + std::to_string(number) + " of a box with " +
               std::to_string(lets);
    return "";
}

// The name a box is known by in a message: its object's class, else its own.
std::string box_name(t_object *box)
{
    t_object *inside = jbox_get_object(box);
    t_symbol *name = inside ? object_classname(inside) : nullptr;
    if (!name || !*name->s_name) name = object_classname(box);
    return quoted(name);
}

// Why a cord whose ends are sound was not made: its connection is there already, or the
// boxes would not be joined that way.
std::string refusal(t_jpatcher *x, const End &from, const End &to)
{
    if (jpatcher_index_findcord(x, from.box, from.number, to.box, to.number))
        return " repeats a cord";
    return " joins outlet " + std::to_string(from.number) + " of " + box_name(from.box) +
           " to inlet " + std::to_string(to.number) + " of " + box_name(to.box) +
           ", a connection the boxes refused";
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
    if (!tally.boxes && !tally.cords && !tally.faults) return;
    const char *file = !empty(x->filename) ? x->filename->s_name
                       : !empty(x->name)   ? x->name->s_name
                                           : "patcher";
    try {
        std::string counts;
        if (tally.boxes || tally.cords)
            counts = "skipped " + counted(tally.boxes, "box", "boxes") + " and " +
                     counted(tally.cords, "cord", "cords");
        if (tally.faults)
            counts += (counts.empty() ? "" : ", ") +
                      counted(tally.faults, counts.empty() ? "fault" : "more fault",
                              counts.empty() ? "faults" : "more faults");
        object_warn(&x->ob, "%s: %s (first: %s)", file, counts.c_str(), tally.first.c_str());
    } catch (...) {
    }
}

bool jpatcher_restorereport_boxesbegin(t_jpatcher *x) noexcept
{
    try {
        runs.emplace_back(x);
        return true;
    } catch (...) {
        return false;  // not followed: a taken id is renamed, as for a box made before
    }
}

void jpatcher_restorereport_boxesend() noexcept
{
    if (!runs.empty()) runs.pop_back();
}

void jpatcher_restorereport_boxat(t_atom_long index) noexcept
{
    if (!runs.empty()) runs.back().index = index;
}

void jpatcher_restorereport_boxmade(t_object *box) noexcept
{
    if (runs.empty() || !box || !runs.back().patcher) return;
    BoxRun &run = runs.back();
    try {
        run.made.push_back(box);
        if (run.indexed) run.lookup.insert(box);
    } catch (...) {
        run.patcher = nullptr;  // no longer followed in full: told nothing more
    }
}

void jpatcher_restorereport_textnotstring() noexcept
{
    try {
        note(&Tally::faults,
             box_being_made() + " has a \"text\" that is no string: made without it");
    } catch (...) {
    }
}

bool jpatcher_restorereport_newid(t_object *patcher, t_dictionary *renaming, t_symbol *wanted,
                                  t_object *holder, t_symbol *given) noexcept
{
    if (runs.empty()) return false;
    BoxRun &run = runs.back();
    if (!run.patcher || &run.patcher->ob != patcher) return false;
    try {
        const bool earlier =
            wanted && renaming &&
            (dictionary_hasentry(renaming, wanted) ||
             (holder && !run.generated.count(wanted) && made_in(run, holder)));
        if (given) run.generated.insert(given);
        if (!earlier) return false;
        note(&Tally::faults, box_being_made() + " repeats the id " + quoted(wanted) +
                                 " of an earlier box: it is now " + quoted(given));
        return true;
    } catch (...) {
        return false;
    }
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
            End from, to;
            std::string fault = end_fault(x, entry, "source", true, &from);
            if (fault.empty()) fault = end_fault(x, entry, "destination", false, &to);
            reason += fault.empty() ? refusal(x, from, to) : " has " + fault;
        }
        note(&Tally::cords, reason);
    } catch (...) {
    }
}
