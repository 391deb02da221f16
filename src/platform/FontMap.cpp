#include "platform/FontMap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <array>

namespace kvx {

namespace {

struct StandIn {
    const char* family;
    const char* standIn;
    const char* ownFile; // our own font file in a font folder, or null
};

// The font families the program names and what draws them here.
const StandIn kStandIns[] = {
    {"Arial", "Liberation Sans", nullptr},
    {"ZA Vuve Zeze", "DejaVu Sans Condensed", nullptr},
    {"RI Deza Vozar", "DejaVu Sans", nullptr},
    {"ZI Raza Dedavozev", "Liberation Sans", nullptr},
    {"ZR", "ZR", "ZR.ttf"},
};

// Gives a pointer into the static table, or null for a family it does not list; null is an
// ordinary answer that the callers turn into a default.
const StandIn* Find(const QString& family) {
    for (const StandIn& s : kStandIns)
        if (family.compare(QLatin1String(s.family), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

} // namespace

FontMap& FontMap::Instance() {
    static FontMap map;
    return map;
}

QString FontMap::StandInFamily(const QString& family) {
    const StandIn* s = Find(family);
    return s ? QString::fromLatin1(s->standIn) : QStringLiteral("Liberation Sans");
}

// Keeps only ASCII letters and digits, since a blank or a bracket would end a PostScript name:
// "Liberation Sans" in bold becomes "LiberationSans-Bold". The test for 128 is needed because
// isLetterOrNumber also accepts umlauts and other scripts.
QString FontMap::PostScriptName(const QString& family, bool bold, bool italic) {
    QString name;
    for (QChar c : family)
        if (c.unicode() < 128 && c.isLetterOrNumber())
            name.append(c);
    // A family without one ASCII letter or digit would otherwise give an empty name or a bare
    // "-Bold".
    if (name.isEmpty())
        name = QStringLiteral("Font");
    if (bold && italic)
        name += QStringLiteral("-BoldItalic");
    else if (bold)
        name += QStringLiteral("-Bold");
    else if (italic)
        name += QStringLiteral("-Italic");
    return name;
}

void FontMap::AddFontFolder(const QString& folder) {
    std::lock_guard lock(mutex_);
    // Cleaned first, so that "fonts" and "fonts/" count as one folder. The folder added last is
    // searched first; adding a known one again does not move it.
    const QString clean = QDir::cleanPath(folder);
    if (!folders_.contains(clean))
        folders_.prepend(clean);
}

QStringList FontMap::FontFolders() const {
    // FindFace already holds this lock when its search gets here, which is why the mutex has to be
    // recursive.
    std::lock_guard lock(mutex_);
    QStringList all = folders_;
    // The program's folder is known only once the application object exists; before that it is
    // left out.
    if (QCoreApplication::instance())
        all << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts"));
    return all;
}

QString FontMap::FindFile(const QString& standIn, bool bold, bool italic) const {
    const StandIn* own = nullptr;
    for (const StandIn& s : kStandIns)
        if (s.ownFile && standIn == QLatin1String(s.standIn))
            own = &s;
    if (own) {
        for (const QString& folder : FontFolders()) {
            const QString file = QDir(folder).filePath(QLatin1String(own->ownFile));
            if (QFileInfo(file).isFile())
                return file;
        }
        // One of our own fonts is never looked for in fontconfig, so a missing file ends the
        // search here.
        return {};
    }

    // Ask fontconfig for a TrueType file of the family in this style; the
    // answer counts only when it is that family (fontconfig always answers).
    FcPattern* pattern = FcPatternCreate();
    const QByteArray familyUtf8 = standIn.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    // Both substitutions have to run before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    QString file;
    if (match) {
        FcChar8* path = nullptr;
        bool familyMatches = false;
        FcChar8* name = nullptr;
        // A font can carry several family names, and a match on one of them is enough.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            if (standIn.compare(QString::fromUtf8(reinterpret_cast<const char*>(name)),
                                Qt::CaseInsensitive) == 0)
                familyMatches = true;
        // The path belongs to the match, so it is copied before the match is destroyed.
        if (familyMatches && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            file = QString::fromUtf8(reinterpret_cast<const char*>(path));
            if (!file.endsWith(QStringLiteral(".ttf"), Qt::CaseInsensitive))
                file.clear();
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

const FontFace* FontMap::Face(const QString& family, bool bold, bool italic) {
    // Layout, measuring and PostScript ask for the same few faces thousands
    // of times: the last answers, by the family as asked, come first. Faces
    // live as long as the map, so an answer never goes stale.
    struct Recent {
        QString family;
        bool bold = false;
        bool italic = false;
        const FontFace* face = nullptr;
    };
    // Each thread has its own eight entries, so they are read without the lock. The ninth
    // different request overwrites the oldest entry.
    thread_local std::array<Recent, 8> recent;
    thread_local size_t next = 0;
    for (const Recent& r : recent) {
        if (r.face != nullptr && r.bold == bold && r.italic == italic && r.family == family)
            return r.face;
    }
    const FontFace* face = FindFace(family, bold, italic);
    // A failure is not remembered, so the next request searches again and can succeed after a
    // folder was added.
    if (face != nullptr) {
        recent[next] = Recent{family, bold, italic, face};
        next = (next + 1) % recent.size();
    }
    return face;
}

const FontFace* FontMap::FindFace(const QString& family, bool bold, bool italic) {
    std::lock_guard lock(mutex_);
    // "Arial" in bold gives the key "arial|10", the same for every spelling of upper and lower
    // case.
    const QString key = family.toLower() + QLatin1Char('|') + QString::number(bold) + QString::number(italic);
    const auto found = faces_.find(key);
    if (found != faces_.end())
        return found->second.get();

    const QString standIn = StandInFamily(family);
    // The order is the wanted style, the regular face of the same family, then Liberation Sans in
    // the wanted style.
    QString file = FindFile(standIn, bold, italic);
    if (file.isEmpty() && (bold || italic))
        file = FindFile(standIn, false, false);
    if (file.isEmpty() && standIn != QLatin1String("Liberation Sans"))
        file = FindFile(QStringLiteral("Liberation Sans"), bold, italic);
    if (file.isEmpty())
        return nullptr;

    // A failed load leaves a null entry, which makes the next request for this file try again.
    std::shared_ptr<const TrueTypeFont>& font = files_[file];
    if (!font)
        font = TrueTypeFont::Load(file);
    if (!font)
        return nullptr;

    auto face = std::make_unique<FontFace>();
    // Takes the table's spelling, so a request for "ARIAL" still gets the PostScript name "Arial".
    face->family = Find(family) ? QString::fromLatin1(Find(family)->family) : family;
    face->standIn = standIn;
    face->postScriptName = PostScriptName(face->family, bold, italic);
    face->font = font;
    const FontFace* result = face.get();
    faces_[key] = std::move(face);
    return result;
}

bool FontMap::RegisterApplicationFonts() {
    bool all = true;
    for (const StandIn& s : kStandIns) {
        if (!s.ownFile)
            continue;
        // A font that fails does not stop the loop; the remaining ones are still registered.
        const QString file = FindFile(QString::fromLatin1(s.standIn), false, false);
        if (file.isEmpty() || QFontDatabase::addApplicationFont(file) < 0)
            all = false;
    }
    return all;
}

} // namespace kvx
