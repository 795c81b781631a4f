#pragma once

#include <QObject>

class QSocketNotifier;

namespace kestrov {

// Turns SIGTERM, SIGINT and SIGHUP into an orderly QCoreApplication::quit(), so a session logout or
// a service manager stopping the program ends it the same way as its own "Quit".
class QuitOnSignal : public QObject {
    Q_OBJECT

public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace kestrov
