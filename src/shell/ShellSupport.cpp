#include "shell/ShellSupport.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStringList>

#include "platform/Environment.h"

namespace kvxshell {

bool ReadProgramVersion(int& major, int& minor, int& release, int& build) {
    major = minor = release = build = 0;
    const QStringList parts = kvx::Environment::ProgramVersion().split(u'.');
    if (parts.size() != 4)
        return false;
    int numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok)
            return false;
    }
    major = numbers[0];
    minor = numbers[1];
    release = numbers[2];
    build = numbers[3];
    return true;
}

QString VersionText(int major, int minor, int release, int build) {
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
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
