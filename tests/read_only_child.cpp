// Run by tst_reliability as a user who can't write the notebook named in
// NOTES_READ_ONLY_NOTEBOOK: the window lists the notes and refuses every change with a warning.
#include "test_support.h"
#include "window/notebook_app.h"

#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

// Opens a window on the notebook and tries an add, an edit and a delete through the window's own
// calls while a ModalAnswerer deals with the dialogs each one opens. The dialogs it recorded are
// checked together at the end, then the draft and the list, which must be as they were.
class TestReadOnly : public QObject
{
    Q_OBJECT

private slots:
    void refuses_changes();
};

void TestReadOnly::refuses_changes()
{
    const QString path = qEnvironmentVariable("NOTES_READ_ONLY_NOTEBOOK");
    if (path.isEmpty())
        QSKIP("run by tst_reliability");

    NotebookApp window(path);
    auto *table = test::table_of(window);
    auto *note_input = test::note_input_of(window);
    QCOMPARE(test::column_texts(table, 2), (QStringList{"вторая", "первая"}));

    test::ModalAnswerer dialogs;
    note_input->setPlainText("новая");
    // No action is queued yet, so the answerer rejects the failure box by default and still
    // records it.
    window.add_note();
    table->selectRow(0);
    // Three dialogs for one edit: the prompt, the failure box, and the prompt that comes back with
    // the text and is given up here.
    dialogs.then(test::ModalAnswerer::enter_text("изменённая"))
        .then(test::ModalAnswerer::click(QMessageBox::Ok))
        .then(test::ModalAnswerer::reject());
    window.edit_selected_note();
    dialogs.then(test::ModalAnswerer::click(QMessageBox::Yes))
        .then(test::ModalAnswerer::click(QMessageBox::Ok));
    window.delete_note();

    QStringList warnings;
    for (const test::SeenDialog &seen : dialogs.seen) {
        // The prompts and the delete question carry other titles, so this leaves the failure
        // boxes, in command order.
        if (seen.title == "Ошибка") {
            warnings << seen.text;
            QVERIFY2(seen.informative.startsWith("Записная книжка доступна только для чтения") &&
                         seen.informative.contains("readonly"),
                     qPrintable(seen.informative));
        }
    }
    QCOMPARE(warnings, (QStringList{"Не удалось сохранить заметку!", "Не удалось изменить заметку!",
                                    "Не удалось удалить заметку!"}));
    QCOMPARE(note_input->toPlainText(), QString("новая"));
    QCOMPARE(test::column_texts(table, 2), (QStringList{"вторая", "первая"}));
}

QTEST_MAIN(TestReadOnly)
#include "read_only_child.moc"
