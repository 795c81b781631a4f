// What the real program costs as a user runs it: the `kestrov` executable that scripts/run starts, on a
// virtual X display (Xvfb, started here) and a D-Bus session of its own, against the test lab. Each run
// has a private home folder with a server list of lab records and, where asked, the preference
// "reduceMotion". After the first passes (the steady state) the CPU of the program is read from /proc
// over a window: all its threads, its ssh children (live, and ended ones through the program's own
// count of waited-for children) and the control masters of its home folder, which are no children of
// its own; printed in percent of one core:
//   app_cpu_pct_shown                the dashboard shown, 1 server
//   app_cpu_pct_shown_reduce_motion  the same with "reduceMotion" on
//   app_cpu_pct_hidden               the window closed to the tray, 1 server
//   app_cpu_pct_hidden_5_hosts       the same with 5 records on 127.0.0.1 to 127.0.0.5 (the lab's sshd
//                                    listens on all five), so each has its own control master
//   app_rss_mb_5_hosts               the resident memory of that hidden program once its history holds
//                                    240 samples (a pass every 2 s: about 8 minutes after its start)
//   app_cpu_pct_hidden_20_hosts      the same with 20 records on 127.0.0.1 to 127.0.0.20
//   app_rss_mb_20_hosts              and its resident memory after 240 samples
// and in the same run the baselines, measured the same way:
//   bare_window_cpu_pct              a plain Qt window of the same size (1180 x 780) showing a still image
//   bare_collector_cpu_pct_5_hosts   the collector alone passing over the same 5 records every 2 s
//   bare_collector_cpu_pct_20_hosts  and over the same 20 records
// and the goals: goal_app_cpu_pct_shown and so on, one line each.
//
// Usage: app_cost_bench [window-seconds [history-samples [figure ...]]]   (defaults 25, 240 and all)
// Naming figures (shown, reduce_motion, hidden, hidden_5_hosts, hidden_20_hosts, baselines) measures only those,
// for a quicker look while working on one of them; a run for the record measures all.
// Needs the lab (eval "$(testlab/up)"), Xvfb and dbus-daemon; the program is the one built beside this
// benchmark. Other work on the machine shows in the figures: compare them with the baselines of the
// same run.
#include "LabBench.h"
#include "collector/RemoteTelemetryCollector.h"
#include "concurrent/Chain.h"
#include "model/StableID.h"
#include "servers/ConfigLoader.h"
#include "snapshot/SnapshotDiskStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestrov;
using namespace kestrov::bench;

