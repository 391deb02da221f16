#pragma once

#include <QString>

// Everything one poster job needs to know: poster size, the track or tracks
// on it, the position marker of the showcase, trains per page, header,
// legend and language choices, the background graphic and the output
// files. The print dialog and the order wizard fill one record per poster;
// the job reads it, writes the cleaned PDF name back and stores the number
// of printed pages. A plain record: whoever creates it deletes it.
class TVLPrintOptions {
public:
    TVLPrintOptions() = default;

    // "Gleis " (with the blank) followed by Track.
    QString TrackCaption() const;
    // The report's language variant of Language: "DE" 1, "DE/EN" 2,
    // "DE/FR" 3, "DE/EN/FR" 4 (whole text, case counts), anything else 0.
    int LanguageCode() const;

    double PosterHeight = 0; // mm: the showcase's poster height, 210 for the A4 control print
    double PosterWidth = 0;  // mm: 1065 for a showcase poster, 297 for the A4 control print
    QString Track = QStringLiteral("0");
    bool PositionMarker = false;
    QString SectionLetter = QStringLiteral("A");
    double SectionPercentage = 0; // position of the showcase within its section, percent
    int MaxTrainCount = 0;        // trains per poster page
    bool Collective = false;      // the tracks of the collective showcase on one poster
    bool LargeHeader = true;      // false: the narrow header of the A4 control print
    bool ShowLegend = true;
    QString Language = QStringLiteral("DE");
    bool ControlPrint = false;
    QString AdvertisingFile;     // EPS background; empty for none
    QString PdfFileName;         // without folder; the job cleans it
    QString OutputFolder;        // empty: the folder of the setting PDFPath
    bool MergePdf = false;       // stop at the PostScript file; PDFs are joined later
    int PositionLineColor = 255; // Windows colour value (red)
    int PositionLineWidth = 1;
    int PageCount = -1; // written by the job after its post-processing
};
