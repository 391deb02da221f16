/*
 * Turns ticked list rows into poster jobs. Both buttons run through one guarded path into
 * PrintSelected, which asks for the output folder, has OptionsFor build the record of each
 * showcase and gives every record to a job of its own. The row text is the only link between list
 * and station: showcases are looked up again by that name when printing starts, so the list must
 * have been filled for the current station. When PDFs are to be joined, each job's PostScript file
 * is moved aside under a name that carries its grouping data, and the joining starts after the
 * last job.
 */
#include "poster/FormPrintVitrines.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>

#include "document/VLClassVitrineData.h"
#include "document/VLMain.h"
#include "document/VLStation.h"
#include "platform/DiskCalls.h"
#include "platform/Exception.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"
#include "poster/PrintInterfaceForm.h"
#include "poster/SafeFileName.h"
#include "poster/VLEPS.h"
#include "poster/VLPrintOptions.h"
#include "settings/VLConfigurationData.h"
#include "ui_FormPrintVitrines.h"

TFormPrintVitrines::TFormPrintVitrines(TVLMain& controller, TVLEPS& eps, kvx::PageControl* pages,
                                       QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::FormPrintVitrines>()), controller_(controller), eps_(eps),
      pages_(pages) {
    // setupUi creates the widgets, so the pointers can only be taken over and the buttons
    // connected after it. The widgets belong to the dialog; the pointers here own nothing.
    ui_->setupUi(this);
    setFixedSize(504, 287);
    frmListboxVitrines = ui_->frmListboxVitrines;
    frmCheckStandortmarkierung = ui_->frmCheckStandortmarkierung;
    frmCheckMergePDF = ui_->frmCheckMergePDF;
    frmCheckWerbebanner = ui_->frmCheckWerbebanner;
    buttonPrintDINA4 = ui_->buttonPrintDINA4;
    buttonPrintPDF = ui_->buttonPrintPDF;
    connect(buttonPrintPDF, &QPushButton::clicked, this, &TFormPrintVitrines::buttonPrintPDFClick);
    connect(buttonPrintDINA4, &QPushButton::clicked, this, &TFormPrintVitrines::buttonPrintDINA4Click);
}

// Defined here because the header only declares Ui::FormPrintVitrines: the unique_ptr needs the
// complete type to delete it.
TFormPrintVitrines::~TFormPrintVitrines() = default;

QString TFormPrintVitrines::MakeSafeFileName(const QString& name) {
    // The leading :: reaches the free function; without it the name would resolve to this member,
    // which would call itself without end.
    return ::MakeSafeFileName(name);
}

void TFormPrintVitrines::FillForTrack(const QString& track) {
    CollectVitrines(track, frmListboxVitrines);
    setWindowTitle(QStringLiteral("Vitrinen drucken für Gleis ") + track);
}

void TFormPrintVitrines::FillForStation() {
    CollectVitrines(QStringLiteral("-1"), frmListboxVitrines);
    setWindowTitle(QStringLiteral("Bahnhof drucken"));
}

