/*
 * Loads "Lumetra.ini" into a single settings object, hands that object to the program and writes
 * changed folders back. Instance() builds the object on demand inside the current Owner, and the
 * constructor reads the whole file in an order where later steps take earlier values as defaults.
 * A malformed number ends the load with an exception, which Instance() turns into null and
 * LastError(), while a bad colour becomes grey and the load goes on. Folder setters mark the
 * object Dirty and Release() stores them; sortings and single integers go to the file at once.
 * "VODGlobal.ini" is read separately, when OpenGlobalIni() is called.
 */
#include "settings/VLConfigurationData.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

#include "platform/DiskCalls.h"
#include "platform/Environment.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/OwnFolder.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "settings/FormationCodes.h"
#include "settings/LibraryFolders.h"
#include "settings/VLErrorManagement.h"

namespace {

const QString kPreference = QStringLiteral("PREFERENCE");
const QString kMaxTrains = QStringLiteral("MAXTRAINS");
const QString kEps = QStringLiteral("EPS");
const QString kReport = QStringLiteral("REPORTSETTINGS");
const QString kColours = QStringLiteral("CMYK_RGB_COLORS");
const QString kSymbols = QStringLiteral("SYMBOLS");
const QString kSymbolsG = QStringLiteral("SYMBOLS_G");
const QString kTrainTypes = QStringLiteral("TRAINTYPES");
const QString kAlternate = QStringLiteral("AlternateTrainDisplay");
const QString kSorting = QStringLiteral("ADV_SORTING");
const QString kLastSort = QStringLiteral("ADV_LASTSORT");
// The fallback for a colour key that the file lacks.
const QString kBlackCmyk = QStringLiteral("0-0-0-100");

// Returns the slot itself, so that an Owner can exchange its content. As a static inside the
// function it exists before its first use, whatever order the program's static objects are built
// in.
VLConfigurationData::Owner*& TheInstalledOwner() {
    static VLConfigurationData::Owner* installed = nullptr;
    return installed;
}

// Kept outside the settings object, because it is needed just when building that object has
// failed.
QString& TheLastError() {
    static QString text;
    return text;
}

// "VODGlobal.ini": opened once per run, like the settings file.
struct GlobalIni {
    std::unique_ptr<kvx::IniFile> file;
    // Set after the values have been read, so a failed read is tried again at the next call.
    bool loaded = false;
};
GlobalIni& TheGlobalIni() {
    static GlobalIni global;
    return global;
}

// A folder or file as a Windows machine names it: a drive ("C:\Daten") or a
// network share ("\\server\freigabe").
bool IsWindowsPath(const QString& value) {
    const QString text = value.trimmed();
    if (text.startsWith(QStringLiteral("\\\\")))
        return true;
    // "C:" and "C:\Daten" count, "1:\x" and a lone "C" do not. The size is tested first because
    // at() needs an existing position, and the limit of 128 keeps letters such as "ä" from passing
    // as a drive.
    return text.size() >= 2 && text.at(1) == u':' && text.at(0).isLetter() && text.at(0).unicode() < 128;
}

// The settings that name folders or files the program uses here.
const std::pair<const char*, const char*> kPathSettings[] = {
    {"PREFERENCE", "Updatepath"},
    {"PREFERENCE", "Importpath"},
    {"PREFERENCE", "Exportpath"},
    {"PREFERENCE", "PDFOutPath"},
    {"PREFERENCE", "Rawdatapath"},
    {"PREFERENCE", "DSpath"},
    {"PREFERENCE", "RodedorIzavOutputPath"},
    {"PREFERENCE", "Picturepath"},
    {"EPS", "PostScriptPath"},
    {"EPS", "OutputPath"},
    {"EPS", "PDFPath"},
    {"EPS", "LibraryPath"},
};

QString MissingFileText(const QString& fileName) {
    return QStringLiteral("Konfigurationsdatei [") + fileName +
           QStringLiteral(" ] wurde nicht gefunden!\nApplikation wird beendet!");
}

} // namespace

// Static, so it can be asked without an object. It holds the result of the last completed load and
// falls back to false when an owner is installed or released.
bool VLConfigurationData::PathsValid = false;
// Shared by the reading and writing methods. It outlives the settings object: Release() leaves it
// open and the next Instance() uses it again if the path is the same.
std::unique_ptr<kvx::IniFile> VLConfigurationData::SettingsFile;

// ---------------------------------------------------------------------------
// Life

VLConfigurationData::Owner::Owner() : Owner(true) {}

// An owner built with install set to false stays out of the slot and leaves the shared state
// alone; InstalledOwner() uses this for its fallback.
VLConfigurationData::Owner::Owner(bool install) : installed_(install) {
    if (!install)
        return;
    // The owner found in the slot is remembered, so owners can be nested. They have to go in the
    // reverse order of their construction for the slot to return to the right one.
    previous_ = std::exchange(TheInstalledOwner(), this);
    // Nothing read for another owner counts for this one.
    TheGlobalIni() = GlobalIni();
    PathsValid = false;
    TheLastError().clear();
}

VLConfigurationData::Owner::~Owner() {
    Release();
    // The slot is handed back only if this owner still holds it; with a later owner in it, it
    // stays as it is.
    if (installed_ && TheInstalledOwner() == this)
        TheInstalledOwner() = previous_;
}

