// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's find: the find bar's messages, the find update and the navigation through the
   matches. The find bar belongs to the frame of the window's root view, so a view in a tab
   works on that one; without a frame every find message does nothing. The find update runs
   from a queue element at idle, so any number of requests before it cost one search; it asks
   the patcher's "find" with the bar's text and option word and keeps the answer until the next
   update or the view's free. A match may be freed before the update its free notice scheduled
   has run: navigation passes over boxes that are no longer live boxes of the patcher. Main
   thread. */
#include <cstdint>
#include <cstring>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/widgets/FindComponent.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Integers travel as machine words here, both as arguments to object_method and as the answers of
// the view's methods.
void *word(t_ptr_int n)
{
    return reinterpret_cast<void *>(n);
}

// Null when the view has no frame or the frame has no bar, so callers must test the result before
// they use it.
FindComponent *find_bar(PatcherView *x)
{
    PatcherFrameComponent *frame = patcherview_frame(x);
    return frame ? frame->getFindBar() : nullptr;
}

// Pointers and counts are reset together, so a second call finds nothing to free and no reader
// meets a count without its array. The field findindex is left alone, so the position among the
// matches outlasts a new search.
void free_results(PatcherView *x)
{
    if (x->findmatches) sysmem_freeptr(x->findmatches);
    if (x->findsubpatchers) sysmem_freeptr(x->findsubpatchers);
    x->findmatches = x->findsubpatchers = nullptr;
    x->findcount = x->findsubcount = 0;
}

// Fits a wide count into the 32-bit field: -3 becomes 0 and 3000000000 becomes 2147483647.
int32_t as_count(t_atom_long n)
{
    return n < 0 ? 0 : n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

// The patcher answers its own matches by box id: the view keeps the boxes, in that order.
void keep_boxes(PatcherView *x, t_atom_long count, t_atom *ids)
{
    // The ids are replaced by boxes in the same array. The write position never passes the read
    // position, so no id is overwritten before it is read. With three ids of which the second
    // finds no box, slots 0 and 1 end up with the first and third boxes and the count is 2.
    int32_t kept = 0;
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *box = atom_gettype(&ids[i]) == atomtype_sym
                            ? jpatcher_getboxfromid(x->patcher, atom_getsym(&ids[i]))
                            : nullptr;
        if (box) atom_setobj(&ids[kept++], box);
    }
    // With no box left the array is released here, so a count of 0 goes with a null findmatches.
    if (kept == 0 && ids) {
        sysmem_freeptr(ids);
        ids = nullptr;
    }
    // From here the view owns the array, and free_results gives it back.
    x->findmatches = ids;
    x->findcount = kept;
}

void show_results(PatcherView *x, FindComponent *bar)
{
    bar->setButtonsEnabled(x->findcount > 0);
    char text[256];
    strnformat_tr(text, sizeof text, "%ld %s", static_cast<long>(x->findcount),
                  str_tr(x->findcount == 1 ? "match" : "matches"));
    bar->setResultsText(juce::String::fromUTF8(text));
    // Without subpatcher matches neither branch below writes, and the second text would otherwise
    // repeat the first.
    text[0] = '\0';
    // A count of 1 implies an array, because find_update stores 0 when none came back. The number
    // shown is the second atom of the array.
    if (x->findsubcount == 1)
        strnformat_tr(text, sizeof text, "(%lld in a subpatcher)",
                      static_cast<long long>(atom_getlong(&x->findsubpatchers[1])));
    else if (x->findsubcount > 1)
        strnformat_tr(text, sizeof text, "(%ld subpatchers have matches)",
                      static_cast<long>(x->findsubcount));
    bar->setSubpatcherResultsText(juce::String::fromUTF8(text));
}

// The queue element's function: it replaces the kept matches with those for the bar's present text
// and option word, then shows the counts. Without a bar there is no text either, so the search is
// skipped and the results end up empty.
void find_update(PatcherView *x) noexcept
{
    // A locked view keeps its old results, since its searching belongs to the find master.
    if (x->locked) return;
    char *text = patcherview_findtext(x);
    FindComponent *bar = find_bar(x);
    const t_atom_long flags = bar ? bar->getFindScope() : 0;
    // The old arrays must go before the new ones are stored, or they would leak.
    free_results(x);
    t_atom_long count = 0, subcount = 0;
    t_atom *ids = nullptr, *subpatchers = nullptr;
    if (text && x->patcher)
        object_method(x->patcher, gensym("find"), text, word(flags), &count, &ids, &subcount,
                      &subpatchers);
    // The text is a private copy made by patcherview_findtext, needed only until the search has
    // returned.
    if (text) sysmem_freeptr(text);
    keep_boxes(x, count, ids);
    x->findsubpatchers = subpatchers;
    x->findsubcount = subpatchers ? as_count(subcount) : 0;
    if (bar) show_results(x, bar);
}

