#pragma once

#include <QString>

#include <functional>

namespace kvx {
class PageControl;
class StringGridView;
} // namespace kvx

// What the document controller and the renderer need of the main window:
// its page control and three of its services. The main window fills it in
// and hands it to TVLMain::MainWindow at start; what is left empty is
// skipped, so that the document code works on its model and grids alone
// (tests, tools).
struct TVLMainWindowLink {
    // The page control that holds the track pages.
    kvx::PageControl* TrackPages = nullptr;
    // Binds the grid's events to the window's grid handlers and gives it the
    // window's grid context menu; called for every new track page.
    std::function<void(kvx::StringGridView* view)> BindGridEvents;
    // The simple text of the window's status bar: the train line.
    std::function<void(const QString& text)> ShowStatusText;
    // Large tool-bar pictures for tall rows, small ones otherwise.
    std::function<void(bool large)> SetLargeToolBar;
};
