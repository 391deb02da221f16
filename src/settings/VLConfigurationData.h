#pragma once

#include <QChar>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "settings/Colours.h"
#include "settings/PictoPrio.h"
#include "settings/TrainType.h"
#include "settings/UnicodeStringAsObject.h"

namespace kvx {
class IniFile;
}

// The settings of the program: "Lumetra.ini" beside the program file, read
// once into typed members named by their keys, and the support contact of
// "VODGlobal.ini" in the unpacked graphic library. A service of the process:
// the settings object is made by Instance() for the owner in place (main()
// owns the program's, a test its own; see Owner).
//
// Folders end in "/" (the file may write them with "\" as well). Numbers in
// the file may use a decimal comma or point, whatever the system's locale.
// Members are read directly; the setters below are the only writers.
class VLConfigurationData {
public:
    // The eight sections kept whole as "name=value" lines.
    enum SectionListKind : int {
        skSYMBOLS = 0,
        skSYMBOLS_G = 1,
        skSYMBOLS_TRAINTYPES = 2,
        skSYMBOLS_WAGGONTYPES = 3,
        skTRAINTYPES = 4,
        skLANGUAGE_DE = 5,
        skLANGUAGE_EN = 6,
        skLANGUAGE_FR = 7,
    };

    // Owns the settings object of a run (main()) or of a test. While it
    // lives it is the service: the object that Instance() makes then is its
    // own and goes with it (writing changed folders back); when it goes, the
    // owner before it is the service again. Without any owner, a default
    // one of the process serves (tools).
    class Owner {
    public:
        Owner();
        ~Owner();
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;

    private:
        friend class VLConfigurationData;
        explicit Owner(bool install);
        // The object goes (writing changed folders back) and what was read
        // with it is forgotten: the next Instance() reads everything again.
        void Release();

        std::unique_ptr<VLConfigurationData> object_;
        Owner* previous_ = nullptr;
        bool installed_ = false;
    };

    // The settings object. Made on first use from "Lumetra.ini" in the
    // program folder. Null when the file is missing (after an error box
    // saying so) or when it holds a number that cannot be read (no box:
    // LastError() tells which); the next call tries again.
    static VLConfigurationData* Instance();
    // The same for code that cannot go on without the settings: throws
    // kvx::FileError with LastError() when there are none.
    static VLConfigurationData& Required();
    // Writes changed folders back and destroys the object of the owner in
    // place (the main window's close). The next Instance() reads everything
    // again, "VODGlobal.ini" included.
    static void ReleaseInstance();

    // False until a construction has ended, then whether the five required
    // folder settings (Rawdatapath, Importpath, Exportpath, DSpath,
    // Picturepath) hold a value. A failed construction leaves it as it was.
    static bool PathsValid;
    // Why the last construction failed, in German for the user ("Der Wert
    // "26.4x" des Schlüssels [REPORTSETTINGS] SIZE_Wagon_Long_WIDTH ist keine
    // gültige Zahl."); empty after a construction that succeeded.
    static const QString& LastError();
    // The settings file, opened by the first Instance() that finds it. Every
    // read and write of the settings goes through it; other code may read
    // single keys through it.
    static std::unique_ptr<kvx::IniFile> SettingsFile;

    ~VLConfigurationData();
    VLConfigurationData(const VLConfigurationData&) = delete;
    VLConfigurationData& operator=(const VLConfigurationData&) = delete;

    // --- Folders -----------------------------------------------------------

    // The trimmed folder with "/" at the end when it exists, else empty.
    static QString CheckFolder(const QString& folder);
    // Each stores the folder (trimmed, with "/" at the end) when it exists
    // and marks the settings changed; otherwise nothing changes.
    void SetImportPath(const QString& folder);
    void SetExportPath(const QString& folder);
    void SetRawDataPath(const QString& folder);
    void SetPicturePath(const QString& folder);
    void SetPDFOutPath(const QString& folder);
    // Writes the five user folders into PREFERENCE when they changed. A
    // failure goes into the error log and the changes stay pending.
    void writeDataToIni();
    // Every write of the settings file that fails because the file cannot be
    // written goes into the error log, and the first of a run is told in a
    // box too ("Die Einstellungen wurden nicht gespeichert.", with the file
    // and the reason), so that the user does not count on them.

    // Writes a whole number into a section that exists and flushes the file.
    // A missing section (or a file that cannot be written) gives an error-log
    // entry and false; the file stays as it was.
    bool WriteInteger(const QString& section, const QString& key, int value);

    // A layout measure given for 96 dots per inch at the screen's resolution
    // (the mean of its horizontal and vertical dots per inch).
    static double ScaleToScreen(double x);

