/*
 * Lets the user pick a named sorting, move its pictograms up and down and store the result. Each
 * combo box entry carries the letter string of its sorting as item data, and the list is filled
 * from that string. Rearranging changes only the list box; the order becomes a letter string again
 * when OK is pressed. SortingName follows the selected entry and is the name under which OK
 * stores. The default sorting is never overwritten under its own name without first asking for a
 * new one.
 */
#include "shell/FormSortPictograms.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "document/VLMain.h"
#include "platform/DialogKeys.h"
#include "platform/Ui.h"
#include "settings/VLConfigurationData.h"
#include "shell/CellDialogSupport.h"
#include "ui_FormSortPictograms.h"

TFormSortPictograms::TFormSortPictograms(TVLMain& controller, QWidget* owner, const QString& sortingName,
                                         const QString&)
    : QDialog(owner), ui_(std::make_unique<Ui::FormSortPictograms>()), controller_(controller) {
    ui_->setupUi(this);
    setModal(true);
    kvxshell::MakeFixedFrame(this, false);
    comboBoxSortAllItems = ui_->comboBoxSortAllItems;
    btAddSorting = ui_->btAddSorting;
    ListBox = ui_->ListBox;
    AdvToolButtonUp = ui_->AdvToolButtonUp;
    AdvToolButtonDown = ui_->AdvToolButtonDown;
    btCancel = ui_->btCancel;
    btOK = ui_->btOK;
    connect(AdvToolButtonUp, &QToolButton::clicked, this, &TFormSortPictograms::AdvToolButtonUpClick);
    connect(AdvToolButtonDown, &QToolButton::clicked, this, &TFormSortPictograms::AdvToolButtonDownClick);
    // activated comes only from a choice by the user, not from setCurrentIndex. AskNewSorting
    // relies on this: selecting its new entry does not reload the list, so the rearranged order
    // stays on screen.
    connect(comboBoxSortAllItems, &QComboBox::activated, this, [this] { comboBoxSortAllItemsChange(); });
    connect(btAddSorting, &QToolButton::clicked, this, &TFormSortPictograms::btAddSortingClick);
    connect(btOK, &QPushButton::clicked, this, &TFormSortPictograms::btOKClick);
    connect(btCancel, &QPushButton::clicked, this, &TFormSortPictograms::btCancelClick);

    SortingName = sortingName.isEmpty() ? VLConfigurationData::DefaultSortingName() : sortingName;
    TextObjectList sortings;
    if (VLConfigurationData* settings = VLConfigurationData::Instance())
        settings->GetUserSorting(sortings, [this](int index) { controller_.SetLastSortIndex(index); });
    // A sorting without an object gets an empty letter string.
    for (const TextWithObject& sorting : sortings)
        comboBoxSortAllItems->addItem(sorting.Text, sorting.Object ? sorting.Object->Text : QString());
    // An unknown name gives -1: no entry is selected and the list is not filled.
    const int index = comboBoxSortAllItems->findText(SortingName, Qt::MatchExactly);
    comboBoxSortAllItems->setCurrentIndex(index);
    if (index >= 0)
        kvxshell::GetAllSymbols(controller_, ListBox, comboBoxSortAllItems->itemData(index).toString());
    kvx::KeepEnterInFields(this);
}

TFormSortPictograms::~TFormSortPictograms() = default;

void TFormSortPictograms::MoveSelected(int step) {
    QListWidgetItem* selected = ListBox->currentItem();
    // A current item need not be selected, and only a selected one is moved.
    if (!selected || !selected->isSelected())
        return;
    const int row = ListBox->row(selected);
    const int target = row + step;
    // The first item cannot go further up, nor the last one further down.
    if (target < 0 || target >= ListBox->count())
        return;
    // takeItem hands the item over and insertItem takes it back. The target needs no correction
    // for the gap: in A B C D, moving B from row 1 to 2 leaves A C D and then gives A C B D.
    ListBox->insertItem(target, ListBox->takeItem(row));
    ListBox->setCurrentRow(target);
}

