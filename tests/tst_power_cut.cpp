// A power cut at any moment keeps every change reported done. Below the engine a VFS over the
// system's records what has reached the disk for good, by the strict rules of POSIX: a file's
// bytes as of its last fsync, and which files its directory holds as of the directory's last
// fsync (the engine's own, after a journal is created or removed). Every such durable state is a
// disk a power cut may leave; each is opened as the program opens a notebook, must pass both
// integrity checks and must hold every change the notebook's statements returned from before it.
#include "database/notebook_db.h"
#include "test_notebook.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the disk holds for good, for the files of one directory.
class DurableDisk
{
public:
    explicit DurableDisk(const QString &directory) : directory_(directory.toStdString() + '/')
    {
        // What was there before the recording is taken as synced: the model is of the
        // commits that follow.
        for (const QString &name : QDir(directory).entryList(QDir::Files))
            files_[directory_ + name.toStdString()] =
                Durable{true, read(directory_ + name.toStdString())};
    }

    bool holds(const char *path) const
    {
        return path && std::strncmp(path, directory_.c_str(), directory_.size()) == 0;
    }

    void file_synced(const char *path)
    {
        Durable &file = files_[path];
        file.bytes = read(path);
        snapshot();
    }

    // The directory's entries as they are now: created files are there, removed ones gone.
    void directory_synced()
    {
        for (auto &[path, file] : files_)
            file.exists = QFile::exists(QString::fromStdString(path));
        snapshot();
    }

    // Marks the moment a change was reported done: the disk then must hold it.
    void reported(int changes)
    {
        reported_ = changes;
        snapshot();
    }

    struct State
    {
        std::map<std::string, std::string> files; // by name in the directory
        int reported = 0;                         // changes reported done before it
    };
    const std::vector<State> &states() const { return states_; }

private:
    struct Durable
    {
        bool exists = false;
        std::string bytes; // as of the last fsync; nothing when never synced
    };

