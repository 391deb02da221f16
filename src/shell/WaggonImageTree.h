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
    // Whether the user changed the selection (or removed the picture) since
    // the tree was loaded. Without that, an item keeps its own picture text,
    // also one that names no picture of this library.
    bool Chosen() const { return chosen_; }
    // Selects the picture node of exactly that text; nothing when none matches.
    void Select(const QString& imageFile);
    // Brings the preview and the reset button in line with the selection;
    // a change the user makes counts as his choice.
    void SelectionChanged();
    // Unselects the selected node: the user's choice of no picture.
    void Unselect();

    const TVLWaggon* Waggon() const { return waggon_; }

private:
    void ClearSelection();

    QTreeWidget* tree_;
    QLabel* preview_;
    QPushButton* reset_;
    QSize previewSize_;
    const TVLWaggon* waggon_ = nullptr;
    bool chosen_ = false;   // the user has chosen since
    bool unlisted_ = false; // the item's picture is none of this library's
    int programmatic_ = 0;  // selection changes made here, not by the user
};