    // --- Colours (section CMYK_RGB_COLORS, read at each call) --------------

    // The colour of a key; part 1 or 2 chooses a part of a two-part value
    // "a / b", 0 reads a one-part value. ColorType says whether values are
    // "CMYK" or "RGB". A missing key reads "0-0-0-100"; a value that cannot
    // be read gives grey and shows an information box naming the key and
    // the file - once for each key with that value: a poster asks for the
    // same category colour for every train, and one unreadable entry must
    // not bury the user under a box per train and print.
    WinColor loadColor(const QString& key, int part);
    // The ColorType of the file as it stands ("CMYK", "RGB" or whatever it
    // holds), read at each call.
    QString ColourType() const;
    // The colour of "CMYK_TRAINTYPE_" + the category letters of the text.
    WinColor getTrainTypeColor(const QString& trainText);
    // Its raw value, "0-0-0-100" when missing.
    QString getTrainTypeColorText(const QString& trainText);
    // The two conversions behind loadColor: the value of the key, part as
    // above, to red, green and blue. Throw kvx::ConvertError when the value
    // cannot be read.
    void CMYKToRGB(const QString& key, int part, int& red, int& green, int& blue);
    void ParseRGB(const QString& key, int part, int& red, int& green, int& blue);

    // --- Train categories, pictogram values, section look-ups --------------

    // The category whose name equals the text exactly (case counts), or null.
    TTrainType* findTrainType(const QString& name) const;
    // Its Index, or -1.
    int getTrainTypeIndex(const QString& name) const;
    // The sort value of a pictogram letter; 0 for a letter without one, as
    // for a letter whose key is missing in the file.
    std::int16_t getPictoPrio(QChar letter) const;
    // The value of the (trimmed) name in the section list of the kind,
    // names compared without regard to case; the default when not found or
    // for a kind outside 0 to 7.
    QString getSectionValue(int kind, const QString& name, const QString& defaultValue) const;
    // The same as a whole number; the default when it is none.
    int getSectionValueInt(int kind, const QString& name, int defaultValue) const;
    // The "name=value" lines of a section list (empty for another kind).
    const QStringList& SectionList(int kind) const;
    void addTrainType(std::unique_ptr<TTrainType> trainType);
    void addPictoPrio(std::unique_ptr<PictoPrio> pictoPrio);

    // --- Named pictogram sortings (ADV_SORTING, ADV_LASTSORT) --------------

    // Appends every sorting (name with blanks, letter string as object),
    // the default sorting "Vorgabe KVX" first; writes the default sorting
    // into the file when it is missing. Tells lastSorting (when given: the
    // caller's controller, which keeps it for the car dialog) the index of
    // ADV_LASTSORT when that index is in the list. False after an error
    // (logged); entries appended before it stay.
    bool GetUserSorting(TextObjectList& list, const std::function<void(int index)>& lastSorting = {});
    // Stores a sorting under its name (blanks become "_"). Refused: the
    // default sorting (false, silently, for its exact name; with a message
    // for any other spelling of its key) and names that the file cannot
    // hold (with a message).
    bool SetUserSorting(const QString& name, const QString& letters);
    // Why a sorting cannot be stored under the name (a German text for the
    // user), empty when it can: names that would break the file, and every
    // spelling of the default sorting's name.
    QString SortingNameProblem(const QString& name) const;
    // Stores the index of the last used sorting when it names a stored one.
    bool SetLastSorting(int index);
    // The letters of a list of pictogram names, joined.
    QString CreateSortingString(const QStringList& names);
    // Blanks to "_" and back.
    static QString setUnderLine(const QString& text);
    static QString resetUnderLine(const QString& text);

    static QString DefaultSortingName() { return QStringLiteral("Vorgabe KVX"); }
    static QString DefaultSortingLetters() { return QStringLiteral("enpADlymxhBoFECakbH{}cdfGgIJwZ"); }

    // --- Global support file ----------------------------------------------

    // Opens "VODGlobal.ini" in the folder "VOD_TMP/Global" of the program's
    // own folder below the temporary folder (kvx::Environment::PrivateFolder)
    // once per run and reads its section SUPPORT. A missing file, or one in
    // a folder that is not the user's own, shows an error box and gives false;
    // without tellMissing it gives false without the box (the start has
    // told why there is no library).
    bool OpenGlobalIni(bool tellMissing = true);
    bool readDataFromGlobalIni();

    // --- Members ------------------------------------------------------------

    std::vector<std::unique_ptr<PictoPrio>> PictoPrios;
    std::vector<std::unique_ptr<TTrainType>> TrainTypes; // in reverse file order

    bool Dirty = false; // a folder changed since the last write-back