// A match still to be shown: a live box of the view's patcher.
t_object *live_match(PatcherView *x, int32_t index)
{
    // This also turns away the starting index of -1 and whatever index is left when there are no
    // matches.
    if (index < 0 || index >= x->findcount || !x->findmatches) return nullptr;
    auto *box = static_cast<t_object *>(atom_getobj(&x->findmatches[index]));
    // The order matters: the box may already be freed, so it is checked to be live before the
    // calls that look into it. A live box that belongs to another patcher is refused as well.
    return box && liveobject_check(box) && jbox_is(box) && jbox_get_patcher(box) == x->patcher
               ? box
               : nullptr;
}

void select_and_show(PatcherView *x, std::vector<t_atom> &boxes)
{
    // The selection comes first because the scrolling works on whatever is selected.
    object_attr_setvalueof(&x->ob, gensym("selectedboxes"), static_cast<int32_t>(boxes.size()),
                           boxes.data());
    object_method(&x->ob, gensym("scrollselectedobjectsintoview"), word(1));
}

// A match that is gone shows nothing, but the caller has already moved findindex, so the next
// click carries on from there.
void show_match(PatcherView *x)
{
    t_object *box = live_match(x, x->findindex);
    if (!box) return;
    std::vector<t_atom> one(1);
    atom_setobj(&one[0], box);
    select_and_show(x, one);
    if (x->canvas) x->canvas->grabKeyboardFocus();
}

void *view_findnextclicked(PatcherView *x) noexcept
{
    if (!find_bar(x)) return nullptr;
    // With three matches the index runs -1, 0, 1, 2 and then 0 again. Without matches it becomes
    // 0, which live_match refuses.
    x->findindex = x->findindex + 1 >= x->findcount ? 0 : x->findindex + 1;
    show_match(x);
    return nullptr;
}

// An index past the end (the matches became fewer) goes back to the last one.
void *view_findprevclicked(PatcherView *x) noexcept
{
    if (!find_bar(x)) return nullptr;
    const int32_t back = x->findindex - 1;
    // With three matches, index 0 wraps to 2, and so does the starting -1. An old index of 7 gives
    // 6, which is past the end, and also becomes 2. Without matches the result is -1.
    x->findindex = back < 0 || back >= x->findcount ? x->findcount - 1 : back;
    show_match(x);
    return nullptr;
}

void *view_findselectallclicked(PatcherView *x) noexcept
{
    if (!find_bar(x) || x->findcount < 1) return nullptr;
    std::vector<t_atom> all;
    // Growing the list can throw, and an exception leaving a noexcept method would end the
    // program. On failure the selection stays as it was.
    try {
        for (int32_t i = 0; i < x->findcount; ++i)
            if (t_object *box = live_match(x, i)) {
                all.emplace_back();
                atom_setobj(&all.back(), box);
            }
    } catch (...) {
        return nullptr;
    }
    // When all the matches are gone, the present selection is kept instead of being replaced by an
    // empty one.
    if (all.empty()) return nullptr;
    select_and_show(x, all);
    if (!x->canvas) return nullptr;
    juce::Component *content = x->canvas->getContent();
    // Content that exists but is not showing leaves the focus where it is; the canvas takes it
    // only when there is no content.
    if (content && content->isShowing()) content->grabKeyboardFocus();
    else if (!content) x->canvas->grabKeyboardFocus();
    return nullptr;
}

void *view_updatefind(PatcherView *x) noexcept
{
    if (find_bar(x)) patcherview_schedulefind(x);
    return nullptr;
}

