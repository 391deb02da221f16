#pragma once

#include <QString>

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QWidget;
class TVLMain;
class TVLWaggon;

namespace kvxshell {

// "Title" + the controller's version text, trimmed: the caption of a cell dialog.
QString CellDialogCaption(const QString& title, const TVLMain& controller);
// Tool window centred on the screen, as the cell dialogs appear.
void MakeToolDialog(QDialog* dialog);
// A small dialog's frame: a title and a close button, no minimise or
// maximise button (Escape or the close button cancels; tool: a tool window),
// at least as wide as the window manager needs to show the whole caption.
void MakeFixedFrame(QDialog* dialog, bool tool);

// Fills the car dialog's width list for the item (one choice for a short
// car, two for anything else) and selects the item's DiffWidthIndex.
// Each entry carries its TVLDiffWaggonWidth as item data (Qt::UserRole).
bool FillWaggonWidths(QComboBox* comboBox, const TVLWaggon* item);
// The entry whose choice has that XmlIndex; 0 when none matches.
int IndexOfWaggonWidth(QComboBox* comboBox, int widthIndex);

// Fills a list with the names of the pictogram letters (the default order
// when the letters are blank) and selects the first; each entry carries its
// letter as item data (Qt::UserRole, a QString). A failure is logged for
// the controller.
bool GetAllSymbols(const TVLMain& controller, QListWidget* listBox, const QString& letters);

// Replaces a typed station code (or name) in the edit by the name.
bool NormalizeStationEdit(const TVLMain& controller, QLineEdit* edit);

// Fills the list with the train categories of the settings file.
void ReadTrainTypes(TVLMain& controller, QListWidget* listBox);

// Text-fit gauges of the remark and destination editors: the moving mark at
// the text's width (at least the track's widest), green, yellow when the
// destination column narrows, red with a warning when the text is cut; the
// fixed marks at the shrink and cut limits. Width -1 takes the track's
// widest text. The warning may be null.
void PlaceRemarkGauge(TVLMain& controller, QWidget* edit, QWidget* mark, int width, QLabel* warning,
                      QWidget* cutMark, QWidget* shrinkMark);
void UpdateRemarkGauge(TVLMain& controller, QWidget* edit, QWidget* mark, QLabel* warning, QWidget* cutMark,
                       QWidget* shrinkMark);
void PlaceDestinationGauge(TVLMain& controller, QWidget* edit, QWidget* mark, int width, QLabel* warning,
                           QWidget* limitMark);
void UpdateDestinationGauge(TVLMain& controller, QWidget* edit, QWidget* mark, QLabel* warning,
                            QWidget* limitMark);
// The widest line of the memo, trimmed, in its font; -1 without lines.
int MaxLineWidth(QPlainTextEdit* memo);

} // namespace kvxshell