namespace {

constexpr QSize windowSize{1180, 780};
constexpr int refreshPeriodMs = 2000;
// After the first passes have read every server: the control masters are open and the first screen is built.
constexpr int settleMs = 8000;

// Every program this benchmark starts ends with it, also when it fails half-way.
void endWithThisBenchmark(QProcess& process)
{
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

void waitFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QByteArray readProc(qint64 pid, const char* file)
{
    QFile entry(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1StringView(file)));
    return entry.open(QIODevice::ReadOnly) ? entry.readAll() : QByteArray();
}

// The fields of /proc/PID/stat after the command name, the state being the first.
QList<QByteArray> statFields(qint64 pid)
{
    const QByteArray line = readProc(pid, "stat");
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : line.mid(close + 2).split(' ');
}

// CPU seconds of a process with all its threads and the children it has waited for.
double ownAndWaitedCPUSeconds(const QList<QByteArray>& fields)
{
    // utime, stime, cutime, cstime: fields 14 to 17 of the line, counted from the state as 3.
    double ticks = 0;
    for (int i = 11; i <= 14; ++i)
        ticks += fields.value(i).toDouble();
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The CPU seconds of a program and of everything working for it: its descendants, and the processes whose
// command line names `marker` (the control masters under its home folder, which ssh detaches).
double programCPUSeconds(qint64 pid, const QString& marker)
{
    QHash<qint64, qint64> parents;
    QHash<qint64, QList<QByteArray>> stats;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const qint64 id = entry.toLongLong();
        if (id <= 0)
            continue;
        QList<QByteArray> fields = statFields(id);
        if (fields.size() < 15)
            continue;
        parents.insert(id, fields.value(1).toLongLong());
        stats.insert(id, std::move(fields));
    }
    const QByteArray mark = marker.toUtf8();
    double seconds = 0;
    for (auto it = stats.cbegin(); it != stats.cend(); ++it) {
        bool counts = it.key() == pid;
        for (qint64 up = parents.value(it.key()); !counts && up > 1; up = parents.value(up))
            counts = up == pid;
        if (!counts && !mark.isEmpty())
            counts = readProc(it.key(), "cmdline").replace('\0', ' ').contains(mark);
        if (counts)
            seconds += ownAndWaitedCPUSeconds(it.value());
    }
    return seconds;
}

double residentMB(qint64 pid)
{
    for (const QByteArray& line : readProc(pid, "status").split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// ---- The virtual display every program of the run shares, and a session bus for each ----

class Desktop {
public:
    Desktop()
    {
        int number = 90;
        while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
               || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            ++number;
        m_display = QStringLiteral(":%1").arg(number);
        endWithThisBenchmark(m_xvfb);
        m_xvfb.start(QStringLiteral("Xvfb"),
                     {m_display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) {
            if (m_xvfb.state() == QProcess::NotRunning || waited.elapsed() > 10000)
                fail(QStringLiteral("Xvfb did not start on %1").arg(m_display));
            QThread::msleep(50);
        }
    }

    ~Desktop()
    {
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
    }

    QString display() const { return m_display; }

private:
    QString m_display;
    QProcess m_xvfb;
};

// A D-Bus session of one program's own: the program is the one instance on it, whatever else runs. The bus
// starts no services: key logins need no secret store, and one started per run would cost more than the program.
class SessionBus {
public:
    explicit SessionBus(const QString& folder)
    {
        QSaveFile config(folder + QStringLiteral("/session-bus.conf"));
        if (!config.open(QIODevice::WriteOnly))
            fail(QStringLiteral("could not write the bus configuration"));
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>\n"
                     "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/><allow "
                     "eavesdrop=\"true\"/>\n"
                     "<allow own=\"*\"/></policy>\n"
                     "</busconfig>\n");
        if (!config.commit())
            fail(QStringLiteral("could not write the bus configuration"));
        endWithThisBenchmark(m_bus);
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
        if (!m_bus.waitForReadyRead(10000))
            fail(QStringLiteral("dbus-daemon did not start"));
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    }

    ~SessionBus()
    {
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }

    QString address() const { return m_address; }

private:
    QProcess m_bus;
    QString m_address;
};

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr),
        &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The top-level windows of `pid` titled `title` on `connection`'s display, viewable or not.
QList<xcb_window_t> windowsOf(xcb_connection_t* connection, qint64 pid, const QByteArray& title)
{
    const xcb_atom_t windowPid = internAtom(connection, "_NET_WM_PID");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &free);
    QList<xcb_window_t> found;
    const int count = tree ? xcb_query_tree_children_length(tree.get()) : 0;
    const xcb_window_t* children = tree ? xcb_query_tree_children(tree.get()) : nullptr;
    for (int i = 0; i < count; ++i) {
        const xcb_window_t window = children[i];
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> owner(
            xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, window, windowPid, XCB_ATOM_CARDINAL, 0, 1), nullptr),
            &free);
        if (!owner || xcb_get_property_value_length(owner.get()) != 4
            || *static_cast<const uint32_t*>(xcb_get_property_value(owner.get())) != uint32_t(pid))
            continue;
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> name(
            xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256), nullptr),
            &free);
        if (name
            && QByteArray(static_cast<const char*>(xcb_get_property_value(name.get())),
                          xcb_get_property_value_length(name.get()))
                == title)
            found << window;
    }
    return found;
}

bool isViewable(xcb_connection_t* connection, xcb_window_t window)
{
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr), &free);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Asks the top-level windows of `pid` titled `title` to close, as a window manager's close button does, and
// waits until none of them is on screen. A close sent just before the connection hung up sometimes never
// reached the program, which then stayed on screen for a whole "hidden" measurement: a round trip after the
// requests makes sure the server has delivered them, and a window still shown afterwards fails the run.
bool closeWindows(const QString& display, qint64 pid, const QByteArray& title)
{
    xcb_connection_t* connection = xcb_connect(display.toUtf8().constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_atom_t protocols = internAtom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = internAtom(connection, "WM_DELETE_WINDOW");
    const QList<xcb_window_t> windows = windowsOf(connection, pid, title);
    for (const xcb_window_t window : windows) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = deleteWindow;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    }
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    const auto shown = [&] {
        return std::any_of(windows.cbegin(), windows.cend(),
                           [connection](xcb_window_t window) { return isViewable(connection, window); });
    };
    QElapsedTimer waited;
    waited.start();
    while (shown() && waited.elapsed() < 10000)
        waitFor(250);
    const bool closed = !windows.isEmpty() && !shown();
    xcb_disconnect(connection);
    return closed;
}

