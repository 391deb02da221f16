#pragma once

#include <QChar>
#include <QString>

#include <vector>

class TVLTrack;
namespace kvx {
class PageControl;
}

// The document controller: one per process, made on first use and never
// destroyed. The settings, the dialogs and the renderer reach it through
// Instance().
class TVLMain {
public:
    static TVLMain* Instance();
    // Destroys the controller so that the next Instance() makes a new one.
    // For tests only: the program keeps its controller to the end.
    static void ReleaseInstance();

    // The category letters of a train text: trimmed, without the digits and
    // "/", trimmed again ("ICE 595" -> "ICE", "IC/EC 23" -> "ICEC").
    QString TrainTypeOf(const QString& text);

    // The name of a pictogram letter; a character that is no pictogram gives
    // an information box and the empty text.
    QString SymbolNameOf(QChar letter);
    // The letter of a pictogram name (exact, case counts); empty when the
    // name is none.
    QString SymbolLetterOf(const QString& name);

    // --- Version numbers (VLMainVersions.cpp) ------------------------------
    // A version text is four decimal numbers joined by "."; for comparing it
    // becomes one number: the first part followed by the other three, each
    // padded with zeros to three digits (1.3.4.2 -> 1003004002). The numbers
    // are 64-bit: 3.0.0.1 and later do not fit into 32 bits.
    // The number of the second text minus that of the first: negative when
    // the second is older. A text that cannot be read gives an error box
    // and -1.
    qint64 CompareVersions(const QString& first, const QString& second);
    // The program's number minus that of the text: negative when the text
    // names a newer version. A text that cannot be read: error box and -1.
    qint64 CompareWithProgramVersion(const QString& version);

    // Index of the last used named pictogram sorting, as the car dialog's
    // list counts it (the default sorting at 0).
    int lastsort = 0;
    void SetLastSortIndex(int index) { lastsort = index; }

    // --- Poster printing (VLMainPrint.cpp) -----------------------------------
    // Gives every formation item of the tracks to print a new car-symbol
    // container and frees the old ones of all tracks (the train store's
    // excepted). The tracks to print: those of the list (collective poster)
    // or the track of the active page. False without an active page or
    // after a failure.
    bool PrepareWaggonGraphics(kvx::PageControl* pageControl, bool collective,
                               const std::vector<TVLTrack*>* trackList);

private:
    TVLMain() = default;
    TVLMain(const TVLMain&) = delete;
    TVLMain& operator=(const TVLMain&) = delete;
};
