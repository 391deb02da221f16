/*
 * Edits one wagon of a train: class, number, length, pictograms, days, destination and picture.
 * Pictograms go from the full list into the wagon's list or, for two-deck classes, into the half
 * that activeHalf_ points to, and each change ends in CheckSymbolLimits, which sets or clears the
 * warnings. The picture choice is left to tree_. OK passes the dialog itself to
 * kvxshell::TransferWaggon with CellRow and CellCol, so these must be set by then. The transfer
 * has to come before accept, because closing runs through done and FormClose, which empty the
 * pictogram lists.
 */
#include "shell/FormEditWagon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "document/SortComparers.h"
#include "document/VLMain.h"
#include "platform/DialogKeys.h"
#include "settings/FormationCodes.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"
#include "shell/CellDialogSupport.h"
#include "shell/CellEditors.h"
#include "shell/CellExchange.h"
#include "ui_FormEditWagon.h"

namespace {

// Compared with the result of SymbolLetterOf to recognise the double-deck pictogram, which has
// limits of its own.
const QString kDoubleDeckLetter = QStringLiteral("Z");

// The red warnings beside the pictogram lists.
const QString kMaxTwoSymbols =
    QStringLiteral("Max. 2 Wagensymbole druckbar!\n(Doppelstockwagen ausgenommen)");
const QString kDoubleDeckWithNumber =
    QStringLiteral("Doppelstockwagen nur bei Wagen\nohne Wagennummer darstellbar!");
const QString kDoubleDeckRegio = QStringLiteral("Doppelstockwagen bei Regio-Wagen\nnicht darstellbar!");
const QString kMaxTwoPerHalf = QStringLiteral("Max. 2 Wagensymbole\npro Wagenhälfte druckbar!\n");

// The label keeps at least the room the text needs, shown or not.
void KeepRoomFor(QLabel* label, const QString& text) {
    // Style sheet and font must be applied first, or the size is measured with the wrong font. The
    // hint follows the current text, so the wanted text is set for a moment and the shown one put
    // back.
    label->ensurePolished();
    const QString shown = label->text();
    label->setText(text);
    const QSize needed = label->sizeHint();
    label->setText(shown);
    // Only ever grows the minimum, so a width set earlier is kept.
    label->setMinimumSize(label->minimumSize().expandedTo(needed));
}

// White marks the half that takes the next pictogram, grey the other one; see SetActiveHalf.
QString WhiteList() {
    return QStringLiteral("QListWidget { background: white; }");
}
QString GreyList() {
    return QStringLiteral("QListWidget { background: #b4b4b4; }");
}

} // namespace

const QStringList& TFormEditWagon::ClassEntries() {
    // Built once, on the first call, and shared by later ones. The texts are also the keys by
    // which CarClassOfCategory finds the class again, so they must not be altered for display.
    static const QStringList entries = [] {
        QStringList list;
        for (const CarClassCode* cls : FormationCodes::DialogClasses())
            list << cls->Category;
        return list;
    }();
    return entries;
}

