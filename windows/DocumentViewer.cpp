// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/DocumentViewer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace kbln {

namespace {

using namespace std::chrono_literals;

// xdg-open tries the desktop's viewers one after the other; each that
// refuses to start does so within a second.
constexpr auto kOpenerGivesUpWithin = 10s;

// The program's end lets the opener go: the viewer it started stays open,
// and no failure of it is told any more.
void LetGoAtTheEnd(QProcess* process) {
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, process, [process] {
        process->disconnect();
        process->kill();
        process->waitForFinished();
    });
}

}  // namespace

std::optional<ViewerOpener> DesktopOpener() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!program.isEmpty()) return ViewerOpener{program, kOpenerGivesUpWithin};
#endif
    return std::nullopt;
}

bool OpenInViewer(const QString& path, const std::function<void()>& gaveUp, const ViewerOpener& opener) {
    auto* process = new QProcess(QCoreApplication::instance());
    // Its words go where the program's go, as those of a viewer started by Qt.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer running;
    running.start();
    QObject::connect(process, &QProcess::finished, process,
                     [process, running, gaveUp, opener](int code, QProcess::ExitStatus status) {
                         const bool failed = status != QProcess::NormalExit || code != 0;
                         if (failed && running.elapsed() < opener.givingUp.count() && gaveUp) gaveUp();
                         process->deleteLater();
                     });
    LetGoAtTheEnd(process);
    process->start(opener.program, {path});
    if (process->waitForStarted()) return true;
    delete process;
    return false;
}

bool OpenInViewer(const QString& path, const std::function<void()>& gaveUp) {
    if (const auto opener = DesktopOpener()) return OpenInViewer(path, gaveUp, *opener);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace kbln
