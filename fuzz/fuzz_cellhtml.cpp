// Cell HTML: any text as a grid cell's mini-HTML, as cell texts come from
// transfer files and the cell dialogs; parsed into lines of runs as the grid
// draws them. Input must never crash. The bytes are the text in UTF-16 (two
// bytes a character), so that every character can occur.

#include "FuzzWorld.h"

#include <cmath>
#include <cstring>

#include "platform/MiniHtml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvxfuzz::NextInput();
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, size / 2 * 2);
    kvx::HtmlRun base;
    base.face = QStringLiteral("Arial");
    base.pointSize = 8;
    base.color = Qt::black;
    const kvx::HtmlText html = kvx::MiniHtml::Parse(text, base);
    kvx::MiniHtml::VisibleText(html);
    kvx::MiniHtml::IsHtml(text);
    kvx::MiniHtml::VisibleText(kvx::MiniHtml::Plain(text, base));
    for (const kvx::HtmlLine& line : html.lines)
        for (const kvx::HtmlRun& run : line)
            if (!(run.pointSize > 0) || !std::isfinite(run.pointSize))
                kvxfuzz::Fail("every run has a usable size", QString::number(run.pointSize));
    return 0;
}