void VLConfigurationData::Owner::Release() {
    // Written while the program can still say that it failed; the
    // destructor then finds nothing left to write.
    if (object_) {
        object_->writeDataToIni();
        object_->Dirty = false; // one try is enough
    }
    object_.reset();
    // A new object has to read the support data for itself. If loaded stayed true, OpenGlobalIni()
    // would return at once and leave that object's fields unfilled.
    TheGlobalIni() = GlobalIni();
    PathsValid = false;
}

// Gives the installed owner, or a fallback made on first need. The fallback is not deleted, so its
// destructor does not run at the end of the process: changed folders held by it are stored when
// ReleaseInstance() is called.
VLConfigurationData::Owner& VLConfigurationData::InstalledOwner() {
    if (Owner* installed = TheInstalledOwner())
        return *installed;
    // Kept to the end of the process, as the program's settings are.
    static Owner* fallback = new Owner(false);
    return *fallback;
}

// Returns the existing object or loads a new one; null means that the file is missing or holds a
// value that cannot be read. After a null the next call starts over, since nothing is kept of the
// failed attempt.
VLConfigurationData* VLConfigurationData::Instance() {
    Owner& owner = InstalledOwner();
    if (owner.object_)
        return owner.object_.get();
    const QString path = kvx::Environment::ProgramFolder() + QStringLiteral("Lumetra.ini");
    if (!QFileInfo::exists(path)) {
        kvx::ui().Error(MissingFileText(QStringLiteral("Lumetra.ini")));
        return nullptr;
    }
    // The opened file is used again for a second object in the same run and replaced only when the
    // program folder has changed.
    if (!SettingsFile || SettingsFile->FileName() != path)
        SettingsFile = std::make_unique<kvx::IniFile>(path);
    TheLastError().clear();
    try {
        // If the constructor throws, object_ stays empty and the destructor does not run, so
        // half-read settings are not written back. While the constructor runs, object_ is still
        // empty too: code called from it must not ask for Instance(), or a second load would begin
        // inside the first.
        owner.object_.reset(new VLConfigurationData());
    } catch (const std::exception& e) {
        // The start-up ends the program with its general message; this one
        // tells the user which value to mend.
        TheLastError() = kvx::UserMessage(e);
        return nullptr;
    }
    return owner.object_.get();
}

// For callers that cannot go on without settings: the null of Instance() becomes an exception
// carrying the text of the failed load.
VLConfigurationData& VLConfigurationData::Required() {
    VLConfigurationData* settings = Instance();
    if (!settings)
        throw kvx::FileError(LastError());
    return *settings;
}

// Stores pending folder changes and destroys the object. Pointers and references obtained from
// Instance() or Required() are invalid afterwards, and the next request reads the settings again.
void VLConfigurationData::ReleaseInstance() {
    InstalledOwner().Release();
}

const QString& VLConfigurationData::LastError() {
    return TheLastError();
}

VLConfigurationData::VLConfigurationData() {
    // An unset required folder does not stop the construction; it shows in PathsValid alone. An
    // unreadable number throws from here, and then PathsValid is not assigned.
    PathsValid = readDataFromIni();
    Dirty = false;
}

VLConfigurationData::~VLConfigurationData() {
    // Logs its own failure.
    writeDataToIni();
}

// ---------------------------------------------------------------------------
// Reading the file

QString VLConfigurationData::ReadText(const QString& section, const QString& key,
                                      const QString& defaultValue) const {
    return SettingsFile->ReadString(section, key, defaultValue);
}

// The stored spelling is converted first and the delimiter added last, so that callers can append
// a file name directly.
QString VLConfigurationData::ReadFolder(const QString& section, const QString& key) const {
    return kvx::Paths::IncludeTrailingDelimiter(kvx::Paths::FromStored(ReadText(section, key, QString())));
}

// The default is a text and takes the same way through the parser as a value from the file, so it
// must itself be a valid number. The exception names value, section and key because its text
// reaches the user through LastError().
double VLConfigurationData::ReadReal(const QString& section, const QString& key,
                                     const QString& defaultValue) const {
    const QString text = ReadText(section, key, defaultValue);
    double value = 0;
    if (!kvx::Format::TryStrToFloat(text, value)) {
        throw kvx::ConvertError(
            QStringLiteral("Der Wert \"%1\" des Schlüssels [%2] %3 ist keine gültige Zahl.")
                .arg(text, section, key));
    }
    return value;
}

// The whole-number counterpart of ReadReal(), with the same rule for defaults and the same kind of
// exception. It does not limit the range; callers that need limits apply them to the result.
int VLConfigurationData::ReadInt(const QString& section, const QString& key,
                                 const QString& defaultValue) const {
    const QString text = ReadText(section, key, defaultValue);
    int value = 0;
    if (!kvx::Format::TryStrToInt(text, value)) {
        throw kvx::ConvertError(
            QStringLiteral("Der Wert \"%1\" des Schlüssels [%2] %3 ist keine gültige ganze Zahl.")
                .arg(text, section, key));
    }
    return value;
}

// A folder that cannot be made leads to a warning and not to an exception, so the load continues.
void VLConfigurationData::CreateFolder(const QString& folder, const QString& failureText) {
    if (!kvx::disk::MakePath(folder))
        kvx::ui().Warning(failureText);
}

