// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's owner hooks: with the hook the owner's answer counts, without it (or when it
   answers 0) the view does its own work; while the owner works on a command its "activeview"
   names the view, and is null after. */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "patcher/document/jpatcher_services.h"
#include "recording_owner.h"
#include "support/patcher_new.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "zol_attr.h"

namespace {

using recording_owner::Owner;

// Holds what the tests need to drive one view: a patcher, a recording owner and the view itself.
// The toolkit member comes first, so it is constructed before the others and is destroyed last,
// after the destructor body has freed the patcher and the owner.
struct OwnedView {
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = nullptr;
    Owner *owner = nullptr;
    t_object *view = nullptr;

    // The two lists go straight to the recording owner. If the patcher or the view can't be made,
    // `view` stays null, which is why the tests assert on it before using anything else.
    explicit OwnedView(const std::vector<std::string> &hooks,
                       const std::vector<std::string> &typed = {})
    {
        patcher = patcher_new_empty();
        owner = recording_owner::make(hooks, typed);
        // Without a window, so that the view's own answers do not depend on one.
        if (patcher) view = jpatcher_newview(patcher, nullptr, gensym(""));
        // The owner is attached after the view exists, so hook counts start with calls made from
        // here on.
        if (view) object_attr_setobj(view, gensym("owner"), &owner->ob);
    }
    ~OwnedView()
    {
        // The owner is freed second, so it is still alive for a hook call made while the patcher
        // is taken down.
        if (patcher) object_free(patcher);
        object_free(owner);
    }
    // Reads the same memory as the view's record, so a test can look at a field without going
    // through a getter that might ask the owner.
    PatcherView *record() const { return reinterpret_cast<PatcherView *>(view); }
    std::vector<double> rect(const char *name) const
    {
        // Starts at zero so that a getter that writes nothing gives {0, 0, 0, 0} and not
        // indeterminate values.
        double r[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(view, gensym(name), 4, r);
        return {r[0], r[1], r[2], r[3]};
    }
    // Passes as many atoms as `r` holds, so a short vector exercises the setter's handling of a
    // short list. The setter's own error code is returned.
    t_zol_err setRect(const char *name, std::vector<double> r) const
    {
        std::vector<t_atom> av(r.size());
        for (size_t i = 0; i < r.size(); ++i) atom_setfloat(&av[i], r[i]);
        return object_attr_setvalueof(view, gensym(name), int32_t(av.size()), av.data());
    }
};

// An owner rectangle hook that writes {1, 2, 3, 4} and answers `answer`.
std::function<void *(void *const *)> writes_rect(t_ptr_int answer)
{
    // Captures `answer` by value because the lambda runs after this function has returned. The
    // array is filled whatever the answer is, so a test can see whether the view ignores numbers
    // that came with a 0.
    return [answer](void *const *w) -> void * {
        auto *r = static_cast<double *>(w[1]);
        for (int i = 0; i < 4; ++i) r[i] = i + 1;
        return reinterpret_cast<void *>(answer);
    };
}

TEST(PatcherViewOwner, RectangleGettersTakeTheOwnersAnswerOnlyWhenItIsNonZero)
{
    const std::vector<double> owners = {1, 2, 3, 4};
    for (const char *attr : {"rect", "windowrect"}) {
        const std::string hook = std::string("get") + attr;
        // Each answer gets a fresh view and owner, so the expected count is 1 in both rounds.
        for (t_ptr_int answer : {1, 0}) {
            SCOPED_TRACE(hook + " answering " + std::to_string(answer));
            OwnedView v({hook});
            ASSERT_NE(nullptr, v.view);
            v.owner->on(hook, writes_rect(answer));
            const std::vector<double> got = v.rect(attr);
            ASSERT_EQ(1, v.owner->count(hook));
            EXPECT_EQ(v.view, v.owner->callsOf(hook)[0].words[0]);  // called with the view
            // With answer 0 the hook has still written 1 to 4, so the inequality shows that the
            // view replaced those numbers with its own.
            if (answer) { EXPECT_EQ(owners, got); }
            else { EXPECT_NE(owners, got); }
        }
    }
}

TEST(PatcherViewOwner, RectSetterLeavesTheViewAloneWhenTheOwnerTakesIt)
{
    for (t_ptr_int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        OwnedView v({"setrect"});
        ASSERT_NE(nullptr, v.view);
        v.owner->answer("setrect", answer);
        ASSERT_EQ(ZOL_ERR_NONE, v.setRect("rect", {5, 6, 70, 80}));
        ASSERT_EQ(1, v.owner->count("setrect"));
        // The recorded word is an address kept from a call that is over. It is checked for null
        // and not read through, since the array may be gone.
        const auto *r = static_cast<const double *>(v.owner->callsOf("setrect")[0].words[1]);
        ASSERT_NE(nullptr, r);
        // The set succeeds in both rounds; the record's first number tells them apart. It becomes
        // 5 when the owner answers 0 and stays something else when the owner answers 1.
        if (answer) { EXPECT_NE(5.0, v.record()->rect[0]); }
        else { EXPECT_EQ(5.0, v.record()->rect[0]); }
    }
}

TEST(PatcherViewOwner, WithoutTheHooksTheViewKeepsItsRectangle)
{
    OwnedView v({});
    ASSERT_NE(nullptr, v.view);
    ASSERT_EQ(ZOL_ERR_NONE, v.setRect("rect", {5, 6, 70, 80}));
    EXPECT_EQ((std::vector<double>{5, 6, 70, 80}), v.rect("rect"));
    // Fewer than four numbers change nothing.
    EXPECT_EQ(t_zol_err(-1), v.setRect("rect", {1, 2, 3}));
    EXPECT_EQ(t_zol_err(-1), v.setRect("windowrect", {1}));
    // A partial store would show here: {1, 2, 3} written over the first three numbers would read
    // back as {1, 2, 3, 80}.
    EXPECT_EQ((std::vector<double>{5, 6, 70, 80}), v.rect("rect"));
}

TEST(PatcherViewOwner, GetcomponentIsTheOwnersWhenItFillsOne)
{
    juce::Component mine;
    for (bool fills : {true, false}) {
        SCOPED_TRACE(fills);
        OwnedView v({"getcomponent"});
        ASSERT_NE(nullptr, v.view);
        // Here the first word is the address of the caller's pointer, not the view as in the
        // rectangle hooks. The hook returns null in both rounds, so the filled pointer decides and
        // not the answer.
        v.owner->on("getcomponent", [&](void *const *w) -> void * {
            if (fills) *static_cast<juce::Component **>(w[0]) = &mine;
            return nullptr;
        });
        juce::Component *out = nullptr;
        object_method(v.view, gensym("getcomponent"), &out);
        // The view's own answer is its frame if it has one, otherwise its canvas.
        juce::Component *own = v.record()->patcherframe;
        if (!own) own = v.record()->canvas;
        EXPECT_EQ(fills ? &mine : own, out);
    }
    OwnedView bare({});
    ASSERT_NE(nullptr, bare.view);
    juce::Component *out = nullptr;
    object_method(bare.view, gensym("getcomponent"), &out);
    juce::Component *own = bare.record()->patcherframe;
    if (!own) own = bare.record()->canvas;
    EXPECT_EQ(own, out);
}

TEST(PatcherViewOwner, OwnerdrawsresizerIsTheOwnersDrawsresizer)
{
    OwnedView with({"drawsresizer"});
    ASSERT_NE(nullptr, with.view);
    // The names differ on purpose of the call: the view is asked "ownerdrawsresizer" and passes
    // the question on to the owner's "drawsresizer".
    with.owner->answer("drawsresizer", t_ptr_int(1));
    EXPECT_EQ(1, recording_owner::word(object_method(with.view, gensym("ownerdrawsresizer"))));
    EXPECT_EQ(1, with.owner->count("drawsresizer"));
    OwnedView without({});
    ASSERT_NE(nullptr, without.view);
    EXPECT_EQ(nullptr, object_method(without.view, gensym("ownerdrawsresizer")));
}

TEST(PatcherViewOwner, OkcloseTakesTheOwnersCodeOnlyWhenNonZero)
{
    struct Case {
        bool hook;
        int16_t ownerCode;
        int16_t code;
    } cases[] = {{true, 3, 3}, {true, 5, 5}, {true, 0, 0}, {false, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.hook) + " " + std::to_string(c.ownerCode));
        OwnedView v(c.hook ? std::vector<std::string>{"okclose"} : std::vector<std::string>{});
        ASSERT_NE(nullptr, v.view);
        // The hook's words are the call's arguments in order, the prompt and then the address of
        // the code. The hook writes its code through the second and returns null.
        if (c.hook)
            v.owner->on("okclose", [&](void *const *w) -> void * {
                *static_cast<int16_t *>(w[1]) = c.ownerCode;
                return nullptr;
            });
        // -7 matches no expected code, so the cases that want 0 pass only if a 0 was really
        // written, even without a hook.
        int16_t code = -7;
        char prompt[256] = "";
        object_method(v.view, gensym("okclose"), prompt, &code);
        EXPECT_EQ(c.code, code);
        EXPECT_EQ(c.hook ? 1 : 0, v.owner->count("okclose"));
    }
}

TEST(PatcherViewOwner, HidingTellsTheOwnerThatHasTheHook)
{
    OwnedView v({"patcherview_invis"});
    ASSERT_NE(nullptr, v.view);
    // The view has to be visible first, because hiding a hidden view does not reach the owner.
    object_method(v.view, gensym("makevisible"));
    ASSERT_EQ(1, object_attr_getlong(v.view, gensym("visible")));
    object_method(v.view, gensym("invis"));
    EXPECT_EQ(0, object_attr_getlong(v.view, gensym("visible")));
    ASSERT_EQ(1, v.owner->count("patcherview_invis"));
    EXPECT_EQ(v.view, v.owner->callsOf("patcherview_invis")[0].words[0]);
    object_method(v.view, gensym("invis"));  // already hidden: nothing more
    EXPECT_EQ(1, v.owner->count("patcherview_invis"));
}

TEST(PatcherViewOwner, ActiveviewNamesTheViewDuringACommandAndIsNullAfter)
{
    // "updatecommand" is a plain hook whose words are recorded, while "copy" is a typed one whose
    // arguments are recorded as atoms.
    OwnedView v({"updatecommand"}, {"copy"});
    ASSERT_NE(nullptr, v.view);
    t_atom result;
    atom_setlong(&result, 0);
    t_atom arg;
    atom_setlong(&arg, 9);
    v.owner->result("copy", [] {
        t_atom a;
        atom_setlong(&a, 4);
        return a;
    }());
    // Starts as an error so that ZOL_ERR_NONE below must come from the call.
    t_zol_err err = ZOL_ERR_GENERIC;
    ASSERT_TRUE(patcherview_ownercommand(v.record(), gensym("copy"), 1, &arg, &result, &err));
    EXPECT_EQ(ZOL_ERR_NONE, err);
    EXPECT_EQ(4, atom_getlong(&result));
    ASSERT_EQ(1, v.owner->count("copy"));
    // This is the value the owner recorded while handling "copy"; the check on the owner's current
    // "activeview" further down shows it was reset afterwards.
    EXPECT_EQ(v.view, v.owner->callsOf("copy")[0].activeview);
    ASSERT_EQ(1u, v.owner->callsOf("copy")[0].atoms.size());
    EXPECT_EQ(9, atom_getlong(&v.owner->callsOf("copy")[0].atoms[0]));
    EXPECT_EQ(nullptr, v.owner->activeview);

    // A command the owner lacks is not its business.
    EXPECT_FALSE(patcherview_ownercommand(v.record(), gensym("paste"), 0, nullptr, &result, &err));
    EXPECT_EQ(0, v.owner->count("paste"));

    int32_t handled = 0;
    void *answer = nullptr;
    v.owner->on("updatecommand", [&](void *const *w) -> void * {
        *static_cast<int32_t *>(w[1]) = 1;
        return reinterpret_cast<void *>(t_ptr_int(1));
    });
    // The hook sets `handled` through its second word, and its return value comes back in
    // `answer`, apart from the function's own true.
    ASSERT_TRUE(patcherview_ownerupdatecommand(v.record(), gensym("copy"), &handled, &answer));
    EXPECT_EQ(1, handled);
    EXPECT_EQ(1, recording_owner::word(answer));
    EXPECT_EQ(v.view, v.owner->callsOf("updatecommand")[0].activeview);
    EXPECT_EQ(gensym("copy"), v.owner->callsOf("updatecommand")[0].words[0]);
    EXPECT_EQ(nullptr, v.owner->activeview);
}

TEST(PatcherViewOwner, AViewWithoutAnOwnerHasNoHooks)
{
    // OwnedView is not used because it attaches an owner even when its hook list is empty.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = patcher_new_empty();
    ASSERT_NE(nullptr, patcher);
    auto *view = jpatcher_newview(patcher, nullptr, gensym(""));
    ASSERT_NE(nullptr, view);
    auto *x = reinterpret_cast<PatcherView *>(view);
    t_atom result;
    EXPECT_FALSE(patcherview_ownerhas(x, gensym("getrect")));
    EXPECT_FALSE(patcherview_ownercommand(x, gensym("copy"), 0, nullptr, &result, nullptr));
    EXPECT_FALSE(patcherview_ownerupdatecommand(x, gensym("copy"), nullptr, nullptr));
    object_free(patcher);
}

}  // namespace
