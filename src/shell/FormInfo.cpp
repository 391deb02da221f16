#include "shell/FormInfo.h"

#include <QMouseEvent>

#include "document/VLMain.h"
#include "platform/Ui.h"
#include "shell/ShellSupport.h"
#include "ui_FormInfo.h"

TFormInfo::TFormInfo(TVLMain& controller, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::FormInfo>()), controller_(controller) {
    ui_->setupUi(this);
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(428, 294);
    // The picture lies under everything else.
    ui_->Image1->lower();
    // The labels' text is shown as is.
    ui_->labelCopyRight->setTextFormat(Qt::PlainText);
    connect(ui_->OKButton, &QPushButton::clicked, this, &TFormInfo::OKButtonClick);
    kvxshell::OnLabelClick(ui_->labelWebLink, [this] { labelWebLinkClick(); });
    kvxshell::OnLabelClick(ui_->labelMailAdress, [this] { labelMailAdressClick(); });
    kvxshell::OnLabelClick(ui_->Image1, [this] { OKButtonClick(); });
    // Without mouse tracking a widget reports moves only while a button is held down, and the
    // filter would miss plain hovering.
    for (QWidget* w : {static_cast<QWidget*>(ui_->labelWebLink), static_cast<QWidget*>(ui_->labelMailAdress),
                       static_cast<QWidget*>(ui_->Image1)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

TFormInfo::~TFormInfo() = default;

// Appends every character and repeats it when it is an ampersand, so "A & B" becomes "A && B". The
// four extra characters are only reserved room; the string still grows for a text with more of
// them.
QString TFormInfo::DoubleAmpersands(const QString& text) {
    QString result;
    result.reserve(text.size() + 4);
    for (QChar c : text) {
        result += c;
        if (c == u'&')
            result += c;
    }
    return result;
}

void TFormInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormInfo::FormShow() {
    controller_.ReadProgramVersion(Major, Minor, Release, Build);
    // Only the first two numbers go into the name line: 3 and 7 give "Korvanex 3.7".
    ui_->labelAppName->setText(ProductName() + u' ' + QString::number(Major) + u'.' + QString::number(Minor));
    ui_->labelProgramName->setText(ProductName());
    ui_->labelVersion->setText(kvxshell::VersionText(Major, Minor, Release, Build));
    // A label that takes "&" as an accelerator shows the doubled text with
    // one "&"; as plain text it shows the notice as it stands.
    ui_->labelCopyRight->setText(LegalCopyright());
}

void TFormInfo::OKButtonClick() {
    accept();
}

// Handles the left-button releases that no child widget consumed, so a click on an empty spot
// closes the dialog like OK.
void TFormInfo::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OKButtonClick();
}

bool TFormInfo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (watched == ui_->Image1)
            Image1MouseMove();
        else
            labelWebLinkMouseMove();
    }
    // The filter only watches: moves are passed on, so the widgets still get them.
    return QDialog::eventFilter(watched, event);
}

void TFormInfo::labelWebLinkMouseMove() {
    ui_->labelWebLink->setCursor(Qt::PointingHandCursor);
    ui_->labelMailAdress->setCursor(Qt::PointingHandCursor);
}

void TFormInfo::Image1MouseMove() {
    setCursor(Qt::ArrowCursor);
}

void TFormInfo::labelWebLinkClick() {
    // The web link opens nothing: only the cursor shows that it was taken.
    kvx::BusyCursor busy;
}

void TFormInfo::labelMailAdressClick() {
    kvx::BusyCursor busy;
    kvx::ui().OpenMailto(QStringLiteral("mailto:") + MakerMail() + QStringLiteral("?subject=") +
                         MailSubject() + QStringLiteral(" (") +
                         kvxshell::VersionText(Major, Minor, Release, Build) + QStringLiteral(")"));
}
