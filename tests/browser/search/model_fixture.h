// SPDX-License-Identifier: GPL-3.0-or-later
/* A browser model on the fixture file database and on a scheduler of the test's own, started at
   1000 ms, so the model's 10 ms clock moves only when a test moves it. Tests attach their own
   clients after SetUp and detach them before TearDown frees the model. */
#pragma once

#include "browser/search/owners/categoryowner_internal.h"
#include "support/queue_fixture.h"
#include "tests/browser/search/search_support.h"
#include "zol_clock.h"

class ModelOnOwnScheduler : public SearchDatabase {
protected:
    void SetUp() override
    {
        SearchDatabase::SetUp();
        queue_fixture::drain();
        browsermodel_initclass();
        own = scheduler_new();
        scheduler_settime(own, 1000.0);
        scheduler_run(own, 1000.0);
        now = 1000.0;
        t_scheduler *was = scheduler_set(own);
        model = browsermodel_new();
        scheduler_set(was);
        ASSERT_NE(nullptr, model);
    }
    void TearDown() override
    {
        if (model) object_free(model);
        object_free(own);
        queue_fixture::drain();
        SearchDatabase::TearDown();
    }

    t_scheduler *own = nullptr;
    double now = 0.0;
    t_object *model = nullptr;
};
