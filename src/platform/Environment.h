#pragma once

#include <QString>

namespace kvx {

// Facts about the machine and the run that the program asks for.
class Environment {
public:
    // Four numbers joined by ".", set by the build.
    static QString ProgramVersion();
};

} // namespace kvx
