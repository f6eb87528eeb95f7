// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/WriteCheck.h"

#include <QStringList>

#include <algorithm>
#include <vector>

#include "report/SettingsRules.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"
#include "windows/FieldNames.h"

namespace kbln {

namespace {

// A box of a few lines is read; the rest is told by its number.
constexpr std::size_t kFindingsShown = 5;

// What the labels share at their start, up to a ": " or ", " within it:
// "Записано Вольт: " of "Записано Вольт: точка 1" and "… точка 2".
QString SharedStart(const QStringList& labels) {
    if (labels.size() < 2) return {};
    QString shared = labels.front();
    for (const QString& label : labels)
        while (!label.startsWith(shared)) shared.chop(1);
    const qsizetype cut = std::max(shared.lastIndexOf(QStringLiteral(": ")), shared.lastIndexOf(QStringLiteral(", ")));
    return cut < 0 ? QString() : shared.left(cut + 2);
}

// "Записано Вольт: точка 1 = 1, точка 2 = 0.5, точка 3 = 9"; empty when a
// number is one no window names.
QString NumbersInWords(const report::Finding& finding, const FieldNames& names, QString& window) {
    QStringList labels, values;
    for (const auto& [address, text] : finding.numbers) {
        const std::optional<FieldName> name = names.Of(address);
        if (!name) return {};
        window = name->window;
        labels << name->label;
        values << QString::fromStdString(text);
    }
    const QString shared = SharedStart(labels);
    QStringList told;
    for (qsizetype k = 0; k < labels.size(); ++k)
        told << (k == 0 ? labels[k] : labels[k].mid(shared.size())) + QStringLiteral(" = ") + values[k];
    return told.join(QStringLiteral(", "));
}

// A finding of a text: the text's name, "Сообщение, канал 3"; empty when no
// window shows it.
QString TextInWords(const report::Finding& finding, const FieldNames& names, QString& window) {
    if (!finding.numbers.empty() || !finding.address) return {};
    const std::optional<FieldName> name = names.Of(*finding.address);
    if (!name) return {};
    window = name->window;
    return name->label;
}

// The rule's words, then each number (or the text) as its window names it,
// the window too where the words do not begin with it, and the field as the
// settings know it in brackets: "Стрела: чувствительность вне -10...10 —
// Чувствительность: макс. длина, мин. угол = 10.5 (LoadSensitivities[2][0])".
// A finding of nothing a window shows is told as `check` tells it.
QString FindingInWords(const report::Finding& finding, const FieldNames& names) {
    QString window;
    QString numbers = NumbersInWords(finding, names, window);
    if (numbers.isEmpty()) numbers = TextInWords(finding, names, window);
    if (numbers.isEmpty()) return QString::fromStdString(report::FindingLine(finding));
    const QString wording = QString::fromStdString(finding.wording);
    const QString named = wording.startsWith(window.section(QLatin1Char(' '), 0, 0)) ? QString()
                                                                                       : "«" + window + "», ";
    return wording + QStringLiteral(" — ") + named + numbers + " (" + QString::fromStdString(finding.field) + ")";
}

}  // namespace

QString FindingsQuestion() {
    // The image is judged as the file it is saved as, so its own length is no finding.
    const std::vector<report::Finding> findings = report::CheckSettings(Settings(), SettingsAddr::FileBytes);
    if (findings.empty()) return {};
    const FieldNames names;
    QStringList lines{QStringLiteral("Установки содержат ошибки:")};
    for (std::size_t k = 0; k < findings.size() && k < kFindingsShown; ++k) lines << FindingInWords(findings[k], names);
    if (findings.size() > kFindingsShown)
        lines << QStringLiteral("Ещё ошибок: %1.").arg(findings.size() - kFindingsShown);
    lines << QStringLiteral("Записать всё равно?");
    return lines.join(QLatin1Char('\n'));
}

QString WriteQuestion(const QString& question) {
    const QString findings = FindingsQuestion();
    return findings.isEmpty() ? question : findings;
}

QString QuestionAboveFindings(const QString& question) {
    const QString findings = FindingsQuestion();
    return findings.isEmpty() ? question : question + QLatin1Char('\n') + findings;
}

}  // namespace kbln
