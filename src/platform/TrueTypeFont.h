#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace kvx {

// A TrueType font file read into memory: the metrics that text layout needs
// (advances without kerning, as a PostScript "show" places glyphs) and the
// glyph data that a PostScript Type 42 font embeds.
class TrueTypeFont {
public:
    // Reads and checks the file; null with a German message on failure.
    static std::shared_ptr<const TrueTypeFont> Load(const QString& file, QString* error = nullptr);
    static std::shared_ptr<const TrueTypeFont> FromData(const QByteArray& data, const QString& name,
                                                        QString* error = nullptr);

    QString File() const { return file_; }
    // The font's own PostScript name (name table), or empty.
    QString PostScriptName() const { return postScriptName_; }
    int UnitsPerEm() const { return unitsPerEm_; }
    int GlyphCount() const { return glyphCount_; }

    // Glyph of a character, 0 (.notdef) when the font has none.
    int GlyphIndex(char32_t ch) const;
    // Advance of a glyph as a fraction of the font size.
    double AdvanceEm(int glyph) const;
    // Width of a text as a fraction of the font size: the sum of the glyph
    // advances, no kerning.
    double TextWidthEm(const QString& text) const;
    // Distance from the baseline to the top and (positive) to the bottom of
    // a line, as a fraction of the font size (the Windows line metrics).
    double AscentEm() const { return ascentEm_; }
    double DescentEm() const { return descentEm_; }
    // Bounding box of all glyphs, in fractions of the font size (y up).
    QRectF BoundingBoxEm() const { return bboxEm_; }

    // The font reduced to the given glyphs (with .notdef and the parts of
    // composite glyphs), as the strings of a Type 42 "sfnts" array: only the
    // tables an interpreter needs, every string below 64 KB and cut at table
    // or glyph boundaries.
    std::vector<QByteArray> Type42Strings(const std::set<int>& glyphs) const;

private:
    TrueTypeFont() = default;
    bool Parse(QString* error);
    QByteArray Table(const char* tag) const;
    void AddComponents(int glyph, std::set<int>& glyphs) const;
    QByteArray GlyphData(int glyph) const;

    QString file_;
    QString postScriptName_;
    QByteArray data_;
    struct Entry {
        quint32 offset = 0;
        quint32 length = 0;
    };
    std::unordered_map<quint32, Entry> tables_;
    int unitsPerEm_ = 1000;
    int glyphCount_ = 0;
    bool longLoca_ = false;
    double ascentEm_ = 0.8;
    double descentEm_ = 0.2;
    QRectF bboxEm_;
    std::vector<quint16> advances_;
    std::vector<quint32> loca_;
    std::unordered_map<char32_t, int> cmap_;
};

} // namespace kvx
