// SPDX-License-Identifier: GPL-3.0-or-later
/* A stand-in owner for patcher views. Its class has exactly the hooks a test names (a class is
   made per set of hook names), so a test can give the view an owner with or without each hook.
   Every call is recorded: the hook's name, its machine words (code hooks) or atoms (typed hooks,
   such as commands), and the owner's "activeview" at the time of the call. A hook answers what
   the test set for it, or runs the test's action (to fill pointers). Main thread. */
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_object.h"

namespace recording_owner {

struct Call {
    std::string name;
    std::vector<void *> words;   // code hooks: the eight machine words passed
    std::vector<t_atom> atoms;   // typed hooks: the atoms passed
    t_object *activeview = nullptr;  // the owner's "activeview" during the call
};

struct State {
    std::vector<std::string> hooks;  // index -> name of the class's code hooks
    std::vector<Call> calls;
    std::map<std::string, void *> answers;  // code hook answers (null when unset)
    std::map<std::string, std::function<void *(void *const *words)>> actions;
    // Typed hooks: the result atom to give, whether the call fails, and actions.
    std::map<std::string, t_atom> results;
    std::set<std::string> failing;
    std::map<std::string, std::function<void(int32_t ac, t_atom *av, t_atom *rv)>> typedActions;
};

struct Owner {
    t_object ob;
    t_object *activeview;
    t_symbol *title;
    t_atom_long dirty;
    t_object *assoc;  // as a window double: the root view it holds
    State *state;

    // Answer `answer` from the code hook `name`.
    void answer(const std::string &name, void *answer) { state->answers[name] = answer; }
    void answer(const std::string &name, t_ptr_int answer)
    {
        state->answers[name] = reinterpret_cast<void *>(answer);
    }
    // Run `action` for the code hook `name` (its answer is the hook's answer).
    void on(const std::string &name, std::function<void *(void *const *words)> action)
    {
        state->actions[name] = std::move(action);
    }
    // The result atom of the typed hook `name` (a command).
    void result(const std::string &name, const t_atom &a) { state->results[name] = a; }
    void fail(const std::string &name) { state->failing.insert(name); }
    void onTyped(const std::string &name, std::function<void(int32_t, t_atom *, t_atom *)> action)
    {
        state->typedActions[name] = std::move(action);
    }
    // The calls of `name`, in order.
    std::vector<Call> callsOf(const std::string &name) const
    {
        std::vector<Call> found;
        for (const Call &c : state->calls)
            if (c.name == name) found.push_back(c);
        return found;
    }
    long count(const std::string &name) const { return long(callsOf(name).size()); }
    void clear() { state->calls.clear(); }
};

constexpr int kMaxCodeHooks = 48;

template <int I>
void *code_hook(Owner *x, void *w0, void *w1, void *w2, void *w3, void *w4, void *w5, void *w6,
                void *w7) noexcept
{
    State &s = *x->state;
    if (I >= int(s.hooks.size())) return nullptr;
    const std::string &name = s.hooks[size_t(I)];
    Call call;
    call.name = name;
    call.words = {w0, w1, w2, w3, w4, w5, w6, w7};
    call.activeview = x->activeview;
    s.calls.push_back(call);
    if (auto a = s.actions.find(name); a != s.actions.end()) return a->second(call.words.data());
    if (auto a = s.answers.find(name); a != s.answers.end()) return a->second;
    return nullptr;
}

inline t_zol_err typed_hook(Owner *x, t_symbol *sel, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    State &s = *x->state;
    const std::string name = sel ? sel->s_name : "";
    Call call;
    call.name = name;
    if (av && ac > 0) call.atoms.assign(av, av + ac);
    call.activeview = x->activeview;
    s.calls.push_back(call);
    if (auto a = s.typedActions.find(name); a != s.typedActions.end()) a->second(ac, av, rv);
    else if (auto r = s.results.find(name); r != s.results.end() && rv) *rv = r->second;
    return s.failing.count(name) ? ZOL_ERR_GENERIC : ZOL_ERR_NONE;
}

inline void owner_free(Owner *x) noexcept { delete x->state; }

inline bool is_attribute(const std::string &n)
{
    return n == "title" || n == "dirty" || n == "assoc";
}

template <int... I>
method code_hook_at(int i, std::integer_sequence<int, I...>)
{
    static const method table[] = {as_method(&code_hook<I>)...};
    return table[i];
}

/* The class for this set: `code` hooks take machine words (ZOL_ARG_CANT), `typed` hooks atoms
   and a result atom (ZOL_ARG_GIMMEBACK, as commands are called). "title", "dirty" and "assoc"
   among the code names become attributes instead. */
inline t_class *owner_class(const std::vector<std::string> &code,
                            const std::vector<std::string> &typed)
{
    static std::map<std::string, t_class *> made;
    std::string key;
    for (const auto &n : code) key += "c:" + n + ";";
    for (const auto &n : typed) key += "t:" + n + ";";
    if (auto f = made.find(key); f != made.end()) return f->second;
    const std::string classname = "zolrecordingowner" + std::to_string(made.size());
    t_class *c = class_new(classname.c_str(), nullptr, as_method(owner_free), sizeof(Owner),
                           nullptr, 0, 0);
    int index = 0;
    for (const auto &n : code) {
        if (is_attribute(n)) continue;
        if (index >= kMaxCodeHooks) break;
        class_addmethod(c, code_hook_at(index++, std::make_integer_sequence<int, kMaxCodeHooks>()),
                        n.c_str(), ZOL_ARG_CANT, 0);
    }
    for (const auto &n : typed) class_addmethod(c, as_method(typed_hook), n.c_str(), ZOL_ARG_GIMMEBACK, 0);
    class_addattr(c, attr_offset_new("activeview", gensym("object"), 0, nullptr, nullptr,
                                     long(offsetof(Owner, activeview))));
    for (const auto &n : code) {
        if (n == "title")
            class_addattr(c, attr_offset_new("title", gensym("symbol"), 0, nullptr, nullptr,
                                             long(offsetof(Owner, title))));
        if (n == "dirty")
            class_addattr(c, attr_offset_new("dirty", gensym("atom_long"), 0, nullptr, nullptr,
                                             long(offsetof(Owner, dirty))));
        if (n == "assoc")
            class_addattr(c, attr_offset_new("assoc", gensym("object"), 0, nullptr, nullptr,
                                             long(offsetof(Owner, assoc))));
    }
    class_register(gensym("nobox"), c);
    made[key] = c;
    return c;
}

/* A new owner with these hooks; free it with object_free after the views it owns. */
inline Owner *make(const std::vector<std::string> &code, const std::vector<std::string> &typed = {})
{
    auto *x = static_cast<Owner *>(object_alloc(owner_class(code, typed)));
    x->state = new State();
    for (const auto &n : code)
        if (!is_attribute(n)) x->state->hooks.push_back(n);
    return x;
}

inline t_ptr_int word(void *w) { return reinterpret_cast<t_ptr_int>(w); }

}  // namespace recording_owner
