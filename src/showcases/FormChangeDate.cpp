#include "showcases/FormChangeDate.h"

#include <QRegularExpression>
#include <QValidator>

#include "document/VLMain.h"
#include "platform/DialogKeys.h"
#include "platform/Ui.h"
#include "settings/VLErrorManagement.h"
#include "showcases/FormEditPartNumber.h"
#include "ui_FormChangeDate.h"

namespace {

// What the date's mask lets through: up to two digits for the day, the date
// separator, three letters or digits for the month, a blank and a year of
// four digits ("08.Jan 2005").
const QRegularExpression& DateMask() {
    static const QRegularExpression mask(QStringLiteral("^\\d{0,2}\\.[\\p{L}\\d]{0,3} \\d{4}$"));
    return mask;
}

// Lets the user type what the mask takes, character by character. A German
// month name cannot be put into an input mask, hence a validator.
class DateTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        if (input.isEmpty())
            return Intermediate;
        const QRegularExpressionMatch match =
            DateMask().match(input, 0, QRegularExpression::PartialPreferCompleteMatch);
        if (match.hasMatch())
            return Acceptable;
        return match.hasPartialMatch() ? Intermediate : Invalid;
    }
};

} // namespace

TFormChangeDate::TFormChangeDate(TVLMain& controller, QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::FormChangeDate>()), OwnerForm(owner), controller_(controller) {
    ui_->setupUi(this);
    ui_->meDatum->setValidator(new DateTextValidator(ui_->meDatum));
    connect(ui_->btOk, &QPushButton::clicked, this, &TFormChangeDate::btOkClick);
    connect(ui_->btCancel, &QPushButton::clicked, this, &TFormChangeDate::btCancelClick);
    // Enter in the date edit acts as OK.
    kvx::KeepEnterInFields(this, {{ui_->meDatum, [this] { btOkClick(); }}});
}

TFormChangeDate::~TFormChangeDate() = default;

void TFormChangeDate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormChangeDate::FormShow() {
    ui_->meDatum->setText(DateText);
    setWindowTitle(QStringLiteral("Datum bearbeiten: ") + controller_.VersionText.trimmed());
}

QString TFormChangeDate::CheckDate(const QString& text) {
    static const QStringList months = {QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MÄR"),
                                       QStringLiteral("APR"), QStringLiteral("MAI"), QStringLiteral("JUN"),
                                       QStringLiteral("JUL"), QStringLiteral("AUG"), QStringLiteral("SEP"),
                                       QStringLiteral("OKT"), QStringLiteral("NOV"), QStringLiteral("DEZ")};
    // The mask drops the blank before a one-digit day; the day gets its
    // leading zero back, so that "8.Jan 2005" reads as "08.Jan 2005".
    QString date = text;
    while (date.startsWith(u' '))
        date.remove(0, 1);
    if (date.size() >= 2 && date.at(0).isDigit() && date.at(1) == u'.')
        date.prepend(u'0');
    // Only the month is examined: the letters after the first dot, as many
    // as the full form "08.Jan 2005" has beyond its other eight characters.
    const qsizetype dot = date.indexOf(u'.');
    const QString month = date.mid(dot + 1, std::max<qsizetype>(0, date.size() - 8)).toUpper();
    if (months.contains(month))
        return date;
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
}

void TFormChangeDate::FormClose() {
    ui_->meDatum->clear();
}
