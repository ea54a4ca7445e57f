#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace kmtest {

// Collects what is logged (every category, warnings included) for the life
// of the scope, as "category: message" lines; what was logged before goes
// to the handler that was installed.
class LogCapture {
public:
    LogCapture() : previous_(qInstallMessageHandler(&LogCapture::handle)) { current() = this; }
    ~LogCapture()
    {
        current() = nullptr;
        qInstallMessageHandler(previous_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(const QString& category, const QString& part) const
    {
        for (const QString& line : lines_) {
            if (line.startsWith(category + QStringLiteral(": ")) && line.contains(part))
                return true;
        }
        return false;
    }
    QString Text() const { return lines_.join(QLatin1Char('\n')); }

private:
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (LogCapture* capture = current())
            capture->lines_ << QString::fromUtf8(context.category ? context.category : "default") +
                                   QStringLiteral(": ") + message;
    }

    QtMessageHandler previous_;
    QStringList lines_;
};

}  // namespace kmtest
