// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The weight window's group "Контрольный груз": with a test load of known
// mass on the hook, the program reads the live load over a run of
// measurements and does the engineer's arithmetic. "Нормировать" scales the
// load normalisation so that the load reads the mass; "Уточнить
// чувствительность", with the boom at a node of the calibration grid, scales
// that node's sensitivity instead. A load that swings is refused with its
// figures, and nothing changes. What came of it stays under the buttons,
// where Tab reaches it, and is announced to the screen reader.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <functional>

#include "measure/TestLoad.h"
#include "widgets/ExtEdit.h"
#include "windows/EditHistory.h"
#include "windows/LiveSampler.h"

namespace kbln {

// A node of the grid as the engineer finds it on the crane, by its length
// point i and angle point j: "10.00 м, 78.0°".
QString GridNodeName(int i, int j);

class TestLoadGroup : public QGroupBox {
public:
    // What the group needs of its window: the nodes the boom stands at now
    // (none when the load is measured by the rope force), the edit of the
    // load normalisation, through whose setter a new one goes, and the
    // window's history, in which each result is one step to take back.
    struct Window {
        std::function<NodeFlags()> nodesAtBoom;
        TSpinExtEdit* loadNorm;
        EditHistory* history;
    };

    TestLoadGroup(QWidget* parent, Window window);

    // The refinement needs the boom at a node: the window tells where it is
    // at each of its updates.
    void FollowBoom(const NodeFlags& atNodes);
    // A measurement under way is given up: the window closed.
    void Abandon();
    bool Measuring() const { return sampler_->Sampling(); }

    TSpinExtEdit* SpinExtEdit2;  // "Контрольный груз, т", kept for the program's life
    QPushButton* Button3;        // "Нормировать"
    QPushButton* Button4;        // "Уточнить чувствительность"
    QLabel* Label12;             // the edit's caption
    QLabel* Label11;             // what the last measurement gave; Tab reaches it

private:
    enum class Use { Normalise, Refine };

    void Start(Use use);
    void Finish(Use use, const LiveSample& loads);
    bool Refused(Use use) const;
    void Normalise(long double factor);
    void Refine(long double factor);
    void EnableButtons();
    void Tell(const QString& text);

    Window window_;
    LiveSampler* sampler_;
    LiveSample readings_;
    NodeFlags nodesAtStart_{};
    bool atNode_ = false;
};

}  // namespace kbln
