#pragma once

#include <QString>

namespace kvx {
class PageControl;
class StringGridView;
} // namespace kvx

// What the document controller and the renderer need of the main window.
// The main window implements it and hands itself to TVLMain::MainWindow at
// start; without it the document code works on its model and grids alone
// (tests, tools) and simply skips the window's parts.
class TVLMainWindowLink {
public:
    virtual ~TVLMainWindowLink() = default;

    // The page control that holds the track pages.
    virtual kvx::PageControl* TrackPageControl() const = 0;
    // Binds the grid's events to the window's grid handlers and gives it the
    // window's grid context menu; called for every new track page.
    virtual void BindGridEvents(kvx::StringGridView* view) = 0;
    // The simple text of the window's status bar.
    virtual void ShowStatusText(const QString& text) = 0;
    // Large tool-bar pictures for tall rows, small ones otherwise.
    virtual void SetLargeToolBar(bool large) = 0;
};
