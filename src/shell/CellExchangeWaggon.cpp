/*
 * Carries one car's data between the car dialog and the document, and runs the same dialog for a
 * range of marked cars. TransferWaggon either fills the dialog from the item at a cell or writes
 * back the fields that differ from what filling would have shown. Both directions therefore share
 * the helpers at the top, and a change to how a field is shown must reach the comparison too.
 * EditMarkedWaggons opens the dialog itself and gives one destination, and where wanted one
 * picture and one width, to each marked car. Both refresh the train's grid row after writing.
 */
#include "shell/CellExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

#include "document/CellWalk.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "platform/Ui.h"
#include "settings/FormationCodes.h"
#include "settings/VLConfigurationData.h"
#include "shell/CellDialogSupport.h"
#include "shell/FormEditWagon.h"

namespace {

// The entry of the dialog's class list that a stored class text selects;
// a text of none of the codes selects "weitere Wagenkategorien".
int ClassEntryOf(const QString& type) {
    // The search compares addresses, not codes. A class that is not in the list yields the list's
    // size: with five entries the result is 5, one past the last.
    const auto& entries = FormationCodes::DialogClasses();
    const CarClassCode* cls = FormationCodes::CarClassOf(type, ClassReading::CarDialog);
    return int(std::find(entries.begin(), entries.end(), cls) - entries.begin());
}

// A text the box does not offer falls back to entry 0. The write path asks the same question, so
// such a text counts as unchanged until the user picks another entry.
int IndexOfText(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text, Qt::MatchExactly);
    return index < 0 ? 0 : index;
}

// The entry's data carries both the width's index and its value. The index is stored for both
// kinds of car, the value only in the field that fits the car's length; the other field keeps what
// it had. Without a current entry nothing is written.
void SetWidthFromEntry(TVLWaggon& item, QComboBox* widths) {
    const int index = widths->currentIndex();
    if (index < 0)
        return;
    const auto width = widths->itemData(index).value<TVLDiffWaggonWidth>();
    item.DiffWidthIndex = width.XmlIndex;
    if (item.Length == 1)
        item.SizeWagonShortWidth = width.Width;
    else
        item.SizeWagonLongWidth = width.Width;
}

// Translates the shown names back into letters in list order, so the order on screen becomes the
// order in the stored text.
QString LettersOf(QListWidget* list) {
    QString letters;
    for (int i = 0; i < list->count(); ++i)
        letters += TVLMain::SymbolLetterOf(list->item(i)->text());
    return letters;
}

// The result is compared as a whole list, so moving an entry counts as a change just as adding or
// removing one does.
QStringList NamesIn(const QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// The pictogram letters a list shows for a stored text: trimmed and, beyond
// four, in their configured order; blanks are no pictograms, nor is the
// upper half's "U", which ticks the running-day box instead.
QString ShownLetters(const QString& letters, bool upperHalf) {
    // The limit of four counts inner blanks and the "U" as well: "AB U" has four characters and
    // keeps its order, while "ABC U" has five and is sorted. For the upper half " U" trims to "U"
    // and leaves nothing to show.
    const QString trimmed = letters.trimmed();
    const QString ordered = trimmed.size() > 4 ? TVLMain::SortSymbolsByPriority(trimmed) : trimmed;
    QString shown;
    for (QChar letter : ordered) {
        if (letter != u' ' && !(upperHalf && letter == u'U'))
            shown += letter;
    }
    return shown;
}

// Gives the names that filling puts into a list for this text. The write path holds them against
// NamesIn to find out whether the user touched the list.
QStringList ShownNames(const QString& letters, bool upperHalf) {
    QStringList names;
    for (QChar letter : ShownLetters(letters, upperHalf))
        names << TVLMain::SymbolNameOf(letter);
    return names;
}

// The dialog shows the two regional classes with a lower car half and
// without a number, the others without a lower half.
bool IsRegional(const TVLWaggon& item) {
    return FormationCodes::CarClassOf(item.Type, ClassReading::CarDialog)->TwoDeck;
}

// Two stored signs tick the box: the limitation flag, or a "U" among the upper pictograms even
// when the flag is off.
bool ShownDaily(const TVLWaggon& item) {
    return item.TrainLimit().UseLimitation || item.Symbols.trimmed().contains(u'U');
}

} // namespace