// ---- One measured program ----

struct Lab {
    ServerConfig server;
    QStringList hosts; // 127.0.0.1 first, then the lab's further addresses
};

Lab readLab(const ServerConfig& server)
{
    Lab lab{server, {server.host}};
    const auto more = test::LabEnvironment::current().value(QStringLiteral("KESTROV_LAB_MORE_SSH_HOSTS"));
    if (more)
        lab.hosts << more->split(u' ', Qt::SkipEmptyParts);
    return lab;
}

// Fails, naming the addresses, unless the lab's sshd listens on the first `count` of 127.0.0.1, 127.0.0.2 and so
// on. A lab started before it had that many addresses gains them at the next testlab/up; until then the list it
// printed, or its sshd, lacks them.
void requireHosts(const Lab& lab, int count)
{
    QStringList lacking;
    for (int i = 0; i < count; ++i) {
        const QString host = QStringLiteral("127.0.0.%1").arg(i + 1);
        if (!lab.hosts.contains(host)) {
            lacking << host + QStringLiteral(" (not in KESTROV_LAB_MORE_SSH_HOSTS)");
            continue;
        }
        QTcpSocket probe;
        probe.connectToHost(host, quint16(lab.server.port));
        if (!probe.waitForConnected(5000))
            lacking << host + QStringLiteral(" (no sshd listens on port %1)").arg(lab.server.port);
    }
    if (!lacking.isEmpty())
        fail(QStringLiteral("the lab lacks %1 of the %2 addresses the figure needs: %3; run testlab/up")
                 .arg(lacking.size())
                 .arg(count)
                 .arg(lacking.join(QStringLiteral(", "))));
}

QList<ServerConfig> records(const Lab& lab, int count)
{
    QList<ServerConfig> servers;
    for (int i = 0; i < count; ++i) {
        ServerConfig server = lab.server;
        server.host = lab.hosts.at(i);
        server.name = QStringLiteral("lab-%1").arg(i + 1);
        server.id = StableID::uuid(QStringLiteral("app-cost-bench:") + server.name);
        servers << server;
    }
    return servers;
}

enum class Program { app, bareWindow, bareCollector };

struct Run {
    Program program = Program::app;
    int servers = 1;
    bool reduceMotion = false;
};

// A program started in a home folder of its own, ended with its control masters when it goes.
class Measured {
public:
    Measured(const Desktop& desktop, const Lab& lab, const Run& run)
        : m_home(QStringLiteral("/tmp/kac-XXXXXX"))
        , m_bus(m_home.path())
        , m_desktop(desktop)
        , m_run(run)
    {
        if (!m_home.isValid())
            fail(QStringLiteral("no temporary folder"));
        const QString kestrov = m_home.filePath(QStringLiteral(".kestrov"));
        QDir().mkpath(kestrov);
        QDir().mkpath(m_home.filePath(QStringLiteral(".config")));
        QDir().mkpath(m_home.filePath(QStringLiteral("run")));
        chmod(qPrintable(kestrov), 0700);
        chmod(qPrintable(m_home.filePath(QStringLiteral("run"))), 0700);
        m_servers = records(lab, run.servers);
        if (!ConfigLoader::save(m_servers, serversPath()))
            fail(QStringLiteral("could not write the server list"));
        QSaveFile preferences(m_home.filePath(QStringLiteral(".config/com.orvane.Kestrov.conf")));
        if (!preferences.open(QIODevice::WriteOnly))
            fail(QStringLiteral("could not write the preferences"));
        preferences.write(run.reduceMotion ? "[General]\nreduceMotion=true\n" : "[General]\nreduceMotion=false\n");
        preferences.commit();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral(".config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral(".local/share")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral(".cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("DISPLAY"), desktop.display());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_process.setProcessEnvironment(environment);
        m_process.setStandardInputFile(QProcess::nullDevice());
        endWithThisBenchmark(m_process);
        m_process.setStandardOutputFile(m_home.filePath(QStringLiteral("output.log")));
        m_process.setStandardErrorFile(m_home.filePath(QStringLiteral("output.log")), QIODevice::Append);
        switch (run.program) {
        case Program::app:
            m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/" KESTROV_APP_EXECUTABLE), {});
            break;
        case Program::bareWindow:
            m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare-window")});
            break;
        case Program::bareCollector:
            m_process.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--bare-collector"), serversPath()});
            break;
        }
        if (!m_process.waitForStarted(10000))
            fail(QStringLiteral("could not start %1").arg(m_process.program()));
        m_started.start();
    }

