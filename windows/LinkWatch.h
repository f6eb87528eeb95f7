// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's watch over the link to the recorder. When the recorder's
// port hangs up (the adapter shaken loose on a crane), the engineer is told
// once, without a box that would stop the timers: a beep, a red notice in the
// main window, the application title, and an announcement to the screen
// reader, which is told each turn that follows too. Meanwhile the recorder is looked for
// again, one short step of the search per tick so that no window freezes, and
// taken up again when it answers. Then its settings area and serial numbers
// are read, a few blocks per tick, to know whether it is the recorder the
// program worked with: the notice goes when it is, and when it is another
// (another crane's adapter plugged in), the notice says so and the image is
// written into it only when the engineer agrees. The settings image, its
// change flags and the windows are left as they are throughout.

#include <QLabel>
#include <QObject>
#include <QTimer>

#include <optional>

#include "link/Discovery.h"
#include "link/RecorderIdentity.h"

namespace kbln {

class LinkWatch : public QObject {
public:
    static const QString LostNotice;  // the notice's text
    static const QString CheckingNotice;
    static QString OtherNotice(int port);
    static const QString BackAnnouncement;  // the recorder taken up is the one worked with
    // Told when a calibration window is asked to record a live value meanwhile.
    static const QString NothingToRecord;
    static QString LostTitle();       // the application title meanwhile

    // `notice` is shown while the link is lost or another recorder is
    // attached, and hidden otherwise.
    LinkWatch(QLabel& notice, QObject* parent);
    ~LinkWatch() override;

    // From now on a lost link is told and looked for; one already lost at once.
    void Watch();
    // Looking for the recorder, or checking the one taken up.
    bool Searching() const { return timer_->isActive(); }

    // Whether the recorder attached is the one the program worked with; a
    // check still going is finished first. Nothing when it cannot be told.
    std::optional<bool> AttachedIsKnown();
    // The engineer agreed to work with the recorder attached, or read its
    // settings: it is the known one from now on, and the notice goes.
    void TakeUpAttached();

private:
    void Lost();
    void Tick();
    void CheckTick();
    void StartSearch();
    void StartCheck();
    void Judged(RecorderCheck::Verdict verdict);
    void EndCheck();
    void ShowNotice(const QString& text);
    void HideNotice();
    void KeepLostTitle();

    QLabel& notice_;
    QTimer* timer_;
    RecorderSearch search_;
    std::optional<RecorderCheck> check_;
    bool watching_ = false;
    bool finishing_ = false;  // AttachedIsKnown is finishing the check
};

}  // namespace kbln
