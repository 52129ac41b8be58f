#pragma once

// Watches the main window's handlers from outside, for tests: which handler ran, and each frame
// drawn. The product window has none.
class HandlerObserver
{
public:
    virtual void handlerRan(const char *name) = 0;
    virtual void frameDrawn() = 0;

protected:
    ~HandlerObserver() = default;
};