    ~Measured()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
        // The control masters of this home folder: no children of the program, so they outlive it.
        QProcess ssh;
        for (const QFileInfo& socket : QDir(m_home.filePath(QStringLiteral(".kestrov/ssh-control")))
                                           .entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            ssh.start(QStringLiteral("/usr/bin/ssh"),
                      {QStringLiteral("-o"), QStringLiteral("ControlPath=") + socket.absoluteFilePath(),
                       QStringLiteral("-O"), QStringLiteral("exit"), QStringLiteral("app-cost-bench")});
            ssh.waitForFinished(10000);
        }
    }

    qint64 elapsedMs() const { return m_started.elapsed(); }

    // Waits until the program has read all its servers (at most `longestMs`), then lets it settle.
    void waitUntilSteady(int longestMs = 120000) const
    {
        QElapsedTimer waited;
        waited.start();
        while (!hasReadItsServers()) {
            if (m_process.state() != QProcess::Running || waited.elapsed() > longestMs)
                check();
            waitFor(1000);
        }
        waitFor(settleMs);
    }

    bool hasReadItsServers() const
    {
        if (m_run.program != Program::app)
            return m_started.elapsed() > settleMs;
        const std::optional<AppSnapshot> snapshot
            = SnapshotDiskStore::read(m_home.filePath(QStringLiteral(".kestrov/latest.json")));
        if (!snapshot || snapshot->servers.size() != m_servers.size())
            return false;
        return std::all_of(snapshot->servers.cbegin(), snapshot->servers.cend(), [](const ServerSummary& server) {
            return server.state == ServerConnectionState::connected;
        });
    }

    // Fails the run when the program has ended or, for the program, some server was not read.
    void check() const
    {
        if (m_process.state() != QProcess::Running)
            fail(QStringLiteral("%1 ended; its output is in %2")
                     .arg(m_process.program(), m_home.filePath(QStringLiteral("output.log"))));
        if (m_run.program != Program::app)
            return;
        const std::optional<AppSnapshot> snapshot
            = SnapshotDiskStore::read(m_home.filePath(QStringLiteral(".kestrov/latest.json")));
        if (!snapshot || snapshot->servers.size() != m_servers.size())
            fail(QStringLiteral("the program has not read its %1 servers").arg(m_servers.size()));
        for (const ServerSummary& server : snapshot->servers) {
            if (server.state != ServerConnectionState::connected)
                fail(QStringLiteral("the program did not read %1").arg(server.name));
        }
    }

    void closeToTray()
    {
        if (!closeWindows(m_desktop.display(), m_process.processId(), "OrivDanth"))
            fail(
                QStringLiteral("the program's window was not found, or did not close, on %1").arg(m_desktop.display()));
    }

    // The CPU of the program and all that works for it over `milliseconds`, in percent of one core.
    double cpuPercent(int milliseconds) const
    {
        check();
        const double before = programCPUSeconds(m_process.processId(), m_home.path());
        QElapsedTimer wall;
        wall.start();
        waitFor(milliseconds);
        const double after = programCPUSeconds(m_process.processId(), m_home.path());
        const double seconds = wall.nsecsElapsed() / 1e9;
        check();
        return (after - before) / seconds * 100.0;
    }

    double residentMB() const { return ::residentMB(m_process.processId()); }

private:
    QString serversPath() const { return m_home.filePath(QStringLiteral(".kestrov/servers.json")); }

    QTemporaryDir m_home;
    SessionBus m_bus;
    const Desktop& m_desktop;
    Run m_run;
    QList<ServerConfig> m_servers;
    QProcess m_process;
    QElapsedTimer m_started;
};

double measureOnce(const Desktop& desktop, const Lab& lab, const Run& run, int windowMs, bool hidden = false)
{
    Measured program(desktop, lab, run);
    program.waitUntilSteady();
    if (hidden) {
        program.closeToTray();
        waitFor(3000);
    }
    return program.cpuPercent(windowMs);
}

