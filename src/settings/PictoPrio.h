#pragma once

#include <QChar>

#include <cstdint>

// A pictogram letter with its sort value. Letters are listed in ascending
// order of the value, compared as signed 16-bit numbers: the file may say
// 65535, which sorts as -1.
class PictoPrio {
public:
    PictoPrio(QChar letter, std::int16_t prio) : Letter(letter), Prio(prio) {}

    QChar Letter;
    std::int16_t Prio = 0;
};
