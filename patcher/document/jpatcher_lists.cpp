// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's box and cord lists given up while a walk of them is under way: a walk's step
   may free the very patcher whose list it walks. The list then outlives its patcher until the
   walk is over, so the walk never reads a freed list. Main thread. */
#include "patcher/document/jpatcher_record.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<t_linklist *> &given_up()
{
    static std::vector<t_linklist *> lists;
    return lists;
}

bool walked_now(t_linklist *list)
{
    static t_symbol *const isiterating = gensym("isiterating");
    return object_method(list, isiterating) != nullptr;
}

}  // namespace

void jpatcher_list_free(t_linklist *list) noexcept
{
    if (!list) return;
    if (walked_now(list)) {
        try {
            given_up().push_back(list);
            return;
        } catch (...) {
            // No room to keep it: freed now, as before.
        }
    }
    linklist_chuck(list);
}

void jpatcher_list_walked(t_linklist *list) noexcept
{
    std::vector<t_linklist *> &lists = given_up();
    if (lists.empty() || walked_now(list)) return;  // none waits, or an outer walk goes on
    auto found = std::find(lists.begin(), lists.end(), list);
    if (found == lists.end()) return;
    lists.erase(found);
    linklist_chuck(list);
}
