#include "shell/FormChangeDate.h"

#include <QRegularExpression>
#include <QValidator>

#include "document/VLMain.h"
#include "platform/Format.h"
#include "platform/Ui.h"
#include "settings/VLErrorManagement.h"
#include "shell/ShellSupport.h"
#include "showcases/FormEditPartNumber.h"
#include "ui_FormChangeDate.h"

TFormChangeDate* FormChangeDate = nullptr;

namespace {

// The forms a date is shown in: "08.Jan 2005" (a German month abbreviation
// in any letter case) and "08.01.2005"; the day may have one digit.
const QRegularExpression& DateForms() {
    static const QRegularExpression forms(
        QStringLiteral("^(\\d{1,2})\\.(?:(\\p{L}{3}) (\\d{4})|(\\d{1,2})\\.(\\d{4}))$"));
    return forms;
}

// Lets the user type every form the dialog shows, character by character;
// what can never become a date is refused at the key. A German month name
// cannot be put into an input mask, hence a validator.
class DateTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        if (input.isEmpty())
            return Intermediate;
        const QRegularExpressionMatch match =
            DateForms().match(input, 0, QRegularExpression::PartialPreferCompleteMatch);
        if (match.hasMatch()) {
            const bool named = match.capturedLength(2) > 0;
            return !named || kvx::Format::MonthFromAbbreviation(match.captured(2)) > 0 ? Acceptable
                                                                                       : Intermediate;
        }
        return match.hasPartialMatch() ? Intermediate : Invalid;
    }
};

} // namespace

TFormChangeDate::TFormChangeDate(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::FormChangeDate>()), OwnerForm(owner) {
    ui_->setupUi(this);
    ui_->meDatum->setValidator(new DateTextValidator(ui_->meDatum));
    connect(ui_->btOk, &QPushButton::clicked, this, &TFormChangeDate::btOkClick);
    connect(ui_->btCancel, &QPushButton::clicked, this, &TFormChangeDate::btCancelClick);
    // Enter in the date edit acts as OK.
    kvxshell::KeepEnterInFields(this, {{ui_->meDatum, [this] { btOkClick(); }}});
}

TFormChangeDate::~TFormChangeDate() {
    if (FormChangeDate == this)
        FormChangeDate = nullptr;
}

void TFormChangeDate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormChangeDate::FormShow() {
    FormChangeDate = this;
    ui_->meDatum->setText(DateText);
    setWindowTitle(QStringLiteral("Datum bearbeiten: ") + TVLMain::Instance()->VersionText.trimmed());
}

QString TFormChangeDate::CheckDate(const QString& text) {
    // Only a real date passes: a day that the month has, a month, a year.
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch match = DateForms().match(trimmed);
    if (match.hasMatch()) {
        const int day = match.captured(1).toInt();
        const bool named = match.capturedLength(2) > 0;
        const int month =
            named ? kvx::Format::MonthFromAbbreviation(match.captured(2)) : match.captured(4).toInt();
        const int year = (named ? match.captured(3) : match.captured(5)).toInt();
        const QDate date(year, month, day);
        if (month > 0 && year >= 1000 && date.isValid()) {
            // As typed (the month in the user's letter case), the day in two
            // digits, so that every reader of the validity finds it.
            if (named)
                return QStringLiteral("%1.%2 %3")
                    .arg(day, 2, 10, QChar(u'0'))
                    .arg(match.captured(2))
                    .arg(year);
            return kvx::Format::DateToStr(date);
        }
    }
    kvx::ui().Error(QStringLiteral("Kein gültiges Datum !\n\nBeispiel: \"08.Jan 2005\""));
    return QString();
}

void TFormChangeDate::btOkClick() {
    try {
        const QString checked = CheckDate(ui_->meDatum->text());
        if (auto* owner = qobject_cast<TFormEditPartNumber*>(OwnerForm.data()))
            owner->PickedDate = checked;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\FormChangeDate", "TFormChangeDate::btOkClick", &e);
    }
    accept();
}

void TFormChangeDate::btCancelClick() {
    reject();
}

void TFormChangeDate::done(int result) {
    FormClose();
    QDialog::done(result);
    if (FormChangeDate == this)
        FormChangeDate = nullptr;
}

void TFormChangeDate::FormClose() {
    ui_->meDatum->clear();
}