    static std::string read(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void snapshot()
    {
        State state;
        state.reported = reported_;
        for (const auto &[path, file] : files_)
            if (file.exists)
                state.files[path.substr(directory_.size())] = file.bytes;
        states_.push_back(std::move(state));
    }

    std::string directory_;
    std::map<std::string, Durable> files_;
    std::vector<State> states_;
    int reported_ = 0;
};

DurableDisk *disk = nullptr;
sqlite3_vfs *system_vfs = nullptr;
sqlite3_vfs recording_vfs;

struct File
{
    sqlite3_file base;
    sqlite3_file *real;
    const char *path;     // valid until xClose, as the engine promises
    bool syncs_directory; // the system's VFS syncs the directory at this new journal's first sync
};

File *file_of(sqlite3_file *file)
{
    return reinterpret_cast<File *>(file);
}
sqlite3_file *real(sqlite3_file *file)
{
    return file_of(file)->real;
}

int close_file(sqlite3_file *file)
{
    const int rc = real(file)->pMethods->xClose(real(file));
    return rc;
}
int read_file(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
}
int write_file(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    return real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
}
int truncate_file(sqlite3_file *file, sqlite3_int64 size)
{
    return real(file)->pMethods->xTruncate(real(file), size);
}
int sync_file(sqlite3_file *file, int flags)
{
    const int rc = real(file)->pMethods->xSync(real(file), flags);
    File *f = file_of(file);
    if (rc == SQLITE_OK && disk && disk->holds(f->path)) {
        disk->file_synced(f->path);
        if (f->syncs_directory) {
            f->syncs_directory = false;
            disk->directory_synced();
        }
    }
    return rc;
}
int file_size(sqlite3_file *file, sqlite3_int64 *size)
{
    return real(file)->pMethods->xFileSize(real(file), size);
}
int lock_file(sqlite3_file *file, int level)
{
    return real(file)->pMethods->xLock(real(file), level);
}
int unlock_file(sqlite3_file *file, int level)
{
    return real(file)->pMethods->xUnlock(real(file), level);
}
int check_reserved(sqlite3_file *file, int *result)
{
    return real(file)->pMethods->xCheckReservedLock(real(file), result);
}
int file_control(sqlite3_file *file, int op, void *argument)
{
    return real(file)->pMethods->xFileControl(real(file), op, argument);
}
int sector_size(sqlite3_file *file)
{
    return real(file)->pMethods->xSectorSize(real(file));
}
int device_characteristics(sqlite3_file *file)
{
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}
int shm_map(sqlite3_file *file, int page, int size, int extend, void volatile **memory)
{
    return real(file)->pMethods->xShmMap(real(file), page, size, extend, memory);
}
int shm_lock(sqlite3_file *file, int offset, int count, int flags)
{
    return real(file)->pMethods->xShmLock(real(file), offset, count, flags);
}
void shm_barrier(sqlite3_file *file)
{
    real(file)->pMethods->xShmBarrier(real(file));
}
int shm_unmap(sqlite3_file *file, int remove)
{
    return real(file)->pMethods->xShmUnmap(real(file), remove);
}

// The rollback journal needs no memory map or shared memory: version 1 of the methods, which
// keeps the engine from mapping the file around the recorded writes.
const sqlite3_io_methods methods = {
    1,
    close_file,
    read_file,
    write_file,
    truncate_file,
    sync_file,
    file_size,
    lock_file,
    unlock_file,
    check_reserved,
    file_control,
    sector_size,
    device_characteristics,
    shm_map,
    shm_lock,
    shm_barrier,
    shm_unmap,
    nullptr,
    nullptr,
};

int open_file(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *out_flags)
{
    File *f = file_of(file);
    f->real = reinterpret_cast<sqlite3_file *>(f + 1);
    f->path = name;
    f->base.pMethods = nullptr;
    const bool existed = name && QFile::exists(QString::fromUtf8(name));
    const int journal = SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL;
    f->syncs_directory = !existed && (flags & SQLITE_OPEN_CREATE) && (flags & journal);
    const int rc = system_vfs->xOpen(system_vfs, name, f->real, flags, out_flags);
    if (rc == SQLITE_OK && f->real->pMethods)
        f->base.pMethods = &methods;
    return rc;
}

int delete_file(sqlite3_vfs *, const char *name, int sync_directory)
{
    const int rc = system_vfs->xDelete(system_vfs, name, sync_directory);
    if (rc == SQLITE_OK && sync_directory && disk && disk->holds(name))
        disk->directory_synced();
    return rc;
}

// Registered as the default before any connection of the process exists, so that the
// program's own VFS, which wraps the default one, writes through it.
void install_recording_vfs()
{
    if (system_vfs)
        return;
    system_vfs = sqlite3_vfs_find(nullptr);
    recording_vfs = *system_vfs;
    recording_vfs.zName = "notes-power-cut";
    recording_vfs.szOsFile = static_cast<int>(sizeof(File)) + system_vfs->szOsFile;
    recording_vfs.pNext = nullptr;
    recording_vfs.xOpen = open_file;
    recording_vfs.xDelete = delete_file;
    sqlite3_vfs_register(&recording_vfs, 1);
}

// One change and the notebook as it must be once the change is reported done.
struct Step
{
    enum class Kind { add, edit, remove } kind;
    int note = 0; // the index of the note among those added
    QString text;
};

} // namespace

class TestPowerCut : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void every_cut_keeps_what_was_reported_data();
    void every_cut_keeps_what_was_reported();
};

void TestPowerCut::initTestCase()
{
    install_recording_vfs();
}

void TestPowerCut::every_cut_keeps_what_was_reported_data()
{
    QTest::addColumn<QString>("synchronous");
    QTest::addColumn<bool>("keeps_all");
    // As the program opens the notebook.
    QTest::newRow("as opened") << QString() << true;
    // The engine's default in the rollback journal: the journal's removal, the commit itself,
    // is never synced, and the model must find the changes it loses.
    QTest::newRow("synchronous=FULL, the model's own check") << "FULL" << false;
}

