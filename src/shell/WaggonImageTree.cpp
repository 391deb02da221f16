/*
 * Fills a two-level tree with folder and picture names from disk and keeps the preview, the reset
 * button and the user's choice in step with the selection. Load rebuilds the tree and restores the
 * item's picture; after that, selection changes have to be reported to SelectionChanged. The
 * programmatic_ counter is shared by these methods: while it is above zero, a change does not
 * count as the user's. The widgets and the item are held as plain pointers and not deleted here.
 */
#include "shell/WaggonImageTree.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

#include "document/VLWaggon.h"
#include "platform/Exception.h"
#include "poster/VLEPS.h"

TWaggonImageTree::TWaggonImageTree(QTreeWidget* tree, QLabel* preview, QPushButton* resetButton,
                                   QSize previewSize)
    : tree_(tree), preview_(preview), reset_(resetButton), previewSize_(previewSize) {
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setFixedSize(previewSize_);
}

void TWaggonImageTree::Load(const TVLWaggon* item) {
    // The counter nests: Load raises it to 1, Select to 2 and ClearSelection to 3, so an inner
    // method's end does not lift the outer one's protection.
    ++programmatic_;
    waggon_ = item;
    tree_->clear();
    const QString base =
        item && item->IsWaggon ? TVLEPS::getWaggonImagePath() : TVLEPS::getTractionUnitImagePath();
    const QDir baseDir(base);
    for (const QFileInfo& folder : baseDir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort)) {
        const QString name = folder.fileName();
        auto* node = new QTreeWidgetItem(tree_, QStringList(name));
        // The name is appended without a separator, so base must already end with one.
        const QDir pictures(base + name);
        for (const QFileInfo& file : pictures.entryInfoList(QDir::Files, QDir::NoSort)) {
            // The upper-case comparison also accepts ".eps". Only the last suffix is dropped:
            // "a.b.eps" is listed as "a.b".
            if (file.filePath().toUpper().contains(QStringLiteral(".EPS")))
                new QTreeWidgetItem(node, QStringList(file.completeBaseName()));
        }
    }
    // Both flags are reset before Select, because the SelectionChanged it calls reads them.
    chosen_ = false;
    unlisted_ = false;
    Select(item ? item->ImageFile() : QString());
    // A picture the tree does not list can still be removed.
    unlisted_ = item && !item->ImageFile().isEmpty() && SelectedImageFile().isEmpty();
    reset_->setEnabled(reset_->isEnabled() || unlisted_);
    --programmatic_;
}

QString TWaggonImageTree::SelectedImageFile() const {
    const QTreeWidgetItem* node = tree_->currentItem();
    if (!node || !node->isSelected() || !node->parent())
        return {};
    return node->parent()->text(0) + u'\\' + node->text(0);
}

// The comparison is exact, including case. Without a match the tree ends up with no selection, and
// SelectionChanged still runs to clear the preview.
void TWaggonImageTree::Select(const QString& imageFile) {
    ++programmatic_;
    ClearSelection();
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* folder = tree_->topLevelItem(i);
        for (int j = 0; j < folder->childCount(); ++j) {
            QTreeWidgetItem* node = folder->child(j);
            if (folder->text(0) + u'\\' + node->text(0) == imageFile) {
                tree_->setCurrentItem(node);
                node->setSelected(true);
                SelectionChanged();
                --programmatic_;
                return;
            }
        }
    }
    SelectionChanged();
    --programmatic_;
}

void TWaggonImageTree::ClearSelection() {
    ++programmatic_;
    tree_->clearSelection();
    tree_->setCurrentItem(nullptr);
    --programmatic_;
}

void TWaggonImageTree::Unselect() {
    ClearSelection();
    // Set by hand, since ClearSelection holds the counter above zero and its change would not
    // count as a choice.
    chosen_ = true;
}

void TWaggonImageTree::SelectionChanged() {
    if (programmatic_ == 0)
        chosen_ = true;
    QTreeWidgetItem* node = tree_->currentItem();
    if (!node || !node->isSelected() || node->childCount() > 0 || !node->parent()) {
        preview_->clear();
        // With no picture selected, the button stays usable only for an unlisted picture the user
        // has not yet decided about.
        reset_->setEnabled(unlisted_ && !chosen_);
        return;
    }
    const QString file = TVLEPS::findCellImage(waggon_, SelectedImageFile());
    if (file.isEmpty()) {
        ClearSelection();
        preview_->clear();
        reset_->setEnabled(true);
        return;
    }
    QImageReader reader(file);
    QImage image = reader.read();
    // A missing picture ("notfound.bmp" outside the library) shows nothing;
    // the choice itself stays valid.
    if (image.isNull()) {
        preview_->clear();
        reset_->setEnabled(true);
        return;
    }
    // A larger picture is stretched to exactly the preview size without keeping its proportions; a
    // smaller one keeps its size.
    if (image.width() > previewSize_.width() || image.height() > previewSize_.height())
        image = image.scaled(previewSize_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    preview_->setPixmap(QPixmap::fromImage(image));
    reset_->setEnabled(true);
}
