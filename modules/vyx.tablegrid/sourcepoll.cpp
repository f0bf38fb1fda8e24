// SPDX-License-Identifier: GPL-3.0-or-later
/* The outside sources' poll: the clock runs on the scheduler's thread, where only the queue
   element is set; the poll itself runs when the main thread's queue takes it. */
#include "sources.h"

namespace {

namespace sourcepoll_local {

void tick(source_poll *p) noexcept
{
    qelem_set(p->qelem);
}

}  // namespace sourcepoll_local

}  // namespace

bool source_poll_make(source_poll *p, void *argument, method function) noexcept
{
    p->qelem = qelem_new(argument, function);
    p->clock = clock_new(p, reinterpret_cast<method>(sourcepoll_local::tick));
    if (p->qelem && p->clock) return true;
    source_poll_free(p);
    return false;
}

void source_poll_free(source_poll *p) noexcept
{
    if (p->clock) object_free(p->clock);
    if (p->qelem) qelem_free(p->qelem);
    p->clock = nullptr;
    p->qelem = nullptr;
}

void source_poll_after(source_poll *p, double milliseconds) noexcept
{
    if (p->clock) clock_fdelay(p->clock, milliseconds);
}

void tablegrid_sources_setup() noexcept
{
    collsource_setkind();
    matrixsource_setkind();
    signalsource_setkind();
}
