#pragma once

#include <QSize>
#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;
class TVLWaggon;

// The picture tree of the graphic library as the picture and car dialogs show
// it: a root node per picture folder (car pictures for a car, locomotive
// pictures for anything else) with a child per EPS picture, a preview of the
// selected picture and the "Grafik entfernen" button's enabled state.
class TWaggonImageTree {
public:
    TWaggonImageTree(QTreeWidget* tree, QLabel* preview, QPushButton* resetButton, QSize previewSize);

    // Loads the tree for the item and selects its current picture.
    void Load(const TVLWaggon* item);
    // "folder\picture" of the selected picture node; empty for none or a folder.
    QString SelectedImageFile() const;
    // Selects the picture node of exactly that text; nothing when none matches.
    void Select(const QString& imageFile);
    // Brings the preview and the reset button in line with the selection.
    void SelectionChanged();
    // Unselects the selected node.
    void Unselect();

    const TVLWaggon* Waggon() const { return waggon_; }

private:
    QTreeWidget* tree_;
    QLabel* preview_;
    QPushButton* reset_;
    QSize previewSize_;
    const TVLWaggon* waggon_ = nullptr;
};