// Each match is tinged on its own: not scrolled to, animated, not kept.
void *view_findreturnkeypressed(PatcherView *x) noexcept
{
    if (!find_bar(x)) return nullptr;
    // The update runs later from the queue, so the loop below walks the matches of the last
    // finished search.
    patcherview_schedulefind(x);
    for (int32_t i = 0; i < x->findcount; ++i) {
        t_object *box = live_match(x, i);
        if (!box) continue;
        t_atom one;
        atom_setobj(&one, box);
        object_method(&x->ob, gensym("tinge"), word(1), &one, nullptr, word(0), word(1), word(0));
    }
    return nullptr;
}

// The text goes into the bar, not to the search, because find_update reads it back from there. It
// must therefore be set before the scheduled update runs.
void *view_executefind(PatcherView *x, const char *text) noexcept
{
    FindComponent *bar = find_bar(x);
    if (x->locked || !bar) return nullptr;
    patcherview_showfindbar(x);
    bar->setSearchText(juce::String::fromUTF8(text ? text : ""));
    patcherview_schedulefind(x);
    return nullptr;
}

// The find of a window that holds a page, which its find master searches: only the bar
// shows, asked of the find master when locked; the patcher's own search follows unlocked.
void *view_rawfind(PatcherView *x) noexcept
{
    if (!find_bar(x)) return nullptr;
    patcherview_showfindbar(x);
    if (!x->locked) patcherview_schedulefind(x);
    return nullptr;
}

void *view_finddoneclicked(PatcherView *x) noexcept
{
    PatcherFrameComponent *frame = patcherview_frame(x);
    FindComponent *bar = frame ? frame->getFindBar() : nullptr;
    if (!bar) return nullptr;
    // The unlocked flag is cleared in both states, the locked one only when closing while locked.
    // The kept matches and the index are not touched.
    x->findactive = 0;
    if (x->locked) x->findactivelocked = 0;
    frame->showFindBar(false, bar->isSelectAllShown());
    return nullptr;
}

// Answers patcherview_showfindbar, which puts this question to the view itself when it is
// unlocked.
void *view_find_enableselectall(PatcherView *) noexcept
{
    return word(1);
}

void *view_find_active(PatcherView *x) noexcept
{
    // The two states are remembered apart: a bar opened unlocked sets only findactive, so after
    // locking the answer is 0.
    return word(x->locked ? x->findactivelocked : x->findactive);
}

// The caller receives a copy and must free it with sysmem_freeptr. Without a bar or memory the out
// pointer is left unwritten, so the caller should set it to null beforehand.
void *view_getfindtext(PatcherView *x, char **out) noexcept
{
    if (!out) return nullptr;
    if (char *text = patcherview_findtext(x)) *out = text;
    return nullptr;
}

// A null text empties the field. No search is scheduled here.
void *view_setfindtext(PatcherView *x, const char *text) noexcept
{
    if (FindComponent *bar = find_bar(x))
        bar->setSearchText(juce::String::fromUTF8(text ? text : ""));
    return nullptr;
}

void *view_getfindflags(PatcherView *x, int32_t *out) noexcept
{
    // Without a bar the caller's value stays unchanged.
    FindComponent *bar = find_bar(x);
    if (bar && out) *out = bar->getFindScope();
    return nullptr;
}

void *view_setfindflags(PatcherView *x, t_ptr_int flags) noexcept
{
    if (FindComponent *bar = find_bar(x)) bar->setFindScope(static_cast<int32_t>(flags));
    return nullptr;
}

// One body serves both result texts of the bar; the template argument gives each message a
// function of its own to register.
template <bool First>
void *view_setfindresulttext(PatcherView *x, const char *text) noexcept
{
    FindComponent *bar = find_bar(x);
    if (!bar) return nullptr;
    const juce::String value = juce::String::fromUTF8(text ? text : "");
    if (First) bar->setResultsText(value);
    else bar->setSubpatcherResultsText(value);
    return nullptr;
}

void *view_setfindenablement(PatcherView *x, t_ptr_int flag) noexcept
{
    if (FindComponent *bar = find_bar(x)) bar->setButtonsEnabled(flag != 0);
    return nullptr;
}

}  // namespace

// Returns a copy from sysmem_newptr that the caller frees, or null without a view, bar or memory.
// An empty field gives an empty string, not null.
char *patcherview_findtext(PatcherView *x) noexcept
{
    FindComponent *bar = x ? find_bar(x) : nullptr;
    if (!bar) return nullptr;
    try {
        const juce::String text = bar->getSearchText();
        // The bytes belong to the local string and vanish with it, hence the copy. The size counts
        // the closing zero, so "osc" takes 4 bytes.
        const char *utf8 = text.toRawUTF8();
        const size_t size = std::strlen(utf8) + 1;
        char *copy = sysmem_newptr(static_cast<t_ptr_size>(size));
        if (copy) std::memcpy(copy, utf8, size);
        return copy;
    } catch (...) {
        return nullptr;
    }
}

