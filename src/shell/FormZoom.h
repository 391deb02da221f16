#pragma once

#include <QDockWidget>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QLabel;
class QSlider;

namespace kvx {
class StringGrid;
class StringGridView;
} // namespace kvx

// A small tool window that shows one cell of a track grid enlarged: its
// colour, its picture and its text with every font size multiplied by the
// zoom factor. It shows the selected cell, or, when "Zelle fixieren." is
// unticked, the cell under the mouse. The main window makes it on first use
// and frees it when it closes.
class TFormZoom : public QDockWidget {
    Q_OBJECT
public:
    explicit TFormZoom(QWidget* owner);

    // Places the window at the right edge of the main window, as the zoom
    // command does on first use.
    void PlaceBeside(const QWidget* mainWindow);

    // Shows the cell of the sender's grid; row or column -1 (or a sender that
    // is no grid) shows no cell but keeps the picture.
    void ShowCell(QObject* sender, int row, int col);
    // Multiplies every font size ("size" ... "<N>pt") in the lines by the
    // zoom factor. A size that is no whole number ends the scaling; the lines
    // done so far stay.
    void ScaleHtmlSizes(QStringList& lines) const;

    void tbZoomFactorChange();
    void cbShowOnlySelectedCellClick();
    void FormResize();

    double ZoomFactor = 2.5;
    const kvx::StringGrid* SourceGrid = nullptr; // not owned
    int ShownRow = 0;
    int ShownCol = 0;
    bool FollowMouse = false;

    kvx::StringGridView* advSgZoom = nullptr;
    QSlider* tbZoomFactor = nullptr;
    QLabel* laZoomFactor = nullptr;
    QLabel* laCellCoord = nullptr;
    QCheckBox* cbShowOnlySelectedCell = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowFactor();

    QPointer<QObject> sourceView_;
};