TFormEditWagon::TFormEditWagon(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl)
    : QDialog(owner), TrackPageControl(pageControl), ui_(std::make_unique<Ui::FormEditWagon>()),
      controller_(controller) {
    ui_->setupUi(this);
    setModal(true);
    eDestStation = ui_->eDestStation;
    btDelDest = ui_->btDelDest;
    cbWaggonClass = ui_->cbWaggonClass;
    eWagonNr = ui_->eWagonNr;
    cbWaggonWidth = ui_->cbWaggonWidth;
    cbChangeWaggonLengths = ui_->cbChangeWaggonLengths;
    comboBoxSortAllItems = ui_->comboBoxSortAllItems;
    btEditSorting = ui_->btEditSorting;
    lbAllItems = ui_->lbAllItems;
    lbWagonItems = ui_->lbWagonItems;
    lbRegioItems = ui_->lbRegioItems;
    lRegio = ui_->lRegio;
    lRegio2 = ui_->lRegio2;
    lRegio3 = ui_->lRegio3;
    MessageOut = ui_->MessageOut;
    MessageOut2 = ui_->MessageOut2;
    MessageOut3 = ui_->MessageOut3;
    MessageOut4 = ui_->MessageOut4;
    cbCheckDaily = ui_->cbCheckDaily;
    cbFrom = ui_->cbFrom;
    cbTo = ui_->cbTo;
    cbAndOr = ui_->cbAndOr;
    TreeView1 = ui_->TreeView1;
    Preview = ui_->Preview;
    btReset = ui_->btReset;
    btOk = ui_->btOk;
    btCancel = ui_->btCancel;
    // Takes the tree, preview and reset button, so it can only be made once those pointers are
    // set.
    tree_ = std::make_unique<TWaggonImageTree>(TreeView1, Preview, btReset, QSize(180, 89));

    cbWaggonClass->addItems(ClassEntries());
    // The position is the day's number: 0 for no day given, 1 for Monday, 3 for Wednesday, 7 for
    // Sunday.
    const QStringList days = {QStringLiteral("<Keine Angabe>"), QStringLiteral("Montag"),
                              QStringLiteral("Dienstag"),       QStringLiteral("Mittwoch"),
                              QStringLiteral("Donnerstag"),     QStringLiteral("Freitag"),
                              QStringLiteral("Samstag"),        QStringLiteral("Sonntag")};
    cbFrom->addItems(days);
    cbTo->addItems(days);
    cbAndOr->addItems({QStringLiteral("bis"), QStringLiteral("und")});
    lbRegioItems->setVisible(false);
    lbRegioItems->setEnabled(false);
    for (QLabel* label : {lRegio, lRegio2, lRegio3})
        label->setVisible(false);
    // Space, Enter and focus changes in the three lists are handled in eventFilter.
    for (QListWidget* list : {lbAllItems, lbWagonItems, lbRegioItems})
        list->installEventFilter(this);
    activeHalf_ = lbWagonItems;

    // The activated signal comes only from a choice by the user. Code that sets the class with
    // setCurrentIndex therefore does not run cbWaggonClassChange, which would throw away the
    // pictograms.
    connect(cbWaggonClass, &QComboBox::activated, this, [this] { cbWaggonClassChange(); });
    connect(lbAllItems, &QListWidget::itemDoubleClicked, this, [this] { lbAllItemsDblClick(); });
    connect(lbWagonItems, &QListWidget::itemDoubleClicked, this, [this] { RemoveSymbol(lbWagonItems); });
    connect(lbRegioItems, &QListWidget::itemDoubleClicked, this, [this] { RemoveSymbol(lbRegioItems); });
    // Unlike the class signal, these two also fire when code changes number or length, so the
    // warnings follow then as well.
    connect(eWagonNr, &QLineEdit::textChanged, this, [this] { CheckSymbolLimits(); });
    connect(cbWaggonWidth, &QComboBox::currentIndexChanged, this, [this] { CheckSymbolLimits(); });
    connect(cbCheckDaily, &QCheckBox::toggled, this, [this] { cbCheckDailyClick(); });
    connect(eDestStation, &QLineEdit::editingFinished, this, &TFormEditWagon::eDestStationExit);
    connect(comboBoxSortAllItems, &QComboBox::activated, this, [this] { comboBoxSortAllItemsChange(); });
    connect(btEditSorting, &QToolButton::clicked, this, &TFormEditWagon::btEditSortingClick);
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, [this] { tree_->SelectionChanged(); });
    connect(btDelDest, &QPushButton::clicked, this, &TFormEditWagon::btDelDestClick);
    connect(btReset, &QPushButton::clicked, this, &TFormEditWagon::btResetClick);
    connect(btOk, &QPushButton::clicked, this, &TFormEditWagon::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &TFormEditWagon::btCancelClick);

    // The warnings' column is as wide as their longest line from the start,
    // so that a warning coming or going does not shift the dialog's layout.
    QFont bold = MessageOut->font();
    bold.setBold(true);
    const QFontMetrics warningMetrics(bold);
    int warningWidth = 0;
    // These repeat single lines of the warning constants at the top, so a changed wording there
    // has to be carried over here.
    for (const QString& line :
         {QStringLiteral("(Doppelstockwagen ausgenommen)"),
          QStringLiteral("Doppelstockwagen bei Regio-Wagen"), QStringLiteral("ohne Wagennummer darstellbar!"),
          QStringLiteral("Max. 2 Wagensymbole druckbar!")})
        warningWidth = std::max(warningWidth, warningMetrics.horizontalAdvance(line));
    for (QLabel* label : {MessageOut, MessageOut2, MessageOut3})
        label->setMinimumWidth(warningWidth + 4);
    // And as tall: a warning of two or three lines coming or going does not
    // push the lower half of the dialog down.
    KeepRoomFor(MessageOut, kMaxTwoSymbols);
    KeepRoomFor(MessageOut2, kDoubleDeckWithNumber);
    KeepRoomFor(MessageOut3, kDoubleDeckRegio);
    KeepRoomFor(MessageOut4, kMaxTwoPerHalf);

    // The toggled signal fires only on a change, so the day boxes are matched to the initial state
    // of the check box by hand.
    cbCheckDailyClick();
    LoadSortings();
    kvx::KeepEnterInFields(this);
}

