#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class VLPrinterToolBox;

// Joins the post-processed PostScript files of several posters into one PDF
// per group of posters that share visible width, paper width and track.
//
// Input files are named "final_" + index + "_" + visible width + "_" + paper
// width + "_" + track + "_" ... ".ps"; the fields are read from the file name
// (the folder may hold "_" of its own). The files of a group are joined in
// the folder JoinFolder() as "merged_" + visible width + "_" + paper width +
// "_" + track + "_final.ps" and converted into output folder + station +
// "_Gleis_" + track + "_Sicht_" + visible width + "_Papier_" + paper width +
// ".pdf" (cleaned by MakeSafeFileName).
class TVLPostScriptJoiner {
public:
    // What the job window shows while it joins.
    struct Progress {
        std::function<void()> Show;
        std::function<void()> Hide;
        std::function<void(const QString&)> SetCaption;
        std::function<void(const QString&)> SetStatus;
    };

    // What a joining delivered.
    struct Outcome {
        QStringList Written; // the PDFs written
        QStringList Missing; // the PDFs that were to be written and were not
        QStringList Joined;  // the input files that are part of a written PDF
    };

    // The folder of the joined files: "Temp/" in the program's own folder
    // below the temporary folder (kvx::Environment::PrivateFolder).
    static QString JoinFolder();

    // Joins and converts. An input file is deleted once it is part of its
    // group file; a group file is deleted once its PDF is made. True when
    // every group became a PDF; false when a file is missing or cannot be
    // written, a name has too few fields, or a conversion failed - the group
    // files that did not become PDFs then stay in JoinFolder(), so no poster
    // is lost, and *failure says why (German, naming the file). *outcome
    // (when given) says which PDFs were written and which were not.
    // The PDFs are made through the printer service.
    static bool MergePostScriptToPdf(VLPrinterToolBox& printers, const QStringList& files,
                                     const QString& outputFolder, const QString& stationName,
                                     const Progress& progress = {}, QString* failure = nullptr,
                                     Outcome* outcome = nullptr);
};
