/*
 * Edits the station's showcases and the station and period fields of the order header, writing
 * changes to the document as they are made. NameList keeps pairs of name and showcase in sorted
 * order and the list box mirrors it row by row, so one row number serves both. CurrentVitrine is
 * the showcase of the selected row, and the field handlers write to it. Selecting a row fills the
 * controls without letting that pass for an edit. The station owns the showcases, while the
 * pointers here only refer to them. A period that ends before it starts keeps the window open.
 */
#include "showcases/FormEditVitrineData.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRegularExpressionValidator>

#include <algorithm>

#include "document/VLClassVitrineData.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLStation.h"
#include "platform/DatePicker.h"
#include "platform/DialogKeys.h"
#include "platform/Exception.h"
#include "platform/FieldEntry.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Ui.h"
#include "settings/VLErrorManagement.h"
#include "showcases/FormCreateVitrine.h"
#include "showcases/ShowcaseSupport.h"
#include "ui_FormEditVitrineData.h"

namespace {

const QString kUnit = QStringLiteral("Code\\FormEditVitrines");
// A number field's value; a text that is no whole number is reported as the
// conversion error it is and changes nothing.
bool ReadNumber(const QString& text, int& value) {
    try {
        value = kvx::Format::StrToInt(text);
        return true;
    } catch (const kvx::Exception& e) {
        kvx::ui().Error(e.Message());
        return false;
    }
}

} // namespace

TFormEditVitrineData::TFormEditVitrineData(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl,
                                           bool noMessage, bool autoOpenCreate)
    : QDialog(owner), NoMessage(noMessage), AutoOpenCreate(autoOpenCreate),
      ui_(std::make_unique<Ui::FormEditVitrineData>()), pageControl_(pageControl), controller_(controller) {
    ui_->setupUi(this);
    // Lets digits through, but also an empty text, so the handlers still have to convert with
    // ReadNumber and cope with its failure.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (QLineEdit* edit : {ui_->labelPaperWidth, ui_->labelPaperHeight, ui_->labelMaxTrainCountPerPage})
        edit->setValidator(digits);
    // Hidden until a showcase is shown whose type is not "Einfachvitrine";
    // listBoxVitrinesItemSelected and comboBoxVitrineTypeChange switch both controls together.
    ui_->labelMaxTrainCountPerPage->hide();
    ui_->lbMaxTrainCountPerPage->hide();
    ui_->AdvOfficePager1->setCurrentWidget(ui_->pageVitrine);
    ui_->ePositionPercentage->installEventFilter(this);

    // currentRowChanged also fires when code clears the list or sets the row. Such places block
    // the signal and call listBoxVitrinesItemSelected themselves once the list is complete.
    connect(ui_->listBoxVitrines, &QListWidget::currentRowChanged, this,
            &TFormEditVitrineData::listBoxVitrinesItemSelected);
    connect(ui_->buttonAddVitrine, &QPushButton::clicked, this, &TFormEditVitrineData::buttonAddVitrineClick);
    connect(ui_->buttonDeleteVitrine, &QPushButton::clicked, this,
            &TFormEditVitrineData::buttonDeleteVitrineClick);
    // Moving the slider only updates the label; the showcase gets the position on the mouse
    // release that eventFilter catches.
    connect(ui_->ePositionPercentage, &QSlider::valueChanged, this,
            [this](int value) { ui_->labelPositionThumb->setText(QStringLiteral("Pos: %1 ").arg(value)); });
    connect(ui_->comboBoxLanguage, &QComboBox::activated, this,
            &TFormEditVitrineData::comboBoxLanguageSelect);
    connect(ui_->checkBoxIluminated, &QCheckBox::clicked, this,
            &TFormEditVitrineData::checkBoxIluminatedCheckBoxClick);
    // Unlike activated, currentIndexChanged fires for changes made by code as well, which is why
    // the print size boxes are filled under signal blockers and LoadingVitrine.
    connect(ui_->comboBoxPrintWidth, &QComboBox::currentIndexChanged, this,
            &TFormEditVitrineData::comboBoxPrintWidthChange);
    connect(ui_->comboBoxPrintHeight, &QComboBox::currentIndexChanged, this,
            &TFormEditVitrineData::comboBoxPrintHeightChange);
    connect(ui_->labelPaperWidth, &QLineEdit::editingFinished, this,
            &TFormEditVitrineData::labelPaperWidthExit);
    connect(ui_->labelPaperHeight, &QLineEdit::editingFinished, this,
            &TFormEditVitrineData::labelPaperHeightExit);
    connect(ui_->comboBoxVitrineType, &QComboBox::activated, this,
            &TFormEditVitrineData::comboBoxVitrineTypeChange);
    connect(ui_->labelMaxTrainCountPerPage, &QLineEdit::editingFinished, this,
            &TFormEditVitrineData::labelMaxTrainCountPerPageExit);
    connect(ui_->cbTracksOnSammelVOD, &QListWidget::itemChanged, this,
            &TFormEditVitrineData::cbTracksOnSammelVODClickCheck);
    // Only a date the user changes reaches the order header; a date only
    // shown (or an empty field) keeps what the header holds.
    connect(ui_->dtFrom, &QDateEdit::dateChanged, this, &TFormEditVitrineData::dtFromChange);
    connect(ui_->dtTo, &QDateEdit::dateChanged, this, &TFormEditVitrineData::dtToChange);
    // The station fields are checked when the user leaves them for another
    // control (Tab, Enter, a click), as the planner sees it; a window that
    // only loses the focus to a box or another window leaves nothing.
    ui_->eDS100->installEventFilter(this);
    ui_->eStationName->installEventFilter(this);
    connect(ui_->buttonSave, &QPushButton::clicked, this, &TFormEditVitrineData::buttonSaveClick);
    connect(ui_->buttonClose, &QPushButton::clicked, this, &TFormEditVitrineData::buttonCloseClick);

    // Runs last but one, as it needs the finished controls. With AutoOpenCreate it may open the
    // dialog for a new showcase while this constructor is still running.
    FormCreate();
    kvx::KeepEnterInFields(this);
}

