// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calibration check window's group "Поверка контрольным грузом": with a
// weighed load on the hook, "Записать точку" reads the live load over a
// steady run of measurements, as a test load is read, and adds a row to
// "Результаты поверки": where the crane stood, the rated capacity there, the
// load shown, the load's mass, the error in tonnes and in per cent of the
// rated capacity, and the verdict against the tolerance. The error and the
// verdict come from the row's numbers alone; a row is never edited, only
// removed (Delete). Every row goes at once into the session's поверка.json in
// the crane's archive, with the reference instruments' certificates.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "report/Archive.h"
#include "widgets/ExtEdit.h"
#include "windows/LiveSampler.h"

namespace kbln {

class VerificationGroup : public QGroupBox {
public:
    explicit VerificationGroup(QWidget* parent);

    const report::Verification& Results() const { return verification_; }
    bool Measuring() const { return sampler_->Sampling(); }
    // A measurement under way is given up: the window closed.
    void Abandon();

    TSpinExtEdit* Mass;        // "Масса груза, т"
    TSpinExtEdit* TapeRadius;  // "Радиус по рулетке, м"; 0: not measured
    TSpinExtEdit* Tolerance;   // "Допуск, % грузоподъёмности"
    QLineEdit* LoadCertificate;  // the weighed load's certificate
    QLineEdit* TapeCertificate;  // the tape's certificate
    QPushButton* RecordPoint;    // "Записать точку"
    QLabel* Told;                // what the last measurement gave
    QTableWidget* Table;         // "Результаты поверки"

private:
    void Build();
    void Start();
    void Sampled(const LiveSample& loads);
    void Add(const report::VerificationRow& row);
    void RemoveChosenRow();
    void ShowRow(int at, const report::VerificationRow& row);
    void Save();
    void Tell(const QString& text);

    LiveSampler* sampler_;
    report::Verification verification_;
    bool toldUnsaved_ = false;
};

}  // namespace kbln
