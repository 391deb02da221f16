/*
 * Exchanges the multi-line cell blocks, name with remarks and destination with via stations,
 * between their dialogs and the trains at a row. Clipboard modes are handed to kvxcells before the
 * dialog is looked at; the two dialog modes walk the trains here. Before writing, the dialog is
 * compared with what it would show for the stored train, and an equal block is left alone, so
 * opening a dialog and confirming it changes nothing. The fill and compare steps must therefore
 * follow the same rules for order and trimming.
 */
#include "shell/CellExchange.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "document/CellWalk.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "settings/VLErrorManagement.h"
#include "shell/FormEditDestStation.h"
#include "shell/FormRefers.h"

namespace {

// Lines ended by a line feed; the text after the last one is not a line.
QStringList EndedLines(const QString& text) {
    // Splitting always gives at least one piece, so removing the last is valid for an empty text
    // too. "a\nb\n" gives a and b, "a\nb" gives only a, and an empty text gives no lines.
    QStringList lines = text.split(u'\n');
    lines.removeLast();
    return lines;
}

QString WithoutLeadingBlanks(const QString& text) {
    int i = 0;
    // A carriage return is itself a space character, so it needs its own test to stop the loop
    // there. Tabs and other control characters are skipped: a tab, a blank and "x" become "x". A
    // text of nothing but blanks becomes empty.
    while (i < text.size() && (text[i].isSpace() || text[i].category() == QChar::Other_Control) &&
           text[i] != u'\r')
        ++i;
    return text.mid(i);
}

// The five remark entries of the dialog for a train: the first five lines,
// each without the blanks at its start.
QStringList ShownRemarks(const TVLTrain& train) {
    // The result always has five entries, padded with empty ones, so it can be indexed without a
    // check and compared with the five edits as a whole. Filling and comparing both use it, which
    // keeps them in step.
    const QStringList lines = train.Anno.split(u'\n');
    QStringList shown;
    for (int i = 0; i < 5; ++i)
        shown << (i < lines.size() ? WithoutLeadingBlanks(lines[i]) : QString());
    return shown;
}

// The destination block as the dialog shows it for a train: which layout,
// and the texts of its fields (the via lines as the dialog tidies them).
bool DestinationShown(const TVLTrain& train, const TFormEditDestStation& dialog) {
    // Collects the texts in the order given, which must be the order in which DestVia stores them.
    const auto edits = [](std::initializer_list<QLineEdit*> fields) {
        QStringList texts;
        for (QLineEdit* field : fields)
            texts << field->text();
        return texts;
    };
    // The layout is compared along with the texts: ticking or clearing one of the boxes counts as
    // a change even if every field reads the same.
    const bool second = dialog.cbSecondDest->isChecked();
    const bool fourParts = dialog.cbThirdFourthDest->isChecked();
    // The second-destination flag is tested first, as it is when filling. A stored list with fewer
    // than four entries can never equal the four field texts, so it counts as changed; entries
    // beyond the fourth are ignored.
    if (train.SecondDestination)
        return second && !fourParts &&
               edits({dialog.eRange1, dialog.eSecondDestStation_1, dialog.eRange2,
                      dialog.eSecondDestStation_2}) == train.DestVia.mid(0, 4);
    if (train.ThirdFourthDestination) {
        QStringList texts;
        for (QLineEdit* field : dialog.FourPartEdits())
            texts << field->text();
        return fourParts && !second && texts == train.DestVia.mid(0, 8);
    }
    // Both sides go through ViaText, so a difference that its tidying removes is not taken for an
    // edit by the user.
    return !second && !fourParts && dialog.eDestStation->text() == train.Dest &&
           dialog.ViaText(dialog.Memo1->toPlainText().split(u'\n')) == dialog.ViaText(train.DestVia);
}

} // namespace

