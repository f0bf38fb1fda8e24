// SPDX-License-Identifier: GPL-3.0-or-later
/* The text of a patcher document whose object boxes hold the given texts, for tests that load
   one. */
#pragma once

#include <string>
#include <vector>

inline std::string patcher_with_boxes(const std::vector<std::string> &texts)
{
    std::string out = "{ \"patcher\" : { \"boxes\" : [";
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i) out += ", ";
        out += "{ \"box\" : { \"zolclass\" : \"newobj\", \"text\" : \"" + texts[i] + "\" } }";
    }
    return out + "] } }\n";
}