void patcherview_initfind(PatcherView *x) noexcept
{
    x->findqelem = reinterpret_cast<t_object *>(qelem_new(x, as_method(find_update)));
    // Starting at -1 makes the first step forward land on match 0.
    x->findindex = -1;
}

void patcherview_freefind(PatcherView *x) noexcept
{
    // The queue element goes first, so no pending update can run on the view and fill the results
    // again. Nulling it makes later calls of patcherview_schedulefind do nothing.
    if (x->findqelem) qelem_free(reinterpret_cast<t_qelem *>(x->findqelem));
    x->findqelem = nullptr;
    free_results(x);
}

void patcherview_schedulefind(PatcherView *x) noexcept
{
    if (x && x->findqelem) qelem_set(reinterpret_cast<t_qelem *>(x->findqelem));
}

bool patcherview_findbarshown(PatcherView *x) noexcept
{
    PatcherFrameComponent *frame = patcherview_frame(x);
    // The answer comes from the frame's container, not from the view's findactive flags.
    PatcherFrameBarContainerComponent *container = frame ? frame->getFindBarContainer() : nullptr;
    return container && frame->getFindBar() && container->wantsShown();
}

// Locked, the find master searches, and only when it says so.
void patcherview_showfindbar(PatcherView *x) noexcept
{
    PatcherFrameComponent *frame = patcherview_frame(x);
    FindComponent *bar = frame ? frame->getFindBar() : nullptr;
    if (!bar) return;
    t_object *searcher = &x->ob;
    if (x->locked) {
        static t_symbol *const showfind = gensym("showfind");
        searcher = x->findmaster;
        // The find master is checked to be live before it is asked for a method. If it is gone,
        // has no such method or answers 0, the bar and both flags stay as they are.
        if (!searcher || !liveobject_check(searcher) || !zgetfn(searcher, showfind) ||
            !object_method(searcher, showfind))
            return;
    }
    static t_symbol *const enable = gensym("find_enableselectall");
    // A searcher without this method gets a bar without select-all.
    const bool selectAll = zgetfn(searcher, enable) && object_method(searcher, enable);
    frame->showFindBar(true, selectAll);
    x->findactive = 1;
    if (x->locked) x->findactivelocked = 1;
    // The target is set at each showing, because the searcher changes between the view and its
    // find master with the lock.
    bar->setTarget(searcher);
}

void patcherview_addfindmessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_executefind), "executefind");
    class_addcodemethod(c, as_method(view_rawfind), "rawfind");
    class_addcodemethod(c, as_method(view_updatefind), "updatefind");
    // A changed text and an explicit request share one method, as both only schedule the update.
    class_addcodemethod(c, as_method(view_updatefind), "findtextchanged");
    class_addcodemethod(c, as_method(view_findnextclicked), "findnextclicked");
    class_addcodemethod(c, as_method(view_findprevclicked), "findprevclicked");
    class_addcodemethod(c, as_method(view_findselectallclicked), "findselectallclicked");
    class_addcodemethod(c, as_method(view_findreturnkeypressed), "findreturnkeypressed");
    class_addcodemethod(c, as_method(view_finddoneclicked), "finddoneclicked");
    class_addcodemethod(c, as_method(view_find_enableselectall), "find_enableselectall");
    class_addcodemethod(c, as_method(view_find_active), "find_active");
    class_addcodemethod(c, as_method(view_getfindtext), "getfindtext");
    class_addcodemethod(c, as_method(view_setfindtext), "setfindtext");
    class_addcodemethod(c, as_method(view_getfindflags), "getfindflags");
    class_addcodemethod(c, as_method(view_setfindflags), "setfindflags");
    class_addcodemethod(c, as_method(view_setfindresulttext<true>), "setfindresult1text");
    class_addcodemethod(c, as_method(view_setfindresulttext<false>), "setfindresult2text");
    class_addcodemethod(c, as_method(view_setfindenablement), "setfindenablement");
    patcherview_addfindresultsmessages(c);
}
