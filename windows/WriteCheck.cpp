// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/WriteCheck.h"

#include <QStringList>

#include "report/SettingsRules.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"

namespace kbln {

namespace {

// A box of a few lines is read; the rest is told by its number.
constexpr std::size_t kFindingsShown = 5;

}  // namespace

QString FindingsQuestion() {
    // The image is judged as the file it is saved as, so its own length is no finding.
    const std::vector<report::Finding> findings = report::CheckSettings(Settings(), SettingsAddr::FileBytes);
    if (findings.empty()) return {};
    QStringList lines{QStringLiteral("Установки содержат ошибки:")};
    for (std::size_t k = 0; k < findings.size() && k < kFindingsShown; ++k)
        lines << QString::fromStdString(report::FindingLine(findings[k]));
    if (findings.size() > kFindingsShown)
        lines << QStringLiteral("Ещё ошибок: %1.").arg(findings.size() - kFindingsShown);
    lines << QStringLiteral("Записать всё равно?");
    return lines.join(QLatin1Char('\n'));
}

QString WriteQuestion(const QString& question) {
    const QString findings = FindingsQuestion();
    return findings.isEmpty() ? question : findings;
}

}  // namespace kbln
