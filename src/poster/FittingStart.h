#pragma once

#include <QString>

#include <utility>

// The longest start of a text that still fits where it is printed: the
// characters are taken one by one for as long as fits(the start so far and
// the next character) holds. Each poster text that is cut to its column or
// its car is cut through here, whatever it is measured with.
template <typename Fits> QString FittingStart(const QString& text, Fits fits) {
    QString fitted;
    for (QChar ch : text) {
        QString longer = fitted + ch;
        if (!fits(longer))
            break;
        fitted = std::move(longer);
    }
    return fitted;
}
