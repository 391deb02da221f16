#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>

#include "platform/TextFont.h"
#include "platform/TrueTypeFont.h"

namespace kvx {

// One face that draws a TextFont: the TrueType file and the name under which
// PostScript output defines it.
struct FontFace {
    QString family;         // the family as the program names it ("Arial")
    QString standIn;        // the installed family that draws it ("Liberation Sans")
    QString postScriptName; // "Arial", "Arial-Bold", "ZAVuveZeze-Italic", "ZR"
    std::shared_ptr<const TrueTypeFont> font;
};

// The one table from the font families the program names to the faces that
// draw them here: "Arial" is drawn by its metric twin Liberation Sans, the
// poster's text families by the closest DejaVu or Liberation face, and the
// pictogram font "ZR" by our own ZR.ttf. Files are found with fontconfig;
// our own fonts in the font folders (the program folder's "fonts").
class FontMap {
public:
    static FontMap& Instance();

    // The installed family that stands in for a family name (unknown names:
    // Liberation Sans).
    static QString StandInFamily(const QString& family);
    // The name under which PostScript output defines the face.
    static QString PostScriptName(const QString& family, bool bold, bool italic);

    // The face for a font; never null for an installed stand-in. A family
    // without a face of the wanted style falls back to its regular face.
    const FontFace* Face(const QString& family, bool bold, bool italic);
    const FontFace* Face(const TextFont& font) { return Face(font.family, font.bold, font.italic); }

    // Folders searched for our own fonts before fontconfig is asked. The
    // folder "fonts" beside the executable is always searched.
    void AddFontFolder(const QString& folder);
    QStringList FontFolders() const;

    // Makes our own fonts (the pictogram font "ZR") known to Qt, so that
    // widgets can use them by family name. True when all were found.
    bool RegisterApplicationFonts();

private:
    FontMap() = default;
    QString FindFile(const QString& standIn, bool bold, bool italic) const;
    const FontFace* FindFace(const QString& family, bool bold, bool italic);

    mutable std::recursive_mutex mutex_;
    QStringList folders_;
    std::map<QString, std::unique_ptr<FontFace>> faces_;
    std::map<QString, std::shared_ptr<const TrueTypeFont>> files_;
};

} // namespace kvx
