/*
 * Shows one cell of another grid enlarged in a one-cell grid of its own. ShowCell does the
 * copying: it remembers the sender and the coordinates, then takes over colour, hatch, picture and
 * text, with the font sizes multiplied by ZoomFactor. Moving the slider sets a new factor and runs
 * ShowCell again on the remembered cell. The check box flips FollowMouse and leaves the shown cell
 * as it is. An event filter on the zoom grid's viewport keeps the single row as high as the
 * visible area.
 */
#include "shell/FormZoom.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "platform/StringGrid.h"
#include "platform/StringGridView.h"
#include "settings/VLErrorManagement.h"

namespace {

// Factors of the bar positions 1 to 5; the top of the bar is the largest.
constexpr double kFactors[5] = {3.5, 3.0, 2.5, 2.0, 1.5};

} // namespace

TFormZoom::TFormZoom(QWidget* owner) : QDockWidget(owner) {
    setObjectName(QStringLiteral("FormZoom"));
    setWindowTitle(QStringLiteral("Zoom"));
    // Floating, it is a tool window that stays above the main window; it
    // can be docked at the main window's edges.
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);

    auto* client = new QWidget(this);
    auto* outer = new QVBoxLayout(client);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    outer->addLayout(top, 1);

    advSgZoom = new kvx::StringGridView(client);
    advSgZoom->setObjectName(QStringLiteral("advSgZoom"));
    kvx::StringGrid* grid = advSgZoom->Grid();
    grid->SetColCount(1);
    grid->SetRowCount(1);
    grid->SetFixedRows(0);
    grid->SetFixedCols(0);
    grid->SetDefaultColWidth(250);
    grid->SetDefaultRowHeight(125);
    grid->SetRowHeight(0, 125);
    advSgZoom->SetStretchLastColumn(true);
    advSgZoom->SetShowSelection(false);
    top->addWidget(advSgZoom, 1);
    advSgZoom->viewport()->installEventFilter(this);

    tbZoomFactor = new QSlider(Qt::Vertical, client);
    tbZoomFactor->setObjectName(QStringLiteral("tbZoomFactor"));
    tbZoomFactor->setRange(1, 5);
    tbZoomFactor->setPageStep(1);
    // Position 1 at the top.
    tbZoomFactor->setInvertedAppearance(true);
    // Position 3 is kFactors[2] = 2.5, the value ZoomFactor gets below. This must come before the
    // connect: the slot reaches ShowFactor, which writes to laZoomFactor, and that label does not
    // exist yet.
    tbZoomFactor->setValue(3);
    tbZoomFactor->setToolTip(QStringLiteral("Zoomfaktor"));
    top->addWidget(tbZoomFactor);

    auto* paBottom = new QWidget(client);
    paBottom->setObjectName(QStringLiteral("paBottom"));
    auto* bottom = new QVBoxLayout(paBottom);
    laZoomFactor = new QLabel(paBottom);
    laZoomFactor->setObjectName(QStringLiteral("laZoomFactor"));
    laZoomFactor->setAlignment(Qt::AlignCenter);
    laCellCoord = new QLabel(QStringLiteral("Zelle: -/-"), paBottom);
    laCellCoord->setObjectName(QStringLiteral("laCellCoord"));
    laCellCoord->setAlignment(Qt::AlignCenter);
    cbShowOnlySelectedCell = new QCheckBox(QStringLiteral("Zelle fixieren."), paBottom);
    cbShowOnlySelectedCell->setObjectName(QStringLiteral("cbShowOnlySelectedCell"));
    // Ticked goes with FollowMouse = false below. The slot hangs on clicked, which setChecked does
    // not emit, so the two start values have to be kept in step by hand.
    cbShowOnlySelectedCell->setChecked(true);
    bottom->addWidget(laZoomFactor);
    bottom->addWidget(laCellCoord);
    bottom->addWidget(cbShowOnlySelectedCell);
    outer->addWidget(paBottom);
    setWidget(client);

    connect(tbZoomFactor, &QSlider::valueChanged, this, &TFormZoom::tbZoomFactorChange);
    connect(cbShowOnlySelectedCell, &QCheckBox::clicked, this, &TFormZoom::cbShowOnlySelectedCellClick);

    ZoomFactor = 2.5;
    FollowMouse = false;
    ShowFactor();
}

void TFormZoom::PlaceBeside(const QWidget* mainWindow) {
    // Found by the object name given in the constructor. If the names differ, the panel's height
    // silently drops out of the size.
    const QWidget* bottomPanel = findChild<QWidget*>(QStringLiteral("paBottom"));
    resize(tbZoomFactor->sizeHint().width() + 300,
           (bottomPanel ? bottomPanel->sizeHint().height() : 0) + 150);
    if (mainWindow) {
        const QRect frame = mainWindow->frameGeometry();
        // The resize above has to come first, as the own width is needed here. A main window at
        // left 100 with width 1000 and an own width of 340 give 100 + 1000 - 340 - 27 = 733.
        move(frame.left() + frame.width() - frameGeometry().width() - 27, frame.top() + 81);
    }
}

