#pragma once
// A synchronous wait for a page: the window's thread runs a local event loop,
// user input held back, until the web engine answers or a time limit passes.
// Made for the length of each such wait (RAII), nested or not:
// - while one is under way, no message is shown over it and no renderer is
//   checked (RendererWatch): the wait has a time limit of its own, past
//   which it judges the renderer by the watch's rule (RendererProgress);
// - one that lasts longer than kBusyCursorDelay shows the wait cursor, as
//   the windows take no input meanwhile, until the outermost wait ends,
//   however it ends. The usual wait, far shorter, shows nothing.
#include <QtGlobal>

class PageWait
{
public:
    static constexpr int kBusyCursorDelay = 400; // ms

    PageWait();
    ~PageWait();
    PageWait(const PageWait &) = delete;
    PageWait &operator=(const PageWait &) = delete;

    static int underWay();       // waits under way now
    static quint64 endedCount(); // waits ended so far: what spans one learns so
};