namespace kvxshell {

// A mode that is neither of the two directions is no failure and returns true, as does a finished
// transfer in either direction. False means that there is no dialog or that an exception was
// caught and reported.
bool TransferWaggon(TVLMain& controller, int mode, kvx::StringGrid* grid, TFormEditWagon* dialog, int row,
                    int col) {
    if (mode != TVLMain::DialogToModel && mode != TVLMain::ModelToDialog)
        return true;
    if (!dialog)
        return false;
    try {
        dialog->RefreshSortings();
        // The remembered sorting is a position in the sorting box, so it is checked against the
        // entries present now. A position out of range leaves the list of all pictograms as it is.
        if (controller.lastsort >= 0 && controller.lastsort < dialog->comboBoxSortAllItems->count())
            kvxshell::GetAllSymbols(controller, dialog->lbAllItems,
                                    dialog->comboBoxSortAllItems->itemData(controller.lastsort).toString());
        kvxcells::ForEachItemAtCell(controller, row, col, [&](TVLTrain& train, TVLWaggon& item) {
            if (mode == TVLMain::ModelToDialog) {
                // The entries are appended further down, so without emptying both lists a second
                // filling would show each pictogram twice.
                dialog->lbWagonItems->clear();
                dialog->lbRegioItems->clear();
                dialog->LoadWaggonImageList(&item);
                dialog->eDestStation->setText(item.DiffDest());
                dialog->eWagonNr->setText(item.No);
                kvxshell::FillWaggonWidths(dialog->cbWaggonWidth, &item);
                dialog->cbCheckDaily->setChecked(ShownDaily(item));
                dialog->cbFrom->setCurrentIndex(IndexOfText(dialog->cbFrom, item.getFromWeekdayName()));
                dialog->cbAndOr->setCurrentIndex(IndexOfText(dialog->cbAndOr, item.TrainLimit().AndOr));
                dialog->cbTo->setCurrentIndex(IndexOfText(dialog->cbTo, item.getToWeekdayName()));
                dialog->cbWaggonClass->setCurrentIndex(ClassEntryOf(item.Type));
                // The car keeps its own pictogram texts until OK writes what
                // the user changed in the lists, so a cancelled dialog
                // changes nothing.
                for (QChar letter : ShownLetters(item.Symbols, true)) {
                    // Passing the list as parent appends the entry and makes the list its owner,
                    // so nothing here deletes it. The letter travels with the entry as user data.
                    auto* entry = new QListWidgetItem(TVLMain::SymbolNameOf(letter), dialog->lbWagonItems);
                    entry->setData(Qt::UserRole, QString(letter));
                }
                for (QChar letter : ShownLetters(item.SymbolsRegio(), false)) {
                    auto* entry = new QListWidgetItem(TVLMain::SymbolNameOf(letter), dialog->lbRegioItems);
                    entry->setData(Qt::UserRole, QString(letter));
                }
                // The dialog remembers the cell it was filled from, together with its grid.
                dialog->CellGrid = grid;
                dialog->CellRow = row;
                dialog->CellCol = col;
                return false;
            }
            // OK writes what the user changed and nothing else: a stored
            // text the dialog shows in its own words ("1.Kl" as "1. Klasse",
            // no connector as "bis", pictograms re-ordered) stays as it was
            // until the user picks something else for it.
            // What the dialog showed follows the stored class, not the one
            // chosen now.
            const bool regional = IsRegional(item);
            if (dialog->eDestStation->text() != item.DiffDest())
                item.SetDiffDest(dialog->eDestStation->text());
            // For a regional class an empty field counts as unchanged, so a stored number that the
            // dialog does not show survives OK.
            if (dialog->eWagonNr->text() != (regional ? QString() : item.No))
                item.SetNo(dialog->eWagonNr->text());
            // A picture this library lacks stays until the user chooses.
            if (dialog->PictureChosen() || !dialog->GetSelectedImageFile().isEmpty())
                item.SetImageFile(dialog->GetSelectedImageFile());
            // The stored width index is looked up in the box again and compared as a position; the
            // width fields are touched only when the user picked another entry.
            if (dialog->cbWaggonWidth->currentIndex() !=
                kvxshell::IndexOfWaggonWidth(dialog->cbWaggonWidth, item.DiffWidthIndex))
                SetWidthFromEntry(item, dialog->cbWaggonWidth);
            // Worked out before anything below is written, because ShownDaily reads both the
            // limitation and the pictogram text. The result is kept since the pictogram step needs
            // it after the limitation has already been changed.
            const bool limitChanged =
                dialog->cbCheckDaily->isChecked() != ShownDaily(item) ||
                dialog->cbFrom->currentIndex() != IndexOfText(dialog->cbFrom, item.getFromWeekdayName()) ||
                dialog->cbAndOr->currentIndex() != IndexOfText(dialog->cbAndOr, item.TrainLimit().AndOr) ||
                dialog->cbTo->currentIndex() != IndexOfText(dialog->cbTo, item.getToWeekdayName());
            if (limitChanged) {
                // One difference writes all four values. A connector that was stored empty and
                // shown as the first entry is then stored as that entry's text.
                item.SetLimitFrom(dialog->cbFrom->currentText());
                item.SetAndOr(dialog->cbAndOr->currentText());
                item.SetLimitTo(dialog->cbTo->currentText());
                item.SetUseLimitation(dialog->cbCheckDaily->isChecked());
            }
            const int classIndex = dialog->cbWaggonClass->currentIndex();
            const auto& classes = FormationCodes::DialogClasses();
            // An entry behind the coded classes has no code to store, so choosing it leaves the
            // type as it is. The upper bound also keeps the access below inside the list.
            if (classIndex >= 0 && classIndex < int(classes.size()) &&
                classIndex != ClassEntryOf(item.Type)) {
                const CarClassCode* chosen = classes[size_t(classIndex)];
                item.SetType(QString(chosen->Code));
                // A negative side means that the class prescribes none, and the car keeps its
                // alignment.
                if (chosen->DialogSide >= 0)
                    item.WaggonAlign = chosen->DialogSide;
            }
            // The running-day placeholder " U" belongs to the upper
            // pictograms: either change writes both.
            if (limitChanged || NamesIn(dialog->lbWagonItems) != ShownNames(item.Symbols, true)) {
                // The shown list leaves out the "U", so this first write drops the placeholder. It
                // comes back below only when the box is ticked and both day boxes stand on their
                // first entry: a list giving "AB" is then stored as "AB U".
                item.SetSymbols(LettersOf(dialog->lbWagonItems));
                if (dialog->cbCheckDaily->isChecked() && dialog->cbFrom->currentIndex() == 0 &&
                    dialog->cbTo->currentIndex() == 0) {
                    item.SetSymbols(item.Symbols + QStringLiteral(" U"));
                    item.SetPlaceholder(QStringLiteral("U"));
                    // This branch is also reached when only the pictograms changed. A car whose
                    // box was ticked by its "U" alone gets its limitation flag here.
                    item.SetUseLimitation(true);
                } else {
                    item.SetPlaceholder(QString());
                }
            }
            // For a class without a lower half an empty list counts as unchanged, so stored lower
            // letters are not wiped by an OK that never showed them.
            if (NamesIn(dialog->lbRegioItems) !=
                (regional ? ShownNames(item.SymbolsRegio(), false) : QStringList()))
                item.SetSymbolsRegio(LettersOf(dialog->lbRegioItems));
            // Comes after the last setter, so that the row is built from the finished car.
            controller.RefreshTrainRow(grid, &train, row);
            return true;
        });
        return true;
    } catch (const std::exception& e) {
        // Nothing is rolled back: fields written before the exception keep their new values.
        controller.ExchangeFailed(mode, "TVLMain::TransferWaggon", __LINE__, e);
        return false;
    }
}

// Both column bounds are inclusive. The first one is a reference and is moved when it lies before
// the train, so the caller sees the corrected value. True is returned only after OK has been
// written.
bool EditMarkedWaggons(TVLMain& controller, TFormEditWagon* dialog, kvx::PageControl* pageControl, int& row,
                       int& lastCol, int& firstCol) {
    if (!dialog) {
        kvx::ui().Error(QStringLiteral("Fehler beim Erstellen der Maske."));
        return false;
    }
    bool result = false;
    try {
        TVLTrack* track = controller.ActiveTrack(pageControl);
        if (!track) {
            kvx::ui().Error(QStringLiteral("Fehler beim Ermitteln des Gleises."));
            dialog->EnableWaggonFields();
            return false;
        }
        pageControl->SetActivePageIndex(pageControl->ActivePageIndex());
        kvx::StringGrid* grid = controller.ActiveGrid(pageControl);
        // The train hangs on the grid as the object link of column 0 in its row; without grid or
        // link there is nothing to edit.
        TVLTrain* train = grid ? grid->ObjectLink(0, row).As<TVLTrain>() : nullptr;
        if (!train) {
            kvx::ui().Error(QStringLiteral("Fehler beim Ermitteln des Zugs."));
            dialog->EnableWaggonFields();
            return false;
        }
        // Columns before the train hold none of its items: with a train that begins at column 3, a
        // mark from 1 to 6 is handled as 3 to 6.
        if (firstCol < train->TrainBeginIndex)
            firstCol = train->TrainBeginIndex;
        // The first item decides whether the dialog opens at all, since it supplies the widths and
        // the pictures. If it is no car, the call ends without a message.
        TVLWaggon* first = train->ItemAtColumn(firstCol);
        if (!first || !first->IsWaggon) {
            dialog->EnableWaggonFields();
            return false;
        }
        std::vector<TVLWaggon*> marked;
        // An item can answer for more than one column, so it is taken only at its own: one with
        // GridCol 5 that is also found at column 6 enters the list once. The pointers are used
        // again after the dialog closes and must stay valid until then.
        for (int col = firstCol; col <= lastCol; ++col) {
            if (TVLWaggon* item = train->ItemAtColumn(col); item && item->GridCol == col)
                marked.push_back(item);
        }
        // The first destination found, in column order, stands for the whole range. OK writes the
        // edit's text to each marked car, also to those that had another destination.
        for (TVLWaggon* item : marked) {
            if (!item->DiffDest().isEmpty()) {
                dialog->eDestStation->setText(item->DiffDest());
                break;
            }
        }
        kvxshell::FillWaggonWidths(dialog->cbWaggonWidth, first);
        dialog->LoadWaggonImageList(first);
        dialog->DisableWaggonFields();
        dialog->cbChangeWaggonLengths->setVisible(true);
        // Tag is set to 2 beforehand, so closing the dialog by a way that does not set it to 1
        // writes nothing.
        dialog->Tag = 2;
        kvx::ui().ExecDialog(*dialog);
        dialog->cbChangeWaggonLengths->setVisible(false);
        if (dialog->Tag == 1) {
            const QString picture = dialog->GetSelectedImageFile();
            for (TVLWaggon* item : marked) {
                item->SetDiffDest(dialog->eDestStation->text());
                // The width is taken over only on request. Each car's own length then decides
                // which width field receives it, so short and long cars may be marked together.
                if (dialog->cbChangeWaggonLengths->isChecked())
                    SetWidthFromEntry(*item, dialog->cbWaggonWidth);
                // An empty picture is written only when the user chose to have none; otherwise
                // each car keeps its own.
                if (!picture.isEmpty() || dialog->PictureChosen())
                    item->SetImageFile(picture);
            }
            controller.RefreshTrainRow(grid, train, row);
            result = true;
        }
    } catch (const std::exception& e) {
        controller.ExchangeFailed(TVLMain::DialogToModel, "TVLMain::EditMarkedWaggons", __LINE__, e);
        result = false;
    }
    // OK, cancel and a caught exception all come through here, so the fields locked for the range
    // are open again for the next single car.
    dialog->EnableWaggonFields();
    return result;
}

} // namespace kvxshell
