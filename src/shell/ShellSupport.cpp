/*
 * Builds version and caption texts for the shell's windows and gives a QLabel a reaction to left
 * clicks. The two text helpers depend on their arguments alone; the click helper attaches an event
 * filter whose parent is the label, so Qt destroys the filter and its stored callback together
 * with the label.
 */
#include "shell/ShellSupport.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace kvxshell {

QString VersionText(int major, int minor, int release, int build) {
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

QString WithoutMnemonics(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // With "S&&P &Co" the pair becomes one "&" and the single one vanishes, giving "S&P Co".
        if (caption.at(i) == u'&') {
            // "&&" is one "&"; a lone "&" at the end goes too.
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&')
                text += caption.at(++i);
            continue;
        }
        text += caption.at(i);
    }
    return text;
}

namespace {

class LabelClickFilter : public QObject {
public:
    LabelClickFilter(QLabel* label, std::function<void()> callback)
        : QObject(label), callback_(std::move(callback)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Returning true ends the event here, so the label itself does not get the release.
            callback_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> callback_;
};

} // namespace

void OnLabelClick(QLabel* label, std::function<void()> callback) {
    label->installEventFilter(new LabelClickFilter(label, std::move(callback)));
}

} // namespace kvxshell
