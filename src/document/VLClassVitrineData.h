#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

#include "document/RecordFields.h"

namespace kvx {
class IniFile;
}

// One showcase of a station's document (TVLStation::VitrineList): a glass
// case on a platform into which a poster is hung. Sizes in millimetres. The editor writes SectionLetter,
// Track, SectionPercentage, Language, AUX and MaxTrainCountPerPage directly;
// the other fields change through the setters.
//
// The showcase tables come with the graphic library and are read from its
// unpacked folder VOD_TMP/Vitrines/ (LibraryFolders::getTempPath): "Vitrines.INI" (the showcase
// types), "TableOfVitrinePrintDimensions.INI" (print widths and heights that
// can be chosen) and "TableOfVitrineDimensions.INI" (section WIDTH_1065: the
// smallest poster height for 1, 2, ... trains at the poster width 1065).
class VLClassVitrineData {
public:
    // Name of the collective showcase, which shows the tracks listed in AUX;
    // older documents call it "Sammel-VOD".
    static const QString CollectiveVitrineName;
    static const QString OldCollectiveVitrineName;
    // Every poster is laid out for this width.
    static constexpr int PosterWidth = 1065;

    // The trimmed name; an empty one becomes a new GUID text with braces.
    // The showcase is not put into a station's VitrineList.
    explicit VLClassVitrineData(const QString& name = QString());
    ~VLClassVitrineData();
    VLClassVitrineData(const VLClassVitrineData&) = delete;
    VLClassVitrineData& operator=(const VLClassVitrineData&) = delete;

    // The saved fields, declared in ShowcaseFields.def.
#define KVX_SHOWCASE_FIELD(kind, name, init, element, setter) kvx::field::kind::Member name = init;
#include "document/ShowcaseFields.def"
#undef KVX_SHOWCASE_FIELD

    // --- Setters ----------------------------------------------------------

    bool SetPrintHeight(int value);
    bool SetPrintWidth(int value);
    bool SetPaperHeight(int value);
    // Stores at most PosterWidth.
    bool SetPaperWidth(int value);
    bool SetIlluminated(bool value);
    // By name; every unknown name gives style 1.
    bool SetVitrineStyle(const QString& styleName);
    bool setVitrineStyle(int style);
    // 1 to 5; anything else stores 2 with a warning and gives false.
    bool SetPositionLineWidth(int width);
    // A colour name or number. Black is refused (red is stored, with a
    // warning); a text that is no colour leaves the colour and is logged.
    bool SetPositionLineColor(const QString& text);
    // Names shorter than 5 characters are refused with a warning.
    bool RenameVitrineTypeName(const QString& name);
    // Sizes, light, style and position line of a showcase type of the
    // table "Vitrines.INI" (a missing key gives its default).
    void ApplyVitrineType(const kvx::IniFile& types, const QString& typeName);

    // --- Getters ----------------------------------------------------------

    // "Einfachvitrine" ... "Vierfachvitrine"; values outside 1-4 give the first.
    QString getVitrineStyleName() const;
    static QString StyleName(int style);
    static int StyleOfName(const QString& name);
    // The print height scaled to the poster width.
    int getVitrineHeight();
    int getVitrineWidth() const {
        return PosterWidth;
    }
    // Trains per poster page: the table value, capped by MaxTrainCountPerPage
    // for every style but the single showcase.
    int getMaxTrainCount();
    // Trains that the print size holds, without the cap.
    int getPrintMaxTrainCount();
    int GetMaxPrintTrainCountFromHightAndWidth(int height, int width);
    // floor((height - 50) / width * 1065); 0 for width 0 and for sizes
    // whose height an int cannot hold.
    int CalculateHeight(int height, int width);
    // The train count of the WIDTH_1065 table for a poster height; -1 when
    // the height exceeds every row or the table cannot be read.
    int getMaxTrainCountFromHeightAndWidth1065(int height);

    // The print widths that can be chosen (the sections of the print table).
    // The list belongs to the showcase.
    const QStringList& GetDimensionsOfPrintWidth();
    // The print heights that can be chosen for a width.
    const QStringList& GetDimensionsOfPrintHeight(const QString& width);
    // "name=value" lines of a section of "TableOfVitrineDimensions.INI".
    QStringList getDimensionsOfWidth(const QString& section);
    // The lines of WIDTH_1065, read once per run.
    static const QStringList& getWidth1065Table();

    const QStringList& PrintWidths() const {
        return PrintWidths_;
    }
    const QStringList& PrintHeights() const {
        return PrintHeights_;
    }

    // LibraryFolders::getTempPath: where the graphic library is unpacked, "VOD_TMP/"
    // in the program's own folder below the temporary folder.
    static QString getTempPath();
    // getTempPath() + folder + "/"; a missing folder is logged.
    QString getWorkingPathOf(const QString& folder);
    // AUX split at "," and "%"; a trailing "," gives a last empty part.
    QStringList getTrackList() const;

    QString getPrintHeightString() const {
        return QString::number(PrintHeight);
    }
    QString getPrintWidthString() const {
        return QString::number(PrintWidth);
    }
    QString getPaperHeightString() const {
        return QString::number(PaperHeight);
    }
    QString getPaperWidthString() const {
        return QString::number(PaperWidth);
    }
    QString getPositionLineWidthString() const {
        return QString::number(PositionLineWidth);
    }
    QString getPrintMaxTrainCountString() {
        return QString::number(getPrintMaxTrainCount());
    }
    // "clRed", or "$" + eight hexadecimal digits for a colour without name.
    QString getPositionLineColorString() const;

private:
    // The shared reader of the print table or of the dimension table, opened
    // on first use in the unpacked library.
    kvx::IniFile& TableReader(bool printTable);

    QStringList PrintWidths_;
    QStringList PrintHeights_;
};