    QString Importpath;
    QString Exportpath;
    QString Rawdatapath;
    QString Picturepath;
    QString PDFOutPath;

    QString mail;
    QString subject;
    QString supporter;
    QString department;
    QString telext;
    QString telintern;
    QString telmobile;
    QString fax;

    QString Updatepath;
    QString PostScriptPath;
    QString GhostScriptPath;
    QString PostScriptPrinterName; // the configured name + "_" + the user name
    QString OutputPath;
    QString PDFPath;
    QString LibraryPath;
    QString DSpath;
    QString RodedorIzavOutputPath;

    int MaxTrainsPerPrint = 0;
    int DYN_LABEL_COUNT = 0;

#define KVX_LAYOUT_REAL(name, def) double name = 0;
#define KVX_LAYOUT_SCALED(name, def) double name = 0;
#define KVX_LAYOUT_TEXT(name, def) QString name;
#define KVX_LAYOUT_INT(name, def) int name = 0;
#include "settings/LayoutKeys.def"
#undef KVX_LAYOUT_REAL
#undef KVX_LAYOUT_SCALED
#undef KVX_LAYOUT_TEXT
#undef KVX_LAYOUT_INT

    double EPS_TOP = 0;
    double EPS_LEFT = 0;
    double EPS_SCALE1 = 0;
    double EPS_SCALE2 = 0;

    // Colours of the car classes; two-coloured classes have a part 1 and 2.
    WinColor CMYK_WAGGONCLASS_1 = 0;
    WinColor CMYK_WAGGONCLASS_2 = 0;
    WinColor CMYK_WAGGONCLASS_5 = 0;
    WinColor CMYK_WAGGONCLASS_8 = 0;
    WinColor CMYK_WAGGONCLASS_9 = 0;
    WinColor CMYK_WAGGONCLASS_a = 0;
    WinColor CMYK_WAGGONCLASS_b = 0;
    WinColor CMYK_WAGGONCLASS_c = 0;
    WinColor CMYK_WAGGONCLASS_e = 0;
    WinColor CMYK_WAGGONCLASS_g = 0;
    WinColor CMYK_WAGGONCLASS_k = 0;
    WinColor CMYK_WAGGONCLASS_h = 0;
    WinColor CMYK_WAGGONCLASS_3_1 = 0;
    WinColor CMYK_WAGGONCLASS_3_2 = 0;
    WinColor CMYK_WAGGONCLASS_4_1 = 0;
    WinColor CMYK_WAGGONCLASS_4_2 = 0;
    WinColor CMYK_WAGGONCLASS_6_1 = 0;
    WinColor CMYK_WAGGONCLASS_6_2 = 0;
    WinColor CMYK_WAGGONCLASS_7_1 = 0;
    WinColor CMYK_WAGGONCLASS_7_2 = 0;
    WinColor CMYK_WAGGONCLASS_i_1 = 0;
    WinColor CMYK_WAGGONCLASS_i_2 = 0;
    WinColor CMYK_NIGHTBLUE = 0;
    WinColor CMYK_SIGNALBLUE = 0;
    WinColor CMYK_BLACK = 0;
    WinColor CMYK_TRAFFICRED = 0;
    WinColor CMYK_GREY = 0;
    WinColor CMYK_LIGHTGREY = 0;
    WinColor CMYK_ORANGE = 0;

    QString PDFOUT;

private:
    // The owner in place, or the default one of the process.
    static Owner& InstalledOwner();
    VLConfigurationData(); // reads the file; throws kvx::ConvertError

    // The reader: every key in its order. Returns the path check.
    bool readDataFromIni();
    void ReadColours();
    void ReadPictoPrios();
    void ReadSectionLists();
    void ReadTrainTypes();
    void CreateFolder(const QString& folder, const QString& failureText);

    QString ReadText(const QString& section, const QString& key, const QString& defaultValue) const;
    QString ReadFolder(const QString& section, const QString& key) const;
    double ReadReal(const QString& section, const QString& key, const QString& defaultValue) const;
    int ReadInt(const QString& section, const QString& key, const QString& defaultValue) const;

    bool SetFolder(QString& member, const QString& folder);
    // The chosen part of a colour key's value; throws when it is empty.
    QString ColourValue(const QString& key, int part) const;
    // Refuses, with a message, a sorting name that would break the file or
    // replace the default sorting.
    bool CheckSortingName(const QString& name);
    // Tells the user once that the settings were not saved, when the
    // failure is one of the file.
    void TellNotSaved(const std::exception& e);

    std::array<QStringList, 8> SectionLists_;
    bool NotSavedTold_ = false;
    // The unreadable colours told so far: colour type, key and value.
    QSet<QString> ColourFaultsTold_;
};
