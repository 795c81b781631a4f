#pragma once

#include "TestFiles.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace kestrov::test {

// A stand-in for the public address-echo service on 127.0.0.1 of this machine (the lab's server is
// this machine, so its curl reaches it): an HTTP server on a free port that answers every GET with the
// text the test sets, after the delay the test sets, and counts the requests. It stops with the object.
class LabAddressEcho {
public:
    LabAddressEcho()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (!m_dir.isValid() || python.isEmpty())
            return;
        answer("203.0.113.77\n");
        delay(0);
        m_process.start(python, {QStringLiteral("-u"), QStringLiteral("-c"), QString::fromUtf8(script), m_dir.path()});
        // python's start alone can take many seconds on a machine busy with a parallel test run.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(60000)) { }
        m_port = m_process.readLine().trimmed().toInt();
    }

    ~LabAddressEcho()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    LabAddressEcho(const LabAddressEcho&) = delete;
    LabAddressEcho& operator=(const LabAddressEcho&) = delete;

    bool isRunning() const { return m_port > 0; }
    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1/ip").arg(m_port); }

    void answer(const QByteArray& body) { (void)test::writeFile(m_dir.filePath(QStringLiteral("answer")), body); }
    void delay(double seconds)
    {
        (void)test::writeFile(m_dir.filePath(QStringLiteral("delay")), QByteArray::number(seconds));
    }

    // GET requests received so far.
    qsizetype requests() const { return test::readAll(m_dir.filePath(QStringLiteral("requests.log"))).count('\n'); }

private:
    static constexpr const char* script = R"py(
import http.server, os, sys, time
folder = sys.argv[1]
def read(name):
    with open(os.path.join(folder, name), 'rb') as f:
        return f.read()
class Echo(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(os.path.join(folder, 'requests.log'), 'a') as log:
            log.write(self.path + '\n')
        time.sleep(float(read('delay')))
        body = read('answer')
        self.send_response(200)
        self.send_header('Content-Type', 'text/plain')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Echo)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
)py";

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

} // namespace kestrov::test