void TFormSortPictograms::AdvToolButtonUpClick() {
    MoveSelected(-1);
}

void TFormSortPictograms::AdvToolButtonDownClick() {
    MoveSelected(1);
}

// Loads the order of the chosen sorting in place of the one on screen, so moves that were not
// stored are lost. The controller is told of the choice at once, not only on OK.
void TFormSortPictograms::comboBoxSortAllItemsChange() {
    const int index = comboBoxSortAllItems->currentIndex();
    if (index < 0)
        return;
    SortingName = comboBoxSortAllItems->currentText();
    controller_.SetLastSortIndex(index);
    kvxshell::GetAllSymbols(controller_, ListBox, comboBoxSortAllItems->itemData(index).toString());
}

TFormSortPictograms::NewName TFormSortPictograms::AskNewSorting() {
    QString name;
    if (!kvx::ui().InputBox(QStringLiteral("Speichern"), QStringLiteral("Sortierung speichern unter ..."),
                            name))
        return NewName::Cancelled;
    // Refused where it is typed: a name the file cannot hold must not
    // become an entry that OK would then fail to store.
    VLConfigurationData* settings = VLConfigurationData::Instance();
    const QString problem = settings ? settings->SortingNameProblem(name) : QString();
    if (!problem.isEmpty()) {
        kvx::ui().Information(problem);
        return NewName::Refused;
    }
    // The new entry starts with the letters of the entry selected before it, or with none if
    // nothing was selected. The order in the list box is not part of it until OK stores that
    // order.
    const int before = comboBoxSortAllItems->currentIndex();
    const QString letters = before < 0 ? QString() : comboBoxSortAllItems->itemData(before).toString();
    SortingName = name;
    comboBoxSortAllItems->addItem(name, letters);
    comboBoxSortAllItems->setCurrentIndex(comboBoxSortAllItems->count() - 1);
    return NewName::Given;
}

void TFormSortPictograms::btAddSortingClick() {
    AskNewSorting();
}

void TFormSortPictograms::btOKClick() {
    VLConfigurationData* settings = VLConfigurationData::Instance();
    QStringList names;
    for (int i = 0; i < ListBox->count(); ++i)
        names << ListBox->item(i)->text();
    // Missing settings also give an empty string and leave through the branch below, so settings
    // is not null in the rest of the method.
    const QString letters = settings ? settings->CreateSortingString(names) : QString();
    if (letters.isEmpty()) {
        kvx::ui().Information(QStringLiteral("Die Sortierung [") + SortingName +
                              QStringLiteral("] konnte nicht erstellt werden"));
        accept();
        return;
    }
    // The letters are already built here, so after a new name is given the order on screen is
    // stored under that name.
    if (SortingName == VLConfigurationData::DefaultSortingName()) {
        const kvx::MsgResult answer = kvx::ui().Message(
            kvx::MsgKind::Information,
            QStringLiteral("Die vorgegebene Sortierung [") + VLConfigurationData::DefaultSortingName() +
                QStringLiteral("] kann nicht geändert werden.\r\nWollen sie eine Neue anlegen? "),
            kvx::MsgButtons::YesNo);
        // Declining a new name, or cancelling its input below, closes the dialog without storing
        // the order.
        if (answer != kvx::MsgResult::Yes) {
            accept();
            return;
        }
        switch (AskNewSorting()) {
        case NewName::Given:
            break;
        case NewName::Cancelled:
            accept();
            return;
        case NewName::Refused:
            // The order stays on screen for another name.
            return;
        }
    }
    // A refused store (its message shown) keeps the dialog and its order:
    // closing would throw the planner's work away.
    if (!settings->SetUserSorting(SortingName, letters))
        return;
    // Reached only after a successful store, so a refused one does not change the remembered
    // index.
    controller_.SetLastSortIndex(comboBoxSortAllItems->currentIndex());
    accept();
}

void TFormSortPictograms::btCancelClick() {
    reject();
}