// Defined where the complete Ui::FormEditWagon is known, as the smart pointer needs it for
// deleting.
TFormEditWagon::~TFormEditWagon() = default;

// No chosen class, or a text that belongs to no known class, counts as not two-deck.
bool TFormEditWagon::IsRegioClass() const {
    const QString text = cbWaggonClass->currentIndex() < 0 ? QString() : cbWaggonClass->currentText();
    const CarClassCode* cls = FormationCodes::CarClassOfCategory(text);
    return cls && cls->TwoDeck;
}

void TFormEditWagon::LoadWaggonImageList(TVLWaggon* item) {
    Waggon = item;
    tree_->Load(item);
}

QString TFormEditWagon::GetSelectedImageFile() const {
    return tree_->SelectedImageFile();
}

bool TFormEditWagon::PictureChosen() const {
    return tree_->Chosen();
}

void TFormEditWagon::UpdateListSelection(const QString& imageFile) {
    tree_->Select(imageFile);
}

void TFormEditWagon::DisableWaggonFields() {
    cbWaggonClass->setCurrentIndex(-1);
    // The enabled state of this box stands for the whole wagon part: FormShow leaves the number
    // field alone while it is off, and btOkClick then skips the transfer.
    cbWaggonClass->setEnabled(false);
    eWagonNr->clear();
    eWagonNr->setEnabled(false);
    lbWagonItems->clear();
    lbWagonItems->setEnabled(false);
    lbAllItems->setEnabled(false);
    // Unchecking also disables the three day boxes through cbCheckDailyClick, so below only their
    // choice has to be emptied.
    cbCheckDaily->setChecked(false);
    cbCheckDaily->setEnabled(false);
    for (QComboBox* combo : {cbFrom, cbAndOr, cbTo})
        combo->setCurrentIndex(-1);
    lbRegioItems->setVisible(false);
    lbRegioItems->setEnabled(false);
    lbRegioItems->clear();
    for (QLabel* label : {lRegio, lRegio2, lRegio3})
        label->setVisible(false);
}

void TFormEditWagon::EnableWaggonFields() {
    // The day boxes are left out because they follow cbCheckDaily, and the second half because it
    // follows ShowRegioHalf. The list type is spelled out since the widgets are of different
    // classes.
    for (QWidget* widget : std::initializer_list<QWidget*>{cbWaggonClass, eWagonNr, cbWaggonWidth,
                                                           lbWagonItems, lbAllItems, cbCheckDaily})
        widget->setEnabled(true);
}

// The name counts by itself, before it is in any list, so lbAllItemsDblClick can ask before it
// adds the pictogram.
bool TFormEditWagon::HasDoubleDeckSymbol(const QString& name, const QListWidget* list) const {
    TVLMain* controller = &controller_;
    if (controller->SymbolLetterOf(name) == kDoubleDeckLetter)
        return true;
    if (list && list->count() > 0) {
        for (int i = 0; i < lbWagonItems->count(); ++i) {
            if (controller->SymbolLetterOf(lbWagonItems->item(i)->text()) == kDoubleDeckLetter)
                return true;
        }
    }
    return false;
}

