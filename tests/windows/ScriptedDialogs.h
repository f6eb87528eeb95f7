#pragma once
// Dialogs that answer from a script and remember every text they were shown,
// so that a window test never waits for a person.

#include <QString>
#include <QStringList>

#include <deque>

#include "windows/Dialogs.h"

namespace kbln::test {

class ScriptedDialogs final : public Dialogs {
public:
    // Answers are taken in order; without one, a question gets No (or Cancel)
    // and a file dialog is left without a choice.
    std::deque<bool> asks;
    std::deque<Answer> askCancels;
    std::deque<QString> files;

    QStringList shown;  // every message and question, in order
    int beeps = 0;

    void Inform(const QString& text) override { shown << text; }
    bool Ask(const QString& text) override {
        shown << text;
        return Take(asks, false);
    }
    Answer AskCancel(const QString& text) override {
        shown << text;
        return Take(askCancels, Answer::Cancel);
    }
    QString OpenFileName(const QString&, const QString& filter) override {
        shown << "open: " + filter;
        return Take(files, QString());
    }
    QString SaveFileName(const QString&, const QString& filter) override {
        shown << "save: " + filter;
        return Take(files, QString());
    }
    void Beep() override { ++beeps; }

private:
    template <typename T>
    static T Take(std::deque<T>& queue, T otherwise) {
        if (queue.empty()) return otherwise;
        T front = queue.front();
        queue.pop_front();
        return front;
    }
};

}  // namespace kbln::test