TFormEditVitrineData::~TFormEditVitrineData() = default;

// Gives the order header and puts a new one into the station when there is none. FormCreate gets
// here through ShowDate, so merely building the window already creates a missing header.
TVLShowCase& TFormEditVitrineData::Header() {
    auto& header = controller_.Station().OrderHeader;
    if (!header)
        header = std::make_unique<TVLShowCase>();
    return *header;
}

// --- Start and close ------------------------------------------------------

void TFormEditVitrineData::ShowDate(bool from) {
    const QString text = from ? Header().OrderRangeFrom : Header().OrderRangeTo;
    QDate date;
    // Both forms the header keeps ("13.12.2026", "08.Jan 2027") show their
    // date; a missing period ("", "(leer)", "0") shows an empty field.
    if (!kvx::Format::TryStrToValidityDate(text, date))
        date = kvx::DatePicker::EmptyDate();
    kvx::DatePicker* edit = from ? ui_->dtFrom : ui_->dtTo;
    // Without the blocker setDate would run dtFromChange or dtToChange, and a date only shown
    // would be written back: "08.Jan 2027" would be replaced by the form DateToStr gives.
    const QSignalBlocker block(edit);
    edit->setDate(date);
}

// The order matters: the INI file must be open before AddVitrine reads type defaults from it, and
// the list must be loaded before EnsureCollectiveVitrine searches it.
void TFormEditVitrineData::FormCreate() {
    ShowDate(true);
    ShowDate(false);
    IniFile = std::make_unique<kvx::IniFile>(VLClassVitrineData::getTempPath() +
                                             QStringLiteral("Vitrines/Vitrines.INI"));
    ui_->lbVitrineName->setText(QStringLiteral("keine Vitrinen vorhanden"));
    NameList.clear();
    LoadVitrineList();
    RefreshVitrineList();
    EnsureCollectiveVitrine();
    // The collective showcase is in the list by now, so a count of 1 means that the station has no
    // other showcase yet.
    if (ui_->listBoxVitrines->count() == 1 && AutoOpenCreate)
        AddVitrine();
    TVLShowCase& header = Header();
    // setText clears the modified mark of the edit, so texts filled in here are not taken for
    // typed ones by the exit handlers.
    ui_->eStationName->setText(header.StationName);
    // A missing code is looked up from the station name and stored at once; if the name is not
    // known either, both the edit and the header stay without a code.
    if (header.StationShortName.isEmpty()) {
        const QString code = controller_.StationCodeOfName(header.StationName);
        if (!code.isEmpty()) {
            ui_->eDS100->setText(code);
            header.SetStationShortName(code);
        }
    } else {
        ui_->eDS100->setText(header.StationShortName);
    }
}

void TFormEditVitrineData::done(int result) {
    // The dates reach the order header as they are picked: the window is
    // left only with a period that does not end before it starts, the dates
    // the user picked still shown to correct.
    if (PeriodRefused())
        return;
    FormClose();
    QDialog::done(result);
}

// Undoes what FormCreate set up. Until that runs again there is no INI file for AddVitrine and no
// entry for a selection to find.
void TFormEditVitrineData::FormClose() {
    IniFile.reset();
    NameList.clear();
}

// --- The list of showcases -------------------------------------------------

namespace {

// Where the name stands or would stand in the sorted list.
template <class List> auto NamePlace(List& names, const QString& name) {
    // A binary search, right only while the list is sorted by ShowcaseNameLess; AddName keeps that
    // order by inserting at the place found here. As a template it serves both the const list in
    // HasName and the changeable one in AddName.
    return std::lower_bound(names.begin(), names.end(), name, [](const auto& entry, const QString& key) {
        return kvxshowcases::ShowcaseNameLess(entry.first, key);
    });
}

} // namespace

