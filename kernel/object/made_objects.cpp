// SPDX-License-Identifier: GPL-3.0-or-later
#include "kernel/object/made_objects.h"

namespace {

// Read on every object made and freed: initial-exec keeps it a plain offset from the thread
// pointer, and with no scope open the cost is that one load.
__attribute__((tls_model("initial-exec"))) thread_local constinit MadeObjects *innermost =
    nullptr;

}  // namespace

MadeObjects::MadeObjects() noexcept : outer_(innermost)
{
    innermost = this;
}

MadeObjects::~MadeObjects()
{
    innermost = outer_;
    if (!outer_) return;
    try {
        outer_->made_.merge(made_);
    } catch (...) {
        // Out of memory: the outer scope does not know these, and so keeps them.
    }
}

bool MadeObjects::contains(const void *x) const noexcept
{
    return x && made_.contains(x);
}

void MadeObjects::note_made(const void *x) noexcept
{
    if (!innermost || !x) return;
    try {
        innermost->made_.insert(x);
    } catch (...) {
        // Out of memory: the object counts as not made here, so it is kept, never freed twice.
    }
}

void MadeObjects::note_freed(const void *x) noexcept
{
    for (MadeObjects *scope = innermost; scope; scope = scope->outer_) scope->made_.erase(x);
}