// Only updates the warnings and refuses nothing. The result is true even when a warning is shown,
// and false only after a logged exception. MessageOut3 is not touched here; it belongs to
// lbAllItemsDblClick.
bool TFormEditWagon::CheckSymbolLimits() {
    try {
        VLConfigurationData* settings = VLConfigurationData::Instance();
        TVLMain* controller = &controller_;
        bool doubleDeck = false;
        for (int i = 0; i < lbWagonItems->count(); ++i)
            doubleDeck =
                doubleDeck || controller->SymbolLetterOf(lbWagonItems->item(i)->text()) == kDoubleDeckLetter;
        // Independent of how many pictograms there are: a single double-deck one together with a
        // wagon number is enough.
        if (doubleDeck && !eWagonNr->text().isEmpty())
            MessageOut2->setText(kDoubleDeckWithNumber);
        else
            MessageOut2->clear();
        // Up to two pictograms per list need no warning about the number of them, whatever the
        // length.
        if (lbWagonItems->count() <= 2 && lbRegioItems->count() <= 2) {
            MessageOut->clear();
            MessageOut4->clear();
            return true;
        }
        const QString length = cbWaggonWidth->currentText();
        const QString shortText = settings ? settings->SIZE_Wagon_Short_WIDTH_Text : QString();
        const QString shortenedText = settings ? settings->SIZE_Wagon_Long_WIDTH_1_Text : QString();
        if (!eWagonNr->text().isEmpty()) {
            // Every warning follows what the lists hold now: without the
            // double-deck pictogram this one goes too.
            if ((length == shortText || length == shortenedText) && doubleDeck && lbWagonItems->count() != 3)
                MessageOut->setText(kMaxTwoSymbols);
            else
                MessageOut->clear();
            MessageOut4->clear();
        } else {
            MessageOut->clear();
            // Without a number only a two-deck class on the short length is warned about. Three
            // pictograms in one half and one in the other get here, because the early return needs
            // both halves at two or fewer.
            if (IsRegioClass() && length == shortText)
                MessageOut4->setText(kMaxTwoPerHalf);
            else
                MessageOut4->clear();
        }
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\FormEditWagon", "TFormEditWagon::CheckSymbolLimits", &e);
        return false;
    }
}

void TFormEditWagon::LoadSortings() {
    comboBoxSortAllItems->clear();
    TextObjectList sortings;
    // The settings are given a callback that sets the controller's sort index, so lastsort must
    // not be read before this call.
    if (VLConfigurationData* settings = VLConfigurationData::Instance())
        settings->GetUserSorting(sortings, [this](int index) { controller_.SetLastSortIndex(index); });
    // The sorting's letters travel as item data, from where SelectedSortingLetters reads them.
    for (const TextWithObject& sorting : sortings)
        comboBoxSortAllItems->addItem(sorting.Text, sorting.Object ? sorting.Object->Text : QString());
    // An index past the end selects nothing: with three sortings, 2 is the last valid one and 3
    // becomes -1. Setting it here does not fire activated, so the pictogram list is not refilled
    // by this.
    comboBoxSortAllItems->setCurrentIndex(
        controller_.lastsort < comboBoxSortAllItems->count() ? controller_.lastsort : -1);
}

QString TFormEditWagon::SelectedSortingLetters() const {
    const int index = comboBoxSortAllItems->currentIndex();
    return index < 0 ? QString() : comboBoxSortAllItems->itemData(index).toString();
}

void TFormEditWagon::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Two-deck classes carry no wagon number, so the field is emptied and locked. It is not unlocked
// here for other classes; the callers do that.
void TFormEditWagon::ShowRegioHalf(bool regio) {
    if (regio) {
        eWagonNr->clear();
        eWagonNr->setEnabled(false);
    }
    lbRegioItems->setVisible(regio);
    lbRegioItems->setEnabled(regio);
    // CheckSymbolLimits counts the second half even while it is hidden, so nothing may remain in
    // it.
    if (!regio)
        lbRegioItems->clear();
    for (QLabel* label : {lRegio, lRegio2, lRegio3})
        label->setVisible(regio);
    // The regional heading "Ausstattung:" stands above both halves and
    // replaces the one beside the single list.
    ui_->LabelItems->setVisible(!regio);
}

void TFormEditWagon::FitPictogramLists() {
    // Wide enough for the longest pictogram name beside a scroll bar, high
    // enough for every pictogram a half may carry, at any screen resolution.
    const QFontMetrics metrics(lbWagonItems->font());
    // Measured over the full pictogram list, which therefore has to be filled before the dialog is
    // shown.
    int widest = 0;
    for (int i = 0; i < lbAllItems->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(lbAllItems->item(i)->text()));
    const int frame = 2 * lbWagonItems->frameWidth();
    const int margins = 4 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lbWagonItems) + 1);
    const int width = widest + margins + frame + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // With an empty list there is no row to ask, so the height is estimated from the font.
    const int row = lbAllItems->count() > 0 ? lbAllItems->sizeHintForRow(0) : metrics.lineSpacing() + 4;
    // One row more than the limit, because lbAllItemsDblClick lets a single list exceed it by one
    // when a double-deck pictogram is involved. The second half never gets that extra entry.
    lbWagonItems->setMinimumSize(width, (kSymbolLimit + 1) * row + frame);
    lbRegioItems->setMinimumSize(width, kSymbolLimit * row + frame);
}

