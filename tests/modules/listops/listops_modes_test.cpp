// SPDX-License-Identifier: GPL-3.0-or-later
// The list operations box, mode by mode: boxes typed into a patcher load the real module, and
// every message leaving either outlet is recorded ("1:" is the right outlet). Inputs "1> ..."
// go to the right inlet.
#include "support/message_fixture.h"

namespace listops_modes_test {

namespace {

using namespace message_fixture;

// Adds nothing to ObjectTableTest; it gives these tables a suite name of their own, so a gtest
// filter on ListopsModes.* selects them. Each row below holds the box text, the inputs in order,
// then the messages expected in order, so a swap between the outlets fails a row even when the
// values are right.
class ListopsModes : public ObjectTableTest {};

// A full group leaves at once and the remainder waits for more atoms or a bang. Rows need a fresh
// box: the first leaves 7 waiting, which the second must not see.
TEST_F(ListopsModes, GroupCollectsAndBangSendsTheRest)
{
    // A new size from the right inlet drops the waiting atoms: after "1> 2" the 7 is gone and the
    // bang sends nothing. A number before the mode name is the limit. A single number leaves as an
    // int, not as a list of one.
    const Case cases[] = {
        {"listops group 3", {"1 2 3 4 5 6 7"}, {"0: list 1 2 3", "0: list 4 5 6"}},
        {"listops group 3", {"1 2 3 4 5 6 7", "bang"},
         {"0: list 1 2 3", "0: list 4 5 6", "0: int 7"}},
        {"listops group 3", {"1 2 3 4 5 6 7", "1> 2", "bang"}, {"0: list 1 2 3", "0: list 4 5 6"}},
        {"listops group 3", {"1 2", "3 4"}, {"0: list 1 2 3"}},
        {"listops group 2", {"1", "2 3 4 5 6", "bang"},
         {"0: list 1 2", "0: list 3 4", "0: list 5 6"}},
        {"listops group 3", {"a", "b c d", "bang"}, {"0: a b c", "0: d"}},
        // Without a size it groups by the limit.
        {"listops group", {"1 2 3", "bang"}, {"0: list 1 2 3"}},
        {"listops 2 group", {"1 2 3"}, {"0: list 1 2"}},
        {"listops group 3", {"bang"}, {}},
    };
    run(cases);
}

// Unlike group, iter sends the short last chunk immediately and keeps the whole list, so a bang
// after "1> 3" cuts 1 2 3 afresh as one chunk. With no chunk size nothing is sent.
TEST_F(ListopsModes, IterSendsChunks)
{
    const Case cases[] = {
        {"listops iter 2", {"a b c d e"}, {"0: a b", "0: c d", "0: e"}},
        {"listops iter", {"a b c d e", "bang"}, {}},
        {"listops iter 2", {"1 2 3", "1> 3", "bang"}, {"0: list 1 2", "0: int 3", "0: list 1 2 3"}},
        {"listops iter 1", {"7"}, {"0: int 7"}},
    };
    run(cases);
}

// The right inlet never triggers output here. What it stores differs by mode: reg sends it on the
// next bang, join appends it to the left list, and len ignores it.
TEST_F(ListopsModes, LenRegRevAndJoin)
{
    const Case cases[] = {
        {"listops len", {"foo", "1 2 3", "bang"}, {"0: int 1", "0: int 3", "0: int 3"}},
        {"listops len", {"1> 1 2", "bang"}, {}},
        {"listops reg", {"foo 1 2"}, {"0: foo 1 2"}},
        {"listops reg", {"list foo 1 2"}, {"0: foo 1 2"}},
        {"listops reg", {"1> 5 6", "bang"}, {"0: list 5 6"}},
        {"listops rev", {"1 2 a", "bang"}, {"0: a 2 1", "0: a 2 1"}},
        {"listops join", {"1> c d", "a b", "bang"}, {"0: a b c d", "0: a b c d"}},
        {"listops join", {"1 2"}, {"0: list 1 2"}},
        // Store B is cut so that the whole fits the limit.
        {"listops 3 join", {"1> c d", "a b"}, {"0: a b c"}},
        {"listops 2 join", {"1> c d", "a b"}, {"0: a b"}},
    };
    run(cases);
}

// Positive counts turn to the right and are reduced by the length: 4 on three atoms acts as 1, -7
// as -1. The bang row guards the store: had 3 1 2 been kept, the second output would be 2 3 1.
TEST_F(ListopsModes, RotKeepsTheStoreUnrotated)
{
    const Case cases[] = {
        {"listops rot 1", {"1 2 3"}, {"0: list 3 1 2"}},
        {"listops rot -1", {"1 2 3"}, {"0: list 2 3 1"}},
        {"listops rot 4", {"1 2 3"}, {"0: list 3 1 2"}},
        {"listops rot -7", {"1 2 3"}, {"0: list 2 3 1"}},
        {"listops rot", {"1> 1", "1 2 3", "bang"}, {"0: list 3 1 2", "0: list 3 1 2"}},
        // Mode arguments keep the low 32 bits: 2^32 rotates by 0, 2^32 + 1 by 1.
        {"listops rot", {"1> 4294967296", "1 2 3"}, {"0: list 1 2 3"}},
        {"listops rot", {"1> 4294967297", "1 2 3"}, {"0: list 3 1 2"}},
        {"listops rot 1", {"bang"}, {}},
    };
    run(cases);
}

// The right outlet fires first, and an empty part sends no message at all. Counts are clamped, so
// 5 takes all three atoms and -4 acts as 0. ecils counts from the end, and its count is the size
// of the right part.
TEST_F(ListopsModes, SliceAndEcils)
{
    const Case cases[] = {
        {"listops slice 2", {"1 2 3"}, {"1: int 3", "0: list 1 2"}},
        {"listops slice 5", {"1 2 3"}, {"0: list 1 2 3"}},
        {"listops slice 3", {"1 2 3"}, {"0: list 1 2 3"}},
        {"listops slice 0", {"1 2 3"}, {"1: list 1 2 3"}},
        {"listops slice -4", {"1 2 3"}, {"1: list 1 2 3"}},
        {"listops ecils 1", {"1 2 3"}, {"1: int 3", "0: list 1 2"}},
        {"listops ecils 5", {"1 2 3"}, {"1: list 1 2 3"}},
        {"listops ecils 0", {"1 2 3"}, {"0: list 1 2 3"}},
        {"listops slice", {"1> 1", "a b c", "bang"}, {"1: b c", "0: a", "1: b c", "0: a"}},
    };
    run(cases);
}

// sect keeps the left list's order and drops repeats; an empty result is a bang from the right
// outlet. Matching includes the type, so 1 and 1.0 differ. union keeps repeats from both sides and
// appends only those right atoms absent from the left: 1 2 with 2 3 3 gives 1 2 3 3.
TEST_F(ListopsModes, SectAndUnion)
{
    const Case cases[] = {
        {"listops sect", {"1> 2 3 4", "1 2 2 3"}, {"0: list 2 3"}},
        {"listops sect", {"1> 2", "5"}, {"1: bang"}},
        {"listops sect", {"1 2"}, {"1: bang"}},
        {"listops sect", {"1> 1", "1.0"}, {"1: bang"}},
        {"listops sect", {"1> a b", "b b a c", "bang"}, {"0: b a", "0: b a"}},
        {"listops union", {"1> 2 3 3", "1 2"}, {"0: list 1 2 3 3"}},
        {"listops union", {"1> a", "1 1"}, {"0: list 1 1 a"}},
        {"listops 3 union", {"1> 3 4 5", "1 2"}, {"0: list 1 2 3"}},
    };
    run(cases);
}

// The match count goes right first, then the start positions, counted from 1, go left one by one.
TEST_F(ListopsModes, SubFindsMatchesThatDoNotOverlap)
{
    // In 1 1 1 the pattern 1 1 fits at 1 and at 2, but these overlap, so one match is counted, and
    // the one reported starts at 2. No match still sends a count of 0; no pattern sends nothing.
    const Case cases[] = {
        {"listops sub", {"1> 1 2", "1 2 3 1 2"}, {"1: int 2", "0: int 1", "0: int 4"}},
        {"listops sub", {"1> 9", "1 2 3 1 2"}, {"1: int 0"}},
        {"listops sub", {"1> 1 1", "1 1 1"}, {"1: int 1", "0: int 2"}},
        {"listops sub", {"1> 1 2", "1 1 2"}, {"1: int 1", "0: int 2"}},
        {"listops sub", {"1> a", "a b a", "bang"},
         {"1: int 2", "0: int 1", "0: int 3", "1: int 2", "0: int 1", "0: int 3"}},
        {"listops sub", {"1 2"}, {}},
    };
    run(cases);
}

// nth counts from 1 and mth from 0. An index out of range sends the whole list to the right and
// nothing to the left.
TEST_F(ListopsModes, NthAndMthExtractOrReplace)
{
    // A second atom after the index replaces the extracted one in the right output: "2 z" turns a
    // b c into a z c. Sending "1> 2" alone clears that replacement.
    const Case cases[] = {
        {"listops nth 2", {"a b c"}, {"1: a c", "0: b"}},
        {"listops nth 0", {"a b c"}, {"1: a b c"}},
        {"listops nth 4", {"a b c"}, {"1: a b c"}},
        {"listops nth 1", {"a"}, {"0: a"}},
        {"listops mth 0", {"a b c"}, {"1: b c", "0: a"}},
        {"listops mth 2", {"1 2 3"}, {"1: list 1 2", "0: int 3"}},
        {"listops nth", {"1> 2 z", "a b c"}, {"1: a z c", "0: b"}},
        {"listops nth", {"1> 2 z", "1> 2", "a b c"}, {"1: a c", "0: b"}},
        {"listops mth", {"1> -1", "a b c"}, {"1: a b c"}},
        {"listops mth", {"1> 1", "a b c", "bang"}, {"1: a c", "0: b", "1: a c", "0: b"}},
    };
    run(cases);
}

// Indices count from 0. Floats are truncated, so 1.7 picks b; symbols and out-of-range numbers
// such as 9 and -1 are skipped, not clamped as in indexmap.
TEST_F(ListopsModes, LookupTakesIndicesFromTheLeft)
{
    const Case cases[] = {
        {"listops lookup", {"1> a b c", "2 0 9 -1 1.7"}, {"0: c a b"}},
        {"listops lookup", {"1> a b c", "x 1"}, {"0: b"}},
        // Indices keep 64 bits: 2^32 is no index, where its low bits would be 0.
        {"listops lookup", {"1> a b c", "4294967296 1"}, {"0: b"}},
        {"listops lookup", {"1 2"}, {}},
    };
    run(cases);
}

// Storing a list reports the new count once, however many atoms it holds. A bang sends the count
// left after removal, then the atom.
TEST_F(ListopsModes, QueueAndStackCount)
{
    // On an empty store the fourth bang differs by mode: queue sends nothing, stack sends -1. With
    // capacity 2, removing 1 leaves room for 4 only, so 5 is dropped and the last bang yields 4.
    const Case cases[] = {
        {"listops queue", {"1 2", "3", "bang", "bang", "bang", "bang"},
         {"1: int 2", "1: int 3", "1: int 2", "0: int 1", "1: int 1", "0: int 2", "1: int 0",
          "0: int 3"}},
        {"listops stack", {"1 2", "3", "bang", "bang", "bang", "bang"},
         {"1: int 2", "1: int 3", "1: int 2", "0: int 3", "1: int 1", "0: int 2", "1: int 0",
          "0: int 1", "1: int -1"}},
        // Beyond the capacity items are dropped; the queue wraps around its store.
        {"listops 2 queue", {"1 2 3", "bang", "4 5", "bang", "bang"},
         {"1: int 2", "1: int 1", "0: int 1", "1: int 2", "1: int 1", "0: int 2", "1: int 0",
          "0: int 4"}},
        {"listops 2 stack", {"a b c", "bang"}, {"1: int 2", "1: int 1", "0: b"}},
        {"listops queue", {"1> 5", "bang"}, {}},
    };
    run(cases);
}

// Indices count from 0 and refer to the list as it arrived. Numbers sort before symbols.
TEST_F(ListopsModes, SortSendsIndicesThenTheSortedList)
{
    // The bang after "1> 1" sorts the original atoms again: sorting a stored b a 3 1.5 would give
    // indices 3 2 1 0 instead of 2 0 3 1. The rows with ties pin the exact index order, so another
    // sorting algorithm can fail them while its sorted list is correct.
    const Case cases[] = {
        {"listops sort", {"3 b 1.5 a"}, {"1: list 2 0 3 1", "0: list 1.5 3 a b"}},
        {"listops sort -1", {"3 b 1.5 a"}, {"1: list 1 3 0 2", "0: b a 3 1.5"}},
        {"listops sort", {"1> -1", "3 b 1.5 a", "1> 1", "bang"},
         {"1: list 1 3 0 2", "0: b a 3 1.5", "1: list 2 0 3 1", "0: list 1.5 3 a b"}},
        // A prefix comes first; names compare as unsigned bytes.
        {"listops sort", {"abc ab b"}, {"1: list 1 0 2", "0: ab abc b"}},
        {"listops sort", {"\xc3\xa9 z"}, {"1: list 1 0", "0: z \xc3\xa9"}},
        // Equal atoms: ascending selection keeps the first, descending moves on to the last.
        {"listops sort", {"1 1 1"}, {"1: list 0 1 2", "0: list 1 1 1"}},
        {"listops sort -1", {"1 1 1"}, {"1: list 2 0 1", "0: list 1 1 1"}},
        // Longer lists: the quicksort, which is not stable.
        {"listops sort", {"3 1 2 3 1 2 3 1"},
         {"1: list 4 7 1 5 2 6 0 3", "0: list 1 1 1 2 2 3 3 3"}},
        {"listops sort -1", {"3 1 2 3 1 2 3 1"},
         {"1: list 6 3 0 5 2 7 4 1", "0: list 3 3 3 2 2 1 1 1"}},
        {"listops sort", {"9 8 7 6 5 4 3 2 1 0"},
         {"1: list 9 8 7 6 5 4 3 2 1 0", "0: list 0 1 2 3 4 5 6 7 8 9"}},
        {"listops sort", {"5"}, {"1: int 0", "0: int 5"}},
    };
    run(cases);
}

// One float makes the sum a float, even when it is whole as in 1.5 + 1.5. Symbols add nothing to a
// sum, but a symbol stops median from sending anything. An even count averages the middle two: 3
// and 5 give int 4, while 2 and 3 give float 2.5.
TEST_F(ListopsModes, SumAndMedian)
{
    const Case cases[] = {
        {"listops sum", {"1 2 3"}, {"0: int 6"}},
        {"listops sum", {"1 2.5"}, {"0: float 3.5"}},
        {"listops sum", {"a b"}, {"0: int 0"}},
        {"listops sum", {"1.5 1.5"}, {"0: float 3.0"}},
        {"listops sum", {"1> 4", "bang"}, {}},
        {"listops median", {"1 2 3 4"}, {"0: float 2.5"}},
        {"listops median", {"1 3 5 7"}, {"0: int 4"}},
        {"listops median", {"3 1 2.5"}, {"0: float 2.5"}},
        {"listops median", {"7 1 3"}, {"0: int 3"}},
        {"listops median", {"1 a"}, {}},
    };
    run(cases);
}

// Each atom of a list counts as a separate arrival, and the right outlet tells first whether the
// window is full. A negative length sends the window newest first.
TEST_F(ListopsModes, StreamSendsTheLastN)
{
    // A bang repeats the current state without adding an atom. Setting a new length reports 0 by
    // itself, hence the two zeros after "1> 3" and "5". With no length given, the limit serves as
    // the length.
    const Case cases[] = {
        {"listops stream 3", {"1", "2", "3", "4"},
         {"1: int 0", "1: int 0", "1: int 1", "0: list 1 2 3", "1: int 1", "0: list 2 3 4"}},
        {"listops stream -3", {"1", "2", "3", "4"},
         {"1: int 0", "1: int 0", "1: int 1", "0: list 3 2 1", "1: int 1", "0: list 4 3 2"}},
        {"listops stream 2", {"a b c"}, {"1: int 0", "1: int 1", "0: a b", "1: int 1", "0: b c"}},
        {"listops stream 2", {"1", "bang", "2", "bang"},
         {"1: int 0", "1: int 0", "1: int 1", "0: list 1 2", "1: int 1", "0: list 1 2"}},
        // A new length starts filling again.
        {"listops stream 2", {"1 2", "1> 3", "5"},
         {"1: int 0", "1: int 1", "0: list 1 2", "1: int 0", "1: int 0"}},
        {"listops 4 stream", {"1 2 3 4"},
         {"1: int 0", "1: int 0", "1: int 0", "1: int 1", "0: list 1 2 3 4"}},
    };
    run(cases);
}

// change passes a list on only if it differs from the stored one, which the right inlet can preset
// without output. compare sends the differing positions, counted from 0, before its 0; positions
// present in only one list count as different, so 1 2 3 against 1 5 gives 1 2.
TEST_F(ListopsModes, ChangeAndCompare)
{
    const Case cases[] = {
        {"listops change", {"1 2", "1 2"}, {"1: int 1", "0: list 1 2", "1: int 0"}},
        {"listops change", {"1> 1 2", "1 2"}, {"1: int 0"}},
        {"listops change", {"1 2", "1 2 3"}, {"1: int 1", "0: list 1 2", "1: int 1", "0: list 1 2 3"}},
        {"listops change", {"1", "1.0"}, {"1: int 1", "0: int 1", "1: int 1", "0: float 1.0"}},
        {"listops compare", {"1> 1 5", "1 2 3"}, {"1: list 1 2", "0: int 0"}},
        {"listops compare", {"1> 1 2", "1 2"}, {"0: int 1"}},
        {"listops compare", {"1> a b", "a"}, {"1: int 1", "0: int 0"}},
    };
    run(cases);
}

// filter also reports the original positions of the atoms it keeps: removing 2 from 1 2 3 2 leaves
// positions 0 and 2. unique keeps the same atoms without positions. If nothing remains, filter
// sends nothing from either outlet.
TEST_F(ListopsModes, ThinFilterAndUnique)
{
    const Case cases[] = {
        {"listops thin", {"1 1.0 1 a a"}, {"0: list 1 1.0 a"}},
        // Floats match bit for bit here: 0.0 and -0.0 differ.
        {"listops thin", {"0.0 -0.0 0.0"}, {"0: list 0.0 -0.0"}},
        {"listops filter", {"1> 2", "1 2 3 2"}, {"1: list 0 2", "0: list 1 3"}},
        {"listops filter", {"1> 2", "2 2"}, {}},
        {"listops filter", {"a b"}, {"1: list 0 1", "0: a b"}},
        {"listops unique", {"1> 2", "1 2 3 2"}, {"0: list 1 3"}},
        {"listops unique", {"a b"}, {"0: a b"}},
    };
    run(cases);
}

// Both modes work in pairs and drop an atom without a partner: lace loses the 3, delace the 5. The
// limit may still cut a pair in half, as in 1 a 2.
TEST_F(ListopsModes, LaceAndDelace)
{
    const Case cases[] = {
        {"listops lace", {"1> a b", "1 2 3"}, {"0: list 1 a 2 b"}},
        {"listops lace", {"1 2 3"}, {}},
        {"listops 3 lace", {"1> a b", "1 2"}, {"0: list 1 a 2"}},
        {"listops delace", {"1 2 3 4 5"}, {"1: list 2 4", "0: list 1 3"}},
        {"listops delace", {"a b"}, {"1: b", "0: a"}},
        {"listops delace", {"1"}, {}},
    };
    run(cases);
}

// swap applies its pairs in order, each to the result of the one before: 0 1 makes b a c, then 1 2
// makes b c a, and the odd last 2 is ignored. A pair with an index out of range is skipped,
// whereas indexmap clamps, so -3 gives a and 9 gives c.
TEST_F(ListopsModes, SwapAndIndexmap)
{
    const Case cases[] = {
        {"listops swap", {"1> 0 2", "a b c"}, {"0: c b a"}},
        {"listops swap", {"1> 0 0", "a b c"}, {"0: a b c"}},
        {"listops swap", {"1> 0 7", "a b c"}, {"0: a b c"}},
        {"listops swap", {"1> 0 1 1 2 2", "a b c"}, {"0: b c a"}},
        // 64-bit indices: 2^32 + 2 is out of range, where its low bits would say 2.
        {"listops swap", {"1> 4294967298 0", "a b c"}, {"0: a b c"}},
        {"listops indexmap", {"1> 2 0 -3 9", "a b c"}, {"0: c a a c"}},
        // 64-bit indices: 2^32 is clamped to the last atom, where its low bits would say 0.
        {"listops indexmap", {"1> 4294967296", "a b c"}, {"0: c"}},
        {"listops indexmap", {"1> 2 0", "a b c", "bang"}, {"0: c a", "0: c a"}},
        // Nothing to select from: nothing is sent.
        {"listops indexmap", {"1> 1 2", "bang"}, {}},
        {"listops indexmap", {"a b"}, {}},
    };
    run(cases);
}

}  // namespace

}  // namespace listops_modes_test