namespace kvxshell {

bool TransferRefers(TVLMain& controller, int mode, kvx::StringGrid* grid, TFormRefers* dialog, int row,
                    int col) {
    // The modes are treated as one run of numbers from DialogToModel to CutCellBlock; a mode
    // outside it is ignored and counts as success. A new mode would have to lie within these ends
    // to be handled.
    if (mode < TVLMain::DialogToModel || mode > TVLMain::CutCellBlock)
        return true;
    // Must stay ahead of the null check, because the clipboard modes work without a dialog.
    if (mode != TVLMain::DialogToModel && mode != TVLMain::ModelToDialog)
        return kvxcells::RefersBlockClipboard(controller, mode, grid, row, col);
    if (!dialog)
        return false;
    try {
        kvxcells::ForEachTrainAtRow(controller, row, [&](TVLTrain& train) {
            switch (mode) {
            case TVLMain::ModelToDialog: {
                dialog->eTrainname->setText(train.Name);
                const QStringList shown = ShownRemarks(train);
                QLineEdit* entries[] = {dialog->eEntry1, dialog->eEntry2, dialog->eEntry3, dialog->eEntry4,
                                        dialog->eEntry5};
                for (int i = 0; i < 5; ++i)
                    entries[i]->setText(shown[i]);
                // The raw data box shows only lines closed by a line feed, and nothing typed there
                // is read when writing back.
                dialog->mRawData->setPlainText(EndedLines(train.AnnoRawData).join(u'\n'));
                dialog->CellCol = col;
                dialog->CellRow = row;
                break;
            }
            case TVLMain::DialogToModel: {
                // Name and remarks the user left as shown stay as stored:
                // writing them back would end the last line with a line feed
                // and drop the lines beyond the fifth.
                QStringList typed;
                for (QLineEdit* entry :
                     {dialog->eEntry1, dialog->eEntry2, dialog->eEntry3, dialog->eEntry4, dialog->eEntry5})
                    typed << entry->text();
                // The name is compared exactly, the remarks in their shown form. With a stored
                // first line "  late", the edit shows "late" and still counts as unchanged, so the
                // two blanks are kept. Leaving here also skips the redraw.
                if (dialog->eTrainname->text() == train.Name && typed == ShownRemarks(train))
                    break;
                train.SetName(dialog->eTrainname->text());
                QString anno;
                // Each entry adds a line, empty ones included, so the entries keep their
                // positions: "a", "", "b", "", "" becomes "a\n\nb\n\n\n" before the cleaning.
                for (QLineEdit* entry :
                     {dialog->eEntry1, dialog->eEntry2, dialog->eEntry3, dialog->eEntry4, dialog->eEntry5})
                    anno += entry->text().trimmed() + u'\n';
                train.SetAnno(anno);
                // Runs after the new text is set and before the redraw, so the cell shows the
                // cleaned remarks.
                train.CleanAnnotation();
                controller.RefreshTrainRow(grid, &train, row);
                // Set after the row was redrawn, so that this markup is what remains in the cell
                // the edit came from.
                if (grid)
                    grid->SetCell(col, row,
                                  TVLDataToGrid::CellHtml(TVLDataToGrid::ckNameRemarks, true, false,
                                                          {train.Name, train.Anno}));
                break;
            }
            }
            return true;
        });
        return true;
    } catch (const std::exception& e) {
        controller.ExchangeFailed(mode, "TVLMain::TransferRefers", __LINE__, e);
        return false;
    }
}

bool TransferDestination(TVLMain& controller, int mode, kvx::StringGrid* grid, TFormEditDestStation* dialog,
                         int row, int col) {
    if (mode < TVLMain::DialogToModel || mode > TVLMain::CutCellBlock)
        return true;
    if (mode != TVLMain::DialogToModel && mode != TVLMain::ModelToDialog)
        return kvxcells::DestinationBlockClipboard(controller, mode, grid, row, col);
    if (!dialog)
        return false;
    try {
        // Every filling starts from an empty dialog, so that nothing of the
        // train edited before can reach this one.
        if (mode == TVLMain::ModelToDialog)
            dialog->ClearFields();
        // Becomes false when a train's via list is too short for its layout; the walk stops there.
        bool ok = true;
        kvxcells::ForEachTrainAtRow(controller, row, [&](TVLTrain& train) {
            switch (mode) {
            case TVLMain::ModelToDialog: {
                if (train.SecondDestination) {
                    // The four fields are read by index below, so a shorter list would be read
                    // past its end.
                    if (train.DestVia.size() < 4) {
                        ok = false;
                        return false;
                    }
                    dialog->cbSecondDest->setChecked(true);
                    QLineEdit* edits[] = {dialog->eRange1, dialog->eSecondDestStation_1, dialog->eRange2,
                                          dialog->eSecondDestStation_2};
                    // DestVia alternates range and station here: entries 0 and 1 belong to the
                    // first destination, 2 and 3 to the second.
                    for (int i = 0; i < 4; ++i)
                        edits[i]->setText(train.DestVia[i]);
                } else if (train.ThirdFourthDestination) {
                    // Same guard for the four-part layout, which needs eight entries.
                    if (train.DestVia.size() < 8) {
                        ok = false;
                        return false;
                    }
                    dialog->cbThirdFourthDest->setChecked(true);
                    const auto edits = dialog->FourPartEdits();
                    for (int i = 0; i < 8; ++i)
                        edits[i]->setText(train.DestVia[i]);
                } else {
                    dialog->eDestStation->setText(train.Dest);
                    dialog->Memo1->setPlainText(train.DestVia.join(u'\n'));
                }
                dialog->CellRow = row;
                dialog->CellCol = col;
                break;
            }
            case TVLMain::DialogToModel: {
                // A block the user left as shown stays as stored.
                if (DestinationShown(train, *dialog))
                    break;
                // From here on the block is rebuilt as a whole. The old via texts are cleared
                // first because the layouts below append to the list.
                train.SetDest(dialog->eDestStation->text());
                train.DestVia.clear();
                train.SecondDestination = dialog->cbSecondDest->isChecked();
                train.ThirdFourthDestination = dialog->cbThirdFourthDest->isChecked();
                if (train.SecondDestination) {
                    // In this layout and the four-part one, all texts live in DestVia, so the
                    // single destination is emptied and the text of its hidden or unused field
                    // does not linger in the train.
                    train.SetDest(QString());
                    for (QLineEdit* edit : {dialog->eRange1, dialog->eSecondDestStation_1, dialog->eRange2,
                                            dialog->eSecondDestStation_2})
                        train.DestVia << edit->text();
                } else if (train.ThirdFourthDestination) {
                    train.SetDest(QString());
                    // The edits are written in the order in which filling reads them, so entry i
                    // returns to the same field next time.
                    for (QLineEdit* edit : dialog->FourPartEdits())
                        train.DestVia << edit->text();
                } else {
                    // A closing line break typed after the last station
                    // makes no via line; empty lines between stations stay.
                    QStringList lines = dialog->Memo1->toPlainText().split(u'\n');
                    // "A", "", "B", "", "" becomes "A", "", "B". An empty box splits into one
                    // empty line, which is removed too, leaving no via stations; the test for an
                    // empty list ends the loop then.
                    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
                        lines.removeLast();
                    train.DestVia = lines;
                }
                // Redrawn only once flags, destination and via list agree with each other, since
                // the row is drawn from the train.
                controller.RefreshTrainRow(grid, &train, row);
                break;
            }
            }
            return true;
        });
        return ok;
    } catch (const std::exception& e) {
        controller.ExchangeFailed(mode, "TVLMain::TransferDestination", __LINE__, e);
        return false;
    }
}

} // namespace kvxshell
