// The changes a notebook_writer process makes, shared by the writer and the tests that check
// what it left behind.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace test {

struct PlannedChange
{
    enum Kind { add, edit, remove } kind;
    int slot;     // which of the writer's notes, counted in the order they were added
    QString text; // the new text for add and edit
};

inline QString planned_text(const QString &prefix, int slot, bool edited)
{
    return QStringLiteral("%1 заметка %2%3")
        .arg(prefix)
        .arg(slot)
        .arg(edited ? QStringLiteral(" исправлена") : QString());
}

// Adds a note per step; every third step edits the note before, every fifth deletes the note
// two before.
inline std::vector<PlannedChange> writer_plan(const QString &prefix, int steps)
{
    std::vector<PlannedChange> plan;
    for (int i = 0; i < steps; ++i) {
        plan.push_back({PlannedChange::add, i, planned_text(prefix, i, false)});
        if (i % 3 == 2)
            plan.push_back({PlannedChange::edit, i - 1, planned_text(prefix, i - 1, true)});
        if (i % 5 == 4)
            plan.push_back({PlannedChange::remove, i - 2, QString()});
    }
    return plan;
}

// The texts left by the first `changes` changes of plan, sorted.
inline QStringList planned_state(const std::vector<PlannedChange> &plan, std::size_t changes)
{
    std::map<int, QString> notes;
    for (std::size_t i = 0; i < changes && i < plan.size(); ++i) {
        const PlannedChange &change = plan[i];
        if (change.kind == PlannedChange::remove)
            notes.erase(change.slot);
        else
            notes[change.slot] = change.text;
    }
    QStringList texts;
    for (const auto &note : notes)
        texts << note.second;
    texts.sort();
    return texts;
}

} // namespace test
