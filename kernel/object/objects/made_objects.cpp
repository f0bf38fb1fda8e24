// SPDX-License-Identifier: GPL-3.0-or-later
#include "kernel/object/objects/made_objects.h"

__attribute__((tls_model("initial-exec"))) thread_local constinit MadeObjects
    *made_objects_innermost = nullptr;

MadeObjects::MadeObjects() noexcept : outer_(made_objects_innermost)
{
    made_objects_innermost = this;
}

MadeObjects::~MadeObjects()
{
    made_objects_innermost = outer_;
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

void MadeObjects::remember(const void *x) noexcept
{
    try {
        made_objects_innermost->made_.insert(x);
    } catch (...) {
        // Out of memory: the object counts as not made here, so it is kept, never freed twice.
    }
}

void MadeObjects::forget(const void *x) noexcept
{
    for (MadeObjects *scope = made_objects_innermost; scope; scope = scope->outer_)
        scope->made_.erase(x);
}
