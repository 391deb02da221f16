/*
 * Edits a train row's time as text and writes it through TransferTime, which gets this dialog to
 * read from. The text is normalised when the field loses focus and again on OK; only OK reports a
 * time that cannot be read. An empty field stands for no time, which is what the button without
 * time passes on. CellRow must be set before either button writes.
 */
#include "shell/FormChangeDateTime.h"

#include <QKeyEvent>

#include "document/VLMain.h"
#include "platform/DialogKeys.h"
#include "platform/Exception.h"
#include "platform/Ui.h"
#include "shell/CellDialogSupport.h"
#include "shell/CellExchange.h"
#include "ui_FormChangeDateTime.h"

TFormChangeDateTime::TFormChangeDateTime(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl)
    : QDialog(owner), TrackPageControl(pageControl), ui_(std::make_unique<Ui::FormChangeDateTime>()),
      controller_(controller) {
    ui_->setupUi(this);
    kvxshell::MakeToolDialog(this);
    meZeit = ui_->meZeit;
    btOk = ui_->btOk;
    btAbbrechen = ui_->btAbbrechen;
    bOhneZeit = ui_->bOhneZeit;
    // The line edit's focus loss and Enter key are handled in eventFilter, so the filter has to
    // sit on the edit itself.
    meZeit->installEventFilter(this);
    connect(btOk, &QPushButton::clicked, this, &TFormChangeDateTime::btOkClick);
    connect(btAbbrechen, &QPushButton::clicked, this, &TFormChangeDateTime::btAbbrechenClick);
    connect(bOhneZeit, &QPushButton::clicked, this, &TFormChangeDateTime::bOhneZeitClick);
    kvx::KeepEnterInFields(this);
}

TFormChangeDateTime::~TFormChangeDateTime() = default;

namespace {

// A whole number: leading blanks are allowed, nothing after the digits.
int TimeNumber(const QString& text) {
    // " 7" gives 7, while "7 " and an empty text raise the error. NormalizeTime passes an empty
    // text on purpose to raise this same message.
    QString digits = text;
    while (digits.startsWith(u' '))
        digits.remove(0, 1);
    bool ok = !digits.isEmpty();
    for (QChar c : digits)
        ok = ok && c.isDigit();
    // The conversion reports a number too large for an int through the same flag, so that case
    // ends in the error as well.
    const int value = ok ? digits.toInt(&ok) : 0;
    if (!ok)
        throw kvx::ConvertError(QStringLiteral("Die Uhrzeit ist unvollständig. Bitte Stunden und Minuten "
                                               "eingeben oder \"Ohne Uhrzeit\" wählen."));
    return value;
}

} // namespace

// Traced for "7.5": the halves "7" and "5" are padded to "07" and "05", read as 7 and 5, and the
// edit gets "07.05". The edit is written only in the last step.
bool TFormChangeDateTime::NormalizeTime(QLineEdit* edit) {
    if (!edit)
        return false;
    // With the mask the blank positions count, as the user sees them.
    const QString t = edit->inputMask().isEmpty() ? edit->text() : edit->displayText();
    // Without a dot the whole text counts as hours and the minutes stay empty, which is then
    // refused as incomplete.
    const int p = t.indexOf(u'.');
    QString h = p < 0 ? t : t.left(p);
    QString m = p < 0 ? QString() : t.mid(p + 1);
    // Without hours or minutes the time is incomplete: padding them would
    // store a time such as "01.0".
    if (h.trimmed().isEmpty() || m.trimmed().isEmpty())
        TimeNumber(QString());
    // Trimming comes before padding because a mask may leave the blank on either side of the
    // digit: both " 7" and "7 " become "07".
    if (h.trimmed().size() < 2)
        h = u'0' + h.trimmed();
    if (m.trimmed().size() < 2)
        m = u'0' + m.trimmed();
    const QString s = h + u'.' + m;
    // The fixed positions rely on the padding above: hours at 0 and 1, the dot at 2, minutes from
    // 3.
    const int hours = TimeNumber(s.left(2));
    const int minutes = TimeNumber(s.mid(3, 2));
    QString hourText;
    if (hours >= 24)
        hourText = QStringLiteral("00");
    else if (hours < 10)
        hourText = u'0' + s.mid(1, 1);
    else
        hourText = s.left(2);
    // The halves are judged apart: "25.30" becomes "00.30" and "12.75" becomes "12.00".
    const QString minuteText = minutes > 59 ? QStringLiteral("00") : s.mid(3, 2);
    edit->setText(hourText + u'.' + minuteText);
    return true;
}

QString TFormChangeDateTime::TimeAsShown(const QLineEdit* edit, const QString& stored) {
    if (!edit || stored.isEmpty() || stored == QStringLiteral("99.99"))
        return {};
    // A scratch edit with the same mask and length does the work, so the field on screen is not
    // touched. Without a mask a stored "7.05" comes back as "07.05".
    QLineEdit shown;
    shown.setInputMask(edit->inputMask());
    shown.setMaxLength(edit->maxLength());
    shown.setText(stored);
    try {
        NormalizeTime(&shown);
    } catch (const kvx::Exception&) {
        return {};
    }
    return shown.text();
}

void TFormChangeDateTime::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormChangeDateTime::FormShow() {
    setWindowTitle(kvxshell::CellDialogCaption(QStringLiteral("Bearbeiten: "), controller_));
    // "99.99" is the stored mark for no time, which the user sees as an empty field; TimeAsShown
    // treats it the same way.
    if (meZeit->text() == QStringLiteral("99.99"))
        meZeit->clear();
    btOk->setFocus();
}

bool TFormChangeDateTime::eventFilter(QObject* watched, QEvent* event) {
    if (watched == meZeit) {
        // The event is not consumed here: the edit still needs it for its own focus handling.
        if (event->type() == QEvent::FocusOut)
            meZeitExit();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                btOkClick();
                // Consuming the key keeps it from travelling on, where it could press a button as
                // well.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormChangeDateTime::meZeitExit() {
    // A time that is still being typed is only reported by OK, so that the
    // way to "Ohne Uhrzeit" or "Abbrechen" stays free of boxes; it is the
    // user's input, not a failure for the error log.
    try {
        NormalizeTime(meZeit);
    } catch (const kvx::Exception&) {
    }
}

void TFormChangeDateTime::btOkClick() {
    try {
        // On failure the dialog stays open with the text as typed, and nothing is written.
        NormalizeTime(meZeit);
    } catch (const kvx::Exception& e) {
        kvx::ui().Error(e.Message());
        return;
    }
    TVLMain* controller = &controller_;
    // The transfer takes the time from the edit, so it has to run before the edit is cleared.
    kvxshell::TransferTime(*controller, TVLMain::DialogToModel, controller->ActiveGrid(TrackPageControl),
                           this, CellRow);
    meZeit->clear();
    accept();
}

void TFormChangeDateTime::bOhneZeitClick() {
    // Cleared before the transfer, which thus finds no time. NormalizeTime is left out because it
    // refuses an empty text.
    meZeit->clear();
    TVLMain* controller = &controller_;
    kvxshell::TransferTime(*controller, TVLMain::DialogToModel, controller->ActiveGrid(TrackPageControl),
                           this, CellRow);
    meZeit->clear();
    accept();
}

void TFormChangeDateTime::btAbbrechenClick() {
    reject();
}
