#include "transfer/dm_XML.h"

#include <QFileInfo>

#include <memory>

#include "platform/Ui.h"

namespace {
std::unique_ptr<Tdm_XML>& TheModule() {
    static std::unique_ptr<Tdm_XML> module;
    return module;
}
} // namespace

Tdm_XML* Tdm_XML::Instance() {
    std::unique_ptr<Tdm_XML>& module = TheModule();
    if (!module)
        module.reset(new Tdm_XML());
    return module.get();
}

void Tdm_XML::ReleaseInstance() {
    TheModule().reset();
}

bool Tdm_XML::CheckSchema(const QString& schemaPath) {
    if (!QFileInfo(schemaPath).isFile()) {
        kvx::ui().Error(
            QStringLiteral("Es wurde keine passendes XML-Schema gefunden. wagenstand.xsd  befindet "
                           "nicht im richtigen Verzeichnis !"));
        return false;
    }
    kvx::XmlDocument schema;
    if (!schema.LoadFile(schemaPath)) {
        xmldoc_schema = kvx::XmlDocument();
        return false;
    }
    xmldoc_schema = std::move(schema);
    return true;
}
