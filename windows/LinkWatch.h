#pragma once
// The main window's watch over the link to the recorder. When the recorder's
// port hangs up (the adapter shaken loose on a crane), the engineer is told
// once, without a box that would stop the timers: a beep, a red notice in the
// main window and the application title. Meanwhile the recorder is looked for
// again, one short step of the search per tick so that no window freezes, and
// taken up again when it answers; the notice then goes. The settings image,
// its change flags and the windows are left as they are throughout.

#include <QLabel>
#include <QObject>
#include <QTimer>

#include "link/Discovery.h"

namespace kbln {

class LinkWatch : public QObject {
public:
    static const QString LostNotice;  // the notice's text
    // Told when a calibration window is asked to record a live value meanwhile.
    static const QString NothingToRecord;
    static QString LostTitle();       // the application title meanwhile

    // `notice` is shown while the link is lost and hidden otherwise.
    LinkWatch(QLabel& notice, QObject* parent);
    ~LinkWatch() override;

    // From now on a lost link is told and looked for; one already lost at once.
    void Watch();
    bool Searching() const { return timer_->isActive(); }

private:
    void Lost();
    void SearchTick();
    void Recovered();
    void KeepLostTitle();

    QLabel& notice_;
    QTimer* timer_;
    RecorderSearch search_;
    bool watching_ = false;
};

}  // namespace kbln
