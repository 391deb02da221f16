/*
 * Lets the user pick a wording for a track range and returns it in RangeText of the owning
 * TFormEditDestStation. FormShow fills the list with short or long wordings, cbTrackRangeChange
 * turns the chosen position and the two section letters into the preview, and btOkClick hands back
 * that preview. The list position is the link between filling and reading, so both must change
 * together. Closing goes through done, which restores the initial text unless the dialog was
 * accepted.
 */
#include "shell/FormEditTrackRange.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "document/VLMain.h"
#include "platform/DialogKeys.h"
#include "shell/CellDialogSupport.h"
#include "shell/FormEditDestStation.h"
#include "ui_FormEditTrackRange.h"

TFormEditTrackRange::TFormEditTrackRange(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl,
                                         const QString& text, bool shortWords)
    : QDialog(owner), OwnerForm(owner), ShortWords(shortWords), InitialText(text),
      TrackPageControl(pageControl), ui_(std::make_unique<Ui::FormEditTrackRange>()),
      controller_(controller) {
    ui_->setupUi(this);
    setModal(true);
    cbTrackRange = ui_->cbTrackRange;
    eTrackRangeSection1 = ui_->eTrackRangeSection1;
    eTrackRangeSection2 = ui_->eTrackRangeSection2;
    ePreview = ui_->ePreview;
    btOk = ui_->btOk;
    btCancel = ui_->btCancel;
    QFont font(QStringLiteral("ZA Vuve Zeze"));
    for (QWidget* widget :
         std::initializer_list<QWidget*>{cbTrackRange, eTrackRangeSection1, eTrackRangeSection2, ePreview})
        widget->setFont(font);
    for (QComboBox* section : {eTrackRangeSection1, eTrackRangeSection2}) {
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            section->addItem(QString(QChar(c)));
    }
    // A and B are preset before the signals are connected, so no handler runs yet. The boxes stay
    // disabled until a wording with sections is chosen.
    eTrackRangeSection1->setCurrentIndex(0);
    eTrackRangeSection2->setCurrentIndex(1);
    ePreview->clear();
    eTrackRangeSection1->setEnabled(false);
    eTrackRangeSection2->setEnabled(false);
    connect(cbTrackRange, &QComboBox::currentIndexChanged, this, &TFormEditTrackRange::cbTrackRangeChange);
    connect(eTrackRangeSection1, &QComboBox::currentIndexChanged, this,
            &TFormEditTrackRange::cbTrackRangeChange);
    connect(eTrackRangeSection2, &QComboBox::currentIndexChanged, this,
            &TFormEditTrackRange::cbTrackRangeChange);
    connect(btOk, &QPushButton::clicked, this, &TFormEditTrackRange::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &TFormEditTrackRange::btCancelClick);
    kvx::KeepEnterInFields(this);
}

TFormEditTrackRange::~TFormEditTrackRange() = default;

void TFormEditTrackRange::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormEditTrackRange::FormShow() {
    setWindowTitle(kvxshell::CellDialogCaption(QStringLiteral("Angabe des Gleisbereichs "), controller_));
    // Adding items to an empty combo box makes the first one current. Without the blocker
    // cbTrackRangeChange would run for it before the index is set to -1, which leaves nothing
    // chosen.
    QSignalBlocker block(cbTrackRange);
    cbTrackRange->clear();
    if (ShortWords)
        cbTrackRange->addItems({QStringLiteral("links"), QStringLiteral("rechts"), QStringLiteral("vorne"),
                                QStringLiteral("hinten"), QStringLiteral("<Abschnitt> - <Abschnitt>")});
    else
        cbTrackRange->addItems({QStringLiteral("linker Zugteil"), QStringLiteral("rechter Zugteil"),
                                QStringLiteral("vorderer Zugteil"), QStringLiteral("hinterer Zugteil"),
                                QStringLiteral("<Abschnitt> bis <Abschnitt>"),
                                QStringLiteral("Gleisabschnitt - <Abschnitt> bis <Abschnitt>")});
    cbTrackRange->setCurrentIndex(-1);
    btOk->setFocus();
}

void TFormEditTrackRange::cbTrackRangeChange() {
    const int index = cbTrackRange->currentIndex();
    const QString first = eTrackRangeSection1->currentText();
    const QString second = eTrackRangeSection2->currentText();
    // Positions 4 and 5 are the wordings with sections; the short list ends at 4. With A and B,
    // position 4 gives "A - B" in short form and "A bis B" in long form, and position 5 gives
    // "Gleisabschnitt A - B".
    const bool sections = index == 4 || index == 5;
    eTrackRangeSection1->setEnabled(sections);
    eTrackRangeSection2->setEnabled(sections);
    if (index == 4)
        ePreview->setText(first + (ShortWords ? QStringLiteral(" - ") : QStringLiteral(" bis ")) + second);
    else if (index == 5)
        ePreview->setText(QStringLiteral("Gleisabschnitt ") + first + QStringLiteral(" - ") + second);
    else
        ePreview->setText(index < 0 ? QString() : cbTrackRange->currentText());
}

void TFormEditTrackRange::HandBack(const QString& text) {
    // With an owner of another type the cast gives null and the text is dropped.
    if (auto* owner = qobject_cast<TFormEditDestStation*>(OwnerForm))
        owner->RangeText = text;
}

void TFormEditTrackRange::btOkClick() {
    // The preview has to be read before accept: done sets the second section from B back to A,
    // which runs cbTrackRangeChange with index -1 and empties the preview.
    HandBack(ePreview->text());
    if (TVLTrack* track = controller_.ActiveTrack(TrackPageControl))
        track->MeasureTextWidths();
    accept();
}

void TFormEditTrackRange::btCancelClick() {
    reject();
}

// Both buttons, Escape and the close box end here, so the restoring is needed in this one place.
// An accepted result skips it, because btOkClick has already handed over the new text.
void TFormEditTrackRange::done(int result) {
    // Closing the window counts as cancel: the range stays as it was.
    if (result != QDialog::Accepted)
        HandBack(InitialText);
    QDialog::done(result);
    QSignalBlocker block(cbTrackRange);
    cbTrackRange->setCurrentIndex(-1);
    eTrackRangeSection1->setCurrentIndex(0);
    eTrackRangeSection2->setCurrentIndex(0);
}
