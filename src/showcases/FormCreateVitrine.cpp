/*
 * Offers the showcase types from an INI file and the tracks of the page control, and builds a
 * showcase name from what is picked. The constructor fills both lists; picking a track then fills
 * the section list from that track's reference letters. OK passes the built name to NameInUse,
 * when the opener has set it, and closes only if the name is free. Nothing is stored in the
 * document here: the opener reads the choices through the getters while the dialog object still
 * exists.
 */
#include "showcases/FormCreateVitrine.h"

#include "document/VLClassVitrineData.h"
#include "document/VLMain.h"
#include "platform/IniFile.h"
#include "platform/Ui.h"
#include "showcases/ShowcaseSupport.h"
#include "ui_FormCreateVitrine.h"

TFormCreateVitrine::TFormCreateVitrine(TVLMain& controller, QWidget* owner,
                                       const kvx::PageControl* pageControl)
    : QDialog(owner), ui_(std::make_unique<Ui::FormCreateVitrine>()), pageControl_(pageControl),
      controller_(controller) {
    ui_->setupUi(this);
    connect(ui_->buttonOk, &QPushButton::clicked, this, &TFormCreateVitrine::buttonOkClick);
    connect(ui_->buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->cbTrack, &QComboBox::activated, this, &TFormCreateVitrine::cbTrackSelect);
    FormCreate();
    ui_->buttonCancel->setFocus();
}

TFormCreateVitrine::~TFormCreateVitrine() = default;

void TFormCreateVitrine::FormCreate() {
    {
        const kvx::IniFile ini(VLClassVitrineData::getTempPath() + QStringLiteral("Vitrines/Vitrines.INI"));
        // The keys are taken by count: a section with the keys 0 and 2 offers
        // the value of 0 and an empty type.
        const int count = int(ini.ReadSection(QStringLiteral("ACTIVE_VITRINES")).size());
        ui_->cbType->clear();
        for (int n = 0; n < count; ++n)
            ui_->cbType->addItem(ini.ReadString(QStringLiteral("ACTIVE_VITRINES"), QString::number(n)));
        if (count > 0)
            ui_->cbType->setCurrentIndex(0);
    }
    ui_->cbTrack->clear();
    // The list shows the bare track, "5" for "Gleis 5"; cbTrackSelect and VitrineName put the
    // prefix back.
    for (QString caption : kvxshowcases::ShowcaseTrackCaptions(pageControl_))
        ui_->cbTrack->addItem(caption.remove(QStringLiteral("Gleis ")));
    ui_->cbTrack->setCurrentIndex(-1);
}

void TFormCreateVitrine::cbTrackSelect() {
    const TVLTrack* track = controller_.FindTrack(QStringLiteral("Gleis ") + ui_->cbTrack->currentText());
    if (!track)
        return;
    ui_->cbSection->setEnabled(true);
    ui_->cbSection->clear();
    // A reference of "A B C" gives the entries "vor A", "A", "B" and "C": blanks are skipped, and
    // only the first letter also gets a place before it.
    for (QChar c : track->Reference) {
        if (c == u' ')
            continue;
        if (ui_->cbSection->count() == 0)
            ui_->cbSection->addItem(QStringLiteral("vor ") + c);
        ui_->cbSection->addItem(QString(c));
    }
    ui_->cbSection->setCurrentIndex(-1);
    // A track without letters has no section to choose, so its name is made without one.
    if (ui_->cbSection->count() == 0)
        ui_->cbSection->setEnabled(false);
}

QString TFormCreateVitrine::TypeText() const {
    return ui_->cbType->currentText();
}
QString TFormCreateVitrine::TrackText() const {
    return ui_->cbTrack->currentText();
}
QString TFormCreateVitrine::SectionText() const {
    return ui_->cbSection->currentText();
}
QString TFormCreateVitrine::AdditionalNamePart() const {
    return ui_->editAdditionalNamePart->text();
}

QString TFormCreateVitrine::VitrineName() const {
    QString name = QStringLiteral("Gleis ") + TrackText();
    if (!SectionText().isEmpty())
        name += QStringLiteral(", ") + SectionText();
    if (!AdditionalNamePart().trimmed().isEmpty())
        name += QStringLiteral(", ") + AdditionalNamePart();
    // Track "5", section "vor A" and the extra part "Nord" give "Gleis 5, vor A, Nord".
    return name.trimmed();
}

QString TFormCreateVitrine::NameInUseText() {
    return QStringLiteral("Die Bezeichnung der Vitrine muss eindeutig sein. \r\n") +
           QStringLiteral("Bitte verwenden sie gegebenfalls einen eindeutigen Namens-Zusatz.");
}

void TFormCreateVitrine::buttonOkClick() {
    // Without a callback any name is accepted.
    if (NameInUse && NameInUse(VitrineName())) {
        kvx::ui().Information(NameInUseText());
        return;
    }
    accept();
}
