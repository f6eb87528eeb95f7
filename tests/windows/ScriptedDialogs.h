// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dialogs that answer from a script and remember every text they were shown,
// so that a window test never waits for a person.

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

#include "windows/Dialogs.h"

namespace kbln::test {

class ScriptedDialogs final : public Dialogs {
public:
    // Answers are taken in order; without one, a question gets No (or Cancel)
    // and a file dialog is left without a choice.
    std::deque<bool> asks;
    std::deque<Answer> askCancels;
    std::deque<QString> files;
    bool documentsOpen = true;  // whether the system shows a document

    QStringList shown;   // every message and question, in order
    QStringList askedDefaultNo;  // the questions among them whose default button is No
    QStringList starts;  // where each file dialog opened: a folder, or a proposed file in it
    QStringList opened;  // every document shown
    std::function<void()> viewerGaveUp;  // what the last document's viewer calls if it gives up later
    int beeps = 0;

    void Inform(const QString& text) override { shown << text; }
    bool Ask(const QString& text) override {
        shown << text;
        return Take(asks, false);
    }
    bool AskDefaultNo(const QString& text) override {
        askedDefaultNo << text;
        return Ask(text);
    }
    Answer AskCancel(const QString& text) override {
        shown << text;
        return Take(askCancels, Answer::Cancel);
    }
    QString OpenFileName(const QString& start, const QString& filter) override {
        shown << "open: " + filter;
        starts << start;
        return Take(files, QString());
    }
    QString SaveFileName(const QString& start, const QString& filter) override {
        shown << "save: " + filter;
        starts << start;
        return Take(files, QString());
    }
    bool OpenDocument(const QString& path, std::function<void()> gaveUp) override {
        opened << path;
        viewerGaveUp = std::move(gaveUp);
        return documentsOpen;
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
