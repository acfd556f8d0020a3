/*
 * Builds a private PostgreSQL cluster with the machine's own initdb and runs it through pg_ctl.
 * create() comes first: it finds the binaries, picks the port and starts the server. After that
 * stop() and start() can alternate on the same data folder and port, so what settings() returned
 * still fits after a restart.
 */
#pragma once
#include "platform/db.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <unistd.h>

// A PostgreSQL server of the test's own, in a temporary folder, that the test stops and
// starts as a failing server would.
class ThrowAwayServer {
public:
    // `password`: the superuser logs in with it (the server checks passwords); none: trusted.
    explicit ThrowAwayServer(const QString& password = QString()) : m_password(password) {}
    bool create(QString* why)
    {
        const QStringList versions = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (versions.isEmpty()) {
            *why = "no PostgreSQL binaries";
            return false;
        }
        m_bin = "/usr/lib/postgresql/" + versions.last() + "/bin/";
        if (!m_dir.isValid())
            return false;
        // Listening on port 0 makes the system pick a free port; the probe closes again so that
        // the server can bind that number.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        // The server refuses to run as root.
        if (::geteuid() == 0)
            QProcess::execute("chown", {"postgres:postgres", m_dir.path()});
        QStringList init = {"-D", data(), "-U", "postgres", "-E", "UTF8", "--locale=C.UTF-8"};
        if (m_password.isEmpty()) {
            init << "-A" << "trust";
        } else {
            QFile pw(m_dir.path() + "/pw");
            if (!pw.open(QIODevice::WriteOnly))
                return false;
            pw.write(m_password.toUtf8() + "\n");
            // Closing flushes the password to disk before initdb, another process, reads it.
            pw.close();
            if (::geteuid() == 0)
                QProcess::execute("chown", {"postgres:postgres", pw.fileName()});
            init << "-A" << "scram-sha-256" << "--pwfile=" + pw.fileName();
        }
        if (!run("initdb", init)) {
            *why = "initdb failed";
            return false;
        }
        return start();
    }
    bool start()
    {
        // -w returns only once startup has finished or failed, and -k keeps the Unix socket inside
        // the temporary folder.
        return run("pg_ctl", {"-D", data(), "-l", m_dir.path() + "/log", "-w", "-o",
                              QString("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off").arg(m_port).arg(m_dir.path()),
                              "start"});
    }
    // "fast" disconnects open sessions instead of waiting for them to end.
    bool stop() { return run("pg_ctl", {"-D", data(), "-m", "fast", "-w", "stop"}); }
    // An empty m_bin means create() found no binaries, so nothing can be running. The body runs
    // before m_dir is destroyed, so the data folder still exists while the server shuts down.
    ~ThrowAwayServer()
    {
        if (!m_bin.isEmpty())
            stop();
    }
    ConnectionSettings settings() const
    {
        ConnectionSettings s;
        s.driver = DbDriver::Postgres;
        s.server = "127.0.0.1";
        s.port = m_port;
        s.user = "postgres";
        s.password = m_password;
        s.database = "postgres";
        s.timeoutSeconds = 5;
        return s;
    }

private:
    QString data() const { return m_dir.path() + "/data"; }
    bool run(const QString& tool, const QStringList& args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (::geteuid() == 0)
            p.start("runuser", QStringList{"-u", "postgres", "--", m_bin + tool} + args);
        else
            p.start(m_bin + tool, args);
        // A tool that cannot start, crashes, exits non-zero or outlasts two minutes counts as
        // failed.
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QString m_password;
    QTemporaryDir m_dir;
    QString m_bin;
    quint16 m_port = 0;
};