// Fills the members section by section and returns whether the required folders are set. The first
// unreadable number leaves the method by exception, with the members after it still unread.
bool VLConfigurationData::readDataFromIni() {
    // User folders and the update file.
    Updatepath = ReadText(kPreference, QStringLiteral("Updatepath"), QString());
    Importpath = ReadFolder(kPreference, QStringLiteral("Importpath"));
    Exportpath = ReadFolder(kPreference, QStringLiteral("Exportpath"));
    PDFOutPath = ReadFolder(kPreference, QStringLiteral("PDFOutPath"));
    Rawdatapath = ReadFolder(kPreference, QStringLiteral("Rawdatapath"));
    DSpath = ReadFolder(kPreference, QStringLiteral("DSpath"));
    RodedorIzavOutputPath = ReadFolder(kPreference, QStringLiteral("RodedorIzavOutputPath"));
    Picturepath = ReadFolder(kPreference, QStringLiteral("Picturepath"));

    // A missing key gives 40; a text that is no whole number ends the load.
    MaxTrainsPerPrint = ReadInt(kMaxTrains, QStringLiteral("MaxTrainsPerPrint"), QStringLiteral("40"));

    // Printing. The printer carries the user's name, so that users sharing
    // a machine do not share a printer.
    PostScriptPrinterName =
        ReadText(kEps, QStringLiteral("PostScriptPrinterName"), QStringLiteral("VODPrinterPS")) + u'_' +
        kvx::Environment::UserName();
    // These four are kept as the file spells them, with no conversion and no added delimiter;
    // LibraryPath below is treated as a folder.
    PostScriptPath = ReadText(kEps, QStringLiteral("PostScriptPath"), QString());
    GhostScriptPath = ReadText(kEps, QStringLiteral("GhostScriptPath"), QString());
    OutputPath = ReadText(kEps, QStringLiteral("OutputPath"), QString());
    PDFPath = ReadText(kEps, QStringLiteral("PDFPath"), QString());
    LibraryPath = ReadFolder(kEps, QStringLiteral("LibraryPath"));

    // Folders and files of a Windows machine name nothing here; made as
    // folders they would appear, relative, beside the program. The user
    // hears in one box which keys to mend, and nothing is made for them.
    QStringList windowsValues;
    // The raw texts are read again for this test, because the folder members have already been
    // through FromStored() and may no longer show the drive or the leading backslashes.
    for (const auto& [section, key] : kPathSettings) {
        const QString value = ReadText(QString::fromLatin1(section), QString::fromLatin1(key), QString());
        if (IsWindowsPath(value))
            windowsValues
                << QStringLiteral("[%1] %2=%3").arg(QLatin1String(section), QLatin1String(key), value);
    }
    if (!windowsValues.isEmpty())
        kvx::ui().Warning(QStringLiteral("Diese Einstellungen in \"Lumetra.ini\" nennen Ordner oder Dateien "
                                         "eines Windows-Rechners:\n") +
                          windowsValues.join(u'\n') +
                          QStringLiteral("\nFür sie wird nichts angelegt. Bitte tragen Sie Ordner dieses "
                                         "Rechners ein."));
    // The raw value decides here as well. Import and export are the two folders that the load
    // creates; the others are left as they are found.
    if (!IsWindowsPath(ReadText(kPreference, QStringLiteral("Importpath"), QString())))
        CreateFolder(Importpath, QStringLiteral("Import - Pfad konnte nicht angelegt werden!"));
    if (!IsWindowsPath(ReadText(kPreference, QStringLiteral("Exportpath"), QString())))
        CreateFolder(Exportpath, QStringLiteral("Export - Pfad konnte nicht angelegt werden!"));

    // 20 is both the default and the lower limit: 5 in the file becomes 20, while 35 stays 35.
    DYN_LABEL_COUNT = std::max(20, SettingsFile->ReadInteger(kReport, QStringLiteral("DYN_LABEL_COUNT"), 20));

// The list in LayoutKeys.def is expanded into assignments by these four macros. An entry X with
// default "3" becomes X = ReadReal(kReport, "X", "3"), so the member and the key share one name:
// renaming the member also renames the key that is looked up. The default has to be a string
// literal.
#define KVX_LAYOUT_REAL(name, def) name = ReadReal(kReport, QStringLiteral(#name), QStringLiteral(def));
// For measures given at 96 dots per inch, which are converted to the screen's resolution once, at
// load time.
#define KVX_LAYOUT_SCALED(name, def)                                                                         \
    name = ScaleToScreen(ReadReal(kReport, QStringLiteral(#name), QStringLiteral(def)));
#define KVX_LAYOUT_TEXT(name, def) name = ReadText(kReport, QStringLiteral(#name), QStringLiteral(def));
#define KVX_LAYOUT_INT(name, def) name = ReadInt(kReport, QStringLiteral(#name), QStringLiteral(def));
#include "settings/LayoutKeys.def"
#undef KVX_LAYOUT_REAL
#undef KVX_LAYOUT_SCALED
#undef KVX_LAYOUT_TEXT
#undef KVX_LAYOUT_INT

    EPS_TOP = ReadReal(kEps, QStringLiteral("EPS_TOP"), QStringLiteral("0"));
    EPS_LEFT = ReadReal(kEps, QStringLiteral("EPS_LEFT"), QStringLiteral("0"));
    EPS_SCALE1 = ReadReal(kEps, QStringLiteral("EPS_SCALE1"), QStringLiteral("0"));
    EPS_SCALE2 = ReadReal(kEps, QStringLiteral("EPS_SCALE2"), QStringLiteral("0"));
    PDFOUT = ReadText(kEps, QStringLiteral("PDFOUT"), QStringLiteral("0"));

    // A colour that cannot be read does not end the load, because loadColor() handles its own
    // failures.
    ReadColours();
    ReadPictoPrios();
    ReadSectionLists();
    // Has to follow the layout measures above, since it takes car widths and train splitters from
    // the members as defaults.
    ReadTrainTypes();

    // The required folders must be set, whether or not they exist; the test
    // looks at the values as the file gives them.
    for (const char* key : {"Rawdatapath", "Importpath", "Exportpath", "DSpath", "Picturepath"}) {
        if (ReadText(kPreference, QString::fromLatin1(key), QString()).trimmed().isEmpty())
            return false;
    }
    return true;
}

// Classes with two colours keep both in one value under one key, so 3, 4, 6, 7 and i are loaded
// twice, as part 1 and part 2. Part 0 is used for the entries with a single colour.
void VLConfigurationData::ReadColours() {
    const QString cls = QStringLiteral("CMYK_WAGGONCLASS_");
    CMYK_WAGGONCLASS_1 = loadColor(cls + u'1', 0);
    CMYK_WAGGONCLASS_2 = loadColor(cls + u'2', 0);
    CMYK_WAGGONCLASS_3_1 = loadColor(cls + u'3', 1);
    CMYK_WAGGONCLASS_3_2 = loadColor(cls + u'3', 2);
    CMYK_WAGGONCLASS_4_1 = loadColor(cls + u'4', 1);
    CMYK_WAGGONCLASS_4_2 = loadColor(cls + u'4', 2);
    CMYK_WAGGONCLASS_5 = loadColor(cls + u'5', 0);
    CMYK_WAGGONCLASS_6_1 = loadColor(cls + u'6', 1);
    CMYK_WAGGONCLASS_6_2 = loadColor(cls + u'6', 2);
    CMYK_WAGGONCLASS_7_1 = loadColor(cls + u'7', 1);
    CMYK_WAGGONCLASS_7_2 = loadColor(cls + u'7', 2);
    CMYK_WAGGONCLASS_8 = loadColor(cls + u'8', 0);
    CMYK_WAGGONCLASS_9 = loadColor(cls + u'9', 0);
    CMYK_WAGGONCLASS_a = loadColor(cls + u'a', 0);
    CMYK_WAGGONCLASS_b = loadColor(cls + u'b', 0);
    CMYK_WAGGONCLASS_c = loadColor(cls + u'c', 0);
    CMYK_WAGGONCLASS_e = loadColor(cls + u'e', 0);
    CMYK_WAGGONCLASS_g = loadColor(cls + u'g', 0);
    CMYK_WAGGONCLASS_k = loadColor(cls + u'k', 0);
    CMYK_WAGGONCLASS_h = loadColor(cls + u'h', 0);
    CMYK_WAGGONCLASS_i_1 = loadColor(cls + u'i', 1);
    CMYK_WAGGONCLASS_i_2 = loadColor(cls + u'i', 2);
    CMYK_NIGHTBLUE = loadColor(QStringLiteral("CMYK_NIGHTBLUE"), 0);
    CMYK_SIGNALBLUE = loadColor(QStringLiteral("CMYK_SIGNALBLUE"), 0);
    CMYK_BLACK = loadColor(QStringLiteral("CMYK_BLACK"), 0);
    CMYK_TRAFFICRED = loadColor(QStringLiteral("CMYK_TRAFFICRED"), 0);
    CMYK_GREY = loadColor(QStringLiteral("CMYK_GREY"), 0);
    CMYK_LIGHTGREY = loadColor(QStringLiteral("CMYK_LIGHTGREY"), 0);
    CMYK_ORANGE = loadColor(QStringLiteral("CMYK_ORANGE"), 0);
}

// The two sections are needed because the file compares names without regard to case: in one
// section "a" and "A" would be the same key. A letter without a key gets the value 0.
void VLConfigurationData::ReadPictoPrios() {
    PictoPrios.clear();
    // Capitals have their values in SYMBOLS_G, small letters and braces in
    // SYMBOLS; the order is that of the file's first users.
    static const struct {
        bool capital;
        char letter;
    } kLetters[] = {
        {true, 'U'},  {false, 'p'}, {true, 'A'},  {true, 'D'},  {false, 'l'}, {false, 'y'}, {false, 'm'},
        {false, 'x'}, {true, 'B'},  {false, 'n'}, {false, 'o'}, {false, 'c'}, {false, 'g'}, {false, 'f'},
        {false, 'd'}, {false, 'h'}, {false, 'b'}, {false, 'a'}, {true, 'G'},  {true, 'H'},  {true, 'I'},
        {true, 'J'},  {false, 'k'}, {false, 'e'}, {false, 'w'}, {false, '{'}, {false, '}'},
    };
    for (const auto& l : kLetters) {
        const QChar letter = QLatin1Char(l.letter);
        // The number is cut to 16 bits and then taken as signed: 300 stays 300, 40000 becomes
        // -25536 and sorts before 0, and 70000 becomes 4464.
        const int value = ReadInt(l.capital ? kSymbolsG : kSymbols, QString(letter), QStringLiteral("0"));
        // Only the lowest 16 bits count.
        addPictoPrio(std::make_unique<PictoPrio>(letter, std::int16_t(std::uint16_t(value & 0xFFFF))));
    }
}

// Takes a copy of the "name=value" lines at load time, one list per section, for SectionList() and
// getSectionValue(). A later WriteInteger() changes the file but not these copies.
void VLConfigurationData::ReadSectionLists() {
    SectionLists_[skSYMBOLS] = SettingsFile->ReadSectionValues(kSymbols);
    SectionLists_[skSYMBOLS_G] = SettingsFile->ReadSectionValues(kSymbolsG);
    SectionLists_[skSYMBOLS_WAGGONTYPES] =
        SettingsFile->ReadSectionValues(QStringLiteral("SYMBOLS_WAGGONTYPES"));
    SectionLists_[skSYMBOLS_TRAINTYPES] =
        SettingsFile->ReadSectionValues(QStringLiteral("SYMBOLS_TRAINTYPES"));
    SectionLists_[skTRAINTYPES] = SettingsFile->ReadSectionValues(kTrainTypes);
    SectionLists_[skLANGUAGE_DE] = SettingsFile->ReadSectionValues(QStringLiteral("LANGUAGE_DE"));
    SectionLists_[skLANGUAGE_EN] = SettingsFile->ReadSectionValues(QStringLiteral("LANGUAGE_EN"));
    SectionLists_[skLANGUAGE_FR] = SettingsFile->ReadSectionValues(QStringLiteral("LANGUAGE_FR"));
}

void VLConfigurationData::ReadTrainTypes() {
    const QStringList names = SettingsFile->ReadSection(kTrainTypes);
    // Runs from the last key to the first, so TrainTypes is in reverse file order while Index
    // keeps the file position. The keys A, B, C give the list C (2), B (1), A (0).
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        const QString& name = names[i];
        QString longName = ReadText(kTrainTypes, name, QStringLiteral("0"));
        // The default above serves a missing value; this turns an empty one into the same "0".
        if (longName.isEmpty())
            longName = QStringLiteral("0");
        // The general measure goes in as text and is parsed back by ReadReal(), so FloatToStr()
        // and TryStrToFloat() have to agree on the number format.
        const double longWidth = ReadReal(kAlternate, name + QStringLiteral("_SIZE_LONG_WIDTH"),
                                          kvx::Format::FloatToStr(SIZE_Wagon_Long_WIDTH));
        const double shortWidth = ReadReal(kAlternate, name + QStringLiteral("_SIZE_SHORT_WIDTH"),
                                           kvx::Format::FloatToStr(SIZE_Wagon_Short_WIDTH));
        // For the category "ICE" this reads "ICE__SHORT_TRAINSPLITTER", with two underscores,
        // where the other three keys have one after the name.
        const double splitterShort = ReadReal(kAlternate, name + QStringLiteral("__SHORT_TRAINSPLITTER"),
                                              kvx::Format::FloatToStr(TRAINSPLITTER_SHORT));
        const double splitterLong = ReadReal(kAlternate, name + QStringLiteral("_LONG_TRAINSPLITTER"),
                                             kvx::Format::FloatToStr(TRAINSPLITTER_LONG));
        addTrainType(std::make_unique<TTrainType>(int(i), name, longName, longWidth, shortWidth,
                                                  splitterShort, splitterLong));
    }
}

// ---------------------------------------------------------------------------
// Folders and writing

QString VLConfigurationData::CheckFolder(const QString& folder) {
    // Trimming comes before the conversion, and the delimiter is added before the test, so the
    // text that was tested is exactly the text returned. Empty means that no such folder exists.
    const QString normalised = kvx::Paths::IncludeTrailingDelimiter(kvx::Paths::FromStored(folder.trimmed()));
    return QFileInfo(normalised).isDir() ? normalised : QString();
}

// Takes the folder over if it exists, and reports whether it did. On false both the member and
// Dirty are untouched, so the former folder stays in force.
bool VLConfigurationData::SetFolder(QString& member, const QString& folder) {
    // An empty text would name the root folder, which always exists; it
    // means no folder and changes nothing.
    if (folder.trimmed().isEmpty())
        return false;
    const QString checked = CheckFolder(folder);
    if (checked.trimmed().isEmpty())
        return false;
    member = checked;
    // The file is not written here; the change waits for writeDataToIni().
    Dirty = true;
    return true;
}

// This setter and the four below drop the result of SetFolder(), so a caller that wants to know
// whether the folder was accepted has to compare the member afterwards.
void VLConfigurationData::SetImportPath(const QString& folder) {
    SetFolder(Importpath, folder);
}
void VLConfigurationData::SetExportPath(const QString& folder) {
    SetFolder(Exportpath, folder);
}
void VLConfigurationData::SetRawDataPath(const QString& folder) {
    SetFolder(Rawdatapath, folder);
}
void VLConfigurationData::SetPicturePath(const QString& folder) {
    SetFolder(Picturepath, folder);
}
void VLConfigurationData::SetPDFOutPath(const QString& folder) {
    SetFolder(PDFOutPath, folder);
}

// Writes back the five folders that have a setter; the other settings are not touched. Exceptions
// end here, which matters because the destructor calls this method too.
void VLConfigurationData::writeDataToIni() {
    if (!Dirty)
        return;
    try {
        SettingsFile->WriteString(kPreference, QStringLiteral("Importpath"), Importpath);
        SettingsFile->WriteString(kPreference, QStringLiteral("Exportpath"), Exportpath);
        SettingsFile->WriteString(kPreference, QStringLiteral("Rawdatapath"), Rawdatapath);
        SettingsFile->WriteString(kPreference, QStringLiteral("Picturepath"), Picturepath);
        SettingsFile->WriteString(kPreference, QStringLiteral("PDFOutPath"), PDFOutPath);
        // Reached only when the five writes went through. After a failure Dirty stays set, and a
        // later call tries again.
        Dirty = false;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassConfiguration", "VLConfigurationData::writeDataToIni", &e);
        TellNotSaved(e);
    }
}

// Stores one number at once, independent of Dirty, and returns whether that worked. Members and
// section lists read earlier keep their old values.
bool VLConfigurationData::WriteInteger(const QString& section, const QString& key, int value) {
    try {
        // A section that does not exist is refused and not created, so a misspelled name cannot
        // add a new section to the file.
        if (!SettingsFile->SectionExists(section))
            throw kvx::Exception(QStringLiteral("Section existiert nicht [") + section + u']');
        SettingsFile->WriteInteger(section, key, value);
        // Stands inside the try block, so that a failure while updating the file is also logged
        // and returned as false.
        SettingsFile->UpdateFile();
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassConfiguration", "VLConfigurationData::WriteInteger", &e);
        TellNotSaved(e);
        return false;
    }
}

void VLConfigurationData::TellNotSaved(const std::exception& e) {
    // Further failures after the first message stay silent, as do errors that are no file errors,
    // such as the missing section in WriteInteger(); those are found in the log.
    if (NotSavedTold_ || !dynamic_cast<const kvx::FileError*>(&e))
        return;
    NotSavedTold_ = true;
    kvx::ui().Error(
        kvx::WithReason(QStringLiteral("Die Einstellungen wurden nicht gespeichert."), kvx::UserMessage(e)));
}

double VLConfigurationData::ScaleToScreen(double x) {
    // Uses the mean of both screen resolutions. A measure of 10 stays 10 at 96 by 96 dots per inch
    // and becomes 12.5 at 120 by 120.
    return x / 96.0 * (kvx::Environment::ScreenDpiX() + kvx::Environment::ScreenDpiY()) / 2.0;
}

// ---------------------------------------------------------------------------
// Colours

QString VLConfigurationData::ColourValue(const QString& key, int part) const {
    // A missing key gives black, whereas a key whose value is blank counts as an error and throws.
    const QString value = ReadText(kColours, key, kBlackCmyk).trimmed();
    if (value.isEmpty())
        throw kvx::ConvertError(QStringLiteral("Die Farbe \"%1\" hat keinen Wert.").arg(key));
    return Colours::Part(value, part);
}

// Fills the three components or throws; loadColor() catches the exception and then does not use
// the components. ParseRGB() follows the same pattern for the other colour type.
void VLConfigurationData::CMYKToRGB(const QString& key, int part, int& red, int& green, int& blue) {
    const QString value = ColourValue(key, part);
    if (!Colours::CmykToRgb(value, red, green, blue))
        throw kvx::ConvertError(QStringLiteral("\"%1\" ist kein CMYK-Farbwert.").arg(value));
}

void VLConfigurationData::ParseRGB(const QString& key, int part, int& red, int& green, int& blue) {
    const QString value = ColourValue(key, part);
    if (!Colours::ParseRgb(value, red, green, blue))
        throw kvx::ConvertError(QStringLiteral("\"%1\" ist kein RGB-Farbwert.").arg(value));
}

QString VLConfigurationData::ColourType() const {
    return ReadText(kColours, QStringLiteral("ColorType"), kBlackCmyk);
}

// Converts a colour entry by the type that the file sets for its colours. Failures do not reach
// the caller: the result is then grey, and the user is told once for the same faulty entry.
WinColor VLConfigurationData::loadColor(const QString& key, int part) {
    // Declared outside the try block because the catch block needs it to describe the fault.
    QString type;
    try {
        type = ColourType();
        int red = 0;
        int green = 0;
        int blue = 0;
        // The comparison is exact, so "cmyk" in small letters counts as an unknown type.
        if (type == u"CMYK")
            CMYKToRGB(key, part, red, green, blue);
        else if (type == u"RGB")
            ParseRGB(key, part, red, green, blue);
        else
            throw kvx::ConvertError(QStringLiteral("Unbekannter Farbtyp \"%1\".").arg(type));
        return Colours::FromRgb(red, green, blue);
    } catch (const std::exception&) {
        // Told again only when the entry has changed since (or the type).
        const QString fault = type + u'\n' + key + u'\n' + ReadText(kColours, key, kBlackCmyk);
        if (ColourFaultsTold_.contains(fault))
            return Colours::Grey;
        // Recorded before the box opens: if showing it leads to another request for the same
        // colour, that request finds the entry and opens no second box.
        ColourFaultsTold_.insert(fault);
        kvx::ui().Information(
            QStringLiteral("Funktion:\nloadColor(UnicodeString CMYK_Color_Description, int ValueNo)\n\n") +
            QStringLiteral("Fehler:\nCMYK-Farbe \"") + key + QStringLiteral("\" konnte nicht aus \"") +
            SettingsFile->FileName() + QStringLiteral("\" ausgelesen oder berechnet werden"));
        return Colours::Grey;
    }
}

// "ICE 595" looks up CMYK_TRAINTYPE_ICE. The colour is read from the settings at each call and not
// cached.
WinColor VLConfigurationData::getTrainTypeColor(const QString& trainText) {
    return loadColor(QStringLiteral("CMYK_TRAINTYPE_") + FormationCodes::TrainTypeOf(trainText), 0);
}

// The same entry as the file spells it, neither converted nor checked, with the text for black
// when the category has no key.
QString VLConfigurationData::getTrainTypeColorText(const QString& trainText) {
    return ReadText(kColours, QStringLiteral("CMYK_TRAINTYPE_") + FormationCodes::TrainTypeOf(trainText),
                    kBlackCmyk);
}

// ---------------------------------------------------------------------------
// Look-ups

TTrainType* VLConfigurationData::findTrainType(const QString& name) const {
    // Names are compared exactly, including case. Should a name occur twice, the later key of the
    // file wins, because the list is in reverse order. The returned object still belongs to
    // TrainTypes.
    for (const auto& type : TrainTypes) {
        if (type->Name == name)
            return type.get();
    }
    return nullptr;
}

// The result is the position in the file's section and must not be used as an index into
// TrainTypes, which runs the other way; -1 means that there is no such category.
int VLConfigurationData::getTrainTypeIndex(const QString& name) const {
    const TTrainType* type = findTrainType(name);
    return type ? type->Index : -1;
}

std::int16_t VLConfigurationData::getPictoPrio(QChar letter) const {
    for (const auto& prio : PictoPrios) {
        if (prio->Letter == letter)
            return prio->Prio;
    }
    // A letter without an entry is treated like one whose value is 0; callers cannot tell the two
    // apart.
    return 0;
}

const QStringList& VLConfigurationData::SectionList(int kind) const {
    // Static, so that the reference returned for a kind out of range stays valid after the call.
    static const QStringList none;
    return kind >= 0 && kind < int(SectionLists_.size()) ? SectionLists_[kind] : none;
}

QString VLConfigurationData::getSectionValue(int kind, const QString& name,
                                             const QString& defaultValue) const {
    if (kind < 0 || kind >= int(SectionLists_.size()))
        return defaultValue;
    const QString wanted = name.trimmed();
    for (const QString& line : SectionLists_[kind]) {
        // The first "=" divides the line, so "x=a=b" gives "a=b" for the name x. Lines without one
        // are passed over, and the first matching name decides. Case is ignored, which is why
        // capital and small pictogram letters have to be asked for in their own lists.
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).compare(wanted, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return defaultValue;
}

int VLConfigurationData::getSectionValueInt(int kind, const QString& name, int defaultValue) const {
    // The default is handed on as text, so a missing name and a value that is no number both end
    // in defaultValue.
    return kvx::Format::StrToIntDef(getSectionValue(kind, name, QString::number(defaultValue)), defaultValue);
}

// Takes ownership. The list holds pointers, so an address given out by findTrainType() stays valid
// when further entries are added.
void VLConfigurationData::addTrainType(std::unique_ptr<TTrainType> trainType) {
    TrainTypes.push_back(std::move(trainType));
}

void VLConfigurationData::addPictoPrio(std::unique_ptr<PictoPrio> pictoPrio) {
    PictoPrios.push_back(std::move(pictoPrio));
}

// ---------------------------------------------------------------------------
// Named pictogram sortings

bool VLConfigurationData::GetUserSorting(TextObjectList& list,
                                         const std::function<void(int index)>& lastSorting) {
    try {
        // Sortings are stored under keys with "_" for each space. The default sorting is written
        // into the file if it is missing, so a list read without error contains it.
        const QString defaultKey = setUnderLine(DefaultSortingName());
        if (!SettingsFile->ValueExists(kSorting, defaultKey)) {
            SettingsFile->WriteString(kSorting, defaultKey, DefaultSortingLetters());
            SettingsFile->UpdateFile();
        }
        // Entries are appended without clearing the list. Callers should pass an empty one,
        // because the steps below work on the whole list. After a failure it may hold a part of
        // the sortings.
        for (const QString& key : SettingsFile->ReadSection(kSorting)) {
            list.push_back(TextWithObject{resetUnderLine(key), std::make_unique<TUnicodeStringAsObject>(
                                                                   SettingsFile->ReadString(kSorting, key))});
        }
        const auto def = std::find_if(list.begin(), list.end(),
                                      [](const TextWithObject& e) { return e.Text == DefaultSortingName(); });
        // Moves the default sorting to the front and keeps the order of the others: X, Y, Default,
        // Z becomes Default, X, Y, Z.
        if (def != list.end())
            std::rotate(list.begin(), def, def + 1);
        const int last = SettingsFile->ReadInteger(kLastSort, QStringLiteral("lastsort"), 0);
        // The stored index is checked against the list in its final order, with the default
        // sorting at 0. An index that no longer fits, or an empty callback, is passed over without
        // an error. The call comes last, when the list is complete.
        if (last >= 0 && last < int(list.size()) && lastSorting)
            lastSorting(last);
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassConfiguration", "VLConfigurationData::GetUserSorting", &e);
        TellNotSaved(e);
        return false;
    }
}

QString VLConfigurationData::SortingNameProblem(const QString& name) const {
    // The key is tested in the form in which it would be stored, so a name that differs from the
    // default one just by "_" for a space is refused as well. An empty result means that the name
    // can be used.
    const QString key = setUnderLine(name).trimmed();
    // Another spelling of the default sorting's key would overwrite it: the
    // file compares names without regard to case.
    if (key.compare(setUnderLine(DefaultSortingName()), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Die vorgegebene Sortierung [") + DefaultSortingName() +
               QStringLiteral("] kann nicht geändert werden");
    // A name with "=", "[" or ";" or a line break would turn into another
    // key, a section or a comment in the file.
    static const QString kForbidden = QStringLiteral("=[;\r\n");
    const bool broken = name.trimmed().isEmpty() ||
                        std::any_of(name.begin(), name.end(), [](QChar c) { return kForbidden.contains(c); });
    if (broken)
        return QStringLiteral("Die Sortierung kann unter dem Namen \"") + name +
               QStringLiteral("\" nicht gespeichert werden.\nDer Name darf nicht leer sein und "
                              "die Zeichen \"=\", \"[\" und \";\" sowie Zeilenumbrüche nicht "
                              "enthalten.");
    return QString();
}

// The variant with a message for the user; SortingNameProblem() gives the same answer without a
// box.
bool VLConfigurationData::CheckSortingName(const QString& name) {
    const QString problem = SortingNameProblem(name);
    if (problem.isEmpty())
        return true;
    kvx::ui().Information(problem);
    return false;
}

bool VLConfigurationData::SetUserSorting(const QString& name, const QString& letters) {
    // The exact default name is turned down without a message; other spellings of it get one from
    // CheckSortingName().
    if (name == DefaultSortingName())
        return false;
    try {
        if (!CheckSortingName(name))
            return false;
        // A sorting already stored under this key is replaced by the new letters.
        SettingsFile->WriteString(kSorting, setUnderLine(name), letters);
        SettingsFile->UpdateFile();
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassConfiguration", "VLConfigurationData::SetUserSorting", &e);
        TellNotSaved(e);
        return false;
    }
}

bool VLConfigurationData::SetLastSorting(int index) {
    try {
        const QStringList keys = SettingsFile->ReadSection(kSorting);
        // With three stored sortings 0 to 2 are accepted; 3 or a negative index returns false and
        // leaves the file unchanged.
        if (index < 0 || index >= keys.size())
            return false;
        SettingsFile->WriteInteger(kLastSort, QStringLiteral("lastsort"), index);
        SettingsFile->UpdateFile();
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassConfiguration", "VLConfigurationData::SetLastSorting", &e);
        TellNotSaved(e);
        return false;
    }
}

// Puts the letters together in the order of the names. A name that belongs to no pictogram adds
// nothing, so the result can be shorter than the list, and a name given twice adds its letter
// twice.
QString VLConfigurationData::CreateSortingString(const QStringList& names) {
    try {
        QString letters;
        for (const QString& name : names)
            letters += FormationCodes::PictogramLetter(name);
        return letters;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassConfiguration", "VLConfigurationData::CreateSortingString", &e);
        return QString();
    }
}

// Makes a key from a sorting's name: "Meine Liste" becomes "Meine_Liste". The way back is not
// exact, since an underscore typed by the user returns as a space, and "A_B" and "A B" share one
// key.
QString VLConfigurationData::setUnderLine(const QString& text) {
    QString result = text;
    return result.replace(u' ', u'_');
}

QString VLConfigurationData::resetUnderLine(const QString& text) {
    QString result = text;
    return result.replace(u'_', u' ');
}

// ---------------------------------------------------------------------------
// Global support file

bool VLConfigurationData::OpenGlobalIni(bool tellMissing) {
    // The support data is read once and kept until an owner is installed or released; until a read
    // succeeds, each call looks for the file again.
    GlobalIni& global = TheGlobalIni();
    if (global.loaded)
        return true;
    // Only from the library in the program's own folder: from a folder that
    // another user could have prepared, the support address would be theirs.
    const QString library = LibraryFolders::getTempPath();
    // The private folder is checked first, and the library below it is examined only when that
    // check succeeds. If either fails, the path stays empty and the call ends like one for a
    // missing file.
    const bool own = kvx::Environment::PrivateFolderReady() &&
                     kvx::OwnFolder::Examine(library) == kvx::OwnFolder::State::Own;
    // The library comes from the Windows world, where names have no case:
    // "global/vodglobal.ini" is the same file.
    const QString path =
        own ? kvx::Paths::FindCaseInsensitive(library, QStringLiteral("Global/VODGlobal.ini")) : QString();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        if (tellMissing)
            kvx::ui().Error(MissingFileText(QStringLiteral("VODGlobal.ini")));
        return false;
    }
    // Has to be in its place before the next line, because readDataFromGlobalIni() takes the file
    // from TheGlobalIni() and not as an argument.
    global.file = std::make_unique<kvx::IniFile>(path);
    global.loaded = readDataFromGlobalIni();
    return global.loaded;
}

bool VLConfigurationData::readDataFromGlobalIni() {
    try {
        const kvx::IniFile* file = TheGlobalIni().file.get();
        // Reached when the method is called before OpenGlobalIni() has opened the file. The
        // exception is caught below, so the caller sees a log entry and false.
        if (!file)
            throw kvx::FileError(QStringLiteral("Die Datei \"VODGlobal.ini\" ist nicht geöffnet."));
        const QString section = QStringLiteral("SUPPORT");
        mail = file->ReadString(section, QStringLiteral("mail"));
        subject = file->ReadString(section, QStringLiteral("subject"));
        supporter = file->ReadString(section, QStringLiteral("supporter"));
        department = file->ReadString(section, QStringLiteral("department"));
        telext = file->ReadString(section, QStringLiteral("telext"));
        telintern = file->ReadString(section, QStringLiteral("telintern"));
        telmobile = file->ReadString(section, QStringLiteral("telmobile"));
        fax = file->ReadString(section, QStringLiteral("fax"));
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\ClassConfiguration", "VLConfigurationData::readDataFromGlobalIni", &e);
        return false;
    }
}