// Returns false and leaves the list alone when the name is taken, so each name stands in it once.
bool TFormEditVitrineData::AddName(const QString& name, VLClassVitrineData* vitrine) {
    if (HasName(name))
        return false;
    NameList.insert(NamePlace(NameList, name), {name, vitrine});
    return true;
}

bool TFormEditVitrineData::HasName(const QString& name) const {
    const auto at = NamePlace(NameList, name);
    // The search gives the first entry not less than the name, which may be a different one or the
    // end of the list, so the entry itself is compared as well.
    return at != NameList.end() && at->first == name;
}

QStringList TFormEditVitrineData::Names() const {
    QStringList names;
    for (int i = 0; i < ui_->listBoxVitrines->count(); ++i)
        names << ui_->listBoxVitrines->item(i)->text();
    return names;
}

// Ignores letter case, unlike HasName. The row found is also the index into NameList, as long as
// the list box has been refreshed since NameList last changed.
int TFormEditVitrineData::IndexOfCaption(const QString& caption) const {
    for (int i = 0; i < ui_->listBoxVitrines->count(); ++i)
        if (ui_->listBoxVitrines->item(i)->text().compare(caption, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TFormEditVitrineData::LoadVitrineList() {
    NameList.clear();
    const TVLStation& station = controller_.Station();
    // AddName puts each showcase at its sorted place and drops a name that comes a second time.
    for (const QString& name : station.getVitrineNames())
        AddName(name, station.getVitrineByName(name));
}

// Rebuilds the list box from NameList and shows the last entry. An empty list hides the pages and
// leaves CurrentVitrine untouched, so a caller that removes a showcase must reset that pointer
// itself.
void TFormEditVitrineData::RefreshVitrineList() {
    {
        // Clearing and refilling would otherwise report row changes while the rows do not yet
        // match NameList.
        const QSignalBlocker block(ui_->listBoxVitrines);
        ui_->listBoxVitrines->clear();
        for (const auto& entry : NameList)
            ui_->listBoxVitrines->addItem(entry.second ? entry.second->VitrineName : entry.first);
    }
    if (!NameList.empty()) {
        const int last = int(NameList.size()) - 1;
        {
            const QSignalBlocker block(ui_->listBoxVitrines);
            ui_->listBoxVitrines->setCurrentRow(last);
        }
        // Called by hand because the row was set with signals blocked; this way the showcase is
        // shown exactly once, even if the row number is the same as before.
        listBoxVitrinesItemSelected(last);
        ui_->AdvOfficePager1->setVisible(true);
    } else {
        ui_->AdvOfficePager1->setVisible(false);
        ui_->lbVitrineName->setText(QStringLiteral("keine Vitrine vorhanden"));
    }
}

// Sees to it that the collective showcase is listed under its current name. An entry with the old
// name is renamed, or taken out of the station's list when the current name exists already. If
// neither name is listed, a new showcase with fixed sizes and line settings is made.
void TFormEditVitrineData::EnsureCollectiveVitrine() {
    const QString& collective = VLClassVitrineData::CollectiveVitrineName;
    const int old = IndexOfCaption(VLClassVitrineData::OldCollectiveVitrineName);
    if (old >= 0 && NameList[old].second) {
        VLClassVitrineData* vitrine = NameList[old].second;
        // Taken out before the renaming, since the list is sorted by name and the entry may belong
        // elsewhere afterwards. The list box is not refreshed until both cases are done, so the
        // search in the next line still reads the old rows.
        NameList.erase(NameList.begin() + old);
        if (IndexOfCaption(collective) >= 0) {
            controller_.Station().RemoveFromVitrineList(vitrine);
        } else {
            vitrine->RenameVitrineTypeName(collective);
            // Listed under its new name, so that the name stays taken.
            AddName(vitrine->VitrineName, vitrine);
        }
        RefreshVitrineList();
    }
    // Searched again, because the step above may just have provided the name.
    if (IndexOfCaption(collective) < 0) {
        // Adopting gives the station ownership and returns the plain pointer to work with;
        // entering the showcase in the station's list is a separate call below.
        VLClassVitrineData* vitrine =
            controller_.Station().AdoptVitrine(std::make_unique<VLClassVitrineData>(collective));
        vitrine->SetVitrineStyle(QString());
        vitrine->SetPaperWidth(1050);
        vitrine->SetPaperHeight(1350);
        vitrine->SetPositionLineColor(QStringLiteral("clRed"));
        vitrine->SetPositionLineWidth(2);
        AddName(vitrine->VitrineName, vitrine);
        controller_.Station().AddToVitrineList(vitrine);
        RefreshVitrineList();
    }
}

void TFormEditVitrineData::AddVitrine() {
    TFormCreateVitrine dialog(controller_, this, pageControl_);
    // A name in use is refused while the dialog is open, with the choices.
    dialog.NameInUse = [this](const QString& name) { return HasName(name); };
    // Cancel leaves the station and the list unchanged, as nothing has been created yet.
    if (kvx::ui().ExecDialog(dialog) != QDialog::Accepted)
        return;

    auto vitrine = std::make_unique<VLClassVitrineData>(dialog.VitrineName());
    // Checked once more with the name the showcase itself holds. On a refusal the local unique_ptr
    // destroys the showcase; otherwise NameList keeps the plain pointer, which stays the same when
    // ownership passes to the station.
    if (!AddName(vitrine->VitrineName, vitrine.get())) {
        kvx::ui().Information(TFormCreateVitrine::NameInUseText());
        return;
    }
    // The station keeps the showcase from now on.
    VLClassVitrineData* added = controller_.Station().AdoptVitrine(std::move(vitrine));
    // The type's defaults go in first, so that the track and section chosen by the user have the
    // last word.
    ApplyVitrineTypeDefaults(*added, dialog.TypeText());
    // Held without the prefix, as the dialog lists it; getSectionEndLetter adds "Gleis " again to
    // find the track.
    added->Track = dialog.TrackText();
    added->SectionLetter = dialog.SectionText();
    controller_.Station().AddToVitrineList(added);
    RefreshVitrineList();
    // The refresh has selected the last row, but the new showcase may be sorted in further up, so
    // it is looked up by name and shown.
    for (int i = 0; i < ui_->listBoxVitrines->count(); ++i) {
        if (ui_->listBoxVitrines->item(i)->text() == added->VitrineName) {
            {
                const QSignalBlocker block(ui_->listBoxVitrines);
                ui_->listBoxVitrines->setCurrentRow(i);
            }
            listBoxVitrinesItemSelected(i);
            break;
        }
    }
}

void TFormEditVitrineData::ApplyVitrineTypeDefaults(VLClassVitrineData& vitrine, const QString& typeName) {
    // Needs the INI file that FormCreate opens and FormClose releases.
    vitrine.ApplyVitrineType(*IniFile, typeName);
}

// --- Showing a showcase ------------------------------------------------------

void TFormEditVitrineData::listBoxVitrinesItemSelected(int index) {
    // A row of -1, meaning no selection, leaves the showcase shown so far in place.
    if (index < 0 || index >= ui_->listBoxVitrines->count())
        return;
    try {
        const QString caption = ui_->listBoxVitrines->item(index)->text();
        ui_->lbVitrineName->setText(QStringLiteral("Vitrine ") + caption);
        CurrentVitrine = index < int(NameList.size()) ? NameList[index].second : nullptr;
        // Goes straight to the catch below and is logged. CurrentVitrine is then null, which the
        // field handlers test before they write.
        if (!CurrentVitrine)
            throw kvx::Exception(QStringLiteral("Aktive Vitrine kann nicht ermittelt werden"));
        VLClassVitrineData& v = *CurrentVitrine;
        if (caption != VLClassVitrineData::CollectiveVitrineName &&
            caption != VLClassVitrineData::OldCollectiveVitrineName)
            ShowSingleVitrine();
        else
            ShowCollectiveVitrine();

        // The question whether the paper follows the print size is open again for each showcase
        // shown; once answered, it is not asked again until the next selection.
        AskPaperFollows = true;
        ui_->checkBoxPaperDimensionsActive->setChecked(true);
        PaperFollowsPrint = false;
        LoadingVitrine = true;
        {
            const QSignalBlocker blockWidth(ui_->comboBoxPrintWidth);
            const QSignalBlocker blockHeight(ui_->comboBoxPrintHeight);
            ui_->comboBoxPrintWidth->clear();
            ui_->comboBoxPrintWidth->addItems(v.GetDimensionsOfPrintWidth());
            ui_->comboBoxPrintWidth->setCurrentIndex(
                ui_->comboBoxPrintWidth->findText(v.getPrintWidthString()));
            ui_->comboBoxPrintHeight->clear();
            // The heights on offer depend on the print width, so they are asked for with the width
            // of this showcase. A stored size that is not on offer gives index -1 and leaves its
            // box without a choice.
            ui_->comboBoxPrintHeight->addItems(v.GetDimensionsOfPrintHeight(v.getPrintWidthString()));
            ui_->comboBoxPrintHeight->setCurrentIndex(
                ui_->comboBoxPrintHeight->findText(v.getPrintHeightString()));
        }
        LoadingVitrine = false;

        const QString printMax = v.getPrintMaxTrainCountString();
        ui_->labelPrintMaxTrainCount->setText(printMax);
        const QString perPage = QString::number(v.MaxTrainCountPerPage);
        // A stored 0 is shown as the print maximum, while the showcase itself keeps the 0.
        ui_->labelMaxTrainCountPerPage->setText(perPage == QStringLiteral("0") ? printMax : perPage);
        // Ticked when the paper differs from the print in at least one direction: print 1000 by
        // 1350 on paper 1050 by 1350 ticks it, equal sizes clear it.
        ui_->checkBoxPaperDimensionsActive->setChecked(v.PrintWidth != v.PaperWidth ||
                                                       v.PrintHeight != v.PaperHeight);
        ui_->labelPaperWidth->setText(v.getPaperWidthString());
        ui_->labelPaperHeight->setText(v.getPaperHeightString());
        ui_->comboBoxLanguage->setCurrentIndex(ui_->comboBoxLanguage->findText(v.Language));
        ui_->checkBoxIluminated->setChecked(v.Illuminated);
        // Called directly, because setChecked does not emit clicked.
        ShowIlluminated(v.Illuminated);
        ui_->comboBoxVitrineType->setCurrentIndex(
            ui_->comboBoxVitrineType->findText(v.getVitrineStyleName()));
        const bool single = ui_->comboBoxVitrineType->currentText() == QStringLiteral("Einfachvitrine");
        ui_->labelMaxTrainCountPerPage->setVisible(!single);
        ui_->lbMaxTrainCountPerPage->setVisible(!single);
        ui_->AdvOfficePager1->setVisible(true);
    } catch (const std::exception& e) {
        // An exception in the middle of loading would otherwise leave the flag set, and
        // comboBoxPrintWidthChange would ignore the user's changes from then on.
        LoadingVitrine = false;
        VLErrorManagement::Log(this, VLErrorManagement::UnitLine(kUnit, __LINE__),
                               QStringLiteral("TFormEditVitrineData::listBoxVitrinesItemSelected"), &e);
    }
}

void TFormEditVitrineData::ShowSingleVitrine() {
    ui_->grpSammelVOD->hide();
    for (QWidget* w :
         {static_cast<QWidget*>(ui_->buttonDeleteVitrine), static_cast<QWidget*>(ui_->grpPosition),
          static_cast<QWidget*>(ui_->ePositionPercentage), static_cast<QWidget*>(ui_->SectionStart),
          static_cast<QWidget*>(ui_->SectionEnd)})
        w->setEnabled(true);
    // This fires valueChanged, which only rewrites the position label and stores nothing.
    ui_->ePositionPercentage->setValue(CurrentVitrine->SectionPercentage);
    const QString& section = CurrentVitrine->SectionLetter;
    // A start before the first letter, such as "vor A", and a missing section both appear as "|<",
    // the start of the track.
    ui_->SectionStart->setText(
        section.contains(QStringLiteral("vor ")) || section.isEmpty() ? QStringLiteral("|<") : section);
    ui_->SectionEnd->setText(getSectionEndLetter(CurrentVitrine->Track, section));
}

// The collective showcase has no position on one track. Its position controls and the delete
// button are therefore disabled, and a list of tracks to tick takes their place.
void TFormEditVitrineData::ShowCollectiveVitrine() {
    ui_->ePositionPercentage->setValue(0);
    for (QWidget* w :
         {static_cast<QWidget*>(ui_->ePositionPercentage), static_cast<QWidget*>(ui_->grpPosition),
          static_cast<QWidget*>(ui_->SectionStart), static_cast<QWidget*>(ui_->SectionEnd),
          static_cast<QWidget*>(ui_->buttonDeleteVitrine)})
        w->setEnabled(false);
    ui_->SectionStart->setText(QStringLiteral("-"));
    ui_->SectionEnd->setText(QStringLiteral("-"));
    ui_->grpSammelVOD->show();
    // Setting a check state emits itemChanged, and cbTracksOnSammelVODClickCheck would then
    // overwrite AUX from a half-filled list before it is read below.
    const QSignalBlocker block(ui_->cbTracksOnSammelVOD);
    ui_->cbTracksOnSammelVOD->clear();
    for (const QString& caption : kvxshowcases::ShowcaseTrackCaptions(pageControl_)) {
        auto* item = new QListWidgetItem(caption);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        ui_->cbTracksOnSammelVOD->addItem(item);
    }
    // "3,4," splits into "3", "4" and an empty part; the first two tick "Gleis 3" and "Gleis 4". A
    // part without a matching caption ticks nothing.
    for (const QString& part : CurrentVitrine->AUX.split(u',')) {
        for (int i = 0; i < ui_->cbTracksOnSammelVOD->count(); ++i) {
            QListWidgetItem* item = ui_->cbTracksOnSammelVOD->item(i);
            if (item->text() == QStringLiteral("Gleis ") + part) {
                item->setCheckState(Qt::Checked);
                break;
            }
        }
    }
}

// Finds the letter that follows the section on the track. With the reference "A B C", "A" gives
// "B", "vor A" gives "A", and "C" gives ">|" for the end of the track. An empty section also gives
// ">|", an unknown track the empty text.
QString TFormEditVitrineData::getSectionEndLetter(const QString& track, const QString& section) {
    try {
        const TVLTrack* found = controller_.FindTrack(QStringLiteral("Gleis ") + track);
        if (!found)
            return QString();
        // A start before the first letter counts as passed from the outset, so the first letter
        // that is no blank becomes the end.
        bool passed = section.contains(QStringLiteral("vor "));
        for (QChar c : found->Reference) {
            if (QString(c) == section)
                passed = true;
            else if (passed && c != u' ')
                return QString(c);
        }
        return QStringLiteral(">|");
    } catch (const std::exception& e) {
        VLErrorManagement::Log(this, VLErrorManagement::UnitLine(kUnit, __LINE__),
                               QStringLiteral("TFormEditVitrineData::getSectionEndLetter"), &e);
        return QString();
    }
}

void TFormEditVitrineData::ShowIlluminated(bool on) {
    // The grey of disabled text from the style's own palette: the note's
    // palette holds black after it was once shown ticked.
    QPalette palette = ui_->memoIluminated->palette();
    palette.setColor(
        QPalette::Text,
        on ? QColor(Qt::black)
           : QApplication::palette(ui_->memoIluminated).color(QPalette::Disabled, QPalette::Text));
    ui_->memoIluminated->setPalette(palette);
    QFont font = ui_->checkBoxIluminated->font();
    font.setBold(on);
    ui_->checkBoxIluminated->setFont(font);
}

// --- Changes of the shown showcase --------------------------------------------

bool TFormEditVitrineData::PaperSizeFollowsPrintSize() {
    // Returns true only when the user has to be asked. With NoMessage the tick box alone decides:
    // ticked keeps the paper size, unticked lets it follow the print size.
    if (NoMessage) {
        PaperFollowsPrint = !ui_->checkBoxPaperDimensionsActive->isChecked();
        return false;
    }
    // Once the question has been answered this returns false and leaves PaperFollowsPrint at that
    // answer.
    if (ui_->checkBoxPaperDimensionsActive->isChecked())
        return AskPaperFollows;
    PaperFollowsPrint = true;
    return false;
}

void TFormEditVitrineData::AskWhetherPaperFollows() {
    if (!PaperSizeFollowsPrintSize())
        return;
    // One answer covers width and height alike, so changing the width and then the height brings
    // up a single question.
    AskPaperFollows = false;
    PaperFollowsPrint =
        kvx::ui().Message(kvx::MsgKind::Warning,
                          QStringLiteral("Sie haben das Druck-Maß geändert.\r\n") +
                              QStringLiteral("Soll auch das abweichende Papier-Maß geändert werden?"),
                          kvx::MsgButtons::YesNo) == kvx::MsgResult::Yes;
}

void TFormEditVitrineData::comboBoxPrintWidthChange() {
    // Index -1 comes from clearing the box or from a size not on offer, and is no choice by the
    // user.
    if (LoadingVitrine || !CurrentVitrine || ui_->comboBoxPrintWidth->currentIndex() < 0)
        return;
    int width = 0;
    if (!ReadNumber(ui_->comboBoxPrintWidth->currentText(), width))
        return;
    CurrentVitrine->SetPrintWidth(width);
    AskWhetherPaperFollows();
    // PaperFollowsPrint has just been settled by the call above, so the question must come before
    // this test.
    if (PaperFollowsPrint) {
        CurrentVitrine->SetPaperWidth(CurrentVitrine->PrintWidth);
        ui_->labelPaperWidth->setText(CurrentVitrine->getPaperWidthString());
    }
    // The maximum belongs to a full print size; it is shown again when a height is picked for the
    // new width.
    ui_->labelPrintMaxTrainCount->clear();
    // Keeps the refilling from running comboBoxPrintHeightChange, which would store a height that
    // nobody chose.
    const QSignalBlocker block(ui_->comboBoxPrintHeight);
    ui_->comboBoxPrintHeight->clear();
    ui_->comboBoxPrintHeight->addItems(
        CurrentVitrine->GetDimensionsOfPrintHeight(ui_->comboBoxPrintWidth->currentText()));
    // No height is preselected, so the user has to pick one from those offered for the new width.
    ui_->comboBoxPrintHeight->setCurrentIndex(-1);
}

void TFormEditVitrineData::comboBoxPrintHeightChange() {
    if (!CurrentVitrine || ui_->comboBoxPrintHeight->currentIndex() < 0)
        return;
    int height = 0;
    if (!ReadNumber(ui_->comboBoxPrintHeight->currentText(), height))
        return;
    CurrentVitrine->SetPrintHeight(height);
    if (!LoadingVitrine)
        AskWhetherPaperFollows();
    if (PaperFollowsPrint) {
        CurrentVitrine->SetPaperHeight(CurrentVitrine->PrintHeight);
        ui_->labelPaperHeight->setText(CurrentVitrine->getPaperHeightString());
    }
    const QString printMax = CurrentVitrine->getPrintMaxTrainCountString();
    ui_->labelPrintMaxTrainCount->setText(printMax);
    // Only a shown "0" is replaced; a number already in the field stays, even after the print
    // maximum has changed.
    if (ui_->labelMaxTrainCountPerPage->text() == QStringLiteral("0"))
        ui_->labelMaxTrainCountPerPage->setText(printMax);
}

void TFormEditVitrineData::labelPaperWidthExit() {
    int value = 0;
    if (!CurrentVitrine || !ReadNumber(ui_->labelPaperWidth->text(), value))
        return;
    CurrentVitrine->SetPaperWidth(value);
    // The text is read back from the showcase, so the field shows what is stored, not what was
    // typed.
    ui_->labelPaperWidth->setText(CurrentVitrine->getPaperWidthString());
}

void TFormEditVitrineData::labelPaperHeightExit() {
    int value = 0;
    if (!CurrentVitrine || !ReadNumber(ui_->labelPaperHeight->text(), value))
        return;
    CurrentVitrine->SetPaperHeight(value);
    ui_->labelPaperHeight->setText(CurrentVitrine->getPaperHeightString());
}

void TFormEditVitrineData::comboBoxVitrineTypeChange() {
    if (!CurrentVitrine)
        return;
    const QString name = ui_->comboBoxVitrineType->currentText();
    CurrentVitrine->SetVitrineStyle(name);
    const bool single = name == QStringLiteral("Einfachvitrine");
    ui_->labelMaxTrainCountPerPage->setVisible(!single);
    ui_->lbMaxTrainCountPerPage->setVisible(!single);
    if (single) {
        // 0 stands for no number of its own; when the showcase is shown again, the print maximum
        // fills the field.
        CurrentVitrine->MaxTrainCountPerPage = 0;
        return;
    }
    int value = 0;
    // The field keeps its text while hidden, so a switch to "Einfachvitrine" and back takes up the
    // number that was there before.
    if (ReadNumber(ui_->labelMaxTrainCountPerPage->text(), value))
        CurrentVitrine->MaxTrainCountPerPage = value;
}

void TFormEditVitrineData::labelMaxTrainCountPerPageExit() {
    if (!CurrentVitrine)
        return;
    int value = 0;
    int max = 0;
    // Both numbers must be readable before anything is stored; an empty print maximum ends here
    // with an error box.
    if (!ReadNumber(ui_->labelMaxTrainCountPerPage->text(), value) ||
        !ReadNumber(ui_->labelPrintMaxTrainCount->text(), max))
        return;
    // With a maximum of 8, an entry of 12 brings the error box, and then 8 is shown and stored.
    if (value > max) {
        kvx::ui().Error(QStringLiteral("Die max. Anzahl an Zügen pro Blatt darf nicht größer als ") +
                        QString::number(max) + QStringLiteral(" sein!"));
        ui_->labelMaxTrainCountPerPage->setText(QString::number(max));
        value = max;
    }
    CurrentVitrine->MaxTrainCountPerPage = value;
}

void TFormEditVitrineData::ePositionPercentageMouseUp() {
    if (CurrentVitrine)
        CurrentVitrine->SectionPercentage = ui_->ePositionPercentage->value();
}

bool TFormEditVitrineData::eventFilter(QObject* watched, QEvent* event) {
    // The exit checks do not swallow the event: whatever they decide, it goes on to the base class
    // below.
    if (kvx::LeavesTheField(*event)) {
        if (watched == ui_->eDS100)
            eDS100Exit();
        else if (watched == ui_->eStationName)
            eStationNameExit();
    }
    if (watched == ui_->ePositionPercentage && event->type() == QEvent::MouseButtonRelease) {
        // The filter sees the release before the slider does, so the position must not be read
        // here directly.
        const bool handled = QDialog::eventFilter(watched, event);
        // After the bar has taken the release, so that its value is final.
        QMetaObject::invokeMethod(
            this, [this] { ePositionPercentageMouseUp(); }, Qt::QueuedConnection);
        return handled;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormEditVitrineData::comboBoxLanguageSelect() {
    if (CurrentVitrine)
        CurrentVitrine->Language = ui_->comboBoxLanguage->currentText();
}

void TFormEditVitrineData::checkBoxIluminatedCheckBoxClick() {
    const bool on = ui_->checkBoxIluminated->isChecked();
    if (CurrentVitrine)
        CurrentVitrine->SetIlluminated(on);
    ShowIlluminated(on);
}

void TFormEditVitrineData::cbTracksOnSammelVODClickCheck() {
    if (!CurrentVitrine)
        return;
    // Built anew from all rows at each change, in the form ShowCollectiveVitrine splits: "Gleis 3"
    // and "Gleis 4" ticked give "3,4,", no tick gives the empty text.
    QString aux;
    for (int i = 0; i < ui_->cbTracksOnSammelVOD->count(); ++i) {
        const QListWidgetItem* item = ui_->cbTracksOnSammelVOD->item(i);
        if (item->checkState() == Qt::Checked)
            aux += QString(item->text()).remove(QStringLiteral("Gleis ")) + u',';
    }
    CurrentVitrine->AUX = aux;
}

// --- Order header ----------------------------------------------------------------

void TFormEditVitrineData::dtFromChange() {
    // Runs only for the user's own changes, since ShowDate blocks the signal. The period is not
    // checked here, so that both dates can be changed one after the other; PeriodRefused does it
    // on save and on closing.
    Header().OrderRangeFrom = kvx::Format::DateToStr(ui_->dtFrom->date());
}

void TFormEditVitrineData::dtToChange() {
    Header().OrderRangeTo = kvx::Format::DateToStr(ui_->dtTo->date());
}

// Takes a typed station code into the header and fills in the station name only when that is still
// empty, so a name already there is not overwritten.
void TFormEditVitrineData::TakeStationCode(const TVLMain& controller, QLineEdit& code, QLineEdit& name,
                                           TVLShowCase& header) {
    if (!code.isModified())
        return;
    const QString text = code.text();
    const QString known = controller.StationNameOfCode(text);
    // The lookup answers "0" for a code it does not know. Such a code is refused before it reaches
    // the header, whereas an empty one passes and clears the stored code.
    if (known == QLatin1String("0") && !text.isEmpty()) {
        kvx::RefuseEntry(code, kvxshowcases::UnknownStationCodeText(text));
        return;
    }
    code.setModified(false);
    header.SetStationShortName(text);
    if (known != QLatin1String("0") && name.text().isEmpty()) {
        name.setText(known);
        header.SetStationName(known);
    }
}

// The counterpart for the name, with other rules: any name is accepted, and a code known for it
// replaces a different code in the edit and in the header.
void TFormEditVitrineData::TakeStationName(const TVLMain& controller, QLineEdit& code, QLineEdit& name,
                                           TVLShowCase& header) {
    if (!name.isModified())
        return;
    name.setModified(false);
    header.SetStationName(name.text());
    const QString known = controller.StationCodeOfName(name.text());
    if (!known.isEmpty() && known != code.text()) {
        // setText leaves the edit unmodified, so TakeStationCode does not check this code as if it
        // had been typed.
        code.setText(known);
        header.SetStationShortName(known);
    }
}

// Header() makes the order header where there is none: only a field the
// planner typed in may come to it.
void TFormEditVitrineData::eDS100Exit() {
    if (ui_->eDS100->isModified())
        TakeStationCode(controller_, *ui_->eDS100, *ui_->eStationName, Header());
}

void TFormEditVitrineData::eStationNameExit() {
    if (ui_->eStationName->isModified())
        TakeStationName(controller_, *ui_->eDS100, *ui_->eStationName, Header());
}

// --- Buttons ---------------------------------------------------------------------

void TFormEditVitrineData::buttonAddVitrineClick() {
    AddVitrine();
}

void TFormEditVitrineData::buttonDeleteVitrineClick() {
    if (!CurrentVitrine)
        return;
    if (!kvx::ui().Confirm(QStringLiteral("Möchten Sie die Vitrine ") + CurrentVitrine->VitrineName +
                           QStringLiteral(" entfernen?")))
        return;
    controller_.Station().RemoveFromVitrineList(CurrentVitrine);
    // The row still points at the removed showcase, because the list box has not been refreshed
    // yet; it gives the entry to take out of NameList.
    const int index = ui_->listBoxVitrines->currentRow();
    if (index >= 0 && index < int(NameList.size()))
        NameList.erase(NameList.begin() + index);
    // Reset before the refresh, which sets a new showcase only if one is left; otherwise the
    // handlers would go on writing to the removed one.
    CurrentVitrine = nullptr;
    RefreshVitrineList();
}

bool TFormEditVitrineData::PeriodRefused() {
    // Compares the texts in the header, not the date fields, as the header may hold a period that
    // the fields show as empty.
    return kvxshowcases::RefuseReversedPeriod(Header().OrderRangeFrom, Header().OrderRangeTo);
}

void TFormEditVitrineData::buttonSaveClick() {
    if (PeriodRefused())
        return;
    // The field handlers have already written their changes, so saving just hands the shown
    // showcase to the station's list again. The window stays open.
    if (CurrentVitrine)
        controller_.Station().AddToVitrineList(CurrentVitrine);
}

void TFormEditVitrineData::buttonCloseClick() {
    if (CurrentVitrine)
        controller_.Station().AddToVitrineList(CurrentVitrine);
    // Leads to done, which still keeps the window open when the period is refused.
    reject();
}
