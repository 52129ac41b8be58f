// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

// Watches the main window's handlers from outside, for tests: which handler ran, each frame a
// change asked for, and each frame drawn and shown (changes faster than the screen refreshes
// share one). The product window has none.
class HandlerObserver
{
public:
    virtual void handlerRan(const char *name) = 0;
    virtual void frameDrawn() = 0;
    virtual void frameShown() = 0;

protected:
    ~HandlerObserver() = default;
};
