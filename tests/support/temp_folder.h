// SPDX-License-Identifier: GPL-3.0-or-later
/* A folder of its own under the system's temporary folder for one test, removed with everything
   in it when the test ends, and the whole of a file read or written as one string. */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The bytes of a file, or nothing when it cannot be read.
inline std::string file_contents(const std::string &fullname)
{
    std::ifstream in(fullname, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the file, or empties it, and writes bytes as all it holds.
inline void write_file(const std::string &fullname, const std::string &bytes)
{
    std::ofstream(fullname, std::ios::binary | std::ios::trunc) << bytes;
}

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-files-XXXXXX");
        if (mkdtemp(pattern.data())) root = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &path() const { return root; }
    std::string at(const std::string &relative) const { return root + "/" + relative; }
    void addFile(const std::string &relative, const std::string &contents = "") const
    {
        write_file(at(relative), contents);
    }
    void addFolder(const std::string &relative) const
    {
        std::filesystem::create_directories(at(relative));
    }

private:
    std::string root;
};
