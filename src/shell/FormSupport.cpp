/*
 * Fills the contact labels from the settings on each show and opens a mail to the support address
 * on a click on the mail label. The subject of that mail carries the program version.
 */
#include "shell/FormSupport.h"

#include "document/VLMain.h"
#include "platform/Ui.h"
#include "settings/VLConfigurationData.h"
#include "shell/ShellSupport.h"
#include "ui_FormSupport.h"

TForm_Support::TForm_Support(TVLMain& controller, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::Form_Support>()), controller_(controller) {
    ui_->setupUi(this);
    kvxshell::OnLabelClick(ui_->LabelMail, [this] { LabelMailClick(); });
}

TForm_Support::~TForm_Support() = default;

void TForm_Support::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TForm_Support::FormShow() {
    const VLConfigurationData* settings = VLConfigurationData::Instance();
    // Without settings the labels keep the texts they have.
    if (!settings)
        return;
    ui_->LabelSupporter->setText(settings->supporter);
    ui_->LabelDepartment->setText(settings->department);
    ui_->LabelTelExt->setText(settings->telext);
    ui_->LabelTelIntern->setText(settings->telintern);
    ui_->LabelMobile->setText(settings->telmobile);
    ui_->LabelFax->setText(settings->fax);
    ui_->LabelMail->setText(settings->mail);
}

void TForm_Support::LabelMailClick() {
    int major = 0, minor = 0, release = 0, build = 0;
    controller_.ReadProgramVersion(major, minor, release, build);
    const VLConfigurationData* settings = VLConfigurationData::Instance();
    // Missing settings give an empty address and subject, and the mail is opened even so, with the
    // version alone in the subject.
    const QString mail = settings ? settings->mail : QString();
    const QString subject = settings ? settings->subject : QString();
    // Address X and subject S give "mailto:X?subject=S (version)".
    const QString link =
        (QStringLiteral("mailto:") + mail + QStringLiteral("?subject=") + subject + QStringLiteral(" (") +
         kvxshell::VersionText(major, minor, release, build) + QStringLiteral(")"))
            .trimmed();
    // Lives until the end of the method and so spans the OpenMailto call.
    kvx::BusyCursor busy;
    kvx::ui().OpenMailto(link);
}
