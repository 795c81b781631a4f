// Runs the wizard's reachability check once and prints its outcome: "passed" or "failed" on the
// first line, the message on the second. The tests run it inside network namespaces of their own,
// which a test cannot enter with its own process.
#include "concurrent/Chain.h"
#include "wizard/WizardVerifyRunner.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool isNumber = false;
    const qint64 port = arguments.size() == 3 ? arguments[2].toLongLong(&isNumber) : 0;
    if (!isNumber) {
        QTextStream(stderr) << "usage: " << arguments.value(0) << " HOST PORT\n";
        return 2;
    }
    const kestrov::WizardVerifyRunner checks;
    // Started from the running loop: a refused port can answer before exec() would begin, and a quit
    // before the loop runs is lost, leaving the probe waiting for ever.
    QTimer::singleShot(0, &app, [&app, &checks, host = arguments[1], port] {
        kestrov::chain(checks.probeReachability(host, port)).then(&app, [](const kestrov::WizardCheckStatus& status) {
            QTextStream(stdout) << (status.isPassed() ? "passed" : "failed") << '\n' << status.message() << '\n';
            QCoreApplication::quit();
        });
    });
    return app.exec();
}