void TFormZoom::ShowFactor() {
    laZoomFactor->setText(QStringLiteral("Vergrösserung:  x") + QString::number(ZoomFactor, 'f', 2));
}

void TFormZoom::ShowCell(QObject* sender, int row, int col) {
    try {
        const auto* view = qobject_cast<const kvx::StringGridView*>(sender);
        SourceGrid = view ? view->Grid() : nullptr;
        // Unlike the plain SourceGrid pointer, this one turns null when the view is destroyed. A
        // later slider move then passes null and SourceGrid is reset before it is read.
        sourceView_ = view ? sender : nullptr;
        ShownRow = row;
        ShownCol = col;
        ShowFactor();
        if (row == -1 || col == -1 || !SourceGrid) {
            laCellCoord->setText(QStringLiteral("Zelle: -/-"));
            return;
        }
        // Columns count from 1 and grid row 2 counts as 1: column 7, row 5 reads "Zelle: 8/4".
        laCellCoord->setText(QStringLiteral("Zelle: ") + QString::number(col + 1) + u'/' +
                             QString::number(row - 1));
        kvx::StringGrid* zoom = advSgZoom->Grid();
        const kvx::CellStyle& style = SourceGrid->Style(col, row);
        zoom->SetColor(0, 0, style.background);
        zoom->SetHatch(0, 0, style.hatch);
        if (const kvx::CellPicture* picture = SourceGrid->Picture(col, row)) {
            // Its see-through parts stay see-through, as the grid draws
            // them: the class bars' key colour is no colour of the car.
            kvx::CellPicture shown = *picture;
            // These changes go to the local copy, so the source grid's picture keeps its own
            // layout.
            shown.stretch = true;
            shown.margin = 1;
            shown.alignment = Qt::AlignCenter;
            zoom->SetPicture(0, 0, shown);
        } else {
            // Otherwise the picture of the cell shown before would stay with the new text.
            zoom->RemovePicture(0, 0);
        }
        QStringList lines = SourceGrid->Cell(col, row).split(QStringLiteral("\r\n"));
        // A text that ends in a line break splits into a last empty entry. The loop below ends
        // each line with a break again, so keeping that entry would add a blank line.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        ScaleHtmlSizes(lines);
        QString text;
        for (const QString& line : lines)
            text += line + QStringLiteral("\r\n");
        zoom->SetCell(0, 0, text);
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\FormZoom", "TFormZoom::ShowCell", &e);
        // The window keeps what it showed.
    }
}

// A plain text search, not a parser: "size", the next quote, the next "pt", and the number between
// them. Results are cut to whole points: at factor 2.5, size="8pt" becomes 20pt and "9pt" becomes
// 22pt.
void TFormZoom::ScaleHtmlSizes(QStringList& lines) const {
    for (QString& line : lines) {
        qsizetype from = 0;
        for (;;) {
            const qsizetype size = line.indexOf(QStringLiteral("size"), from);
            if (size < 0)
                break;
            const qsizetype quote = line.indexOf(u'"', size);
            if (quote < 0)
                break;
            const qsizetype pt = line.indexOf(QStringLiteral("pt"), quote + 1);
            if (pt < 0)
                break;
            bool ok = false;
            const int points = line.mid(quote + 1, pt - quote - 1).toInt(&ok);
            if (!ok)
                return; // the lines scaled so far stay
            const QString scaled = QString::number(static_cast<int>(std::trunc(points * ZoomFactor)));
            line.replace(quote + 1, pt - quote - 1, scaled);
            // Goes on behind the new number and the two letters of "pt", so no size is scaled
            // twice.
            from = quote + 1 + scaled.size() + 2;
        }
    }
}

void TFormZoom::tbZoomFactorChange() {
    const int position = tbZoomFactor->value();
    ZoomFactor = position >= 1 && position <= 5 ? kFactors[position - 1] : 2.5;
    // If the source view is gone, this passes null: the factor label changes and the cell label
    // goes to "-/-".
    ShowCell(sourceView_, ShownRow, ShownCol);
}

void TFormZoom::cbShowOnlySelectedCellClick() {
    FollowMouse = !cbShowOnlySelectedCell->isChecked();
}

void TFormZoom::FormResize() {
    if (!advSgZoom)
        return;
    // The one cell fills the window.
    const int height = std::max(1, advSgZoom->viewport()->height());
    // Row 0 got a height of its own in the constructor, so it is set along with the default.
    advSgZoom->Grid()->SetDefaultRowHeight(height);
    advSgZoom->Grid()->SetRowHeight(0, height);
}

bool TFormZoom::eventFilter(QObject* watched, QEvent* event) {
    // The zoom grid is laid out after the window: its own size counts.
    if (advSgZoom && watched == advSgZoom->viewport() && event->type() == QEvent::Resize)
        FormResize();
    // The resize is only watched here and goes on to the viewport.
    return QDockWidget::eventFilter(watched, event);
}
