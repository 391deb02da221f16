#include "platform/Environment.h"

namespace kvx {

QString Environment::ProgramVersion() { return QStringLiteral(KORVANEX_VERSION); }

} // namespace kvx