// Runs on each show and expects class, number and pictograms to be loaded already, since it
// derives the layout and warnings from them.
void TFormEditWagon::FormShow() {
    setWindowTitle(kvxshell::CellDialogCaption(QStringLiteral("Wagen bearbeiten "), controller_));
    FitPictogramLists();
    CheckSymbolLimits();
    const bool regio = IsRegioClass();
    // A wagon part switched off by DisableWaggonFields keeps its number field locked.
    if (!regio && cbWaggonClass->isEnabled())
        eWagonNr->setEnabled(true);
    ShowRegioHalf(regio);
    SetActiveHalf(lbWagonItems);
    // Left from an earlier refused pictogram; CheckSymbolLimits would not remove it.
    MessageOut3->clear();
    btOk->setFocus();
}

// The half chosen here stays the target when the focus moves on to the full list, so the user can
// pick it first and then add pictograms.
void TFormEditWagon::SetActiveHalf(QListWidget* list) {
    activeHalf_ = list;
    lbWagonItems->setStyleSheet(list == lbWagonItems ? WhiteList() : GreyList());
    lbRegioItems->setStyleSheet(list == lbRegioItems ? WhiteList() : GreyList());
}

void TFormEditWagon::cbWaggonClassChange() {
    if (cbWaggonClass->currentIndex() < 0)
        return;
    // A new class starts afresh: the pictograms of both halves are dropped, not carried over.
    lbWagonItems->clear();
    lbRegioItems->clear();
    // Must come before ShowRegioHalf, which locks the field again for a two-deck class.
    eWagonNr->setEnabled(true);
    // The pictogram that the class brings with it.
    const CarClassCode* cls = FormationCodes::CarClassOfCategory(cbWaggonClass->currentText());
    if (cls && !cls->Pictogram.isNull())
        lbWagonItems->addItem(FormationCodes::PictogramName(cls->Pictogram));
    ShowRegioHalf(IsRegioClass());
    SetActiveHalf(lbWagonItems);
    MessageOut3->clear();
    MessageOut4->clear();
    // The lists changed: no warning may speak of pictograms that went.
    CheckSymbolLimits();
}

// Rebuilds the list in the order of SortPictogramLetters. The letters come from the item names,
// not from the stored data, so entries added without data, such as the class's own pictogram, are
// sorted too and receive it. The old items are destroyed.
void TFormEditWagon::SortSymbolList(QListWidget* list) {
    TVLMain* controller = &controller_;
    QStringList letters;
    for (int i = 0; i < list->count(); ++i)
        letters << controller->SymbolLetterOf(list->item(i)->text());
    SortPictogramLetters(letters);
    list->clear();
    for (const QString& letter : letters) {
        // An empty letter has no first character to read and gives an entry without a name.
        auto* entry =
            new QListWidgetItem(letter.isEmpty() ? QString() : controller->SymbolNameOf(letter[0]), list);
        entry->setData(Qt::UserRole, letter);
    }
}

void TFormEditWagon::lbAllItemsDblClick() {
    try {
        MessageOut3->clear();
        QListWidgetItem* chosen = lbAllItems->currentItem();
        if (!chosen)
            return;
        // isHidden is asked because it reflects this list's own setting, while isVisible would
        // also be false as long as the dialog is not shown.
        const bool regio = !lbRegioItems->isHidden();
        QListWidget* target = regio ? activeHalf_ : lbWagonItems;
        // In a two-deck class both halves share one limit, so their pictograms are added up.
        const int count = regio ? lbWagonItems->count() + lbRegioItems->count() : lbWagonItems->count();
        const QString name = chosen->text();
        // A pictogram appears once per list, though both halves may carry the same one.
        if (!target->findItems(name, Qt::MatchExactly).isEmpty())
            return;
        const bool doubleDeck = HasDoubleDeckSymbol(name, target);
        // Below the limit a pictogram is accepted, unless a double-deck one is involved in a
        // two-deck class. Exactly at the limit only a single list with a double-deck pictogram
        // takes one more; its count is then above the limit, so the next attempt is refused.
        if (count < kSymbolLimit) {
            if (regio && doubleDeck) {
                MessageOut3->setText(kDoubleDeckRegio);
                return;
            }
        } else if (!(doubleDeck && count == kSymbolLimit && !regio)) {
            return;
        }
        auto* entry = new QListWidgetItem(name, target);
        entry->setData(Qt::UserRole, chosen->data(Qt::UserRole));
        // Replaces the items of the list, so entry must not be used after this.
        SortSymbolList(target);
        CheckSymbolLimits();
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\FormEditWagon", "TFormEditWagon::lbAllItemsDblClick", &e);
    }
}