// The program over `servers` records, hidden: its CPU over the window, then its memory once its history holds
// `samples` samples.
void measureHiddenAtScale(const Desktop& desktop, const Lab& lab, int servers, int windowMs, int samples)
{
    Measured program(desktop, lab, Run{Program::app, servers, false});
    program.waitUntilSteady();
    program.closeToTray();
    waitFor(3000);
    print(qPrintable(QStringLiteral("app_cpu_pct_hidden_%1_hosts").arg(servers)), program.cpuPercent(windowMs), 2);
    // The history gains a sample every pass; the first comes from the start.
    const qint64 filledMs = qint64(samples) * refreshPeriodMs + 5000;
    if (program.elapsedMs() < filledMs)
        waitFor(int(filledMs - program.elapsedMs()));
    program.check();
    print(qPrintable(QStringLiteral("app_rss_mb_%1_hosts").arg(servers)), program.residentMB(), 1);
    print(qPrintable(QStringLiteral("app_rss_mb_%1_hosts_samples").arg(servers)), samples, 0);
}

// ---- The baselines, run as children of this benchmark ----

int bareWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QPixmap picture(windowSize);
    {
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, windowSize.width(), windowSize.height());
        gradient.setColorAt(0, QColor(4, 6, 14));
        gradient.setColorAt(1, QColor(40, 30, 80));
        painter.fillRect(picture.rect(), gradient);
    }
    QLabel window;
    window.setPixmap(picture);
    window.resize(windowSize);
    window.show();
    return QApplication::exec();
}

int bareCollector(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto servers = ConfigLoader::load(QString::fromLocal8Bit(argv[2]));
    if (!servers)
        return 1;
    const RemoteTelemetryCollector collector(labCollectionContext());
    QTimer next;
    next.setSingleShot(true);
    QElapsedTimer started;
    const auto pass = [&] {
        started.start();
        kestrov::chain(collector.collect(*servers)).then(&app, [&](const AppSnapshot&) {
            next.start(std::max<qint64>(refreshPeriodMs - started.elapsed(), 0));
        });
    };
    QObject::connect(&next, &QTimer::timeout, &app, pass);
    pass();
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--bare-window") == 0)
        return bareWindow(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--bare-collector") == 0)
        return bareCollector(argc, argv);

    QCoreApplication app(argc, argv);
    const int windowMs = (argc > 1 ? std::atoi(argv[1]) : 25) * 1000;
    const int samples = argc > 2 ? std::atoi(argv[2]) : 240;
    if (windowMs <= 0 || samples <= 0)
        fail(QStringLiteral("usage: app_cost_bench [window-seconds [history-samples]]"));
    const QStringList only = QCoreApplication::arguments().mid(3);
    const auto wanted = [&only](const char* figure) { return only.isEmpty() || only.contains(QLatin1String(figure)); };
    const LabBench bench;
    const Lab lab = readLab(bench.server());
    requireHosts(lab, wanted("baselines") || wanted("hidden_20_hosts") ? 20 : 5);
    const Desktop desktop;

    // One program at a time: the lab's servers are this machine, so a program reading five of them would load
    // the machine under the others' figures.
    if (wanted("baselines"))
        print("bare_window_cpu_pct", measureOnce(desktop, lab, {Program::bareWindow, 1, false}, windowMs), 2);
    if (wanted("shown"))
        print("app_cpu_pct_shown", measureOnce(desktop, lab, {Program::app, 1, false}, windowMs), 2);
    if (wanted("reduce_motion"))
        print("app_cpu_pct_shown_reduce_motion", measureOnce(desktop, lab, {Program::app, 1, true}, windowMs), 2);
    if (wanted("hidden"))
        print("app_cpu_pct_hidden", measureOnce(desktop, lab, {Program::app, 1, false}, windowMs, true), 2);
    if (wanted("baselines")) {
        print("bare_collector_cpu_pct_5_hosts", measureOnce(desktop, lab, {Program::bareCollector, 5, false}, windowMs),
              2);
        print("bare_collector_cpu_pct_20_hosts",
              measureOnce(desktop, lab, {Program::bareCollector, 20, false}, windowMs), 2);
    }
    if (wanted("hidden_5_hosts"))
        measureHiddenAtScale(desktop, lab, 5, windowMs, samples);
    if (wanted("hidden_20_hosts"))
        measureHiddenAtScale(desktop, lab, 20, windowMs, samples);
    print("measure_window_seconds", windowMs / 1000.0, 0);
    print("goal_app_cpu_pct_shown", 3, 1);
    print("goal_app_cpu_pct_shown_reduce_motion", 1.5, 1);
    print("goal_app_cpu_pct_hidden", 1, 1);
    print("goal_app_cpu_pct_hidden_5_hosts", 3, 1);
    print("goal_app_rss_mb_5_hosts", 150, 0);
    print("goal_app_cpu_pct_hidden_20_hosts", 4, 1);
    print("goal_app_rss_mb_20_hosts", 200, 0);
    return 0;
}
