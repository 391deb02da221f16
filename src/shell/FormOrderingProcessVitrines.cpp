/*
 * Leads the user through an order for showcase posters in three tabs: the reason, then the
 * station, period and number of copies, then the output. The first two buttons check their step
 * before they unlock the next tab. The grid itself stores the counts and marker ticks, which the
 * checks, the printing and the order form read back by row. The last button prints and joins the
 * posters if asked to, exports the station file and then writes the order form, which comes last
 * because it lists what the joining delivered.
 */
#include "shell/FormOrderingProcessVitrines.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <vector>

#include "document/VLClassVitrineData.h"
#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLStation.h"
#include "platform/DiskCalls.h"
#include "platform/Exception.h"
#include "platform/FieldEntry.h"
#include "platform/Format.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"
#include "poster/PrintInterfaceForm.h"
#include "poster/SafeFileName.h"
#include "poster/VLEPS.h"
#include "poster/VLPrintOptions.h"
#include "settings/VLConfigurationData.h"
#include "showcases/FormEditVitrineData.h"
#include "showcases/OrderForm.h"
#include "showcases/ShowcaseSupport.h"
#include "transfer/StationExport.h"
#include "ui_FormOrderingProcessVitrines.h"

namespace {

// The name by which the collective poster is recognised among the showcase names. It decides about
// the marker box, the print options and the file names.
const QString kCollective = QStringLiteral("Sammel-KVX");

// The header belongs to the station and may be null, so callers test it. They fetch it again for
// each use instead of keeping the pointer.
TVLShowCase* Header(const TVLMain& controller) {
    return controller.Station().OrderHeader.get();
}

} // namespace

TFormOrderingProcessVitrines::TFormOrderingProcessVitrines(TVLMain& controller, TVLEPS& eps,
                                                           kvx::PageControl* pages, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::FormOrderingProcessVitrines>()), pages_(pages),
      controller_(controller), eps_(eps) {
    ui_->setupUi(this);
    setFixedSize(550, 418);
    AdvOfficePager1 = ui_->AdvOfficePager1;
    pagerSchritt1 = ui_->pagerSchritt1;
    pagerSchritt2 = ui_->pagerSchritt2;
    pagerSchritt3 = ui_->pagerSchritt3;
    rgrpReasonItem[0] = ui_->rgrpReasonItem0;
    rgrpReasonItem[1] = ui_->rgrpReasonItem1;
    rgrpReasonItem[2] = ui_->rgrpReasonItem2;
    eReason = ui_->eReason;
    eDS100 = ui_->eDS100;
    eStationName = ui_->eStationName;
    dtFrom = ui_->dtFrom;
    dtTo = ui_->dtTo;
    StringGridVitrines = ui_->StringGridVitrines;
    cbPrintFiles = ui_->cbPrintFiles;
    AdvGlowButton1 = ui_->AdvGlowButton1;
    AdvGlowButton2 = ui_->AdvGlowButton2;
    AdvGlowButton3 = ui_->AdvGlowButton3;

    // Each button's id is its index in rgrpReasonItem, so the index that idClicked hands over
    // means the same as the result of ReasonIndex.
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i)
        group->addButton(rgrpReasonItem[i], i);
    connect(group, &QButtonGroup::idClicked, this, &TFormOrderingProcessVitrines::rgrpReasonRadioButtonClick);
    connect(AdvGlowButton1, &QPushButton::clicked, this, &TFormOrderingProcessVitrines::AdvGlowButton1Click);
    connect(AdvGlowButton2, &QPushButton::clicked, this, &TFormOrderingProcessVitrines::AdvGlowButton2Click);
    connect(AdvGlowButton3, &QPushButton::clicked, this, &TFormOrderingProcessVitrines::AdvGlowButton3Click);
    eDS100->installEventFilter(this);
    eStationName->installEventFilter(this);
    // Has to come after the assignments above, since it works on the pager and grid pointers.
    FormCreate();
}

TFormOrderingProcessVitrines::~TFormOrderingProcessVitrines() = default;

QString TFormOrderingProcessVitrines::MakeSafeFileName(const QString& name) {
    // The leading :: picks the free function. Without it the call would find this member again and
    // recurse without end.
    return ::MakeSafeFileName(name);
}

