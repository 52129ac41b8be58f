// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "render/canvasspans.h"

namespace CanvasPrivate {

#ifdef KANTORA_WIDE_STORES
bool wideStoresAvailable()
{
    __builtin_cpu_init(); // this runs among the static initialisers
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
}
#else
bool wideStoresAvailable()
{
    return false;
}
#endif

bool g_wideStores = wideStoresAvailable();

} // namespace CanvasPrivate

bool CanvasPrivate::setWideStores(bool on)
{
    g_wideStores = on && wideStoresAvailable();
    return g_wideStores;
}