void TFormEditWagon::RemoveSymbol(QListWidget* list) {
    QListWidgetItem* selected = list->currentItem();
    // A current item without selection is left alone. takeItem hands the item over to the caller,
    // so it has to be deleted here.
    if (selected && selected->isSelected())
        delete list->takeItem(list->row(selected));
    CheckSymbolLimits();
}

bool TFormEditWagon::eventFilter(QObject* watched, QEvent* event) {
    auto* list = qobject_cast<QListWidget*>(watched);
    if (list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Space does what a double-click does: adds from the full list, removes from the other
        // two. Returning true keeps the list from handling the key as well.
        if (key == Qt::Key_Space) {
            if (list == lbAllItems)
                lbAllItemsDblClick();
            else
                RemoveSymbol(list);
            return true;
        }
        // Enter makes a half the target; in the full list the key goes on to the normal handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list != lbAllItems) {
            SetActiveHalf(list);
            list->setFocus();
            return true;
        }
    }
    // Reaching a half by mouse or Tab also makes it the target. The event is not consumed, as the
    // list still needs it. The full list is excluded so that going there does not lose the target.
    if (list && list != lbAllItems && event->type() == QEvent::FocusIn)
        SetActiveHalf(list);
    return QDialog::eventFilter(watched, event);
}

// Only locks or unlocks the boxes; the chosen days stay.
void TFormEditWagon::cbCheckDailyClick() {
    const bool on = cbCheckDaily->isChecked();
    for (QComboBox* combo : {cbFrom, cbAndOr, cbTo})
        combo->setEnabled(on);
}

void TFormEditWagon::eDestStationExit() {
    kvxshell::NormalizeStationEdit(controller_, eDestStation);
}

void TFormEditWagon::comboBoxSortAllItemsChange() {
    const int index = comboBoxSortAllItems->currentIndex();
    if (index < 0)
        return;
    // Remembered in the controller at once, so LoadSortings can select it again; it goes to the
    // settings only with OK.
    controller_.SetLastSortIndex(index);
    kvxshell::GetAllSymbols(controller_, lbAllItems, SelectedSortingLetters());
}

void TFormEditWagon::btEditSortingClick() {
    ShowSortPictogramsDialog(controller_, this, SelectedSortingLetters(),
                             comboBoxSortAllItems->currentText());
    // The sortings may have changed in that dialog. Reloading does not fire activated, so the
    // refill of the pictogram list is called directly.
    LoadSortings();
    comboBoxSortAllItemsChange();
}

void TFormEditWagon::btDelDestClick() {
    eDestStation->clear();
}

void TFormEditWagon::btResetClick() {
    // Here the picture goes only with OK.
    tree_->Unselect();
}

void TFormEditWagon::btOkClick() {
    TVLMain* controller = &controller_;
    if (VLConfigurationData* settings = VLConfigurationData::Instance())
        settings->SetLastSorting(controller->lastsort);
    // Must run before accept, while the lists still hold the pictograms. A switched-off wagon part
    // is not transferred.
    if (cbWaggonClass->isEnabled())
        kvxshell::TransferWaggon(*controller, TVLMain::DialogToModel,
                                 controller->ActiveGrid(TrackPageControl), this, CellRow, CellCol);
    // Set before closing, so it is in place when the caller goes on: 1 for OK, 2 for the Cancel
    // button.
    Tag = 1;
    accept();
}

void TFormEditWagon::btCancelClick() {
    // Empties the input before closing and transfers nothing to the model. A sorting chosen
    // meanwhile stays in the controller but is not written to the settings.
    eDestStation->clear();
    cbWaggonClass->setCurrentIndex(-1);
    lbWagonItems->clear();
    cbCheckDaily->setChecked(false);
    for (QComboBox* combo : {cbFrom, cbAndOr, cbTo})
        combo->setCurrentIndex(-1);
    Tag = 2;
    reject();
}

// Both accept and reject end here, and Escape too, so the lists are emptied whichever way the
// dialog closes.
void TFormEditWagon::done(int result) {
    QDialog::done(result);
    FormClose();
}

void TFormEditWagon::FormClose() {
    lbWagonItems->clear();
    lbRegioItems->clear();
}
