// The note field: a QTextEdit whose text stops short of a strip at its foot while the counter
// shows there, so no line of text and never the cursor goes under the count; a paste far larger
// than a note is refused.
#pragma once

#include <QTextEdit>

class NoteCounter;

class NoteField : public QTextEdit
{
    Q_OBJECT

public:
    explicit NoteField(QWidget *parent = nullptr);

    NoteCounter *counter() const { return counter_; }

    // Gives height pixels at the foot of the field to the counter; 0 gives them back to the
    // text. The scroll area lays its viewport out once for the new margin, whatever its style
    // and scroll bars do, so the field settles at once.
    void set_strip_height(int height);
    int strip_height() const;

protected:
    // A paste or drop far larger than a note is refused before its text is made: QTextEdit
    // reads the whole text to tell whether it may paste (for its menu, at each move of a drag)
    // and to paste.
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    // A drag from another program is told apart from a paste while its events last.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    NoteCounter *counter_;
    bool dragged_in_ = false;
};
