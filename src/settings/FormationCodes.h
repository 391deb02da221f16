#pragma once

#include <QChar>
#include <QString>

#include <vector>

// The code sets that a formation item's texts are made of, shared by the
// settings, the raw import, the grids, the dialogs, the transfer file and the
// poster.

// A pictogram: its letter in a car's Symbols and its name in the dialogs.
struct PictogramCode {
    QChar Letter;
    QString Name;
};

// A head or arrow code (the Type of an item that is no car). Text is the
// entry of the head dialog's list (empty for the arrows); Counterpart is the
// same symbol facing the other way.
struct HeadCode {
    QString Code;
    QString Text;
    QString Counterpart;
    bool IsArrow = false;
};

class FormationCodes {
public:
    // The 30 pictograms, by letter: A to J, Z, a to h, k to p, w, x, y, "{", "}".
    static const std::vector<PictogramCode>& Pictograms();
    // "enpADlymxhBoFECakbH{}cdfGgIJwZ": every pictogram once.
    static QString DefaultPictogramOrder();
    // The name of a letter; empty for a character that is no pictogram.
    static QString PictogramName(QChar letter);
    // The letter of a name (exact, case counts); empty when there is none.
    static QString PictogramLetter(const QString& name);

    // The category letters of a train text: trimmed, without the digits and
    // "/", trimmed again ("ICE 595" -> "ICE", "IC/EC 23" -> "ICEC").
    static QString TrainTypeOf(const QString& text);

    // The nine head and arrow codes. The left arrow is stored escaped as
    // "&lt;" (the items travel through HTML cells and XML) and shown as "<".
    static const std::vector<HeadCode>& HeadCodes();
    // The entry of a code, or null.
    static const HeadCode* FindHeadCode(const QString& code);
    // The code facing the other way; any other text is returned as it is.
    static QString HeadCounterpart(const QString& code);
    // The code of a head dialog entry; empty when the text is none of them.
    static QString HeadCodeOfText(const QString& text);
};
