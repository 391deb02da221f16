#include "shell/FormChangeDate.h"

#include <QKeyEvent>

#include "platform/Environment.h"
#include "platform/Ui.h"
#include "shell/ShellSupport.h"
#include "showcases/FormEditPartNumber.h"
#include "ui_FormChangeDate.h"

TFormChangeDate::TFormChangeDate(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::FormChangeDate>()), OwnerForm(owner) {
    ui_->setupUi(this);
    // Two optional digits, the separator, three letters (umlauts allowed, as
    // in "Mär"), a blank and four required digits.
    ui_->meDatum->setInputMask(QStringLiteral("99.xxx 0000; "));
    ui_->meDatum->installEventFilter(this);
    connect(ui_->btOk, &QPushButton::clicked, this, &TFormChangeDate::btOkClick);
    connect(ui_->btCancel, &QPushButton::clicked, this, &TFormChangeDate::btCancelClick);
    kvxshell::KeepEnterInFields(this);
}

TFormChangeDate::~TFormChangeDate() = default;

void TFormChangeDate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormChangeDate::FormShow() {
    ui_->meDatum->setText(DateText);
    setWindowTitle(QStringLiteral("Datum bearbeiten: ") + kvx::Environment::ProgramVersion().trimmed());
}

QString TFormChangeDate::CheckDate(const QString& text) {
    static const QStringList months = {QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MÄR"),
                                       QStringLiteral("APR"), QStringLiteral("MAI"), QStringLiteral("JUN"),
                                       QStringLiteral("JUL"), QStringLiteral("AUG"), QStringLiteral("SEP"),
                                       QStringLiteral("OKT"), QStringLiteral("NOV"), QStringLiteral("DEZ")};
    const int dot = text.indexOf(u'.');
    const int count = text.size() - 8;
    if (dot >= 0 && count > 0 && months.contains(text.mid(dot + 1, count).toUpper()))
        return text;
    kvx::ui().Error(QStringLiteral("Kein gültiges Datum !\n\nBeispiel: \"08.Jan 2005\""));
    return QString();
}

void TFormChangeDate::btOkClick() {
    try {
        // The mask leaves blanks where optional places stay empty; the text
        // starts at the first character typed.
        QString text = ui_->meDatum->text();
        while (text.startsWith(u' '))
            text.remove(0, 1);
        const QString checked = CheckDate(text);
        if (auto* owner = qobject_cast<TFormEditPartNumber*>(OwnerForm.data()))
            owner->PickedDate = checked;
    } catch (...) {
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

bool TFormChangeDate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->meDatum && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btOkClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
