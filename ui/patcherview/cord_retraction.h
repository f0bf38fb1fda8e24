// SPDX-License-Identifier: GPL-3.0-or-later
/* Left empty: a released cord now retracts and frees itself through its own animation
   (jpatchline_release). The canvas header still holds an unused pointer to this type; both go
   with the next change to that header, which most of the view is built from. */
#pragma once

class CordRetraction {};
