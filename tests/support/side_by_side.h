// SPDX-License-Identifier: GPL-3.0-or-later
/* Layout checks: how many records of a run lie exactly one record after the one before, or
   beside another record of the run wherever it was made. */
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <vector>

namespace side_by_side {

inline const char *address_of(const void *record)
{
    return static_cast<const char *>(record);
}

template <class T, class Free>
const char *address_of(const std::unique_ptr<T, Free> &record)
{
    return address_of(record.get());
}

// Counts the records from index from on (each against the one before) that start size bytes
// after the one before them.
template <class Record>
int count(const std::vector<Record> &records, size_t from, size_t size)
{
    int found = 0;
    for (size_t i = from < 1 ? 1 : from; i < records.size(); ++i) {
        found += address_of(records[i]) - address_of(records[i - 1]) ==
                         static_cast<std::ptrdiff_t>(size)
                     ? 1
                     : 0;
    }
    return found;
}

// Counts the records from index from on that start size bytes before or after some other
// record of the run. Slots given back earlier (by an earlier test, or an earlier pass of the
// same one) come out again in the order they went back, not the order they lie in, so a run of
// one slot list may be side by side only as a set; records of another list in between still
// leave gaps.
template <class Record>
int count_beside(const std::vector<Record> &records, size_t from, size_t size)
{
    std::set<const char *> starts;
    for (const Record &r : records) starts.insert(address_of(r));
    int found = 0;
    for (size_t i = from; i < records.size(); ++i) {
        const char *at = address_of(records[i]);
        found += starts.count(at - size) || starts.count(at + size) ? 1 : 0;
    }
    return found;
}

}  // namespace side_by_side