void TestPowerCut::every_cut_keeps_what_was_reported()
{
    QFETCH(QString, synchronous);
    QFETCH(bool, keeps_all);

    test::TempNotebook notebook;
    {
        auto conn = db::open_notebook(notebook.path());
        db::create_database(*conn);
        db::insert_note(*conn, "2026-01-01 09:00:00", "была до записи");
    }
    // Adds, edits and deletes, a page's worth of text among them so that a change spans pages.
    std::vector<Step> steps;
    for (int i = 0; i < 8; ++i)
        steps.push_back(
            {Step::Kind::add, i, QString("заметка %1 ").arg(i).repeated(i == 3 ? 60 : 1)});
    steps.push_back({Step::Kind::edit, 1, "заметка 1, исправлена"});
    steps.push_back({Step::Kind::remove, 2, {}});
    steps.push_back({Step::Kind::edit, 3, "короче"});
    steps.push_back({Step::Kind::add, 8, "последняя"});
    steps.push_back({Step::Kind::remove, 0, {}});

    // The notes after each number of reported changes, as "id|text".
    std::vector<QStringList> expected{{"1|была до записи"}};
    std::map<int, std::int64_t> ids;
    {
        DurableDisk recorded(notebook.dir());
        disk = &recorded;
        auto conn = db::open_notebook(notebook.path());
        db::create_database(*conn);
        if (!synchronous.isEmpty())
            conn->execute(("PRAGMA synchronous = " + synchronous.toStdString()).c_str());
        std::map<std::int64_t, QString> notes{{1, "была до записи"}};
        int reported = 0;
        for (const Step &step : steps) {
            switch (step.kind) {
            case Step::Kind::add:
                ids[step.note] = db::insert_note(*conn, "2026-01-02 10:00:00", step.text);
                notes[ids[step.note]] = step.text;
                break;
            case Step::Kind::edit: {
                const db::TextChange change = db::edit_note_text(
                    *conn, ids[step.note], db::Value::of_text(notes[ids[step.note]]), step.text);
                QVERIFY(change.result == db::TextChange::Result::changed);
                notes[ids[step.note]] = step.text;
                break;
            }
            case Step::Kind::remove: {
                const db::Deletion deletion = db::delete_note(
                    *conn, ids[step.note], db::Value::of_text(notes[ids[step.note]]));
                QVERIFY(deletion.result == db::Deletion::Result::deleted);
                notes.erase(ids[step.note]);
                break;
            }
            }
            QStringList state;
            for (const auto &[id, text] : notes)
                state << QString("%1|%2").arg(id).arg(text);
            expected.push_back(state);
            recorded.reported(++reported);
        }
        conn.reset();
        disk = nullptr;

        int lost = 0;
        for (const DurableDisk::State &state : recorded.states()) {
            test::TempNotebook after_cut;
            for (const auto &[name, bytes] : state.files) {
                QFile file(after_cut.dir() + '/' + QString::fromStdString(name));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(bytes.data(), qint64(bytes.size()));
            }
            // Opened as the program opens it: a journal left behind is rolled back first.
            auto opened = db::open_notebook(after_cut.path());
            db::Statement check(*opened, "PRAGMA integrity_check", false);
            QVERIFY(check.step());
            QCOMPARE(check.column_text(0), QString("ok"));
            QCOMPARE(test::fts_integrity_problem(*opened), QString());
            QStringList found;
            db::Statement rows(*opened, "SELECT id || '|' || note FROM notes ORDER BY id", false);
            while (rows.step())
                found << rows.column_text(0);
            // Every change reported done is there; the one under way may be there or not.
            const bool whole =
                found == expected[state.reported] || (state.reported + 1 < int(expected.size()) &&
                                                      found == expected[state.reported + 1]);
            if (!whole) {
                ++lost;
                QVERIFY2(!keeps_all,
                         qPrintable(QString("after %1 reported changes the disk holds: %2")
                                        .arg(state.reported)
                                        .arg(found.join(", "))));
            }
        }
        QVERIFY(recorded.states().size() > steps.size() * 2);
        if (!keeps_all)
            QVERIFY2(lost > 0, "the model found no change lost under synchronous=FULL");
    }
}

QTEST_GUILESS_MAIN(TestPowerCut)
#include "tst_power_cut.moc"
