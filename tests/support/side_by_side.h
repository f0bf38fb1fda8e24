// SPDX-License-Identifier: GPL-3.0-or-later
/* Layout checks: how many records of a run lie exactly one record after the one before. */
#pragma once

#include <cstddef>
#include <memory>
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

}  // namespace side_by_side
