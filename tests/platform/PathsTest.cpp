/*
 * Checks path handling in two layers. The first tests work on strings alone: stored names with
 * backslashes, closing delimiters, and the parts of a file name. The PathsLookup tests then create
 * real files in a sandbox and look for them below a root folder without regard to case, where a
 * hit is the path as spelled on disk and a miss is an empty string.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/TestSupport.h"
#include "platform/Paths.h"

using kvx::Paths;

// A leading separator is converted like the others and not dropped, and a name without separators
// passes unchanged.
TEST(Paths, StoredNamesMapToSlashesAndBack) {
    EXPECT_EQ(Paths::FromStored(QStringLiteral("\\Graphics\\Yellow_Green_100x50px.bmp")),
              QStringLiteral("/Graphics/Yellow_Green_100x50px.bmp"));
    EXPECT_EQ(Paths::FromStored(QStringLiteral("Vitrines\\Vitrines.INI")),
              QStringLiteral("Vitrines/Vitrines.INI"));
    EXPECT_EQ(Paths::ToStored(QStringLiteral("Vitrines/Vitrines.INI")),
              QStringLiteral("Vitrines\\Vitrines.INI"));
    EXPECT_EQ(Paths::FromStored(QStringLiteral("plain.eps")), QStringLiteral("plain.eps"));
}

TEST(Paths, TrailingDelimiter) {
    struct Case {
        const char* in;
        const char* with;
        const char* without;
    };
    // A backslash counts as a closing delimiter too, so "a\" gets no slash added. The root "/"
    // keeps its only character, since without it the path would no longer mean the root.
    const Case cases[] = {
        {"a", "a/", "a"}, {"a/", "a/", "a"}, {"a\\", "a\\", "a"},
        {"", "/", ""},    {"/", "/", "/"},   {"/x/y", "/x/y/", "/x/y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Paths::IncludeTrailingDelimiter(QString::fromUtf8(c.in)), QString::fromUtf8(c.with))
            << c.in;
        EXPECT_EQ(Paths::ExcludeTrailingDelimiter(QString::fromUtf8(c.in)), QString::fromUtf8(c.without))
            << c.in;
    }
}

TEST(Paths, FileNameParts) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* ext;
    };
    // The extension starts at the last dot of the file name, so "b.tar.gz" gives ".gz". A dot in a
    // folder, as in "v1.2", must not count, and a path that ends in a delimiter has an empty name.
    const Case cases[] = {
        {"/data/Mainz.xml", "/data/", "Mainz.xml", ".xml"},
        {"Mainz.xml", "", "Mainz.xml", ".xml"},
        {"/data/v1.2/Mainz", "/data/v1.2/", "Mainz", ""},
        {"C:\\Daten\\Köln.csv", "C:\\Daten\\", "Köln.csv", ".csv"},
        {"/data/", "/data/", "", ""},
        {"/a/b.tar.gz", "/a/", "b.tar.gz", ".gz"},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(Paths::ExtractFilePath(path), QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(Paths::ExtractFileName(path), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(Paths::ExtractFileExt(path), QString::fromUtf8(c.ext)) << c.path;
    }
    EXPECT_EQ(Paths::ChangeFileExt(QStringLiteral("/a/Mainz.ps"), QStringLiteral(".pdf")),
              QStringLiteral("/a/Mainz.pdf"));
    // There is no extension to replace, so the new one is appended; cutting at the dot of "a.b"
    // would destroy the folder. An empty extension, as in the next check, takes the old one off.
    EXPECT_EQ(Paths::ChangeFileExt(QStringLiteral("/a.b/Mainz"), QStringLiteral(".pdf")),
              QStringLiteral("/a.b/Mainz.pdf"));
    EXPECT_EQ(Paths::ChangeFileExt(QStringLiteral("/a/Mainz.xml"), QString()), QStringLiteral("/a/Mainz"));
}

class PathsLookup : public kvxtest::SandboxTest {
protected:
    QString Make(const QString& relative) { return sandbox.WriteFile(relative, "x"); }
    // Lies one level below the sandbox's program folder, which leaves room for a file outside the
    // root that a test can try to reach.
    QString Root() const { return sandbox.ProgramFolder() + QStringLiteral("VOD_TMP/"); }
};

TEST_F(PathsLookup, FindsLibraryFilesWithoutRegardToCase) {
    const QString ini = Make(QStringLiteral("VOD_TMP/Vitrines/Vitrines.INI"));
    const QString eps = Make(QStringLiteral("VOD_TMP/EPS/Wagen/ICE_Über.eps"));
    EXPECT_EQ(Paths::FindCaseInsensitive(Root(), QStringLiteral("Vitrines\\Vitrines.INI")), ini);
    EXPECT_EQ(Paths::FindCaseInsensitive(Root(), QStringLiteral("vitrines/vitrines.ini")), ini);
    EXPECT_EQ(Paths::FindCaseInsensitive(Root(), QStringLiteral("\\VITRINES\\VITRINES.INI")), ini);
    // The root may come without its closing slash, and "ü" has to match "Ü", so comparing ASCII
    // letters alone would not do.
    EXPECT_EQ(Paths::FindCaseInsensitive(Root().chopped(1), QStringLiteral("eps/WAGEN/ice_über.EPS")), eps);
    // Folders are found as well; the closing slash of the request does not appear in the result.
    EXPECT_EQ(Paths::FindCaseInsensitive(Root(), QStringLiteral("EPS/Wagen/")),
              Root() + QStringLiteral("EPS/Wagen"));
}

TEST_F(PathsLookup, MissingOrEscapingPathsGiveNothing) {
    Make(QStringLiteral("VOD_TMP/Global/VODGlobal.ini"));
    // This file really exists beside the root, so the empty results below come from refusing the
    // way out and not from a missing file.
    const QString outside = Make(QStringLiteral("secret.ini"));
    EXPECT_EQ(Paths::FindCaseInsensitive(Root(), QStringLiteral("Global/Missing.ini")), QString());
    EXPECT_EQ(Paths::FindCaseInsensitive(Root(), QStringLiteral("Nowhere/VODGlobal.ini")), QString());
    EXPECT_EQ(Paths::FindCaseInsensitive(Root(), QStringLiteral("../secret.ini")), QString());
    // The first ".." only leads back to the root and the second one leaves it, so looking at the
    // start of the path would not be enough.
    EXPECT_EQ(Paths::FindCaseInsensitive(Root(), QStringLiteral("Global/../../secret.ini")), QString());
    EXPECT_TRUE(QFile::exists(outside));
    // A file is no folder.
    EXPECT_EQ(Paths::FindCaseInsensitive(Root(), QStringLiteral("Global/VODGlobal.ini/x")), QString());
    // An empty request gives nothing, not the root itself.
    EXPECT_EQ(Paths::FindCaseInsensitive(Root(), QString()), QString());
}

// Needs a file system that tells upper from lower case; otherwise both calls would write the same
// file.
TEST_F(PathsLookup, AnExactSpellingWinsOverOthers) {
    const QString upper = Make(QStringLiteral("VOD_TMP/A.eps"));
    const QString lower = Make(QStringLiteral("VOD_TMP/a.eps"));
    EXPECT_EQ(Paths::FindCaseInsensitive(Root(), QStringLiteral("a.eps")), lower);
    EXPECT_EQ(Paths::FindCaseInsensitive(Root(), QStringLiteral("A.eps")), upper);
    // "A.EPS" matches neither file exactly. Which of the two is returned is left open; there just
    // has to be a result.
    EXPECT_FALSE(Paths::FindCaseInsensitive(Root(), QStringLiteral("A.EPS")).isEmpty());
}