bool TFormOrderingProcessVitrines::eventFilter(QObject* watched, QEvent* event) {
    // Leaving a station field for another control checks it; a window that
    // only loses the focus to a box or another window leaves nothing.
    if (kvx::LeavesTheField(*event)) {
        if (watched == eDS100)
            eDS100Exit();
        else if (watched == eStationName)
            eStationNameExit();
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- start

void TFormOrderingProcessVitrines::FormCreate() {
    // The second and third tab stay locked until the button of the step before has passed its
    // checks. Once unlocked, a tab can be reached directly, without that button.
    AdvOfficePager1->setCurrentIndex(0);
    AdvOfficePager1->setTabEnabled(1, false);
    AdvOfficePager1->setTabEnabled(2, false);
    FillGrid();
}

void TFormOrderingProcessVitrines::FillGrid() {
    QStringList names = controller_.Station().getVitrineNames();
    kvxshowcases::SortShowcaseNames(names);
    QTableWidget* grid = StringGridVitrines;
    grid->setColumnCount(3);
    grid->setHorizontalHeaderLabels({QStringLiteral("Vitrinenbezeichnung"), QStringLiteral("Anzahl"),
                                     QStringLiteral("Standortmarkierung")});
    grid->verticalHeader()->hide();
    grid->setRowCount(int(names.size()));
    // The choices run from 0 to 15, so the list index equals the count, and index 0 stands for a
    // showcase that is not ordered.
    QStringList counts;
    for (int n = 0; n <= 15; ++n)
        counts << QString::number(n);
    for (int row = 0; row < names.size(); ++row) {
        auto* name = new QTableWidgetItem(names.at(row));
        // The name must stay as it is, because CreatePrintFiles uses the cell's text to look up
        // the showcase.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        grid->setItem(row, ColName, name);
        // The box is set as a cell widget and not as an item, which is why CountText asks for
        // cellWidget and not for item.
        auto* count = new QComboBox(grid);
        count->addItems(counts);
        count->setCurrentIndex(0);
        grid->setCellWidget(row, ColCount, count);
        // The collective poster has no position marker.
        auto* marker = new QTableWidgetItem();
        // This takes away only the editing of the text. The tick box still works, as table items
        // are user-checkable by default.
        marker->setFlags(marker->flags() & ~Qt::ItemIsEditable);
        if (names.at(row) != kCollective)
            marker->setCheckState(Qt::Checked);
        grid->setItem(row, ColMarker, marker);
    }
    // Comes last because the widths are measured from the cells filled above.
    grid->resizeColumnsToContents();
}

// Gives 0 to 2 for the chosen reason and -1 when none is chosen. Step one demands a description
// for 1 and 2, but not for 0.
int TFormOrderingProcessVitrines::ReasonIndex() const {
    for (int i = 0; i < 3; ++i)
        if (rgrpReasonItem[i]->isChecked())
            return i;
    return -1;
}

// A row without a count box reads as "0", so callers can convert the text without a test and treat
// the row as not ordered.
QString TFormOrderingProcessVitrines::CountText(int row) const {
    const auto* count = qobject_cast<QComboBox*>(StringGridVitrines->cellWidget(row, ColCount));
    return count ? count->currentText() : QStringLiteral("0");
}

// The collective row never got a check state, so its data is invalid and the answer is false, the
// same as for a box that is not ticked.
bool TFormOrderingProcessVitrines::MarkerTicked(int row) const {
    const QTableWidgetItem* marker = StringGridVitrines->item(row, ColMarker);
    return marker && marker->data(Qt::CheckStateRole).isValid() && marker->checkState() == Qt::Checked;
}

void TFormOrderingProcessVitrines::rgrpReasonRadioButtonClick(int index) {
    // Puts the cursor where it is needed next, as these two reasons are not accepted without a
    // description.
    if (index == 1 || index == 2)
        eReason->setFocus();
}

// ---------------------------------------------------------------- steps

void TFormOrderingProcessVitrines::AdvGlowButton1Click() {
    const int reason = ReasonIndex();
    if (reason < 0) {
        kvx::ui().Information(
            QStringLiteral("Bitte wählen Sie einen Bestellgrund aus, bevor Sie fortfahren."));
        return;
    }
    if (reason > 0 && eReason->toPlainText().isEmpty()) {
        kvx::ui().Information(
            QStringLiteral("Bitte beschreiben Sie den Bestellgrund näher, bevor Sie fortfahren."));
        return;
    }
    AdvOfficePager1->setTabEnabled(1, true);
    AdvOfficePager1->setCurrentIndex(1);

    // The fields of step two are filled from the header each time this button gets through, so
    // dates picked there earlier are replaced when the user comes through step one again.
    const TVLShowCase* header = Header(controller_);
    // A validity that names no day (none set, "(leer)", "0", or a text that
    // is no date) starts at today, and the user is told to check it.
    bool reset = false;
    // Both calls share the one flag, so two unusable dates still lead to a single message, shown
    // after all fields are filled.
    auto pick = [&reset](QDateEdit* picker, const QString& text) {
        QDate date;
        if (!kvx::Format::TryStrToValidityDate(text, date)) {
            date = QDate::currentDate();
            reset = true;
        }
        picker->setDate(date);
    };
    pick(dtFrom, header ? header->OrderRangeFrom : QString());
    const QString stationName = header ? header->StationName : QString();
    const QString stationCode = header ? header->StationShortName : QString();
    // The stored name is looked up as if it were a code. The answer "0" means no match, and then
    // the stored text itself goes into the field.
    const QString found = controller_.StationNameOfCode(stationName);
    // setText clears a line edit's modified flag, so AdvGlowButton2Click takes both fields as
    // untouched until the user types in them.
    eDS100->setText(stationCode);
    eStationName->setText(found != QLatin1String("0") ? found : stationName);
    pick(dtTo, header ? header->OrderRangeTo : QString());
    if (reset)
        kvx::ui().Information(QStringLiteral(
            "Mindestens eine Datumsangabe in den Vitrinenangaben für das Gültigkeitszeitraum war "
            "ungültig und wurde daher auf den heutigen Tag zurückgesetzt.\n\nBitte prüfen und "
            "korrigieren Sie die Angaben zum Gültigkeitszeitraum auf dieser Maske."));
}

// Checks the counts, then the station, then the period. The first check that fails ends the step
// and leaves the third tab in its present state.
void TFormOrderingProcessVitrines::AdvGlowButton2Click() {
    // Counts of 0, 2 and 1 add up to 3. Only a sum of 0 matters here; how the copies spread over
    // the rows is read again when printing.
    int sum = 0;
    for (int row = 0; row < StringGridVitrines->rowCount(); ++row)
        sum += CountText(row).toInt();
    if (sum == 0) {
        kvx::ui().Information(
            QStringLiteral("Sie haben keine Vitrinen ausgewählt (Anzahl: 0).\n\nBitte wählen Sie "
                           "Vitrinen zur Bestellung aus, bevor Sie fortfahren."));
        return;
    }
    // What is still typed in a station field counts as left (the button's
    // shortcut does not take the focus); a code still refused stops here.
    if (eStationName->isModified())
        eStationNameExit();
    if (eDS100->isModified()) {
        eDS100Exit();
        if (eDS100->isModified())
            return;
    }
    // Tested after the pending edits above were taken, so it sees the fields in their final state.
    if (eStationName->text().isEmpty() || eDS100->text().isEmpty()) {
        kvx::ui().Information(
            QStringLiteral("Bitte geben Sie ein Kürzel (nach RiL 100) und eine Bezeichnung für "
                           "diesen Bahnhof an, bevor Sie fortfahren."));
        return;
    }
    if (PeriodRefused())
        return;
    AdvOfficePager1->setTabEnabled(2, true);
    AdvOfficePager1->setCurrentIndex(2);
}

// True means that the period was refused and the caller has to stop. Both callers do so without a
// message of their own.
bool TFormOrderingProcessVitrines::PeriodRefused() const {
    return kvxshowcases::RefuseReversedPeriod(kvx::Format::DateToStr(dtFrom->date()),
                                              kvx::Format::DateToStr(dtTo->date()));
}

void TFormOrderingProcessVitrines::AdvGlowButton3Click() {
    // The tabs lead back to the dates without the checks of "Weiter": the
    // order form must not carry a period that ends before it starts.
    if (PeriodRefused()) {
        AdvOfficePager1->setCurrentIndex(1);
        return;
    }
    const QString folder = kvx::ui().FolderName(QStringLiteral("Speicherort für Bestellung"), QString(),
                                                QStringLiteral("Wählen Sie einen Speicherort:"));
    // An empty name means that the user cancelled the choice. Nothing has been written up to here,
    // and the wizard stays open.
    if (folder.isEmpty()) {
        kvx::ui().Error(QStringLiteral("Bestellung durch Anwender abgebrochen!"));
        return;
    }
    // The posters and the order form go there: a folder that takes no file
    // is said before anything is printed.
    const QString problem = kvx::TextFile::FolderWriteProblem(folder);
    if (!problem.isEmpty()) {
        kvx::ui().Error(QStringLiteral("Die Bestellung kann nicht im Ordner \"%1\" gespeichert werden.\n\n%2")
                            .arg(folder, problem));
        return;
    }
    try {
        // Collects the table of delivered files for the order form. It stays empty when no print
        // files are wanted.
        QStringList lines;
        // The wizard can stay open after a failed attempt, so names left from that attempt must
        // not show up in the closing box of the next one.
        NotDelivered.clear();
        bool printed = true;
        // With the box unticked CreatePrintFiles is not called and printed stays true, so the
        // order ends with the plain message and not with the warning about missing print data.
        if (cbPrintFiles->isChecked() && !CreatePrintFiles(folder, lines)) {
            printed = false;
            kvx::ui().Error(QStringLiteral(
                "Der PDF-Druck ist fehlgeschlagen.\n\nIhre Bestellung wird ohne Druckdaten abgeschlossen."));
        }

        // The station file goes into the hand-over folder. When it cannot be
        // written the order is not complete: the user hears why and the
        // wizard stays open.
        const QString exportFile = StationExportFileName(controller_.Station());
        // Without a file name the step ends here: no order form is written, StationFile keeps its
        // value and the wizard stays open.
        if (exportFile.isEmpty())
            return;
        QString error;
        if (!ExportStationXml(controller_.Station(), exportFile, &error)) {
            kvx::ui().Error(error);
            return;
        }
        // The closing box names the order's folder; where the station file
        // went the main window says when the wizard is closed.
        StationFile = exportFile;

        const TVLShowCase* header = Header(controller_);
        // The slash is added only when the folder lacks one, so "/a" and "/a/" lead to the same
        // file name.
        WriteOrderForm(lines, TOrderForm::FileName(folder.endsWith(u'/') ? folder : folder + u'/',
                                                   header ? header->StationName : QString()));
        // The last box of an order that failed in part says what is missing.
        if (!printed)
            kvx::ui().Warning(
                QStringLiteral("Die Bestelldateien wurden unter %1 ohne Druckdaten gespeichert.")
                    .arg(folder));
        else if (!NotDelivered.isEmpty())
            kvx::ui().Warning(QStringLiteral("Die Bestelldateien wurden unter %1 gespeichert, doch ohne "
                                             "diese Druckdaten:\n")
                                  .arg(folder) +
                              NotDelivered.join(u'\n'));
        else
            kvx::ui().Information(QStringLiteral("Die Bestelldateien wurden unter ") + folder +
                                  QStringLiteral(" gespeichert."));
        // Reached only when the export and the order form went through. The early returns and the
        // catch below leave the wizard open for another try.
        accept();
    } catch (const std::exception& e) {
        kvx::ui().Error(kvx::UserMessage(e));
    }
}

// ---------------------------------------------------------------- station edits

void TFormOrderingProcessVitrines::eDS100Exit() {
    // Without a header there is nothing to take the entry into, so the fields stay as they are.
    // The same holds for the station name below.
    if (TVLShowCase* header = Header(controller_))
        TFormEditVitrineData::TakeStationCode(controller_, *eDS100, *eStationName, *header);
}

void TFormOrderingProcessVitrines::eStationNameExit() {
    if (TVLShowCase* header = Header(controller_))
        TFormEditVitrineData::TakeStationName(controller_, *eDS100, *eStationName, *header);
}

// ---------------------------------------------------------------- files

bool TFormOrderingProcessVitrines::CreatePrintFiles(const QString& folder, QStringList& lines) {
    // Prints one job per ordered showcase, copies its output file once for each ordered copy and
    // finally joins all copies into PDFs. The result is false only when a print job fails. Failed
    // copies or a failed joining still give true, and what is missing is left in NotDelivered for
    // the closing box.
    NotDelivered.clear();
    // One row of the delivered-files table per ordered copy; it is listed
    // only when its copy became part of a PDF that was written.
    struct Delivery {
        QString copyPath;
        QString listed;
        QString printWidth;
        QString paperWidth;
        QString label;
        int pageCount = 0;
    };
    // A copy that succeeds is entered both here and in copies. The path links the two, so that the
    // outcome of the joining can be matched to the table rows.
    std::vector<Delivery> deliveries;
    QStringList copies;
    // What could not be put aside for the joining, and why.
    QStringList notCopied;
    QString copyFailure;
    const VLConfigurationData& settings = *VLConfigurationData::Instance();
    const TVLShowCase* header = Header(controller_);
    const QString station = header ? header->StationName : QString();
    // Reads deliveries at the moment of the call, so the list must be cleared or reduced before. A
    // run of rows with the same file shows the name once: for files A, A, B the first row shows A,
    // the second a blank cell, then comes a spacer and the row with B.
    const auto closeTable = [&] {
        lines << TOrderForm::DeliveredFilesHead();
        QString previousListed;
        bool rowWritten = false;
        for (const Delivery& delivery : deliveries) {
            QString fileCell = delivery.listed;
            if (delivery.listed == previousListed) {
                fileCell = QStringLiteral("&nbsp;");
            } else if (rowWritten) {
                lines << TOrderForm::DeliveredFilesSpacer();
            }
            lines << TOrderForm::DeliveredFilesRow(fileCell, delivery.printWidth, delivery.paperWidth,
                                                   delivery.label, delivery.pageCount);
            previousListed = delivery.listed;
            rowWritten = true;
        }
        lines << TOrderForm::DeliveredFilesEnd();
    };

    // One poster job per ordered showcase (its copies are copies of the
    // job's file); a print of several tells which one it is at.
    int jobs = 0;
    // Counts rows, not copies: with counts of 2, 0 and 1 there are two jobs, and the third row is
    // job 2 of 2.
    for (int row = 0; row < StringGridVitrines->rowCount(); ++row)
        if (CountText(row).toInt() != 0)
            ++jobs;
    int position = 0;

    for (int row = 0; row < StringGridVitrines->rowCount(); ++row) {
        const int copiesOrdered = CountText(row).toInt();
        if (copiesOrdered == 0)
            continue;
        // Raised before the lookup, because jobs also includes a row whose showcase is not found.
        // The positions after such a row stay in step with the total.
        ++position;
        const QString name = StringGridVitrines->item(row, ColName)->text();
        VLClassVitrineData* vitrine = controller_.Station().getVitrineByName(name);
        if (!vitrine) {
            kvx::ui().Error(QStringLiteral("Fehler:\n\nDie Vitrine ") + name +
                            QStringLiteral(" konnte nicht verarbeitet werden."));
            continue;
        }
        const bool collective = name == kCollective;
        // Made anew for each row, so track, section and marker of one showcase cannot carry over
        // to the next. The collective poster keeps the defaults for them.
        TVLPrintOptions options;
        options.PosterHeight = vitrine->getVitrineHeight();
        options.PosterWidth = vitrine->getVitrineWidth();
        options.MaxTrainCount = vitrine->getMaxTrainCount();
        options.LargeHeader = true;
        options.ShowLegend = true;
        options.Language = vitrine->Language;
        options.AdvertisingFile = TVLEPS::getAdvertisingGraphicFile(station);
        options.OutputFolder = folder;
        options.MergePdf = true;
        if (collective) {
            options.Collective = true;
            options.PdfFileName = station + QStringLiteral("_Sammel.pdf");
        } else {
            options.PdfFileName = station + u'_' + name + QStringLiteral(".pdf");
            options.Track = vitrine->Track;
            options.SectionLetter = vitrine->SectionLetter;
            options.SectionPercentage = vitrine->SectionPercentage;
            options.PositionLineColor = int(vitrine->PositionLineColor);
            options.PositionLineWidth = vitrine->PositionLineWidth;
            options.PositionMarker = MarkerTicked(row);
        }

        TPrintInterfaceForm job(controller_, eps_, pages_);
        job.SetJobPosition(position, jobs);
        // One failed job ends the whole printing, even if earlier showcases went well. The list is
        // emptied first, so closeTable writes a table without rows.
        if (!job.PrintVitrine(options)) {
            // Nothing is joined: the order form lists no poster.
            deliveries.clear();
            closeTable();
            return false;
        }

        // Grid rows count from 1 below the header row.
        const int gridRow = row + 1;
        const QString printWidth = vitrine->getPrintWidthString();
        const QString paperWidth = vitrine->getPaperWidthString();
        // The collective poster has no track of its own and uses a fixed word instead. The text
        // goes into both the name listed in the order form and the names of the copies.
        const QString trackPart = collective ? QStringLiteral("SammelKVX") : vitrine->Track;
        // The name under which the joining delivers the copies' PDF (the
        // station stands in front of it).
        const QString listed = QStringLiteral("*_Gleis_") + MakeSafeFileName(trackPart) +
                               QStringLiteral("_Sicht_") + printWidth + QStringLiteral("_Papier_") +
                               paperWidth + QStringLiteral(".pdf");
        const QString label = collective ? kCollective : name;
        // Read after the job has run, through a reference to the shared settings, so it is the
        // path as it stands once the poster is printed.
        const QString source = settings.OutputPath;
        for (int copy = 1; copy <= copiesOrdered; ++copy) {
            // The row number keeps showcases of equal size and track apart, the last number the
            // copies of one showcase. The second copy of the third row with widths 90 and 100 on
            // track 5 is named "final_3_90_100_5_2.ps" before it is made safe.
            const QString copyName = QStringLiteral("final_") + QString::number(gridRow) + u'_' + printWidth +
                                     u'_' + paperWidth + u'_' + trackPart + u'_' + QString::number(copy) +
                                     QStringLiteral(".ps");
            const QString copyPath = TPrintInterfaceForm::FolderPart(source) + MakeSafeFileName(copyName);
            QString failure;
            if (!kvx::TextFile::CopyFile(source, copyPath, &failure)) {
                // Several failed copies of one showcase give a single entry, and only the first
                // reason is kept for the message. The failed copy enters neither copies nor
                // deliveries, so it is not joined and not listed.
                const QString missing = QStringLiteral("das Plakat der Vitrine \"%1\"").arg(label);
                if (!notCopied.contains(missing))
                    notCopied << missing;
                if (copyFailure.isEmpty())
                    copyFailure = failure;
                continue;
            }
            copies << copyPath;
            deliveries.push_back(
                Delivery{copyPath, listed, printWidth, paperWidth, label, options.PageCount});
        }
        // Every copy is taken from this file, so it may go only after the loop.
        kvx::disk::RemoveFile(source);
    }

    TPrintInterfaceForm join(controller_, eps_, pages_);
    QString failure;
    TVLPostScriptJoiner::Outcome outcome;
    const bool joined = join.MergePostScriptToPdf(copies, folder, &failure, &outcome);
    // A copy that failed is reported here together with the joining, and its reason comes first,
    // because it happened earlier. The reason from the joining is shown only when no copy failed.
    if (!joined || !notCopied.isEmpty())
        kvx::ui().Error(
            kvx::WithReason(QStringLiteral("Das Zusammenfassen der PDF-Dateien ist fehlgeschlagen."),
                            copyFailure.isEmpty() ? failure : copyFailure));
    // The order form lists only what was delivered.
    deliveries.erase(std::remove_if(deliveries.begin(), deliveries.end(),
                                    [&](const Delivery& d) { return !outcome.Joined.contains(d.copyPath); }),
                     deliveries.end());
    // Has to follow the removal above. If two copies were handed over and only the first was
    // joined, the table gets one row.
    closeTable();
    // The outcome holds paths, but the closing box names the folder itself, so the bare file names
    // are enough.
    for (const QString& pdf : outcome.Missing)
        NotDelivered << QFileInfo(pdf).fileName();
    NotDelivered << notCopied;
    // The order goes on even after a failed joining. Entries in NotDelivered turn the closing box
    // into a warning.
    return true;
}

// Passes on the state of the wizard together with the finished table lines. Dates and reason come
// from the controls, the station name from the header, and a missing header gives an empty name.
void TFormOrderingProcessVitrines::WriteOrderForm(const QStringList& lines, const QString& fileName) {
    TOrderForm::Data data;
    const TVLShowCase* header = Header(controller_);
    data.StationName = header ? header->StationName : QString();
    data.From = dtFrom->date();
    data.To = dtTo->date();
    // Step one lets nobody past without a choice, so this is 0, 1 or 2 by now.
    data.Reason = ReasonIndex();
    data.Description = eReason->toPlainText();
    // Rows with a count of "0" are handed over as well. The name item can be used without a test
    // because FillGrid sets one in every row.
    for (int row = 0; row < StringGridVitrines->rowCount(); ++row)
        data.Rows.push_back(TOrderForm::Row{StringGridVitrines->item(row, ColName)->text(), CountText(row),
                                            MarkerTicked(row)});
    TOrderForm::Write(controller_.Station(), data, lines, fileName);
}
