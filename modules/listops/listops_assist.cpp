// SPDX-License-Identifier: GPL-3.0-or-later
/* The assist texts of each mode's two inlets and two outlets. */
#include <cstdio>

#include "listops.h"
#include "zol_inout.h"

namespace {

// One row per mode, found by the mode number, so rows must keep the order of the enum. A new mode
// needs its row at the same place: a row put elsewhere shifts the texts of the modes between, and
// a row left out at the end is filled with nulls, which makes that mode show "(inactive)"
// everywhere.
struct Texts {
    // Index 0 is the left inlet, 1 the right. The right text is null for len, rev, queue, stack,
    // sum, median, delace and thin, the same modes for which listops_right changes neither the
    // stores nor the argument. A mode that starts to use its right inlet needs a text here too.
    const char *inlet[2];
    // Index 0 is the left outlet, 1 the right. The stream row holds "%ld" in both texts. They
    // serve there only to show that the outlets are in use, since the text shown is formatted
    // separately with the length.
    const char *outlet[2];
};

// In mode order; null where the mode gives the inlet or outlet no meaning.
const Texts texts[LISTOPS_MODE_COUNT] = {
    {{nullptr, nullptr}, {nullptr, nullptr}},
    {{"(anything) items to collect into a list", "(int) maximum output list length"},
     {"(list) collected items as list", nullptr}},
    {{"(anything) first segment of list", "(anything) second segment of list"},
     {"(list) both segments joined as one list", nullptr}},
    {{"(anything) list to output in chunks", "(int) maximum size of output chunk"},
     {"(list) input list as consecutive chunks", nullptr}},
    {{"(anything) list to test", nullptr}, {"(int) length of list", nullptr}},
    {{"(anything) list to store and output immediately", "(anything) list to store"},
     {"(list) stored list", nullptr}},
    {{"(anything) list to reverse", nullptr}, {"(list) input list in reverse order", nullptr}},
    {{"(anything) list to rotate", "(int) rotate distance (positive=right, negative=left)"},
     {"(list) rotated input list", nullptr}},
    {{"(anything) items to scramble", "(anything) set items to scramble"},
     {"(anything) scrambled items", "(list) reordered indexes list"}},
    {{"(anything) first list to intersect", "(anything) second list to intersect"},
     {"(list) list of items in common between both input lists",
      "(bang) bang if nothing is common between both input lists"}},
    {{"(anything) list to split into two slices", "(int) size of left slice"},
     {"(list) left slice of input list", "(list) right slice of input list"}},
    {{"(anything) first list to union", "(anything) second list to union"},
     {"(list) all items in both input lists, no duplicates", nullptr}},
    {{"(anything) list to split into two slices", "(int) size of right slice"},
     {"(list) left slice of input list", "(list) right slice of input list"}},
    {{"(anything) list to search for sub-list", "(anything) sub-list to find"},
     {"(int) position of sub-list matches (if any)",
      "(int) number of sub-list matches (0 if none)"}},
    {{"(anything) list from which to extract nth element", "(int) position in list to extract"},
     {"(anything) nth element of list", "(list) source list with nth element removed"}},
    {{"(anything) list from which to extract mth element", "(int) position in list to extract"},
     {"(anything) mth element of list", "(list) source list with mth element removed"}},
    {{"(int/list) position (start at 0) in list to extract",
      "(anything) list from which to extract nth element"},
     {"(anything) nth element(s) of list", nullptr}},
    {{"(anything) items to add to queue", nullptr},
     {"(anything) FIFO items on bang", "(int) number of items in queue"}},
    {{"(anything) items to push onto stack", nullptr},
     {"(anything) items popped from stack", "(int) number of items in stack"}},
    {{"(anything) list to sort", "(int) sort direction"},
     {"(anything) sorted list", "(list) reordered indexes list"}},
    {{"(list) list of numbers", nullptr}, {"(int/float) sum of the list", nullptr}},
    {{"(list) list of numbers", nullptr}, {"(int/float) median value of the list", nullptr}},
    {{"(anything) item to collect", "(int) defines output list length"},
     {"(anything) last %ld elements", "(int) 1 if the %ld elements are defined"}},
    {{"(anything) left list input", "(anything) right list input"},
     {"(anything) list of items in the left list which are not in the right list", nullptr}},
    {{"(anything) left list input", "(anything) right list input"},
     {"(anything) interlaced list", nullptr}},
    {{"(anything) list input", nullptr},
     {"(anything) deinterlaced left list", "(anything) deinterlaced right list"}},
    {{"(anything) list input", "(anything) set input list (without triggering)"},
     {"(anything) output list if it changed", "(int) 1 if the list changed, 0 otherwise"}},
    {{"(anything) left list input", "(anything) right list input"},
     {"(int) 1 when lists are equals, 0 otherwise", "(int/list) index(es) of the non equal item(s)"}},
    {{"(anything) list input", nullptr}, {"(anything) output list with no duplicate", nullptr}},
    {{"(anything) items to filter", "(anything) filtering items"},
     {"(anything) filtered items", "(list) indexes of filtered items"}},
    {{"(anything) list input", "(anything) indices to swap"},
     {"(anything) output list", "(list) reordered indices list"}},
    {{"(anything) list input", "(anything) indices list"}, {"(anything) output list", nullptr}},
};

}  // namespace

// Looks up the text for the mode the box has at the time of the call, so the texts follow a "mode"
// message without any further step. The choice is made first and the writing after it, which
// leaves one place for the inactive case.
void listops_assist_text(const t_listops *x, t_atom_long io, t_atom_long index, char *text)
{
    // Without a buffer there is nowhere to write, so the call does nothing.
    if (!text) return;
    const char *chosen = nullptr;
    // Both subscripts are checked before the table is read. An index of 2 or -1 leaves the choice
    // null and ends as "(inactive)".
    if (x->mode < LISTOPS_MODE_COUNT && index >= 0 && index < 2) {
        // An io value that is neither inlet nor outlet matches neither test, so the choice stays
        // null here as well.
        if (io == ZOL_ASSIST_INLET) chosen = texts[x->mode].inlet[index];
        if (io == ZOL_ASSIST_OUTLET) chosen = texts[x->mode].outlet[index];
    }
    // The null test must come first, and the stream test looks at outlets only, because the
    // stream's inlet texts have no number in them. With a stream length of 5 the left outlet reads
    // "(anything) last 5 elements". A length given as -5 reads the same, since stream_right keeps
    // only its size in arg.
    if (!chosen) {
        // The buffer must have room for ZOL_ASSIST_SIZE characters. A longer text is cut, and
        // snprintf still ends it with a zero.
        std::snprintf(text, ZOL_ASSIST_SIZE, "%s", "(inactive)");
    } else if (x->mode == LISTOPS_STREAM && io == ZOL_ASSIST_OUTLET) {
        // Formatted with the stream length; the format is one of the two constants above.
        std::snprintf(text, ZOL_ASSIST_SIZE,
                      index == 0 ? "(anything) last %ld elements"
                                 : "(int) 1 if the %ld elements are defined",
                      static_cast<long>(x->arg));
    } else {
        // Passed as an argument to "%s", so a percent sign in a table text is printed and not
        // taken as a format.
        std::snprintf(text, ZOL_ASSIST_SIZE, "%s", chosen);
    }
}