void TFormPrintVitrines::CollectVitrines(const QString& track, QListWidget* list) {
    list->clear();
    for (const QString& name : controller_.Station().getVitrineNames()) {
        const VLClassVitrineData* vitrine = controller_.Station().getVitrineByName(name);
        // A name for which the station returns no showcase gets no row.
        if (!vitrine)
            continue;
        // Tracks are compared as text and in full: "3" takes a showcase of track "3" but not one
        // of "3a".
        if (track != QStringLiteral("-1") && track != vitrine->Track)
            continue;
        // Giving the list to the constructor appends the item and makes the list its owner, so
        // clear() deletes it at the next filling.
        auto* item = new QListWidgetItem(vitrine->VitrineName, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Setting a state is what makes the check box appear at all; rows start unticked, so
        // nothing prints that the user did not choose.
        item->setCheckState(Qt::Unchecked);
    }
}

void TFormPrintVitrines::buttonPrintPDFClick() {
    RunPrint(false);
}

void TFormPrintVitrines::buttonPrintDINA4Click() {
    RunPrint(true);
}

// Both buttons stay disabled while a print runs, so neither can start a second one. They are
// enabled again after the catch, which covers a finished print, an early return of PrintSelected
// and a reported exception alike.
void TFormPrintVitrines::RunPrint(bool controlPrint) {
    buttonPrintDINA4->setEnabled(false);
    buttonPrintPDF->setEnabled(false);
    try {
        PrintSelected(controlPrint);
    } catch (const std::exception& e) {
        // Nothing may leave a click handler; the job has tidied up.
        kvx::ui().Error(kvx::UserMessage(e));
    }
    buttonPrintDINA4->setEnabled(true);
    buttonPrintPDF->setEnabled(true);
}

TVLPrintOptions TFormPrintVitrines::OptionsFor(VLClassVitrineData& vitrine, bool controlPrint,
                                               const QString& station, const QString& folder) const {
    TVLPrintOptions options;
    // The collective showcase is recognised by its reserved name alone. Its record gets no track,
    // section or position marker values; these keep the defaults of TVLPrintOptions.
    const bool collective = vitrine.VitrineName == VLClassVitrineData::CollectiveVitrineName;
    options.Language = vitrine.Language;
    options.OutputFolder = folder;
    // The collective showcase is printed as the collective poster whichever
    // button was pressed.
    if (collective) {
        options.PosterHeight = vitrine.getVitrineHeight();
        options.PosterWidth = vitrine.getVitrineWidth();
        options.Collective = true;
        options.MaxTrainCount = vitrine.getMaxTrainCount();
        options.PdfFileName = station + QStringLiteral("_Sammel.pdf");
    } else {
        options.Track = vitrine.Track;
        options.SectionLetter = vitrine.SectionLetter;
        options.SectionPercentage = vitrine.SectionPercentage;
        options.PositionLineColor = int(vitrine.PositionLineColor);
        options.PositionLineWidth = vitrine.PositionLineWidth;
        options.PositionMarker = frmCheckStandortmarkierung->isChecked();
        if (controlPrint) {
            // A control print is A4 landscape, 297 mm wide and 210 mm high, whatever the size of
            // the showcase, and takes the fixed limit of 25 trains instead of the showcase's own.
            options.PosterHeight = 210;
            options.PosterWidth = 297;
            options.MaxTrainCount = 25;
            options.LargeHeader = false;
            options.ShowLegend = false;
            options.ControlPrint = true;
            options.PdfFileName =
                station + QStringLiteral("_") + vitrine.VitrineName + QStringLiteral("_Kontrolldruck.pdf");
        } else {
            options.PosterHeight = vitrine.getVitrineHeight();
            // The width is the same constant for every ordinary showcase; only the height comes
            // from the showcase itself.
            options.PosterWidth = VLClassVitrineData::PosterWidth;
            options.MaxTrainCount = vitrine.getMaxTrainCount();
            options.PdfFileName =
                station + QStringLiteral("_") + vitrine.VitrineName + QStringLiteral(".pdf");
        }
    }
    // Control prints carry no banner even when the box is ticked. The collective showcase still
    // gets it from either button, as it is printed as a poster both times.
    if ((collective || !controlPrint) && frmCheckWerbebanner->isChecked())
        options.AdvertisingFile = TVLEPS::getAdvertisingGraphicFile(station);
    return options;
}

void TFormPrintVitrines::PrintSelected(bool controlPrint) {
    // Counted before anything else: zero ends the print before a folder is asked for, and the
    // total is needed for the "position of total" given to each job.
    int ticked = 0;
    for (int i = 0; i < frmListboxVitrines->count(); ++i)
        if (frmListboxVitrines->item(i)->checkState() == Qt::Checked)
            ++ticked;
    if (ticked == 0) {
        kvx::ui().Error(
            QStringLiteral("Wählen Sie eine oder mehrere Vitrinen aus, bevor Sie den Druck auslösen."));
        return;
    }

    VLConfigurationData& settings = *VLConfigurationData::Instance();
    const QString folder =
        kvx::ui().FolderName(QStringLiteral("Speicherort für PDF-Dateien"), settings.PDFOutPath,
                             QStringLiteral("Wählen Sie einen Speicherort:"));
    // Without a chosen folder the print ends silently, and the stored start folder stays as it
    // was.
    if (folder.isEmpty())
        return;
    // A folder that takes no file would only fail after every poster is
    // laid out, and must not become the start folder of the next print.
    const QString problem = kvx::TextFile::FolderWriteProblem(folder);
    if (!problem.isEmpty()) {
        kvx::ui().Error(
            QStringLiteral("Die PDF-Dateien können nicht im Ordner \"%1\" gespeichert werden.\n\n%2")
                .arg(QDir::toNativeSeparators(folder), problem));
        return;
    }
    settings.SetPDFOutPath(folder);
    QStringList joinedFiles;
    // What could not be put aside for the joining, and why.
    QStringList notJoined;
    QString joinFailure;

    const TVLShowCase* header = controller_.Station().OrderHeader.get();
    // Without an order header the station name is empty, and a file name then begins with its
    // underscore, as in "_Sammel.pdf".
    const QString station = header ? header->StationName : QString();
    const bool merge = frmCheckMergePDF->isChecked();

    int position = 0;
    for (int i = 0; i < frmListboxVitrines->count(); ++i) {
        const QListWidgetItem* item = frmListboxVitrines->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        // Counts ticked rows, not list rows: with rows 0, 3 and 4 ticked the jobs are 1, 2 and 3
        // of 3. It rises before the lookup, so a showcase that is not found still uses up its
        // number.
        ++position;
        VLClassVitrineData* vitrine = controller_.Station().getVitrineByName(item->text());
        if (!vitrine) {
            kvx::ui().Error(QStringLiteral("Fehler:\n\nDie Vitrine ") + item->text() +
                            QStringLiteral(" konnte nicht verarbeitet werden."));
            continue;
        }
        TVLPrintOptions options = OptionsFor(*vitrine, controlPrint, station, folder);
        options.MergePdf = merge;

        TPrintInterfaceForm job(controller_, eps_, pages_);
        // A print of several posters tells how far it is.
        job.SetJobPosition(position, ticked);
        // A job that returns false ends the whole print: the remaining showcases are not started
        // and nothing is joined.
        if (!job.PrintVitrine(options)) {
            kvx::ui().Error(QStringLiteral("Der Druck wurde abgebrochen."));
            return;
        }
        if (merge) {
            // The job's PostScript result is kept under a name that tells the
            // joining its visible width, paper width and track.
            const bool collective = vitrine->VitrineName == VLClassVitrineData::CollectiveVitrineName;
            // The joiner splits this name at "_" and reads fields 2, 3 and 4. Row 0 with widths
            // 1189 and 1200 on track 3 gives "final_0_1189_1200_3_.ps", read as 1189, 1200 and 3.
            // The underscore before ".ps" keeps the ending out of the track, and the row index
            // keeps posters with equal widths and track apart. The collective poster has
            // "SammelKVX" in the track's place and so forms a group of its own.
            const QString name = QStringLiteral("final_") + QString::number(i) + u'_' +
                                 QString::number(vitrine->PrintWidth) + u'_' +
                                 QString::number(vitrine->PaperWidth) +
                                 (collective ? QStringLiteral("_SammelKVX_.ps")
                                             : u'_' + vitrine->Track + QStringLiteral("_.ps"));
            const QString target =
                TPrintInterfaceForm::FolderPart(settings.OutputPath) + MakeSafeFileName(name);
            // A poster that cannot be put aside for the joining is missing
            // from the PDFs: the closing box names it.
            QString copyFailure;
            // The job's file is removed only after the copy succeeded; a failed copy leaves it in
            // place.
            if (kvx::TextFile::CopyFile(settings.OutputPath, target, &copyFailure)) {
                kvx::disk::RemoveFile(settings.OutputPath);
                joinedFiles << target;
            } else {
                notJoined << QStringLiteral("das Plakat der Vitrine \"%1\"").arg(vitrine->VitrineName);
                // Only the first reason is kept, for the one error box after the joining.
                if (joinFailure.isEmpty())
                    joinFailure = copyFailure;
            }
        }
    }

    QStringList notSaved;
    if (merge) {
        TPrintInterfaceForm job(controller_, eps_, pages_);
        QString failure;
        TVLPostScriptJoiner::Outcome outcome;
        const bool merged = job.MergePostScriptToPdf(joinedFiles, folder, &failure, &outcome);
        // The joiner knows only the files it was given and can succeed although a poster never
        // reached it, so both conditions are checked. A copy failure came first and takes
        // precedence as the reason.
        if (!merged || !notJoined.isEmpty())
            kvx::ui().Error(
                kvx::WithReason(QStringLiteral("Das Zusammenfassen der PDF-Dateien ist fehlgeschlagen."),
                                joinFailure.isEmpty() ? failure : joinFailure));
        // Lists the PDFs that were planned but not written, by file name, followed by the posters
        // that never got as far as the joining.
        for (const QString& pdf : outcome.Missing)
            notSaved << QFileInfo(pdf).fileName();
        notSaved << notJoined;
    }
    // The last box of a print that failed in part says what is missing.
    if (!notSaved.isEmpty()) {
        kvx::ui().Warning(QStringLiteral("Der Druck wurde nicht vollständig abgeschlossen.\n\nNicht im "
                                         "Ausgabeverzeichnis gespeichert wurde:\n") +
                          notSaved.join(u'\n'));
        return;
    }
    kvx::ui().Information(QStringLiteral(
        "Der Druck wurde abgeschlossen.\n\nDie PDF-Dateien wurden im  Ausgabeverzeichnis gespeichert."));
}
