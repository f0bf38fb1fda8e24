// SPDX-License-Identifier: GPL-3.0-or-later
/* The least photo grid: hidden until its drag list shows it, and refreshed with the list. */
#include "ui/widgets/PhotoGridComponent.h"

PhotoGridComponent::PhotoGridComponent(t_object *d, t_object *c, t_object *v)
    : draglist(d), client(c), view(v)
{
    setVisible(false);
}

void PhotoGridComponent::refresh()
{
    ++refreshes;
    repaint();
}
