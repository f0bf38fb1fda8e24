// SPDX-License-Identifier: GPL-3.0-or-later
// The program that holds a precompiled header for others (cmake/ZolToolkitPch.cmake).
int main()
{
    return 0;
}
