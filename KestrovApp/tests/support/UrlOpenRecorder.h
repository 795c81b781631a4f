#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace kestrov::test {

// While it lives, takes every address of `scheme` the program asks the desktop to open, instead of the browser.
class UrlOpenRecorder : public QObject {
    Q_OBJECT

public:
    explicit UrlOpenRecorder(const QString& scheme)
        : m_scheme(scheme)
    {
        QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlOpenRecorder() override { QDesktopServices::unsetUrlHandler(m_scheme); }

    const QList<QUrl>& opened() const { return m_opened; }

    Q_INVOKABLE void open(const QUrl& url) { m_opened.append(url); }

private:
    QString m_scheme;
    QList<QUrl> m_opened;
};

} // namespace kestrov::test
